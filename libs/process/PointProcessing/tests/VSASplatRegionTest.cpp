/*
 * Checks a splat region's plane fit, seed choice and error measures on small clouds. Tests fill a
 * PointData through make_cloud(), hand its address to regions and set points, normal or centroid
 * directly or through a refit. The three refits (over given lists, over the region's own points,
 * and continued from kept sums) are compared by exact equality, so they must add up the same
 * points in the same order with the same arithmetic. A region refers to its cloud by pointer, so
 * the cloud has to outlive it.
 */
#include "PointCloud/PointData.h"
#include "PointCloud/VSARegionGraph.h"

#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace Xol {
namespace {

// A cloud of given positions and normals.
void make_cloud(PointData& cloud, const std::vector<Vec3f>& points, const std::vector<Vec3f>& normals)
{
    // Both vectors are assigned whole and resize() goes by the points alone, so the normals must
    // come in the same number. A second call replaces the content under regions that already point
    // to the cloud.
    cloud.request_points();
    cloud.request_normals();
    cloud.resize(points.size());
    *cloud.points() = points;
    *cloud.normals() = normals;
}

// Turns +z towards +x in the xz plane: 0 degrees gives (0, 0, 1), 90 gives about (1, 0, 0) and 180
// about (0, 0, -1).
Vec3f tilted(double degrees)
{
    const double a = degrees * 3.14159265358979323846 / 180.0;
    return Vec3f(float(std::sin(a)), 0.0f, float(std::cos(a)));
}

TEST(VSASplatRegion, RefitTakesTheOrientationOfTheSummedNormals)
{
    PointData cloud;
    make_cloud(cloud, {Vec3f(0, 0, 1), Vec3f(1, 0, 1), Vec3f(0, 1, 1), Vec3f(1, 1, 1)},
               {Vec3f(0, 0, -1), Vec3f(0, 0, -1), Vec3f(0, 0, -1), Vec3f(0, 0, 1)});
    VSASplatRegion region(&cloud);
    std::vector<std::vector<std::uint64_t>> lists = {{0, 1}, {2, 3}};
    // The two lists count as one set of four points. Three normals point down and one up, sum (0,
    // 0, -2), so the fitted plane z = 1 must face down. The argument is consumed.
    ASSERT_TRUE(region.refit(std::move(lists)));
    EXPECT_TRUE(lists.empty());
    EXPECT_EQ(region.centroid, Vec3d(0.5, 0.5, 1.0));
    EXPECT_NEAR(region.normal[2], -1.0, 1e-12);

    // Normals summing to almost nothing leave the fitted orientation alone; two points refuse.
    make_cloud(cloud, {Vec3f(0, 0, 1), Vec3f(1, 0, 1), Vec3f(0, 1, 1), Vec3f(1, 1, 1)},
               {Vec3f(0, 0, -1), Vec3f(0, 0, 1), Vec3f(0, 0, -1), Vec3f(0, 0, 1)});
    const Vec3d before = region.normal;
    // Two lists of one point make two points in all, one short of the three a plane needs.
    EXPECT_FALSE(region.refit({{0}, {1}}));
    EXPECT_EQ(region.normal, before);
    ASSERT_TRUE(region.refit({{0, 1, 2, 3}}));
    EXPECT_NEAR(std::fabs(region.normal[2]), 1.0, 1e-12);

    VSASplatRegion outside(&cloud);
    EXPECT_THROW(outside.refit({{0, 1, 9}}), std::out_of_range);
}

TEST(VSASplatRegion, RefitOverTheMembersIsTheRefitOverTheirList)
{
    PointData cloud;
    std::vector<Vec3f> points, normals;
    for (int i = 0; i < 40; ++i) {
        points.emplace_back(float(i % 7) * 0.31f, float(i / 7) * 0.17f, 0.01f * float((i * 37) % 11));
        normals.emplace_back(0.0f, 0.1f * float(i % 3), 1.0f);
    }
    make_cloud(cloud, points, normals);
    VSASplatRegion byList(&cloud), byMembers(&cloud);
    byMembers.points = {3, 1, 4, 15, 9, 26, 5, 35, 8, 39, 7, 0};
    // A copy, since refit() consumes its lists while refit_members() must leave the 12 members in
    // place. The order is kept, because floating-point sums depend on it.
    std::vector<std::vector<std::uint64_t>> lists{byMembers.points};
    ASSERT_TRUE(byList.refit(std::move(lists)));
    ASSERT_TRUE(byMembers.refit_members());
    EXPECT_EQ(byMembers.centroid, byList.centroid);
    EXPECT_EQ(byMembers.normal, byList.normal);
    EXPECT_EQ(byMembers.points.size(), 12u);

    VSASplatRegion two(&cloud);
    two.points = {0, 1};
    EXPECT_FALSE(two.refit_members());
    EXPECT_EQ(two.normal, Vec3d(0.0, 0.0, 0.0));
}

TEST(VSASplatRegion, ContinuedRefitGivesTheFullRefitsPlane)
{
    PointData cloud;
    std::vector<Vec3f> points, normals;
    for (int i = 0; i < 60; ++i) {
        points.emplace_back(float(i % 9) * 0.29f, float(i / 9) * 0.13f, 0.013f * float((i * 41) % 13));
        normals.emplace_back(0.05f * float(i % 4), 0.1f * float(i % 3), i % 5 == 0 ? -1.0f : 1.0f);
    }
    make_cloud(cloud, points, normals);
    VSASplatRegion grown(&cloud), full(&cloud);
    VSASplatRegion::FitSums sums;
    // Too few points: no fit, the sums stay as they were.
    grown.points = {4, 2};
    EXPECT_FALSE(grown.refit_members_continued(sums));
    EXPECT_EQ(sums.count, 0u);
    // The list grows in steps; after each the continued fit equals a full one bit for bit.
    for (const std::vector<std::uint64_t>& step :
         {std::vector<std::uint64_t>{7}, {30, 31, 32, 59}, {11}, {50, 1, 17, 44, 45, 46, 3}}) {
        // Members are only appended here: sums.count says how many leading points are already
        // summed, and the call adds the rest. The totals go 3, 7, 8, 15.
        grown.points.insert(grown.points.end(), step.begin(), step.end());
        full.points = grown.points;
        ASSERT_TRUE(grown.refit_members_continued(sums));
        ASSERT_TRUE(full.refit_members());
        EXPECT_EQ(sums.count, grown.points.size());
        EXPECT_EQ(grown.centroid, full.centroid);
        EXPECT_EQ(grown.normal, full.normal);
    }
    // A point past the cloud throws and leaves the sums alone; a shorter list is refused.
    const VSASplatRegion::FitSums kept = sums;
    grown.points.push_back(600);
    EXPECT_THROW(grown.refit_members_continued(sums), std::out_of_range);
    EXPECT_EQ(sums.count, kept.count);
    // Leaves 3 points while the sums cover 15. It also drops the index 600, so the exception can
    // only come from the length.
    grown.points.resize(3);
    EXPECT_THROW(grown.refit_members_continued(sums), std::logic_error);
}

TEST(VSASplatRegion, ChooseSeedTable)
{
    // Region plane z = 0, normal +z. Point i lies at height heights[i] with its normal tilted
    // by angles[i] degrees.
    struct Case
    {
        const char* name;
        std::vector<double> heights;
        std::vector<double> angles;
        bool normal_error;
        bool unoriented;
        std::uint64_t seed;
    };
    // First row: points 0 and 2 lie within 5 degrees, so 2 wins with height 0.2 although point 1
    // has 0.1. Second row: none is aligned, so the smallest height wins. At 178 degrees the
    // unoriented normal error is 1 - |cos| = 0.0006, below the 0.0014 of 3 degrees, but the
    // oriented one is 1.9994. The last row shows that alignment ignores the sign even for oriented
    // normals.
    const Case cases[] = {
        {"the best aligned point beats a closer tilted one", {0.3, 0.1, 0.2}, {1, 20, 4}, false, false, 2},
        {"all tilted: the smallest error overall", {0.3, 0.1, 0.2}, {6, 20, 10}, false, false, 1},
        {"equal errors keep the earlier point", {0.2, 0.2, 0.2}, {1, 1, 1}, false, false, 0},
        {"normal error", {0, 0, 0}, {4, 2, 3}, true, false, 1},
        {"unoriented normal error takes the flipped normal", {0, 0, 0}, {4, 178, 3}, true, true, 1},
        {"oriented normal error skips the flipped normal", {0, 0, 0}, {4, 178, 3}, true, false, 2},
        {"just under 5 degrees is aligned", {0.3, 0.1, 0.2}, {4.99, 5.01, 30}, false, false, 0},
        {"just over 5 degrees is not", {0.3, 0.1, 0.2}, {5.01, 7, 5.02}, false, false, 1},
        {"flipped just under 5 degrees is aligned", {0.3, 0.1, 0.2}, {175.01, 174.99, 30}, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vec3f> points, normals;
        for (size_t i = 0; i < c.heights.size(); ++i) {
            points.emplace_back(float(i), 0.0f, float(c.heights[i]));
            normals.push_back(tilted(c.angles[i]));
        }
        PointData cloud;
        make_cloud(cloud, points, normals);
        VSASplatRegion region(&cloud);
        // Set by hand, since a refit would move the plane to the points and change their
        // distances.
        region.normal = Vec3d(0, 0, 1);
        region.points = {0, 1, 2};
        ASSERT_TRUE(region.choose_seed(c.normal_error, c.unoriented));
        EXPECT_EQ(region.seed, c.seed);
    }
    VSASplatRegion empty;
    EXPECT_FALSE(empty.choose_seed(false, false));
    EXPECT_EQ(empty.seed, VSASplatRegion::kNoSeed);
}

TEST(VSASplatRegion, ErrorsSizeAndExtent)
{
    PointData cloud;
    make_cloud(cloud, {Vec3f(0, 0, 2), Vec3f(3, 0, 2), Vec3f(3, 2, 2), Vec3f(1, 1, 2.5f)},
               {Vec3f(0, 0, 1), Vec3f(0, 0, -1), Vec3f(1, 0, 0), Vec3f(0, 0, 1)});
    VSASplatRegion region(&cloud);
    region.centroid = Vec3d(0, 0, 2);
    region.normal = Vec3d(0, 0, 1);
    EXPECT_DOUBLE_EQ(region.distance_error(3), 0.5);
    // The error is 1 minus the dot product: opposite normals give 2 and perpendicular ones 1.
    // Unoriented takes the absolute value, so opposite gives 0.
    EXPECT_DOUBLE_EQ(region.normal_error(1, false), 2.0);
    EXPECT_DOUBLE_EQ(region.normal_error(1, true), 0.0);
    EXPECT_DOUBLE_EQ(region.normal_error(2, false), 1.0);
    EXPECT_THROW(region.distance_error(4), std::out_of_range);

    region.points = {0, 1};
    // Two points are small and three are not, the same limit below which a refit refuses.
    EXPECT_TRUE(region.is_small());
    region.points = {0, 1, 2};
    EXPECT_FALSE(region.is_small());
    EXPECT_DOUBLE_EQ(region.extent_area(), 6.0);

    // Without a cloud nothing is visited: the untouched extents multiply to about 4.63e77.
    VSASplatRegion detached;
    detached.normal = Vec3d(0, 0, 1);
    detached.points = {0};
    Xol::Testing::WarningCapture err;
    const double area = detached.extent_area();
    EXPECT_EQ(err.text(), "Data Pointer invalid.\n");
    // 4.63e77 is the square of twice the largest float, about 6.81e38; it fits a double but not a
    // float.
    EXPECT_NEAR(area / 4.63e77, 1.0, 0.001);

    // A create() copy carries every field.
    region.seed = 2;
    region.merged = true;
    region.edges = {4, 5};
    const auto copy = std::static_pointer_cast<VSASplatRegion>(region.create());
    EXPECT_EQ(copy->points, region.points);
    EXPECT_EQ(copy->seed, 2u);
    EXPECT_TRUE(copy->merged);
    EXPECT_EQ(copy->edges, region.edges);
    // The address is compared: the copy refers to the same cloud and does not duplicate it.
    EXPECT_EQ(copy->cloud, &cloud);
}

}  // namespace
}  // namespace Xol
