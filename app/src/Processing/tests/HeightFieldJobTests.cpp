#include "Geometry/MeshTypes.h"
#include "Processing/tests/ProcessingJobsFixture.h"
#include "Utils/tests/LogLines.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <limits>

namespace Xol {
namespace {

// Square elements of 1 m on z = 0 and a project cloud of points at one height over them.
class HeightFieldJobTest : public Testing::JobProjectTest
{
protected:
    // Points every 4 cm over -0.2 .. 3.2 x -0.2 .. 1.2 at height z with the normal.
    CloudObject* addCloud(double z, const Vec3f& normal, int cloudType = 2)
    {
        CloudObject* cloud = Testing::addActiveCloud(
            [&](PointData& points) {
                Testing::fillGridPoints(points, Vec3d(-0.2, -0.2, z), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 86, 36, 0.04,
                                        normal);
            },
            0.04);
        cloud->point_cloud_type = cloudType;
        return cloud;
    }
    std::shared_ptr<SurfaceElement> square(double x0)
    {
        return Testing::addSquareElement(elements, x0, 0.0, 1.0);
    }
    Testing::JobRun run(HeightFieldConfig config, std::vector<SurfaceElementPtr> surfaces,
                        std::shared_ptr<std::vector<MeshdPtr>> meshes, ProgressBase* progress = nullptr)
    {
        Testing::QuietStdout quiet;
        return Testing::JobRun(
            [config, surfaces, meshes](Worker& w) { w.computeHeightFieldSurfaces(config, surfaces, meshes); },
            progress, nullptr, 120000);
    }
    // The lowest and highest vertex height of a mesh.
    static std::pair<double, double> heightRange(const TriMeshd& mesh)
    {
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (const auto v : mesh.vertices()) {
            lo = std::min(lo, mesh.point(v)[2]);
            hi = std::max(hi, mesh.point(v)[2]);
        }
        return {lo, hi};
    }

    SurfaceElementMap elements;
};

TEST_F(HeightFieldJobTest, OneMeshPerElementAndANullWhereNoneCanBeMade)
{
    addCloud(0.05, Vec3f(0, 0, 1));
    auto empty = std::make_shared<SurfaceElement>(99);  // no boundary: no height field
    const std::vector<SurfaceElementPtr> surfaces{square(0.0), empty, square(2.0)};
    auto meshes = std::make_shared<std::vector<MeshdPtr>>(5);  // emptied first
    Testing::JobRecordingProgress progress;
    LogLines info(0);
    const auto r = run(HeightFieldConfig{1, 0, 0.1}, surfaces, meshes, &progress);
    ASSERT_TRUE(r.threadGone);
    EXPECT_EQ(r.order, (std::vector<std::string>{"result", "finished"}));
    EXPECT_EQ(r.results, (std::vector<int>{9}));
    EXPECT_TRUE(info.has("Computing height field"));
    ASSERT_EQ(meshes->size(), 3u);
    ASSERT_NE((*meshes)[0], nullptr);
    EXPECT_EQ((*meshes)[1], nullptr);
    ASSERT_NE((*meshes)[2], nullptr);
    for (size_t i : {size_t(0), size_t(2)}) {
        const auto [lo, hi] = heightRange(*(*meshes)[i]);
        EXPECT_NEAR(lo, 0.05, 0.01) << i;
        EXPECT_NEAR(hi, 0.05, 0.01) << i;
        EXPECT_GT((*meshes)[i]->n_faces(), 50u) << "remeshed at 0.1 m";
    }
    ASSERT_FALSE(progress.starts.empty());
    EXPECT_EQ(progress.starts.back(), std::make_tuple(std::uint64_t(3), std::string("Computing height fields")));
    EXPECT_EQ(progress.current(), 3u);
}

TEST_F(HeightFieldJobTest, TracingDirectionNarrowsTheWindowOnlyInVolumeMode)
{
    struct Case
    {
        const char* name;
        int mode;
        int direction;
        double pointHeight;
        bool lifted;
    };
    const Case cases[] = {
        {"surface ignores Front for points below", 1, 1, -0.05, true},
        {"surface ignores Back for points above", 1, 2, 0.05, true},
        {"volume Front takes points above", 2, 1, 0.05, true},
        {"volume Front refuses points below", 2, 1, -0.05, false},
        {"volume Back refuses points above", 2, 2, 0.05, false},
        {"volume Back takes points below", 2, 2, -0.05, true},
        {"volume both sides take points below", 2, 0, -0.05, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        elements = SurfaceElementMap();
        addCloud(c.pointHeight, Vec3f(0, 0, 1));
        auto meshes = std::make_shared<std::vector<MeshdPtr>>();
        const auto r = run(HeightFieldConfig{c.mode, c.direction, 0.1}, {square(0.0)}, meshes);
        ASSERT_TRUE(r.threadGone);
        EXPECT_EQ(r.results, (std::vector<int>{9}));
        ASSERT_EQ(meshes->size(), 1u);
        ASSERT_NE((*meshes)[0], nullptr);
        const auto [lo, hi] = heightRange(*(*meshes)[0]);
        const double reached = c.pointHeight > 0 ? hi : lo;
        if (c.lifted)
            EXPECT_NEAR(reached, c.pointHeight, 0.01);
        else
            EXPECT_LT(std::abs(reached), 1e-3);
    }
}

// A cloud of type 0 has oriented normals: points whose normals face the element's back do not
// count. Other clouds take either orientation.
TEST_F(HeightFieldJobTest, SignedNormalsOnlyForCloudsOfTypeZero)
{
    for (int type : {0, 2}) {
        SCOPED_TRACE(type);
        restart();
        elements = SurfaceElementMap();
        addCloud(0.05, Vec3f(0, 0, -1), type);
        auto meshes = std::make_shared<std::vector<MeshdPtr>>();
        const auto r = run(HeightFieldConfig{1, 0, 0.1}, {square(0.0)}, meshes);
        ASSERT_TRUE(r.threadGone);
        ASSERT_EQ(meshes->size(), 1u);
        ASSERT_NE((*meshes)[0], nullptr);
        const double hi = heightRange(*(*meshes)[0]).second;
        if (type == 0)
            EXPECT_LT(hi, 1e-3);
        else
            EXPECT_NEAR(hi, 0.05, 0.01);
    }
}

TEST_F(HeightFieldJobTest, EmptySelectionAndMissingCloud)
{
    {
        SCOPED_TRACE("empty selection");
        addCloud(0.05, Vec3f(0, 0, 1));
        auto meshes = std::make_shared<std::vector<MeshdPtr>>(2);
        Testing::JobRecordingProgress progress;
        const auto r = run(HeightFieldConfig{1, 0, 0.1}, {}, meshes, &progress);
        ASSERT_TRUE(r.threadGone);
        EXPECT_EQ(r.order, (std::vector<std::string>{"result", "finished"}));
        EXPECT_EQ(r.results, (std::vector<int>{9}));
        EXPECT_TRUE(meshes->empty());
        ASSERT_FALSE(progress.starts.empty());
        EXPECT_EQ(std::get<0>(progress.starts.back()), 0u);
    }
    {
        SCOPED_TRACE("no active cloud: finished only, one null entry per element");
        restart();
        auto meshes = std::make_shared<std::vector<MeshdPtr>>();
        const auto r = run(HeightFieldConfig{1, 0, 0.1}, {square(0.0), square(2.0)}, meshes);
        ASSERT_TRUE(r.threadGone);
        EXPECT_EQ(r.order, (std::vector<std::string>{"finished"}));
        ASSERT_EQ(meshes->size(), 2u);
        EXPECT_EQ((*meshes)[0], nullptr);
        EXPECT_EQ((*meshes)[1], nullptr);
    }
    {
        SCOPED_TRACE("an exception ends the job with a mesh error");
        restart();
        addCloud(0.05, Vec3f(0, 0, 1));
        auto meshes = std::make_shared<std::vector<MeshdPtr>>();
        Testing::JobRecordingProgress progress("Computing height fields");
        const auto r = run(HeightFieldConfig{1, 0, 0.1}, {square(0.0)}, meshes, &progress);
        ASSERT_TRUE(r.threadGone);
        EXPECT_EQ(r.order, (std::vector<std::string>{"error", "finished"}));
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0].type, 4);
        EXPECT_EQ(meshes->size(), 1u);
    }
}

}  // namespace
}  // namespace Xol
