#pragma once
// Normal cells in the margin of a store cell. A processor's chunk holds its store cell and a
// margin around it; the normal cells that lie wholly in the margin are estimated only so that
// the full-resolution points near the border can take the normal of their nearest sample, and
// their samples are dropped afterwards. A margin cell more than about a cell size beyond the
// border rarely holds the nearest sample of any point inside, so such cells are put off: once the
// points' nearest samples are known without them, those that could still hold a nearer sample
// are estimated after all, and the rest never are.
//
// The rule: a point p at depth t(p) inside the store cell (its distance to the nearest face)
// is at least t(p) + g from any point of a margin cell whose box lies g beyond the border on
// some axis. With d(p) the distance from p to its nearest sample, no point of that cell can be
// as near to p as its sample when g > d(p) - t(p) for every p.

#include "Utils/InfSparseGrid.h"
#include "Utils/VectorTypes.h"

#include <vector>

namespace Xol {

class MarginNormalCells
{
public:
    // The store cell's core box [low, high], the normal cell size, and how many cell sizes
    // beyond the border the margin's cells are estimated with the others.
    MarginNormalCells(const Vec3f& low, const Vec3f& high, float cellSize, double reach = 1.0);

    // How far the normal cell's box lies beyond the core box: the largest separation along an
    // axis; zero or less for a cell that overlaps the box.
    double gap(const Vec3i& cell) const;

    // Puts the cell off when it lies in the margin more than the reach beyond the border.
    void sort(const Vec3i& cell);
    // Whether sort puts the cell off: it lies more than the reach beyond the border.
    bool beyondReach(const Vec3i& cell) const
    {
        return !key_within(cell, m_nearLower, m_nearUpper) && !(gap(cell) <= m_threshold);
    }
    // Only cells beyond the reach are put off: the gap spares the look-up for all others. For a
    // cell that went through sort this is beyondReach.
    bool putOff(const Vec3i& cell) const
    {
        if (m_putOff.empty())
            return false;
        return beyondReach(cell) && m_putOff.contains(cell);
    }
    const std::vector<Vec3i>& deferred() const { return m_deferred; }

    // The largest d(p) - t(p) over the points, from their positions and the squared distances
    // to their nearest samples (negative or not finite: no sample found, which makes it
    // infinite).
    double overshoot(const std::vector<Vec3f>& points, const std::vector<float>& nearestSquared) const;

    // The put-off cells that could hold a sample nearer to some point than its own, given the
    // overshoot.
    std::vector<Vec3i> needed(double overshoot) const;

private:
    Vec3d m_low, m_high;
    double m_size;
    double m_reach;
    double m_threshold;  // the least gap of a cell that is put off (exclusive)
    // Keys whose cells lie within the reach on every axis with a cell size to spare (far
    // beyond rounding): they are never put off. Empty when lower > upper.
    Vec3i m_nearLower{1, 1, 1}, m_nearUpper{0, 0, 0};
    std::vector<Vec3i> m_deferred;
    CellMap3<char> m_putOff;
};

}  // namespace Xol
