/*
 * Places parallel planes for 2-D sketches and cuts a mesh with such a plane. Both tools take their
 * buttons and hints from the shared helpers at the top and listen to signalNewPlaneAdded of their
 * base class: the mesh tool passes each added plane on, the projection tool waits until two are
 * stored. The cut has two routes behind intersect_mesh_with_plane, unconnected segments face by
 * face or connected polylines traced along the boundary of the split mesh.
 * getIntersectionPolylines takes the second route and needs state 2 and a stored plane 0.
 */
#include "Interaction/SketchCutPlanePickers.h"

#include "Geometry/MeshBoundaryLoops.h"
#include "Geometry/MeshPlaneCut.h"
#include "Interaction/ToolPanel.h"
#include "Interaction/ToolServices.h"

#include <QCoreApplication>

#include <cmath>

namespace Xol {

namespace {

// A boundary vertex this close to the plane lies on it.
constexpr double kSketchOnPlaneTolerance = 1e-4;
// The vertex snapping tolerance of the split.
constexpr double kSketchSplitTolerance = 0.0001;

// Does nothing without a panel, so both tools can be built with a null hud. The callbacks run when
// a button is pressed, so they have to read the tool's values then and not capture them at
// construction.
void sketch_add_buttons(CutPlaneRegionPicker* tool, ToolPanel* hud, const std::function<void()>& accept,
                        const std::function<void()>& reset, const std::function<void()>& flip)
{
    if (!hud) return;
    hud->addButton("button_reset", tool, reset);
    hud->addButton("button_accept", tool, accept);
    hud->addButton("button_negate_axis", tool, flip);
}

// Looks the text up at run time. The callers wrap their literals in QT_TRANSLATE_NOOP, which only
// marks them for extraction, and the context there must equal the one used here or the translation
// is not found.
QString sketch_tr(const char* text) { return QCoreApplication::translate("Xol::CutPlaneRegionPicker", text); }

// The buttons and hints of both sketch pickers; offsetLine is the first hint while offsetting.
// The shared texts are translated in one context of their own.
void sketch_update_help(CutPlaneRegionPicker& tool, ToolPanel* hud, const QString& offsetLine)
{
    if (!hud) return;
    // State 0 offers only the base-plane hint, state 2 the offset hints and the accept button. In
    // any other state the hints are just cleared, while reset and negate stay visible.
    const int state = tool.state();
    hud->setButtonVisible("button_reset", state != 0);
    hud->setButtonVisible("button_negate_axis", state != 0);
    hud->setButtonVisible("button_accept", state == 2);
    hud->removeHints();
    if (state == 0) {
        hud->addHint({sketch_tr(QT_TRANSLATE_NOOP("Xol::CutPlaneRegionPicker", "Select a base plane"))});
    } else if (state == 2) {
        hud->addHint({offsetLine});
        hud->addHint({sketch_tr(QT_TRANSLATE_NOOP("Xol::CutPlaneRegionPicker", "Drag plane directly to a picked point")), 2});
        // The field follows the drag only while the button is down, so a typed value is not
        // overwritten. This must precede displayText below, or the hint would show the value from
        // before.
        if (tool.buttonDown()) tool.lengthInput().setValue(tool.currentOffset());
        hud->addHint({tool.lengthInput().displayText(), 0, sketch_tr(QT_TRANSLATE_NOOP("Xol::CutPlaneRegionPicker", "Plane offset")), 1, 42});
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Mesh intersection

CutPlanePickerMeshIntersection::CutPlanePickerMeshIntersection(const ViewState* view, const PointData* data,
                                                               const RegionGraphView* graph,
                                                               ObjectPrimitiveColorPicking* picking,
                                                               const ReferenceFrame* frame, ToolPanel* hud)
    : CutPlaneRegionPicker(view, data, graph, picking, frame, RegionPicker::kUnbounded), mp_hud(hud)
{
    // The accept callback reads m_currentOffset at the moment of the press, so it accepts the
    // offset reached by then.
    sketch_add_buttons(
        this, mp_hud, [this] { slotOffsetValueAccepted(m_currentOffset); }, [this] { slotReset(); },
        [this] { slotFlipOrientation(); });
    CutPlaneRegionPicker::reset();
    connect(this, &CutPlaneRegionPicker::signalNewPlaneAdded, this, &CutPlanePickerMeshIntersection::slotNewPlaneAdded);
    if (mp_hud) {
        mp_hud->showHud();
        mp_hud->removeHints();
    }
    // Has to follow removeHints, which would wipe the hints written here.
    updateHelpText();
}

void CutPlanePickerMeshIntersection::slotNewPlaneAdded()
{
    emit signalPlaneSelected();
}

void CutPlanePickerMeshIntersection::slotReset()
{
    // This class does not override reset, so the slot refreshes the help itself, and does so
    // afterwards because the texts depend on the new state.
    reset();
    updateHelpText();
}

void CutPlanePickerMeshIntersection::slotFlipOrientation()
{
    m_orientation = -m_orientation;
    emit signalChanged();
}

void CutPlanePickerMeshIntersection::updateHelpText()
{
    sketch_update_help(*this, mp_hud,
                       tr("Offset the plane by dragging it or enter an offset value"));
}

bool CutPlanePickerMeshIntersection::getIntersectionPolylines(std::vector<std::shared_ptr<PolyLine3f>>& out) const
{
    Plane plane;
    // Leaves before out is touched. Only stored plane 0 is cut, not the offset still being
    // dragged, and later planes have no influence on the result.
    if (m_state != 2 || !getPlane(0, plane)) return false;
    return intersect_meshes_with_plane(*this, out, plane.point(), plane.normal(), false);
}

// ---------------------------------------------------------------------------------------------
// Point projection

CutPlanePickerPointProjection::CutPlanePickerPointProjection(const ViewState* view, const PointData* data,
                                                             const RegionGraphView* graph,
                                                             ObjectPrimitiveColorPicking* picking,
                                                             const ReferenceFrame* frame, ToolPanel* hud)
    : CutPlaneRegionPicker(view, data, graph, picking, frame, 2), mp_hud(hud)
{
    if (mp_hud) mp_hud->resetHud();
    sketch_add_buttons(
        this, mp_hud, [this] { slotOffsetValueAccepted(m_currentOffset); }, [this] { slotReset(); },
        [this] { slotFlipOrientation(); });
    // Names the base version, since a plain reset() would run this class's override and its help
    // update as well.
    CutPlaneRegionPicker::reset();
    updateHelpText();
    connect(this, &CutPlaneRegionPicker::signalNewPlaneAdded, this, &CutPlanePickerPointProjection::slotNewPlaneAdded);
    if (mp_hud) {
        mp_hud->showHud();
        mp_hud->removeHints();
    }
    updateHelpText();
}

void CutPlanePickerPointProjection::reset()
{
    // The base goes first because the help text is chosen from the state it leaves behind. Being
    // an override, this also refreshes the hints when reset is called through a base pointer.
    CutPlaneRegionPicker::reset();
    updateHelpText();
}

void CutPlanePickerPointProjection::slotNewPlaneAdded()
{
    // The first stored plane emits nothing, because a slab needs both bounds.
    if (m_offsets.size() == 2) emit signalPlanesSelected();
}

void CutPlanePickerPointProjection::slotReset()
{
    // Removes the newest plane and starts over only when none is left. With two planes stored, the
    // first press leaves one, the second leaves none, and the third resets the tool.
    if (m_offsets.empty()) {
        reset();
        return;
    }
    m_offsets.pop_back();
    emit signalChanged();
    updateHelpText();
}

void CutPlanePickerPointProjection::slotFlipOrientation()
{
    m_orientation = -m_orientation;
    emit signalChanged();
}

void CutPlanePickerPointProjection::updateHelpText()
{
    // With one offset stored, the plane now being moved is the second.
    const QString which = m_offsets.size() == 1 ? tr("second") : tr("first");
    sketch_update_help(*this, mp_hud,
                       tr("Offset the %1 plane by dragging it or enter an offset value").arg(which));
}

// ---------------------------------------------------------------------------------------------
// Plane intersection

namespace {

// Works face by face without joining anything, so neighbouring segments share end positions but no
// connectivity. A normal that is not of unit length scales the distances but leaves their signs
// unchanged.
void sketch_face_segments(const TriMeshd& mesh, std::vector<std::shared_ptr<PolyLine3f>>& out, const Vec3d& o,
                          const Vec3d& n)
{
    // Signed distances once per vertex; a face is looked at only when they change sign on it.
    const size_t nv = mesh.n_vertices();
    std::vector<double> dist(nv);
    for (size_t i = 0; i < nv; ++i) dist[i] = (mesh.point(OpenMesh::VertexHandle(int(i))) - o) | n;
    // Strict on both sides: a distance of exactly 0 is not a change of sign, so a face that merely
    // touches the plane gives no segment.
    const auto crosses = [](double da, double db) { return (da < 0.0 && db > 0.0) || (da > 0.0 && db < 0.0); };

    const double no = n | o;
    Vec3d crossings[3];
    for (const auto f : mesh.faces()) {
        const OpenMesh::HalfedgeHandle h0 = mesh.halfedge_handle(f);
        const OpenMesh::HalfedgeHandle h1 = mesh.next_halfedge_handle(h0);
        const OpenMesh::HalfedgeHandle h2 = mesh.next_halfedge_handle(h1);
        // h2 ends where h0 starts, so d0, d1 and d2 belong to the corners in walking order.
        const double d0 = dist[size_t(mesh.to_vertex_handle(h2).idx())];
        const double d1 = dist[size_t(mesh.to_vertex_handle(h0).idx())];
        const double d2 = dist[size_t(mesh.to_vertex_handle(h1).idx())];
        if (!crosses(d0, d1) && !crosses(d1, d2) && !crosses(d2, d0)) continue;

        int count = 0;
        // OpenMesh numbers the two halves of an edge 2e and 2e+1, so clearing the lowest bit maps
        // 6 and 7 both to 6. The two faces at an edge therefore compute the crossing from the same
        // end a and get the identical point.
        for (const auto h : mesh.fh_range(f)) {
            // The edge's ends as the targets of its two halfedges.
            const OpenMesh::HalfedgeHandle e0(h.idx() & ~1);
            const OpenMesh::VertexHandle va = mesh.to_vertex_handle(e0);
            const OpenMesh::VertexHandle vb = mesh.from_vertex_handle(e0);
            if (!crosses(dist[size_t(va.idx())], dist[size_t(vb.idx())])) continue;
            const Vec3d& a = mesh.point(va);
            Vec3d l = mesh.point(vb) - a;
            const double len = l.norm();
            // A very short edge keeps its raw vector, which avoids dividing by a length near zero.
            if (len > 1e-6) l /= len;
            const double nl = n | l;
            // Skips edges almost parallel to the plane, where the division below would blow up.
            if (std::abs(nl) < 0.001) continue;
            // Solves n·(a + t·l) = n·o for t. With n = (0,0,1), o at height 1, a at the origin and
            // l = (0.6,0,0.8), nl is 0.8, t is 1.25 and the point is (0.75,0,1).
            if (count < 3) crossings[count] = a + ((no - (n | a)) / nl) * l;
            ++count;
        }
        if (count != 2) continue;
        auto segment = std::make_shared<PolyLine3f>();
        segment->add_point(Vec3f(crossings[0]));
        segment->add_point(Vec3f(crossings[1]));
        segment->closed = false;
        out.push_back(std::move(segment));
    }
}

// Splits a copy of the mesh and reads the cut from the boundary loops of the lower part. Boundary
// stretches off the plane, such as the rim of an open mesh, are left out.
void sketch_plane_polylines(const TriMeshd& mesh, std::vector<std::shared_ptr<PolyLine3f>>& out, const Vec3d& o,
                            const Vec3d& n)
{
    const double nn = n.norm();
    if (nn <= 0.0) return;
    // The tolerance test needs true distances, so it uses the unit normal, whatever length n has.
    const Vec3d unit = n / nn;

    TriMeshd lower, upper;
    split_mesh_by_plane(mesh, lower, upper, o, n, kSketchSplitTolerance);
    lower.request_face_normals();
    lower.update_face_normals();

    std::vector<std::vector<int>> loops;
    get_boundary_loops(lower, loops);
    for (const std::vector<int>& loop : loops) {
        const size_t m = loop.size();
        if (m == 0) continue;
        std::vector<Vec3d> points(m);
        std::vector<char> on(m);
        for (size_t i = 0; i < m; ++i) {
            // Each loop entry is a halfedge index, and the start vertex of each halfedge gives
            // every corner of the loop once.
            points[i] = lower.point(lower.from_vertex_handle(OpenMesh::HalfedgeHandle(loop[i])));
            on[i] = std::abs((points[i] - o) | unit) <= kSketchOnPlaneTolerance;
        }
        bool allOn = true;
        for (char c : on) allOn = allOn && c;
        if (allOn) {
            auto polyline = std::make_shared<PolyLine3f>();
            for (const Vec3d& p : points) polyline->add_point(Vec3f(p));
            polyline->closed = true;
            out.push_back(std::move(polyline));
            continue;
        }
        // Starts at the first vertex on the plane whose predecessor is off it, so a run across
        // index 0 stays whole. For on = 1,1,0,0,1 the start is 4, and the walk 4,0,1 gives one
        // polyline of three points.
        size_t start = m;
        for (size_t j = 0; j < m; ++j)
            if (on[j] && !on[(j + m - 1) % m]) {
                start = j;
                break;
            }
        if (start == m) {
            diag().err("Could not find first polyline segment");
            continue;
        }
        std::shared_ptr<PolyLine3f> open;
        for (size_t k = 0; k < m; ++k) {
            const size_t i = (start + k) % m;
            // The first vertex on the plane opens a polyline and the first one off it ends that
            // polyline, so one loop can yield several.
            if (on[i]) {
                if (!open) {
                    open = std::make_shared<PolyLine3f>();
                    open->closed = false;
                }
                open->add_point(Vec3f(points[i]));
            } else if (open) {
                if (!open->empty()) out.push_back(open);
                open.reset();
            }
        }
        if (open && !open->empty()) out.push_back(open);
    }
}

}  // namespace

// A zero normal leaves out empty on both routes, so the result is false.
bool intersect_mesh_with_plane(const TriMeshd& mesh, std::vector<std::shared_ptr<PolyLine3f>>& out, const Vec3d& o,
                               const Vec3d& n, bool perFaceSegments)
{
    out.clear();
    if (perFaceSegments)
        sketch_face_segments(mesh, out, o, n);
    else
        sketch_plane_polylines(mesh, out, o, n);
    return !out.empty();
}

bool intersect_meshes_with_plane(const CutPlanePickerMeshIntersection& tool,
                                 std::vector<std::shared_ptr<PolyLine3f>>& out, const Vec3d& o, const Vec3d& n,
                                 bool perFaceSegments)
{
    return intersect_mesh_with_plane(tool.mesh(), out, o, n, perFaceSegments);
}

}  // namespace Xol
