/*
 * Turns pinhole camera parameters into the matrices and vectors used to project points and cast
 * rays. set_projection() multiplies intrinsics and pose into a 3 x 4 matrix and, if its left block
 * can be inverted, caches the inverse, centre, optical axis and frustum; viewing_direction() reads
 * that cached inverse. Two converters derive intrinsics and pose from OpenGL matrices. Pixel
 * centres lie at whole coordinates, so an image spans -0.5 to width - 0.5, which explains the
 * half-pixel terms.
 */
#include "Image/ImageDataBase.h"

#include "Utils/LogStream.h"

#include <cmath>
#include <iostream>

namespace Xol {

namespace {

// The adjugate (row by row) and the determinant of a 3 x 3 matrix.
double adjugate_3x3(const std::array<double, 9>& m, std::array<double, 9>& adj)
{
    adj = {m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
           m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
           m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
    // First row times first column of the adjugate, which reuses the cofactors just computed.
    return m[0] * adj[0] + m[1] * adj[3] + m[2] * adj[6];
}

// Columns 0 to 2 of the row-major 3 x 4 matrix; the skipped entries 3, 7 and 11 are the column p4
// used by centre_of().
std::array<double, 9> left_block(const ProjectionMatrix& p)
{
    return {p[0], p[1], p[2], p[4], p[5], p[6], p[8], p[9], p[10]};
}

// -M^-1 p4.
Vec3d centre_of(const std::array<double, 9>& inverse, const ProjectionMatrix& p)
{
    Vec3d c;
    for (int r = 0; r < 3; ++r)
        c[r] = -(inverse[3 * r] * p[3] + inverse[3 * r + 1] * p[7] + inverse[3 * r + 2] * p[11]);
    return c;
}

}  // namespace

// Divides without testing the determinant, so the caller must pass a regular matrix; a singular
// one gives infinities or NaN.
std::array<double, 9> inverse_3x3(const std::array<double, 9>& m)
{
    std::array<double, 9> adj;
    const double det = adjugate_3x3(m, adj);
    for (double& v : adj)
        v /= det;
    return adj;
}

bool invert_3x3(const std::array<double, 9>& m, std::array<double, 9>& inverse)
{
    std::array<double, 9> adj;
    const double det = adjugate_3x3(m, adj);
    // The negated comparison also rejects a NaN determinant. The limit is absolute, so it depends
    // on the scale of the matrix. On failure `inverse` is left as it was.
    if (!(std::fabs(det) > 1e-12))
        return false;
    for (double& v : adj)
        v /= det;
    inverse = adj;
    return true;
}

PinholeIntrinsics intrinsics_from_gl_projection(const Matrix4x4& g, int width, int height)
{
    // Recovers the near distance from the depth row: near 1 and far 3 give the entries -2 and -3,
    // and -3 / (-2 - 1) = 1.
    const double near = g(2, 3) / (g(2, 2) - 1.0);
    const double left = (g(0, 2) - 1.0) * near / g(0, 0);
    const double right = (g(0, 2) + 1.0) * near / g(0, 0);
    const double bottom = (g(1, 2) - 1.0) * near / g(1, 1);
    const double top = (g(1, 2) + 1.0) * near / g(1, 1);
    const double fx = width * near / (right - left);
    const double fy = height * near / (top - bottom);
    // Equals -width * left / (right - left) - 0.5: a symmetric frustum at width 640 gives 319.5.
    // cy is measured from the top in the same way, so rows count downwards.
    const double cx = ((2.0 * width - 1.0) * left + right) / (2.0 * (left - right));
    const double cy = (-2.0 * height * top - bottom + top) / (2.0 * (bottom - top));
    return {fx, 0.0, cx, 0.0, fy, cy, 0.0, 0.0, 1.0};
}

PinholePose pose_from_gl_view(const Matrix4x4& v)
{
    // R0 and t0 of the view; C = -R0^-1 t0.
    std::array<double, 9> r0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            r0[3 * r + c] = v(r, c);
    const double t0[3] = {v(0, 3), v(1, 3), v(2, 3)};
    const std::array<double, 9> inv = inverse_3x3(r0);
    double centre[3];
    for (int r = 0; r < 3; ++r)
        centre[r] = -(inv[3 * r] * t0[0] + inv[3 * r + 1] * t0[1] + inv[3 * r + 2] * t0[2]);
    const double w = v(3, 0) * centre[0] + v(3, 1) * centre[1] + v(3, 2) * centre[2] + v(3, 3);
    // OpenGL cameras look along -z with y up; negating the second and third rows gives z forward
    // and y down.
    const double d[3] = {1.0, -1.0, -1.0};
    PinholePose pose{};
    for (int r = 0; r < 3; ++r) {
        double rc = 0.0;
        for (int c = 0; c < 3; ++c) {
            pose[r * 4 + c] = d[r] * r0[3 * r + c];
            rc += d[r] * r0[3 * r + c] * centre[c];
        }
        // For a view whose last row is 0 0 0 1, w is 1 and this is the translation of the view
        // with the same sign flips.
        pose[r * 4 + 3] = w != 0.0 ? -rc / w : -rc;
    }
    return pose;
}

void project_point(const ProjectionMatrix& p, const Vec3d& X, double& x, double& y)
{
    const double u = p[0] * X[0] + p[1] * X[1] + p[2] * X[2] + p[3];
    const double v = p[4] * X[0] + p[5] * X[1] + p[6] * X[2] + p[7];
    const double w = p[8] * X[0] + p[9] * X[1] + p[10] * X[2] + p[11];
    // Near the camera's principal plane the division is skipped and the undivided u and v are
    // returned.
    if (std::fabs(w) > 1e-6) {
        x = u / w;
        y = v / w;
    } else {
        x = u;
        y = v;
    }
}

bool ImageDataBase::set_projection(const PinholeIntrinsics& k, const PinholePose& e, std::int32_t w, std::int32_t h)
{
    ProjectionMatrix p;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            p[4 * r + c] = k[3 * r] * e[c] + k[3 * r + 1] * e[4 + c] + k[3 * r + 2] * e[8 + c];
    std::array<double, 9> inverse{};
    const bool pinhole = std::fabs(k[1]) < 1e-14 && std::fabs(k[3]) < 1e-14 && std::fabs(k[6]) < 1e-14 &&
                         std::fabs(k[7]) < 1e-14 && std::fabs(k[8] - 1.0) < 1e-14;
    // All checks work on locals and come before the first member is written, so a rejected camera
    // leaves the object's previous state intact. Skew counts as not pinhole.
    if (!pinhole || !invert_3x3(left_block(p), inverse)) {
        // One line: the reason, then the rows of K.
        LOG_WARNING("ImageDataBase::set_projection: {}{} {} {}, {} {} {}, {} {} {}",
                    (pinhole ? "singular projection matrix: " : "using strange projection matrix: "), k[0], k[1], k[2],
                    k[3], k[4], k[5], k[6], k[7], k[8]);
        return false;
    }
    projection_matrix = p;
    pose = e;
    intrinsics = k;
    Matrix4x4 world_to_camera;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            world_to_camera(r, c) = e[4 * r + c];
    camera_to_world = world_to_camera.inverted();
    width = w;
    height = h;
    inverse_m = inverse;
    center = centre_of(inverse_m, projection_matrix);
    const double cx = k[2], cy = k[5], fx = k[0], fy = k[4];
    // Needs inverse_m, set just above. The ray through the principal point is the optical axis.
    optical_axis = viewing_direction(cx, cy);
    // l and rr are the image borders at distance 1. As rr - l is w / fx, the near distance becomes
    // fx and one pixel column is one unit wide there: w 640, fx 800 and cx 319.5 give near 800,
    // left -320 and right 320.
    const double l = -(cx + 0.5) / fx, rr = (w - cx - 0.5) / fx;
    frustum_near = w / (rr - l);
    frustum_left = frustum_near * l;
    frustum_right = frustum_near * rr;
    frustum_top = (cy + 0.5) / fy * frustum_near;
    frustum_bottom = -(h - cy - 0.5) / fy * frustum_near;
    return true;
}

// Recomputed from projection_matrix at each call, as is camera_center() below, instead of reading
// the cached inverse_m.
std::array<double, 9> ImageDataBase::projection_inverse_m() const { return inverse_3x3(left_block(projection_matrix)); }

Vec3d ImageDataBase::camera_center() const { return centre_of(projection_inverse_m(), projection_matrix); }

Vec3d unit_ray(const std::array<double, 9>& m, double x, double y)
{
    Vec3d d(m[0] * x + m[1] * y + m[2], m[3] * x + m[4] * y + m[5], m[6] * x + m[7] * y + m[8]);
    const double length2 = d.sqrnorm();
    // A direction shorter than 1e-4, or a NaN one, is returned without normalising.
    if (!(length2 > 1e-8)) {
        // One write per line: rays are asked for on many threads.
        LOG_DEBUG_STREAM("viewing direction: devision by zero\n" << std::flush);
        return d;
    }
    return d / std::sqrt(length2);
}

Vec3d ImageDataBase::viewing_direction(double x, double y) const { return unit_ray(inverse_m, x, y); }

}  // namespace Xol
