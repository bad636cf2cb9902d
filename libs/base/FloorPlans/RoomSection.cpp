// Sections of a room: the room's closed mesh cut by a plane, clipped to the floor element's
// outline and triangulated, with the wall normal of every boundary edge.

#include "FloorPlans/RoomSection.h"

#include "Data/SurfaceElement.h"
#include "FloorPlans/AreaSection.h"
#include "FloorPlans/FPAreas.h"
#include "Geometry/ConstrainedDelaunay.h"
#include "Geometry/MeshBoundaryLoops.h"
#include "Geometry/MeshPlaneCut.h"
#include "Geometry/NormalGeometry.h"
#include "Geometry/Plane.h"
#include "Geometry/PolygonAreaOperations.h"
#include "Geometry/TriangleMeshHelpers.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace Xol {

namespace {

constexpr double kSectionBaseOffset = 0.02;
constexpr double kSectionSplitTolerance = 0.0001;
constexpr double kSectionInPlane = 0.001;
// A squared distance: neighbours up to 0.001 apart count as one point.
constexpr double kSectionCleanupDistance2 = 1e-6;
// Must stay below kSectionMatchDistance: a crossing 0.004 from an edge's end is not inserted, yet
// a clipped point there still finds that end within 0.01 and takes its normal.
constexpr double kSectionCrossingDistance = 0.005;
constexpr double kSectionMatchDistance = 0.01;
constexpr double kSectionDegenerateNormal = 1e-6;
constexpr double kSectionMergeTolerance = 0.001;
// Insertions of crossings per outer polygon; each insertion keeps 0.005 to its edge's ends,
// so real input stays far below this.
constexpr size_t kSectionMaxCrossings = 100000;

Vec2d section_point(const Polygon2D& polygon, size_t i)
{
    return Vec2d(polygon.points[i][0], polygon.points[i][1]);
}

// Intersection of the segments p0-p1 and q0-q1 with both parameters strictly inside (0, 1).
bool section_segments_cross(const Vec2d& p0, const Vec2d& p1, const Vec2d& q0, const Vec2d& q1, Vec2d& z)
{
    const Vec2d r = p1 - p0;
    const Vec2d s = q1 - q0;
    const double denom = r[0] * s[1] - r[1] * s[0];
    // Parallel segments count as not crossing, even when they overlap.
    if (denom == 0.0)
        return false;
    const Vec2d qp = q0 - p0;
    // Solves p0 + t * r = q0 + u * s with cross products. For (0, 0)-(2, 0) and (1, -1)-(1, 1),
    // denom is 4 and t = u = 2 / 4, so z is (1, 0).
    const double t = (qp[0] * s[1] - qp[1] * s[0]) / denom;
    const double u = (qp[0] * r[1] - qp[1] * r[0]) / denom;
    if (!(t > 0.0 && t < 1.0 && u > 0.0 && u < 1.0))
        return false;
    z = p0 + t * r;
    return true;
}

// Index of the first point nearest to q, with its distance; -1 for an empty polygon.
int section_nearest(const Polygon2D& polygon, const Vec2d& q, double& distance)
{
    int best = -1;
    distance = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < polygon.size(); ++i) {
        const double d = (section_point(polygon, i) - q).norm();
        if (d < distance) {
            distance = d;
            best = int(i);
        }
    }
    return best;
}

// Inserts the crossings of the base polygon's edges with the outer polygon's edges into the
// outer polygon (rescanning after each insertion).
void section_insert_crossings(SectionPolygon& outer, const Polygon2D& base)
{
    size_t inserted = 0;
    for (size_t i = 0; i < base.size(); ++i) {
        const Vec2d a = section_point(base, i);
        const Vec2d b = section_point(base, (i + 1) % base.size());
        // An insertion shifts the indices and splits an edge, so the scan restarts. The new point
        // is then an end of both halves, where the distance test below skips it, so the same
        // crossing is not inserted again.
        bool found = true;
        while (found && inserted < kSectionMaxCrossings) {
            found = false;
            const size_t n = outer.size();
            for (size_t j = 0; j < n; ++j) {
                const Vec2d r = section_point(outer.polygon, j);
                const Vec2d s = section_point(outer.polygon, (j + 1) % n);
                Vec2d z;
                if (!section_segments_cross(a, b, r, s, z))
                    continue;
                if ((z - r).norm() <= kSectionCrossingDistance || (z - s).norm() <= kSectionCrossingDistance)
                    continue;
                // Both halves lie on the same wall, so the new point takes the normal of the edge
                // being split. For the closing edge j + 1 equals n, which appends.
                outer.insert(j + 1, Vec2f(float(z[0]), float(z[1])), outer.normals[j]);
                ++inserted;
                found = true;
                break;
            }
        }
    }
}

// Clips the outer polygon to the base polygon; the clipped points take the normals of the
// points they match.
void section_clip(SectionPolygon& outer, const Polygon2D& base, const PlaneFrame& plane)
{
    Polygon2D clipped;
    if (!intersect_polygons(outer.polygon, base, clipped)) {
        LOG_WARNING_STREAM("Failed to compute intersection with base. Keeping section polygon." << std::endl);
        return;
    }
    // The clipper gives its result in a fixed orientation; the normals belong to the edge that
    // leaves each point in the outer polygon's own direction.
    const int orientation = outer.polygon.orientation();
    if (orientation != 0 && clipped.orientation() == -orientation)
        std::reverse(clipped.points.begin(), clipped.points.end());
    const Vec3d& m = plane.normal();
    SectionPolygon result;
    for (const Vec2f& c : clipped.points) {
        const Vec2d q(c[0], c[1]);
        double distance = 0.0;
        // The outer polygon is asked first, so inserted crossings keep their wall's normal; only
        // points near no outer vertex, such as corners of the base, fall through to the base.
        const int known = section_nearest(outer.polygon, q, distance);
        if (known >= 0 && distance < kSectionMatchDistance) {
            result.append(c, outer.normals[size_t(known)]);
            continue;
        }
        const int onBase = section_nearest(base, q, distance);
        if (onBase >= 0 && distance < kSectionMatchDistance) {
            const Vec2d d = section_point(base, (size_t(onBase) + 1) % base.size()) - section_point(base, size_t(onBase));
            const double length = d.norm();
            Vec3d normal;
            // Too short an edge has no usable direction; any vector orthogonal to the plane normal
            // then serves.
            if (length < kSectionDegenerateNormal) {
                normal = any_orthogonal(m);
            } else {
                // The base edge's direction in world coordinates, turned into the plane.
                const Vec3d direction = (d[0] / length) * plane.x_axis() + (d[1] / length) * plane.y_axis();
                // For m = (0, 0, 1) and direction (1, 0, 0) this gives (0, 1, 0), the left side of
                // the edge with m pointing at the viewer.
                normal = OpenMesh::cross(m, direction);
            }
            result.append(c, normal);
            continue;
        }
        // An unmatched point is dropped, so the result can have fewer points than the clipped
        // polygon.
        LOG_WARNING("WARNING: Could not find corresponding vertex for intersection. This should not happen");
    }
    LOG_DEBUG_STREAM("Removed outside points: " << outer.size() << " -> " << result.size() << std::endl);
    outer = std::move(result);
}

// Keeps the point order, which lets the vertex ids returned later by the triangulation line up
// with the polygon's normals.
std::vector<Vec2d> section_points_2d(const SectionPolygon& polygon)
{
    std::vector<Vec2d> out;
    out.reserve(polygon.size());
    for (size_t i = 0; i < polygon.size(); ++i)
        out.push_back(section_point(polygon.polygon, i));
    return out;
}

}  // namespace

// Points and normals are parallel lists: normals[i] belongs to the edge from point i to the next
// one. Code that edits one list alone breaks the pairing.
void SectionPolygon::append(const Vec2f& point, const Vec3d& normal)
{
    polygon.add_point(point);
    normals.push_back(normal);
}

// An index equal to the size appends; a larger one is ignored.
void SectionPolygon::insert(size_t index, const Vec2f& point, const Vec3d& normal)
{
    if (index > normals.size())
        return;
    polygon.insert_point(index, point);
    normals.insert(normals.begin() + std::ptrdiff_t(index), normal);
}

void SectionPolygon::remove(size_t index)
{
    if (index >= normals.size())
        return;
    polygon.remove_point(index);
    normals.erase(normals.begin() + std::ptrdiff_t(index));
}

// Removes one point at a time until no point is too close to its successor or lies on a nearly
// straight run. The predecessor's edge then reaches the next point and keeps its own normal, while
// the removed point's normal is lost. A polygon reduced to one point is its own neighbour and so
// ends up empty.
void SectionPolygon::simplify(double squaredDistance, double angle)
{
    bool removed = true;
    while (removed && size() > 0) {
        removed = false;
        const size_t n = size();
        for (size_t i = 0; i < n; ++i) {
            const Vec2d p = section_point(polygon, i);
            const Vec2d next = section_point(polygon, (i + 1) % n);
            const Vec2d prev = section_point(polygon, (i + n - 1) % n);
            const Vec2d e = p - prev;
            const Vec2d d = next - p;
            // Signed turn from the arriving to the leaving edge. With prev (0, 0), p (1, 0) and
            // next (2, 0.0001) it is 0.0001 radians, below the 0.0002 or so that the room section
            // passes, so p goes. A full reversal gives pi and does not count as straight.
            const double turn = std::atan2(e[0] * d[1] - e[1] * d[0], e[0] * d[0] + e[1] * d[1]);
            if ((p - next).sqrnorm() <= squaredDistance || std::abs(turn) <= angle) {
                remove(i);
                removed = true;
                break;
            }
        }
    }
}

// Cuts the room mesh, keeps the loops in the plane, clips each outer loop to the floor,
// triangulates it with its holes and gathers all groups in one mesh. Returns false when no loop
// lies in the plane or a triangulation fails; area is then still 0, though areaMesh may hold the
// groups finished before.
bool FPAreaRoom::intersection_area_room_mesh(const PlaneFrame& plane, const SurfaceElement& floor, AreaSection& section)
{
    section.area = 0.0;
    // clean removes the elements but keeps the mesh's properties, which the boundaryInfo handle
    // used below relies on.
    section.areaMesh.clean();
    section.sectionPlane = plane;

    // The floor element's outline in the plane, grown a little.
    Polygon2D outline;
    if (!floor.boundaries.empty())
        for (const auto& vertex : floor.boundaries.front().vertices) {
            const Vec2d q = plane.to_local(vertex.position);
            outline.add_point(Vec2f(float(q[0]), float(q[1])));
        }
    std::reverse(outline.points.begin(), outline.points.end());
    outline.update_bbox();
    Polygon2D base;
    offset_polygon(outline, base, kSectionBaseOffset);

    // The cut loops of the room's part below the plane that lie in the plane.
    TriMeshd lower, upper;
    split_mesh_by_plane(room_mesh, lower, upper, plane.origin(), plane.normal(), kSectionSplitTolerance);
    // The wall normals read in the loop below come from here, so this has to follow the split.
    lower.update_face_normals();
    std::vector<std::vector<OpenMesh::HalfedgeHandle>> loops;
    get_boundary_loops(lower, loops);
    std::vector<SectionPolygon> polygons;
    for (const auto& loop : loops) {
        SectionPolygon polygon;
        bool inPlane = true;
        for (const auto h : loop) {
            double height = 0.0;
            const Vec2d q = plane.to_local(lower.point(lower.from_vertex_handle(h)), &height);
            // One point off the plane rejects the whole loop, so openings elsewhere in the mesh do
            // not become section polygons.
            if (std::abs(height) > kSectionInPlane) {
                inPlane = false;
                break;
            }
            // A boundary halfedge has no face of its own; the wall is the face across it. Without
            // one the normal is zero.
            const auto wall = lower.face_handle(lower.opposite_halfedge_handle(h));
            polygon.append(Vec2f(float(q[0]), float(q[1])), wall.is_valid() ? lower.normal(wall) : Vec3d(0, 0, 0));
        }
        if (!inPlane)
            continue;
        polygon.simplify(kSectionCleanupDistance2, 2.0 * std::atan(0.0001));
        polygons.push_back(std::move(polygon));
    }
    if (polygons.empty()) {
        LOG_WARNING("intersection_area_room_mesh: no polygons");
        return false;
    }

    LOG_DEBUG_STREAM("intersection_area_room_mesh: " << std::endl);
    std::vector<Polygon2D> outlines;
    for (const auto& polygon : polygons)
        outlines.push_back(polygon.polygon);
    std::vector<std::vector<int>> groups;
    // Each group lists indices into polygons: the outer one first, then its holes.
    polygon_containment(outlines, groups);
    for (size_t g = 0; g < groups.size(); ++g) {
        const auto& group = groups[g];
        LOG_DEBUG_STREAM(g << " (" << group.size() << ") ");
        SectionPolygon& outer = polygons[size_t(group[0])];
        // Crossings go in before clipping so that the points the clip creates on a wall have an
        // outer vertex to match. outer is a reference, so everything below sees the clipped
        // polygon; the holes are not clipped.
        section_insert_crossings(outer, base);
        section_clip(outer, base, plane);

        ConstrainedDelaunay cdt;
        cdt.set_boundary(section_points_2d(outer));
        size_t points = outer.size();
        for (size_t k = 1; k < group.size(); ++k) {
            cdt.add_hole(section_points_2d(polygons[size_t(group[k])]));
            points += polygons[size_t(group[k])].size();
        }
        if (!cdt.prepare()) {
            LOG_ERROR("triangulate: Holes intersecting with boundary");
            return false;
        }
        TriMeshd triangles;
        if (!cdt.triangulate(triangles, kSectionMergeTolerance)) {
            LOG_ERROR("triangulate: Could not get cdt mesh");
            return false;
        }
        if (triangles.n_vertices() != points)
            LOG_DEBUG_STREAM("Mesh inconsistent: " << triangles.n_vertices() << " vs " << points << std::endl);

        // Triangulation vertex of every point of every polygon of the group (-1: left out).
        std::vector<std::vector<int32_t>> ids(group.size());
        cdt.vertex_ids(ids[0]);
        // Holes are numbered from 0 in the order they were added, one behind their place in the
        // group.
        for (size_t k = 1; k < group.size(); ++k)
            cdt.vertex_ids_of_hole(ids[k], k - 1);
        for (const auto& list : ids)
            for (int32_t id : list)
                if (id < 0 || size_t(id) >= triangles.n_vertices())
                    LOG_WARNING_STREAM("Warning: invalid vertex handle. Point not integrated to intersect mesh" << std::endl);

        // Offset of this group's vertices in the shared mesh: when earlier groups left 40
        // vertices, triangulation vertex 3 becomes 43. It must be read before the vertices are
        // added, and these must be added in index order.
        const int first = int(section.areaMesh.n_vertices());
        for (auto v : triangles.vertices()) {
            const auto& p = triangles.point(v);
            section.areaMesh.add_vertex(plane.to_world(Vec2d(p[0], p[1])));
        }
        for (auto f : triangles.faces()) {
            std::vector<OpenMesh::VertexHandle> corners;
            for (auto v : triangles.fv_range(f))
                corners.push_back(OpenMesh::VertexHandle(first + v.idx()));
            section.areaMesh.add_face(corners);
        }

        // Wall normal and kind on the faceless side of every boundary edge.
        for (size_t j = 0; j < group.size(); ++j) {
            const SectionPolygon& polygon = polygons[size_t(group[j])];
            const auto& list = ids[j];
            const size_t n = std::min(list.size(), polygon.size());
            for (size_t k = 0; k < n; ++k) {
                const int32_t a = list[k];
                const int32_t b = list[(k + 1) % n];
                if (a < 0 || b < 0 || size_t(a) >= triangles.n_vertices() || size_t(b) >= triangles.n_vertices())
                    continue;
                const auto h = section.areaMesh.find_halfedge(OpenMesh::VertexHandle(first + a),
                                                              OpenMesh::VertexHandle(first + b));
                if (!h.is_valid())
                    continue;
                // The info belongs on the side without a face, whichever way the polygon runs
                // round it.
                const auto target = section.areaMesh.face_handle(h).is_valid()
                                        ? section.areaMesh.opposite_halfedge_handle(h)
                                        : h;
                // normals[k] fits because a and b are points k and k + 1, the last pair closing
                // back to the first point.
                section.areaMesh.property(section.boundaryInfo, target) =
                    SectionBoundaryInfo{polygon.normals[k], j == 0 ? SectionBoundaryInfo::Outer : SectionBoundaryInfo::Hole};
            }
        }
    }
    section.update_projected_mesh();
    section.area = mesh_surface_area(section.areaMesh);
    LOG_DEBUG_STREAM("\nintersect_area ok: " << section.area << std::endl);
    return true;
}

}  // namespace Xol
