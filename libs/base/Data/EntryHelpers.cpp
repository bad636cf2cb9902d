#include "Data/EntryHelpers.h"

#include "File/FileTools.h"

#include <QCoreApplication>
#include <QFile>

namespace Xol {

QString entry_json_file(const DataObject& entry, const QString& directory)
{
    return directory + QLatin1Char('/') + entry.hash_id() + QLatin1String(".json");
}

bool remove_entry_file(const QString& path)
{
    if (path_exists(path))
        return QFile::remove(path);
    return true;
}

FileTypeFilterList single_suffix_formats(const std::vector<std::pair<const char*, const char*>>& rows)
{
    FileTypeFilterList list;
    for (const auto& [description, suffix] : rows) {
        FileTypeFilter f;
        f.description = QCoreApplication::translate("FileFormat", description);
        f.suffixes = QStringList{QLatin1String(suffix)};
        f.id = 0;
        list.push_back(f);
    }
    return list;
}

}  // namespace Xol
