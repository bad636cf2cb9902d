// Plane, triangulation and geometric queries of a surface element.

#include "Data/SurfaceElement.h"

#include "Geometry/ConstrainedDelaunay.h"
#include "Geometry/NormalGeometry.h"
#include "Geometry/Plane.h"
#include "Geometry/Polygon2D.h"
#include "Geometry/Polygon3D.h"
#include "Geometry/VectorGeometry.h"
#include "Utils/Logger.h"

#include <Eigen/Core>

#include <cmath>
#include <limits>

namespace Xol {

namespace {

Vec3f to_float(const Vec3d& p)
{
    return Vec3f(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
}

Vec3d to_double(const Vec3f& p)
{
    return Vec3d(p[0], p[1], p[2]);
}

// The plane of a polygon whose positions entered in single precision.
bool polygon_plane(const std::vector<ConstraintVertex>& vertices, Vec3d& point, Vec3d& normal)
{
    Polygon3D polygon;
    boundary_to_polygon3d(vertices, polygon);
    return polygon.get_plane(point, normal);
}

}  // namespace

double to_surface_grid(double c)
{
    // One grid unit is a thousandth of a coordinate unit: 1.2346 becomes 1234.6 + 0.5 = 1235.1 and
    // is cut to 1235. Cutting goes towards zero, so -1.2346 becomes -1234.1 and then -1234.
    return std::trunc(c * 1000.0 + 0.5);
}

void boundary_to_polygon3d(const std::vector<ConstraintVertex>& vertices, Polygon3D& out)
{
    out.clear();
    out.points.reserve(vertices.size());
    for (const auto& vertex : vertices)
        out.add_point(to_float(vertex.position));
}

bool surface_plane_from_boundary(const std::vector<ConstraintVertex>& vertices, Vec3d* point, Vec3d* normal)
{
    // The results go to locals first, so the caller's values stay untouched on failure; either
    // pointer may be null.
    Vec3d p, n;
    if (!polygon_plane(vertices, p, n))
        return false;
    if (point)
        *point = p;
    if (normal)
        *normal = n;
    return true;
}

void project_to_plane_frame(const SurfaceElement& /*element*/, const std::vector<ConstraintVertex>& vertices,
                            const PlaneFrame& frame, std::vector<Vec2d>& out)
{
    out.resize(vertices.size());
    // out[i] belongs to vertices[i]. triangulate depends on this order when it labels mesh
    // vertices with boundary vertex indices.
    for (size_t i = 0; i < vertices.size(); ++i)
        out[i] = frame.to_local(vertices[i].position);
}

bool SurfaceElement::get_primary_plane(PlaneFrame& frame) const
{
    Vec3d p, n;
    // Only the first boundary defines the plane; holes have no influence on it. On failure the
    // frame is left as it was.
    if (boundaries.empty() || !polygon_plane(boundaries.front().vertices, p, n)) {
        LOG_ERROR("Could not get primary polygon plane.");
        return false;
    }
    // The world axis along which the normal has its smallest component, made orthogonal.
    const Vec3d u = any_orthogonal(n);
    // With v = n x u, the vectors u, v and n form a right-handed system, so the frame keeps the
    // side the polygon normal points to.
    const Vec3d v = OpenMesh::cross(n, u);
    frame.set_frame_from_axes(p, u, v, false);
    return true;
}

bool SurfaceElement::triangulate()
{
    if (boundaries.empty()) {
        LOG_ERROR("triangulate: Boundaries empty");
        return false;
    }
    PlaneFrame frame;
    if (!get_primary_plane(frame))
        return false;

    ConstrainedDelaunay cdt;
    std::vector<Vec2d> points;
    for (size_t i = 0; i < boundaries.size(); ++i) {
        project_to_plane_frame(*this, boundaries[i].vertices, frame, points);
        // All boundaries are snapped in the same frame, which keeps the outline and its holes
        // aligned on one grid.
        for (auto& p : points)
            p = Vec2d(to_surface_grid(p[0]), to_surface_grid(p[1]));
        if (i == 0) {
            cdt.set_boundary(points);
            continue;
        }
        // Holes go in one grid unit off their outline, along the chord of the two
        // neighbours turned a quarter clockwise, so that a hole edge lying on another edge
        // does not stop the triangulation. The boundary itself keeps its vertices.
        const size_t n = points.size();
        // Neighbours are read from the unmoved points, so the shift of one vertex does not bend
        // the direction computed for the next.
        std::vector<Vec2d> moved(points);
        for (size_t j = 0; j < n; ++j) {
            const Vec2d& prev = points[(j + n - 1) % n];
            const Vec2d& next = points[(j + 1) % n];
            // For neighbours at (0, 0) and (10, 0) the chord turns into w = (0, -10), and the
            // vertex moves by (0, -1).
            const Vec2d w(next[1] - prev[1], prev[0] - next[0]);
            const double len = w.norm();
            // When both neighbours coincide, as in a hole of two vertices, there is no direction
            // to move in and the vertex stays where it is.
            if (len > 1e-10)
                moved[j] += w / len;
        }
        cdt.add_hole(moved);
    }

    if (!cdt.prepare()) {
        LOG_ERROR("triangulate: Holes intersecting with boundary");
        return false;
    }
    // Failures before this point keep the previous mesh; after it the old triangulation is gone
    // even when the method returns false.
    mesh.clear();
    if (!cdt.triangulate(mesh, 0.001)) {
        LOG_ERROR("triangulate: Could not get cdt mesh");
        return false;
    }

    OpenMesh::VPropHandleT<BoundaryVertexId> ids;
    if (!mesh.get_property_handle(ids, kBoundaryVertexIdsProperty))
        mesh.add_property(ids, kBoundaryVertexIdsProperty);
    // (-1, -1) marks a vertex that belongs to no boundary. The loop that restores positions below
    // skips such vertices.
    for (const auto vh : mesh.vertices())
        mesh.property(ids, vh) = BoundaryVertexId(-1, -1);

    std::vector<int32_t> vertexIds;
    cdt.vertex_ids(vertexIds);
    // vertexIds[j] is the mesh index of input vertex j. If several input vertices share one mesh
    // vertex, the label written last stays, and holes are written after the outer boundary.
    for (size_t j = 0; j < vertexIds.size(); ++j) {
        const int32_t m = vertexIds[j];
        if (m < 0 || static_cast<size_t>(m) >= mesh.n_vertices()) {
            LOG_ERROR("triangulate: unexpected vertex in primary polygon.");
            return false;
        }
        mesh.property(ids, mesh.vertex_handle(static_cast<unsigned>(m))) = BoundaryVertexId(0, static_cast<int>(j));
    }
    for (size_t k = 1; k < boundaries.size(); ++k) {
        // Hole numbers start at 0 after the outer boundary, so boundaries[2] is hole 1, and its
        // vertex 4 gets the label (2, 4).
        cdt.vertex_ids_of_hole(vertexIds, k - 1);
        for (size_t l = 0; l < vertexIds.size(); ++l) {
            const int32_t m = vertexIds[l];
            if (m < 0 || static_cast<size_t>(m) >= mesh.n_vertices()) {
                LOG_ERROR("triangulate: unexpected vertex in hole polygon. (write debug mesh)");
                return false;
            }
            mesh.property(ids, mesh.vertex_handle(static_cast<unsigned>(m))) =
                BoundaryVertexId(static_cast<int>(k), static_cast<int>(l));
        }
    }

    // The exact positions replace the snapped plane coordinates.
    for (const auto vh : mesh.vertices()) {
        const BoundaryVertexId& b = mesh.property(ids, vh);
        if (b[0] < 0 || b[1] < 0)
            continue;
        // This also takes back the one-unit shift of the hole vertices. Unlabelled vertices keep
        // the position the triangulation gave them.
        mesh.set_point(vh, boundaries[static_cast<size_t>(b[0])].vertices[static_cast<size_t>(b[1])].position);
    }
    mesh.update_normals();
    return true;
}

bool SurfaceElement::update_triangulation()
{
    // On failure the stored area keeps its former value and nothing is uploaded.
    if (!triangulate())
        return false;
    double sum = 0.0;
    for (const auto fh : mesh.faces()) {
        auto fv = mesh.cfv_iter(fh);
        const Vec3d a = mesh.point(*fv);
        const Vec3d b = mesh.point(*++fv);
        const Vec3d c = mesh.point(*++fv);
        // Half the cross product's length is the triangle's area: perpendicular sides of 3 and 4
        // give 12 / 2 = 6. The holes are already cut out of the mesh, so the sum needs no
        // correction.
        sum += 0.5 * OpenMesh::cross(b - a, c - a).norm();
    }
    area = sum;
    upload_render_object();
    return true;
}

bool SurfaceElement::fit_plane(Vec3d* centroid, Vec3d* normal) const
{
    // Unlike the primary plane, the fit uses the vertices of all boundaries, holes included.
    std::vector<Vec3d> positions;
    for (const auto& boundary : boundaries)
        for (const auto& vertex : boundary.vertices)
            positions.push_back(vertex.position);
    PlaneFrame frame;
    // The primary plane is required even though the fit has its own points, because its normal
    // decides the sign of the result.
    if (!get_primary_plane(frame) || positions.empty())
        return false;

    CovarianceAccumulator accumulator;
    for (const auto& p : positions)
        accumulator.add_point(p);
    // Written before the remaining checks, so a caller can receive a centroid although the method
    // returns false.
    if (centroid)
        *centroid = accumulator.mean();
    // One or two points do not determine a plane.
    if (positions.size() <= 2)
        return false;
    const Matrix3x3d c = accumulator.covariance();
    Eigen::Matrix3d covariance;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            covariance(row, col) = c[static_cast<size_t>(3 * col + row)];
    // The array is read column by column: row 2 of column 1 is c[5].
    Vec3d n;
    if (!plane_from_point_covariance_matrix(covariance, n, std::numeric_limits<double>::infinity(), 0.0))
        return false;
    // The covariance gives an axis but not which way it points, so the normal is turned to the
    // side of the primary plane's normal.
    if (OpenMesh::dot(n, frame.normal()) < 0.0)
        n = -n;
    if (normal)
        *normal = n;
    return true;
}

bool SurfaceElement::boundary_polygon_2d(Polygon2D& out, size_t index) const
{
    if (boundaries.empty())
        return false;
    PlaneFrame frame;
    if (!get_primary_plane(frame))
        return false;
    out.clear();
    // An index past the last boundary is no failure: the polygon comes back empty and the result
    // is true.
    if (index >= boundaries.size())
        return true;
    Polygon3D polygon;
    boundaries[index].to_polygon3d(polygon);
    for (const auto& p : polygon.points) {
        // Every boundary is expressed in the frame of the first one, so outline and holes can be
        // tested against the same 2D point.
        const Vec2d q = frame.to_local(to_double(p));
        out.add_point(Vec2f(static_cast<float>(q[0]), static_cast<float>(q[1])));
    }
    return true;
}

bool sample_interior_grid(const SurfaceElement& element, std::vector<Vec2d>& out, double spacing)
{
    out.clear();
    PlaneFrame frame;
    if (element.boundaries.empty() || !element.get_primary_plane(frame))
        return false;
    // Index 0 is the outline and the rest are holes. The frame was already obtained above, so the
    // calls below work from the same plane.
    std::vector<Polygon2D> polygons(element.boundaries.size());
    for (size_t i = 0; i < polygons.size(); ++i)
        element.boundary_polygon_2d(polygons[i], i);

    // A step that cannot advance the scan (zero, negative, not a number) samples nothing.
    if (!(spacing > 0.0))
        return false;
    const Polygon2D& outer = polygons.front();
    const float s = static_cast<float>(spacing);
    // The box is widened by one step on each side; for a box from 0 to 1 and a spacing of 0.5,
    // rows run from -0.5 to 1.5. Points outside the outline are discarded by contains_point.
    const float minY = outer.bb_min[1] - s, maxY = outer.bb_max[1] + s;
    const float minX = outer.bb_min[0] - s, maxX = outer.bb_max[0] + s;
    // A step below the resolution of the coordinates would never leave a row or column:
    // such a spacing samples nothing either.
    for (double y = minY; y <= maxY; y += spacing) {
        if (!(y + spacing > y)) {
            out.clear();
            return false;
        }
        for (double x = minX; x <= maxX; x += spacing) {
            if (!(x + spacing > x)) {
                out.clear();
                return false;
            }
            const Vec2f p(static_cast<float>(x), static_cast<float>(y));
            if (!outer.contains_point(p))
                continue;
            bool inHole = false;
            for (size_t i = 1; i < polygons.size() && !inHole; ++i)
                inHole = polygons[i].contains_point(p);
            if (!inHole)
                out.emplace_back(x, y);
        }
    }
    // A valid spacing that hits no interior point also reports false, for example when the grid is
    // coarser than the element.
    return !out.empty();
}

int SurfaceElement::closest_boundary(const Vec3d& point, double* distance) const
{
    int best = -1;
    double bestSquared = std::numeric_limits<double>::max();
    for (size_t i = 0; i < boundaries.size(); ++i) {
        const auto& vertices = boundaries[i].vertices;
        const size_t n = vertices.size();
        for (size_t k = 0; k < n; ++k) {
            // The modulo adds the closing edge from the last vertex back to the first. Squared
            // distances suffice for comparing, so the root is taken once at the end.
            const double d = distPointLineSquared(point, vertices[k].position, vertices[(k + 1) % n].position);
            // The strict comparison keeps the lower boundary index when two are equally near.
            if (d < bestSquared) {
                bestSquared = d;
                best = static_cast<int>(i);
            }
        }
    }
    // Without any edge the result is -1, and the distance is the root of the largest double, a
    // huge but finite value.
    if (distance)
        *distance = std::sqrt(bestSquared);
    return best;
}

}  // namespace Xol
