#include "Processing/MarginNormalCells.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Xol {

namespace {
// Points lie within a rounding step of their cell's box and of the core box; the rule keeps a
// margin far above that step on either side.
constexpr double kTolerance = 1e-4;
}  // namespace

MarginNormalCells::MarginNormalCells(const Vec3f& low, const Vec3f& high, float cellSize, double reach)
    : m_low(low[0], low[1], low[2]), m_high(high[0], high[1], high[2]), m_size(cellSize), m_reach(reach),
      m_threshold(std::max(reach * double(cellSize), 0.0) + kTolerance)
{
    if (!(std::isfinite(m_size) && m_size > 0.0 && std::isfinite(m_threshold)))
        return;
    for (int a = 0; a < 3; ++a) {
        // The cell's gap on this axis stays at or below the threshold from here to there.
        m_nearLower[a] = clamped_key_bound(std::ceil((m_low[a] - m_threshold) / m_size - 0.5) + 1.0);
        m_nearUpper[a] = clamped_key_bound(std::floor((m_high[a] + m_threshold) / m_size + 0.5) - 1.0);
    }
}

double MarginNormalCells::gap(const Vec3i& cell) const
{
    double g = -std::numeric_limits<double>::infinity();
    for (int a = 0; a < 3; ++a) {
        const double centre = double(cell[a]) * m_size;
        const double lo = centre - 0.5 * m_size, hi = centre + 0.5 * m_size;
        g = std::max({g, m_low[a] - hi, lo - m_high[a]});
    }
    return g;
}

void MarginNormalCells::sort(const Vec3i& cell)
{
    // Most cells lie within the reach with a cell size to spare: no gap to compute for them.
    if (key_within(cell, m_nearLower, m_nearUpper) || gap(cell) <= m_threshold)
        return;
    if (m_putOff.emplace(cell, 1).second)
        m_deferred.push_back(cell);
}

double MarginNormalCells::overshoot(const std::vector<Vec3f>& points, const std::vector<float>& nearestSquared) const
{
    if (nearestSquared.size() < points.size())
        return std::numeric_limits<double>::infinity();
    double most = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < points.size(); ++i) {
        const float d2 = nearestSquared[i];
        if (!(d2 >= 0.0f) || !std::isfinite(d2))
            return std::numeric_limits<double>::infinity();
        double depth = std::numeric_limits<double>::infinity();
        for (int a = 0; a < 3; ++a)
            depth = std::min({depth, double(points[i][a]) - m_low[a], m_high[a] - double(points[i][a])});
        most = std::max(most, std::sqrt(double(d2)) - depth);
    }
    return most;
}

std::vector<Vec3i> MarginNormalCells::needed(double overshoot) const
{
    std::vector<Vec3i> cells;
    for (const Vec3i& cell : m_deferred)
        if (!(gap(cell) - kTolerance > overshoot))
            cells.push_back(cell);
    return cells;
}

}  // namespace Xol
