/*
 * Keeps an eight-corner box in element coordinates and reshapes it, region by region, to fit an
 * opening in a wall. The first accepted interface fixes the element frame, and the two matrices
 * carry points between it and the world. Plane queries run through region_boundary_corners and
 * get_region_polygon; project_region and fit_back_to_second_interface then slide corners along the
 * lines where neighbouring planes meet. The template must have its topology built before its
 * geometry is set. Other parts look up scan regions by the labels of nearby points and work out
 * which box region a ray points at.
 */
#include "Interaction/ModelingElementBase.h"

#include "Geometry/NormalGeometry.h"
#include "Geometry/PlaneIntersection.h"
#include "Geometry/VectorGeometry.h"
#include "Interaction/RegionGraphView.h"
#include "PointCloud/PointData.h"
#include "PointCloud/ReferenceFrame.h"
#include "PointCloud/SplatDataKDTree.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <set>

namespace Xol {

namespace {

// Vertex indices and region of the twelve triangles of the opening box.
constexpr int kElementTriangles[12][4] = {
    {1, 4, 5, 0}, {1, 0, 4, 0}, {3, 4, 0, 1}, {3, 7, 4, 1}, {2, 6, 3, 2}, {6, 7, 3, 2},
    {5, 6, 1, 3}, {6, 2, 1, 3}, {1, 2, 0, 4}, {2, 3, 0, 4}, {6, 4, 7, 5}, {5, 4, 6, 5},
};

constexpr double kElementPi = 3.14159265358979323846;

// A halfedge at the rim of an open mesh has no face, so the handle is checked before the region
// property is read with it.
bool element_face_in_region(const TemplateMesh& mesh, OpenMesh::FaceHandle fh, int region)
{
    return fh.is_valid() && mesh.region(fh) == region;
}

// The distinct regions of the faces around a vertex.
std::set<int> element_vertex_regions(const TemplateMesh& mesh, OpenMesh::VertexHandle vh)
{
    std::set<int> regions;
    for (auto fh : mesh.vf_range(vh)) regions.insert(mesh.region(fh));
    return regions;
}

// Directions go through this and positions through transform_point, because a direction must not
// pick up the translation of the frame.
Vec3d element_linear(const Matrix4x4& m, const Vec3d& v) { return m.transform_vector(v); }

}  // namespace

ModelingElementBase::TemplateMesh::TemplateMesh()
{
    add_property(m_regionIdProperty, "RegionId");
    add_property(m_backupPointsProperty, "BackupPoints");
    // One state per region, so that m_regionStates can be indexed by region id directly.
    m_regionStates.resize(kRegionCount);
}

// Builds no geometry. Each of the three pointers may be null: the methods here that use them test
// them first, and up_direction then falls back to the world z axis.
ModelingElementBase::ModelingElementBase(PointData* pointData, RegionGraphView* regionGraph,
                                         const ReferenceFrame* frameSource, int requiredInterfaces)
    : m_requiredInterfaces(requiredInterfaces),
      mp_pointData(pointData),
      mp_regionGraph(regionGraph),
      mp_frameSource(frameSource)
{
}

void ModelingElementBase::applyConfig(QWidget*, bool& changed) { changed = false; }

void ModelingElementBase::getSymbolPolygons(std::vector<Polygon3D>&) const {}

Vec3d ModelingElementBase::up_direction() const
{
    return mp_frameSource ? mp_frameSource->axis(2) : Vec3d(0.0, 0.0, 1.0);
}

// Accepts a wall only while interfaces are still missing, its polygon yields a plane and it is
// steep enough. A refusal leaves the element unchanged, because all work is done on a local
// record.
bool ModelingElementBase::addInterface(const ElementInterface& interface, const Vec3d& pickedPoint)
{
    if (is_complete()) return false;
    ElementInterface record = interface;
    Vec3d point, normal;
    if (!record.polygon.get_plane(point, normal)) return false;
    record.normal = normal;
    // Drops the picked point straight onto the wall plane by removing its offset along the normal,
    // so the frame's origin lies in the wall even if the pick was a little in front of it.
    record.point = pickedPoint - normal * ((pickedPoint - point) | normal);

    const Vec3d up = up_direction();
    // The absolute value makes the direction of the normal irrelevant: a vertical wall gives 90
    // degrees, a floor or ceiling 0. The clamp to 1 matters because rounding can push the product
    // slightly above 1, where acos returns NaN.
    const double angleDeg = std::acos(std::min(std::abs(normal | up), 1.0)) * 180.0 / kElementPi;
    // Wall polygons hold float points, so a wall built at exactly the limit reads a few
    // millionths of a degree either side of it; the tolerance keeps such a wall accepted.
    if (angleDeg < kMinWallTiltDeg - kWallTiltToleranceDeg) return false;

    // For up (0, 0, 1) and normal (0, -1, 0) this gives x = (1, 0, 0) and y = (0, 0, 1), so x runs
    // level along the wall and y climbs it. A normal parallel to up would make the first cross
    // product zero, which is why the tilt test stands before it.
    record.xAxis = (up % normal).normalized();
    record.yAxis = (normal % record.xAxis).normalized();

    // Only the first wall sets the frame; a second one is stored without moving the box. The axes
    // and the point become the columns of the matrix, so element z is the wall normal and the
    // origin is the projected pick.
    if (m_interfaces.empty()) {
        Matrix4x4 m;
        for (int r = 0; r < 3; ++r) {
            m(r, 0) = record.xAxis[r];
            m(r, 1) = record.yAxis[r];
            m(r, 2) = record.normal[r];
            m(r, 3) = record.point[r];
        }
        m_elementToWorld = m;
        m_worldToElement = m.inverted();
    }
    m_interfaces.push_back(std::move(record));
    return true;
}

// Leaves the two matrices alone itself; the next first interface overwrites them.
void ModelingElementBase::resetElement()
{
    m_interfaces.clear();
    m_mesh.m_activeRegion = -1;
    initializeGeometry();
}

// Saves corner positions only. Interfaces, region states and the active region are not part of the
// backup.
void ModelingElementBase::storeBackup()
{
    for (auto vh : m_mesh.vertices()) m_mesh.property(m_mesh.m_backupPointsProperty, vh) = m_mesh.point(vh);
}

void ModelingElementBase::restoreBackup()
{
    for (auto vh : m_mesh.vertices()) m_mesh.set_point(vh, m_mesh.property(m_mesh.m_backupPointsProperty, vh));
    // project_region compares against the stored face normals, so they have to be renewed whenever
    // points move.
    m_mesh.update_face_normals();
}

// Lists the corners of a region in loop order. It finds one halfedge with the region on its own
// side only, walks the region's rim from there, and keeps the rim vertices where more than two
// regions meet. It returns false when the region has no rim or no such corner.
bool region_boundary_corners(const TemplateMesh& mesh, int region, std::vector<OpenMesh::VertexHandle>& vertices)
{
    vertices.clear();
    OpenMesh::HalfedgeHandle first;
    for (auto heh : mesh.halfedges()) {
        if (!element_face_in_region(mesh, mesh.face_handle(heh), region)) continue;
        if (element_face_in_region(mesh, mesh.opposite_face_handle(heh), region)) continue;
        first = heh;
        break;
    }
    if (!first.is_valid()) {
        LOG_ERROR_STREAM("get_region_boundary: Unable to find first halfedge handle" << std::endl);
        return false;
    }
    const auto startVh = mesh.from_vertex_handle(first);
    if (!startVh.is_valid()) {
        LOG_ERROR_STREAM("This should not happen. Invalid start vh." << std::endl);
        return false;
    }

    // Walk with the region on the left: from the target of the current boundary halfedge,
    // turn around the vertex until the next halfedge leaves the region.
    std::vector<OpenMesh::VertexHandle> loop;
    auto heh = first;
    // No proper walk can take more steps than there are halfedges, so this limit ends the loops on
    // a damaged mesh instead of letting them run forever.
    const size_t limit = mesh.n_halfedges() + 1;
    for (size_t steps = 0;; ++steps) {
        if (steps > limit) {
            LOG_ERROR_STREAM("This should not happen. Invalid next heh" << std::endl);
            return false;
        }
        loop.push_back(mesh.from_vertex_handle(heh));
        auto next = mesh.next_halfedge_handle(heh);
        size_t turns = 0;
        // On the front, faces (1, 2, 0) and (2, 3, 0) share the diagonal. After halfedge 1-2 comes
        // 2-0, whose other side is also front, so the step over the diagonal yields 2-3, the next
        // rim edge.
        while (element_face_in_region(mesh, mesh.opposite_face_handle(next), region)) {
            next = mesh.next_halfedge_handle(mesh.opposite_halfedge_handle(next));
            if (++turns > limit) {
                LOG_ERROR_STREAM("This should not happen. Invalid next heh" << std::endl);
                return false;
            }
        }
        if (!next.is_valid()) {
            LOG_ERROR_STREAM("This should not happen. Invalid next heh" << std::endl);
            return false;
        }
        if (next == first) break;
        heh = next;
    }
    // A vertex with only two regions around it lies in the middle of a straight edge between them
    // and is no corner.
    for (auto vh : loop)
        if (element_vertex_regions(mesh, vh).size() > 2) vertices.push_back(vh);
    return !vertices.empty();
}

bool ModelingElementBase::get_region_boundary(int region, std::vector<OpenMesh::VertexHandle>& vertices) const
{
    return region_boundary_corners(m_mesh, region, vertices);
}

// Gives the corners in world coordinates and in float precision, so planes fitted to this polygon
// carry float rounding too.
void ModelingElementBase::get_region_polygon(const std::vector<OpenMesh::VertexHandle>& vertices,
                                             Polygon3D& polygon) const
{
    polygon.clear();
    for (auto vh : vertices) {
        const Vec3d p = m_elementToWorld.transform_point(m_mesh.point(vh));
        polygon.add_point(Vec3f(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])));
    }
}

// The plane is in world coordinates, and point and normal are written only on success. With a
// valid interfaceIndex the normal is turned into that wall's plane; any other index leaves it as
// fitted.
bool ModelingElementBase::get_region_plane(int region, Vec3d& point, Vec3d& normal, int interfaceIndex) const
{
    std::vector<OpenMesh::VertexHandle> corners;
    if (!get_region_boundary(region, corners)) return false;
    Polygon3D polygon;
    get_region_polygon(corners, polygon);
    Vec3d p, n;
    if (!polygon.get_plane(p, n)) return false;
    if (interfaceIndex != -1 && interfaceIndex >= 0 && interfaceIndex < static_cast<int>(m_interfaces.size())) {
        const Vec3d u = m_interfaces[interfaceIndex].normal;
        // For a unit u this equals n minus its part along u. With u = (0, 0, 1) and n = (0.8, 0,
        // 0.6) it gives (0.8, 0, 0), normalised to (1, 0, 0). If n is parallel to u nothing
        // remains, and the length test refuses it.
        const Vec3d inWall = (u % n) % u;
        const double length = inWall.norm();
        if (length <= 1e-8) return false;
        n = inWall / length;
    }
    point = p;
    normal = n;
    return true;
}

// Gives the world direction along which a region's corner can move without leaving its two
// neighbouring planes: the line where they meet. At corner 0 of the front these are regions 0 and
// 1, whose common edge leads to corner 4.
bool ModelingElementBase::get_region_vertex_ray(int region, OpenMesh::VertexHandle vertex, Vec3d& direction) const
{
    std::set<int> adjacent;
    for (auto fh : m_mesh.vf_range(vertex)) {
        const int r = m_mesh.region(fh);
        if (r != region && r >= 0) adjacent.insert(r);
    }
    if (adjacent.size() != 2) {
        LOG_ERROR_STREAM("get_region_vertex_ray: expecting two adjacent regions" << std::endl);
        return false;
    }
    Vec3d p0, n0, p1, n1, pc, nc;
    const int r0 = *adjacent.begin();
    const int r1 = *std::next(adjacent.begin());
    if (!get_region_plane(r0, p0, n0) || !get_region_plane(r1, p1, n1) || !get_region_plane(region, pc, nc)) {
        LOG_ERROR_STREAM("get_region_vertex_ray: could not get central region rays" << std::endl);
        return false;
    }
    Vec3d linePoint, lineDirection;
    if (!intersect_two_planes(p0, n0, p1, n1, linePoint, lineDirection)) {
        LOG_ERROR_STREAM("get_region_vertex_ray: could not intersect adjacent planes" << std::endl);
        return false;
    }
    // An intersection line has no preferred sense, so it is turned to the side the region's own
    // normal points to.
    if ((lineDirection | nc) < 0.0) lineDirection = -lineDirection;
    direction = lineDirection;
    return true;
}

// Moves a region onto a world plane by sliding each corner along its ray, so the neighbouring
// faces keep their planes. New positions go into a copy and reach m_mesh only after every check
// has passed; on false the box is as it was.
bool ModelingElementBase::project_region(int region, const Vec3d& planePoint, const Vec3d& planeNormal)
{
    TemplateMesh copy = m_mesh;
    const Vec3d q = m_worldToElement.transform_point(planePoint);
    const Vec3d n = element_linear(m_worldToElement, planeNormal);

    std::vector<OpenMesh::VertexHandle> corners;
    if (!get_region_boundary(region, corners)) return false;
    Vec3d regionPoint, regionNormal;
    if (!get_region_plane(region, regionPoint, regionNormal)) return false;

    for (auto vh : corners) {
        Vec3d d;
        // Without a usable ray the corner moves along the region's normal instead. Both are world
        // directions, so the conversion on the next line fits either.
        if (!get_region_vertex_ray(region, vh, d)) d = regionNormal;
        d = element_linear(m_worldToElement, d);
        const double v = n | d;
        // The ray runs almost parallel to the target plane here, and the division by v would throw
        // the corner far away.
        if (std::abs(v) < 0.001) return false;
        const Vec3d p = m_mesh.point(vh);
        // The step is the distance to the plane along d; the sign of d cancels out. From p =
        // (-0.5, -1, 0) with d = n = (0, 0, 1) and q at z = -0.2, the factor is -0.2 and the
        // corner lands at z = -0.2.
        copy.set_point(vh, p + d * (((n | q) - (n | p)) / v));
    }

    copy.update_face_normals();
    for (auto fh : m_mesh.faces()) {
        // A normal that turned by more than 90 degrees means the box was folded through itself, as
        // when the front is pushed behind the back and the side faces reverse.
        if ((copy.normal(fh) | m_mesh.normal(fh)) < 0.0) {
            LOG_ERROR_STREAM("project region failed: face flip. Region: " << region << std::endl);
            return false;
        }
    }
    for (auto vh : corners) m_mesh.set_point(vh, copy.point(vh));
    m_mesh.update_face_normals();
    return true;
}

// Returns the label held by the most points around centre, or -1 when data is missing, no point
// qualifies or the winner's share is below minShare. With a direction, which has to be of unit
// length, both the point's normal and the region's plane normal must lie within maxAngleDeg of it,
// in either sense.
int ModelingElementBase::find_dominant_region(const Vec3d& centre, double radius, double minShare,
                                              double maxAngleDeg, std::optional<Vec3d> direction) const
{
    if (!mp_pointData || !mp_regionGraph || !mp_pointData->has_kdtree()) return -1;
    const auto* points = mp_pointData->points();
    const auto* labels = mp_pointData->labels();
    const auto* normals = mp_pointData->normals();
    if (!points || !labels) return -1;
    if (direction && !normals) return -1;

    const double c = std::cos(maxAngleDeg * kElementPi / 180.0);
    const float squaredRadius = static_cast<float>(radius * radius);
    const Vec3f query(static_cast<float>(centre[0]), static_cast<float>(centre[1]), static_cast<float>(centre[2]));
    std::vector<SplatDataKDTree::Match> matches;
    mp_pointData->kdtree()->radius_search(query, squaredRadius, matches);

    const std::uint64_t nodeCount = mp_regionGraph->node_count();
    std::map<int, size_t> counts;
    size_t accepted = 0;
    for (const auto& match : matches) {
        const size_t i = match.first;
        if (i >= labels->size()) continue;
        if (direction) {
            if (i >= normals->size()) continue;
            const Vec3f& pn = (*normals)[i];
            const Vec3d pointNormal(pn[0], pn[1], pn[2]);
            if (std::abs(pointNormal | *direction) < c) continue;
        }
        const int label = (*labels)[i];
        if (label == -1 || label < 0 || static_cast<std::uint64_t>(label) >= nodeCount) continue;
        if (direction && std::abs(mp_regionGraph->plane_normal(label) | *direction) < c) continue;
        // The share is taken among accepted points only. Of 100 matches with 40 filtered out, a
        // label with 33 points has 33 / 60 = 0.55, not 0.33.
        ++counts[label];
        ++accepted;
    }
    if (accepted == 0) return -1;
    int best = -1;
    size_t bestCount = 0;
    for (const auto& [label, count] : counts) {
        // The map runs through labels in ascending order and the test is strict, so of equally
        // frequent labels the smallest wins.
        if (count > bestCount) {
            best = label;
            bestCount = count;
        }
    }
    if (static_cast<double>(bestCount) / static_cast<double>(accepted) < minShare) return -1;
    return best;
}

int ModelingElementBase::search_region_along_line(const Vec3d& origin, const Vec3d& direction, double maxAngleDeg,
                                                  double before, double after, double step, double radius,
                                                  double minShare) const
{
    // A zero or negative step would never reach the end of the loop; written this way the test
    // refuses NaN as well.
    if (!(step > 0.0)) return -1;
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    // With before = 1, after = 2 and step = 0.5 the samples are -1, -0.5, 0, 0.5, 1 and 1.5; the
    // end itself is left out. The hit closest to origin wins, and at equal distance the earlier
    // one, on the negative side, is kept.
    for (double t = -before; t < after; t += step) {
        const int r = find_dominant_region(origin + direction * t, radius, minShare, maxAngleDeg, direction);
        if (r != -1 && std::abs(t) < bestDistance) {
            best = r;
            bestDistance = std::abs(t);
        }
    }
    return best;
}

// Places each back corner where the line shared by its two neighbouring side planes pierces the
// second wall, so the back takes on that wall's slant while the sides keep their planes.
bool ModelingElementBase::fit_back_to_second_interface()
{
    if (m_interfaces.size() != 2) return false;
    std::vector<OpenMesh::VertexHandle> corners;
    if (!get_region_boundary(kBack, corners)) return false;
    const ElementInterface& wall = m_interfaces[1];
    std::vector<Vec3d> placed;
    for (auto vh : corners) {
        std::set<int> around = element_vertex_regions(m_mesh, vh);
        around.erase(kBack);
        if (around.size() != 2) return false;
        Vec3d p0, n0, p1, n1;
        if (!get_region_plane(*around.begin(), p0, n0) || !get_region_plane(*std::next(around.begin()), p1, n1))
            return false;
        Vec3d linePoint, lineDirection;
        if (!intersect_two_planes(p0, n0, p1, n1, linePoint, lineDirection)) return false;
        if (std::abs(lineDirection | wall.normal) < 0.001) return false;
        Vec3d hit;
        if (!intersect_line_plane(linePoint, lineDirection, wall.point, wall.normal, hit)) return false;
        // Results are collected first and applied after the loop: the side planes are fitted to
        // polygons that include the back corners, so moving one early would bend the planes used
        // for the next.
        placed.push_back(m_worldToElement.transform_point(hit));
    }
    for (size_t i = 0; i < corners.size(); ++i) m_mesh.set_point(corners[i], placed[i]);
    m_mesh.update_face_normals();
    return true;
}

// Sets up the connections only. All eight vertices start at the origin, so the faces have no area
// until set_box_geometry places them.
void build_template_topology(TemplateMesh& mesh)
{
    // Removes vertices, edges and faces but keeps the properties, so the region id property can be
    // filled again below. Vertex indices restart at 0, which the triangle table and
    // set_box_geometry depend on.
    mesh.clean();
    std::vector<OpenMesh::VertexHandle> vhs;
    for (int i = 0; i < 8; ++i) vhs.push_back(mesh.add_vertex(Vec3d(0.0, 0.0, 0.0)));
    for (const auto& t : kElementTriangles) {
        const auto fh = mesh.add_face(vhs[t[0]], vhs[t[1]], vhs[t[2]]);
        mesh.property(mesh.m_regionIdProperty, fh) = t[3];
    }
    mesh.m_regionStates.assign(ModelingElementBase::kRegionCount, ElementRegionState{});
}

void set_box_geometry(TemplateMesh& mesh, double width, double height, double depth)
{
    const double w = 0.5 * width, h = 0.5 * height, d = depth;
    // The front lies at z = 0 and the back at -depth, against the wall normal. Width 1, height 2
    // and depth 0.3 put corner 0 at (-0.5, -1, 0) and corner 6 at (0.5, 1, -0.3).
    const Vec3d corners[8] = {{-w, -h, 0.0}, {-w, h, 0.0}, {w, h, 0.0}, {w, -h, 0.0},
                              {-w, -h, -d},  {-w, h, -d},  {w, h, -d},  {w, -h, -d}};
    for (int i = 0; i < 8 && i < static_cast<int>(mesh.n_vertices()); ++i)
        mesh.set_point(OpenMesh::VertexHandle(i), corners[i]);
    mesh.update_face_normals();
    mesh.m_regionStates.resize(ModelingElementBase::kRegionCount);
    // A fresh box forgets which scan regions its faces were assigned to.
    for (auto& state : mesh.m_regionStates) {
        state.kind = ElementRegionState::kUndefined;
        state.regionIndex = -1;
    }
}

// Sets neighbours[i] to the region across the edge from corner i to the next corner, the last
// wrapping round to the first. On the front, corner 0 touches regions 0 and 1 and corner 1 touches
// 0 and 3, so edge 0 borders region 0. Fails if two successive corners do not share exactly one
// region.
bool front_edge_neighbours(const TemplateMesh& mesh, const std::vector<OpenMesh::VertexHandle>& corners, int region,
                           std::vector<int>& neighbours)
{
    // The triangle table uses regions 0 to 5, so 6 stands for no region yet.
    neighbours.assign(corners.size(), 6);
    std::vector<std::set<int>> around;
    for (auto vh : corners) {
        std::set<int> regions = element_vertex_regions(mesh, vh);
        regions.erase(region);
        around.push_back(std::move(regions));
    }
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto& a = around[i];
        const auto& b = around[(i + 1) % corners.size()];
        std::vector<int> common;
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
        if (common.size() != 1) return false;
        neighbours[i] = common.front();
    }
    return true;
}

bool bilinear_coefficients(const std::vector<Vec2d>& corners2D, std::vector<Vec2d>& coefficients)
{
    if (corners2D.size() != 4) return false;
    const Vec2d& c0 = corners2D[0];
    const Vec2d& c1 = corners2D[1];
    const Vec2d& c2 = corners2D[2];
    const Vec2d& c3 = corners2D[3];
    // The point at (u, v) is the first entry plus u times the second, v times the third and u * v
    // times the fourth. So u runs from corner 0 to corner 1 and v from corner 0 to corner 3; the
    // fourth entry is zero for a parallelogram.
    coefficients = {c0, c1 - c0, c3 - c0, c0 - c1 + c2 - c3};
    return true;
}

// Finds u and v for a point by eliminating u, which leaves E * v * v + G * v + F = 0. For corners
// (0, 0), (0, 2), (1, 2), (1, 0) and the point (0.2, 1), E = 0, F = 0.4 and G = -2, so v = 0.2 and
// then u = 0.5. Results outside 0 to 1 are passed on for points outside the shape.
bool invert_bilinear(const std::vector<Vec2d>& coefficients, double x, double y, double& u, double& v)
{
    if (coefficients.size() != 4) return false;
    const double a0 = coefficients[0][0], a1 = coefficients[1][0], a2 = coefficients[2][0], a3 = coefficients[3][0];
    const double b0 = coefficients[0][1], b1 = coefficients[1][1], b2 = coefficients[2][1], b3 = coefficients[3][1];
    const double E = a3 * b2 - a2 * b3;
    const double F = a1 * b0 - a0 * b1 + x * b1 - y * a1;
    const double G = a3 * b0 - a0 * b3 + a1 * b2 - a2 * b1 + x * b3 - y * a3;
    constexpr double kTiny = 1e-12;
    // For a parallelogram the square term vanishes and the equation is linear; the general formula
    // would divide by zero.
    if (std::abs(E) < kTiny) {
        if (std::abs(G) < kTiny) return false;
        v = -F / G;
    } else {
        const double discriminant = G * G - 4.0 * E * F;
        if (discriminant < 0.0) return false;
        v = (std::sqrt(discriminant) - G) / (2.0 * E);
    }
    const double dy = b1 + b3 * v;
    const double dx = a1 + a3 * v;
    // Either coordinate equation gives u; the one with the larger divisor is used, since the other
    // may be zero, as dx is for an edge parallel to the y axis.
    if (std::abs(dy) > std::abs(dx)) {
        u = (y - b0 - b2 * v) / dy;
    } else {
        if (std::abs(dx) < kTiny) return false;
        u = (x - a0 - a2 * v) / dx;
    }
    return std::isfinite(u) && std::isfinite(v);
}

// The ray has to be in element coordinates, as it is met with the mesh's own points. The active
// region is cleared first, so every early return leaves none active; m_activePoint then keeps its
// former value and means nothing.
void find_hover_region(TemplateMesh& mesh, const Vec3d& rayOrigin, const Vec3d& rayDirection)
{
    mesh.m_activeRegion = -1;
    std::vector<OpenMesh::VertexHandle> corners;
    if (!region_boundary_corners(mesh, ModelingElementBase::kFront, corners)) return;
    std::vector<int> neighbours;
    if (!front_edge_neighbours(mesh, corners, ModelingElementBase::kFront, neighbours)) return;
    if (corners.size() != 4) return;

    bool allSides = mesh.m_regionStates.size() >= 4;
    for (int r = 0; r < 4 && allSides; ++r) allSides = mesh.m_regionStates[r].kind != ElementRegionState::kUndefined;

    Polygon3D polygon;
    for (auto vh : corners) {
        const Vec3d p = mesh.point(vh);
        polygon.add_point(Vec3f(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])));
    }
    Vec3d o, n;
    if (!polygon.get_plane(o, n)) return;
    // The choice of axes in the plane does not affect u and v, because the corners and the hit are
    // measured in the same pair.
    const Vec3d a = any_orthogonal(n);
    const Vec3d b = n % a;
    std::vector<Vec2d> corners2D;
    for (auto vh : corners) {
        const Vec3d d = mesh.point(vh) - o;
        corners2D.emplace_back(d | a, d | b);
    }
    std::vector<Vec2d> coefficients;
    if (!bilinear_coefficients(corners2D, coefficients)) return;

    Vec3d hit;
    if (!intersect_line_plane(rayOrigin, rayDirection, o, n, hit)) return;
    const Vec3d local = hit - o;
    double u = 0.0, v = 0.0;
    if (!invert_bilinear(coefficients, local | a, local | b, u, v)) return;
    // Rescales u and v to run from -1 to 1 across the front, with 0 in the middle.
    const double kx = 2.0 * u - 1.0, ky = 2.0 * v - 1.0;

    int region;
    // The outer quarter along each edge selects the side behind it, and the middle half the front
    // or back. With v = 0.2, ky is -0.6 and the side across edge 0 is chosen. ky is tested first,
    // so it decides near the corners. A hit beyond an edge still selects that side.
    if (ky < -0.5)
        region = neighbours[0];
    else if (ky > 0.5)
        region = neighbours[2];
    else if (kx < -0.5)
        region = neighbours[3];
    else if (kx > 0.5)
        region = neighbours[1];
    else
        region = ((n | rayDirection) < 0.0 || allSides) ? ModelingElementBase::kBack : ModelingElementBase::kFront;
    if (region == 6) return;
    mesh.m_activeRegion = region;
    mesh.m_activePoint = hit;
}

}  // namespace Xol
