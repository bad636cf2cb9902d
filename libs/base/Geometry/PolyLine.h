#pragma once
// An open or closed polyline with a bounding box kept in step with its points; the cut of a
// mesh with a plane comes out as a list of these.

#include "Utils/VectorTypes.h"

#include <cfloat>
#include <cstddef>
#include <memory>
#include <vector>

namespace Xol {

template <class Point>
class PolyLineT
{
public:
    Point bb_min{FLT_MAX, FLT_MAX, FLT_MAX};
    Point bb_max{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    std::vector<Point> points;
    bool closed = false;

    PolyLineT() = default;

    std::size_t size() const { return points.size(); }
    bool empty() const { return points.empty(); }

    // Appends the point and widens the box to contain it.
    void add_point(const Point& p)
    {
        points.push_back(p);
        grow_bbox(p);
    }
    // Replaces the point at index and recomputes the box; an index past the end changes nothing.
    void set_point(std::size_t index, const Point& p)
    {
        if (index >= points.size()) return;
        points[index] = p;
        update_bbox();
    }
    void clear()
    {
        points.clear();
        reset_bbox();
    }
    void reset_bbox()
    {
        bb_min = Point(FLT_MAX, FLT_MAX, FLT_MAX);
        bb_max = Point(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    }
    // Resets the box and grows it by every point (for code that wrote `points` directly).
    void update_bbox()
    {
        reset_bbox();
        for (const Point& p : points) grow_bbox(p);
    }

private:
    void grow_bbox(const Point& p)
    {
        for (int k = 0; k < 3; ++k) {
            if (p[k] < bb_min[k]) bb_min[k] = p[k];
            if (p[k] > bb_max[k]) bb_max[k] = p[k];
        }
    }
};

using PolyLine3f = PolyLineT<Vec3f>;
using PolyLine3fPtr = std::shared_ptr<PolyLine3f>;

}  // namespace Xol
