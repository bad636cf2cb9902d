/*
 * Builds one mesh out of many by appending copies, and records where vertices and edges came from
 * in both directions: link properties lead from a merged element to its source, the two maps from
 * a source key to the merged index. append_mesh writes both together, the maps through put. For a
 * rebuild, clear_keeping_storage comes first and then one append_mesh per source; rising (area,
 * section) order lets put reuse old map nodes. Merged indices hold only until the next clear.
 */
#include "FloorPlans/FPMergedModel.h"

#include <iterator>
#include <utility>
#include <vector>

namespace Xol {

FPMergedModel::FPMergedModel()
{
    init_point_positions();
    init_links();
}

void FPMergedModel::init_links()
{
    if (!get_property_handle(m_edgeLink, "EdgeLink"))
        add_property(m_edgeLink, "EdgeLink");
    if (!get_property_handle(m_vertexLink, "VertexLink"))
        add_property(m_vertexLink, "VertexLink");
}

namespace {

// Whether the mesh holds elements marked deleted and not yet collected. (The status arrays
// are read directly: every single property access pays for a checked cast.)
bool merged_source_has_deleted(const RectifyableMesh& mesh)
{
    const auto deleted = [](const auto& status, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            if (status[i].deleted())
                return true;
        return false;
    };
    return deleted(mesh.property(mesh.vertex_status_pph()), mesh.n_vertices()) ||
           deleted(mesh.property(mesh.edge_status_pph()), mesh.n_edges()) ||
           deleted(mesh.property(mesh.face_status_pph()), mesh.n_faces());
}

}  // namespace

void FPMergedModel::append_mesh(const RectifyableMesh& source, int area, int section)
{
    init_point_positions();
    init_links();
    const auto sourceRectified = source.rectified_handle();
    const auto sourceUnrectified = source.unrectified_handle();
    const auto rectified = rectified_handle();
    const auto unrectified = unrectified_handle();
    // The bases are taken before anything is added. With 100 vertices already present, source
    // vertex 7 becomes merged vertex 107.
    const int vertexBase = int(n_vertices());
    const int edgeBase = int(n_edges());
    const int faceBase = int(n_faces());
    // Copying indices one to one would bring elements marked deleted back as live ones, so a
    // source that has some gets its faces through add_face instead.
    const bool sameIndices = !merged_source_has_deleted(source);

    const std::size_t vertexCount = source.n_vertices();
    for (std::size_t l = 0; l < vertexCount; ++l)
        new_vertex(source.points()[l]);
    {
        // Whole property arrays: a single element access pays for a checked cast each time.
        auto& links = property(m_vertexLink);
        auto& rectifiedAll = property(rectified);
        auto& unrectifiedAll = property(unrectified);
        const auto* sourceRectifiedAll = sourceRectified.is_valid() ? &source.property(sourceRectified) : nullptr;
        const auto* sourceUnrectifiedAll = sourceUnrectified.is_valid() ? &source.property(sourceUnrectified) : nullptr;
        for (std::size_t l = 0; l < vertexCount; ++l) {
            const std::size_t m = std::size_t(vertexBase) + l;
            if (sourceRectifiedAll)
                rectifiedAll[m] = (*sourceRectifiedAll)[l];
            if (sourceUnrectifiedAll)
                unrectifiedAll[m] = (*sourceUnrectifiedAll)[l];
            links[m] = VertexLink{area, section, int(l)};
            put(m_vertexMap, m_spareVertexNodes, Key{area, section, int(l)}, int(m));
        }
    }
    const auto merged = [vertexBase](OpenMesh::VertexHandle sv) { return OpenMesh::VertexHandle(vertexBase + sv.idx()); };

    // This refers to the property object, not to its storage, so it stays valid while new edges
    // make the array grow.
    auto& edgeLinks = property(m_edgeLink);
    if (sameIndices) {
        // The connectivity is copied as it is: source element i becomes merged element base + i.
        // (Plain index loops: the skipping ranges read every element's status.)
        const auto halfedge = [edgeBase](OpenMesh::HalfedgeHandle sh) {
            // The halfedges of edge e are 2e and 2e + 1: with edgeBase 10, source halfedge 3
            // becomes 23, the second side of edge 11.
            return sh.is_valid() ? OpenMesh::HalfedgeHandle(2 * edgeBase + sh.idx()) : OpenMesh::HalfedgeHandle();
        };
        const int edges = int(source.n_edges());
        for (int e = 0; e < edges; ++e) {
            const OpenMesh::HalfedgeHandle sh(2 * e);
            const auto eh = edge_handle(new_edge(merged(source.from_vertex_handle(sh)), merged(source.to_vertex_handle(sh))));
            edgeLinks[std::size_t(eh.idx())] = EdgeLink{area, section, e};
            put(m_edgeMap, m_spareEdgeNodes, Key{area, section, e}, eh.idx());
        }
        const int faces = int(source.n_faces());
        for (int f = 0; f < faces; ++f)
            set_halfedge_handle(new_face(), halfedge(source.halfedge_handle(OpenMesh::FaceHandle(f))));
        // Runs once all edges and faces exist, since the links may point at any of them. Border
        // halfedges are included; they have no face and get the invalid handle.
        for (int h = 0; h < 2 * edges; ++h) {
            const OpenMesh::HalfedgeHandle sh(h);
            const auto hh = halfedge(sh);
            set_next_halfedge_handle(hh, halfedge(source.next_halfedge_handle(sh)));
            const auto sf = source.face_handle(sh);
            set_face_handle(hh, sf.is_valid() ? OpenMesh::FaceHandle(faceBase + sf.idx()) : OpenMesh::FaceHandle());
        }
        // Copying the outgoing halfedge keeps OpenMesh's rule that a border vertex starts at a
        // border halfedge; an isolated vertex keeps the invalid handle.
        for (int v = 0; v < int(vertexCount); ++v)
            set_halfedge_handle(merged(OpenMesh::VertexHandle(v)), halfedge(source.halfedge_handle(OpenMesh::VertexHandle(v))));
        return;
    }

    for (auto sf : source.faces()) {
        OpenMesh::VertexHandle corners[3];
        int k = 0;
        for (auto sv : source.fv_range(sf))
            corners[k++] = merged(sv);
        add_face(corners[0], corners[1], corners[2]);  // a face it cannot add, the library reports
    }
    // Each source edge's copy, found between the copies of its end points; in source order the
    // keys grow, so they go in at the maps' end.
    for (auto se : source.edges()) {
        const auto sh = source.halfedge_handle(se, 0);
        // add_face creates edges in the order it meets them, so the copy is looked up by its end
        // points. An edge that came with no added face has no copy, and gets neither link nor map
        // entry.
        const auto hh = find_halfedge(merged(source.from_vertex_handle(sh)), merged(source.to_vertex_handle(sh)));
        if (!hh.is_valid())
            continue;
        const auto eh = edge_handle(hh);
        edgeLinks[std::size_t(eh.idx())] = EdgeLink{area, section, se.idx()};
        put(m_edgeMap, m_spareEdgeNodes, Key{area, section, se.idx()}, eh.idx());
    }
}

void FPMergedModel::clear_keeping_storage()
{
    resize(0, 0, 0);  // clear() would free the storage
    // Swapping is right only with an empty spare, as old spare nodes would otherwise come back as
    // live entries. If spares are left from the last rebuild, they stay and the map's own nodes
    // are freed.
    const auto keepNodes = [](std::map<Key, int>& map, std::map<Key, int>& spare) {
        if (spare.empty())
            std::swap(map, spare);
        else
            map.clear();
    };
    keepNodes(m_vertexMap, m_spareVertexNodes);
    keepNodes(m_edgeMap, m_spareEdgeNodes);
}

void FPMergedModel::put(std::map<Key, int>& map, std::map<Key, int>& spare, const Key& key, int value)
{
    // A spare node is used only for a key greater than all present, which rules out duplicates and
    // makes the hinted insert cheap. After (0, 1, 5), key (0, 2, 0) qualifies, while (0, 1, 3)
    // goes to insert_or_assign, which overwrites any existing value.
    if (!spare.empty() && (map.empty() || std::prev(map.end())->first < key)) {
        auto node = spare.extract(spare.begin());
        node.key() = key;
        node.mapped() = value;
        map.insert(map.end(), std::move(node));
        return;
    }
    map.insert_or_assign(map.end(), key, value);
}

int FPMergedModel::find_section_vertex(int area, int section, int vertex) const
{
    const auto it = m_vertexMap.find({area, section, vertex});
    return it == m_vertexMap.end() ? -1 : it->second;
}

}  // namespace Xol
