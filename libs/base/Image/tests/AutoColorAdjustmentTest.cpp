// The three white-balance estimators and the adjustment over images with stencils.

#include "Geometry/BinaryStencil.h"
#include "Image/AutoColorAdjustment.h"
#include "Image/ColorImage.h"
#include "StreamCapture.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <random>

using namespace Xol;
using ImageTest::Capture;

namespace {

// Greys of different brightness.
std::vector<Vec3f> greys(int count)
{
    std::vector<Vec3f> out;
    for (int i = 1; i <= count; ++i) {
        // Runs from 0.9 / count up to 0.9, so no sample is black: greys(500) starts at 0.0018.
        const float v = 0.9f * i / count;
        out.push_back(Vec3f(v, v, v));
    }
    return out;
}

// A grading stand-in: records what the exposure search was given and picks a fixed bias.
struct RecordingGrading
{
    float exposure_bias = 0.0f;
    bool succeed = true;
    std::vector<float> luminances;
    unsigned int bins = 0;
    float target = 0.0f;
};

// Argument-dependent lookup finds this overload through the RecordingGrading parameter when
// auto_expose is instantiated, so it must stay in the same namespace as that struct.
bool adapt_exposure_bias_histogram_based(const std::vector<float>& luminances, unsigned int bins, float, float,
                                         float target, RecordingGrading& grading, bool, double start, double end,
                                         double step)
{
    grading.luminances = luminances;
    grading.bins = bins;
    grading.target = target;
    EXPECT_EQ(start, -15.0);
    EXPECT_EQ(end, 15.0);
    EXPECT_EQ(step, 0.1);
    // The inputs are recorded before this exit, and exposure_bias keeps its old value on failure.
    if (!grading.succeed)
        return false;
    grading.exposure_bias = 1.5f;
    return true;
}

}  // namespace

TEST(AutoWhiteBalanceEstimators, NeutralGreysKeepUnitGains)
{
    Capture out(std::cout);
    const std::vector<Vec3f> colors = greys(500);
    WhiteBalance wb(3, 1);
    auto_white_balance(colors, wb, 256, 0.47, 0.8);
    EXPECT_EQ(wb.chromatic_adaptation, 0);
    EXPECT_NEAR((wb.color_filter - Vec3d(1, 1, 1)).norm(), 0.0, 1e-5);
    ASSERT_TRUE(auto_white_balance_pca(colors, wb, 256, 0.47, 0.8));
    EXPECT_NEAR((wb.color_filter - Vec3d(1, 1, 1)).norm(), 0.0, 1e-5);
    ASSERT_TRUE(auto_white_balance_robust(colors, wb, true, 2000000));
    // Exact equality holds here, unlike the tolerances above, because the robust estimator stops
    // at iteration 0, as the log line checked next shows.
    EXPECT_EQ(wb.color_filter, Vec3d(1, 1, 1));
    EXPECT_NE(out.text().find("Converged. U_bar and V_bar < 0.0005 iter: 0"), std::string::npos);
}

TEST(AutoWhiteBalanceEstimators, TintedGreysAreBalanced)
{
    Capture out(std::cout);
    std::vector<Vec3f> colors;
    for (const Vec3f& g : greys(600))
        colors.push_back(Vec3f(g[0] * 1.1f, g[1], g[2] * 0.9f));
    for (int method = 0; method < 3; ++method) {
        WhiteBalance wb;
        if (method == 0)
            auto_white_balance(colors, wb, 256, 0.47, 0.8);
        else if (method == 1)
            ASSERT_TRUE(auto_white_balance_pca(colors, wb, 256, 0.47, 0.8));
        else
            ASSERT_TRUE(auto_white_balance_robust(colors, wb, false, 2000000));
        // The tint itself is sent through the estimated transform and must come out grey. Only
        // ratios to green are compared, so the estimators may differ in overall brightness; the
        // gains should relate roughly as 1 / 1.1 = 0.91 to 1 to 1 / 0.9 = 1.11.
        const Vec3d b = matrix3_apply(wb.transform(), Vec3d(1.1, 1.0, 0.9));
        EXPECT_NEAR(b[0] / b[1], 1.0, 0.02) << method;
        EXPECT_NEAR(b[2] / b[1], 1.0, 0.02) << method;
    }
}

TEST(AutoWhiteBalanceEstimators, EmptyAndBlackInput)
{
    Capture out(std::cout);
    WhiteBalance wb(2, 1);
    // Gains of 3 make the reset visible: on empty input the PCA estimator reports failure, yet
    // still sets the gains back to 1.
    wb.color_filter = Vec3d(3, 3, 3);
    EXPECT_FALSE(auto_white_balance_pca({}, wb, 256, 0.47, 0.8));
    EXPECT_EQ(wb.color_filter, Vec3d(1, 1, 1));
    // All black: gains stay 1 in every estimator.
    const std::vector<Vec3f> black(100, Vec3f(0, 0, 0));
    auto_white_balance(black, wb, 256, 0.47, 0.8);
    EXPECT_EQ(wb.color_filter, Vec3d(1, 1, 1));
    // Black samples are not a failure for the robust estimator: it returns true with unit gains.
    ASSERT_TRUE(auto_white_balance_robust(black, wb, false, 2000000));
    EXPECT_EQ(wb.color_filter, Vec3d(1, 1, 1));
    // Tiny bin counts end their shrinking loop.
    auto_white_balance(greys(50), wb, 2, 0.47, 0.8);
    EXPECT_EQ(wb.color_filter, Vec3d(1, 1, 1));
}

TEST(AutoWhiteBalanceEstimators, RobustSubsamplesAboveMaxSamples)
{
    std::vector<Vec3f> colors;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> v(0.05f, 0.9f);
    for (int i = 0; i < 5000; ++i) {
        const float g = v(rng);
        colors.push_back(Vec3f(g * 0.9f, g, g * 1.15f));
    }
    Capture out(std::cout);
    WhiteBalance wb;
    // With 5000 samples and a limit of 300, the log must report 300 colours, and the smaller
    // sample must still balance red against green within 2 %.
    ASSERT_TRUE(auto_white_balance_robust(colors, wb, true, 300));
    EXPECT_NE(out.text().find("auto_white_balance_robust. Num colors: 300"), std::string::npos);
    const Vec3d b = matrix3_apply(wb.transform(), Vec3d(0.9, 1.0, 1.15));
    EXPECT_NEAR(b[0] / b[1], 1.0, 0.02);
}

TEST(AutoColorAdjustmentTest, ImagesStencilsAndExposure)
{
    AutoColorAdjustment::Settings settings;
    settings.verbose = false;
    AutoColorAdjustment adjust(&settings);
    WhiteBalance out;
    // Without an image there is nothing to estimate from, so both calls report failure.
    EXPECT_FALSE(adjust.compute_white_balance());
    EXPECT_FALSE(adjust.white_balance(out));

    // A warm-tinted linear image; its left half is masked out and painted blue.
    ColorImage image(32, 1);
    image.resize(8, 4);
    BinaryStencil stencil(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const float g = 0.1f + 0.1f * x + 0.02f * y;
            // On the kept half g runs from 0.5 at (4, 0) to 0.86 at (7, 3), so the largest red is
            // 0.946 and no channel reaches 1. The pure blue half would pull the balance far off if
            // the stencil were ignored.
            image.set_color(x, y, x < 4 ? Vec3f(0, 0, 1) : Vec3f(g * 1.1f, g, g * 0.9f));
            stencil.set_bits(x, y, x >= 4, 1u);
        }
    ASSERT_TRUE(adjust.add_image(&image, &stencil));
    // The first image added sets the depth for the whole adjustment, and with it 65536 histogram
    // bins; later images have to match.
    EXPECT_EQ(adjust.bits_per_sample, 32);
    EXPECT_EQ(adjust.histogram_bins(), 65536);
    ColorImage eight(8, 0);
    eight.resize(2, 2);
    {
        Xol::Testing::WarningCapture err;
        // An 8-bit image after a 32-bit one is refused with a warning, and the image list stays at
        // one entry.
        EXPECT_FALSE(adjust.add_image(&eight, nullptr));
        EXPECT_EQ(err.text(), "add_image: bps mismatch.\n");
    }
    EXPECT_EQ(adjust.images.size(), 1u);

    ASSERT_TRUE(adjust.white_balance(out));
    EXPECT_TRUE(adjust.white_balance_done);
    EXPECT_EQ(out.chromatic_adaptation, 5);
    const Vec3d b = matrix3_apply(out.transform(), Vec3d(1.1, 1.0, 0.9));
    EXPECT_NEAR(b[0] / b[1], 1.0, 0.02);

    RecordingGrading grading;
    ASSERT_TRUE(adjust.auto_expose(grading));
    // Only pixels kept by the stencil reach the exposure search: 4 columns by 4 rows make 16
    // luminances.
    EXPECT_EQ(grading.luminances.size(), 16u);
    EXPECT_EQ(grading.bins, 65536u);
    EXPECT_EQ(grading.target, 0.47f);
    EXPECT_DOUBLE_EQ(adjust.exposure, std::pow(2.0, 1.5));
    EXPECT_TRUE(adjust.exposure_done);
    grading.succeed = false;
    // 7.0 is a value the search could not have produced here, so finding it afterwards shows that
    // a failed search leaves the exposure alone.
    adjust.exposure = 7.0;
    EXPECT_FALSE(adjust.auto_expose(grading));
    EXPECT_EQ(adjust.exposure, 7.0);

    // A stencil that keeps nothing still counts as a computed balance.
    BinaryStencil none(8, 4);
    // Differs from the case with no image at all, where compute_white_balance returns false: here
    // an image is present but contributes no pixels.
    AutoColorAdjustment empty(&settings);
    ASSERT_TRUE(empty.add_image(&image, &none));
    EXPECT_TRUE(empty.compute_white_balance());
}
