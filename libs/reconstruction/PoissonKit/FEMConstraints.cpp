#include "PoissonKit/FEMConstraints.h"

#include "PoissonKit/CrossDepthIntegrals.h"
#include "PoissonKit/DensityEstimator.h"
#include "PoissonKit/FEMStencils.h"
#include "PoissonKit/HugePages.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/MultigridFinalizer.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Xol::prkit {

namespace {

// Cells of depth d (as [lo, hi) in units of that depth) that hold the support of function i,
// with one cell of slack on each side for the mirrored parts at the boundary.
void support_cells(const BSplineBasis& basis, int index, int& lo, int& hi)
{
    lo = basis.support_start(index) - 1;
    hi = basis.support_start(index) + basis.degree() + 2;
}

}  // namespace

double cross_depth_integral(const BSplineBasis& a, int da, int ia, bool derivativeA, const BSplineBasis& b, int db,
                            int ib, bool derivativeB)
{
    const int depth = std::max(da, db);
    int alo, ahi, blo, bhi;
    support_cells(a, ia, alo, ahi);
    support_cells(b, ib, blo, bhi);
    // In cells of the finer depth.
    const std::int64_t lo = std::max<std::int64_t>(
        {std::int64_t(alo) << (depth - da), std::int64_t(blo) << (depth - db), 0});
    const std::int64_t hi = std::min<std::int64_t>(
        {std::int64_t(ahi) << (depth - da), std::int64_t(bhi) << (depth - db), std::int64_t(1) << depth});
    static const double offsets[3] = {0.5 - std::sqrt(0.15), 0.5, 0.5 + std::sqrt(0.15)};
    static const double weights[3] = {5.0 / 18.0, 8.0 / 18.0, 5.0 / 18.0};
    const double h = std::ldexp(1.0, -depth);
    double sum = 0.0;
    for (std::int64_t cell = lo; cell < hi; ++cell)
        for (int q = 0; q < 3; ++q)
        {
            const double x = (double(cell) + offsets[q]) * h;
            double va, ga, vb, gb;
            a.evaluate(da, ia, x, va, ga);
            b.evaluate(db, ib, x, vb, gb);
            sum += weights[q] * (derivativeA ? ga : va) * (derivativeB ? gb : vb);
        }
    return sum * h;
}

namespace {

// The prolongation weights of every function of one depth onto the next, by function index.
struct ConstraintProlongations
{
    int begin = 0;
    std::vector<BSplineBasis::Prolongation> byIndex;

    ConstraintProlongations(const BSplineBasis& basis, int depth) : begin(basis.begin(depth))
    {
        for (int i = basis.begin(depth); i < basis.end(depth); ++i)
            byIndex.push_back(basis.prolongation(depth, i));
    }
    const BSplineBasis::Prolongation* get(int index) const
    {
        const int k = index - begin;
        return k >= 0 && k < int(byIndex.size()) ? &byIndex[std::size_t(k)] : nullptr;
    }
};

// Per node, by node index: bit 1 when it has a field value of its own and is no ghost, bit 2
// when it or a node below it has one.
struct FieldMarks
{
    static constexpr std::uint8_t kOwn = 1, kBelow = 2;
    std::vector<std::uint8_t> bits;

    bool own(const FEMTreeNode& n) const { return (bits[std::size_t(n.nodeIndex)] & kOwn) != 0; }
    bool below(const FEMTreeNode& n) const { return (bits[std::size_t(n.nodeIndex)] & kBelow) != 0; }
};

// Σ over the non-ghost field nodes m of depth d and finer of V · ∫ ∂A_{d,j} B: the constraint of
// a test function of depth d that has no node of its own. `around` holds the 5 x 5 x 5 nodes of
// depth d - 1 around the node at offset `centre`, which must reach every node of depth d within
// two cells of j. Only nodes whose ancestor at depth d lies within two cells of j can overlap
// the function, and of those only the nodes whose cell, widened by the reach of the field
// functions at or below it, meets the support of the function: the walk visits no others (a
// node it skips, and every node below it, has integrals of zero with the function), in an order
// fixed by j alone (so the sum does not depend on which node asked for it).
double constraint_by_walk(const FEMTree& tree, const CrossDepthIntegrals& integrals,
                          const SparseNodeData<Point<float, 3>>& field, const FieldMarks& marks,
                          const FEMTreeNode* const* around, const int centre[3], int d, const int j[3],
                          std::vector<const FEMTreeNode*>& stack)
{
    double sum = 0.0;
    stack.clear();
    int lo[3], hi[3];
    for (int a = 0; a < 3; ++a)
    {
        lo[a] = ((j[a] - 2) >> 1) - centre[a] + 2;
        hi[a] = ((j[a] + 2) >> 1) - centre[a] + 2;
    }
    for (int z = hi[2]; z >= lo[2]; --z)
        for (int y = hi[1]; y >= lo[1]; --y)
            for (int x = hi[0]; x >= lo[0]; --x)
            {
                if (x < 0 || x > 4 || y < 0 || y > 4 || z < 0 || z > 4)
                    continue;
                const FEMTreeNode* root = around[x + 5 * y + 25 * z];
                if (root && root->children && marks.below(*root))
                    for (int c = 7; c >= 0; --c)
                        stack.push_back(root->children + c);
            }
    // The support of function j is [j + testLow, j + testHigh) in cells of depth d; a field
    // function of a node at or below a node with cell o (of its depth) has its support in
    // [o + fieldLow, o + fieldHigh) in cells of that depth.
    const int testLow = -(integrals.basisA().degree() + 1) / 2;
    const int testHigh = testLow + integrals.basisA().degree() + 1;
    const int fieldStart = -(integrals.basisB().degree() + 1) / 2;
    const int fieldLow = std::min(fieldStart, 0);
    const int fieldHigh = 1 + std::max(0, fieldStart + integrals.basisB().degree());
    while (!stack.empty())
    {
        const FEMTreeNode* m = stack.back();
        stack.pop_back();
        if (is_ghost(*m) || !marks.below(*m))
            continue;
        int dm, om[3];
        tree.depth_and_offset(*m, dm, om);
        bool inRange = true;
        for (int a = 0; a < 3 && inRange; ++a)
        {
            const std::int64_t low = std::int64_t(j[a] + testLow) << (dm - d);
            const std::int64_t high = std::int64_t(j[a] + testHigh) << (dm - d);
            inRange = std::abs((om[a] >> (dm - d)) - j[a]) <= 2 && om[a] + fieldLow < high && om[a] + fieldHigh > low;
        }
        if (!inRange)
            continue;
        if (const Point<float, 3>* v = field(*m))
        {
            double i1[3][4];
            for (int a = 0; a < 3; ++a)
                integrals.get(d, j[a], dm, om[a], i1[a]);
            sum += double((*v)[0]) * i1[0][2] * i1[1][0] * i1[2][0] + double((*v)[1]) * i1[0][0] * i1[1][2] * i1[2][0] +
                   double((*v)[2]) * i1[0][0] * i1[1][0] * i1[2][2];
        }
        if (m->children)
            for (int c = 7; c >= 0; --c)
                stack.push_back(m->children + c);
    }
    return sum;
}

// Σ over the nodes m of `around` (the 5 x 5 x 5 nodes of depth dm around the cell at offset
// `centre`) with field values of V_m · ∫ ∂A_{dn,on} B_m, from per-axis tables.
double constraint_from_window(const CrossDepthIntegrals& integrals, const SparseNodeData<Point<float, 3>>& field,
                              const FieldMarks& marks, const FEMTreeNode* const* around, int dn,
                              const int on[3], int dm, const int centre[3])
{
    // The window is centred on the cell that holds function on at depth dm.
    double t[3][5][4];
    for (int a = 0; a < 3; ++a)
    {
        if ((on[a] >> (dn - dm)) == centre[a])
        {
            const double* row = integrals.window_row(dn, on[a], dm);
            std::copy(row, row + 20, &t[a][0][0]);
        }
        else
            for (int k = 0; k < 5; ++k)
                integrals.get(dn, on[a], dm, centre[a] + k - 2, t[a][k]);
    }
    double sum = 0.0;
    for (int z = 0; z < 5; ++z)
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
            {
                const FEMTreeNode* m = around[x + 5 * y + 25 * z];
                if (!m || !marks.own(*m))
                    continue;
                const Point<float, 3>* v = field(*m);
                sum += double((*v)[0]) * t[0][x][2] * t[1][y][0] * t[2][z][0] +
                       double((*v)[1]) * t[0][x][0] * t[1][y][2] * t[2][z][0] +
                       double((*v)[2]) * t[0][x][0] * t[1][y][0] * t[2][z][2];
            }
    return sum;
}

// Constraints of functions without nodes, per thread: the nodes of one depth that follow one
// another ask for the same functions of the next depth (the loop hands out long runs of them).
// Direct mapped; cleared per depth.
struct WalkCache
{
    static constexpr std::size_t kSize = 1 << 16;
    std::vector<std::uint64_t> keys = std::vector<std::uint64_t>(kSize, 0);
    std::vector<double> values = std::vector<double>(kSize, 0.0);
    std::vector<const FEMTreeNode*> stack;  // of the walks

    static std::uint64_t key_of(const int j[3])
    {
        // Indices lie in [-2, 2^20) at the depths the kit builds; +1 keeps 0 free for "empty".
        return (std::uint64_t(std::uint32_t(j[0] + 4)) | (std::uint64_t(std::uint32_t(j[1] + 4)) << 21) |
                (std::uint64_t(std::uint32_t(j[2] + 4)) << 42)) + 1;
    }
    static std::size_t slot_of(std::uint64_t key)
    {
        key ^= key >> 31;
        key *= 0x9e3779b97f4a7c15ull;
        return std::size_t(key >> 40) & (kSize - 1);
    }
    void clear() { std::fill(keys.begin(), keys.end(), 0); }
};

// The nodes of one depth in depth-first order: the children, in order, of the nodes of the
// depth above that have children (a list an eighth the size of the depth's own), or the root
// alone for a depth that has no depth above.
class DepthLevel
{
public:
    std::size_t size() const { return m_root ? 1 : 8 * parents.size(); }
    const FEMTreeNode* operator[](std::size_t k) const { return m_root ? m_root : parents[k >> 3]->children + (k & 7); }

    const FEMTreeNode* m_root = nullptr;
    MappedVector<const FEMTreeNode*> parents;
};

// The depths of the tree on the pool: the subtrees below the nodes of one level are walked in
// parallel, once to count their nodes with children of each depth and once to write them in
// place, which puts them in the order of their roots, the depth-first order.
// [begin, end) runs that cover [0, count) in order: each a quarter of what is left per thread,
// at least `least` and at most `most` long.
std::vector<std::pair<std::size_t, std::size_t>> shrinking_runs(std::size_t count, unsigned threads, std::size_t least,
                                                                std::size_t most)
{
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t begin = 0; begin < count;)
    {
        const std::size_t length = std::clamp<std::size_t>((count - begin) / (std::size_t(threads) * 4), least, most);
        runs.emplace_back(begin, std::min(count, begin + length));
        begin = runs.back().second;
    }
    return runs;
}

std::vector<DepthLevel> nodes_by_depth_on_pool(const FEMTree& tree)
{
    constexpr int kSplitLevel = 3;
    constexpr std::size_t kLevels = std::size_t(kMaxTreeLevel) + 2;
    // A parent of depth d - 1 goes to the list of depth d.
    const auto slot_of = [&tree](const FEMTreeNode& n) { return tree.depth(n) + 1; };
    // The nodes above the split level, in depth-first order, and the roots of the subtrees.
    std::vector<const FEMTreeNode*> top, roots;
    std::vector<const FEMTreeNode*> stack{&tree.root()};
    while (!stack.empty())
    {
        const FEMTreeNode* n = stack.back();
        stack.pop_back();
        if (n->level >= kSplitLevel)
        {
            roots.push_back(n);
            continue;
        }
        top.push_back(n);
        if (n->children)
            for (int c = 7; c >= 0; --c)
                stack.push_back(n->children + c);
    }
    // Per subtree and depth: its count of parents, then the position of its first in the list.
    std::vector<std::size_t> place(roots.size() * kLevels, 0);
    ThreadPool::Parallel_for(0, roots.size(), [&](unsigned, std::size_t r) {
        std::size_t* counts = &place[r * kLevels];
        for (const FEMTreeNode* n = roots[r]; n; n = next_node(*roots[r], n))
            if (n->children && slot_of(*n) >= 0)
                ++counts[std::size_t(slot_of(*n))];
    }, ThreadPool::Schedule::Dynamic, 1);
    std::vector<std::size_t> sizes(kLevels, 0);
    for (const FEMTreeNode* n : top)
        if (n->children && slot_of(*n) >= 0)
            ++sizes[std::size_t(slot_of(*n))];
    // Nodes above the split level have smaller depths than every node of a subtree.
    for (std::size_t r = 0; r < roots.size(); ++r)
        for (std::size_t d = 0; d < kLevels; ++d)
            sizes[d] += std::exchange(place[r * kLevels + d], sizes[d]);
    // A root of depth 0 is the only node of its depth.
    const bool rootAtZero = tree.depth(tree.root()) == 0;
    std::size_t depths = rootAtZero ? 1 : 0;
    for (std::size_t d = 0; d < kLevels; ++d)
        if (sizes[d] > 0)
            depths = d + 1;
    std::vector<DepthLevel> result(depths);
    if (rootAtZero)
        result[0].m_root = &tree.root();
    for (std::size_t d = 0; d < depths; ++d)
        result[d].parents.resize(sizes[d]);
    std::vector<std::size_t> next(kLevels, 0);
    for (const FEMTreeNode* n : top)
        if (n->children && slot_of(*n) >= 0)
            result[std::size_t(slot_of(*n))].parents[next[std::size_t(slot_of(*n))]++] = n;
    ThreadPool::Parallel_for(0, roots.size(), [&](unsigned, std::size_t r) {
        std::size_t* at = &place[r * kLevels];
        for (const FEMTreeNode* n = roots[r]; n; n = next_node(*roots[r], n))
            if (n->children && slot_of(*n) >= 0)
                result[std::size_t(slot_of(*n))].parents[at[std::size_t(slot_of(*n))]++] = n;
    }, ThreadPool::Schedule::Dynamic, 1);
    return result;
}

}  // namespace

// The constraint of test function n splits by the depth of the field's nodes m:
//   same depth: the 5 x 5 x 5 nodes around n;
//   finer:      A_n is the sum of its prolongation weights times functions k of the next depth,
//               so the finer part of n is that sum over the full constraints R_k of those
//               functions (same depth and finer), gathered from the finest depth up;
//   coarser:    the 5 x 5 x 5 nodes around each ancestor that lies near a field node of its own
//               depth.
// R is kept per node for every depth; a function of the prolongation that has no node (its
// cell's parent is a leaf) has its constraint summed over the field nodes below the nodes
// around it. Each node's sums run in a fixed order, so results do not depend on the threads.
void ScaleFieldToUnitFlux(const FEMTree& tree, SparseNodeData<Point<float, 3>>& field, double areaPerPoint)
{
    const auto scale = [&](unsigned, const FEMTreeNode& node) {
        if (Point<float, 3>* v = field(node))
            *v *= float(areaPerPoint * std::ldexp(1.0, 3 * tree.depth(node)));
    };
    // An entry is scaled once for every node that links to it. When no two node indices share
    // an entry (a splatted field), every entry is scaled once and the nodes can go in any order.
    const NodeVector<node_index_type>& indices = field.indices();
    MarkedNodes linked(field.size());
    std::atomic<bool> shared{false};
    ThreadPool::Parallel_for(0, indices.size(), [&](unsigned, std::size_t i) {
        if (indices[i] >= 0 && !linked.mark(std::size_t(indices[i])))
            shared.store(true, std::memory_order_relaxed);
    });
    if (shared.load())
        tree.for_each_node([&](const FEMTreeNode& node) { scale(0, node); });
    else
        for_each_node_on_pool(tree, scale);
}

void AddFEMConstraints(const FEMTree& tree, int testSignature, int fieldSignature,
                       const SparseNodeData<Point<float, 3>>& field, DenseNodeData<float>& constraints, int maxDepth)
{
    const BSplineBasis& test = BSplineBasis::get(testSignature);
    if (constraints.size() < std::size_t(tree.node_count()))
        PRKIT_ERROR("Libs/PoissonKit/FEMConstraints", "AddFEMConstraints", "Constraints smaller than the tree: ",
                    constraints.size(), " < ", tree.node_count());
    const CrossDepthIntegrals integrals(testSignature, fieldSignature);
    const std::size_t nodeCount = std::size_t(tree.node_count());
    const std::vector<DepthLevel> byDepth = nodes_by_depth_on_pool(tree);
    const int depths = int(byDepth.size());

    // Whether a node has a field value of its own (and is no ghost), whether it or a node below
    // it has one; the depths that have field values.
    FieldMarks marks{std::vector<std::uint8_t>(nodeCount, 0)};
    std::vector<char> fieldAtDepth(std::size_t(depths) + 1, 0);
    for (int d = depths - 1; d >= 0; --d)
    {
        const auto& level = byDepth[std::size_t(d)];
        std::atomic<bool> anyAtDepth{false};
        ThreadPool::Parallel_for(0, level.size(), [&](unsigned, std::size_t i) {
            const FEMTreeNode* n = level[i];
            std::uint8_t bits = 0;
            if (!is_ghost(*n) && field(*n))
            {
                bits = FieldMarks::kOwn | FieldMarks::kBelow;
                if (!anyAtDepth.load(std::memory_order_relaxed))
                    anyAtDepth.store(true, std::memory_order_relaxed);
            }
            if (n->children)
                for (int c = 0; c < 8 && !bits; ++c)
                    if (marks.below(n->children[c]))
                        bits = FieldMarks::kBelow;
            marks.bits[std::size_t(n->nodeIndex)] = bits;
        });
        fieldAtDepth[std::size_t(d)] = anyAtDepth.load() ? 1 : 0;
    }
    const unsigned threads = std::max(1u, ThreadPool::num_threads());
    std::vector<NeighborKey> keys(threads);

    // Nodes within two cells of a non-ghost field node of their own depth: those with such a
    // node among their own 5 x 5 x 5 neighbours (set by the loop below for every node).
    std::vector<char> nearField(nodeCount, 0);

    std::vector<WalkCache> caches(threads);
    // R per node: the same-depth and finer part of its function's constraint, finest first.
    std::vector<double> full(nodeCount, 0.0);
    for (int d = depths - 1; d >= 0; --d)
    {
        const auto& level = byDepth[std::size_t(d)];
        const bool finer = d + 1 < depths;
        const ConstraintProlongations prolongations(test, d);
        for (WalkCache& cache : caches)
            cache.clear();
        // Node k with the 5 x 5 x 5 nodes around it; near: one of them has a field value,
        // anyBelow: one of them has a field value below it.
        const auto process = [&](unsigned t, const FEMTreeNode& k, const FEMTreeNode* const* around, bool near,
                                 bool anyBelow) {
            if (fieldAtDepth[std::size_t(d)])
                nearField[std::size_t(k.nodeIndex)] = near ? 1 : 0;
            int dk, ok[3];
            tree.depth_and_offset(k, dk, ok);
            if (!test.valid(dk, ok[0]) || !test.valid(dk, ok[1]) || !test.valid(dk, ok[2]))
                return;
            if (!near && !anyBelow)
                return;
            double sum = near ? constraint_from_window(integrals, field, marks, around, dk, ok, dk, ok) : 0.0;
            if (finer)
            {
                const BSplineBasis::Prolongation* p[3];
                for (int a = 0; a < 3; ++a)
                    p[a] = prolongations.get(ok[a]);
                if (p[0] && p[1] && p[2])
                {
                    // The window's nodes under which a walk finds field values: a function of the
                    // next depth without a node has a constraint only when one of them lies within
                    // its reach (the roots constraint_by_walk starts from).
                    std::uint32_t walkRoots[5][5] = {};
                    bool anyWalkRoot = false;
                    for (int s = 0; s < 125; ++s)
                        if (const FEMTreeNode* m = around[s]; m && m->children && marks.below(*m))
                        {
                            walkRoots[s / 25][(s / 5) % 5] |= 1u << (s % 5);
                            anyWalkRoot = true;
                        }
                    const auto walk_may_find = [&](const int j[3]) {
                        if (!anyWalkRoot)
                            return false;
                        int lo[3], hi[3];
                        for (int a = 0; a < 3; ++a)
                        {
                            lo[a] = std::max(((j[a] - 2) >> 1) - ok[a] + 2, 0);
                            hi[a] = std::min(((j[a] + 2) >> 1) - ok[a] + 2, 4);
                            if (lo[a] > hi[a])
                                return false;
                        }
                        const std::uint32_t xs = ((2u << hi[0]) - 1) & ~((1u << lo[0]) - 1);
                        for (int z = lo[2]; z <= hi[2]; ++z)
                            for (int y = lo[1]; y <= hi[1]; ++y)
                                if (walkRoots[z][y] & xs)
                                    return true;
                        return false;
                    };
                    const int n0 = int(p[0]->weights.size()), n1 = int(p[1]->weights.size()),
                              n2 = int(p[2]->weights.size());
                    for (int z = 0; z < n2; ++z)
                        for (int y = 0; y < n1; ++y)
                            for (int x = 0; x < n0; ++x)
                            {
                                const double w = p[0]->weights[std::size_t(x)] * p[1]->weights[std::size_t(y)] *
                                                 p[2]->weights[std::size_t(z)];
                                if (w == 0.0)
                                    continue;
                                const int j[3] = {p[0]->first + x, p[1]->first + y, p[2]->first + z};
                                // The node of function j: a child of the node around k that holds it.
                                const int c[3] = {(j[0] >> 1) - ok[0], (j[1] >> 1) - ok[1], (j[2] >> 1) - ok[2]};
                                if (c[0] < -2 || c[0] > 2 || c[1] < -2 || c[1] > 2 || c[2] < -2 || c[2] > 2)
                                    continue;
                                const FEMTreeNode* parent = around[(c[0] + 2) + 5 * (c[1] + 2) + 25 * (c[2] + 2)];
                                if (parent && parent->children)
                                {
                                    const FEMTreeNode& child =
                                        parent->children[(j[0] & 1) | ((j[1] & 1) << 1) | ((j[2] & 1) << 2)];
                                    sum += w * full[std::size_t(child.nodeIndex)];
                                }
                                else if (walk_may_find(j))
                                {
                                    WalkCache& cache = caches[t];
                                    const std::uint64_t key = WalkCache::key_of(j);
                                    const std::size_t slot = WalkCache::slot_of(key);
                                    if (cache.keys[slot] != key)
                                    {
                                        cache.keys[slot] = key;
                                        cache.values[slot] = constraint_by_walk(tree, integrals, field, marks,
                                                                                around, ok, dk + 1, j, cache.stack);
                                    }
                                    sum += w * cache.values[slot];
                                }
                            }
                }
            }
            full[std::size_t(k.nodeIndex)] = sum;
        };
        // The nodes of a depth come in groups of eight siblings (children 0 to 7 of one parent,
        // depth first); their windows lie in the 6 x 6 x 6 children of the 27 nodes around the
        // parent, which are looked up once per group.
        const std::size_t groups = (level.size() + 7) / 8;
        const auto group = [&](unsigned t, std::size_t g) {
            const FEMTreeNode* first = level[8 * g];
            const FEMTreeNode* parent = first->parent;
            const FEMTreeNode* around[125];
            if (!parent || first != parent->children || 8 * g + 8 > level.size() ||
                level[8 * g + 7] != parent->children + 7)
            {
                for (std::size_t i = 8 * g; i < std::min(level.size(), 8 * g + 8); ++i)
                {
                    same_depth_neighbors(*level[i], 2, keys[t], around);
                    bool near = false, anyBelow = false;
                    for (const FEMTreeNode* m : around)
                        if (m)
                        {
                            near = near || marks.own(*m);
                            anyBelow = anyBelow || marks.below(*m);
                        }
                    process(t, *level[i], around, near, anyBelow);
                }
                return;
            }
            const Neighbors& parents = keys[t].get_neighbors(*parent);
            const FEMTreeNode* block[216];
            char flags[216];
            for (int z = 0; z < 6; ++z)
                for (int y = 0; y < 6; ++y)
                    for (int x = 0; x < 6; ++x)
                    {
                        const FEMTreeNode* p = parents.n[x >> 1][y >> 1][z >> 1];
                        const FEMTreeNode* m =
                            p && p->children ? p->children + ((x & 1) | ((y & 1) << 1) | ((z & 1) << 2)) : nullptr;
                        const int b = x + 6 * y + 36 * z;
                        block[b] = m;
                        flags[b] = m ? char(marks.bits[std::size_t(m->nodeIndex)]) : char(0);
                    }
            for (int c = 0; c < 8; ++c)
            {
                const int bx = c & 1, by = (c >> 1) & 1, bz = c >> 2;
                char all = 0;
                for (int z = 0; z < 5; ++z)
                    for (int y = 0; y < 5; ++y)
                        for (int x = 0; x < 5; ++x)
                        {
                            const int b = (x + bx) + 6 * (y + by) + 36 * (z + bz);
                            around[x + 5 * y + 25 * z] = block[b];
                            all = char(all | flags[b]);
                        }
                process(t, parent->children[c], around, (all & 1) != 0, (all & 2) != 0);
            }
        };
        // Runs of groups that shrink towards the end: the long runs keep a thread's walks
        // near each other (its cache of walks serves them), the short last ones even out
        // where the threads finish.
        const std::vector<std::pair<std::size_t, std::size_t>> runs = shrinking_runs(groups, threads, 8, 256);
        ThreadPool::Parallel_for(0, runs.size(), [&](unsigned t, std::size_t r) {
            for (std::size_t g = runs[r].first; g < runs[r].second; ++g)
                group(t, g);
        }, ThreadPool::Schedule::Dynamic, 1);
        RunControl::throw_if_cancelled();
    }

    // The coarser part: ancestor by ancestor, deepest first, so that every test node adds the
    // windows of its ancestors in the order parent, grandparent, ... Each ancestor's window of
    // field values is gathered once and serves every active node below it; the nodes below one
    // ancestor of a depth are disjoint from those below another, so the loop over one depth has
    // no shared writes.
    std::vector<std::vector<const FEMTreeNode*>> stacks(threads);
    for (int da = std::min(depths, maxDepth) - 1; da >= 0; --da)
    {
        std::vector<const FEMTreeNode*> ancestors;
        const DepthLevel& level = byDepth[std::size_t(da)];
        for (std::size_t i = 0; i < level.size(); ++i)
            if (const FEMTreeNode* a = level[i]; nearField[std::size_t(a->nodeIndex)] && a->children && !is_ghost(*a))
                ancestors.push_back(a);
        const std::size_t chunk = std::max<std::size_t>(1, ancestors.size() / (std::size_t(threads) * 16));
        ThreadPool::Parallel_for(0, ancestors.size(), [&](unsigned t, std::size_t i) {
            const FEMTreeNode& a = *ancestors[i];
            const FEMTreeNode* around[125];
            same_depth_neighbors(a, 2, keys[t], around);
            // The window's field values in the order of constraint_from_window.
            // Per field value: its components and its place in the window.
            double vx[125], vy[125], vz[125];
            std::uint8_t ex[125], ey[125], ez[125];
            int present = 0;
            for (int s = 0; s < 125; ++s)
            {
                const FEMTreeNode* m = around[s];
                if (m && marks.own(*m))
                {
                    const Point<float, 3>& v = *field(*m);
                    vx[present] = double(v[0]);
                    vy[present] = double(v[1]);
                    vz[present] = double(v[2]);
                    ex[present] = std::uint8_t(s % 5);
                    ey[present] = std::uint8_t((s / 5) % 5);
                    ez[present] = std::uint8_t(s / 25);
                    ++present;
                }
            }
            if (present == 0)
                return;
            std::vector<const FEMTreeNode*>& stack = stacks[t];
            stack.clear();
            for (int c = 7; c >= 0; --c)
                stack.push_back(a.children + c);
            double terms[125];
            while (!stack.empty())
            {
                const FEMTreeNode& n = *stack.back();
                stack.pop_back();
                // Ghosts have ghost subtrees.
                if (is_ghost(n))
                    continue;
                const int dn = tree.depth(n);
                if (dn > maxDepth)
                    continue;
                if (n.children && dn < maxDepth)
                    for (int c = 7; c >= 0; --c)
                        stack.push_back(n.children + c);
                int on[3];
                for (int k = 0; k < 3; ++k)
                    on[k] = int(n.offset[k]);
                if (!test.valid(dn, on[0]) || !test.valid(dn, on[1]) || !test.valid(dn, on[2]))
                    continue;
                // Value (0) and derivative (2) integrals per axis and window column.
                // n lies below a, so its functions' windows at depth da are centred on a.
                double x0[5], x2[5], y0[5], y2[5], z0[5], z2[5];
                const double* rx = integrals.window_row(dn, on[0], da);
                const double* ry = integrals.window_row(dn, on[1], da);
                const double* rz = integrals.window_row(dn, on[2], da);
                for (int w = 0; w < 5; ++w)
                {
                    x0[w] = rx[4 * w], x2[w] = rx[4 * w + 2];
                    y0[w] = ry[4 * w], y2[w] = ry[4 * w + 2];
                    z0[w] = rz[4 * w], z2[w] = rz[4 * w + 2];
                }
                // The terms first, then their sum in window order.
                for (int e = 0; e < present; ++e)
                {
                    const int x = ex[e], y = ey[e], z = ez[e];
                    terms[e] = vx[e] * x2[x] * y0[y] * z0[z] + vy[e] * x0[x] * y2[y] * z0[z] +
                               vz[e] * x0[x] * y0[y] * z2[z];
                }
                double sum = 0.0;
                for (int e = 0; e < present; ++e)
                    sum += terms[e];
                full[std::size_t(n.nodeIndex)] += sum;
            }
        }, ThreadPool::Schedule::Dynamic, chunk);
    }

    // The sums into the constraints of the active test nodes.
    for (int d = 0; d < depths && d <= maxDepth; ++d)
    {
        const auto& level = byDepth[std::size_t(d)];
        ThreadPool::Parallel_for(0, level.size(), [&](unsigned, std::size_t i) {
            const FEMTreeNode& n = *level[i];
            if (is_ghost(n))
                return;
            int dn, on[3];
            tree.depth_and_offset(n, dn, on);
            if (!test.valid(dn, on[0]) || !test.valid(dn, on[1]) || !test.valid(dn, on[2]))
                return;
            constraints[std::size_t(n.nodeIndex)] += float(full[std::size_t(n.nodeIndex)]);
        });
    }
}

}  // namespace Xol::prkit
