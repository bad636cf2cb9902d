// Benchmarks of applying a cloud's cleanup steps: 10 steps of 5 mixed operations on 2M points
// (sequential, and parallel with 1, 2 and 8 threads), the grid cache, and occlusion by 1,000
// one-triangle polygons on 200k points (the form a mesh file's faces take as selections).
//
// "pt_ops/s" counts points times operations per second (each step's leading empty operation
// not counted). Run e.g.: XolInteractionBench --benchmark_filter=Selection

#include "Interaction/SplatDataSelection.h"

#include "../tests/SelectionTestSupport.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <random>

using namespace Xol;

namespace {

constexpr size_t kSteps = 10;
constexpr size_t kPerStep = 5;

// Sets the thread count of the parallel loops while alive (0 leaves it).
class ScopedThreads
{
public:
    explicit ScopedThreads(int threads) : m_saved(omp_get_max_threads())
    {
        if (threads > 0)
            omp_set_num_threads(threads);
    }
    ~ScopedThreads() { omp_set_num_threads(m_saved); }

private:
    int m_saved;
};

PointData& bench_cloud(size_t n)
{
    static std::unique_ptr<PointData> cloud;
    if (!cloud || cloud->size() != n)
        cloud = SelectionTest::random_cloud(n, 1);
    return *cloud;
}

void set_rate(benchmark::State& state, size_t points, size_t operations)
{
    state.counters["pt_ops/s"] = benchmark::Counter(static_cast<double>(points) * static_cast<double>(operations),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

// range(0): threads (0 = the sequential mode on the calling thread).
void BM_SelectionApplyMixed(benchmark::State& state)
{
    const size_t n = 2'000'000;
    PointData& cloud = bench_cloud(n);
    SplatDataSelection selection(&cloud);
    const SelectionOpsList steps = SelectionTest::random_steps(kSteps, kPerStep, 7);
    const int threads = static_cast<int>(state.range(0));
    const ScopedThreads scope(threads);
    for (auto _ : state) {
        cloud.set_status_all(PointStatusDeleted, false);
        applySelectionOpsLists(selection, steps, PointStatusDeleted, -1.0, threads > 0);
        benchmark::ClobberMemory();
    }
    set_rate(state, n, kSteps * kPerStep);
}
BENCHMARK(BM_SelectionApplyMixed)->Arg(0)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelectionApplyUnionOnly(benchmark::State& state)
{
    const size_t n = 2'000'000;
    PointData& cloud = bench_cloud(n);
    SplatDataSelection selection(&cloud);
    const SelectionOpsList steps = SelectionTest::random_steps(kSteps, kPerStep, 7, true);
    const ScopedThreads scope(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        applySelectionOpsLists(selection, steps, PointStatusDeleted, -1.0, true);
        benchmark::ClobberMemory();
    }
    set_rate(state, n, kSteps * kPerStep);
}
BENCHMARK(BM_SelectionApplyUnionOnly)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelectionApplyGridCache(benchmark::State& state)
{
    const size_t n = 2'000'000;
    PointData& cloud = bench_cloud(n);
    SplatDataSelection selection(&cloud);
    const SelectionOpsList steps = SelectionTest::random_steps(kSteps, kPerStep, 7);
    for (auto _ : state) {
        applySelectionOpsLists(selection, steps, PointStatusDeleted, 0.25, false);
        benchmark::ClobberMemory();
    }
    set_rate(state, n, kSteps * kPerStep);
}
BENCHMARK(BM_SelectionApplyGridCache)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 one-triangle occlusion polygons in one union-only step, scattered over the cloud's
// box between the points and their scanners.
void BM_SelectionOcclusionTriangles(benchmark::State& state)
{
    const size_t n = 200'000;
    auto cloud = SelectionTest::random_cloud(n, 3);
    SplatDataSelection selection(cloud.get());
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(-10.0f, 10.0f);
    SelectionOps ops;
    for (int f = 0; f < 1000; ++f) {
        Polygon3D triangle;
        const Vec3f c(coord(rng), coord(rng), coord(rng));
        triangle.add_point(c);
        triangle.add_point(c + Vec3f(0.4f, 0, 0.05f));
        triangle.add_point(c + Vec3f(0, 0.4f, 0.1f));
        ops.operations.push_back(
            std::make_shared<OcclusionPolygonSelection>(triangle, true, true, SelectionBase::Union, 0.0));
    }
    ops.normalize();
    ops.timestamp = 1;
    SelectionOpsList steps;
    steps.append(ops);
    const ScopedThreads scope(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        applySelectionOpsLists(selection, steps, PointStatusDeleted, -1.0, true);
        benchmark::ClobberMemory();
    }
    set_rate(state, n, 1000);
}
BENCHMARK(BM_SelectionOcclusionTriangles)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
