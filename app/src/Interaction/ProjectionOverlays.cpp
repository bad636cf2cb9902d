// The drawing pieces of the tools that work on a chosen plane and its parallels: where an
// offset plane cuts the meshes, the shaded slab of stacked planes, the preview of boundaries
// projected onto a plane with its cursor point and normal arrow, and plain outlines.
#include "Interaction/InteractionToolOverlays.h"

#include "Geometry/Polygon3D.h"

namespace Xol {

void addPlaneCutSegments(OverlayBuild& b, const std::vector<std::shared_ptr<PolyLine3f>>& cuts)
{
    const Vec4f green = overlayColor(9, 0.7f);
    for (const std::shared_ptr<PolyLine3f>& cut : cuts)
        if (cut && cut->size() >= 2) b.addSegment(b.lines, cut->points[0], cut->points[1], green, 4.0f);
}

void addSlabShades(OverlayBuild& b, const Vec3d& origin, const Vec3d& normal, const std::vector<Vec3d>& planePoints,
                   const Vec3f& eye)
{
    b.solidPlanes.push_back(overlayPlaneQuad(b, origin, normal, 0.2f));

    OverlayBuild::ShadeMesh& shade = b.shadeMesh;
    shade.baseColor = shade.secondaryBaseColor = Vec4f(0.8f, 0.8f, 0.8f, 1.0f);
    shade.depthOffset = 0.0f;
    shade.mesh.clear();
    const Vec3d e = Vec3d(eye);
    for (const Vec3d& q : planePoints) b.appendShadeSquare(e - normal * ((e - q) | normal), normal);
    shade.set = shade.mesh.n_faces() > 0;
    if (!shade.set) return;
    shade.mesh.request_face_normals();
    shade.mesh.update_face_normals();
}

bool addProjectionPreview(OverlayBuild& b, const Vec3d& position, const Vec3d& normal, bool rayValid,
                          const Vec3f& rayOrigin, const Vec3f& rayDirection,
                          const std::vector<std::shared_ptr<Polygon3D>>& boundaries)
{
    const PlaneQuad quad = overlayPlaneQuad(b, position, normal);
    b.solidPlanes.push_back(quad);

    const Vec4f blue = overlayColor(8, 0.7f), green = overlayColor(9, 0.7f);
    const auto project = [&](const Vec3f& p) {
        double height = 0.0;
        const Vec2d local = quad.frame.to_local(Vec3d(p), &height);
        return Vec3f(quad.frame.to_world(local));
    };
    bool drawn = false;
    for (const std::shared_ptr<Polygon3D>& boundary : boundaries) {
        if (!boundary) continue;
        const Polygon3D& polygon = *boundary;
        const std::size_t n = polygon.size();
        for (std::size_t k = 0; k < n; ++k) {
            const Vec3f& p = polygon.points[k];
            const Vec3f& next = polygon.points[(k + 1) % n];
            const Vec3f pp = project(p);
            b.addPoint(p, blue, 8.0f);
            b.addPoint(pp, green, 8.0f);
            b.addSegment(b.lines, p, next, blue, 4.0f);
            b.addSegment(b.lines, pp, project(next), green, 4.0f);
        }
        drawn = drawn || n > 0;
    }

    // The cursor on the plane (the plane position when the ray misses it) and the normal arrow.
    Vec3f cursor = Vec3f(position);
    Vec3f hit;
    if (rayValid && intersectLinePlane(rayOrigin, rayDirection, Vec3f(position),
                                       Vec3f(normal), hit))
        cursor = hit;
    b.addPoint(cursor, overlayColor(5, 0.8f), 6.0f);
    b.addArrow(b.plainLines, cursor, Vec3f(normal * 0.5), overlayColor(9, 1.0f));
    return drawn;
}

void addOutlinePolygon(OverlayBuild& b, const Polygon3D& polygon, const Vec4f& color)
{
    const std::size_t n = polygon.size();
    for (std::size_t k = 0; k < n; ++k) {
        b.addPoint(polygon.points[k], color, 12.0f);
        b.addSegment(b.lines, polygon.points[k], polygon.points[(k + 1) % n], color, 8.0f);
    }
}

}  // namespace Xol
