#pragma once
// A small xlsx writer over libxlsxwriter: one workbook with its single worksheet "Sheet1",
// cells addressed by column and row number (both from 1), strings, numbers, formulas (given
// with or without the leading "="; stored without it, with their value) and a handful of cell
// styles.
// Nothing is written before close(), which tells whether the file was made.

#include <QString>

#include <map>
#include <memory>
#include <tuple>
#include <utility>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace Xol {

struct XlsxStyle
{
    bool bold = false;
    bool border = false;       // thin top and bottom borders
    bool align_right = false;
    bool number = false;       // number format "0.0000"
    bool bottom_border = false;  // a thin bottom border alone

    bool operator<(const XlsxStyle& o) const
    {
        return std::tuple(bold, border, align_right, number, bottom_border) <
               std::tuple(o.bold, o.border, o.align_right, o.number, o.bottom_border);
    }
};

class XlsxWorkbook
{
public:
    explicit XlsxWorkbook(const QString& path);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    void write_string(int column, int row, const QString& text, const XlsxStyle& style = {});
    void write_number(int column, int row, double value, const XlsxStyle& style = {});
    // A formula stored with the value it computes: readers that do not calculate (scripts,
    // previews) read that value instead of 0.
    void write_formula(int column, int row, const QString& formula, double value, const XlsxStyle& style = {});
    // The number a cell was given (by write_number or as a formula's value); 0 for any other cell.
    double value(int column, int row) const;
    // The sum of value() over rows first..last of a column.
    double column_sum(int column, int first_row, int last_row) const;
    // Gives a cell its style without a value (a styled blank cell).
    void write_style(int column, int row, const XlsxStyle& style);

    // Writes the file; false (with the library's text in `error`) when it cannot be made.
    bool close(QString* error = nullptr);

    // "B", "AA", ... for a column number from 1.
    static QString column_name(int column);
    // "B2" for column 2, row 2.
    static QString cell_name(int column, int row);

private:
    lxw_format* format(const XlsxStyle& style);

    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    std::map<XlsxStyle, lxw_format*> m_formats;
    std::map<std::pair<int, int>, double> m_values;  // (column, row) -> number
};

}  // namespace Xol
