/*
 * Builds a corner from planes the user collects by hovering and clicking, or takes it straight
 * from a snapping point. Each mouse move rebuilds the view ray, the snapping points near it and
 * the candidate planes; a press turns the candidates into constraints and emits the corner once it
 * is determined. Normally that takes three constraints, while free mode accepts fewer and lets the
 * mouse ray settle what is left open. computeCorner gives the corner for the present hover state,
 * acceptPoint the one that is emitted.
 */
#include "Interaction/CornerPicker.h"

#include "Geometry/CornerGeometry.h"
#include "Geometry/PlaneIntersection.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/ToolServices.h"

#include <QPointer>

#include <cmath>
#include <sstream>

namespace Xol {

namespace {

Vec3d corner_picker_d(const Vec3f& v)
{
    return Vec3d(v[0], v[1], v[2]);
}

template <class V>
std::string corner_picker_line(const char* prefix, const V& p)
{
    std::ostringstream s;
    s << prefix << p[0] << " " << p[1] << " " << p[2];
    return s.str();
}

}  // namespace

CornerPicker::CornerPicker(const ViewState* view, const PointData* data, const RegionGraphView* graph,
                           ObjectPrimitiveColorPicking* picking, double minAngleDeg, unsigned long long maxConstraints)
    : RegionPicker(view, data, graph, picking, minAngleDeg, maxConstraints, kCornerToolLimits.maxSnapCandidates)
{
    m_freeMode = false;
    m_snapping.set_enabled(true);
    // Virtual dispatch inside a constructor stops at this class; the qualified name makes that
    // explicit.
    CornerPicker::reset();
}

void CornerPicker::reset()
{
    RegionPicker::reset();
}

void CornerPicker::mouseMove(float x, float y)
{
    if (mp_colorPicking) mp_colorPicking->pick(x, y);
    // Results of the last position are dropped before new ones are sought, so a miss leaves
    // computeCorner no stale point, ray or candidate to work with.
    m_picked = false;
    m_rayValid = false;
    m_candidates.clear();
    m_snapping.clear_candidates();

    updateViewRay(x, y);
    if (m_rayValid)
        m_snapping.find_candidates(m_radius, corner_picker_d(m_rayOrigin), corner_picker_d(m_rayDirection),
                                   mp_viewState);

    Vec3f p;
    if (mp_colorPicking && mp_colorPicking->get_picked_point(x, y, mp_viewState, p))
        setPickedPoint(x, y, p);
    else if (m_freeMode)
        updateViewRay(x, y);
}

void CornerPicker::mousePress()
{
    // A snapping point gives a complete corner by itself, so it is taken only before the first
    // constraint; after that, presses go on collecting planes.
    if (m_constraints.empty() && !m_freeMode && m_snapping.enabled()) {
        if (const SnappingPoint* point = m_snapping.get_candidate(0)) {
            const ConstraintVertex cv = point->toConstraintVertex();
            std::ostringstream s;
            s << corner_picker_line("accept point (point snapping): ", cv.position) << " ("
              << cv.constraint_points.size() << " constraints";
            diag().out(s.str());
            emit signalCornerSet(cv);
            return;
        }
    }
    std::size_t n = 0;
    // In free mode the candidates are not taken over: the press places the corner with the
    // constraints already held.
    if (!m_freeMode) {
        n = m_candidates.size();
        m_constraints.insert(m_constraints.end(), m_candidates.begin(), m_candidates.end());
        m_candidates.clear();
    }
    // A receiver of the corner may end the tool; nothing of it is touched afterwards then.
    const QPointer<CornerPicker> alive(this);
    ConstraintVertex cv;
    if (acceptPoint(cv)) emit signalCornerSet(cv);
    if (alive && n > 0) emit signalChanged();
}

void CornerPicker::mouseRelease() {}

void CornerPicker::modifiersChanged()
{
    m_freeMode = (m_modifiers & ModControl) != 0;
    m_snapping.set_enabled((m_modifiers & ModShift) == 0);
}

void CornerPicker::updateHelpText() {}

// The list is copied before it is moved from, and the pointer comparison skips copying the member
// onto itself. A null list leaves the copy as it was but is still handed to the snapping.
void CornerPicker::setSnappingPoints(SnappingPoints::PointListPtr list)
{
    if (list && list.get() != &m_snappingPoints) m_snappingPoints = *list;
    m_snapping.set_points(std::move(list));
    reset();
}

bool CornerPicker::computeCorner(Vec3f& out) const
{
    Vec3d corner;
    if (m_freeMode) {
        const std::size_t k = m_constraints.size();
        if (k == 0) {
            if (!m_picked) return false;
            out = m_pickedPoint;
            return true;
        }
        // Three planes leave the ray nothing to decide, so free mode works with at most two.
        if (k > 2 || !m_rayValid) return false;
        const Vec3d o = corner_picker_d(m_rayOrigin), d = corner_picker_d(m_rayDirection);
        const Vec3d n0 = m_constraints[0]->normal(), p0 = m_constraints[0]->position();
        if (k == 1) {
            // Ray and plane: with o = (0, 0, 10), d = (0, 0, -1) and a plane through (0, 0, 2)
            // with normal (0, 0, 1), c is -1 and the step (2 - 10) / -1 = 8 lands on (0, 0, 2).
            // Near-zero c means a ray almost parallel to the plane, whose hit would be far away
            // and unstable.
            const double c = OpenMesh::dot(n0, d);
            if (std::abs(c) < 0.001) return false;
            corner = o + d * ((OpenMesh::dot(n0, p0) - OpenMesh::dot(n0, o)) / c);
        } else {
            Vec3d linePoint, lineDirection, onRay;
            if (!intersect_two_planes(p0, n0, m_constraints[1]->position(), m_constraints[1]->normal(), linePoint,
                                      lineDirection))
                return false;
            // Two planes leave a line; the corner is its point nearest the ray, so it slides along
            // the line with the mouse and stays on both planes.
            closest_points_between_lines(linePoint, lineDirection, o, d, &corner, &onRay);
        }
    } else {
        // Hover candidates count here as well, so a corner can be computed before the click that
        // makes them constraints.
        std::vector<Vec3d> positions, normals;
        getConstraintPlanes(positions, normals);
        getCandidatePlanes(positions, normals);
        if (!intersect_planes(normals, positions, corner)) return false;
    }
    out = Vec3f(float(corner[0]), float(corner[1]), float(corner[2]));
    return true;
}

bool CornerPicker::acceptPoint(ConstraintVertex& cv) const
{
    cv = ConstraintVertex();
    if (m_freeMode) {
        Vec3f c;
        if (!computeCorner(c)) return false;
        getConstraintPlanes(cv.constraint_points, cv.constraint_normals);
        diag().out(corner_picker_line("accept point (fine adjust): ", c));
        cv.position = corner_picker_d(c);
        return true;
    }
    // Only accepted constraints count, which is why mousePress moves the candidates over before it
    // calls this.
    if (m_constraints.size() < 3) return false;
    getConstraintPlanes(cv.constraint_points, cv.constraint_normals);
    Vec3d corner;
    if (!intersect_planes(cv.constraint_normals, cv.constraint_points, corner)) return false;
    diag().out(corner_picker_line("accept point (plane intersection): ", corner));
    cv.position = corner;
    return true;
}

bool CornerPicker::isSnappingActive() const
{
    return m_constraints.empty() && !m_freeMode && m_snapping.enabled();
}

void CornerPicker::slotInvalidateMousePosition()
{
    if (mp_colorPicking) mp_colorPicking->pick(-1.0f, -1.0f);
    m_picked = false;
    m_rayValid = false;
    m_candidates.clear();
    emit signalChanged();
}

void CornerPicker::slotSetConstructionConstraintCandidate(Xol::Vec3d position, Xol::Vec3d normal)
{
    // Must come first: it clears the candidates and would otherwise remove the one set next.
    slotInvalidateMousePosition();
    setCandidateConstraint(std::make_shared<ConstructionConstraint>(position, normal));
    emit signalChanged();
}

void CornerPicker::slotAddConstructionConstraint(Xol::Vec3d position, Xol::Vec3d normal)
{
    acceptConstraint(std::make_shared<ConstructionConstraint>(position, normal));
    updateHelpText();
    ConstraintVertex cv;
    if (acceptPoint(cv)) emit signalCornerSet(cv);
}

void CornerPicker::slotRemoveLastConstraint()
{
    // With one constraint or none the base reset is used, which also keeps pop_back away from an
    // empty vector.
    if (m_constraints.size() < 2)
        RegionPicker::reset();
    else
        m_constraints.pop_back();
    emit signalChanged();
    updateHelpText();
}

}  // namespace Xol
