/*
 * Shared pieces of the report exports: the file types on offer, the formatting of CSV fields, and
 * the saving of the finished text.
 */
#include "Reports/ReportFiles.h"

#include "File/FileTools.h"
#include "Utils/FormatNumber.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSaveFile>

#include <iostream>

namespace Xol {

FileTypeFilterList report_file_types()
{
    FileTypeFilterList types;
    FileTypeFilter xlsx;
    xlsx.suffixes = QStringList{QStringLiteral("xlsx")};
    xlsx.description = QCoreApplication::translate("FileFormat", "Excel File");
    FileTypeFilter csv;
    csv.suffixes = QStringList{QStringLiteral("csv")};
    csv.description = QCoreApplication::translate("FileFormat", "Comma-separated values");
    types.push_back(xlsx);
    types.push_back(csv);
    return types;
}

QString report_csv_text(const QString& text)
{
    QString field = text;
    field.replace(QLatin1Char('"'), QLatin1String("\"\""));
    // Spreadsheets read a field starting with one of these characters as a formula. The apostrophe
    // keeps it text, so =A1 becomes "'=A1".
    static const QString formula_starts = QStringLiteral("=+-@\u2212");
    if (!field.isEmpty() && formula_starts.contains(field.front()))
        field.prepend(QLatin1Char('\''));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

QString report_csv_number(double value)
{
    QString number = QString::fromStdString(to_string_precise(value, 4));
    // The decimal sign follows the default locale, so 1.5 is written with a comma under a German
    // one. That is compatible with the semicolons the reports use between fields.
    number.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return number;
}

bool write_report_csv(const QString& path, const QString& text)
{
    LOG_INFO_STREAM("Export csv: " << path.toStdString() << std::endl);
    QSaveFile file(path);
    if (!open_save_file(file, QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QByteArray bytes = text.toUtf8();
    // QSaveFile replaces the target only on commit; a short write is passed on as false.
    return commit_save_file(file, file.write(bytes) == bytes.size());
}

}  // namespace Xol
