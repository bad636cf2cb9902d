// The side panel and the surface slot on large projects: the rebuild of the data tree with
// 1,000 data objects and 200 assets (goal < 100 ms), and slotAddNewSurface with its refresh
// sequence on a model of 2,000 elements (goal <= 50 ms). The project has no file, so the
// save step returns at once.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1920x1080x24" ./XolAppMainBench --benchmark_filter=SidePanel
#include "BenchMainWindow.h"

#include "Data/ClipPlanesAsset.h"
#include "Data/CleanupAssets.h"
#include "Data/SceneViewAsset.h"
#include "Data/SurfaceElementObject.h"

#include <benchmark/benchmark.h>

using namespace Xol;
using namespace Xol::Testing;

namespace {

const int kSpObjects = qEnvironmentVariableIsSet("SP_OBJECTS") ? qEnvironmentVariableIntValue("SP_OBJECTS") : 1000;

MainWindow& sp_window() { return benchMainWindow(); }

ConstraintVertexVec sp_square(double x, double y, double z, double s)
{
    return {ConstraintVertex(Vec3d(x, y, z)), ConstraintVertex(Vec3d(x + s, y, z)),
            ConstraintVertex(Vec3d(x + s, y + s, z)), ConstraintVertex(Vec3d(x, y + s, z))};
}

void BM_SidePanelRebuild(benchmark::State& state)
{
    MainWindow& w = sp_window();
    AppData& project = AppData::instance();
    project.clear();
    for (int i = 0; i < kSpObjects; ++i) {
        const int type = i % 3 == 0 ? SurfaceElementObjectType : i % 3 == 1 ? ScenePointObjectType : MeasurementsObjectType;
        project.data_objects.add(project.data_objects.createObject(type));
    }
    for (int i = 0; i < kSpObjects / 20; ++i) {
        project.clip_planes.add(std::make_shared<ClipPlanesAsset>());
        project.cleanups.add(std::make_shared<AppDataCleanupAsset>());
        project.scene_views.add(std::make_shared<SceneViewAsset>());
    }
    for (int i = 0; i < 47; ++i) project.constructions.add(std::make_shared<ConstructionPlane>());
    testing::internal::CaptureStdout();
    for (auto _ : state) {
        w.slotUpdateSceneWidget();
        // The rows of the previous rebuild go once the event loop runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    testing::internal::GetCapturedStdout();
    project.clear();
    w.slotUpdateSceneWidget();
}
BENCHMARK(BM_SidePanelRebuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SidePanelAddNewSurface(benchmark::State& state)
{
    MainWindow& w = sp_window();
    AppData& project = AppData::instance();
    project.clear();
    auto* model = static_cast<SurfaceElementObject*>(
        project.data_objects.add(project.data_objects.createObject(SurfaceElementObjectType)));
    for (int i = 0; i < 2000; ++i) {
        std::shared_ptr<SurfaceElement> e;
        model->elements.create_element(e);
        merge_boundaries(*e, sp_square((i % 50) * 2.0, (i / 50) * 2.0, 0.0, 1.0), nullptr, nullptr);
    }
    w.slotUpdateSceneWidget();
    testing::internal::CaptureStdout();
    int k = 0;
    for (auto _ : state) {
        w.slotAddNewSurface(sp_square(k * 2.0, 200.0, 1.0, 1.0));
        ++k;
    }
    testing::internal::GetCapturedStdout();
    project.clear();
    w.slotUpdateSceneWidget();
}
BENCHMARK(BM_SidePanelAddNewSurface)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
