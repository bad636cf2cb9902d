// Checking a Snappy block against the stream before its destination is allocated.
#include "File/ByteArray.h"
#include "Utils/LittleEndian.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Xol;

namespace {

std::string block_of(const std::string& raw)
{
    std::ostringstream out;
    EXPECT_NE(write_byte_array(out, raw.data(), raw.size(), ByteArraySnappy), 0u);
    return out.str();
}

}  // namespace

TEST(SnappyBlockFits, TableOfBlocks)
{
    const std::string zeros(1 << 16, '\0');
    const std::string text = "a block of text that is not much compressible: 0123456789";
    // A block stating 2^30 raw bytes in a handful of compressed bytes: no Snappy stream is
    // that dense.
    std::string dense(8, '\0');
    dense += std::string("\x80\x80\x80\x80\x04", 5) + std::string(20, '\0');
    store_le<std::uint64_t>(&dense[0], 25);

    struct Case
    {
        const char* what;
        std::string bytes;
        std::uint64_t len;
        bool fits;
    };
    const std::string good = block_of(text);
    const Case cases[] = {
        {"text", good, text.size(), true},
        {"zeros", block_of(zeros), zeros.size(), true},
        {"empty", block_of(""), 0, true},
        {"other length", good, text.size() + 1, false},
        {"truncated", good.substr(0, good.size() - 1), text.size(), false},
        {"prefix only", good.substr(0, 8), text.size(), false},
        {"nothing", "", text.size(), false},
        {"too dense", dense, std::uint64_t(1) << 30, false},
    };
    for (const Case& c : cases) {
        std::istringstream in("xyz" + c.bytes);
        in.seekg(3);
        EXPECT_EQ(snappy_block_fits(in, c.len), c.fits) << c.what;
        // The position stays where it was and the stream stays usable.
        EXPECT_TRUE(in.good()) << c.what;
        EXPECT_EQ(in.tellg(), std::streampos(3)) << c.what;
    }
    // A block that fits reads as usual afterwards.
    std::istringstream in(good);
    ASSERT_TRUE(snappy_block_fits(in, text.size()));
    std::string back(text.size(), '\0');
    ASSERT_TRUE(read_byte_array(in, back.data(), back.size(), ByteArraySnappy));
    EXPECT_EQ(back, text);
}
