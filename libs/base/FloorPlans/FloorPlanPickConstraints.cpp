// Rectification constraints from the editor's picks.

#include "FloorPlans/FloorPlanPickConstraints.h"

#include "Data/DialogPrompt.h"
#include "FloorPlans/FPMergedModel.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/RectifierConstraints.h"
#include "FloorPlans/RectifierGenerators.h"
#include "Geometry/MeshBoundaryLoops.h"
#include "Geometry/TriangleMeshHelpers.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>

#include <cmath>
#include <algorithm>
#include <deque>
#include <iostream>
#include <limits>
#include <map>
#include <set>

namespace Xol {

namespace {

using PickList = FloorPlanRectifier::ConstraintList;
using PickRect = FloorPlanRectifier;

// Translates picked vertices and edges, or the geometry of the whole plan, into weighted
// constraint lists for FloorPlanRectifier. The pick functions filter out invalid indices, measure
// with pick_position and return an empty list when the picks do not fit the operation. The offset
// case chains edges into polylines, groups these into two opposite clusters, lets the user
// override the measured thickness and ties the clusters together. The automatic case keeps layout
// proposals first and then attaches up to three sections per room to that room's walls. The meshes
// are read and not modified; the result is solely the returned list.
constexpr double kPickWeight = 1000.0;
constexpr double kPickCoincidentLinesWeight = 500.0;
// Picked lines no longer than this are ignored, since their direction is too uncertain to
// constrain anything.
constexpr double kPickMinLineLength = 0.01;
constexpr double kPickMinSegmentLength = 0.001;
// Used when no pair of segments yields a measured wall thickness.
constexpr double kPickDefaultThickness = 0.13;

QString pick_tr(const char* text)
{
    return QCoreApplication::translate("FloorPlanEditor", text);
}

bool pick_valid_vertex(const FPMergedModel& merged, int v)
{
    return v >= 0 && v < static_cast<int>(merged.n_vertices());
}

bool pick_valid_edge(const FPMergedModel& merged, int e)
{
    return e >= 0 && e < static_cast<int>(merged.n_edges());
}

// Prefers the stored unrectified position, so that measurements and chosen cases do not shift with
// an earlier rectification result. Without that property the current point is used.
Vec3d pick_position(const FPMergedModel& merged, int v)
{
    const OpenMesh::VertexHandle vh(v);
    const auto unrectified = merged.unrectified_handle();
    return unrectified.is_valid() ? merged.property(unrectified, vh) : merged.point(vh);
}

// e.a and e.b.
std::pair<int, int> pick_edge_ends(const FPMergedModel& merged, int e)
{
    // OpenMesh stores edge e as halfedges 2e and 2e+1. The first end is the target of 2e and the
    // second the target of 2e+1, so the pair runs against the direction of halfedge 2e.
    return {merged.to_vertex_handle(OpenMesh::HalfedgeHandle(2 * e)).idx(),
            merged.to_vertex_handle(OpenMesh::HalfedgeHandle(2 * e + 1)).idx()};
}

// Keeps the pick order and any duplicates; callers that test the number of lines count valid
// entries, not distinct edges.
std::vector<int> pick_valid_edges(const FPMergedModel& merged, const std::vector<int>& edges)
{
    std::vector<int> out;
    for (const int e : edges)
        if (pick_valid_edge(merged, e))
            out.push_back(e);
    return out;
}

// A chain of picked edges. The deque lets it grow at both ends, and direction is the last position
// minus the first, not normalised. A closed chain therefore has direction zero.
struct PickPolyline {
    std::deque<int> vertices;
    Vec3d direction{0, 0, 0};
};

// Polylines heading roughly the same way. The direction is that of the first polyline and is not
// updated as others join.
struct PickCluster {
    std::vector<PickPolyline> polylines;
    Vec3d direction{0, 0, 0};
};

// Takes out of the set the first edge at vertex (outgoing halfedges in rotation order) that is
// still in it and returns its other end; -1 when there is none.
int pick_take_next(const FPMergedModel& merged, std::set<int>& left, int vertex)
{
    for (auto voh = merged.cvoh_iter(OpenMesh::VertexHandle(vertex)); voh.is_valid(); ++voh) {
        const int e = merged.edge_handle(*voh).idx();
        // Erasing doubles as the membership test. As each edge can be taken once, a chain ends
        // even when the picked edges form a ring.
        if (left.erase(e))
            return merged.to_vertex_handle(*voh).idx();
    }
    return -1;
}

// The automatic rectification.
constexpr double kAutoSoftWeight = 100.0;
// Tolerance shared by the layout proposals and by the test of section segments against walls.
constexpr double kAutoAngleDegrees = 5.0;
constexpr double kAutoMinDirectionalSqr = 0.02;
// A section corner closer to a layout corner than this is pinned onto it.
constexpr double kAutoCoincidence = 0.05;
// Reach within which an end of a section segment counts as lying at a wall.
constexpr double kAutoNearWall = 0.1;
constexpr double kAutoMinLength = 0.02;
// Required overlap, as a fraction of either the segment or the wall, whichever gives the larger
// value.
constexpr double kAutoMinOverlap = 0.5;
constexpr double kAutoRunMinLength = 0.1;
constexpr double kAutoPi = 3.14159265358979323846;

// The point of segment a-b nearest to p.
Vec3d auto_nearest_on_segment(const Vec3d& p, const Vec3d& a, const Vec3d& b)
{
    const Vec3d d = b - a;
    const double lengthSqr = d | d;
    // Written as a negation so that a NaN length also ends here, not just a segment of length
    // zero.
    if (!(lengthSqr > 0))
        return a;
    // Clamping keeps the result on the segment. For a = (0,0), b = (4,0) and p = (6,1), t is 24/16
    // = 1.5, becomes 1 and gives (4,0).
    const double t = std::clamp(((p - a) | d) / lengthSqr, 0.0, 1.0);
    return a + t * d;
}

// A layout wall of an area: the merged halfedge of the edge that has a face (the first one
// preferred); -1 when neither has one.
int auto_face_halfedge(const FPMergedModel& merged, int edge)
{
    // A wall on the plan's boundary has a face on one side only. Callers need that side because
    // they step to the next halfedge to reach the triangle's third vertex.
    for (const int h : {2 * edge, 2 * edge + 1})
        if (merged.face_handle(OpenMesh::HalfedgeHandle(h)).is_valid())
            return h;
    return -1;
}

// The area's layout walls ordered by their distance to p, nearest first (ties in edge order),
// as (distance, halfedge with a face).
std::vector<std::pair<double, int>> auto_nearest_area_edges(const FPMergedModel& merged, const std::set<int>& edges,
                                                            const Vec3d& p)
{
    std::vector<std::pair<double, int>> out;
    for (const int e : edges) {
        const int h = auto_face_halfedge(merged, e);
        if (h < 0)
            continue;
        const auto [a, b] = pick_edge_ends(merged, e);
        const Vec3d A = pick_position(merged, a), B = pick_position(merged, b);
        // The distance is to the segment, not to the infinite line, so a wall that merely points
        // towards p does not rank as near.
        out.emplace_back((p - auto_nearest_on_segment(p, A, B)).norm(), h);
    }
    // The stable sort keeps ties in ascending edge order, which makes the choice of the nearest
    // wall repeatable.
    std::stable_sort(out.begin(), out.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    return out;
}

// Layout walls and their end points per area id, from the merged edges in index order.
struct AutoAreaLayout {
    std::set<int> edges;
    std::set<int> vertices;
};

std::map<int, AutoAreaLayout> auto_area_layouts(const FPMergedModel& merged, const FloorModel2D& model)
{
    std::map<int, AutoAreaLayout> out;
    const RectifyableMesh& mesh = model.mesh();
    for (auto eh : merged.edges()) {
        const auto& link = merged.edge_link(eh);
        // A link area of -1 identifies an edge that comes from the plan layout rather than from a
        // section. The index has to be checked against the plan's mesh before it is used as a
        // handle there.
        if (link.area != -1 || link.index < 0 || link.index >= static_cast<int>(mesh.n_edges()) ||
            !model.is_boundary_edge(merged, eh.idx()))
            continue;
        const auto source = mesh.edge_handle(link.index);
        // A boundary edge has a face on one of its two halfedges, and that face tells which area
        // the wall belongs to.
        auto face = mesh.face_handle(mesh.halfedge_handle(source, 0));
        if (!face.is_valid())
            face = mesh.face_handle(mesh.halfedge_handle(source, 1));
        if (!face.is_valid())
            continue;
        const int area = model.face_area_id(face.idx());
        if (area == -1)
            continue;
        AutoAreaLayout& layout = out[area];
        layout.edges.insert(eh.idx());
        const auto [a, b] = pick_edge_ends(merged, eh.idx());
        layout.vertices.insert(a);
        layout.vertices.insert(b);
    }
    return out;
}

// The constraints between section k of room i and the room's layout walls.
void auto_section_constraints(const FPMergedModel& merged, const FloorRoomProperties& room, int i, int k,
                              const AutoAreaLayout& layout, PickList& out)
{
    const RectifyableMesh& section = room.m_sections[std::size_t(k)].projectedMesh;
    const auto sectionUnrectified = section.unrectified_handle();
    const auto sectionPosition = [&](int c) {
        const OpenMesh::VertexHandle vh(c);
        return sectionUnrectified.is_valid() ? section.property(sectionUnrectified, vh) : section.point(vh);
    };
    std::vector<std::vector<int>> loops;
    get_boundary_loops(section, loops);
    std::vector<std::vector<int>> runs;
    // Runs are the stretches of the section's contour returned for the minimum length; their
    // vertices are treated differently from the rest below.
    room.section_contours(true, k, runs, kAutoRunMinLength);
    std::set<int> runEnds, runVertices;
    for (const auto& run : runs) {
        if (run.empty())
            continue;
        // The ends go into both sets, so membership in runVertices alone does not tell an end from
        // an inner run vertex.
        runEnds.insert(run.front());
        runEnds.insert(run.back());
        runVertices.insert(run.begin(), run.end());
    }
    // Merged vertices already pinned to a layout corner. It is filled before the segments of the
    // same loop are visited, so that those can skip a redundant line offset.
    std::set<int> tied;

    for (const std::vector<int>& loop : loops) {
        // Section corners onto the room's layout corners.
        for (const int u : layout.vertices) {
            const Vec3d pu = pick_position(merged, u);
            // For each layout corner, finds the closest section vertex of this loop that is not on
            // a run.
            double nearest = std::numeric_limits<double>::infinity();
            int c = -1;
            for (const int h : loop) {
                const int from = section.from_vertex_handle(OpenMesh::HalfedgeHandle(h)).idx();
                if (runVertices.count(from))
                    continue;
                const double d = (sectionPosition(from) - pu).norm();
                if (d < nearest) {
                    nearest = d;
                    c = from;
                }
            }
            // c stays -1 when all vertices of the loop lie on runs. A distance of exactly 0.05 is
            // already too far.
            if (c < 0 || !(nearest < kAutoCoincidence))
                continue;
            const int m = merged.find_section_vertex(i, k, c);
            if (m < 0)
                continue;
            LOG_DEBUG_STREAM("Adding coincident " << i << ", " << k << std::endl);
            out.push_back(std::make_shared<PickRect::CoincidentConstraint>(kPickWeight, u, m));
            tied.insert(m);
        }

        // Boundary segments along the walls they follow; run ends held in the layout.
        for (const int h : loop) {
            const OpenMesh::HalfedgeHandle hh(h);
            const int c[2] = {section.from_vertex_handle(hh).idx(), section.to_vertex_handle(hh).idx()};
            const int m[2] = {merged.find_section_vertex(i, k, c[0]), merged.find_section_vertex(i, k, c[1])};
            const Vec3d P[2] = {sectionPosition(c[0]), sectionPosition(c[1])};
            const Vec3d segment = P[1] - P[0];
            const double L = segment.norm();
            // Accepts a vertex that ends a run or lies on none. A segment touching the inside of a
            // run is not aligned with any wall.
            const auto endOrFree = [&](int v) { return runEnds.count(v) || !runVertices.count(v); };
            if (endOrFree(c[0]) && endOrFree(c[1])) {
                // Walls are searched from both ends of the segment. A wall within reach of both is
                // met twice and contributes its constraints twice.
                for (int j = 0; j < 2; ++j) {
                    for (const auto& [distance, J] : auto_nearest_area_edges(merged, layout.edges, P[j])) {
                        // The list is sorted by distance, so no later wall can be within reach
                        // either.
                        if (distance > kAutoNearWall)
                            break;
                        const OpenMesh::HalfedgeHandle jh(J);
                        const int N = merged.from_vertex_handle(jh).idx(), M = merged.to_vertex_handle(jh).idx();
                        const Vec3d PN = pick_position(merged, N), PM = pick_position(merged, M);
                        const double Q = (PM - PN).norm();
                        if (Q < kAutoMinLength)
                            continue;
                        const Vec3d D = (PM - PN) / Q;
                        // Projects both ends onto the wall, clamped to its extent, and takes their
                        // distance as the overlap. On a wall from 0 to 4, a segment from 1 to 3
                        // overlaps by 2 and passes; one from 3 to 9 overlaps by 1, giving ratios
                        // 1/6 and 1/4, and is rejected.
                        const double along = (auto_nearest_on_segment(P[j], PN, PM) - PN) | D;
                        const double alongOther = (auto_nearest_on_segment(P[1 - j], PN, PM) - PN) | D;
                        const double overlap = std::abs(along - alongOther);
                        // Has to come before the divisions by L below.
                        if (!(L > kAutoMinLength))
                            continue;
                        // The absolute value ignores which way the segment runs. Capping at 1
                        // keeps acos from returning NaN when rounding pushes the cosine slightly
                        // above it.
                        const double angle =
                            std::acos(std::min(std::abs((D | segment) / L), 1.0)) * 180.0 / kAutoPi;
                        if (!(std::max(overlap / L, overlap / Q) > kAutoMinOverlap) || !(angle < kAutoAngleDegrees))
                            continue;
                        // A section vertex without a merged counterpart takes part in nothing.
                        if (m[0] >= 0 && m[1] >= 0) {
                            LOG_DEBUG_STREAM("Adding parallel constraint " << i << ", " << k << std::endl);
                            // A segment running against the wall has its ends swapped, so both
                            // lines enter the parallel constraint with the same sense.
                            if ((segment | D) < 0)
                                out.push_back(
                                    std::make_shared<PickRect::ParallelConstraint>(kAutoSoftWeight, m[1], m[0], N, M));
                            else
                                out.push_back(
                                    std::make_shared<PickRect::ParallelConstraint>(kAutoSoftWeight, m[0], m[1], N, M));
                        }
                        // Puts both ends on the wall's line, starting with the end that found the
                        // wall. A pinned end is left out, as the coincidence already fixes it.
                        for (const int end : {j, 1 - j}) {
                            if (m[end] < 0)
                                continue;
                            if (!tied.count(m[end]))
                                out.push_back(
                                    std::make_shared<PickRect::LineOffsetConstraint>(kPickWeight, 0.0, m[end], N, M));
                            else
                                LOG_DEBUG_STREAM("Avoid adding line offset " << (end == j ? 0 : 1) << " " << std::endl);
                        }
                    }
                }
            }
            // Looking at the start vertex is enough, because each vertex of the loop is the start
            // of one of its halfedges. Unlike above, the nearest wall is taken at any distance.
            if (runEnds.count(c[0]) && m[0] >= 0) {
                const auto walls = auto_nearest_area_edges(merged, layout.edges, P[0]);
                if (walls.empty())
                    continue;
                const OpenMesh::HalfedgeHandle jh(walls.front().second);
                const int N = merged.from_vertex_handle(jh).idx(), M = merged.to_vertex_handle(jh).idx();
                // The third corner of the triangle behind the wall. It exists because the halfedge
                // was chosen for having a face.
                const int T = merged.to_vertex_handle(merged.next_halfedge_handle(jh)).idx();
                Vec3d weights;
                // Expresses the run end as a weighted sum of N, M and T, so it moves with the
                // layout triangle. A point halfway between N and M has the weights 0.5, 0.5 and 0.
                // When no weights can be computed, the constraint is dropped.
                if (!barycentric_coordinates(P[0], pick_position(merged, N), pick_position(merged, M),
                                             pick_position(merged, T), weights))
                    continue;
                LOG_DEBUG_STREAM("Adding barycentric constraint " << i << ", " << k << std::endl);
                // The soft weight lets the stronger corner and wall constraints win over this one.
                out.push_back(std::make_shared<PickRect::BarycentricConstraint>(kAutoSoftWeight, weights[0], weights[1],
                                                                                 weights[2], m[0], N, M, T));
            }
        }
    }
}

}  // namespace

// The cases are tried in a fixed order: grid point, then exactly one line, then exactly two
// vertices. With two vertices and one edge picked, the first vertex goes onto the line and the
// second is ignored. Three vertices without a line give no constraint.
PickList point_position_pick_constraints(const FPMergedModel& merged, const std::vector<int>& vertices,
                                         const std::vector<int>& edges, const std::optional<Vec2d>& gridPoint)
{
    std::vector<int> picked;
    for (const int v : vertices)
        if (pick_valid_vertex(merged, v))
            picked.push_back(v);
    const std::vector<int> lines = pick_valid_edges(merged, edges);
    if (picked.empty())
        return {};
    // The first valid pick is the vertex that gets constrained in all three cases.
    const int p = picked.front();
    if (gridPoint) {
        LOG_DEBUG_STREAM("Adding positional" << std::endl);
        return {std::make_shared<PickRect::PositionalConstraint>(kPickWeight, (*gridPoint)[0], (*gridPoint)[1], p)};
    }
    if (lines.size() == 1) {
        LOG_DEBUG_STREAM("Adding line offset" << std::endl);
        const auto [a, b] = pick_edge_ends(merged, lines.front());
        return {std::make_shared<PickRect::LineOffsetConstraint>(kPickWeight, 0.0, p, a, b)};
    }
    if (picked.size() == 2) {
        LOG_DEBUG_STREAM("Adding coincident" << std::endl);
        return {std::make_shared<PickRect::CoincidentConstraint>(kPickWeight, p, picked[1])};
    }
    return {};
}

PickList orthogonal_pick_constraints(const FPMergedModel& merged, const std::vector<int>& edges)
{
    // Invalid indices are removed before counting, so picks of 7, -1 and 9 still form a pair when
    // 7 and 9 exist.
    const std::vector<int> lines = pick_valid_edges(merged, edges);
    if (lines.size() != 2)
        return {};
    const auto [ea, eb] = pick_edge_ends(merged, lines[0]);
    const auto [fa, fb] = pick_edge_ends(merged, lines[1]);
    return {std::make_shared<PickRect::OrthogonalConstraint>(kPickWeight, ea, eb, fa, fb)};
}

// Snaps each picked edge to the axis it is already closest to, keeping its sense, so no edge is
// asked to turn round.
PickList axes_pick_constraints(const FPMergedModel& merged, const std::vector<int>& edges)
{
    PickList out;
    for (const int e : pick_valid_edges(merged, edges)) {
        const auto [w, v] = pick_edge_ends(merged, e);
        const Vec3d d = pick_position(merged, v) - pick_position(merged, w);
        if (d.norm() <= kPickMinLineLength)
            continue;
        double dx = 0, dy = 0;
        // An edge with d = (-3, 1) gets the target direction (-1, 0). When both components have
        // equal size, the y axis is chosen.
        if (std::abs(d[0]) > std::abs(d[1]))
            dx = d[0] < 0 ? -1.0 : 1.0;
        else
            dy = d[1] < 0 ? -1.0 : 1.0;
        out.push_back(std::make_shared<PickRect::DirectionConstraint>(kPickWeight, dx, dy, w, v));
    }
    return out;
}

PickList coincident_lines_pick_constraints(const FPMergedModel& merged, const std::vector<int>& edges)
{
    const std::vector<int> lines = pick_valid_edges(merged, edges);
    if (lines.size() < 2)
        return {};
    // The first valid pick is the reference line that the others are laid onto. If it is too short
    // to define a direction, the whole operation yields nothing.
    const auto [v, u] = pick_edge_ends(merged, lines.front());
    const Vec3d t = pick_position(merged, u) - pick_position(merged, v);
    if (t.norm() <= kPickMinLineLength)
        return {};
    PickList out;
    for (const int e : lines) {
        const auto [w, x] = pick_edge_ends(merged, e);
        const Vec3d b = pick_position(merged, x) - pick_position(merged, w);
        if (b.norm() <= kPickMinLineLength)
            continue;
        // A line running against the reference has its ends swapped first. For t = (2,0) and b =
        // (-3,0) the product is -6, so the line is taken from x to w.
        const bool reversed = (b | t) < 0;
        const int start = reversed ? x : w;
        const int end = reversed ? w : x;
        out.push_back(std::make_shared<PickRect::ParallelConstraint>(kPickCoincidentLinesWeight, v, u, start, end));
        // A zero offset for both ends places the line on the reference line itself, where the
        // parallel constraint alone would still allow a gap.
        out.push_back(std::make_shared<PickRect::LineOffsetConstraint>(kPickCoincidentLinesWeight, 0.0, start, v, u));
        out.push_back(std::make_shared<PickRect::LineOffsetConstraint>(kPickCoincidentLinesWeight, 0.0, end, v, u));
    }
    return out;
}

// clusterError separates picks that do not form two clusters, where a message has been shown, from
// a normal return. The call may block on the prompt, since it asks for the thickness before the
// list is completed.
PickList offset_pick_constraints(const FPMergedModel& merged, const FloorModel2D& model, const std::vector<int>& edges,
                                 DialogPrompt& prompt, bool& clusterError)
{
    clusterError = false;
    const std::vector<int> valid = pick_valid_edges(merged, edges);
    // The set removes duplicate picks and makes the chaining start from the lowest remaining
    // index.
    std::set<int> left(valid.begin(), valid.end());
    LOG_DEBUG_STREAM("Selected edges: " << left.size() << std::endl);

    // Polylines along the outer halfedges.
    std::vector<PickPolyline> polylines;
    while (!left.empty()) {
        const int e = *left.begin();
        // The edge leaves the set before its halfedge is checked, so an edge without an outer
        // halfedge is skipped and cannot stall the loop.
        left.erase(left.begin());
        const int h = model.outer_halfedge(merged, e);
        if (h < 0) {
            LOG_WARNING("WARNING: boundary halfedge handle not valid");
            continue;
        }
        PickPolyline line;
        const OpenMesh::HalfedgeHandle hh(h);
        // The chain first grows forward from the halfedge's target, then the start vertex is put
        // in front and growth continues backward. The polyline thus follows the outer halfedge of
        // its first edge and has at least two vertices.
        line.vertices.push_back(merged.to_vertex_handle(hh).idx());
        for (int next = pick_take_next(merged, left, line.vertices.back()); next >= 0;
             next = pick_take_next(merged, left, line.vertices.back()))
            line.vertices.push_back(next);
        line.vertices.push_front(merged.from_vertex_handle(hh).idx());
        for (int next = pick_take_next(merged, left, line.vertices.front()); next >= 0;
             next = pick_take_next(merged, left, line.vertices.front()))
            line.vertices.push_front(next);
        line.direction = pick_position(merged, line.vertices.back()) - pick_position(merged, line.vertices.front());
        LOG_DEBUG_STREAM("New connected polyline: " << line.vertices.size() << " points. Direction: " << line.direction[0]
                  << " " << line.direction[1] << " " << line.direction[2] << std::endl);
        polylines.push_back(std::move(line));
    }
    // Two chains heading the same way would land in one cluster. Turning the second round gives
    // the two opposite clusters needed below. With three or more chains the directions are left as
    // found.
    if (polylines.size() == 2 && (polylines[0].direction | polylines[1].direction) > 0) {
        std::reverse(polylines[1].vertices.begin(), polylines[1].vertices.end());
        polylines[1].direction = -polylines[1].direction;
        LOG_DEBUG_STREAM("2 polylines: reverse second direction to make them anti-parallel" << std::endl);
    }

    std::vector<PickCluster> clusters;
    for (const PickPolyline& line : polylines) {
        PickCluster* home = nullptr;
        for (PickCluster& cluster : clusters)
            if ((cluster.direction | line.direction) > 0) {
                home = &cluster;
                break;
            }
        if (!home) {
            clusters.push_back({{}, line.direction});
            // Taken after push_back, as growing the vector may move the clusters and leave earlier
            // pointers dangling.
            home = &clusters.back();
        }
        home->polylines.push_back(line);
    }
    LOG_DEBUG_STREAM("Clusters: " << clusters.size() << std::endl);
    // No usable picks at all also ends here, with zero clusters.
    if (clusters.size() != 2) {
        LOG_WARNING("Custer size: {} polylines: {}", clusters.size(), polylines.size());
        prompt.show_message(
            {nullptr, pick_tr(QT_TRANSLATE_NOOP("FloorPlanEditor", "Error")), pick_tr(QT_TRANSLATE_NOOP("FloorPlanEditor", "Expecting two anti-parallel polyline clusters.")), MessageNotice::Critical});
        clusterError = true;
        return {};
    }

    PickList out;
    // Straighten each cluster along the first segment of its first polyline.
    for (const PickCluster& cluster : clusters) {
        // These two vertices exist because a polyline is built from at least one edge.
        const int r = cluster.polylines.front().vertices[0];
        const int s = cluster.polylines.front().vertices[1];
        for (std::size_t l = 0; l < cluster.polylines.size(); ++l) {
            const auto& vs = cluster.polylines[l].vertices;
            // The first segment of the first polyline is the reference and is skipped; all other
            // polylines start at their first segment.
            for (std::size_t i = (l == 0 ? 1 : 0); i + 1 < vs.size(); ++i) {
                out.push_back(std::make_shared<PickRect::ParallelConstraint>(kPickWeight, r, s, vs[i], vs[i + 1]));
                // Fixing the segment's end on the reference line is enough: being parallel as
                // well, its start then lies on the line too.
                out.push_back(std::make_shared<PickRect::LineOffsetConstraint>(kPickWeight, 0.0, vs[i + 1], r, s));
            }
        }
    }

    // The measured thickness: per cluster-0 segment the signed distance of its midpoint to the
    // nearest cluster-1 segment line, averaged.
    const auto forSegments = [](const PickCluster& cluster, auto&& visit) {
        for (const PickPolyline& line : cluster.polylines)
            for (std::size_t i = 0; i + 1 < line.vertices.size(); ++i)
                visit(line.vertices[i], line.vertices[i + 1]);
    };
    double sum = 0;
    int count = 0;
    forSegments(clusters[0], [&](int p, int q) {
        const Vec3d m = 0.5 * (pick_position(merged, p) + pick_position(merged, q));
        double best = std::numeric_limits<double>::infinity();
        bool found = false;
        forSegments(clusters[1], [&](int a, int b) {
            const Vec3d A = pick_position(merged, a), B = pick_position(merged, b);
            // Only x and y enter the measurement, so differences in z do not add to the thickness.
            const Vec2d d2(B[0] - A[0], B[1] - A[1]);
            const double length = d2.norm();
            if (!(length > kPickMinSegmentLength))
                return;
            const Vec2d d = d2 / length;
            // The cross product of the line's direction and the offset of the midpoint, positive
            // when the midpoint lies to the left. With A = (0,0), B = (4,0) and m = (2, 0.2) it
            // gives 0.2.
            const double s = (m[1] - A[1]) * d[0] - (m[0] - A[0]) * d[1];
            // Compares magnitudes but keeps the sign, which later decides on which side the offset
            // is applied.
            if (std::abs(s) < std::abs(best)) {
                best = s;
                found = true;
            }
        });
        if (found) {
            sum += best;
            ++count;
        }
    });
    // Segments without a usable partner are not counted, so they do not pull the mean towards
    // zero. Signed values of 0.12 and 0.14 average to 0.13.
    double thickness = count > 0 ? sum / count : kPickDefaultThickness;

    NumberQuestion question;
    question.title = pick_tr(QT_TRANSLATE_NOOP("FloorPlanEditor", "Override measured wall thickness?"));
    question.label = pick_tr(QT_TRANSLATE_NOOP("FloorPlanEditor", "Wall thickness:"));
    // The dialog shows the magnitude, as its minimum is 0; the sign is kept aside in thickness.
    question.value = std::abs(thickness);
    question.minimum = 0.0;
    question.maximum = 99999999.0;
    question.decimals = 2;
    question.step = 0.01;
    // Without an answer the measured value stays. Otherwise the entered number takes over the
    // measured sign: -0.2 overridden with 0.25 becomes -0.25.
    if (const std::optional<double> entered = prompt.ask_number(question))
        thickness = thickness < 0 ? -*entered : *entered;
    LOG_DEBUG_STREAM("Using offset: " << thickness << std::endl);

    // Tie every cluster-0 segment to the cluster-1 segment whose line is nearest its midpoint.
    forSegments(clusters[0], [&](int p, int q) {
        const Vec3d m = 0.5 * (pick_position(merged, p) + pick_position(merged, q));
        double nearest = std::numeric_limits<double>::infinity();
        int bestA = -1, bestB = -1;
        forSegments(clusters[1], [&](int a, int b) {
            const Vec3d A = pick_position(merged, a), B = pick_position(merged, b);
            const Vec3d d = B - A;
            const double length = d.norm();
            if (!(length > kPickMinSegmentLength))
                return;
            const Vec3d u = d / length;
            const Vec3d w = m - A;
            // Length of the part of w perpendicular to the segment. It is measured in 3D and to
            // the infinite line, so a segment further along the wall can also be the nearest.
            const double distance = (w - (w | u) * u).norm();
            if (distance < nearest) {
                nearest = distance;
                bestA = a;
                bestB = b;
            }
        });
        // No partner was found when all segments of the second cluster are too short; the segment
        // then stays untied.
        if (bestA < 0)
            return;
        // The ends of the partner are given in reverse, because the clusters run in opposite
        // directions.
        out.push_back(std::make_shared<PickRect::ParallelConstraint>(kPickWeight, p, q, bestB, bestA));
        // The measured sign can be reused although it was taken from the other cluster's line.
        // Since the lines are anti-parallel, each lies on the same hand of the other: if p-q is
        // left of a-b, then a-b is left of p-q.
        out.push_back(std::make_shared<PickRect::LineOffsetConstraint>(kPickWeight, thickness, bestA, p, q));
        out.push_back(std::make_shared<PickRect::LineOffsetConstraint>(kPickWeight, thickness, bestB, p, q));
    });
    return out;
}

PickList auto_rectify_constraints(const FPMergedModel& merged, const FloorModel2D& model)
{
    // Proposals between layout vertices only: the sections follow the layout below.
    PickList generated;
    add_orthogonal_constraints(generated, merged, model, kAutoAngleDegrees, kPickWeight);
    add_parallel_constraints(generated, merged, model, kAutoAngleDegrees, kPickWeight);
    // One flag per merged vertex, indexed by vertex number: 1 for a vertex that came from a
    // section, 0 for one of the layout.
    std::vector<uint8_t> sectionVertex(merged.n_vertices(), 0);
    for (auto vh : merged.vertices())
        sectionVertex[std::size_t(vh.idx())] = merged.vertex_link(vh).area != -1 ? 1 : 0;
    PickList out;
    for (const auto& c : generated)
        if (!c->has_vertex_state(sectionVertex, 1, false))
            out.push_back(c);
    // Added directly to the result, so these proposals do not pass through the section filter
    // above.
    add_directional_constraints(out, merged, model, kAutoAngleDegrees, kAutoMinDirectionalSqr, kPickWeight);

    for (const auto& [area, layout] : auto_area_layouts(merged, model)) {
        // The area id comes from a face property, so it is checked before it indexes the area
        // list. Areas that are not rooms are skipped next, as the sections are read from room
        // properties.
        if (area < 0 || area >= static_cast<int>(model.m_areaProperties.size()))
            continue;
        const auto* room = dynamic_cast<const FloorRoomProperties*>(model.m_areaProperties[std::size_t(area)].get());
        if (!room)
            continue;
        // At most the first three sections are used, so a room with five contributes 0, 1 and 2,
        // and one without sections contributes nothing.
        for (int k = 0; k < 3 && k < static_cast<int>(room->m_sections.size()); ++k)
            auto_section_constraints(merged, *room, area, k, layout, out);
    }
    return out;
}

}  // namespace Xol
