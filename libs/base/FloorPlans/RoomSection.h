#pragma once
// Working record of a room's section cut: one cut loop as a 2-D polygon in the section plane's
// frame, with per point the normal of the wall face at the edge that leaves the point. Both
// lists always have the same length.

#include "Geometry/Polygon2D.h"
#include "Utils/VectorTypes.h"

#include <vector>

namespace Xol {

struct SectionPolygon {
    std::vector<Vec3d> normals;
    Polygon2D polygon{true};

    size_t size() const { return normals.size(); }
    void append(const Vec2f& point, const Vec3d& normal);
    // Inserts before index (index == size appends).
    void insert(size_t index, const Vec2f& point, const Vec3d& normal);
    void remove(size_t index);

    // Removes, one at a time and starting over after each removal, every point closer than
    // sqrt(squaredDistance) to its successor or whose turn angle (previous edge to next edge,
    // both wrapping) is at most `angle` radians in magnitude.
    void simplify(double squaredDistance, double angle);
};

}  // namespace Xol
