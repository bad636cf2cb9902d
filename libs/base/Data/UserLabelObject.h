#pragma once
// The project entry that holds the user labels (UserLabelObjectType). Its file is
// "<data folder>/<hash id>.json" in the user-label form (JSON text, see UserLabels.h), saved
// and loaded by the FileEntry policy. The entry cannot be deleted through the collection and
// has no export.

#include "Data/FileEntry.h"
#include "Data/UserLabels.h"

namespace Xol {

class UserLabelObject : public FileEntry
{
public:
    explicit UserLabelObject(const QString& hash_id);
    ~UserLabelObject() override;

    // Registers the kind with the entry collection.
    static void register_kind();

    UserLabelMap labels;

protected:
    bool read_payload(const QString& path) override { return labels.load(path); }
    bool write_payload(const QString& path) const override { return labels.save(path); }
};

}  // namespace Xol
