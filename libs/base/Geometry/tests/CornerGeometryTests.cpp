// Corners of several planes, feet on lines and polylines.
#include "Geometry/CornerGeometry.h"
#include "Geometry/PlaneIntersection.h"
#include "Geometry/PolyLine.h"

#include "GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

using namespace Xol;
using Xol::GeometryTest::expect_near;

namespace {

// One row of the corner table: normals[i] and points[i] together describe plane i, so the two
// lists normally have equal length. The corner is compared in refused rows too, where it holds
// FLT_MAX in each component.
struct CornerPlanesCase
{
    std::string name;
    std::vector<Vec3d> normals, points;
    bool ok;
    Vec3d corner;
};

// Scales the direction to length 1 by dividing by its norm, so (0, 0, 0) must not be passed.
Vec3d corner_unit(double x, double y, double z)
{
    const Vec3d v(x, y, z);
    return v / v.norm();
}

}  // namespace

TEST(IntersectPlanes, CornerTable)
{
    // About (0.7071, 0.7071, 0). In the "tilted wall" row this plane passes through (2, 0, 0),
    // which makes it x + y = 2; with y = 1 and z = 0 the corner is (1, 1, 0).
    const Vec3d tilted = corner_unit(1, 1, 0);
    const std::vector<CornerPlanesCase> cases = {
        {"room corner", {Vec3d(0, 0, 1), Vec3d(1, 0, 0), Vec3d(0, 1, 0)},
         {Vec3d(5, 5, 2), Vec3d(1, 7, 7), Vec3d(3, -4, 0)}, true, Vec3d(1, -4, 2)},
        {"normals pointing down or away", {Vec3d(0, 0, -1), Vec3d(-1, 0, 0), Vec3d(0, -1, 0)},
         {Vec3d(0, 0, 2), Vec3d(1, 0, 0), Vec3d(0, -4, 0)}, true, Vec3d(1, -4, 2)},
        {"tilted wall", {Vec3d(0, 0, 1), tilted, Vec3d(0, 1, 0)}, {Vec3d(0, 0, 0), Vec3d(2, 0, 0), Vec3d(0, 1, 0)},
         true, Vec3d(1, 1, 0)},
        // Four planes of which one is offset by 0.1: the least-squares point splits the gap.
        {"four planes, least squares", {Vec3d(0, 0, 1), Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1)},
         {Vec3d(0, 0, 0), Vec3d(0, 0, 0), Vec3d(0, 0, 0), Vec3d(0, 0, 0.1)}, true, Vec3d(0, 0, 0.05)},
        {"four consistent planes", {Vec3d(0, 0, 1), Vec3d(1, 0, 0), Vec3d(0, 1, 0), tilted},
         {Vec3d(0, 0, 3), Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(1, 1, 3)}, true, Vec3d(1, 1, 3)},
        {"two parallel planes", {Vec3d(0, 0, 1), Vec3d(0, 0, -1), Vec3d(1, 0, 0)},
         {Vec3d(0, 0, 0), Vec3d(0, 0, 1), Vec3d(0, 0, 0)}, false, Vec3d(FLT_MAX, FLT_MAX, FLT_MAX)},
        {"three planes through one line", {Vec3d(1, 0, 0), Vec3d(0, 1, 0), tilted},
         {Vec3d(0, 0, 0), Vec3d(0, 0, 0), Vec3d(0, 0, 0)}, false, Vec3d(FLT_MAX, FLT_MAX, FLT_MAX)},
        {"two planes", {Vec3d(1, 0, 0), Vec3d(0, 1, 0)}, {Vec3d(0, 0, 0), Vec3d(0, 0, 0)}, false,
         Vec3d(FLT_MAX, FLT_MAX, FLT_MAX)},
        {"lists of different length", {Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1)},
         {Vec3d(0, 0, 0), Vec3d(0, 0, 0)}, false, Vec3d(FLT_MAX, FLT_MAX, FLT_MAX)},
    };
    for (const CornerPlanesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a value that no row expects, so a refused row passes only if the call itself
        // writes FLT_MAX into out.
        Vec3d out(7, 7, 7);
        EXPECT_EQ(intersect_planes(c.normals, c.points, out), c.ok);
        expect_near(out, c.corner, 1e-9);
        Vec3d alias;
        // The second entry point has to agree bit for bit with the first, hence the exact
        // comparison instead of a tolerance.
        EXPECT_EQ(planes_intersection_point(c.normals, c.points, alias), c.ok);
        EXPECT_EQ(alias, out);
    }
}

TEST(IntersectPlanes, NearlyParallelPlanesGiveNoFarAwayCorner)
{
    // Two walls 1e-14 rad apart would meet kilometres away; the rank test refuses them.
    const std::vector<Vec3d> normals = {Vec3d(0, 0, 1), Vec3d(1, 0, 0), corner_unit(1, 1e-14, 0)};
    // The second plane is x = 0 and the third is x + 1e-14 y = 1, so solving them exactly would
    // put the corner at y = 1e14.
    const std::vector<Vec3d> points = {Vec3d(0, 0, 0), Vec3d(0, 0, 0), Vec3d(1, 0, 0)};
    Vec3d out;
    EXPECT_FALSE(intersect_planes(normals, points, out));
    EXPECT_EQ(out, Vec3d(FLT_MAX, FLT_MAX, FLT_MAX));
}

TEST(ClosestPointOnLine, FootAndDegenerateDirection)
{
    Vec3d foot(9, 9, 9);
    // The direction has length 5, so it need not be normalized: the foot is still (0, 0, 3) and
    // the distance sqrt(1 + 4).
    EXPECT_NEAR(closest_point_on_line(Vec3d(1, 2, 3), Vec3d(0, 0, 0), Vec3d(0, 0, 5), &foot), std::sqrt(5.0), 1e-12);
    expect_near(foot, Vec3d(0, 0, 3));
    // A direction of length 1e-9 counts as no direction. The result is then the distance to the
    // line's base point, 5 for (3, 4, 0); a real x axis would give 4.
    EXPECT_NEAR(closest_point_on_line(Vec3d(3, 4, 0), Vec3d(0, 0, 0), Vec3d(1e-9, 0, 0), &foot), 5.0, 1e-12);
    expect_near(foot, Vec3d(0, 0, 3));  // not written
    // The foot argument can be left out when just the distance is needed.
    EXPECT_NEAR(closest_point_on_line(Vec3d(1, 1, 0), Vec3d(0, 0, 0), Vec3d(1, 0, 0)), 1.0, 1e-12);
}

TEST(PolyLine, BoxFollowsThePoints)
{
    PolyLine3f line;
    EXPECT_FALSE(line.closed);
    // An empty line has an inverted box, minimum at +FLT_MAX and maximum at -FLT_MAX, so the first
    // point added sets both ends.
    EXPECT_EQ(line.bb_min, Vec3f(FLT_MAX, FLT_MAX, FLT_MAX));
    line.add_point(Vec3f(1, 2, 3));
    line.add_point(Vec3f(-1, 5, 0));
    EXPECT_EQ(line.bb_min, Vec3f(-1, 2, 0));
    EXPECT_EQ(line.bb_max, Vec3f(1, 5, 3));
    // Replacing a point can shrink the box. The old (-1, 5, 0) defined three of its sides, so the
    // box has to be rebuilt from the points that remain.
    line.set_point(1, Vec3f(0, 0, 0));
    EXPECT_EQ(line.bb_min, Vec3f(0, 0, 0));
    EXPECT_EQ(line.bb_max, Vec3f(1, 2, 3));
    line.set_point(5, Vec3f(100, 0, 0));  // past the end: nothing
    EXPECT_EQ(line.size(), 2u);
    line.clear();
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(line.bb_max, Vec3f(-FLT_MAX, -FLT_MAX, -FLT_MAX));
}
