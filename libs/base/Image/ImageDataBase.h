#pragma once
// Pinhole camera helpers (computer-vision convention: x right, y down, looking along +z;
// pixel centres at integer image coordinates) and their link to OpenGL cameras, and the
// base of images taken by a calibrated pinhole camera.

#include "Geometry/Matrix4x4.h"
#include "Geometry/Trajectory.h"
#include "Utils/VectorTypes.h"

#include <array>
#include <cstdint>

namespace Xol {

// 3 x 3 and 3 x 4 double matrices, row by row: element (r, c) at r * columns + c.
using PinholeIntrinsics = std::array<double, 9>;
using PinholePose = std::array<double, 12>;

// The intrinsic matrix K of an OpenGL perspective matrix for an image of width x height.
PinholeIntrinsics intrinsics_from_gl_projection(const Matrix4x4& gl_projection, int width, int height);
// The pinhole pose [R | t] of an OpenGL view matrix (world to camera, looking along -z, y up).
PinholePose pose_from_gl_view(const Matrix4x4& view);

// 3 x 4 projection matrix P = K [R | t], row by row.
using ProjectionMatrix = std::array<double, 12>;

// (u, v, w) = P (X, 1); (u / w, v / w) when |w| > 1e-6, else (u, v) undivided.
void project_point(const ProjectionMatrix& p, const Vec3d& point, double& x, double& y);

// M (x, y, 1) for a 3 x 3 matrix M (row by row), scaled to unit length. A product of (almost)
// zero length comes back unscaled, with "viewing direction: devision by zero" on standard
// output.
Vec3d unit_ray(const std::array<double, 9>& m, double x, double y);

// Inverse of a 3 x 3 matrix (row by row) by adjugate and determinant; a singular matrix
// gives non-finite values.
std::array<double, 9> inverse_3x3(const std::array<double, 9>& m);
// The same, refusing (false, `inverse` unchanged) a matrix whose determinant is not above
// 1e-12 in absolute value.
bool invert_3x3(const std::array<double, 9>& m, std::array<double, 9>& inverse);

// The unit quaternion (w, x, y, z) of the rotation in the upper 3 x 3 block.
inline Vec4d rotation_to_quaternion(const Matrix4x4& m) { return quaternion_from_matrix(m); }

// An image of a calibrated pinhole camera: its projection and the values derived from it.
class ImageDataBase
{
public:
    virtual ~ImageDataBase() = default;

    // Sets every member from K, the pose [R | t] (world to camera) and the image size. K must
    // be a plain pinhole matrix (no skew, third row (0, 0, 1)); otherwise the message
    // "ImageDataBase::set_projection: using strange projection matrix: " with K goes to
    // the log and nothing changes (false). A singular K R is refused the same way.
    virtual bool set_projection(const PinholeIntrinsics& k, const PinholePose& pose, std::int32_t width,
                                std::int32_t height);

    // Unit direction (world coordinates) of the ray through image position (x, y).
    Vec3d viewing_direction(double x, double y) const;

    // -M^-1 p4 and M^-1 computed afresh from `projection_matrix` (M its left 3 x 3 block, p4
    // its last column); set_projection stores both as `center` and `inverse_m`.
    Vec3d camera_center() const;
    std::array<double, 9> projection_inverse_m() const;

    ProjectionMatrix projection_matrix{};
    PinholePose pose{};
    PinholeIntrinsics intrinsics{};
    Matrix4x4 camera_to_world;
    Vec3d center{0.0, 0.0, 0.0};
    double frustum_near = 0.0, frustum_top = 0.0, frustum_bottom = 0.0, frustum_left = 0.0, frustum_right = 0.0;
    // Inverse of the left 3 x 3 block of P, row by row.
    std::array<double, 9> inverse_m{};
    // Unit viewing direction through the principal point, world coordinates.
    Vec3d optical_axis{0.0, 0.0, 0.0};
    std::int32_t width = 0;
    std::int32_t height = 0;
};

}  // namespace Xol
