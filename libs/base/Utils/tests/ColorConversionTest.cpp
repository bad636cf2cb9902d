/*
 * Pins the colour conversions to known values and checks that each pair of opposite functions
 * returns to its start. Exact comparisons are used for integer colours and for floats that must
 * come out unchanged, and small tolerances where powers or matrices round. Out-of-range and NaN
 * channels are covered as well, since the conversions to integers must give a defined result for
 * them. The tests share no state and can run in any order.
 */
#include "Utils/ColorConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Xol;

namespace {

// A tolerance of 0 asks for equal values, and a NaN channel fails at any tolerance.
void expect_near(const Vec3f& a, const Vec3f& b, float tolerance)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "channel " << i;
}

}  // namespace

TEST(ColorConversion, PickColors)
{
    struct Case { int id; Vec4uc color; };
    // The expected colours follow from n = id + 1: alpha is n % 255 + 1, and n / 255 is spread
    // over red, green and blue, lowest byte first. For id 254, n is 255, so alpha is 1 and red is
    // 1. For 255 * 256 - 1, n / 255 is 256, which carries into green.
    const Case cases[] = {
        {0, Vec4uc(0, 0, 0, 2)},
        {-1, Vec4uc(0, 0, 0, 1)},
        {253, Vec4uc(0, 0, 0, 255)},
        {254, Vec4uc(1, 0, 0, 1)},
        {255 * 256 - 1, Vec4uc(0, 1, 0, 1)},
        {255 * 65536 - 1, Vec4uc(0, 0, 1, 1)},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(id_to_pick_color(c.id), c.color) << c.id;
        EXPECT_EQ(pick_color_to_id(c.color), c.id) << c.id;
    }
    EXPECT_EQ(pick_color_to_id(0, 0, 0, 0), -1);  // background

    // Round trips: every small id, then a stride over the whole range and its top end.
    for (int id = -1; id < 300000; ++id)
    {
        const Vec4uc c = id_to_pick_color(id);
        // Alpha 0 is kept for the background, so no id, not even -1, may produce it.
        ASSERT_NE(c[3], 0) << id;
        ASSERT_EQ(pick_color_to_id(c), id);
    }
    // The counter is 64 bits wide because the last step goes past the int limit, which would
    // overflow an int.
    for (int64_t id = 0; id < std::numeric_limits<int>::max(); id += 7919)
        ASSERT_EQ(pick_color_to_id(id_to_pick_color(int(id))), id);
    // The strict comparison also ends the loop: with <= the counter would have to pass the largest
    // int. That largest value itself is not tested.
    for (int id = std::numeric_limits<int>::max() - 1000; id < std::numeric_limits<int>::max(); ++id)
        ASSERT_EQ(pick_color_to_id(id_to_pick_color(id)), id);
}

TEST(ColorConversion, ChannelConversions)
{
    struct Case { float in; uint8_t byte; uint16_t word; };
    // Values are clamped, scaled and rounded to nearest: 0.25 * 255 = 63.75 gives 64, and 0.25 *
    // 65535 = 16383.75 gives 16384. NaN counts as 0.
    const Case cases[] = {
        {0.5f, 128, 32768}, {-0.2f, 0, 0}, {1.7f, 255, 65535}, {std::nanf(""), 0, 0},
        {0.f, 0, 0}, {1.f, 255, 65535}, {0.25f, 64, 16384},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(float_to_rgb8(Vec3f(c.in, c.in, c.in)), Vec3uc(c.byte, c.byte, c.byte)) << c.in;
        EXPECT_EQ(float_to_rgb16(Vec3f(c.in, 0.f, 1.f)), Vec3us(c.word, 0, 65535)) << c.in;
    }
    // Every 8-bit value must survive the way through float, so the conversion back has to round
    // and not cut off.
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(float_to_rgb8(rgb8_to_float(Vec3uc(v, 255 - v, v / 2))), Vec3uc(v, 255 - v, v / 2));
    for (int v = 0; v < 65536; v += 7)
        ASSERT_EQ(float_to_rgb16(rgb16_to_float(Vec3us(v, 0, 65535))), Vec3us(v, 0, 65535));
    Vec3f out;
    rgb8_to_float(out, Vec3uc(0, 51, 255));
    expect_near(out, Vec3f(0.f, 0.2f, 1.f), 0.f);
    EXPECT_EQ(rgb16_to_rgb8(Vec3us(0, 32768, 65535)), Vec3uc(0, 128, 255));
    // One 8-bit step is 257 16-bit steps, so the rounding limit lies between 128 and 129: 128 /
    // 257 = 0.498 gives 0 and 129 / 257 = 0.502 gives 1. 385 / 257 = 1.498 still gives 1.
    EXPECT_EQ(rgb16_to_rgb8(Vec3us(128, 129, 385)), Vec3uc(0, 1, 1));
    expect_near(clamp_color(Vec3f(-1.f, 0.3f, std::nanf(""))), Vec3f(0.f, 0.3f, 0.f), 0.f);
    expect_near(clamp_color(Vec3f(2.f, 1.f, 0.f)), Vec3f(1.f, 1.f, 0.f), 0.f);
}

TEST(ColorConversion, SrgbLuminanceAndXyz)
{
    // 0.04045 is the end of the straight part of the sRGB curve and still belongs to it.
    EXPECT_FLOAT_EQ(srgb_to_linear(0.04045f), 0.04045f / 12.92f);
    EXPECT_NEAR(srgb_to_linear(0.5f), 0.21404114f, 1e-7);
    EXPECT_NEAR(linear_to_srgb(0.21404114f), 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(linear_to_srgb(0.002f), 12.92f * 0.002f);
    for (int v = 0; v <= 100; ++v)
        EXPECT_NEAR(linear_to_srgb(srgb_to_linear(v / 100.f)), v / 100.f, 1e-6);
    // 128 / 255 = 0.502 becomes 0.2159 in linear light, and 0.2159 * 255 = 55.04 rounds to 55.
    EXPECT_EQ(srgb_to_linear_rgb8(Vec3uc(0, 128, 255)), Vec3uc(0, 55, 255));
    EXPECT_EQ(linear_to_srgb_rgb8(Vec3uc(0, 55, 255)), Vec3uc(0, 128, 255));
    EXPECT_EQ(linear_to_srgb_rgb16(srgb_to_linear_rgb16(Vec3us(0, 40000, 65535))), Vec3us(0, 40000, 65535));

    // The Rec. 709 weights as stored add up to 0.999957.
    EXPECT_NEAR(luminance(Vec3f(1.f, 1.f, 1.f)), 0.99995703f, 1e-7);
    EXPECT_NEAR(luminance(Vec3f(0.f, 1.f, 0.f)), 0.7151703f, 1e-7);
    // The sRGB variant must go to linear light before weighting: 0.5 becomes 0.2140, which is then
    // multiplied by the sum of the weights.
    EXPECT_NEAR(srgb_luminance(Vec3f(0.5f, 0.5f, 0.5f)), 0.21404114f * 0.99995703f, 1e-7);

    const Vec3f white = linear_rgb_to_xyz(Vec3f(1.f, 1.f, 1.f));
    // The middle component, Y, is the same 0.999957 that luminance gives for white.
    expect_near(white, Vec3f(0.9504717f, 0.9999570f, 1.0889782f), 1e-6f);
    // The inverse keeps four decimals: round trips hold to about 1e-4.
    for (const Vec3f c : {Vec3f(1.f, 0.f, 0.f), Vec3f(0.2f, 0.7f, 0.4f), Vec3f(0.9f, 0.9f, 0.1f)})
        expect_near(xyz_to_linear_rgb(linear_rgb_to_xyz(c)), c, 2e-4f);
}

TEST(ColorConversion, Hsl)
{
    // A grey has no hue, and its largest and smallest channels are equal. Hue and saturation must
    // come out as 0 and not as a division by zero.
    expect_near(rgb_to_hsl(Vec3f(0.5f, 0.5f, 0.5f)), Vec3f(0.f, 0.f, 0.5f), 0.f);
    expect_near(hsl_to_rgb(Vec3f(0.f, 1.f, 0.5f)), Vec3f(1.f, 0.f, 0.f), 1e-6f);
    expect_near(rgb_to_hsl(Vec3f(1.f, 0.f, 0.f)), Vec3f(0.f, 1.f, 0.5f), 1e-6f);
    expect_near(rgb_to_hsl(Vec3f(0.f, 1.f, 0.f)), Vec3f(1.f / 3.f, 1.f, 0.5f), 1e-6f);
    expect_near(rgb_to_hsl(Vec3f(0.f, 0.f, 1.f)), Vec3f(2.f / 3.f, 1.f, 0.5f), 1e-6f);
    // Hue is a fraction of a full turn and never negative: for magenta (g - b) / (max - min) / 6 =
    // -1/6, which wraps to 5/6.
    expect_near(rgb_to_hsl(Vec3f(1.f, 0.f, 1.f)), Vec3f(5.f / 6.f, 1.f, 0.5f), 1e-6f);
    // L = (0.8 + 0.4) / 2 = 0.6, S = 0.4 / (2 - 1.2) = 0.5 and H = (0.2 / 0.4) / 6 = 1/12.
    expect_near(rgb_to_hsl(Vec3f(0.8f, 0.6f, 0.4f)), Vec3f(1.f / 12.f, 0.5f, 0.6f), 1e-6f);  // L >= 0.5 branch
    expect_near(hsl_to_rgb(Vec3f(0.3f, 0.f, 0.25f)), Vec3f(0.25f, 0.25f, 0.25f), 0.f);
    // Blue, red and green each are the largest channel once in the first three colours, which
    // takes the hue through its three cases.
    for (const Vec3f c : {Vec3f(0.1f, 0.5f, 0.9f), Vec3f(0.9f, 0.2f, 0.3f), Vec3f(0.3f, 0.8f, 0.1f),
                          Vec3f(0.7f, 0.6f, 0.65f), Vec3f(0.05f, 0.02f, 0.01f)})
        expect_near(hsl_to_rgb(rgb_to_hsl(c)), c, 1e-5f);
    EXPECT_FLOAT_EQ(hue_to_rgb(0.f, 1.f, -0.9f), 0.6f);  // t = 0.1 after the wrap
    EXPECT_FLOAT_EQ(hue_to_rgb(0.f, 1.f, 0.4f), 1.f);
    EXPECT_FLOAT_EQ(hue_to_rgb(0.f, 1.f, 0.9f), 0.f);
}

TEST(ColorConversion, CatmullRomAndGamma)
{
    const Vec3f c0(0.f, 0.1f, 0.2f), c1(0.3f, 0.4f, 0.5f), c2(0.9f, 0.2f, 0.1f), c3(1.f, 1.f, 1.f);
    // The curve runs from c1 to c2; c0 and c3 only shape it in between.
    expect_near(catmull_rom_color(0.f, c0, c1, c2, c3), c1, 0.f);
    expect_near(catmull_rom_color(1.f, c0, c1, c2, c3), c2, 1e-6f);
    // On a straight line the spline is the line.
    const Vec3f l0(0.f, 0.f, 0.f), l1(1.f, 2.f, 3.f), l2(2.f, 4.f, 6.f), l3(3.f, 6.f, 9.f);
    // A quarter of the way from (1, 2, 3) to (2, 4, 6). The result lies above 1, so the spline
    // must not clamp.
    expect_near(catmull_rom_color(0.25f, l0, l1, l2, l3), Vec3f(1.25f, 2.5f, 3.75f), 1e-6f);

    for (int i = 0; i <= 15; ++i)
        EXPECT_EQ(gammaTable[i], 0) << i;
    EXPECT_EQ(gammaTable[128], 55);
    EXPECT_EQ(gammaTable[254], 252);
    EXPECT_EQ(gammaTable[255], 255);
    // The table may repeat a value but never go down, or a brighter input would come out darker.
    for (int i = 1; i < 256; ++i)
        EXPECT_LE(gammaTable[i - 1], gammaTable[i]);
}
