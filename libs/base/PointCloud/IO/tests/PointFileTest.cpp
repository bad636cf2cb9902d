// The block-table point file: round trips, a hand-written file, damaged files, the loader's
// choice of form and the safe save.

#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/IO/PropertyTypeMap.h"
#include "PointCloud/IO/SpacePartitionIO.h"
#include "PointCloud/SplatDataKDTree.h"
#include "File/VectorStreamBuffer.h"

#include "PointFileTestUtils.h"
#include "Utils/tests/StreamCapture.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <zstd.h>

#include <functional>
#include <sstream>

namespace {

using namespace Xol;
using namespace pftest;
namespace fs = std::filesystem;

// Saves point clouds as block-table files, loads them back and compares, and checks the bytes on
// disk against a layout worked out by hand. A file is a 24-byte header (magic, version, entry
// count), a table of type, offset and size, and the blocks it points to. The block types seen here
// are 1 metadata, 2 property table, 3 space partition, 4 points of one cell range, 5 points of an
// unpartitioned cloud, 6 trajectory and 7 kd-tree. The damage tests save a good file, change a few
// bytes through the table positions and expect the load to fail with a message.
QByteArray properties_json(const PointData& c)
{
    QJsonObject o;
    c.cloud_properties().to_json(o);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The one-shot ZSTD_compress writes the content size into the frame header, which the loader
// needs. The buffer starts at the worst-case size and is cut to the length the call returns.
std::vector<std::uint8_t> zstd_frame(const std::vector<std::uint8_t>& content)
{
    std::vector<std::uint8_t> frame(ZSTD_compressBound(content.size()));
    frame.resize(ZSTD_compress(frame.data(), frame.size(), content.data(), content.size(), 1));
    return frame;
}

// A frame of one raw block holding `byte`, whose header claims `claimed` bytes of content.
std::vector<std::uint8_t> crafted_frame(std::uint64_t claimed, std::uint8_t byte)
{
    // The descriptor 0xE0 has its top bits at 3, for an 8-byte content size, and the
    // single-segment bit set, so no window byte follows. The block header 0x09 is binary 1001:
    // last block, type raw, size 9 >> 3 = 1. `claimed` can thus be any number while the frame
    // holds one byte.
    LeBytes b;
    b.raw({0x28, 0xB5, 0x2F, 0xFD, 0xE0});  // magic; 8-byte content size, single segment
    b.u64(claimed);
    b.raw({0x09, 0x00, 0x00, byte});  // last block, raw, 1 byte
    return b.data;
}

// Adds one to the content size recorded in the header of the zstd frame at `offset`.
void bump_content_size(std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    // The descriptor follows the 4 magic bytes and decides where the size field starts and how
    // wide it is.
    const std::uint8_t descriptor = bytes[offset + 4];
    const int fcs_flag = descriptor >> 6;
    const bool single_segment = (descriptor >> 5) & 1;
    const int dictionary_bytes[4] = {0, 1, 2, 4};
    // Between descriptor and size field lie a window byte, absent from single-segment frames, and
    // a dictionary id of 0, 1, 2 or 4 bytes.
    const std::size_t at = offset + 5 + (single_segment ? 0 : 1) + dictionary_bytes[descriptor & 3];
    // Flags 1, 2 and 3 mean 2, 4 and 8 bytes. Flag 0 means one byte in a single-segment frame and
    // no size field otherwise.
    const std::size_t width = fcs_flag == 0 ? (single_segment ? 1 : 0) : (std::size_t(1) << fcs_flag);
    // Without a size field there is nothing to damage, so the test fails here instead of changing
    // some other byte. The ASSERT macros return without a value, which is why this helper is void.
    ASSERT_GT(width, 0u);
    // Little-endian addition with carry: a byte that wraps to 0 passes the one on to the next, so
    // FF 01 becomes 00 02.
    for (std::size_t i = 0; i < width; ++i)
        if (++bytes[at + i] != 0)
            break;
}

// Appends a new block and points the first entry of that type at it.
void replace_block(std::vector<std::uint8_t>& bytes, std::uint32_t type, const std::vector<std::uint8_t>& block)
{
    const auto entries = parse_table(bytes);
    const TableEntry* e = entry_of(entries, type);
    ASSERT_NE(e, nullptr);
    // The new block will start at the present end of the file, so the size has to be read before
    // the insert below. An entry holds its type at +0, its offset at +4 and its size at +12. The
    // old block stays in the file, with this entry no longer pointing at it.
    poke<std::uint64_t>(bytes, e->position + 4, bytes.size());
    poke<std::uint64_t>(bytes, e->position + 12, block.size());
    bytes.insert(bytes.end(), block.begin(), block.end());
}

// Replaces the space-partition block (type 3) with the stored form of `partition`.
void replace_partition_block(std::vector<std::uint8_t>& bytes, const SpacePartition& partition)
{
    // The inner block ends the stream and its buffer before `stored` is compressed.
    ByteVector stored;
    {
        VectorStreamBuffer sb(stored);
        std::ostream out(&sb);
        SpacePartitionIO::write(partition, out);
    }
    replace_block(bytes, 3, zstd_frame(stored));
}

// --- round trips ------------------------------------------------------------------------------

struct RoundTripCase
{
    const char* name;
    std::size_t points;
    bool partitioned;
    bool build_kdtree;
    unsigned options;
    bool trajectory;
};

// gtest looks this up through the argument type, so it has to stay in the namespace of
// RoundTripCase. It makes failures show the case name instead of the raw bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

class PointFileRoundTrip : public testing::TestWithParam<RoundTripCase>
{
};

TEST_P(PointFileRoundTrip, LoadsWhatWasSaved)
{
    const RoundTripCase& tc = GetParam();
    TempFolder folder;
    PointData cloud = make_cloud(tc.points, 3);
    if (tc.partitioned)
        ASSERT_TRUE(partition(cloud));
    if (tc.build_kdtree)
        cloud.build_kdtree();
    if (tc.trajectory)
        set_trajectory(cloud);
    // Covers the two mixed cases: a tree without the option is not written, and the option without
    // a tree is no error and adds no block.
    const bool stores_kdtree = tc.build_kdtree && (tc.options & PointFileOptions::store_kdtree);

    const std::string path = folder.file("cloud.rbin");
    ASSERT_TRUE(PointDataIO::save_point_data(cloud, path, tc.options));

    // The table lists exactly the blocks the cloud calls for, in writer order.
    const auto bytes = read_file(path);
    const auto entries = parse_table(bytes);
    std::vector<std::uint32_t> types;
    for (const auto& e : entries)
        types.push_back(e.type);
    // Metadata and property table are present in each file, even for zero points.
    std::vector<std::uint32_t> expected = {1, 2};
    if (tc.partitioned)
    {
        expected.push_back(3);
        // A partitioned cloud has one type 4 block for each range of each cell, in cell order, in
        // place of the single type 5 block.
        for (const auto& cell : cloud.space_partition()->cells)
            expected.insert(expected.end(), cell->ranges.size(), 4);
    }
    else
        expected.push_back(5);
    if (tc.trajectory)
        expected.push_back(6);
    if (stores_kdtree)
        expected.push_back(7);
    EXPECT_EQ(types, expected);
    // Blocks follow each other without gaps, and each zstd block is one frame that records
    // its size.
    std::uint64_t position = 24;
    // A type 4 entry is 12 bytes longer because it also names its cell and range. A plain cloud
    // has three short entries, so its first block starts at 24 + 3 x 20 = 84.
    for (const auto& e : entries)
        position += e.type == 4 ? 32 : 20;
    for (const auto& e : entries)
    {
        EXPECT_EQ(e.offset, position) << "type " << e.type;
        position += e.size;
        if (e.type == 3 || e.type == 6 || e.type == 7)
        {
            // Equal sizes mean that the first frame fills the block, with no second frame and no
            // trailing bytes.
            EXPECT_EQ(ZSTD_findFrameCompressedSize(bytes.data() + e.offset, e.size), e.size);
            EXPECT_NE(ZSTD_getFrameContentSize(bytes.data() + e.offset, e.size), ZSTD_CONTENTSIZE_UNKNOWN);
        }
    }
    // The last block ends exactly at the end of the file.
    EXPECT_EQ(position, bytes.size());

    PointData loaded;
    int h = -1;
    // The target gets a property that the file does not contain, to see what loading does with it.
    loaded.add_property<float>(h, "KeptFromBefore");
    ASSERT_TRUE(PointDataIO::load_point_data(loaded, path));
    // A property the target held before stays, resized to the new count.
    ASSERT_TRUE(loaded.find_property<float>(h, "KeptFromBefore"));
    EXPECT_EQ(loaded.property<float>(h).size(), tc.points);
    // Removed again, since the saved cloud has no such property and the comparison below is
    // between the two property sets.
    loaded.remove_property(h);

    expect_same_properties(cloud, loaded);
    EXPECT_EQ(properties_json(cloud), properties_json(loaded));
    expect_same_trajectory(cloud.trajectory(), loaded.trajectory());
    ASSERT_EQ(loaded.has_space_partition(), tc.partitioned);
    if (tc.partitioned)
        expect_same_partition(*cloud.space_partition(), *loaded.space_partition());
    ASSERT_EQ(loaded.has_kdtree(), stores_kdtree);
    if (stores_kdtree)
    {
        // The restored tree answers like the one that was saved.
        for (std::size_t i = 0; i < cloud.size(); i += 97)
        {
            std::size_t a[4], b[4];
            float da[4], db[4];
            const float* query = (*cloud.points())[i].data();
            const std::size_t na = cloud.kdtree()->knn_search(query, 4, a, da);
            const std::size_t nb = loaded.kdtree()->knn_search(query, 4, b, db);
            ASSERT_EQ(na, nb);
            // Distances are compared and indices are not, because points at equal distance may
            // come back in either order.
            for (std::size_t k = 0; k < na; ++k)
                EXPECT_EQ(da[k], db[k]);
        }
    }
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores. The sets with 200000 points are there for arrays that do not fit into one
// buffer.
INSTANTIATE_TEST_SUITE_P(
    PointFile, PointFileRoundTrip,
    testing::Values(RoundTripCase{"plain", 700, false, false, 0, false},
                    RoundTripCase{"partitioned", 3000, true, false, 0, false},
                    RoundTripCase{"partitioned_kdtree_trajectory", 3000, true, true, PointFileOptions::store_kdtree, true},
                    RoundTripCase{"kdtree_built_but_not_stored", 800, false, true, 0, false},
                    RoundTripCase{"kdtree_option_without_kdtree", 800, false, false, PointFileOptions::store_kdtree, false},
                    RoundTripCase{"kdtree_stored_unpartitioned", 800, false, true, PointFileOptions::store_kdtree, false},
                    RoundTripCase{"trajectory", 800, false, false, 0, true},
                    RoundTripCase{"arrays_larger_than_a_buffer", 200000, false, false, 0, true},
                    RoundTripCase{"partitioned_larger_than_a_buffer", 200000, true, false, 0, false},
                    RoundTripCase{"zero_points", 0, false, false, PointFileOptions::store_kdtree, false},
                    RoundTripCase{"zero_points_trajectory", 0, false, false, 0, true}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

TEST(PointFile, ZeroPointsStoreOneEmptyChunkPerProperty)
{
    TempFolder folder;
    PointData cloud = make_cloud(0);
    const std::string path = folder.file("empty.bin");
    ASSERT_TRUE(PointDataIO::save_point_data(cloud, path));
    const auto bytes = read_file(path);
    const auto entries = parse_table(bytes);
    const TableEntry* points = entry_of(entries, 5);
    ASSERT_NE(points, nullptr);
    // first 0, end 0, then per property a length of 1 and Snappy's empty block (one zero byte).
    std::size_t properties = 0;
    // The entries may hold null slots, which are not stored and so are not counted.
    for (const auto* p : cloud.properties().entries)
        properties += p != nullptr;
    // 16 bytes for first and end, then 8 bytes of length and 1 byte of data per property; with two
    // properties that would be 16 + 2 x 9 = 34.
    EXPECT_EQ(points->size, 16 + properties * 9);
    EXPECT_EQ(peek<std::uint64_t>(bytes, points->offset), 0u);
    EXPECT_EQ(peek<std::uint64_t>(bytes, points->offset + 8), 0u);
    EXPECT_EQ(peek<std::uint64_t>(bytes, points->offset + 16), 1u);
    EXPECT_EQ(bytes[points->offset + 24], 0u);
}

TEST(PointFile, VerboseLinesOnLoadAndSave)
{
    TempFolder folder;
    PointData cloud = make_cloud(2000);
    ASSERT_TRUE(partition(cloud));
    // The options below ask for the tree to be stored, but it is written only if it was built
    // before the save.
    cloud.build_kdtree();
    set_trajectory(cloud);
    const std::string path = folder.file("v.rbin");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(PointDataIO::save_point_data(cloud, path, PointFileOptions::verbose | PointFileOptions::store_kdtree));
    const std::string saved = testing::internal::GetCapturedStdout();
    EXPECT_NE(saved.find("Writing PointData\n\tFile           : " + path), std::string::npos);
    EXPECT_NE(saved.find("Save PointData"), std::string::npos);
    // The tree of 2000 points is far smaller than a megabyte, so the whole-number size reads 0.
    EXPECT_NE(saved.find("    Kd-tree        : 0 MB\n"), std::string::npos);

    PointData loaded;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(PointDataIO::load_point_data(loaded, path, PointFileOptions::verbose));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Loading PointData\n\tFile           : " + path), std::string::npos);
    EXPECT_NE(out.find("Load PointData"), std::string::npos);
    EXPECT_NE(out.find("    Capture origins: 3\n"), std::string::npos);
    EXPECT_NE(out.find("    Space partition: " + std::to_string(cloud.space_partition()->num_cells()) + " cells\n"),
              std::string::npos);
    EXPECT_NE(out.find("    Kd-tree        : 0 MB\n"), std::string::npos);
    // The elapsed time varies, so just the label is matched.
    EXPECT_NE(out.find("    Time           : "), std::string::npos);
}

TEST(PointFile, StreamFormsMatchTheFileForm)
{
    // write_block_table at a position other than 0: offsets count from the magic.
    PointData cloud = make_cloud(300);
    // Three foreign bytes come first. Offsets counted from the start of the stream would be 3 too
    // large: the first block has offset 84 but lies at stream position 87.
    ByteVector buffer = {0xAA, 0xBB, 0xCC};
    {
        VectorStreamBuffer sb(buffer, 3);
        std::ostream out(&sb);
        ASSERT_TRUE(PointDataIO::write_block_table(cloud, out));
    }
    VectorStreamBuffer sb(buffer, 3);
    std::istream in(&sb);
    // Reading has to begin at the magic, because the reader takes its current position as the
    // origin of the offsets.
    in.seekg(3);
    PointData loaded;
    ASSERT_TRUE(PointDataIO::read_block_table(loaded, in));
    expect_same_properties(cloud, loaded);
}

// --- a file written by hand ---------------------------------------------------------------------

// Metadata {"CloudProperties": {}, "Version": 1} as CBOR.
std::vector<std::uint8_t> fixture_metadata()
{
    LeBytes b;
    // A CBOR text starts with 0x60 plus its length, so 0x6F announces the 15 letters of
    // CloudProperties and 0x67 the 7 of Version. 0xA2 opens a map of two pairs, 0xA0 is an empty
    // map. That makes 1 + 16 + 1 + 8 + 1 = 27 bytes.
    b.raw({0xA2, 0x6F}).text("CloudProperties").raw({0xA0, 0x67}).text("Version").raw({0x01});
    return b.data;
}

// {"PropertyTable": [{"STDPropType": {"type": "int", "value": "21"},
//                     "name": {"type": "string", "value": "FilterBits"}}]} as CBOR.
std::vector<std::uint8_t> fixture_property_table()
{
    LeBytes b;
    // 0xA1 is a map with one pair and 0x81 an array with one element, so a second property would
    // change this byte as well. Keys stand in byte order, capitals first, which puts STDPropType
    // before name; the byte comparison depends on that order.
    b.raw({0xA1, 0x6D}).text("PropertyTable").raw({0x81, 0xA2});
    b.raw({0x6B}).text("STDPropType").raw({0xA2, 0x64}).text("type").raw({0x63}).text("int");
    b.raw({0x65}).text("value").raw({0x62}).text("21");
    b.raw({0x64}).text("name").raw({0xA2, 0x64}).text("type").raw({0x66}).text("string");
    b.raw({0x65}).text("value").raw({0x6A}).text("FilterBits");
    return b.data;
}

// Points 0..3 of FilterBits {1, 2, 3}: one chunk, Snappy literal block 03 08 01 02 03.
std::vector<std::uint8_t> fixture_points()
{
    LeBytes b;
    // First point 0, end 3 (not included), chunk length 5, then the chunk. In Snappy 03 is the
    // unpacked length and 08 the tag of a literal of three bytes, (3 - 1) << 2 = 8.
    b.u64(0).u64(3).u64(5).raw({0x03, 0x08, 0x01, 0x02, 0x03});
    return b.data;
}

TEST(PointFileFixture, WriterProducesTheHandWrittenBytes)
{
    // The sizes are checked on their own first, since the offsets in the table below are sums of
    // them and a slip in a helper would otherwise show as a difference deep in the file.
    ASSERT_EQ(fixture_metadata().size(), 27u);
    ASSERT_EQ(fixture_property_table().size(), 83u);
    ASSERT_EQ(fixture_points().size(), 29u);
    LeBytes file;
    file.raw({0xD4, 0x14, 0x94, 0xB7, 0xC8, 0x3A, 0x2D, 0x93}).u64(1).u64(3);
    // The table ends at 24 + 3 x 20 = 84, where the metadata starts. The next blocks follow at 84
    // + 27 = 111 and 111 + 83 = 194, and the file ends at 194 + 29 = 223.
    file.u32(1).u64(84).u64(27);
    file.u32(2).u64(111).u64(83);
    file.u32(5).u64(194).u64(29);
    file.raw(fixture_metadata()).raw(fixture_property_table()).raw(fixture_points());
    ASSERT_EQ(file.size(), 223u);

    PointData cloud;
    int h = -1;
    cloud.add_property<unsigned char>(h, "FilterBits");
    cloud.resize(3);
    // Assigning replaces the whole array, so the list must have as many values as the resize above
    // set.
    cloud.property<unsigned char>(h) = {1, 2, 3};
    TempFolder folder;
    const std::string path = folder.file("fixture.rbin");
    ASSERT_TRUE(PointDataIO::save_point_data(cloud, path));
    // An exact comparison: a change of key order, number width, block order or compression of this
    // small chunk would fail it, even if the result still loaded.
    EXPECT_EQ(read_file(path), file.data);
}

TEST(PointFileFixture, BlocksInAnyOrderWithUnknownEntries)
{
    // Version 2; entries of type 0 and 9 (20 bytes each); blocks stored in reverse order.
    LeBytes file;
    // Five entries move the first block to 24 + 5 x 20 = 124, and the others follow at 124 + 29 =
    // 153 and 153 + 83 = 236. The points come first in both table and file although they cannot be
    // unpacked without the property table, so the loader has to go by type and not by position.
    file.raw({0xD4, 0x14, 0x94, 0xB7, 0xC8, 0x3A, 0x2D, 0x93}).u64(2).u64(5);
    file.u32(0).u64(0).u64(0);
    file.u32(5).u64(124).u64(29);
    file.u32(9).u64(7).u64(7);
    file.u32(2).u64(153).u64(83);
    file.u32(1).u64(236).u64(27);
    file.raw(fixture_points()).raw(fixture_property_table()).raw(fixture_metadata());
    ASSERT_EQ(file.size(), 263u);
    TempFolder folder;
    const std::string path = folder.file("any_order.data");   // the extension does not matter
    write_file(path, file.data);

    PointData cloud;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(PointDataIO::load_point_data(cloud, path));
    // Two entries have an unknown type, but the line appears once. Their offsets and sizes point
    // at nothing useful and must not make the load fail.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unhandled case\n");
    ASSERT_EQ(cloud.size(), 3u);
    ASSERT_GE(cloud.filter_bits_handle(), 0);
    EXPECT_EQ(*cloud.filter_bits(), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_TRUE(cloud.has_only_identity_pose());
    EXPECT_FALSE(cloud.has_space_partition());
}

// --- damaged files ------------------------------------------------------------------------------

struct DamageCase
{
    const char* name;
    bool partitioned;  // start from a partitioned file (with poses and kd-tree), else a plain one
    // Changes the bytes of a valid file in place. It may also shorten or extend them.
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* message;  // expected on standard error, may be empty
};

// Returns the nth entry of a type, counted from 0; nth goes down only on entries of that type,
// because the type is tested first. A missing entry throws, so a damage function cannot poke at a
// wrong place unnoticed. The result is a copy, as the parsed table lives only inside the loop.
TableEntry entry(const std::vector<std::uint8_t>& bytes, std::uint32_t type, std::size_t nth = 0)
{
    for (const auto& e : parse_table(bytes))
        if (e.type == type && nth-- == 0)
            return e;
    throw std::runtime_error("no entry");
}

std::vector<DamageCase> damage_cases()
{
    using V = std::vector<std::uint8_t>;
    // A case without a message text checks the refusal and the line with the file path, nothing
    // more. Setting a type to 9 hides an entry from the loader, which makes its block count as
    // missing.
    return {
        {"header_truncated", false, [](V& b) { b.resize(20); }, ""},
        {"table_truncated", false, [](V& b) { b.resize(24 + 30); }, ""},
        {"last_block_truncated", true, [](V& b) { b.pop_back(); }, "read_byte_array(): bad stream"},
        {"entry_count_oversized", false, [](V& b) { poke<std::uint64_t>(b, 16, 1ull << 40); }, "cannot fit the file"},
        {"entry_count_max", false, [](V& b) { poke<std::uint64_t>(b, 16, ~0ull); }, "cannot fit the file"},
        {"metadata_size_oversized", false,
         [](V& b) { poke<std::uint64_t>(b, entry(b, 1).position + 12, 1ull << 62); }, "read_byte_array(): bad stream"},
        {"offset_plus_size_overflows", false,
         [](V& b) {
             // The offset becomes 2^64 - 5. Adding the size 16 wraps around to 11, which looks
             // like a position inside the file, so a check on the plain sum would let it through.
             poke<std::uint64_t>(b, entry(b, 2).position + 4, ~0ull - 4);
             poke<std::uint64_t>(b, entry(b, 2).position + 12, 16);
         },
         "read_byte_array(): bad stream"},
        {"metadata_short", false,
         [](V& b) { poke<std::uint64_t>(b, entry(b, 1).position + 12, entry(b, 1).size - 1); }, ""},
        {"property_table_short", false,
         [](V& b) { poke<std::uint64_t>(b, entry(b, 2).position + 12, entry(b, 2).size - 2); }, ""},
        {"metadata_twice", false, [](V& b) { poke<std::uint32_t>(b, entry(b, 2).position, 1); }, ""},
        {"points_block_missing", false, [](V& b) { poke<std::uint32_t>(b, entry(b, 5).position, 9); }, ""},
        {"points_end_oversized", false,
         [](V& b) { poke<std::uint64_t>(b, entry(b, 5).offset + 8, 1ull << 50); }, "larger than the data"},
        {"points_end_overflows", false,
         [](V& b) { poke<std::uint64_t>(b, entry(b, 5).offset + 8, ~0ull); }, "larger than the data"},
        {"points_end_before_first", false,
         [](V& b) {
             // With first 9 and end 2 the unsigned difference wraps to 2^64 - 7 points, so the
             // order has to be tested before subtracting.
             poke<std::uint64_t>(b, entry(b, 5).offset, 9);
             poke<std::uint64_t>(b, entry(b, 5).offset + 8, 2);
         },
         "before first point"},
        {"points_block_size_differs", false,
         [](V& b) { poke<std::uint64_t>(b, entry(b, 5).position + 12, entry(b, 5).size - 1); }, ""},
        {"chunk_length_oversized", false,
         [](V& b) { poke<std::uint64_t>(b, entry(b, 5).offset + 16, 1ull << 40); }, "read_byte_array(): bad stream"},
        {"chunk_length_short", false,
         [](V& b) {
             // The block starts with first and end, 8 bytes each, so the length of the first
             // property's chunk is at +16 and its data at +24.
             const std::size_t at = entry(b, 5).offset + 16;
             poke<std::uint64_t>(b, at, peek<std::uint64_t>(b, at) - 1);
         },
         "read_byte_array(): data uncompress failed. Compressed size = "},
        {"chunk_of_wrong_length", false,
         [](V& b) { b[entry(b, 5).offset + 24] += 1; }, "read_byte_array(): data uncompress failed"},
        {"partition_frame_truncated", true,
         [](V& b) { poke<std::uint64_t>(b, entry(b, 3).position + 12, entry(b, 3).size - 3); }, ""},
        {"partition_content_size_wrong", true,
         [](V& b) { bump_content_size(b, entry(b, 3).offset); }, "read_byte_array(): zstd error: "},
        {"crafted_frame_shorter_than_claimed", true, [](V& b) { replace_block(b, 6, crafted_frame(70, 1)); },
         "read_byte_array(): zstd error: "},
        {"zstd_claims_huge_content", true, [](V& b) { replace_block(b, 6, crafted_frame(1ull << 40, 7)); },
         "cannot hold"},
        {"zstd_without_content_size", true,
         [](V& b) {
             // A well-formed frame with descriptor 0: no content size and no single segment, so
             // 0x50 is the window byte. The block holds one raw byte. The loader has no size to
             // unpack to and refuses the frame.
             V frame = {0x28, 0xB5, 0x2F, 0xFD, 0x00, 0x50, 0x09, 0x00, 0x00, 0x01};
             replace_block(b, 7, frame);
         },
         ""},
        {"trajectory_unparsable", true,
         [](V& b) {
             // The frame around this content is valid, so unpacking succeeds and the failure comes
             // from the trajectory reader, which reports the leading 5 as the format.
             LeBytes t;
             t.u32(5).u64(1);
             replace_block(b, 6, zstd_frame(t.data));
         },
         "Unsupported file format: 5"},
        {"kdtree_unparsable", true, [](V& b) { replace_block(b, 7, zstd_frame(V(100, 0x55))); }, ""},
        {"partition_grid_oversized", true,
         [](V& b) {
             SpacePartition p;
             // 100000 cubed is 10^15 cells, too many for memory and for 32 bits. The load has to
             // refuse the grid before making room for it.
             p.nx = p.ny = p.nz = 100000;  // stored only; never built here
             replace_partition_block(b, p);
         },
         ""},
        {"partition_range_beyond_file", true,
         [](V& b) {
             SpacePartition p;
             p.init(Vec3d(0, 0, 0), 1, 1, 1, 1.0, 1, 0.015);
             // The cell claims points up to 2^45, while the cloud behind this file has 500. The
             // claim has to be measured against the file size before arrays are resized.
             p.add_cell(0, 0, 0)->add_range(0, 1ull << 45, 1);
             replace_partition_block(b, p);
         },
         "cannot fit the file"},
        {"partition_range_size_wraps", true,
         [](V& b) {
             // The last point times the bytes per point just past 2^64: a few bytes once wrapped.
             PropertyTypeMap table;
             // The wrap depends on the exact bytes per point, so the value is taken from a cloud
             // built by the same helper as the damaged one.
             table.fromCloud(make_cloud(1));
             const std::uint64_t per_point = table.bytes_per_point();
             SpacePartition p;
             p.init(Vec3d(0, 0, 0), 1, 1, 1, 1.0, 1, 0.015);
             // With 10 bytes per point this would be 1844674407370955162 points; times 10 that is
             // 2^64 + 4, which wraps to 4 and seems to fit any file. The check must therefore hold
             // without relying on the product.
             p.add_cell(0, 0, 0)->add_range(0, ~0ull / per_point + 1, 1);
             replace_partition_block(b, p);
         },
         "cannot fit the file"},
        {"cell_block_missing", true, [](V& b) { poke<std::uint32_t>(b, entry(b, 4, 1).position, 9); }, ""},
        {"cell_block_twice", true,
         [](V& b) {
             // Entries of type 4 carry the cell at +20 and the range at +28. Copying both from the
             // first entry gives two blocks for one range and leaves another range without any.
             const std::size_t at = entry(b, 4, 1).position;
             const TableEntry first = entry(b, 4, 0);
             poke<std::uint64_t>(b, at + 20, first.cell);
             poke<std::uint32_t>(b, at + 28, first.range);
         },
         ""},
        {"cell_block_first_point_differs", true,
         [](V& b) {
             // The block repeats the first point of its range. Moved by one, it no longer agrees
             // with the space partition, although table and sizes are still right.
             const std::size_t at = entry(b, 4, 1).offset;
             poke<std::uint64_t>(b, at, peek<std::uint64_t>(b, at) + 1);
         },
         ""},
    };
}

class PointFileDamage : public testing::TestWithParam<DamageCase>
{
};

TEST_P(PointFileDamage, LoadFailsCleanly)
{
    const DamageCase& tc = GetParam();
    TempFolder folder;
    PointData cloud = make_cloud(500, 11);
    if (tc.partitioned)
    {
        ASSERT_TRUE(partition(cloud));
        cloud.build_kdtree();
        set_trajectory(cloud);
    }
    const std::string path = folder.file("damaged.rbin");
    // The option has no effect for the plain cloud, which has no tree, so both kinds of case can
    // share this call.
    ASSERT_TRUE(PointDataIO::save_point_data(cloud, path, PointFileOptions::store_kdtree));
    {
        // The undamaged file has to load first; otherwise a broken save would make each case below
        // pass for the wrong reason.
        PointData check;
        ASSERT_TRUE(PointDataIO::load_point_data(check, path));
    }
    std::vector<std::uint8_t> bytes = read_file(path);
    tc.damage(bytes);
    write_file(path, bytes);

    PointData loaded;
    testing::internal::CaptureStderr();
    // Standard output is captured as well, to keep lines such as the one about unknown types out
    // of the test output; its text is dropped.
    testing::internal::CaptureStdout();
    const bool ok = PointDataIO::load_point_data(loaded, path);
    testing::internal::GetCapturedStdout();
    const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_FALSE(ok);
    // The line with the path is required in all cases, wherever in the file the loader gave up.
    EXPECT_NE(err.find("Error reading file: " + path), std::string::npos) << err;
    EXPECT_NE(err.find(tc.message), std::string::npos) << err;
    // For this case the poses are checked too: a trajectory that could not be parsed must leave
    // the cloud with the identity pose alone.
    if (std::string(tc.name) == "trajectory_unparsable")
        EXPECT_TRUE(loaded.has_only_identity_pose());
}

// Prints the name, as the damage function in the struct has no readable form.
void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(PointFile, PointFileDamage, testing::ValuesIn(damage_cases()),
                         [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// --- choosing the form, saving safely -------------------------------------------------------------

TEST(PointFileLoad, MissingRangeDataFileIsReportedTwice)
{
    TempFolder folder;
    const std::string path = folder.file("missing.rbin");
    PointData cloud;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PointDataIO::load_point_data(cloud, path));
    // The whole text is compared, so the message must come exactly twice and with nothing else
    // around it.
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()),
              "Could not open file: " + path + "\nCould not open file: " + path + "\n");
}

TEST(PointFileLoad, ExtensionCaseAndUnknownExtensions)
{
    TempFolder folder;
    LeBytes not_a_point_file;
    // Eight bytes, as long as the magic but with other values. The name alone must not make a file
    // count as a block table, in capitals or not.
    not_a_point_file.u32(1).u32(0);
    for (const char* name : {"a.BIN", "a.RBIN", "a.xyz", "short.rbin"})
    {
        const std::string path = folder.file(name);
        // short.rbin gets three bytes, fewer than the magic has, so the test for the form also
        // meets a file that ends too early.
        refused_load_error(path, std::string(name) == "short.rbin" ? std::vector<std::uint8_t>{1, 2, 3} : not_a_point_file.data);
        EXPECT_FALSE(PointDataIO::is_block_table_file(path));
    }
}

TEST(PointFileSave, FailedSaveKeepsTheExistingFile)
{
    TempFolder folder;
    const std::string path = folder.file("keep.bin");
    PointData good = make_cloud(100);
    ASSERT_TRUE(PointDataIO::save_point_data(good, path));
    // The bytes of the good file are kept for the comparison after the failed save over the same
    // path.
    const auto before = read_file(path);

    // A two-component float array cannot be stored: the save fails half way.
    PointData bad = make_cloud(100);
    int h = -1;
    // The property table accepts this type, and the failure comes later, when the array itself is
    // written. By then part of the output exists, which is what puts the old file at risk.
    bad.add_property<Vec2f>(h, "UV");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PointDataIO::save_point_data(bad, path));
    const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_NE(err.find("save_point_data_in_range() unknown property type when writing array: UV"), std::string::npos);
    EXPECT_NE(err.find("Error writing file: " + path), std::string::npos);
    EXPECT_EQ(read_file(path), before);
    // The folder must hold the kept file and nothing else, so a failed save may not leave a partly
    // written file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);

    testing::internal::CaptureStderr();
    // The cloud is good here and the folder is missing, so the save ends at opening the file, with
    // that single message.
    EXPECT_FALSE(PointDataIO::save_point_data(good, folder.file("no/such/folder/x.bin")));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Cannot open file: " + folder.file("no/such/folder/x.bin") + "\n");
}

TEST(PointFileSave, PropertyWithoutTypeCodeFailsTheSave)
{
    TempFolder folder;
    PointData cloud = make_cloud(10);
    int h = -1;
    // Unlike the UV array above, this type has no code for the property table, so the save fails
    // while the table is being built.
    cloud.add_property<std::uint64_t>(h, "UIndices64");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PointDataIO::save_point_data(cloud, folder.file("x.rbin")));
    const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_NE(err.find("PropertyTypeMap::fromCloud() could not determine property type: UIndices64"), std::string::npos)
        << err;
}

TEST(PointFileTable, FindTreatsDuplicatesAsMissing)
{
    using BT = PointDataIO::BlockTable;
    BT table;
    table.add(std::make_unique<BT::BlockMetadata>());
    // A cell block is identified by its cell and range together, here cell 3 with range 1. Range 2
    // is added twice on purpose.
    table.add(std::make_unique<BT::BlockSPCellPoints>(3, 1));
    table.add(std::make_unique<BT::BlockSPCellPoints>(3, 2));
    table.add(std::make_unique<BT::BlockSPCellPoints>(3, 2));
    // A null block is accepted as a slot of the table; the searches below have to step over it.
    table.add(nullptr);
    EXPECT_NE(table.find(BT::BlockMetadata()), nullptr);
    EXPECT_NE(table.find(BT::BlockSPCellPoints(3, 1)), nullptr);
    // Two blocks match, so neither can be chosen and the result is the same as for a missing
    // block.
    EXPECT_EQ(table.find(BT::BlockSPCellPoints(3, 2)), nullptr);
    // Cell 1 with range 3 is not cell 3 with range 1: the two numbers are compared in their
    // places.
    EXPECT_EQ(table.find(BT::BlockSPCellPoints(1, 3)), nullptr);
    EXPECT_EQ(table.find(BT::BlockPoints()), nullptr);
    EXPECT_TRUE(table.set_extent(BT::BlockSPCellPoints(3, 1), 100, 7));
    EXPECT_EQ(table.find(BT::BlockSPCellPoints(3, 1))->offset, 100u);
    // An extent is refused when its block is not unique, so neither of the two duplicates is
    // changed.
    EXPECT_FALSE(table.set_extent(BT::BlockSPCellPoints(3, 2), 1, 1));
    // 24 bytes of header, 20 for the metadata entry, 3 x 32 for the cell entries and 20 for the
    // null slot, which counts like a plain entry: 160 in all.
    EXPECT_EQ(table.stored_bytes(), 24u + 20 + 3 * 32 + 20);
}

}  // namespace
