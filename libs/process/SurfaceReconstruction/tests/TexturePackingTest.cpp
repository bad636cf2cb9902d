#include "SurfaceReconstruction/TexturePacking.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace Xol;

namespace {

std::vector<Vec2i> rect_pixels(int x0, int y0, int w, int h)
{
    std::vector<Vec2i> px;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            px.emplace_back(x, y);
    return px;
}

std::vector<std::pair<int, int>> spans_of(const FreeSpanList& list)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& s : list.spans())
        out.emplace_back(s.start, s.length);
    return out;
}

// Every pixel the grid reports occupied, per layer, must be exactly the union of the placed shapes.
void expect_occupied_exactly(const PackingGrid& grid, size_t k, const std::set<std::pair<int, int>>& expected)
{
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x)
            ASSERT_EQ(grid.row(k, y).occupied(x), expected.count({x, y}) == 1) << x << "," << y;
}

} // namespace

TEST(TexturePackOrder, LargestFirstEqualAreasByDecreasingIndex)
{
    EXPECT_EQ(texture_pack_order({4.0, 9.0, 4.0, 1.0, 9.0}), (std::vector<size_t>{4, 1, 2, 0, 3}));
    EXPECT_TRUE(texture_pack_order({}).empty());
}

TEST(PatchShape, RunsWidestRunAndRowOrder)
{
    // Row 5: x 2..4 and 7; row 6: x 3..6 (widest, 4); row 7: x 2..5 (also 4, later); row 8: nothing
    // between rows; row 9: x 9.
    std::vector<Vec2i> px = {{2, 5}, {3, 5}, {4, 5}, {7, 5}, {3, 6}, {4, 6}, {5, 6}, {6, 6},
                             {2, 7}, {3, 7}, {4, 7}, {5, 7}, {9, 9}, {3, 6}};
    PatchShape s(px);
    EXPECT_EQ(s.min_x(), 2);
    EXPECT_EQ(s.min_y(), 5);
    EXPECT_EQ(s.end_x(), 10);
    EXPECT_EQ(s.end_y(), 10);
    EXPECT_EQ(s.width(), 8);
    EXPECT_EQ(s.height(), 5);
    EXPECT_EQ(s.widest_run(), (PixelRun{3, 6, 4}));
    EXPECT_EQ(s.runs(5), (std::vector<PixelRun>{{2, 5, 3}, {7, 5, 1}}));
    EXPECT_TRUE(s.runs(8).empty());
    // Counts: row5 4, row6 4, row7 4, row8 0, row9 1 -> equal counts larger row first.
    EXPECT_EQ(s.row_order(), (std::vector<int>{7, 6, 5, 9, 8}));
}

TEST(FreeSpanList, TheFourOccupyCases)
{
    FreeSpanList l(20);
    l.occupy(5, 4); // strictly inside: two spans, the new one right after
    EXPECT_EQ(spans_of(l), (std::vector<std::pair<int, int>>{{0, 5}, {9, 11}}));
    EXPECT_EQ(l.span_at(12).start, 9);
    EXPECT_TRUE(l.occupied(5) && l.occupied(8) && !l.occupied(4) && !l.occupied(9));
    l.occupy(9, 3); // at the start of a span
    EXPECT_EQ(spans_of(l), (std::vector<std::pair<int, int>>{{0, 5}, {12, 8}}));
    l.occupy(17, 3); // up to the end of a span
    EXPECT_EQ(spans_of(l), (std::vector<std::pair<int, int>>{{0, 5}, {12, 5}}));
    l.occupy(0, 5); // the whole span
    EXPECT_EQ(spans_of(l), (std::vector<std::pair<int, int>>{{12, 5}}));
    EXPECT_EQ(l.span_count(), 1u);
    EXPECT_EQ(l.free_total(), 5);
    for (int p = 0; p < 12; ++p)
        EXPECT_TRUE(l.occupied(p)) << p;
}

TEST(FreeSpanList, MisuseIsRejectedAndChangesNothing)
{
    FreeSpanList l(10);
    l.occupy(3, 2);
    EXPECT_THROW(l.occupy(4, 1), std::invalid_argument); // occupied start
    EXPECT_THROW(l.occupy(1, 3), std::invalid_argument); // crosses into the occupied part
    EXPECT_THROW(l.occupy(12, 1), std::invalid_argument);
    EXPECT_EQ(spans_of(l), (std::vector<std::pair<int, int>>{{0, 3}, {5, 5}}));
    EXPECT_FALSE(l.occupied(1));
}

TEST(FreeSpanList, SortByLengthIsStable)
{
    FreeSpanList l(30);
    l.occupy(2, 1);  // (0,2) (3,27)
    l.occupy(5, 1);  // (0,2) (3,2) (6,24)
    l.occupy(10, 1); // (0,2) (3,2) (6,4) (11,19)
    l.sort_by_length();
    EXPECT_EQ(spans_of(l), (std::vector<std::pair<int, int>>{{11, 19}, {6, 4}, {0, 2}, {3, 2}}));
    l.occupy(0, 2); // removing the (former) first span after the re-ordering
    EXPECT_EQ(spans_of(l), (std::vector<std::pair<int, int>>{{11, 19}, {6, 4}, {3, 2}}));
}

TEST(PackingGrid, SinglePatchGoesToTheCorner)
{
    PackingGrid grid(16, 16);
    int dx = 0, dy = 0;
    PatchShape s(rect_pixels(100, 40, 3, 2));
    ASSERT_TRUE(grid.place(s, 0, dx, dy));
    EXPECT_EQ(dx, -100);
    EXPECT_EQ(dy, -40);
    EXPECT_EQ(grid.layer_count(), 1u);
    std::set<std::pair<int, int>> occ;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            occ.insert({x, y});
    expect_occupied_exactly(grid, 0, occ);
    EXPECT_NEAR(grid.coverage(), 100.0 * 6 / 256, 1e-9);
}

TEST(PackingGrid, LShapeTakesANestedPatchInsideItsBoundingBox)
{
    PackingGrid grid(12, 12);
    // An L: a 10 wide bottom bar (row 9) and a 1 wide left column (rows 0..8); bounding box 10 x 10.
    std::vector<Vec2i> l = rect_pixels(0, 9, 10, 1);
    for (const auto& p : rect_pixels(0, 0, 1, 9))
        l.push_back(p);
    PatchShape lshape(l);
    PatchShape square(rect_pixels(0, 0, 4, 4));
    int dx = 0, dy = 0;
    ASSERT_TRUE(grid.place(lshape, 0, dx, dy));
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    ASSERT_TRUE(grid.place(square, 0, dx, dy));
    EXPECT_EQ(dx, 1); // right beside the L's column, inside its bounding box
    EXPECT_EQ(dy, 0);
    std::set<std::pair<int, int>> occ;
    for (const auto& p : l)
        occ.insert({p[0], p[1]});
    for (int y = 0; y < 4; ++y)
        for (int x = 1; x < 5; ++x)
            occ.insert({x, y});
    expect_occupied_exactly(grid, 0, occ);
    EXPECT_EQ(grid.max_fragmentation(0), 1u);
}

TEST(PackingGrid, LastRowAndColumnStayFreeAndOversizedIsRefused)
{
    PackingGrid grid(8, 8);
    int dx = 0, dy = 0;
    EXPECT_FALSE(grid.place(PatchShape(rect_pixels(0, 0, 8, 2)), 0, dx, dy)); // as wide as the layer
    EXPECT_EQ(grid.layer_count(), 0u);
    ASSERT_TRUE(grid.place(PatchShape(rect_pixels(0, 0, 7, 7)), 0, dx, dy)); // W - 1 fits at the edge
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(grid.row(0, 7).occupied(i));
        EXPECT_FALSE(grid.row(0, i).occupied(7));
    }
    // A 1 x 1 patch no longer fits in layer 0 (last row and column are kept free): it opens layer 1.
    PatchShape dot(rect_pixels(0, 0, 1, 1));
    EXPECT_FALSE(grid.place(dot, 0, dx, dy));
    ASSERT_TRUE(grid.place(dot, 1, dx, dy));
    EXPECT_EQ(grid.layer_count(), 2u);
    EXPECT_NEAR(grid.coverage(), 100.0 * (49 + 1) / 128, 1e-9);
}

TEST(PackingGrid, ManyPatchesNeverOverlap)
{
    // Patches of mixed sizes and shapes in pack order, layer after layer, as the atlas packs them.
    std::vector<std::vector<Vec2i>> patches;
    for (int i = 0; i < 60; ++i) {
        auto px = rect_pixels(i * 3, -i, 1 + (i * 7) % 9, 1 + (i * 5) % 6);
        if (i % 4 == 0 && px.size() > 2) // carve a hole out of some patches
            px.erase(px.begin() + long(px.size() / 2));
        patches.push_back(px);
    }
    std::vector<double> areas;
    for (const auto& p : patches)
        areas.push_back(double(p.size()));
    std::vector<size_t> todo = texture_pack_order(areas);

    PackingGrid grid(20, 20);
    std::vector<std::set<std::pair<int, int>>> occ;
    for (size_t k = 0; !todo.empty(); ++k) {
        ASSERT_LT(k, 20u);
        occ.emplace_back();
        std::vector<size_t> left;
        for (size_t i : todo) {
            int dx = 0, dy = 0;
            if (!grid.place(PatchShape(patches[i]), k, dx, dy)) {
                left.push_back(i);
                continue;
            }
            for (const auto& p : patches[i]) {
                const std::pair<int, int> q{p[0] + dx, p[1] + dy};
                ASSERT_TRUE(q.first >= 0 && q.first < 19 && q.second >= 0 && q.second < 19);
                ASSERT_TRUE(occ[k].insert(q).second) << "overlap in layer " << k;
            }
        }
        ASSERT_LT(left.size(), todo.size());
        todo = left;
    }
    for (size_t k = 0; k < grid.layer_count(); ++k)
        expect_occupied_exactly(grid, k, occ[k]);
}

TEST(PackingGrid, CoverageWithoutLayersIsZero)
{
    PackingGrid grid(64, 64);
    EXPECT_EQ(grid.coverage(), 0.0);
    EXPECT_EQ(grid.max_fragmentation(0), 0u);
}
