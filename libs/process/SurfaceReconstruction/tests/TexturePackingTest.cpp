#include "SurfaceReconstruction/TexturePacking.h"

#include "Image/ProgressBase.h"
#include "PointCloud/tests/ToolsTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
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

namespace {

struct PackRun
{
    bool ok = false;
    std::vector<TextureLayerPtr> layers;
    std::vector<std::tuple<size_t, size_t, int, int>> placements; // patch, layer, dx, dy
    std::string out, err;
    std::vector<std::string> errors; // logged
};

PackRun run_pack(int S, const std::vector<std::vector<Vec2i>>& patches, ProgressBase* progress = nullptr)
{
    std::vector<double> areas;
    for (const auto& p : patches)
        areas.push_back(double(p.size()));
    PackRun r;
    ToolsTest::LogLines log;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    r.ok = pack_texture_layers(
        S, areas, [&](size_t i) { return patches[i]; },
        [&](size_t i, size_t k, int dx, int dy) { r.placements.emplace_back(i, k, dx, dy); }, r.layers, progress);
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    r.errors = log.texts(-2);
    return r;
}

} // namespace

TEST(PackTextureLayers, EmptySetMakesNoLayerAndStillReportsCoverage)
{
    ProgressBase progress;
    PackRun r = run_pack(64, {}, &progress);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.layers.empty());
    EXPECT_EQ(progress.total(), 0u);
    EXPECT_EQ(progress.caption(), "Packing Texture");
    EXPECT_NE(r.out.find("Packing done. Coverage: 0%. #textures: 0\n"), std::string::npos) << r.out;
}

TEST(PackTextureLayers, EqualAreasGoInDecreasingIndexOrderAndOverflowOpensLayers)
{
    // Four 5 x 5 patches and one 3 x 3 in layers of 9: one 5 x 5 per layer (the last row and
    // column stay free); the 3 x 3 comes last in order but still goes beside the first one.
    std::vector<std::vector<Vec2i>> patches = {rect_pixels(0, 0, 5, 5), rect_pixels(0, 0, 5, 5),
                                               rect_pixels(0, 0, 3, 3), rect_pixels(0, 0, 5, 5),
                                               rect_pixels(0, 0, 5, 5)};
    ProgressBase progress;
    PackRun r = run_pack(9, patches, &progress);
    ASSERT_TRUE(r.ok) << r.err;
    ASSERT_EQ(r.layers.size(), 4u);
    EXPECT_EQ(r.layers[0]->patches, (std::vector<size_t>{4, 2}));
    EXPECT_EQ(r.layers[1]->patches, (std::vector<size_t>{3}));
    EXPECT_EQ(r.layers[2]->patches, (std::vector<size_t>{1}));
    EXPECT_EQ(r.layers[3]->patches, (std::vector<size_t>{0}));
    EXPECT_EQ(r.placements[1], std::make_tuple(size_t(2), size_t(0), 5, 0));
    EXPECT_EQ(r.layers[0]->width, 9);
    EXPECT_EQ(progress.current(), 5u);
    EXPECT_NE(r.out.find("packing 0 remaining. Time: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("#textures: 4"), std::string::npos);
}

TEST(PackTextureLayers, PatchThatFitsNoLayerFailsWithLayersKept)
{
    PackRun r = run_pack(8, {rect_pixels(0, 0, 2, 2), rect_pixels(0, 0, 9, 1)});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.out.find("Oversized patch: 9 x 1 vs 8 x 8"), std::string::npos);
    EXPECT_EQ(r.errors, std::vector<std::string>{"n_ramaining != sorted_patches.size()"});
    ASSERT_EQ(r.layers.size(), 2u); // the first pass placed the small one, the second nothing
    EXPECT_EQ(r.layers[0]->patches, (std::vector<size_t>{0}));
    EXPECT_TRUE(r.layers[1]->patches.empty());
    ASSERT_EQ(r.placements.size(), 1u);
    EXPECT_EQ(r.placements[0], std::make_tuple(size_t(0), size_t(0), 0, 0));
}
