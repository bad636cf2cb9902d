#pragma once
// The modal dialog in which the user edits one georeferenced target: name, UTM coordinates
// (easting, northing, height), weight, type (Manual or Sphere) and, for a sphere, its
// diameter. showTarget fills it, the caller runs exec() and, when it was accepted,
// applyToTarget writes the values back.

#include <QDialog>

#include <memory>

class QDoubleValidator;

namespace Ui {
class GeoTargetInputDialogUI;
}

namespace Xol {

class GeoreferencedTarget;

class GeoTargetInputDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GeoTargetInputDialog(QWidget* parent);
    ~GeoTargetInputDialog() override;

    void showTarget(const GeoreferencedTarget& target);
    void applyToTarget(GeoreferencedTarget& target);

    // Shows the diameter row for a sphere and hides it otherwise.
    void updateTypeFields();

private:
    std::unique_ptr<Ui::GeoTargetInputDialogUI> mp_form;
    QDoubleValidator* mp_validator = nullptr;  // shared by the three coordinate fields
    // A target whose type the box cannot name keeps that type unless the user picks another
    // entry than the one the dialog opened with.
    bool m_shownTypeOffered = true;
    int m_shownIndex = 0;
};

}  // namespace Xol
