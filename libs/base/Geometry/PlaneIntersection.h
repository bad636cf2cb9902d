#pragma once
// The line where two planes meet.

#include "Utils/VectorTypes.h"

namespace Xol {

// Planes (p, n) and (q, m), each a point and a unit normal. The line is found in an
// orthonormal frame (u, w) of the first plane: u is the coordinate axis least aligned with n
// made orthogonal to it, w = n x u. With a = w . m and b = u . m the line runs through
// p + u (m . q - m . p) / b along w - (a / b) u when |b| > 1e-4 and |a| <= |b|, else through
// p + w (m . q - m . p) / a along u - (b / a) w when |a| > 1e-4. The direction is normalised.
// False (planes taken as parallel) otherwise, with point and direction untouched.
bool intersect_two_planes(const Vec3d& p, const Vec3d& n, const Vec3d& q, const Vec3d& m, Vec3d& point,
                          Vec3d& direction);

// Other names of the same operation.
inline bool intersect_plane_plane(const Vec3d& p, const Vec3d& n, const Vec3d& q, const Vec3d& m, Vec3d& point,
                                  Vec3d& direction) {
    return intersect_two_planes(p, n, q, m, point, direction);
}
inline bool plane_plane_intersection(const Vec3d& p, const Vec3d& n, const Vec3d& q, const Vec3d& m,
                                     Vec3d& point, Vec3d& direction) {
    return intersect_two_planes(p, n, q, m, point, direction);
}

}  // namespace Xol
