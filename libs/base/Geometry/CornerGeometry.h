#pragma once
// The corner of several planes and the foot of a point on a line: what the corner-picking
// tools compute from the planes a user accepted.

#include "Geometry/VectorGeometry.h"
#include "Utils/VectorTypes.h"

#include <vector>

namespace Xol {

// The point x with n_i . x = n_i . p_i for every plane (unit normals n_i, points p_i): solved
// exactly for three planes and in the least-squares sense for more, by a column-pivoting QR
// decomposition whose rank threshold is 1e-12. `out` is first set to (FLT_MAX, FLT_MAX,
// FLT_MAX). False when the two lists differ in length, hold fewer than three planes, or the
// system is rank-deficient (two or more planes parallel, or all planes through one line).
bool intersect_planes(const std::vector<Vec3d>& normals, const std::vector<Vec3d>& points, Vec3d& out);

// Other name of the same operation.
inline bool planes_intersection_point(const std::vector<Vec3d>& normals, const std::vector<Vec3d>& points,
                                      Vec3d& out)
{
    return intersect_planes(normals, points, out);
}

// Distance from `point` to the line through `origin` along `direction`; the foot
// origin + ((point - origin) . d) d (d the normalised direction) goes to *foot when given. A
// direction shorter than 1e-8 gives the distance to the origin and leaves *foot unwritten.
inline double closest_point_on_line(const Vec3d& point, const Vec3d& origin, const Vec3d& direction,
                                    Vec3d* foot = nullptr)
{
    return distPointInfiniteLine(point, origin, direction, foot);
}

}  // namespace Xol
