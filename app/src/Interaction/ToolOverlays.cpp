/*
 * Turns the state of the active tool into overlay points, lines and a cursor sphere.
 * updatePickerRenderObjects starts a build from the record, buildOverlayForTool finds the tool's
 * class and calls the matching buildToolOverlay, and the result is uploaded only when a class
 * matched. The builders for splitting edges and correcting nodes also write to the surface
 * elements, switching them on or off and setting state bit 1, so building an overlay changes more
 * than the overlay. They clear old marks before setting new ones, and that order has to stay.
 */
#include "Interaction/ToolOverlays.h"

#include "Data/SurfaceElement.h"
#include "Geometry/Polygon3D.h"
#include "Interaction/Cleanup.h"
#include "Interaction/ClipPlanePicker.h"
#include "Interaction/ConstructionPlanePicker.h"
#include "Interaction/DataCrop.h"
#include "Interaction/FloorPlanSelection.h"
#include "Interaction/InteractionToolOverlays.h"
#include "Interaction/MeasurementRuler.h"
#include "Interaction/ModelingElementsPicker.h"
#include "Interaction/ModelingExtrude.h"
#include "Interaction/ModelingIntersect.h"
#include "Interaction/ModelingNodeCorrect.h"
#include "Interaction/ModelingPolygonDefine.h"
#include "Interaction/ModelingScenePointDefine.h"
#include "Interaction/ModelingSplitEdge.h"
#include "Interaction/ModelingStairs.h"
#include "Interaction/ObjectSelection.h"
#include "Interaction/PolygonProject.h"
#include "Interaction/RefCoordSystemPicker.h"
#include "Interaction/SketchCutPlanePickers.h"

#include <set>

namespace Xol {

namespace {

Vec3f tool_overlay_f(const Vec3d& v)
{
    return Vec3f(float(v[0]), float(v[1]), float(v[2]));
}

// A snapping target is offered: snapping active and at least one candidate.
bool tool_overlay_snap_offered(const CornerPicker& tool)
{
    return tool.isSnappingActive() && tool.snapping().candidate_count() > 0;
}

// The cursor sphere of the point-placing tools: moved to the 3-D mouse position outside free
// mode, shown at the tool radius while no snapping target is offered.
void tool_overlay_point_sphere(OverlayBuild& b, const CornerPicker& tool)
{
    if (tool.freeMode() || !tool.mousePosition3DValid()) return;
    b.placeSphere(tool.mousePosition3D(), !tool_overlay_snap_offered(tool), float(tool.radius()));
}

// Every boundary of the element as white lines (size 2) and markers (size 6).
void tool_overlay_outline(OverlayBuild& b, const SurfaceElement& element)
{
    const Vec4f c = overlayColor(0, 0.8f);
    for (const SurfaceBoundary& boundary : element.boundaries) b.addLoop(boundary.vertices, c, 6.0f, c, 2.0f);
}

// The insertion or move target: the snapping candidate, else the corner. False without one.
bool tool_overlay_target(OverlayBuild& b, const CornerPicker& tool, Vec3f& target)
{
    // Candidate 0 exists here because an offered target implies a count above zero. The early
    // return keeps the corner marking out of the picture while snapping decides the target.
    if (tool_overlay_snap_offered(tool)) {
        target = tool.snapping().get_candidate(0)->position;
        b.addPoint(target, overlayColor(9, 0.8f), 20.0f);
        return true;
    }
    // The corner-picker part marks the corner itself (palette entry 5, size 8 or 6).
    addCornerPickerOverlay(b, tool);
    // On false the target must not be used. The edge tool then falls back to its insertion point,
    // and the node tool draws the boundary in its present shape.
    return tool.computeCorner(target);
}

// Gives null for a missing element or an index outside the list, so callers need one test only.
// The pointer leads into the element's own vector and holds only as long as that vector is not
// resized.
const SurfaceBoundary* tool_overlay_boundary(const SurfaceElement* element, int index)
{
    if (!element || index < 0 || std::size_t(index) >= element->boundaries.size()) return nullptr;
    return &element->boundaries[std::size_t(index)];
}

}  // namespace

void buildToolOverlay(OverlayBuild& b, const ModelingScenePointDefine& tool)
{
    b.depthOffsets = OverlayBuild::DepthOffsets{0.1f, 0.0f, 0.06f, 0.05f, 0.0f};
    for (const ConstraintVertex& p : tool.points())
        b.addPoint(tool_overlay_f(p.position), overlayColor(9, 0.8f), 12.0f);
    // The corner marking gives way as soon as a snapping target is offered.
    if (!tool_overlay_snap_offered(tool)) addCornerPickerOverlay(b, tool);
    tool_overlay_point_sphere(b, tool);
}

void buildToolOverlay(OverlayBuild& b, const ModelingPolygonDefine& tool)
{
    b.depthOffsets = OverlayBuild::DepthOffsets{0.1f, 0.0f, 0.06f, 0.05f, 0.0f};
    Vec4f vertexColor = overlayColor(9, 1.0f);
    bool closing = false;
    const SnappingPoints& snapping = tool.snapping();
    // The count guards get_candidate(0). Closing is decided even while snapping is inactive; only
    // the large marker depends on isSnappingActive.
    if (snapping.candidate_count() > 0) {
        if (tool.isFirstVertexSnapped()) {
            closing = true;
            vertexColor = overlayColor(8, 1.0f);
        }
        if (tool.isSnappingActive()) {
            Vec4f c = vertexColor;
            c[3] = 0.8f;
            b.addPoint(snapping.get_candidate(0)->position, c, 20.0f);
        }
    }
    // While closing, the corner marking is dropped here and the line to the corner at the end,
    // since the outline already returns to its first vertex.
    if (!closing && !tool_overlay_snap_offered(tool)) addCornerPickerOverlay(b, tool);
    tool_overlay_point_sphere(b, tool);

    const std::vector<ConstraintVertex>& vertices = tool.vertices();
    const std::size_t n = vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3f v = tool_overlay_f(vertices[i].position);
        b.addPoint(v, vertexColor, 12.0f);
        // The wrap to vertex 0 happens only when closing. Four vertices give the segments 0-1, 1-2
        // and 2-3, and closing adds 3-0.
        if (i + 1 < n || closing)
            b.addSegment(b.lines, v, tool_overlay_f(vertices[(i + 1) % n].position), vertexColor, 8.0f);
    }

    Polygon3D polygon;
    for (const ConstraintVertex& v : vertices) polygon.add_point(tool_overlay_f(v.position));
    Vec3d centre, normal;
    // centre and normal have values only after get_plane succeeds, so they are read only for a
    // nonzero orientation. Fewer than three vertices, no plane or an orientation of 0 all mean
    // that no arrow is drawn.
    const int orientation = n >= 3 && polygon.get_plane(centre, normal) ? tool.computePolygonOrientation() : 0;
    if (orientation != 0) {
        // Two reversals can act on the arrow: orientation 2 negates the normal, and a flip makes
        // the length negative. Together they cancel out. A flip alone puts the end of the shaft at
        // -0.28 and the tip at -0.4 along the normal.
        if (orientation == 2) normal = -normal;
        const bool flipped = tool.flipOrientation();
        const Vec4f c = flipped ? overlayColor(11, 1.0f) : overlayColor(9, 1.0f);
        const double length = flipped ? -0.4 : 0.4;
        const Vec3f c0 = tool_overlay_f(centre);
        const Vec3f shaft = tool_overlay_f(centre + normal * (0.7 * length));
        b.addSegment(b.plainLines, c0, shaft, c, 8.0f);
        b.addSegment(b.plainLines, shaft, tool_overlay_f(centre + normal * length), c, 20.0f, 1.0f);
    }

    // Previews the next edge from the last vertex to the present corner, and is left out when no
    // corner can be computed.
    Vec3f corner;
    if (n > 0 && !closing && tool.computeCorner(corner))
        b.addSegment(b.lines, tool_overlay_f(vertices.back().position), corner, overlayColor(5, 1.0f), 2.0f);
}

void buildToolOverlay(OverlayBuild& b, const ModelingSplitEdge& tool)
{
    b.depthOffsets = OverlayBuild::DepthOffsets{0.1f, 0.0f, 0.06f, 0.05f, 0.0f};
    const SurfaceBoundaryTree& tree = tool.boundaryTree();
    // Marks left by the previous hover would stay on without this pass. The tool is const, but its
    // elements are reached through shared pointers and can still be changed.
    for (const std::shared_ptr<SurfaceElement>& element : tree.elements())
        if (element) element->set_all_state_bit1(false);

    // Resolves an edge number to its boundary and puts the index of the edge's first vertex into
    // start. It returns null for indices out of range; a negative vertex index becomes a huge
    // unsigned value and fails the final comparison. A non-null result has at least one vertex, so
    // the modulo by its size is valid in the callers.
    auto boundaryOf = [&](std::size_t edge, std::size_t& start) -> SurfaceBoundary* {
        const SurfaceBoundaryTree::EdgeDescription d = tree.edge_segment(int32_t(edge));
        if (d.element_index < 0 || std::size_t(d.element_index) >= tree.elements().size()) return nullptr;
        SurfaceElement* element = tree.elements()[std::size_t(d.element_index)].get();
        if (!element || d.boundary_index < 0 || std::size_t(d.boundary_index) >= element->boundaries.size())
            return nullptr;
        SurfaceBoundary* boundary = &element->boundaries[std::size_t(d.boundary_index)];
        start = std::size_t(d.vertex_index);
        return start < boundary->vertices.size() ? boundary : nullptr;
    };

    // Nothing is selected yet, so this is the hover stage. The elements are enabled again because
    // the stage below disables them all on its builds.
    if (tool.selectedEdges().empty()) {
        for (const std::shared_ptr<SurfaceElement>& element : tree.elements())
            if (element) element->set_enabled(true);
        if (!tool.hoverEdges().empty()) {
            const Vec4f line = overlayColor(9, 1.0f), marker = overlayColor(9, 0.8f);
            b.addPoint(tool.insertPoint(), marker, 20.0f);
            for (std::size_t edge : tool.hoverEdges()) {
                std::size_t e = 0;
                SurfaceBoundary* boundary = boundaryOf(edge, e);
                if (!boundary) continue;
                const std::size_t n = boundary->vertices.size();
                const Vec3f a = tool_overlay_f(boundary->vertices[e].position);
                // The last edge wraps round: in a boundary of four, edge 3 joins vertices 3 and 0.
                const Vec3f c = tool_overlay_f(boundary->vertices[(e + 1) % n].position);
                b.addSegment(b.lines, a, c, line, 8.0f);
                b.addPoint(a, marker, 12.0f);
                b.addPoint(c, marker, 12.0f);
                // Marks the whole boundary that holds the edge, not just the edge.
                boundary->set_all_state_bit1(true);
            }
        } else if (tool.hoverPointValid()) {
            // The sphere at the hover point appears only when no edge is hovered.
            b.placeSphere(tool.hoverPoint(), true, float(tool.radius()));
        }
        return;
    }

    // A set, because several selected edges can belong to one element, whose outline is to be
    // drawn once.
    std::set<int> owners;
    for (std::size_t edge : tool.selectedEdges()) owners.insert(tree.edge_segment(int32_t(edge)).element_id);
    for (const std::shared_ptr<SurfaceElement>& element : tree.elements()) {
        if (!element) continue;
        // All elements are switched off while an edge is being split; outlines stand in for the
        // owners of the selected edges.
        element->set_enabled(false);
        if (owners.count(element->id)) tool_overlay_outline(b, *element);
    }
    Vec3f target;
    // With neither a snapping candidate nor a corner, the stored insertion point serves as target
    // and needs its own marker, as the helper has not drawn one there.
    if (!tool_overlay_target(b, tool, target)) {
        target = tool.insertPoint();
        b.addPoint(target, overlayColor(9, 0.8f), 20.0f);
    }
    const Vec4f green = overlayColor(9, 0.8f), blue = overlayColor(8, 0.8f);
    for (std::size_t edge : tool.selectedEdges()) {
        std::size_t e = 0;
        const SurfaceBoundary* boundary = boundaryOf(edge, e);
        if (!boundary) continue;
        const std::size_t n = boundary->vertices.size();
        // Shows each boundary as it would look with the target inserted. For n = 4 and e = 1,
        // vertices 1 and 2 are green, the edge 1-2 is replaced by 1-target and target-2, and the
        // other three edges stay blue.
        for (std::size_t l = 0; l < n; ++l) {
            const Vec3f v = tool_overlay_f(boundary->vertices[l].position);
            const Vec3f next = tool_overlay_f(boundary->vertices[(l + 1) % n].position);
            b.addPoint(v, (l == e || l == (e + 1) % n) ? green : blue, 12.0f);
            if (l == e) {
                b.addSegment(b.lines, v, target, green, 8.0f);
                b.addSegment(b.lines, target, next, green, 8.0f);
            } else {
                b.addSegment(b.lines, v, next, blue, 8.0f);
            }
        }
    }
    if (!tool.freeMode() && tool.mousePosition3DValid())
        b.placeSphere(tool.mousePosition3D(), true, float(tool.radius()));
}

void buildToolOverlay(OverlayBuild& b, const ModelingNodeCorrect& tool)
{
    b.depthOffsets = OverlayBuild::DepthOffsets{0.1f, 0.0f, 0.06f, 0.05f, 0.0f};
    // Starts from all elements off and unmarked. The branch without a selection enables them
    // again; with a selection they stay off and outlines replace them.
    for (const auto& [id, element] : tool.elements()) {
        if (!element) continue;
        element->set_enabled(false);
        element->set_all_state_bit1(false);
    }
    // Gives null for an id that is not in the map, and the callers then skip that vertex.
    const auto elementOf = [&](int id) -> SurfaceElement* {
        const auto it = tool.elements().find(id);
        return it == tool.elements().end() ? nullptr : it->second.get();
    };

    const std::vector<SurfaceElementSnappingPoint>& selected = tool.selectedVertices();
    if (selected.empty()) {
        for (const auto& [id, element] : tool.elements())
            if (element) element->set_enabled(true);
        // No vertex is fixed yet, so the candidates are marked together with the entire boundary
        // each one lies on.
        for (const SurfaceElementSnappingPoint& p : tool.collectSelectedVertices()) {
            b.addPoint(p.position, overlayColor(9, 0.8f), 20.0f);
            SurfaceElement* element = elementOf(p.id);
            if (element && p.boundary >= 0 && std::size_t(p.boundary) < element->boundaries.size())
                element->boundaries[std::size_t(p.boundary)].set_all_state_bit1(true);
        }
    } else {
        // Two selected vertices of one element would otherwise draw its outline twice.
        std::set<int> owners;
        for (const SurfaceElementSnappingPoint& p : selected) owners.insert(p.id);
        for (int id : owners)
            if (const SurfaceElement* element = elementOf(id)) tool_overlay_outline(b, *element);
        Vec3f target;
        const bool hasTarget = tool_overlay_target(b, tool, target);
        const Vec4f green = overlayColor(9, 0.8f), blue = overlayColor(8, 0.8f);
        for (const SurfaceElementSnappingPoint& p : selected) {
            const SurfaceBoundary* boundary = tool_overlay_boundary(elementOf(p.id), p.boundary);
            if (!boundary) continue;
            const std::size_t n = boundary->vertices.size();
            const std::size_t s = std::size_t(p.vertex);
            // Edges away from vertex s stay blue. For n = 4 and s = 1 with a target, 2-3 and 3-0
            // are blue, 0-target and target-2 are green, and vertex 1 itself gets no blue marker.
            // Without a target, the edges 0-1 and 1-2 are drawn green in place and vertex 1 gets
            // the larger marker.
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t next = (k + 1) % n;
                const Vec3f v = tool_overlay_f(boundary->vertices[k].position);
                const Vec3f w = tool_overlay_f(boundary->vertices[next].position);
                if (k != s && next != s) b.addSegment(b.lines, v, w, blue, 8.0f);
                if (hasTarget) {
                    if (k != s) b.addPoint(v, blue, 12.0f);
                    if (k == s) b.addSegment(b.lines, target, w, green, 4.0f);
                    if (next == s) b.addSegment(b.lines, v, target, green, 4.0f);
                } else {
                    b.addPoint(v, k == s ? green : blue, k == s ? 20.0f : 12.0f);
                    if (k == s || next == s) b.addSegment(b.lines, v, w, green, 4.0f);
                }
            }
        }
    }
    // The sphere is placed in both stages but shown only while snapping is active or a vertex is
    // selected.
    if (!tool.freeMode() && tool.mousePosition3DValid())
        b.placeSphere(tool.mousePosition3D(), tool.isSnappingActive() || !selected.empty(), float(tool.radius()));
}

// These overloads are chosen by the static type of the tool. A caller holding only an
// InteractionBase pointer goes through updatePickerRenderObjects, which finds the class at run
// time.
void createPickerRenderObjects(PickerRenderObjects& record, const ModelingPolygonDefine& tool)
{
    buildAndUploadToolOverlay(record, tool);
}
void createPickerRenderObjects(PickerRenderObjects& record, const ModelingScenePointDefine& tool)
{
    buildAndUploadToolOverlay(record, tool);
}
void createPickerRenderObjects(PickerRenderObjects& record, const ModelingSplitEdge& tool)
{
    buildAndUploadToolOverlay(record, tool);
}
void createPickerRenderObjects(PickerRenderObjects& record, const ModelingNodeCorrect& tool)
{
    buildAndUploadToolOverlay(record, tool);
}

namespace {

// The first of the tool classes that `tool` is builds the overlay.
template <class... Tools>
bool buildOverlayForFirstClass(OverlayBuild& build, const InteractionBase* tool)
{
    // A failed cast gives null and thus false, which lets the fold below try the next class. The
    // fold runs left to right and stops at the first success, so the order of the template
    // arguments is the priority.
    const auto tryClass = [&](const auto* typed) {
        if (!typed) return false;
        buildToolOverlay(build, *typed);
        return true;
    };
    return (tryClass(qobject_cast<const Tools*>(tool)) || ...);
}

}  // namespace

bool buildOverlayForTool(OverlayBuild& build, const InteractionBase* tool)
{
    // The viewer's order of tool classes; the classes without an overlay of their own yet
    // keep the previous overlay.
    if (!tool) return false;
    // qobject_cast also succeeds for a base class, so a derived tool has to stand before its base.
    // FloorPlanSelection is drawn through the PolygonProject helper as one of its kind; listed
    // after PolygonProject, it would never reach its own overlay.
    return buildOverlayForFirstClass<ObjectSelection, RefCoordSystemPicker, ClipPlanePicker, ModelingPolygonDefine,
                                     ModelingScenePointDefine, ModelingElementsPicker, ModelingNodeCorrect,
                                     ModelingSplitEdge, ModelingIntersect,
                                     CutPlanePickerMeshIntersection, FloorPlanSelection, PolygonProject,
                                     CutPlanePickerPointProjection, DataCrop, MeasurementsRuler, Cleanup,
                                     ConstructionPlanePicker, ModelingExtrude, ModelingStairs>(build, tool);
}

bool updatePickerRenderObjects(PickerRenderObjects& record, const InteractionBase* tool)
{
    OverlayBuild build = overlayBuildFor(record);
    // Returning before the upload leaves the record as it was when the tool is null or of a class
    // not listed.
    if (!buildOverlayForTool(build, tool)) return false;
    upload(record, build);
    return true;
}

}  // namespace Xol
