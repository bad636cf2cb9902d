#pragma once
// A two-dimensional drawing lying in a plane of the scene. A sketch coordinate (u, v) names
// the 3-D point origin + u * x_axis + v * y_axis; the producers set the frame from a plane
// frame, whose axes are orthogonal unit vectors, so sketch coordinates are metres.
//
// This holds the frame and the point lists the projection jobs fill: plain points and
// projected points with their density value.

#include "Utils/VectorTypes.h"

#include <vector>

namespace Xol {

class Sketch2D
{
public:
    // Plain points in sketch coordinates.
    std::vector<Vec2f> points;
    // Projected points: (u, v, density).
    std::vector<Vec3f> density_points;

    Vec3f origin{0.0f, 0.0f, 0.0f};
    Vec3f x_axis{1.0f, 0.0f, 0.0f};
    Vec3f y_axis{0.0f, 1.0f, 0.0f};

    // Stores the frame; nothing else changes.
    void set_frame(const Vec3f& o, const Vec3f& x, const Vec3f& y)
    {
        origin = o;
        x_axis = x;
        y_axis = y;
    }
};

}  // namespace Xol
