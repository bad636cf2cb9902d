// The floor plan's support of the editor's picks: the measurement preview and contour-only
// picking.

#include "FloorPlans/FPMergedModel.h"
#include "FloorPlans/FloorAreaProperties.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanItems.h"

#include <set>
#include <tuple>

namespace Xol {

// Only two selections can be measured: two vertices with no edge, or one vertex with one edge, and
// their indices must lie inside the merged model. The preview is built once, when m_preview is
// still null; later calls keep that object and its offset and only refresh it, so a new selection
// shows up only after m_preview has been reset.
void FloorPlan::update_measurement_style(FPMergedModel& merged)
{
    if (!m_floorModel || !m_measurementPicker)
        return;
    MeasurementPickItems& picker = *m_measurementPicker;
    const auto validVertex = [&](int v) { return v >= 0 && v < static_cast<int>(merged.n_vertices()); };
    const auto validEdge = [&](int e) { return e >= 0 && e < static_cast<int>(merged.n_edges()); };
    const bool pointPoint = picker.m_edges.empty() && picker.m_vertices.size() == 2 &&
                            validVertex(picker.m_vertices[0]) && validVertex(picker.m_vertices[1]);
    const bool pointLine = picker.m_edges.size() == 1 && picker.m_vertices.size() == 1 &&
                           validVertex(picker.m_vertices[0]) && validEdge(picker.m_edges[0]);

    picker.set_display(true, !pointPoint && !pointLine);
    picker.draw(*this, m_planSettings.measurement_point_size(), m_planSettings.measurement_line_width());

    if (!picker.m_preview && (pointPoint || pointLine)) {
        // Picks are indices of the merged model, while the measurements are built from the index
        // in each element's link. The point-line preview takes a halfedge, and edge e owns
        // halfedges 2e and 2e + 1, so edge 7 is passed on as halfedge 14.
        const int v0 = merged.vertex_link(OpenMesh::VertexHandle(picker.m_vertices[0])).index;
        if (pointPoint) {
            const int v1 = merged.vertex_link(OpenMesh::VertexHandle(picker.m_vertices[1])).index;
            picker.m_preview = std::make_shared<PointPointMeasurement>(&m_scene, v0, v1);
        } else {
            const int e = merged.edge_link(OpenMesh::EdgeHandle(picker.m_edges[0])).index;
            picker.m_preview = std::make_shared<PointLineMeasurement>(&m_scene, v0, 2 * e);
        }
        picker.m_preview->m_offset = m_planSettings.measurement_standard_offset();
    }
    if (picker.m_preview)
        update_measurement_item(*picker.m_preview);
}

// Gathers the contour vertices of the three sections of each room, then sets the hidden flags from
// that set. The key holds area, section and vertex together because an index alone does not tell
// which room and section it belongs to. Links with area -1 are never hidden; without a floor model
// the set stays empty and everything else is.
void FloorPlan::hide_non_contour_elements(FPMergedModel& merged)
{
    using Key = std::tuple<int, int, int>;
    std::set<Key> contour;
    if (m_floorModel) {
        const bool slopedOnly = m_planSettings.flag(FloorPlanSettings::ShowSlopingRoofLines);
        const auto& areas = m_floorModel->m_areaProperties;
        for (std::size_t a = 0; a < areas.size(); ++a) {
            const auto* room = dynamic_cast<const FloorRoomProperties*>(areas[a].get());
            if (!room)
                continue;
            for (int s = 0; s < 3; ++s) {
                std::vector<std::vector<int>> runs;
                room->section_contours(slopedOnly, s, runs, 0.1);
                for (const auto& run : runs)
                    for (const int v : run)
                        contour.insert({static_cast<int>(a), s, v});
            }
        }
    }

    // OpenMesh keeps status as an optional property, so it has to be requested before set_hidden
    // can write to it.
    merged.request_vertex_status();
    merged.request_edge_status();
    const auto onContour = [&](OpenMesh::VertexHandle vh) {
        const auto& link = merged.vertex_link(vh);
        return contour.count({link.area, link.section, link.index}) > 0;
    };
    for (auto vh : merged.vertices()) {
        const auto& link = merged.vertex_link(vh);
        // The flag is written for both outcomes, so a vertex hidden by an earlier call reappears
        // once it lies on a contour.
        merged.status(vh).set_hidden(link.area != -1 && !onContour(vh));
    }
    for (auto eh : merged.edges()) {
        const auto& link = merged.edge_link(eh);
        bool hidden = false;
        if (link.area != -1) {
            const auto a = merged.to_vertex_handle(merged.halfedge_handle(eh, 0));
            const auto b = merged.to_vertex_handle(merged.halfedge_handle(eh, 1));
            // An edge stays visible only if both ends are contour vertices. With a run 4, 5, 6 the
            // edge 5-6 stays, while 6-9 is hidden.
            hidden = !(onContour(a) && onContour(b));
        }
        merged.status(eh).set_hidden(hidden);
    }
}

}  // namespace Xol
