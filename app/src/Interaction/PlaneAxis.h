#pragma once
// The direction that picked planes define for the frame and construction-plane tools: two
// planes more than 22.5 degrees apart give the direction of their common line (first x
// second normal, normalised); otherwise (one plane, three or more, or two nearly parallel
// ones) the normals summed with consistent orientation (the first as it is, each later one
// added or subtracted so that it agrees with the running sum), normalised, unless the sum is
// not longer than 0.001.

#include "Utils/VectorTypes.h"

#include <vector>

namespace Xol {

enum class PlaneAxisRule
{
    None,
    CommonLine,
    OrientedSum
};

PlaneAxisRule axis_from_plane_normals(const std::vector<Vec3d>& normals, Vec3d& direction);

}  // namespace Xol
