// Surface elements: the triangulation that runs after every edit, merging a drawn polygon
// into a large element, and loading a surface model file.

#include "Data/SurfaceElementMap.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

using namespace Xol;

namespace {

constexpr double kPi = 3.14159265358979323846;

// n vertices on a circle in the plane z = 0; counter-clockwise unless clockwise is set.
std::vector<ConstraintVertex> circle(double cx, double cy, double r, int n, bool clockwise = false)
{
    std::vector<ConstraintVertex> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = (clockwise ? -2.0 : 2.0) * kPi * i / n;
        out.emplace_back(Vec3d(cx + r * std::cos(a), cy + r * std::sin(a), 0.0));
    }
    return out;
}

// 2,000 outer vertices and 50 holes of 20 vertices each.
void make_large_element(SurfaceElement& e)
{
    e.boundaries.emplace_back(circle(0, 0, 100, 2000));
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 10; ++col)
            e.boundaries.emplace_back(circle(-45 + 10 * col, -20 + 10 * row, 2, 20, true));
}

// Standard output of the loader is not part of the measurement.
class QuietStdout
{
public:
    QuietStdout() : m_old(std::cout.rdbuf(m_sink.rdbuf())) {}
    ~QuietStdout() { std::cout.rdbuf(m_old); }

private:
    std::ostringstream m_sink;
    std::streambuf* m_old;
};

}  // namespace

static void BM_UpdateTriangulation2000With50Holes(benchmark::State& state)
{
    SurfaceElement e(0x10000);
    make_large_element(e);
    if (!e.update_triangulation()) {
        state.SkipWithError("triangulation failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(e.update_triangulation());
    }
    state.counters["faces"] = static_cast<double>(e.mesh.n_faces());
}
BENCHMARK(BM_UpdateTriangulation2000With50Holes)->Unit(benchmark::kMillisecond);

// Merges `secondary` into a copy of a triangulated 2,000-vertex circle of radius 100 centred
// on the origin, once per iteration (the copy is made outside the timing).
static void bench_merge_into_2000(benchmark::State& state, const std::vector<ConstraintVertex>& secondary)
{
    SurfaceElement original(0x10000);
    original.boundaries.emplace_back(circle(0, 0, 100, 2000));
    if (!original.update_triangulation()) {
        state.SkipWithError("triangulation failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        SurfaceElement e(0x10000, original);
        state.ResumeTiming();
        if (!merge_boundaries(e, secondary, nullptr, nullptr)) {
            state.SkipWithError("merge failed");
            return;
        }
    }
}

static void BM_MergeNotch500Into2000(benchmark::State& state)
{
    // A circle of 500 vertices centred on the outline: one result path with a notch.
    bench_merge_into_2000(state, circle(100, 0, 20, 500));
}
BENCHMARK(BM_MergeNotch500Into2000)->Unit(benchmark::kMillisecond);

static void BM_MergeHole500Into2000(benchmark::State& state)
{
    bench_merge_into_2000(state, circle(10, 0, 20, 500, true));
}
BENCHMARK(BM_MergeHole500Into2000)->Unit(benchmark::kMillisecond);

static void BM_LoadSurfaceModel5000Elements(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("surfaces.json");
    {
        SurfaceElementMap map;
        for (int i = 0; i < 5000; ++i) {
            std::shared_ptr<SurfaceElement> e;
            map.create_element(e);
            // 30 vertices: a wall outline with its corners split along the edges.
            std::vector<ConstraintVertex> outline;
            const double x = (i % 100) * 5.0, z = (i / 100) * 3.0;
            for (int k = 0; k < 30; ++k) {
                const double t = k / 30.0;
                const double s = 4.0 * t;
                Vec3d p = s < 1 ? Vec3d(x + 4 * s, 0, z) : s < 2 ? Vec3d(x + 4, 0, z + 2.5 * (s - 1))
                        : s < 3 ? Vec3d(x + 4 - 4 * (s - 2), 0, z + 2.5) : Vec3d(x, 0, z + 2.5 - 2.5 * (s - 3));
                outline.emplace_back(p);
            }
            e->boundaries.emplace_back(outline);
        }
        if (!map.save(path)) {
            state.SkipWithError("save failed");
            return;
        }
    }
    QuietStdout quiet;
    for (auto _ : state) {
        SurfaceElementMap map;
        if (!map.load(path)) {
            state.SkipWithError("load failed");
            return;
        }
        benchmark::DoNotOptimize(map.size());
    }
}
BENCHMARK(BM_LoadSurfaceModel5000Elements)->Unit(benchmark::kMillisecond);
