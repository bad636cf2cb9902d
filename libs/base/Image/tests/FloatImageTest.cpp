#include "Image/Image.h"

#include <gtest/gtest.h>

#include <iostream>
#include <cmath>
#include <numeric>
#include <sstream>

using namespace Xol;

namespace {

// A width x height image whose pixel (c, r) holds 10 r + c.
Image ramp(int width, int height)
{
    Image image;
    image.resize(width, height);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            image.set_intensity(c, r, static_cast<float>(10 * r + c));
    return image;
}

float sum(const Image& image)
{
    return std::accumulate(image.data().begin(), image.data().end(), 0.0f);
}

}  // namespace

TEST(FloatImageTest, LayoutResizeAndClampedReads)
{
    Image image = ramp(4, 3);
    EXPECT_EQ(image.data()[1 + 2 * 4], 21.0f);  // col + row * width
    struct Read
    {
        int col, row;
        float value;
    };
    for (const Read& r : {Read{-3, 2, 20}, Read{5, 2, 23}, Read{2, -1, 2}, Read{1, 9, 21}, Read{-1, -1, 0}})
        EXPECT_EQ(image.intensity(r.col, r.row), r.value) << r.col << ", " << r.row;

    std::ostringstream captured;
    auto* old = std::cout.rdbuf(captured.rdbuf());
    image.set_intensity(4, 0, 7.0f);
    image.set_intensity(0, -1, 7.0f);
    std::cout.rdbuf(old);
    EXPECT_EQ(captured.str(),
              "Xol::Image::set_intensity: Pixel out of range: 4, 0\nXol::Image::set_intensity: Pixel out of range: 0, -1\n");
    EXPECT_EQ(sum(image), sum(ramp(4, 3)));

    Image small = ramp(2, 2);
    small.resize(3, 2);  // flat content kept, two zeros appended
    EXPECT_EQ(small.data(), (std::vector<float>{0, 1, 10, 11, 0, 0}));
    EXPECT_EQ(small.intensity(0, 1), 11.0f);
    small.fill(2.5f);
    EXPECT_EQ(sum(small), 15.0f);
}

TEST(FloatImageTest, BilinearLookup)
{
    const Image image = ramp(4, 3);
    struct Case
    {
        double x, y;
        float value;
    };
    const Case cases[] = {
        {1, 2, 21},        // integer positions read the pixel
        {1.5, 0.5, 6.5},   // interior
        {3.5, 1, 13},      // beyond the last column: constant
        {-2, -7, 0},       // far outside: the corner
        {2.25, 1.75, 19.75},
        {1e12, 1e12, 23},  // huge positions read the border
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(image.interpolate(c.x, c.y), c.value) << c.x << ", " << c.y;
}

TEST(FloatImageTest, GaussianKernels)
{
    const Image k1 = Image::gaussian_kernel_1d(8, 1.5f);
    ASSERT_EQ(k1.width(), 9);
    ASSERT_EQ(k1.height(), 1);
    EXPECT_NEAR(sum(k1), 1.0f, 1e-6f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(k1.intensity(i, 0), k1.intensity(8 - i, 0), 1e-7f);
        EXPECT_LT(k1.intensity(i, 0), k1.intensity(i + 1, 0));
    }
    // Pre-integrated: the centre pixel is the integral over [-0.5, 0.5], below the point sample.
    const float point_sample = 1.0f / (std::sqrt(2.0f * 3.14159265f) * 1.5f);
    EXPECT_LT(k1.intensity(4, 0), point_sample);
    // ... and every pixel holds the Gaussian integrated over its width (then normalised).
    auto integral = [](double a, double b) { return 0.5 * (std::erf(b / (1.5 * std::sqrt(2.0))) - std::erf(a / (1.5 * std::sqrt(2.0)))); };
    const double total = integral(-4.5, 4.5);
    for (int d = -4; d <= 4; ++d)
        EXPECT_NEAR(k1.intensity(d + 4, 0), integral(d - 0.5, d + 0.5) / total, 2e-6) << d;
    EXPECT_NEAR(k1.kernel_value_1d(0.0f), k1.intensity(4, 0), 1e-9f);
    EXPECT_NEAR(k1.kernel_value_1d(0.5f), 0.5f * (k1.intensity(4, 0) + k1.intensity(5, 0)), 1e-7f);
    EXPECT_EQ(k1.kernel_value_1d(5.0f), 0.0f);
    EXPECT_EQ(k1.kernel_value_1d(-5.0f), 0.0f);

    const Image k2 = Image::gaussian_kernel_2d(8, 4.0f / 3.0f);
    ASSERT_EQ(k2.width(), 9);
    ASSERT_EQ(k2.height(), 9);
    EXPECT_NEAR(sum(k2), 1.0f, 1e-5f);
    float peak = 0.0f;
    for (float v : k2.data())
        peak = std::max(peak, v);
    EXPECT_EQ(k2.intensity(4, 4), peak);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            EXPECT_NEAR(k2.intensity(c, r), k2.intensity(8 - c, r), 1e-8f);
            EXPECT_NEAR(k2.intensity(c, r), k2.intensity(r, c), 1e-8f);
        }
    EXPECT_EQ(k2.kernel_value_2d(0.0f, 0.0f), k2.intensity(4, 4));
    EXPECT_EQ(k2.kernel_value_2d(5.0f, 0.0f), 0.0f);
    EXPECT_EQ(k2.kernel_value_2d(0.0f, -5.0f), 0.0f);
    EXPECT_GT(k2.kernel_value_2d(4.5f, 4.5f), 0.0f);
    EXPECT_EQ(Image().kernel_value_1d(-0.5f), 0.0f);
}

TEST(FloatImageTest, ConvolveIsCorrelationWithReplicatedBorder)
{
    const Image image = ramp(5, 4);
    Image out;
    image.convolve(out, {{1.0f}});
    EXPECT_EQ(out.data(), image.data());

    // Column dx = +1 positive: the increase along x (1 per column), clamped at the border.
    const Image::Kernel dx = {{0, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    image.convolve(out, dx);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(out.intensity(c, r), 1.0f) << c << ", " << r;
        EXPECT_EQ(out.intensity(4, r), 0.0f);
    }
    // Inner index dy: the increase along y (10 per row).
    const Image::Kernel dy = {{0, 0, 0}, {0, -1, 1}, {0, 0, 0}};
    image.convolve(out, dy);
    EXPECT_EQ(out.intensity(2, 1), 10.0f);
    EXPECT_EQ(out.intensity(2, 3), 0.0f);
    // A box filter at the corner reads the replicated border pixels.
    const Image::Kernel box(3, std::vector<float>(3, 1.0f / 9.0f));
    image.convolve(out, box);
    EXPECT_NEAR(out.intensity(0, 0), (4 * 0 + 2 * 1 + 2 * 10 + 11) / 9.0f, 1e-5f);
    EXPECT_NEAR(out.intensity(2, 2), 22.0f, 1e-5f);
    // In place, and narrower than the kernel.
    Image narrow = ramp(1, 3);
    narrow.convolve(narrow, box);
    EXPECT_NEAR(narrow.intensity(0, 1), 10.0f, 1e-5f);
}
