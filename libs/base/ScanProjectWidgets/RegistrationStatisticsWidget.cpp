/*
 * Presents registration errors and overlaps as a sortable table of scans, with a text report and a
 * walk through the large errors for the selected scan. New scans or statistics, a header click and
 * the compact toggle all lead to updateTable, which rebuilds the rows and ends in setCurrentScan.
 * That method writes m_currentScan and fills the report, then calls applyCompactState to settle
 * what is visible and updateSizes to measure it, in this order. The position in the list of large
 * errors lives in the statistics record itself. Moving the view and recomputing statistics are
 * left to the receivers of the signals.
 */
#include "ScanProjectWidgets/RegistrationStatisticsWidget.h"

#include "ScanProject/GeoreferencingReport.h"
#include "ScanProject/ScanManager.h"
#include "Utils/ColorPalette.h"
#include "Utils/FormatNumber.h"
#include "Utils/LogStream.h"
#include "Utils/UnitConverter.h"

#include "ui_RegistrationStatisticsWidget.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>
#include <vector>

namespace Xol {

namespace {

// The user role + 1 of a row's scan cell holds the scan index.
constexpr int kRegistrationScanIndexRole = Qt::UserRole + 1;

QString registration_length(double metres)
{
    return QString::fromStdString(UnitConverter::instance()->format_length(metres, 3));
}

// overlap_points as a plain number and the capped percentage: "1234 (56 %)".
QString registration_overlap_text(std::uint64_t overlapPoints, std::uint64_t points)
{
    return QString::number(overlapPoints) + " (" +
           QString::fromStdString(format_number(RegistrationStatisticsWidget::cappedOverlapPercent(overlapPoints, points), 0)) +
           " %)";
}

// Labels padded with blanks to the longest of them, each followed by ": " and its value.
void registration_append_labelled(QStringList& lines, const QString& indent, const QStringList& labels,
                                  const QStringList& values)
{
    // Labels and values are matched by index, so both lists need the same length. With "Overlap"
    // (7 characters) beside "Standard deviation" (18), the shorter label gets 11 blanks and the
    // colons line up.
    qsizetype width = 0;
    for (const QString& label : labels)
        width = std::max(width, label.size());
    for (qsizetype k = 0; k < labels.size(); ++k)
        lines.push_back(indent + labels[k].leftJustified(width, ' ') + ": " + values[k]);
}

// Widens every separator placeholder into em dashes so that the line ends where the longest
// line ends; placeholder lines count with their placeholder when finding the longest.
void registration_fill_separators(QStringList& lines)
{
    // The longest line has to be known before any placeholder is replaced. If it has 30
    // characters, a placeholder indented by 4 becomes 26 dashes and an unindented one 30. The
    // calculation expects at most one placeholder per line.
    qsizetype longest = 0;
    for (const QString& line : lines)
        longest = std::max(longest, line.size());
    for (QString& line : lines) {
        if (!line.contains(kSeparatorPlaceholder))
            continue;
        const qsizetype rest = line.size() - kSeparatorPlaceholder.size();
        line.replace(kSeparatorPlaceholder, QString(std::max<qsizetype>(0, longest - rest), QChar(0x2014)));
    }
}

// Sort keys that order NaN like the smallest value, so a sort never sees an inconsistent order.
double registration_sort_key(double value)
{
    // Comparisons with NaN are false both ways, which breaks the ordering std::sort relies on. As
    // the error column sorts downwards, errors of 0.02, NaN and 0.05 come out as 0.05, 0.02, NaN.
    return std::isnan(value) ? -HUGE_VAL : value;
}

}  // namespace

RegistrationStatisticsWidget::RegistrationStatisticsWidget(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::RegistrationStatisticsWidgetUI>())
{
    m_ui->setupUi(this);
    const Vec3uc panel = ColorPalette::instance().m_fixedColors[3];
    const QString panelColor = QString::asprintf("rgba(%d,%d,%d,128)", panel[0], panel[1], panel[2]);
    // The selectors address widgets by object name, so they depend on the names given in the form;
    // renaming a widget there silently drops its background.
    setStyleSheet(QStringLiteral("QWidget#mp_energy_decay_widget{ background: transparent } "
                                 "QWidget#mp_background_widget{ background: transparent } "
                                 "QWidget#mp_scans_table_widget{ background: transparent } "
                                 "QWidget#mp_te_scan_statistics{ background: transparent } "
                                 "QWidget#mp_scan_detail_widget{ background-color: ") +
                  panelColor + QStringLiteral(";}") + QStringLiteral("QWidget#m_scan_list_widget{ background-color: ") +
                  panelColor + QStringLiteral(";}"));

    QTableWidget* table = m_ui->mp_scans_table_widget;
    table->setShowGrid(false);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt's own selection stays off because setCurrentScan marks the chosen row itself by colouring
    // its first cell.
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({QStringLiteral("  ") + tr("Scan") + QStringLiteral("  "),
                                      QStringLiteral("  ") + tr("Error (Deviation)") + QStringLiteral("  "),
                                      QStringLiteral("  ") + tr("Overlap") + QStringLiteral("  ")});
    table->horizontalHeader()->setSectionsClickable(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section {border: none; background-color: transparent;} "
                       "QHeaderView {border: none; background-color: transparent;}"));

    // The report aligns its columns with blanks, which only works in a fixed-pitch font. The style
    // hint lets Qt pick another one where no family called "Monospace" is installed.
    QFont font = m_ui->mp_te_scan_statistics->font();
    font.setFamily(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    m_ui->mp_te_scan_statistics->setFont(font);

    auto* chart = new QChart();
    chart->legend()->hide();
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundVisible(false);
    chart->setTitleBrush(QBrush(Qt::white));
    chart->setTitle(tr("Error decay"));
    QChartView* view = m_ui->mp_energy_decay_widget;
    view->setChart(chart);
    view->setContentsMargins(0, 0, 0, 0);
    view->setRenderHint(QPainter::Antialiasing);
    view->setRenderHint(QPainter::TextAntialiasing);
    view->setRenderHint(QPainter::SmoothPixmapTransform);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setResizeAnchor(QGraphicsView::AnchorViewCenter);
    m_ui->mp_b_create_report->hide();
    chart->removeAllSeries();
    view->hide();

    connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this, &RegistrationStatisticsWidget::slotSortBy);
    connect(table, &QTableWidget::itemClicked, this, &RegistrationStatisticsWidget::slotItemClicked);
    connect(table, &QTableWidget::itemDoubleClicked, this, &RegistrationStatisticsWidget::slotItemDoubleClicked);
    connect(m_ui->mp_b_update, &QPushButton::clicked, this, &RegistrationStatisticsWidget::slotUpdateClicked);
    connect(m_ui->mp_b_create_report, &QPushButton::clicked, this, &RegistrationStatisticsWidget::slotCreateReport);
    connect(m_ui->mp_b_fly_to_previous_error, &QToolButton::clicked, this, [this] { slotFlyToError(-1); });
    connect(m_ui->mp_b_fly_to_next_error, &QToolButton::clicked, this, [this] { slotFlyToError(1); });
    connect(m_ui->mp_b_toggle_compact, &QToolButton::clicked, this, &RegistrationStatisticsWidget::slotToggleCompact);

    // Starts with no scan selected, which hides the detail and large-error panels. The signal this
    // emits reaches no outside receiver, since none can be connected during construction.
    setCurrentScan(-1);
    applyCompactState();
}

// Defined here because the unique_ptr needs the complete form class to delete it, and that is
// known only through the ui header included above.
RegistrationStatisticsWidget::~RegistrationStatisticsWidget() = default;

// Keeps the bare pointer and reads it again on later clicks and sorts, so the list has to stay
// valid until it is replaced. Null empties the table and clears the selection.
void RegistrationStatisticsWidget::setScanPtrVec(ScanPtrVec* scans)
{
    mp_scans = scans;
    updateTable();
}

void RegistrationStatisticsWidget::setStatistics(StatisticsMap statistics)
{
    m_statistics = std::move(statistics);
    updateTable();
}

QColor RegistrationStatisticsWidget::ratingColor(int rating)
{
    // Ratings 0, 1 and 2 take palette entries 9, 10 and 11; the clamp keeps other ratings within
    // these three, so 5 also gives entry 11. Alpha 128 makes the colour half transparent.
    const Vec3uc c = ColorPalette::instance().m_fixedColors[static_cast<std::size_t>(9 + std::clamp(rating, 0, 2))];
    return QColor(c[0], c[1], c[2], 128);
}

// Both limits are exclusive: an error equal to kGoodError already rates 1. NaN fails both
// comparisons and gets the worst rating, 2.
int RegistrationStatisticsWidget::errorRating(double averageError)
{
    if (averageError < kGoodError)
        return 0;
    if (averageError < kMediumError)
        return 1;
    return 2;
}

// Here larger is better, and a value equal to a limit falls into the worse class.
int RegistrationStatisticsWidget::overlapRating(double overlapPercent)
{
    if (overlapPercent > kGoodOverlap)
        return 0;
    if (overlapPercent > kMediumOverlap)
        return 1;
    return 2;
}

// Used for the table cell, its colour and the overlap sort. It is not capped, and the zero check
// keeps NaN out of the sort, so a scan without points counts as 0 % and sorts to the front.
double RegistrationStatisticsWidget::overlapPercent(const RegistrationScanStatistics& statistics)
{
    if (statistics.points == 0)
        return 0.0;
    return static_cast<double>(statistics.overlap_points) * 100.0 / static_cast<double>(statistics.points);
}

// Used for the text report. 560 of 1000 points give 56, while 1500 of 1000 are cut to 100. Unlike
// overlapPercent, it returns 100 when there are no points.
double RegistrationStatisticsWidget::cappedOverlapPercent(std::uint64_t overlapPoints, std::uint64_t points)
{
    if (points == 0)
        return 100.0;
    return std::min(100.0, static_cast<double>(overlapPoints) * 100.0 / static_cast<double>(points));
}

QString RegistrationStatisticsWidget::scanName(std::int64_t scan) const
{
    // The upper bound matters because scan_at is called with an int: a larger index would change
    // its value in the cast and could name a different scan.
    if (!mp_scans || scan < 0 || scan > INT_MAX)
        return QString();
    const Scan* s = mp_scans->scan_at(static_cast<int>(scan));
    return s ? s->m_name : QString();
}

void RegistrationStatisticsWidget::updateTable()
{
    QTableWidget* table = m_ui->mp_scans_table_widget;
    // Dropping the rows also deletes their items, so item pointers obtained before this call must
    // not be used afterwards.
    table->setRowCount(0);
    if (!mp_scans) {
        setCurrentScan(-1);
        return;
    }

    // These pointers are borrowed from m_statistics and hold only while the map is unchanged,
    // which is why they stay local to this method.
    std::vector<const RegistrationScanStatistics*> records;
    records.reserve(m_statistics.size());
    // Skips empty records and those whose scan is not in the list. The check uses the map key, but
    // the rows below use the record's own scan field, so the two have to agree for names and
    // clicks to reach the right record.
    for (const auto& [index, record] : m_statistics)
        if (record && index <= static_cast<std::uint64_t>(INT_MAX) && mp_scans->scan_at(static_cast<int>(index)))
            records.push_back(record.get());

    // Column 0 sorts by ascending scan index, column 1 puts the largest error first and column 2
    // the smallest overlap, so the scans that need attention come to the top. Any other column
    // number leaves the order of the map.
    if (m_sortColumn == 0) {
        std::sort(records.begin(), records.end(), [](auto* a, auto* b) { return a->scan < b->scan; });
    } else if (m_sortColumn == 1) {
        std::sort(records.begin(), records.end(), [](auto* a, auto* b) {
            return registration_sort_key(a->average_error) > registration_sort_key(b->average_error);
        });
    } else if (m_sortColumn == 2) {
        std::sort(records.begin(), records.end(),
                  [](auto* a, auto* b) { return overlapPercent(*a) < overlapPercent(*b); });
    }

    // Enabled alone lets a cell be clicked but neither edited nor selected.
    const Qt::ItemFlags flags = Qt::ItemIsEnabled;
    table->setRowCount(static_cast<int>(records.size()));
    for (int row = 0; row < static_cast<int>(records.size()); ++row) {
        const RegistrationScanStatistics& r = *records[static_cast<std::size_t>(row)];
        const QString name = scanName(static_cast<std::int64_t>(r.scan));
        auto* scanCell = new QTableWidgetItem(name);
        scanCell->setFlags(flags);
        scanCell->setData(Qt::UserRole, name);
        // Sorting makes the row number useless for identifying a scan, so the index travels with
        // the cell; slotItemClicked and setCurrentScan read it back.
        scanCell->setData(kRegistrationScanIndexRole, static_cast<int>(r.scan));
        table->setItem(row, 0, scanCell);

        auto* errorCell =
            new QTableWidgetItem(registration_length(r.average_error) + " (" + registration_length(r.standard_deviation) + ")");
        errorCell->setFlags(flags);
        errorCell->setBackground(ratingColor(errorRating(r.average_error)));
        table->setItem(row, 1, errorCell);

        const double percent = overlapPercent(r);
        auto* overlapCell = new QTableWidgetItem(QString::fromStdString(format_number(percent, 0)) + " %");
        overlapCell->setFlags(flags);
        overlapCell->setBackground(ratingColor(overlapRating(percent)));
        table->setItem(row, 2, overlapCell);
    }
    table->resizeColumnsToContents();
    // The new rows carry no highlight, so the selection is applied again. This also rewrites the
    // report, resets the large-error cursor and emits signalScanSelected once more, even if only
    // the sort order changed.
    setCurrentScan(m_currentScan);
}

// Selects a scan by its index, with -1 for none. It can be called again for the scan that is
// already selected, as updateTable does.
void RegistrationStatisticsWidget::setCurrentScan(std::int64_t scan)
{
    QTableWidget* table = m_ui->mp_scans_table_widget;
    for (int row = 0; row < table->rowCount(); ++row)
        if (QTableWidgetItem* item = table->item(row, 0))
            item->setBackground(QColor(0, 0, 0, 0));

    if (scan == -1) {
        m_ui->mp_scan_detail_widget->hide();
        m_ui->mp_large_errors_widget->hide();
    } else {
        QStringList lines;
        // A scan that has no report ends the call here: m_currentScan keeps its value and no
        // signal is emitted.
        if (!statisticsLines(scan, lines))
            return;
        registration_fill_separators(lines);
        m_ui->mp_te_scan_statistics->setPlainText(lines.join('\n'));
        // at() cannot throw here, because statisticsLines has just found a non-null record under
        // the same key.
        RegistrationScanStatistics& record = *m_statistics.at(static_cast<std::uint64_t>(scan));
        // Starting on the last entry makes the first step forward land on entry 0: with 5 errors
        // the cursor is 4, and (4 + 5 + 1) % 5 is 0. An empty list gives -1, which slotFlyToError
        // never uses because it returns first.
        record.cursor = static_cast<int>(record.large_errors.size()) - 1;
        m_ui->mp_scan_detail_widget->show();
        m_ui->mp_large_errors_widget->show();
        const QColor highlight = palette().color(QPalette::Highlight);
        for (int row = 0; row < table->rowCount(); ++row) {
            QTableWidgetItem* item = table->item(row, 0);
            if (item && item->data(kRegistrationScanIndexRole).toLongLong() == scan)
                item->setBackground(highlight);
        }
    }
    // Has to be set before applyCompactState, which reads it to decide whether the detail panel
    // shows. In compact mode that call hides the panel shown a few lines above. updateSizes
    // follows last because it measures only what is left visible.
    m_currentScan = scan;
    applyCompactState();
    updateSizes();
    emit signalScanSelected(static_cast<int>(m_currentScan));
}

// Appends the report of one scan to the lines, with separators still as placeholders, since their
// final length depends on the whole text. Returns false and adds nothing if the scan or its record
// does not exist.
bool RegistrationStatisticsWidget::statisticsLines(std::int64_t scan, QStringList& lines) const
{
    if (!mp_scans || scan < 0 || scan > INT_MAX || !mp_scans->scan_at(static_cast<int>(scan)))
        return false;
    const auto found = m_statistics.find(static_cast<std::uint64_t>(scan));
    if (found == m_statistics.end() || !found->second)
        return false;
    const RegistrationScanStatistics& r = *found->second;

    lines.push_back(kSeparatorPlaceholder);
    lines.push_back(scanName(scan));
    lines.push_back(kSeparatorPlaceholder);
    registration_append_labelled(
        lines, QStringLiteral("    "),
        {tr("Average error"), tr("Standard deviation"), tr("Maximum error"),
         tr("Overlap to %n clouds", nullptr, static_cast<int>(r.pairs.size()))},
        {registration_length(r.average_error), registration_length(r.standard_deviation),
         registration_length(r.maximum_error), registration_overlap_text(r.overlap_points, r.points)});

    // With a single overlapping scan the pair's figures would only repeat the totals above, so the
    // breakdown starts at two.
    if (r.pairs.size() > 1) {
        lines.push_back(QStringLiteral("    ") + kSeparatorPlaceholder);
        for (const auto& [other, pair] : r.pairs) {
            lines.push_back(QStringLiteral("    ") + tr("To") + QStringLiteral(" ") + scanName(other));
            // Each pair's overlap is measured against this scan's own points, not the other
            // scan's. The percentages can therefore add up to more than 100: 600 and 700 of 1000
            // points show as 60 % and 70 %.
            registration_append_labelled(
                lines, QStringLiteral("        "),
                {tr("Overlap"), tr("Average error"), tr("Standard deviation"), tr("Maximum error")},
                {registration_overlap_text(pair.overlap_points, r.points), registration_length(pair.average_error),
                 registration_length(pair.standard_deviation), registration_length(pair.maximum_error)});
            lines.push_back(QStringLiteral("    ") + kSeparatorPlaceholder);
        }
    }
    // After a breakdown the text would end in a separator, which is blanked here. This has to
    // happen before registration_fill_separators, while the placeholder can still be recognised.
    if (lines.back().contains(kSeparatorPlaceholder))
        lines.back().clear();
    return true;
}

void RegistrationStatisticsWidget::slotItemDoubleClicked(QTableWidgetItem*) {}

// A click in any column counts for the whole row, as the scan index is read from the first cell.
// Clicking the selected scan again deselects it; another scan is selected and the view is asked to
// fly there.
void RegistrationStatisticsWidget::slotItemClicked(QTableWidgetItem* _item)
{
    if (!mp_scans || !_item)
        return;
    QTableWidget* table = m_ui->mp_scans_table_widget;
    const QTableWidgetItem* scanCell = table->item(_item->row(), 0);
    // Stays false when the cell holds no index, so that the 0 from a failed conversion is not
    // mistaken for scan 0.
    bool valid = false;
    const int scan = scanCell ? scanCell->data(kRegistrationScanIndexRole).toInt(&valid) : 0;
    if (valid) {
        if (scan == m_currentScan) {
            LOG_DEBUG_STREAM("Active scan == " << m_currentScan << std::endl);
            setCurrentScan(-1);
        } else {
            LOG_DEBUG_STREAM("Active scan != " << m_currentScan << std::endl);
            setCurrentScan(scan);
            // The pose turns the scan's local origin into project coordinates, so the flight goes
            // to that origin and not to the middle of its points.
            if (const Scan* s = mp_scans->scan_at(scan))
                emit signalFylToRequested(s->pose().transform_point(Vec3d(0.0, 0.0, 0.0)), kScanFlyDistance);
        }
    }
    // Leaves the table without a current cell, so the click leaves no focus mark beside the
    // highlight.
    table->setCurrentItem(nullptr);
}

void RegistrationStatisticsWidget::slotSortBy(int _column)
{
    LOG_DEBUG_STREAM("SortBy: " << _column << std::endl);
    // Clicking the same header again does not reverse the order, since updateTable fixes one
    // direction per column.
    m_sortColumn = _column;
    updateTable();
}

void RegistrationStatisticsWidget::slotCreateReport()
{
    LOG_DEBUG_STREAM("slotCreateReport" << std::endl);
}

// Moves the cursor by _inc and flies to the error found there, wrapping at both ends. With 5
// errors, a step of -1 from entry 0 gives (0 + 5 - 1) % 5 = 4, and a step of 1 from entry 4 gives
// 0.
void RegistrationStatisticsWidget::slotFlyToError(int _inc)
{
    if (m_currentScan < 0)
        return;
    const auto found = m_statistics.find(static_cast<std::uint64_t>(m_currentScan));
    // The check for an empty list also protects the modulo below from dividing by zero.
    if (found == m_statistics.end() || !found->second || found->second->large_errors.empty())
        return;
    RegistrationScanStatistics& r = *found->second;
    const int n = static_cast<int>(r.large_errors.size());
    // Modulo of a possibly negative sum: a cursor outside the list still lands inside it.
    r.cursor = ((r.cursor + n + _inc) % n + n) % n;
    const RegistrationLargeError& e = r.large_errors[static_cast<std::size_t>(r.cursor)];
    LOG_DEBUG_STREAM(r.scan << ": " << e.position[0] << " " << e.position[1] << " " << e.position[2]
              << " error: " << e.error << " inc: " << _inc << " cursor: " << r.cursor << std::endl);
    emit signalFylToRequested(Vec3d(e.position[0], e.position[1], e.position[2]), kErrorFlyDistance);
}

// Clears the curves and the selection before asking for new statistics, so a receiver that answers
// at once with setStatistics is not undone afterwards. The table rows stay until then.
void RegistrationStatisticsWidget::slotUpdateClicked()
{
    m_ui->mp_energy_decay_widget->chart()->removeAllSeries();
    m_ui->mp_energy_decay_widget->hide();
    setCurrentScan(-1);
    emit signalUpdateStatisticsClicked();
}

void RegistrationStatisticsWidget::slotToggleCompact()
{
    m_compact = !m_compact;
    // A full rebuild rather than just applyCompactState, because it ends in setCurrentScan and so
    // also updates the panel widths for the changed columns.
    updateTable();
}

void RegistrationStatisticsWidget::setLastVerticalAxisVisible(bool visible)
{
    QChartView* view = m_ui->mp_energy_decay_widget;
    // isVisible is also false while a parent is hidden, so in that case the axis keeps its present
    // state.
    if (!view->isVisible() || !view->chart())
        return;
    const QList<QAbstractAxis*> axes = view->chart()->axes(Qt::Vertical);
    if (!axes.isEmpty())
        axes.last()->setVisible(visible);
}

void RegistrationStatisticsWidget::applyCompactState()
{
    // Takes the first spacer in the row of the large-error buttons. If the layout has none, the
    // pointer stays null and the resizing below is skipped.
    QSpacerItem* spacer = nullptr;
    QLayout* row = m_ui->mp_large_errors_widget->layout();
    for (int k = 0; k < row->count() && !spacer; ++k)
        spacer = row->itemAt(k)->spacerItem();
    if (m_compact) {
        m_ui->mp_b_toggle_compact->setArrowType(Qt::RightArrow);
        m_ui->mp_b_toggle_compact->setToolTip(tr("Expand View"));
        if (spacer)
            spacer->changeSize(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        m_ui->mp_label_large_errors->hide();
        m_ui->mp_scan_detail_widget->hide();
        setLastVerticalAxisVisible(false);
    } else {
        m_ui->mp_b_toggle_compact->setArrowType(Qt::LeftArrow);
        m_ui->mp_b_toggle_compact->setToolTip(tr("Collapse View"));
        if (spacer)
            spacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_ui->mp_label_large_errors->show();
        // Leaving compact mode must not bring up the detail panel when no scan is selected.
        m_ui->mp_scan_detail_widget->setVisible(m_currentScan != -1);
        setLastVerticalAxisVisible(true);
    }
    // A layout does not notice changeSize on an item it already holds; without this the spacer
    // would keep its old size.
    row->invalidate();
    QTableWidget* table = m_ui->mp_scans_table_widget;
    table->setColumnHidden(1, m_compact);
    table->setColumnHidden(2, m_compact);
}

// Fits the widget to its contents. It does nothing while the widget is not visible, since the
// scroll bar checks below need widgets that are on screen.
void RegistrationStatisticsWidget::updateSizes()
{
    if (!isVisible())
        return;
    QTableWidget* table = m_ui->mp_scans_table_widget;
    const QMargins listMargins = m_ui->verticalLayout_2->contentsMargins();
    // The table's and the text's frames are counted too, so no column or text is clipped.
    int listWidth = listMargins.left() + listMargins.right() + 2 * table->frameWidth();
    for (int column = 0; column < table->columnCount(); ++column)
        if (!table->isColumnHidden(column))
            listWidth += table->columnWidth(column);
    if (table->verticalScrollBar()->isVisible())
        listWidth += table->verticalScrollBar()->width();
    if (m_ui->mp_energy_decay_widget->isVisible())
        listWidth = std::max(listWidth, 150);
    m_ui->m_scan_list_widget->setFixedWidth(listWidth);

    QTextEdit* text = m_ui->mp_te_scan_statistics;
    const QMargins detailMargins = m_ui->mp_scan_detail_layout->contentsMargins();
    // The document width is fractional, so it is rounded up; cutting it off could leave the text a
    // pixel short.
    int detailWidth = detailMargins.left() + detailMargins.right() + 2 * text->frameWidth() +
                      static_cast<int>(std::ceil(text->document()->size().width()));
    if (text->verticalScrollBar()->isVisible())
        detailWidth += text->verticalScrollBar()->width();
    m_ui->mp_scan_detail_widget->setFixedWidth(detailWidth);

    const QMargins background = m_ui->mp_background_layout->contentsMargins();
    int width = background.left() + background.right();
    int panels = 0;
    // With background margins of 5 and 5, a list of 200, a detail panel of 300 and a spacing of 6,
    // the width is 516. With the detail panel hidden, both its width and the spacing drop out,
    // leaving 210.
    for (QWidget* panel : {static_cast<QWidget*>(m_ui->m_scan_list_widget), m_ui->mp_scan_detail_widget})
        if (!panel->isHidden()) {
            width += panel == m_ui->m_scan_list_widget ? listWidth : detailWidth;
            ++panels;
        }
    if (panels > 1)
        width += m_ui->mp_background_layout->spacing() * (panels - 1);
    // Takes the full height of the parent, or keeps the present height when there is none.
    resize(width, parentWidget() ? parentWidget()->height() : height());
}

// Gives the keyboard focus back to the parent when the mouse leaves, so that key presses no longer
// go to the table or buttons.
void RegistrationStatisticsWidget::leaveEvent(QEvent* event)
{
    if (parentWidget())
        parentWidget()->setFocus();
    QWidget::leaveEvent(event);
}

}  // namespace Xol
