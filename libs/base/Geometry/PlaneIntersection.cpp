/*
 * Points of the first plane are written as p + s u + t w, which turns the second plane into s b +
 * t a = offset. One coordinate is set to zero and the other solved for.
 */
#include "Geometry/PlaneIntersection.h"

#include "Geometry/NormalGeometry.h"

#include <cmath>

namespace Xol {

namespace {

Vec3d normalised_or_zero(const Vec3d& v) {
    const double len = v.norm();
    return len > 0.0 ? v / len : v;
}

}  // namespace

bool intersect_two_planes(const Vec3d& p, const Vec3d& n, const Vec3d& q, const Vec3d& m, Vec3d& point,
                          Vec3d& direction) {
    const Vec3d u = any_orthogonal(n);
    const Vec3d w = normalised_or_zero(OpenMesh::cross(n, u));
    const double a = OpenMesh::dot(w, m);
    const double b = OpenMesh::dot(u, m);
    const double offset = OpenMesh::dot(m, q) - OpenMesh::dot(m, p);
    // Dividing by the larger coefficient keeps the ratio in the direction at most 1 in magnitude.
    if (std::abs(b) > 1e-4 && std::abs(a) <= std::abs(b)) {
        point = p + (offset / b) * u;
        direction = normalised_or_zero(w - (a / b) * u);
        return true;
    }
    if (std::abs(a) > 1e-4) {
        point = p + (offset / a) * w;
        direction = normalised_or_zero(u - (b / a) * w);
        return true;
    }
    return false;
}

}  // namespace Xol
