/*
 * Checks the two CRC-32C implementations and the bit unpacker against fixed answers, and then
 * against properties that must hold for arbitrary data. The CRC tests run both implementations on
 * the same input, so a difference between them shows up as a failure of one. The unpacking tests
 * start from bytes worked out by hand and go on to every width from 1 to 64, with input made by
 * e57test::packBits. Random data comes from generators with fixed seeds, so a failure can be
 * repeated.
 */
#include "e57/BitUnpack.h"
#include "e57/E57Format.h"
#include "e57/Crc32c.h"
#include "E57TestFile.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using e57::crc32c;
using e57::crc32cPortable;

struct CrcCase
{
    const char* name;
    std::vector<uint8_t> data;
    uint32_t expected;
};

// The last case has no bytes at all and must give 0: the register starts as all ones and is
// inverted at the end.
std::vector<CrcCase> crcCases()
{
    std::vector<uint8_t> ones(1020, 0x01);
    std::vector<uint8_t> counting(1020, 0x00);
    counting[1] = 1;
    counting[2] = 2;
    const std::string digits = "123456789";
    return {
        {"check string", std::vector<uint8_t>(digits.begin(), digits.end()), 0xE3069283u},
        {"page of ones", ones, 0x19559023u},
        {"page 00 01 02 then zeros", counting, 0x9C45D0E7u},
        {"empty", {}, 0x00000000u},
    };
}

TEST(E57Crc32c, KnownAnswersBothImplementations)
{
    for (const CrcCase& c : crcCases()) {
        EXPECT_EQ(crc32c(c.data.data(), c.data.size()), c.expected) << c.name;
        EXPECT_EQ(crc32cPortable(c.data.data(), c.data.size()), c.expected) << c.name;
    }
}

// The third argument carries the finished CRC of the bytes before, so a buffer can be summed in
// pieces.
TEST(E57Crc32c, IncrementalEqualsWholeAtEverySplit)
{
    std::vector<uint8_t> data(1020);
    std::mt19937 rng(7);
    for (auto& b : data) b = uint8_t(rng());
    const uint32_t whole = crc32c(data.data(), data.size());
    // Split 0 makes the first part empty and 1019 leaves a single byte for the second. 7, 8 and 9
    // lie on both sides of an eight-byte boundary, where code working in whole words changes its
    // path.
    for (size_t split : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(9), size_t(513), size_t(1019)}) {
        EXPECT_EQ(crc32c(data.data() + split, data.size() - split, crc32c(data.data(), split)), whole) << split;
        EXPECT_EQ(crc32cPortable(data.data() + split, data.size() - split, crc32cPortable(data.data(), split)), whole);
    }
}

// The width depends on the span hi - lo, not on the bounds themselves: -66..66 spans 132 and needs
// 8 bits, while 5..5 spans 0 and needs none. The ranges ending at kInt64Max include spans too
// large for a signed 64-bit integer, such as -1..kInt64Max, which is 2^63 and needs 64 bits.
TEST(E57BitUnpack, WidthForRange)
{
    struct Case { int64_t lo, hi; unsigned bits; };
    const Case cases[] = {
        {0, 0, 0}, {5, 5, 0}, {0, 1, 1}, {0, 2, 2}, {0, 3, 2}, {0, 255, 8}, {0, 256, 9},
        {-66, 66, 8}, {0, 2047, 11}, {-8388608, 8388607, 24}, {0, 2, 2},
        {e57::kInt64Min, e57::kInt64Max, 64}, {-1, e57::kInt64Max, 64}, {0, e57::kInt64Max, 63},
    };
    for (const Case& c : cases) EXPECT_EQ(e57::bitWidthForRange(c.lo, c.hi), c.bits) << c.lo << ".." << c.hi;
}

TEST(E57BitUnpack, HandWrittenBytes)
{
    // Values 5, 3, 7, 1 in 3 bits each, least significant bit first: 0xDD 0x03.
    std::vector<uint8_t> three{0xDD, 0x03};
    // Leaves 16 readable zero bytes behind the packed ones, so that a decoder loading whole words
    // stays inside the buffer.
    three.resize(three.size() + 16, 0);
    uint64_t out[4];
    e57::unpackBits(three.data(), 0, 3, 4, out);
    EXPECT_EQ(out[0], 5u);
    EXPECT_EQ(out[1], 3u);
    EXPECT_EQ(out[2], 7u);
    EXPECT_EQ(out[3], 1u);

    // Nibbles: 0x21 0x43 -> 1 2 3 4.
    std::vector<uint8_t> four{0x21, 0x43};
    four.resize(18, 0);
    e57::unpackBits(four.data(), 0, 4, 4, out);
    EXPECT_EQ((std::vector<uint64_t>{out[0], out[1], out[2], out[3]}), (std::vector<uint64_t>{1, 2, 3, 4}));

    // A 64-bit value starting at bit 5 spans nine bytes.
    std::vector<uint8_t> wide(32, 0);
    const uint64_t v = 0xF123456789ABCDEFull;
    // Bit k of the value goes to stream bit 5 + k. The last one, k = 63, lands on bit 68, which is
    // bit 4 of the ninth byte.
    for (unsigned k = 0; k < 64; ++k)
        if ((v >> k) & 1u) wide[(5 + k) / 8] |= uint8_t(1u << ((5 + k) % 8));
    e57::unpackBits(wide.data(), 5, 64, 1, out);
    EXPECT_EQ(out[0], v);
}

TEST(E57BitUnpack, EveryWidthAndStartBitRoundTrips)
{
    std::mt19937_64 rng(42);
    for (unsigned width = 1; width <= 64; ++width) {
        // Width 64 needs its own case because shifting a 64-bit value by 64 is undefined in C++.
        const uint64_t mask = width == 64 ? ~0ull : (1ull << width) - 1;
        std::vector<uint64_t> values(67);
        for (auto& v : values) v = rng() & mask;
        // A full value next to a zero exposes bits that are lost or that leak into the neighbour.
        values[0] = mask;  // all ones
        values[1] = 0;
        for (unsigned start : {0u, 1u, 7u}) {
            // Prefix of `start` zero bits, then the values.
            std::vector<uint8_t> bytes = e57test::packBits(values, width);
            // Adding 7 before the division rounds up to whole bytes, and 17 spare zero bytes
            // follow.
            std::vector<uint8_t> withPrefix((start + bytes.size() * 8 + 7) / 8 + 17, 0);
            for (size_t bit = 0; bit < bytes.size() * 8; ++bit)
                if ((bytes[bit / 8] >> (bit % 8)) & 1u)
                    withPrefix[(bit + start) / 8] |= uint8_t(1u << ((bit + start) % 8));
            std::vector<uint64_t> out(values.size());
            e57::unpackBits(withPrefix.data(), start, width, values.size(), out.data());
            ASSERT_EQ(out, values) << "width " << width << " start " << start;
        }
    }
}

}  // namespace
