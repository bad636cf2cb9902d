#pragma once
// The project entry "Surface Model" (SurfaceElementObjectType): the modelled surface elements
// of one surface model. Its data file is "<data folder>/<hash id>.json", the surface-element
// file (50 older versions kept beside it), saved and loaded by the FileEntry policy. Exports: OBJ, OFF, PLY, STL meshes (triangulated or
// watertight), a DXF drawing (boundaries as closed 3-D polylines on "L_" layers, the
// triangles as polyface meshes on "M_" layers, one layer per user label) and the
// building-physics geometry through the installed SurfaceGeometryExporter.

#include "Data/FileEntry.h"
#include "Data/SurfaceElementMap.h"
#include "Geometry/MeshTypes.h"

#include <memory>
#include <vector>

namespace Xol {

class Matrix4x4;
class UserLabelMap;

// Writes the building-physics geometry of surface elements; the exporter library installs
// one. Without it the "wps" export fails.
class SurfaceGeometryExporter
{
public:
    virtual ~SurfaceGeometryExporter() = default;
    virtual bool write_geometry(const SurfaceElementMap& elements, const Matrix4x4& matrix, const QString& file_name,
                                bool selected_only) = 0;
};
void set_surface_geometry_exporter(std::shared_ptr<SurfaceGeometryExporter> exporter);
std::shared_ptr<SurfaceGeometryExporter> surface_geometry_exporter();

// The element meshes in one double-precision mesh, elements in ascending id order; with
// `selected_only` only the elements whose first boundary is completely selected.
void build_surface_elements_mesh(const SurfaceElementMap& elements, bool selected_only, TriMeshd& out);

class SurfaceElementObject : public FileEntry
{
public:
    // The undo record: copies of the elements with their ids (no render-object sets, no new
    // triangulation), ascending id order.
    struct DataSnapshot : DataObjectSnapshot
    {
        std::vector<std::shared_ptr<SurfaceElement>> elements;
    };

    explicit SurfaceElementObject(const QString& hash_id);
    ~SurfaceElementObject() override;

    void show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent, const QString& directory,
                            bool offer_user_coordinates) override;
    // Suffix (case-sensitive) "dxf": the drawing; "wps": the building-physics geometry;
    // anything else: the mesh writer. False when the file could not be written.
    bool export_to_file(const ExportTransform& options) override;
    QString type_name() const override;
    void collect_label_hash_sets(std::vector<LabelHashSet*>& sets) override;
    bool copy_elements_from(const DataObject& source) override;
    std::shared_ptr<DataObjectSnapshot> take_state_snapshot() const override;
    bool restore_state_snapshot(const DataObjectSnapshot& snapshot) override;

    void take_snapshot(DataSnapshot& out) const;
    // Refuses a snapshot of another entry ("Try to restore snapshot of another data object.
    // This should not happen" in the log); otherwise restores and marks modified.
    void restore_snapshot(const DataSnapshot& snapshot);
    // Copies of every element of other under the lowest free ids; marks modified.
    void merge(const SurfaceElementObject& other);

    static void copy_elements_to_snapshot(const SurfaceElementMap& elements, DataSnapshot& out);
    // Replaces the elements by full copies of the snapshot's (own sets, triangulated once).
    static void restore_elements_from_snapshot(const DataSnapshot& snapshot, SurfaceElementMap& elements);

    // The drawing with the labels given explicitly (null: no labels).
    bool export_dxf(const ExportTransform& options, const UserLabelMap* labels) const;
    bool export_mesh(const ExportTransform& options, const Matrix4x4& matrix, bool selected_only) const;

    static void register_kind();

    SurfaceElementMap elements;

protected:
    bool read_payload(const QString& path) override { return elements.load(path); }
    bool write_payload(const QString& path) const override { return elements.save(path); }
};

}  // namespace Xol
