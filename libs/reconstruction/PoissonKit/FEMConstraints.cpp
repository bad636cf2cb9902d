#include "PoissonKit/FEMConstraints.h"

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
    const BSplineBasis& trial = BSplineBasis::get(fieldSignature);
    if (constraints.size() < std::size_t(tree.node_count()))
        PRKIT_ERROR("Libs/PoissonKit/FEMConstraints", "AddFEMConstraints", "Constraints smaller than the tree: ",
                    constraints.size(), " < ", tree.node_count());
    std::vector<const FEMTreeNode*> testNodes;
    tree.for_each_node([&](const FEMTreeNode& n) {
        if (!is_ghost(n) && tree.depth(n) <= maxDepth && tree.depth(n) >= 0)
            testNodes.push_back(&n);
    });
    const FEMTreeNode& root = tree.spaceRoot();
    ThreadPool::Parallel_for(0, testNodes.size(), [&](unsigned, std::size_t t) {
        const FEMTreeNode& n = *testNodes[t];
        int dn, on[3];
        tree.depth_and_offset(n, dn, on);
        if (!test.valid(dn, on[0]) || !test.valid(dn, on[1]) || !test.valid(dn, on[2]))
            return;
        // The test support as a box in [0, 1]^3.
        double boxLo[3], boxHi[3];
        for (int d = 0; d < 3; ++d)
        {
            int lo, hi;
            support_cells(test, on[d], lo, hi);
            boxLo[d] = std::ldexp(double(lo), -dn);
            boxHi[d] = std::ldexp(double(hi), -dn);
        }
        double sum = 0.0;
        std::unordered_map<std::uint64_t, std::pair<double, double>> integrals;
        // Walk the subtrees that can hold field nodes overlapping the box.
        std::vector<const FEMTreeNode*> stack{&root};
        while (!stack.empty())
        {
            const FEMTreeNode& m = *stack.back();
            stack.pop_back();
            int dm, om[3];
            tree.depth_and_offset(m, dm, om);
            const double h = std::ldexp(1.0, -dm);
            bool overlaps = true;
            for (int d = 0; d < 3 && overlaps; ++d)
                overlaps = (double(om[d]) - 3.0) * h < boxHi[d] && (double(om[d]) + 4.0) * h > boxLo[d];
            if (!overlaps)
                continue;
            if (m.children)
                for (int c = 0; c < 8; ++c)
                    stack.push_back(m.children + c);
            const Point<float, 3>* v = field(m);
            if (!v || dm < 0)
                continue;
            double value[3], derivative[3];
            for (int d = 0; d < 3; ++d)
            {
                // Field nodes share their offsets along an axis: the 1-D integrals are kept.
                const std::uint64_t key = (std::uint64_t(d) << 62) | (std::uint64_t(dm) << 40) | std::uint32_t(om[d]);
                auto [it, added] = integrals.try_emplace(key);
                if (added)
                    it->second = {cross_depth_integral(test, dn, on[d], false, trial, dm, om[d], false),
                                  cross_depth_integral(test, dn, on[d], true, trial, dm, om[d], false)};
                value[d] = it->second.first;
                derivative[d] = it->second.second;
            }
            sum += double((*v)[0]) * derivative[0] * value[1] * value[2] +
                   double((*v)[1]) * value[0] * derivative[1] * value[2] +
                   double((*v)[2]) * value[0] * value[1] * derivative[2];
        }
        constraints[std::size_t(n.nodeIndex)] += float(sum);
    });
}

}  // namespace Xol::prkit
