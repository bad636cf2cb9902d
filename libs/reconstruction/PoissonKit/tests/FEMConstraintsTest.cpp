// The FEM constraints against the plain sum over every pair of test and field nodes, on
// adaptive padded trees whose field sits at several depths, near the faces and inside.
#include "PoissonKit/CrossDepthIntegrals.h"
#include "PoissonKit/DensityEstimator.h"
#include "PoissonKit/FEMConstraints.h"
#include "PoissonKit/MultigridFinalizer.h"
#include "PoissonKit/ThreadPool.h"

#include "PoissonKit/tests/KitTestTrees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace Xol::prkit;

namespace {

// Σ over non-ghost field nodes m of V_m · ∫ ∂A_n B_m for every active test node n.
std::vector<double> fem_constraints_by_pairs(const FEMTree& tree, int testSignature, int fieldSignature,
                                             const SparseNodeData<Point<float, 3>>& field, int maxDepth)
{
    const BSplineBasis& test = BSplineBasis::get(testSignature);
    const CrossDepthIntegrals integrals(testSignature, fieldSignature);
    std::vector<const FEMTreeNode*> fieldNodes;
    tree.for_each_node([&](const FEMTreeNode& m) {
        if (!is_ghost(m) && field(m) && tree.depth(m) >= 0)
            fieldNodes.push_back(&m);
    });
    std::vector<double> result(std::size_t(tree.node_count()), 0.0);
    tree.for_each_node([&](const FEMTreeNode& n) {
        int dn, on[3];
        tree.depth_and_offset(n, dn, on);
        if (is_ghost(n) || dn < 0 || dn > maxDepth || !test.valid(dn, on[0]) || !test.valid(dn, on[1]) ||
            !test.valid(dn, on[2]))
            return;
        double sum = 0.0;
        for (const FEMTreeNode* m : fieldNodes)
        {
            int dm, om[3];
            tree.depth_and_offset(*m, dm, om);
            double i1[3][4];
            for (int a = 0; a < 3; ++a)
                integrals.get(dn, on[a], dm, om[a], i1[a]);
            const Point<float, 3>& v = *field(*m);
            sum += double(v[0]) * i1[0][2] * i1[1][0] * i1[2][0] + double(v[1]) * i1[0][0] * i1[1][2] * i1[2][0] +
                   double(v[2]) * i1[0][0] * i1[1][0] * i1[2][2];
        }
        result[std::size_t(n.nodeIndex)] = sum;
    });
    return result;
}

}  // namespace

TEST(FEMConstraintsGather, MatchesThePairSumOnAdaptiveTrees)
{
    struct Case
    {
        int test, field;
        unsigned seed;
    };
    // The pipeline's pairs: degree 1 free / Dirichlet / Neumann, degree 2 Neumann.
    for (const Case c : {Case{3, 6, 1}, Case{4, 8, 2}, Case{5, 7, 3}, Case{8, 7, 4}, Case{5, 7, 5}})
    {
        SCOPED_TRACE(c.test * 100 + int(c.seed));
        FEMTree tree(FEMTree::kDefaultBlockSize, true);
        std::mt19937 rng(c.seed);
        std::uniform_real_distribution<float> u(0.f, 1.f);
        std::uniform_int_distribution<int> depthOf(2, 6);
        // Field nodes at mixed depths: a dense patch at depth 6 next to the face x = 1, a sparse
        // scatter at depths 2 to 6 everywhere.
        std::vector<std::pair<FEMTreeNode*, Point<float, 3>>> values;
        for (int i = 0; i < 260; ++i)
        {
            Point<float, 3> p{};
            const bool patch = i < 120;
            p[0] = patch ? 0.9f + 0.1f * u(rng) : u(rng);
            p[1] = patch ? 0.3f + 0.1f * u(rng) : u(rng);
            p[2] = patch ? 0.6f + 0.1f * u(rng) : u(rng);
            FEMTreeNode* node = node_at_depth(tree, tree.spaceRoot(), p, patch ? 6 : depthOf(rng), true);
            Point<float, 3> v{};
            v[0] = u(rng) - 0.5f, v[1] = u(rng) - 0.5f, v[2] = u(rng) - 0.5f;
            values.emplace_back(node, v);
        }
        tree.reset_indices();
        SparseNodeData<Point<float, 3>> field;
        for (const auto& [node, v] : values)
            field.at(*node) += v;
        const MultigridFinalization f =
            FinalizeForMultigrid(tree, 2, 2, [&field](const FEMTreeNode& n) { return field(n) != nullptr; });
        field.remap(f.newIndex, std::size_t(f.nodeCount));

        const int maxDepth = c.seed == 5 ? 4 : 6;  // also test nodes cut below the field's depth
        const std::vector<double> expected = fem_constraints_by_pairs(tree, c.test, c.field, field, maxDepth);
        double scale = 0.0;
        for (const double e : expected)
            scale = std::max(scale, std::fabs(e));
        ASSERT_GT(scale, 1e-4);
        for (const unsigned threads : {1u, 3u})
        {
            ThreadPool::init(ThreadPool::ParallelType::ThreadPool, threads);
            DenseNodeData<float> constraints(std::size_t(f.nodeCount));
            constraints.zero();
            AddFEMConstraints(tree, c.test, c.field, field, constraints, maxDepth);
            std::size_t nonZero = 0;
            tree.for_each_node([&](const FEMTreeNode& n) {
                const double e = expected[std::size_t(n.nodeIndex)];
                nonZero += e != 0.0;
                ASSERT_NEAR(constraints[std::size_t(n.nodeIndex)], e, 2e-6 * scale)
                    << "depth " << tree.depth(n) << " offset " << n.offset[0] << " " << n.offset[1] << " "
                    << n.offset[2];
            });
            EXPECT_GT(nonZero, 100u);
            ThreadPool::terminate();
        }
    }
}

// A row of five windows holds what get() gives for each of them, bit for bit, for every
// function of the finer depth and a few indices beyond its ends (zeros there).
TEST(FEMConstraintsGather, WindowRowEqualsGet)
{
    for (const auto [a, b] : {std::pair{3, 6}, std::pair{5, 7}, std::pair{8, 7}})
    {
        const CrossDepthIntegrals integrals(a, b);
        const BSplineBasis& basis = integrals.basisA();
        for (int da = 0; da <= 5; ++da)
            for (int db = 0; db <= da; ++db)
                for (int i = basis.begin(da) - 2; i < basis.end(da) + 2; ++i)
                {
                    const double* row = integrals.window_row(da, i, db);
                    for (int t = 0; t < 5; ++t)
                    {
                        double expected[4];
                        integrals.get(da, i, db, (i >> (da - db)) - 2 + t, expected);
                        for (int k = 0; k < 4; ++k)
                            ASSERT_EQ(row[4 * t + k], expected[k])
                                << a << " " << b << " depths " << da << " " << db << " function " << i << " window "
                                << t << " kind " << k;
                    }
                }
    }
}

// Every node's entry is scaled by the factor of its depth: on the pool, bit for bit as a walk of
// the tree in depth-first order scales it, also for a table in which two nodes share an entry
// (scaled once for each, in that order).
TEST(FEMConstraints, FluxScaleOnThePoolEqualsTheSerialWalk)
{
    FEMTree tree(FEMTree::kDefaultBlockSize, true);
    kittest::refine_completely(tree, tree.spaceRoot(), 5);
    tree.reset_indices();
    std::vector<const FEMTreeNode*> nodes;  // depth first
    tree.for_each_node([&](const FEMTreeNode& n) { nodes.push_back(&n); });
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.f, 1.f);
    const double areaPerPoint = 1.0 / 3.0;
    for (const bool sharedEntry : {false, true})
    {
        SCOPED_TRACE(sharedEntry ? "a shared entry" : "one node per entry");
        NodeVector<node_index_type> indices(nodes.size(), -1);
        NodeVector<Point<float, 3>> data;
        for (const FEMTreeNode* n : nodes)
            if (rng() % 3 == 0)
            {
                indices[std::size_t(n->nodeIndex)] = node_index_type(data.size());
                data.push_back(Point<float, 3>{{u(rng), u(rng), u(rng)}});
            }
        if (sharedEntry)
            indices[std::size_t(nodes.back()->nodeIndex)] = indices[std::size_t(nodes[nodes.size() / 2]->nodeIndex)] = 0;
        std::vector<Point<float, 3>> expected(data.begin(), data.end());
        for (const FEMTreeNode* n : nodes)
            if (const node_index_type e = indices[std::size_t(n->nodeIndex)]; e >= 0)
                expected[std::size_t(e)] *= float(areaPerPoint * std::ldexp(1.0, 3 * tree.depth(*n)));
        SparseNodeData<Point<float, 3>> field;
        field.assign(std::move(indices), std::move(data));
        ThreadPool::init(ThreadPool::ParallelType::ThreadPool, 4);
        ScaleFieldToUnitFlux(tree, field, areaPerPoint);
        ThreadPool::terminate();
        ASSERT_EQ(field.size(), expected.size());
        for (std::size_t e = 0; e < expected.size(); ++e)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(field[e][k], expected[e][k]) << "entry " << e;
    }
}
