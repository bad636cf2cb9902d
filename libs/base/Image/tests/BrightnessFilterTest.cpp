#include "Image/BrightnessFilter.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <regex>

using namespace Xol;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

std::vector<float> spread_values(size_t n, float maxValue, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(0.f, maxValue);
    std::vector<float> v(n);
    for (float& x : v)
        x = dist(rng);
    return v;
}

// Every index of the input appears in exactly one class.
void expect_partition(const std::vector<BrightnessBin>& bins, size_t n)
{
    std::vector<int> seen(n, 0);
    for (const auto& b : bins)
    {
        for (size_t i = 1; i < b.indices.size(); ++i)
            EXPECT_LT(b.indices[i - 1], b.indices[i]);
        for (uint64_t i : b.indices)
        {
            ASSERT_LT(i, n);
            ++seen[i];
        }
    }
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ(seen[i], 1) << i;
}

}  // namespace

TEST(BrightnessFilter, FullRangeReturnsEveryClass)
{
    const auto values = spread_values(5000, 3.f, 1);
    std::vector<BrightnessBin> out;
    ASSERT_TRUE(filter_brightness_values(values, 32, 0.f, 1.f, out, false));
    ASSERT_EQ(out.size(), 32u);
    expect_partition(out, values.size());
    EXPECT_FLOAT_EQ(out[0].luminance, 0.f);
    for (size_t i = 1; i < out.size(); ++i)
        EXPECT_GT(out[i].luminance, out[i - 1].luminance);
    // The top class's luminance lies near the top of the (unnarrowed) scale.
    EXPECT_NEAR(out.back().luminance, 3.f, 0.3f);
}

TEST(BrightnessFilter, BrightOutlierIsCutOffIntoTheLastClass)
{
    std::vector<float> values = spread_values(999, 1.f, 2);
    values.push_back(1e6f);
    std::vector<BrightnessBin> out;
    CaptureStdout();
    ASSERT_TRUE(filter_brightness_values(values, 16, 0.f, 1.f, out, true));
    const std::string log = GetCapturedStdout();

    // The first pass finds the scale wasted by the outlier (classes 0 and 1 hold the bulk); the
    // second narrows to 0.864 but leaves the 99.9 % quantile near class 12, below 0.8 * 16; the
    // third ends the narrowing.
    std::smatch m;
    EXPECT_TRUE(std::regex_search(log, m, std::regex("^filter_brightness_values\\. bins: 16 low: 0 high: 1\n")));
    const std::regex pass("Quantil = [0-9.e+-]+ \\([0-9.e+-]+\\)  -> Max luminance: [0-9.e+-]+\n");
    const auto passes = std::distance(std::sregex_iterator(log.begin(), log.end(), pass), std::sregex_iterator());
    EXPECT_EQ(passes, 3);
    EXPECT_NE(log.find("filter_brightness_values: min lum = 0, max lum = "), std::string::npos);

    ASSERT_EQ(out.size(), 16u);
    expect_partition(out, values.size());
    const auto& top = out.back().indices;
    EXPECT_NE(std::find(top.begin(), top.end(), 999u), top.end());
    // After narrowing the scale ends near the bulk of the values, not at the outlier.
    EXPECT_LT(out.back().luminance, 2.f);
}

TEST(BrightnessFilter, InfiniteValueCountsIntoTheLastClass)
{
    std::vector<float> values = spread_values(999, 1.f, 4);
    values.push_back(std::numeric_limits<float>::infinity());
    std::vector<BrightnessBin> out;
    // An infinite value once made the scale infinite and the narrowing never ended: a hang
    // ends this test's process after 20 s instead of running into the suite's time limit.
    alarm(20);
    ASSERT_TRUE(filter_brightness_values(values, 16, 0.f, 1.f, out));
    alarm(0);
    ASSERT_EQ(out.size(), 16u);
    expect_partition(out, values.size());
    const auto& top = out.back().indices;
    EXPECT_NE(std::find(top.begin(), top.end(), 999u), top.end());
    for (const auto& b : out)
        EXPECT_TRUE(std::isfinite(b.luminance));
    EXPECT_LT(out.back().luminance, 2.f);
}

TEST(BrightnessFilter, SelectionBetweenFractions)
{
    // Half the values are 0 (class 0), the rest spread over the scale.
    std::vector<float> values(1000, 0.f);
    const auto bright = spread_values(1000, 5.f, 3);
    values.insert(values.end(), bright.begin(), bright.end());

    std::vector<BrightnessBin> out;
    ASSERT_TRUE(filter_brightness_values(values, 20, 0.6f, 0.95f, out));
    ASSERT_FALSE(out.empty());
    EXPECT_GT(out.front().luminance, 0.f);  // class 0 holds only 50 %: not selected
    EXPECT_LT(out.size(), 20u);

    // low above the first class's fraction and high below it: nothing selected.
    std::vector<BrightnessBin> kept(3);
    CaptureStderr();
    EXPECT_FALSE(filter_brightness_values(values, 20, 0.6f, 0.4f, kept));
    EXPECT_TRUE(std::regex_match(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()),
                                 std::regex("filter_brightness_values: failed\\. i_start = [0-9]+, i_end = -?[0-9]+, "
                                            "n_bins = 20\n")));
    EXPECT_EQ(kept.size(), 3u);  // left as it was
}

TEST(BrightnessFilter, AllZeroValuesCountIntoTheLastClass)
{
    const std::vector<float> values(100, 0.f);
    std::vector<BrightnessBin> out;
    ASSERT_TRUE(filter_brightness_values(values, 8, 0.f, 1.f, out));
    ASSERT_EQ(out.size(), 8u);
    for (size_t i = 0; i + 1 < out.size(); ++i)
        EXPECT_TRUE(out[i].indices.empty());
    EXPECT_EQ(out.back().indices.size(), 100u);
    for (const auto& b : out)
        EXPECT_EQ(b.luminance, 0.f);
}

TEST(BrightnessFilter, RejectedInput)
{
    struct Case { std::vector<float> values; int bins; const char* message; };
    const Case cases[] = {
        {{}, 16, "filter_brightness_values: failed. i_start = 16, i_end = -1, n_bins = 16\n"},
        {{0.5f, 1.f, 2.f}, 4, "filter_brightness_values: failed. i_start = 4, i_end = -1, n_bins = 4\n"},
        {{0.5f, 1.f, 2.f}, 0, "filter_brightness_values: failed. i_start = 0, i_end = -1, n_bins = 0\n"},
        {{0.5f, 1.f, 2.f}, -3, "filter_brightness_values: failed. i_start = -3, i_end = -1, n_bins = -3\n"},
    };
    for (const auto& c : cases)
    {
        std::vector<BrightnessBin> out(2);
        CaptureStderr();
        EXPECT_FALSE(filter_brightness_values(c.values, c.bins, 0.f, 1.f, out));
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), c.message);
        EXPECT_EQ(out.size(), 2u);
    }
}
