/*
 * Sums element areas per checked type label, optionally split by area label, and turns the result
 * into CSV text or an xlsx sheet. The builder first refuses overlapping labels, then fixes the
 * column order, then fills and sorts the rows. Both writers walk the same type columns and look
 * each value up by hash, so a type missing from a row becomes an empty cell rather than shifting
 * the others.
 */
#include "Reports/AreaReport.h"

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Data/UserLabels.h"
#include "Reports/ReportFiles.h"
#include "Reports/XlsxWorkbook.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>

#include <algorithm>
#include <iostream>

namespace Xol {

namespace {

// A hash without a label yields an empty text, so a column or row for it still appears, with a
// blank name.
QString area_label_text(const UserLabelMap& labels, const QString& hash)
{
    const UserLabel* label = labels.find(hash.toStdString());
    return label ? QString::fromStdString(label->get_label()) : QString();
}

// The texts of the set's labels that the element carries, in hash order.
QStringList area_carried(const std::set<std::string>& element, const std::set<QString>& selected,
                         const UserLabelMap& labels)
{
    QStringList texts;
    for (const QString& hash : selected)
        if (element.count(hash.toStdString()))
            texts << area_label_text(labels, hash);
    return texts;
}

}  // namespace

// `conflict` may be null, and it is written only when the labels overlap; after a successful build
// it keeps whatever it held before.
bool build_area_report(const SurfaceElementMap& elements, const UserLabelMap& labels, const std::set<QString>& types,
                       const std::set<QString>& areas, bool differentiate, AreaReport& report, QString* conflict)
{
    report = AreaReport();
    report.differentiate = differentiate;

    // The whole model is checked before any header or row is added, so a refusal cannot leave a
    // half-filled report. The first overlapping element decides the message; later ones are not
    // collected.
    for (const auto& [id, element] : elements) {
        if (!element)
            continue;
        const QStringList type_texts = area_carried(element->label_hashes, types, labels);
        const QStringList area_texts =
            differentiate ? area_carried(element->label_hashes, areas, labels) : QStringList();
        if (type_texts.size() <= 1 && area_texts.size() <= 1)
            continue;
        if (conflict) {
            QString text;
            if (type_texts.size() > 1)
                text = QCoreApplication::translate("AreaReportWidget", "Multiple type labels") + QStringLiteral(": ") +
                       type_texts.join(QStringLiteral(" | "));
            // The line feed belongs to the type line and is added even if no area line follows.
            if (!text.isEmpty())
                text += QLatin1Char('\n');
            if (area_texts.size() > 1)
                text += QCoreApplication::translate("AreaReportWidget", "Multiple area labels") + QStringLiteral(": ") +
                        area_texts.join(QStringLiteral(" | "));
            *conflict = text;
        }
        return false;
    }

    std::vector<std::pair<QString, QString>> ordered;  // (text, hash)
    for (const QString& hash : types)
        ordered.emplace_back(area_label_text(labels, hash), hash);
    // Pairs sort by text, then by hash, which keeps the column order stable when two labels share
    // the same text.
    std::sort(ordered.begin(), ordered.end());
    if (ordered.empty())
        return true;
    report.headers << QString();
    for (const auto& [text, hash] : ordered) {
        report.type_columns.push_back(hash);
        report.headers << text;
    }

    if (differentiate) {
        for (const QString& area : areas) {
            AreaReportRow row;
            row.name = area_label_text(labels, area);
            const std::string area_hash = area.toStdString();
            for (const auto& [id, element] : elements) {
                if (!element || !element->label_hashes.count(area_hash))
                    continue;
                // The check above left each element at most one checked type and one checked area,
                // so its area is counted at most once. An element of 12.5 with type T and area K
                // adds 12.5 to T in row K and 12.5 to the total of T. An element without a checked
                // area label enters neither.
                for (const QString& type : types) {
                    if (!element->label_hashes.count(type.toStdString()))
                        continue;
                    row.values[type] += element->area;
                    report.totals[type] += element->area;
                }
            }
            report.rows.push_back(row);
        }
    } else {
        AreaReportRow row;
        row.name = QCoreApplication::translate("AreaReportWidget", "Total");
        for (const auto& [id, element] : elements) {
            if (!element)
                continue;
            for (const QString& type : types)
                if (element->label_hashes.count(type.toStdString()))
                    row.values[type] += element->area;
        }
        report.rows.push_back(row);
    }
    // The rows were added in hash order, and a stable sort keeps that order between areas with
    // equal names.
    std::stable_sort(report.rows.begin(), report.rows.end());
    return true;
}

QString area_report_csv(const AreaReport& report)
{
    QString text;
    for (int i = 0; i < report.headers.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(';');
        text += report_csv_text(report.headers[i]);
    }
    text += QLatin1Char('\n');
    for (const AreaReportRow& row : report.rows) {
        text += report_csv_text(row.name);
        for (const QString& type : report.type_columns) {
            text += QLatin1Char(';');
            const auto value = row.values.find(type);
            // The separator is already written, so a skipped value leaves an empty field and later
            // values stay under their headers.
            if (value != row.values.end() && value->second > 0.0)
                text += report_csv_number(value->second);
        }
        text += QLatin1Char('\n');
    }
    return text;
}

bool write_area_report_xlsx(const AreaReport& report, const QString& path, QString* error)
{
    LOG_INFO_STREAM("Export xlsx: " << path.toStdString() << std::endl);
    XlsxWorkbook book(path);
    // Sheet columns count from 1 and the first holds the names, so type t sits in column t + 2.
    // Two types give columns 1 to 3.
    const int last = int(report.type_columns.size()) + 1;
    XlsxStyle header;
    header.bold = true;
    header.border = true;
    for (int c = 1; c <= last; ++c) {
        XlsxStyle style = header;
        style.align_right = c > 1;
        book.write_string(c, 1, c - 1 < report.headers.size() ? report.headers[c - 1] : QString(), style);
    }
    XlsxStyle number;
    number.number = true;
    int row_number = 2;
    for (const AreaReportRow& row : report.rows) {
        book.write_string(1, row_number, row.name);
        for (size_t t = 0; t < report.type_columns.size(); ++t) {
            const auto value = row.values.find(report.type_columns[t]);
            // This limit is higher than the CSV one: 0.00005 gets a CSV field but no cell here.
            if (value != row.values.end() && value->second > 0.0001)
                book.write_number(int(t) + 2, row_number, value->second, number);
        }
        ++row_number;
    }
    if (report.differentiate) {
        // The data fills rows 2 to n + 1, and one row stays blank before the total. Three areas
        // take rows 2 to 4, row 5 is blank, and the total in row 6 is SUM(B2:B4) for the first
        // type. The stored result comes from the cells, not from `report.totals`, so values
        // skipped above are absent from both formula and result.
        const int n = int(report.rows.size());
        const int total_row = n + 3;
        XlsxStyle total = header;
        book.write_string(1, total_row, QCoreApplication::translate("AreaReportWidget", "Total"), total);
        // Set after the label is written, so that the text cell keeps the plain header style.
        total.number = true;
        for (int c = 2; c <= last; ++c) {
            // Without rows there is nothing to add up: 0 instead of an empty SUM().
            if (n > 0)
                book.write_formula(c, total_row,
                                   QStringLiteral("SUM(%1:%2)").arg(XlsxWorkbook::cell_name(c, 2),
                                                                     XlsxWorkbook::cell_name(c, n + 1)),
                                   book.column_sum(c, 2, n + 1), total);
            else
                book.write_number(c, total_row, 0.0, total);
        }
    }
    return book.close(error);
}

}  // namespace Xol
