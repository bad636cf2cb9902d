// Contrast-limited adaptive histogram equalisation: the grey-raster core and the colour image.

#include "Image/Clahe.h"
#include "Image/ColorImage.h"
#include "Utils/ColorConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Xol;

namespace {

ColorImage uniform(int w, int h, const Vec3f& c)
{
    ColorImage image(32, 1);
    image.resize(w, h);
    image.fill(c);
    return image;
}

// Largest luminance difference between any two pixels from (first, first) on.
float luminance_spread(const ColorImage& image, int first = 0)
{
    float lo = 1e9f, hi = -1e9f;
    for (int y = first; y < image.height(); ++y)
        for (int x = first; x < image.width(); ++x) {
            const float l = luminance(image.color_at(x, y));
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    return hi - lo;
}

}  // namespace

TEST(Clahe, ErrorCodesOfTheEqualisation)
{
    struct Case
    {
        unsigned w, h, rx, ry;
        std::uint16_t min, max;
        int code;
    };
    const Case cases[] = {
        {64, 64, 8, 8, 0, 4095, 0},    {170, 64, 17, 8, 0, 4095, -1}, {64, 170, 8, 17, 0, 4095, -2},
        {100, 64, 8, 8, 0, 4095, -3},  {64, 100, 8, 8, 0, 4095, -4},  {64, 64, 8, 8, 0, 4096, -5},
        {64, 64, 8, 8, 200, 200, -6},  {64, 64, 1, 8, 0, 4095, -7},
    };
    for (const Case& c : cases) {
        std::vector<std::uint16_t> image(static_cast<size_t>(c.w) * c.h);
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<std::uint16_t>((i * 37) % 4096);
        EXPECT_EQ(clahe_equalize(image, c.w, c.h, c.min, c.max, c.rx, c.ry, 256, 2.0f), c.code)
            << c.w << " " << c.h << " " << c.rx << " " << c.ry;
    }
    // Clip limit 1 returns at once.
    std::vector<std::uint16_t> ramp(64 * 64);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<std::uint16_t>(1000 + i % 64);
    const auto before = ramp;
    EXPECT_EQ(clahe_equalize(ramp, 64, 64, 0, 4095, 8, 8, 256, 1.0f), 0);
    EXPECT_EQ(ramp, before);
    // Every limit ends, also one whose clipped excess cannot be spread (below 1); the narrow
    // ramp (63 levels) is stretched, the more the higher the limit, and most without one.
    int previous = 63;
    for (float limit : {0.5f, 1.6f, 8.0f, 40.0f, 0.0f, -1.0f}) {
        std::vector<std::uint16_t> image = before;
        EXPECT_EQ(clahe_equalize(image, 64, 64, 0, 4095, 8, 8, 0, limit), 0) << limit;
        const auto [lo, hi] = std::minmax_element(image.begin(), image.end());
        if (limit > 1.0f) {
            EXPECT_GT(*hi - *lo, previous) << limit;
            previous = *hi - *lo;
        }
        if (limit <= 0.0f)
            EXPECT_GT(*hi - *lo, 1000) << limit;
    }
}

TEST(Clahe, ColourImageKeepsHueAndTagsSrgb)
{
    // A low-contrast warm gradient with a black corner.
    ColorImage image(32, 1);
    image.resize(40, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) {
            const float g = 0.4f + 0.004f * x + 0.002f * y;
            image.set_color(x, y, Vec3f(g * 1.2f, g, g * 0.6f));
        }
    image.set_color(0, 0, Vec3f(0, 0, 0));
    const ColorImage original = image;
    ASSERT_TRUE(image.clahe(8.0f));
    EXPECT_EQ(image.color_space(), 0);
    EXPECT_EQ(image.color_at(0, 0), Vec3f(0, 0, 0));
    EXPECT_GT(luminance_spread(image, 1), 1.5f * luminance_spread(original, 1));
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{39, 23}, std::pair{20, 10}}) {
        const Vec3f c = image.color_at(x, y);
        EXPECT_NEAR(c[0] / c[1], 1.2f, 1e-4f);
        EXPECT_NEAR(c[2] / c[1], 0.6f, 1e-4f);
    }

    // Clip limit 1: only the 12-bit quantisation of the luminance.
    ColorImage same = original;
    ASSERT_TRUE(same.clahe(1.0f));
    EXPECT_EQ(same.color_space(), 0);
    for (int y = 1; y < 24; y += 5)
        for (int x = 1; x < 40; x += 7) {
            const Vec3f a = same.color_at(x, y), b = original.color_at(x, y);
            const float l = luminance(b);
            EXPECT_NEAR(luminance(a), std::round(4095.0f * l) / 4095.0f, 1e-5f);
        }

    // 8-bit images are written back in 8 bits.
    ColorImage eight(8, 0);
    eight.resize(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            eight.set_color(x, y, Vec3f(0.3f + 0.01f * x, 0.3f + 0.01f * x, 0.3f + 0.01f * x));
    ASSERT_TRUE(eight.clahe(1.6f));
    EXPECT_EQ(eight.bits_per_sample(), 8);
    EXPECT_FALSE(eight.data8().empty());
}

TEST(Clahe, PaddingToMultiplesOfEightTakesPartInTheBorderRegions)
{
    const Vec3f grey(0.5f, 0.5f, 0.5f);
    // Sizes that are multiples of 8: every region maps alike and the image stays uniform.
    for (const auto& [w, h] : {std::pair{96, 48}, std::pair{104, 56}}) {
        ColorImage image = uniform(w, h, grey);
        ASSERT_TRUE(image.clahe(40.0f));
        EXPECT_LT(luminance_spread(image), 1e-6f) << w << " " << h;
    }
    // 100 x 50 is equalised on 104 x 56: the black padding changes the border regions only.
    ColorImage padded = uniform(100, 50, grey);
    ASSERT_TRUE(padded.clahe(40.0f));
    EXPECT_GT(luminance_spread(padded), 0.01f);
    const float centre = luminance(padded.color_at(30, 20));
    EXPECT_NE(luminance(padded.color_at(99, 49)), centre);
}
