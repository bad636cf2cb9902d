/*
 * Computes view and projection matrices from a camera's rotation, eye position, field of view and
 * clip range. The rotation is kept without translation and the eye separately, and with_eye joins
 * them whenever a view matrix is asked for, which lets the stereo views shift the eye alone. The
 * projection is worked out anew on each request from the current mode, and some setters switch
 * that mode as a side effect.
 */
#include "Geometry/GLCamera.h"

#include <algorithm>
#include <cmath>

namespace Xol {

namespace {

// Converts a full angle in degrees to half the angle in radians: 90 becomes about 0.785. The next
// constant reverses it.
constexpr double kPiOver360 = 0.008726646259971648;
constexpr double k360OverPi = 114.59155902616465;

// The pose with translation -(R c).
Matrix4x4 with_eye(const Matrix4x4& pose, const Vec3d& c) {
    Matrix4x4 m = pose;
    // This translation sends the eye to the origin: without rotation, an eye at (0, 0, 5) gives
    // (0, 0, -5). Elements 12 to 14 are the translation column.
    for (int r = 0; r < 3; ++r) m[12 + r] = -(pose(r, 0) * c[0] + pose(r, 1) * c[1] + pose(r, 2) * c[2]);
    return m;
}

}  // namespace

Matrix4x4 MoveableObject::world_to_object_matrix() const { return with_eye(m_matrix, m_position); }

Matrix4x4 GLCamera::view_matrix() const {
    if (m_stereoMode == 1 || m_stereoMode == 2) return stereo_view_matrix(m_eye == 0, m_stereoMode);
    return world_to_object_matrix();
}

Matrix4x4 GLCamera::projection_matrix() const { return compute_projection(); }

bool GLCamera::set_pose(const Matrix4x4& v) {
    Matrix4x4 inv = v;
    const bool ok = inv.invert();
    // The inverse of a view matrix carries the eye position in its translation. The members are
    // written even if the inversion fails; the result reports that.
    m_position = Vec3d(inv[12], inv[13], inv[14]);
    m_matrix = v;
    m_matrix[12] = m_matrix[13] = m_matrix[14] = 0.0;
    return ok;
}

void GLCamera::set_viewport(int width, int height) {
    m_viewportSize = Vec2i(width, height);
    // An empty viewport is recorded, but the aspect ratio stays as it was, which avoids a division
    // by zero.
    if (width <= 0 || height <= 0) return;
    const double ratio = static_cast<double>(width) / static_cast<double>(height);
    m_aspect = static_cast<float>(ratio);
    // The orthographic height is kept and the width follows: 800 x 400 with height 10 gives width
    // 20.
    m_orthoSize[0] = ratio * m_orthoSize[1];
}

void GLCamera::set_fov(float degrees) {
    m_horizontalFov = degrees;
    m_projectionMode = Perspective;
}

float GLCamera::set_vertical_fov(float degrees) {
    // The half-angle tangents differ by the aspect ratio: 90 degrees vertical at aspect 2 gives
    // atan(2), about 126.9 degrees horizontal.
    const float t = static_cast<float>(std::tan(degrees * kPiOver360) * m_aspect);
    const float a = std::atan(t);
    m_horizontalFov = static_cast<float>(a * k360OverPi);
    m_projectionMode = Perspective;
    return m_horizontalFov;
}

float GLCamera::vertical_fov() const {
    return static_cast<float>(2.0 * std::atan(std::tan(m_horizontalFov * kPiOver360) / m_aspect) * 180.0 / M_PI);
}

void GLCamera::set_near(float value) {
    // NaN and infinity are ignored and the previous distance stays.
    if (std::isfinite(value)) m_nearPlane = value;
}

void GLCamera::set_far(float value) {
    if (std::isfinite(value)) m_farPlane = value;
}

void GLCamera::set_projection_matrix(const Matrix4x4& m) {
    m_projectionMatrix = m;
    // The given matrix stays in use until the mode changes again, for example through set_fov.
    m_projectionMode = Explicit;
}

Matrix4x4 GLCamera::compute_projection() const {
    Matrix4x4 result;
    const double n = m_nearPlane;
    const double f = m_farPlane;
    if (m_projectionMode == Orthographic) {
        // The stored sizes are full extents, so half of each goes to either side of the axis.
        const double r = static_cast<float>(m_orthoSize[0] / 2.0);
        const double t = static_cast<float>(m_orthoSize[1] / 2.0);
        const double l = -r, b = -t;
        Matrix4x4 p;
        p(0, 0) = 2.0 / (r - l);
        p(1, 1) = 2.0 / (t - b);
        p(2, 2) = -2.0 / (f - n);
        p(0, 3) = -(r + l) / (r - l);
        p(1, 3) = -(t + b) / (t - b);
        p(2, 3) = -(f + n) / (f - n);
        p(3, 3) = 1.0;
        result.multiply_right(p);
    } else if (m_projectionMode == Perspective) {
        const double vertical = vertical_fov();
        const double t = std::tan(vertical * kPiOver360) * n;
        const double b = -t;
        const double r = m_aspect * t;
        const double l = -r;
        Matrix4x4 p;
        p(0, 0) = 2.0 * n / (r - l);
        p(1, 1) = 2.0 * n / (t - b);
        p(0, 2) = (r + l) / (r - l);
        p(1, 2) = (t + b) / (t - b);
        p(2, 2) = -(f + n) / (f - n);
        // Makes w equal to -z, so after the division z = -n lands on -1 and z = -f on 1. Near and
        // far must differ.
        p(3, 2) = -1.0;
        p(2, 3) = -2.0 * f * n / (f - n);
        p(3, 3) = 0.0;
        result.multiply_right(p);
    } else if (m_projectionMode == Explicit) {
        result = m_projectionMatrix;
    }
    return result;
}

Matrix4x4 GLCamera::stereo_view_matrix(bool left, int stereoMode) const {
    if (stereoMode != 1 && stereoMode != 2) return world_to_object_matrix();
    float o = m_eyeSeparation * 0.5f;
    if (left) o = -o;
    // The first row of the rotation is the camera's x axis in world space. With a separation of
    // 0.06 the left eye moves by -0.03 along it and the right eye by 0.03.
    const Vec3d r0(m_matrix(0, 0), m_matrix(0, 1), m_matrix(0, 2));
    return with_eye(m_matrix, m_position + r0 * static_cast<double>(o));
}

float near_plane_for_extent(int projectionMode, float extent) {
    // A negative near plane puts the range on both sides of the eye: extent 2 gives -20, matched
    // by 20 from far_plane_for_extent.
    if (projectionMode == 0) return static_cast<float>(-10.0 * extent);
    // The cap takes over above extent 50: extent 10 gives 0.01, extent 100 gives 0.05.
    return static_cast<float>(std::min(0.001 * extent, 0.05));
}

float far_plane_for_extent(float extent) { return static_cast<float>(10.0 * extent); }

Vec2d frustum_size(double distance, double fovDegrees, double aspect) {
    // The angle is the vertical one: 90 degrees at distance 2 gives height 4, and width 6 at
    // aspect 1.5.
    const double height = 2.0 * std::tan(fovDegrees * kPiOver360) * distance;
    return Vec2d(height * aspect, height);
}

}  // namespace Xol
