// Floor-plan generation on a floor of modelled box rooms (4 x 3 x 2.5, each with a wall window
// niche and a door passage to its right neighbour, in a grid of columns x rows): the full 3-D
// model, which the selection tool builds on the GUI thread on every trial selection, and all
// of stage two (areas with their values, doors, windows, stairs, stored positions).
#include "../tests/GeneratorBox.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorModel3D.h"
#include "FloorPlans/FloorPlanGenerator.h"
#include "FloorPlans/FloorPlanIntegrator.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <string>

using namespace Xol;

namespace {

// The steps report their progress on standard output and error; dropped while timing.
struct FpgSilence {
    std::streambuf* out = std::cout.rdbuf(nullptr);
    std::streambuf* err = std::cerr.rdbuf(nullptr);
    ~FpgSilence()
    {
        std::cout.rdbuf(out);
        std::cerr.rdbuf(err);
        std::cout.clear();
        std::cerr.clear();
    }
};

struct FpgFloor : GeneratorElements {
    std::vector<int> rooms;

    FpgFloor(int columns, int rows)
    {
        const double H = 2.5;
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                const std::string tag = std::to_string(i) + " " + std::to_string(j);
                const double x0 = 4.2 * i, x4 = x0 + 4, y0 = 3.4 * j, y3 = y0 + 3;
                add("floor " + tag, kFPPlain, kFPBoxNone, {{x0, y0, 0}, {x4, y0, 0}, {x4, y3, 0}, {x0, y3, 0}});
                add("ceiling " + tag, kFPPlain, kFPBoxNone, {{x0, y0, H}, {x0, y3, H}, {x4, y3, H}, {x4, y0, H}});
                add("wall y0 " + tag, kFPPlain, kFPBoxNone, {{x0, y0, 0}, {x0, y0, H}, {x4, y0, H}, {x4, y0, 0}},
                    {{x0 + 1, y0, 1.1}, {x0 + 2, y0, 1.1}, {x0 + 2, y0, 2.1}, {x0 + 1, y0, 2.1}});
                add_opening("window " + tag, kFPWindow, {x0 + 2, y0, 1.1}, {x0 + 1, y0, 1.1}, {0, 0, 1}, {0, -0.2, 0});
                add("wall y3 " + tag, kFPPlain, kFPBoxNone, {{x0, y3, 0}, {x4, y3, 0}, {x4, y3, H}, {x0, y3, H}});
                if (i > 0)
                    add("wall x0 " + tag, kFPPlain, kFPBoxNone,
                        {{x0, y0, 0}, {x0, y0 + 1, 0}, {x0, y0 + 1, 2.05}, {x0, y0 + 2, 2.05}, {x0, y0 + 2, 0},
                         {x0, y3, 0}, {x0, y3, H}, {x0, y0, H}});
                else
                    add("wall x0 " + tag, kFPPlain, kFPBoxNone, {{x0, y0, 0}, {x0, y3, 0}, {x0, y3, H}, {x0, y0, H}});
                if (i + 1 < columns) {
                    add("wall x4 " + tag, kFPPlain, kFPBoxNone,
                        {{x4, y0, 0}, {x4, y0, H}, {x4, y3, H}, {x4, y3, 0}, {x4, y0 + 2, 0}, {x4, y0 + 2, 2.05},
                         {x4, y0 + 1, 2.05}, {x4, y0 + 1, 0}});
                    add_opening("door " + tag, kFPDoor, {x4, y0 + 2, 0}, {x4, y0 + 1, 0}, {0, 0, 2.05}, {0.2, 0, 0},
                                false);
                } else {
                    add("wall x4 " + tag, kFPPlain, kFPBoxNone, {{x4, y0, 0}, {x4, y0, H}, {x4, y3, H}, {x4, y3, 0}});
                }
                element("floor " + tag)->label_hashes.insert("room " + tag);
                rooms.push_back(ids.at("floor " + tag));
            }
    }
};

void BM_InitFullModel(benchmark::State& state)
{
    FpgFloor floor(int(state.range(0)), int(state.range(1)));
    size_t faces = 0;
    for (auto _ : state) {
        FpgSilence silence;
        FloorModel3D model(&floor.elements);
        int code = -1;
        if (!init_full_model(model, floor.rooms, {}, {}, code))
            state.SkipWithError("init_full_model failed");
        faces = model.n_faces();
    }
    state.counters["rooms"] = double(floor.rooms.size());
    state.counters["faces"] = double(faces);
}
BENCHMARK(BM_InitFullModel)->Args({6, 5})->Args({2, 1})->Unit(benchmark::kMillisecond);

// The ceiling search's per-vertex passes run on one thread (a thread team only waits on a busy
// machine); its floor remesh dominates stage two.
void BM_StageTwo(benchmark::State& state)
{
    FpgFloor floor(int(state.range(0)), int(state.range(1)));
    GeneratorSingleThread singleThread;
    PlaneFrame ground;
    ground.set_frame_from_axes({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true);
    size_t elements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FpgSilence silence;
        FloorModel3D model(&floor.elements);
        int code = -1;
        const bool built = init_full_model(model, floor.rooms, {}, {}, code);
        FloorModel2D plan(ground);
        state.ResumeTiming();
        if (!built) {
            state.SkipWithError("init_full_model failed");
            break;
        }
        FloorPlanIntegrator integrator(&model, &plan);
        integrator.init_floor_model();
        integrator.integrate_doors();
        integrator.integrate_windows();
        integrator.integrate_stairs();
        integrator.init_point_positions();
        elements = plan.m_architecturalInfos.size();
    }
    state.counters["rooms"] = double(floor.rooms.size());
    state.counters["elements"] = double(elements);
}
BENCHMARK(BM_StageTwo)->Args({6, 5})->Args({2, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
