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
        m_vertexMap[{area, section, int(l)}] = vh.idx();
        merged[l] = vh;
    }

    for (std::size_t f = 0; f < source.n_faces(); ++f) {
        const OpenMesh::FaceHandle sf{int(f)};
        OpenMesh::HalfedgeHandle sourceHalfedges[3];
        OpenMesh::VertexHandle corners[3];
        auto sh = source.halfedge_handle(sf);
        for (int k = 0; k < 3; ++k, sh = source.next_halfedge_handle(sh)) {
            sourceHalfedges[k] = sh;
            corners[k] = merged[std::size_t(source.from_vertex_handle(sh).idx())];
        }
        const auto fh = add_face(corners[0], corners[1], corners[2]);
        if (!fh.is_valid())
            continue;  // the mesh library has reported the face it cannot add
        for (auto hh : fh_range(fh)) {
            const int a = property(m_vertexLink, from_vertex_handle(hh)).index;
            const int b = property(m_vertexLink, to_vertex_handle(hh)).index;
            for (const auto& sourceHalfedge : sourceHalfedges) {
                const int s = source.from_vertex_handle(sourceHalfedge).idx();
                const int t = source.to_vertex_handle(sourceHalfedge).idx();
                if ((s == a && t == b) || (s == b && t == a)) {
                    const int sourceEdge = source.edge_handle(sourceHalfedge).idx();
                    const auto eh = edge_handle(hh);
                    property(m_edgeLink, eh) = EdgeLink{area, section, sourceEdge};
                    m_edgeMap[{area, section, sourceEdge}] = eh.idx();
                    break;
                }
            }
        }
    }
}

int FPMergedModel::find_section_vertex(int area, int section, int vertex) const
{
    const auto it = m_vertexMap.find({area, section, vertex});
    return it == m_vertexMap.end() ? -1 : it->second;
}

}  // namespace Xol
