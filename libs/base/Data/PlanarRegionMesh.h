#pragma once
// A float triangle mesh whose faces are grouped into planar regions: every region has a
// plane, every face the index of its region in the face property "fprop_AssociatedRegionID"
// (-1: no region). The property is persistent, so the mesh library's ".om" format stores it.
//
// ".prmesh" file (little-endian):
//   u32 magic 0xC233067E, i32 version 1, u64 region count N,
//   N x 3 f64 plane normals, N x 3 f64 plane points, then the mesh as an ".om" stream.
// Older files (read only): i32 1, i32 N, the normals and points, and the mesh in the ".om"
// file beside it (same folder and complete base name).

#include "Geometry/MeshTypes.h"
#include "Geometry/Plane.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Xol {

struct PlanarRegion {
    // Through (0, 0, 0) with normal (0, 0, 1) for a new region.
    Plane plane;
    // Indices of the region's faces: a cache of the face property, filled only by
    // PlanarRegionMesh::update_associated_faces.
    std::vector<int32_t> faces;
};

class PlanarRegionMesh : public TriMeshf
{
public:
    static constexpr uint32_t kMagic = 0xC233067E;
    static constexpr const char* kRegionIdProperty = "fprop_AssociatedRegionID";

    OpenMesh::FPropHandleT<int32_t> region_id_property;
    std::vector<PlanarRegion> regions;

    PlanarRegionMesh();
    ~PlanarRegionMesh() override;
    PlanarRegionMesh(const PlanarRegionMesh&) = delete;
    PlanarRegionMesh& operator=(const PlanarRegionMesh&) = delete;

    // Replaces the region planes and the mesh from a region-mesh file. False for a missing or
    // unreadable file, an unknown first word ("Unknown filetype"), a truncated header or plane
    // list or a region count the file cannot hold (nothing changed then), and a mesh the mesh
    // library cannot read (planes already replaced then).
    bool read(const QString& path);
    // Writes the region planes and the mesh. The file is replaced only once it was written
    // completely; false (an existing file untouched) when it cannot be written.
    bool write(const QString& path) const;
    // Rebuilds every region's face list from the face property.
    void update_associated_faces();

    int32_t region_id(OpenMesh::FaceHandle fh) const { return property(region_id_property, fh); }
    void set_region_id(OpenMesh::FaceHandle fh, int32_t id) { property(region_id_property, fh) = id; }
};

}  // namespace Xol
