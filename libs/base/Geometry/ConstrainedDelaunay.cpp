/*
 * Turns a boundary and its holes into a triangle mesh and records on each input point the vertex
 * it became. Points flow from the stored rings through the duplicate check into one flat
 * coordinate list, which the triangulation answers with corner numbers into that list. The active
 * flag and the vertex id on the input points carry the state between these steps. The crossing
 * test in prepare is separate: triangulate does not call it, so a caller who wants it runs it
 * first.
 */
#include "Geometry/ConstrainedDelaunay.h"

#include "Geometry/CDT/CgalConstrainedTriangulation.h"
#include "Utils/LogStream.h"

#include <nanoflann.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <string>
#include <utility>

namespace Xol {

namespace {

using DuplicateTree = nanoflann::KDTreeSingleIndexAdaptor<
    nanoflann::L2_Simple_Adaptor<double, ConstrainedDelaunay::NanoPoint2DCloud, double, size_t>,
    ConstrainedDelaunay::NanoPoint2DCloud, 2, size_t>;

// Each point starts active and without a vertex id, so giving a ring anew also drops the marks of
// earlier runs.
std::vector<ConstrainedDelaunay::InputPoint> make_points(const std::vector<Vec2d>& points) {
    std::vector<ConstrainedDelaunay::InputPoint> result(points.size());
    for (size_t i = 0; i < points.size(); ++i) result[i].point = points[i];
    return result;
}

bool is_finite(const Vec2d& p) { return std::isfinite(p[0]) && std::isfinite(p[1]); }

struct Segment {
    Vec2d a, b;
    double minX, maxX, minY, maxY;
    size_t index;  // position in the list of all edges
};

// Edge k (a1, b1) against edge l (a2, b2), l < k: they cross when the intersection lies
// strictly inside both.
bool edges_cross(const Segment& k, const Segment& l) {
    // Solves k.a + t * d1 = l.a + u * d2. For k from (0, 0) to (2, 2) and l from (0, 2) to (2, 0),
    // den is -8 and t = u = 0.5, so they cross.
    const Vec2d d1 = k.b - k.a;
    const Vec2d d2 = l.b - l.a;
    const double den = d1[0] * d2[1] - d1[1] * d2[0];
    // Parallel edges, and edges of zero length such as the one a single-point ring makes, end here
    // before the division.
    if (den == 0.0) return false;
    const double t = ((k.a[1] - l.a[1]) * d2[0] - (k.a[0] - l.a[0]) * d2[1]) / den;
    const double u = (d1[0] * (k.a[1] - l.a[1]) - (k.a[0] - l.a[0]) * d1[1]) / den;
    return t > 0.0 && t < 1.0 && u > 0.0 && u < 1.0;
}

// The index runs on across rings and also advances for edges that are skipped, so it stays the
// position among all edges. An empty ring never reaches the modulo by n.
void append_ring_edges(const std::vector<ConstrainedDelaunay::InputPoint>& ring, std::vector<Segment>& edges,
                       size_t& index) {
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i, ++index) {
        const Vec2d& a = ring[i].point;
        const Vec2d& b = ring[(i + 1) % n].point;
        // An edge with a coordinate that is not finite can never cross strictly.
        if (!is_finite(a) || !is_finite(b)) continue;
        edges.push_back({a, b, std::min(a[0], b[0]), std::max(a[0], b[0]), std::min(a[1], b[1]),
                         std::max(a[1], b[1]), index});
    }
}

}  // namespace

void ConstrainedDelaunay::clear() {
    m_boundary.clear();
    m_holes.clear();
}

void ConstrainedDelaunay::set_boundary(const std::vector<Vec2d>& points) { m_boundary = make_points(points); }

void ConstrainedDelaunay::add_hole(const std::vector<Vec2d>& points) { m_holes.push_back(make_points(points)); }

bool ConstrainedDelaunay::prepare() const {
    std::vector<Segment> edges;
    size_t index = 0;
    append_ring_edges(m_boundary, edges, index);
    for (const auto& hole : m_holes) append_ring_edges(hole, edges, index);

    // Every pair of edges is tested, except pairs whose boxes are apart (they cannot cross):
    // a sweep over the edges sorted by their smallest x.
    std::sort(edges.begin(), edges.end(), [](const Segment& a, const Segment& b) {
        // Equal minX values are ordered by index, which keeps the comparison strict and the order
        // of the sweep the same from run to run.
        return a.minX < b.minX || (a.minX == b.minX && a.index < b.index);
    });
    for (size_t i = 0; i < edges.size(); ++i) {
        const Segment& e = edges[i];
        // The edges are sorted by minX, so the first one that starts to the right of e ends the
        // search for e: the later ones start no further left. Without the sort this bound would
        // miss crossings.
        for (size_t j = i + 1; j < edges.size() && edges[j].minX <= e.maxX; ++j) {
            const Segment& f = edges[j];
            if (f.minY > e.maxY || e.minY > f.maxY) continue;
            // The edge with the higher index is passed first, as edges_cross expects, so rounding
            // in its formulas does not depend on the sweep order.
            const bool crossed = e.index > f.index ? edges_cross(e, f) : edges_cross(f, e);
            if (crossed) return false;
        }
    }
    return true;
}

// Marks points inactive but never active again, so the marks of an earlier call stay until the
// ring is set or added anew. The cloud and the reference list hold pointers into the rings, which
// must not be resized meanwhile.
void ConstrainedDelaunay::check_duplicates(double tolerance) {
    NanoPoint2DCloud cloud;
    std::vector<InputPoint*> refs;
    size_t total = m_boundary.size();
    for (const auto& hole : m_holes) total += hole.size();
    refs.reserve(total);
    for (auto& p : m_boundary) refs.push_back(&p);
    for (auto& hole : m_holes)
        for (auto& p : hole) refs.push_back(&p);
    // Points that are not finite cannot be compared; the triangulation refuses them.
    for (InputPoint* p : refs)
        if (is_finite(p->point)) cloud.points.push_back(p);

    // A tolerance of zero, below zero or NaN finds no pairs.
    const double radius = tolerance > 0.0 ? tolerance * tolerance : 0.0;
    size_t count = 0;
    if (!cloud.points.empty() && radius > 0.0) {
        // The tree keeps a reference to the cloud and indexes it on construction, so the cloud has
        // to be filled before this line and outlive the tree.
        DuplicateTree tree(2, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
        std::vector<std::pair<size_t, double>> matches;
        const nanoflann::SearchParams params(32, 0.0f, true);
        for (size_t i = 0; i < cloud.points.size(); ++i) {
            InputPoint* m = const_cast<InputPoint*>(cloud.points[i]);
            const double query[2] = {m->point[0], m->point[1]};
            matches.clear();
            // This metric works with squared distances, so the radius is the squared tolerance:
            // 0.01 becomes 0.0001. The warning below prints that squared value too.
            tree.radiusSearch(query, radius, matches, params);
            for (const auto& match : matches) {
                // The query point is itself in the tree and is found at distance 0, so it is
                // skipped by index rather than by position, which also keeps coincident points
                // apart.
                if (match.first == i) continue;
                const InputPoint* other = cloud.points[match.first];
                // Points already marked remain in the tree, so both points of a close pair are
                // left out, not just the second one.
                m->active = false;
                LOG_DEBUG_STREAM("Duplicated point: " << m->point[0] << ", " << m->point[1] << " vs " << other->point[0]
                          << ", " << other->point[1] << std::endl);
                ++count;
                break;
            }
        }
    }
    if (count != 0)
        LOG_WARNING("Invalid points: (duplicated = {}, collinear = {}) / {} search radius = {}",
                    count, 0, total, radius);
}

bool ConstrainedDelaunay::triangulate(TriMeshd& mesh, double tolerance) {
    if (m_boundary.empty()) {
        LOG_WARNING("Primary boundary not set.");
        return false;
    }
    check_duplicates(tolerance);
    // Ids of an earlier run are wiped before the first exit that follows, so points left out now
    // do not keep an old vertex number.
    for (auto& p : m_boundary) p.vertex_id = -1;
    for (auto& hole : m_holes)
        for (auto& p : hole) p.vertex_id = -1;

    // Hand-over list in running order.
    std::vector<InputPoint*> handed;
    std::vector<size_t> ringSizes;
    // Appends the active points of a ring and notes how many there were. The sizes must count the
    // active points alone, because they split the flat coordinate list back into rings.
    auto hand_over = [&](std::vector<InputPoint>& ring) {
        size_t n = 0;
        for (auto& p : ring) {
            if (!p.active) continue;
            handed.push_back(&p);
            ++n;
        }
        ringSizes.push_back(n);
        return n;
    };
    // A ring needs three points after the duplicate check. A square with one close pair loses both
    // of them, keeps 2 points and ends the run here, with the mesh still untouched.
    if (hand_over(m_boundary) < 3) return false;
    for (auto& hole : m_holes)
        if (hand_over(hole) < 3) return false;

    std::vector<double> xy;
    xy.reserve(handed.size() * 2);
    for (const InputPoint* p : handed) {
        xy.push_back(p->point[0]);
        xy.push_back(p->point[1]);
    }
    std::vector<std::array<int, 3>> triangles;
    std::string error;
    if (!cdt_triangulate_polygon(xy, ringSizes, triangles, error)) {
        LOG_WARNING("{}", error);
        return false;
    }

    const size_t V = handed.size();
    const size_t T = triangles.size();
    // The caller's mesh is replaced only once the triangulation has succeeded; the earlier
    // failures leave it as it was.
    mesh.clear();
    mesh.reserve(V, T + V - 2, T);
    std::vector<OpenMesh::VertexHandle> vertices(V);
    for (size_t i = 0; i < V; ++i) {
        // The mesh was just cleared, so vertices are numbered from 0 in hand-over order, and the
        // corner numbers of the triangles index this array directly.
        vertices[i] = mesh.add_vertex(Vec3d(handed[i]->point[0], handed[i]->point[1], 0.0));
        handed[i]->vertex_id = vertices[i].idx();
    }
    size_t failed = 0;
    for (const auto& tri : triangles) {
        for (int c : tri)
            if (c < 0 || static_cast<size_t>(c) >= V) return false;
        const auto fh = mesh.add_face(vertices[tri[0]], vertices[tri[1]], vertices[tri[2]]);
        // The mesh library returns an invalid handle for a face that would break its manifold
        // structure. The loop goes on, so the log gives the total.
        if (!fh.is_valid()) ++failed;
    }
    if (failed != 0) {
        LOG_ERROR("triangulate: {} of {} triangles could not be added to the mesh", failed, T);
        return false;
    }
    return true;
}

// Reads what the last triangulate stored; before any run each entry is -1.
size_t ConstrainedDelaunay::vertex_ids(std::vector<int32_t>& ids) const {
    ids.resize(m_boundary.size());
    for (size_t i = 0; i < m_boundary.size(); ++i) ids[i] = m_boundary[i].vertex_id;
    return ids.size();
}

size_t ConstrainedDelaunay::vertex_ids_of_hole(std::vector<int32_t>& ids, size_t holeIndex) const {
    ids.clear();
    if (holeIndex >= m_holes.size()) return 0;
    const auto& hole = m_holes[holeIndex];
    ids.resize(hole.size());
    for (size_t i = 0; i < hole.size(); ++i) ids[i] = hole[i].vertex_id;
    return ids.size();
}

}  // namespace Xol
