/*
 * Holds the room and floor sums of the floor-plan report and writes them as CSV or xlsx. Both
 * writers reduce the column list to the visible ids and take room values through the same lookup,
 * which derives the total area on demand. The CSV stores finished sums, while the sheet stores
 * formulas with their results. The sheet therefore has to be filled from the inside out: room
 * cells, then the floor row, then the grand total.
 */
#include "Reports/FloorPlanReport.h"

#include "Reports/ReportFiles.h"
#include "Reports/XlsxWorkbook.h"
#include "Utils/FormatNumber.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>

#include <iostream>

namespace Xol {

namespace {

// Ids start at 1 because the name column is written regardless of its flag. The size check lets a
// shorter column list through without reading past its end.
std::vector<int> floor_visible_columns(const std::vector<ReportColumn>& columns)
{
    std::vector<int> visible;
    for (int c = 1; c < int(columns.size()) && c <= 7; ++c)
        if (columns[size_t(c)].visible)
            visible.push_back(c);
    return visible;
}

QString floor_total_text()
{
    return QCoreApplication::translate("FloorPlanReportWidget", "Total");
}

}  // namespace

std::vector<ReportColumn> floor_report_columns()
{
    // The position in this array is the column id that the lookups and the volume unit rely on, so
    // entries must not be reordered. The macro only marks the texts for translation; the lookup
    // happens per call, in the language active then.
    const char* names[] = {"",
                           QT_TRANSLATE_NOOP("FloorPlanReportWidget", "Living Area"),
                           QT_TRANSLATE_NOOP("FloorPlanReportWidget", "Usable Area"),
                           QT_TRANSLATE_NOOP("FloorPlanReportWidget", "Total Area"),
                           QT_TRANSLATE_NOOP("FloorPlanReportWidget", "Area 1m Contour"),
                           QT_TRANSLATE_NOOP("FloorPlanReportWidget", "Area 2m Contour"),
                           QT_TRANSLATE_NOOP("FloorPlanReportWidget", "Ceiling Contour"),
                           QT_TRANSLATE_NOOP("FloorPlanReportWidget", "Volume")};
    std::vector<ReportColumn> columns;
    for (int c = 0; c < 8; ++c)
        columns.push_back({c == 0 ? QString() : QCoreApplication::translate("FloorPlanReportWidget", names[c]),
                           c <= 3});
    return columns;
}

std::optional<double> RoomReportRow::value(int column) const
{
    // A room with 12 living and no usable area gives 12, and one with neither gives 0 rather than
    // no value. In the CSV such a room therefore shows a zero here while its other missing columns
    // stay empty.
    if (column == 3) {
        double sum = 0.0;
        for (int c : {1, 2}) {
            const auto found = values.find(c);
            if (found != values.end())
                sum += found->second;
        }
        return sum;
    }
    const auto found = values.find(column);
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

void RoomReportRow::set_if_above_threshold(int column, double v)
{
    // Anything at or below the limit, NaN included, is ignored rather than stored as 0. It does
    // not erase a value set earlier for the same column.
    if (v > 1e-6)
        values[column] = v;
}

double FloorReport::columnSum(int column) const
{
    double sum = 0.0;
    for (const RoomReportRow& room : rooms)
        sum += room.value(column).value_or(0.0);
    return sum;
}

bool FloorReport::drop_empty_rooms()
{
    // Works because tiny areas are not stored: a room whose values all fell below the limit has an
    // empty map and goes.
    std::erase_if(rooms, [](const RoomReportRow& room) { return room.values.empty(); });
    return !rooms.empty();
}

QString floor_report_value_text(int column, double value)
{
    return QString::fromStdString(to_string_precise(value, 4)) +
           (column == 7 ? QStringLiteral(" m\u00B3") : QStringLiteral(" m\u00B2"));
}

QString floor_report_csv(const std::vector<FloorReport>& floors, const std::vector<ReportColumn>& columns)
{
    const std::vector<int> visible = floor_visible_columns(columns);
    QString text;
    for (int c : visible)
        text += QLatin1Char(';') + report_csv_text(columns[size_t(c)].name);
    text += QLatin1Char('\n');
    // Collects the floor sums while the floor lines are written. Without floors the map stays
    // empty, and the lookup in the total line then creates each entry as 0.
    std::map<int, double> totals;
    for (const FloorReport& floor : floors) {
        text += report_csv_text(QString::fromStdString(floor.name));
        for (int c : visible) {
            const double sum = floor.columnSum(c);
            totals[c] += sum;
            text += QLatin1Char(';') + report_csv_number(sum);
        }
        text += QLatin1Char('\n');
        for (const RoomReportRow& room : floor.rooms) {
            text += report_csv_text(QString::fromStdString(room.name));
            for (int c : visible) {
                text += QLatin1Char(';');
                if (const auto v = room.value(c))
                    text += report_csv_number(*v);
            }
            text += QLatin1Char('\n');
        }
        text += QLatin1Char('\n');
    }
    text += report_csv_text(floor_total_text());
    for (int c : visible)
        text += QLatin1Char(';') + report_csv_number(totals[c]);
    text += QLatin1Char('\n');
    return text;
}

bool write_floor_report_xlsx(const std::vector<FloorReport>& floors, const std::vector<ReportColumn>& columns,
                             const QString& path, QString* error)
{
    LOG_INFO_STREAM("Export xlsx: " << path.toStdString() << std::endl);
    const std::vector<int> visible = floor_visible_columns(columns);
    // Visible columns are packed without gaps from sheet column 2 on, so hiding one moves the
    // later ones left.
    const int last = int(visible.size()) + 1;
    XlsxWorkbook book(path);
    XlsxStyle header;
    header.bold = true;
    header.border = true;
    book.write_style(1, 1, header);
    XlsxStyle right = header;
    right.align_right = true;
    for (size_t k = 0; k < visible.size(); ++k)
        book.write_string(int(k) + 2, 1, columns[size_t(visible[k])].name, right);

    // Sheet column of a column id, 0 when hidden.
    std::map<int, int> sheet_column;
    for (size_t k = 0; k < visible.size(); ++k)
        sheet_column[visible[k]] = int(k) + 2;
    // A shown total area is the sum of the shown living and usable areas.
    const bool total_formula = sheet_column.count(1) && sheet_column.count(2) && sheet_column.count(3);

    XlsxStyle number;
    number.number = true;
    XlsxStyle bold;
    bold.bold = true;
    XlsxStyle bold_number = bold;
    bold_number.number = true;
    std::vector<int> floor_rows;
    // `h` is the row of the current floor. Its n rooms take h + 1 to h + n and a blank row
    // follows, hence the step of n + 2: a floor in row 2 with three rooms fills rows 3 to 5, and
    // the next floor starts in row 7.
    int h = 2;
    for (const FloorReport& floor : floors) {
        const int n = int(floor.rooms.size());
        floor_rows.push_back(h);
        book.write_string(1, h, QString::fromStdString(floor.name), bold);
        // The rooms first: each formula is stored with its value, computed from the cells it adds.
        for (int r = 0; r < n; ++r) {
            const RoomReportRow& room = floor.rooms[size_t(r)];
            const int row = h + 1 + r;
            book.write_string(1, row, QString::fromStdString(room.name));
            for (int column : visible)
                if (!(column == 3 && total_formula))
                    if (const auto v = room.value(column))
                        book.write_number(sheet_column[column], row, *v, number);
            // Must follow the loop above, since the stored result reads the living and usable
            // cells of this row. With all three shown, row 3 gets SUM(B3+C3) in column D.
            if (total_formula) {
                const int living = sheet_column[1], usable = sheet_column[2];
                book.write_formula(sheet_column[3], row,
                                   QStringLiteral("SUM(%1+%2)").arg(XlsxWorkbook::cell_name(living, row),
                                                                     XlsxWorkbook::cell_name(usable, row)),
                                   book.value(living, row) + book.value(usable, row), number);
            }
        }
        for (int c = 2; c <= last; ++c) {
            // For a floor without rooms the range would run backwards, such as B3:B2, and take in
            // the floor's own cell, so a plain 0 is written.
            if (n > 0)
                book.write_formula(c, h,
                                   QStringLiteral("SUM(%1:%2)").arg(XlsxWorkbook::cell_name(c, h + 1),
                                                                     XlsxWorkbook::cell_name(c, h + n)),
                                   book.column_sum(c, h + 1, h + n), bold_number);
            else
                book.write_number(c, h, 0.0, bold_number);
        }
        h += n + 2;
    }
    XlsxStyle total = header;
    book.write_string(1, h, floor_total_text(), total);
    total.number = true;
    for (int c = 2; c <= last; ++c) {
        if (floor_rows.empty()) {
            // No floor plan: 0 rather than the invalid "SUM()".
            book.write_number(c, h, 0.0, total);
            continue;
        }
        // The floor rows are added one by one because a range over the sheet would count each room
        // twice, once itself and once in its floor. Floors in rows 2 and 7 give SUM(B2+B7).
        QStringList cells;
        double sum = 0.0;
        for (int row : floor_rows) {
            cells << XlsxWorkbook::cell_name(c, row);
            sum += book.value(c, row);
        }
        book.write_formula(c, h, QStringLiteral("SUM(") + cells.join(QLatin1Char('+')) + QLatin1Char(')'), sum, total);
    }
    return book.close(error);
}

}  // namespace Xol
