/*
 * Checks a 2D polygon's point list and box, its containment, distance, winding and overlap
 * queries, and the search for its deepest inside point. Edits through the methods keep the box in
 * step with the points. The signed distance is positive inside and negative outside, and the probe
 * search builds on it: a cell holds the distance at its centre and an upper bound for the whole
 * cell. Several cases run on both windings or with the operands swapped, because those answers
 * must not depend on either.
 */
#include "Geometry/Polygon2D.h"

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

Polygon2D unit_square() { return make_polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}); }

Polygon2D reversed_polygon(const Polygon2D& p) {
    std::vector<Vec2f> pts(p.points.rbegin(), p.points.rend());
    return make_polygon(pts);
}

Polygon2D square(float x0, float y0, float x1, float y1) { return make_polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}); }

}  // namespace

TEST(Polygon2D, NewPolygonIsEmptyWithResetBox) {
    Polygon2D p;
    EXPECT_TRUE(p.closed);
    EXPECT_FALSE(Polygon2D(false).closed);
    // An inverted box, with the largest float as minimum and its negative as maximum, lets the
    // first point set both corners by plain comparison.
    EXPECT_EQ(p.bb_min, Vec2f(3.4028234663852886e38f, 3.4028234663852886e38f));
    EXPECT_EQ(p.bb_max, Vec2f(-3.4028234663852886e38f, -3.4028234663852886e38f));
    EXPECT_FALSE(p.contains_point(Vec2f(0, 0)));
    EXPECT_FALSE(p.intersects(unit_square()));
    EXPECT_FALSE(unit_square().intersects(p));
    EXPECT_EQ(p.signed_distance(Vec2f(1, 2)), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(p.orientation(), 0);
}

TEST(Polygon2D, EditingKeepsTheBoxInStep) {
    Polygon2D p;
    p.add_point(Vec2f(1, 2));
    p.add_point(Vec2f(3, -1));
    EXPECT_EQ(p.bb_min, Vec2f(1, -1));
    EXPECT_EQ(p.bb_max, Vec2f(3, 2));
    // The removed point may be one that held a box side, so the box has to shrink: with (1, 2)
    // gone both corners are (3, -1).
    p.remove_point(0);
    EXPECT_EQ(p.bb_min, Vec2f(3, -1));
    EXPECT_EQ(p.bb_max, Vec2f(3, -1));

    Polygon2D three = make_polygon({{0, 0}, {1, 0}, {1, 1}});
    const Polygon2D before = three;
    three.remove_point(5);
    EXPECT_EQ(three.points, before.points);
    EXPECT_EQ(three.bb_min, before.bb_min);

    Polygon2D q = make_polygon({{1, 1}});
    q.insert_point(0, Vec2f(0, 0));
    ASSERT_EQ(q.points.size(), 2u);
    EXPECT_EQ(q.points[0], Vec2f(0, 0));
    EXPECT_EQ(q.points[1], Vec2f(1, 1));
    EXPECT_EQ(q.bb_min, Vec2f(0, 0));
    EXPECT_EQ(q.bb_max, Vec2f(1, 1));
    // An index equal to the size appends; one beyond it does nothing.
    q.insert_point(2, Vec2f(5, -2));
    EXPECT_EQ(q.points.back(), Vec2f(5, -2));
    EXPECT_EQ(q.bb_min, Vec2f(0, -2));
    q.insert_point(9, Vec2f(100, 100));  // past the end: nothing
    EXPECT_EQ(q.points.size(), 3u);

    // Moving the point away from (5, -2) pulls in two sides of the box, from 5 to 1 in x and from
    // -2 to 0 in y.
    q.set_point(2, Vec2f(0.5f, 0.5f));
    EXPECT_EQ(q.bb_min, Vec2f(0, 0));
    EXPECT_EQ(q.bb_max, Vec2f(1, 1));
    q.set_point(7, Vec2f(9, 9));  // past the end: nothing
    EXPECT_EQ(q.bb_max, Vec2f(1, 1));

    // clear() drops the points and resets the box but leaves the closed flag alone.
    q.closed = false;
    q.clear();
    EXPECT_TRUE(q.points.empty());
    EXPECT_FALSE(q.closed);
    EXPECT_EQ(q.bb_min[0], Polygon2D::kResetMin);
}

TEST(Polygon2D, NanCoordinatesNeverEnterTheBox) {
    Polygon2D p;
    p.add_point(Vec2f(1, 1));
    // Comparisons with NaN are false, so x leaves the box as it was, while the 5 in y still raises
    // the maximum. The point itself is stored.
    p.add_point(Vec2f(std::nanf(""), 5));
    EXPECT_EQ(p.points.size(), 2u);
    EXPECT_EQ(p.bb_min, Vec2f(1, 1));
    EXPECT_EQ(p.bb_max, Vec2f(1, 5));
}

// Left and bottom edges belong to the polygon, right and top edges do not, so of two squares
// sharing an edge one owns a point on it. (0, 0) is in and (1, 1) is out, for both windings.
TEST(Polygon2D, ContainmentIsHalfOpen) {
    struct Case {
        Vec2f p;
        bool inside;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, true}, {{0.0f, 0.5f}, true},   {{0.5f, 0.0f}, true},  {{0.0f, 0.0f}, true},
        {{1.0f, 0.5f}, false}, {{0.5f, 1.0f}, false}, {{1.5f, 0.5f}, false}, {{-0.1f, 0.5f}, false},
        {{1.0f, 1.0f}, false},
    };
    for (const Polygon2D& poly : {unit_square(), reversed_polygon(unit_square())})
        for (const Case& c : cases)
            EXPECT_EQ(poly.contains_point(c.p), c.inside) << c.p[0] << ", " << c.p[1];
}

// Polygons far from the unit square: tall and narrow left of the y axis, wide and flat below
// the x axis, and an L shape whose box holds an outside corner. Containment, the signed
// distance's sign, is_inside and intersects must agree with where each point lies; a box test
// that mixes up x and y, or a sign, shows here and not on a square at the origin.
TEST(Polygon2D, ContainmentOfPolygonsAwayFromTheOrigin) {
    struct Case {
        Vec2f p;
        bool inside;
    };
    // Some outside points are inside ones with x and y swapped or a sign dropped: (50, -9) and (9,
    // 50) both come from (-9, 50).
    const struct {
        const char* name;
        Polygon2D polygon;
        std::vector<Case> cases;
    } shapes[] = {
        {"tall, left of the y axis",
         square(-10, -50, -8, 100),
         {{{-9, 50}, true}, {{-9, -49}, true}, {{-9, 99}, true}, {{-9, 101}, false}, {{-9, -51}, false},
          {{-7, 50}, false}, {{-11, 50}, false}, {{50, -9}, false}, {{9, 50}, false}}},
        {"wide, below the x axis",
         square(-100, -12, 100, -10),
         {{{0, -11}, true}, {{-99, -11}, true}, {{99, -11}, true}, {{-11, 0}, false}, {{0, -9}, false},
          {{0, -13}, false}, {{101, -11}, false}, {{-11, -11}, true}}},
        {"L shape",
         make_polygon({{-20, 0}, {-18, 0}, {-18, 30}, {-5, 30}, {-5, 32}, {-20, 32}}),
         {{{-19, 10}, true}, {{-10, 31}, true}, {{-10, 10}, false}, {{-6, 1}, false}, {{-19, 33}, false}}},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        for (const Polygon2D& poly : {shape.polygon, reversed_polygon(shape.polygon)})
            for (const Case& c : shape.cases) {
                EXPECT_EQ(poly.contains_point(c.p), c.inside) << c.p[0] << ", " << c.p[1];
                EXPECT_EQ(poly.signed_distance(c.p) > 0, c.inside) << c.p[0] << ", " << c.p[1];
                // A square 0.2 wide around the point. The points lie at least 1 away from the
                // outlines, so the dot is wholly in or wholly out, and is_inside and intersects
                // must give the same answer.
                const Polygon2D dot = square(c.p[0] - 0.1f, c.p[1] - 0.1f, c.p[0] + 0.1f, c.p[1] + 0.1f);
                EXPECT_EQ(poly.is_inside(dot), c.inside) << c.p[0] << ", " << c.p[1];
                EXPECT_EQ(poly.intersects(dot), c.inside) << c.p[0] << ", " << c.p[1];
            }
    }
}

TEST(Polygon2D, SignedDistance) {
    const Polygon2D sq = unit_square();
    EXPECT_DOUBLE_EQ(sq.signed_distance(Vec2f(0.5f, 0.5f)), 0.5);
    EXPECT_DOUBLE_EQ(sq.signed_distance(Vec2f(2.0f, 0.5f)), -1.0);
    EXPECT_DOUBLE_EQ(sq.signed_distance(Vec2f(0.5f, 0.0f)), 0.0);
    // The nearest spot is the corner (1, 1), 0.5 away in x and in y: sqrt(0.25 + 0.25) = 0.707,
    // negative because the point is outside.
    EXPECT_NEAR(sq.signed_distance(Vec2f(1.5f, 1.5f)), -std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(sq.signed_distance(Vec2f(0.25f, 0.5f)), 0.25, 1e-7);
    // A degenerate edge (repeated point) is harmless.
    const Polygon2D dup = make_polygon({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_DOUBLE_EQ(dup.signed_distance(Vec2f(0.5f, 0.5f)), 0.5);
    EXPECT_TRUE(dup.contains_point(Vec2f(0.5f, 0.5f)));
}

TEST(Polygon2D, Orientation) {
    EXPECT_EQ(unit_square().orientation(), 1);
    EXPECT_EQ(reversed_polygon(unit_square()).orientation(), -1);
    EXPECT_EQ(make_polygon({{0, 0}, {1, 1}, {2, 2}}).orientation(), 0);
    // (0, 5) lies on the left side, so the corner there is flat; the turn at one corner is not
    // enough to tell the winding.
    EXPECT_EQ(make_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}).orientation(), 1);
    EXPECT_EQ(make_polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}}).orientation(), 1);
    EXPECT_EQ(make_polygon({{0, 0}, {1, 0}}).orientation(), 0);
    EXPECT_EQ(make_polygon({{3, 3}}).orientation(), 0);
}

// Touching counts as intersecting: squares that share the side x = 1 give true, although
// segments_cross rejects collinear overlap and shared end points.
TEST(Polygon2D, Intersects) {
    struct Case {
        Polygon2D a, b;
        bool expected;
        const char* name;
    };
    const Case cases[] = {
        {unit_square(), square(0.5f, 0.5f, 1.5f, 1.5f), true, "overlapping"},
        {unit_square(), square(2, 2, 3, 3), false, "disjoint"},
        {square(-1, -1, 2, 2), unit_square(), true, "inside"},
        {unit_square(), square(1, 0, 2, 1), true, "shared edge"},
        // A cross: no vertex of either lies inside the other, only the edges cross.
        {square(-2, -0.5f, 2, 0.5f), square(-0.5f, -2, 0.5f, 2), true, "cross"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.intersects(c.b), c.expected) << c.name;
        EXPECT_EQ(c.b.intersects(c.a), c.expected) << c.name << " (swapped)";
    }
}

TEST(Polygon2D, IsInside) {
    const Polygon2D sq = unit_square();
    // The argument is the inner polygon and the object the outer one.
    EXPECT_TRUE(sq.is_inside(square(0.25f, 0.25f, 0.75f, 0.75f)));
    EXPECT_FALSE(sq.is_inside(square(0.5f, 0.5f, 1.5f, 1.5f)));
    EXPECT_FALSE(sq.is_inside(square(-1, -1, 2, 2)));
    // A polygon is inside itself although contains_point refuses its corner (1, 1), so is_inside
    // is more than that half-open test on the corners.
    EXPECT_TRUE(sq.is_inside(sq));
    EXPECT_FALSE(Polygon2D().is_inside(sq));

    testing::internal::CaptureStderr();
    EXPECT_FALSE(sq.is_inside(Polygon2D()));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "is_inside: empty test polygon\n");
}

TEST(Polygon2D, SegmentsCrossStrictly) {
    EXPECT_TRUE(segments_cross({0, 0}, {2, 2}, {0, 2}, {2, 0}));
    EXPECT_FALSE(segments_cross({0, 0}, {1, 1}, {1, 1}, {2, 0}));  // shared end point
    EXPECT_FALSE(segments_cross({0, 0}, {2, 0}, {1, 0}, {3, 0}));  // collinear overlap
    EXPECT_FALSE(segments_cross({0, 0}, {2, 0}, {1, 0}, {1, 5}));  // T touch
    EXPECT_FALSE(segments_cross({0, 0}, {1, 0}, {0, 1}, {1, 1}));  // parallel
}

TEST(Polygon2D, CentroidCell) {
    for (const Polygon2D& p : {unit_square(), reversed_polygon(unit_square())}) {
        const ProbeCell c = p.centroid_cell();
        EXPECT_FLOAT_EQ(c.center[0], 0.5f);
        EXPECT_FLOAT_EQ(c.center[1], 0.5f);
        EXPECT_FLOAT_EQ(c.distance, 0.5f);
        EXPECT_EQ(c.half_size, 0.0f);
        EXPECT_EQ(c.max_distance, c.distance);
    }
    // Collinear points have no area to weigh, so the first vertex stands in for the centroid.
    const ProbeCell collinear = make_polygon({{2, 3}, {4, 5}, {6, 7}}).centroid_cell();
    EXPECT_EQ(collinear.center, Vec2f(2, 3));

    const ProbeCell empty = Polygon2D().centroid_cell();
    EXPECT_EQ(empty.distance, -std::numeric_limits<float>::infinity());
}

TEST(Polygon2D, ProbeCellMaxDistance) {
    const ProbeCell c(Vec2f(0.5f, 0.5f), 0.25f, unit_square());
    EXPECT_FLOAT_EQ(c.distance, 0.5f);
    // No point of the cell is farther from its centre than half a diagonal, 0.25 * sqrt(2) =
    // 0.354, so none can be deeper than 0.354 + 0.5 = 0.854. The comparison is exact: the expected
    // sum is formed in double and narrowed once.
    EXPECT_EQ(c.max_distance, static_cast<float>(0.25 * 1.4142135623730951 + 0.5));
}

TEST(Polygon2D, BestProbePositionOfRectangle) {
    const Polygon2D rect = make_polygon({{0, 0}, {10, 0}, {10, 4}, {0, 4}});
    testing::internal::CaptureStdout();
    const Vec2f best = rect.find_best_probe_position(0.5f, true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(best, Vec2f(5, 2));
    // The 15 fits three seeds of side 4, centred at x = 2, 6 and 10, with bounds of 4.83, 4.83 and
    // 2.83. These exceed 2 + 0.5 and split into 12 cells, whose bounds reach at most 1 + 1.41 =
    // 2.41, so the search ends. (5, 2) is no cell centre but the centroid, which is already 2
    // deep.
    EXPECT_EQ(out, "num probes: 15\nbest distance: 2\n");

    testing::internal::CaptureStdout();
    EXPECT_EQ(rect.find_best_probe_position(0.5f, false), Vec2f(5, 2));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    const Polygon2D thin = make_polygon({{0, 0}, {10, 0}, {10, 2}, {0, 2}});
    EXPECT_EQ(thin.find_best_probe_position(0.5f, false), Vec2f(5, 1));
}

TEST(Polygon2D, BestProbePositionFindsTheDeepestPoint) {
    // An L-shape: the centroid lies near the inner corner; the deepest point is in a leg.
    const Polygon2D l = make_polygon({{0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 10}, {0, 10}});
    testing::internal::CaptureStdout();
    const Vec2f best = l.find_best_probe_position(0.01f, true);
    const std::string out = testing::internal::GetCapturedStdout();
    // The centroid, about (3.22, 3.22), is outside the L, so the search has to improve on it and
    // reports that. Both legs are 2 wide, so a depth of 1 is within reach, less the precision.
    EXPECT_GT(l.signed_distance(best), 1.0 - 0.01);
    EXPECT_NE(out.find("found best "), std::string::npos);
    EXPECT_NE(out.find(" probes\n"), std::string::npos);
}

TEST(Polygon2D, BestProbePositionOnDegenerateInput) {
    // All points on one vertical line: zero width returns the box minimum.
    const Polygon2D line = make_polygon({{3, 1}, {3, 5}, {3, 2}});
    EXPECT_EQ(line.find_best_probe_position(0.5f, false), Vec2f(3, 1));

    // Precision of zero, below zero or NaN still ends, near the true pole.
    const Polygon2D rect = make_polygon({{0, 0}, {10, 0}, {10, 4}, {0, 4}});
    // With a precision of 0 or below, closeness to the best value is no usable stop, so the search
    // must end some other way and still come within 0.001 of the depth 2.
    for (float precision : {0.0f, -1.0f, std::nanf("")}) {
        const Vec2f p = rect.find_best_probe_position(precision, false);
        EXPECT_NEAR(rect.signed_distance(p), 2.0, 1e-3) << precision;
    }

    // NaN vertices and infinite coordinates give bounded work.
    const Polygon2D withNan = make_polygon({{0, 0}, {4, 0}, {std::nanf(""), 2}, {4, 4}, {0, 4}});
    (void)withNan.find_best_probe_position(0.5f, false);
    const float inf = std::numeric_limits<float>::infinity();
    const Polygon2D withInf = make_polygon({{0, 0}, {inf, 0}, {0, 4}});
    (void)withInf.find_best_probe_position(0.5f, false);
    (void)Polygon2D().find_best_probe_position(0.5f, false);
}

TEST(Polygon2D, BestProbePositionOfSliversEnds) {
    // The seed grid steps by the smaller box side. Far from the origin a thin sliver's side is
    // below the float spacing of the other coordinate (the step would not advance), and a very
    // long sliver would seed ten million cells: both end soon with a point of the box.
    struct Case {
        const char* name;
        Polygon2D polygon;
    };
    // Near 5e6 floats are 0.5 apart, so 5e6 + 0.01 rounds back to 5e6. The second sliver would
    // need 1e3 / 1e-4 = 1e7 steps.
    const Case cases[] = {
        {"thin and far away", make_polygon({{0, 5e6f}, {0.01f, 5e6f}, {0.01f, 5e6f + 2}, {0, 5e6f + 2}})},
        {"thin and long", make_polygon({{0, 0}, {1e-4f, 0}, {1e-4f, 1e3f}, {0, 1e3f}})},
    };
    for (const Case& c : cases) {
        const Vec2f p = c.polygon.find_best_probe_position(0.5f, false);
        EXPECT_GE(p[0], c.polygon.bb_min[0]) << c.name;
        EXPECT_LE(p[0], c.polygon.bb_max[0]) << c.name;
        EXPECT_GE(p[1], c.polygon.bb_min[1]) << c.name;
        EXPECT_LE(p[1], c.polygon.bb_max[1]) << c.name;
    }
}
