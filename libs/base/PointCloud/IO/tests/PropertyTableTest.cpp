// The property table and point-range blocks of the point file, and the byte arrays in them.

#include "PointCloud/IO/PropertyTypeMap.h"

#include "PointFileTestUtils.h"
#include "Utils/tests/StreamCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sstream>

namespace {

using namespace Xol;
using namespace pftest;

// EXPECT is used because ASSERT cannot leave a function that returns a value; after a failure the
// table is still returned.
PropertyTypeMap table_of(const PointData& cloud)
{
    PropertyTypeMap table;
    EXPECT_TRUE(table.fromCloud(cloud));
    return table;
}

TEST(PropertyTable, FromCloudAndJsonForm)
{
    PointData cloud;
    int h = -1;
    cloud.add_property<Vec3f>(h, "Points");
    // An empty name is allowed, and the entry then has no "name" member at all.
    cloud.add_property<unsigned char>(h, "");
    cloud.add_property<std::int64_t>(h, "Ids");
    cloud.remove_property(0);  // an empty slot is skipped
    const PropertyTypeMap table = table_of(cloud);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_FALSE(table[0].contains("name"));
    EXPECT_EQ(PropertyTypeMap::entry_code(table[0]), 21);
    EXPECT_EQ(PropertyTypeMap::entry_name(table[1]), "Ids");
    // One byte for the unsigned char plus eight for the 64-bit integer; the removed Vec3f no
    // longer counts.
    EXPECT_EQ(table.bytes_per_point(), 9u);
    // The exact text fixes the stored form: codes are written as strings. QJsonObject keeps its
    // keys sorted, which puts "STDPropType" before "name".
    EXPECT_EQ(QJsonDocument(table.toTable()).toJson(QJsonDocument::Compact),
              R"({"PropertyTable":[{"STDPropType":{"type":"int","value":"21"}},)"
              R"({"STDPropType":{"type":"int","value":"27"},"name":{"type":"string","value":"Ids"}}]})");

    // The same object is filled again and again below, so the later checks also show that
    // fromTable() drops the earlier entries.
    PropertyTypeMap back;
    ASSERT_TRUE(back.fromTable(table.toTable()));
    EXPECT_EQ(back.size(), 2u);
    // Codes as JSON numbers are accepted; a member that is no array gives an empty table.
    const QJsonObject numeric = QJsonDocument::fromJson(
        R"({"PropertyTable":[{"STDPropType":{"type":"int","value":3},"name":{"type":"string","value":"T"}}]})").object();
    ASSERT_TRUE(back.fromTable(numeric));
    EXPECT_EQ(PropertyTypeMap::entry_code(back[0]), 3);
    ASSERT_TRUE(back.fromTable(QJsonDocument::fromJson(R"({"PropertyTable": 5})").object()));
    EXPECT_TRUE(back.empty());
    // Unlike a member of the wrong kind, a missing "PropertyTable" is an error, and so is an entry
    // with an unknown type name.
    EXPECT_FALSE(back.fromTable(QJsonObject()));
    EXPECT_FALSE(back.fromTable(QJsonDocument::fromJson(R"({"PropertyTable":[{"x":{"type":"what","value":1}}]})").object()));
}

TEST(PropertyTable, StorableCodes)
{
    // Pairs of type code and element size in bytes.
    const std::vector<std::pair<int, std::uint64_t>> storable = {{0, 4},  {2, 12}, {3, 8},  {5, 24}, {6, 4},
                                                                 {12, 1}, {15, 4}, {16, 8}, {18, 2}, {20, 6},
                                                                 {21, 1}, {23, 3}, {27, 8}};
    // The loop runs from one below the lowest listed code to one above the highest. A code that is
    // not listed, such as 1, must give size 0, while 20 must give 6.
    for (int code = -1; code <= 28; ++code)
    {
        std::uint64_t expected = 0;
        for (const auto& s : storable)
            if (s.first == code)
                expected = s.second;
        EXPECT_EQ(PropertyTypeMap::stored_element_size(code), expected) << code;
    }
}

TEST(PointRange, ChunkBoundariesWithASmallChunkSize)
{
    // With chunks of 16 bytes and one byte per point, these sizes cover no data, one byte short of
    // a chunk, a full chunk, one byte over, and two full chunks with a rest of 8.
    for (std::size_t n : {0u, 15u, 16u, 17u, 40u})
    {
        PointData cloud;
        int h = -1;
        cloud.add_property<unsigned char>(h, "B");
        cloud.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            cloud.property<unsigned char>(h)[i] = static_cast<unsigned char>(i * 7);
        const PropertyTypeMap table = table_of(cloud);
        ByteArrayCodec codec(16);
        std::ostringstream out;
        // The range is half open, so 0 to n covers the whole cloud.
        ASSERT_TRUE(save_point_data_in_range(cloud, table, out, 0, n, codec));
        const std::string block = out.str();
        const std::vector<std::uint8_t> bytes(block.begin(), block.end());
        // Chunks: ceil(n / 16), at least one; each u64 length plus its Snappy block.
        const std::size_t chunks = std::max<std::size_t>(1, (n + 15) / 16);
        // The first 16 bytes hold the begin and end of the range as two 64-bit values.
        std::size_t position = 16;
        for (std::size_t k = 0; k < chunks; ++k)
            position += 8 + peek<std::uint64_t>(bytes, position);
        // Walking the chunk lengths must end exactly at the end of the block, with no bytes left
        // over.
        EXPECT_EQ(position, bytes.size()) << n;
        // The index steps over the range, the first chunk with its length, and the length of the
        // second chunk. A Snappy block starts with its uncompressed length, so the byte found
        // there is the 1 remaining point.
        if (n == 17)
            EXPECT_EQ(bytes[16 + 8 + peek<std::uint64_t>(bytes, 16) + 8], 1u);  // second chunk: 1 byte

        // The target starts without properties or points, so the load has to create both from the
        // table and the range.
        PointData loaded;
        std::istringstream in(block);
        ASSERT_TRUE(load_point_data_in_range(loaded, table, in, codec)) << n;
        expect_same_properties(cloud, loaded);
        // The load must stop right behind the block, so that a reader could go on with whatever
        // follows in the stream.
        EXPECT_EQ(std::size_t(in.tellg()), block.size());
    }
}

TEST(PointRange, EmptyTableStillCarriesTheRange)
{
    PointData cloud;
    PropertyTypeMap table;
    ByteArrayCodec codec;
    std::ostringstream out;
    cloud.resize(12);
    // Ten points are saved, but the range is stored as 2 to 12.
    ASSERT_TRUE(save_point_data_in_range(cloud, table, out, 2, 12, codec));
    EXPECT_EQ(out.str().size(), 16u);
    PointData loaded;
    std::istringstream in(out.str());
    ASSERT_TRUE(load_point_data_in_range(loaded, table, in, codec));
    // The cloud grows to the end of the range, 12, and not to the number of points in it, 10.
    EXPECT_EQ(loaded.size(), 12u);
}

TEST(PointRange, RangesInAnyOrderGrowTheCloud)
{
    PointData cloud = make_cloud(30);
    const PropertyTypeMap table = table_of(cloud);
    ByteArrayCodec codec;
    std::ostringstream late, early;
    // The two ranges meet at point 10 and together cover the cloud without a gap or an overlap.
    ASSERT_TRUE(save_point_data_in_range(cloud, table, late, 10, 30, codec));
    ASSERT_TRUE(save_point_data_in_range(cloud, table, early, 0, 10, codec));
    PointData loaded;
    std::istringstream a(late.str()), b(early.str());
    // The later range is loaded first, so points 0 to 9 exist before their data arrives.
    ASSERT_TRUE(load_point_data_in_range(loaded, table, a, codec));
    EXPECT_EQ(loaded.size(), 30u);
    ASSERT_TRUE(load_point_data_in_range(loaded, table, b, codec));
    // A range that ends at 10 must not shrink a cloud of 30 points.
    EXPECT_EQ(loaded.size(), 30u);
    expect_same_properties(cloud, loaded);
}

TEST(PointRange, SameNameOtherTypeAddsASecondProperty)
{
    PointData cloud;
    int h = -1;
    cloud.add_property<float>(h, "Value");
    cloud.resize(3);
    cloud.property<float>(h) = {1, 2, 3};
    const PropertyTypeMap table = table_of(cloud);
    ByteArrayCodec codec;
    std::ostringstream out;
    ASSERT_TRUE(save_point_data_in_range(cloud, table, out, 0, 3, codec));

    PointData target;
    // The target has the name already, but with int elements. A property is identified by name and
    // type together, so the load may neither reuse nor replace this one.
    target.add_property<int>(h, "Value");
    std::istringstream in(out.str());
    ASSERT_TRUE(load_point_data_in_range(target, table, in, codec));
    // The handle is set anew by each find_property() call, so the float lookup has to come
    // directly before the values are read through it.
    EXPECT_TRUE(target.find_property<int>(h, "Value"));
    ASSERT_TRUE(target.find_property<float>(h, "Value"));
    EXPECT_EQ(target.property<float>(h), (std::vector<float>{1, 2, 3}));
}

TEST(PointRange, RefusedTablesAndRanges)
{
    ByteArrayCodec codec;
    PointData cloud;
    int h = -1;
    cloud.add_property<Vec2f>(h, "UV");
    cloud.resize(2);
    {
        // Two-component floats have a code but cannot be stored.
        const PropertyTypeMap table = table_of(cloud);
        std::ostringstream out;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(save_point_data_in_range(cloud, table, out, 0, 2, codec));
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()),
                  "save_point_data_in_range() unknown property type when writing array: UV\n");
        // The range 1 to 3 ends beyond the 2 points of the cloud. The table is empty, so no
        // property type can be the reason for the refusal. The message is not compared here.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(save_point_data_in_range(cloud, PropertyTypeMap(), out, 1, 3, codec));
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    }
    {
        // An entry without a code fails the load.
        PropertyTypeMap table;
        // The entry gets a name but no type code, so an element size cannot be found for it.
        VariantEntryMap entry;
        entry.set_name("X");
        table.append(entry);
        LeBytes block;
        // A range of one point with no array data behind it; the expected message shows that the
        // load stops at the entry itself.
        block.u64(0).u64(1);
        std::istringstream in(std::string(block.data.begin(), block.data.end()));
        PointData target;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(load_point_data_in_range(target, table, in, codec));
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "load_point_data_in_range() unknown Property type\n");
    }
}

// A block's end point whose array size wraps past 2^64 (2^62 four-byte values are 2^64
// bytes) is refused before the cloud grows, as one too large for the stream is.
TEST(PointRange, AnEndWhoseArraySizeWrapsIsRefused)
{
    ByteArrayCodec codec;
    PointData cloud;
    int h = -1;
    cloud.add_property<float>(h, "Value");
    cloud.resize(3);
    const PropertyTypeMap table = table_of(cloud);
    // The wrap in this test depends on four bytes per point.
    ASSERT_EQ(table.bytes_per_point(), 4u);
    std::ostringstream saved;
    ASSERT_TRUE(save_point_data_in_range(cloud, table, saved, 0, 3, codec));
    // In 64 bits, 2^62 * 4 wraps to 0 and (2^62 + 1) * 4 wraps to 4. Both results look small
    // enough for the stream, so a check on the wrapped product would let them pass.
    for (const std::uint64_t end : {std::uint64_t(1) << 62, (std::uint64_t(1) << 62) + 1})
    {
        LeBytes block;
        block.u64(0).u64(end);
        std::string bytes(block.data.begin(), block.data.end());
        // The real array data of the saved block follows the forged range, with its own 16 range
        // bytes cut off. The refusal is therefore not due to an empty stream.
        bytes += saved.str().substr(16);
        std::istringstream in(bytes);
        PointData target;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(load_point_data_in_range(target, table, in, codec)) << end;
        EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find("is larger than the data"),
                  std::string::npos);
        // A size of 0 shows that the end point was rejected before any resize.
        EXPECT_EQ(target.size(), 0u);
    }
}

}  // namespace
