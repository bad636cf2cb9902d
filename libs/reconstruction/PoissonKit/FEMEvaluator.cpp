#include "PoissonKit/FEMEvaluator.h"

#include "PoissonKit/Messages.h"
#include "PoissonKit/ThreadPool.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace Xol::prkit {

MultiThreadedEvaluator::MultiThreadedEvaluator(const FEMTree& tree, const DenseNodeData<float>& coefficients,
                                               int signature, unsigned threadCount)
    : mp_tree(&tree), mp_coefficients(&coefficients), mp_basis(&BSplineBasis::get(signature)),
      m_states(threadCount ? threadCount : std::max(1u, ThreadPool::num_threads())), m_upperStates(m_states.size()),
      m_gridStates(m_states.size())
{
    for (std::size_t t = 0; t < m_states.size(); ++t)
        m_states[t].gridWalk = m_upperStates[t].gridWalk = &m_gridStates[t];
    if (mp_basis->degree() == 1)
    {
        // A tree of more nodes than the complete tree of depth 7 is taken to reach depth 8 without
        // walking it for its depth (the grid is right for any depth; its depth only sets the cost).
        constexpr int kGridDepth = 6;
        constexpr std::size_t kCompleteToSeven = (std::size_t(1) << 24) / 7 + 1;  // Σ 8^d, d <= 7
        const int deepest = coefficients.size() > kCompleteToSeven ? kGridDepth + 2 : tree.max_depth();
        const int depth = std::min(kGridDepth, deepest - 2);
        if (depth >= 1)
            build_grid(depth);
    }
}

namespace {

// A signalling NaN: no sum of coefficients comes out as one.
constexpr std::uint64_t kUnsummed = 0x7ff4c0ffee000001ull;

// The cell of depth d that holds x in [0, 1]: the upper cell only where x is past the boundary
// (with `upper`, the upper cell where x is on it).
inline int cell_of(double x, int depth, bool upper = false)
{
    const int res = 1 << depth;
    const int c = upper ? int(std::floor(x * double(res))) : int(std::ceil(x * double(res))) - 1;
    return c < 0 ? 0 : (c >= res ? res - 1 : c);
}

// The walk's cell at `depth` given the cell `up` of the depth above, kept inside it (x on a
// cell boundary).
inline int inside(int c, int depth, int up) { return depth > 0 ? std::clamp(c, 2 * up, 2 * up + 1) : c; }

inline int lattice_cell(double x, int depth, int up, bool upper) { return inside(cell_of(x, depth, upper), depth, up); }

}  // namespace

void MultiThreadedEvaluator::build_grid(int depth)
{
    const std::size_t n = (std::size_t(1) << depth) + 1;
    m_grid.reset(new std::atomic<std::uint64_t>[n * n * n]);
    for (std::size_t i = 0; i < n * n * n; ++i)
        m_grid[i].store(kUnsummed, std::memory_order_relaxed);
    m_gridDepth = depth;
    m_latticeFactors.resize(std::size_t(depth + 1) * n);
    const double h = std::ldexp(1.0, -depth);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double x = double(i) * h;
        int up = 0;
        for (int dd = 0; dd <= depth; ++dd)
        {
            LatticeFactor& f = m_latticeFactors[std::size_t(dd) * n + i];
            f.cell = lattice_cell(x, dd, up, false);
            double derivative[3];
            mp_basis->evaluate_around(dd, f.cell, x, f.value, derivative);
            up = f.cell;
        }
    }
}

double MultiThreadedEvaluator::grid_value(std::size_t index, ThreadState& state) const
{
    std::uint64_t bits = m_grid[index].load(std::memory_order_relaxed);
    if (bits == kUnsummed)
    {
        // Two threads may sum the same vertex at once: both find the same value.
        const std::size_t n = (std::size_t(1) << m_gridDepth) + 1;
        const double h = std::ldexp(1.0, -m_gridDepth);
        const std::size_t lattice[3] = {index % n, (index / n) % n, index / (n * n)};
        const double p[3] = {double(lattice[0]) * h, double(lattice[1]) * h, double(lattice[2]) * h};
        bits = std::bit_cast<std::uint64_t>(walk(p, *state.gridWalk, nullptr, nullptr, 0, m_gridDepth, false, lattice));
        m_grid[index].store(bits, std::memory_order_relaxed);
    }
    return std::bit_cast<double>(bits);
}

double MultiThreadedEvaluator::value(const Point<float, 3>& p, unsigned thread, const FEMTreeNode* hint)
{
    return evaluate(p, thread, nullptr, hint);
}

double MultiThreadedEvaluator::value_and_gradient(const Point<float, 3>& p, unsigned thread, double gradient[3],
                                                  const FEMTreeNode* hint)
{
    return evaluate(p, thread, gradient, hint);
}

double MultiThreadedEvaluator::value_and_side_gradients(const Point<float, 3>& p, unsigned thread, double below[3],
                                                        double above[3])
{
    // No hint: its cell may lie on either side of p.
    const double value = evaluate(p, thread, below, nullptr);
    evaluate(p, thread, above, nullptr, true);
    return value;
}


double MultiThreadedEvaluator::evaluate(const Point<float, 3>& p, unsigned thread, double* gradient,
                                        const FEMTreeNode* hint, bool upper)
{
    if (thread >= m_states.size())
        Error("FEMEvaluator", __LINE__, "MultiThreadedEvaluator", "Thread index out of range: ", thread, " >= ",
              m_states.size());
    if (gradient)
        gradient[0] = gradient[1] = gradient[2] = 0.0;
    const double x[3] = {double(p[0]), double(p[1]), double(p[2])};
    for (double c : x)
        if (!(c >= 0.0 && c <= 1.0))
            return 0.0;

    ThreadState& state = upper ? m_upperStates[thread] : m_states[thread];
    if (m_gridDepth < 0)
        return walk(x, state, gradient, hint, 0, std::numeric_limits<int>::max(), upper);
    return walk(x, state, gradient, hint, m_gridDepth + 1, std::numeric_limits<int>::max(), upper);
}

double MultiThreadedEvaluator::walk(const double x[3], ThreadState& state, double* gradient, const FEMTreeNode* hint,
                                    int first, int last, bool upper, const std::size_t* lattice) const
{
    const FEMTreeNode& root = mp_tree->spaceRoot();
    const int gridDepth = first > 0 ? m_gridDepth : -1;
    int hintDepth = -1;
    int hintOffset[3] = {0, 0, 0};
    if (hint)
    {
        // A hint whose (closed) cell does not hold p is ignored.
        mp_tree->depth_and_offset(*hint, hintDepth, hintOffset);
        const double h = std::ldexp(1.0, -hintDepth);
        for (int d = 0; d < 3; ++d)
            if (hintDepth < 0 || x[d] < hintOffset[d] * h || x[d] > (hintOffset[d] + 1) * h)
                hintDepth = -1;
    }

    const DenseNodeData<float>& coefficients = *mp_coefficients;
    const std::size_t coefficientCount = coefficients.size();
    double value = 0.0;
    for (int depth = 0; depth <= last; ++depth)
    {
        const std::size_t latticeRow = lattice ? std::size_t(depth) * ((std::size_t(1) << m_gridDepth) + 1) : 0;
        std::array<int, 3> cell;
        for (int d = 0; d < 3; ++d)
        {
            if (lattice)
            {
                cell[std::size_t(d)] = m_latticeFactors[latticeRow + lattice[d]].cell;
                continue;
            }
            const int up = depth > 0 ? state.cells[std::size_t(depth - 1)][std::size_t(d)] : 0;
            cell[std::size_t(d)] = depth <= hintDepth ? inside(hintOffset[d] >> (hintDepth - depth), depth, up)
                                                      : lattice_cell(x[d], depth, up, upper);
        }
        if (state.cells.size() <= std::size_t(depth))
        {
            state.cells.resize(std::size_t(depth) + 1);
            state.neighbors.resize(std::size_t(depth) + 1);
        }
        std::array<const FEMTreeNode*, 27>& around = state.neighbors[std::size_t(depth)];
        if (depth >= state.depths || state.cells[std::size_t(depth)] != cell)
        {
            // The walk changes here: rebuild this depth from the one above.
            state.depths = depth;
            if (depth == 0)
                around.fill(nullptr);
            if (depth == 0 && mp_tree->padded())
            {
                // The unit cube and the padding cells beyond its upper faces.
                const FEMTreeNode* top = mp_tree->root().children;
                for (int k = 0; k < 27; ++k)
                {
                    const int t[3] = {k % 3 - 1, (k / 3) % 3 - 1, k / 9 - 1};
                    if (t[0] >= 0 && t[1] >= 0 && t[2] >= 0)
                        around[std::size_t(k)] = top + (t[0] | (t[1] << 1) | (t[2] << 2));
                }
            }
            else if (depth == 0)
                around[13] = &root;
            else
            {
                const std::array<int, 3>& up = state.cells[std::size_t(depth - 1)];
                const std::array<const FEMTreeNode*, 27>& parents = state.neighbors[std::size_t(depth - 1)];
                for (int k = 0; k < 27; ++k)
                {
                    const int t[3] = {cell[0] + k % 3 - 1, cell[1] + (k / 3) % 3 - 1, cell[2] + k / 9 - 1};
                    const int pk = ((t[0] >> 1) - up[0] + 1) + 3 * ((t[1] >> 1) - up[1] + 1) + 9 * ((t[2] >> 1) - up[2] + 1);
                    const FEMTreeNode* parent = parents[std::size_t(pk)];
                    around[std::size_t(k)] = parent && parent->children
                                                 ? parent->children + ((t[0] & 1) | ((t[1] & 1) << 1) | ((t[2] & 1) << 2))
                                                 : nullptr;
                }
            }
            state.cells[std::size_t(depth)] = cell;
            state.depths = depth + 1;
        }
        if (depth < first)
        {
            if (depth != gridDepth)
                continue;
            // The depths up to here from the grid, in this depth's cell.
            const std::size_t n = (std::size_t(1) << depth) + 1;
            const double r = double(n - 1);
            double w[3][2], dw[3][2];
            for (int d = 0; d < 3; ++d)
            {
                double u = x[d] * r - double(cell[std::size_t(d)]);
                u = u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u);
                w[d][0] = 1.0 - u, w[d][1] = u;
                dw[d][0] = -r, dw[d][1] = r;
            }
            const std::size_t g = std::size_t(cell[0]) + n * (std::size_t(cell[1]) + n * std::size_t(cell[2]));
            for (int c = 0; c < 8; ++c)
            {
                const int i = c & 1, j = (c >> 1) & 1, l = c >> 2;
                const double v = grid_value(g + std::size_t(i) + n * (std::size_t(j) + n * std::size_t(l)), state);
                value += v * w[0][i] * w[1][j] * w[2][l];
                if (gradient)
                {
                    gradient[0] += v * dw[0][i] * w[1][j] * w[2][l];
                    gradient[1] += v * w[0][i] * dw[1][j] * w[2][l];
                    gradient[2] += v * w[0][i] * w[1][j] * dw[2][l];
                }
            }
            bool any = false;
            for (int k = 0; k < 27 && !any; ++k)
                any = around[std::size_t(k)] != nullptr;
            if (!any)
                break;
            continue;
        }

        // The 1-D factors, and which of the three functions per axis are non-zero at p.
        double v[3][3], dv[3][3];
        int live[3][3], liveCount[3];
        for (int d = 0; d < 3; ++d)
        {
            if (lattice)
            {
                const LatticeFactor& f = m_latticeFactors[latticeRow + lattice[d]];
                std::copy(f.value, f.value + 3, v[d]);
                dv[d][0] = dv[d][1] = dv[d][2] = 0.0;  // no gradient on the grid
            }
            else
                mp_basis->evaluate_around(depth, cell[std::size_t(d)], x[d], v[d], dv[d]);
            liveCount[d] = 0;
            for (int o = 0; o < 3; ++o)
                if (v[d][o] != 0.0 || (gradient && dv[d][o] != 0.0))
                    live[d][liveCount[d]++] = o;
        }
        bool any = false;
        for (int k = 0; k < 27; ++k)
            if (around[std::size_t(k)])
            {
                any = true;
                break;
            }
        for (int a = 0; a < liveCount[2]; ++a)
        {
            const int l = live[2][a];
            for (int b = 0; b < liveCount[1]; ++b)
            {
                const int j = live[1][b];
                for (int e = 0; e < liveCount[0]; ++e)
                {
                    const int i = live[0][e];
                    const FEMTreeNode* node = around[std::size_t(i + 3 * j + 9 * l)];
                    if (!node || node->nodeIndex < 0 || std::size_t(node->nodeIndex) >= coefficientCount)
                        continue;
                    const double c = coefficients[std::size_t(node->nodeIndex)];
                    value += c * v[0][i] * v[1][j] * v[2][l];
                    if (gradient)
                    {
                        gradient[0] += c * dv[0][i] * v[1][j] * v[2][l];
                        gradient[1] += c * v[0][i] * dv[1][j] * v[2][l];
                        gradient[2] += c * v[0][i] * v[1][j] * dv[2][l];
                    }
                }
            }
        }
        if (!any)
            break;
    }
    return value;
}

}  // namespace Xol::prkit
