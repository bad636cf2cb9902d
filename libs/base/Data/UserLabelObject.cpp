#include "Data/UserLabelObject.h"

#include "Data/DataObjects.h"

namespace Xol {

namespace {

const EntryFileKind kUserLabelFile{UserLabelObjectType, ".json", true, false, {}};

}  // namespace

UserLabelObject::UserLabelObject(const QString& hash_id) : FileEntry(hash_id, kUserLabelFile) {}

UserLabelObject::~UserLabelObject() = default;

void UserLabelObject::register_kind()
{
    DataObjects::register_creator(UserLabelObjectType, [](const QString& hash_id) -> std::unique_ptr<DataObject> {
        return std::make_unique<UserLabelObject>(hash_id);
    });
}

}  // namespace Xol
