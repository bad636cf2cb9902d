// One flood of a level and one merge run over a folded grid cloud (a roof of two planes), with
// grid seeds; the flood reports the peak queue entries per point.
#include "PointProcessing/VarShapeApprox.h"

#include "PointCloud/PointData.h"
#include "PointProcessing/VSARegionGraph.h"
#include "SurfaceReconstruction/VSASplatDataInterface.h"

#include <benchmark/benchmark.h>

#include <cmath>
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
        for (std::int64_t i = 0; i < side; ++i)
            for (std::int64_t j = 0; j < side; ++j) {
                const double x = double(i) * step, y = double(j) * step;
                const double z = i < side / 2 ? x : double(side) * step - x;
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
}
BENCHMARK(BM_Flood)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Merge(benchmark::State& state)
{
    RoofCloud roof(state.range(0));
    roof.params.vsa_initial_seed_distance /= 10.0;
    VarShapeApprox vsa(&roof.data, &roof.graph, &roof.params, 0, nullptr, false);
    vsa.place_grid_seeds();
    vsa.flood();
    int passes = 0;
    for (auto _ : state) passes = vsa.merge_regions();
    state.counters["passes"] = passes;
}
BENCHMARK(BM_Merge)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
