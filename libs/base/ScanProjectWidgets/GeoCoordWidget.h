#pragma once
// The list of a project's georeferenced targets: a four-column table (name, remove or reset,
// show, pick), the report of one target in a statistics panel beside the widget, editing of a
// target in the input dialog on a double-click, and four buttons (Add, Import, Detect,
// Emphasize) whose work belongs to the owner. Requests the widget does not carry out itself
// leave it as signals; arming a pick button emits nothing.
//
// The owner keeps the targets and the transformation, hands them over with setTargets and
// setTransformation and calls fillTable whenever the targets changed outside the widget.

#include <QDialog>
#include <QWidget>

#include <memory>
#include <vector>

class QPushButton;
class QRadioButton;
class QTableWidgetItem;

namespace Ui {
class GeoCoordWidgetUI;
}

namespace Xol {

class GeoCoordStatisticWidget;
class GeoreferencedTargetVec;
class GeoreferencedTransformation;

// Asks whether a target is to be reset (checked initially) or removed.
class GeoCoordTargetDeleteDialog : public QDialog
{
    Q_OBJECT
public:
    GeoCoordTargetDeleteDialog(QWidget* parent, const QString& targetName);

    QRadioButton* mp_rb_reset = nullptr;
    QRadioButton* mp_rb_remove = nullptr;
};

class GeoCoordWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GeoCoordWidget(QWidget* parent);
    ~GeoCoordWidget() override;

    // Non-owning; null detaches. The table is not refilled here (see fillTable).
    void setTargets(GeoreferencedTargetVec* targets) { mp_targets = targets; }
    void setTransformation(GeoreferencedTransformation* transformation) { mp_transformation = transformation; }
    GeoreferencedTargetVec* targets() const { return mp_targets; }

    // Rebuilds the table from the targets (one row per target; every pick button unchecked).
    void fillTable();

    // The row whose pick button is armed, -1 when none is.
    int checkedPickRow() const;

    GeoCoordStatisticWidget* statisticsPanel() const { return mp_statisticsPanel; }

    // The tooltip of "Import": the line format of target files.
    static QString importHelpText();

signals:
    void signalFlyToClicked(int row);
    void signalTargetChanged();
    void signalExportStatisticsClicked();
    void signalAddClicked();
    void signalImportClicked();
    void signalDetectClicked();
    void signalEmpasizeClicked();

public slots:
    // Shows the report of row `_id` beside the widget, or hides the panel for -1.
    void slotShowStatistics(int _id);

protected slots:
    void slotExportStatisticsClicked();
    void slotTrashClicked(QTableWidgetItem* item);
    void slotFlyToClicked(QTableWidgetItem* item);
    void slotUseClicked(QTableWidgetItem* item, bool checked);
    void slotItemDoubleClicked(QTableWidgetItem* item);
    void slotItemClicked(QTableWidgetItem* item);

private:
    // The target row of a table item (its user-role data), -1 when there is no such target.
    int targetRowOf(const QTableWidgetItem* item) const;

    std::unique_ptr<Ui::GeoCoordWidgetUI> mp_form;
    GeoreferencedTargetVec* mp_targets = nullptr;
    GeoreferencedTransformation* mp_transformation = nullptr;
    std::vector<QPushButton*> m_pickButtons;  // one per row, in row order
    GeoCoordStatisticWidget* mp_statisticsPanel = nullptr;  // child of this widget's parent
};

}  // namespace Xol
