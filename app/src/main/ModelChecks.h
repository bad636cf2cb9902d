#pragma once
// GL-free pieces of the main window's model actions: the six faces of a bounding box turned
// into surface polygons, and the closure inspection of a surface model (the open edges of its
// watertight mesh, or the boundaries where the conversion failed).

#include "Utils/VectorTypes.h"

#include <array>
#include <utility>
#include <vector>

namespace Xol {

class Matrix4x4;
class SurfaceElementMap;

// Corners of each face in boundary order, bottom, top, -x, +x, +y, -y; every face runs
// counter-clockwise seen from outside. Corner k of the box is (c +- h) with the sign of x set
// for k in {1, 2, 5, 6}, of y for {2, 3, 6, 7}, of z for {4, 5, 6, 7}.
extern const int kBoundingBoxFaceCorners[6][4];

// The eight corners of the box (centre c, half extents h), each mapped through `frame` as a
// point when one is given.
std::array<Vec3d, 8> bounding_box_corners(const Vec3d& c, const Vec3d& h, const Matrix4x4* frame);

// The faces' polygons of the box from min to max, in face order.
std::array<std::array<Vec3d, 4>, 6> bounding_box_faces(const Vec3d& min, const Vec3d& max, const Matrix4x4* frame);

// The result of a closure inspection: converted tells whether the watertight mesh was built.
// Converted: one line per boundary-loop edge of the mesh, loops = number of open loops.
// Not converted: a point at each reported vertex and the edges of its boundary.
struct ClosureInspection
{
    bool converted = false;
    int loops = 0;
    std::vector<std::pair<Vec3d, Vec3d>> lines;
    std::vector<Vec3d> points;
};

ClosureInspection inspect_closure(const SurfaceElementMap& elements, double tolerance = 0.005);

}  // namespace Xol
