// Uploads of the modelled elements' sets on the current driver (llvmpipe under Xvfb):
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./XolRenderObjectsBench
// Goals: 1,000 measurements <= 300 ms; the sets of 2,000 surface elements <= 200 ms.
#include "Data/Measurements.h"
#include "Data/RenderObjectFactory.h"
#include "Data/SurfaceElement.h"
#include "OpenGL/GLContextMap.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "RenderObjects/ModelRenderObjects.h"

#include <QOffscreenSurface>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Precondition of both benchmarks: makes the shared context current and registers the model
// factories before an item is created. On false the run is already marked as skipped with an
// error, so the caller has to return before its timing loop.
bool glReady(benchmark::State& state)
{
    GLTestContext& context = mainContext();
    if (!context.isValid() || !GLContextMap::instance().makeCurrent(context.surface())) {
        state.SkipWithError("no OpenGL 4.3 context (run under xvfb-run)");
        return false;
    }
    registerModelRenderObjectFactories();
    return true;
}

void BM_UploadThousandMeasurements(benchmark::State& state)
{
    if (!glReady(state))
        return;
    // The kinds rotate with i % 4, so the list holds 250 of each, 0.1 apart along x. Building it
    // here keeps construction out of the timed loop.
    std::vector<std::shared_ptr<MeasurementBase>> all;
    for (int i = 0; i < 1000; ++i) {
        const double x = i * 0.1;
        switch (i % 4) {
        case 0: {
            auto m = std::make_shared<MeasurementPointPoint>(0x30000 + i);
            m->point_1 = Vec3d(x, 0, 0);
            m->point_2 = Vec3d(x, 1, 0.5);
            all.push_back(m);
            break;
        }
        case 1: {
            auto m = std::make_shared<MeasurementPointPlane>(0x30000 + i);
            m->point = Vec3d(x, 0, 2);
            all.push_back(m);
            break;
        }
        case 2: {
            auto m = std::make_shared<MeasurementPointLine>(0x30000 + i);
            m->point = Vec3d(x, 2, 0);
            all.push_back(m);
            break;
        }
        default: {
            auto m = std::make_shared<MeasurementAngle>(0x30000 + i);
            m->vertex = Vec3d(x, 0, 0);
            m->point_1 = Vec3d(x + 1, 0, 0);
            m->point_2 = Vec3d(x, 1, 0);
            all.push_back(m);
            break;
        }
        }
    }
    for (auto _ : state) {
        for (const auto& m : all) m->render_object()->uploadGL(nullptr);
        // GL calls may return before the work is done; glFinish waits for it, so the wall-clock
        // time covers the uploads themselves and not just their queuing.
        currentGLFunctions->glFinish();
    }
}
BENCHMARK(BM_UploadThousandMeasurements)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UploadTwoThousandSurfaceSets(benchmark::State& state)
{
    if (!glReady(state))
        return;
    // Held by pointer so that an element keeps its address when the vector grows.
    std::vector<std::unique_ptr<SurfaceElement>> elements;
    for (int i = 0; i < 2000; ++i) {
        auto e = std::make_unique<SurfaceElement>(0x10000 + i);
        // Lays unit squares on a grid of 50 columns and 40 rows with spacing 2: i = 1999 lands at
        // x = 98, y = 78. Each square is planar, rising from 0 to 0.5 along y.
        const double x = 2.0 * (i % 50), y = 2.0 * (i / 50);
        merge_boundaries(*e,
                         {ConstraintVertex(Vec3d(x, y, 0)), ConstraintVertex(Vec3d(x + 1, y, 0)),
                          ConstraintVertex(Vec3d(x + 1, y + 1, 0.5)), ConstraintVertex(Vec3d(x, y + 1, 0.5))},
                         nullptr, nullptr);
        elements.push_back(std::move(e));
    }
    for (auto _ : state) {
        for (const auto& e : elements) e->render_object()->uploadGL(nullptr);
        currentGLFunctions->glFinish();
    }
}
BENCHMARK(BM_UploadTwoThousandSurfaceSets)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
