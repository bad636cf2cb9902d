#pragma once
// The floor-plan report: per floor plan a summary row and one row per room or balcony, in up to
// seven value columns, and the CSV and xlsx files made from it. Values are metric (square
// metres, cubic metres for the volume).
//
// Column ids: 0 the name, 1 "Living Area", 2 "Usable Area", 3 "Total Area" (living + usable,
// never stored), 4 "Area 1m Contour", 5 "Area 2m Contour", 6 "Ceiling Contour", 7 "Volume".

#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Xol {

struct ReportColumn
{
    QString name;
    bool visible = false;
};

// The eight columns with their translated names; 0 to 3 visible.
std::vector<ReportColumn> floor_report_columns();

struct RoomReportRow
{
    std::string name;
    std::map<int, double> values;  // column ids 1, 2 and 4 to 7

    // Column 3: value(1) + value(2), missing values 0, always available; others the stored
    // value, if any.
    std::optional<double> value(int column) const;
    // Stores the value when it exceeds 1e-6.
    void set_if_above_threshold(int column, double value);
};

struct FloorReport
{
    std::string name;
    std::vector<RoomReportRow> rooms;

    // Sum of value(column) over the rooms (missing values 0).
    double columnSum(int column) const;
    // Drops the rooms without a stored value; true when a room remains.
    bool drop_empty_rooms();
};

// "<value with 4 decimals> m²" (columns 1 to 6) or " m³" (column 7).
QString floor_report_value_text(int column, double value);

// The CSV text of the floor plans in order, visible columns 1 to 7 only: a header line
// (an empty unquoted name field), per floor a floor line, its room lines and an empty line,
// then a "Total" line (the sums of the floor lines, 0 without floors).
QString floor_report_csv(const std::vector<FloorReport>& floors, const std::vector<ReportColumn>& columns);

// The xlsx file (see the CSV for the layout; floor rows hold SUM formulas over their rooms, a
// room's total area is the SUM of its living and usable cells when both are visible, the total
// row adds the floor rows; without floors the totals are 0). Prints "Export xlsx: <path>".
bool write_floor_report_xlsx(const std::vector<FloorReport>& floors, const std::vector<ReportColumn>& columns,
                             const QString& path, QString* error);

}  // namespace Xol
