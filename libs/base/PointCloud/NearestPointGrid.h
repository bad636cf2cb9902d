#pragma once
// Exact nearest-point search for assigning each point of one cloud the nearest point of
// another (CompactPointData::set_normals). Header only: nearest_all takes its callbacks as
// templates and the per-query steps are meant to be inlined into the caller's loop.

#include "Utils/ThreadParts.h"
#include "Utils/VectorTypes.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace Xol {

// Exact nearest-point search over a uniform grid of the points' bounding box. A query whose
// nearest point is not unique by a clear margin (another one lies within rounding of the same
// distance) is reported as undecided, so that the caller can leave the choice to the kd-tree.
class NearestPointGrid
{
public:
    explicit NearestPointGrid(const std::vector<Vec3f>& pts)
    {
        const size_t n = pts.size();
        double lo[3] = {0.0, 0.0, 0.0}, hi[3] = {0.0, 0.0, 0.0};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::numeric_limits<double>::max();
            hi[a] = std::numeric_limits<double>::lowest();
        }
        for (const Vec3f& p : pts)
            for (int a = 0; a < 3; ++a) {
                // A point that is not finite leaves every query to the kd-tree.
                if (!std::isfinite(p[a]))
                    return;
                lo[a] = std::min(lo[a], static_cast<double>(p[a]));
                hi[a] = std::max(hi[a], static_cast<double>(p[a]));
            }
        double longest = 0.0;
        for (int a = 0; a < 3; ++a) {
            m_lo[a] = lo[a];
            longest = std::max(longest, hi[a] - lo[a]);
        }
        // About two points per occupied cell for points on surfaces, at most 128^3 cells.
        const double per_axis = std::clamp(std::sqrt(static_cast<double>(n) / 2.0), 1.0, 128.0);
        m_h = longest > 0.0 ? longest / per_axis : 1.0;
        for (int a = 0; a < 3; ++a)
            m_dims[a] = std::clamp(static_cast<int>(std::ceil((hi[a] - lo[a]) / m_h)), 1, 128);
        m_slack = 1e-6 * m_h;
        const size_t cells = static_cast<size_t>(m_dims[0]) * static_cast<size_t>(m_dims[1]) * static_cast<size_t>(m_dims[2]);
        std::vector<std::uint32_t> cell_of(n);
        m_starts.assign(cells + 1, 0);
        for (size_t i = 0; i < n; ++i) {
            int c[3];
            cell_coords(pts[i], c);
            cell_of[i] = static_cast<std::uint32_t>(linear(c[0], c[1], c[2]));
            ++m_starts[cell_of[i] + 1];
        }
        for (size_t c = 0; c < cells; ++c)
            m_starts[c + 1] += m_starts[c];
        m_points.resize(n);
        m_indices.resize(n);
        std::vector<std::uint32_t> fill(m_starts.begin(), m_starts.end() - 1);
        for (size_t i = 0; i < n; ++i) {
            const std::uint32_t at = fill[cell_of[i]]++;
            m_points[at] = pts[i];
            m_indices[at] = static_cast<std::uint32_t>(i);
        }
    }

    // The nearest point to q; false when the nearest is not clear (see above) or there are no points.
    bool nearest(const Vec3f& q, size_t& index) const
    {
        if (m_points.empty())
            return false;
        int c[3];
        cell_coords(q, c);
        Search s;
        scan(q, linear(c[0], c[1], c[2]), s);
        bool covered = false;
        // Far from every point the rings grow large: a few, then the kd-tree decides.
        for (int r = 1; r <= kMaxRings; ++r) {
            // Everything beyond the block of cells within r - 1 of c is at least `outer` away.
            double outer = std::numeric_limits<double>::max();
            bool beyond = false;
            for (int a = 0; a < 3; ++a) {
                if (c[a] - (r - 1) > 0) {
                    outer = std::min(outer, static_cast<double>(q[a]) - (m_lo[a] + (c[a] - (r - 1)) * m_h));
                    beyond = true;
                }
                if (c[a] + (r - 1) < m_dims[a] - 1) {
                    outer = std::min(outer, m_lo[a] + (c[a] + r) * m_h - static_cast<double>(q[a]));
                    beyond = true;
                }
            }
            outer -= m_slack;
            if (!beyond || (outer > 0.0 && outer * outer > s.tolerance())) {
                covered = true;
                break;
            }
            scan_shell(q, c, r, s);
        }
        if (!covered || s.second <= s.tolerance())
            return false;
        index = m_indices[s.at];
        return true;
    }

    // A query of nearest_all: its position and its number.
    struct Query
    {
        float x, y, z;
        std::uint32_t index;
    };

    // nearest() for the queries 0 .. m - 1: found(i, index) for every query whose nearest point
    // is clear; the others are appended to `undecided` (in no particular order). block_of(i,
    // grid) gives the query's block (as block_at or block_at_cells do) and position(i) its
    // position. The queries are sorted by block, each block's points gathered once for all of
    // its queries (the 2 x 2 x 2 cells whose centres surround them, so that the block reaches at
    // least about half a cell beyond every query); a query that its block does not settle goes
    // through nearest(). Which block a query is sorted into does not change the outcome, only
    // the work: the block's own bounds decide whether it settles the query. With several
    // threads the blocks are shared out among them: found is then called from all of them
    // (for distinct queries).
    template <class BlockOf, class Position, class Found>
    void nearest_all(size_t m, BlockOf&& block_of, Position&& position, Found&& found, std::vector<size_t>& undecided,
                     size_t threads = 1) const
    {
        if (m_points.empty()) {
            for (size_t i = 0; i < m; ++i)
                undecided.push_back(i);
            return;
        }
        const size_t cells = m_starts.size() - 1;  // built with the points
        std::vector<std::uint32_t> block(m);
        std::vector<std::uint32_t> first(cells + 1, 0);
        std::vector<std::uint32_t> occupied;  // the blocks with queries, in any order
        for (size_t i = 0; i < m; ++i) {
            const auto k = static_cast<std::uint32_t>(block_of(i, *this));
            block[i] = k;
            if (first[k + 1]++ == 0)
                occupied.push_back(k);
        }
        for (size_t c = 0; c < cells; ++c)
            first[c + 1] += first[c];
        std::vector<Query> sorted(m);
        {
            std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
            for (size_t i = 0; i < m; ++i) {
                const Vec3f p = position(i);
                sorted[fill[block[i]]++] = Query{p[0], p[1], p[2], static_cast<std::uint32_t>(i)};
            }
        }
        std::vector<std::uint32_t>().swap(block);
        threads = std::clamp<size_t>(threads, 1, std::max<size_t>(occupied.size(), 1));
        std::vector<std::vector<size_t>> left(threads);
        std::vector<BlockScratch> scratch(threads);
        // Blocks are taken a few at a time: their work varies widely.
        constexpr size_t kBlocksPerTake = 8;
        run_thread_items(
            threads, occupied.size(),
            [&](size_t t, size_t o) {
                settle_block(occupied[o], first, sorted, scratch[t], found, t == 0 ? undecided : left[t]);
            },
            kBlocksPerTake);
        for (size_t t = 1; t < threads; ++t)
            undecided.insert(undecided.end(), left[t].begin(), left[t].end());
    }

    // The block of a query at p (see nearest_all).
    size_t block_at(const Vec3f& p) const
    {
        int b[3];
        block_corner(p, b);
        return linear(b[0], b[1], b[2]);
    }
    // The block of a query whose coordinates, in cells from the grid's low corner less half a
    // cell, are t (close to block_at; see nearest_all).
    size_t block_at_cells(const double t[3]) const
    {
        int b[3];
        for (int a = 0; a < 3; ++a) {
            // Truncation is the floor from 0 on.
            const int last = std::max(m_dims[a] - 2, 0);
            b[a] = !(t[a] >= 0.0) ? 0 : t[a] >= last ? last : static_cast<int>(t[a]);
        }
        return linear(b[0], b[1], b[2]);
    }
    // The maps of a box's codes to the cells of block_at_cells: t = first[a] + step[a] * code.
    void code_to_cells(const Vec3f& origin, float extent, double first[3], double step[3]) const
    {
        for (int a = 0; a < 3; ++a) {
            first[a] = (static_cast<double>(origin[a]) - m_lo[a]) / m_h - 0.5;
            step[a] = static_cast<double>(extent) / 65535.0 / m_h;
        }
    }

private:
    static constexpr size_t kMaxBlockPoints = 1024;
    static constexpr int kMaxRings = 4;

    // A block's points, one array per coordinate, and its queries' distances.
    struct BlockScratch
    {
        std::vector<float> xs, ys, zs, d2;
        std::vector<std::uint32_t> slots;
    };

    // The queries of block `here` (see nearest_all).
    template <class Found>
    void settle_block(std::uint32_t here, const std::vector<std::uint32_t>& first, const std::vector<Query>& sorted,
                      BlockScratch& scratch, Found& found, std::vector<size_t>& undecided) const
    {
        std::vector<float>& xs = scratch.xs;
        std::vector<float>& ys = scratch.ys;
        std::vector<float>& zs = scratch.zs;
        std::vector<float>& d2 = scratch.d2;
        std::vector<std::uint32_t>& slots = scratch.slots;
        const size_t end = first[here + 1];
        int b[3];
        b[0] = static_cast<int>(here % static_cast<std::uint32_t>(m_dims[0]));
        b[1] = static_cast<int>((here / static_cast<std::uint32_t>(m_dims[0])) % static_cast<std::uint32_t>(m_dims[1]));
        b[2] = static_cast<int>(here / (static_cast<std::uint32_t>(m_dims[0]) * static_cast<std::uint32_t>(m_dims[1])));
        int e[3];
        for (int a = 0; a < 3; ++a)
            e[a] = std::min(b[a] + 1, m_dims[a] - 1);
        xs.clear();
        ys.clear();
        zs.clear();
        slots.clear();
        for (int z = b[2]; z <= e[2]; ++z)
            for (int y = b[1]; y <= e[1]; ++y) {
                // The cells of one row are neighbours in the arrays.
                const std::uint32_t from = m_starts[linear(b[0], y, z)], to = m_starts[linear(e[0], y, z) + 1];
                for (std::uint32_t k = from; k < to; ++k) {
                    xs.push_back(m_points[k][0]);
                    ys.push_back(m_points[k][1]);
                    zs.push_back(m_points[k][2]);
                    slots.push_back(k);
                }
            }
        const size_t count = slots.size();
        // Padded to whole groups of four with points that are not a number (passed over).
        while (xs.size() % 4 != 0) {
            xs.push_back(std::numeric_limits<float>::quiet_NaN());
            ys.push_back(std::numeric_limits<float>::quiet_NaN());
            zs.push_back(std::numeric_limits<float>::quiet_NaN());
        }
        // The faces of the block with cells beyond them.
        double low[3], high[3];
        for (int a = 0; a < 3; ++a) {
            low[a] = b[a] > 0 ? m_lo[a] + b[a] * m_h : -std::numeric_limits<double>::infinity();
            high[a] = e[a] < m_dims[a] - 1 ? m_lo[a] + (e[a] + 1) * m_h : std::numeric_limits<double>::infinity();
        }
        d2.resize(xs.size());
        for (size_t at = first[here]; at < end; ++at) {
            const Query& q = sorted[at];
            const Vec3f qp(q.x, q.y, q.z);
            // Crowded blocks (clustered points) are left to the kd-tree.
            if (count > kMaxBlockPoints) {
                undecided.push_back(q.index);
                continue;
            }
            float best = std::numeric_limits<float>::infinity();
            float second = best;
            const size_t chosen = nearest_two(q, xs.data(), ys.data(), zs.data(), d2.data(), count, best, second);
            const double tolerance = static_cast<double>(best) * (1.0 + 1e-5) + 1e-14;
            // Settled when nothing outside the block can come within the tolerance.
            double outer = std::numeric_limits<double>::max();
            const double v[3] = {static_cast<double>(q.x), static_cast<double>(q.y), static_cast<double>(q.z)};
            for (int a = 0; a < 3; ++a) {
                outer = std::min(outer, v[a] - low[a]);
                outer = std::min(outer, high[a] - v[a]);
            }
            outer -= m_slack;
            const bool settled = count > 0 && outer > 0.0 && outer * outer > tolerance;
            if (settled) {
                if (chosen < count && second > tolerance)
                    found(q.index, m_indices[slots[chosen]]);
                else
                    undecided.push_back(q.index);
            } else {
                size_t nearest_index = 0;
                if (nearest(qp, nearest_index))
                    found(q.index, nearest_index);
                else
                    undecided.push_back(q.index);
            }
        }
    }

    struct Search
    {
        float best = std::numeric_limits<float>::infinity();
        float second = std::numeric_limits<float>::infinity();
        size_t at = 0;
        // Distances this close to the best one count as a tie.
        double tolerance() const { return static_cast<double>(best) * (1.0 + 1e-5) + 1e-14; }
        // Takes point `k` at squared distance d into the best two.
        void offer(float d, size_t k)
        {
            if (d < best) {
                second = best;
                best = d;
                at = k;
            } else if (d < second) {
                second = d;
            }
        }
    };

    // The squared distances d2[k] from q to the points (xs[k], ys[k], zs[k]), k < count, padded
    // to a multiple of four with NaN; best and second get the smallest and second smallest of
    // them (equal when the smallest is there twice), NaN passed over, as Search::offer leaves
    // them; returns the first k at the best distance (count when there is none).
    static size_t nearest_two(const Query& q, const float* xs, const float* ys, const float* zs, float* d2,
                              size_t count, float& best, float& second)
    {
        const size_t padded = (count + 3) / 4 * 4;
#if defined(__SSE2__)
        const __m128 qx = _mm_set1_ps(q.x), qy = _mm_set1_ps(q.y), qz = _mm_set1_ps(q.z);
        __m128 b = _mm_set1_ps(std::numeric_limits<float>::infinity()), s = b;
        for (size_t k = 0; k < padded; k += 4) {
            const __m128 dx = _mm_sub_ps(qx, _mm_loadu_ps(xs + k));
            const __m128 dy = _mm_sub_ps(qy, _mm_loadu_ps(ys + k));
            const __m128 dz = _mm_sub_ps(qz, _mm_loadu_ps(zs + k));
            const __m128 v = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
            _mm_storeu_ps(d2 + k, v);
            // max(b, v) is v when v is NaN, and min(v, b) is b: a NaN changes neither.
            s = _mm_min_ps(_mm_max_ps(b, v), s);
            b = _mm_min_ps(v, b);
        }
        // The lanes merged without branches: the best two of the lanes' bests (never NaN), then
        // the lanes' seconds.
        const __m128 swapped = _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 3, 0, 1));
        const __m128 low = _mm_min_ps(b, swapped), high = _mm_max_ps(b, swapped);
        const __m128 low_other = _mm_shuffle_ps(low, low, _MM_SHUFFLE(1, 0, 3, 2));
        const __m128 high_other = _mm_shuffle_ps(high, high, _MM_SHUFFLE(1, 0, 3, 2));
        const __m128 all_best = _mm_min_ps(low, low_other);
        __m128 all_second = _mm_min_ps(_mm_max_ps(low, low_other), _mm_min_ps(high, high_other));
        all_second = _mm_min_ps(all_second, s);
        all_second = _mm_min_ps(all_second, _mm_shuffle_ps(all_second, all_second, _MM_SHUFFLE(2, 3, 0, 1)));
        all_second = _mm_min_ps(all_second, _mm_shuffle_ps(all_second, all_second, _MM_SHUFFLE(1, 0, 3, 2)));
        best = _mm_cvtss_f32(all_best);
        second = _mm_cvtss_f32(all_second);
        const __m128 target = _mm_set1_ps(best);
        for (size_t k = 0; k < padded; k += 4) {
            const int hits = _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(d2 + k), target));
            if (hits != 0) {
                const size_t at = k + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
                return at < count ? at : count;
            }
        }
        return count;
#else
        for (size_t k = 0; k < padded; ++k) {
            const float dx = q.x - xs[k];
            const float dy = q.y - ys[k];
            const float dz = q.z - zs[k];
            float d = dx * dx;
            d += dy * dy;
            d += dz * dz;
            d2[k] = d;
            const float above = d < best ? best : d;
            second = above < second ? above : second;
            best = d < best ? d : best;
        }
        for (size_t k = 0; k < count; ++k)
            if (d2[k] == best)
                return k;
        return count;
#endif
    }
    void cell_coords(const Vec3f& p, int c[3]) const
    {
        for (int a = 0; a < 3; ++a) {
            const double f = std::floor((static_cast<double>(p[a]) - m_lo[a]) / m_h);
            c[a] = !(f >= 0.0) ? 0 : f >= m_dims[a] - 1 ? m_dims[a] - 1 : static_cast<int>(f);
        }
    }
    // The lowest cell of the 2 x 2 x 2 block whose cell centres surround p (clamped to the grid).
    void block_corner(const Vec3f& p, int b[3]) const
    {
        for (int a = 0; a < 3; ++a) {
            const double f = std::floor((static_cast<double>(p[a]) - m_lo[a]) / m_h - 0.5);
            const int last = std::max(m_dims[a] - 2, 0);
            b[a] = !(f >= 0.0) ? 0 : f >= last ? last : static_cast<int>(f);
        }
    }
    size_t linear(int x, int y, int z) const
    {
        return static_cast<size_t>(x) +
               static_cast<size_t>(m_dims[0]) * (static_cast<size_t>(y) + static_cast<size_t>(m_dims[1]) * static_cast<size_t>(z));
    }
    void scan(const Vec3f& q, size_t cell, Search& s) const
    {
        for (std::uint32_t k = m_starts[cell]; k < m_starts[cell + 1]; ++k) {
            const Vec3f& p = m_points[k];
            const float dx = q[0] - p[0];
            const float dy = q[1] - p[1];
            const float dz = q[2] - p[2];
            float d = dx * dx;
            d += dy * dy;
            d += dz * dz;
            s.offer(d, k);
        }
    }
    // Squared distance from q to the slab of cell i on axis a (0 inside), less the slack.
    double axis_gap(const Vec3f& q, int a, int i) const
    {
        const double v = static_cast<double>(q[a]);
        const double lo = m_lo[a] + i * m_h;
        const double hi = m_lo[a] + (i + 1) * m_h;
        const double g = std::max({lo - v, v - hi, 0.0}) - m_slack;
        return g > 0.0 ? g * g : 0.0;
    }
    // The cells at Chebyshev distance r from c that may hold a point within the tolerance.
    void scan_shell(const Vec3f& q, const int c[3], int r, Search& s) const
    {
        const int z0 = std::max(c[2] - r, 0), z1 = std::min(c[2] + r, m_dims[2] - 1);
        const int y0 = std::max(c[1] - r, 0), y1 = std::min(c[1] + r, m_dims[1] - 1);
        const int x0 = std::max(c[0] - r, 0), x1 = std::min(c[0] + r, m_dims[0] - 1);
        for (int z = z0; z <= z1; ++z) {
            const double gz = axis_gap(q, 2, z);
            if (gz > s.tolerance())
                continue;
            const bool zs = z == c[2] - r || z == c[2] + r;
            for (int y = y0; y <= y1; ++y) {
                const double gy = gz + axis_gap(q, 1, y);
                if (gy > s.tolerance())
                    continue;
                const bool ys = zs || y == c[1] - r || y == c[1] + r;
                for (int x = x0; x <= x1; ++x) {
                    if (!ys && x != c[0] - r && x != c[0] + r)
                        continue;
                    if (gy + axis_gap(q, 0, x) > s.tolerance())
                        continue;
                    scan(q, linear(x, y, z), s);
                }
            }
        }
    }

    double m_lo[3] = {0.0, 0.0, 0.0};
    double m_h = 1.0;
    double m_slack = 0.0;
    int m_dims[3] = {1, 1, 1};
    std::vector<std::uint32_t> m_starts;   // first entry of every cell, then the total
    std::vector<Vec3f> m_points;           // the points in cell order
    std::vector<std::uint32_t> m_indices;  // their indices in the source
};
}  // namespace Xol
