// Picking on every mouse move and the staged rectification of a plan.

#include "../tests/FloorPlanDrawingFixture.h"
#include "../tests/FloorPlanRectifyDistort.h"
#include "../tests/FloorPlanTestSupport.h"
#include "FloorPlans/FPMergedModel.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorModel2DSelection.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanPickConstraints.h"
#include "FloorPlans/RectifierConstraints.h"
#include "FloorPlans/RectifierGenerators.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <random>
#include <sstream>

namespace Xol {
namespace {

// A rows x rows grid of rooms with doors and windows; about 40 merged vertices per room.
struct RectifyBenchPlan {
    std::shared_ptr<FloorModel2D> model;
    FPMergedModel merged;
    explicit RectifyBenchPlan(int rows)
        : model(floor_drawing_grid(rows, rows, 4 * rows * rows, 0))
    {
        model->build_merged_model(merged);
    }
};

// closestItem on a merged model of about 50k vertices, all layers selectable.
void BM_FloorPlanClosestItem(benchmark::State& state)
{
    RectifyBenchPlan plan(35);
    FloorModel2DSelection selection(&plan.merged);
    selection.select(*plan.model, 15, 3);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> coordinate(0.0, 35 * 4.2);
    for (auto _ : state) {
        int vertex = -1, edge = -1;
        benchmark::DoNotOptimize(selection.closestItem(Vec2d(coordinate(random), coordinate(random)), vertex, edge));
    }
    state.counters["vertices"] = double(plan.merged.n_vertices());
}
BENCHMARK(BM_FloorPlanClosestItem)->Unit(benchmark::kMicrosecond);

void BM_FloorPlanSelect(benchmark::State& state)
{
    RectifyBenchPlan plan(35);
    FloorModel2DSelection selection(&plan.merged);
    for (auto _ : state)
        selection.select(*plan.model, 15, 3);
}
BENCHMARK(BM_FloorPlanSelect)->Unit(benchmark::kMillisecond);

// select followed by the first 100 mouse moves over the whole plan: the leaves' finer indexes
// are made as the queries first reach them.
void BM_FloorPlanSelectThenHover(benchmark::State& state)
{
    RectifyBenchPlan plan(35);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> coordinate(0.0, 35 * 4.2);
    for (auto _ : state) {
        FloorModel2DSelection selection(&plan.merged);
        selection.select(*plan.model, 15, 3);
        for (int i = 0; i < 100; ++i) {
            int vertex = -1, edge = -1;
            benchmark::DoNotOptimize(selection.closestItem(Vec2d(coordinate(random), coordinate(random)), vertex, edge));
        }
    }
}
BENCHMARK(BM_FloorPlanSelectThenHover)->Unit(benchmark::kMillisecond);

// FloorPlan::rectify(500) with axis and right-angle constraints on every layout wall; the
// argument is the grid's side (free layout vertices grow with its square).
void BM_FloorPlanRectify(benchmark::State& state)
{
    floor_plan_test_app();
    RectifyBenchPlan plan(int(state.range(0)));
    FloorPlan floorPlan;
    floorPlan.m_floorModel = plan.model;
    FloorPlan::ConstraintList proposals;
    std::ostringstream quiet;
    auto* old = std::cout.rdbuf(quiet.rdbuf());
    add_directional_constraints(proposals, plan.merged, *plan.model, 5.0, 0.02, 1000);
    add_orthogonal_constraints(proposals, plan.merged, *plan.model, 5.0, 1000);
    for (const auto& c : proposals) {
        bool layout = true;
        for (const int v : c->vertex_indices())
            layout = layout && plan.merged.vertex_link(OpenMesh::VertexHandle(v)).area == -1;
        if (layout)
            floorPlan.add_user_constraint(c);
    }
    for (auto _ : state) {
        quiet.str({});
        floorPlan.rectify(plan.merged, 500);
    }
    std::cout.rdbuf(old);
    int layout = 0;
    for (auto vh : plan.merged.vertices())
        layout += plan.merged.vertex_link(vh).area == -1;
    state.counters["layout_vertices"] = layout;
}
BENCHMARK(BM_FloorPlanRectify)->Arg(4)->Arg(9)->Arg(13)->Unit(benchmark::kMillisecond);

// The automatic rectification of a 5 x 6 grid of rooms whose measurement is turned by 2
// degrees with up to 1 cm of noise: the constraints, adding them to a fresh plan and
// rectify(1000), as the editor's button runs them.
void BM_FloorPlanAutoRectify(benchmark::State& state)
{
    floor_plan_test_app();
    auto model = floor_drawing_grid(5, 6, 60, 3);
    FPMergedModel merged;
    model->build_merged_model(merged);
    floor_rectify_distort(*model, merged, 2.0, 5);
    model->build_merged_model(merged);
    std::ostringstream quiet;
    auto* old = std::cout.rdbuf(quiet.rdbuf());
    std::size_t constraints = 0;
    for (auto _ : state) {
        quiet.str({});
        FloorPlan plan;
        plan.m_floorModel = model;
        const auto list = auto_rectify_constraints(merged, *model);
        for (const auto& c : list)
            plan.add_user_constraint(c);
        plan.rectify(merged, 1000);
        constraints = list.size();
    }
    std::cout.rdbuf(old);
    state.counters["rooms"] = double(model->m_areaProperties.size());
    state.counters["constraints"] = double(constraints);
    state.counters["merged_vertices"] = double(merged.n_vertices());
}
BENCHMARK(BM_FloorPlanAutoRectify)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Xol
