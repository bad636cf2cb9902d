// Rebuilding the plan's scene from the model, the settings and the measurements; deleting the
// selected measurements; and the automatic wall measurements of a new plan.

#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanItems.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>

namespace Xol {

// Redraws the whole scene, not just the measurements: it is cleared first, and each layer is then
// added if its setting allows. The measurement objects in m_measurements survive; only their scene
// items are renewed.
void FloorPlan::updateMeasurementItems(const UserLabelMap* labels, bool withPaper)
{
    clear_items();
    update_area_labels(labels);
    update_paper(withPaper);
    if (m_planSettings.flag(FloorPlanSettings::ShowLayout))
        draw_layout();
    if (m_planSettings.flag(FloorPlanSettings::ShowMeasurements) && m_floorModel) {
        LOG_DEBUG_STREAM("updateMeasurementItems: " << m_measurements.size() << std::endl);
        for (const std::shared_ptr<MeasurementBase>& measurement : m_measurements) {
            // The copied pointer keeps the measurement alive through both calls, whatever happens
            // to the list entry meanwhile.
            const std::shared_ptr<MeasurementBase> held = measurement;
            held->remove_from_scene();
            update_measurement_item(*held);
        }
    }
    // The position in this array is the section number handed to update_contour_points (0 for 1m,
    // 1 for 2m, 2 for ceiling), so the order matters. The outlines array below follows the same
    // order.
    const FloorPlanSettings::Flag points[3] = {FloorPlanSettings::Show1mContourPoints,
                                               FloorPlanSettings::Show2mContourPoints,
                                               FloorPlanSettings::ShowCeilingPoints};
    for (int n = 0; n < 3; ++n)
        if (m_planSettings.flag(points[n]))
            update_contour_points(n);
    const FloorPlanSettings::Flag outlines[3] = {FloorPlanSettings::Show1mArea, FloorPlanSettings::Show2mArea,
                                                 FloorPlanSettings::ShowCeilingArea};
    for (int n = 0; n < 3; ++n)
        if (m_planSettings.flag(outlines[n]))
            update_section_areas(n);
    if (m_planSettings.flag(FloorPlanSettings::ShowAreaLabels))
        update_text_stamps();
}

// The reduced counterpart of updateMeasurementItems: it draws the rectification layout and the
// enabled section outlines, and leaves out paper, labels, contour points and measurements.
void FloorPlan::update_layout()
{
    clear_items();
    draw_rectification_layout();
    const FloorPlanSettings::Flag outlines[3] = {FloorPlanSettings::Show1mArea, FloorPlanSettings::Show2mArea,
                                                 FloorPlanSettings::ShowCeilingArea};
    for (int n = 0; n < 3; ++n)
        if (m_planSettings.flag(outlines[n]))
            update_section_areas(n);
}

// Copies the survivors to a new list, in their old order, and swaps it in. A measurement is
// dropped only if it has exactly one shape item and that item is selected; the size test also
// keeps front() from being called on an empty list.
void FloorPlan::remove_selected_measurements()
{
    std::vector<std::shared_ptr<MeasurementBase>> kept;
    kept.reserve(m_measurements.size());
    for (const std::shared_ptr<MeasurementBase>& measurement : m_measurements) {
        const auto& shapes = measurement->m_shapeItems;
        if (shapes.size() == 1 && shapes.front()->isSelected())
            continue;
        kept.push_back(measurement);
    }
    m_measurements.swap(kept);
}

namespace {

// The 3-D point of a mesh vertex.
Vec3d refresh_point(const TriMeshd& mesh, int vertex)
{
    return mesh.point(OpenMesh::VertexHandle(vertex));
}

// Distance of p from the segment a-b (its nearest point, not its line's).
double refresh_segment_distance(const Vec3d& p, const Vec3d& a, const Vec3d& b)
{
    const Vec3d ab = b - a;
    const double length2 = ab.sqrnorm();
    // Clamping t makes the end points count. For a = (0,0,0), b = (4,0,0), p = (5,1,0), t is 20/16
    // = 1.25 and becomes 1, giving the distance to b, about 1.41, instead of 1 to the line. A
    // segment of zero length gives the distance to a.
    double t = length2 > 0.0 ? ((p - a) | ab) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return (p - (a + t * ab)).norm();
}

}  // namespace

// Works in two passes: it first measures the straight runs of every area's boundary loops, then
// drops the measurements that face each other across a wall. Without a floor model the existing
// list is left alone.
void FloorPlan::auto_measurements()
{
    if (!m_floorModel)
        return;
    const FloorModel2D& model = *m_floorModel;
    const TriMeshd& mesh = model.mesh();
    const double T = m_planSettings.measurement_distance_threshold();
    const double s = m_planSettings.measurement_standard_offset();
    constexpr double kShortEdge = 0.01;
    const double kMaxAngle = 2.0 * M_PI / 180.0;
    constexpr double kMaxLineDistance = 0.05;

    // Everything in the list is discarded, including measurements that did not come from this
    // method.
    m_measurements.clear();
    const auto from = [&mesh](int hh) { return mesh.from_vertex_handle(OpenMesh::HalfedgeHandle(hh)).idx(); };
    const auto to = [&mesh](int hh) { return mesh.to_vertex_handle(OpenMesh::HalfedgeHandle(hh)).idx(); };
    const auto add = [this](int v0, int v1, double offset) {
        auto measurement = std::make_shared<PointPointMeasurement>(&m_scene, v0, v1);
        measurement->m_offset = offset;
        m_measurements.push_back(std::move(measurement));
    };

    std::vector<std::vector<int>> loops;
    for (std::size_t element = 0; element < model.m_architecturalInfos.size(); ++element) {
        if (model.m_architecturalInfos[element].area_id() == -1)
            continue;
        if (!model.area_boundary_halfedges(int(element), loops))
            continue;
        for (const std::vector<int>& loop : loops) {
            const int n = int(loop.size());
            // Set when an edge joins a run, so each edge of the loop belongs to at most one run.
            // Edges passed over as seeds for being too short stay unmarked and can still join a
            // later run.
            std::vector<char> visited(std::size_t(n), 0);
            const auto edge = [&](int index, Vec3d& a, Vec3d& b) {
                a = refresh_point(mesh, from(loop[std::size_t(index)]));
                b = refresh_point(mesh, to(loop[std::size_t(index)]));
            };
            for (int f = 0; f < n; ++f) {
                if (visited[std::size_t(f)])
                    continue;
                Vec3d a, b;
                edge(f, a, b);
                if ((b - a).norm() < kShortEdge)
                    continue;
                Vec3d d3 = b - a;
                Vec2d d(d3[0], d3[1]);
                if (d.norm() <= 0.0)
                    continue;
                d /= d.norm();
                // A and d fix the seed's line in the xy plane. Candidates are compared with this
                // line, not with their neighbour, so a gentle curve cannot creep along: with steps
                // of 1.5 degrees the first neighbour joins, but the next one is 3 degrees off and
                // is refused.
                const Vec2d A(a[0], a[1]);

                // Grow the run from the seed edge: smallest index first.
                std::set<int> work{f}, run;
                while (!work.empty()) {
                    const int w = *work.begin();
                    work.erase(work.begin());
                    run.insert(w);
                    visited[std::size_t(w)] = 1;
                    // The loop is cyclic, and adding n keeps the remainder from going negative:
                    // for w = 0 and n = 6 the predecessor is 5.
                    for (const int m : {(w - 1 + n) % n, (w + 1) % n}) {
                        if (visited[std::size_t(m)])
                            continue;
                        Vec3d a2, b2;
                        edge(m, a2, b2);
                        // Such a short edge has no dependable direction, so it joins untested and
                        // lets the run bridge a small jog. The edge beyond it must still fit the
                        // seed's line.
                        if ((b2 - a2).norm() <= kShortEdge) {
                            work.insert(m);
                            continue;
                        }
                        Vec2d d2(b2[0] - a2[0], b2[1] - a2[1]);
                        if (d2.norm() <= 0.0)
                            continue;
                        d2 /= d2.norm();
                        const double angle = std::acos(std::clamp(d | d2, -1.0, 1.0));
                        const Vec2d rel = Vec2d(a2[0], a2[1]) - A;
                        // As d has unit length, this cross product is the perpendicular distance
                        // to the seed's line. With A = (0,0) and d = (1,0), an edge starting at
                        // (3,0.04) is 0.04 away and passes; one starting at (3,0.06) does not.
                        const double lineDistance = std::abs(rel[0] * d[1] - rel[1] * d[0]);
                        if (angle < kMaxAngle && lineDistance < kMaxLineDistance)
                            work.insert(m);
                    }
                }

                // The run's start: an index in the run whose predecessor is not.
                int c = -1;
                // A run may wrap past the end of the loop, so its smallest index need not be its
                // start. For n = 6 and run {0, 1, 5} the start is 5, and the walk below collects
                // 5, 0, 1 in boundary order, which makes P and Q the true ends.
                for (int i = 0; i < n; ++i) {
                    if (run.count(i) && !run.count((i - 1 + n) % n)) {
                        c = i;
                        break;
                    }
                }
                if (c < 0)
                    continue;  // the run closes on itself
                std::vector<int> halfedges;
                for (int j = 0; j < n; ++j)
                    if (run.count((c + j) % n))
                        halfedges.push_back(loop[std::size_t((c + j) % n)]);
                const int P = from(halfedges.front()), Q = to(halfedges.back());
                if ((refresh_point(mesh, Q) - refresh_point(mesh, P)).norm() < T)
                    continue;
                // A single edge needs one line. A longer run gets its total at twice the offset,
                // plus one line for each edge of at least T. With the default s = 0.2 that is 1.2
                // for the total and 0.6 for the edges.
                if (halfedges.size() == 1) {
                    add(P, Q, 3 * s);
                    continue;
                }
                add(P, Q, 6 * s);
                for (const int hh : halfedges) {
                    const int u = from(hh), v = to(hh);
                    if ((refresh_point(mesh, v) - refresh_point(mesh, u)).norm() >= T)
                        add(u, v, 3 * s);
                }
            }
        }
    }

    // Walls measured from both sides: nearly opposite directions (more than 175 degrees apart)
    // and the midpoint of one close to the other's segment.
    const std::size_t count = m_measurements.size();
    struct Ends {
        bool valid = false;
        Vec3d a, b, unit, mid;
    };
    std::vector<Ends> ends(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto* m = dynamic_cast<const PointPointMeasurement*>(m_measurements[i].get());
        if (!m)
            continue;
        Ends& e = ends[i];
        e.valid = true;
        e.a = refresh_point(mesh, m->m_vh0);
        e.b = refresh_point(mesh, m->m_vh1);
        e.unit = (e.b - e.a).normalized();
        e.mid = 0.5 * (e.a + e.b);
    }
    // arccos(u_j . u_k) > 175 degrees exactly when u_j . u_k < cos(175 degrees).
    const double cosOpposite = std::cos(175.0 * M_PI / 180.0);
    std::vector<char> marked(count, 0);
    // Both measurements of a matching pair are dropped, not just one. A marked j is still
    // compared, so it can also take out a third. For example, (0,0)-(4,0) and (3,0.15)-(2,0.15)
    // run in opposite directions, and the second's midpoint is 0.15 from the first, so both go.
    for (std::size_t j = 0; j < count; ++j) {
        if (!ends[j].valid)
            continue;
        for (std::size_t k = 0; k < count; ++k) {
            if (k == j || marked[k] || !ends[k].valid)
                continue;
            if (std::clamp(ends[j].unit | ends[k].unit, -1.0, 1.0) < cosOpposite &&
                refresh_segment_distance(ends[k].mid, ends[j].a, ends[j].b) < 0.25) {
                marked[j] = 1;
                marked[k] = 1;
            }
        }
    }
    // Removal waits until all pairs are compared, because marked and ends share their indices with
    // m_measurements.
    std::vector<std::shared_ptr<MeasurementBase>> kept;
    for (std::size_t i = 0; i < count; ++i)
        if (!marked[i])
            kept.push_back(m_measurements[i]);
    m_measurements.swap(kept);
    LOG_DEBUG_STREAM("auto_measurements: " << m_measurements.size() << std::endl);
}

}  // namespace Xol
