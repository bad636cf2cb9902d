#pragma once
// The project entry that holds the user labels (type 6). Its file is
// "<data folder>/<hash id>.json" in the user-label form (JSON text, see UserLabels.h). The
// entry cannot be deleted through the collection and has no export.

#include "Data/DataObject.h"
#include "Data/UserLabels.h"

namespace Xol {

class UserLabelObject : public DataObject
{
public:
    explicit UserLabelObject(const QString& hash_id);
    ~UserLabelObject() override;

    // The base keys; the labels are read by load_data. Always true.
    bool from_json(const QJsonObject& entry, const QString& base_directory) override;
    // Reads the label file; on failure prints "Could not load existing file: <path>" in
    // the log.
    bool load_data() override;
    // The base keys and, while modified, the label file ("Could not save file: <path>" in
    // the log when that fails).
    bool to_json(QJsonObject& entry, const QString& base_directory) override;
    // The labels cannot be deleted this way: false, nothing removed.
    bool delete_data(const QString& base_directory) override;
    // No export: the dialog pointer is emptied and export_to_file fails.
    void show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent, const QString& directory,
                            bool offer_user_coordinates) override;
    bool export_to_file(const ExportTransform& options) override;

    // The file of the entry in a data folder.
    QString file_path(const QString& directory) const;

    // Registers the kind with the entry collection.
    static void register_kind();

    UserLabelMap labels;
};

}  // namespace Xol
