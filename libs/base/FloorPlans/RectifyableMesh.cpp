/*
 * Manages two named vertex properties next to the mesh points: creating them, filling both from
 * the points and copying one of them back. Handles are looked up by name on each call rather than
 * cached, so none can go stale when the mesh is copied or replaced.
 */
#include "FloorPlans/RectifyableMesh.h"

namespace Xol {

namespace {

OpenMesh::VPropHandleT<Vec3d> lookup(const RectifyableMesh& mesh, const char* name)
{
    OpenMesh::VPropHandleT<Vec3d> handle;
    mesh.get_property_handle(handle, name);
    return handle;
}

void ensure(RectifyableMesh& mesh, const char* name)
{
    OpenMesh::VPropHandleT<Vec3d> handle;
    if (mesh.get_property_handle(handle, name))
        return;
    mesh.add_property(handle, name);
    // Persistent properties are the ones OpenMesh can write to its own file format along with the
    // mesh.
    mesh.property(handle).set_persistent(true);
}

}  // namespace

void RectifyableMesh::init_point_positions()
{
    ensure(*this, kUnRectifiedName);
    ensure(*this, kRectifiedName);
}

OpenMesh::VPropHandleT<Vec3d> RectifyableMesh::unrectified_handle() const { return lookup(*this, kUnRectifiedName); }

OpenMesh::VPropHandleT<Vec3d> RectifyableMesh::rectified_handle() const { return lookup(*this, kRectifiedName); }

void RectifyableMesh::store_point_positions()
{
    init_point_positions();
    // Taking these references needs valid handles, which the call above has just ensured.
    auto& unrectified = property(unrectified_handle());
    auto& rectified = property(rectified_handle());
    for (auto vh : vertices()) {
        unrectified[std::size_t(vh.idx())] = point(vh);
        rectified[std::size_t(vh.idx())] = point(vh);
    }
}

void RectifyableMesh::apply_point_positions(bool rectified)
{
    const auto handle = rectified ? rectified_handle() : unrectified_handle();
    if (!handle.is_valid())
        return;
    for (auto vh : vertices())
        set_point(vh, property(handle, vh));
}

}  // namespace Xol
