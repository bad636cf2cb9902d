#include "FloorPlans/FPSubModel.h"

namespace Xol {

namespace {

template <class Handle>
void get_or_add(RectifyableMesh& mesh, Handle& handle, const char* name)
{
    if (!mesh.get_property_handle(handle, name))
        mesh.add_property(handle, name);  // new storage holds default (invalid) handles
}

}  // namespace

void FPSubModel::init_full_mesh_links()
{
    get_or_add(m_mesh, m_hFullVertex, "FullMeshVHandles");
    get_or_add(m_mesh, m_hFullFace, "FullMeshFHandles");
    get_or_add(m_mesh, m_hFullHalfedge, "FullMeshHHandles");
}

void FPSubModel::set_mesh(const TriMeshd& source)
{
    static_cast<TriMeshd&>(m_mesh) = source;
    init_full_mesh_links();
    for (auto vh : m_mesh.vertices())
        m_mesh.property(m_hFullVertex, vh) = vh;
    for (auto fh : m_mesh.faces())
        m_mesh.property(m_hFullFace, fh) = fh;
    for (auto hh : m_mesh.halfedges())
        m_mesh.property(m_hFullHalfedge, hh) = hh;
}

}  // namespace Xol
