// Per-cursor-move costs of the picker bases.
// - BM_FindRegionConstraints: the region search on a 5 M point floor at 1 cm spacing split
//   into about 20k square regions, at radius 0.15 and 0.5 (argument in mm). Target: at most
//   5 ms per move.
// - BM_FindSnappingCandidates: the snapping search along view rays over 100k snapping
//   points spread through a 20 x 20 x 3 m room. Target: at most 2 ms per move.
// Run e.g.: XolInteractionBench --benchmark_filter='FindRegion|FindSnapping'

#include "Interaction/RegionPicker.h"
#include "Interaction/SnappingPoints.h"
#include "Interaction/ViewStateProjection.h"
#include "Interaction/testing/PickImageFixture.h"
#include "Interaction/testing/RegionGraphFixture.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

struct PickerBenchFloor
{
    PointData cloud;
    RegionGraphFixture graph;

    PickerBenchFloor()
    {
        constexpr int side = 2237, tile = 16;  // 5.0 M points, 140 x 140 regions
        constexpr int tiles = (side + tile - 1) / tile;
        for (int t = 0; t < tiles * tiles; ++t) {
            const double tilt = 0.01 * double(t % 7);  // planes a little apart
            graph.add_region(Vec3d(0, 0, 0), Vec3d(tilt, 0.0, 1.0) / std::sqrt(1.0 + tilt * tilt));
        }
        cloud.request_points();
        cloud.request_normals();
        cloud.request_labels();
        cloud.resize(std::size_t(side) * side);
        std::size_t n = 0;
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j, ++n) {
                (*cloud.points())[n] = Vec3f(0.01f * float(i), 0.01f * float(j), 0.0f);
                (*cloud.normals())[n] = Vec3f(0, 0, 1);
                (*cloud.labels())[n] = (i / tile) * tiles + j / tile;
            }
        cloud.build_kdtree(10);
    }
};

void BM_FindRegionConstraints(benchmark::State& state)
{
    static PickerBenchFloor floor;
    RegionPicker picker(nullptr, &floor.cloud, &floor.graph, nullptr, 0.0, RegionPicker::kUnbounded, 1);
    picker.setRadius(double(state.range(0)) / 1000.0);
    std::mt19937 rng(5489u);
    std::uniform_real_distribution<float> u(1.0f, 21.0f);
    std::vector<Vec3f> cursors(256);
    for (Vec3f& c : cursors) c = Vec3f(u(rng), u(rng), 0.0f);
    RegionPicker::ConstraintList found;
    std::size_t i = 0, regions = 0;
    for (auto _ : state) {
        picker.findRegionConstraints(cursors[i++ % cursors.size()], found, 0.9);
        regions += found.size();
    }
    state.counters["regions"] = double(regions) / double(state.iterations());
}
BENCHMARK(BM_FindRegionConstraints)->Arg(150)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_FindSnappingCandidates(benchmark::State& state)
{
    const int w = 1920, h = 1080;
    const ViewState vs = camera_view_state(Vec3d(-2, -2, 1.6), Vec3d(10, 10, 1.0), Vec3d(0, 0, 1), 60.0, w, h);
    std::mt19937 rng(5489u);
    std::uniform_real_distribution<float> u(0.0f, 20.0f), z(0.0f, 3.0f), f(0.0f, 1.0f);
    auto list = std::make_shared<SnappingPoints::PointList>();
    for (int k = 0; k < 100000; ++k) list->push_back(std::make_shared<SnappingPoint>(Vec3f(u(rng), u(rng), z(rng)), 5, k));
    SnappingPoints snapping(true, 1);
    snapping.set_points(list);
    std::vector<std::pair<Vec3d, Vec3d>> rays;
    for (int k = 0; k < 256; ++k) {
        Vec3f o, d;
        if (screen_ray(vs, f(rng), f(rng), o, d)) rays.emplace_back(Vec3d(o[0], o[1], o[2]), Vec3d(d[0], d[1], d[2]));
    }
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const auto& r = rays[i++ % rays.size()];
        hits += snapping.find_candidates(0.15, r.first, r.second, &vs) ? 1u : 0u;
    }
    state.counters["hit share"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_FindSnappingCandidates)->Unit(benchmark::kMillisecond);

}  // namespace
