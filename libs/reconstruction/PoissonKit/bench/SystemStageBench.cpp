// The system stage and the solve of the kit on a sphere of samples (radius 0.25 around the
// cube's centre, one merged sample per finest node) at depth Arg, in a padded tree: kernel
// density, normal field, point-interpolation points, multigrid finalisation, FEM and point
// constraints, each timed as a counter (ms); then the cascadic solve with the time and the
// residual (before -> after) of every depth. Aims on 8 threads for 1 M points at depth 10:
// the system stage within 8 s, the solve within 10 s.
#include "PoissonKit/DensityEstimator.h"
#include "PoissonKit/FEMConstraints.h"
#include "PoissonKit/FEMSolver.h"
#include "PoissonKit/MultigridFinalizer.h"
#include "PoissonKit/PointInterpolation.h"
#include "PoissonKit/ThreadPool.h"
#include "PoissonKit/bench/BenchSphere.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Xol::prkit;

namespace {

double ms_since(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

constexpr int kSignature = 5;       // degree 1, Neumann
constexpr int kFieldSignature = 7;  // degree 2, Dirichlet
constexpr int kBaseDepth = 5;

// The system of a sphere of samples, as the pipeline's second stage leaves it.
struct SphereSystem
{
    FEMTree tree{FEMTree::kDefaultBlockSize, true};
    std::vector<NodeAndPointSample<float>> samples;
    std::unique_ptr<PointInterpolationInfo> points;
    DenseNodeData<float> constraints;
    double densityMs = 0, fieldMs = 0, pointsMs = 0, finalizeMs = 0, constraintsMs = 0, pointConstraintsMs = 0;

    SphereSystem(int depth, int count)
    {
        std::vector<Point<float, 3>> normals;
        bench::for_each_sphere_sample(count, [&](const Point<float, 3>& p, const Point<float, 3>& n) {
            NodeAndPointSample<float> s;
            s.node = node_at_depth(tree, tree.spaceRoot(), p, depth, true);
            s.sample.data = p;
            s.sample.weight = 1.f;
            samples.push_back(s);
            normals.push_back(n);
        });
        tree.reset_indices();

        auto t = std::chrono::steady_clock::now();
        auto density = SetDensityEstimator(tree, samples, depth - 2, 1.5f);
        densityMs = ms_since(t);
        t = std::chrono::steady_clock::now();
        float measure = 0.f;
        auto field = SetInterpolatedDataField(tree, samples, normals, *density, kBaseDepth, depth, 0.f, measure,
                                              [](const Point<float, 3>& n, Point<float, 3>& out, float& bias) {
                                                  out = n * -1.f;
                                                  bias = 0.f;
                                                  return true;
                                              });
        fieldMs = ms_since(t);
        t = std::chrono::steady_clock::now();
        const float screening = 2.f * measure;
        points = PointInterpolationInfo::approximate(tree, samples, ConstraintDual(0.5f, screening),
                                                     SystemDual(screening), true, 1);
        pointsMs = ms_since(t);
        t = std::chrono::steady_clock::now();
        const MultigridFinalization f = FinalizeForMultigrid(tree, kBaseDepth, kBaseDepth, [&field](const FEMTreeNode& n) {
            return field(n) != nullptr;
        });
        field.remap(f.newIndex, std::size_t(f.nodeCount));
        finalizeMs = ms_since(t);
        t = std::chrono::steady_clock::now();
        constraints.resize(std::size_t(f.nodeCount));
        AddFEMConstraints(tree, kSignature, kFieldSignature, field, constraints, depth);
        constraintsMs = ms_since(t);
        t = std::chrono::steady_clock::now();
        AddInterpolationConstraints(tree, kSignature, *points, constraints, depth);
        pointConstraintsMs = ms_since(t);
    }
};

}  // namespace

static void BM_SystemStage(benchmark::State& state)
{
    ThreadPool::init(ThreadPool::ParallelType::ThreadPool, state.range(2) > 0 ? unsigned(state.range(2)) : 8u);
    for (auto _ : state)
    {
        const SphereSystem s(int(state.range(0)), int(state.range(1)));
        benchmark::DoNotOptimize(s.constraints.data());
        state.counters["density_ms"] = s.densityMs;
        state.counters["field_ms"] = s.fieldMs;
        state.counters["points_ms"] = s.pointsMs;
        state.counters["finalize_ms"] = s.finalizeMs;
        state.counters["constraints_ms"] = s.constraintsMs;
        state.counters["point_constraints_ms"] = s.pointConstraintsMs;
    }
    ThreadPool::terminate();
}
BENCHMARK(BM_SystemStage)->Args({7, 20000, 8})->Args({10, 1000000, 8})->Args({10, 1000000, 4})->Unit(benchmark::kMillisecond)->Iterations(1);

namespace {

// CPU seconds of the process so far (all threads).
double solve_bench_cpu_seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The process's peak resident set since the last reset_solve_bench_peak(), in MB (Linux).
void reset_solve_bench_peak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
double solve_bench_peak_mb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

double solve_bench_load()
{
    double load = 0.0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

}  // namespace

// Args: depth, samples, threads. Counters: the solve's wall and CPU time, its peak resident
// set (the process's, reset before the solve), the load average, and per depth its time,
// unknowns and residual before and after.
static void BM_Solve(benchmark::State& state)
{
    ThreadPool::init(ThreadPool::ParallelType::ThreadPool, state.range(2) > 0 ? unsigned(state.range(2)) : 8u);
    const int depth = int(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        const SphereSystem s(depth, int(state.range(1)));
        state.ResumeTiming();
        SolverSettings settings;
        settings.set_iterations(8);
        settings.baseDepth = kBaseDepth;
        std::vector<SolverLevelReport> reports;
        reset_solve_bench_peak();
        const double cpu = solve_bench_cpu_seconds();
        const auto t = std::chrono::steady_clock::now();
        DenseNodeData<float> x = SolveSystem(s.tree, kSignature, SystemOperator(0.0, 1.0), s.constraints, depth,
                                             settings, s.points.get(), &reports);
        state.counters["solve_ms"] = ms_since(t);
        state.counters["solve_cpu_ms"] = (solve_bench_cpu_seconds() - cpu) * 1000.0;
        state.counters["solve_peak_mb"] = solve_bench_peak_mb();
        state.counters["load"] = solve_bench_load();
        benchmark::DoNotOptimize(x.data());
        for (const SolverLevelReport& r : reports)
        {
            const std::string d = "d" + std::to_string(r.depth);
            state.counters[d + "_ms"] = r.seconds * 1000.0;
            state.counters[d + "_nodes"] = double(r.nodes);
            state.counters[d + "_res_before"] = r.constraintNorm;
            state.counters[d + "_res_after"] = r.residualNorm;
        }
    }
    ThreadPool::terminate();
}
BENCHMARK(BM_Solve)->Args({7, 20000, 8})->Args({8, 100000, 8})->Args({10, 1000000, 8})->Unit(benchmark::kMillisecond)->Iterations(1);
