/*
 * Collects the corners of a planar polygon and hands out the finished list in a settled
 * orientation. A press leads through signalCornerSet to slotAddPolygonVertex, which appends the
 * vertex or, if the cursor is snapped to the first one, calls slotEndPolygon. That method asks
 * about a duplicated end point, orders the vertices, clears the list and emits the result. A
 * grabbed plane is carried from vertex to vertex in m_constraints, and with rolling on the latest
 * third plane goes with it. The toggle methods hold the button states and pass them to the slots
 * that act on them.
 */
#include "Interaction/ModelingPolygonDefine.h"

#include "Geometry/PlaneIntersection.h"
#include "Geometry/Polygon3D.h"
#include "Interaction/ToolPanel.h"
#include "Interaction/ToolServices.h"
#include "Interaction/ViewStateProjection.h"

#include <QPointer>
#include <Qt>

#include <algorithm>
#include <array>
#include <cmath>

namespace Xol {

namespace {

Vec3f polygon_tool_f(const Vec3d& v)
{
    return Vec3f(float(v[0]), float(v[1]), float(v[2]));
}

bool polygon_tool_finite(const Vec3d& v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Centroid and normal of the single-precision polygon through the positions.
bool polygon_tool_plane(const std::vector<ConstraintVertex>& vertices, Vec3d& centroid, Vec3d& normal)
{
    Polygon3D polygon;
    for (const ConstraintVertex& v : vertices) polygon.add_point(polygon_tool_f(v.position));
    return polygon.get_plane(centroid, normal);
}

// The index of the largest value; on ties the later index (the last after an ascending sort).
template <std::size_t N>
int polygon_tool_argmax(const std::array<double, N>& values, const std::array<int, N>& indices)
{
    // With values 0.2, 0.9, 0.9 and indices 0, 1, 2 the >= moves best on to the last entry, so the
    // result is 2.
    std::size_t best = 0;
    for (std::size_t i = 1; i < N; ++i)
        if (values[i] >= values[best]) best = i;
    return indices[best];
}

}  // namespace

ModelingPolygonDefine::ModelingPolygonDefine(const ViewState* view, const PointData* data,
                                             const RegionGraphView* graph, ObjectPrimitiveColorPicking* picking,
                                             ToolPanel* panel)
    : CornerPickingTool(view, data, graph, picking, kCornerToolLimits.minAngleDeg, kCornerToolLimits.maxConstraints),
      mp_hud(panel)
{
    if (mp_hud) {
        mp_hud->resetHud();
        mp_hud->addButton("button_end_polygon", this, [this] { slotEndPolygon(); });
        mp_hud->addButton("button_grab_plane_constraint", this, [this] { toggleGrabPlane(); });
        mp_hud->addButton("button_rolling_plane_constraint", this, [this] { toggleRollingPlane(); });
        mp_hud->addButton("button_perpendicular_plane_constraint", this,
                          [this] { slotPerpendicularConstraintClicked(); });
    }
    addConstraintButtons(mp_hud, [this] { slotRemoveLastConstraint(); });
    if (mp_hud) {
        mp_hud->addButton("button_remove_last_vertex", this, [this] { slotRemoveLastVertex(); });
        mp_hud->addButton("button_flip_orientation", this, [this] { toggleFlip(); });
        mp_hud->addButton("user_labels_widget", this, [] {});
        // The rolling plane depends on a grabbed one, so its button stays hidden until
        // slotFixPlaneConstraint shows it.
        mp_hud->setButtonVisible("button_rolling_plane_constraint", false);
    }
    connect(this, &CornerPicker::signalCornerSet, this, &ModelingPolygonDefine::slotAddPolygonVertex);
    showToolPanel(mp_hud);
}

ModelingPolygonDefine::~ModelingPolygonDefine() = default;

void ModelingPolygonDefine::slotAddPolygonVertex(const Xol::ConstraintVertex& vertex)
{
    // Closing the polygon does not store the vertex, as it would repeat the first one.
    if (isFirstVertexSnapped()) {
        slotEndPolygon();
        return;
    }
    RegionPicker::ConstraintPtr rolled;
    // Read before the reset below. With grabbed plane A and constraints A, B, C, the next vertex
    // starts from A and C; picking D then makes A, C, D, and the one after starts from A and D.
    // Neighbouring vertices thus share a second plane besides the grabbed one.
    if (m_rollingChecked && m_constraints.size() >= 3) rolled = m_constraints[2];
    // The qualified call skips this class's own reset(), which would release the grabbed plane and
    // the flip.
    RegionPicker::reset();
    if (m_fixedConstraint) {
        m_constraints.push_back(m_fixedConstraint);
        if (rolled) m_constraints.push_back(rolled);
    }
    // The constraints are already restored here, so a rejected point does not cost the user the
    // grabbed plane.
    if (!polygon_tool_finite(vertex.position)) {
        diag().err("CornerPickerPolygonDefine: not adding. Point is not finite.");
        return;
    }
    // Neighbours this close would form an edge with almost no direction, which both the
    // perpendicular plane and the orientation votes are built on.
    if (m_vertices.size() >= 2 && float((vertex.position - m_vertices.back().position).norm()) < 0.001f) {
        diag().err("CornerPickerPolygonDefine: not adding. Close to last added point.");
        return;
    }
    m_vertices.push_back(vertex);
    updateHelpText();
    updateSnappingPoints();
    emit signalChanged();
}

void ModelingPolygonDefine::updateSnappingPoints()
{
    // Works on a copy, so closing targets do not pile up in m_snappingPoints. The first vertex is
    // appended last: with 10 base points its index is 10.
    auto list = std::make_shared<SnappingPointList>(m_snappingPoints);
    m_firstVertexSnapIndex = -1;
    if (m_vertices.size() > 1) {
        list->push_back(std::make_shared<SurfaceElementSnappingPoint>(polygon_tool_f(m_vertices.front().position), -1,
                                                                      -1, -1, nullptr));
        m_firstVertexSnapIndex = std::int64_t(list->size()) - 1;
    }
    m_snapping.set_points(std::move(list));
}

bool ModelingPolygonDefine::isFirstVertexSnapped() const
{
    if (m_snapping.candidate_count() == 0) return false;
    const int index = m_snapping.get_candidate_index(0);
    // The test against -1 matters because m_firstVertexSnapIndex is also -1 while there is no
    // closing target; two missing indices must not count as a match.
    return index != -1 && index == m_firstVertexSnapIndex;
}

void ModelingPolygonDefine::mousePress()
{
    const QPointer<ModelingPolygonDefine> alive(this);
    if (isFirstVertexSnapped()) {
        const SnappingPoint* first = m_snapping.get_candidate(0);
        // This comes back into slotAddPolygonVertex, which sees the same snap and ends the
        // polygon, so the position sent here is not stored there.
        emit signalCornerSet(ConstraintVertex(Vec3d(first->position[0], first->position[1], first->position[2])));
    } else {
        CornerPicker::mousePress();
    }
    if (alive) updateHelpText();
}

void ModelingPolygonDefine::slotEndPolygon()
{
    if (m_vertices.size() < 3) return;
    const Vec3f first = polygon_tool_f(m_vertices.front().position);
    const Vec3f last = polygon_tool_f(m_vertices.back().position);
    // An end point within the selection radius of the first is probably a second click on the same
    // corner. If the cursor is snapped to the first vertex, the polygon is being closed on purpose
    // and no question is asked.
    if ((first - last).norm() < float(m_radius) && !isFirstVertexSnapped()) {
        // The question runs a nested event loop, in which the tool may be replaced.
        const QPointer<ModelingPolygonDefine> alive(this);
        const bool remove = dialog_provider().askYesNo(
            nullptr, tr("Duplicated point?"),
            tr("Remove last point to get polygon with %1 vertices?").arg(qulonglong(m_vertices.size() - 1)));
        if (!alive) return;
        if (remove) {
            m_vertices.pop_back();
            emit signalChanged();
            if (!alive) return;
        }
    }
    // Checked again, because removing the duplicate may have left only 2 of 3 vertices. Up to this
    // point and through the two returns below, the remaining vertices are kept and the user can go
    // on.
    if (m_vertices.size() < 3) return;

    Vec3d centroid, normal;
    if (!polygon_tool_plane(m_vertices, centroid, normal)) return;
    Vec3f nearPoint;
    if (!mp_viewState || !reproject_to_depth(*mp_viewState, polygon_tool_f(centroid), 0.0f, nearPoint)) return;
    const Vec3d nearD(nearPoint[0], nearPoint[1], nearPoint[2]);
    // The difference points from the viewer into the scene, so a negative product means the normal
    // faces the viewer. With the near point at z = 0, the centroid at z = 10 and normal (0, 0, -1)
    // the product is -10 and the list is reversed.
    if (((centroid - nearD) | normal) < 0.0) std::reverse(m_vertices.begin(), m_vertices.end());

    m_rollingConnected = false;
    ConstraintVertexVec result(m_vertices.begin(), m_vertices.end());
    // This reads m_vertices, which result was just copied from, so the answer applies to result as
    // well. The list may be cleared only afterwards. An answer of 0 keeps the order as it is.
    const int orientation = computePolygonOrientation();
    if (orientation == 0)
        diag().err("could not determine polygon orientation");
    else if (orientation == 2)
        std::reverse(result.begin(), result.end());

    m_vertices.clear();
    updateHelpText();
    updateSnappingPoints();
    // The user's flip comes on top of the computed orientation: if that already reversed the list,
    // the flip restores the copied order.
    if (m_flipOrientation) std::reverse(result.begin(), result.end());

    // The result is a local and the tool's list is already empty, so the receiver may delete the
    // tool. If it survives, reset() releases the grabbed plane and the flip.
    const QPointer<ModelingPolygonDefine> alive(this);
    emit signalPolygonFinished(result);
    if (alive) reset();
}

// Returns 1 to keep the vertex order, 2 to reverse it and 0 if it cannot be told. Each corner
// defined by three planes casts a vote from the side on which the plane along its incoming edge
// lies; without a majority the viewing direction decides.
int ModelingPolygonDefine::computePolygonOrientation() const
{
    const std::size_t n = m_vertices.size();
    if (n < 3) return 0;
    Vec3d c, normal;
    if (!polygon_tool_plane(m_vertices, c, normal)) return 0;

    int positive = 0, negative = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const ConstraintVertex& v = m_vertices[i];
        // The previous vertex, wrapping at the start: for n = 4 and i = 0 this is vertex 3.
        const ConstraintVertex& u = m_vertices[(i + n - 1) % n];
        if (v.constraint_normals.size() != 3 || v.constraint_points.size() != 3) continue;
        const auto& N = v.constraint_normals;
        const auto& P = v.constraint_points;
        // Line k: the intersection of the two planes other than k.
        std::array<Vec3d, 3> direction;
        bool lines = true;
        for (int k = 0; k < 3 && lines; ++k) {
            const int a = (k + 1) % 3, b = (k + 2) % 3;
            Vec3d point;
            lines = intersect_two_planes(P[a], N[a], P[b], N[b], point, direction[k]);
        }
        // Planes without a proper intersection, such as parallel ones, give no edge directions, so
        // the corner does not vote.
        if (!lines) continue;
        // The constraint plane most nearly parallel to the polygon: products of 0.1, 0.98 and 0.05
        // choose plane 1.
        const int planeU = polygon_tool_argmax<3>(
            {std::abs(normal | N[0]), std::abs(normal | N[1]), std::abs(normal | N[2])}, {0, 1, 2});
        const Vec3d e = v.position - u.position;
        const int k0 = (planeU + 1) % 3, k1 = (planeU + 2) % 3;
        std::array<int, 2> others{std::min(k0, k1), std::max(k0, k1)};
        // The two lines other than planeU are the ones lying in that plane; the one that best
        // follows the incoming edge is taken.
        const int lineU = polygon_tool_argmax<2>(
            {std::abs(e | direction[others[0]]), std::abs(e | direction[others[1]])}, others);
        // Finds the index that is neither planeU nor lineU. This plane meets planeU in the chosen
        // line, so it is the one running along the edge. For planeU = 1 and lineU = 2 the first
        // step gives (2 + 1) % 3 = 0.
        int planeA = -1;
        for (int step = 1; step <= 2 && planeA < 0; ++step)
            if ((lineU + step) % 3 != planeU) planeA = (lineU + step) % 3;
        if (planeA < 0) {
            diag().err("Bitangent not defined. This should not happen.");
            continue;
        }
        // The sign tells on which side of the edge the plane's point lies, relative to its normal.
        // With v at the origin, e = (1, 0, 0), point (0, 0, 1) and normal (0, 1, 0), the cross
        // product is (0, 1, 0) and the vote 1; a point at (0, 0, -1) gives -1.
        const double vote = N[planeA] | ((P[planeA] - v.position) % e);
        if (vote >= 0.0)
            ++positive;
        else
            ++negative;
    }
    // Three positive votes against one negative give 1. A tie, which includes no votes at all,
    // goes on to the view test.
    if (positive != negative) return negative < positive ? 1 : 2;

    Vec3f nearPoint;
    if (!mp_viewState || !reproject_to_depth(*mp_viewState, polygon_tool_f(c), 0.0f, nearPoint)) {
        diag().err("Could not get point on near plane");
        return 0;
    }
    const Vec3d q(nearPoint[0], nearPoint[1], nearPoint[2]);
    // A normal that faces the viewer keeps the order.
    return (normal | (q - c)) > 0.0 ? 1 : 2;
}

void ModelingPolygonDefine::toggleGrabPlane()
{
    m_grabChecked = !m_grabChecked;
    slotFixPlaneConstraint(m_grabChecked);
}

void ModelingPolygonDefine::toggleRollingPlane()
{
    m_rollingChecked = !m_rollingChecked;
    // Only connected while a plane is grabbed; otherwise just the flag changes.
    if (m_rollingConnected) slotRollingPlaneConstraintClicked(m_rollingChecked);
}

void ModelingPolygonDefine::toggleFlip()
{
    m_flipChecked = !m_flipChecked;
    slotFlipPolygonOrientation(m_flipChecked);
}

void ModelingPolygonDefine::slotFixPlaneConstraint(bool checked)
{
    if (checked) {
        m_rollingVisible = true;
        m_rollingChecked = false;
        m_rollingConnected = true;
        // The first constraint becomes the grabbed one; with none present nothing is held,
        // although the button counts as checked.
        m_fixedConstraint = m_constraints.empty() ? nullptr : m_constraints.front();
    } else {
        m_rollingVisible = false;
        m_rollingChecked = false;
        m_rollingConnected = false;
        // Only the grabbed plane leaves the list; constraints picked after it stay.
        const auto it = std::find(m_constraints.begin(), m_constraints.end(), m_fixedConstraint);
        if (m_fixedConstraint && it != m_constraints.end()) m_constraints.erase(it);
        m_fixedConstraint.reset();
    }
    if (mp_hud) mp_hud->setButtonVisible("button_rolling_plane_constraint", m_rollingVisible);
    updateHelpText();
}

void ModelingPolygonDefine::slotRollingPlaneConstraintClicked(bool checked)
{
    if (!checked && m_fixedConstraint) {
        // The grabbed plane sits at index 0, where slotAddPolygonVertex puts it back, so cutting
        // to one entry drops the rolled plane and anything after it.
        if (m_constraints.size() > 1) m_constraints.resize(1);
        emit signalChanged();
    }
    updateHelpText();
}

void ModelingPolygonDefine::slotFlipPolygonOrientation(bool checked)
{
    // Only remembered here; slotEndPolygon applies it.
    m_flipOrientation = checked;
    emit signalChanged();
}

// The plane through the last vertex at right angles to the last edge. From (0, 0, 0) to (2, 0, 0)
// it gets position (2, 0, 0) and normal (1, 0, 0). The negated comparison also turns down a NaN
// length.
bool ModelingPolygonDefine::perpendicularPlane(Vec3d& position, Vec3d& normal) const
{
    if (m_vertices.size() < 2) return false;
    const Vec3d p = m_vertices.back().position, q = m_vertices[m_vertices.size() - 2].position;
    const double d = (p - q).norm();
    if (!(d > 1e-6)) return false;
    position = p;
    normal = (p - q) / d;
    return true;
}

void ModelingPolygonDefine::slotPerpendicularConstraintHover()
{
    Vec3d p, n;
    if (perpendicularPlane(p, n)) slotSetConstructionConstraintCandidate(p, n);
}

void ModelingPolygonDefine::slotPerpendicularConstraintClicked()
{
    Vec3d p, n;
    if (perpendicularPlane(p, n)) slotAddConstructionConstraint(p, n);
}

void ModelingPolygonDefine::slotRemoveLastVertex()
{
    if (m_vertices.empty()) return;
    // The rolled plane came from the vertex being removed, so only the grabbed plane is kept.
    if (m_rollingChecked && m_fixedConstraint && m_constraints.size() > 1) m_constraints.resize(1);
    m_vertices.pop_back();
    updateHelpText();
    updateSnappingPoints();
    emit signalChanged();
}

void ModelingPolygonDefine::reset()
{
    // m_vertices is left alone; slotEndPolygon empties it itself before it calls this.
    RegionPicker::reset();
    if (m_grabChecked) {
        m_grabChecked = false;
        slotFixPlaneConstraint(false);
    }
    if (m_flipChecked) {
        m_flipChecked = false;
        slotFlipPolygonOrientation(false);
    }
}

bool ModelingPolygonDefine::keyPress(int key)
{
    switch (key) {
    case Qt::Key_Return:
        slotEndPolygon();
        return true;
    case Qt::Key_F:
        toggleFlip();
        return false;
    case Qt::Key_Backspace:
        // Constraints of the corner in progress go first, and only then stored vertices.
        if (!m_constraints.empty()) {
            slotRemoveLastConstraint();
        } else if (!m_vertices.empty()) {
            slotRemoveLastVertex();
        }
        return true;
    default: return false;
    }
}

bool ModelingPolygonDefine::consumesKey(int key) const
{
    return key == Qt::Key_Return || key == Qt::Key_F || key == Qt::Key_Backspace;
}

void ModelingPolygonDefine::updateHelpText()
{
    if (!mp_hud) return;
    mp_hud->removeHints();
    const std::size_t n = m_vertices.size();
    mp_hud->setButtonVisible("button_end_polygon", n >= 3);
    mp_hud->setButtonVisible("button_flip_orientation", n >= 3);
    mp_hud->setButtonVisible("button_remove_last_vertex", n >= 1);
    // Both remove buttons start hidden and one is shown by count: a single constraint is a plane,
    // two meet in a line. A lone grabbed plane shows neither, since the grab button releases it.
    mp_hud->setButtonVisible("button_remove_plane_constraint", false);
    mp_hud->setButtonVisible("button_remove_line_constraint", false);
    mp_hud->setButtonVisible("button_perpendicular_plane_constraint", !m_rollingChecked && n >= 2);
    mp_hud->setButtonVisible("button_grab_plane_constraint", m_fixedConstraint || m_constraints.size() == 1);
    mp_hud->setButtonVisible("user_labels_widget", true);
    if (m_constraints.size() == 1 && !m_fixedConstraint) mp_hud->setButtonVisible("button_remove_plane_constraint", true);
    if (m_constraints.size() == 2) mp_hud->setButtonVisible("button_remove_line_constraint", true);
    mp_hud->addHint({tr("Add point of planar polygon")});
    mp_hud->addHint({tr("Use mousewheel to change selection radius"), 4});
    mp_hud->addHint({tr("Disable vertex snapping"), 1});
    mp_hud->addHint({tr("Enable direct point picking"), 2});
}

}  // namespace Xol
