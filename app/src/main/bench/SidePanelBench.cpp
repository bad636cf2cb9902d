// The side panel and the surface slot on large projects: the rebuild of the data tree with
// 1,000 data objects, 150 assets and 47 construction planes (goal < 100 ms), once over the rows
// of an earlier rebuild and once from an empty tree as on opening a project, and
// slotAddNewSurface with its refresh sequence on a model of 2,000 elements (goal <= 50 ms).
// Each timed pass includes the events the rebuild leaves to the event loop (deletions,
// polishing, layouts). The project has no file, so the save step returns at once.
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

void sp_fill_project()
{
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
}

// The work a rebuild hands to the event loop: rows to delete, widgets to polish and lay out.
void sp_settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
}

// An empty tree, as a freshly opened window has: the rows of the project's rebuild are
// removed and deleted.
void sp_empty_tree(MainWindow& w)
{
    w.mp_app_data_tree->clear_items();
    sp_settle();
}

void sp_clear_project(MainWindow& w)
{
    AppData::instance().clear();
    w.slotUpdateSceneWidget();
    sp_settle();
}

// Rebuilds over the rows of the previous one: one untimed rebuild first makes the rows.
void BM_SidePanelRebuild(benchmark::State& state)
{
    MainWindow& w = sp_window();
    sp_fill_project();
    testing::internal::CaptureStdout();
    w.slotUpdateSceneWidget();
    sp_settle();
    for (auto _ : state) {
        w.slotUpdateSceneWidget();
        sp_settle();
    }
    testing::internal::GetCapturedStdout();
    sp_clear_project(w);
}
BENCHMARK(BM_SidePanelRebuild)->Unit(benchmark::kMillisecond)->Iterations(5);

// The build of every row into an empty tree (the first rebuild after a project is opened).
void BM_SidePanelFirstBuild(benchmark::State& state)
{
    MainWindow& w = sp_window();
    sp_fill_project();
    testing::internal::CaptureStdout();
    for (auto _ : state) {
        state.PauseTiming();
        sp_empty_tree(w);
        state.ResumeTiming();
        w.slotUpdateSceneWidget();
        sp_settle();
    }
    testing::internal::GetCapturedStdout();
    sp_clear_project(w);
}
BENCHMARK(BM_SidePanelFirstBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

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
    sp_clear_project(w);
}
BENCHMARK(BM_SidePanelAddNewSurface)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
