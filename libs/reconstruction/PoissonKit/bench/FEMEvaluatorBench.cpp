// Point evaluation and stencil set-up of the finite elements.
//
// BM_Evaluate: 10 M value + gradient evaluations on 8 pool threads, at random points of a
// sphere (radius 0.25 around the cube's centre), in tree order as the pipeline visits its samples,
// in a tree refined around that sphere down to depth 10, random coefficients on every node; for degree 1 (Neumann,
// signature 5) and degree 2 (Neumann, signature 8); the 1-thread runs give the rate per core. Aim: at least 10 M/s for degree 1 and
// 4 M/s for degree 2.
// BM_StencilSetup: building the interior stencil of one depth (mass + stiffness) from the 1-D
// tables; the first construction of the exact 1-D tables of a basis pair is reported as the
// counter "tables_ms".
#include "PoissonKit/FEMEvaluator.h"
#include "PoissonKit/FEMStencils.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace Xol::prkit;

namespace {

constexpr int kDepth = 10;
constexpr double kRadius = 0.25;
constexpr std::size_t kEvaluations = 10'000'000;
constexpr unsigned kThreads = 8;

void refine_around_sphere(FEMTree& tree, FEMTreeNode& node)
{
    if (tree.depth(node) >= kDepth)
        return;
    double centre[3], width;
    tree.centre_and_width(node, centre, width);
    const double dist = std::sqrt((centre[0] - 0.5) * (centre[0] - 0.5) + (centre[1] - 0.5) * (centre[1] - 0.5) +
                                  (centre[2] - 0.5) * (centre[2] - 0.5));
    // Cells within one cell diagonal of the sphere, so the elements around every point exist.
    if (std::abs(dist - kRadius) > width * std::sqrt(3.0))
        return;
    tree.init_children(node);
    for (int c = 0; c < 8; ++c)
        refine_around_sphere(tree, node.children[c]);
}

struct Scene
{
    FEMTree tree;
    DenseNodeData<float> coefficients;
    std::vector<Point<float, 3>> points;

    Scene()
    {
        refine_around_sphere(tree, tree.spaceRoot());
        tree.reset_indices();
        coefficients.resize(std::size_t(tree.node_count()));
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> u(-1.f, 1.f);
        for (std::size_t i = 0; i < coefficients.size(); ++i)
            coefficients[i] = u(rng);
        std::normal_distribution<double> n(0.0, 1.0);
        points.resize(kEvaluations);
        for (auto& p : points)
        {
            double d[3] = {n(rng), n(rng), n(rng)};
            const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            for (int k = 0; k < 3; ++k)
                p[k] = float(0.5 + kRadius * d[k] / len);
        }
        // In tree order, as the pipeline evaluates its samples.
        std::vector<std::pair<node_index_type, std::size_t>> order(points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            order[i] = {tree.leaf(points[i])->nodeIndex, i};
        std::sort(order.begin(), order.end());
        std::vector<Point<float, 3>> sorted(points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            sorted[i] = points[order[i].second];
        points.swap(sorted);
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

}  // namespace

static void BM_Evaluate(benchmark::State& state)
{
    const int signature = int(state.range(0));
    const unsigned threads = unsigned(state.range(1));
    Scene& s = scene();
    RunControl::begin_run();
    ThreadPool::init(ThreadPool::ParallelType::ThreadPool, threads);
    MultiThreadedEvaluator evaluator(s.tree, s.coefficients, signature);
    std::vector<double> sums(evaluator.thread_count(), 0.0);
    for (auto _ : state)
    {
        ThreadPool::Parallel_for(0, s.points.size(), [&](unsigned thread, std::size_t i) {
            double g[3];
            sums[thread] += evaluator.value_and_gradient(s.points[i], thread, g) + g[0] + g[1] + g[2];
        });
        benchmark::DoNotOptimize(sums.data());
    }
    ThreadPool::terminate();
    state.SetItemsProcessed(std::int64_t(state.iterations() * s.points.size()));
    state.counters["nodes"] = double(s.tree.node_count());
    state.counters["threads"] = threads;
}
BENCHMARK(BM_Evaluate)->ArgsProduct({{5, 8}, {kThreads, 1}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

static void BM_StencilSetup(benchmark::State& state)
{
    const int depth = int(state.range(0));
    const int signature = int(state.range(1));
    static double tablesMs = -1.0;
    if (tablesMs < 0.0)
    {
        const auto t0 = std::chrono::steady_clock::now();
        BSplineIntegrals::get(8, 8);
        tablesMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    for (auto _ : state)
    {
        SystemStencil stencil(signature, 0.0, 1.0);
        benchmark::DoNotOptimize(stencil.interior(depth).data());
    }
    state.counters["tables_ms"] = tablesMs;
}
BENCHMARK(BM_StencilSetup)->ArgsProduct({{3, 6, 8, 10, 12}, {5, 8}})->Unit(benchmark::kMicrosecond);
