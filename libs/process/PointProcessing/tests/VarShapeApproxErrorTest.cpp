/*
 * Checks how a point's error against a region is measured, which errors are accepted and when a
 * region's share of outliers flags it for a split. Where a VarShapeApprox is needed, the test
 * passes it the data interface, graph and parameters by address, so these are declared before it
 * and must outlive it. Two measures run through the tests: L2 is the distance to the region's
 * plane, L21 is 1 minus the dot product of the normals.
 */
#include "PointProcessing/VarShapeApprox.h"

#include "PointCloud/PointData.h"
#include "PointCloud/VSARegionGraph.h"
#include "SurfaceReconstruction/VSASplatDataInterface.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Xol {
namespace {

using Params = SurfaceReconstructionParameters;

// The cosine is stored beside the angle, so the two must be changed together. cos 30 = 0.8660 puts
// the L21 limit at 1 - 0.8660 = 0.13397.
Params vsaParams()
{
    Params p;
    p.vsa_max_plane_error = 0.025;
    p.vsa_max_normal_error = 30.0;
    p.vsa_max_normal_error_cos = std::cos(30.0 * 3.14159265358979323846 / 180.0);
    return p;
}

// Points above the plane z = 0 at the given heights, with the given normals.
void makeCloud(PointData& cloud, const std::vector<float>& heights, const std::vector<Vec3f>& normals)
{
    cloud.request_points();
    cloud.request_normals();
    cloud.resize(heights.size());
    for (std::size_t i = 0; i < heights.size(); ++i) {
        (*cloud.points())[i] = Vec3f(float(i), 0.0f, heights[i]);
        (*cloud.normals())[i] = normals[i];
    }
}

TEST(VarShapeApprox, LifecycleSetsUpAndReleasesProperties)
{
    PointData cloud;
    makeCloud(cloud, {0, 0}, {Vec3f(0, 0, 1), Vec3f(0, 0, 1)});
    VSASplatDataInterface data(&cloud);
    VSARegionGraph graph;
    const Params p = vsaParams();
    {
        VarShapeApprox vsa(&data, &graph, &p, 1, nullptr, false);
        EXPECT_EQ(vsa.measure(), Params::L21);
        EXPECT_TRUE(vsa.sphere_bins().initialised());
        EXPECT_FALSE(vsa.sphere_bins().hemisphere());
        EXPECT_NEAR(vsa.sphere_bins().ring_step(), 2.0 * 3.14159265358979323846 / 180.0, 1e-12);
        ASSERT_NE(cloud.labels(), nullptr);
        // Requested inside the block so that the destructor has both properties to release; the
        // labels, already there after construction, must outlive the object.
        data.request_queue_property();
        data.request_distance_property();
    }
    EXPECT_NE(cloud.labels(), nullptr);
    int handle = -1;
    EXPECT_FALSE(cloud.find_property<void*>(handle, "InQueueWithIterator"));
    EXPECT_FALSE(cloud.find_property<float>(handle, "InQueueWithMinDistance"));
}

TEST(VarShapeApprox, ToleranceBoundaries)
{
    const Params p = vsaParams();
    struct Case { double error; Params::DistType measure; bool within; };
    // For L2 the limit itself counts as within; for L21, 0.1339 and 0.1340 lie either side of
    // 0.13397. An ordered comparison with NaN is false, so the check must ask whether the error is
    // within the limit, not whether it is above.
    const Case cases[] = {
        {0.025, Params::L2, true},  {0.0251, Params::L2, false}, {0.1339, Params::L21, true},
        {0.1340, Params::L21, false}, {std::nan(""), Params::L2, false}, {std::nan(""), Params::L21, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VarShapeApprox::is_within_tolerance(c.error, c.measure, p), c.within) << c.error << " " << c.measure;
}

TEST(VarShapeApprox, ErrorsAndWeightedOutlierPortion)
{
    PointData cloud;
    // 0: on the plane; 1: 0.5 above; 2: opposite normal; 3: zero normal.
    makeCloud(cloud, {0, 0.5f, 0, 0}, {Vec3f(0, 0, 1), Vec3f(0, 0, 1), Vec3f(0, 0, -1), Vec3f(0, 0, 0)});
    VSASplatDataInterface data(&cloud);
    VSARegionGraph graph;
    Params p = vsaParams();
    VarShapeApprox vsa(&data, &graph, &p, 0, nullptr, false);
    VSASplatRegion region(&cloud);
    region.normal = Vec3d(0, 0, 1);

    // Without a measure argument the plane distance is returned; by L21 point 1, whose normal
    // matches, would give 0.
    EXPECT_DOUBLE_EQ(vsa.error(region, 1), 0.5);
    EXPECT_DOUBLE_EQ(vsa.error(region, 2, Params::L21), 2.0);
    EXPECT_TRUE(std::isnan(vsa.error(region, 3, Params::L21)));
    // The object reads the parameters through its pointer, so the flag acts at the next call. It
    // is switched back afterwards because the L21 share would otherwise see point 2 with error 0.
    p.vsa_assume_unoriented_normals = true;
    EXPECT_DOUBLE_EQ(vsa.error(region, 2, Params::L21), 0.0);
    p.vsa_assume_unoriented_normals = false;

    // L2 weights: 1 (inlier) and 1.5 (outlier).
    region.points = {0, 1};
    EXPECT_DOUBLE_EQ(vsa.outlier_portion(region, Params::L2), 1.5 / 2.5);
    // The given lists replace the region's own points: point 0 weighs 1 and point 2 weighs 1 + 2 =
    // 3.
    EXPECT_DOUBLE_EQ(vsa.outlier_portion(region, Params::L21, {{0}, {2}}), 3.0 / 4.0);

    region.points.clear();
    // No points means no weight, and the share is NaN. Its comparison with the limit is false, so
    // an empty region is not flagged.
    EXPECT_TRUE(std::isnan(vsa.outlier_portion(region, Params::L2)));
    EXPECT_FALSE(vsa.outlier_portion(region, Params::L2) > p.vsa_max_allowed_outlier_portion_l2);

    // A region without a usable normal accepts no point.
    region.normal = Vec3d(0, 0, 0);
    EXPECT_FALSE(VarShapeApprox::is_within_tolerance(vsa.error(region, 0), Params::L2, p));
}

// The outlier share that flags a region for a split: 100 points of a region on z = 0 with
// normal +z, some of them off the plane or with off-normal normals. Each outlier weighs 1 + its
// error, so k normal outliers at 60 degrees (error 0.5) give 1.5 k / (100 + 0.5 k) against
// 0.08 (times the factor): about 5 % is not flagged, about 10 % is; plane outliers (0.1 above
// or below, weight 1.1) against 0.02.
TEST(VarShapeApprox, OutlierShareFlagsARegionForSplitting)
{
    const float s60 = std::sin(60.0f * 3.14159265f / 180.0f), c60 = 0.5f;
    struct Case
    {
        const char* name;
        int normalOutliers;   // normals 60 degrees off +z
        int flippedNormals;   // normals -z
        int planeOutliers;    // alternately 0.1 above and below the plane
        bool unoriented;
        double factor;
        bool flagged;
    };
    // Off-normal points: 5 give 7.5 / 102.5 = 0.073 and 6 give 9 / 103 = 0.087 against 0.08.
    // Factor 1.5 raises the limit to 0.12, which 7 (0.101) stay under and 10 (0.143) exceed.
    // Flipped ones weigh 3 each: 30 / 120 = 0.25. Off the plane, 2 give 2.2 / 100.2 = 0.022, over
    // 0.02 but under 0.03.
    const Case cases[] = {
        {"no outliers", 0, 0, 0, false, 1.0, false},
        {"5 % off-normal", 5, 0, 0, false, 1.0, false},
        {"6 % off-normal", 6, 0, 0, false, 1.0, true},
        {"10 % off-normal", 10, 0, 0, false, 1.0, true},
        {"10 % off-normal, factor 1.5", 10, 0, 0, false, 1.5, true},
        {"7 % off-normal, factor 1.5", 7, 0, 0, false, 1.5, false},
        {"10 % flipped normals", 0, 10, 0, false, 1.0, true},
        {"10 % flipped, unoriented", 0, 10, 0, true, 1.0, false},
        {"1 % off the plane", 0, 0, 1, false, 1.0, false},
        {"3 % off the plane", 0, 0, 3, false, 1.0, true},
        {"2 % off the plane, factor 1.5", 0, 0, 2, false, 1.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> heights(100, 0.0f);
        std::vector<Vec3f> normals(100, Vec3f(0, 0, 1));
        // Shared by the three loops, so the kinds of outlier fall on different points; their sum
        // must stay within 100.
        int next = 0;
        for (int k = 0; k < c.normalOutliers; ++k) normals[next++] = Vec3f(k % 2 ? s60 : -s60, 0, c60);
        for (int k = 0; k < c.flippedNormals; ++k) normals[next++] = Vec3f(0, 0, -1);
        for (int k = 0; k < c.planeOutliers; ++k) heights[next++] = k % 2 ? -0.1f : 0.1f;
        PointData cloud;
        makeCloud(cloud, heights, normals);
        VSASplatDataInterface data(&cloud);
        VSARegionGraph graph;
        Params p = vsaParams();
        // Each kind of outlier breaks one measure only: off-normal points lie on the plane, and
        // off-plane points have matching normals. Exceeding either limit is enough to flag the
        // region.
        p.vsa_max_allowed_outlier_portion_l2 = 0.02;
        p.vsa_max_allowed_outlier_portion_l21 = 0.08;
        p.vsa_assume_unoriented_normals = c.unoriented;
        VarShapeApprox vsa(&data, &graph, &p, 0, nullptr, false);
        VSASplatRegion region(&cloud);
        region.normal = Vec3d(0, 0, 1);
        for (std::uint64_t i = 0; i < 100; ++i) region.points.push_back(i);
        EXPECT_EQ(vsa.too_many_outliers(region, c.factor), c.flagged);
    }
}

}  // namespace
}  // namespace Xol
