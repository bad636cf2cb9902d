/*
 * Turns the state of the extrude tool into overlay geometry. While no boundary is selected it
 * outlines the hovered one; afterwards it adds the constraint planes and, if the tool has a
 * preview, the solid with its shading mesh, outlines and normal arrow. The cursor mark follows in
 * both cases. The shading mesh is filled only on the preview path, so whether it is set is decided
 * at the very end from its vertex count.
 */
#include "Data/SurfaceElementMap.h"
#include "Geometry/Polygon3D.h"
#include "Interaction/BoundaryKey.h"
#include "Interaction/ModelingExtrude.h"
#include "Interaction/OverlayBuild.h"
#include "Interaction/PickerRenderObjects.h"

namespace Xol {

namespace {

Vec3f extrude_overlay_f(const Vec3d& v)
{
    return Vec3f(float(v[0]), float(v[1]), float(v[2]));
}

// The hovered boundary: markers and segments in palette entry 0.
void extrude_overlay_hovered(OverlayBuild& b, const ModelingExtrude& tool)
{
    const SurfaceElementMap* elements = tool.surfaceElements();
    const ToolRecords::SurfaceBoundary hovered = boundary_from_key(tool.hoveredBoundary());
    if (!elements || hovered.is_none()) return;
    const std::shared_ptr<SurfaceElement> element = elements->get_element(hovered.surfaceId);
    // The element may be gone or have fewer boundaries than when the key was made, so both are
    // checked before indexing. A negative index becomes a huge size_t in the cast and fails the
    // same test.
    if (!element || std::size_t(hovered.boundaryIndex) >= element->boundaries.size()) return;
    const Vec4f c = overlayColor(0, 0.7f);
    b.addLoop(element->boundaries[std::size_t(hovered.boundaryIndex)].vertices, c, 12.0f, c, 8.0f);
}

// The preview solid: the darkening mesh, each polygon's outline (palette entry 11 on edges
// that join a base vertex extruded along the plane normal to its top vertex, else 9) and the
// arrow along the last polygon's normal.
void extrude_overlay_solid(OverlayBuild& b, const ExtrusionSolid& solid)
{
    const TriMeshd& mesh = solid.mesh;
    OpenMesh::VPropHandleT<bool> perpendicular;
    const bool hasFlags = mesh.get_property_handle(perpendicular, "PerpendicularExtruded");

    TriMeshd& shade = b.shadeMesh.mesh;
    shade.clear();
    // Vertices are copied in iteration order into the emptied mesh, so index i means the same
    // corner in both meshes. The face loop below relies on this when it reuses the source indices.
    for (const auto v : mesh.vertices()) shade.add_vertex(mesh.point(v));
    for (const auto f : mesh.faces()) {
        std::vector<TriMeshd::VertexHandle> corners;
        for (const auto v : mesh.fv_range(f)) corners.emplace_back(v.idx());
        shade.add_face(corners);
    }

    // Without the property every flag reads false, so all edges fall back to entry 9.
    const auto flag = [&](int v) { return hasFlags && mesh.property(perpendicular, TriMeshd::VertexHandle(v)); };
    for (int p = 0; p < solid.polygonCount; ++p) {
        if (!solid.cornersFound[std::size_t(p)]) continue;
        const std::vector<int>& loop = solid.corners[std::size_t(p)];
        const std::size_t n = loop.size();
        for (std::size_t k = 0; k < n; ++k) {
            // The modulo closes the loop: with 4 corners, k = 3 pairs the last corner with corner
            // 0.
            const int h = loop[k], next = loop[(k + 1) % n];
            const Vec4f c = overlayColor(flag(h) != flag(next) ? 11 : 9, 0.7f);
            const Vec3f a = extrude_overlay_f(mesh.point(TriMeshd::VertexHandle(h)));
            b.addPoint(a, c, 8.0f);
            b.addSegment(b.lines, a, extrude_overlay_f(mesh.point(TriMeshd::VertexHandle(next))), c, 4.0f);
        }
        // If the corners of the last polygon were not found, the test above has already skipped it
        // and no arrow is drawn.
        if (p != solid.polygonCount - 1) continue;
        Polygon3D outline;
        for (const int v : loop) outline.add_point(extrude_overlay_f(mesh.point(TriMeshd::VertexHandle(v))));
        Vec3d centre, normal;
        if (!outline.get_plane(centre, normal)) continue;
        const Vec4f arrow = overlayColor(9, 1.0f);
        const Vec3f c = extrude_overlay_f(centre), shaft = extrude_overlay_f(centre + 0.25 * normal);
        b.addSegment(b.plainLines, c, shaft, arrow, 8.0f);
        b.addSegment(b.plainLines, shaft, extrude_overlay_f(centre + 0.4 * normal), arrow, 20.0f, 1.0f);
    }
    // OpenMesh updates only normals that were requested, and vertex normals are derived from face
    // normals, so this has to follow the last added face.
    shade.request_face_normals();
    shade.request_vertex_normals();
    shade.update_normals();
}

}  // namespace

void buildToolOverlay(OverlayBuild& b, const ModelingExtrude& tool)
{
    b.depthOffsets = OverlayBuild::DepthOffsets{0.1f, 0.0f, 0.06f, 0.05f, 0.05f};
    b.shadeMesh.baseColor = Vec4f(0.25f, 0.25f, 0.25f, 1.0f);
    b.shadeMesh.secondaryBaseColor = Vec4f(1.0f, 1.0f, 1.0f, 1.0f);
    b.shadeMesh.depthOffset = 0.055f;

    if (tool.selectedBoundary() == kNoBoundaryKey) {
        extrude_overlay_hovered(b, tool);
    } else {
        addConstraintPlaneQuads(b, tool, b.planes, b.solidPlanes);
        if (const ExtrusionSolid* solid = tool.preview()) extrude_overlay_solid(b, *solid);
    }

    if (tool.mousePosition3DValid()) {
        if (tool.offsetDrag())
            b.addPoint(tool.mousePosition3D(), overlayColor(5, 0.8f), 6.0f);
        else
            b.placeSphere(tool.mousePosition3D(), true, float(tool.radius()));
    }
    b.shadeMesh.set = b.shadeMesh.mesh.n_vertices() > 0;
}

void createPickerRenderObjects(PickerRenderObjects& record, const ModelingExtrude& tool)
{
    buildAndUploadToolOverlay(record, tool);
}

}  // namespace Xol
