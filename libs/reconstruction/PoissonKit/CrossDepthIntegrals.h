#pragma once
// Integrals between the functions of two bases at any two depths, and the nodes whose
// functions can overlap a node's function at another depth.
//
// CrossDepthIntegrals keeps, per pair of depths, the 1-D integrals value·value,
// value·derivative, derivative·value and derivative·derivative (kinds 0 to 3 as in
// BSplineIntegrals: bit 1 the derivative of the A function, bit 0 that of the B function)
// between function i of the finer depth and the five functions of the coarser depth around
// the cell that holds it; farther functions do not overlap (degrees up to 2). A table is made
// on first use by 3-point Gauss quadrature on the cells of the finer depth, which is exact for
// the polynomial pieces involved; tables are shared by all threads.
//
// overlapping_nodes() lists the nodes of one depth whose functions can overlap a node's
// function: around its ancestor at that depth, or below the nodes around it.

#include "PoissonKit/BSplineData.h"
#include "PoissonKit/FEMStencils.h"
#include "PoissonKit/FEMTree.h"
#include "PoissonKit/MultigridFinalizer.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Xol::prkit {

class CrossDepthIntegrals
{
public:
    // A: the first function's basis, B: the second's; PoissonError for unknown signatures.
    CrossDepthIntegrals(int signatureA, int signatureB);
    CrossDepthIntegrals(const CrossDepthIntegrals&) = delete;
    CrossDepthIntegrals& operator=(const CrossDepthIntegrals&) = delete;
    ~CrossDepthIntegrals();

    const BSplineBasis& basisA() const { return *mp_a; }
    const BSplineBasis& basisB() const { return *mp_b; }

    // The four kinds of ∫ A_{da,ia} B_{db,ib} over [0, 1]; zeros for functions that do not
    // overlap or do not exist.
    void get(int da, int ia, int db, int ib, double out[4]) const;

    // For da >= db: the four kinds for A_{da,ia} and each of the five B functions of depth db
    // around the cell of depth db that holds function ia, as get() gives them for
    // ib = (ia >> (da - db)) - 2 + t at [4 t + kind]; zeros where get() gives zeros.
    const double* window_row(int da, int ia, int db) const;

    // The same-depth products of the 3-D functions at offsets a (A) and b (B): value·value and
    // gradient·gradient.
    void mass_and_stiffness(int da, const int a[3], int db, const int b[3], double& mass, double& stiffness) const;

private:
    struct Table;
    struct Slots;
    const Table& table(int da, int db) const;

    const BSplineBasis* mp_a;
    const BSplineBasis* mp_b;
    mutable std::mutex m_mutex;
    mutable std::vector<std::unique_ptr<Table>> m_tables;  // [da * levels + db]
    std::unique_ptr<Slots> mp_slots;                       // the published tables, read without the lock
};

// Appends to `out` the non-ghost nodes of depth `depth` whose cells lie within two cells (of
// the coarser of the two depths) of `node`'s cell: every node whose function can overlap the
// function of `node`, for degrees up to 2. The key serves the neighbour look-ups.
void overlapping_nodes(const FEMTree& tree, const FEMTreeNode& node, int depth, NeighborKey& key,
                       std::vector<const FEMTreeNode*>& out);

// f(m) for every non-ghost node m of depth in [minDepth, maxDepth] whose function can overlap
// the function of `node`: the nodes within two cells around each ancestor of `node` (itself
// included), then every node below the nodes around `node`. In a fixed order.
// `below(m)` says whether the nodes under m can matter; the walk skips them otherwise.
template <class F, class Below>
void for_each_overlapping_node(const FEMTree& tree, const FEMTreeNode& node, int minDepth, int maxDepth,
                               NeighborKey& key, F&& f, Below&& below)
{
    const FEMTreeNode* around[125];
    for (const FEMTreeNode* a = &node; a && tree.depth(*a) >= minDepth; a = a->parent)
    {
        if (tree.depth(*a) > maxDepth || tree.depth(*a) < 0)
            continue;
        same_depth_neighbors(*a, 2, key, around);
        for (const FEMTreeNode* n : around)
            if (n && !is_ghost(*n))
                f(*n);
    }
    if (tree.depth(node) >= maxDepth)
        return;
    same_depth_neighbors(node, 2, key, around);
    std::vector<const FEMTreeNode*> stack;
    for (int i = 124; i >= 0; --i)
        if (around[i] && around[i]->children && below(*around[i]))
            for (int c = 7; c >= 0; --c)
                stack.push_back(around[i]->children + c);
    while (!stack.empty())
    {
        const FEMTreeNode* n = stack.back();
        stack.pop_back();
        if (is_ghost(*n))
            continue;
        f(*n);
        if (n->children && tree.depth(*n) < maxDepth && below(*n))
            for (int c = 7; c >= 0; --c)
                stack.push_back(n->children + c);
    }
}

template <class F>
void for_each_overlapping_node(const FEMTree& tree, const FEMTreeNode& node, int minDepth, int maxDepth,
                               NeighborKey& key, F&& f)
{
    for_each_overlapping_node(tree, node, minDepth, maxDepth, key, std::forward<F>(f),
                              [](const FEMTreeNode&) { return true; });
}

}  // namespace Xol::prkit
