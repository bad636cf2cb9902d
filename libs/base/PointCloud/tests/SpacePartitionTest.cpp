/*
 * Tests the division of a point cloud into cubic cells on a grid, where the points of a cell are
 * sorted into ranges that share a mask of detail levels. compute_space_partition fills a partition
 * and an order, from new position to original index, and leaves the cloud alone;
 * build_space_partition also reorders the cloud and stores the partition in it. The helpers build
 * random clouds labelled with the original indices and check the structure from those labels.
 * Later tests compare thread counts and sparse clouds, and those that change the OpenMP thread
 * count set it back.
 */
#include "PointCloud/PointData.h"
#include "PointCloud/SpacePartition.h"
#include "PointCloud/SpacePartitioner.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <set>

using namespace Xol;

namespace {

// Random points in a box, with unit normals, and labels holding the original index.
PointData random_part_cloud(size_t n, float extent, unsigned seed, bool with_normals = true)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-extent, extent);
    std::normal_distribution<float> g(0.0f, 1.0f);
    PointData c;
    c.request_points();
    if (with_normals)
        c.request_normals();
    int h = -1;
    c.add_property<int>(h, "Labels");
    c.resize(n);
    // C++ does not fix the order in which the arguments of Vec3f draw from rng, so a seed need not
    // give the same coordinates with every compiler.
    for (size_t i = 0; i < n; ++i) {
        (*c.points())[i] = Vec3f(u(rng), u(rng), u(rng) * 0.3f);
        if (with_normals) {
            Vec3f nrm(g(rng), g(rng), g(rng));
            (*c.normals())[i] = nrm.normalize_cond();
        }
        (*c.labels())[i] = int(i);
    }
    return c;
}

// Mask of every point position from the ranges.
std::vector<int> masks_by_position(const SpacePartition& p, size_t n)
{
    // -1 marks a position that no range covers, which also lets the check below notice a position
    // met twice.
    std::vector<int> mask(n, -1);
    for (const auto& cell : p.cells)
        for (const auto& r : cell->ranges)
            for (std::uint64_t i = r.first; i < r.last; ++i) {
                EXPECT_EQ(mask[i], -1) << "point " << i << " in two ranges";
                mask[i] = r.mask;
            }
    return mask;
}

// The structural promises of a partitioned cloud.
void check_partitioned(const PointData& c, size_t n, int levels, double slack = 1e-4)
{
    // A failing ASSERT leaves only this helper, and the calling test goes on. The cloud must carry
    // labels 0 to n - 1, as random_part_cloud writes them.
    ASSERT_TRUE(c.has_space_partition());
    const SpacePartition& p = *c.space_partition();
    ASSERT_EQ(c.size(), n);
    // Every original point exactly once.
    std::vector<int> labels = *c.labels();
    std::sort(labels.begin(), labels.end());
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(labels[i], int(i));
    // Cells follow each other; ranges tile each cell; masks ascend inside a cell; points lie
    // in their cell (with a little slack for the float keys).
    std::uint64_t next = 0;
    for (const auto& cell : p.cells) {
        ASSERT_FALSE(cell->ranges.empty());
        // The lookup through the grid must lead back to this very object, so grid and cell list
        // agree.
        EXPECT_EQ(p.cell(cell->grid_index[0], cell->grid_index[1], cell->grid_index[2]), cell.get());
        const Vec3d lo = p.cell_min(cell->grid_index[0], cell->grid_index[1], cell->grid_index[2]);
        const Vec3d hi = p.cell_max(cell->grid_index[0], cell->grid_index[1], cell->grid_index[2]);
        int last_mask = -1;
        for (const auto& r : cell->ranges) {
            // Ranges are half open, and next runs on across cells. A gap or an overlap anywhere
            // breaks this equality, and the final next == n shows that no point is left over.
            ASSERT_EQ(r.first, next);
            ASSERT_LT(r.first, r.last);
            // Strictly ascending masks mean that a cell has at most one range per mask. The value
            // starts again at -1 for the next cell.
            ASSERT_GT(int(r.mask), last_mask);
            // Bit 0 is level 0, the full cloud, so it is set in all masks. With three levels the
            // possible masks are 1, 3, 5 and 7, below 1 << 3 = 8.
            ASSERT_TRUE(r.mask & 1);
            ASSERT_LT(int(r.mask), 1 << levels);
            last_mask = r.mask;
            next = r.last;
            for (std::uint64_t i = r.first; i < r.last; ++i) {
                const Vec3f& q = (*c.points())[i];
                for (int a = 0; a < 3; ++a) {
                    ASSERT_GE(q[a], lo[a] - slack);
                    ASSERT_LE(q[a], hi[a] + slack);
                }
            }
        }
    }
    EXPECT_EQ(next, n);
    EXPECT_EQ(p.level_point_count(0), n);
}

}  // namespace

TEST(SpacePartitionTest, DefaultsAndInit)
{
    SpacePartition p;
    EXPECT_EQ(p.base_voxel_size, 0.015);
    EXPECT_EQ(p.nx + p.ny + p.nz, 0);
    EXPECT_TRUE(p.grid.empty());
    p.init(Vec3d(1, 2, 3), 2, 3, 4, 0.5, 3, 0.02);
    EXPECT_EQ(p.grid.size(), 24u);
    EXPECT_TRUE(std::all_of(p.grid.begin(), p.grid.end(), [](int v) { return v == -1; }));
    // Both are (1.5, 2.5, 3.5). Exact comparison works because multiples of 0.5 have no rounding
    // in binary.
    EXPECT_EQ(p.cell_max(0, 0, 0), p.cell_min(1, 1, 1));
    EXPECT_EQ(p.cell_min(1, 0, 0), Vec3d(1.5, 2, 3));
    EXPECT_EQ(p.cell_center(0, 0, 0), Vec3d(1.25, 2.25, 3.25));
}

TEST(SpacePartitionTest, CellLookupChecksOnlyTheLinearIndex)
{
    SpacePartition p;
    p.init(Vec3d(0, 0, 0), 3, 2, 1, 1.0, 1, 0.015);
    SpacePartition::Cell* c010 = p.add_cell(0, 1, 0);
    SpacePartition::Cell* c200 = p.add_cell(2, 0, 0);
    EXPECT_EQ(p.cell(0, 1, 0), c010);
    EXPECT_EQ(p.cell(3, 0, 0), c010);  // (nx, 0, 0) is linear index 3 = (0, 1, 0)
    EXPECT_EQ(p.cell(2, 0, 0), c200);
    // The linear index is -1 here, outside the grid. The next lookup is inside but has no cell,
    // and (0, 0, 5) lies past the six positions; all three give null.
    EXPECT_EQ(p.cell(-1, 0, 0), nullptr);
    EXPECT_EQ(p.cell(1, 0, 0), nullptr);
    EXPECT_EQ(p.cell(0, 0, 5), nullptr);
    // A grid position stores the place of its cell in the cell list, in order of adding: (0, 1, 0)
    // came first and has 0, although its position is the higher one.
    EXPECT_EQ(p.grid[3], 0);
    EXPECT_EQ(p.grid[2], 1);
}

TEST(SpacePartitionTest, LevelListsCountsAndIterator)
{
    SpacePartition p;
    p.init(Vec3d(0, 0, 0), 1, 1, 1, 1.0, 2, 0.015);
    SpacePartition::Cell* c = p.add_cell(0, 0, 0);
    c->add_range(0, 3, 0);   // in no level
    c->add_range(3, 13, 0b011);
    c->add_range(13, 18, 0b010);
    // There are eight lists whatever number of levels init was given, one for each bit a mask can
    // have. They hold indices of ranges, not of points.
    EXPECT_EQ(c->level_lists.size(), 8u);
    EXPECT_EQ(c->level_lists[0], (std::vector<std::uint64_t>{1}));
    EXPECT_EQ(c->level_lists[1], (std::vector<std::uint64_t>{1, 2}));
    // Level 0 has only the range 3 to 13, which makes 10 points; level 1 adds 13 to 18, which
    // makes 15.
    EXPECT_EQ(p.level_point_count(0), 10u);
    EXPECT_EQ(p.level_point_count(1), 15u);
    EXPECT_EQ(p.level_point_count(5), 0u);

    std::vector<std::uint64_t> visited;
    // The iterator passes over the first range, whose mask is 0, and moves from the second to the
    // third without a break, giving 3 to 17.
    for (auto it = p.first_point_in_cell(c, 1); it.valid; p.next_point(it))
        visited.push_back(it.point);
    std::vector<std::uint64_t> expected;
    for (std::uint64_t i = 3; i < 18; ++i)
        expected.push_back(i);
    EXPECT_EQ(visited, expected);
    EXPECT_FALSE(p.first_point_in_cell(c, 4).valid);

    SpacePartition copy(p);
    p.cells[0]->add_range(18, 20, 1);
    // The copy owns its cells: the range added to the original afterwards does not reach it, and
    // its grid leads to its own cell.
    EXPECT_EQ(copy.cells[0]->ranges.size(), 3u);
    EXPECT_EQ(copy.level_point_count(1), 15u);
    EXPECT_NE(copy.cell(0, 0, 0), p.cell(0, 0, 0));
    EXPECT_EQ(SpacePartition::level_bit(3), 8);
    // Bits 0 to 7 are all there is, so level 8 gives 0, a mask that matches no range, and not 256.
    EXPECT_EQ(SpacePartition::level_bit(8), 0);
}

TEST(SpacePartitionerTest, SingleLevelKeepsIndexOrderPerCell)
{
    // The cloud has no normals. One level is accepted without them, while the three levels of
    // RefusesBadInputAndLeavesTheCloud are not.
    PointData c = random_part_cloud(3000, 5.0f, 1, false);
    SpacePartitionParams params;
    params.levels = 1;
    params.cell_size = 2.0f;
    ASSERT_TRUE(c.build_space_partition(params));
    check_partitioned(c, 3000, 1);
    for (const auto& cell : c.space_partition()->cells) {
        ASSERT_EQ(cell->ranges.size(), 1u);
        EXPECT_EQ(cell->ranges[0].mask, 1);
        // One level means one mask, so there is nothing to sort by inside a cell and the points
        // must keep their original order.
        for (std::uint64_t i = cell->ranges[0].first + 1; i < cell->ranges[0].last; ++i)
            ASSERT_LT((*c.labels())[i - 1], (*c.labels())[i]);
    }
    int h = -1;
    // The bit mask property is only a working store for the computation and must not stay in the
    // cloud.
    EXPECT_FALSE(c.find_property<unsigned char>(h, "SpacePartitionerBitmask"));
}

TEST(SpacePartitionerTest, OneCellAndCellBoundaries)
{
    PointData c;
    c.request_points();
    c.resize(3);
    *c.points() = {Vec3f(0.5f, 0, 0), Vec3f(0.49f, 0, 0), Vec3f(0.2f, 0.1f, 0)};
    SpacePartitionParams params;
    params.levels = 1;
    params.cell_size = 1.0f;
    SpacePartition p;
    std::vector<size_t> order;
    ASSERT_TRUE(compute_space_partition(params, c, p, order));
    // x = 0.5 goes to the upper cell (key 1), 0.49 to key 0.
    EXPECT_EQ(p.nx, 2);
    EXPECT_EQ(p.ny, 1);
    EXPECT_EQ(p.nz, 1);
    // Cells are centred on multiples of the cell size: key 0 covers -0.5 to 0.5, and key 1 starts
    // at 0.5. The grid origin is therefore the lower corner of key 0, not the smallest point.
    EXPECT_FLOAT_EQ(float(p.origin[0]), -0.5f);
    ASSERT_NE(p.cell(1, 0, 0), nullptr);
    const auto& upper = p.cell(1, 0, 0)->ranges;
    ASSERT_EQ(upper.size(), 1u);
    EXPECT_EQ(upper[0].last - upper[0].first, 1u);
    EXPECT_EQ(order[upper[0].first], 0u);
    // The cloud itself is not reordered by the computation.
    EXPECT_EQ((*c.points())[0], Vec3f(0.5f, 0, 0));

    // With coordinates within 0.4 of zero all points fall into key 0, which reaches to 0.5, so the
    // grid has a single cell.
    PointData one = random_part_cloud(500, 0.4f, 2);
    params.levels = 3;
    ASSERT_TRUE(one.build_space_partition(params));
    const SpacePartition& q = *one.space_partition();
    EXPECT_EQ(q.nx * q.ny * q.nz, 1);
    EXPECT_EQ(q.cells.size(), 1u);
    check_partitioned(one, 500, 3);
}

TEST(SpacePartitionerTest, BaseVoxelSizeDividesTheCell)
{
    PointData c = random_part_cloud(10, 1.0f, 3);
    SpacePartitionParams params;
    params.base_voxel_size = 0.02f;
    params.cell_size = 2.0f;
    params.levels = 3;
    SpacePartition p;
    std::vector<size_t> order;
    ASSERT_TRUE(compute_space_partition(params, c, p, order));
    // The voxel edge doubles per level, so the top level has 0.02 * 4 = 0.08, and 2.0 / 0.08 = 25
    // fit a cell. The requested size can stay; the tolerance is for the float 0.02f.
    EXPECT_NEAR(p.base_voxel_size, 0.02, 1e-7);
    EXPECT_EQ(p.levels, 3);
    EXPECT_EQ(p.cell_size, 2.0);

    // A requested size larger than the cell is limited to one top-level voxel per cell.
    params.base_voxel_size = 100.0f;
    ASSERT_TRUE(compute_space_partition(params, c, p, order));
    // One top-level voxel has the edge of the cell, 2.0. Two halvings down to level 0 give 0.5.
    EXPECT_NEAR(p.base_voxel_size, 0.5, 1e-7);
}

TEST(SpacePartitionerTest, ThinWallKeepsBothFaces)
{
    // Level 1 voxel edge 1.0 (cell 2, two levels, requested 0.5): all points share a voxel.
    PointData c;
    c.request_points();
    c.request_normals();
    c.resize(6);
    for (int k = 0; k < 3; ++k) {
        (*c.points())[k] = Vec3f(-0.01f, 0.1f * (k + 1), 0.0f);
        (*c.normals())[k] = Vec3f(-1, 0, 0);
        (*c.points())[3 + k] = Vec3f(0.02f, 0.1f * (k + 1), 0.0f);
        (*c.normals())[3 + k] = Vec3f(1, 0, 0);
    }
    SpacePartitionParams params;
    params.base_voxel_size = 0.5f;
    params.cell_size = 2.0f;
    params.levels = 2;
    SpacePartition p;
    std::vector<size_t> order;
    ASSERT_TRUE(compute_space_partition(params, c, p, order));
    ASSERT_EQ(p.cells.size(), 1u);
    std::set<size_t> level1;
    // Mask bit 2 is level 1, and order turns a position in the partition back into the index used
    // above.
    for (const auto& r : p.cells[0]->ranges)
        if (r.mask & 2)
            for (auto i = r.first; i < r.last; ++i)
                level1.insert(order[i]);
    EXPECT_EQ(level1, (std::set<size_t>{0, 3}));  // the closest point of each face

    // A third orientation makes the voxel keep only its closest representative.
    c.resize(7);
    (*c.points())[6] = Vec3f(0.0f, 0.4f, 0.0f);
    (*c.normals())[6] = Vec3f(0, 1, 0);
    // The earlier call did not reorder the cloud, so index 6 is the new point. p and order are
    // handed in again, and their old content must be replaced, not added to.
    ASSERT_TRUE(compute_space_partition(params, c, p, order));
    level1.clear();
    for (const auto& r : p.cells[0]->ranges)
        if (r.mask & 2)
            for (auto i = r.first; i < r.last; ++i)
                level1.insert(order[i]);
    // Points 0 and 3 share y = 0.1, but 0 has |x| = 0.01 against 0.02, so it is the closest one.
    // The lone point 6 at y = 0.4 gets no place of its own.
    EXPECT_EQ(level1, (std::set<size_t>{0}));
}

TEST(SpacePartitionerTest, ModesOnRandomClouds)
{
    for (int mode : {int(SpacePartitionParams::BASE), int(SpacePartitionParams::PREVIOUS)}) {
        PointData c = random_part_cloud(20000, 6.0f, 7);
        c.build_kdtree();
        SpacePartitionParams params;
        params.levels = 5;
        params.cell_size = 2.0f;
        params.base_voxel_size = 0.05f;
        params.filter_mode = mode;
        ASSERT_TRUE(c.build_space_partition(params));
        // Building the partition moves the points, so a tree built over the old order would refer
        // to wrong ones and has to go.
        EXPECT_FALSE(c.has_kdtree());
        check_partitioned(c, 20000, 5);
        const SpacePartition& p = *c.space_partition();
        // Coarser levels hold fewer points.
        for (int l = 1; l < 5; ++l)
            EXPECT_LE(p.level_point_count(l), p.level_point_count(l - 1)) << "mode " << mode << " level " << l;
        EXPECT_GT(p.level_point_count(4), 0u);
        EXPECT_LT(p.level_point_count(1), 20000u);
        // m & (m + 1) is 0 only when the set bits run from bit 0 without a gap: 7 & 8 = 0, but 5 &
        // 6 = 4. In this mode a point of a coarse level is thus also in all finer ones.
        if (mode == SpacePartitionParams::PREVIOUS) {
            // Nested levels: a mask is always 2^k - 1.
            for (int m : masks_by_position(p, c.size()))
                ASSERT_EQ(m & (m + 1), 0) << m;
        }
    }
}

TEST(SpacePartitionerTest, RefusesBadInputAndLeavesTheCloud)
{
    SpacePartitionParams params;
    params.levels = 3;
    params.cell_size = 2.0f;
    struct Case
    {
        const char* what;
        std::function<void(PointData&, SpacePartitionParams&)> spoil;
    };
    // Cases spoil either the cloud or the parameters. Nine levels are one more than a mask has
    // bits for, and missing normals matter only because params asks for three levels.
    const Case cases[] = {
        {"no normals", [](PointData& c, SpacePartitionParams&) { c.remove_property(c.normals_handle()); }},
        {"NaN", [](PointData& c, SpacePartitionParams&) { (*c.points())[5][1] = std::numeric_limits<float>::quiet_NaN(); }},
        {"infinity", [](PointData& c, SpacePartitionParams&) { (*c.points())[7][2] = -std::numeric_limits<float>::infinity(); }},
        {"far outlier", [](PointData& c, SpacePartitionParams&) { (*c.points())[3] = Vec3f(3e6f, 3e6f, 3e6f); }},
        {"huge coordinate", [](PointData& c, SpacePartitionParams&) { (*c.points())[3] = Vec3f(3e30f, 0, 0); }},
        {"zero levels", [](PointData&, SpacePartitionParams& p) { p.levels = 0; }},
        {"nine levels", [](PointData&, SpacePartitionParams& p) { p.levels = 9; }},
        {"zero cell", [](PointData&, SpacePartitionParams& p) { p.cell_size = 0.0f; }},
        {"NaN voxel", [](PointData&, SpacePartitionParams& p) { p.base_voxel_size = std::nanf(""); }},
        {"tiny voxel", [](PointData&, SpacePartitionParams& p) { p.base_voxel_size = 1e-12f; }},
        {"mode", [](PointData&, SpacePartitionParams& p) { p.filter_mode = 5; }},
    };
    for (const Case& k : cases) {
        PointData c = random_part_cloud(100, 3.0f, 11);
        // The parameters are copied for each case, so what one case spoils does not reach the
        // next.
        SpacePartitionParams prm = params;
        k.spoil(c, prm);
        c.build_kdtree();
        const std::vector<int> labels = *c.labels();
        const size_t num_entries = c.properties().entries.size();
        EXPECT_FALSE(c.build_space_partition(prm)) << k.what;
        EXPECT_FALSE(c.has_space_partition()) << k.what;
        // On success the tree is dropped, so finding it here shows that a refusal comes before
        // anything in the cloud is given up.
        EXPECT_TRUE(c.has_kdtree()) << k.what;
        EXPECT_EQ(*c.labels(), labels) << k.what;
        // The entry count notices any property left behind by an aborted run, whatever its name.
        EXPECT_EQ(c.properties().entries.size(), num_entries) << k.what;
        int h = -1;
        EXPECT_FALSE(c.find_property<unsigned char>(h, "SpacePartitionerBitmask")) << k.what;
    }
}

TEST(SpacePartitionerTest, EmptyCloudAndSetPartition)
{
    PointData empty;
    SpacePartitionParams params;
    params.levels = 4;
    // This cloud has no properties at all, not even points or normals, yet four levels are
    // accepted: with no points the result is a partition without cells.
    ASSERT_TRUE(empty.build_space_partition(params));
    EXPECT_TRUE(empty.space_partition()->cells.empty());

    PointData c = random_part_cloud(200, 2.0f, 5);
    c.build_kdtree();
    const std::vector<int> labels = *c.labels();
    // The partition is stored as given. One without cells is taken for 200 points, and neither
    // order nor tree changes, so it is up to the caller that partition and point order belong
    // together.
    c.set_space_partition(*empty.space_partition());
    EXPECT_TRUE(c.has_space_partition());
    EXPECT_TRUE(c.has_kdtree());
    EXPECT_EQ(*c.labels(), labels);

    // The copy of a cloud copies its partition.
    ASSERT_TRUE(c.build_space_partition(params));
    testing::internal::CaptureStderr();
    PointData d(c);
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    ASSERT_TRUE(d.has_space_partition());
    // Different addresses but equal cell counts: the copied cloud has a partition of its own.
    EXPECT_NE(d.space_partition(), c.space_partition());
    EXPECT_EQ(d.space_partition()->cells.size(), c.space_partition()->cells.size());
}

TEST(SpacePartitionerTest, SelectVoxelRepresentativesNeedsItsProperty)
{
    PointData c = random_part_cloud(10, 1.0f, 9);
    std::vector<size_t> out;
    testing::internal::CaptureStderr();
    // The function writes its choice into the bit mask property and does not create it, so the
    // caller has to add it first.
    EXPECT_FALSE(select_voxel_representatives(c, {0, 1, 2}, out, 0.5f, 1));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Could not get Bitmask property. \n");
    int h = -1;
    c.add_property<unsigned char>(h, "SpacePartitionerBitmask");
    EXPECT_TRUE(select_voxel_representatives(c, {0, 1, 2}, out, 100.0f, 2));
    EXPECT_FALSE(out.empty());
    // Level 2 is bit 1 << 2 = 4. The chosen points must have it set in the property as well as
    // being listed in out.
    for (size_t i : out)
        EXPECT_EQ(c.property<unsigned char>(h)[i] & 4, 4);
    // Index 99 is past the ten points, and the call returns false for it.
    EXPECT_FALSE(select_voxel_representatives(c, {0, 99}, out, 1.0f, 1));
}

TEST(SpacePartitionerTest, VerboseReportLinesInOrder)
{
    // 25000 points are enough for progress lines at both 0 and 20000; the total shown is the last
    // index, 24999.
    PointData c = random_part_cloud(25000, 3.0f, 13);
    SpacePartitionParams params;
    params.levels = 3;
    params.cell_size = 2.0f;
    params.base_voxel_size = 0.02f;
    params.filter_mode = SpacePartitionParams::PREVIOUS;
    SpacePartition p;
    std::vector<size_t> order;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(compute_space_partition(params, c, p, order, true));
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(out.rfind("Computing space partition\n"
                        "\tNum points             : 25000\n"
                        "\tCellsize               : 2\n"
                        "\tLOD Levels             : 3\n"
                        "\tVoxel size at base     : 0.02 (requested=0.02)\n"
                        "\tFilter mode            : PREVIOUS\n",
                        0),
              0u)
        << out;
    // A line that starts with a carriage return is written over the one before it, and the
    // trailing blanks cover what a longer one left.
    const std::string blanks(34, ' ');
    const std::string cells = std::to_string(p.cells.size());
    const std::string last_cell = std::to_string(p.cells.size() - 1);
    // Each piece must follow the one before it.
    const std::vector<std::string> pieces = {
        "\r\tAllocate voxels(pass 1): 0 / 24999" + blanks,
        "\r\tAllocate voxels(pass 1): 20000 / 24999" + blanks,
        "\r\tAllocate voxels(pass 2): 0 / 24999" + blanks,
        "\r\tAllocate voxels(pass 2): 20000 / 24999" + blanks,
        "\r\tProgress cell partition: 24999 / 24999" + blanks + "\n",
        "\tAllocated voxels       : " + cells + "\n",
        "\tTime for cell partition: ",
        "\tGrid dimension         : " + std::to_string(p.nx) + " " + std::to_string(p.ny) + " " +
            std::to_string(p.nz) + "\n",
        "\tTime to build cell info: ",
        "\tTime for grid filtering: ",
        "\r\tComputing cell order   : " + last_cell + " / " + last_cell + blanks + "\n",
        "\r\tTime to get cell order : ",
    };
    // Searching on from the end of the last match enforces the order but allows other text in
    // between. The pieces with times stop before the number, which differs from run to run.
    size_t at = 0;
    for (const std::string& piece : pieces) {
        const size_t found = out.find(piece, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << piece << "\n" << out;
        at = found + piece.size();
    }

    // BASE mode names itself.
    params.filter_mode = SpacePartitionParams::BASE;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(compute_space_partition(params, c, p, order, true));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("\tFilter mode            : BASE\n"), std::string::npos);
}

// A cell of many points is worked on by all threads together: the order and the ranges must
// be those of one thread, in both filter modes, with thin walls (two-sided voxels), mixed
// voxels and several cells of which one is large.
TEST(SpacePartitionerTest, LargeCellSharedByThreadsGivesTheOneThreadResult)
{
    // The thread count outlives the test, so the old value is kept to be set again.
    const int threads = omp_get_max_threads();
    for (int mode : {int(SpacePartitionParams::BASE), int(SpacePartitionParams::PREVIOUS)}) {
        PointData c = random_part_cloud(150000, 3.0f, 11);
        // A thin wall with both faces, and a few points in further cells.
        for (size_t i = 0; i < 40000; ++i) {
            (*c.points())[i][2] = 0.001f * float(i % 3);
            (*c.normals())[i] = Vec3f(0.0f, 0.0f, i % 2 ? 1.0f : -1.0f);
        }
        for (size_t i = 40000; i < 40100; ++i)
            (*c.points())[i] += Vec3f(20.0f, 0.0f, 0.0f);
        SpacePartitionParams params;
        params.levels = 4;
        params.cell_size = 20.0f;
        params.base_voxel_size = 0.04f;
        params.filter_mode = mode;
        SpacePartition one, many;
        std::vector<size_t> oneOrder, manyOrder;
        omp_set_num_threads(1);
        ASSERT_TRUE(compute_space_partition(params, c, one, oneOrder));
        omp_set_num_threads(4);
        ASSERT_TRUE(compute_space_partition(params, c, many, manyOrder));
        // Set back before the comparisons, so a failing one cannot leave later tests on four
        // threads.
        omp_set_num_threads(threads);
        // Cells of 20 centred on 0 reach to 10 and hold the whole cloud, while the 100 points
        // moved by 20 lie between 17 and 23, in the next cell.
        ASSERT_EQ(one.cells.size(), 2u);
        EXPECT_EQ(oneOrder, manyOrder) << "mode " << mode;
        ASSERT_EQ(one.cells.size(), many.cells.size());
        // Equal orders do not prove equal ranges: the same sequence of points could be cut in
        // other places or carry other masks.
        for (size_t k = 0; k < one.cells.size(); ++k) {
            const auto& a = one.cells[k]->ranges;
            const auto& b = many.cells[k]->ranges;
            ASSERT_EQ(a.size(), b.size()) << "mode " << mode << " cell " << k;
            for (size_t r = 0; r < a.size(); ++r) {
                EXPECT_EQ(a[r].first, b[r].first);
                EXPECT_EQ(a[r].last, b[r].last);
                EXPECT_EQ(a[r].mask, b[r].mask);
            }
        }
        for (int l = 1; l < 4; ++l) {
            EXPECT_EQ(one.level_point_count(l), many.level_point_count(l)) << "mode " << mode << " level " << l;
            EXPECT_LT(one.level_point_count(l), one.level_point_count(l - 1));
        }
    }
}

// A large cloud's partition does not depend on the thread count: cells that come back late in
// the cloud, and cells first met near its end, get the numbers of one thread (cell order, the
// order of the points, the ranges), and a failure names the first bad point of the cloud.
TEST(SpacePartitionerTest, CellsOfLargeCloudsAreNumberedAsOnOneThread)
{
    const int threads = omp_get_max_threads();
    // Random order over many cells: most cells are met in every block.
    PointData c = random_part_cloud(200000, 6.0f, 17);
    // A few cells only at the end.
    for (size_t i = 199900; i < 200000; ++i)
        (*c.points())[i] += Vec3f(30.0f + float(i % 3) * 2.0f, 0.0f, 0.0f);
    SpacePartitionParams params;
    params.levels = 3;
    params.cell_size = 1.0f;
    params.base_voxel_size = 0.05f;
    SpacePartition one;
    std::vector<size_t> oneOrder;
    omp_set_num_threads(1);
    ASSERT_TRUE(compute_space_partition(params, c, one, oneOrder));
    // Neither 3 nor 7 divides 200000, so the threads cannot get equal shares and the cuts fall at
    // different points.
    for (const int t : {3, 7}) {
        SpacePartition many;
        std::vector<size_t> manyOrder;
        omp_set_num_threads(t);
        ASSERT_TRUE(compute_space_partition(params, c, many, manyOrder));
        EXPECT_EQ(oneOrder, manyOrder) << t << " threads";
        ASSERT_EQ(one.cells.size(), many.cells.size());
        for (size_t k = 0; k < one.cells.size(); ++k) {
            // Comparing by position checks the numbering of the cells, not just that both runs
            // found the same set.
            ASSERT_EQ(one.cells[k]->grid_index, many.cells[k]->grid_index) << t << " threads, cell " << k;
            const auto& a = one.cells[k]->ranges;
            const auto& b = many.cells[k]->ranges;
            ASSERT_EQ(a.size(), b.size());
            for (size_t r = 0; r < a.size(); ++r) {
                EXPECT_EQ(a[r].first, b[r].first);
                EXPECT_EQ(a[r].last, b[r].last);
                EXPECT_EQ(a[r].mask, b[r].mask);
            }
        }
    }
    // Bad points in a late and an early block: the early one is reported.
    (*c.points())[190000][0] = std::numeric_limits<float>::quiet_NaN();
    (*c.points())[70001][1] = std::numeric_limits<float>::infinity();
    // In four equal shares of 50000 the bad points would lie in the second and the fourth.
    // Whichever thread finishes first, the lowest index has to be the one reported.
    for (const int t : {1, 4}) {
        omp_set_num_threads(t);
        SpacePartition p;
        std::vector<size_t> order;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(compute_space_partition(params, c, p, order));
        const std::string err = testing::internal::GetCapturedStderr();
        // The " at" behind the number keeps a longer index such as 700010 from matching.
        EXPECT_NE(err.find("point 70001 at"), std::string::npos) << t << " threads: " << err;
    }
    omp_set_num_threads(threads);
}

// Sparse clouds far apart in space: a scan of a thousand points over kilometres (as a terrain
// scan exported in map coordinates), two tight clusters kilometres apart, a line, one point far
// from the origin, a room with one far stray point, and a coordinate near the float range with
// one level (the crop preview's partition). Each is partitioned: every point once, in the box of
// its cell, the cells the requested size times a power of two, grown only as far as the grid
// needs (at most 2^20 positions, or 64 per occupied cell, never beyond the partition's largest
// grid) and not at all for a compact cloud.
TEST(SpacePartitionerTest, SparseCloudsFarApartGetAGridOfTheirSize)
{
    struct Case
    {
        const char* what;
        std::function<std::vector<Vec3f>()> points;
        int levels;
        bool grows;
    };
    const auto grid_scan = [] {
        // 15 x 71 returns over 3.36 x 4.64 km and 180 m of height, 637 km and 849 km from the
        // origin.
        std::vector<Vec3f> pts;
        // With cells of 2 the grid would need about 1680 x 2317 x 90 positions, some 350 million,
        // for at most 1065 occupied cells.
        for (int i = 0; i < 15; ++i)
            for (int j = 0; j < 71; ++j)
                pts.emplace_back(635620.0f + 240.0f * i, 848900.0f + 66.2f * j, 406.6f + float((i * 7 + j * 3) % 180));
        return pts;
    };
    // Odd points get the offset, which makes two clusters of 2000. A zero offset leaves them all
    // in one room.
    const auto clusters = [](Vec3f offset) {
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(-1.5f, 1.5f);
        std::vector<Vec3f> pts;
        for (int i = 0; i < 4000; ++i)
            pts.emplace_back(Vec3f(u(rng), u(rng), u(rng)) + (i % 2 ? offset : Vec3f(0, 0, 0)));
        return pts;
    };
    // grows tells whether the cells must end up larger than the requested 2. Clusters 1e6 apart
    // along x still do: about 500000 x 3 x 3 is 4.5 million positions, above 2^20.
    const Case cases[] = {
        {"grid scan 3.4 x 4.6 km", grid_scan, 3, true},
        {"two clusters 5 km apart", [&] { return clusters(Vec3f(3000, 4000, 20)); }, 3, true},
        {"two clusters 2000 km apart", [&] { return clusters(Vec3f(1.2e6f, 1.6e6f, 1000)); }, 3, true},
        {"two clusters 1000 km apart along x", [&] { return clusters(Vec3f(1e6f, 0, 0)); }, 3, true},
        {"line of 5000 points over 50 km along x",
         [] {
             std::vector<Vec3f> pts;
             // About 25000 x 1 x 1 positions stay below 2^20 = 1048576, so a long extent alone
             // does not enlarge the cells.
             for (int i = 0; i < 5000; ++i) pts.emplace_back(10.0f * i, 0.0f, 0.0f);
             return pts;
         },
         3, false},
        {"diagonal line of 5000 points over 60 km",
         [] {
             std::vector<Vec3f> pts;
             // The same number of points along a diagonal spans about 20000 x 15000 x 25
             // positions, or 7.5 billion, and does enlarge them.
             for (int i = 0; i < 5000; ++i) pts.emplace_back(8.0f * i, 6.0f * i, 0.01f * i);
             return pts;
         },
         3, true},
        {"one point far away", [] { return std::vector<Vec3f>{Vec3f(7e5f, 8e5f, 300)}; }, 3, false},
        {"a room and a stray point 30 km away",
         [&] {
             std::vector<Vec3f> pts = clusters(Vec3f(0, 0, 0));
             // One stray point coarsens the cells of the whole room, as the grid has a single cell
             // size.
             pts.emplace_back(21000.0f, 21000.0f, 3000.0f);
             return pts;
         },
         3, true},
        {"a compact room", [&] { return clusters(Vec3f(4, 3, 0)); }, 3, false},
        {"a coordinate of 3e30 with one level",
         [] {
             // One level is needed here: with three levels a coordinate of 3e30 is refused, as the
             // "huge coordinate" case shows.
             return std::vector<Vec3f>{Vec3f(0, 0, 0), Vec3f(1, 1, 1), Vec3f(3e30f, 0, 0)};
         },
         1, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<Vec3f> pts = k.points();
        PointData c;
        c.request_points();
        c.request_normals();
        int h = -1;
        c.add_property<int>(h, "Labels");
        c.resize(pts.size());
        for (size_t i = 0; i < pts.size(); ++i) {
            (*c.points())[i] = pts[i];
            (*c.normals())[i] = Vec3f(0, 0, 1);
            (*c.labels())[i] = int(i);
        }
        SpacePartitionParams params;
        params.levels = k.levels;
        params.cell_size = 2.0f;
        params.base_voxel_size = 0.01f;
        ASSERT_TRUE(c.build_space_partition(params));
        const SpacePartition& p = *c.space_partition();
        // Float spacing grows with the coordinate: near 850000 it is 0.0625, far above the default
        // slack of 1e-4. The slack passed to check_partitioned therefore scales with the farthest
        // point.
        double far = 0.0;
        for (const Vec3f& q : pts)
            far = std::max(far, double(std::abs(q[0]) + std::abs(q[1]) + std::abs(q[2])));
        check_partitioned(c, pts.size(), k.levels, 1e-6 * far + 1e-4);
        // Widening the first factor makes the whole product 64 bit; large grid dimensions could
        // overflow an int.
        const std::int64_t positions = std::int64_t(p.nx) * p.ny * p.nz;
        EXPECT_LE(positions, SpacePartition::kMaxGridPositions);
        // The limit per occupied cell takes over above 16384 cells, since 64 * 16384 = 2^20.
        EXPECT_LE(positions, std::max<std::int64_t>(std::int64_t(1) << 20, 64 * std::int64_t(p.num_cells())));
        const double growth = p.cell_size / 2.0;
        // Rounding the logarithm gives back only powers of two: 8 stays 8, while 6 has log2 of
        // about 2.58 and would come back as 8.
        EXPECT_EQ(growth, std::exp2(std::round(std::log2(growth)))) << p.cell_size;
        EXPECT_EQ(growth > 1.0, k.grows) << p.cell_size;
        // Grown no further than needed: the cells of half the size would make too large a grid.
        if (growth > 1.0) {
            SpacePartition half;
            std::vector<size_t> order;
            SpacePartitionParams smaller = params;
            smaller.cell_size = float(p.cell_size / 2.0);
            EXPECT_TRUE(compute_space_partition(smaller, c, half, order));
            // Asking for half the final size must lead to the final size again, so exactly one
            // doubling is needed from there. The build has reordered c by now, which does not
            // change its extent.
            EXPECT_EQ(half.cell_size, p.cell_size) << "the requested size is not kept when its grid is too large";
        }
    }
}
