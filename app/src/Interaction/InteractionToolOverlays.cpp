/*
 * Fills an OverlayBuild from the state of the cut-plane tools and of the object selection, and
 * hands tool and record on for building and upload. addCutPlaneToolOverlay holds the drawing that
 * cut-plane tools share and returns the state it drew, so a caller can add its own parts. The
 * selection rectangle starts as screen points, which are converted back to world space.
 */
#include "Interaction/InteractionToolOverlays.h"

#include "Geometry/Polygon2D.h"
#include "Interaction/ClipPlanePicker.h"
#include "Interaction/ObjectSelection.h"
#include "Interaction/ViewStateProjection.h"

namespace Xol {

int addCutPlaneToolOverlay(OverlayBuild& b, const CutPlaneRegionPicker& tool)
{
    b.depthOffsets = OverlayBuild::DepthOffsets{0.1f, 0.0f, 0.06f, 0.05f, 0.05f};
    if (tool.state() == 0) {
        // Without a candidate nothing at all, not even the sphere.
        if (tool.candidates().empty() || !tool.candidates().front()) return -1;
        const RegionPicker::Constraint& c = *tool.candidates().front();
        // The quad needs a candidate but the sphere also needs a picked point, so the quad can
        // appear alone.
        if (tool.picked()) b.placeSphere(tool.pickedPoint(), true, float(tool.radius()));
        const PlaneQuad quad = overlayPlaneQuad(b, c.position(), c.normal(), 0.4f);
        if (dynamic_cast<const RegionPicker::ConstructionConstraint*>(&c))
            b.solidPlanes.push_back(quad);
        else
            b.planes.push_back(quad);
        return 0;
    }
    if (tool.state() == 2) {
        const Vec3d& n = tool.planeNormal();
        // With the origin at z = 0, normal (0, 0, 1) and offset 1.5 the quad lies at z = 1.5.
        b.solidPlanes.push_back(overlayPlaneQuad(b, tool.planeOrigin() + n * tool.currentOffset(), n, 0.4f));
        addCutPlaneOverlay(b, tool, tool, b.lines, b.points, b.plainLines);
        return 2;
    }
    return -1;
}

void buildToolOverlay(OverlayBuild& b, const ClipPlanePicker& tool)
{
    addCutPlaneToolOverlay(b, tool);
}

void buildToolOverlay(OverlayBuild& b, const ObjectSelection& tool)
{
    b.depthOffsets.lines = 0.0f;
    Polygon2D rectangle;
    if (!tool.viewState() || !tool.getScreenPolygon(rectangle)) return;
    // Red, green while Shift is held; the outline lies at NDC depth 0.1, in front of the scene.
    const Vec4f color = overlayColor((tool.modifiers() & InteractionBase::ModShift) ? 9 : 5, 1.0f);
    const std::size_t n = rectangle.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2f& a = rectangle.points[i];
        // The index wraps to close the outline: four corners give 0-1, 1-2, 2-3 and 3-0. An empty
        // polygon skips the loop, so there is no modulo by zero.
        const Vec2f& c = rectangle.points[(i + 1) % n];
        b.addSegment(b.lines, screen_to_world(*tool.viewState(), a[0], a[1], 0.1f),
                     screen_to_world(*tool.viewState(), c[0], c[1], 0.1f), color, 2.0f);
    }
}

void createPickerRenderObjects(PickerRenderObjects& record, const ClipPlanePicker& tool)
{
    buildAndUploadToolOverlay(record, tool);
}
void createPickerRenderObjects(PickerRenderObjects& record, const ObjectSelection& tool)
{
    buildAndUploadToolOverlay(record, tool);
}

}  // namespace Xol
