// The overlays of the plane-based sketch tools and the projection tools: the cut-plane pickers
// that sketch from the mesh cut by a plane or from the points between stacked planes, the
// polygon projection and the floor-plan selection.
#include "Interaction/InteractionToolOverlays.h"

#include "Data/SurfaceElementMap.h"
#include "Geometry/Plane.h"
#include "Geometry/Polygon3D.h"
#include "Geometry/ViewState.h"
#include "Interaction/FloorPlanSelection.h"
#include "Interaction/PolygonProject.h"
#include "Interaction/SketchCutPlanePickers.h"
#include "Interaction/ToolServices.h"

namespace Xol {

namespace {

// True when some element of the map is hidden (a projection preview was shown last time).
bool sketch_overlay_elements_hidden(const SurfaceElementMap* map)
{
    if (!map) return false;
    for (const auto& [id, element] : *map)
        if (element && !element->is_enabled()) return true;
    return false;
}

// Plane quad, blue and green boundaries, cursor point and arrow of the projection tools.
bool sketch_overlay_projection(OverlayBuild& b, const PolygonProject& tool)
{
    std::vector<std::shared_ptr<Polygon3D>> boundaries;
    tool.getBoundaryPolygons(boundaries);
    return addProjectionPreview(b, tool.planePosition(), tool.planeNormal(), tool.rayValid(), tool.rayOrigin(),
                                tool.rayDirection(), boundaries);
}

}  // namespace

void buildToolOverlay(OverlayBuild& b, const CutPlanePickerMeshIntersection& tool)
{
    if (tool.state() != 2) {
        addCutPlaneToolOverlay(b, tool);
        return;
    }
    // The offset quad, then where that plane cuts the meshes, then the arrows.
    b.depthOffsets = OverlayBuild::DepthOffsets{0.1f, 0.0f, 0.06f, 0.05f, 0.05f};
    const Vec3d& n = tool.planeNormal();
    const Vec3d at = tool.planeOrigin() + n * tool.currentOffset();
    b.solidPlanes.push_back(overlayPlaneQuad(b, at, n));
    std::vector<std::shared_ptr<PolyLine3f>> cuts;
    if (intersect_meshes_with_plane(tool, cuts, at, n, true)) addPlaneCutSegments(b, cuts);
    addCutPlaneOverlay(b, tool, tool, b.lines, b.points, b.plainLines);
}

void buildToolOverlay(OverlayBuild& b, const CutPlanePickerPointProjection& tool)
{
    if (tool.state() != 2) {
        addCutPlaneToolOverlay(b, tool);
        return;
    }
    b.depthOffsets = OverlayBuild::DepthOffsets{0.1f, 0.0f, 0.06f, 0.05f, 0.05f};
    const Vec3d& n = tool.planeNormal();
    std::vector<Vec3d> planes;
    for (std::size_t i = 0; i < tool.planeCount(); ++i) {
        Plane plane;
        if (tool.getPlane(i, plane)) planes.push_back(plane.point());
    }
    planes.push_back(tool.planeOrigin() + n * tool.currentOffset());
    const Vec3f eye = tool.viewState() ? tool.viewState()->m_eyePosition : Vec3f(0.0f, 0.0f, 0.0f);
    addSlabShades(b, tool.planeOrigin(), n, planes, eye);
    addCutPlaneOverlay(b, tool, tool, b.lines, b.points, b.plainLines);
}

void buildToolOverlay(OverlayBuild& b, const PolygonProject& tool)
{
    b.depthOffsets = OverlayBuild::DepthOffsets{0.1f, 0.0f, 0.06f, 0.05f, 0.05f};
    SurfaceElementMap* map = tool.elementMap();
    const bool wasHidden = sketch_overlay_elements_hidden(map);
    if (map) map->set_all_enabled(true);
    if (tool.planeState() == PolygonProject::NoPlane) return;
    if (!sketch_overlay_projection(b, tool)) return;
    // While a projection is previewed the elements themselves are hidden; the line is written
    // when that starts, not on every rebuild.
    if (!wasHidden) diag().out("hide surface elements");
    if (map) map->set_all_enabled(false);
}

void buildToolOverlay(OverlayBuild& b, const FloorPlanSelection& tool)
{
    b.depthOffsets = OverlayBuild::DepthOffsets{0.1f, 0.0f, 0.06f, 0.05f, 0.05f};
    if (!tool.holeLoops().empty()) {
        for (const FloorPlanSelection::HoleLoop& loop : tool.holeLoops())
            addOutlinePolygon(b, loop, overlayColor(5, 1.0f));
        return;
    }
    if (tool.planeState() == PolygonProject::NoPlane) {
        std::vector<std::shared_ptr<Polygon3D>> polygons;
        tool.getLabelElementPolygons(polygons);
        for (const std::shared_ptr<Polygon3D>& polygon : polygons)
            if (polygon) addOutlinePolygon(b, *polygon, overlayColor(9, 1.0f));
        return;
    }
    sketch_overlay_projection(b, tool);
}

void createPickerRenderObjects(PickerRenderObjects& record, const CutPlanePickerMeshIntersection& tool)
{
    buildAndUploadToolOverlay(record, tool);
}
void createPickerRenderObjects(PickerRenderObjects& record, const CutPlanePickerPointProjection& tool)
{
    buildAndUploadToolOverlay(record, tool);
}
void createPickerRenderObjects(PickerRenderObjects& record, const PolygonProject& tool)
{
    buildAndUploadToolOverlay(record, tool);
}
void createPickerRenderObjects(PickerRenderObjects& record, const FloorPlanSelection& tool)
{
    buildAndUploadToolOverlay(record, tool);
}

}  // namespace Xol
