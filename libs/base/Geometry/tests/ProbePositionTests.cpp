#include "Geometry/Polygon2D.h"

#include "GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Xol;
using GeometryTest::make_polygon;

TEST(ProbePosition, FreeFunctionMatchesThePolygonSearch) {
    struct Case {
        const char* name;
        Polygon2D polygon;
        float precision;
        Vec2f expected;
    };
    const Case cases[] = {
        // No cell centre lies farther than 1 from the boundary: the centroid stays best.
        {"rectangle 10 x 2", make_polygon({{0, 0}, {10, 0}, {10, 2}, {0, 2}}), 0.5f, Vec2f(5, 1)},
        {"zero width", make_polygon({{3, 1}, {3, 5}, {3, 2}}), 0.5f, Vec2f(3, 1)},
        {"zero height", make_polygon({{-2, 4}, {6, 4}}), 0.5f, Vec2f(-2, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        // The floor-plan code passes its logging flag as the integer 0.
        const Vec2f best = find_best_probe_position(c.polygon, c.precision, 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(best, c.expected);
        EXPECT_EQ(best, c.polygon.find_best_probe_position(c.precision, false));
    }

    // An L-shape: the deepest point lies in a leg, not at the centroid near the inner corner;
    // with logging the search reports its improvements and totals.
    const Polygon2D l = make_polygon({{0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 10}, {0, 10}});
    testing::internal::CaptureStdout();
    const Vec2f best = find_best_probe_position(l, 0.01f, true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_GT(l.signed_distance(best), 0.99);
    EXPECT_NE(out.find("found best "), std::string::npos);
    EXPECT_NE(out.find("num probes: "), std::string::npos);
    EXPECT_NE(out.find("best distance: "), std::string::npos);
}
