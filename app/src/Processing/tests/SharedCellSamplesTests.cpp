// The samples of normal cells on the borders between store cells: which cells cross a border,
// and the hand-over from the processor that estimates such a cell to the ones that take it.
#include "Processing/SharedCellSamples.h"

#include "PointCloud/PointData.h"
#include "SurfaceReconstruction/GridNormals.h"
#include "SurfaceReconstruction/ProcessingParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace Xol {
namespace {

struct CrossingCase
{
    const char* name;
    Vec3i cell;
    float low;  // the store box is [low, low + 3] on every axis
    bool crosses;
};

TEST(SharedCellSamplesCrossing, ACellCrossesWhenItOverlapsTheBoxWithoutLyingInsideIt)
{
    // Normal cells of 0.1: the box of key k is [k - 0.5, k + 0.5] x 0.1 on every axis.
    const CrossingCase cases[] = {
        {"well inside", {10, 10, 10}, 0.0f, false},
        {"across the low face", {0, 10, 10}, 0.0f, true},
        {"across the high face", {10, 10, 30}, 0.0f, true},
        {"in a corner", {30, 0, 30}, 0.0f, true},
        {"next to the low face inside", {1, 10, 10}, 0.0f, false},
        {"next to the low face outside", {-1, 10, 10}, 0.0f, false},
        {"far outside", {10, 40, 10}, 0.0f, false},
        // Faces on cell edges: a cell touching a face counts as crossing, on either side.
        {"touching the low face from inside", {1, 10, 10}, 0.05f, true},
        {"touching the low face from outside", {0, 10, 10}, 0.05f, true},
        {"one cell further inside", {2, 10, 10}, 0.05f, false},
        {"one cell further outside", {-1, 10, 10}, 0.05f, false},
    };
    for (const CrossingCase& c : cases) {
        const Vec3f low(c.low, c.low, c.low), high(c.low + 3.0f, c.low + 3.0f, c.low + 3.0f);
        EXPECT_EQ(SharedCellSamples::crosses(c.cell, 0.1f, low, high), c.crosses) << c.name;
    }
}

// A flat patch at z = level over [x0, x1] x [y0, y1], `step` apart, with colours and a pose.
PointData patch(float x0, float x1, float y0, float y1, float level, float step)
{
    PointData cloud;
    cloud.request_points();
    cloud.request_colors();
    std::vector<Vec3f> points;
    for (float x = x0; x <= x1; x += step)
        for (float y = y0; y <= y1; y += step) points.emplace_back(x, y, level);
    cloud.resize(points.size());
    std::copy(points.begin(), points.end(), cloud.points()->begin());
    for (size_t i = 0; i < cloud.size(); ++i) (*cloud.rgb8())[i] = Vec3uc(10, 20, 30);
    cloud.trajectory().resize(1);
    cloud.trajectory()[0].position = Vec3d(0.5, 0.5, 1.0);
    cloud.request_status_bits();
    cloud.request_normals();
    cloud.request_cliplines();
    return cloud;
}

// The estimator over `cloud` with cells of 0.03 and the plan of the store box [0, 1]^3.
struct Estimate
{
    explicit Estimate(PointData& cloud)
    {
        params.set_defaults(0.03);
        normals = std::make_unique<GridNormals>(&cloud, params, nullptr, false);
        normals->build_cells();
    }
    // Estimates every cell and writes the samples back into the cloud.
    void run()
    {
        normals->process_cells(GridNormals::ThreadMode::CallingThread);
        normals->write_normals_and_cliplines();
    }
    NormalAndClipline params;
    std::unique_ptr<GridNormals> normals;
};

TEST(SharedCellSamplesHandOver, TheFirstEstimateIsTakenByTheOthersWithAllItsProperties)
{
    SharedCellSamples shared;
    const Vec3f low(0.0f, 0.0f, 0.0f), high(1.0f, 1.0f, 1.0f);

    // The first store cell estimates every border cell and leaves their samples.
    PointData first = patch(-0.1f, 0.3f, 0.2f, 0.4f, 0.5f, 0.005f);
    Estimate one(first);
    const SharedCellSamples::Plan planOne = shared.plan(*one.normals, low, high);
    EXPECT_TRUE(planOne.taken.empty());
    ASSERT_FALSE(planOne.estimated.empty());
    one.run();
    shared.publish(first, planOne);
    size_t onBorder = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        Vec3i key;
        ASSERT_TRUE(cell_key((*first.points())[i], planOne.cellSize, key));
        onBorder += planOne.estimated.contains(key) ? 1 : 0;
    }
    ASSERT_GT(onBorder, 0u);

    // The second sees them all as taken, leaves them out of its own estimate and appends the
    // first one's samples, normals, colours and status bits included.
    PointData second = patch(-0.1f, 0.3f, 0.2f, 0.4f, 0.5f, 0.005f);
    Estimate two(second);
    const SharedCellSamples::Plan planTwo = shared.plan(*two.normals, low, high);
    EXPECT_TRUE(planTwo.estimated.empty());
    EXPECT_EQ(planTwo.taken.size(), planOne.estimated.size());
    CellMap3<char> taken;
    for (const Vec3i& c : planTwo.taken) taken.emplace(c, 1);
    two.normals->set_cell_filter([&taken](const Vec3i& c) { return !taken.contains(c); });
    two.run();
    const size_t own = second.size();
    for (size_t i = 0; i < own; ++i) {
        Vec3i key;
        ASSERT_TRUE(cell_key((*second.points())[i], planTwo.cellSize, key));
        EXPECT_FALSE(taken.contains(key)) << "a taken cell is not estimated again";
    }
    shared.append_taken(planTwo, second);
    ASSERT_EQ(second.size(), own + onBorder);
    size_t matched = 0;
    for (size_t i = own; i < second.size(); ++i)
        for (size_t j = 0; j < first.size(); ++j)
            if ((*first.points())[j] == (*second.points())[i]) {
                EXPECT_EQ((*first.normals())[j], (*second.normals())[i]);
                EXPECT_EQ((*first.rgb8())[j], (*second.rgb8())[i]);
                EXPECT_EQ((*first.status_bits())[j], (*second.status_bits())[i]);
                ++matched;
                break;
            }
    EXPECT_EQ(matched, onBorder);

    // A processor that estimated the same cells at the same time leaves nothing of its own.
    PointData late = patch(-0.1f, 0.3f, 0.2f, 0.4f, 0.5f, 0.005f);
    Estimate three(late);
    three.run();
    shared.publish(late, planOne);
    PointData taker = patch(-0.1f, 0.3f, 0.2f, 0.4f, 0.5f, 0.005f);
    Estimate four(taker);
    const SharedCellSamples::Plan planFour = shared.plan(*four.normals, low, high);
    PointData appended;
    appended = taker;
    appended.resize(0);
    shared.append_taken(planFour, appended);
    EXPECT_EQ(appended.size(), onBorder);

    shared.clear();
    EXPECT_TRUE(shared.plan(*four.normals, low, high).taken.empty());
}

// A plan sorts exactly the estimate's cells that cross the border: from a patch reaching from
// outside the box to deep inside it, on a face and on a cell edge.
TEST(SharedCellSamplesHandOver, APlanHoldsExactlyTheCrossingCells)
{
    for (const float level : {0.5f, 0.015f, 0.0f}) {
        SharedCellSamples shared;
        const Vec3f low(0.0f, 0.0f, 0.0f), high(1.0f, 1.0f, 1.0f);
        PointData cloud = patch(-0.2f, 0.7f, -0.1f, 0.45f, level, 0.006f);
        Estimate one(cloud);
        const SharedCellSamples::Plan plan = shared.plan(*one.normals, low, high);
        size_t crossing = 0, inside = 0;
        for (const auto& entry : one.normals->cells()) {
            const bool crosses = SharedCellSamples::crosses(entry.first, plan.cellSize, low, high);
            EXPECT_EQ(plan.estimated.contains(entry.first), crosses) << level;
            crossing += crosses ? 1 : 0;
            inside += key_within(entry.first, plan.safeLower, plan.safeUpper) ? 1 : 0;
        }
        EXPECT_EQ(plan.estimated.size(), crossing) << level;
        EXPECT_GT(crossing, 0u) << level;
        // Cells on the face's level lie on the border in z: none is well inside.
        EXPECT_EQ(inside > 0, level > 0.1f) << level;
        EXPECT_TRUE(plan.elsewhere.empty()) << level;
    }
}

// The plan's quick membership test agrees with its set of cells taken or pending, for every
// cell of the estimate and the keys around them.
TEST(SharedCellSamplesHandOver, FromElsewhereIsMembershipOfTheCellsTakenOrPending)
{
    SharedCellSamples shared;
    const Vec3f low(0.0f, 0.0f, 0.0f), high(1.0f, 1.0f, 1.0f);
    PointData first = patch(-0.1f, 0.3f, 0.2f, 0.4f, 0.5f, 0.005f);
    Estimate one(first);
    const SharedCellSamples::Plan planOne = shared.plan(*one.normals, low, high);
    EXPECT_FALSE(planOne.fromElsewhere(planOne.estimated.begin()->first)) << "claimed here";
    one.run();
    shared.publish(first, planOne);
    // A patch over the same border and beyond it, on another level: some cells taken, some
    // new, some far inside the box.
    PointData second = patch(-0.2f, 0.6f, 0.1f, 0.4f, 0.5f, 0.005f);
    Estimate two(second);
    const SharedCellSamples::Plan planTwo = shared.plan(*two.normals, low, high);
    ASSERT_FALSE(planTwo.elsewhere.empty());
    size_t elsewhere = 0;
    for (const auto& entry : two.normals->cells())
        for (int dx = -2; dx <= 2; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                const Vec3i key = entry.first + Vec3i(dx, 0, dz);
                EXPECT_EQ(planTwo.fromElsewhere(key), planTwo.elsewhere.contains(key));
                elsewhere += planTwo.fromElsewhere(key) ? 1 : 0;
            }
    EXPECT_GT(elsewhere, 0u);
    EXPECT_FALSE(SharedCellSamples::Plan().fromElsewhere(Vec3i(0, 0, 0)));
}

TEST(SharedCellSamplesHandOver, ACellClaimedElsewhereIsWaitedForUntilItIsLeftOrTheStageIsAbandoned)
{
    const Vec3f low(0.0f, 0.0f, 0.0f), high(1.0f, 1.0f, 1.0f);
    for (const bool abandon : {false, true}) {
        SCOPED_TRACE(abandon ? "abandoned" : "left");
        SharedCellSamples shared;
        PointData first = patch(-0.1f, 0.1f, 0.2f, 0.3f, 0.5f, 0.005f);
        Estimate one(first);
        const SharedCellSamples::Plan claimed = shared.plan(*one.normals, low, high);
        ASSERT_FALSE(claimed.estimated.empty());

        PointData second = patch(-0.1f, 0.1f, 0.2f, 0.3f, 0.5f, 0.005f);
        Estimate two(second);
        const SharedCellSamples::Plan waiting = shared.plan(*two.normals, low, high);
        EXPECT_TRUE(waiting.estimated.empty());
        EXPECT_TRUE(waiting.taken.empty());
        EXPECT_EQ(waiting.pending.size(), claimed.estimated.size());

        std::atomic<int> result{-1};
        std::thread waiter([&] { result = shared.wait_for_pending(waiting) ? 1 : 0; });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(result.load(), -1) << "nothing was left yet";
        one.run();
        if (abandon)
            shared.abandon();
        else
            shared.publish(first, claimed);
        waiter.join();
        EXPECT_EQ(result.load(), abandon ? 0 : 1);
        if (!abandon) {
            PointData appended = second;
            appended.resize(0);
            shared.append_taken(waiting, appended);
            EXPECT_GT(appended.size(), 0u);
        }
    }
}

}  // namespace
}  // namespace Xol
