/*
 * Checks node data containers, the multi-level function evaluator and the system stencils against
 * slow but plain references: sums over every node, known polynomials, finite differences and
 * closed-form integrals. A typical test refines a tree, calls reset_indices() after the last
 * split, fills a coefficient vector addressed by nodeIndex and then compares the evaluator or
 * stencil with the reference. That order matters, because the vectors are sized by node_count()
 * and read by nodeIndex. Tests that use several threads start the pool through a guard object, and
 * comparisons between thread counts or point orders are exact, without a tolerance.
 */
#include "PoissonKit/FEMEvaluator.h"
#include "PoissonKit/FEMStencils.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/NodeData.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"
#include "KitTestTrees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Xol::prkit;

namespace {

using kittest::pt;
using kittest::refine_completely;

// Replaces the report sink with one that drops its text for as long as the object lives. The
// destructor sets nullptr and does not bring back an earlier sink, so a sink set by an outer scope
// is gone after an inner object of this type ends.
struct EvaluatorSilentReports
{
    EvaluatorSilentReports() { Messages::set_report_sink([](std::string_view) {}); }
    ~EvaluatorSilentReports() { Messages::set_report_sink(nullptr); }
};

// A tree that is complete to `base` and refined at random below it down to `maxDepth`.
void refine_adaptively(FEMTree& tree, int base, int maxDepth, unsigned seed)
{
    refine_completely(tree, tree.spaceRoot(), base);
    std::mt19937 rng(seed);
    std::vector<FEMTreeNode*> stack;
    // The leaves are gathered first and split afterwards, so that the tree does not change while
    // it is being walked.
    tree.for_each_node([&](FEMTreeNode& n) {
        if (n.is_leaf())
            stack.push_back(&n);
    });
    while (!stack.empty())
    {
        FEMTreeNode* n = stack.back();
        stack.pop_back();
        // The depth test comes first, so a node at maxDepth draws no random number. Other nodes
        // are split about one time in three; as a split adds eight candidates, the refinement
        // tends to grow until the depth limit stops it.
        if (tree.depth(*n) >= maxDepth || rng() % 3 != 0)
            continue;
        tree.init_children(*n);
        for (int c = 0; c < 8; ++c)
            stack.push_back(&n->children[c]);
    }
    // Splitting has added nodes, so the indices are assigned again here. Callers size their
    // coefficients by node_count() and address them by nodeIndex, so they must do so after this
    // call.
    tree.reset_indices();
}

// The function's value by brute force over every node.
double brute_value(const FEMTree& tree, const DenseNodeData<float>& coefficients, int signature, const Point<float, 3>& p,
                   double gradient[3])
{
    // Applies no support test: a function that does not reach p adds zero through its factors.
    // This makes the sum slow but independent of the neighbour search it is compared with. The
    // vector needs an entry for every node, as it is read without a check.
    const BSplineBasis& b = BSplineBasis::get(signature);
    double value = 0.0;
    gradient[0] = gradient[1] = gradient[2] = 0.0;
    tree.for_each_node([&](const FEMTreeNode& n) {
        int d, o[3];
        tree.depth_and_offset(n, d, o);
        double v[3], g[3];
        for (int k = 0; k < 3; ++k)
            b.evaluate(d, o[k], p[k], v[k], g[k]);
        const double c = coefficients[std::size_t(n.nodeIndex)];
        value += c * v[0] * v[1] * v[2];
        // Product rule for a tensor product: each gradient component takes the derivative on its
        // own axis and the plain values on the other two.
        gradient[0] += c * g[0] * v[1] * v[2];
        gradient[1] += c * v[0] * g[1] * v[2];
        gradient[2] += c * v[0] * v[1] * g[2];
    });
    return value;
}

// Draws in index order and not in tree order, so the same node count and seed give the same
// vector, whatever the shape of the tree. The ancestors get values as well as the leaves, so every
// depth takes part in an evaluation.
DenseNodeData<float> random_coefficients(const FEMTree& tree, unsigned seed)
{
    DenseNodeData<float> c(std::size_t(tree.node_count()));
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.f, 1.f);
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = u(rng);
    return c;
}

// Starts a run and then the pool, and ends the pool on leaving the scope, also when a fatal
// assertion returns early. Objects that use the pool should be declared after the guard, so that
// they are destroyed before the pool ends.
struct PoolGuard
{
    explicit PoolGuard(unsigned threads)
    {
        RunControl::begin_run();
        ThreadPool::init(ThreadPool::ParallelType::ThreadPool, threads);
    }
    ~PoolGuard() { ThreadPool::terminate(); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
TEST(NodeData, DenseResizeZeroLookupAndWrite)
{
    FEMTree tree;
    refine_completely(tree, tree.spaceRoot(), 1);
    tree.reset_indices();
    DenseNodeData<float> data;
    // A lookup in a vector without entries gives null, so a node index beyond the size does not
    // lead to a read out of range.
    EXPECT_EQ(data(tree.spaceRoot()), nullptr);
    data.resize(9);
    for (std::size_t i = 0; i < data.size(); ++i)
        EXPECT_EQ(data[i], 0.f);
    data[3] = 2.5f;
    // The root has index 0 and its children follow, so children[2] has index 3, the entry written
    // above.
    ASSERT_NE(data(tree.spaceRoot().children[2]), nullptr);
    EXPECT_EQ(*data(tree.spaceRoot().children[2]), 2.5f);
    std::ostringstream out;
    data.write(out);
    const std::string bytes = out.str();
    // The stream holds an 8-byte count and then nine 4-byte floats, 44 bytes in all.
    ASSERT_EQ(bytes.size(), 8u + 9 * 4);
    std::uint64_t count;
    std::memcpy(&count, bytes.data(), 8);
    EXPECT_EQ(count, 9u);
    float third;
    // Skips the count and three floats of 4 bytes (8 + 12 = 20) to reach the entry with index 3.
    std::memcpy(&third, bytes.data() + 8 + 12, 4);
    EXPECT_EQ(third, 2.5f);
    data.zero();
    EXPECT_EQ(data[3], 0.f);
    EXPECT_EQ(data.size(), 9u);

    EvaluatorSilentReports silent;
    std::ostringstream failing;
    // With badbit set, each output to the stream fails, and write() has to turn that into an
    // exception instead of returning as if the data were stored.
    failing.setstate(std::ios::badbit);
    EXPECT_THROW(data.write(failing), Xol::PoissonError);
}

TEST(NodeData, SparseLookupGivesNullWithoutEntry)
{
    FEMTree tree;
    refine_completely(tree, tree.spaceRoot(), 1);
    tree.reset_indices();
    SparseNodeData<Point<float, 3>> data;
    const FEMTreeNode& a = tree.spaceRoot().children[5];
    const FEMTreeNode& b = tree.spaceRoot().children[1];
    EXPECT_EQ(data(a), nullptr);
    EXPECT_EQ(data.index(a), -1);
    // Entries are numbered by the first at() call and not by node index: children[5] is asked for
    // first and gets entry 0, children[1] gets entry 1. A later at() on the same node returns its
    // existing entry, so the size stays 2.
    data.at(a) = pt(1.f, 2.f, 3.f);
    data.at(b)[0] = 4.f;
    data.at(a)[2] += 1.f;  // the same entry again
    EXPECT_EQ(data.size(), 2u);
    EXPECT_EQ(data.index(a), 0);
    EXPECT_EQ(data.index(b), 1);
    EXPECT_EQ((*data(a))[2], 4.f);
    // The root's index lies inside the index table, which reaches at least to children[5], but no
    // entry was made for it. This is a different path from the node past the table's end below.
    EXPECT_EQ(data(tree.spaceRoot()), nullptr);
    EXPECT_EQ(data(tree.spaceRoot().children[7]), nullptr);  // past the index table
    for (std::size_t e = 0; e < data.size(); ++e)
        data[e] = data[e] * -1.f;  // entry iteration
    EXPECT_EQ((*data(b))[0], -4.f);
    std::ostringstream out;
    data.write(out);
    // Two blocks, each after an 8-byte count: two entries of three floats (2 * 12 bytes), then the
    // index table with 4 bytes per node index.
    EXPECT_EQ(out.str().size(), 8u + 2 * 12 + 8 + data.indices().size() * 4);
}

// ---------------------------------------------------------------------------------------------
// The evaluator against a sum over every node, on adaptive trees (nodes deeper than the leaf
// holding p included), for every basis, with and without a hint. The deeper tree has degree-1
// functions below depth 6, where the depths up to 6 come from their grid: its points include
// some on the faces and corners of depth-6 cells (values only there, as the gradient is
// one-sided).
TEST(FEMEvaluator, MatchesBruteForceOnAdaptiveTrees)
{
    struct Case
    {
        int base, maxDepth;
        unsigned seed;
        std::vector<int> signatures;
        int randomPoints;
    };
    // The first case covers all nine signatures on a tree of depth 5. The second goes to depth 8
    // with signatures 3 to 5 only, the degree-1 ones, and fewer points, since the reference visits
    // every node for every point.
    const Case cases[] = {
        {1, 5, 11, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 60},
        {2, 8, 13, {3, 4, 5}, 30},
    };
    for (const Case& c : cases)
    {
        FEMTree tree;
        refine_adaptively(tree, c.base, c.maxDepth, c.seed);
        // The refinement is random, so a seed could stop short of maxDepth. Without this check a
        // changed seed could quietly leave the deep levels untested.
        ASSERT_EQ(tree.max_depth(), c.maxDepth);
        const DenseNodeData<float> coefficients = random_coefficients(tree, 3);
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(0.f, 1.f);
        std::vector<Point<float, 3>> points;
        for (int k = 0; k < c.randomPoints; ++k)
            points.push_back(pt(u(rng), u(rng), u(rng)));
        // The unit cube is closed: points with coordinates of exactly 0 or 1 must give the full
        // sum and not the zero of an outside point.
        points.push_back(pt(0.f, 0.f, 0.f));
        points.push_back(pt(1.f, 1.f, 1.f));
        points.push_back(pt(0.5f, 0.25f, 1.f));
        const std::size_t onFaces = points.size();
        for (int k = 0; k < 12; ++k)
        {
            // Multiples of 1/64 are exact in float, so the points lie exactly on cell faces. For k
            // = 0 this is 1/64, a face of depth 6 but of no coarser depth; for k = 1 it is 6/64 =
            // 3/32, also a face of depth 5; the last, k = 11, is 56/64.
            const float g = float(1 + 5 * k) / 64.f;
            points.push_back(k % 2 ? pt(g, u(rng), 1.f - g) : pt(u(rng), g, u(rng)));
        }
        for (int signature : c.signatures)
        {
            MultiThreadedEvaluator evaluator(tree, coefficients, signature, 1);
            for (std::size_t i = 0; i < points.size(); ++i)
            {
                const Point<float, 3>& p = points[i];
                double expectedG[3], g[3], gh[3];
                const double expected = brute_value(tree, coefficients, signature, p, expectedG);
                const double v = evaluator.value_and_gradient(p, 0, g);
                const double vh = evaluator.value_and_gradient(p, 0, gh, tree.leaf(p));
                // Adding 1 makes the tolerance absolute for values near zero, where random
                // coefficients cancel, and relative for large ones.
                const double scale = 1.0 + std::abs(expected);
                EXPECT_NEAR(v, expected, 1e-9 * scale)
                    << "signature " << signature << " p " << p[0] << " " << p[1] << " " << p[2];
                EXPECT_NEAR(vh, expected, 1e-9 * scale);
                // Exact on purpose: asking for the gradient too must not change the value by even
                // one bit.
                EXPECT_EQ(evaluator.value(p, 0), v);
                if (i >= onFaces)
                    continue;
                for (int k = 0; k < 3; ++k)
                {
                    const double gs = 1.0 + std::abs(expectedG[k]);
                    EXPECT_NEAR(g[k], expectedG[k], 1e-8 * gs) << "signature " << signature;
                    EXPECT_NEAR(gh[k], expectedG[k], 1e-8 * gs);
                }
            }
            // A hint that does not hold the point is ignored.
            const Point<float, 3> p = pt(0.9f, 0.9f, 0.9f);
            EXPECT_EQ(evaluator.value(p, 0, &tree.spaceRoot().children[0]), evaluator.value(p, 0));
        }
    }
}

// Checks the gradient against the evaluator's own values, so it needs no second implementation of
// the derivatives. It starts at signature 3 because degree-0 functions are piecewise constant and
// have no useful slope.
TEST(FEMEvaluator, GradientMatchesCentralDifferences)
{
    FEMTree tree;
    refine_adaptively(tree, 2, 4, 21);
    const DenseNodeData<float> coefficients = random_coefficients(tree, 8);
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> inCell(0.2, 0.8);
    for (int signature = 3; signature < 9; ++signature)
    {
        MultiThreadedEvaluator evaluator(tree, coefficients, signature, 1);
        for (int trial = 0; trial < 40; ++trial)
        {
            // Points away from the knots of the finest depth, where every piece is a polynomial of
            // degree at most 2 per axis and central differences are exact.
            const double eps = std::ldexp(1.0, -12);
            Point<float, 3> p;
            // Picks one of 16 cells of depth 4 and rounds the point down to a multiple of 2^-12.
            // For cell 5 and 0.5 within it, 5.5 * 256 = 1408 and 1408 / 4096 = 0.34375. Such
            // numbers are exact in float, and so are p + eps and p - eps, so the step divided by
            // below is the true one. The range 0.2 to 0.8 keeps both away from the cell's faces.
            for (int k = 0; k < 3; ++k)
                p[k] = float(std::ldexp(std::floor((int(rng() % 16) + inCell(rng)) * 256.0), -12));
            double g[3];
            evaluator.value_and_gradient(p, 0, g);
            for (int k = 0; k < 3; ++k)
            {
                Point<float, 3> a = p, b = p;
                a[k] = float(p[k] + eps);
                b[k] = float(p[k] - eps);
                const double fd = (evaluator.value(a, 0) - evaluator.value(b, 0)) / (2 * eps);
                EXPECT_NEAR(g[k], fd, 1e-7 * (1.0 + std::abs(fd))) << "signature " << signature << " axis " << k;
            }
        }
    }
}

// Coefficients of x^a y^b z^c (a, b, c <= 2) in the tensor B-splines of one depth: the blossom
// of each factor at the function's two inner knots (degree 2) or its centre (degree 1).
TEST(FEMEvaluator, FullDepthExpansionReproducesPolynomials)
{
    constexpr int kDepth = 4;
    FEMTree tree;
    refine_completely(tree, tree.spaceRoot(), kDepth);
    tree.reset_indices();
    // q(x, y, z) = 0.3 + x - 2 y z + 0.5 x^2 + x y^2 z - y^2 (degree <= 2 per axis)
    struct Term
    {
        double c;
        int a, b, e;
    };
    const Term terms[] = {{0.3, 0, 0, 0}, {1.0, 1, 0, 0}, {-2.0, 0, 1, 1}, {0.5, 2, 0, 0}, {1.0, 1, 2, 1}, {-1.0, 0, 2, 0}};
    const Term linearTerms[] = {{0.3, 0, 0, 0}, {1.0, 1, 0, 0}, {-2.0, 0, 1, 1}, {0.7, 1, 1, 1}};
    const double h = 1.0 / (1 << kDepth);
    // For degree 2 the inner knots of function i are i * h and (i + 1) * h: x^2 gets their product
    // and x their mean, the centre. With h = 1/16 and i = 3, x gives 3.5/16 = 0.21875 and x^2
    // gives 12/256 = 0.046875, not the square of the centre. For degree 1 the terms have powers 0
    // and 1 only, for which the value at the centre suffices.
    auto blossom = [h](int degree, int power, int index) {
        if (degree == 1)
            return std::pow(index * h, power);  // hats interpolate multilinear functions
        const double c = (index + 0.5) * h, t1 = c - h / 2, t2 = c + h / 2;
        return power == 0 ? 1.0 : power == 1 ? c : t1 * t2;
    };
    for (int signature : {6, 3})
    {
        // The signature divided by three is the degree: 6 gives 2 and 3 gives 1.
        const int degree = signature / 3;
        DenseNodeData<float> coefficients(std::size_t(tree.node_count()));
        tree.for_each_node([&](const FEMTreeNode& n) {
            int d, o[3];
            tree.depth_and_offset(n, d, o);
            // The polynomial is carried by the finest depth alone. The coarser nodes must keep
            // coefficient zero, as the evaluator adds up all depths.
            if (d != kDepth)
                return;
            double sum = 0.0;
            if (degree == 2)
                for (const Term& t : terms)
                    sum += t.c * blossom(2, t.a, o[0]) * blossom(2, t.b, o[1]) * blossom(2, t.e, o[2]);
            else
                for (const Term& t : linearTerms)
                    sum += t.c * blossom(1, t.a, o[0]) * blossom(1, t.b, o[1]) * blossom(1, t.e, o[2]);
            coefficients[std::size_t(n.nodeIndex)] = float(sum);
        });
        MultiThreadedEvaluator evaluator(tree, coefficients, signature, 1);
        std::mt19937 rng(13);
        // The tree holds the functions of offsets 0 to 2^depth - 1 only: the region they span
        // completely is [h, 1 - h] for quadratics and [0, 1 - h] for hats.
        std::uniform_real_distribution<float> u(float(degree == 2 ? h : 0.0), float(1.0 - h));
        double worst = 0.0;
        for (int k = 0; k < 500; ++k)
        {
            const Point<float, 3> p = pt(u(rng), u(rng), u(rng));
            double expected = 0.0;
            if (degree == 2)
                for (const Term& t : terms)
                    expected += t.c * std::pow(p[0], t.a) * std::pow(p[1], t.b) * std::pow(p[2], t.e);
            else
                for (const Term& t : linearTerms)
                    expected += t.c * std::pow(p[0], t.a) * std::pow(p[1], t.b) * std::pow(p[2], t.e);
            worst = std::max(worst, std::abs(evaluator.value(p, 0) - expected));
        }
        // The coefficients are rounded to float, so the agreement ends near single precision
        // although the evaluation is in double.
        EXPECT_LT(worst, 2e-6) << "signature " << signature;
    }
}

// A coarse function minus its prolongation one depth down evaluates to zero: the multi-level
// sum and the 3-D prolongation agree.
TEST(FEMEvaluator, MultiLevelSumCancelsWithProlongation)
{
    FEMTree tree;
    refine_completely(tree, tree.spaceRoot(), 3);
    tree.reset_indices();
    const auto byDepth = nodes_by_depth(tree);
    for (int signature : {2, 4, 5, 7, 8})
    {
        const BSplineBasis& b = BSplineBasis::get(signature);
        DenseNodeData<float> coefficients(std::size_t(tree.node_count()));
        // Coarse node (offsets 1, 2, 1) at depth 2.
        const int coarse[3] = {1, 2, 1};
        for (const FEMTreeNode* n : byDepth[2])
            if (int(n->offset[0]) == coarse[0] && int(n->offset[1]) == coarse[1] && int(n->offset[2]) == coarse[2])
                coefficients[std::size_t(n->nodeIndex)] = 1.f;
        BSplineBasis::Prolongation p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = b.prolongation(2, coarse[k]);
        for (const FEMTreeNode* n : byDepth[3])
        {
            // Starting from -1 gives minus the product of the three weights, which cancels the
            // coarse function's coefficient 1. A hat has weights 0.5, 1, 0.5 per axis, so a fine
            // node one step off the centre on two axes gets -0.25.
            double w = -1.0;
            for (int k = 0; k < 3; ++k)
            {
                // Position within the weights, whose element 0 belongs to the fine function
                // p[k].first. A node outside the range on any one axis gets a zero product and
                // takes no part.
                const int idx = int(n->offset[k]) - p[k].first;
                w *= (idx >= 0 && idx < int(p[k].weights.size())) ? p[k].weights[std::size_t(idx)] : 0.0;
            }
            coefficients[std::size_t(n->nodeIndex)] = float(w);
        }
        MultiThreadedEvaluator evaluator(tree, coefficients, signature, 1);
        std::mt19937 rng(17);
        std::uniform_real_distribution<float> u(0.f, 1.f);
        const Point<float, 3> peak = pt(1.5f / 4, 2.5f / 4, 1.5f / 4);
        // Guards against an empty success: the coarse function's factor on the second axis must be
        // clearly non-zero at the peak. A hat centred at 0.5 still has the value 0.5 at 0.625, so
        // the zero expected there must come from cancellation.
        EXPECT_GT(std::abs(BSplineBasis::get(signature).value(2, 2, 2.5 / 4)), 0.1);
        for (int k = 0; k < 200; ++k)
        {
            const Point<float, 3> q = pt(u(rng), u(rng), u(rng));
            double g[3];
            EXPECT_NEAR(evaluator.value_and_gradient(q, 0, g), 0.0, 1e-6) << "signature " << signature;
            for (double gk : g)
                EXPECT_NEAR(gk, 0.0, 1e-4);
        }
        EXPECT_NEAR(evaluator.value(peak, 0), 0.0, 1e-6);
    }
}

TEST(FEMEvaluator, OutsidePointsAndThreadIndices)
{
    EvaluatorSilentReports silent;
    FEMTree tree;
    refine_completely(tree, tree.spaceRoot(), 2);
    tree.reset_indices();
    DenseNodeData<float> coefficients(std::size_t(tree.node_count()));
    for (std::size_t i = 0; i < coefficients.size(); ++i)
        coefficients[i] = 1.f;
    MultiThreadedEvaluator evaluator(tree, coefficients, 8, 2);
    EXPECT_EQ(evaluator.thread_count(), 2u);
    const float nan = std::nanf("");
    // One point below 0, one barely above 1, one with a NaN and one far outside. A NaN fails every
    // ordered comparison, so a range check has to be written so that it counts as outside.
    for (const Point<float, 3>& p : {pt(-0.01f, 0.5f, 0.5f), pt(0.5f, 1.0001f, 0.5f),
                                     pt(0.5f, 0.5f, nan), pt(2.f, 2.f, 2.f)})
    {
        // The 7s show that the gradient is really written for an outside point, and not left as
        // the caller had it.
        double g[3] = {7, 7, 7};
        EXPECT_EQ(evaluator.value_and_gradient(p, 1, g), 0.0);
        EXPECT_EQ(g[0], 0.0);
        EXPECT_EQ(g[1], 0.0);
        EXPECT_EQ(g[2], 0.0);
    }
    EXPECT_GT(evaluator.value(pt(0.5f, 0.5f, 0.5f), 1), 0.0);
    // With two threads the valid indices are 0 and 1. Index 2 must throw, even though the point
    // itself is inside.
    EXPECT_THROW(evaluator.value(pt(0.5f, 0.5f, 0.5f), 2), Xol::PoissonError);
    // An empty coefficient vector evaluates to zero.
    DenseNodeData<float> none;
    MultiThreadedEvaluator empty(tree, none, 5, 1);
    EXPECT_EQ(empty.value(pt(0.5f, 0.5f, 0.5f), 0), 0.0);
}

namespace {

// Value and gradient (4 numbers per point, in point order) of every point, the points taken in
// `order` by `threads` pool threads, with each point's leaf as the hint when `hinted`.
std::vector<double> pool_values(const FEMTree& tree, const DenseNodeData<float>& coefficients,
                                const std::vector<Point<float, 3>>& points, const std::vector<std::size_t>& order,
                                unsigned threads, bool hinted)
{
    // Declared before the evaluator, which takes its thread count from the running pool and is
    // destroyed before the pool ends.
    PoolGuard pool(threads);
    MultiThreadedEvaluator evaluator(tree, coefficients, 5);
    EXPECT_EQ(evaluator.thread_count(), threads);
    std::vector<double> values(points.size() * 4);
    ThreadPool::Parallel_for(0, order.size(), [&](unsigned thread, std::size_t k) {
        const std::size_t i = order[k];
        // Results are stored by point number i and not by position k, so vectors from different
        // orders can be compared directly. Each point has four slots of its own, so the threads
        // write without a lock.
        values[4 * i] = evaluator.value_and_gradient(points[i], thread, &values[4 * i + 1],
                                                     hinted ? tree.leaf(points[i]) : nullptr);
    }, ThreadPool::Schedule::Dynamic, 7);
    return values;
}

std::vector<std::size_t> in_order(std::size_t count)
{
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t(0));
    return order;
}

}  // namespace

// The per-thread states follow the pool's thread count, and the results do not depend on it.
TEST(FEMEvaluator, IdenticalResultsForOneTwoAndEightThreads)
{
    FEMTree tree;
    refine_adaptively(tree, 2, 6, 31);
    const DenseNodeData<float> coefficients = random_coefficients(tree, 4);
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    std::vector<Point<float, 3>> points(20000);
    for (auto& p : points)
        p = pt(u(rng), u(rng), u(rng));
    // The run on one thread is the reference. The vectors are compared exactly, so a sum whose
    // order of additions depended on the thread would fail.
    const std::vector<double> one = pool_values(tree, coefficients, points, in_order(points.size()), 1, true);
    EXPECT_EQ(pool_values(tree, coefficients, points, in_order(points.size()), 2, true), one);
    EXPECT_EQ(pool_values(tree, coefficients, points, in_order(points.size()), 8, true), one);
}

// The grid of a degree-1 function is summed where points first need it: a point's value does not
// depend on which points came before it, on this or another thread.
TEST(FEMEvaluator, ValuesDoNotDependOnTheOrderOfPoints)
{
    FEMTree tree;
    refine_adaptively(tree, 2, 7, 47);
    const DenseNodeData<float> coefficients = random_coefficients(tree, 5);
    std::mt19937 rng(29);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    std::vector<Point<float, 3>> points(6000);
    for (std::size_t i = 0; i < points.size(); ++i)
        // A third on grid vertices of depths 3 to 5, where cells meet.
        points[i] = i % 3 ? pt(u(rng), u(rng), u(rng))
                          : pt(float(rng() % 33) / 32.f, float(rng() % 9) / 8.f, float(rng() % 17) / 16.f);
    const std::vector<std::size_t> forward = in_order(points.size());
    std::vector<std::size_t> shuffled = forward;
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    const std::vector<double> first = pool_values(tree, coefficients, points, forward, 1, false);
    // Walking the points backwards makes other points the first to need a given part of the grid.
    // No hints are passed in this test, so the evaluator has to find the cells itself.
    EXPECT_EQ(pool_values(tree, coefficients, points, {forward.rbegin(), forward.rend()}, 1, false), first);
    EXPECT_EQ(pool_values(tree, coefficients, points, shuffled, 1, false), first);
    EXPECT_EQ(pool_values(tree, coefficients, points, shuffled, 4, false), first);
}

// ---------------------------------------------------------------------------------------------
TEST(FEMStencils, MatrixFreeProductMatchesDenseEntries)
{
    FEMTree tree;
    refine_completely(tree, tree.spaceRoot(), 4);
    tree.reset_indices();
    const auto byDepth = nodes_by_depth(tree);
    ASSERT_EQ(byDepth.size(), 5u);
    // A complete depth 4 has 16 nodes per axis, and 16^3 = 4096.
    ASSERT_EQ(byDepth[4].size(), 4096u);
    const DenseNodeData<float> x = random_coefficients(tree, 2);
    PoolGuard pool(3);
    for (int signature : {0, 4, 5, 6, 8})
    {
        const SystemStencil stencil(signature, 0.25, 1.0);
        EXPECT_EQ(stencil.radius(), signature / 3);
        std::vector<double> y(std::size_t(tree.node_count()), 0.0);
        stencil.multiply(tree, byDepth[4], x.data(), y.data());
        // Dense check for a sample of rows (boundary and interior), against every node of the depth.
        for (std::size_t r = 0; r < byDepth[4].size(); r += 37)
        {
            const FEMTreeNode& n = *byDepth[4][r];
            int d, a[3];
            tree.depth_and_offset(n, d, a);
            double expected = 0.0;
            for (const FEMTreeNode* m : byDepth[4])
            {
                int dm, b[3];
                tree.depth_and_offset(*m, dm, b);
                // Pairs too far apart to overlap are included, so entry() must return zero for
                // them. A coupling missed by the product's limited neighbourhood would show up
                // here.
                expected += stencil.entry(4, a, b) * x[std::size_t(m->nodeIndex)];
            }
            ASSERT_NEAR(y[std::size_t(n.nodeIndex)], expected, 1e-12 * (1.0 + std::abs(expected)))
                << "signature " << signature << " node " << a[0] << " " << a[1] << " " << a[2];
        }
        // The cached interior stencil holds the interior entries.
        const std::vector<double>& inner = stencil.interior(4);
        const int w = stencil.width();
        ASSERT_EQ(inner.size(), std::size_t(w * w * w));
        const int a[3] = {5, 6, 9};
        ASSERT_TRUE(stencil.is_interior(4, a));
        for (int s = 0; s < w * w * w; ++s)
        {
            // Unpacks s with the first axis running fastest. For width 5 and radius 2, s = 37
            // gives 2, 2 and 1, so the steps are 0, 0 and -1 and b is (5, 6, 8).
            const int b[3] = {a[0] + s % w - stencil.radius(), a[1] + (s / w) % w - stencil.radius(),
                              a[2] + s / (w * w) - stencil.radius()};
            EXPECT_DOUBLE_EQ(inner[std::size_t(s)], stencil.entry(4, a, b));
        }
    }
}

TEST(FEMStencils, KnownSumsOfTheOperators)
{
    // Degree 2 Neumann spans the constants: the stiffness rows sum to 0, the mass entries to
    // the volume 1, and the divergence against the constant field's elements vanishes.
    const int depth = 3;
    const int res = 1 << depth;
    const SystemStencil stiffness(8, 0.0, 1.0);
    const FEMIntegrator cross(5, 8);  // degree 1 Neumann test functions, degree 2 Neumann field
    const FEMIntegrator mass(8, 8);
    double massSum = 0.0;
    for (int a0 = 0; a0 < res; a0 += 3)
        for (int a1 = 0; a1 < res; a1 += 2)
            for (int a2 = 0; a2 < res; ++a2)
            {
                const int a[3] = {a0, a1, a2};
                double row = 0.0, div[3] = {0, 0, 0};
                // A reach of 2 covers every overlap: two quadratics overlap up to two offsets
                // apart, and a hat meets the quadratics from a - 2 to a + 1. The loops are not
                // clipped at the faces, so offsets below 0 or from res upwards, where there is no
                // function, must contribute zero.
                for (int b0 = a0 - 2; b0 <= a0 + 2; ++b0)
                    for (int b1 = a1 - 2; b1 <= a1 + 2; ++b1)
                        for (int b2 = a2 - 2; b2 <= a2 + 2; ++b2)
                        {
                            const int b[3] = {b0, b1, b2};
                            row += stiffness.entry(depth, a, b);
                            double d[3];
                            cross.divergence(depth, a, b, d);
                            for (int k = 0; k < 3; ++k)
                                div[k] += d[k];
                        }
                EXPECT_NEAR(row, 0.0, 1e-12);
                for (double d : div)
                    EXPECT_NEAR(d, 0.0, 1e-12);
            }
    // The functions add up to 1 everywhere in the cube, so the sum over all pairs is the integral
    // of 1 * 1, the volume. Here every row is needed, unlike the sampled rows above.
    for (int a0 = 0; a0 < res; ++a0)
        for (int a1 = 0; a1 < res; ++a1)
            for (int a2 = 0; a2 < res; ++a2)
                for (int b0 = a0 - 2; b0 <= a0 + 2; ++b0)
                    for (int b1 = a1 - 2; b1 <= a1 + 2; ++b1)
                        for (int b2 = a2 - 2; b2 <= a2 + 2; ++b2)
                        {
                            const int a[3] = {a0, a1, a2}, b[3] = {b0, b1, b2};
                            massSum += mass.mass(depth, a, b);
                        }
    EXPECT_NEAR(massSum, 1.0, 1e-12);
    // Parent-child mass summed over the children's functions is the parent's integral.
    const int parent[3] = {2, 3, 1};
    double pc = 0.0;
    for (int c0 = 0; c0 < 2 * res; ++c0)
        for (int c1 = 0; c1 < 2 * res; ++c1)
            for (int c2 = 0; c2 < 2 * res; ++c2)
            {
                const int c[3] = {c0, c1, c2};
                pc += mass.mass_parent_child(depth, parent, c);
            }
    const double h = 1.0 / res;
    EXPECT_NEAR(pc, h * h * h, 1e-15);
}
