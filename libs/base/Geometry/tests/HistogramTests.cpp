/*
 * Checks running totals and interpolated quantiles over bin counts, and an integer power function.
 * A quantile is given in bin indices, not in data values, and is built from the ranks of the
 * counted samples. Empty histograms and fractions outside the range must give defined results.
 */
#include "Geometry/Histogram.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Xol;

TEST(Histogram, CumulativeAndQuantile)
{
    Histogram h;
    h.m_bins = {2, 0, 2};
    std::vector<uint64_t> c;
    h.cumulative(c);
    EXPECT_EQ(c, (std::vector<uint64_t>{2, 2, 4}));

    // The position is P = q * (total - 1), counted from rank 0. For {2, 0, 2} and q = 0.5 it is
    // 1.5, halfway between index 0 and the next index 1, hence 0.5.
    struct Case { std::vector<uint64_t> bins; double q; double expected; };
    const Case cases[] = {
        {{2, 0, 2}, 0.0, 0.0},
        {{2, 0, 2}, 1.0, 2.0},
        {{2, 0, 2}, 0.5, 0.5},   // rank 1 ends bin 0: the next index is 1 although bin 1 is empty
        {{0, 5}, 0.3, 1.0},      // ranks 1 and 2 both in bin 1
        {{7}, 0.0, 0.0},
        {{7}, 0.42, 0.0},
        {{7}, 1.0, 0.0},
        {{1, 1, 1, 1, 1}, 0.5, 2.0},
        {{1, 1, 1, 1, 1}, 0.625, 2.5},
        {{0, 0, 3, 0, 1}, 0.75, 2.25},  // N = 3, P = 2.25: rank 2 ends bin 2, j = 3
        {{4, 4}, 0.999, 1.0},
    };
    for (const auto& cs : cases)
    {
        Histogram hh;
        hh.m_bins = cs.bins;
        EXPECT_NEAR(hh.quantile(cs.q), cs.expected, 1e-12) << cs.q;
    }
}

TEST(Histogram, EdgeCases)
{
    Histogram empty;
    std::vector<uint64_t> untouched{9, 9};
    empty.cumulative(untouched);
    // Without bins the output vector is not even cleared, so a caller keeps its old contents.
    EXPECT_EQ(untouched, (std::vector<uint64_t>{9, 9}));
    EXPECT_EQ(empty.quantile(0.5), 0.0);

    Histogram zeros(4);
    EXPECT_EQ(zeros.m_bins.size(), 4u);
    EXPECT_EQ(zeros.quantile(0.9), 0.0);  // nothing counted

    Histogram h;
    h.m_bins = {1, 2, 3};
    EXPECT_EQ(h.quantile(-1.0), 0.0);  // fractions outside 0..1 are clamped
    EXPECT_EQ(h.quantile(2.0), 2.0);

    // Totals beyond 32 bits are counted in full.
    Histogram big;
    // Each count is 2^32, which would become 0 in 32 bits.
    big.m_bins = {uint64_t(1) << 32, uint64_t(1) << 32};
    EXPECT_NEAR(big.quantile(0.75), 1.0, 1e-9);
}

TEST(Histogram, IntPow)
{
    // Overflow wraps around: 2^31 becomes the smallest int32_t and 2^32 becomes 0. Anything to the
    // power 0 is 1, including 0.
    struct Case { int32_t a, e, result; };
    const Case cases[] = {
        {3, 4, 81}, {7, 0, 1}, {2, 31, std::numeric_limits<int32_t>::min()}, {2, 32, 0},
        {-2, 3, -8}, {10, 9, 1000000000}, {1, -1, 1}, {-1, 5, -1}, {0, 0, 1}, {5, 1, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int_pow(c.a, c.e), c.result) << c.a << "^" << c.e;
}
