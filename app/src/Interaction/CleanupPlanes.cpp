/*
 * Fits a plane to the points of picked spheres, lets a screen ray drag it along its normal, and
 * provides the transforms and plane axes that carry such shapes into a cloud's coordinates. A
 * successful update_plane sets the centroid and normal that move_to_ray and normalAwayFromViewer
 * build on, so it has to come first. Matrices are stored column by column throughout.
 */
#include "Interaction/CleanupPlanes.h"

#include "Geometry/NormalGeometry.h"
#include "Geometry/VectorGeometry.h"
#include "Interaction/ToolServices.h"
#include "Interaction/ViewStateProjection.h"

#include <Eigen/Core>

#include <cmath>
#include <string>

namespace Xol {

namespace {

Vec3d cleanup_planes_to_d(const Vec3f& p) { return Vec3d(p[0], p[1], p[2]); }

}  // namespace

// The centroid and normal keep their old numbers, so valid must be checked before they are used.
void SpherePlane::clear()
{
    spheres.clear();
    valid = false;
    moved = false;
}

// Pools the points of all spheres into one covariance, so a sphere with more points weighs more.
// valid is dropped first and set last, so every early return leaves the plane invalid, even though
// one or two points already move the centroid.
bool SpherePlane::update_plane()
{
    valid = false;
    CovarianceAccumulator acc;
    std::uint64_t count = 0;
    for (const PickedSphere& sphere : spheres)
        for (const Vec3f& p : sphere.positions) {
            acc.add_point(cleanup_planes_to_d(p));
            ++count;
        }
    if (count == 0)
        return false;
    centroid = acc.mean();
    if (count < 3)
        return false;
    const Matrix3x3d c = acc.covariance();
    Eigen::Matrix3d cov;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            cov(row, col) = c[static_cast<std::size_t>(3 * col + row)];
    Vec3d n;
    if (!plane_from_point_covariance_matrix(cov, n, 1.0, 0.0))
        return false;
    if (!std::isfinite(n[0]) || !std::isfinite(n[1]) || !std::isfinite(n[2]) || n.norm() < 1e-10)
        return false;
    // A fitted normal has no natural sign, so the point normals vote: 40 for and 60 against flip
    // it. A perpendicular one counts against, and a tie, such as no normals at all, keeps the
    // sign.
    std::uint64_t agree = 0, disagree = 0;
    for (const PickedSphere& sphere : spheres)
        for (const Vec3f& m : sphere.normals) {
            if (OpenMesh::dot(cleanup_planes_to_d(m), n) > 0.0)
                ++agree;
            else
                ++disagree;
        }
    if (agree < disagree)
        n = -n;
    normal = n;
    diag().out("update_plane: " + std::to_string(count) + " points from " + std::to_string(spheres.size()) +
               " spheres.");
    valid = true;
    return true;
}

// Compares the normal with the direction from the depth-0 point on the same screen position to the
// plane point. The stored normal is not changed, and it is returned as it is when the reprojection
// fails.
Vec3d SpherePlane::normalAwayFromViewer(const ViewState& view) const
{
    const Vec3d p = plane_point();
    const Vec3f pf(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
    Vec3f e;
    if (!reproject_to_depth(view, pf, 0.0f, e))
        return normal;
    if (OpenMesh::dot(p - cleanup_planes_to_d(e), normal) < 0.0)
        return -normal;
    return normal;
}

bool SpherePlane::move_to_ray(const ViewState& view, float x, float y, const Vec3f* anchor)
{
    Vec3f origin, direction;
    if (!screen_ray(view, x, y, origin, direction))
        return false;
    Vec3d a = centroid;
    if (anchor) {
        const Vec3d p = cleanup_planes_to_d(*anchor);
        // Drops the anchor onto the fitted plane so that the drag line passes through it. With the
        // centroid at 0, normal (0, 0, 1) and anchor (2, 1, 0.5), the line starts at (2, 1, 0); a
        // nearest point (2, 1, 0.7) gives offset 0.7.
        a = p - OpenMesh::dot(p - centroid, normal) * normal;
    }
    Vec3d onRay, onNormal;
    closest_points_between_lines(cleanup_planes_to_d(origin), cleanup_planes_to_d(direction), a, normal, &onRay,
                                 &onNormal);
    offset = OpenMesh::dot(onNormal - centroid, normal);
    moved = true;
    return true;
}

// A transform that cannot be inverted falls back to identity. The inversion runs before the
// narrowing to float.
CleanupCloudFrame::CleanupCloudFrame(const Matrix4x4& transform) : toWorld(transform), toCloud(transform)
{
    if (!toCloud.invert())
        toCloud.set_identity();
    toCloudF = GLMatrix4f(toCloud);
}

// Leaves out elements 12 to 14, the translation, because directions must not shift.
Vec3f CleanupCloudFrame::vector_to_cloud_f(const Vec3f& v) const
{
    const GLMatrix4f& m = toCloudF;
    return Vec3f(m[0] * v[0] + m[4] * v[1] + m[8] * v[2], m[1] * v[0] + m[5] * v[1] + m[9] * v[2],
                 m[2] * v[0] + m[6] * v[1] + m[10] * v[2]);
}

// Returns a times b, so b acts first on a column vector. Row 1 of column 2 is element 9.
GLMatrix4f multiply_float(const GLMatrix4f& a, const GLMatrix4f& b)
{
    GLMatrix4f r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += a[4 * k + row] * b[4 * col + k];
            r[4 * col + row] = s;
        }
    return r;
}

namespace {

// Expects a unit n. Starting from the axis where n is smallest keeps u well away from zero length;
// n, u and v are right-handed. For n = (0, 0, 1), k is 1, u is (0, 1, 0) and v is (-1, 0, 0).
template <class Vec>
void cleanup_plane_axes_t(const Vec& n, Vec& u, Vec& v)
{
    using S = std::remove_reference_t<decltype(n[0])>;
    using Scalar = std::remove_const_t<S>;
    int k;
    if (std::abs(n[1]) > std::abs(n[0]))
        k = std::abs(n[0]) < std::abs(n[2]) ? 0 : 2;
    else
        k = std::abs(n[1]) < std::abs(n[2]) ? 1 : 2;
    Vec e(Scalar(0), Scalar(0), Scalar(0));
    e[k] = Scalar(1);
    u = e - n[k] * n;
    const Scalar lu = u.norm();
    if (lu > Scalar(0))
        u /= lu;
    v = OpenMesh::cross(n, u);
    const Scalar lv = v.norm();
    if (lv > Scalar(0))
        v /= lv;
}

}  // namespace

void cleanup_plane_axes(const Vec3d& n, Vec3d& u, Vec3d& v) { cleanup_plane_axes_t(n, u, v); }
void cleanup_plane_axes(const Vec3f& n, Vec3f& u, Vec3f& v) { cleanup_plane_axes_t(n, u, v); }

}  // namespace Xol
