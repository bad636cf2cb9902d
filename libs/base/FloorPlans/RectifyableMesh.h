#pragma once
// A planar triangle mesh of the floor model whose vertices carry two stored positions: the one
// before rectification ("UnRectifiedPointPosition") and the one after ("RectifiedPointPosition").
// The vertex points themselves hold whichever of the two is currently shown.

#include "Geometry/MeshTypes.h"

namespace Xol {

class RectifyableMesh : public TriMeshd
{
public:
    RectifyableMesh() = default;
    RectifyableMesh(const RectifyableMesh&) = default;
    RectifyableMesh& operator=(const RectifyableMesh&) = default;
    RectifyableMesh(RectifyableMesh&&) = default;
    RectifyableMesh& operator=(RectifyableMesh&&) = default;
    virtual ~RectifyableMesh() = default;

    // Makes sure both position properties exist: each is looked up by name and, when absent,
    // added (sized to the vertex count) and marked persistent. Existing ones are kept as they
    // are, values and persistence included.
    void init_point_positions();

    // Invalid handles until init_point_positions has run (or after the mesh was replaced).
    OpenMesh::VPropHandleT<Vec3d> unrectified_handle() const;
    OpenMesh::VPropHandleT<Vec3d> rectified_handle() const;

    // init_point_positions, then both stored positions of every vertex become its point.
    void store_point_positions();

    // Copies the rectified (true) or unrectified (false) stored position of every vertex into
    // its point. Does nothing when the properties do not exist.
    void apply_point_positions(bool rectified);

    static constexpr const char* kUnRectifiedName = "UnRectifiedPointPosition";
    static constexpr const char* kRectifiedName = "RectifiedPointPosition";
};

}  // namespace Xol
