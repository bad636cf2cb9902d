// One flood of a level and merges over a folded grid cloud (a roof of two planes, 1 mm noise), with
// grid seeds; the flood reports the peak queue entries per point.
#include "PointProcessing/VarShapeApprox.h"

#include "PointCloud/PointData.h"
#include "PointCloud/VSARegionGraph.h"
#include "SurfaceReconstruction/VSASplatDataInterface.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <random>
#include <iostream>
#include <sstream>

using namespace Xol;

namespace {

struct RoofCloud
{
    explicit RoofCloud(std::int64_t points)
    {
        const std::int64_t side = std::int64_t(std::sqrt(double(points)));
        cloud.request_points();
        cloud.request_normals();
        cloud.resize(std::size_t(side * side));
        const double step = 0.01;
        const float s = float(std::sqrt(0.5));
        std::mt19937 random(5);
        std::normal_distribution<double> noise(0.0, 0.001);
        for (std::int64_t i = 0; i < side; ++i)
            for (std::int64_t j = 0; j < side; ++j) {
                const double x = double(i) * step, y = double(j) * step;
                // A 1 mm scanner noise: on exact planes every flood error ties at 0 and the
                // lowest region index takes a whole roof face.
                const double z = (i < side / 2 ? x : double(side) * step - x) + noise(random);
                (*cloud.points())[i * side + j] = Vec3f(float(x), float(y), float(z));
                (*cloud.normals())[i * side + j] = i < side / 2 ? Vec3f(-s, 0, s) : Vec3f(s, 0, s);
            }
        params.vsa_k_neighbors = 8;
        params.vsa_max_neighbor_radius = 0.03;
        params.vsa_max_plane_error = 0.025;
        params.vsa_initial_seed_distance = double(side) * step / 10.0;
        params.vsa_feature_angle = 30.0;
        params.vsa_feature_angle_cos = std::cos(M_PI / 6);
        params.vsa_max_normal_error = 30.0;
        params.vsa_max_normal_error_cos = std::cos(M_PI / 6);
        params.vsa_max_allowed_outlier_portion_l2 = 0.02;
        params.vsa_max_allowed_outlier_portion_l21 = 0.08;
        std::ostringstream sink;
        auto* old = std::cout.rdbuf(sink.rdbuf());
        data.init_cached_neighbors(params);
        std::cout.rdbuf(old);
    }

    PointData cloud;
    VSASplatDataInterface data{&cloud};
    VSARegionGraph graph;
    SurfaceReconstructionParameters params;
};

void BM_Flood(benchmark::State& state)
{
    RoofCloud roof(state.range(0));
    VarShapeApprox vsa(&roof.data, &roof.graph, &roof.params, 0, nullptr, false);
    vsa.place_grid_seeds();
    for (auto _ : state) vsa.flood();
    state.counters["peak_entries_per_point"] = double(vsa.peak_queue_size) / double(roof.data.n_points());
    // Equal digests: the same labelling.
    std::uint64_t digest = 0;
    const std::vector<int>& labels = *roof.cloud.labels();
    for (std::size_t i = 0; i < labels.size(); ++i)
        digest = digest * 1000003u + std::uint64_t(std::int64_t(labels[i]) + 1) * (i % 7919 + 1);
    state.counters["label_digest"] = double(digest % 999983);
    state.counters["regions"] = double(roof.graph.nodes.size());
}
BENCHMARK(BM_Flood)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One merge-candidate pass (the parallel part of the merging) over about range(0) regions
// (grid seeds on a 1 M point roof, flooded once) on range(1) threads. Compare the times of
// the thread counts for the speed-up. Whole merges on this roof are left out: coplanar
// regions there grow into two regions of half a million points, and every pass refits them
// once per edge.
void BM_MergeCandidates(benchmark::State& state)
{
    RoofCloud roof(1'000'000);
    // The roof is about 10 x 14 units: one seed cube of edge e holds a region.
    roof.params.vsa_initial_seed_distance = std::sqrt(140.0 / double(state.range(0)));
    const int threads = int(state.range(1));
    const int before = omp_get_max_threads();
    VarShapeApprox vsa(&roof.data, &roof.graph, &roof.params, 0, nullptr, false);
    vsa.place_grid_seeds();
    vsa.flood();
    const std::int64_t edges = std::int64_t(roof.graph.edges.size());
    std::vector<VarShapeApprox::MergeCandidate> cache(static_cast<std::size_t>(edges));
    omp_set_num_threads(threads);
    std::int64_t valid = 0;
    for (auto _ : state) {
        valid = 0;
#pragma omp parallel for schedule(dynamic, 1) reduction(+ : valid)
        for (std::int64_t i = 0; i < edges; ++i) valid += vsa.compute_merge_candidate(std::uint64_t(i), cache[i]) ? 1 : 0;
    }
    omp_set_num_threads(before);
    state.counters["regions"] = double(roof.graph.nodes.size());
    state.counters["edges"] = double(edges);
    state.counters["valid"] = double(valid);
    state.counters["threads"] = threads;
}
BENCHMARK(BM_MergeCandidates)
    ->ArgsProduct({{10'000, 100'000}, {1, 2, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Whole merges (all passes) over about range(0) regions on a 100 k point roof, all threads.
void BM_MergePasses(benchmark::State& state)
{
    RoofCloud roof(100'000);
    roof.params.vsa_initial_seed_distance = std::sqrt(14.0 / double(state.range(0)));
    int passes = 0;
    std::uint64_t regions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        VarShapeApprox vsa(&roof.data, &roof.graph, &roof.params, 0, nullptr, false);
        vsa.place_grid_seeds();
        vsa.flood();
        regions = roof.graph.nodes.size();
        state.ResumeTiming();
        passes = vsa.merge_regions();
    }
    state.counters["regions"] = double(regions);
    state.counters["passes"] = passes;
}
BENCHMARK(BM_MergePasses)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
