/*
 * Checks polygon union, intersection, offsetting, wall band building and nesting on axis-aligned
 * squares whose results can be worked out by hand. Results are mostly compared by signed area,
 * since the order and starting point of the returned vertices are not what matters. Failing calls
 * are checked twice: for the message they log and for leaving the output polygon as it was. The
 * wall band tests collect rooms in an AreaPolygonUnion first and compute the bands from it
 * afterwards, so the calls must come in that order.
 */
#include "Geometry/PolygonAreaOperations.h"

#include "GeometryTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Xol;

namespace {

using GeometryTest::make_polygon;

// With x0 < x1 and y0 < y1 the corners run counter-clockwise, so area() of such a square is
// positive.
Polygon2D area_square(float x0, float y0, float x1, float y1) {
    return make_polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// Shoelace sum: positive for counter-clockwise outlines, negative for clockwise ones. The modulo
// joins the last point to the first, and a polygon without points gives 0 because the loop never
// runs. The products are formed in double to keep float rounding below the test tolerances.
double area(const Polygon2D& p) {
    double a = 0.0;
    const size_t n = p.points.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2f& A = p.points[i];
        const Vec2f& B = p.points[(i + 1) % n];
        a += 0.5 * (static_cast<double>(A[0]) * B[1] - static_cast<double>(B[0]) * A[1]);
    }
    return a;
}

// Takes no absolute value. The signed sum is what makes a ring come out right: a 5 x 5 outline
// with a 4 x 4 hole adds up to 25 - 16 = 9.
double total_abs_area(const std::vector<Polygon2D>& polygons) {
    double a = 0.0;
    for (const auto& p : polygons) a += area(p);  // holes come back negative
    return a;
}

}  // namespace

TEST(PolygonAreaOperations, ScalingToIntegerPaths) {
    ClipperLib::Path path;
    // Coordinates are scaled by 1000 and 0.5 is added before the cut to an integer: 1234.4 becomes
    // 1234.9 and then 1234.
    to_clipper_path(make_polygon({{1.2344f, -1.2346f}, {0.0f, 2.5f}}), path);
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0].X, 1234);
    EXPECT_EQ(path[0].Y, -1234);  // -1234.6 + 0.5 is cut toward zero
    EXPECT_EQ(path[1].X, 0);
    EXPECT_EQ(path[1].Y, 2500);

    Polygon2D back(false);
    // This point must be gone after the conversion, which replaces the points instead of appending
    // to them.
    back.add_point(Vec2f(99, 99));
    from_clipper_path(ClipperLib::Path{{1235, -1234}}, back);
    ASSERT_EQ(back.points.size(), 1u);
    EXPECT_EQ(back.points[0], Vec2f(1.235f, -1.234f));
    EXPECT_EQ(back.bb_min, Vec2f(1.235f, -1.234f));
    EXPECT_FALSE(back.closed);  // the flag is the polygon's own
}

TEST(PolygonAreaOperations, UniteAndIntersect) {
    Polygon2D out;
    // The squares share a 1 x 1 corner, so the area is 4 + 4 - 1 = 7. Three corners of each square
    // survive and two edge crossings are added, which makes 8 points.
    ASSERT_TRUE(unite_polygons(area_square(0, 0, 2, 2), area_square(1, 1, 3, 3), out));
    EXPECT_NEAR(std::fabs(area(out)), 7.0, 1e-6);
    EXPECT_EQ(out.points.size(), 8u);

    ASSERT_TRUE(intersect_polygons(area_square(0, 0, 2, 2), area_square(1, 1, 3, 3), out));
    EXPECT_NEAR(std::fabs(area(out)), 1.0, 1e-6);
    EXPECT_EQ(out.bb_min, Vec2f(1, 1));
    EXPECT_EQ(out.bb_max, Vec2f(2, 2));

    // out still holds the 1 x 1 intersection here, so both failing calls below can be checked for
    // leaving it alone.
    const Polygon2D kept = out;
    testing::internal::CaptureStderr();
    // Disjoint squares stay two outlines, which a single output polygon can't hold. The number
    // ending the message is that count; the intersection further down reports 0.
    EXPECT_FALSE(unite_polygons(area_square(0, 0, 1, 1), area_square(2, 2, 3, 3), out));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()),
              "union results in multiple or non polygons. This function requires such output: 2\n");
    EXPECT_EQ(out.points, kept.points);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(intersect_polygons(area_square(0, 0, 1, 1), area_square(2, 2, 3, 3), out));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()),
              "intersection results in multiple or non polygons. This function requires such output: 0\n");
    EXPECT_EQ(out.points, kept.points);
}

TEST(PolygonAreaOperations, Offset) {
    Polygon2D out;
    // Each side moves out by 0.1, so the unit square becomes 1.2 x 1.2 = 1.44.
    ASSERT_TRUE(offset_polygon(area_square(0, 0, 1, 1), out, 0.1));
    EXPECT_EQ(out.points.size(), 4u);  // sharp corners
    EXPECT_NEAR(out.bb_min[0], -0.1f, 1e-6);
    EXPECT_NEAR(out.bb_min[1], -0.1f, 1e-6);
    EXPECT_NEAR(out.bb_max[0], 1.1f, 1e-6);
    EXPECT_NEAR(std::fabs(area(out)), 1.44, 1e-6);

    // Clockwise input grows just the same.
    const Polygon2D cw = make_polygon({{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    ASSERT_TRUE(offset_polygon(cw, out, 0.1));
    EXPECT_NEAR(std::fabs(area(out)), 1.44, 1e-6);

    // A zero offset has to return the same points in the same order, as the vectors are compared
    // exactly.
    ASSERT_TRUE(offset_polygon(area_square(0, 0, 1, 1), out, 0.0));
    EXPECT_EQ(out.points, area_square(0, 0, 1, 1).points);

    const Polygon2D kept = out;
    testing::internal::CaptureStderr();
    // Moving each side in by 0.6 takes 1.2 off a width of 1, so nothing is left.
    EXPECT_FALSE(offset_polygon(area_square(0, 0, 1, 1), out, -0.6));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()),
              "Offsetting polygon results in multiple or non polygons. Not handled\n");
    EXPECT_EQ(out.points, kept.points);
}

TEST(PolygonAreaOperations, OutOfRangeInputFailsCleanly) {
    const float inf = std::numeric_limits<float>::infinity();
    const Polygon2D bad = make_polygon({{0, 0}, {inf, 0}, {1, std::nanf("")}});
    // Finite as a float, but 1e36 times the scale of 1000 is far beyond a 64-bit integer.
    const Polygon2D huge = make_polygon({{0, 0}, {1e36f, 0}, {0, 1}});
    Polygon2D out;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(unite_polygons(bad, area_square(0, 0, 1, 1), out));
    EXPECT_FALSE(intersect_polygons(area_square(0, 0, 1, 1), huge, out));
    EXPECT_FALSE(offset_polygon(bad, out, 1.0));
    // Here the polygon is fine and the distance alone is out of range.
    EXPECT_FALSE(offset_polygon(area_square(0, 0, 1, 1), out, 1e300));
    const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_NE(err.find("Coordinate outside allowed range"), std::string::npos);
    EXPECT_TRUE(out.points.empty());
}

TEST(PolygonAreaOperations, WallBandsOfOneRoom) {
    // A 4 x 4 room: the outer wall band of thickness 0.5 and an inner band of 0.25.
    AreaPolygonUnion u;
    testing::internal::CaptureStdout();
    // The first polygon is the room outline, whose band grows outward by the first thickness. The
    // second one's band lies inside it: 2 x 2 shrinks to 1.5 x 1.5.
    ASSERT_TRUE(add_area_polygons(u, {area_square(0, 0, 4, 4), area_square(1, 1, 3, 3)}, 0.5, 0.25));
    std::vector<Polygon2D> out;
    compute_area_polygons(u, out);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("add_area_polygons: 2\n"), std::string::npos);
    EXPECT_NE(log.find("Add area outer: input polygon with 4 vertices. 1 output polygons\n"), std::string::npos);
    EXPECT_NE(log.find("Add area inner 1: input polygon with 4 vertices.\n"), std::string::npos);
    EXPECT_NE(log.find("Num solutions: 4\n"), std::string::npos);
    // Two rings, each returned as an outline and a hole.
    ASSERT_EQ(out.size(), 4u);
    // Outer band 25 - 16 = 9, inner band 4 - 2.25 = 1.75.
    EXPECT_NEAR(total_abs_area(out), 9.0 + 1.75, 1e-6);
    EXPECT_EQ(u.offset_outer.size(), 1u);
    EXPECT_EQ(u.plain_outer.size(), 1u);
    EXPECT_EQ(u.plain_inner.size(), 1u);
    EXPECT_EQ(u.offset_inner.size(), 1u);

    // Cutting away a door-sized piece of the outer band.
    add_clip_polygon(u, area_square(1.5f, -1, 2.5f, 0.1f));
    testing::internal::CaptureStdout();
    // The union keeps its input, so it can be computed again after the clip polygon is added. The
    // area below also requires the four earlier polygons in out to be replaced.
    compute_area_polygons(u, out);
    testing::internal::GetCapturedStdout();
    EXPECT_NEAR(total_abs_area(out), 9.0 + 1.75 - 0.5, 1e-6);
}

TEST(PolygonAreaOperations, WallBandsOfTwoTouchingRooms) {
    AreaPolygonUnion u;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(add_area_polygons(u, {area_square(0, 0, 4, 4)}, 0.5, 0.0));
    // Each offset reaches 0.5 into the neighbouring room, the first one to x = 4.5. Both rooms
    // therefore have to be cut from the united offsets.
    ASSERT_TRUE(add_area_polygons(u, {area_square(4, 0, 8, 4)}, 0.5, 0.0));
    std::vector<Polygon2D> out;
    compute_area_polygons(u, out);
    testing::internal::GetCapturedStdout();
    // The offsets unite into 9 x 5; minus both rooms (32) leaves 13.
    EXPECT_NEAR(total_abs_area(out), 9.0 * 5.0 - 32.0, 1e-6);
}

TEST(PolygonAreaOperations, VanishingInnerPolygonKeepsItsWholeArea) {
    AreaPolygonUnion u;
    testing::internal::CaptureStdout();
    // The inner square is 0.4 wide and vanishes when shrunk by 0.5 per side. That is no failure:
    // nothing is cut from it, and 0.4 x 0.4 = 0.16 remains. The outer band has thickness 0 and
    // adds no polygon.
    ASSERT_TRUE(add_area_polygons(u, {area_square(0, 0, 10, 10), area_square(2, 2, 2.4f, 2.4f)}, 0.0, 0.5));
    std::vector<Polygon2D> out;
    compute_area_polygons(u, out);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(u.offset_inner.empty());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(std::fabs(area(out[0])), 0.16, 1e-6);
}

TEST(PolygonAreaOperations, AddAreaEdgeCases) {
    AreaPolygonUnion u;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(add_area_polygons(u, {}, 1.0, 1.0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "add_area_polygons: 0\n");
    EXPECT_TRUE(u.offset_outer.empty() && u.plain_outer.empty());

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Unlike a vanishing inner polygon, a vanishing outer one fails the call, and nothing of it
    // may stay in the union.
    EXPECT_FALSE(add_area_polygons(u, {area_square(0, 0, 1, 1)}, -0.6, 0.0));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Offsetting outer polygon failed.\n");
    EXPECT_TRUE(u.offset_outer.empty() && u.plain_outer.empty());
}

TEST(PolygonAreaOperations, OuterPolygon) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(outer_polygon_id({}), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "outer_polygon_id: _polygons empty\n");

    testing::internal::CaptureStdout();
    EXPECT_EQ(outer_polygon_id({area_square(0, 0, 1, 1)}), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    testing::internal::CaptureStdout();
    // Neither square contains the other, so there is no outer polygon and the result is -1, as for
    // an empty list.
    EXPECT_EQ(outer_polygon_id({area_square(0, 0, 1, 1), area_square(2, 2, 3, 3)}), -1);
    testing::internal::GetCapturedStdout();

    std::vector<Polygon2D> list{area_square(1, 1, 2, 2), area_square(3, 3, 4, 4), area_square(0, 0, 10, 10)};
    // Marks the big square, to show that the flag moves along with the points.
    list[2].closed = false;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(move_outer_polygon_first(list));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "outer_polygon_id: 0 is inside 2\nouter_polygon_id: 1 is inside 2\n");
    EXPECT_EQ(list[0].bb_max, Vec2f(10, 10));
    EXPECT_FALSE(list[0].closed);
    EXPECT_TRUE(list[2].closed);
    // The former first polygon now sits at index 2, so the two were swapped. Shifting the others
    // back would have put the square ending at (4, 4) here.
    EXPECT_EQ(list[2].bb_max, Vec2f(2, 2));

    testing::internal::CaptureStdout();
    std::vector<Polygon2D> none{area_square(0, 0, 1, 1), area_square(2, 2, 3, 3)};
    EXPECT_FALSE(move_outer_polygon_first(none));
    testing::internal::GetCapturedStdout();
}

TEST(PolygonAreaOperations, Containment) {
    struct Case {
        std::vector<Polygon2D> polygons;
        // Each expected group starts with the index of an outer polygon, followed by the indices
        // of the polygons inside it.
        std::vector<std::vector<int>> groups;
        const char* name;
    };
    const Case cases[] = {
        {{}, {}, "empty"},
        {{area_square(0, 0, 10, 10), area_square(1, 1, 2, 2), area_square(20, 0, 30, 10), area_square(3, 3, 4, 4),
          area_square(21, 1, 22, 2)},
         {{0, 1, 3}, {2, 4}},
         "two outer polygons"},
        // A polygon never takes over an earlier one.
        {{area_square(1, 1, 2, 2), area_square(0, 0, 10, 10)}, {{0}, {1}}, "inner first"},
    };
    for (const Case& c : cases) {
        // The leftover group must disappear, even for an empty polygon list.
        std::vector<std::vector<int>> groups{{42}};
        polygon_containment(c.polygons, groups);
        EXPECT_EQ(groups, c.groups) << c.name;
    }
}
