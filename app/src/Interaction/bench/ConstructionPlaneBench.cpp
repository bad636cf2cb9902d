// One press of the construction-plane picker's point method on a large cloud: the plane is
// fitted again through every selected point (a pass over the whole cloud for the selected bit,
// mean and covariance, one 3 x 3 eigenproblem). Goal: at most 50 ms per press at 5 M points.

#include "Interaction/ConstructionPlanePicker.h"
#include "Interaction/ToolServices.h"
#include "PointCloud/PointData.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

using namespace Xol;

namespace {

// A quiet sink: update_plane prints a line per call.
class PlaneBenchDiag : public Diag
{
public:
    void out(const std::string&) override {}
    void err(const std::string&) override {}
};

// n points on a slightly noisy tilted plane.
void plane_bench_fill(PointData& cloud, std::size_t n)
{
    cloud.request_points();
    cloud.request_normals();
    cloud.request_status_bits();
    cloud.resize(n);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-10.0f, 10.0f), noise(-0.002f, 0.002f);
    for (std::size_t i = 0; i < n; ++i) {
        const float x = u(rng), y = u(rng);
        (*cloud.points())[i] = Vec3f(x, y, 0.1f * x + noise(rng));
        (*cloud.normals())[i] = Vec3f(-0.1f, 0.0f, 1.0f);
    }
}

void BM_ConstructionPlaneUpdatePlane(benchmark::State& state)
{
    const std::shared_ptr<Diag> previous = set_diag(std::make_shared<PlaneBenchDiag>());
    PointData cloud;
    plane_bench_fill(cloud, std::size_t(state.range(0)));
    ConstructionPlanePicker tool(nullptr, &cloud);
    tool.slotSetMode(ConstructionPlanePicker::N_POINTS);
    // Every range(1)-th point selected.
    for (std::size_t i = 0; i < cloud.size(); i += std::size_t(state.range(1)))
        cloud.set_status(i, ConstructionPlanePicker::kSelectedBit, true);
    for (auto _ : state) {
        tool.update_plane();
        benchmark::DoNotOptimize(tool.normal());
    }
    if (!tool.planeValid()) state.SkipWithError("no plane");
    set_diag(previous);
}

}  // namespace

// 5 M points with every point selected, and with one in ten selected.
BENCHMARK(BM_ConstructionPlaneUpdatePlane)->Args({5000000, 1})->Args({5000000, 10})->Unit(benchmark::kMillisecond);
