// Undo records and the DXF export of surface models at project sizes: pushState of a
// 2,000-element model should stay under 30 ms, the DXF drawing of 5,000 elements under 2 s.

#include "Data/AppData.h"
#include "Data/RenderObjectFactory.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementObject.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <iostream>
#include <sstream>

using namespace Xol;

namespace {

// Rectangles in a grid of z = 0 planes, each element a quad with a hole-free boundary.
void fill_model(SurfaceElementObject& model, int count)
{
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<SurfaceElement> e;
        model.elements.create_element(e);
        const double x = 2.0 * (i % 100), y = 2.0 * (i / 100);
        merge_boundaries(*e,
                         {ConstraintVertex(Vec3d(x, y, 0)), ConstraintVertex(Vec3d(x + 1, y, 0)),
                          ConstraintVertex(Vec3d(x + 1, y + 1, 0.5)), ConstraintVertex(Vec3d(x, y + 1, 0.5))},
                         nullptr, nullptr);
    }
}

// Standard output muted while alive (pushState reports every push).
struct Mute
{
    Mute() : old(std::cout.rdbuf(sink.rdbuf())) {}
    ~Mute() { std::cout.rdbuf(old); }
    std::ostringstream sink;
    std::streambuf* old;
};

void BM_PushStateOf2000Elements(benchmark::State& state)
{
    AppData data;
    data.data_objects.add(std::make_unique<SurfaceElementObject>("SURFACE01"));
    fill_model(*static_cast<SurfaceElementObject*>(data.data_objects.active_surfaces), 2000);
    Mute mute;
    for (auto _ : state) {
        data.pushState();
        benchmark::DoNotOptimize(data.undo_list.size());
    }
}
BENCHMARK(BM_PushStateOf2000Elements)->Unit(benchmark::kMillisecond);

void BM_DxfExportOf5000Elements(benchmark::State& state)
{
    SurfaceElementObject model("SURFACE01");
    model.name = "Bench";
    fill_model(model, 5000);
    QTemporaryDir dir;
    ExportTransform options;
    options.file_name = dir.filePath("model.dxf");
    Mute mute;
    for (auto _ : state)
        benchmark::DoNotOptimize(model.export_dxf(options, nullptr));
}
BENCHMARK(BM_DxfExportOf5000Elements)->Unit(benchmark::kMillisecond);

}  // namespace
