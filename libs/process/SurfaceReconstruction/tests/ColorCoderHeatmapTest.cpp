/*
 * Checks how ColorCoderHeatmap turns a float into a colour, from building and choosing maps to
 * clamping and the separate signed colouring. A value is scaled into the coder's range and blended
 * between the colour stops of the current map, so the tests pick values on a stop or halfway
 * between two. Stops are written as 0..255 while results come back as 0..1, hence the divisions by
 * 255. Refused and unknown maps are followed through the warning text and through the map that is
 * current afterwards.
 */
#include "SurfaceReconstruction/ColorCoderHeatmap.h"

#include "PointCloud/tests/ToolsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Xol;
using Xol::ToolsTest::StreamCapture;

namespace {

// The tolerance of 1e-6 is far below half an 8-bit step (about 0.002), so a stop of 127 and a
// blend of 127.5 count as different colours.
void expect_color(const Vec3f& actual, const Vec3f& expected, const std::string& what)
{
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(actual[a], expected[a], 1e-6f) << what << " channel " << a;
}

}  // namespace

TEST(ColorCoderHeatmapTest, BuiltInMapsAndValues)
{
    ColorCoderHeatmap jet("Jet", 0.0f, 1.0f);
    EXPECT_EQ(jet.heatmaps().size(), 6u);
    struct Case
    {
        float value;
        Vec3f color;  // 0..255
        Vec3uc rgb8;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Jet has five stops, so 0.125 lies halfway between the first two and 0.875 halfway between
    // the last two. Values outside 0..1 take the colour of the nearer end, and NaN takes that of
    // the low end.
    const Case cases[] = {
        {0.125f, {0, 127.5f, 255}, {0, 127, 255}},  // truncated, not rounded
        {0.5f, {0, 255, 0}, {0, 255, 0}},
        {2.0f, {255, 0, 0}, {255, 0, 0}},
        {-1.0f, {0, 0, 255}, {0, 0, 255}},
        {nan, {0, 0, 255}, {0, 0, 255}},
        {0.875f, {255, 127.5f, 0}, {255, 127, 0}},
    };
    for (const Case& c : cases) {
        expect_color(jet.color(c.value), c.color / 255.0f, std::to_string(c.value));
        EXPECT_EQ(jet.color_rgb8(c.value), c.rgb8) << c.value;
    }

    ColorCoderHeatmap multi("Multi", 0.0f, 11.0f);
    // Twelve stops over 0..11 put the value 3 on the fourth stop, so no blending enters the
    // expected colour.
    EXPECT_EQ(multi.current().boundaries.size(), 12u);
    EXPECT_EQ(multi.current().boundaries.back(), 1.0f);
    expect_color(multi.color(3.0f), Vec3f(51, 160, 44) / 255.0f, "Multi 3");
    ColorCoderHeatmap heat("Heat", 10.0f, 0.0f);  // swapped range
    EXPECT_EQ(heat.minimum(), 0.0f);
    expect_color(heat.color(5.0f), Vec3f(253, 141, 60) / 255.0f, "Heat middle");
}

TEST(ColorCoderHeatmapTest, EqualRangeAndEmptyCoder)
{
    // A range of zero width leaves nothing to divide by: values up to and including 2 take the
    // first colour, values above it the last.
    ColorCoderHeatmap flat("white to black", 2.0f, 2.0f);
    expect_color(flat.color(2.0f), Vec3f(1, 1, 1), "at the value");
    expect_color(flat.color(1.0f), Vec3f(1, 1, 1), "below");
    expect_color(flat.color(2.5f), Vec3f(0, 0, 0), "above");

    ColorCoderHeatmap bare(0.0f, 1.0f);  // no map set: black everywhere
    EXPECT_EQ(bare.heatmaps().size(), 1u);
    expect_color(bare.color(0.0f), Vec3f(0, 0, 0), "bare");
    bare.set_heatmap("");
    // 127 and not 127.5, because the default map has a middle stop of its own at 0.5.
    expect_color(bare.color(0.5f), Vec3f(127, 127, 127) / 255.0f, "default map");
}

TEST(ColorCoderHeatmapTest, InvalidMapsFallBackToTheDefault)
{
    using H = ColorCoderHeatmap::Heatmap;
    const Vec3f red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255);
    const std::string tail = " Using default heatmap\n";
    struct Case
    {
        const char* name;
        H map;
        std::string error;
    };
    // The empty map has equal counts (0 and 0) and nothing out of order, so the check of the end
    // boundaries is the one that reports it.
    const Case cases[] = {
        {"counts", H({0.0f, 1.0f}, {red, green, blue}),
         "Heatmap definition of counts is wrong, number of defined colors must be equal to number of interval "
         "boundaries." + tail},
        {"unsorted", H({0.0f, 0.7f, 0.5f, 1.0f}, {red, green, blue, red}),
         "Heatmap definition of unsorted is wrong, interval boundaries must be sorted correctly." + tail},
        {"first", H({0.1f, 0.5f, 1.0f}, {red, green, blue}),
         "Heatmap definition of first is wrong, first and last interval boundaries must be 0 and 1." + tail},
        {"last", H({0.0f, 0.5f, 0.9f}, {red, green, blue}),
         "Heatmap definition of last is wrong, first and last interval boundaries must be 0 and 1." + tail},
        {"empty", H(), "Heatmap definition of empty is wrong, first and last interval boundaries must be 0 and 1." + tail},
    };
    for (const Case& c : cases) {
        // A new coder per case, starting on Jet, whose low end is blue: white at 0 afterwards
        // shows that a refused map replaces the current one by the default.
        ColorCoderHeatmap coder("Jet", 0.0f, 1.0f);
        Xol::Testing::WarningCapture err;
        coder.add_heatmap(c.map, c.name);
        EXPECT_EQ(err.text(), c.error) << c.name;
        EXPECT_EQ(coder.current().boundaries, (std::vector<float>{0.0f, 0.5f, 1.0f})) << c.name;
        expect_color(coder.color(0.0f), Vec3f(1, 1, 1), c.name);
        EXPECT_EQ(coder.default_name(), "white to black");
    }
}

TEST(ColorCoderHeatmapTest, AddingAndSettingMaps)
{
    ColorCoderHeatmap coder("Jet", 0.0f, 1.0f);
    {
        Xol::Testing::WarningCapture err;
        // A duplicate name leaves the current map alone, unlike an invalid map, which switches to
        // the default.
        coder.add_heatmap(ColorCoderHeatmap::Heatmap({Vec3f(1, 2, 3)}), "Jet");
        EXPECT_EQ(err.text(), "ColorCoderHeatmap: do not add existing heatmap: Jet\n");
        EXPECT_EQ(coder.current().colors.size(), 5u);
    }
    const ColorCoderHeatmap::Heatmap gyr({Vec3f(0, 255, 0), Vec3f(255, 255, 0), Vec3f(255, 0, 0)});
    EXPECT_EQ(gyr.boundaries, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    // Boundaries that are not given are spread evenly as i / (n - 1), so the second of four is
    // 1/3. A single colour has no such spacing and gets the two boundaries 0 and 1.
    EXPECT_EQ(ColorCoderHeatmap::Heatmap(std::vector<Vec3f>(4)).boundaries[1], 1.0f / 3.0f);
    EXPECT_EQ(ColorCoderHeatmap::Heatmap(std::vector<Vec3f>(1)).boundaries, (std::vector<float>{0.0f, 1.0f}));
    coder.add_heatmap(gyr, "GYR");
    // Adding a valid map also makes it current; 0.25 is halfway from green to yellow.
    expect_color(coder.color(0.25f), Vec3f(127.5f, 255, 0) / 255.0f, "GYR");
    {
        Xol::Testing::WarningCapture err;
        coder.set_heatmap("Nope");
        EXPECT_EQ(err.text(), "Unable to set heatmap: Nope\n");
        expect_color(coder.color(1.0f), Vec3f(0, 0, 0), "fallback");
    }
}

TEST(ColorCoderHeatmapTest, SignedWeights)
{
    // The two sides of zero are scaled separately: -1 of -2 gives half red and half green, 3 of 4
    // gives 0.75 blue and 0.25 green. With a zero range the result stays green.
    ColorCoderHeatmap coder(-2.0f, 4.0f);
    expect_color(coder.signed_color(-1.0f), Vec3f(0.5f, 0.5f, 0.0f), "-1");
    expect_color(coder.signed_color(-5.0f), Vec3f(1.0f, 0.0f, 0.0f), "clamped low");
    expect_color(coder.signed_color(0.0f), Vec3f(0.0f, 1.0f, 0.0f), "0");
    expect_color(coder.signed_color(3.0f), Vec3f(0.0f, 0.25f, 0.75f), "3");
    expect_color(coder.signed_color(9.0f), Vec3f(0.0f, 0.0f, 1.0f), "clamped high");
    ColorCoderHeatmap zero(0.0f, 0.0f);
    expect_color(zero.signed_color(1.0f), Vec3f(0.0f, 1.0f, 0.0f), "zero range");
    EXPECT_FALSE(coder.signed_mode);
}
