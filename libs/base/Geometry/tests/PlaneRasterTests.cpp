/*
 * Checks how a raster lays a pixel grid over a plane frame's rectangle and how a line is turned
 * into pixels. The frame has to be set before set_pixel_size, which derives the column and row
 * counts and the scale from its extent; the mapping calls then use both.
 */
#include "Geometry/PlaneRaster.h"

#include <gtest/gtest.h>

using namespace Xol;

namespace {

PlaneRaster make_raster(double pixel) {
    PlaneRaster r;
    // Frame in the plane z = 2 with x along world y and y along world -x, origin (1, 1, 2).
    EXPECT_TRUE(r.frame().set_frame(Vec3d(1, 1, 2), Vec3d(0, 1, 0), Vec3d(-1, 0, 0), 1.0, 0.5, false));
    EXPECT_TRUE(r.set_pixel_size(pixel));
    return r;
}

}  // namespace

TEST(PlaneRaster, NewRaster) {
    PlaneRaster r;
    EXPECT_EQ(r.columns(), -1);
    EXPECT_EQ(r.rows(), -1);
    EXPECT_FALSE(r.frame().is_valid());
    EXPECT_EQ(r.local_to_pixel(), Matrix4x4());
}

TEST(PlaneRaster, PixelGrid) {
    PlaneRaster r = make_raster(0.1);
    // 1 / 0.1 + 0.5 gives 10 steps and 0.5 / 0.1 + 0.5 gives 5; the counts are one more because
    // grid points lie on both edges.
    EXPECT_EQ(r.columns(), 11);
    EXPECT_EQ(r.rows(), 6);
    const Vec2d o = r.world_to_pixel(r.frame().origin());
    EXPECT_NEAR(o[0], 0.0, 1e-12);
    EXPECT_NEAR(o[1], 0.0, 1e-12);
    const Vec2d far = r.world_to_pixel(r.frame().to_world(Vec2d(1, 0.5)));
    EXPECT_NEAR(far[0], 10.0, 1e-12);
    EXPECT_NEAR(far[1], 5.0, 1e-12);

    const Vec2d local = r.transform_2d(Vec2d(10, 5));
    EXPECT_NEAR(local[0], 1.0, 1e-12);
    EXPECT_NEAR(local[1], 0.5, 1e-12);

    // This maps an offset, not a position: the origin (1, 1, 2) is not added. One pixel along the
    // frame's x is 0.1 along world y.
    const Vec3d dir = r.pixel_to_world(Vec2d(1, 0));
    EXPECT_NEAR(dir[0], 0.0, 1e-12);
    EXPECT_NEAR(dir[1], 0.1, 1e-12);
    EXPECT_NEAR(dir[2], 0.0, 1e-12);
}

TEST(PlaneRaster, ScaleSpansRectangleExactly) {
    PlaneRaster r = make_raster(0.3);
    EXPECT_EQ(r.columns(), 4);                 // 1 / 0.3 + 0.5 = 3.83 -> 3 steps
    EXPECT_EQ(r.rows(), 3);                    // 0.5 / 0.3 + 0.5 = 2.17 -> 2 steps
    EXPECT_NEAR(r.local_to_pixel()(0, 0), 3.0, 1e-12);  // effective pixel size 1/3
    const Vec2d far = r.world_to_pixel(r.frame().to_world(Vec2d(1, 0.5)));
    EXPECT_NEAR(far[0], 3.0, 1e-12);
    EXPECT_NEAR(far[1], 2.0, 1e-12);
}

TEST(PlaneRaster, RefusesRectangleWithoutExtent) {
    PlaneRaster r;
    ASSERT_TRUE(r.frame().set_frame(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 0.0, 1.0, false));
    EXPECT_FALSE(r.set_pixel_size(0.1));
    EXPECT_EQ(r.columns(), -1);
    PlaneRaster q = make_raster(0.1);
    EXPECT_FALSE(q.set_pixel_size(0.0));
    EXPECT_FALSE(q.set_pixel_size(-1.0));
    EXPECT_FALSE(q.set_pixel_size(1e-300));  // more pixels than a 32-bit count holds
    EXPECT_EQ(q.columns(), 11);
}

// The listed pixels agree with rounding the ends first: (0.4, 0.4) to (3.6, 1.4) becomes (0, 0) to
// (4, 1), where y is 0.25 at x = 1 and 0.5, rounded up, at x = 2. The order runs upwards along the
// longer direction, whichever end is given first.
TEST(RasterizeLine, Cases) {
    struct Case {
        const char* name;
        Vec2d p0, p1;
        std::vector<Vec2i> expected;
    } cases[] = {
        {"shallow", {0.4, 0.4}, {3.6, 1.4}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {"shallow reversed", {3.6, 1.4}, {0.4, 0.4}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {"clipped", {-2, 0}, {2, 0}, {{0, 0}, {1, 0}, {2, 0}}},
        {"steep", {0, 0}, {1, 3}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {"single pixel", {2.2, 2.2}, {1.6, 1.6}, {{2, 2}}},
        {"falling", {0, 3}, {3, 0}, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
        {"outside", {20, 20}, {30, 25}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stale pixel (7, 7) must vanish, also when the line misses the grid.
        std::vector<Vec2i> px{{7, 7}};
        rasterize_line(10, 10, c.p0, c.p1, px);
        EXPECT_EQ(px, c.expected);
    }
}
