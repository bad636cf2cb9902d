// The floor plan's area report as CSV text and as an xlsx workbook: one row per area of the
// floor model (rooms and balconies filled, other kinds empty), then the totals.

#include "FloorPlans/FloorPlanExport.h"
#include "Utils/Logger.h"

#include "FloorPlans/FloorAreaProperties.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorPlan.h"
#include "Reports/ReportFiles.h"
#include "Reports/XlsxWorkbook.h"

#include <QCoreApplication>
#include <QStringList>

#include <array>
#include <iostream>
#include <optional>
#include <vector>

namespace Xol {
namespace {

// Both exports turn the areas of the floor model into the same intermediate rows and differ in how
// they print them. The rows keep the order and number of the model's area list, blanks included,
// so the workbook can derive each row number from the index. The CSV drops the blank rows and adds
// up its totals as it goes. The workbook writes formulas with computed results beside them, so
// source cells have to be written before the cells that add them up.
constexpr int kReportColumns = 8;
// Four decimals: the CSV numbers and the workbook's number format; smaller values are no cell.
constexpr double kReportThreshold = 1e-4;

// Other covers null entries as well as areas that are neither room nor balcony.
enum class ReportRowKind { Room, Balcony, Other };

// The values of one area; B to D always, E to H for rooms (E to G only for sections present).
struct FloorPlanReportRow {
    ReportRowKind kind = ReportRowKind::Other;
    QString name;
    // Only the workbook looks at this, to decide whether the living area gets a cell.
    int weight = 0;
    // Index 0 stays unused because the name has its own field. An empty optional means there is no
    // such value, which differs from 0: the CSV prints a 0 but leaves a missing value blank.
    std::array<std::optional<double>, kReportColumns> values;  // index 1..7 = B..H
};

// The order of the titles fixes the column order and has to match the indices filled in
// report_rows. The macro only marks the texts for the translation tools; the lookup happens on
// each call, under the same context "FloorPlan".
QStringList report_titles()
{
    static const char* const kTitles[kReportColumns] = {QT_TRANSLATE_NOOP("FloorPlan", "Name"),
                                                        QT_TRANSLATE_NOOP("FloorPlan", "Living Area"),
                                                        QT_TRANSLATE_NOOP("FloorPlan", "Usable Area"),
                                                        QT_TRANSLATE_NOOP("FloorPlan", "Total Area"),
                                                        QT_TRANSLATE_NOOP("FloorPlan", "Area 1m Contour"),
                                                        QT_TRANSLATE_NOOP("FloorPlan", "Area 2m Contour"),
                                                        QT_TRANSLATE_NOOP("FloorPlan", "Ceiling Contour"),
                                                        QT_TRANSLATE_NOOP("FloorPlan", "Volume")};
    QStringList titles;
    for (const char* title : kTitles)
        titles << QCoreApplication::translate("FloorPlan", title);
    return titles;
}

std::vector<FloorPlanReportRow> report_rows(const FloorModel2D& model)
{
    std::vector<FloorPlanReportRow> rows;
    for (const auto& area : model.m_areaProperties) {
        FloorPlanReportRow row;
        // Null entries still give a row, otherwise later areas would move up in the workbook.
        if (!area) {
            rows.push_back(row);
            continue;
        }
        // At most one of the two casts is expected to succeed; if both did, the area would count
        // as a room.
        const auto* room = dynamic_cast<const FloorRoomProperties*>(area.get());
        const auto* balcony = dynamic_cast<const FloorBalconyProperties*>(area.get());
        if (!room && !balcony) {
            rows.push_back(row);
            continue;
        }
        row.kind = room ? ReportRowKind::Room : ReportRowKind::Balcony;
        row.name = QString::fromStdString(area->m_name);
        row.weight = area->custom_area_weight();
        const double living = area->living_area();
        const double usable = FloorAreaProperties::usable_area(*area);
        row.values[1] = living;
        row.values[2] = usable;
        // Read by the CSV only; the workbook builds its total from a formula over columns B and C.
        row.values[3] = living + usable;
        // Sections 0, 1 and 2 go to indices 4, 5 and 6, which are columns E, F and G. Further
        // sections are ignored.
        if (room) {
            // A room whose sections are not all filled yet leaves the missing ones empty.
            for (std::size_t s = 0; s < 3; ++s)
                if (s < room->m_sections.size())
                    row.values[4 + s] = room->m_sections[s].area;
            row.values[7] = FloorAreaProperties::volume(*area);
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

bool export_floor_plan_csv(const FloorPlan& plan, const QString& path)
{
    if (!plan.m_floorModel)
        return false;
    const std::vector<FloorPlanReportRow> rows = report_rows(*plan.m_floorModel);
    // Joining with the quote-semicolon-quote text supplies the inner quotes, and the outer two are
    // added around the result.
    QString text = QStringLiteral("\"") + report_titles().join(QStringLiteral("\";\"")) + QStringLiteral("\"\n");
    // Indexed like the row values; the braces start each sum at 0, so a plan without areas still
    // gets a line of zero totals.
    std::array<double, kReportColumns> sums{};
    for (const FloorPlanReportRow& row : rows) {
        if (row.kind == ReportRowKind::Other)
            continue;
        text += report_csv_text(row.name) + QLatin1Char(';');
        // Rooms fill indices 1 to 7, balconies only 1 to 3.
        const int last = row.kind == ReportRowKind::Room ? 7 : 3;
        for (int c = 1; c <= last; ++c) {
            // A missing value adds nothing to the sum, but its separator is still written so that
            // later columns stay in place.
            if (row.values[std::size_t(c)]) {
                text += report_csv_number(*row.values[std::size_t(c)]);
                sums[std::size_t(c)] += *row.values[std::size_t(c)];
            }
            text += QLatin1Char(';');
        }
        // Pads a balcony to the width of a room: one separator after the name, three after its
        // values and these four make eight, the same as one plus seven for a room.
        if (row.kind == ReportRowKind::Balcony)
            text += QStringLiteral(";;;;");
        text += QLatin1Char('\n');
    }
    text += report_csv_text(QCoreApplication::translate("FloorPlan", "Total")) + QLatin1Char(';');
    for (int c = 1; c < kReportColumns; ++c)
        text += report_csv_number(sums[std::size_t(c)]) + QLatin1Char(';');
    text += QLatin1Char('\n');
    return write_report_csv(path, text);
}

bool export_floor_plan_xlsx(const FloorPlan& plan, const QString& path)
{
    if (!plan.m_floorModel)
        return false;
    const std::vector<FloorPlanReportRow> rows = report_rows(*plan.m_floorModel);
    // Row 1 holds the titles and the areas start at row 2. Three areas fill rows 2 to 4, so the
    // totals go to row 5 and the border under row 4. Without areas the totals go to row 2.
    const int totalsRow = int(rows.size()) + 2;
    const int borderRow = totalsRow - 1;

    XlsxWorkbook book(path);
    const QStringList titles = report_titles();
    for (int c = 1; c <= kReportColumns; ++c) {
        XlsxStyle style;
        style.bold = true;
        // True only when there are no areas; the line above the totals then belongs under the
        // titles.
        style.bottom_border = borderRow == 1;
        book.write_string(c, 1, titles[c - 1], style);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FloorPlanReportRow& row = rows[i];
        const int r = int(i) + 2;
        XlsxStyle text, number;
        text.bottom_border = number.bottom_border = r == borderRow;
        number.number = true;
        // One element longer than the column count so that it can be indexed by the workbook's
        // column numbers, which start at 1.
        std::array<bool, kReportColumns + 1> written{};
        if (row.kind != ReportRowKind::Other) {
            book.write_string(1, r, row.name, text);
            written[1] = true;
            // Workbook columns count from 1 and values from 0, so column 2 (B) reads values[1]. A
            // missing value, or one not above the threshold, leaves the cell unwritten and its
            // flag false, which lets the border step below style it.
            const auto cell = [&](int c) {
                const std::optional<double>& v = row.values[std::size_t(c - 1)];
                if (v && *v > kReportThreshold) {
                    book.write_number(c, r, *v, number);
                    written[std::size_t(c)] = true;
                }
            };
            // With a weight below 1 column B stays empty, and the formula in D then adds only what
            // is in C.
            if (row.weight >= 1)
                cell(2);
            cell(3);
            // Has to follow the cells for B and C, because the result stored with the formula is
            // read back from them. In row 2 the formula is "=B2+C2".
            book.write_formula(4, r, QStringLiteral("=B%1+C%1").arg(r), book.value(2, r) + book.value(3, r), number);
            written[4] = true;
            if (row.kind == ReportRowKind::Room)
                for (int c = 5; c <= kReportColumns; ++c)
                    cell(c);
        }
        // The border under the last area row runs under its empty cells too.
        if (r == borderRow)
            for (int c = 1; c <= kReportColumns; ++c)
                if (!written[std::size_t(c)])
                    book.write_style(c, r, text);
    }
    XlsxStyle bold, boldNumber;
    bold.bold = boldNumber.bold = boldNumber.number = true;
    book.write_string(1, totalsRow, QCoreApplication::translate("FloorPlan", "Total"), bold);
    // Runs after all area rows, since column_sum works on cells already written. With three areas,
    // column C gets "=SUM(C2:C4)".
    for (int c = 2; c <= kReportColumns; ++c) {
        // Without areas there is nothing to add: a SUM over rows 2..1 would include itself.
        if (rows.empty()) {
            book.write_number(c, totalsRow, 0.0, boldNumber);
            continue;
        }
        const QString column = XlsxWorkbook::column_name(c);
        book.write_formula(c, totalsRow,
                          QStringLiteral("=SUM(") + column + QStringLiteral("2:") + column +
                              QString::number(totalsRow - 1) + QLatin1Char(')'),
                          book.column_sum(c, 2, totalsRow - 1), boldNumber);
    }
    QString error;
    // Among the workbook calls here only this one reports success, so the export's result rests on
    // it.
    if (!book.close(&error)) {
        LOG_WARNING("xlnt exception: {}", error.toStdString());
        return false;
    }
    return true;
}

}  // namespace Xol
