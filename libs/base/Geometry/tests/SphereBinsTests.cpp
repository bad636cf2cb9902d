/*
 * Exercises SphereBins, which sorts directions into rings of bins by polar angle and azimuth. The
 * flow under test is init, then weighted visits that add to bin values, then a peak search that
 * reads those values and fills the caller's vector. Covering a neighbourhood also depends on a
 * visited stamp, so a new stamp is needed before the same bins count again. The two helpers scan
 * all rings, so the checks on visits need not know which bins were touched.
 */
#include "Geometry/SphereBins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace Xol;

namespace {

// Two degrees in radians, so the half turn from pole to pole splits into 90 rings and a hemisphere
// into 45.
constexpr double kStep2Deg = 0.03490658503988659;
constexpr double kPi = std::numbers::pi;

// Returns a pointer into the rings of s, so it must not outlive s. The strict comparison keeps the
// first bin in ring order on a tie, and null comes back only if there are no bins.
const SphereBins::Bin* strongest(const SphereBins& s)
{
    const SphereBins::Bin* best = nullptr;
    for (const auto& ring : s.rings())
        for (const auto& bin : ring.bins)
            if (!best || bin.value > best->value)
                best = &bin;
    return best;
}

double total_value(const SphereBins& s)
{
    double sum = 0;
    for (const auto& ring : s.rings())
        for (const auto& bin : ring.bins)
            sum += bin.value;
    return sum;
}

}  // namespace

TEST(SphereBins, RingLayout)
{
    SphereBins s;
    s.init(kStep2Deg, false);
    ASSERT_TRUE(s.initialised());
    const auto& rings = s.rings();
    ASSERT_EQ(rings.size(), 90u);
    EXPECT_EQ(rings[0].count, 1u);
    EXPECT_EQ(rings[0].polar, 0.0);
    // Ring 45 lies on the equator and ring 44 two degrees above it, yet both hold 180 bins: the
    // counts mirror by index (i and 89 - i), not by angle.
    EXPECT_EQ(rings[44].count, 180u);
    EXPECT_EQ(rings[45].count, 180u);
    EXPECT_NEAR(rings[45].polar, kPi / 2, 1e-12);
    EXPECT_EQ(rings[89].count, 1u);
    EXPECT_NEAR(rings[89].polar * 180 / kPi, 178.0, 1e-9);
    uint64_t total = 0;
    for (size_t i = 0; i < rings.size(); ++i)
    {
        total += rings[i].count;
        EXPECT_EQ(rings[i].bins.size(), rings[i].count);
        EXPECT_EQ(rings[i].count, rings[89 - i].count) << i;  // mirrored about the equator
        const auto& bin = rings[i].bins.back();
        EXPECT_NEAR(bin.direction.norm(), 1.0, 1e-12);
        EXPECT_NEAR(bin.direction[2], std::cos(rings[i].polar), 1e-12);
        EXPECT_NEAR(bin.azimuth, (rings[i].count - 1) * 2 * kPi / rings[i].count, 1e-12);
    }
    EXPECT_EQ(s.total(), total);
    // 90 * 0.4 / pi is 11.46; adding 0.5 and cutting gives 11.
    EXPECT_EQ(s.rings_for_angle(0.4), 11);

    // A second init changes nothing.
    s.init(0.5, true);
    EXPECT_EQ(s.rings().size(), 90u);
    EXPECT_FALSE(s.hemisphere());

    SphereBins h;
    h.init(kStep2Deg, true);
    EXPECT_EQ(h.rings().size(), 45u);
    EXPECT_EQ(h.rings()[44].count, 180u);
    EXPECT_EQ(h.rings_for_angle(0.4), 11);  // 45 * 0.4 / (pi/2) + 0.5

    SphereBins bad;
    bad.init(0.0, false);
    EXPECT_FALSE(bad.initialised());
    bad.visit_neighbours(Vec3d(0, 0, 1), 0.1, 1.0);  // does nothing
    std::vector<Vec3d> peaks{Vec3d(1, 0, 0)};
    // The vector starts filled, so an empty result proves that the search clears it even without
    // bins.
    bad.find_peaks(peaks, 0.5, 0.1);
    EXPECT_TRUE(peaks.empty());
}

TEST(SphereBins, VisitingSpreadsGaussianWeights)
{
    SphereBins s;
    s.init(kStep2Deg, false);
    s.visit_neighbours(Vec3d(0, 0, 1), 0.1, 1.0);
    EXPECT_DOUBLE_EQ(s.rings()[0].bins[0].value, 1.0);  // angle 0 gives the full weight
    const auto& neighbour = s.rings()[1].bins[0];
    const double a = 2 * kPi / 180;
    // The weight falls as exp(-a^2 / (r^2 / 9)): with r = 0.1 and a = 0.0349 that is exp(-1.097),
    // about 0.334.
    EXPECT_NEAR(neighbour.value, std::exp(-a * a / (0.01 / 9)), 1e-12);
    EXPECT_EQ(s.rings()[10].bins[0].value, 0.0);  // beyond the radius

    // A direction without horizontal extent has azimuth 0; (0, -1, 0) has 3 pi / 2.
    s.reset_counts();
    EXPECT_EQ(total_value(s), 0.0);
    // 270 degrees falls exactly on bin 135 of the equator ring's 180, so the angle to that bin is
    // zero and it takes the whole weight of 2.
    s.visit_neighbours(Vec3d(0, -1, 0), 0.05, 2.0);
    const auto* best = strongest(s);
    EXPECT_NEAR(best->azimuth, 1.5 * kPi, 1e-9);
    EXPECT_NEAR(best->polar, kPi / 2, 1e-9);
    EXPECT_DOUBLE_EQ(best->value, 2.0);

    // Visiting twice adds twice; every bin is counted once per visit.
    s.reset_counts();
    // This direction has azimuth 0, so its neighbourhood straddles the wrap from the last bin of a
    // ring to the first.
    s.visit_neighbours(Vec3d(1, 0, 0), 0.3, 1.0);
    const double once = total_value(s);
    s.visit_neighbours(Vec3d(1, 0, 0), 0.3, 1.0);
    EXPECT_NEAR(total_value(s), 2 * once, 1e-9);

    // In hemisphere mode (0, 0, -1) counts as (0, 0, 1).
    SphereBins h;
    h.init(kStep2Deg, true);
    h.visit_neighbours(Vec3d(0, 0, -1), 0.1, 1.0);
    EXPECT_DOUBLE_EQ(h.rings()[0].bins[0].value, 1.0);
}

TEST(SphereBins, FindPeaks)
{
    SphereBins s;
    s.init(kStep2Deg, false);
    std::vector<Vec3d> peaks{Vec3d(1, 0, 0)};
    s.find_peaks(peaks, 0.6, 0.4);
    EXPECT_TRUE(peaks.empty());  // empty bins

    // Two bundles of normals around +z and +x, the first twice as strong.
    std::mt19937 rng(5);
    std::normal_distribution<double> noise(0.0, 0.02);
    const double radius = 0.4;
    for (int i = 0; i < 400; ++i)
    {
        Vec3d up(noise(rng), noise(rng), 1.0);
        s.visit_neighbours(up.normalize(), radius / 5, 1.0);
        // Every second round also visits +x, giving 200 visits against 400. The first bundle can
        // therefore reach a share of 0.6 by itself, while 0.95 needs the second as well.
        if (i % 2 == 0)
        {
            Vec3d side(1.0, noise(rng), noise(rng));
            s.visit_neighbours(side.normalize(), radius / 5, 1.0);
        }
    }
    s.find_peaks(peaks, 0.6, radius);
    ASSERT_GE(peaks.size(), 1u);
    EXPECT_GT(peaks[0][2], 0.99);
    s.find_peaks(peaks, 0.95, radius);
    ASSERT_GE(peaks.size(), 2u);
    EXPECT_GT(peaks[0][2], 0.99);
    EXPECT_GT(peaks[1][0], 0.99);

    // Weights below 1 add nothing to the covered sum, yet the search ends.
    SphereBins weak;
    weak.init(kStep2Deg, false);
    weak.visit_neighbours(Vec3d(0, 1, 0), 0.1, 0.5);
    weak.find_peaks(peaks, 0.5, 0.1);
    ASSERT_EQ(peaks.size(), 1u);
    EXPECT_NEAR(peaks[0][1], 1.0, 1e-9);

    // A negative radius covers nothing; every peak is still used once.
    weak.find_peaks(peaks, 0.5, -1.0);
    EXPECT_GT(peaks.size(), 1u);
}

TEST(SphereBins, CoverNeighbourhoodCutsToWholeNumbers)
{
    SphereBins s;
    s.init(kStep2Deg, false);
    for (int i = 0; i < 3; ++i)
        s.visit_neighbours(Vec3d(0, 0, 1), 0.01, 1.7);  // pole bin only: 5.1
    // The stamp marks the bins a cover call has used: a repeat under the same stamp gives 0, and a
    // new stamp makes the same 5 available again without changing the values.
    s.next_stamp();
    EXPECT_EQ(s.cover_neighbourhood(0.0, 0.0, 0.01), 5u);
    EXPECT_EQ(s.cover_neighbourhood(0.0, 0.0, 0.01), 0u);  // already visited
    s.next_stamp();
    EXPECT_EQ(s.cover_neighbourhood(0.0, 0.0, 0.01), 5u);
}
