// Drawing a floor plan: a full scene refresh of a 30-room plan with 60 doors and windows and 10
// stairs (goal: at most 150 ms), the raster tiles of one million contour points (goal: at most
// 250 ms) and the automatic measurements of the 30 rooms (goal: at most 10 ms).
#include "../tests/FloorPlanDrawingFixture.h"
#include "../tests/FloorPlanTestSupport.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanItems.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <random>
#include <sstream>

using namespace Xol;

namespace {

// Standard output and error go nowhere while it lives (the drawing logs every step).
struct DrawingBenchQuiet {
    std::ostringstream sink;
    std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
    std::streambuf* err = std::cerr.rdbuf(sink.rdbuf());
    ~DrawingBenchQuiet()
    {
        std::cout.rdbuf(out);
        std::cerr.rdbuf(err);
    }
};

std::shared_ptr<FloorModel2D> drawing_bench_model()
{
    return floor_drawing_grid(5, 6, 60, 10);
}

void BM_FloorPlanFullRefresh(benchmark::State& state)
{
    floor_plan_test_app();
    FloorPlan plan;
    plan.m_floorModel = drawing_bench_model();
    {
        DrawingBenchQuiet quiet;
        plan.auto_measurements();
    }
    for (auto _ : state) {
        DrawingBenchQuiet quiet;
        plan.updateMeasurementItems(nullptr, true);
    }
    state.counters["items"] = double(plan.m_scene.items().size());
    state.counters["measurements"] = double(plan.m_measurements.size());
}
BENCHMARK(BM_FloorPlanFullRefresh)->Unit(benchmark::kMillisecond);

void BM_FloorPlanContourPoints1M(benchmark::State& state)
{
    floor_plan_test_app();
    FloorPlan plan;
    plan.m_floorModel = drawing_bench_model();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0.0f, 25.0f), y(0.0f, 16.0f);
    std::vector<Vec2f> points(1000000);
    for (Vec2f& p : points)
        p = Vec2f(x(random), y(random));
    plan.set_contour_points(0, std::move(points));
    for (auto _ : state) {
        DrawingBenchQuiet quiet;
        plan.update_contour_points(0);
    }
    state.counters["cells"] = double(plan.m_contourPoints[0].m_shapeItems.size());
}
BENCHMARK(BM_FloorPlanContourPoints1M)->Unit(benchmark::kMillisecond);

void BM_FloorPlanAutoMeasurements(benchmark::State& state)
{
    floor_plan_test_app();
    FloorPlan plan;
    plan.m_floorModel = drawing_bench_model();
    for (auto _ : state) {
        DrawingBenchQuiet quiet;
        plan.auto_measurements();
    }
    state.counters["measurements"] = double(plan.m_measurements.size());
}
BENCHMARK(BM_FloorPlanAutoMeasurements)->Unit(benchmark::kMillisecond);

}  // namespace
