#include "SurfaceReconstruction/GaussianWeights.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

using namespace Xol;

namespace {

// Every weight against std::exp of the same exponent, compared bit for bit; squared distances
// in float or double.
template <class T>
size_t weights_differing(const std::vector<T>& d2, double width2, bool with_zeros = false)
{
    std::vector<float> w(d2.size(), -1.0f);
    if constexpr (std::is_same_v<T, float>) {
        if (with_zeros)
            gaussian_weights_with_zeros(d2.data(), d2.size(), width2, w.data());
        else
            gaussian_weights(d2.data(), d2.size(), width2, w.data());
    } else {
        gaussian_weights(d2.data(), d2.size(), width2, w.data());
    }
    size_t differ = 0;
    for (size_t i = 0; i < d2.size(); ++i) {
        const float expected = std::exp(-static_cast<float>(double(d2[i]) / width2));
        if (std::bit_cast<std::uint32_t>(w[i]) != std::bit_cast<std::uint32_t>(expected))
            ++differ;
    }
    return differ;
}

}  // namespace

// Over the whole range of squared distances (a stride through the bit patterns of the
// non-negative floats, with infinity and NaN), for smoothing widths of several cell sizes and
// lengths that leave one to three values after the last block of four.
TEST(GaussianWeightsTest, WeightsAreTheLibraryExponentialBitForBit)
{
    std::vector<float> sweep;
    for (std::uint64_t bits = 0; bits <= 0x7FFFFFFFull; bits += 4093)
        sweep.push_back(std::bit_cast<float>(std::uint32_t(bits)));
    sweep.push_back(std::numeric_limits<float>::infinity());
    sweep.push_back(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(weights_differing(sweep, 1.0), 0u);
    EXPECT_EQ(weights_differing(sweep, 1.0, true), 0u);

    std::mt19937 engine(3);
    struct Case { double width; float radius; size_t count; };
    const Case cases[] = {{0.015 / 3.0, 0.09f, 100003}, {0.005 / 3.0, 0.075f, 4097}, {0.1 / 3.0, 0.15f, 6},
                          {0.03 / 3.0, 0.035f, 3}, {0.02 / 3.0, 0.1f, 0}};
    for (const Case& c : cases) {
        std::uniform_real_distribution<float> distance(0.0f, c.radius);
        std::vector<float> d2(c.count);
        for (float& v : d2) {
            const float d = distance(engine);
            v = d * d;
        }
        EXPECT_EQ(weights_differing(d2, c.width * c.width), 0u) << c.width << " " << c.count;
    }
}

// The neighbourhood of the cut-off, where the exponent passes -88 and the weight underflows,
// also where the weights that are zero are set without the library.
TEST(GaussianWeightsTest, UnderflowingWeightsMatchToo)
{
    const double width2 = 0.005 * 0.005;
    std::vector<float> d2;
    for (float e = 80.0f; e < 110.0f; e += 0.0137f)
        d2.push_back(float(double(e) * width2));
    EXPECT_EQ(weights_differing(d2, width2), 0u);
    EXPECT_EQ(weights_differing(d2, width2, true), 0u);
    std::vector<float> w(d2.size());
    gaussian_weights(d2.data(), d2.size(), width2, w.data());
    EXPECT_EQ(w.back(), 0.0f);
    EXPECT_GT(w.front(), 0.0f);
}

// Squared distances in double (the polynomial fit's weights): between the float values, and
// around the cut-off.
TEST(GaussianWeightsTest, DoubleDistancesMatchTheLibraryExponential)
{
    std::mt19937 engine(5);
    std::uniform_real_distribution<double> distance(0.0, 0.075);
    std::vector<double> d2(4099);
    for (double& v : d2) {
        const double d = distance(engine);
        v = d * d;
    }
    EXPECT_EQ(weights_differing(d2, 0.03 * 0.03), 0u);
    EXPECT_EQ(weights_differing(d2, 0.005 * 0.005 / 9.0), 0u);
    std::vector<double> edge;
    for (double e = 80.0; e < 110.0; e += 0.0137)
        edge.push_back(e * 0.0009);
    edge.push_back(std::numeric_limits<double>::infinity());
    edge.push_back(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(weights_differing(edge, 0.0009), 0u);
}
