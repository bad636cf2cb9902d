// Accepting a one-wall door in a model of 1,000 surface elements: the snapshot, the cut into
// the wall, the watertight model of all elements that finds the wall's new hole, and the five
// new side elements. Goal: at most 1 s. The model is 999 floor tiles of 1 x 1 m and a
// 4 x 3 m wall standing on their edge; it is put back between iterations (not timed).

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Data/SurfaceElementObject.h"
#include "Interaction/ModelingDoorWindow.h"
#include "Interaction/tests/ModelingToolScene.h"
#include "PointCloud/ReferenceFrame.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

using namespace Xol;

namespace {

int32_t door_bench_add(SurfaceElementMap& map, const std::vector<Vec3d>& polygon)
{
    std::vector<ConstraintVertex> vertices;
    for (const Vec3d& p : polygon) vertices.emplace_back(p);
    return InteractionTest::add_surface_element(map, {vertices});
}

void BM_DoorIntegrationIntoLargeModel(benchmark::State& state)
{
    SurfaceElementMap map;
    const int columns = 27, rows = 37;
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            door_bench_add(map, {{double(i), double(j), 0.0},
                                 {double(i + 1), double(j), 0.0},
                                 {double(i + 1), double(j + 1), 0.0},
                                 {double(i), double(j + 1), 0.0}});
    const int32_t wall = door_bench_add(map, {{4.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 3.0}, {4.0, 0.0, 3.0}});
    SurfaceElementObject::DataSnapshot start;
    SurfaceElementObject::copy_elements_to_snapshot(map, start);

    ReferenceFrame frame;
    DoorElement door(nullptr, nullptr, &frame);
    ElementConfigValues values;
    values.doorWalls = 1;
    bool changed;
    door.applyConfigValues(values, changed);
    door.resetElement();
    ElementInterface record;
    record.surfaceId = wall;
    boundary_to_polygon3d(map.get_element(wall)->boundaries.front().vertices, record.polygon);
    if (!door.addInterface(record, Vec3d(2.0, 0.0, 1.3))) state.SkipWithError("wall refused");
    door.updateGeometry();

    // The integration's progress lines are not what is measured.
    std::ostringstream quiet;
    std::streambuf* previous = std::cout.rdbuf(quiet.rdbuf());
    bool ok = true;
    for (auto _ : state) {
        ok = door.integrate(map) && ok;
        state.PauseTiming();
        SurfaceElementObject::restore_elements_from_snapshot(start, map);
        state.ResumeTiming();
    }
    std::cout.rdbuf(previous);
    if (!ok) state.SkipWithError("integration failed");
    state.counters["elements"] = double(start.elements.size());
}
BENCHMARK(BM_DoorIntegrationIntoLargeModel)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
