// The measuring tool's overlay: its picked planes and points, the construction of the
// measurement (feet, a piece of the planes' line, angle spokes and arcs) and the values as
// labels along the measured segments.
#include "Interaction/InteractionToolOverlays.h"

#include "Geometry/CornerGeometry.h"
#include "Geometry/PlaneIntersection.h"
#include "Geometry/VectorGeometry.h"
#include "Interaction/MeasurementRuler.h"
#include "RenderObjects/ModelRenderObjects.h"
#include "Utils/UnitConverter.h"

#include <algorithm>
#include <cmath>

namespace Xol {

namespace {

constexpr double kMeasureOverlayDegPerRad = 57.29577951308232;

// Takes the dot product for the cosine, so both vectors must have unit length. The clamp absorbs
// rounding, as acos of 1.0000000000000002 would be NaN. The result lies between 0 and 180;
// perpendicular vectors give 90.
double measure_overlay_angle(const Vec3d& a, const Vec3d& b)
{
    return std::acos(std::clamp(a | b, -1.0, 1.0)) * kMeasureOverlayDegPerRad;
}

// Holds a reference to the build, so it must not outlive it, and its const methods still add to
// the build.
struct MeasureOverlayPen
{
    OverlayBuild& b;
    Vec4f white = overlayColor(0, 1.0f);

    void line(const Vec3d& from, const Vec3d& to) const
    {
        b.addSegment(b.lines, Vec3f(from), Vec3f(to), white, 4.0f);
    }
    void foot(const Vec3d& p) const { b.addPoint(Vec3f(p), white, 12.0f); }
    void label(const Vec3d& from, const Vec3d& to, float offset, std::string text) const
    {
        b.labels.push_back(OverlayBuild::Label{Vec3f(from), Vec3f(to), offset, std::move(text)});
    }
    // A distance from X to F: the line, the foot marker (unless told otherwise) and the label.
    void distance(const Vec3d& x, const Vec3d& f, bool footMarker) const
    {
        line(x, f);
        if (footMarker) foot(f);
        label(x, f, 1.5f, measurementLengthText((x - f).norm()));
    }
    // An arc of `sweep` degrees about `axis` from O + start, with its label on the bisector.
    void arc(const Vec3d& o, const Vec3d& axis, const Vec3d& start, double sweep) const
    {
        addArcLines(b, Vec3f(o), Vec3f(axis), Vec3f(start), white, 4.0f,
                    float(sweep), 8.0f, b.lines);
        // Half the sweep turns the start arm onto the bisector, 45 degrees for a sweep of 90. The
        // label runs from 5 % of that arm to its end, so it keeps clear of the vertex.
        const Vec3d bisector = rotateAbout(start, axis, sweep / 2.0);
        label(o + bisector * 0.05, o + bisector, 0.0f, angleText(sweep));
    }
};

// The angle between two plane picks with at least one pick point; nothing for parallel planes.
void measure_overlay_angle_arcs(const MeasureOverlayPen& pen, const MeasurementsRuler::PlanePick& first,
                                const MeasurementsRuler::PlanePick& second)
{
    Vec3d linePoint, d;
    if (!intersect_two_planes(first.position, first.normal, second.position, second.normal, linePoint, d)) return;
    const bool firstPicked = first.pickPoint.has_value();
    // Without a pick point nothing tells which side of the line is meant. From here on K is a pick
    // that has one, which the dereference of K.pickPoint relies on.
    if (!firstPicked && !second.pickPoint) return;
    const MeasurementsRuler::PlanePick& K = firstPicked ? first : second;
    const MeasurementsRuler::PlanePick& L = firstPicked ? second : first;
    const Vec3d k = *K.pickPoint;
    Vec3d o = linePoint;
    // o becomes the foot of k on the planes' line and serves as the vertex of the angle.
    distPointInfiniteLine(k, linePoint, d, &o);

    // The cross product lies in plane K at right angles to the line, but its sign is arbitrary.
    // The test below turns it towards the picked point.
    Vec3d P = d % K.normal;
    if ((P | (k - o)) < 0.0) P = -P;
    P.normalize();
    Vec3d Q = (d % L.normal).normalized();
    const double distance = (k - o).norm();
    if (!L.pickPoint) {
        // The arms are as long as the pick is far from the line, within limits: 0.2 becomes 0.75
        // and 10 becomes 3.
        const double r = std::clamp(distance, 0.75, 3.0);
        // Plane L has no picked side, so both Q and -Q count and the two angles add up to 180,
        // such as 60 and 120. They are taken before P and Q are scaled, while both are unit
        // vectors.
        const double a1 = measure_overlay_angle(P, Q), a2 = measure_overlay_angle(P, -Q);
        // Turning P about A leads to Q by the shorter way, and turning it about -A leads to -Q, so
        // the two arcs together span the half plane.
        const Vec3d A = (P % Q).normalized();
        P *= r;
        Q *= r;
        pen.line(o, o + P);
        pen.line(o, o + Q);
        pen.line(o, o - Q);
        pen.foot(o);
        pen.arc(o, A, P, a1);
        pen.arc(o, -A, P, a2);
        return;
    }
    // Here the second pick point settles the side of L too, so one angle is left and its
    // counterpart is the rest of the full turn.
    if ((Q | (*L.pickPoint - o)) < 0.0) Q = -Q;
    // Unlike the case with one pick point there is no upper limit, so the arms reach as far out as
    // the first pick.
    const double r = std::max(distance, 0.75);
    const double a = measure_overlay_angle(P, Q);
    const Vec3d A = (P % Q).normalized();
    P *= r;
    Q *= r;
    pen.line(o, o + P);
    pen.line(o, o + Q);
    pen.foot(o);
    pen.arc(o, A, P, a);
    // The arc goes the other way round from P to Q: for an angle of 90 it sweeps 270.
    pen.arc(o, -A, P, 360.0 - a);
}

}  // namespace

std::string measurementLengthText(double metres)
{
    return UnitConverter::instance()->format_length(metres, 3);
}

// Chooses the construction by the number of picked points p and planes q.
// MeasurementsRuler::updateHelpText derives the values from the same counts, so a new case has to
// be added in both places.
void buildToolOverlay(OverlayBuild& b, const MeasurementsRuler& tool)
{
    b.depthOffsets = OverlayBuild::DepthOffsets{0.1f, 0.0f, 0.06f, 0.05f, 0.05f};
    // With a snap candidate the corner picker's overlay is left out and the candidate is drawn
    // instead, much as mousePress takes a lone candidate ahead of any region.
    const bool snapCandidate = tool.snapping().candidate_count() > 0;
    if (!snapCandidate) addCornerPickerOverlay(b, tool);

    const std::vector<const MeasurementsRuler::PlanePick*> planes = tool.collectPlanePicks();
    const std::vector<const Vec3d*> points = tool.collectPointPicks();
    for (const MeasurementsRuler::PlanePick* plane : planes) {
        b.planes.push_back(overlayPlaneQuad(b, plane->position, plane->normal));
    }
    const MeasureOverlayPen pen{b};
    for (const Vec3d* p : points) b.addPoint(Vec3f(*p), pen.white, 12.0f);
    if (snapCandidate) b.addPoint(tool.snapping().get_candidate(0)->position, overlayColor(0, 0.8f), 20.0f);

    const std::size_t p = points.size(), q = planes.size();
    // Two points settle the measurement, and planes picked beside them play no part.
    if (p >= 2) {
        pen.line(*points[0], *points[1]);
        pen.label(*points[0], *points[1], 1.5f, measurementLengthText((*points[1] - *points[0]).norm()));
    } else if (p == 1 && q == 1) {
        const Vec3d& x = *points[0];
        // The normal is used twice, for the distance and for the step back, so its length must be
        // 1. With the plane at z = 1 and the point at z = 3 the distance is 2 and the foot lands
        // at z = 1.
        const Vec3d n = planes[0]->normal.normalized();
        pen.distance(x, x - n * ((x - planes[0]->position) | n), true);
    } else if (p == 1 && q == 2) {
        Vec3d linePoint, d;
        // Parallel planes have no common line, and then no construction is drawn beyond the planes
        // and the point.
        if (intersect_two_planes(planes[0]->position, planes[0]->normal, planes[1]->position, planes[1]->normal,
                                 linePoint, d)) {
            const Vec3d& x = *points[0];
            Vec3d f = linePoint;
            distPointInfiniteLine(x, linePoint, d, &f);
            pen.line(x, f);
            // The infinite line is shown as a piece centred on the foot, half of planeSize to
            // either side.
            pen.line(f - d * (b.planeSize / 2.0), f + d * (b.planeSize / 2.0));
            pen.foot(f);
            pen.label(x, f, 1.5f, measurementLengthText((x - f).norm()));
        }
    } else if (p == 1 && q == 3) {
        std::vector<Vec3d> normals, positions;
        for (const MeasurementsRuler::PlanePick* plane : planes) {
            normals.push_back(plane->normal);
            positions.push_back(plane->position);
        }
        Vec3d corner;
        // The distance runs to the common point of the three planes; if they have none, nothing is
        // drawn.
        if (intersect_planes(normals, positions, corner)) pen.distance(*points[0], corner, true);
    } else if (p == 0 && q == 2) {
        measure_overlay_angle_arcs(pen, *planes[0], *planes[1]);
    }

    // The selection sphere belongs to picking regions, so it is left out in free mode and while
    // nothing is picked under the cursor.
    if (!tool.freeMode() && tool.picked())
        b.placeSphere(tool.pickedPoint(), !(tool.isSnappingActive() && snapCandidate), float(tool.radius()));
}

void createPickerRenderObjects(PickerRenderObjects& record, const MeasurementsRuler& tool)
{
    buildAndUploadToolOverlay(record, tool);
}

}  // namespace Xol
