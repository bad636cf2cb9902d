/*
 * Walks a merged plan mesh and appends weighted constraints where wall edges already run close to
 * an axis, a right angle or a straight continuation. The directional pass looks at single edges;
 * the orthogonal and parallel passes share one walk over pairs of wall halfedges leaving a vertex
 * and differ in the angle they test. Angles come from the unrectified positions when these are
 * stored, so moving the mesh points does not change the proposals.
 */
#include "FloorPlans/RectifierGenerators.h"

#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/RectifierConstraints.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace Xol {

namespace {

constexpr double kGeneratorPi = 3.141592653589793;
// Edges this short or shorter are skipped in the pair walk, so the divisions by the two norms in
// its callers never meet a zero length.
constexpr double kGeneratorMinEdge = 0.001;

// Rounding can lift the cosine of two aligned vectors slightly above 1, where acos would give NaN
// and the comparisons with the tolerance would fail; hence the clamp.
double generator_degrees(double cosine) {
    return std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / kGeneratorPi;
}

Vec3d generator_position(const FPMergedModel& mesh, int vertex) {
    const OpenMesh::VertexHandle vh(vertex);
    // Without the stored property the current mesh points stand in.
    const auto handle = mesh.unrectified_handle();
    return handle.is_valid() ? mesh.property(handle, vh) : mesh.point(vh);
}

// The outgoing halfedges of vertex in circulation order (h -> next(opposite(h))).
void generator_outgoing(const FPMergedModel& mesh, int vertex, std::vector<int>& halfedges) {
    halfedges.clear();
    const OpenMesh::HalfedgeHandle start = mesh.halfedge_handle(OpenMesh::VertexHandle(vertex));
    if (!start.is_valid()) return;
    OpenMesh::HalfedgeHandle h = start;
    // The halfedge count bounds the walk, so it ends even if the links never lead back to start.
    const std::size_t limit = mesh.n_halfedges();
    do {
        halfedges.push_back(h.idx());
        h = mesh.next_halfedge_handle(mesh.opposite_halfedge_handle(h));
    } while (h.is_valid() && h != start && halfedges.size() <= limit);
}

// For every vertex and every ordered pair (h1, h2) of distinct outgoing wall halfedges whose
// end points lie farther than the minimum from the vertex: visit(i, to h1, to h2, a, b) with
// a = P(to h1) - P(i) and b = P(to h2) - P(i).
template <class Visit>
void generator_wall_pairs(const FPMergedModel& mesh, const FloorModel2D& model, Visit&& visit) {
    std::vector<int> outgoing;
    std::vector<int> walls;
    for (int i = 0; i < static_cast<int>(mesh.n_vertices()); ++i) {
        generator_outgoing(mesh, i, outgoing);
        walls.clear();
        for (const int h : outgoing)
            if (model.is_boundary_halfedge(mesh, h)) walls.push_back(h);
        if (walls.size() < 2) continue;
        const Vec3d p = generator_position(mesh, i);
        for (const int h1 : walls) {
            const int t1 = mesh.to_vertex_handle(OpenMesh::HalfedgeHandle(h1)).idx();
            const Vec3d a = generator_position(mesh, t1) - p;
            for (const int h2 : walls) {
                // Only the identical halfedge is left out, so each unordered pair is visited twice
                // with its roles swapped.
                if (h2 == h1) continue;
                const int t2 = mesh.to_vertex_handle(OpenMesh::HalfedgeHandle(h2)).idx();
                const Vec3d b = generator_position(mesh, t2) - p;
                if (!(a.norm() > kGeneratorMinEdge && b.norm() > kGeneratorMinEdge)) continue;
                visit(i, t1, t2, a, b);
            }
        }
    }
}

}  // namespace

void add_directional_constraints(FloorPlanRectifier::ConstraintList& out, const FPMergedModel& mesh,
                                 const FloorModel2D& model, double tolerance, double min_length_sqr, double weight) {
    std::size_t added = 0;
    for (int e = 0; e < static_cast<int>(mesh.n_edges()); ++e) {
        const int d = mesh.to_vertex_handle(OpenMesh::HalfedgeHandle(2 * e)).idx();
        const int s = mesh.to_vertex_handle(OpenMesh::HalfedgeHandle(2 * e + 1)).idx();
        const Vec3d v = generator_position(mesh, s) - generator_position(mesh, d);
        const double lengthSqr = v.sqrnorm();
        // The strict test also rules out a zero length for any non-negative minimum, which the
        // division below needs.
        if (!model.is_boundary_edge(mesh, e) || !(lengthSqr > min_length_sqr)) continue;
        const Vec3d u = v / std::sqrt(lengthSqr);
        using Direction = FloorPlanRectifier::DirectionConstraint;
        std::shared_ptr<Direction> constraint;
        // The vertices are ordered so that the edge points along the positive axis. With d at (0,
        // 0) and s at (2, 0.02), u is about (1, 0.01), 0.57 degrees off x, and the order is d, s;
        // with s at (-2, 0.02) the second test matches and the order is s, d.
        if (generator_degrees(u[0]) < tolerance)
            constraint = std::make_shared<Direction>(weight, 1.0, 0.0, d, s);
        else if (generator_degrees(-u[0]) < tolerance)
            constraint = std::make_shared<Direction>(weight, 1.0, 0.0, s, d);
        else if (generator_degrees(u[1]) < tolerance)
            constraint = std::make_shared<Direction>(weight, 0.0, 1.0, d, s);
        else if (generator_degrees(-u[1]) < tolerance)
            constraint = std::make_shared<Direction>(weight, 0.0, 1.0, s, d);
        if (!constraint) continue;
        out.push_back(constraint);
        ++added;
    }
    LOG_DEBUG_STREAM("Added " << added << " directional constraints" << std::endl);
}

void add_orthogonal_constraints(FloorPlanRectifier::ConstraintList& out, const FPMergedModel& mesh,
                                const FloorModel2D& model, double tolerance, double weight) {
    std::size_t added = 0;
    generator_wall_pairs(mesh, model, [&](int i, int t1, int t2, const Vec3d& a, const Vec3d& b) {
        const double angle = generator_degrees((a | b) / (a.norm() * b.norm()));
        if (90.0 - tolerance < angle && angle < 90.0 + tolerance) {
            // Both edges start at i. For a = (1, 0) and b = (0.05, 1) the angle is about 87.1
            // degrees, which a tolerance of 5 accepts.
            out.push_back(std::make_shared<FloorPlanRectifier::OrthogonalConstraint>(weight, i, t1, i, t2));
            ++added;
        }
    });
    LOG_DEBUG_STREAM("Added " << added << " orthogonal constraints" << std::endl);
}

void add_parallel_constraints(FloorPlanRectifier::ConstraintList& out, const FPMergedModel& mesh,
                              const FloorModel2D& model, double tolerance, double weight) {
    std::size_t added = 0;
    generator_wall_pairs(mesh, model, [&](int i, int t1, int t2, const Vec3d& a, const Vec3d& b) {
        // The second edge arriving at i: -b.
        const double angle = generator_degrees(-(a | b) / (a.norm() * b.norm()));
        if (angle < tolerance) {
            // The order t2, i makes the second edge run into i, so both edges point the same way.
            // For a = (1, 0) and b = (-1, 0.02) the angle is about 1.1 degrees; an edge folding
            // back on the first gives 180.
            out.push_back(std::make_shared<FloorPlanRectifier::ParallelConstraint>(weight, i, t1, t2, i));
            ++added;
        }
    });
    LOG_DEBUG_STREAM("Added " << added << " parallel constraints" << std::endl);
}

}  // namespace Xol
