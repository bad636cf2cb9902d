// Stored forms of the space partition: new and older header, cells, damaged input.

#include "PointCloud/IO/SpacePartitionIO.h"

#include "PointFileTestUtils.h"
#include "Utils/tests/StreamCapture.h"

#include <sstream>

namespace {

using namespace Xol;
using namespace pftest;

// Builds the partition that most tests below store, damage or compare: a 3 x 2 x 2 grid with cell
// size 0.75, two levels and base voxel size 0.05. Its three cells hold three ranges, one range and
// none. Ranges are half open and the bits of a mask name the levels, so [0, 10) with 0b011 counts
// in levels 0 and 1. The order of the add_cell calls matters: DamagedStoredForms pokes at fixed
// offsets and relies on cell (0, 0, 0) being stored first.
SpacePartition sample_partition()
{
    SpacePartition p;
    p.init(Vec3d(-1.5, 2.0, 0.25), 3, 2, 2, 0.75, 2, 0.05);
    auto* a = p.add_cell(0, 0, 0);
    a->add_range(0, 10, 0b011);
    a->add_range(10, 15, 0b010);
    a->add_range(15, 17, 0);  // in no level, still stored
    auto* b = p.add_cell(2, 1, 1);
    b->add_range(17, 20, 0b001);
    p.add_cell(1, 1, 0);  // a cell without ranges
    return p;
}

// A failed write is recorded but does not stop the caller, as gtest's ASSERT macros need a
// function returning void; the caller goes on with the bytes written so far.
std::string stored(const SpacePartition& p)
{
    std::ostringstream out;
    EXPECT_TRUE(SpacePartitionIO::write(p, out));
    return out.str();
}

bool read_back(const std::string& bytes, SpacePartition& p)
{
    std::istringstream in(bytes);
    return SpacePartitionIO::read(p, in);
}

TEST(SpacePartitionIO, RoundTripRebuildsLevelListsAndIndexGrid)
{
    const SpacePartition p = sample_partition();
    const std::string bytes = stored(p);
    // Header 92 bytes; cells of 20 bytes plus 17 per range.
    EXPECT_EQ(bytes.size(), 92u + (20 + 3 * 17) + (20 + 17) + 20);
    SpacePartition q;
    ASSERT_TRUE(read_back(bytes, q));
    expect_same_partition(p, q);
    // Level 0 holds [0, 10) and [17, 20), 10 + 3 = 13 points; level 1 holds [0, 10) and [10, 15),
    // 15 points. Level 5 lies beyond the two levels and must count 0.
    EXPECT_EQ(q.level_point_count(0), 13u);
    EXPECT_EQ(q.level_point_count(1), 15u);
    EXPECT_EQ(q.level_point_count(5), 0u);
    ASSERT_NE(q.cell(2, 1, 1), nullptr);
    EXPECT_EQ(q.cell(2, 1, 1)->ranges[0].first, 17u);
    // The iterator visits the level's ranges in order and skips the mask-0 range.
    std::vector<std::uint64_t> visited;
    for (auto it = q.first_point_in_cell(q.cell(0, 0, 0), 1); it.valid; q.next_point(it))
        visited.push_back(it.point);
    EXPECT_EQ(visited.size(), 15u);
    EXPECT_EQ(visited.front(), 0u);
    EXPECT_EQ(visited.back(), 14u);
    // Cell (1, 1, 0) exists but has no ranges, so its iterator is invalid from the start.
    EXPECT_FALSE(q.first_point_in_cell(q.cell(1, 1, 0), 0).valid);
}

// Compares with bytes put together by hand: a layout change made alike in write and read would
// pass the round trip but fails here.
TEST(SpacePartitionIO, StoredBytesOfOneCell)
{
    SpacePartition p;
    p.init(Vec3d(1, 2, 3), 1, 1, 1, 4.0, 1, 0.5);
    p.add_cell(0, 0, 0)->add_range(5, 9, 1);
    LeBytes expected;
    // The older form has its origin in these first 24 bytes; the new form puts the largest double
    // there three times, followed by the version.
    const double marker = std::numeric_limits<double>::max();
    expected.put(marker).put(marker).put(marker).u32(1);
    expected.put(1.0).put(2.0).put(3.0).put(std::int32_t(1)).put(std::int32_t(1)).put(std::int32_t(1));
    expected.put(4.0).put(std::int32_t(1)).put(0.5).u64(1);
    // The cell's coordinates and range count (20 bytes), then 17 for its range: the mask, the
    // first point 5 and the end 9.
    expected.put(std::int32_t(0)).put(std::int32_t(0)).put(std::int32_t(0)).u64(1).raw({1}).u64(5).u64(9);
    const std::string bytes = stored(p);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected.data);
    EXPECT_EQ(peek<std::uint64_t>(expected.data, 0), 0x7FEFFFFFFFFFFFFFull);
}

TEST(SpacePartitionIO, OlderFormKeepsTheBaseVoxelSize)
{
    LeBytes older;
    // No marker, version or base voxel size: the header is 56 bytes instead of 92.
    older.put(1.0).put(2.0).put(3.0).put(std::int32_t(2)).put(std::int32_t(1)).put(std::int32_t(1));
    older.put(0.5).put(std::int32_t(3)).u64(1);
    // A cell's masks come as one block ahead of the pairs: [0, 4) has mask 1 and [4, 6) has mask
    // 2, which gives level 1 its 2 points.
    older.put(std::int32_t(1)).put(std::int32_t(0)).put(std::int32_t(0)).u64(2).raw({1, 2}).u64(0).u64(4).u64(4).u64(6);
    const std::string bytes(older.data.begin(), older.data.end());

    SpacePartition fresh;
    ASSERT_TRUE(read_back(bytes, fresh));
    EXPECT_EQ(fresh.base_voxel_size, 0.015);
    EXPECT_EQ(fresh.origin, Vec3d(1, 2, 3));
    EXPECT_EQ(fresh.nx, 2);
    EXPECT_EQ(fresh.levels, 3);
    EXPECT_EQ(fresh.cell_size, 0.5);
    ASSERT_NE(fresh.cell(1, 0, 0), nullptr);
    EXPECT_EQ(fresh.level_point_count(1), 2u);

    // The older form has no base voxel size, so read must leave the field alone: the fresh object
    // kept its default, this one keeps the value set beforehand.
    SpacePartition used;
    used.base_voxel_size = 0.25;
    ASSERT_TRUE(read_back(bytes, used));
    EXPECT_EQ(used.base_voxel_size, 0.25);
}

TEST(SpacePartitionIO, EmptyPartitionAtTheEndOfItsStream)
{
    SpacePartition p;
    p.init(Vec3d(0, 0, 0), 0, 0, 0, 0.0, 0, 0.015);
    // Filled beforehand, so that the test also shows read dropping the previous cells and grid.
    SpacePartition q = sample_partition();
    // The header is the whole stream here; using up its last byte must not count as a failed read.
    ASSERT_TRUE(read_back(stored(p), q));
    EXPECT_TRUE(q.cells.empty());
    EXPECT_TRUE(q.grid.empty());
}

TEST(SpacePartitionIO, EveryTruncationFails)
{
    const std::string bytes = stored(sample_partition());
    // Tries the lengths 0 to 219 of the 220 bytes; the full length is left out because it reads
    // successfully.
    for (std::size_t n = 0; n < bytes.size(); ++n)
    {
        SpacePartition q;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(read_back(bytes.substr(0, n), q)) << n;
        testing::internal::GetCapturedStdout();
    }
}

// One damaged form: damage edits a copy of the good bytes in place, and message must occur in what
// read prints. An empty message is found in any text, so those cases check only that read fails.
struct BadPartition
{
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* message;  // on standard output
};

TEST(SpacePartitionIO, DamagedStoredForms)
{
    // The last case writes at 139: past the 20 bytes of cell head, 3 masks, the first range and
    // the second range's first value. That range's end goes from 15 to 5, below its first point
    // 10.
    const std::string good = stored(sample_partition());
    // Offsets: version 24, grid 52, cell count 84, first cell 92 (range count at 104).
    const std::vector<BadPartition> cases = {
        {"version_2", [](auto& b) { poke<std::uint32_t>(b, 24, 2); }, ""},
        {"grid_negative", [](auto& b) { poke<std::int32_t>(b, 52, -3); }, ""},
        {"grid_too_large",
         [](auto& b) {
             // 2^20 * 2^20 * 2 = 2^41 cells: the product fits in 64 bits, so a check for overflow
             // alone would let it through.
             poke<std::int32_t>(b, 52, 1 << 20);
             poke<std::int32_t>(b, 56, 1 << 20);
         },
         ""},
        {"grid_product_beyond_64_bits",  // 2^30 * 2^30 * 8 = 2^63
         [](auto& b) {
             poke<std::int32_t>(b, 52, 1 << 30);
             poke<std::int32_t>(b, 56, 1 << 30);
             poke<std::int32_t>(b, 60, 8);
         },
         ""},
        {"grid_product_wraps_to_zero",  // 2^30 * 2^30 * 16 = 2^64, no cells
         [](auto& b) {
             poke<std::int32_t>(b, 52, 1 << 30);
             poke<std::int32_t>(b, 56, 1 << 30);
             poke<std::int32_t>(b, 60, 16);
             // Without cells, no cell can turn out to lie outside the grid, so the grid sizes
             // themselves have to be rejected.
             poke<std::uint64_t>(b, 84, 0);
         },
         ""},
        {"cell_count_oversized", [](auto& b) { poke<std::uint64_t>(b, 84, 1ull << 50); }, ""},
        {"cell_count_beyond_stream", [](auto& b) { poke<std::uint64_t>(b, 84, 4); }, ""},
        {"range_count_oversized", [](auto& b) { poke<std::uint64_t>(b, 104, 1ull << 60); },
         "Could not read data of cell: 0 / 3"},
        // 1085102592571150096 ranges of 17 bytes are 2^64 + 16 bytes.
        {"range_count_wraps", [](auto& b) { poke<std::uint64_t>(b, 104, 1085102592571150096ull); },
         "Could not read data of cell: 0 / 3"},
        {"cell_outside_grid", [](auto& b) { poke<std::int32_t>(b, 92, 3); }, "Could not read data of cell: 0 / 3"},
        {"range_end_before_first", [](auto& b) { poke<std::uint64_t>(b, 92 + 20 + 3 + 16 + 8, 5); },
         "Could not read data of cell: 0 / 3"},
    };
    for (const auto& tc : cases)
    {
        std::vector<std::uint8_t> bytes(good.begin(), good.end());
        tc.damage(bytes);
        SpacePartition q;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(read_back(std::string(bytes.begin(), bytes.end()), q)) << tc.name;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(tc.message), std::string::npos) << tc.name << ": " << out;
        // A failed read may leave cells behind, but no null entries among them.
        for (const auto& cell : q.cells)
            EXPECT_NE(cell, nullptr) << tc.name;
    }
}

TEST(SpacePartitionIO, ReadFile)
{
    TempFolder folder;
    SpacePartition q;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SpacePartitionIO::read_file(q, folder.file("missing.spt")));
    // A missing file is reported by the return value alone: nothing on standard output and no log
    // message.
    EXPECT_EQ(testing::internal::GetCapturedStdout() + ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "");
    const std::string bytes = stored(sample_partition());
    write_file(folder.file("p.spt"), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    // Reuses the object of the failed read, which must not disturb a later successful one.
    ASSERT_TRUE(SpacePartitionIO::read_file(q, folder.file("p.spt")));
    expect_same_partition(sample_partition(), q);
}

}  // namespace
