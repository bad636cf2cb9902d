// Picking on the floor-plan editor's merged model.

#include "FloorPlans/FloorModel2DSelection.h"

#include "FloorPlans/FPMergedModel.h"
#include "FloorPlans/FloorAreaProperties.h"
#include "FloorPlans/FloorModel2D.h"

#include <cfloat>

namespace Xol {

namespace {

bool selection_section_wanted(int section, int layerFlags)
{
    return (section == 0 && (layerFlags & FloorModel2DSelection::Section0)) ||
           (section == 1 && (layerFlags & FloorModel2DSelection::Section1)) ||
           (section == 2 && (layerFlags & FloorModel2DSelection::Section2));
}

// The 3-D mesh of a room's section; null when the link names none.
const TriMeshd* selection_section_mesh(const FloorModel2D& model, const FPMergedModel::Link& link)
{
    if (link.area < 0 || link.area >= static_cast<int>(model.m_areaProperties.size()))
        return nullptr;
    const auto* room = dynamic_cast<const FloorRoomProperties*>(model.m_areaProperties[std::size_t(link.area)].get());
    if (!room || link.section < 0 || link.section >= static_cast<int>(room->m_sections.size()))
        return nullptr;
    return &room->m_sections[std::size_t(link.section)].areaMesh;
}

template <class Tree, class Item>
void selection_rebuild(std::unique_ptr<Tree>& tree, const FPMergedModel& mesh, const std::vector<int>& ids)
{
    tree.reset();
    if (ids.empty())
        return;
    tree = std::make_unique<Tree>(FloorModel2DSelection::kTreeDepth);
    std::vector<Item> items;
    items.reserve(ids.size());
    for (const int id : ids)
        items.emplace_back(mesh, id);
    tree->set_items(std::move(items));
    tree->build();
}

}  // namespace

void FloorModel2DSelection::select(const FloorModel2D& model, int layerFlags, int kinds)
{
    const FPMergedModel& mesh = *mp_mesh;
    m_vertexIds.clear();
    if (kinds & Vertices) {
        for (auto vh : mesh.vertices()) {
            if (mesh.has_vertex_status() && mesh.status(vh).hidden())
                continue;
            const auto& link = mesh.vertex_link(vh);
            const bool wanted = link.area == -1 ? (layerFlags & Layout) != 0 : selection_section_wanted(link.section, layerFlags);
            if (wanted)
                m_vertexIds.push_back(vh.idx());
        }
    }
    m_edgeIds.clear();
    if (kinds & Edges) {
        for (auto eh : mesh.edges()) {
            if (mesh.has_edge_status() && mesh.status(eh).hidden())
                continue;
            const auto& link = mesh.edge_link(eh);
            bool wanted = false;
            if (link.area == -1) {
                wanted = (layerFlags & Layout) && link.index >= 0 &&
                         link.index < static_cast<int>(model.mesh().n_edges()) && model.is_element_boundary(2 * link.index);
            } else if (selection_section_wanted(link.section, layerFlags)) {
                const TriMeshd* section = selection_section_mesh(model, link);
                if (section && link.index >= 0 && link.index < static_cast<int>(section->n_edges())) {
                    const auto source = section->edge_handle(link.index);
                    wanted = section->is_boundary(section->halfedge_handle(source, 0)) ||
                             section->is_boundary(section->halfedge_handle(source, 1));
                }
            }
            if (wanted)
                m_edgeIds.push_back(eh.idx());
        }
    }
    selection_rebuild<VertexTree, VertexItem>(m_vertexTree, mesh, m_vertexIds);
    selection_rebuild<EdgeTree, EdgeItem>(m_edgeTree, mesh, m_edgeIds);
}

double FloorModel2DSelection::closestItem(const Vec2d& point, int& vertex, int& edge) const
{
    vertex = -1;
    edge = -1;
    const FPMergedModel& mesh = *mp_mesh;
    const Vec3d q(point[0], point[1], 0.0);

    int foundEdge = -1;
    double dE = kNothing, dM = kNothing;
    if (m_edgeTree) {
        if (const EdgeItem* item = m_edgeTree->closest_item(q)) {
            foundEdge = item->id;
            const auto eh = mesh.edge_handle(foundEdge);
            const Vec3d a = mesh.point(mesh.to_vertex_handle(mesh.halfedge_handle(eh, 0)));
            const Vec3d b = mesh.point(mesh.to_vertex_handle(mesh.halfedge_handle(eh, 1)));
            dM = (q - 0.5 * (a + b)).norm();
            const Vec3d d = b - a;
            const double t = (q - a) | d;
            const double L = d | d;
            Vec3d foot = a;
            if (t > L)
                foot = b;
            else if (t > 0 && L > FLT_MIN)
                foot = a + d * (t / L);
            dE = (q - foot).norm();
        }
    }
    int foundVertex = -1;
    double dV = kNothing;
    if (m_vertexTree) {
        if (const VertexItem* item = m_vertexTree->closest_item(q)) {
            foundVertex = item->id;
            dV = (q - mesh.point(mesh.vertex_handle(foundVertex))).norm();
        }
    }

    if (foundVertex < 0) {
        if (foundEdge >= 0 && dE < kPickDistance) {
            edge = foundEdge;
            return dE;
        }
        return kNothing;
    }
    if (foundEdge >= 0 && dE < kPickDistance && dM < dV) {
        edge = foundEdge;
        return dE;
    }
    if (dV < kPickDistance) {
        vertex = foundVertex;
        return dV;
    }
    return kNothing;
}

}  // namespace Xol
