#include "Data/FileEntry.h"

#include "Data/DataUi.h"
#include "Data/EntryHelpers.h"
#include "Data/ProjectSaveSession.h"
#include "Utils/Logger.h"

namespace Xol {

FileEntry::FileEntry(const QString& hash_id, const EntryFileKind& kind) : DataObject(hash_id, kind.type), m_kind(kind)
{
}

QString FileEntry::file_path(const QString& directory) const
{
    return directory + QLatin1Char('/') + hash_id() + QLatin1String(m_kind.suffix);
}

bool FileEntry::from_json(const QJsonObject& entry, const QString& base_directory_)
{
    // A timestamp that does not parse does not fail the entry.
    DataObject::from_json(entry, base_directory_);
    modified = false;
    return true;
}

bool FileEntry::load_data()
{
    const QString path = file_path(base_directory);
    if (!read_payload(path))
    {
        LOG_ERROR("Could not load existing file: {}", path.toStdString());
        return false;
    }
    modified = false;
    return true;
}

bool FileEntry::to_json(QJsonObject& entry, const QString& base_directory_)
{
    DataObject::to_json(entry, base_directory_);
    if (!modified)
        return true;
    const QString path = file_path(base_directory_);
    if (!write_entry_file(path, [this](const QString& target) { return write_payload(target); }, m_kind.keep_versions))
    {
        LOG_ERROR("Could not save file: {}", path.toStdString());
        return false;
    }
    modified = false;
    return true;
}

bool FileEntry::delete_data(const QString& base_directory_)
{
    return m_kind.deletable && remove_entry_file(file_path(base_directory_));
}

FileTypeFilterList FileEntry::get_file_formats() const
{
    return single_suffix_formats(m_kind.formats);
}

void FileEntry::show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget*, const QString&, bool)
{
    dialog.reset();
}

bool FileEntry::export_to_file(const ExportTransform&)
{
    return false;
}

QString FileEntry::name_or_label() const
{
    return name.isEmpty() ? data_object_type_label(type()) : name;
}

bool save_lazy_payload(DataObject& entry, const QString& path, bool held,
                       const std::function<bool(const QString& path)>& write)
{
    if (entry.modified && held && !write_entry_file(path, write))
        return false;
    entry.modified = false;
    return true;
}

}  // namespace Xol
