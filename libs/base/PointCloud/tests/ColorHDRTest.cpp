/*
 * Checks how a float RGB colour is packed into 32 bits: a 16-bit logarithmic luminance on top and
 * 8-bit blue and red shares of that luminance below. The tests pin exact codes at the limits of
 * the range, then go through packing and unpacking and allow for the rounding. The split helper
 * cuts a packed word into its three fields so that each can be compared alone.
 */
#include "Utils/ColorHDR.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Xol;

namespace {

struct Packed
{
    std::uint32_t l, blue, red;
};

Packed split(std::uint32_t w)
{
    return {w >> 16, (w >> 8) & 0xFF, w & 0xFF};
}

}  // namespace

TEST(ColorHDRTest, PackedWordsOfReferenceColours)
{
    // White has luminance 1, the middle of the range: 16 / 32 * 65535 = 32767.5, rounded to 32768.
    // Its shares are the luma weights, 0.114 * 255 = 29 and 0.299 * 255 = 76.
    const Packed white = split(pack_log_luminance_color(Vec3f(1, 1, 1)));
    EXPECT_EQ(white.l, 32768u);
    EXPECT_EQ(white.blue, 29u);
    EXPECT_EQ(white.red, 76u);

    const Packed red = split(pack_log_luminance_color(Vec3f(1, 0, 0)));
    EXPECT_EQ(red.l, 29200u);
    EXPECT_EQ(red.blue, 0u);
    EXPECT_EQ(red.red, 255u);

    EXPECT_EQ(pack_log_luminance_color(Vec3f(0, 0, 0)), 0u);
    EXPECT_EQ(unpack_log_luminance_color(0), Vec3f(0, 0, 0));
}

TEST(ColorHDRTest, LogLuminanceCodeLimits)
{
    // The codes span 2^-16 to 2^16. Anything below, zero and negative values included, gets code
    // 0, while infinity and NaN get the top code.
    EXPECT_EQ(encode_log_luminance16(std::ldexp(1.0f, -16)), 0);
    EXPECT_EQ(encode_log_luminance16(1e-30f), 0);
    EXPECT_EQ(encode_log_luminance16(0.0f), 0);
    EXPECT_EQ(encode_log_luminance16(-5.0f), 0);
    EXPECT_EQ(encode_log_luminance16(std::ldexp(1.0f, 16)), 65535);
    EXPECT_EQ(encode_log_luminance16(1e30f), 65535);
    EXPECT_EQ(encode_log_luminance16(std::numeric_limits<float>::infinity()), 65535);
    EXPECT_EQ(encode_log_luminance16(std::numeric_limits<float>::quiet_NaN()), 65535);
    EXPECT_EQ(encode_log_luminance16(1.0f), 32768);

    // Code 0 stands for exact black, not for 2^-16.
    EXPECT_EQ(decode_log_luminance16(0), 0.0f);
    EXPECT_FLOAT_EQ(decode_log_luminance16(65535), 65536.0f);
    const float step = std::exp2(32.0f / 65535.0f);  // ratio of neighbouring codes
    const float one = decode_log_luminance16(32768);
    EXPECT_GT(one * step, 1.0f);
    EXPECT_LT(one / step, 1.0f);
}

TEST(ColorHDRTest, LumaChromaRoundTrip)
{
    const Vec3f cases[] = {Vec3f(0.2f, 0.5f, 0.9f), Vec3f(3.0f, 1.0f, 0.25f), Vec3f(1, 1, 1), Vec3f(0, 0.4f, 0)};
    for (const Vec3f& c : cases) {
        const Vec3f back = luma_chroma_to_rgb(rgb_to_luma_chroma(c));
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(back[a], c[a], 1e-5f) << a;
    }
    EXPECT_EQ(rgb_to_luma_chroma(Vec3f(0, 0, 0)), Vec3f(0, 0, 0));
}

TEST(ColorHDRTest, PackedRoundTripStaysWithinQuantisation)
{
    // Shares are quantised to 1/255 and luminance to 1/65535 of 32 stops.
    const Vec3f cases[] = {Vec3f(0.2f, 0.5f, 0.9f), Vec3f(3.0f, 1.0f, 0.25f), Vec3f(1, 1, 1),
                           Vec3f(120.0f, 80.0f, 60.0f), Vec3f(0.01f, 0.02f, 0.015f)};
    for (const Vec3f& c : cases) {
        const Vec3f back = unpack_log_luminance_color(pack_log_luminance_color(c));
        const float y = 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
        const float yb = 0.299f * back[0] + 0.587f * back[1] + 0.114f * back[2];
        EXPECT_NEAR(yb / y, 1.0f, 1e-3f);
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(back[a], c[a], 0.02f * y / 0.114f + 1e-6f) << a;
        // Packing the unpacked colour again gives the same word.
        EXPECT_EQ(pack_log_luminance_color(back), pack_log_luminance_color(c));
    }
}

TEST(ColorHDRTest, SharesAreClampedToOneByte)
{
    // A negative channel gives a negative share, clamped to 0; one out of range above to 255.
    const Packed p = split(pack_log_luminance_color(Vec3f(2.0f, 0.0f, -0.5f)));
    // Luminance is 0.598 - 0.057 = 0.541, so the red share is 0.598 / 0.541 = 1.105, above 1, and
    // the blue share is negative.
    EXPECT_EQ(p.blue, 0u);
    EXPECT_EQ(p.red, 255u);
}
