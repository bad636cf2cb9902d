/*
 * Holds a part of the full model and ties its elements back to it. The links live in mesh
 * properties, and build_full_mesh_maps inverts those of vertices and faces into plain index
 * arrays. These arrays are a snapshot, so they must be built again after the mesh or its links
 * change. Reading from JSON leaves the links unset, and they have to be filled before the maps are
 * of use.
 */
#include "FloorPlans/FPSubModel.h"

#include "FloorPlans/MeshStreamText.h"
#include "Utils/Logger.h"

#include <QJsonObject>

#include <iostream>

namespace Xol {

namespace {

template <class Handle>
void get_or_add_handle(RectifyableMesh& mesh, Handle& handle, const char* name)
{
    if (!mesh.get_property_handle(handle, name))
        mesh.add_property(handle, name);  // new storage holds default (invalid) handles
}

}  // namespace

bool FPSubModel::from_json(const QJsonObject& object)
{
    QString why;
    if (read_mesh_json(object, &why))
        return true;
    LOG_WARNING("Floor model mesh: {}", why.toStdString());
    return false;
}

bool FPSubModel::read_mesh_json(const QJsonObject& object, QString* why)
{
    // Emptied before any check, so the maps are gone even when the read fails.
    m_fullToSubVertex.clear();
    m_fullToSubFace.clear();
    if (!object.contains(QStringLiteral("MeshData")))
        return report_failure(why, QStringLiteral("no \"MeshData\""));
    if (!mesh_from_base64(object.value(QStringLiteral("MeshData")), m_mesh, why))
        return false;
    init_full_mesh_links();
    // The links are not stored: whatever the copy held before is cleared.
    for (auto vh : m_mesh.vertices())
        m_mesh.property(m_hFullVertex, vh).invalidate();
    for (auto fh : m_mesh.faces())
        m_mesh.property(m_hFullFace, fh).invalidate();
    for (auto hh : m_mesh.halfedges())
        m_mesh.property(m_hFullHalfedge, hh).invalidate();
    return true;
}

void FPSubModel::to_json(QJsonObject& object) const
{
    object.insert(QStringLiteral("Version"), 1);
    object.insert(QStringLiteral("MeshData"), mesh_to_base64(m_mesh));
}

void FPSubModel::build_full_mesh_maps(std::size_t fullVertexCount, std::size_t fullFaceCount)
{
    m_fullToSubVertex.assign(fullVertexCount, -1);
    m_fullToSubFace.assign(fullFaceCount, -1);
    if (m_hFullVertex.is_valid())
        for (auto vh : m_mesh.vertices()) {
            // An unset link has index -1 and is skipped; if two elements name the same full
            // vertex, the later one wins. With 4 full vertices, sub vertex 0 linked to 3 and 1
            // linked to 1, the map becomes {-1, 1, -1, 0}.
            const int k = m_mesh.property(m_hFullVertex, vh).idx();
            if (k >= 0 && std::size_t(k) < fullVertexCount)
                m_fullToSubVertex[std::size_t(k)] = vh.idx();
        }
    if (m_hFullFace.is_valid())
        for (auto fh : m_mesh.faces()) {
            const int k = m_mesh.property(m_hFullFace, fh).idx();
            if (k >= 0 && std::size_t(k) < fullFaceCount)
                m_fullToSubFace[std::size_t(k)] = fh.idx();
        }
}

void FPSubModel::init_full_mesh_links()
{
    get_or_add_handle(m_mesh, m_hFullVertex, "FullMeshVHandles");
    get_or_add_handle(m_mesh, m_hFullFace, "FullMeshFHandles");
    get_or_add_handle(m_mesh, m_hFullHalfedge, "FullMeshHHandles");
}

void FPSubModel::set_mesh(const TriMeshd& source)
{
    static_cast<TriMeshd&>(m_mesh) = source;
    // The assignment replaces the mesh's properties, and a handle is just an index into them, so
    // all three are looked up again before use.
    init_full_mesh_links();
    for (auto vh : m_mesh.vertices())
        m_mesh.property(m_hFullVertex, vh) = vh;
    for (auto fh : m_mesh.faces())
        m_mesh.property(m_hFullFace, fh) = fh;
    for (auto hh : m_mesh.halfedges())
        m_mesh.property(m_hFullHalfedge, hh) = hh;
}

}  // namespace Xol
