#include "Image/ImageDataBase.h"

namespace Xol {

PinholeIntrinsics intrinsics_from_gl_projection(const Matrix4x4& g, int width, int height)
{
    const double near = g(2, 3) / (g(2, 2) - 1.0);
    const double left = (g(0, 2) - 1.0) * near / g(0, 0);
    const double right = (g(0, 2) + 1.0) * near / g(0, 0);
    const double bottom = (g(1, 2) - 1.0) * near / g(1, 1);
    const double top = (g(1, 2) + 1.0) * near / g(1, 1);
    const double fx = width * near / (right - left);
    const double fy = height * near / (top - bottom);
    const double cx = ((2.0 * width - 1.0) * left + right) / (2.0 * (left - right));
    const double cy = (-2.0 * height * top - bottom + top) / (2.0 * (bottom - top));
    return {fx, 0.0, cx, 0.0, fy, cy, 0.0, 0.0, 1.0};
}

PinholePose pose_from_gl_view(const Matrix4x4& v)
{
    // R0 and t0 of the view; C = -R0^-1 t0 (adjugate inverse).
    double r0[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            r0[r][c] = v(r, c);
    const double t0[3] = {v(0, 3), v(1, 3), v(2, 3)};
    const double c00 = r0[1][1] * r0[2][2] - r0[1][2] * r0[2][1];
    const double c01 = r0[1][2] * r0[2][0] - r0[1][0] * r0[2][2];
    const double c02 = r0[1][0] * r0[2][1] - r0[1][1] * r0[2][0];
    const double det = r0[0][0] * c00 + r0[0][1] * c01 + r0[0][2] * c02;
    double inv[3][3];
    inv[0][0] = c00 / det;
    inv[1][0] = c01 / det;
    inv[2][0] = c02 / det;
    inv[0][1] = (r0[0][2] * r0[2][1] - r0[0][1] * r0[2][2]) / det;
    inv[1][1] = (r0[0][0] * r0[2][2] - r0[0][2] * r0[2][0]) / det;
    inv[2][1] = (r0[0][1] * r0[2][0] - r0[0][0] * r0[2][1]) / det;
    inv[0][2] = (r0[0][1] * r0[1][2] - r0[0][2] * r0[1][1]) / det;
    inv[1][2] = (r0[0][2] * r0[1][0] - r0[0][0] * r0[1][2]) / det;
    inv[2][2] = (r0[0][0] * r0[1][1] - r0[0][1] * r0[1][0]) / det;
    double centre[3];
    for (int r = 0; r < 3; ++r)
        centre[r] = -(inv[r][0] * t0[0] + inv[r][1] * t0[1] + inv[r][2] * t0[2]);
    const double w = v(3, 0) * centre[0] + v(3, 1) * centre[1] + v(3, 2) * centre[2] + v(3, 3);
    const double d[3] = {1.0, -1.0, -1.0};
    PinholePose pose{};
    for (int r = 0; r < 3; ++r) {
        double rc = 0.0;
        for (int c = 0; c < 3; ++c) {
            pose[r * 4 + c] = d[r] * r0[r][c];
            rc += d[r] * r0[r][c] * centre[c];
        }
        pose[r * 4 + 3] = w != 0.0 ? -rc / w : -rc;
    }
    return pose;
}

}  // namespace Xol
