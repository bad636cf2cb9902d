// The edge split tool's hover query and the polygon tool's overlay rebuild. Goals: the
// radius query over 100,000 boundary edges at most 0.2 ms per query, the edge tree built in
// at most 50 ms; rebuilding and uploading the overlay of a 200-vertex polygon at most 2 ms
// (llvmpipe; run under xvfb-run with QT_QPA_PLATFORM=xcb).

#include "Data/SurfaceElement.h"
#include "Geometry/KDTree.h"
#include "Interaction/InteractionSettings.h"
#include "Interaction/ModelingPolygonDefine.h"
#include "Interaction/PickerRenderObjects.h"
#include "Interaction/ToolOverlays.h"
#include "OpenGL/testing/GLTestFixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

using namespace Xol;

namespace {

using OverlayBenchTree = SurfaceBoundaryTree::EdgeTree;

// n short edges (up to 0.5 m) spread over a 30 m x 30 m x 3 m storey.
std::vector<KDEdgeT<Vec3d>> overlay_bench_edges(std::size_t n)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> site(0.0, 30.0), height(0.0, 3.0), step(-0.5, 0.5);
    std::vector<KDEdgeT<Vec3d>> edges;
    edges.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3d a(site(rng), site(rng), height(rng));
        edges.emplace_back(int32_t(i), a, a + Vec3d(step(rng), step(rng), step(rng) * 0.2));
    }
    return edges;
}

void BM_EdgeTreeBuild100k(benchmark::State& state)
{
    const auto edges = overlay_bench_edges(100000);
    for (auto _ : state) {
        OverlayBenchTree tree(SurfaceBoundaryTree::kMaxDepth);
        tree.set_items(edges);
        tree.build();
        benchmark::DoNotOptimize(tree.root());
    }
}
BENCHMARK(BM_EdgeTreeBuild100k)->Unit(benchmark::kMillisecond);

void BM_EdgeRadiusQuery100k(benchmark::State& state)
{
    OverlayBenchTree tree(SurfaceBoundaryTree::kMaxDepth);
    tree.set_items(overlay_bench_edges(100000));
    tree.build();
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> site(0.0, 30.0), height(0.0, 3.0);
    std::vector<const KDEdgeT<Vec3d>*> found;
    std::size_t hits = 0;
    for (auto _ : state) {
        found.clear();
        kd_collect_within_distance(tree, Vec3d(site(rng), site(rng), height(rng)), 0.15, found);
        hits += found.size();
    }
    state.counters["hits/query"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_EdgeRadiusQuery100k)->Unit(benchmark::kMicrosecond);

void BM_PolygonOverlayRebuildUpload200(benchmark::State& state)
{
    Testing::ensureGuiApplication();
    Testing::GLTestContext context;
    if (!context.isValid() || !context.registerAndMakeCurrent()) {
        state.SkipWithError("no OpenGL 4.3 context");
        return;
    }
    {
        ModelingPolygonDefine tool;
        for (int i = 0; i < 200; ++i) {
            const double a = 2.0 * M_PI * i / 200.0;
            emit tool.signalCornerSet(ConstraintVertex(Vec3d(5.0 * std::cos(a), 5.0 * std::sin(a), 0.0)));
        }
        tool.setMousePosition3D(Vec3f(6.0f, 0.0f, 0.0f), true);
        PickerRenderObjects record;
        for (auto _ : state) {
            createPickerRenderObjects(record, tool);
            benchmark::DoNotOptimize(record.points.get());
        }
        state.counters["points"] = double(200);
    }
    interactionSettings().remove("RegionPicker.radius");
    context.unregister();
}
BENCHMARK(BM_PolygonOverlayRebuildUpload200)->Unit(benchmark::kMillisecond);

}  // namespace
