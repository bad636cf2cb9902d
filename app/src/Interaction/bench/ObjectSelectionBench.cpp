// The idle tool's cursor moves over a tiled floor of 2,000 elements with 20 boundary vertices
// each (40,000 vertices, one watertight model): plain hover, semantic (Alt) hover flooding the
// whole model, and the rectangle preview; and the crop tool closing its polygon over a
// 1,000,000-point cloud.
#include "Interaction/DataCrop.h"
#include "Interaction/ObjectSelection.h"
#include "Interaction/ObjectSelectionMesh.h"

#include "../tests/ObjectSelectionScene.h"

#include <benchmark/benchmark.h>

#include <QMetaObject>

#include <iostream>
#include <memory>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

// Times cursor moves of one shared selection tool over a tiled floor, and the closing of a crop
// polygon over a point grid. The three selection benchmarks fetch the same lazily built floor,
// project two floor points to the screen and feed them alternately to the tool. Because that tool
// outlives each run, a benchmark that sets a modifier or starts a rectangle must undo it before
// returning. The crop benchmark builds its own cloud and tool.
constexpr int kBenchTilesX = 50, kBenchTilesY = 40;

// A tile's outline with five vertices per side, counter-clockwise from its lower left corner.
std::vector<Vec3d> bench_tile(int i, int j)
{
    std::vector<Vec3d> out;
    const double x = i, y = j;
    // Each side emits its start corner and stops 0.2 short of the next, so no corner appears
    // twice: for tile (0, 0) this side ends at x = 0.8 and the next begins at x = 1.0.
    for (int k = 0; k < 5; ++k) out.emplace_back(x + 0.2 * k, y, 0.0);
    for (int k = 0; k < 5; ++k) out.emplace_back(x + 1.0, y + 0.2 * k, 0.0);
    for (int k = 0; k < 5; ++k) out.emplace_back(x + 1.0 - 0.2 * k, y + 1.0, 0.0);
    for (int k = 0; k < 5; ++k) out.emplace_back(x, y + 1.0 - 0.2 * k, 0.0);
    return out;
}

struct BenchFloor
{
    // Declared before the tool, which receives pointers into it, so the scene is destroyed last.
    ObjectSelectionScene scene{1280, 800, Vec3d(25, 20, 60), Vec3d(25, 20, 0), Vec3d(0, 1, 0)};
    std::unique_ptr<ObjectSelection> tool;
    int32_t firstId = -1;

    BenchFloor()
    {
        for (int i = 0; i < kBenchTilesX; ++i)
            for (int j = 0; j < kBenchTilesY; ++j) {
                const int32_t id = scene.addElement(bench_tile(i, j));
                if (firstId < 0) firstId = id;
            }
        scene.indexElements();
        scene.showSurface(firstId, Vec3f(0, 0, 0), Vec3f(0, 0, 1));
        scene.showScene(-1, Vec3f(0, 0, 0), Vec3f(0, 0, 1));
        // Created only after the elements are indexed and both pick images are filled.
        tool = std::make_unique<ObjectSelection>(&scene.view, &scene.scenePix.picking(), &scene.surfacePicking);
    }
};

BenchFloor& bench_floor()
{
    static BenchFloor* floor = [] {
        auto* f = new BenchFloor();
        // Asked for here, so whatever the first call costs stays outside the timed loops.
        const auto* mesh = f->tool->watertightMesh();
        std::cerr << "watertight model: " << (mesh ? mesh->n_faces() : 0) << " faces" << std::endl;
        return f;
    }();
    return *floor;
}

// Cursor moves alternating between two floor points.
void bench_moves(benchmark::State& state, BenchFloor& floor, const Vec3d& first, const Vec3d& second)
{
    const Vec2f a = floor.scene.at(first), b = floor.scene.at(second);
    bool flip = false;
    for (auto _ : state) {
        // The first move goes to the second point; alternating means no move repeats the previous
        // position.
        const Vec2f& p = flip ? a : b;
        floor.tool->mouseMove(p[0], p[1]);
        flip = !flip;
    }
}

void BM_ObjectSelectionPlainHover(benchmark::State& state)
{
    BenchFloor& floor = bench_floor();
    floor.tool->setModifiers(Qt::NoModifier);
    // The first point lies 3 cm from the tile's lower edge, the second at its centre, 0.5 m from
    // every side.
    bench_moves(state, floor, Vec3d(0.5, 0.03, 0), Vec3d(0.5, 0.5, 0));
}
BENCHMARK(BM_ObjectSelectionPlainHover)->Unit(benchmark::kMillisecond);

void BM_ObjectSelectionSemanticHover(benchmark::State& state)
{
    BenchFloor& floor = bench_floor();
    floor.tool->setModifiers(Qt::AltModifier);
    bench_moves(state, floor, Vec3d(0.5, 0.4, 0), Vec3d(0.4, 0.5, 0));
    floor.tool->setModifiers(Qt::NoModifier);
}
BENCHMARK(BM_ObjectSelectionSemanticHover)->Unit(benchmark::kMillisecond);

void BM_ObjectSelectionRectanglePreview(benchmark::State& state)
{
    BenchFloor& floor = bench_floor();
    floor.tool->setModifiers(Qt::NoModifier);
    const Vec2f start = floor.scene.at(Vec3d(2, 2, 0));
    floor.tool->mouseMove(start[0], start[1]);
    floor.tool->mousePress();
    // The button stays down, so the rectangle from (2, 2) spans about 28 x 23 tiles, then 29 x 24.
    bench_moves(state, floor, Vec3d(30, 25, 0), Vec3d(31, 26, 0));
    floor.tool->reset();
}
BENCHMARK(BM_ObjectSelectionRectanglePreview)->Unit(benchmark::kMillisecond);

void BM_DataCropClose(benchmark::State& state)
{
    const size_t side = size_t(state.range(0));
    PointData cloud;
    cloud.request_points();
    cloud.resize(side * side);
    for (size_t i = 0; i < side; ++i)
        for (size_t j = 0; j < side; ++j)
            (*cloud.points())[i * side + j] = Vec3f(float(i) * 0.01f, float(j) * 0.01f, float((i + j) % 7) * 0.1f);
    const ViewState view = camera_view_state(Vec3d(5, 5, 20), Vec3d(5, 5, 0), Vec3d(0, 1, 0), 40.0, 800, 800);
    DataCrop crop(&view, &cloud, nullptr, nullptr);
    PickImageFixture pix(800, 800);
    for (const Vec3f& c : {Vec3f(2, 2, 0), Vec3f(8, 2, 0), Vec3f(8, 8, 0), Vec3f(5, 9, 0), Vec3f(2, 8, 0)}) {
        const Vec2f f = pix.seen_at(view, c);
        crop.mouseMove(f[0], f[1]);
        crop.mousePress();
    }
    // Invoked by name on an object of the same thread, the slot runs synchronously and its work
    // falls inside the timing.
    for (auto _ : state) QMetaObject::invokeMethod(&crop, "slotEndPolygon");
    state.counters["kept"] = double(crop.preview().size());
}
BENCHMARK(BM_DataCropClose)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
