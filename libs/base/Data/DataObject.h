#pragma once
// The base of every project entry (point cloud, surface model, mesh, sketch, scene points,
// measurements, ...): identity (hash id and type code), name, tag, creation time, the path
// of the last export, four behaviour flags, a bounding box and the link to its data-tree
// row. The kinds hold their element data and the files that carry it; the collection
// (DataObjects) creates, loads, saves, duplicates, exports and deletes entries through the
// virtual operations below without knowing their kind.
//
// Base keys in the project file: "exported_to", "name", "tag" (strings, written when not
// empty) and "timestamp" (milliseconds since the epoch as a string of decimal digits,
// written when not -1).

#include "Data/FileTypeFilter.h"
#include "Geometry/Matrix4x4.h"
#include "Utils/VectorTypes.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QWidget;

namespace Xol {

class DataTreeRow;
class ExportDialog;

enum DataObjectType : int {
    CloudObjectType = 1,
    SurfaceElementObjectType = 2,
    TexturedMeshObjectType = 3,
    Sketch2DObjectType = 4,
    ScenePointObjectType = 5,
    UserLabelObjectType = 6,
    TrajectoryObjectType = 7,
    FloorPlanObjectType = 8,
    MeasurementsObjectType = 9,
    MeshObjectType = 10,
};

// The flags a kind passes to the base constructor, and its label in the data tree.
struct DataObjectTypeInfo
{
    int type = 0;
    const char* class_name = "";
    bool persistent = true;
    bool modified = true;
    bool on_demand = false;
    bool delete_without_confirmation = false;
    const char* label = "Generated Data";  // untranslated; translate with context "DataObject"
};

// The row of a type code 1..10; null for any other code.
const DataObjectTypeInfo* data_object_type_info(int type);
// The translated label of a kind ("Generated Data" for codes without a label of their own).
QString data_object_type_label(int type);

// The export options every entry's export receives.
struct ExportTransform
{
    bool use_scene_translation = false;
    bool export_to_user_coordinates = false;
    bool export_sketch_3D = false;
    bool export_in_mm = false;
    bool export_watertight = false;
    bool export_points_as_cross = false;
    Matrix4x4 user_matrix;  // scene -> user reference frame, column-major
    Vec3d scene_translation{0.0, 0.0, 0.0};
    QString file_name;
    FileTypeFilter file_type;

    // Length unit of an export: 1000 / "mm" with export_in_mm; otherwise units per metre
    // and "ft" / "in" for the foot, inch and feet-and-inches display units; else 1 / "m".
    void unit_scale(double& scale, std::string& unit) const;
    // S * M: M the user matrix, the scene translation or the identity (the choice is printed
    // in the log), S the uniform scale.
    Matrix4x4 compute_matrix(double scale) const;
};

using LabelHashSet = std::set<std::string>;

// The undo record of one entry: the hash id of the entry it was taken from and the kind's
// copy of its state. Immutable once taken; kinds derive their records from it.
struct DataObjectSnapshot
{
    virtual ~DataObjectSnapshot() = default;
    QString hash_id;
};

class DataObject
{
public:
    // The kind's flags come from the caller (usually its data_object_type_info row).
    DataObject(const QString& hash_id, int type, bool persistent, bool modified, bool on_demand,
               bool delete_without_confirmation);
    // Flags from the type table; an unknown type gets persistent and modified only.
    DataObject(const QString& hash_id, int type);
    virtual ~DataObject();

    DataObject(const DataObject&) = delete;
    DataObject& operator=(const DataObject&) = delete;

    // Reads the base keys; false when "timestamp" is not a whole base-10 integer (also when
    // it is a JSON number). An "exported_to" that names nothing any more is dropped and
    // marks the entry modified. Kinds call this first, then read their own keys.
    virtual bool from_json(const QJsonObject& entry, const QString& base_directory);
    // Loads the heavy data from the entry's files in base_directory; true when usable.
    virtual bool load_data() = 0;
    // Loads the files of the entry `other_hash_id` into this one (duplication). The base
    // prints that the kind does not support it and returns false.
    virtual bool load_data_from_other_existing(const QString& base_directory, const QString& other_hash_id);
    virtual void unload_data() {}
    // Writes the base keys; kinds then write their keys and, while modified, their files.
    virtual bool to_json(QJsonObject& entry, const QString& base_directory);
    // Removes the entry's files; true when nothing is left (missing files count as removed).
    virtual bool delete_data(const QString& base_directory) = 0;
    virtual FileTypeFilterList get_file_formats() const { return {}; }
    virtual void show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent, const QString& directory,
                                    bool offer_user_coordinates) = 0;
    virtual bool export_to_file(const ExportTransform& options) = 0;
    virtual void reset_bounding_box();
    // "Generated Data"; kinds return their name when set, else their translated label.
    virtual QString type_name() const;

    // Pointers to every non-empty label-hash set of the entry's elements (kinds with
    // labelled elements override this).
    virtual void collect_label_hash_sets(std::vector<LabelHashSet*>& sets) { (void)sets; }
    // Fills this entry with copies of the elements of `source` (same kind); used to
    // duplicate surface models, scene points and measurements. The base has nothing to copy.
    virtual bool copy_elements_from(const DataObject& source) { (void)source; return false; }
    // The undo record of the entry's present state; null for kinds without undo.
    virtual std::shared_ptr<DataObjectSnapshot> take_state_snapshot() const { return nullptr; }
    // Puts a record of this entry's kind back (a record of another entry is refused by the
    // kind); false when the kind has no undo or the record is not of its kind.
    virtual bool restore_state_snapshot(const DataObjectSnapshot& snapshot) { (void)snapshot; return false; }
    // After load_data at project load: false when the loaded data lacks a part the project
    // needs (a cloud without its region graph); builds missing search structures.
    virtual bool finish_project_load() { return true; }

    // Refreshes the data-tree row: the exported indicator and the text.
    void update_tree_item();
    // File name of exported_to without folder and last suffix; empty when never exported.
    QString exported_base_name() const;
    // A row text: the kind's translated label, then " - " and the entry's name when it has one
    // that does not merely repeat the label (a mesh exported as "mesh" stays "Mesh").
    QString label_with_name(const char* label) const;
    void get_bounding_box(Vec3d& min, Vec3d& max) const { min = bbox_min; max = bbox_max; }

    const QString& hash_id() const { return m_hash_id; }
    int type() const { return m_type; }

    DataTreeRow* tree_item = nullptr;  // set and cleared by the data tree
    QString exported_to;
    QString base_directory;
    QString name;
    QString tag;
    std::int64_t timestamp = -1;
    bool persistent = true;
    bool modified = true;
    bool on_demand = false;
    bool delete_without_confirmation = false;
    Vec3d bbox_min;
    Vec3d bbox_max;
    // What the last load_data has to tell the user (a side file it did not use, and why);
    // empty when the load was plain. The project load hands these to the window.
    QString load_notice;

    static constexpr double kEmptyBoxValue = 3.4028234663852886e38;

private:
    QString m_hash_id;
    int m_type = 0;
};

}  // namespace Xol
