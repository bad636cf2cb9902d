/*
 * Collects weighted directions in bins laid out in rings around the z axis and picks the strongest
 * ones. init has to run first, since without rings there is nothing to visit. visit_neighbours
 * adds weight around a direction; find_peaks then takes the strongest bin, marks its surroundings
 * through cover_neighbourhood and repeats. Both reach their bins through for_each_reached, which
 * may hand over a bin more than once, and rely on the visit stamps to count it once. reset_counts
 * empties the bins for a new round.
 */
#include "Geometry/SphereBins.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Xol {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

double clamp1(double v)
{
    return std::clamp(v, -1.0, 1.0);
}

// Integer part of a non-negative double, safe for huge or non-finite values.
int64_t whole(double v)
{
    // NaN gives 0. Huge values give half the integer limit, which leaves room for later sums.
    if (!(v > 0.0))
        return v <= -9.0e18 ? std::numeric_limits<int64_t>::min() / 2 : (std::isnan(v) ? 0 : static_cast<int64_t>(v));
    return v >= 9.0e18 ? std::numeric_limits<int64_t>::max() / 2 : static_cast<int64_t>(v);
}

// Polar angle and azimuth of a direction; the hemisphere folds the lower half up.
void angles(Vec3d d, bool hemisphere, Vec3d& placed, double& polar, double& azimuth)
{
    // On the hemisphere d and -d stand for the same axis. `placed` returns the folded direction so
    // that the caller measures angles on the same side as the bins. The direction must have unit
    // length, as its z is used directly as a cosine.
    if (hemisphere && d[2] < 0)
        d = -d;
    placed = d;
    polar = std::acos(clamp1(d[2]));
    const double h = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    // Close to the z axis the azimuth is undefined and the division below would be by almost zero.
    if (h < 1e-12)
        azimuth = 0.0;
    else
    {
        // acos covers half a turn, so the sign of y selects the other half: (0, -1, 0) gives pi/2
        // and then 3 pi/2.
        azimuth = std::acos(clamp1(d[0] / h));
        if (d[1] < 0)
            azimuth = kTwoPi - azimuth;
    }
}

}  // namespace

void SphereBins::init(double step, bool hemisphere)
{
    if (m_initialised)
        return;
    if (!(step > 0.0) || !std::isfinite(step))
        return;

    m_hemisphere = hemisphere;
    m_rings.clear();
    // k is the number of rings in a quarter turn, and the step is adjusted to divide it evenly. A
    // step of 0.1 gives 15.7 + 0.5, cut to 16, and a ring step of about 0.098.
    const int64_t k = std::max<int64_t>(1, whole((kPi / 2.0) / step + 0.5));
    m_rings.resize(static_cast<size_t>(hemisphere ? k : 2 * k));
    m_ringStep = (kPi / 2.0) / static_cast<double>(k);
    m_total = 0;

    auto build = [this](size_t index, uint64_t count) {
        Ring& ring = m_rings[index];
        ring.polar = static_cast<double>(index) * m_ringStep;
        ring.count = count;
        ring.azimuthStep = kTwoPi / static_cast<double>(count);
        ring.bins.resize(count);
        for (uint64_t j = 0; j < count; ++j)
        {
            Bin& bin = ring.bins[j];
            bin.azimuth = static_cast<double>(j) * kTwoPi / static_cast<double>(count);
            bin.polar = ring.polar;
            bin.value = 0.0;
            bin.stamp = 0;
            const double s = std::sin(ring.polar);
            bin.direction = Vec3d(std::cos(bin.azimuth) * s, std::sin(bin.azimuth) * s, std::cos(ring.polar));
            bin.direction.normalize();
        }
        m_total += count;
    };

    // i runs from the equator towards the pole, and the bin count falls with the cosine. For k =
    // 16, i = 0 gives 64 bins in ring 15, i = 8 gives 43 in ring 7 and i = 15 gives the single
    // pole bin in ring 0. Testing i == 0 first also handles k = 1, where k - 1 would be a zero
    // divisor.
    for (int64_t i = 0; i < k; ++i)
    {
        uint64_t count;
        if (i == 0)
            count = static_cast<uint64_t>(4 * k);
        else if (i == k - 1)
            count = 1;
        else
            count = static_cast<uint64_t>(
                whole(4.0 * k * std::cos(static_cast<double>(i) / static_cast<double>(k - 1) * kPi / 2.0) + 0.5));
        count = std::max<uint64_t>(count, 1);
        build(static_cast<size_t>(k - 1 - i), count);
        if (!hemisphere)
            build(static_cast<size_t>(k + i), count);
    }
    reset_counts();
    m_initialised = true;
}

void SphereBins::reset_counts()
{
    for (Ring& ring : m_rings)
        for (Bin& bin : ring.bins)
            bin.value = 0.0;
}

int SphereBins::rings_for_angle(double angle) const
{
    const double span = m_hemisphere ? kPi / 2.0 : kPi;
    // Rounds to the nearest ring count: 16 rings on the hemisphere and an angle of 0.3 give 3.06 +
    // 0.5, cut to 3.
    const int64_t m = whole(static_cast<double>(m_rings.size()) * angle / span + 0.5);
    return static_cast<int>(std::clamp<int64_t>(m, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// mark writes m_visit + 1 and visited tests stamp > m_visit, so raising m_visit makes all older
// marks stale at once: a stamp of 5 counts while m_visit is 4 and no longer at 5. Before the
// counter runs out, it and the stamps restart at 0.
void SphereBins::next_stamp()
{
    if (m_visit == std::numeric_limits<uint64_t>::max() - 1)
    {
        m_visit = 0;
        for (Ring& ring : m_rings)
            for (Bin& bin : ring.bins)
                bin.stamp = 0;
    }
    else
        ++m_visit;
}

template <class F>
void SphereBins::for_each_reached(double polar, double azimuth, double radius, F&& f)
{
    if (m_rings.empty())
        return;
    const int64_t lastRing = static_cast<int64_t>(m_rings.size()) - 1;
    // A direction near the hemisphere's equator rounds to one ring past the last, hence the limit.
    const int64_t centre = std::min(whole(std::min(polar, kPi) / m_ringStep + 0.5), lastRing);
    // Rings reachable within the radius; more than all of them changes nothing.
    const int64_t m = std::min<int64_t>(rings_for_angle(radius), lastRing + 1);
    if (m < 0)
        return;

    // Corrects by one turn at most, so the caller's azimuth may be off by no more than that.
    if (azimuth >= kTwoPi)
        azimuth -= kTwoPi;
    else if (azimuth < 0.0)
        azimuth += kTwoPi;

    for (int64_t r = centre - m; r <= centre + m; ++r)
    {
        // Rings beyond either end are clamped to the end ring, which is then passed to f
        // repeatedly; f has to tolerate that.
        Ring& ring = m_rings[static_cast<size_t>(std::clamp<int64_t>(r, 0, lastRing))];
        const int64_t n = static_cast<int64_t>(ring.count);
        const double s = std::sin(ring.polar);
        // The part of the ring's circumference that the radius covers, or the whole ring at the
        // pole. With 64 bins near the equator and radius 0.3 it is about 0.048, so d is 3 and 7
        // bins are reached.
        const double share = s > 0.0 ? std::min(radius / (kTwoPi * s), 1.0) : 1.0;
        // Half-width in bins; more than a whole ring changes nothing.
        const int64_t d = std::min(whole(share * static_cast<double>(n) + 0.5), n);
        const int64_t first = std::min(whole(azimuth / ring.azimuthStep + 0.5), n - 1);
        for (int64_t b = first - d; b <= first + d; ++b)
        {
            // % keeps the sign of b, so n is added before the second %: with n = 64, b = -2
            // becomes 62.
            const int64_t index = ((b % n) + n) % n;
            f(ring.bins[static_cast<size_t>(index)]);
        }
    }
}

void SphereBins::visit_neighbours(const Vec3d& direction, double radius, double weight)
{
    next_stamp();
    Vec3d placed;
    double polar = 0.0, azimuth = 0.0;
    angles(direction, m_hemisphere, placed, polar, azimuth);
    // The bell's width is a third of the radius, so a bin at distance `radius` gets exp(-9), about
    // 0.0001 of the weight.
    const double sigma2 = radius * radius / 9.0;
    for_each_reached(polar, azimuth, radius, [&](Bin& bin) {
        if (visited(bin))
            return;
        mark(bin);
        const double alpha = std::acos(clamp1(placed | bin.direction));
        bin.value += weight * std::exp(-alpha * alpha / sigma2);
    });
}

// Does not start a new visit itself. Within find_peaks the marks of earlier peaks therefore stay
// valid, and overlapping neighbourhoods are not counted twice.
uint64_t SphereBins::cover_neighbourhood(double polar, double azimuth, double radius)
{
    uint64_t sum = 0;
    for_each_reached(polar, azimuth, radius, [&](Bin& bin) {
        if (!visited(bin))
        {
            // Values 2.7 and 1.6 add up as 2, then 3.6 cut to 3. The cap stays below 2^64 so that
            // the cast remains defined.
            const double s = static_cast<double>(sum) + bin.value;
            sum = s > 0.0 ? static_cast<uint64_t>(std::min(s, 1.8e19)) : 0;
        }
        mark(bin);
    });
    return sum;
}

void SphereBins::find_peaks(std::vector<Vec3d>& peaks, double fraction, double radius)
{
    peaks.clear();
    double total = 0.0;
    for (const Ring& ring : m_rings)
        for (const Bin& bin : ring.bins)
            total += bin.value;
    // Avoids dividing by zero in the loop condition.
    if (total == 0.0)
        return;

    // One visit spans the whole search, so a marked bin can no longer become a peak.
    next_stamp();
    uint64_t covered = 0;
    // With a total of 100 and fraction 0.8, neighbourhoods of 50 and 35 give two peaks: 0.5 goes
    // on, 0.85 stops. The search also ends when no unvisited bin with weight is left.
    while (static_cast<double>(covered) / total < fraction)
    {
        Bin* peak = nullptr;
        for (Ring& ring : m_rings)
            for (Bin& bin : ring.bins)
                if (!visited(bin) && bin.value > 0.0 && (!peak || bin.value > peak->value))
                    peak = &bin;
        if (!peak)
            return;
        peaks.push_back(peak->direction);
        covered += cover_neighbourhood(peak->polar, peak->azimuth, radius);
        // A neighbourhood that does not reach its own centre (a negative radius) must still
        // use the peak up, or the search would pick it again forever.
        mark(*peak);
    }
}

}  // namespace Xol
