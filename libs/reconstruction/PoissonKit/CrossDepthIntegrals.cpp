/*
 * Computes one-dimensional integrals of products of two B-spline bases at any pair of depths,
 * caches them in one table per depth pair, and combines them over three axes into mass and
 * stiffness. A lookup builds the missing table under a lock on first use; later lookups read it
 * through an atomic pointer without locking. The separate tree walk at the end collects the nodes
 * of a given depth around a node, whichever of the two depths is finer.
 */
#include "PoissonKit/CrossDepthIntegrals.h"

#include "PoissonKit/FEMStencils.h"
#include "PoissonKit/MultigridFinalizer.h"

#include <atomic>
#include <cmath>

namespace Xol::prkit {

namespace {

constexpr int kLevels = kMaxTreeLevel + 1;
constexpr int kWindow = 5;  // coarse functions ancestor - 2 .. ancestor + 2

}  // namespace

struct CrossDepthIntegrals::Table
{
    int fineBegin = 0;
    int fineEnd = 0;
    std::vector<double> values;  // [(f - fineBegin) * kWindow + t] * 4 + kind
};

// Published tables per depth pair; a table never changes once published.
struct CrossDepthIntegrals::Slots
{
    std::atomic<const void*> table[kLevels * kLevels];
    Slots()
    {
        // Null means "not built yet". Relaxed order is enough because no other thread can see the
        // object during construction.
        for (auto& t : table)
            t.store(nullptr, std::memory_order_relaxed);
    }
};

CrossDepthIntegrals::CrossDepthIntegrals(int signatureA, int signatureB)
    : mp_a(&BSplineBasis::get(signatureA)), mp_b(&BSplineBasis::get(signatureB))
{
    // Sized once and never resized. The key keeps (da, db) and (db, da) apart, since the two bases
    // may differ.
    m_tables.resize(std::size_t(kLevels * kLevels));
    mp_slots = std::make_unique<Slots>();
}

CrossDepthIntegrals::~CrossDepthIntegrals() = default;

const CrossDepthIntegrals::Table& CrossDepthIntegrals::table(int da, int db) const
{
    const std::size_t key = std::size_t(da * kLevels + db);
    // The acquire load pairs with the release store at the end of the build, so a reader that sees
    // the pointer also sees the filled table.
    if (const void* t = mp_slots->table[key].load(std::memory_order_acquire))
        return *static_cast<const Table*>(t);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Another thread may have built the table while this one waited for the lock.
    if (m_tables[key])
        return *m_tables[key];

    // At equal depths A counts as the fine side; get() and window_row() rely on the same choice.
    const bool fineIsA = da >= db;
    const int fine = fineIsA ? da : db;
    const int coarse = fineIsA ? db : da;
    const int shift = fine - coarse;
    const BSplineBasis& bf = fineIsA ? *mp_a : *mp_b;
    const BSplineBasis& bc = fineIsA ? *mp_b : *mp_a;
    auto table = std::make_unique<Table>();
    table->fineBegin = bf.begin(fine);
    table->fineEnd = bf.end(fine);
    table->values.assign(std::size_t(table->fineEnd - table->fineBegin) * kWindow * 4, 0.0);

    // Three-point Gauss-Legendre rule on the unit interval, exact for polynomials up to degree 5
    // in each cell. The weights sum to 1, so the cell width h is multiplied in once at the end.
    static const double offsets[3] = {0.5 - std::sqrt(0.15), 0.5, 0.5 + std::sqrt(0.15)};
    static const double weights[3] = {5.0 / 18.0, 8.0 / 18.0, 5.0 / 18.0};
    const double h = std::ldexp(1.0, -fine);
    const std::int64_t cells = std::int64_t(1) << fine;
    for (int f = table->fineBegin; f < table->fineEnd; ++f)
    {
        // The support of f with one cell of slack for the mirrored parts.
        const std::int64_t lo = std::max<std::int64_t>(bf.support_start(f) - 1, 0);
        const std::int64_t hi = std::min<std::int64_t>(bf.support_start(f) + bf.degree() + 2, cells);
        // Index of f's ancestor at the coarse depth. With fine 5, coarse 3 and f = 13, the shift
        // is 2 and the anchor 3, so the window covers coarse functions 1 to 5.
        const int anchor = f >> shift;
        for (int t = 0; t < kWindow; ++t)
        {
            const int c = anchor - 2 + t;
            // Slots of nonexistent coarse functions keep the zeros from assign().
            if (!bc.valid(coarse, c))
                continue;
            double sum[4] = {0.0, 0.0, 0.0, 0.0};
            for (std::int64_t cell = lo; cell < hi; ++cell)
                for (int q = 0; q < 3; ++q)
                {
                    const double x = (double(cell) + offsets[q]) * h;
                    double vf, gf, vc, gc;
                    bf.evaluate(fine, f, x, vf, gf);
                    if (vf == 0.0 && gf == 0.0)
                        continue;
                    bc.evaluate(coarse, c, x, vc, gc);
                    // Back from fine/coarse to A/B, so the four kinds are always value-value,
                    // value-gradient, gradient-value and gradient-gradient with A first.
                    const double va = fineIsA ? vf : vc, ga = fineIsA ? gf : gc;
                    const double vb = fineIsA ? vc : vf, gb = fineIsA ? gc : gf;
                    sum[0] += weights[q] * va * vb;
                    sum[1] += weights[q] * va * gb;
                    sum[2] += weights[q] * ga * vb;
                    sum[3] += weights[q] * ga * gb;
                }
            double* out = &table->values[(std::size_t(f - table->fineBegin) * kWindow + std::size_t(t)) * 4];
            for (int k = 0; k < 4; ++k)
                out[k] = sum[k] * h;
        }
    }
    m_tables[key] = std::move(table);
    mp_slots->table[key].store(m_tables[key].get(), std::memory_order_release);
    return *m_tables[key];
}

void CrossDepthIntegrals::get(int da, int ia, int db, int ib, double out[4]) const
{
    out[0] = out[1] = out[2] = out[3] = 0.0;
    if (da < 0 || db < 0 || da >= kLevels || db >= kLevels)
        return;
    const Table& t = table(da, db);
    const bool fineIsA = da >= db;
    const int f = fineIsA ? ia : ib;
    const int c = fineIsA ? ib : ia;
    const int shift = fineIsA ? da - db : db - da;
    // Inverse of the window layout in table(): for f = 13, shift 2 and c = 4, w = 4 - 3 + 2 = 3.
    // Pairs outside the window or the fine range leave the output zero.
    const int w = c - (f >> shift) + 2;
    if (f < t.fineBegin || f >= t.fineEnd || w < 0 || w >= kWindow)
        return;
    const double* v = &t.values[(std::size_t(f - t.fineBegin) * kWindow + std::size_t(w)) * 4];
    for (int k = 0; k < 4; ++k)
        out[k] = v[k];
}

// Returns 20 doubles for fine function ia, four kinds for each of the five coarse functions from
// (ia >> (da - db)) - 2 upwards. A must be the finer or equal side; otherwise, or out of range,
// the row is a shared block of zeros.
const double* CrossDepthIntegrals::window_row(int da, int ia, int db) const
{
    static const double zeros[kWindow * 4] = {};
    if (da < db || db < 0 || da >= kLevels)
        return zeros;
    const Table& t = table(da, db);
    if (ia < t.fineBegin || ia >= t.fineEnd)
        return zeros;
    return &t.values[std::size_t(ia - t.fineBegin) * kWindow * 4];
}

void CrossDepthIntegrals::mass_and_stiffness(int da, const int a[3], int db, const int b[3], double& mass,
                                             double& stiffness) const
{
    double v[3][4];
    for (int d = 0; d < 3; ++d)
        get(da, a[d], db, b[d], v[d]);
    mass = v[0][0] * v[1][0] * v[2][0];
    // The gradient-gradient integral is taken along one axis at a time and multiplied by the value
    // integrals of the other two, then summed over the axes.
    stiffness = v[0][3] * v[1][0] * v[2][0] + v[0][0] * v[1][3] * v[2][0] + v[0][0] * v[1][0] * v[2][3];
}

void overlapping_nodes(const FEMTree& tree, const FEMTreeNode& node, int depth, NeighborKey& key,
                       std::vector<const FEMTreeNode*>& out)
{
    const FEMTreeNode* around[125];
    const FEMTreeNode* centre = &node;
    // A node deeper than the target is replaced by its ancestor at that depth; a coarser one stays
    // as it is.
    while (centre->parent && tree.depth(*centre) > depth)
        centre = centre->parent;
    same_depth_neighbors(*centre, 2, key, around);
    if (tree.depth(*centre) >= depth)
    {
        // The target depth is reached, so the 5 x 5 x 5 neighbourhood already holds the result.
        // Absent neighbours are null; `out` is appended to, not cleared.
        for (const FEMTreeNode* n : around)
            if (n && !is_ghost(*n) && tree.depth(*n) == depth)
                out.push_back(n);
        return;
    }
    std::vector<const FEMTreeNode*> stack;
    for (const FEMTreeNode* n : around)
        if (n)
            stack.push_back(n);
    // The node is coarser than the target, so its neighbours' subtrees are descended. A ghost is
    // dropped with everything below it, and a branch that ends early adds nothing.
    while (!stack.empty())
    {
        const FEMTreeNode* n = stack.back();
        stack.pop_back();
        if (is_ghost(*n))
            continue;
        const int d = tree.depth(*n);
        // Children are pushed from 7 down to 0 so that they are popped in increasing order.
        if (d == depth)
            out.push_back(n);
        else if (d < depth && n->children)
            for (int c = 7; c >= 0; --c)
                stack.push_back(n->children + c);
    }
}

}  // namespace Xol::prkit
