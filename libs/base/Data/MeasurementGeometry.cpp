/*
 * Projects a point perpendicularly onto a line or a plane.
 */
#include "Data/MeasurementGeometry.h"

#include "Geometry/Plane.h"
#include "Geometry/VectorGeometry.h"

namespace Xol {

Vec3d line_foot(const Vec3d& p, const Vec3d& o, const Vec3d& d)
{
    Vec3d foot = o;
    distPointInfiniteLine(p, o, d, &foot);
    return foot;
}

Vec3d plane_foot(const Vec3d& p, const Plane& plane)
{
    const Vec3d& n = plane.normal();
    // Needs a unit normal: p (1, 2, 5), origin o and n (0, 0, 1) give (1, 2, 0).
    return p - ((p - plane.point()) | n) * n;
}

}  // namespace Xol
