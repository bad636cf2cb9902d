// The overlays of the two tools that cut point clouds: the crop (the polygon on the floor as
// a prism of darkened walls up to the top height, with a rubber band to the cursor) and the
// cleanup (per selection mode the lasso, the cursor sphere, the fitted planes with their
// shaded squares and normal lines, and the extruded and occlusion polygons).
#include "Interaction/InteractionToolOverlays.h"

#include "Interaction/Cleanup.h"
#include "Interaction/DataCrop.h"
#include "Interaction/ViewStateProjection.h"

namespace Xol {

namespace {

// A wall of the crop prism between the verticals at A and B (bottom and top points): the
// corners A_b, B_b, B_t, A_t, wound so that the walls of either polygon orientation face out.
void crop_overlay_wall(TriMeshd& mesh, bool ccw, const Vec3f& ab, const Vec3f& bb, const Vec3f& bt, const Vec3f& at)
{
    const TriMeshd::VertexHandle v1 = mesh.add_vertex(Vec3d(ab));
    const TriMeshd::VertexHandle v2 = mesh.add_vertex(Vec3d(bb));
    const TriMeshd::VertexHandle v3 = mesh.add_vertex(Vec3d(bt));
    const TriMeshd::VertexHandle v4 = mesh.add_vertex(Vec3d(at));
    if (ccw) {
        mesh.add_face(v1, v2, v3);
        mesh.add_face(v1, v3, v4);
    } else {
        mesh.add_face(v1, v3, v2);
        mesh.add_face(v1, v4, v3);
    }
}

// The cleanup's closed outline of `points` (size 2, alpha of `color`).
void cleanup_overlay_outline(OverlayBuild& b, const std::vector<Vec3f>& points, const Vec4f& color)
{
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) b.addSegment(b.lines, points[i], points[(i + 1) % n], color, 2.0f);
}

// The segment along the normal through P, P moved to the foot of the tool's 3-D mouse point.
void cleanup_overlay_normal_line(OverlayBuild& b, const Cleanup& tool, Vec3d p, const Vec3d& n)
{
    if (tool.mousePosition3DValid()) {
        const Vec3d m = Vec3d(tool.mousePosition3D());
        p = m - n * ((m - p) | n);
    }
    const Vec4f white = overlayColor(0, 0.6f);
    b.addSegment(b.lines, Vec3f(p + n * b.planeSize), Vec3f(p - n * b.planeSize), white, 4.0f,
                 6.0f);
}

void cleanup_overlay_sphere(OverlayBuild& b, const Cleanup& tool, const Vec4f& color)
{
    if (!tool.currentClick().valid3D) return;
    b.placeSphere(tool.currentClick().point, true, float(tool.radius()));
    b.cursorSphere.colored = true;
    b.cursorSphere.color = color;
}

Vec4f cleanup_overlay_alpha(Vec4f color, float alpha)
{
    color[3] = alpha;
    return color;
}

// The polygon with the pending click's and the cursor's 3-D points appended (each when valid)
// while it is still open.
std::vector<Vec3f> cleanup_overlay_working(const Cleanup& tool, const Polygon3D& polygon, bool open)
{
    std::vector<Vec3f> points = polygon.points;
    if (open) {
        if (tool.lastClick().valid3D) points.push_back(tool.lastClick().point);
        if (tool.currentClick().valid3D) points.push_back(tool.currentClick().point);
    }
    return points;
}

}  // namespace

void buildToolOverlay(OverlayBuild& b, const DataCrop& tool)
{
    b.depthOffsets = OverlayBuild::DepthOffsets{0.1f, 0.0f, 0.06f, 0.05f, 0.05f};
    OverlayBuild::ShadeMesh& walls = b.shadeMesh;
    walls.baseColor = Vec4f(0.25f, 0.25f, 0.25f, 0.8f);
    walls.secondaryBaseColor = Vec4f(1.0f, 1.0f, 1.0f, 1.0f);
    walls.depthOffset = 0.055f;
    walls.mesh.clear();
    const bool ccw = tool.isCounterClockwise();
    b.solidPlanes.push_back(overlayPlaneQuad(b, Vec3d(0.0, 0.0, tool.zMin()), Vec3d(0.0, 0.0, 1.0)));

    const int n = int(tool.polygon().size());
    const auto bottom = [&](int i) { return tool.vertex(i, 0); };
    const auto top = [&](int i) { return tool.vertex(i, 1); };
    const auto wall = [&](int i, int j) { crop_overlay_wall(walls.mesh, ccw, bottom(i), bottom(j), top(j), top(i)); };
    const Vec4f green = overlayColor(9, 1.0f), greenMarker = overlayColor(9, 0.8f);
    const Vec4f red = overlayColor(5, 1.0f), redMarker = overlayColor(5, 0.8f);

    if (tool.cursorValid()) {
        if (tool.isNearFirstVertex()) {
            b.addPoint(bottom(n - 1), greenMarker, 12.0f);
            b.addPoint(top(n - 1), greenMarker, 12.0f);
            b.addSegment(b.lines, bottom(n - 1), top(n - 1), green, 4.0f);
            b.addSegment(b.lines, bottom(n - 1), bottom(0), green, 4.0f);
            b.addSegment(b.lines, top(n - 1), top(0), green, 4.0f);
            wall(n - 1, 0);
        } else if (!tool.cropped()) {
            const Vec3f cb = tool.cursor();
            const Vec3f ct(cb[0], cb[1], tool.zMax());
            b.addPoint(cb, redMarker, 6.0f);
            b.addPoint(ct, redMarker, 6.0f);
            b.addSegment(b.lines, cb, ct, red, 2.0f);
            if (n >= 1) {
                b.addSegment(b.lines, bottom(n - 1), cb, red, 2.0f);
                b.addSegment(b.lines, top(n - 1), ct, red, 2.0f);
                crop_overlay_wall(walls.mesh, ccw, cb, bottom(n - 1), top(n - 1), ct);
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        if (n > 1) {
            b.addPoint(top(i), greenMarker, 8.0f);
            b.addPoint(bottom(i), greenMarker, 8.0f);
        }
        if (i == 0 && n > 1) b.addSegment(b.lines, bottom(0), top(0), green, 4.0f);
        if (i < n - 1 || tool.cropped()) {
            b.addSegment(b.lines, bottom(i), bottom(j), green, 4.0f);
            b.addSegment(b.lines, top(i), top(j), green, 4.0f);
            b.addSegment(b.lines, bottom(j), top(j), green, 4.0f);
            wall(i, j);
        }
    }
    if (walls.mesh.n_vertices() > 0) {
        walls.set = true;
        walls.mesh.request_face_normals();
        walls.mesh.update_face_normals();
    }
}

void buildToolOverlay(OverlayBuild& b, const Cleanup& tool)
{
    b.depthOffsets = OverlayBuild::DepthOffsets{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    const bool shift = (tool.modifiers() & InteractionBase::ModShift) != 0;
    const bool control = (tool.modifiers() & InteractionBase::ModControl) != 0;
    const Vec4f select = overlayColor(5, 1.0f), unselect = overlayColor(9, 1.0f);
    const Vec4f colour = shift ? unselect : select;
    const CleanupClick& last = tool.lastClick();
    const CleanupClick& current = tool.currentClick();

    switch (tool.selection_mode()) {
    case Cleanup::ScreenLassoMode: {
        if (!tool.viewState()) break;
        Polygon2D lasso = tool.lasso();
        if (last.valid2D) lasso.add_point(Vec2f(last.x, last.y));
        if (current.valid2D) lasso.add_point(Vec2f(current.x, current.y));
        std::vector<Vec3f> world;
        for (const Vec2f& p : lasso.points) world.push_back(screen_to_world(*tool.viewState(), p[0], p[1], 0.1f));
        cleanup_overlay_outline(b, world, colour);
        break;
    }
    case Cleanup::SphereMode:
        cleanup_overlay_sphere(b, tool, cleanup_overlay_alpha(colour, 0.6f));
        break;
    case Cleanup::RemoveStepsMode:
        cleanup_overlay_sphere(b, tool, cleanup_overlay_alpha(unselect, 0.6f));
        break;
    case Cleanup::PlaneMode: {
        const SpherePlane& plane = tool.cuttingPlane();
        if (!control) {
            if (plane.valid) b.solidPlanes.push_back(overlayPlaneQuad(b, plane.centroid, plane.normal));
            cleanup_overlay_sphere(b, tool, cleanup_overlay_alpha(unselect, 0.6f));
        }
        if (plane.valid && plane.moved) {
            b.setShadeSquare(plane.plane_point(), plane.normal, colour);
            if (control) cleanup_overlay_normal_line(b, tool, plane.plane_point(), plane.normal);
        }
        break;
    }
    case Cleanup::ExtrudedPolygonMode: {
        std::vector<Vec3f> working = cleanup_overlay_working(tool, tool.extrusionPolygon(), !tool.polygon_closed());
        const Vec3d& n = tool.baseNormal();
        if (tool.firstOffsetSet() && !tool.extruding()) {
            const Vec3f shift3 = Vec3f(n * tool.firstOffset());
            for (Vec3f& p : working) p += shift3;
            const Vec3d at = tool.basePoint() + n * tool.firstOffset();
            b.setShadeSquare(at, n, colour);
            if (control) cleanup_overlay_normal_line(b, tool, at, n);
        }
        cleanup_overlay_outline(b, working, colour);
        if (tool.extruding() && tool.depthSet()) {
            const Vec3f up = Vec3f(n * tool.extrusionDepth());
            const std::size_t count = working.size();
            for (std::size_t i = 0; i < count; ++i) {
                b.addSegment(b.lines, working[i] + up, working[(i + 1) % count] + up, colour, 2.0f);
                b.addSegment(b.lines, working[i] + up, working[i], colour, 2.0f);
            }
            const Vec3d at = tool.basePoint() + n * tool.extrusionDepth();
            b.setShadeSquare(at, n, colour);
            if (control) cleanup_overlay_normal_line(b, tool, at, n);
        }
        break;
    }
    case Cleanup::OcclusionPolygonMode: {
        const SpherePlane& plane = tool.occlusionPlane();
        // The polygon is drawn once its plane was accepted; the selection runs on closing.
        const bool drawing = tool.occlusionPlaneAccepted();
        if (!plane.valid && tool.lineOfSightPreview()) {
            b.addSegment(b.lines, tool.previewPoint(), tool.previewTip(), overlayColor(5, 0.6f), 4.0f);
            b.addPoint(tool.previewPoint(), select, 8.0f);
            b.addPoint(tool.previewTip(), select, 8.0f);
        }
        if (plane.valid && plane.moved)
            b.setShadeSquare(plane.plane_point(), plane.normal, drawing ? Vec4f(0.8f, 0.8f, 0.8f, 1.0f) : colour);
        if (drawing) {
            cleanup_overlay_outline(b, cleanup_overlay_working(tool, tool.occlusionPolygon(), true), select);
        } else if (!control) {
            if (plane.valid) b.solidPlanes.push_back(overlayPlaneQuad(b, plane.centroid, plane.normal));
            cleanup_overlay_sphere(b, tool, cleanup_overlay_alpha(unselect, 0.6f));
        } else if (plane.valid && plane.moved) {
            cleanup_overlay_normal_line(b, tool, plane.plane_point(), plane.normal);
        }
        break;
    }
    default:
        // Flat-region labels and unknown modes draw nothing.
        break;
    }
}

void createPickerRenderObjects(PickerRenderObjects& record, const DataCrop& tool)
{
    buildAndUploadToolOverlay(record, tool);
}
void createPickerRenderObjects(PickerRenderObjects& record, const Cleanup& tool)
{
    buildAndUploadToolOverlay(record, tool);
}

}  // namespace Xol
