#pragma once
// The floor-plan editor's one mesh: the disjoint union of the floor model's mesh and the
// projected meshes of room sections, each merged vertex and edge linked to the mesh element it
// was copied from. The floor model's own mesh is linked as area -1, section -1; a room section
// as (room index, section index).

#include "FloorPlans/RectifyableMesh.h"

#include <map>
#include <tuple>

namespace Xol {

class FPMergedModel : public RectifyableMesh
{
public:
    // Source of a merged element: area index, section index and the element's index in the
    // source mesh.
    struct Link
    {
        int area = -1;
        int section = -1;
        int index = -1;
        bool operator==(const Link&) const = default;
    };
    using VertexLink = Link;
    using EdgeLink = Link;
    using Key = std::tuple<int, int, int>;  // (area, section, source element)

    // Both stored positions, then the link properties; both maps empty.
    FPMergedModel();

    // Gets or adds the edge property "EdgeLink", then the vertex property "VertexLink" (neither
    // persistent).
    void init_links();

    // Appends a copy of source (every vertex in index order, then every face) linked as
    // (area, section): points and both stored positions are copied, and the vertex and edge
    // maps point the source elements at their copies (an earlier entry for the same key is
    // overwritten). Vertices are never shared with earlier copies.
    void append_mesh(const RectifyableMesh& source, int area, int section);

    // Empties the mesh and both maps for a rebuild, keeping the mesh storage and the maps' nodes
    // for the appends that follow.
    void clear_keeping_storage();

    // The merged vertex copied from vertex of (area, section), or -1 when none was.
    int find_section_vertex(int area, int section, int vertex) const;

    const VertexLink& vertex_link(OpenMesh::VertexHandle vh) const { return property(m_vertexLink, vh); }
    const EdgeLink& edge_link(OpenMesh::EdgeHandle eh) const { return property(m_edgeLink, eh); }
    OpenMesh::VPropHandleT<VertexLink> vertex_link_handle() const { return m_vertexLink; }

    std::map<Key, int> m_vertexMap;
    std::map<Key, int> m_edgeMap;

private:
    // map[key] = value, reusing a node of spare when the key goes in at the end.
    static void put(std::map<Key, int>& map, std::map<Key, int>& spare, const Key& key, int value);

    std::map<Key, int> m_spareVertexNodes;
    std::map<Key, int> m_spareEdgeNodes;
    OpenMesh::EPropHandleT<EdgeLink> m_edgeLink;
    OpenMesh::VPropHandleT<VertexLink> m_vertexLink;
};

}  // namespace Xol
