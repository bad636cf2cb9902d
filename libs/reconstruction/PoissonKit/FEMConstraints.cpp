#include "PoissonKit/FEMConstraints.h"

#include "PoissonKit/CrossDepthIntegrals.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/MultigridFinalizer.h"
#include "PoissonKit/ThreadPool.h"

#include <algorithm>
#include <cmath>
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

void AddFEMConstraints(const FEMTree& tree, int testSignature, int fieldSignature,
                       const SparseNodeData<Point<float, 3>>& field, DenseNodeData<float>& constraints, int maxDepth)
{
    const BSplineBasis& test = BSplineBasis::get(testSignature);
    if (constraints.size() < std::size_t(tree.node_count()))
        PRKIT_ERROR("Libs/PoissonKit/FEMConstraints", "AddFEMConstraints", "Constraints smaller than the tree: ",
                    constraints.size(), " < ", tree.node_count());
    const CrossDepthIntegrals integrals(testSignature, fieldSignature);
    int fieldDepth = -1, fieldMinDepth = kMaxTreeLevel;
    std::vector<const FEMTreeNode*> testNodes;
    tree.for_each_node([&](const FEMTreeNode& n) {
        if (field(n))
        {
            fieldDepth = std::max(fieldDepth, tree.depth(n));
            fieldMinDepth = std::min(fieldMinDepth, tree.depth(n));
        }
        if (!is_ghost(n) && tree.depth(n) <= maxDepth && tree.depth(n) >= 0)
            testNodes.push_back(&n);
    });
    // Whether a node's subtree holds field entries: walks below the others are skipped.
    std::vector<char> fieldBelow(std::size_t(tree.node_count()), 0);
    {
        std::vector<const FEMTreeNode*> order;
        tree.for_each_node([&](const FEMTreeNode& n) { order.push_back(&n); });
        for (auto it = order.rbegin(); it != order.rend(); ++it)
        {
            const FEMTreeNode& n = **it;
            char any = field(n) ? 1 : 0;
            if (n.children)
                for (int c = 0; c < 8 && !any; ++c)
                    any = fieldBelow[std::size_t(n.children[c].nodeIndex)];
            fieldBelow[std::size_t(n.nodeIndex)] = any;
        }
    }
    std::vector<NeighborKey> keys(ThreadPool::num_threads());
    ThreadPool::Parallel_for(0, testNodes.size(), [&](unsigned thread, std::size_t t) {
        const FEMTreeNode& n = *testNodes[t];
        int dn, on[3];
        tree.depth_and_offset(n, dn, on);
        if (!test.valid(dn, on[0]) || !test.valid(dn, on[1]) || !test.valid(dn, on[2]))
            return;
        double sum = 0.0;
        for_each_overlapping_node(tree, n, fieldMinDepth, fieldDepth, keys[thread], [&](const FEMTreeNode& m) {
            const Point<float, 3>* v = field(m);
            if (!v)
                return;
            int dm, om[3];
            tree.depth_and_offset(m, dm, om);
            // [axis][kind]: kind 0 value·value, 2 derivative of the test function·value.
            double i1[3][4];
            for (int d = 0; d < 3; ++d)
                integrals.get(dn, on[d], dm, om[d], i1[d]);
            sum += double((*v)[0]) * i1[0][2] * i1[1][0] * i1[2][0] + double((*v)[1]) * i1[0][0] * i1[1][2] * i1[2][0] +
                   double((*v)[2]) * i1[0][0] * i1[1][0] * i1[2][2];
        }, [&fieldBelow](const FEMTreeNode& m) { return fieldBelow[std::size_t(m.nodeIndex)] != 0; });
        constraints[std::size_t(n.nodeIndex)] += float(sum);
    });
}

}  // namespace Xol::prkit
