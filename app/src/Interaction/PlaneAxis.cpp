/*
 * Reduces a list of plane normals to one direction and reports which rule gave it; on None the
 * caller's direction keeps its old value.
 */
#include "Interaction/PlaneAxis.h"

#include <algorithm>
#include <cmath>

namespace Xol {

PlaneAxisRule axis_from_plane_normals(const std::vector<Vec3d>& normals, Vec3d& direction)
{
    if (normals.empty()) return PlaneAxisRule::None;
    if (normals.size() == 2) {
        // The absolute value ignores which way a normal faces: unit normals 170 degrees apart
        // count as 10 and go on to the sum.
        const double c = std::clamp(std::abs(OpenMesh::dot(normals[0], normals[1])), -1.0, 1.0);
        if (std::acos(c) * 180.0 / 3.141592653589793 > 22.5) {
            direction = OpenMesh::cross(normals[0], normals[1]).normalized();
            return PlaneAxisRule::CommonLine;
        }
    }
    Vec3d sum = normals[0];
    for (std::size_t i = 1; i < normals.size(); ++i) {
        if (OpenMesh::dot(sum, normals[i]) >= 0.0)
            sum += normals[i];
        else
            sum -= normals[i];
    }
    const double length = sum.norm();
    if (!(length > 0.001)) return PlaneAxisRule::None;
    direction = sum / length;
    return PlaneAxisRule::OrientedSum;
}

}  // namespace Xol
