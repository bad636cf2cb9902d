#pragma once
// The save dialog of every export: the toolkit's own (non-native) file dialog in save mode,
// extended below the file-type row by a "Show more options" button (row 4 of the dialog's
// grid) and a panel of option check boxes (row 5). The caller says which options its export
// can use (the set_*_visible setters); an option is available when the caller allows it and
// the selected file type supports it, and in effect when it is available and its box is
// enabled and checked. The choices are remembered for the rest of the run (written when the
// dialog is destroyed) and preselected in the next export dialog.

#include <QFileDialog>
#include <QString>

#include <array>

class QCheckBox;
class QGridLayout;
class QPushButton;
class QWidget;

namespace Xol {

class VariantEntryMap;

class ExportFileDialog : public QFileDialog
{
    Q_OBJECT
public:
    // Option order of the records and the panel rows.
    enum Option { EmbedSketch = 0, UserCoordinates, Millimeter, Watertight, PointsAsCrosses, OptionCount };

    ExportFileDialog(QWidget* parent, const QString& caption, const QString& directory, const QString& filter,
                     const QString& selectedFile);
    // Stores the options button and the five boxes' checked states in the export settings.
    ~ExportFileDialog() override;

    void set_millimeter_visible(bool visible) { set_visible(Millimeter, visible); }
    void set_embed_sketch_visible(bool visible) { set_visible(EmbedSketch, visible); }
    void set_user_coordinates_visible(bool visible) { set_visible(UserCoordinates, visible); }
    void set_watertight_visible(bool visible) { set_visible(Watertight, visible); }
    void set_points_as_crosses_visible(bool visible) { set_visible(PointsAsCrosses, visible); }

    bool millimeter_checked() const { return in_effect(Millimeter); }
    bool embed_sketch_checked() const { return in_effect(EmbedSketch); }
    bool user_coordinates_checked() const { return in_effect(UserCoordinates); }
    bool watertight_checked() const { return in_effect(Watertight); }
    bool points_as_crosses_checked() const { return in_effect(PointsAsCrosses); }

    bool available(Option option) const;
    QCheckBox* check_box(Option option) const { return m_options[option].box; }
    QPushButton* options_button() const { return mp_advanced_options; }
    QWidget* options_panel() const { return mp_panel; }
    // The height the last layout update gave the dialog.
    int base_height() const { return m_base_height; }

    // The process-wide remembered choices (keys "mp_advanced_options", "mp_cb_export_...").
    static VariantEntryMap& export_settings();

public slots:
    // Re-reads the selected filter (public so that callers and tests can apply a filter
    // chosen with selectNameFilter without a user event).
    void slotFilterChanged();

private slots:
    void slotUpdateShow();

private:
    struct OptionRecord
    {
        QCheckBox* box = nullptr;
        bool visible = false;
        bool applicable = false;
    };

    void set_visible(Option option, bool visible);
    bool in_effect(Option option) const;
    void resize_to(int height);

    QGridLayout* mp_grid = nullptr;
    QPushButton* mp_advanced_options = nullptr;
    QWidget* mp_panel = nullptr;
    std::array<OptionRecord, OptionCount> m_options{};
    int m_base_height = 0;
};

}  // namespace Xol
