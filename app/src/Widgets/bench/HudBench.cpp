// The HUD tool bar: creating all 54 elements on an empty HUD (goal: at most 50 ms), and one
// tool switch, a reset followed by the three buttons of a typical tool (goal: at most 5 ms).
// Run under Xvfb: xvfb-run -a -s "-screen 0 1280x1024x24" ./XolAppWidgetsBench --benchmark_filter=Hud
#include "Utils/tests/TestApp.h"
#include "Widgets/HudWidget.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>

using namespace Xol;

namespace {

// The factories print one line per created element; the benchmark keeps them off the console.
struct HudBenchQuiet
{
    HudBenchQuiet() : old(std::cout.rdbuf(sink.rdbuf())) {}
    ~HudBenchQuiet() { std::cout.rdbuf(old); }
    std::ostringstream sink;
    std::streambuf* old;
};

void hud_bench_all_elements(HudWidget& hud)
{
    HudPushButton* (HudWidget::*buttons[])() = {
        &HudWidget::button_end_polygon, &HudWidget::button_remove_last_vertex, &HudWidget::button_remove_plane_constraint,
        &HudWidget::button_remove_line_constraint, &HudWidget::button_reset, &HudWidget::button_delete_objects,
        &HudWidget::button_compute_height_field, &HudWidget::button_modeling_stairs,
        &HudWidget::button_rolling_plane_constraint, &HudWidget::button_grab_plane_constraint,
        &HudWidget::button_perpendicular_plane_constraint, &HudWidget::button_cleanup_clear,
        &HudWidget::button_cleanup_invert, &HudWidget::button_cleanup_delete, &HudWidget::button_cleanup_copy,
        &HudWidget::button_cleanup_paste, &HudWidget::button_cleanup_separate, &HudWidget::button_cleanup_lasso,
        &HudWidget::button_cleanup_sphere, &HudWidget::button_cleanup_plane, &HudWidget::button_cleanup_extruded_polygon,
        &HudWidget::button_cleanup_ops_delete, &HudWidget::button_cleanup_label, &HudWidget::button_extrude_perpendicular,
        &HudWidget::button_flip_orientation, &HudWidget::button_negate_axis, &HudWidget::button_set_as_x_axis,
        &HudWidget::button_set_as_y_axis, &HudWidget::button_set_as_z_axis,
        &HudWidget::button_project_in_average_polygon_direction, &HudWidget::button_set_identiy,
        &HudWidget::button_accept, &HudWidget::button_scene_point_accept,
        &HudWidget::button_construction_by_region_and_base, &HudWidget::button_construction_by_points,
        &HudWidget::button_measurements, &HudWidget::button_floor_plan_rectify, &HudWidget::button_floor_plan_select_room,
        &HudWidget::button_floor_plan_select_stairs, &HudWidget::button_floor_plan_select_balcony,
        &HudWidget::button_configure, &HudWidget::button_constraint_axes, &HudWidget::button_constraint_coincident_lines,
        &HudWidget::button_constraint_offset, &HudWidget::button_constraint_orthogonal,
        &HudWidget::button_constraint_point_position, &HudWidget::button_auto_rectification};
    for (auto factory : buttons) benchmark::DoNotOptimize((hud.*factory)());
    benchmark::DoNotOptimize(hud.density_point_filter_widget());
    benchmark::DoNotOptimize(hud.user_labels_widget());
    benchmark::DoNotOptimize(hud.multi_select_widget());
    benchmark::DoNotOptimize(hud.info_widget());
    benchmark::DoNotOptimize(hud.elements_config_widget());
    benchmark::DoNotOptimize(hud.floorplan_base_config_widget());
    benchmark::DoNotOptimize(hud.floorplan_guidelines_widget());
}

}  // namespace

static void BM_HudCreateAll54Elements(benchmark::State& state)
{
    Xol::Testing::widget_app();
    HudBenchQuiet quiet;
    QWidget viewer;
    viewer.resize(1280, 800);
    HudWidget hud(nullptr, &viewer);
    hud_bench_all_elements(hud);  // icons and styles warm
    for (auto _ : state) {
        state.PauseTiming();
        hud.reset();
        state.ResumeTiming();
        hud_bench_all_elements(hud);
    }
}
BENCHMARK(BM_HudCreateAll54Elements)->Unit(benchmark::kMillisecond);

static void BM_HudToolSwitch(benchmark::State& state)
{
    Xol::Testing::widget_app();
    HudBenchQuiet quiet;
    QWidget viewer;
    viewer.resize(1280, 800);
    HudWidget hud(nullptr, &viewer);
    hud_bench_all_elements(hud);
    for (auto _ : state) {
        hud.reset();
        benchmark::DoNotOptimize(hud.button_reset());
        benchmark::DoNotOptimize(hud.button_accept());
        benchmark::DoNotOptimize(hud.button_configure());
    }
}
BENCHMARK(BM_HudToolSwitch)->Unit(benchmark::kMillisecond);
