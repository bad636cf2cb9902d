#include "Data/UserLabelObject.h"

#include "Data/DataObjects.h"
#include "Utils/Logger.h"

#include <iostream>

namespace Xol {

UserLabelObject::UserLabelObject(const QString& hash_id)
    : DataObject(hash_id, UserLabelObjectType, true, true, false, true)
{
}

UserLabelObject::~UserLabelObject() = default;

QString UserLabelObject::file_path(const QString& directory) const
{
    return directory + QLatin1Char('/') + hash_id() + QLatin1String(".json");
}

bool UserLabelObject::from_json(const QJsonObject& entry, const QString& base_directory_)
{
    DataObject::from_json(entry, base_directory_);
    modified = false;
    return true;
}

bool UserLabelObject::load_data()
{
    const QString path = file_path(base_directory);
    if (!labels.load(path))
    {
        LOG_ERROR("Could not load existing file: {}", path.toStdString());
        return false;
    }
    modified = false;
    return true;
}

bool UserLabelObject::to_json(QJsonObject& entry, const QString& base_directory_)
{
    DataObject::to_json(entry, base_directory_);
    if (!modified)
        return true;
    const QString path = file_path(base_directory_);
    if (!labels.save(path))
    {
        LOG_ERROR("Could not save file: {}", path.toStdString());
        return false;
    }
    modified = false;
    return true;
}

bool UserLabelObject::delete_data(const QString&)
{
    return false;
}

void UserLabelObject::show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget*, const QString&, bool)
{
    dialog.reset();
}

bool UserLabelObject::export_to_file(const ExportTransform&)
{
    return false;
}

void UserLabelObject::register_kind()
{
    DataObjects::register_creator(UserLabelObjectType, [](const QString& hash_id) -> std::unique_ptr<DataObject> {
        return std::make_unique<UserLabelObject>(hash_id);
    });
}

}  // namespace Xol
