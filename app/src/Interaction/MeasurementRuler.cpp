/*
 * Gathers plane and point picks in m_picks and derives at most one measurement from them.
 * mousePress and slotAddConstructionPlane add picks, and resolveThreePlanes replaces three planes
 * by their corner. After such a change updateHelpText throws away the derived kind, planes, points
 * and texts and works them out afresh from the numbers of points and planes. slotAccept announces
 * the result as long as a kind is set, and reset goes back to an empty list. The status panel is
 * optional, so its uses are guarded.
 */
#include "Interaction/MeasurementRuler.h"

#include "Geometry/CornerGeometry.h"
#include "Geometry/PlaneIntersection.h"
#include "Interaction/RegionPicker.h"
#include "Interaction/ToolPanel.h"
#include "Interaction/ToolServices.h"
#include "PointCloud/ReferenceFrame.h"
#include "Utils/FormatNumber.h"
#include "Utils/UnitConverter.h"

#include <QCoreApplication>
#include <Qt>

#include <algorithm>
#include <cmath>

namespace Xol {

namespace {

constexpr double kRulerDegreesPerRadian = 180.0 / 3.141592653589793;

Vec3d ruler_widen(const Vec3f& v)
{
    return Vec3d(v[0], v[1], v[2]);
}

// Sends each coordinate through float and back, which gives a computed corner the same precision
// as the points widened from Vec3f. 0.1 comes back as about 0.1000000015.
Vec3d ruler_round_to_float(const Vec3d& v)
{
    return Vec3d(double(float(v[0])), double(float(v[1])), double(float(v[2])));
}

QString ruler_length(double metres)
{
    return QString::fromStdString(UnitConverter::instance()->format_length(metres, 3));
}

// The value in brackets is the supplement when one plane has a pick point and the rest of the full
// turn when both have one.
QString ruler_angle_text(double a, double b)
{
    return QString::fromStdString(format_fixed_trimmed(a, 2)) + " ° (" +
           QString::fromStdString(format_fixed_trimmed(b, 2)) + " ° )";
}

// Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN,
// hence the clamp.
double ruler_acos_degrees(double c)
{
    return std::acos(std::clamp(c, -1.0, 1.0)) * kRulerDegreesPerRadian;
}

}  // namespace

MeasurementsRuler::MeasurementsRuler(const ViewState* view, const PointData* data, const RegionGraphView* graph,
                                     ObjectPrimitiveColorPicking* picking, const ReferenceFrame* frame,
                                     ToolPanel* panel)
    : CornerPicker(view, data, graph, picking, kMeasurementRulerLimits.minAngleDeg,
                   kMeasurementRulerLimits.maxConstraints),
      mp_referenceFrame(frame), mp_hud(panel)
{
    if (mp_hud) {
        mp_hud->resetHud();
        mp_hud->addButton("button_reset", this, [this] { slotReset(); });
        mp_hud->addButton("button_accept", this, [this] { slotAccept(); });
        mp_hud->addInfoBox();
        mp_hud->showHud();
    }
    // Qualified on purpose of dispatch: an unqualified reset() would run this class's override,
    // which also emits signalChanged.
    RegionPicker::reset();
    setSnappingEnabled(true);
    setFreeMode(false);
    m_picks.clear();
    m_snapping.clear_candidates();
    updateHelpText();
    emit signalChanged();
    if (mp_hud) mp_hud->removeHints();
    updateHelpText();
}

MeasurementsRuler::~MeasurementsRuler() = default;

void MeasurementsRuler::reset()
{
    RegionPicker::reset();
    setSnappingEnabled(true);
    setFreeMode(false);
    // The picks have to go before updateHelpText reads them, or the old measurement would be
    // derived again. signalChanged comes last, so its receivers find the tool empty.
    m_picks.clear();
    m_snapping.clear_candidates();
    updateHelpText();
    emit signalChanged();
}

// The pointers lead into m_picks and keep the order of picking. Adding or erasing a pick can
// invalidate them, so collect them anew after each change.
std::vector<const MeasurementsRuler::PlanePick*> MeasurementsRuler::collectPlanePicks() const
{
    std::vector<const PlanePick*> out;
    for (const Pick& pick : m_picks)
        if (const PlanePick* p = std::get_if<PlanePick>(&pick)) out.push_back(p);
    return out;
}

std::vector<const Vec3d*> MeasurementsRuler::collectPointPicks() const
{
    std::vector<const Vec3d*> out;
    for (const Pick& pick : m_picks)
        if (const Vec3d* p = std::get_if<Vec3d>(&pick)) out.push_back(p);
    return out;
}

std::size_t MeasurementsRuler::countPlanePicks() const
{
    // Index 0 is the plane alternative of Pick. Reordering the variant would break this count and
    // removePlanePicks.
    return std::size_t(std::count_if(m_picks.begin(), m_picks.end(), [](const Pick& p) { return p.index() == 0; }));
}

std::size_t MeasurementsRuler::countPointPicks() const
{
    return m_picks.size() - countPlanePicks();
}

bool MeasurementsRuler::intersectPlanePicks(Vec3d& out) const
{
    std::vector<Vec3d> normals, points;
    for (const PlanePick* p : collectPlanePicks()) {
        normals.push_back(p->normal);
        points.push_back(p->position);
    }
    Vec3d x;
    // Needs exactly three planes with one common point; otherwise out keeps its value.
    if (normals.size() != 3 || !intersect_planes(normals, points, x)) return false;
    out = ruler_round_to_float(x);
    return true;
}

void MeasurementsRuler::removePlanePicks()
{
    m_picks.erase(std::remove_if(m_picks.begin(), m_picks.end(), [](const Pick& p) { return p.index() == 0; }),
                  m_picks.end());
}

// Turns three planes into one point: no points and three planes become one point, while one point
// and three planes become two points and so a point-point distance. Planes without a common point
// stay in the list.
void MeasurementsRuler::resolveThreePlanes()
{
    Vec3d corner;
    if (countPlanePicks() != 3 || !intersectPlanePicks(corner)) return;
    m_picks.emplace_back(corner);
    removePlanePicks();
    RegionPicker::reset();
}

void MeasurementsRuler::mousePress()
{
    const std::size_t p = countPointPicks(), q = countPlanePicks();
    if (m_snapping.candidate_count() == 1) {
        // A snapped vertex is taken as the first point, or as the second if no plane is picked.
        // With one point and a plane the measurement is already complete, and the click adds
        // nothing.
        if (const SnappingPoint* snap = m_snapping.get_candidate(0); snap && (p == 0 || (p == 1 && q == 0)))
            m_picks.emplace_back(ruler_widen(snap->position));
    } else if (p < 2) {
        if (!m_freeMode) {
            // The candidates are taken together or not at all. With two planes picked, one
            // candidate still fits, while a pair is dropped as a whole.
            if (m_candidates.size() <= 3 - q) {
                const ConstraintList taken = m_candidates;
                for (const ConstraintPtr& c : taken) {
                    PlanePick pick;
                    // The anchor is what later tells on which side of the planes' line an angle
                    // lies; deriveAngle gives no result if neither plane has one.
                    if (c->hasAnchor) pick.pickPoint = ruler_widen(c->anchor);
                    pick.position = c->position();
                    pick.normal = c->normal();
                    m_picks.emplace_back(pick);
                }
                // The corner picker's own list gets the same constraints, so it stays in step with
                // the planes in m_picks.
                for (const ConstraintPtr& c : taken) m_constraints.push_back(c);
            }
            resolveThreePlanes();
        } else {
            Vec3f corner;
            // A corner found in free mode replaces the planes picked so far. One point and two
            // planes thus become two points.
            if (computeCorner(corner)) {
                m_picks.emplace_back(ruler_widen(corner));
                removePlanePicks();
                RegionPicker::reset();
            }
        }
    }
    // The candidates are dropped whether or not they were used, so the next click starts with
    // fresh ones.
    m_candidates.clear();
    emit signalChanged();
    updateHelpText();
}

bool MeasurementsRuler::keyPress(int key)
{
    if (key != Qt::Key_Backspace) return false;
    reset();
    return true;
}

bool MeasurementsRuler::consumesKey(int key) const
{
    // Has to name the same key as keyPress acts on.
    return key == Qt::Key_Backspace;
}

void MeasurementsRuler::slotAddConstructionPlane(Xol::Vec3d position, Xol::Vec3d normal)
{
    // The plane goes to the corner picker as a constraint and to m_picks as a pick. Having no pick
    // point, two such planes alone yield no angle.
    CornerPicker::slotAddConstructionConstraint(position, normal);
    PlanePick pick;
    pick.position = position;
    pick.normal = normal;
    m_picks.emplace_back(pick);
    resolveThreePlanes();
    emit signalChanged();
    updateHelpText();
}

void MeasurementsRuler::slotReset()
{
    reset();
}

void MeasurementsRuler::slotAccept()
{
    diag().out("Accept");
    if (m_kind != NONE)
        emit signalNewMeasurement();  // the receiver may reset the tool: nothing follows
    else
        diag().err("Unhandled case");
}

// Callers fill m_planes and m_points first, since setting the kind and showing the accept button
// declares the measurement ready to be read.
void MeasurementsRuler::showValue(const QString& title, const QString& value, MeasurementKind kind)
{
    m_kind = kind;
    m_valueTitle = title;
    m_valueText = value;
    if (mp_hud) {
        mp_hud->addHint({value, 0, title, 1, 50});
        mp_hud->setButtonVisible("button_accept", true);
    }
}

void MeasurementsRuler::showPosition(const Vec3d& p)
{
    const auto xyz = [](const Vec3d& v) {
        return "<hr>x = " + ruler_length(v[0]) + "<br>y = " + ruler_length(v[1]) + "<br>z = " + ruler_length(v[2]);
    };
    // The global position adds the scene translation to p, while the local one applies the inverse
    // frame to p itself and is shown just for a transformed frame.
    const Vec3d global = mp_referenceFrame ? p + mp_referenceFrame->scene_translation() : p;
    QString text = tr("Global Position") + xyz(global);
    if (mp_referenceFrame && mp_referenceFrame->is_transformed())
        text += "<br><br>" + tr("Local Position") + xyz(mp_referenceFrame->inverse().transform_point(p));
    if (mp_hud) mp_hud->setInfoText(text);
}

void MeasurementsRuler::updateHelpText()
{
    // Everything derived is cleared first. Picks that match no case below, such as parallel
    // planes, therefore leave the kind at NONE and the accept button hidden.
    m_kind = NONE;
    m_planes.clear();
    m_points.clear();
    m_valueTitle.clear();
    m_valueText.clear();
    if (mp_hud) {
        mp_hud->setButtonVisible("button_reset", !m_picks.empty());
        mp_hud->setButtonVisible("button_accept", false);
        mp_hud->removeHints();
        mp_hud->addHint({tr("Select planes and points to measure distances or angles")});
        mp_hud->addHint({tr("Use mousewheel to change selection radius"), 4});
        mp_hud->addHint({tr("Enable direct point picking"), 2});
        mp_hud->addHint({tr("Disable vertex snapping"), 1});
        mp_hud->setInfoText(QString());
    }

    const std::vector<const Vec3d*> points = collectPointPicks();
    const std::vector<const PlanePick*> planes = collectPlanePicks();
    const std::size_t p = points.size(), q = planes.size();
    // Planes picked beside two points are ignored.
    if (p == 2) {
        const Vec3d& P = *points[0];
        const Vec3d& P2 = *points[1];
        m_points = {P, P2};
        showValue(tr("Point-point distance"), ruler_length((P - P2).norm()), POINT_POINT);
    } else if (p == 1 && q == 1) {
        const Vec3d& P = *points[0];
        const Vec3d n = planes[0]->normal, o = planes[0]->position;
        Plane plane;
        plane.set(o, n);
        m_planes = {plane};
        m_points = {P};
        // Projects the offset from the plane onto its normal. For n = (0, 0, 1) and an offset of
        // (3, 4, 2) the distance is 2.
        showValue(tr("Point-plane distance"), ruler_length((n * OpenMesh::dot(n, P - o)).norm()), POINT_PLANE);
    } else if (p == 1 && q == 2) {
        const Vec3d& P = *points[0];
        Vec3d origin, direction;
        if (intersect_two_planes(planes[0]->position, planes[0]->normal, planes[1]->position, planes[1]->normal,
                                 origin, direction)) {
            Vec3d foot = origin;
            closest_point_on_line(P, origin, direction, &foot);
            // Stores the line itself, not the foot, which can be computed again from these three
            // values.
            m_points = {P, origin, direction};
            showValue(tr("Point-line distance"), ruler_length((P - foot).norm()), POINT_LINE);
        }
    } else if (p == 1 && q == 0) {
        // A position is information only: no kind is set, so it can't be accepted.
        showPosition(*points[0]);
    } else if (p == 0 && q == 2) {
        deriveAngle(*planes[0], *planes[1]);
    }
}

// Works out the vertex F on the planes' line and one arm within each plane. The overlay's
// measure_overlay_angle_arcs builds the same arms with the same length limits, so the two must be
// changed together.
void MeasurementsRuler::deriveAngle(const PlanePick& a, const PlanePick& b)
{
    Vec3d L, D;
    if (!intersect_two_planes(a.position, a.normal, b.position, b.normal, L, D)) return;
    if (!a.pickPoint && !b.pickPoint) return;
    // S is a plane with a pick point, which the dereference of S.pickPoint below needs; T may lack
    // one.
    const PlanePick& S = a.pickPoint ? a : b;
    const PlanePick& T = a.pickPoint ? b : a;
    const Vec3d Q = *S.pickPoint;
    Vec3d F = L;
    closest_point_on_line(Q, L, D, &F);
    const double r = (Q - F).norm();
    // The direction within S from the line towards Q.
    Vec3d u = OpenMesh::cross(D, S.normal);
    // The cross product's sign is arbitrary, so u is turned to the side of the line on which Q was
    // picked.
    if (OpenMesh::dot(Q - F, u) < 0.0) u = -u;
    u.normalize();
    if (T.pickPoint) {
        Vec3d v = OpenMesh::cross(D, T.normal);
        if (OpenMesh::dot(*T.pickPoint - F, v) < 0.0) v = -v;
        v.normalize();
        const double angle = ruler_acos_degrees(OpenMesh::dot(u, v));
        // Keeps the arms from vanishing when the pick is close to the line: 0.2 becomes 0.75,
        // while 5 stays 5.
        const double arm = std::max(r, 0.75);
        m_points = {F, F + arm * u, F + arm * v};
        showValue(tr("Angle between planes"), ruler_angle_text(angle, 360.0 - angle), ANGLE_TWO_POINTS);
    } else {
        Vec3d w = OpenMesh::cross(D, T.normal);
        w.normalize();
        // T has no pick point, so w may point to either side. That is why the angle and its
        // supplement are both shown, for example 70 and 110.
        const double angle = ruler_acos_degrees(OpenMesh::dot(w, u));
        const double supplement = ruler_acos_degrees(-OpenMesh::dot(w, u));
        const double arm = std::clamp(r, 0.75, 3.0);
        m_points = {F, F + arm * u, F + arm * w};
        showValue(tr("Angle between planes"), ruler_angle_text(angle, supplement), ANGLE_ONE_POINT);
    }
}

}  // namespace Xol
