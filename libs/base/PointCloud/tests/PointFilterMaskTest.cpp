/*
 * Checks how PointFilterMask reads its binary file and answers bit queries, including damaged
 * files and the verbose report. The fixture's two writers build files byte by byte in a temporary
 * directory, and the tests pass the returned path to load. Since the stored count is given
 * separately from the words, a file can claim more data than it holds. A failed load must leave
 * the mask empty, even if it held words before.
 */
#include "PointCloud/PointFilterMask.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace Xol;

namespace {

class PointFilterMaskTest : public testing::Test
{
protected:
    // Writes a ".pcfm" file: header word, count, then the given words; `extra` bytes follow.
    std::string write_mask(const std::string& name, uint64_t count, const std::vector<uint16_t>& words,
                           uint32_t header = 1, const std::string& extra = {})
    {
        // Bytes are pushed lowest first, so the file is little-endian on any host. The header
        // 0xdeadbeef, for example, is stored as ef be ad de.
        std::string bytes;
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((header >> (8 * i)) & 0xff));
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<char>((count >> (8 * i)) & 0xff));
        for (uint16_t w : words) {
            bytes.push_back(static_cast<char>(w & 0xff));
            bytes.push_back(static_cast<char>(w >> 8));
        }
        return write_bytes(name, bytes + extra);
    }

    std::string write_bytes(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        // The stream is a temporary that is destroyed at the end of this statement, so the file is
        // flushed and closed before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // googletest builds a new fixture for each test, so each gets its own directory, which is
    // removed with its files when the fixture is destroyed.
    QTemporaryDir dir;
};

}  // namespace

TEST_F(PointFilterMaskTest, LoadsWordsAndTestsAnyBit)
{
    // The odd header value and the trailing bytes must both be ignored: only the count decides how
    // many words are read.
    const std::string path = write_mask("a.pcfm", 4, {0x0000, 0x0001, 0x8000, 0x0006}, 0xdeadbeef, "trailing");
    PointFilterMask mask;
    ASSERT_TRUE(mask.load(path));
    ASSERT_EQ(mask.size(), 4u);
    EXPECT_FALSE(mask.test(0, 0xFFFF));
    EXPECT_TRUE(mask.test(1, 0xFFFF));
    EXPECT_TRUE(mask.test(2, 0xFFFF));
    EXPECT_TRUE(mask.test(3, 0xFFFF));
    // A query is true if the word shares at least one bit with the argument: 0x8000 & 0x7FFF is 0,
    // while 0x0006 & 0x0004 is not.
    EXPECT_FALSE(mask.test(2, 0x7FFF));
    EXPECT_TRUE(mask.test(3, 0x0004));
    EXPECT_FALSE(mask.test(3, 0x0001));
}

TEST_F(PointFilterMaskTest, ZeroCountIsAnEmptyMask)
{
    PointFilterMask mask;
    EXPECT_TRUE(mask.load(write_mask("empty.pcfm", 0, {})));
    EXPECT_EQ(mask.size(), 0u);
}

TEST_F(PointFilterMaskTest, BrokenFilesFailAndLeaveTheMaskEmpty)
{
    struct Case {
        const char* name;
        std::string path;
        const char* prefix;
    };
    // Eleven bytes are one short of header plus count. A count of 3 needs 6 bytes but finds 5.
    // Doubling 0x4000000000000000 gives 2^63, which is negative as a signed size. Doubling
    // 0x8000000000000001 wraps to 2, exactly the bytes present, so a check on the wrapped product
    // would accept the file.
    const Case cases[] = {
        {"missing", dir.filePath("missing.pcfm").toStdString(), "Could not open file: "},
        {"no bytes", write_bytes("e.pcfm", ""), "Corrupted file: "},
        {"11 bytes", write_bytes("h.pcfm", std::string(11, '\0')), "Corrupted file: "},
        {"words cut short", write_mask("s.pcfm", 3, {1, 2}, 1, "x"), "Corrupted file: "},
        {"huge count", write_mask("b.pcfm", 0x4000000000000000ull, {1, 2}), "Corrupted file: "},
        {"count overflowing 2N", write_mask("o.pcfm", 0x8000000000000001ull, {1}), "Corrupted file: "},
    };
    for (const Case& c : cases) {
        PointFilterMask mask;
        // A good load first gives the mask two words; otherwise the final size check would hold
        // even if a failed load left the old content in place.
        ASSERT_TRUE(mask.load(write_mask("good.pcfm", 2, {1, 1})));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(mask.load(c.path)) << c.name;
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), c.prefix + c.path + "\n") << c.name;
        EXPECT_EQ(mask.size(), 0u) << c.name;
    }
}

TEST_F(PointFilterMaskTest, LoadingAgainReplacesTheWords)
{
    PointFilterMask mask;
    ASSERT_TRUE(mask.load(write_mask("one.pcfm", 3, {1, 1, 1})));
    ASSERT_TRUE(mask.load(write_mask("two.pcfm", 1, {0})));
    EXPECT_EQ(mask.size(), 1u);
    EXPECT_FALSE(mask.test(0, 0xFFFF));
    mask.clear();
    EXPECT_EQ(mask.size(), 0u);
}

TEST_F(PointFilterMaskTest, VerboseReportsPointsPerBit)
{
    const std::string path = write_mask("v.pcfm", 3, {0x0001, 0x0003, 0x8000});
    PointFilterMask mask;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(mask.load(path, true));
    const std::string out = testing::internal::GetCapturedStdout();

    // Flag 0 is set in 0x0001 and 0x0003, hence 2; flag 1 only in 0x0003. Flags without points are
    // still listed, so the report has a line for each of the 16 bits.
    std::string expected = "Filter loaded: " + path + "\n\tNum flags: 3\n\tFlag 0: 2\n\tFlag 1: 1\n";
    for (int b = 2; b <= 14; ++b)
        expected += "\tFlag " + std::to_string(b) + ": 0\n";
    expected += "\tFlag 15: 1\n";
    EXPECT_EQ(out, expected);

    testing::internal::CaptureStdout();
    ASSERT_TRUE(mask.load(path, false));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}
