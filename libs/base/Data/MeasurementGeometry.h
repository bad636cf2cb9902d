#pragma once
// Feet of perpendiculars used by the measurements and their DXF drawing.

#include "Utils/VectorTypes.h"

namespace Xol {

class Plane;

// Distance of p from the line through o along d. With u the normalised direction the foot
// is o + ((p - o) . u) u, written to *foot when given. A direction shorter than 1e-8 gives
// |p - o| and leaves *foot unwritten.
double distance_point_line(const Vec3d& p, const Vec3d& o, const Vec3d& d, Vec3d* foot = nullptr);

// The foot of the perpendicular from p on the line; o when the direction is shorter than 1e-8.
Vec3d line_foot(const Vec3d& p, const Vec3d& o, const Vec3d& d);

// The foot of the perpendicular from p on the plane: p - ((p - o) . n) n, with the plane's
// point o and normal n as stored.
Vec3d plane_foot(const Vec3d& p, const Plane& plane);

}  // namespace Xol
