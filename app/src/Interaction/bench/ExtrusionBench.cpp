// The extrude tool rebuilds the solid and collects its polygons twice per mouse move (status
// text and preview): build + collect of an n-vertex polygon with one cap plane, and with a
// corner-clipping cut.

#include "Interaction/ExtrusionMesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Xol;

namespace {

// A star-shaped polygon of n vertices in the plane z = 0.
ExtrusionMesh star(int n) {
    ExtrusionMesh e;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        const double r = 2.0 + 0.3 * std::sin(7.0 * a);
        e.m_polygon.emplace_back(Vec3d(r * std::cos(a), r * std::sin(a), 0.0));
    }
    e.m_planePoint = Vec3d(0, 0, 0);
    e.m_planeNormal = Vec3d(0, 0, 1);
    return e;
}

void BM_ExtrusionBuildAndCollect(benchmark::State& state) {
    const ExtrusionMesh e = star(static_cast<int>(state.range(0)));
    std::vector<Plane> planes{Plane(Vec3d(0, 0, 2.5), Vec3d(0, 0, 1))};
    if (state.range(1) > 0) planes.emplace_back(Vec3d(1.5, 0, 2), Vec3d(1, 0, 1));
    for (auto _ : state) {
        TriMeshd mesh;
        int count = 0, base = -1;
        std::vector<std::vector<ConstraintVertex>> polygons;
        if (!e.build_extrusion_mesh(planes, mesh, count, base) || !e.collect_extruded_polygons(mesh, count, polygons))
            state.SkipWithError("extrusion failed");
        benchmark::DoNotOptimize(polygons.data());
    }
}
BENCHMARK(BM_ExtrusionBuildAndCollect)
    ->Args({4, 0})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({500, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
