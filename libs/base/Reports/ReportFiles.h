#pragma once
// What the report files share: the file types of the export dialog, CSV fields and numbers,
// and writing a finished CSV text.
//
// CSV: fields separated by ";" in every locale; texts between double quotes with inner double
// quotes doubled, and a "'" put before a text that starts with "=", "+", "-", "\u2212" or "@"
// so that a spreadsheet does not take it for a formula; numbers with 4 decimals (trailing zeros
// and point removed) and the decimal point of the default locale (QLocale()).

#include "Data/FileTypeFilter.h"

#include <QString>

namespace Xol {

// "xlsx" ("Excel File") then "csv" ("Comma-separated values"), both with id 0.
FileTypeFilterList report_file_types();

QString report_csv_text(const QString& text);
QString report_csv_number(double value);

// Writes the text as UTF-8 (no byte-order mark); false when the file cannot be written. Prints
// "Export csv: <path>" first.
bool write_report_csv(const QString& path, const QString& text);

}  // namespace Xol
