// The system stage of the kit on a sphere of samples (radius 0.25 around the cube's centre,
// one merged sample per finest node) at depth Arg: kernel density, normal field, multigrid
// finalisation and the FEM constraints, each timed as a counter (ms). Aim for the full stage:
// 1 M points at depth 10 on 8 threads within 8 s.
#include "PoissonKit/DensityEstimator.h"
#include "PoissonKit/FEMConstraints.h"
#include "PoissonKit/MultigridFinalizer.h"
#include "PoissonKit/ThreadPool.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

using namespace Xol::prkit;

namespace {

double ms_since(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

static void BM_SystemStage(benchmark::State& state)
{
    const int depth = int(state.range(0));
    const int points = int(state.range(1));
    ThreadPool::init(ThreadPool::ParallelType::ThreadPool, 8);
    double densityMs = 0, fieldMs = 0, finalizeMs = 0, constraintsMs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        FEMTree tree;
        std::vector<NodeAndPointSample<float>> samples;
        std::vector<Point<float, 3>> normals;
        std::mt19937 rng(1);
        std::normal_distribution<float> g;
        for (int i = 0; i < points; ++i)
        {
            Point<float, 3> n{};
            n[0] = g(rng), n[1] = g(rng), n[2] = g(rng);
            n /= std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            Point<float, 3> p = n * 0.25f;
            for (int d = 0; d < 3; ++d)
                p[d] += 0.5f;
            NodeAndPointSample<float> s;
            s.node = node_at_depth(tree, tree.spaceRoot(), p, depth, true);
            s.sample.data = p;
            s.sample.weight = 1.f;
            samples.push_back(s);
            normals.push_back(n);
        }
        tree.reset_indices();
        state.ResumeTiming();

        auto t = std::chrono::steady_clock::now();
        auto density = SetDensityEstimator(tree, samples, depth - 2, 1.5f);
        densityMs += ms_since(t);
        t = std::chrono::steady_clock::now();
        float measure = 0.f;
        auto field = SetInterpolatedDataField(tree, samples, normals, *density, 5, depth, 0.f, measure,
                                              [](const Point<float, 3>& n, Point<float, 3>& out, float& bias) {
                                                  out = n;
                                                  bias = 0.f;
                                                  return true;
                                              });
        fieldMs += ms_since(t);
        t = std::chrono::steady_clock::now();
        const MultigridFinalization f = FinalizeForMultigrid(tree, 5, 5, [&field](const FEMTreeNode& n) {
            return field(n) != nullptr;
        });
        field.remap(f.newIndex, std::size_t(f.nodeCount));
        finalizeMs += ms_since(t);
        t = std::chrono::steady_clock::now();
        DenseNodeData<float> constraints(std::size_t(f.nodeCount));
        AddFEMConstraints(tree, 5, 7, field, constraints, depth);
        constraintsMs += ms_since(t);
        benchmark::DoNotOptimize(constraints.data());
    }
    const double n = double(state.iterations());
    state.counters["density_ms"] = densityMs / n;
    state.counters["field_ms"] = fieldMs / n;
    state.counters["finalize_ms"] = finalizeMs / n;
    state.counters["constraints_ms"] = constraintsMs / n;
    ThreadPool::terminate();
}
BENCHMARK(BM_SystemStage)->Args({7, 20000})->Args({10, 1000000})->Unit(benchmark::kMillisecond)->Iterations(1);
