#pragma once
// The area report: the summed areas (square metres) of the surface elements of a model grouped
// by user labels. Checked type labels give the columns; either one "Total" row sums every
// element per type, or (differentiated) each checked area label gives a row with the areas of
// the elements that carry it, plus a grand total per type.
//
// A report needs disjoint labels: an element that carries more than one checked type label
// (or, differentiated, more than one checked area label) blocks it.

#include <QString>
#include <QStringList>

#include <map>
#include <set>
#include <vector>

namespace Xol {

class SurfaceElementMap;
class UserLabelMap;

struct AreaReportRow
{
    QString name;
    std::map<QString, double> values;  // type-label hash id -> square metres

    bool operator<(const AreaReportRow& other) const { return name < other.name; }
};

struct AreaReport
{
    QStringList headers;               // "" then the text of each type column
    std::vector<QString> type_columns;  // hash ids, ordered by (text, hash id)
    std::vector<AreaReportRow> rows;    // sorted by name
    std::map<QString, double> totals;   // differentiated reports only: type -> sum
    bool differentiate = false;
};

// Builds the report. False when the labels are not disjoint: `conflict` then holds the
// informative text ("Multiple type labels: a | b", a line feed, "Multiple area labels: ...")
// and the report stays empty. Without type labels the report is empty and the result true.
bool build_area_report(const SurfaceElementMap& elements, const UserLabelMap& labels, const std::set<QString>& types,
                       const std::set<QString>& areas, bool differentiate, AreaReport& report, QString* conflict);

// The CSV text: the headers, then one line per row; values above 0 only; no total line.
QString area_report_csv(const AreaReport& report);

// The xlsx file: headers in row 1 (bold, thin top and bottom borders, type headers right-
// aligned), one row per report row with values above 0.0001 in format "0.0000", and for a
// differentiated report a "Total" row two rows below with SUM formulas. Prints
// "Export xlsx: <path>". False (library text in `error`) when the file cannot be written.
bool write_area_report_xlsx(const AreaReport& report, const QString& path, QString* error);

}  // namespace Xol
