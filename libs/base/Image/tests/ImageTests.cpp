/*
 * Exercises progress output, colour image storage, white balance, tone mapping and cube panorama
 * geometry by comparing results with numbers worked out from formulas. Printed text is part of the
 * tested behaviour: a capture object collects standard output or warnings while it is in scope, so
 * the inner blocks decide which text each check sees. Every test builds its own objects, and no
 * state passes from one test to another. Within a test the order matters, because later checks
 * often rely on the state that earlier calls left behind.
 */
#include "Image/AutoColorAdjustment.h"
#include "Image/ColorImage.h"
#include "Image/PanoramaImage.h"
#include "Image/ProgressBase.h"
#include "Image/TonemapOperators.h"
#include "Image/WhiteBalance.h"
#include "Utils/ColorConversion.h"

#include "StreamCapture.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>

using namespace Xol;

namespace {

using ImageTest::Capture;

// The nine values form a 3x3 matrix, so the diagonal sits at indices 0, 4 and 8, which are the
// multiples of 4. The streamed index names the entry that failed.
void expect_identity(const WhiteBalance::Matrix3& m, double tolerance)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(m[i], (i % 4 == 0) ? 1.0 : 0.0, tolerance) << i;
}

}  // namespace

// --- progress ------------------------------------------------------------------------------

TEST(ProgressBase, StartDropAdvanceAndFinish)
{
    ProgressBase p;
    {
        // This capture ends with the block, so the one opened after it starts empty and can show
        // that the next calls print nothing.
        Capture out(std::cout);
        EXPECT_TRUE(p.start(100, 10, "Work"));
        EXPECT_EQ(out.text(), "\rWork: [" + std::string(50, ' ') + "] ");
    }
    Capture out(std::cout);
    // A refused set_value leaves the counter at 0. The advance below also returns false and prints
    // nothing, yet it does move the counter to 15, so false means "not drawn" there rather than
    // "not counted".
    EXPECT_FALSE(p.set_value(15));
    EXPECT_EQ(p.current(), 0u);
    EXPECT_FALSE(p.advance(15));
    EXPECT_EQ(p.current(), 15u);
    EXPECT_TRUE(out.text().empty());
    EXPECT_TRUE(p.set_value(20));
    // The bar is 50 characters wide, so 20 of 100 fills at least 20 / 100 * 50 = 10 dashes.
    EXPECT_NE(out.text().find("\rWork: [----------"), std::string::npos);
    // Reaching the total ends the line: the elapsed time and a newline follow the bar.
    EXPECT_TRUE(p.set_value(100));
    EXPECT_NE(out.text().find("time: "), std::string::npos);
    EXPECT_EQ(out.text().back(), '\n');
}

TEST(ProgressBase, ZeroTotalAndLockedCaption)
{
    ProgressBase p;
    // The second argument locks the caption, so the "Other" given to start below is ignored.
    p.set_caption("Kept", true);
    Capture out(std::cout);
    // A total of 0 has no later step that could finish it, so start itself prints the blank bar
    // together with the time.
    EXPECT_TRUE(p.start(0, 1, "Other"));
    EXPECT_EQ(p.caption(), "Kept");
    EXPECT_NE(out.text().find("Kept: [" + std::string(50, ' ') + "] time: "), std::string::npos);
}

// --- colour image --------------------------------------------------------------------------

TEST(ColorImage, SetColorConvertsToDepth)
{
    ColorImage image(8, 0);
    image.resize(2, 2);
    // Values are clamped to 0..1 and then rounded: 1.5 gives 255, -0.2 gives 0, and 0.5 * 255 =
    // 127.5 gives 128. Pixel (1, 1) of the 2x2 image is at index 1 * 2 + 1 = 3.
    image.set_color(1, 1, Vec3f(1.5f, -0.2f, 0.5f));
    EXPECT_EQ(image.data8()[3], Vec3uc(255, 0, 128));
    {
        Capture out(std::cout);
        // Column 2 is the first one past a width of 2. Writing there only reports the position,
        // whereas reading outside the image clamps to the nearest pixel.
        image.set_color(2, 0, Vec3f(1, 1, 1));
        EXPECT_EQ(out.text(), "set_color_8(): Pixel out of range.2, 0\n");
    }
    EXPECT_NEAR(image.color_at(5, 9)[2], 128.0f / 255.0f, 1e-6f);  // clamped to (1, 1)

    // The floats are made from the stored bytes, so blue becomes 128 / 255 and not the 0.5 first
    // passed in. The 8-bit buffer is emptied by the change.
    image.set_bits_per_sample(32);
    EXPECT_EQ(image.bits_per_sample(), 32);
    EXPECT_TRUE(image.data8().empty());
    EXPECT_NEAR(image.data32()[3][2], 128.0f / 255.0f, 1e-6f);
    {
        Xol::Testing::WarningCapture err;
        // A depth that is not supported warns and leaves the image at 32 bits.
        image.set_bits_per_sample(24);
        EXPECT_EQ(err.text(), "unsupported bps: 24\n");
    }
    EXPECT_EQ(image.bits_per_sample(), 32);
}

TEST(ColorImage, ColorSpaceConversion)
{
    ColorImage image(32, 0);
    image.resize(1, 1);
    // The channels cover both branches of the sRGB curve: 0.5 takes the power part, while 0.04
    // lies below the 0.04045 limit and is simply divided by 12.92. Space 0 is sRGB and space 1 is
    // linear.
    image.set_color(0, 0, Vec3f(0.5f, 0.04f, 1.0f));
    Capture out(std::cout);
    image.set_color_space(1);
    EXPECT_NEAR(image.color_at(0, 0)[0], std::pow((0.5 + 0.055) / 1.055, 2.4), 1e-6);
    EXPECT_NEAR(image.color_at(0, 0)[1], 0.04 / 12.92, 1e-7);
    image.set_color_space(0);
    EXPECT_NEAR(image.color_at(0, 0)[0], 0.5f, 1e-6f);
    Xol::Testing::WarningCapture err;
    // An unknown space is still recorded as the current one, even though the message says that
    // nothing was converted.
    image.set_color_space(2);
    EXPECT_EQ(image.color_space(), 2);
    EXPECT_EQ(err.text(), "Unknown color space requested. NO CONVERSION.\n");
}

// Integer images change colour space through tables: every sample value must come out as the
// transfer curve gives it, rounded to the image's depth, in both directions; the depth
// changes between 8 and 32 bits give the plain c / 255 and its rounding back.
TEST(ColorImage, IntegerColorSpaceAndDepthChangesMatchThePerSampleFormulas)
{
    Capture out(std::cout);
    for (const int space : {1, 0}) {
        // The image starts in the opposite space, so that set_color_space has a conversion to do
        // in each direction.
        ColorImage eight(8, 1 - space);
        eight.resize(256, 1);
        // All 256 byte values appear in red, and the other channels run differently, so a table
        // applied to the wrong channel would show up.
        for (int v = 0; v < 256; ++v)
            eight.set_color_8(v, 0, Vec3uc(std::uint8_t(v), std::uint8_t(255 - v), std::uint8_t(v / 2)));
        // The conversion overwrites the pixels, so the input has to be copied first to compute the
        // expected values.
        const std::vector<Vec3uc> before = eight.data8();
        eight.set_color_space(space);
        for (int v = 0; v < 256; ++v) {
            const Vec3uc expected = space == 1 ? srgb_to_linear_rgb8(before[std::size_t(v)])
                                               : linear_to_srgb_rgb8(before[std::size_t(v)]);
            ASSERT_EQ(eight.data8()[std::size_t(v)], expected) << space << ":" << v;
        }
        ColorImage sixteen(16, 1 - space);
        sixteen.resize(256, 256);
        // 256 x 256 pixels hold each 16-bit value once. With x = v % 256 and y = v / 256 the
        // row-major index is v again, for example 513 goes to (1, 2).
        for (int v = 0; v < 65536; ++v)
            sixteen.set_color_16(v % 256, v / 256, Vec3us(std::uint16_t(v), std::uint16_t(65535 - v), std::uint16_t(v)));
        const std::vector<Vec3us> words = sixteen.data16();
        sixteen.set_color_space(space);
        for (std::size_t v = 0; v < words.size(); ++v) {
            const Vec3us expected = space == 1 ? srgb_to_linear_rgb16(words[v]) : linear_to_srgb_rgb16(words[v]);
            ASSERT_EQ(sixteen.data16()[v], expected) << space << ":" << v;
        }
    }
    ColorImage image(8, 0);
    image.resize(256, 1);
    for (int v = 0; v < 256; ++v)
        image.set_color_8(v, 0, Vec3uc(std::uint8_t(v), 0, 255));
    image.set_bits_per_sample(32);
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(image.data32()[std::size_t(v)], rgb8_to_float(Vec3uc(std::uint8_t(v), 0, 255))) << v;
    // These two pixels test the way back to bytes with awkward floats. Out-of-range values clamp,
    // NaN becomes 0, 0.998 * 255 = 254.49 rounds to 254, and 0.0019 * 255 = 0.48 rounds to 0.
    image.set_color(0, 0, Vec3f(-1.0f, 0.5f, 2.0f));
    image.set_color(1, 0, Vec3f(std::nanf(""), 0.998f, 0.0019f));
    image.set_bits_per_sample(8);
    EXPECT_EQ(image.data8()[0], Vec3uc(0, 128, 255));
    EXPECT_EQ(image.data8()[1], Vec3uc(0, 254, 0));
    // The pixels not overwritten above must survive the trip to 32 bits and back unchanged.
    for (int v = 2; v < 256; ++v)
        ASSERT_EQ(image.data8()[std::size_t(v)], Vec3uc(std::uint8_t(v), 0, 255)) << v;
}

// --- white balance and tone mapping --------------------------------------------------------

TEST(WhiteBalance, UnitGainsAreIdentityAndSetWhiteNeutralises)
{
    for (int type = 0; type <= 6; ++type)
        for (int space : {0, 1}) {
            WhiteBalance wb(type, space);
            expect_identity(wb.transform(), 1e-9);
        }
    WhiteBalance diag(0, 0);
    // Type 0 puts the three gains straight on the diagonal, with no adaptation matrix around them.
    diag.color_filter = Vec3d(2.0, 3.0, 4.0);
    const auto t = diag.transform();
    EXPECT_NEAR(t[0], 2.0, 1e-12);
    EXPECT_NEAR(t[4], 3.0, 1e-12);
    EXPECT_NEAR(t[8], 4.0, 1e-12);

    // A colour of the D65 chromaticity is already neutral in linear sRGB.
    WhiteBalance cat02(5, 1);
    cat02.set_white(Vec3f(0.3f, 0.3f, 0.3f));
    expect_identity(cat02.transform(), 1e-4);

    // A tinted colour is balanced to grey.
    cat02.set_white(Vec3f(0.8f, 0.5f, 0.3f));
    const Vec3d g = matrix3_apply(cat02.transform(), Vec3d(0.8, 0.5, 0.3));
    // Only channel ratios are compared, because a neutral result may have any brightness.
    EXPECT_NEAR(g[0] / g[1], 1.0, 1e-3);
    EXPECT_NEAR(g[2] / g[1], 1.0, 1e-3);
}

TEST(TonemapOperators, KnownValues)
{
    TOGamma gamma;
    // 0.5 raised to 1 / 2.2 is about 0.7297.
    EXPECT_NEAR(gamma.apply(Vec3f(0.5f, 0.5f, 0.5f))[0], 0.7297f, 1e-4f);
    EXPECT_GT(gamma.apply(Vec3f(2.0f, 2.0f, 2.0f))[0], 1.0f);  // unclamped

    TOUncharted uncharted;
    // 11.2 acts as the white point and maps to 1. Brighter input is cut to exactly 1, unlike in
    // the gamma operator above.
    EXPECT_NEAR(uncharted.apply(Vec3f(11.2f, 11.2f, 11.2f))[0], 1.0f, 1e-5f);
    EXPECT_EQ(uncharted.apply(Vec3f(50.0f, 50.0f, 50.0f))[0], 1.0f);

    TOReinhard reinhard;
    TOReinhardExtended extended;
    // At 30 the extended operator gives the plain Reinhard result; at 29.9 its extra term takes
    // effect, so the two must differ slightly. Black is checked as well, since a ratio of
    // luminances would be 0 / 0 there.
    extended.parameters[1].value = 30.0f;
    const Vec3f c(0.7f, 0.3f, 2.0f);
    EXPECT_NEAR((reinhard.apply(c) - extended.apply(c)).norm(), 0.0f, 1e-5f);
    extended.parameters[1].value = 29.9f;
    EXPECT_GT((reinhard.apply(c) - extended.apply(c)).norm(), 1e-6f);
    EXPECT_EQ(reinhard.apply(Vec3f(0, 0, 0)), Vec3f(0, 0, 0));

    TOFilmic filmic;
    EXPECT_NEAR(filmic.W, 1.0f, 1e-6f);
    EXPECT_NEAR(filmic.x0, 0.1088f, 1e-4f);
    EXPECT_NEAR(filmic.x1, 0.5544f, 1e-4f);
    // This colour lies around the start of the middle section (0.1 is just below x0, 0.2 and 0.3
    // are between x0 and x1), where the default curve returns its input almost unchanged. Input
    // far above W ends at 1.
    const Vec3f dim(0.3f, 0.2f, 0.1f);
    EXPECT_NEAR((filmic.apply(dim) - dim).norm(), 0.0f, 1e-4f);
    EXPECT_NEAR((filmic.apply(Vec3f(3.0f, 3.0f, 3.0f)) - Vec3f(1.0f, 1.0f, 1.0f)).norm(), 0.0f, 1e-4f);
    std::string label;
    std::vector<float> values;
    filmic.get_parameter(0, label, values);
    EXPECT_EQ(label, "TOFilmicParameter");
    EXPECT_EQ(values.size(), 24u);
    EXPECT_EQ(filmic.num_parameters(), 2);

    TOReinhardJodie jodie;
    const auto copy = jodie.clone();
    EXPECT_EQ(copy->name, "ReinhardJodie");
    EXPECT_EQ(copy->apply(c), jodie.apply(c));
}

// --- automatic white balance ---------------------------------------------------------------

TEST(AutoWhiteBalance, RobustEstimator)
{
    WhiteBalance wb;
    // An empty sample list is reported as a failure.
    EXPECT_FALSE(auto_white_balance_robust({}, wb, false, 2000000));
    EXPECT_EQ(wb.chromatic_adaptation, 5);

    std::vector<Vec3f> greys;
    // The greys run from 0.005 to 1.0. They are neutral already, so the estimated gains must stay
    // at 1.
    for (int i = 1; i <= 200; ++i)
        greys.push_back(Vec3f(0.005f * i, 0.005f * i, 0.005f * i));
    ASSERT_TRUE(auto_white_balance_robust(greys, wb, false, 2000000));
    EXPECT_NEAR((wb.color_filter - Vec3d(1, 1, 1)).norm(), 0.0, 1e-9);

    // Samples with a negative channel do not make the call fail; it succeeds with gains of exactly
    // 1.
    std::vector<Vec3f> negative(50, Vec3f(0.5f, -0.1f, 0.2f));
    ASSERT_TRUE(auto_white_balance_robust(negative, wb, false, 2000000));
    EXPECT_EQ(wb.color_filter, Vec3d(1, 1, 1));

    // Greys seen through a warm tint: the balance brings them back to grey.
    std::vector<Vec3f> tinted;
    for (int i = 1; i <= 400; ++i) {
        // The largest v is 0.8, so even the boosted red stays below 1 at 0.92.
        const float v = 0.002f * i;
        tinted.push_back(Vec3f(v * 1.15f, v, v * 0.9f));
    }
    // The last argument is 100, below the 400 colours given, while the calls above pass a number
    // far larger than their lists.
    ASSERT_TRUE(auto_white_balance_robust(tinted, wb, false, 100));
    const Vec3d g = matrix3_apply(wb.transform(), Vec3d(1.15, 1.0, 0.9));
    EXPECT_NEAR(g[0] / g[1], 1.0, 0.01);
    EXPECT_NEAR(g[2] / g[1], 1.0, 0.01);
}

// --- panorama geometry ---------------------------------------------------------------------

TEST(PinholeGeometry, Inverse3x3TimesMatrixIsIdentity)
{
    // The last row is not 0, 0, 1, so an inverse that assumes a plain camera matrix would fail
    // here.
    const std::array<double, 9> m = {500, 0, 319.5, 0, 480, 239.5, 0.1, -0.2, 1};
    const std::array<double, 9> inv = inverse_3x3(m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += m[3 * r + k] * inv[3 * k + c];
            EXPECT_NEAR(sum, r == c ? 1.0 : 0.0, 1e-12) << r << " " << c;
        }
    // The second row is twice the first, so the determinant is 0. The function signals this only
    // through non-finite values, which callers have to test for.
    EXPECT_FALSE(std::isfinite(inverse_3x3({1, 2, 3, 2, 4, 6, 0, 0, 1})[0]));
}

TEST(PanoramaImage, ProjectionAndSideAxes)
{
    PanoramaImage pano;
    EXPECT_EQ(pano.tile_size, 32);
    EXPECT_NEAR(pano.get_projection(1, 1000)(0, 0), 1.0, 1e-12);
    pano.set_tile_size(30, 1);
    // The margin widens the view on both sides of the tile: 30 / (30 + 2 * 1) = 0.9375. Without a
    // margin the view is 90 degrees and the factor is 1.
    EXPECT_NEAR(pano.get_projection(1, 1000)(0, 0), 0.9375, 1e-12);
    pano.set_tile_size(32, 0);
    const Vec3d looks[6] = {Vec3d(1, 0, 0), Vec3d(-1, 0, 0), Vec3d(0, 1, 0),
                            Vec3d(0, -1, 0), Vec3d(0, 0, 1), Vec3d(0, 0, -1)};
    for (int s = 0; s < 6; ++s)
        EXPECT_NEAR((pano.sides[s].axis - looks[s]).norm(), 0.0, 1e-9) << s;
    ASSERT_NE(pano.tile(3), nullptr);
    EXPECT_EQ(pano.tile(3)->side, 3);
    // An empty slot yields a warning and a null pointer, so callers must check the result of
    // tile().
    pano.tiles[2].reset();
    {
        Xol::Testing::WarningCapture err;
        EXPECT_EQ(pano.tile(2), nullptr);
        EXPECT_EQ(err.text(), "Tile not initialized?\n");
    }

    // An empty tile has no projection: each of the six side records reports it.
    Xol::Testing::WarningCapture err;
    pano.set_tile_size(0, 0);
    std::string expected;
    for (int s = 0; s < 6; ++s)
        expected += "Unable to get projection from empty image\n";
    EXPECT_EQ(err.text(), expected);
    EXPECT_EQ(pano.get_projection(1, 1000), Matrix4x4());
}

TEST(PanoramaImage, PixelDirectionsFollowTheSideTable)
{
    PanoramaImage pano;
    pano.set_tile_size(64, 0);
    const int n = 64;
    // Looks along, image right, image down.
    const Vec3d table[6][3] = {
        {Vec3d(1, 0, 0), Vec3d(0, 0, -1), Vec3d(0, 1, 0)},  {Vec3d(-1, 0, 0), Vec3d(0, 0, 1), Vec3d(0, 1, 0)},
        {Vec3d(0, 1, 0), Vec3d(1, 0, 0), Vec3d(0, 0, -1)},  {Vec3d(0, -1, 0), Vec3d(1, 0, 0), Vec3d(0, 0, 1)},
        {Vec3d(0, 0, 1), Vec3d(1, 0, 0), Vec3d(0, 1, 0)},   {Vec3d(0, 0, -1), Vec3d(-1, 0, 0), Vec3d(0, 1, 0)},
    };
    for (int s = 0; s < 6; ++s) {
        // Between the four centre pixels the ray is the viewing axis.
        const Vec3d a = pano.pixel_direction({s, n / 2 - 1, n / 2 - 1});
        const Vec3d b = pano.pixel_direction({s, n / 2, n / 2});
        EXPECT_NEAR(((a + b).normalized() - table[s][0]).norm(), 0.0, 1e-9) << s;
        // The two ends of a row mirror each other about the axis, so their difference keeps only
        // the image's right direction; the same holds for down. The | operator is the dot product.
        const Vec3d right = pano.pixel_direction({s, n - 1, n / 2}) - pano.pixel_direction({s, 0, n / 2});
        const Vec3d down = pano.pixel_direction({s, n / 2, n - 1}) - pano.pixel_direction({s, n / 2, 0});
        EXPECT_GT(right.normalized() | table[s][1], 0.99) << s;
        EXPECT_GT(down.normalized() | table[s][2], 0.99) << s;
        // The corner pixel centre lies half a pixel inside the 45-degree edge.
        const Vec3d corner = pano.pixel_direction({s, 0, 0});
        EXPECT_NEAR(corner.norm(), 1.0, 1e-12);
        // For n = 64, t is 31.5 / 32 = 0.984, and the cosine to the axis is 1 / sqrt(1 + 2 *
        // 0.969), about 0.583.
        const double t = (n - 1) / 2.0 / (n / 2.0);
        EXPECT_NEAR(corner | table[s][0], 1.0 / std::sqrt(1.0 + 2.0 * t * t), 1e-9) << s;
    }
}

TEST(PanoramaImage, NeighbourPixelsAcrossEdgesAreAdjacent)
{
    PanoramaImage pano;
    pano.set_tile_size(16, 0);
    const int n = 16;
    // Directions 0 to 3 step right, down, left and up. From side 0 the right edge leads to column
    // 0 of side 5 in the same row, and the next line goes back.
    EXPECT_EQ(pano.neighbor_pixel({0, n - 1, 5}, 0), (CubePixel{5, 0, 5}));
    EXPECT_EQ(pano.neighbor_pixel({5, 0, 5}, 2), (CubePixel{0, n - 1, 5}));
    EXPECT_EQ(pano.neighbor_pixel({4, 3, 3}, 1), (CubePixel{4, 3, 4}));
    for (int s = 0; s < 6; ++s)
        for (int dir = 0; dir < 4; ++dir)
            for (int i = 0; i < n; ++i) {
                // i runs along the edge, while the other coordinate is then pinned to the border
                // that dir crosses.
                CubePixel p{s, i, i};
                if (dir == 0) p.x = n - 1;
                if (dir == 1) p.y = n - 1;
                if (dir == 2) p.x = 0;
                if (dir == 3) p.y = 0;
                const CubePixel q = pano.neighbor_pixel(p, dir);
                EXPECT_NE(q.side, s);
                // The step from q back across the same edge returns to the start, and the two
                // pixels look almost alike.
                int returning = 0;
                // A step that lands on the starting pixel counts 1 and one that lands elsewhere on
                // side s counts 100, so a sum of 1 means exactly one way back and no wrong one.
                for (int d2 = 0; d2 < 4; ++d2) {
                    const CubePixel r = pano.neighbor_pixel(q, d2);
                    if (r.side == s)
                        returning += (r == p) ? 1 : 100;
                }
                EXPECT_EQ(returning, 1) << s << " " << dir << " " << i;
                // Rounding can push the dot product slightly above 1, where acos would return NaN.
                const double angle = std::acos(std::min(1.0, pano.pixel_direction(p) | pano.pixel_direction(q)));
                // The limit is twice the average angle of a pixel, 2 * 90 / 16 = 11.25 degrees.
                EXPECT_LT(angle, 2.0 * 3.14159 / 2.0 / n) << s << " " << dir << " " << i;
            }
}
