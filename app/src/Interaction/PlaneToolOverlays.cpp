// The overlays of the two pickers that define an orientation: the construction plane (its
// candidate planes, then the plane with its arrow, origin marker and shaded square) and the
// reference frame (its planes, the z axis in blue, the derived axis in white, the origin).
#include "Interaction/InteractionToolOverlays.h"

#include "Interaction/ConstructionPlanePicker.h"
#include "Interaction/RefCoordSystemPicker.h"

#include <map>

namespace Xol {

namespace {

void plane_overlay_origin_marker(OverlayBuild& b, const Vec3d& p)
{
    b.addPoint(Vec3f(p), overlayColor(0, 0.8f), 20.0f);
}

// The picker fills positions and normals as parallel lists, so one index describes one candidate
// plane.
void plane_overlay_candidate_quads(OverlayBuild& b, const RegionPicker& picker)
{
    std::vector<Vec3d> positions, normals;
    picker.getCandidatePlanes(positions, normals);
    for (std::size_t i = 0; i < positions.size(); ++i) b.planes.push_back(overlayPlaneQuad(b, positions[i], normals[i]));
}

// Requiring a non-zero count as well as active snapping is what allows the caller to read
// candidate 0 without another test.
bool plane_overlay_snap_offered(const CornerPicker& tool)
{
    return tool.isSnappingActive() && tool.snapping().candidate_count() > 0;
}

}  // namespace

// The mode branches draw what is still being picked. The block after them runs in either mode once
// base point and plane exist, so candidate planes and the resulting plane can be shown together.
void buildToolOverlay(OverlayBuild& b, const ConstructionPlanePicker& tool)
{
    b.depthOffsets = OverlayBuild::DepthOffsets{0.1f, 0.0f, 0.06f, 0.05f, 0.0f};
    const float radius = float(tool.radius());
    if (tool.mode() == ConstructionPlanePicker::N_POINTS) {
        if (!tool.freeMode()) plane_overlay_candidate_quads(b, tool);
        // A click selects the points within the radius of the picked point: the sphere shows
        // that reach even before the first pick.
        b.placeSphere(tool.pickedPoint(), true, radius);
    } else if (tool.mode() == ConstructionPlanePicker::REGIONS_AND_BASE) {
        const bool snapOffered = plane_overlay_snap_offered(tool);
        // An offered snap point takes the place of the corner picker's own overlay; once the base
        // point is set, neither the corner nor its constraints are drawn.
        if (!tool.basePointSet() && !snapOffered) addCornerPickerOverlay(b, tool);
        if (tool.basePointSet()) {
            // With a valid plane the marker is drawn further down at the offset position instead,
            // so the base point gets one here only while the plane is missing.
            if (!tool.planeValid()) plane_overlay_origin_marker(b, tool.basePoint());
            if (!tool.freeMode()) plane_overlay_candidate_quads(b, tool);
        }
        if (!tool.freeMode() && tool.picked()) b.placeSphere(tool.pickedPoint(), !snapOffered, radius);
        if (snapOffered) b.addPoint(tool.snapping().get_candidate(0)->position, overlayColor(9, 0.8f), 20.0f);
    }
    if (tool.basePointSet() && tool.planeValid()) {
        // The sign is applied before the offset, so the offset runs along the arrow as shown. With
        // the base point at the origin, normal (0,0,1), sign -1 and offset 2, f lies at (0,0,-2).
        const Vec3d n = tool.normal() * tool.axisSign();
        const Vec3d f = tool.basePoint() + n * tool.offset();
        b.addArrow(b.plainLines, Vec3f(f), Vec3f(n), overlayColor(0, 1.0f));
        plane_overlay_origin_marker(b, f);
        b.setShadeSquare(f, n, Vec4f(0.8f, 0.8f, 0.8f, 1.0f));
    }
}

void buildToolOverlay(OverlayBuild& b, const RefCoordSystemPicker& tool)
{
    b.depthOffsets = OverlayBuild::DepthOffsets{0.1f, 0.0f, 0.06f, 0.05f, 0.0f};
    if (!tool.originSet()) {
        addCornerPickerOverlay(b, tool);
    } else {
        // Each constraint once, ordered by the constraint object.
        std::map<const RegionPicker::Constraint*, RegionPicker::ConstraintPtr> unique;
        for (const RegionPicker::ConstraintPtr& c : tool.constraints())
            if (c) unique.emplace(c.get(), c);
        // Hovered candidates join the chosen planes, so the arrows preview the direction a click
        // would lead to. A plane that is both chosen and hovered must count once, or it would
        // weigh twice in the sum of normals.
        if (!tool.freeMode())
            for (const RegionPicker::ConstraintPtr& c : tool.candidates())
                if (c) unique.emplace(c.get(), c);
        RegionPicker::ConstraintList planes;
        for (const auto& [key, c] : unique) {
            planes.push_back(c);
            const PlaneQuad quad = overlayPlaneQuad(b, c->position(), c->normal());
            // Construction planes go to the solid list and all other constraints to the ordinary
            // one, so the two kinds can be told apart.
            if (dynamic_cast<const RegionPicker::ConstructionConstraint*>(c.get()))
                b.solidPlanes.push_back(quad);
            else
                b.planes.push_back(quad);
        }
        const Vec3f o = Vec3f(tool.origin());
        Vec3d point, h;
        const bool direction = !planes.empty() && RefCoordSystemPicker::computeAxes(planes, tool.sign(), point, h);
        if (tool.zDefined()) {
            b.addArrow(b.plainLines, o, Vec3f(tool.zAxis()), overlayColor(8, 1.0f));
            // The % operator is the cross product: z (0,0,1) and h (1,0,0) give (0,1,0). This is
            // the axis that RefCoordSystemPicker::defineFrom derives from the same planes, not the
            // picked direction itself. When h runs along z the product vanishes and no arrow is
            // drawn.
            const Vec3d across = tool.zAxis() % h;
            if (direction && across.norm() > 1e-9)
                b.addArrow(b.plainLines, o, Vec3f(across.normalized()), overlayColor(0, 1.0f));
        } else if (direction) {
            b.addArrow(b.plainLines, o, Vec3f(h), overlayColor(0, 1.0f));
        }
        plane_overlay_origin_marker(b, tool.origin());
    }
    if (!tool.freeMode() && tool.picked()) b.placeSphere(tool.pickedPoint(), true, float(tool.radius()));
}

void createPickerRenderObjects(PickerRenderObjects& record, const ConstructionPlanePicker& tool)
{
    buildAndUploadToolOverlay(record, tool);
}
void createPickerRenderObjects(PickerRenderObjects& record, const RefCoordSystemPicker& tool)
{
    buildAndUploadToolOverlay(record, tool);
}

}  // namespace Xol
