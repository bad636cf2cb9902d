#pragma once
// Feet of perpendiculars used by the measurements and their DXF drawing.

#include "Utils/VectorTypes.h"

namespace Xol {

class Plane;

// The foot of the perpendicular from p on the infinite line through o along d (see
// distPointInfiniteLine); o when the direction is shorter than 1e-8.
Vec3d line_foot(const Vec3d& p, const Vec3d& o, const Vec3d& d);

// The foot of the perpendicular from p on the plane: p - ((p - o) . n) n, with the plane's
// point o and normal n as stored.
Vec3d plane_foot(const Vec3d& p, const Plane& plane);

}  // namespace Xol
