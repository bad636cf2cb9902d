#include "Widgets/ReportWidgets.h"

#include "Data/AppData.h"
#include "Data/DataObjects.h"
#include "Data/SurfaceElementObject.h"
#include "Data/UserLabelObject.h"
#include "Reports/ReportFiles.h"
#include "Utils/ColorPalette.h"
#include "Utils/UnitConverter.h"
#include "Utils/Units.h"
#include "Widgets/WidgetDialogs.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iostream>
#include <set>

namespace Xol {

namespace {

QString report_dark_components()
{
    const Vec3uc c = ColorPalette::instance().m_fixedColors[3];
    return QStringLiteral("%1,%2,%3").arg(c[0]).arg(c[1]).arg(c[2]);
}

QListWidgetItem* report_check_item(QListWidget* list, const QString& text, const QVariant& data)
{
    auto* item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, data);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

void report_saving_failed(QWidget* parent, const char* context)
{
    WidgetDialogs::message(parent, QCoreApplication::translate(context, "Saving file failed"),
                           QCoreApplication::translate(context,
                                                       "The file cannot be saved. It may be used by another program."));
}

FloorPlanReportWidget::Collector& report_floor_collector()
{
    static FloorPlanReportWidget::Collector collector;
    return collector;
}

}  // namespace

// --- the shared page ------------------------------------------------------------------------

ReportPageBase::ReportPageBase(QWidget* parent, QWidget* reference, const QString& panel_name)
    : QWidget(parent), mp_reference(reference)
{
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_NoSystemBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    mp_background = new QWidget(this);
    mp_background->setObjectName(QStringLiteral("mp_background_widget"));
    outer->addWidget(mp_background);
    auto* inner = new QVBoxLayout(mp_background);
    inner->setContentsMargins(0, 0, 0, 0);
    mp_top_spacer = new QSpacerItem(0, 40, QSizePolicy::Minimum, QSizePolicy::Minimum);
    inner->addItem(mp_top_spacer);
    mp_panel = new QWidget(mp_background);
    mp_panel->setObjectName(panel_name);
    mp_panel->setWindowOpacity(0.8);
    mp_panel->setAutoFillBackground(false);
    inner->addWidget(mp_panel);

    auto* horizontal = new QHBoxLayout(mp_panel);
    horizontal->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto* left = new QWidget(mp_panel);
    left->setObjectName(QStringLiteral("widget"));
    left->setMinimumSize(350, 0);
    left->setMaximumSize(400, 16777215);
    mp_choices = new QVBoxLayout(left);
    horizontal->addWidget(left);
    mp_table_widget = new QTableWidget(mp_panel);
    mp_table_widget->setObjectName(QStringLiteral("mp_table_widget"));
    mp_table_widget->verticalHeader()->hide();
    horizontal->addWidget(mp_table_widget);

    mp_b_close = new QPushButton(QCoreApplication::translate("ReportPage", "Close"), left);
    mp_b_close->setObjectName(QStringLiteral("mp_b_close"));
    mp_b_export = new QPushButton(QCoreApplication::translate("ReportPage", "Export"), left);
    mp_b_export->setObjectName(QStringLiteral("mp_b_export"));
    connect(mp_b_close, &QPushButton::clicked, this, &QWidget::hide);

    const QString components = report_dark_components();
    mp_background->setStyleSheet(QStringLiteral("QWidget#mp_background_widget {background-color: rgba(") +
                                 components + QStringLiteral(",80)}"));
    mp_panel->setStyleSheet(QStringLiteral("QWidget#") + panel_name + QStringLiteral(" {background-color: rgba(") +
                            components + QStringLiteral(",255)}"));
    hide();
}

void ReportPageBase::slotParentResized()
{
    if (!isVisible())
        return;
    if (parentWidget())
        resize(parentWidget()->size());
    mp_top_spacer->changeSize(0, mp_reference ? mp_reference->height() : 40, QSizePolicy::Minimum,
                              QSizePolicy::Minimum);
    if (mp_background->layout())
        mp_background->layout()->invalidate();
}

void ReportPageBase::showReport()
{
    const DataObjects& objects = AppData::instance().data_objects;
    if (!objects.active_user_labels || !objects.active_surfaces)
        return;
    refill();
    show();
    raise();
    slotParentResized();
}

QString ReportPageBase::askExportFile()
{
    const FileTypeFilterList types = report_file_types();
    const QString filter = types.filter_string(false);
    QString name = WidgetDialogs::saveFileName(this, QCoreApplication::translate("Export", "Export table"),
                                               AppData::instance().projectDirectory(), filter);
    if (name.isEmpty())
        return QString();
    // The dialog hands back the chosen name; the first type whose suffix it lacks is added
    // only when it has none of the offered suffixes.
    if (!types.has_suffix(name))
        types.fix_suffix(name, types.front().filter());
    return name;
}

void ReportPageBase::exportBySuffix(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == QLatin1String("xlsx"))
        exportXlsx(path);
    else if (suffix == QLatin1String("csv"))
        exportCsv(path);
    else
        LOG_ERROR_STREAM("Unknown suffix" << std::endl);
}

void ReportPageBase::setCell(int row, int column, const QString& text, bool bold)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    if (bold) {
        QFont font = item->font();
        font.setWeight(QFont::Bold);
        item->setFont(font);
    }
    mp_table_widget->setItem(row, column, item);
}

// --- the area report ---------------------------------------------------------------------------

AreaReportWidget::AreaReportWidget(QWidget* parent, QWidget* reference)
    : ReportPageBase(parent, reference, QStringLiteral("AreaReportWidgetUI"))
{
    QWidget* left = mp_b_close->parentWidget();
    auto* types = new QGroupBox(tr("Step 1: Check Labels to include types"), left);
    types->setObjectName(QStringLiteral("groupBox"));
    auto* types_layout = new QVBoxLayout(types);
    mp_lw_types = new QListWidget(types);
    mp_lw_types->setObjectName(QStringLiteral("mp_lw_types"));
    types_layout->addWidget(mp_lw_types);
    mp_choices->addWidget(types);

    mp_gb_areas = new QGroupBox(tr("Step 2: Differentiate disjoint areas"), left);
    mp_gb_areas->setObjectName(QStringLiteral("mp_gb_areas"));
    mp_gb_areas->setCheckable(true);
    mp_gb_areas->setChecked(false);
    auto* areas_layout = new QVBoxLayout(mp_gb_areas);
    mp_lw_areas = new QListWidget(mp_gb_areas);
    mp_lw_areas->setObjectName(QStringLiteral("mp_lw_areas"));
    mp_lw_areas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    areas_layout->addWidget(mp_lw_areas);
    mp_choices->addWidget(mp_gb_areas);

    auto* step3 = new QGroupBox(tr("Step 3: Export the report"), left);
    step3->setObjectName(QStringLiteral("groupBox_3"));
    auto* buttons = new QHBoxLayout(step3);
    buttons->addWidget(mp_b_close);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(mp_b_export);
    mp_choices->addWidget(step3);
    mp_panel->resize(1213, 689);

    connect(mp_lw_types, &QListWidget::itemChanged, this, &AreaReportWidget::slotSectionChanged);
    connect(mp_lw_areas, &QListWidget::itemChanged, this, &AreaReportWidget::slotSectionChanged);
    connect(mp_gb_areas, &QGroupBox::toggled, this, &AreaReportWidget::slotSectionChanged);
    connect(mp_b_export, &QPushButton::clicked, this, &AreaReportWidget::slotExport);
}


void AreaReportWidget::fillLabelLists()
{
    const QSignalBlocker block_types(mp_lw_types);
    const QSignalBlocker block_areas(mp_lw_areas);
    mp_lw_types->clear();
    mp_lw_areas->clear();
    if (auto* labels = dynamic_cast<UserLabelObject*>(AppData::instance().data_objects.active_user_labels)) {
        std::vector<std::string> hashes;
        labels->labels.ordered_hashes(hashes, true);
        for (const std::string& hash : hashes) {
            const UserLabel* label = labels->labels.find(hash);
            const QString text = label ? QString::fromStdString(label->get_label()) : QString();
            report_check_item(mp_lw_areas, text, QString::fromStdString(hash));
            report_check_item(mp_lw_types, text, QString::fromStdString(hash));
        }
    }
    slotSectionChanged();
}

void AreaReportWidget::slotSectionChanged()
{
    LOG_DEBUG_STREAM("slotSectionChanged" << std::endl);
    mp_table_widget->clear();
    mp_table_widget->setColumnCount(0);
    mp_table_widget->setRowCount(0);
    m_report = AreaReport();

    std::set<QString> types, areas;
    for (int i = 0; i < mp_lw_types->count(); ++i)
        if (mp_lw_types->item(i)->checkState() == Qt::Checked)
            types.insert(mp_lw_types->item(i)->data(Qt::UserRole).toString());
    for (int i = 0; i < mp_lw_areas->count(); ++i) {
        QListWidgetItem* item = mp_lw_areas->item(i);
        const QString hash = item->data(Qt::UserRole).toString();
        const bool is_type = types.count(hash) != 0;
        item->setHidden(is_type);
        if (!is_type && item->checkState() == Qt::Checked)
            areas.insert(hash);
    }
    const bool differentiate = mp_gb_areas->isChecked();

    const DataObjects& objects = AppData::instance().data_objects;
    auto* surfaces = dynamic_cast<SurfaceElementObject*>(objects.active_surfaces);
    auto* labels = dynamic_cast<UserLabelObject*>(objects.active_user_labels);
    if (!surfaces || !labels)
        return;
    QString conflict;
    if (!build_area_report(surfaces->elements, labels->labels, types, areas, differentiate, m_report, &conflict)) {
        WidgetDialogs::message(this, tr("Areas are not disjoint"),
                               tr("The report cannot be created. Detected surface with multiple selected labels."),
                               conflict);
        return;
    }
    if (m_report.type_columns.empty())
        return;

    mp_table_widget->setColumnCount(int(m_report.type_columns.size()) + 1);
    for (int c = 0; c < m_report.headers.size(); ++c) {
        mp_table_widget->setHorizontalHeaderItem(c, new QTableWidgetItem(QStringLiteral("  ") + m_report.headers[c] +
                                                                          QStringLiteral("  ")));
        mp_table_widget->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    if (m_report.rows.empty())
        return;
    const Units::UnitBase* unit = UnitConverter::instance().get();
    const auto area_text = [unit](double value) { return QString::fromStdString(unit->format_area(value, 4, true)); };
    int row = 0;
    for (const AreaReportRow& report_row : m_report.rows) {
        mp_table_widget->insertRow(row);
        setCell(row, 0, QStringLiteral("  ") + report_row.name + QStringLiteral("  "));
        for (size_t t = 0; t < m_report.type_columns.size(); ++t) {
            const auto value = report_row.values.find(m_report.type_columns[t]);
            if (value != report_row.values.end())
                setCell(row, int(t) + 1, area_text(value->second));
        }
        ++row;
    }
    if (differentiate) {
        mp_table_widget->insertRow(row++);
        mp_table_widget->insertRow(row);
        setCell(row, 0, QStringLiteral("  Sum  "));
        for (size_t t = 0; t < m_report.type_columns.size(); ++t) {
            const auto total = m_report.totals.find(m_report.type_columns[t]);
            if (total != m_report.totals.end())
                setCell(row, int(t) + 1, area_text(total->second));
        }
    }
}

void AreaReportWidget::slotExport()
{
    if (m_report.rows.empty())
        return;
    const QString path = askExportFile();
    if (path.isEmpty())
        return;
    exportBySuffix(path);
}

void AreaReportWidget::exportCsv(const QString& path)
{
    if (!write_report_csv(path, area_report_csv(m_report)))
        report_saving_failed(this, "AreaReportWidget");
}

void AreaReportWidget::exportXlsx(const QString& path)
{
    QString error;
    if (!write_area_report_xlsx(m_report, path, &error)) {
        report_saving_failed(this, "AreaReportWidget");
        LOG_ERROR_STREAM("xlsx error: " << error.toStdString() << std::endl);
    }
}

// --- the floor-plan report -----------------------------------------------------------------

FloorPlanReportWidget::FloorPlanReportWidget(QWidget* parent, QWidget* reference)
    : ReportPageBase(parent, reference, QStringLiteral("FloorPlanReportWidgetUI")), m_columns(floor_report_columns())
{
    QWidget* left = mp_b_close->parentWidget();
    left->setMaximumSize(350, 16777215);
    auto* plans = new QGroupBox(tr("Floorplans"), left);
    plans->setObjectName(QStringLiteral("groupBox"));
    auto* plans_layout = new QVBoxLayout(plans);
    mp_lw_floorplans = new QListWidget(plans);
    mp_lw_floorplans->setObjectName(QStringLiteral("mp_lw_floorplans"));
    mp_lw_floorplans->setAcceptDrops(true);
    mp_lw_floorplans->setDragEnabled(true);
    mp_lw_floorplans->setDragDropMode(QAbstractItemView::InternalMove);
    plans_layout->addWidget(mp_lw_floorplans);
    mp_choices->addWidget(plans);
    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addWidget(mp_b_close);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(mp_b_export);
    mp_choices->addLayout(buttons);
    mp_panel->resize(1327, 716);
    mp_table_widget->setSelectionMode(QAbstractItemView::NoSelection);

    connect(mp_lw_floorplans, &QListWidget::itemChanged, this, &FloorPlanReportWidget::slotSectionChanged);
    connect(mp_lw_floorplans->model(), &QAbstractItemModel::rowsMoved, this,
            &FloorPlanReportWidget::slotSectionChanged);
    connect(mp_b_export, &QPushButton::clicked, this, &FloorPlanReportWidget::slotExport);
    connect(mp_table_widget->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &FloorPlanReportWidget::slotToggledColumn);
}

void FloorPlanReportWidget::setCollector(Collector collector)
{
    report_floor_collector() = std::move(collector);
}


void FloorPlanReportWidget::fillFloorPlanList()
{
    {
        const QSignalBlocker block(mp_lw_floorplans);
        mp_lw_floorplans->clear();
        const DataObjects& objects = AppData::instance().data_objects;
        for (int i = 0; i < objects.size(); ++i) {
            DataObject* object = objects.at(i);
            if (object && object->type() == FloorPlanObjectType)
                report_check_item(mp_lw_floorplans, object->type_name(), QVariant::fromValue(unsigned(i)));
        }
    }
    slotSectionChanged();
}

std::vector<FloorReport> FloorPlanReportWidget::checkedReports() const
{
    std::vector<FloorReport> reports;
    const Collector& collect = report_floor_collector();
    if (!collect)
        return reports;
    for (int i = 0; i < mp_lw_floorplans->count(); ++i) {
        QListWidgetItem* item = mp_lw_floorplans->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        FloorReport report;
        if (collect(int(item->data(Qt::UserRole).toUInt()), report) && report.drop_empty_rooms())
            reports.push_back(std::move(report));
    }
    return reports;
}

void FloorPlanReportWidget::slotSectionChanged()
{
    LOG_DEBUG_STREAM("slotSectionChanged" << std::endl);
    mp_table_widget->clear();
    mp_table_widget->setRowCount(0);
    mp_table_widget->setColumnCount(int(m_columns.size()));
    const QBrush greyed = mp_table_widget->palette().brush(QPalette::Disabled, QPalette::Text);
    for (int c = 0; c < int(m_columns.size()); ++c) {
        auto* header = new QTableWidgetItem(QStringLiteral("  ") + m_columns[size_t(c)].name + QStringLiteral("  "));
        if (!m_columns[size_t(c)].visible)
            header->setForeground(greyed);
        mp_table_widget->setHorizontalHeaderItem(c, header);
        mp_table_widget->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }

    std::map<int, double> totals;
    int row = 0;
    bool first = true;
    for (const FloorReport& floor : checkedReports()) {
        if (!first)
            mp_table_widget->insertRow(row++);
        first = false;
        mp_table_widget->insertRow(row);
        setCell(row, 0, QStringLiteral("  ") + QString::fromStdString(floor.name) + QStringLiteral("  "), true);
        for (int c = 1; c <= 7; ++c) {
            if (!m_columns[size_t(c)].visible)
                continue;
            const double sum = floor.columnSum(c);
            totals[c] += sum;
            setCell(row, c, floor_report_value_text(c, sum), true);
        }
        ++row;
        for (const RoomReportRow& room : floor.rooms) {
            LOG_DEBUG_STREAM(room.name << std::endl);
            mp_table_widget->insertRow(row);
            setCell(row, 0, QStringLiteral("  ") + QString::fromStdString(room.name) + QStringLiteral("  "));
            for (int c = 1; c <= 7; ++c)
                if (m_columns[size_t(c)].visible)
                    if (const auto v = room.value(c))
                        setCell(row, c, floor_report_value_text(c, *v));
            ++row;
        }
    }
    if (!first) {
        mp_table_widget->insertRow(row++);
        mp_table_widget->insertRow(row);
        setCell(row, 0, QStringLiteral("  ") + tr("Total") + QStringLiteral("  "), true);
        for (int c = 1; c <= 7; ++c)
            if (m_columns[size_t(c)].visible)
                setCell(row, c, floor_report_value_text(c, totals[c]), true);
    }
}

void FloorPlanReportWidget::slotToggledColumn(int index)
{
    if (index < 1 || index >= int(m_columns.size()))
        return;
    m_columns[size_t(index)].visible = !m_columns[size_t(index)].visible;
    slotSectionChanged();
}

void FloorPlanReportWidget::slotExport()
{
    const QString path = askExportFile();
    if (path.isEmpty())
        return;
    exportBySuffix(path);
}

void FloorPlanReportWidget::exportCsv(const QString& path)
{
    if (!write_report_csv(path, floor_report_csv(checkedReports(), m_columns)))
        report_saving_failed(this, "FloorPlanReportWidget");
}

void FloorPlanReportWidget::exportXlsx(const QString& path)
{
    QString error;
    if (!write_floor_report_xlsx(checkedReports(), m_columns, path, &error)) {
        report_saving_failed(this, "FloorPlanReportWidget");
        LOG_ERROR_STREAM("xlsx error: " << error.toStdString() << std::endl);
    }
}

}  // namespace Xol
