#pragma once
// Pinhole camera helpers (computer-vision convention: x right, y down, looking along +z;
// pixel centres at integer image coordinates) and their link to OpenGL cameras.

#include "Geometry/Matrix4x4.h"

#include <array>

namespace Xol {

// 3 x 3 and 3 x 4 double matrices, row by row: element (r, c) at r * columns + c.
using PinholeIntrinsics = std::array<double, 9>;
using PinholePose = std::array<double, 12>;

// The intrinsic matrix K of an OpenGL perspective matrix for an image of width x height.
PinholeIntrinsics intrinsics_from_gl_projection(const Matrix4x4& gl_projection, int width, int height);
// The pinhole pose [R | t] of an OpenGL view matrix (world to camera, looking along -z, y up).
PinholePose pose_from_gl_view(const Matrix4x4& view);

}  // namespace Xol
