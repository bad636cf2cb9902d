#include "FloorPlans/FPMergedModel.h"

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

void FPMergedModel::append_mesh(const RectifyableMesh& source, int area, int section)
{
    init_point_positions();
    init_links();
    const auto sourceRectified = source.rectified_handle();
    const auto sourceUnrectified = source.unrectified_handle();
    const auto rectified = rectified_handle();
    const auto unrectified = unrectified_handle();

    std::vector<OpenMesh::VertexHandle> merged(source.n_vertices());
    for (std::size_t l = 0; l < source.n_vertices(); ++l) {
        const OpenMesh::VertexHandle sv{int(l)};
        const auto vh = add_vertex(source.point(sv));
        if (sourceRectified.is_valid())
            property(rectified, vh) = source.property(sourceRectified, sv);
        if (sourceUnrectified.is_valid())
            property(unrectified, vh) = source.property(sourceUnrectified, sv);
        property(m_vertexLink, vh) = VertexLink{area, section, int(l)};
        m_vertexMap.insert_or_assign(m_vertexMap.end(), Key{area, section, int(l)}, vh.idx());
        merged[l] = vh;
    }

    for (auto sf : source.faces()) {
        OpenMesh::VertexHandle corners[3];
        int k = 0;
        for (auto sv : source.fv_range(sf))
            corners[k++] = merged[std::size_t(sv.idx())];
        add_face(corners[0], corners[1], corners[2]);  // a face it cannot add, the library reports
    }

    // Each source edge's copy, found between the copies of its end points; in source order the
    // keys grow, so they go in at the maps' end.
    for (auto se : source.edges()) {
        const auto sh = source.halfedge_handle(se, 0);
        const auto hh = find_halfedge(merged[std::size_t(source.from_vertex_handle(sh).idx())],
                                      merged[std::size_t(source.to_vertex_handle(sh).idx())]);
        if (!hh.is_valid())
            continue;
        const auto eh = edge_handle(hh);
        property(m_edgeLink, eh) = EdgeLink{area, section, se.idx()};
        m_edgeMap.insert_or_assign(m_edgeMap.end(), Key{area, section, se.idx()}, eh.idx());
    }
}

int FPMergedModel::find_section_vertex(int area, int section, int vertex) const
{
    const auto it = m_vertexMap.find({area, section, vertex});
    return it == m_vertexMap.end() ? -1 : it->second;
}

}  // namespace Xol
