/*
 * Turns 1-based cell addresses into libxlsxwriter's 0-based calls and keeps a copy of the numbers,
 * so that sums can be had without reading the sheet back. The writing methods get their cell style
 * from format(), which makes one library format per distinct style. close() writes the file and
 * ends the object's use: later writes do nothing.
 */
#include "Reports/XlsxWorkbook.h"

#include <QFile>

#include <xlsxwriter.h>

namespace Xol {

XlsxWorkbook::XlsxWorkbook(const QString& path)
{
    m_workbook = workbook_new(QFile::encodeName(path).constData());
    if (m_workbook)
        m_sheet = workbook_add_worksheet(m_workbook, nullptr);
}

XlsxWorkbook::~XlsxWorkbook()
{
    if (m_workbook)
        close(nullptr);
}

lxw_format* XlsxWorkbook::format(const XlsxStyle& style)
{
    if (!m_workbook)
        return nullptr;
    // An unstyled cell passes null, which the library takes as its default format, so no format is
    // made for it.
    if (!style.bold && !style.border && !style.align_right && !style.number && !style.bottom_border)
        return nullptr;
    auto found = m_formats.find(style);
    if (found != m_formats.end())
        return found->second;
    // The workbook owns the format and frees it on closing; the map only borrows the pointer.
    lxw_format* f = workbook_add_format(m_workbook);
    if (style.bold)
        format_set_bold(f);
    if (style.border) {
        format_set_top(f, LXW_BORDER_THIN);
        format_set_bottom(f, LXW_BORDER_THIN);
    }
    if (style.bottom_border)
        format_set_bottom(f, LXW_BORDER_THIN);
    if (style.align_right)
        format_set_align(f, LXW_ALIGN_RIGHT);
    if (style.number)
        format_set_num_format(f, "0.0000");
    m_formats.emplace(style, f);
    return f;
}

void XlsxWorkbook::write_string(int column, int row, const QString& text, const XlsxStyle& style)
{
    if (!m_sheet)
        return;
    const QByteArray utf8 = text.toUtf8();
    worksheet_write_string(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), utf8.constData(), format(style));
}

void XlsxWorkbook::write_number(int column, int row, double value, const XlsxStyle& style)
{
    if (!m_sheet)
        return;
    // Kept for value() and column_sum(), since the library has no call to read a cell back.
    m_values[{column, row}] = value;
    worksheet_write_number(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value, format(style));
}

void XlsxWorkbook::write_formula(int column, int row, const QString& formula, double value, const XlsxStyle& style)
{
    if (!m_sheet)
        return;
    m_values[{column, row}] = value;
    const QByteArray utf8 = formula.toUtf8();
    worksheet_write_formula_num(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), utf8.constData(), format(style),
                                value);
}

double XlsxWorkbook::value(int column, int row) const
{
    const auto found = m_values.find({column, row});
    return found == m_values.end() ? 0.0 : found->second;
}

double XlsxWorkbook::column_sum(int column, int first_row, int last_row) const
{
    // An empty range (first_row above last_row) gives 0, and rows without a number add 0.
    double sum = 0.0;
    for (int row = first_row; row <= last_row; ++row)
        sum += value(column, row);
    return sum;
}

void XlsxWorkbook::write_style(int column, int row, const XlsxStyle& style)
{
    if (m_sheet)
        worksheet_write_blank(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), format(style));
}

bool XlsxWorkbook::close(QString* error)
{
    if (!m_workbook) {
        if (error)
            *error = QStringLiteral("no workbook");
        return false;
    }
    // The library frees the workbook even when writing fails, so the pointers and formats are
    // dropped before the result is looked at. The destructor then does not close a second time.
    const lxw_error result = workbook_close(m_workbook);
    m_workbook = nullptr;
    m_sheet = nullptr;
    m_formats.clear();
    m_values.clear();
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

QString XlsxWorkbook::column_name(int column)
{
    QString name;
    // Letters run from 1 to 26 with no zero digit, hence the c - 1. For 28, 27 % 26 = 1 gives "B"
    // and 27 / 26 = 1 goes on to "A", so "AB"; for 26, "Z" leaves 25 / 26 = 0 and the loop ends.
    for (int c = column; c > 0; c = (c - 1) / 26)
        name.prepend(QChar('A' + (c - 1) % 26));
    return name;
}

QString XlsxWorkbook::cell_name(int column, int row)
{
    return column_name(column) + QString::number(row);
}

}  // namespace Xol
