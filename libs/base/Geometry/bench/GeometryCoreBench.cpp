/*
 * Times three geometry kernels on fixed inputs: transforming ten million points by one matrix,
 * inverting a matrix a million times, and triangulating a large ring. Inputs are built before the
 * timed loops, and results go through DoNotOptimize so that the compiler cannot drop the work.
 */
#include "Geometry/Matrix4x4.h"
#include "Geometry/Triangulator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Xol;

static void BM_TransformPoint10M(benchmark::State& state) {
    const size_t n = 10'000'000;
    std::vector<Vec3d> points(n);
    for (size_t i = 0; i < n; ++i) points[i] = Vec3d(i * 1e-3, (i % 1000) * 0.5, (i % 7) * 2.0);
    Matrix4x4 m;
    m.rotate(37.0, Vec3d(1, 2, 3));
    m.multiply_left(Matrix4x4::translation(Vec3d(10, -4, 2)));
    std::vector<Vec3d> out(n);
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i) out[i] = m.transform_point(points[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_TransformPoint10M)->Unit(benchmark::kMillisecond);

static void BM_Invert1M(benchmark::State& state) {
    Matrix4x4 m;
    m.rotate(21.0, Vec3d(0.3, 1, 0.2));
    m.multiply_left(Matrix4x4::translation(Vec3d(1, 2, 3)));
    m(3, 0) = 0.01;
    for (auto _ : state) {
        for (int i = 0; i < 1'000'000; ++i) {
            // A fresh copy gives every inversion the same input, whatever the previous call left
            // behind.
            Matrix4x4 c = m;
            benchmark::DoNotOptimize(c.invert());
            benchmark::DoNotOptimize(c.data());
        }
    }
}
BENCHMARK(BM_Invert1M)->Unit(benchmark::kMillisecond);

// A 10,000-vertex ring on a circle with every tenth vertex pulled inwards: 1,000 reflex
// vertices, so the ear clipper runs (no fan).
static void BM_EarClipping10k(benchmark::State& state) {
    const int n = 10'000;
    std::vector<Vec3f> ring(n);
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        // The chord between the two neighbours of a pulled vertex lies only about 2e-7 inside the
        // unit circle, so moving the vertex inwards by 0.001 is ample to make it reflex.
        const double r = (i % 10 == 5) ? 0.999 : 1.0;
        ring[i] = Vec3f(static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), 0.0f);
    }
    for (auto _ : state) {
        Triangulator t(ring);
        benchmark::DoNotOptimize(t.indices().data());
    }
}
BENCHMARK(BM_EarClipping10k)->Unit(benchmark::kMillisecond);
