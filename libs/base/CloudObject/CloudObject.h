#pragma once
// The project entry of type code 1 ("Point Cloud"): one point cloud of the project with
// everything that belongs to it. Small properties go into the project file ("sampling_size",
// "point_cloud_type" when not 2, the scan locations); the heavy data lies in side files in
// the data folder named by the hash id:
//   ".bin"     the points (block-table point file with its kd-tree block)
//   ".graph"   the planar-region graph
//   ".oocbin"  the index of the full-resolution out-of-core store (written by the import)
//   ".geom"    the geometry record
// Side files are written only while the entry is modified, in the order .bin, .graph, .geom,
// stopping at the first failure; each is written beside its target and renamed into place (in a
// project save only after the project file, see Data/ProjectSaveSession.h).
//
// A load that fails leaves the entry unmodified and marks it so that the next save does not
// write side files over the unread ones.
//
// The ".graph" file records the points it was made for (count and position fingerprint). A
// graph that does not belong to the loaded points (a save cut short between the two files)
// is not used: every point is kept, the cloud gets an empty graph, the points no labels, and
// load_notice says what happened.

#include "Data/DataObject.h"
#include "CloudObject/PanoramaLocationList.h"
#include "Interaction/SelectionOps.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Xol {

class DrawableSplatData;
class GeomFile;
class PointDataOOC;

class CloudObject : public DataObject
{
public:
    // The part of an undo record that a cloud entry fills.
    struct DataSnapshot : DataObjectSnapshot
    {
        SelectionOpsList cleanups;
        std::vector<std::uint32_t> deletion_bits;  // bit i of word i / 32: point i deleted
        std::uint64_t bit_count = 0;
    };

    explicit CloudObject(const QString& hash_id);
    ~CloudObject() override;

    // Registers the kind with DataObjects (type code 1).
    static void register_kind();

    bool from_json(const QJsonObject& entry, const QString& base_directory) override;
    bool load_data() override;
    void unload_data() override;
    bool to_json(QJsonObject& entry, const QString& base_directory) override;
    bool delete_data(const QString& base_directory) override;
    FileTypeFilterList get_file_formats() const override;
    void show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent, const QString& directory,
                            bool offer_user_coordinates) override;
    bool export_to_file(const ExportTransform& options) override;
    void reset_bounding_box() override;
    QString type_name() const override;

    // The splat data; loads the data when none is held (null when that load fails; the empty
    // stand-in the failed load installed is returned by later calls, without a new attempt).
    DrawableSplatData* get_splat_data();
    // Replaces the splat data by a new empty one and marks the entry modified.
    DrawableSplatData* create_splat_data();
    // Replaces the out-of-core store by a new one on "<data folder>/<hash id>.oocbin".
    void create_ooc_store();
    QString oocbin_file_name() const { return hash_id() + QLatin1String(".oocbin"); }
    QString bin_file_name() const { return hash_id() + QLatin1String(".bin"); }

    void take_snapshot(DataSnapshot& snapshot) const;
    void restore_snapshot(const DataSnapshot& snapshot);
    std::shared_ptr<DataObjectSnapshot> take_state_snapshot() const override;
    bool restore_state_snapshot(const DataObjectSnapshot& snapshot) override;
    // False when the loaded points have no region graph (a graph set aside leaves an empty
    // one); builds a missing kd-tree (leaf size 10, quiet).
    bool finish_project_load() override;

    DrawableSplatData* splat_data() const { return m_splat_data.get(); }
    PointDataOOC* ooc_store() const { return m_ooc.get(); }
    GeomFile* geometry() const { return m_geometry.get(); }
    void set_geometry(std::unique_ptr<GeomFile> geometry);
    // True after a load_data that could not read the points (cleared by a successful load or
    // by create_splat_data).
    bool load_failed() const { return m_load_failed; }

    double sampling_size = -1.0;
    std::int32_t point_cloud_type = 2;
    PanoramaLocationList locations;

private:
    QString side_file(const QString& directory, const char* extension) const;

    std::unique_ptr<PointDataOOC> m_ooc;
    std::unique_ptr<GeomFile> m_geometry;
    std::unique_ptr<DrawableSplatData> m_splat_data;
    bool m_load_failed = false;
};

}  // namespace Xol
