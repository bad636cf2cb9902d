#include "ScanProject/ColorGrading.h"

#include "Utils/ColorConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Xol;

TEST(ColorGrading, DefaultsAndOperators)
{
    ColorGrading g;
    EXPECT_EQ(g.lift, Vec3f(0, 0, 0));
    EXPECT_EQ(g.gain, Vec3f(1, 1, 1));
    EXPECT_NEAR((g.gamma - Vec3f(1, 1, 1)).norm(), 0.0f, 1e-6f);
    EXPECT_EQ(g.apply(Vec3f(0, 0, 0)), Vec3f(0, 0, 0));
    const char* names[] = {"Reinhard", "ReinhardJodie", "ReinhardExtended", "Uncharted", "Gamma", "TOFilmic"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g.operator_index(names[i]), i);
    EXPECT_EQ(g.operator_index("reinhard"), -1);
    EXPECT_EQ(g.active_operator_index, 1);
    EXPECT_EQ(g.operator_at(6), nullptr);

    // With the defaults the grade is the active operator's output.
    const Vec3f c(0.4f, 0.2f, 1.7f);
    EXPECT_NEAR((g.apply(c) - g.active_operator()->apply(c)).norm(), 0.0f, 1e-5f);

    // Negative matrix results become 0 before the pre-gamma.
    EXPECT_EQ(g.apply(Vec3f(-1.0f, -2.0f, -3.0f)), Vec3f(0, 0, 0));
    // No active operator passes the colour through the tone-mapping step.
    g.active_operator_index = -1;
    EXPECT_NEAR(g.apply(Vec3f(0.25f, 0.25f, 0.25f))[0], 0.25f, 1e-4f);
}

TEST(ColorGrading, MidtoneOffsetAndExposure)
{
    ColorGrading g;
    g.set_midtone_offset(0.1f);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(g.gamma[c], 0.7369655941662062, 1e-6);
    g.set_exposure_bias(1.0f);
    EXPECT_NEAR(g.color_matrix[0], 2.0, 1e-12);
}

TEST(ColorGrading, CopyClonesOperators)
{
    ColorGrading a;
    a.set_saturation(0.5f);
    ColorGrading b(a);
    EXPECT_EQ(b.saturation, 0.5f);
    ASSERT_NE(a.operators[4], b.operators[4]);
    b.operators[4]->parameters[0].value = 1.0f;
    EXPECT_EQ(a.operators[4]->parameters[0].value, 2.2f);
}

TEST(ColorGrading, ExposureSearch)
{
    ColorGrading g;
    EXPECT_FALSE(adapt_exposure_bias_histogram_based({}, 65536, 0.01f, 0.95f, 0.47f, g, false, -15, 15, 0.1));
    EXPECT_EQ(g.exposure_bias, 0.0f);

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(0.001f, 0.05f);
    std::vector<float> lum(20000);
    for (float& l : lum)
        l = dist(rng);
    // An empty range keeps the initial best of 1.
    ASSERT_TRUE(adapt_exposure_bias_histogram_based(lum, 65536, 0.01f, 0.95f, 0.47f, g, false, 2.0, 2.0, 0.1));
    EXPECT_EQ(g.exposure_bias, 1.0f);

    ASSERT_TRUE(adapt_exposure_bias_histogram_based(lum, 65536, 0.01f, 0.95f, 0.47f, g, false, -15, 15, 0.1));
    // Dark samples need a positive bias; the bias found brings the mean near the target.
    EXPECT_GT(g.exposure_bias, 1.0f);
    double mean = 0.0;
    for (float l : lum)
        mean += luminance(g.apply(Vec3f(l, l, l)));
    mean /= static_cast<double>(lum.size());
    EXPECT_NEAR(mean, 0.47, 0.05);
}
