/*
 * Checks the vector geometry helpers against hand-worked values: mean and covariance, arc cosine
 * outside its domain, plane intersections, and distances between points, lines, segments and
 * triangles. The tests share no state and can run in any order. Results come back partly through
 * reference or pointer arguments, so several tests preload these with arbitrary values such as (9,
 * 9, 9) and then check that a call which finds no answer has left them alone. Exact comparison is
 * used for such untouched values, a tolerance for most computed coordinates.
 */
#include "Geometry/VectorGeometry.h"

#include "GeometryTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Xol;

namespace {
using GeometryTest::expect_near;
}  // namespace

TEST(VectorGeometry, MeanAndCovariance) {
    Matrix3x3d cov;
    // Sentinel values: an empty point set must return false without writing to either output.
    cov.fill(7.0);
    Vec3d mean(9, 9, 9);
    EXPECT_FALSE(compute_mean_and_covariance({}, cov, mean));
    EXPECT_EQ(cov[0], 7.0);
    EXPECT_EQ(mean, Vec3d(9, 9, 9));

    ASSERT_TRUE(compute_mean_and_covariance({Vec3d(1, 2, 3)}, cov, mean));
    EXPECT_EQ(mean, Vec3d(1, 2, 3));
    // One point has no spread, and a plain division by n - 1 would be 0 / 0 here, so the zeros
    // also rule out NaN.
    for (double v : cov) EXPECT_EQ(v, 0.0);

    ASSERT_TRUE(compute_mean_and_covariance({Vec3d(0, 0, 0), Vec3d(2, 0, 0)}, cov, mean));
    expect_near(mean, Vec3d(1, 0, 0));
    // Divisor is n - 1, not n: the deviations are -1 and +1, so (1 + 1) / 1 = 2, where dividing by
    // n would give 1.
    EXPECT_DOUBLE_EQ(cov[0], 2.0);
    for (int i = 1; i < 9; ++i) EXPECT_EQ(cov[i], 0.0);

    // Against a two-pass computation, column order and symmetry.
    std::vector<Vec3d> pts{{1, 2, 0}, {2, 1, 1}, {4, 3, -1}, {0, 5, 2}, {3, 3, 3}};
    ASSERT_TRUE(compute_mean_and_covariance(pts, cov, mean));
    Vec3d m(0, 0, 0);
    for (auto& p : pts) m += p;
    m /= pts.size();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double s = 0;
            for (auto& p : pts) s += (p[r] - m[r]) * (p[c] - m[c]);
            // Entry (r, c) is at 3 * c + r. Both off-diagonal twins are visited, so a half-filled
            // matrix fails. For these points the mean is (2, 2.8, 1) and cov[0] = (1 + 0 + 4 + 4 +
            // 1) / 4 = 2.5.
            EXPECT_NEAR(cov[3 * c + r], s / (pts.size() - 1), 1e-12);
        }
    // With no points added, the mean is the zero vector rather than the NaN of a division by a
    // zero count.
    CovarianceAccumulator empty;
    EXPECT_EQ(empty.mean(), Vec3d(0, 0, 0));
}

TEST(VectorGeometry, SafeAcos) {
    // Arguments beyond [-1, 1] take the angle of the nearer end; NaN gives pi, so callers get a
    // finite angle.
    EXPECT_EQ(safe_acos(1.5), 0.0);
    EXPECT_DOUBLE_EQ(safe_acos(-2.0), M_PI);
    EXPECT_DOUBLE_EQ(safe_acos(std::numeric_limits<double>::quiet_NaN()), M_PI);
    EXPECT_DOUBLE_EQ(safe_acos(0.0), M_PI / 2);
}

TEST(VectorGeometry, SegmentPlane) {
    const Vec3d q(0, 0, 0), n(0, 0, 1);
    Vec3d out(5, 5, 5);
    ASSERT_TRUE(intersect_segment_plane(Vec3d(0, 0, -1), Vec3d(0, 0, 3), q, n, out));
    expect_near(out, Vec3d(0, 0, 0));
    // The ends lie 3 above and 1 below the plane, so the crossing is at 3 / (3 + 1) of the way: x
    // = 0.75 * 4 = 3.
    ASSERT_TRUE(intersect_segment_plane(Vec3d(0, 0, 3), Vec3d(4, 0, -1), q, n, out));
    expect_near(out, Vec3d(3, 0, 0));
    // The successful calls above overwrote the sentinel; it is set again so the rejected calls can
    // be checked.
    out = Vec3d(5, 5, 5);
    EXPECT_FALSE(intersect_segment_plane(Vec3d(0, 0, 0), Vec3d(0, 0, 3), q, n, out));  // end on plane
    EXPECT_FALSE(intersect_segment_plane(Vec3d(0, 0, 0), Vec3d(1, 0, 0), q, n, out));  // in plane
    EXPECT_FALSE(intersect_segment_plane(Vec3d(0, 0, 1), Vec3d(1, 0, 2), q, n, out));  // same side
    EXPECT_EQ(out, Vec3d(5, 5, 5));
    // Tiny crossing: midpoint projected onto the plane.
    ASSERT_TRUE(intersect_segment_plane(Vec3d(0, 0, -1e-12), Vec3d(2, 0, 1e-12), q, n, out));
    expect_near(out, Vec3d(1, 0, 0));
}

TEST(VectorGeometry, LinePlane) {
    const Vec3d q(0, 0, 0), n(0, 0, 1);
    Vec3d out(5, 5, 5);
    // Nearly parallel counts as no intersection, although the exact crossing exists at parameter
    // -2000, far away at x = -2000.
    EXPECT_FALSE(intersect_line_plane(Vec3d(0, 0, 1), Vec3d(1, 0, 0.0005), q, n, out));
    EXPECT_EQ(out, Vec3d(5, 5, 5));
    // The direction need not have unit length: 2 - 4t = 0 gives t = 0.5, which lands on z = 0.
    ASSERT_TRUE(intersect_line_plane(Vec3d(1, 1, 2), Vec3d(0, 0, -4), q, n, out));
    expect_near(out, Vec3d(1, 1, 0));
}

TEST(VectorGeometry, PointSegment) {
    struct Case {
        Vec3d p, a, b, nearest;
    } cases[] = {
        {{2, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        {{-1, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}},
        {{0.25, 3, 0}, {0, 0, 0}, {1, 0, 0}, {0.25, 0, 0}},
        {{4, 5, 6}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},  // zero-length segment: a
    };
    for (auto& c : cases) {
        Vec3d nearest;
        const double d2 = distPointLineSquared(c.p, c.a, c.b, &nearest);
        expect_near(nearest, c.nearest);
        EXPECT_NEAR(d2, (c.p - c.nearest).sqrnorm(), 1e-12);
        // Despite its name, distPointLine stops at the segment's ends: the first case gives
        // sqrt(2), where the endless line would give 1.
        EXPECT_NEAR(distPointLine(c.p, c.a, c.b), std::sqrt(d2), 1e-12);
    }
}

TEST(VectorGeometry, PointInfiniteLine) {
    // Unlike the segment, the line runs on past both ends; the direction's length is free.
    struct Case {
        Vec3d p, o, d, foot;
    } cases[] = {
        {{5, 2, 0}, {0, 0, 0}, {1, 0, 0}, {5, 0, 0}},      // beyond the end of o + d
        {{-3, 0, 4}, {0, 0, 0}, {0.5, 0, 0}, {-3, 0, 0}},  // behind the origin, short direction
        {{1, 1, 7}, {1, 1, 1}, {0, 0, -3}, {1, 1, 7}},     // on the line
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p);
        Vec3d foot(9, 9, 9);
        const double d = distPointInfiniteLine(c.p, c.o, c.d, &foot);
        expect_near(foot, c.foot);
        EXPECT_NEAR(d, (c.p - c.foot).norm(), 1e-12);
        // The foot argument is optional, and leaving it out must not change the distance.
        EXPECT_NEAR(distPointInfiniteLine(c.p, c.o, c.d), d, 1e-12);
    }
    // No direction: the distance to the origin point, the foot left as it was.
    Vec3d foot(9, 9, 9);
    // A direction of length 1e-9 counts as none. Projecting onto it would give the foot (3, 0, 0)
    // and distance 4 instead of 5.
    EXPECT_DOUBLE_EQ(distPointInfiniteLine(Vec3d(3, 4, 0), Vec3d(0, 0, 0), Vec3d(1e-9, 0, 0), &foot), 5.0);
    EXPECT_EQ(foot, Vec3d(9, 9, 9));
}

TEST(VectorGeometry, ClosestPointsBetweenLines) {
    Vec3d c1, c2;
    // Skew lines: x axis and a line parallel to y at z = 2, x = 1.
    double d = closest_points_between_lines(Vec3d(5, 0, 0), Vec3d(1, 0, 0), Vec3d(1, 7, 2), Vec3d(0, 2, 0), &c1, &c2);
    // Neither direction needs unit length, and parameters may be negative: c1 is at -1 * 4 along
    // the first line, c2 at -3.5 * (0, 2, 0) along the second.
    EXPECT_NEAR(d, 2.0, 1e-12);
    expect_near(c1, Vec3d(1, 0, 0));
    expect_near(c2, Vec3d(1, 0, 2));
    // Parallel lines: the given points and their distance.
    d = closest_points_between_lines(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(3, 4, 0), Vec3d(2, 0, 0), &c1, &c2);
    // This is the distance between the two given points, not the perpendicular gap between the
    // lines, which is 4.
    EXPECT_DOUBLE_EQ(d, 5.0);
    EXPECT_EQ(c1, Vec3d(0, 0, 0));
    EXPECT_EQ(c2, Vec3d(3, 4, 0));
    // Zero second direction.
    d = closest_points_between_lines(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 3, 0), Vec3d(0, 0, 0));
    EXPECT_DOUBLE_EQ(d, 3.0);
}

TEST(VectorGeometry, PointTriangle) {
    // Right triangle whose slanted edge BC lies on x + y = 2, so (2, 2, 0) drops to (1, 1, 0) with
    // squared distance 2.
    const Vec3d A(0, 0, 0), B(2, 0, 0), C(0, 2, 0);
    struct Case {
        Vec3d p, nearest;
    } cases[] = {
        {{0.5, 0.5, 3}, {0.5, 0.5, 0}},   // inside the prism: height and foot point
        {{-1, -1, 0}, {0, 0, 0}},         // corner A
        {{3, -1, 1}, {2, 0, 0}},          // corner B
        {{-1, 3, 0}, {0, 2, 0}},          // corner C
        {{1, -2, 0}, {1, 0, 0}},          // edge AB
        {{-2, 1, 0}, {0, 1, 0}},          // edge AC
        {{2, 2, 0}, {1, 1, 0}},           // edge BC
        {{5, -0.5, 0}, {2, 0, 0}},        // beyond B along AB
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p);
        Vec3d nearest;
        const double d2 = distPointTriangleSquared(c.p, A, B, C, nearest);
        expect_near(nearest, c.nearest, 1e-12);
        EXPECT_NEAR(d2, (c.p - c.nearest).sqrnorm(), 1e-12);
    }
}

TEST(VectorGeometry, PointDegenerateTriangle) {
    const Vec3d A(0, 0, 0), B(1, 0, 0), C(3, 0, 0);  // collinear; longest edge A-C
    Vec3d nearest(9, 9, 9);
    // With the last argument true, a collinear triangle is measured as its longest edge. Using A-B
    // alone would stop at (1, 0, 0) with squared distance 3.25.
    double d2 = distPointTriangleSquared(Vec3d(2.5, 1, 0), A, B, C, nearest, true);
    EXPECT_DOUBLE_EQ(d2, 1.0);
    expect_near(nearest, Vec3d(2.5, 0, 0));

    nearest = Vec3d(9, 9, 9);
    // Capture has to start before the call, since the message is written during it.
    testing::internal::CaptureStderr();
    d2 = distPointTriangleSquared(Vec3d(2.5, 1, 0), A, B, C, nearest, false);
    const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    // No squared distance can be negative, so -1 marks the failure unambiguously; callers must
    // test for it before taking a root.
    EXPECT_EQ(d2, -1.0);
    EXPECT_EQ(nearest, Vec3d(9, 9, 9));
    EXPECT_EQ(err, "distPointTriangleSquared: Degenerated triangle: 0 0 0 - 1 0 0 - 3 0 0\n");
}
