// Floor-plan exports: the DXF drawing of a plan with one million contour points (goal: at most
// 1 s; number formatting dominates) and the xlsx area report of 2,000 areas (goal: at most
// 0.5 s).
#include "../tests/FloorPlanDrawingFixture.h"
#include "../tests/FloorPlanTestSupport.h"
#include "Data/DataObject.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanExport.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <iostream>
#include <random>
#include <sstream>

using namespace Xol;

namespace {

// Swallows standard output and error during an export. The sink must stay declared before the two
// saved pointers, whose initializers already redirect the streams into it. The destructor body
// puts the old buffers back before the sink is destroyed, so the streams never point at a dead
// buffer.
struct ExportBenchQuiet {
    std::ostringstream sink;
    std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
    std::streambuf* err = std::cerr.rdbuf(sink.rdbuf());
    ~ExportBenchQuiet()
    {
        std::cout.rdbuf(out);
        std::cerr.rdbuf(err);
    }
};

void BM_FloorPlanDxfMillionContourPoints(benchmark::State& state)
{
    floor_plan_test_app();
    FloorPlan plan;
    plan.m_floorModel = floor_drawing_two_rooms();
    for (int i = 0; i < 10; ++i)
        plan.m_planSettings.set_flag(FloorPlanSettings::Flag(i), false);
    // Set after the loop has cleared flags 0 to 9; in the reverse order the loop would clear this
    // one too if its value is below 10.
    plan.m_planSettings.set_flag(FloorPlanSettings::Show1mContourPoints, true);
    // The fixed seed gives the same points on every run, so timings stay comparable.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0.0f, 7.2f), y(0.0f, 3.0f);
    std::vector<Vec2f> points(1000000);
    for (Vec2f& p : points)
        p = Vec2f(x(random), y(random));
    plan.set_contour_points(0, std::move(points));
    // Created outside the loop, so making the directory is not timed; its destructor deletes it
    // together with the exported file.
    QTemporaryDir dir;
    ExportTransform options;
    options.file_name = dir.filePath("points.dxf");
    for (auto _ : state) {
        ExportBenchQuiet quiet;
        benchmark::DoNotOptimize(export_floor_plan(plan, options));
    }
}
BENCHMARK(BM_FloorPlanDxfMillionContourPoints)->Unit(benchmark::kMillisecond);

void BM_FloorPlanXlsx2000Areas(benchmark::State& state)
{
    floor_plan_test_app();
    FloorPlan plan;
    PlaneFrame plane;
    plane.set_frame(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 100, 100, false);
    plan.m_floorModel = std::make_shared<FloorModel2D>(plane);
    for (int i = 0; i < 2000; ++i) {
        std::shared_ptr<FloorAreaProperties> area;
        // Every tenth area is a balcony without sections, which gives 200 balconies and 1,800
        // rooms.
        if (i % 10 == 9) {
            area = std::make_shared<FloorBalconyProperties>();
        } else {
            auto room = std::make_shared<FloorRoomProperties>();
            room->m_sections.resize(3);
            // The areas shrink with section and room number, so the rows hold differing numbers:
            // room i = 1000 gets 11, 10 and 9. The smallest possible value, at i = 1999 and s = 2,
            // would still be 8.001.
            for (std::size_t s = 0; s < 3; ++s)
                room->m_sections[s].area = 12.0 - double(s) - 0.001 * i;
            room->m_properties.set_double("Volume", 30.0 + 0.01 * i);
            area = room;
        }
        area->m_properties.set_double("BaseArea", 12.0 + 0.001 * i);
        area->m_name = "Area_" + std::to_string(i + 1);
        plan.m_floorModel->m_areaProperties.push_back(area);
    }
    QTemporaryDir dir;
    ExportTransform options;
    options.file_name = dir.filePath("areas.xlsx");
    for (auto _ : state) {
        // A new sink for each iteration keeps the captured log from growing over the whole run.
        ExportBenchQuiet quiet;
        benchmark::DoNotOptimize(export_floor_plan(plan, options));
    }
}
BENCHMARK(BM_FloorPlanXlsx2000Areas)->Unit(benchmark::kMillisecond);

}  // namespace
