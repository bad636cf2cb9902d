#include "PointCloud/PointDataTools.h"

#include "ToolsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Xol;
using namespace Xol::ToolsTest;

namespace {

PointData sampled_plane(size_t n, float noise)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::normal_distribution<float> d(0.0f, noise > 0.0f ? noise : 1.0f);
    std::vector<Vec3f> pts(n);
    for (auto& p : pts)
        p = Vec3f(u(rng), u(rng), noise > 0.0f ? d(rng) : 0.0f);
    return cloud_of(pts);
}

}  // namespace

TEST(NormalEstimation, PlaneNormalsAndOrientationTowardsScanner)
{
    PointData plane = sampled_plane(20000, 0.0f);
    estimate_normals(plane, 0.0f, 10, false);
    ASSERT_NE(plane.normals(), nullptr);
    for (const Vec3f& n : *plane.normals())
        ASSERT_NEAR(std::fabs(n[2]), 1.0f, 1e-5f);

    Pose scanner;
    scanner.position = Vec3d(0, 0, 2);
    plane.trajectory().clear();
    plane.trajectory().add_pose(scanner);
    plane.orient_normals_towards_scanner();
    for (const Vec3f& n : *plane.normals())
        ASSERT_NEAR(n[2], 1.0f, 1e-5f);
}

TEST(NormalEstimation, NoisyPlaneWithRadius)
{
    PointData plane = sampled_plane(20000, 0.001f);
    estimate_normals(plane, 0.05f, -1, false);
    double worst = 1.0;
    for (const Vec3f& n : *plane.normals())
        worst = std::min(worst, static_cast<double>(std::fabs(n[2])));
    EXPECT_GT(worst, 0.99);
}

TEST(NormalEstimation, SphereNormalsAreRadial)
{
    std::mt19937 rng(13);
    std::normal_distribution<float> d(0.0f, 1.0f);
    std::vector<Vec3f> pts(50000);
    for (auto& p : pts)
        p = Vec3f(d(rng), d(rng), d(rng)).normalized() * 2.0f + Vec3f(1, -3, 0.5f);
    PointData sphere = cloud_of(pts);
    estimate_normals(sphere, 0.0f, 30, false);
    double worst = 1.0, sum = 0.0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vec3f radial = (pts[i] - Vec3f(1, -3, 0.5f)).normalized();
        const double c = std::fabs((*sphere.normals())[i] | radial);
        worst = std::min(worst, c);
        sum += c;
    }
    EXPECT_GT(worst, 0.99);
    EXPECT_GT(sum / pts.size(), 0.999);

    // The centre of the sphere is the scanner: every normal then points inwards.
    Pose centre;
    centre.position = Vec3d(1, -3, 0.5);
    sphere.trajectory().clear();
    sphere.trajectory().add_pose(centre);
    sphere.orient_normals_towards_scanner();
    for (size_t i = 0; i < pts.size(); ++i)
        ASSERT_LT((*sphere.normals())[i] | (pts[i] - Vec3f(1, -3, 0.5f)), 0.0f);
}

TEST(NormalEstimation, RadiusAndKRules)
{
    // A dense tilted patch (25 points within 0.05 of its centre point) and, far away, a sparse
    // line of 3 points beside a plane patch: with k = 10 the sparse point falls back to its 10
    // nearest points.
    std::vector<Vec3f> pts;
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j)
            pts.push_back(Vec3f(0.01f * i, 0.01f * j, 0.01f * i));  // plane with normal (1, 0, -1)
    for (int i = 0; i < 3; ++i)
        pts.push_back(Vec3f(10.0f + 0.04f * i, 0.0f, 0.0f));  // a short line
    for (int i = -2; i <= 2; ++i)
        for (int j = -1; j <= 1; ++j)
            if (j != 0)
                pts.push_back(Vec3f(10.04f + 0.1f * i, 0.1f * j, 0.0f));  // a flat patch (z = 0) around it
    PointData cloud = cloud_of(pts);
    estimate_normals(cloud, 0.05f, 10, false);
    const Vec3f dense = (*cloud.normals())[12];
    EXPECT_NEAR(std::fabs(dense | Vec3f(0.70710678f, 0.0f, -0.70710678f)), 1.0f, 1e-5f);
    const Vec3f sparse = (*cloud.normals())[25];
    EXPECT_NEAR(std::fabs(sparse[2]), 1.0f, 1e-5f);

    // Without the k fallback only the two points of the line are used: the normal is some
    // direction across the line, not the patch normal.
    PointData radius_only = cloud_of(pts);
    estimate_normals(radius_only, 0.05f, -1, false);
    const Vec3f across = (*radius_only.normals())[25];
    EXPECT_NEAR(across[0], 0.0f, 1e-6f);
    EXPECT_NEAR(across.norm(), 1.0f, 1e-6f);
    EXPECT_NE(across, (*cloud.normals())[25]);
}

TEST(NormalEstimation, IsolatedPointsGetTheDefaultNormal)
{
    // Two far-apart points of which the first would leave a stale normal for the second.
    PointData cloud = cloud_of({Vec3f(0, 0, 0), Vec3f(0.01f, 0, 0), Vec3f(0, 0.01f, 0), Vec3f(0.01f, 0.01f, 0),
                                Vec3f(100, 100, 100)});
    estimate_normals(cloud, 0.05f, -1, false);
    EXPECT_NEAR(std::fabs((*cloud.normals())[0][2]), 1.0f, 1e-6f);
    EXPECT_EQ((*cloud.normals())[4], Vec3f(0.0f, 0.0f, -1.0f));

    PointData empty;
    estimate_normals(empty, 0.05f, 10, false);
    EXPECT_EQ(empty.size(), 0u);
}

TEST(NormalEstimation, VerboseShowsChunkProgress)
{
    PointData plane = sampled_plane(100000, 0.0f);
    StreamCapture out(std::cout);
    estimate_normals(plane, 0.0f, 8, true);
    const std::string text = out.text();
    EXPECT_EQ(text.rfind("Estimate normals: \n\tRadius: 0\n\tkd-tree computed\n", 0), 0u);
    // 4 chunks: the bar is redrawn at 0, 1, 2, 3 and 4.
    size_t bars = 0;
    for (size_t p = text.find("\rNormal estimate: ["); p != std::string::npos;
         p = text.find("\rNormal estimate: [", p + 1))
        ++bars;
    EXPECT_EQ(bars, 5u);
    EXPECT_NE(text.find("Done after: "), std::string::npos);
}

TEST(NormalEstimation, VerboseEmptyCloudStillReportsItsRun)
{
    // No chunk runs: the progress starts with total 0, which closes its line at once.
    PointData empty;
    StreamCapture out(std::cout);
    estimate_normals(empty, 0.05f, 10, true);
    const std::string text = out.text();
    EXPECT_EQ(text.rfind("Estimate normals: \n\tRadius: 0.05\n\tkd-tree computed\n\rNormal estimate: [", 0), 0u) << text;
    EXPECT_NE(text.find("] time: "), std::string::npos) << text;
    EXPECT_NE(text.find("Done after: "), std::string::npos) << text;
}
