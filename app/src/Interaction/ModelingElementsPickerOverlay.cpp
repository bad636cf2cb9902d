#include "Data/SurfaceElementMap.h"
#include "Geometry/Polygon3D.h"
#include "Interaction/ModelingElementsPicker.h"
#include "Interaction/OverlayBuild.h"
#include "Interaction/PickerRenderObjects.h"
#include "Interaction/RegionGraphView.h"
#include "Utils/ColorConversion.h"

#include <cstdint>

namespace Xol {

namespace {

Vec3f element_overlay_f(const Vec3d& v)
{
    return Vec3f(float(v[0]), float(v[1]), float(v[2]));
}

// A closed polygon: a marker at every point and the segment to the next one.
void element_overlay_polygon(OverlayBuild& b, const Polygon3D& polygon, const Vec4f& color, float markerSize,
                             float lineSize)
{
    const std::size_t n = polygon.points.size();
    for (std::size_t l = 0; l < n; ++l) {
        b.addPoint(polygon.points[l], color, markerSize);
        b.addSegment(b.lines, polygon.points[l], polygon.points[(l + 1) % n], color, lineSize);
    }
}

// Every boundary of the wall: segments of size 2 and markers of size 6, white.
void element_overlay_wall(OverlayBuild& b, const SurfaceElement& wall)
{
    const Vec4f c = overlayColor(0, 1.0f);
    for (const SurfaceBoundary& boundary : wall.boundaries) b.addLoop(boundary.vertices, c, 6.0f, c, 2.0f);
}

}  // namespace

Vec4f elementRegionTickColor(std::int64_t regionIndex)
{
    // A hashed hue per planar region, so that neighbouring indices get distinct colours.
    std::uint32_t h = std::uint32_t(std::uint64_t(regionIndex) * 0x9E3779B97F4A7C15ull >> 32);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    const float hue = float(h) / 4294967296.0f;
    const Vec3f rgb = hsl_to_rgb(Vec3f(hue, 1.0f, 0.5f));
    return Vec4f(rgb[0], rgb[1], rgb[2], 0.7f);
}

void buildToolOverlay(OverlayBuild& b, const ModelingElementsPicker& tool)
{
    b.depthOffsets = OverlayBuild::DepthOffsets{0.1f, 0.0f, 0.06f, 0.05f, 0.05f};
    b.shadeMesh.baseColor = Vec4f(0.8f, 0.8f, 0.8f, 1.0f);
    b.shadeMesh.secondaryBaseColor = Vec4f(0.8f, 0.8f, 0.8f, 1.0f);
    b.shadeMesh.depthOffset = 0.055f;

    const SurfaceElementMap* elements = tool.surfaceElements();
    const ModelingElementBase* element = tool.element().get();

    // The wall under the cursor.
    if (tool.hoveredSurfaceId() != -1 && elements) {
        const std::shared_ptr<SurfaceElement> wall = elements->get_element(tool.hoveredSurfaceId());
        if (wall && !wall->boundaries.empty()) {
            const Vec4f c = overlayColor(0, 0.7f);
            b.addLoop(wall->boundaries.front().vertices, c, 12.0f, c, 8.0f);
        }
    }

    if (element && element->is_complete()) {
        // The candidate planes; with one, the chosen walls too.
        for (const RegionPicker::ConstraintPtr& c : tool.candidates()) {
            const PlaneQuad quad = overlayPlaneQuad(b, c->position(), c->normal(), 0.4f);
            if (dynamic_cast<const RegionPicker::ConstructionConstraint*>(c.get()))
                b.solidPlanes.push_back(quad);
            else
                b.planes.push_back(quad);
        }
        if (!tool.candidates().empty() && elements)
            for (const ElementInterface& interface : element->interfaces())
                if (const std::shared_ptr<SurfaceElement> wall = elements->get_element(interface.surfaceId))
                    element_overlay_wall(b, *wall);

        // The plan symbols.
        std::vector<Polygon3D> symbols;
        element->getSymbolPolygons(symbols);
        for (const Polygon3D& symbol : symbols) element_overlay_polygon(b, symbol, overlayColor(9, 0.7f), 8.0f, 4.0f);

        // The region outlines, arrows into the faces not placed yet. A side not placed yet
        // (the hints name them: every region but the front) is outlined in the arrows' colour,
        // so that the box itself shows it until it is placed or the element accepted.
        // Where an edge is shared, the outline drawn last shows: a side still to place is
        // outlined whole, also on the edges it shares with the front and the placed faces.
        const TemplateMesh& mesh = element->mesh();
        Polygon3D active;
        const auto undefinedAt = [&mesh](int r) {
            return std::size_t(r) < mesh.m_regionStates.size() &&
                   mesh.m_regionStates[std::size_t(r)].kind == ElementRegionState::kUndefined;
        };
        for (bool sidesToPlace : {false, true})
            for (int r = 0; r < ModelingElementBase::kRegionCount; ++r) {
                const bool marked = undefinedAt(r) && r != ModelingElementBase::kFront;
                if (marked != sidesToPlace || r == mesh.m_activeRegion) continue;
                std::vector<OpenMesh::VertexHandle> corners;
                if (!element->get_region_boundary(r, corners)) continue;
                Polygon3D polygon;
                element->get_region_polygon(corners, polygon);
                element_overlay_polygon(b, polygon, overlayColor(marked ? 11 : 8, 0.7f), 8.0f, 4.0f);
            }
        for (int r = 0; r < ModelingElementBase::kRegionCount; ++r) {
            std::vector<OpenMesh::VertexHandle> corners;
            if (!element->get_region_boundary(r, corners)) continue;
            if (r == mesh.m_activeRegion) element->get_region_polygon(corners, active);
            Vec3d x, n;
            if (undefinedAt(r) && element->get_region_plane(r, x, n))
                b.addArrow(b.plainLines, element_overlay_f(x), element_overlay_f(-0.2 * n), overlayColor(11, 1.0f),
                           0.75f);
        }

        // Ticks at the planar regions the sides are attached to.
        const RegionGraphView* graph = tool.regionGraph();
        for (int r = 0; r < 4 && std::size_t(r) < mesh.m_regionStates.size(); ++r) {
            const int i = mesh.m_regionStates[std::size_t(r)].regionIndex;
            if (i < 0 || !graph || std::uint64_t(i) >= graph->node_count()) continue;
            const Vec3d q = graph->plane_point(std::uint64_t(i));
            const Vec3d m = graph->plane_normal(std::uint64_t(i));
            b.addSegment(b.lines, element_overlay_f(q), element_overlay_f(q + 0.1 * m), elementRegionTickColor(i),
                         4.0f);
        }

        // The active region in white, with Control its plane shaded.
        element_overlay_polygon(b, active, overlayColor(0, 0.7f), 8.0f, 4.0f);
        Vec3d c, n;
        if (active.points.size() >= 3 && active.get_plane(c, n) && (tool.modifiers() & InteractionBase::ModControl))
            b.appendShadeSquare(c, n);
    }

    if (tool.mousePosition3DValid()) {
        if (tool.dragging())
            b.addPoint(tool.mousePosition3D(), overlayColor(5, 0.8f), 6.0f);
        else
            b.placeSphere(tool.mousePosition3D(), true, float(tool.radius()));
    }

    TriMeshd& shade = b.shadeMesh.mesh;
    b.shadeMesh.set = shade.n_vertices() > 0;
    if (b.shadeMesh.set) {
        shade.request_face_normals();
        shade.update_face_normals();
    }
}

void createPickerRenderObjects(PickerRenderObjects& record, const ModelingElementsPicker& tool)
{
    buildAndUploadToolOverlay(record, tool);
}

}  // namespace Xol
