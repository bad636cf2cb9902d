#pragma once
// The report pages over the main window's central area: the area report (surface areas by
// user labels) and the floor-plan report (rooms and balconies of the floor plans). Each is a
// translucent background with an opaque panel: choices on the left, the table on the right,
// Close and Export below the choices. Both export xlsx or CSV (Reports library); the table
// and the files are built from the project's active entries and never change the model.

#include "Reports/AreaReport.h"
#include "Reports/FloorPlanReport.h"

#include <QWidget>

#include <functional>

class QGroupBox;
class QListWidget;
class QPushButton;
class QSpacerItem;
class QTableWidget;
class QVBoxLayout;

namespace Xol {

// The panel layout both pages share.
class ReportPageBase : public QWidget
{
    Q_OBJECT
public:
    ReportPageBase(QWidget* parent, QWidget* reference, const QString& panel_name);

    // Refills the choices and shows the page fitted to its parent; nothing without active user
    // labels or an active surface model.
    void showReport();

    QTableWidget* table() const { return mp_table_widget; }
    QPushButton* closeButton() const { return mp_b_close; }
    QPushButton* exportButton() const { return mp_b_export; }

    // The files; a file that cannot be written shows the "Saving file failed" box.
    virtual void exportCsv(const QString& path) = 0;
    virtual void exportXlsx(const QString& path) = 0;

public slots:
    // When visible: the parent's size, the top spacer as high as the reference widget.
    void slotParentResized();
    void slotHide() { hide(); }

protected:
    // Fills the choices from the project (all unchecked) and rebuilds the report.
    virtual void refill() = 0;
    // Asks for the file ("Export table"); fixes its suffix; "" when cancelled.
    QString askExportFile();
    // Writes the CSV or xlsx file by the suffix (case-sensitive); "Unknown suffix" on standard
    // error for another suffix.
    void exportBySuffix(const QString& path);
    // Appends a body cell (vertically centred, leading edge).
    void setCell(int row, int column, const QString& text, bool bold = false);

    QWidget* mp_reference = nullptr;
    QWidget* mp_background = nullptr;
    QSpacerItem* mp_top_spacer = nullptr;
    QWidget* mp_panel = nullptr;
    QVBoxLayout* mp_choices = nullptr;
    QPushButton* mp_b_close = nullptr;
    QPushButton* mp_b_export = nullptr;
    QTableWidget* mp_table_widget = nullptr;
};

class AreaReportWidget : public ReportPageBase
{
    Q_OBJECT
public:
    AreaReportWidget(QWidget* parent, QWidget* reference);

    QListWidget* typesList() const { return mp_lw_types; }
    QListWidget* areasList() const { return mp_lw_areas; }
    QGroupBox* areasGroup() const { return mp_gb_areas; }
    const AreaReport& report() const { return m_report; }

    void exportCsv(const QString& path) override;
    void exportXlsx(const QString& path) override;

protected slots:
    void slotSectionChanged();
    void slotExport();

private:
    void refill() override { fillLabelLists(); }
    void fillLabelLists();

    QListWidget* mp_lw_types = nullptr;
    QGroupBox* mp_gb_areas = nullptr;
    QListWidget* mp_lw_areas = nullptr;
    AreaReport m_report;
};

class FloorPlanReportWidget : public ReportPageBase
{
    Q_OBJECT
public:
    // Gathers the report of the floor-plan entry at a data-object index; false when the entry
    // is no floor plan, its plan is unavailable or no room or balcony has a value.
    using Collector = std::function<bool(int, FloorReport&)>;

    FloorPlanReportWidget(QWidget* parent, QWidget* reference);

    // The floor plans' source (the floor-plan entries install theirs; none: nothing is shown).
    static void setCollector(Collector collector);

    QListWidget* floorPlanList() const { return mp_lw_floorplans; }
    const std::vector<ReportColumn>& columns() const { return m_columns; }
    // The reports of the checked floor plans in list order.
    std::vector<FloorReport> checkedReports() const;

    void exportCsv(const QString& path) override;
    void exportXlsx(const QString& path) override;

protected slots:
    void slotSectionChanged();
    void slotExport();
    void slotToggledColumn(int index);

private:
    void refill() override { fillFloorPlanList(); }
    void fillFloorPlanList();

    std::vector<ReportColumn> m_columns;
    QListWidget* mp_lw_floorplans = nullptr;
};

}  // namespace Xol
