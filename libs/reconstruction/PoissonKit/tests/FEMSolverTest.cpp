#include "PoissonKit/FEMConstraints.h"
#include "PoissonKit/FEMEvaluator.h"
#include "PoissonKit/FEMSolver.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/MultigridFinalizer.h"
#include "PoissonKit/PointInterpolation.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"
#include "KitTestTrees.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace Xol::prkit;

namespace {

using kittest::depth_sum;
using kittest::refine_completely;

Point<float, 3> ptd(double x, double y, double z) { return kittest::pt(float(x), float(y), float(z)); }

// Relative L2 difference of two coefficient sets as functions, over random points.
double relative_difference(const FEMTree& tree, int signature, const DenseNodeData<float>& a,
                           const DenseNodeData<float>& b)
{
    MultiThreadedEvaluator ea(tree, a, signature, 1), eb(tree, b, signature, 1);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    double diff = 0.0, ref = 0.0;
    for (int i = 0; i < 2000; ++i)
    {
        const Point<float, 3> p = ptd(u(rng), u(rng), u(rng));
        const double va = ea.value(p, 0), vb = eb.value(p, 0);
        diff += (va - vb) * (va - vb);
        ref += vb * vb;
    }
    return std::sqrt(diff / ref);
}

struct ThreadsGuard
{
    explicit ThreadsGuard(unsigned threads) { ThreadPool::init(ThreadPool::ParallelType::ThreadPool, threads); }
    ~ThreadsGuard() { ThreadPool::terminate(); }
};

// A complete tree with the coefficients of a smooth function (zero on the boundary) at its
// finest depth and the constraints they produce through the whole operator.
struct Manufactured
{
    static constexpr int kDepth = 5;
    static constexpr int kSignature = 4;  // degree 1, Dirichlet
    FEMTree tree;
    DenseNodeData<float> expected;
    DenseNodeData<float> constraints;

    Manufactured()
    {
        refine_completely(tree, tree.spaceRoot(), kDepth);
        tree.reset_indices();
        expected.resize(std::size_t(tree.node_count()));
        std::vector<double> x(std::size_t(tree.node_count()), 0.0);
        tree.for_each_node([&](const FEMTreeNode& n) {
            if (tree.depth(n) != kDepth)
                return;
            const double h = std::ldexp(1.0, -kDepth);
            double v = 64.0;
            for (int d = 0; d < 3; ++d)
                v *= n.offset[d] * h * (1.0 - n.offset[d] * h);
            expected[std::size_t(n.nodeIndex)] = float(v);
            x[std::size_t(n.nodeIndex)] = double(float(v));
        });
        const std::vector<double> b = ApplySystem(tree, kSignature, SystemOperator(0.0, 1.0), nullptr, x, 0, kDepth);
        constraints.resize(b.size());
        for (std::size_t i = 0; i < b.size(); ++i)
            constraints[i] = float(b[i]);
    }
};

SolverSettings pipeline_settings(int baseDepth)
{
    SolverSettings s;
    s.set_iterations(8);
    s.cgAccuracy = 1e-3;
    s.baseVCycles = 1;
    s.baseDepth = baseDepth;
    return s;
}

}  // namespace

TEST(FEMSolver, FinestDepthOfGhostsOnlyIsNotSolved)
{
    // Ghost children under some nodes of the finest depth (the finest sample nodes where the
    // normal field stops a depth coarser): the solve stops at the deepest depth with a function,
    // and gives the solution of the tree without those children.
    const ThreadsGuard threads(2);
    Manufactured m;
    std::vector<SolverLevelReport> plainReports, ghostReports;
    const DenseNodeData<float> plain = SolveSystem(m.tree, m.kSignature, SystemOperator(0.0, 1.0), m.constraints,
                                                   m.kDepth, pipeline_settings(3), nullptr, &plainReports);
    const std::size_t oldCount = std::size_t(m.tree.node_count());
    std::vector<FEMTreeNode*> finest;
    m.tree.for_each_node([&](FEMTreeNode& n) {
        if (m.tree.depth(n) == m.kDepth && finest.size() < 64)
            finest.push_back(&n);
    });
    for (FEMTreeNode* n : finest)
    {
        m.tree.init_children(*n);
        for (int c = 0; c < 8; ++c)
            n->children[c].flags |= kGhostFlag;
    }
    ASSERT_EQ(m.tree.max_depth(), m.kDepth + 1);
    DenseNodeData<float> constraints = m.constraints;
    constraints.resize(std::size_t(m.tree.node_count()));
    const DenseNodeData<float> withGhosts = SolveSystem(m.tree, m.kSignature, SystemOperator(0.0, 1.0), constraints,
                                                        m.kDepth + 1, pipeline_settings(3), nullptr, &ghostReports);
    ASSERT_EQ(ghostReports.size(), plainReports.size());
    EXPECT_EQ(ghostReports.back().depth, m.kDepth);
    for (std::size_t i = 0; i < oldCount; ++i)
        ASSERT_EQ(withGhosts[i], plain[i]) << i;
    for (std::size_t i = oldCount; i < withGhosts.size(); ++i)
        ASSERT_EQ(withGhosts[i], 0.f) << i;
}

// Both forms of the finer depths, matrix-free and assembled, each against the manufactured
// solution itself (not only against each other).
TEST(FEMSolver, CascadicPassRecoversAManufacturedSolution)
{
    const ThreadsGuard threads(3);
    Manufactured m;
    for (bool assembled : {false, true})
    {
        SCOPED_TRACE(assembled ? "assembled depths" : "matrix-free depths");
        SolverSettings settings = pipeline_settings(3);
        settings.assembledLevels = assembled;
        std::vector<SolverLevelReport> reports;
        const DenseNodeData<float> one = SolveSystem(m.tree, m.kSignature, SystemOperator(0.0, 1.0), m.constraints,
                                                     m.kDepth, settings, nullptr, &reports);
        // Eight sweeps per depth after an exact base leave about 1.25 % here (pure stiffness, the
        // hardest case: screening makes the levels better conditioned).
        EXPECT_LT(relative_difference(m.tree, m.kSignature, one, m.expected), 0.02);
        ASSERT_EQ(reports.size(), 3u);  // depths 3 to 5
        for (const SolverLevelReport& r : reports)
        {
            EXPECT_GT(r.nodes, 0u);
            EXPECT_LE(r.residualNorm * 10.0, r.constraintNorm) << "depth " << r.depth;
        }

        SolverSettings more = settings;
        more.cycles = 6;
        more.cgAccuracy = 1e-10;
        const DenseNodeData<float> many =
            SolveSystem(m.tree, m.kSignature, SystemOperator(0.0, 1.0), m.constraints, m.kDepth, more, nullptr);
        EXPECT_LT(relative_difference(m.tree, m.kSignature, many, m.expected), 1e-5);
    }
}

namespace {

// Points on a sphere (radius 0.3 about the centre) inserted down to depth 6, the tree finalised
// with base depth 2 and full depth 3, and the samples of the points.
struct SphereTree
{
    static constexpr int kDepth = 6;
    FEMTree tree;
    std::vector<NodeAndPointSample<float>> samples;

    explicit SphereTree(int count, bool padded = false) : tree(FEMTree::kDefaultBlockSize, padded)
    {
        std::mt19937 rng(11);
        std::normal_distribution<double> g;
        std::vector<const FEMTreeNode*> sampleNodes;
        for (int i = 0; i < count; ++i)
        {
            double v[3] = {g(rng), g(rng), g(rng)};
            const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            const Point<float, 3> p = ptd(0.5 + 0.3 * v[0] / l, 0.5 + 0.3 * v[1] / l, 0.5 + 0.3 * v[2] / l);
            FEMTreeNode* node = &tree.spaceRoot();
            while (tree.depth(*node) < kDepth)
            {
                tree.init_children(*node);
                double centre[3], width;
                tree.centre_and_width(*node, centre, width);
                node = node->children + child_index_of(p, centre);
            }
            NodeAndPointSample<float> s;
            s.node = node;
            s.sample.data = p * 2.f;
            s.sample.weight = 2.f;
            samples.push_back(s);
        }
        tree.reset_indices();
        std::vector<char> has(std::size_t(tree.node_count()), 0);
        for (const auto& s : samples)
            has[std::size_t(s.node->nodeIndex)] = 1;
        FinalizeForMultigrid(tree, 2, 3, [&](const FEMTreeNode& n) { return has[std::size_t(n.nodeIndex)] != 0; });
    }

    // Constraints of a smooth function under the stiffness plus the point constraints.
    DenseNodeData<float> constraints(int signature, const PointInterpolationInfo& info) const
    {
        std::vector<double> x(std::size_t(tree.node_count()), 0.0);
        tree.for_each_node([&](const FEMTreeNode& n) {
            if (tree.depth(n) == 3)
                x[std::size_t(n.nodeIndex)] = 0.1 * (double(n.offset[0]) - 3.5);
        });
        const std::vector<double> b = ApplySystem(tree, signature, SystemOperator(0.0, 1.0), nullptr, x, 0, kDepth);
        DenseNodeData<float> c(b.size());
        for (std::size_t i = 0; i < b.size(); ++i)
            c[i] = float(b[i]);
        AddInterpolationConstraints(tree, signature, info, c, kDepth);
        return c;
    }
};

}  // namespace

TEST(FEMSolver, ScreenedSolveIsIdenticalForOneTwoAndEightThreads)
{
    SphereTree s(3000);
    const auto info = PointInterpolationInfo::exact(s.tree, s.samples, ConstraintDual(0.5f, 4.f), SystemDual(4.f), true,
                                                    false);
    const DenseNodeData<float> constraints = s.constraints(5, *info);
    std::vector<DenseNodeData<float>> results;
    for (unsigned threads : {1u, 2u, 8u})
    {
        const ThreadsGuard guard(threads);
        results.push_back(SolveSystem(s.tree, 5, SystemOperator(0.0, 1.0), constraints, s.kDepth, pipeline_settings(2),
                                      info.get()));
    }
    double magnitude = 0.0;
    for (std::size_t i = 0; i < results[0].size(); ++i)
        magnitude = std::max(magnitude, double(std::fabs(results[0][i])));
    ASSERT_GT(magnitude, 0.0);
    for (std::size_t r = 1; r < results.size(); ++r)
        for (std::size_t i = 0; i < results[0].size(); ++i)
            ASSERT_LE(std::fabs(results[r][i] - results[0][i]), 1e-6 * magnitude) << r << " " << i;
}

TEST(FEMSolver, LargePointWeightPullsTheSamplesToTheTargetValue)
{
    const ThreadsGuard guard(3);
    SphereTree s(2000);
    double previous = 1e30;
    for (float weight : {0.01f, 1.f, 100.f, 10000.f})
    {
        const auto info = PointInterpolationInfo::approximate(s.tree, s.samples, ConstraintDual(0.5f, weight),
                                                              SystemDual(weight), true, 1);
        const DenseNodeData<float> x = SolveSystem(s.tree, 5, SystemOperator(0.0, 1.0), s.constraints(5, *info), s.kDepth,
                                                   pipeline_settings(2), info.get());
        MultiThreadedEvaluator e(s.tree, x, 5, 1);
        double deviation = 0.0;
        for (const auto& p : info->points())
            deviation += std::fabs(e.value(p.position, 0, p.node) - 0.5);
        deviation /= double(info->points().size());
        // Down to the solver's single-precision floor.
        EXPECT_LT(deviation, std::max(previous, 1e-5)) << weight;
        previous = deviation;
    }
    EXPECT_LT(previous, 0.01);
}

TEST(FEMSolver, SolveDepthBelowTheTreeLeavesFinerCoefficientsZero)
{
    const ThreadsGuard guard(2);
    SphereTree s(500);
    const auto info = PointInterpolationInfo::exact(s.tree, s.samples, ConstraintDual(0.5f, 1.f), SystemDual(1.f), true,
                                                    true);
    const DenseNodeData<float> c = s.constraints(5, *info);
    std::vector<SolverLevelReport> reports;
    const DenseNodeData<float> x =
        SolveSystem(s.tree, 5, SystemOperator(0.0, 1.0), c, 4, pipeline_settings(2), info.get(), &reports);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports.back().depth, 4);
    std::size_t nonZero[SphereTree::kDepth + 1] = {};
    s.tree.for_each_node([&](const FEMTreeNode& n) {
        if (x[std::size_t(n.nodeIndex)] != 0.f)
            ++nonZero[s.tree.depth(n)];
    });
    EXPECT_EQ(nonZero[0] + nonZero[1], 0u);  // below the base depth
    EXPECT_GT(nonZero[2] * nonZero[3] * nonZero[4], 0u);
    EXPECT_EQ(nonZero[5] + nonZero[6], 0u);  // above the solve depth
}

TEST(FEMSolver, RefusesASolveDepthBeyondTheTreeAndWrongSizedConstraints)
{
    std::string reports;
    Messages::set_report_sink([&](std::string_view t) { reports += t; });
    FEMTree tree;
    refine_completely(tree, tree.spaceRoot(), 2);
    tree.reset_indices();
    DenseNodeData<float> c(std::size_t(tree.node_count()));
    EXPECT_THROW(SolveSystem(tree, 5, SystemOperator(0.0, 1.0), c, 3, pipeline_settings(1), nullptr), Xol::PoissonError);
    EXPECT_NE(reports.find("Solver depth cannot exceed maximum depth: "), std::string::npos) << reports;
    c.resize(3);
    EXPECT_THROW(SolveSystem(tree, 5, SystemOperator(0.0, 1.0), c, 2, pipeline_settings(1), nullptr), Xol::PoissonError);
    EXPECT_NE(reports.find("Constraints are the wrong size: "), std::string::npos) << reports;
    Messages::set_report_sink(nullptr);
}

TEST(FEMSolver, ACancelRequestStopsTheSolve)
{
    SphereTree s(300);
    DenseNodeData<float> c(std::size_t(s.tree.node_count()));
    RunControl::begin_run();
    RunControl::request_cancel();
    EXPECT_THROW(SolveSystem(s.tree, 5, SystemOperator(0.0, 1.0), c, s.kDepth, pipeline_settings(2), nullptr),
                 Xol::PoissonCancelled);
    RunControl::begin_run();
    EXPECT_NO_THROW(SolveSystem(s.tree, 5, SystemOperator(0.0, 1.0), c, s.kDepth, pipeline_settings(2), nullptr));
}

TEST(PointInterpolation, ConstraintsSumToTargetTimesWeightTimesTheDepthWeightPerCompleteDepth)
{
    // Partition of unity: over a complete depth d the point constraints of one point sum to
    // target x screening weight x sample weight x 2^d (the degree 2 Neumann basis has a node for
    // every function; degree 1 and free bases miss the functions centred on or beyond the far
    // faces).
    SphereTree s(50);
    for (bool exact : {false, true})
    {
        const auto info = exact ? PointInterpolationInfo::exact(s.tree, s.samples, ConstraintDual(0.5f, 3.f),
                                                                SystemDual(3.f), true, false)
                                : PointInterpolationInfo::approximate(s.tree, s.samples, ConstraintDual(0.5f, 3.f),
                                                                      SystemDual(3.f), true, 1);
        EXPECT_EQ(info->is_exact(), exact);
        ASSERT_EQ(info->points().size(), s.samples.size());
        for (int signature : {8})
        {
            DenseNodeData<float> c(std::size_t(s.tree.node_count()));
            AddInterpolationConstraints(s.tree, signature, *info, c, 3);
            for (int depth = 0; depth <= 3; ++depth)
                EXPECT_NEAR(depth_sum(s.tree, c, depth), 0.5 * 3.0 * 2.0 * 50.0 * std::ldexp(1.0, depth), 1e-3)
                    << signature << " depth " << depth;
        }
    }
    // A padded tree has nodes for the degree 1 hats on the upper faces: the degree 1 bases sum
    // to one as well. Its cube lies one level below the root, so depth d weighs 2^(d + 1).
    SphereTree padded(50, true);
    const auto info = PointInterpolationInfo::exact(padded.tree, padded.samples, ConstraintDual(0.5f, 3.f),
                                                    SystemDual(3.f), true, false);
    for (int signature : {3, 5, 8})  // degree 1 free and Neumann, degree 2 Neumann
    {
        DenseNodeData<float> c(std::size_t(padded.tree.node_count()));
        AddInterpolationConstraints(padded.tree, signature, *info, c, 3);
        for (int depth = 0; depth <= 3; ++depth)
            EXPECT_NEAR(depth_sum(padded.tree, c, depth), 0.5 * 3.0 * 2.0 * 50.0 * std::ldexp(1.0, depth + 1), 1e-3)
                << "padded " << signature << " depth " << depth;
    }

    // The adaptive exponent e scales depth d by 2^(e l - L (e - 1)), l and L the levels of d and
    // of the tree's depth (the same in a tree whose root is the cube): 0 gives
    // every depth the finest one's 2^D; unweighted points count 1 each.
    const auto flat = PointInterpolationInfo::approximate(s.tree, s.samples, ConstraintDual(0.5f, 1.f), SystemDual(1.f),
                                                          false, 0);
    const int treeDepth = s.tree.max_depth();
    for (int depth = 0; depth <= treeDepth; ++depth)
        EXPECT_EQ(flat->depth_weight(depth), std::ldexp(1.0, treeDepth));
    for (const auto& p : flat->points())
        EXPECT_EQ(p.weight, 1.f);
}

// The matrix-free depths against the assembled ones: the same levels, norms and solution for
// every degree and boundary, padded and plain trees, with screening points.
TEST(FEMSolver, MatrixFreeDepthsMatchTheAssembledOnes)
{
    const ThreadsGuard guard(3);
    struct Case
    {
        int signature;
        bool padded;
        bool exact;
    };
    const Case cases[] = {{5, true, false}, {5, false, true}, {4, false, false}, {3, true, true},
                          {8, true, false}, {7, false, true}, {6, false, false}, {2, false, false}};
    for (const Case& k : cases)
    {
        SphereTree s(1500, k.padded);
        const auto info = k.exact ? PointInterpolationInfo::exact(s.tree, s.samples, ConstraintDual(0.5f, 2.f),
                                                                  SystemDual(2.f), true, false)
                                  : PointInterpolationInfo::approximate(s.tree, s.samples, ConstraintDual(0.5f, 2.f),
                                                                        SystemDual(2.f), true, 1);
        const DenseNodeData<float> constraints = s.constraints(k.signature, *info);
        SolverSettings plain = pipeline_settings(2);
        plain.assembledLevels = true;
        std::vector<SolverLevelReport> freeReports, plainReports;
        const DenseNodeData<float> a = SolveSystem(s.tree, k.signature, SystemOperator(0.0, 1.0), constraints, s.kDepth,
                                                   pipeline_settings(2), info.get(), &freeReports);
        const DenseNodeData<float> b = SolveSystem(s.tree, k.signature, SystemOperator(0.0, 1.0), constraints, s.kDepth,
                                                   plain, info.get(), &plainReports);
        ASSERT_EQ(freeReports.size(), plainReports.size());
        for (std::size_t l = 0; l < freeReports.size(); ++l)
        {
            SCOPED_TRACE("signature " + std::to_string(k.signature) + " depth " + std::to_string(freeReports[l].depth));
            EXPECT_EQ(freeReports[l].nodes, plainReports[l].nodes);
            EXPECT_NEAR(freeReports[l].constraintNorm, plainReports[l].constraintNorm, 1e-10 * plainReports[l].constraintNorm);
            EXPECT_NEAR(freeReports[l].residualNorm, plainReports[l].residualNorm, 1e-9 * plainReports[l].residualNorm);
        }
        double magnitude = 0.0;
        for (std::size_t i = 0; i < b.size(); ++i)
            magnitude = std::max(magnitude, double(std::fabs(b[i])));
        ASSERT_GT(magnitude, 0.0) << k.signature;
        for (std::size_t i = 0; i < b.size(); ++i)
            ASSERT_LE(std::fabs(a[i] - b[i]), 1e-6 * magnitude) << k.signature << " " << i;
    }
}
