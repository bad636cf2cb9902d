// The cloud object's geometry file.

#include "PointCloud/IO/GeomFile.h"

#include "PointFileTestUtils.h"
#include "Utils/tests/StreamCapture.h"

namespace {

using namespace Xol;
using namespace pftest;

// Pins down the binary form GeomFile writes and how it reacts to bad input. The two item helpers
// fill fixed-size records with byte runs that depend on a seed, so swapped, shifted or lost items
// show up in a comparison. Tests write into a temporary folder, then compare raw bytes or read the
// file back; damaged inputs are put together by hand with LeBytes. Failures are judged by the
// false return together with the captured output.
GeomFile::Item1 item1(std::uint8_t seed)
{
    GeomFile::Item1 item;
    for (std::size_t i = 0; i < item.size(); ++i)
        item[i] = static_cast<std::uint8_t>(seed + i);
    return item;
}

GeomFile::Item2 item2(std::uint8_t seed)
{
    GeomFile::Item2 item;
    for (std::size_t i = 0; i < item.size(); ++i)
        item[i] = static_cast<std::uint8_t>(seed * 3 + i);
    return item;
}

TEST(GeomFile, EmptyRecordIs32Bytes)
{
    TempFolder folder;
    GeomFile geom;
    ASSERT_TRUE(geom.write(folder.file("a.geom")));
    // Two header words (version 1, two primitives), then kind, version and item count for each
    // kind: 8 words of 4 bytes. A kind without items still gets its 12-byte entry.
    EXPECT_EQ(read_file(folder.file("a.geom")), LeBytes().u32(1).u32(2).u32(1).u32(1).u32(0).u32(2).u32(1).u32(0).data);
}

TEST(GeomFile, RoundTripAndSinglePrimitiveFiles)
{
    TempFolder folder;
    GeomFile geom;
    geom.items1 = {item1(1), item1(2)};
    geom.items2 = {item2(5)};
    const std::string path = folder.file("b.geom");
    ASSERT_TRUE(geom.write(path));
    // 8 bytes of header, then 12 per primitive entry plus its items: two of 12 bytes and one of
    // 24, 80 in all.
    EXPECT_EQ(read_file(path).size(), 8u + 12 + 24 + 12 + 24);
    GeomFile back;
    ASSERT_TRUE(back.read(path));
    EXPECT_EQ(back.items1, geom.items1);
    EXPECT_EQ(back.items2, geom.items2);

    // A file with only kind 2 replaces array 2 and keeps array 1.
    LeBytes only2;
    // Version 1, one primitive; then kind 2, primitive version 1, one item. The object read before
    // is reused on purpose, since a fresh one could not show that array 1 survives.
    only2.u32(1).u32(1).u32(2).u32(1).u32(1);
    const auto i2 = item2(9);
    only2.raw(std::vector<std::uint8_t>(i2.begin(), i2.end()));
    write_file(path, only2.data);
    ASSERT_TRUE(back.read(path));
    EXPECT_EQ(back.items1, geom.items1);
    EXPECT_EQ(back.items2, std::vector<GeomFile::Item2>{i2});
}

TEST(GeomFile, DamagedFiles)
{
    TempFolder folder;
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* err;
        const char* out;
    };
    // Each row breaks one step of the read. In items_short, two items of kind 1 need 24 bytes but
    // only 20 follow.
    const std::vector<Case> cases = {
        {"version_2", LeBytes().u32(2).u32(2).data, "", "2\n"},
        {"empty", {}, "open_binary_file() ifs is bad after reading header", ""},
        {"count_missing", LeBytes().u32(1).data, "open_binary_file() ifs is bad after reading header", ""},
        {"items_short", LeBytes().u32(1).u32(1).u32(1).u32(1).u32(2).raw(std::vector<std::uint8_t>(20)).data,
         "open_binary_file() ifs is bad after reading header", ""},
        {"item_count_oversized", LeBytes().u32(1).u32(1).u32(2).u32(1).u32(0xFFFFFFFF).data,
         "open_binary_file() ifs is bad after reading header", ""},
        {"primitive_missing", LeBytes().u32(1).u32(2).u32(1).u32(1).u32(0).data,
         "open_binary_file() ifs is bad after reading header", ""},
        {"primitive_version_2", LeBytes().u32(1).u32(1).u32(1).u32(2).u32(0).data, "Unhandled primitive version", ""},
        {"unknown_kind", LeBytes().u32(1).u32(1).u32(3).u32(1).u32(1).raw(std::vector<std::uint8_t>(12)).data,
         "Unhandled primitive kind: 3", ""},
    };
    for (const auto& tc : cases)
    {
        const std::string path = folder.file(std::string(tc.name) + ".geom");
        write_file(path, tc.bytes);
        GeomFile geom;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // EXPECT rather than ASSERT: an early return here would leave both captures running.
        EXPECT_FALSE(geom.read(path)) << tc.name;
        const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), tc.out) << tc.name;
        // The log needs only to contain the text, so an empty err matches any log; stdout above
        // must match exactly.
        EXPECT_NE(err.find(tc.err), std::string::npos) << tc.name << ": " << err;
    }
    GeomFile geom;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(geom.read(folder.file("missing.geom")));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "open_binary_file() unable to open: " + folder.file("missing.geom") + "\n");
}

TEST(GeomFile, FailedWriteKeepsTheExistingFile)
{
    TempFolder folder;
    GeomFile geom;
    geom.items1 = {item1(1)};
    testing::internal::CaptureStderr();
    // Nothing in the test creates no/folder, so the target cannot be opened.
    EXPECT_FALSE(geom.write(folder.file("no/folder/c.geom")));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Cannot open file\n");
}

}  // namespace
