// The normal cells of a chunk's margin that are put off: how far a cell lies beyond the store
// cell, which cells wait, and which of them the points' nearest samples still call for.
#include "Processing/MarginNormalCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Xol {
namespace {

// Normal cells of 0.1 around the store box [0, 3]^3: the box of key k spans (k -/+ 0.5) x 0.1,
// so the faces run through the middle of the cells 0 and 30.
constexpr float kSize = 0.1f;
const Vec3f kLow(0, 0, 0), kHigh(3, 3, 3);

TEST(MarginNormalCells, TheGapIsTheLargestSeparationAlongAnAxis)
{
    struct Case
    {
        const char* name;
        Vec3i cell;
        double gap;
    };
    const Case cases[] = {
        {"inside", {10, 10, 10}, -1.05},
        {"across a face", {0, 10, 10}, -0.05},
        {"first margin layer below", {-1, 10, 10}, 0.05},
        {"second margin layer below", {-2, 10, 10}, 0.15},
        {"first margin layer above", {10, 31, 10}, 0.05},
        {"beyond an edge", {-2, 31, 10}, 0.15},
        {"beyond a corner", {32, 32, -1}, 0.15},
    };
    const MarginNormalCells margin(kLow, kHigh, kSize);
    for (const Case& c : cases) EXPECT_NEAR(margin.gap(c.cell), c.gap, 1e-6) << c.name;
}

TEST(MarginNormalCells, OnlyCellsBeyondTheReachWait)
{
    const std::vector<Vec3i> cells = {{10, 10, 10}, {0, 10, 10}, {-1, 10, 10}, {-2, 10, 10}, {-2, 10, 10}, {33, 5, 5}};
    struct Case
    {
        double reach;
        std::vector<Vec3i> deferred;
    };
    const Case cases[] = {
        {1.0, {{-2, 10, 10}, {33, 5, 5}}},
        {2.0, {{33, 5, 5}}},
        {0.0, {{-1, 10, 10}, {-2, 10, 10}, {33, 5, 5}}},
    };
    for (const Case& c : cases) {
        MarginNormalCells margin(kLow, kHigh, kSize, c.reach);
        for (const Vec3i& cell : cells) margin.sort(cell);
        EXPECT_EQ(margin.deferred(), c.deferred) << "reach " << c.reach << ", a cell sorted twice waits once";
        for (const Vec3i& cell : cells)
            EXPECT_EQ(margin.putOff(cell), std::count(c.deferred.begin(), c.deferred.end(), cell) > 0);
    }
}

// Over every key of a range reaching past the margin on all sides, a cell is put off exactly
// when sorting deferred it, whatever the reach.
TEST(MarginNormalCells, PutOffIsExactlyTheDeferredCellsAcrossTheRange)
{
    for (double reach : {0.0, 0.5, 1.0, 3.0}) {
        MarginNormalCells margin(kLow, kHigh, kSize, reach);
        std::vector<Vec3i> keys;
        for (int x = -8; x <= 40; ++x)
            for (int y = -8; y <= 40; y += 3)
                for (int z : {-6, -1, 0, 1, 5, 31, 32, 33, 38}) keys.emplace_back(x, y, z);
        for (const Vec3i& key : keys) margin.sort(key);
        ASSERT_FALSE(margin.deferred().empty());
        CellMap3<char> deferred;
        for (const Vec3i& key : margin.deferred()) deferred.emplace(key, 1);
        size_t putOff = 0;
        for (const Vec3i& key : keys) {
            // Deferred are the cells more than the reach beyond the border, by their gap.
            EXPECT_EQ(deferred.contains(key), margin.gap(key) > reach * kSize + 1e-4) << "reach " << reach;
            EXPECT_EQ(margin.putOff(key), deferred.contains(key)) << "reach " << reach;
            // The cell filter's test without the look-up, for sorted cells.
            EXPECT_EQ(margin.beyondReach(key), margin.putOff(key)) << "reach " << reach;
            putOff += margin.putOff(key) ? 1 : 0;
        }
        EXPECT_EQ(putOff, deferred.size());
        // Sorting the keys again defers none twice.
        for (const Vec3i& key : keys) margin.sort(key);
        EXPECT_EQ(margin.deferred().size(), deferred.size()) << "reach " << reach;
        EXPECT_LT(putOff, keys.size());
    }
}

TEST(MarginNormalCells, TheOvershootIsTheLargestNearestDistanceBeyondThePointsDepth)
{
    const std::vector<Vec3f> points = {{1.5f, 1.5f, 1.5f}, {1.5f, 0.01f, 1.5f}, {2.98f, 1.0f, 1.0f}};
    // 0.2 - 1.5, 0.05 - 0.01 and 0.03 - 0.02.
    EXPECT_NEAR(MarginNormalCells(kLow, kHigh, kSize).overshoot(points, {0.04f, 0.0025f, 0.0009f}), 0.04, 1e-6);
    const double none = std::numeric_limits<double>::infinity();
    EXPECT_EQ(MarginNormalCells(kLow, kHigh, kSize).overshoot(points, {0.04f, -1.0f, 0.0009f}), none)
        << "a point without a nearest sample may need any cell";
    EXPECT_EQ(MarginNormalCells(kLow, kHigh, kSize).overshoot(points, {0.04f}), none);
    EXPECT_EQ(MarginNormalCells(kLow, kHigh, kSize).overshoot({}, {}), -none) << "no point needs a cell";
}

TEST(MarginNormalCells, APutOffCellIsNeededUnlessItLiesBeyondTheOvershoot)
{
    MarginNormalCells margin(kLow, kHigh, kSize, 1.0);
    for (const Vec3i& cell : {Vec3i(-2, 10, 10), Vec3i(-3, 10, 10), Vec3i(10, 10, 35)}) margin.sort(cell);
    // Gaps 0.15, 0.25 and 0.45.
    struct Case
    {
        double overshoot;
        size_t needed;
    };
    for (const Case& c : {Case{-1.0, 0}, Case{0.1, 0}, Case{0.15, 1}, Case{0.2, 1}, Case{0.3, 2},
                          Case{std::numeric_limits<double>::infinity(), 3}})
        EXPECT_EQ(margin.needed(c.overshoot).size(), c.needed) << "overshoot " << c.overshoot;
}

}  // namespace
}  // namespace Xol
