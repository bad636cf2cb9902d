// Floor height, window area and ceiling height of the areas of the 3-D floor model.

#include "FloorPlans/FloorModel3D.h"

#include "Data/SurfaceElement.h"
#include "Geometry/NormalGeometry.h"
#include "Geometry/Plane.h"
#include "Geometry/UniformRemesher.h"
#include "Geometry/VectorGeometry.h"
#include "Utils/LogStream.h"

#include <Eigen/Core>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <limits>
#include <set>

namespace Xol {

namespace {

constexpr double kRoomValueDegrees = 180.0 / M_PI;
// An element plane tilted more than this against the base plane is reported.
constexpr double kTiltWarningDegrees = 7.0;
// Faces within this many degrees of facing straight down are the ceiling.
constexpr double kCeilingLimitDegrees = 173.0;
// Faces outside this band around vertical, and not ceiling or floor, make a sloped roof.
constexpr double kWallBandDegrees = 7.0;
// Target edge length of the floor samples.
constexpr double kFloorSampleLength = 0.05;

// Both vectors must have unit length for the result to be an angle, which runs from 0 to 180
// degrees. The clamp keeps a dot product that rounding pushed just past 1 from turning acos into
// NaN.
double room_value_angle(const Vec3d& a, const Vec3d& b)
{
    return std::acos(std::clamp(OpenMesh::dot(a, b), -1.0, 1.0)) * kRoomValueDegrees;
}

}  // namespace

// The plane normal only decides whether the tilt warning is logged; the averaged height is
// returned either way. An element without a primary plane is compared as if its normal were (0, 0,
// 1).
double FloorModel3D::floor_height(const PlaneFrame& base, const FPAreaBase& area) const
{
    const SurfaceElement* element = area.element.get();
    Vec3d planeNormal(0.0, 0.0, 1.0);
    PlaneFrame plane;
    if (element && element->get_primary_plane(plane))
        planeNormal = plane.normal();
    const Vec3d& o = base.origin();
    const Vec3d& n = base.normal();
    // Welford's running mean and sum of squared deviations.
    uint64_t count = 0;
    double mean = 0.0, m2 = 0.0;
    if (element)
        for (const auto& boundary : element->boundaries)
            for (const auto& vertex : boundary.vertices) {
                // Signed distance from the base origin along n, negative below the base plane.
                const double h = OpenMesh::dot(vertex.position - o, n);
                ++count;
                const double delta = h - mean;
                mean += delta / double(count);
                // The second factor needs the mean already updated above. Heights 2 and 4 give
                // mean 2 and m2 0, then delta 2, mean 3 and m2 = 2 * (4 - 3) = 2, so the variance
                // is 2 / 1 = 2.
                m2 += delta * (h - mean);
            }
    const double variance = count > 1 ? m2 / double(count - 1) : 0.0;
    const double angle = room_value_angle(n, planeNormal);
    if (angle > kTiltWarningDegrees)
        LOG_WARNING("Tilted base polygon detected: {} proceed with averaged polygon height.{} ({})", angle, mean,
                    variance);
    LOG_DEBUG_STREAM("Floor height: " << mean << " (stdandard deviation: " << std::sqrt(variance) << ")" << std::endl);
    return count > 0 ? mean : 0.0;
}

// Each sub-model face is followed through its link to the full mesh, because the element ids are
// read there. Without the link property no face is collected and the area is 0.
double FloorModel3D::window_area(const FPAreaBase& area) const
{
    const RectifyableMesh& sub = area.sub_model.mesh();
    OpenMesh::FPropHandleT<OpenMesh::FaceHandle> links;
    std::set<int> windowFaces;
    if (sub.get_property_handle(links, "FullMeshFHandles"))
        for (auto f : sub.faces()) {
            const auto full = sub.property(links, f);
            if (!full.is_valid())
                continue;
            const SurfaceElement* element = element_of_id(face_element_id(full.idx()));
            // Counting one side of the box keeps its other sides from adding to the window area.
            if (element_type(element) == kFPWindow && element_box_side(element) == kFPBoxBack)
                windowFaces.insert(f.idx());
        }
    double sum = 0.0;
    for (int f : windowFaces) {
        Vec3d q[3];
        int k = 0;
        for (auto v : sub.fv_range(OpenMesh::FaceHandle(f)))
            if (k < 3)
                q[k++] = sub.point(v);
        sum += 0.5 * OpenMesh::cross(q[1] - q[0], q[2] - q[0]).norm();
    }
    LOG_DEBUG_STREAM("compute window area: " << sum << " #faces: " << windowFaces.size() << std::endl);
    return sum;
}

// Reduces a copy of the sub-model to its ceiling faces, then casts a ray along the base normal
// from every vertex of the remeshed floor. The height parameter is written only on success.
bool FloorModel3D::ceiling_height(const PlaneFrame& base, const FPAreaRoom& room, double& height) const
{
    const RectifyableMesh& sub = room.sub_model.mesh();
    // Faces are deleted below, so the work is done on a copy. Until garbage_collection the copy
    // and the sub-model share face indices, which lets one removed array serve both.
    TriMeshd ceiling(sub);
    OpenMesh::FPropHandleT<unsigned char> flags;
    if (!ceiling.get_property_handle(flags, kFaceFlagsProperty)) {
        LOG_WARNING("ceiling_height: expecting FaceHandleFlags property");
        return false;
    }
    ceiling.update_face_normals();
    const Vec3d& n = base.normal();

    // Window and door faces never count as ceiling.
    std::vector<char> removed(ceiling.n_faces(), 0);
    OpenMesh::HPropHandleT<OpenMesh::HalfedgeHandle> halfedgeLinks;
    if (sub.get_property_handle(halfedgeLinks, "FullMeshHHandles"))
        for (auto h : sub.halfedges()) {
            const auto f = sub.face_handle(h);
            const auto full = sub.property(halfedgeLinks, h);
            if (!f.is_valid() || !full.is_valid())
                continue;
            const int type = element_type(halfedge_element(full.idx()));
            // One halfedge of a window or door is enough to drop the whole face.
            if (type == kFPWindow || type == kFPDoor)
                removed[size_t(f.idx())] = 1;
        }
    for (auto f : ceiling.faces()) {
        // 180 degrees means facing straight down, 0 facing up like a floor, and about 90 a wall.
        const double angle = room_value_angle(ceiling.normal(f), n);
        if (angle < kCeilingLimitDegrees)
            removed[size_t(f.idx())] = 1;
        // Slopes are angles between 7 and 83 or between 97 and 173 degrees. A face at 150 is 60
        // away from vertical and ends the search; a wall at 92 and a ceiling at 178 pass. Faces
        // already marked as window or door are tested too.
        if (std::abs(angle - 90.0) > kWallBandDegrees && angle > kWallBandDegrees && angle < kCeilingLimitDegrees) {
            LOG_DEBUG_STREAM("Detected sloping roof: " << angle << std::endl);
            return false;
        }
    }
    for (auto f : ceiling.faces())
        if (removed[size_t(f.idx())])
            ceiling.delete_face(f, true);
    // delete_face only marks faces; this call drops them and renumbers the rest, so removed must
    // not be indexed afterwards.
    ceiling.garbage_collection();

    // Evenly spaced samples of the floor.
    TriMeshd floor;
    // A room without an element leaves the floor empty, so there is no sample to cast from.
    if (room.element)
        floor = room.element->mesh;
    floor.update_normals();
    Remeshing::UniformRemesherd remesher(floor, nullptr);
    remesher.remesh(kFloorSampleLength, 5, 5, true, 0);

    CovarianceAccumulator samples;
    for (auto v : floor.vertices())
        samples.add_point(floor.point(v));
    Vec3d sampleNormal = n;
    // The fitted normal only feeds the slope in the log, not the height. With fewer than three
    // samples it stays the base normal and the slope reads 0.
    if (samples.count > 2) {
        const Matrix3x3d c = samples.covariance();
        Eigen::Matrix3d covariance;
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row)
                covariance(row, col) = c[size_t(3 * col + row)];
        plane_from_point_covariance_matrix(covariance, sampleNormal, std::numeric_limits<double>::infinity(), 0.0);
    }
    LOG_DEBUG_STREAM("Ceiling slope: "
              << std::acos(std::min(std::abs(OpenMesh::dot(sampleNormal, n)), 1.0)) * kRoomValueDegrees << std::endl);

    // Upward hits only: a face below the floor (negative ray parameter) is no ceiling.
    const double none = std::numeric_limits<float>::max();
    // Stays at this marker until some sample hits a triangle, which the check at the end relies
    // on.
    double best = none;
    std::vector<std::array<Vec3d, 3>> triangles;
    triangles.reserve(ceiling.n_faces());
    for (auto f : ceiling.faces()) {
        std::array<Vec3d, 3> t;
        int k = 0;
        for (auto v : ceiling.fv_range(f))
            if (k < 3)
                t[size_t(k++)] = ceiling.point(v);
        triangles.push_back(t);
    }
    for (auto v : floor.vertices()) {
        const Vec3d q = floor.point(v);
        double nearest = std::numeric_limits<double>::infinity();
        for (const auto& t : triangles) {
            double tt = 0.0, u = 0.0, w = 0.0;
            // The intersection also reports hits behind the origin, so the sign of the ray
            // parameter has to be tested here.
            if (intersect_ray_triangle(q, n, t[0], t[1], t[2], tt, u, w) && tt > 0.0)
                nearest = std::min(nearest, tt);
        }
        // The ray parameter counts in lengths of n, so it is scaled to a distance: 1.5 along a
        // normal of length 2 is 3. Samples without a hit are skipped.
        if (nearest != std::numeric_limits<double>::infinity())
            best = std::min(best, std::abs(nearest * n.norm()));
    }
    if (best == none)
        return false;
    height = best;
    return true;
}

// The Möller-Trumbore test, without culling: a triangle is hit from either side. For a = (0, 0,
// 2), b = (1, 0, 2), c = (0, 1, 2), a ray from (0.25, 0.25, 0) along (0, 0, 1) has det = -1 and
// yields u = v = 0.25 and t = 2.
bool intersect_ray_triangle(const Vec3d& origin, const Vec3d& direction, const Vec3d& a, const Vec3d& b,
                            const Vec3d& c, double& t, double& u, double& v)
{
    const double kEdge = std::ldexp(1.0, -21);
    const double kDiagonal = std::ldexp(1.0, -20);
    const Vec3d e1 = b - a;
    const Vec3d e2 = c - a;
    const Vec3d p = OpenMesh::cross(direction, e2);
    const double det = OpenMesh::dot(e1, p);
    // Zero when the ray runs parallel to the triangle's plane or the triangle has no area; leaving
    // here avoids the division.
    if (det == 0.0)
        return false;
    const Vec3d s = origin - a;
    u = OpenMesh::dot(s, p) / det;
    // The small margin lets a ray through an edge shared by two triangles hit despite rounding
    // instead of slipping between them.
    if (u < -kEdge || u > 1.0 + kEdge)
        return false;
    const Vec3d q = OpenMesh::cross(s, e1);
    v = OpenMesh::dot(direction, q) / det;
    if (v < -kEdge || u + v > 1.0 + kDiagonal)
        return false;
    t = OpenMesh::dot(e2, q) / det;
    return true;
}

}  // namespace Xol
