#pragma once
// Helpers shared by the geometry tests: component-wise comparison of vectors and polygons
// built from a list of corners.

#include "Geometry/Polygon2D.h"
#include "Utils/VectorTypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace Xol::GeometryTest {

inline void expect_near(const Vec3d& a, const Vec3d& b, double tol = 1e-12) {
    EXPECT_NEAR(a[0], b[0], tol);
    EXPECT_NEAR(a[1], b[1], tol);
    EXPECT_NEAR(a[2], b[2], tol);
}

inline void expect_near(const Vec2d& a, const Vec2d& b, double tol = 1e-12) {
    EXPECT_NEAR(a[0], b[0], tol);
    EXPECT_NEAR(a[1], b[1], tol);
}

inline Polygon2D make_polygon(const std::vector<Vec2f>& pts) {
    Polygon2D p;
    for (const Vec2f& v : pts) p.add_point(v);
    return p;
}

}  // namespace Xol::GeometryTest
