#pragma once
// The project entry "Point Model" (ScenePointObjectType): one set of scene points. Its data
// file is "<data folder>/<hash id>.json", the scene-point file (Snappy-compressed CBOR in
// spite of the suffix), saved and loaded by the FileEntry policy. Exports: a DXF drawing with
// one POINT per point and layer (one layer per user label) and vertex-only OBJ, OFF and PLY
// meshes.

#include "Data/FileEntry.h"
#include "Data/ScenePoint.h"

#include <memory>
#include <vector>

namespace Xol {

class UserLabelMap;

class ScenePointObject : public FileEntry
{
public:
    // The undo record: copies of the points (vertex only) with their ids, ascending id order.
    struct DataSnapshot : DataObjectSnapshot
    {
        std::vector<ScenePointPtr> points;
    };

    explicit ScenePointObject(const QString& hash_id);
    ~ScenePointObject() override;

    void show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent, const QString& directory,
                            bool offer_user_coordinates) override;
    // Suffix (case-sensitive) "dxf": the drawing; anything else: the mesh writer. False when
    // the file could not be written.
    bool export_to_file(const ExportTransform& options) override;
    QString type_name() const override;
    void collect_label_hash_sets(std::vector<LabelHashSet*>& sets) override;
    bool copy_elements_from(const DataObject& source) override;
    std::shared_ptr<DataObjectSnapshot> take_state_snapshot() const override;
    bool restore_state_snapshot(const DataObjectSnapshot& snapshot) override;

    void take_snapshot(DataSnapshot& out) const;
    void copy_points_to_snapshot(DataSnapshot& out) const;
    // Refuses a snapshot of another entry (message in the log); otherwise restores
    // and marks modified.
    void restore_snapshot(const DataSnapshot& snapshot);
    static void restore_points_from_snapshot(const DataSnapshot& snapshot, ScenePointPtrMap& points);
    // Copies of every point of other under the lowest free ids; marks modified.
    void merge(const ScenePointObject& other);

    bool export_dxf(const ExportTransform& options, const UserLabelMap* labels) const;
    bool export_mesh(const ExportTransform& options) const;

    static void register_kind();

    ScenePointPtrMap points;

protected:
    bool read_payload(const QString& path) override { return points.load(path); }
    bool write_payload(const QString& path) const override { return points.save(path); }
};

}  // namespace Xol
