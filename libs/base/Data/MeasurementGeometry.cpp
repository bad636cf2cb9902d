#include "Data/MeasurementGeometry.h"

#include "Geometry/Plane.h"

namespace Xol {

double distance_point_line(const Vec3d& p, const Vec3d& o, const Vec3d& d, Vec3d* foot)
{
    const double length = d.norm();
    if (length < 1e-8)
        return (p - o).norm();
    const Vec3d u = d / length;
    const Vec3d f = o + ((p - o) | u) * u;
    if (foot)
        *foot = f;
    return (p - f).norm();
}

Vec3d line_foot(const Vec3d& p, const Vec3d& o, const Vec3d& d)
{
    Vec3d foot = o;
    distance_point_line(p, o, d, &foot);
    return foot;
}

Vec3d plane_foot(const Vec3d& p, const Plane& plane)
{
    const Vec3d& n = plane.normal();
    return p - ((p - plane.point()) | n) * n;
}

}  // namespace Xol
