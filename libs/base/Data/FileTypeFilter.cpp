#include "Data/FileTypeFilter.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <iostream>

namespace Xol {

QString FileTypeFilter::filter() const
{
    QStringList patterns;
    for (const QString& s : suffixes)
        patterns << QStringLiteral("*.") + s;
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString FileTypeFilterList::filter_string(bool with_all_types) const
{
    QStringList parts;
    if (with_all_types)
    {
        QStringList all;
        for (const FileTypeFilter& type : *this)
            for (const QString& s : type.suffixes)
                all << QStringLiteral("*.") + s;
        parts << QCoreApplication::translate("FileTypeFilter", "All types (%1)").arg(all.join(QLatin1Char(' ')));
    }
    for (const FileTypeFilter& type : *this)
        parts << type.filter();
    return parts.join(QStringLiteral(";;"));
}

int FileTypeFilterList::index_of_filter(const QString& selected_filter) const
{
    for (std::size_t i = 0; i < size(); ++i)
        if ((*this)[i].filter() == selected_filter)
            return int(i);
    return -1;
}

bool FileTypeFilterList::has_suffix(const QString& file_name) const
{
    const QString suffix = QFileInfo(file_name).suffix();
    for (const FileTypeFilter& type : *this)
        if (type.suffixes.contains(suffix, Qt::CaseSensitive))
            return true;
    return false;
}

bool FileTypeFilterList::fix_suffix(QString& file_name, const QString& selected_filter) const
{
    if (empty())
        return false;
    const QString suffix = QFileInfo(file_name).suffix();
    const int index = index_of_filter(selected_filter);
    if (index < 0)
        return false;
    const FileTypeFilter& type = (*this)[std::size_t(index)];
    LOG_DEBUG_STREAM("Fix suffix for: " << selected_filter.toStdString() << std::endl);
    for (const QString& s : type.suffixes)
    {
        if (s == suffix)
        {
            LOG_DEBUG_STREAM("Valid suffix found: " << s.toStdString() << std::endl);
            return true;
        }
    }
    if (type.suffixes.isEmpty())
        return true;  // a type without suffixes cannot complete the name
    file_name += QLatin1Char('.') + type.suffixes.front();
    LOG_DEBUG_STREAM("Missing suffix. Fixing : " << file_name.toStdString() << std::endl);
    return true;
}

}  // namespace Xol
