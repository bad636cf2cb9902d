/*
 * Turns the stairs tool's state into overlay quads, points and outlines; the tool is taken by
 * const reference and read through its accessors, so drawing leaves the picked planes and the
 * model unchanged.
 */
#include "Interaction/ModelingStairs.h"
#include "Interaction/OverlayBuild.h"
#include "Interaction/PickerRenderObjects.h"

namespace Xol {

namespace {

Vec3f stairs_overlay_f(const Vec3d& v)
{
    return Vec3f(float(v[0]), float(v[1]), float(v[2]));
}

}  // namespace

void buildToolOverlay(OverlayBuild& b, const ModelingStairs& tool)
{
    b.depthOffsets = OverlayBuild::DepthOffsets{0.1f, 0.0f, 0.06f, 0.05f, 0.0f};
    addConstraintPlaneQuads(b, tool, b.planes, b.solidPlanes);
    if (!tool.directPicking() && tool.mousePosition3DValid())
        b.placeSphere(tool.mousePosition3D(), true, float(tool.radius()));

    for (int side = 0; side < 2; ++side) {
        // The colour index tells the sides apart: 8 for side 0, 11 for side 1.
        const Vec4f c = overlayColor(side == 0 ? 8 : 11, 0.8f);
        for (const Vec3d& p : tool.sidePoints()[std::size_t(side)]) b.addPoint(stairs_overlay_f(p), c, 6.0f);
    }
    const Vec4f c = overlayColor(9, 0.8f);
    // Pointers keep the two lists from being copied into the initializer list.
    for (const auto* list : {&tool.horizontalPolygons(), &tool.verticalPolygons()})
        for (const ModelingStairs::Polygon& polygon : *list) b.addLoop(polygon, c, 12.0f, c, 8.0f);
}

void createPickerRenderObjects(PickerRenderObjects& record, const ModelingStairs& tool)
{
    buildAndUploadToolOverlay(record, tool);
}

}  // namespace Xol
