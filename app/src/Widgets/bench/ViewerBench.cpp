// The 3-D viewer's frame costs at 1280 x 720 with one million splats: a full frame (cached
// scene redrawn) against an overlay-only frame, a resize of every buffer, and the pick buffer
// rebuilt with 2,000 surface elements over the splats.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1920x1080x24" ./XolAppWidgetsBench
#include "../tests/ViewerTestScene.h"

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementObject.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "PointCloud/SpacePartition.h"
#include "PointCloud/SpacePartitioner.h"

#include <benchmark/benchmark.h>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Holds the one splat scene that the benchmarks here share, built on first use through
// benchScene() and kept until the process ends. Since state carries over from one benchmark to the
// next, BM_Resize puts the viewer size back, while the surfaces added for the pick benchmark stay
// in the scene. Each benchmark does its preparation before its timed loop, so set-up costs stay
// out of the results.
struct BenchScene
{
    BenchScene()
    {
        // Comes before any object is created, because the render object of the splat data is used
        // below without a null check.
        registerRenderObjectFactories();
        scene = std::make_unique<ViewerScene>(1280, 720);
        scene->widget->setFixedSize(1280, 720);
        CloudObject* cloud = scene->addCloud();
        DrawableSplatData* data = cloud->create_splat_data();
        const int n = 1000;
        PointData& points = data->points;
        points.resize(std::size_t(n) * std::size_t(n));
        // The three arrays must be requested before the loop, which dereferences their pointers
        // unchecked.
        points.request_points();
        points.request_normals();
        points.request_colors();
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Row by row: x = 1, y = 2 is index 2001, at position (-2.495, -2.49, 0). The grid
                // runs from -2.5 to 2.495 on both axes.
                const std::size_t i = std::size_t(y) * std::size_t(n) + std::size_t(x);
                (*points.points())[i] = Vec3f(0.005f * float(x - n / 2), 0.005f * float(y - n / 2), 0.0f);
                (*points.normals())[i] = Vec3f(0, 0, 1);
                (*points.rgb8())[i] = Vec3uc(std::uint8_t(x % 256), std::uint8_t(y % 256), 120);
            }
        SpacePartitionParams params;
        // Equal to the spacing of the grid points.
        params.base_voxel_size = 0.005f;
        params.levels = 3;
        params.cell_size = 1.0f;
        points.build_space_partition(params, false);
        ::testing::internal::CaptureStdout();
        data->update_color_table();
        scene->frame.show();
        QTest::qWaitForWindowExposed(&scene->frame);
        QTest::qWait(50);
        // uploadGL() needs a current context, so the window is shown and exposed first.
        scene->widget->makeCurrent();
        data->render_object()->uploadGL(nullptr);
        ::testing::internal::GetCapturedStdout();
        scene->viewer->setViewMode(2);
        scene->lookAt(Vec3d(0.0, 0.0, 4.0), Vec3d(0.0, 0.0, 0.0));
        // Draws one frame now, so first-use costs do not fall into a timed loop.
        scene->grab();
    }
    std::unique_ptr<ViewerScene> scene;
};

BenchScene& benchScene()
{
    static BenchScene* s = new BenchScene();
    return *s;
}

void BM_FullFrame(benchmark::State& state)
{
    ViewerScene& s = *benchScene().scene;
    for (auto _ : state) {
        // Makes the next grab draw the scene again; without it this would measure the same frame
        // as BM_OverlayOnlyFrame.
        s.viewer->slotRedrawAll();
        benchmark::DoNotOptimize(s.grab());
    }
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

void BM_OverlayOnlyFrame(benchmark::State& state)
{
    ViewerScene& s = *benchScene().scene;
    // Brings the cached scene up to date, so the first timed grab does not have to redraw it.
    s.grab();
    for (auto _ : state) benchmark::DoNotOptimize(s.grab());
}
BENCHMARK(BM_OverlayOnlyFrame)->Unit(benchmark::kMillisecond);

void BM_Resize(benchmark::State& state)
{
    ViewerScene& s = *benchScene().scene;
    s.widget->makeCurrent();
    bool wide = false;
    ::testing::internal::CaptureStdout();
    for (auto _ : state) {
        // Flipped before use, so the first pass already changes the size and none repeats the
        // previous one. The reported time averages growing and shrinking.
        wide = !wide;
        s.viewer->resize(wide ? 1920 : 1280, wide ? 1080 : 720);
    }
    // An odd number of passes ends at 1920 x 1080, so the shared viewer is set back for the
    // benchmarks that follow.
    s.viewer->resize(1280, 720);
    ::testing::internal::GetCapturedStdout();
}
BENCHMARK(BM_Resize)->Unit(benchmark::kMillisecond);

// 2,000 square surface elements (50 x 40) just above the splat plane, made the project's
// active, shown surface model (once).
void addBenchSurfaces(ViewerScene& s)
{
    // The library may call a benchmark function several times while it settles the iteration
    // count; without this flag each call would add another 2,000 elements.
    static bool added = false;
    if (added) return;
    added = true;
    AppData::register_kinds();
    auto* model = static_cast<SurfaceElementObject*>(
        s.project.data_objects.add(s.project.data_objects.createObject(SurfaceElementObjectType)));
    s.widget->makeCurrent();
    ::testing::internal::CaptureStdout();
    for (int j = 0; j < 40; ++j)
        for (int i = 0; i < 50; ++i) {
            // Centres run from -2.0 to 1.92 in x and from -1.6 to 1.52 in y. Squares of side 0.06
            // at a pitch of 0.08 leave gaps of 0.02. Element i = 25, j = 20 is centred on the
            // origin, where the camera looks, and the pick check after the benchmark relies on it.
            const double x = -2.0 + 0.08 * i, y = -1.6 + 0.08 * j, h = 0.03;
            std::shared_ptr<SurfaceElement> e;
            model->elements.create_element(e);
            merge_boundaries(*e,
                             {ConstraintVertex(Vec3d(x - h, y - h, 0.01)), ConstraintVertex(Vec3d(x + h, y - h, 0.01)),
                              ConstraintVertex(Vec3d(x + h, y + h, 0.01)), ConstraintVertex(Vec3d(x - h, y + h, 0.01))},
                             nullptr, nullptr);
            e->upload_render_object();
        }
    ::testing::internal::GetCapturedStdout();
    s.objects.set_show_active_object(2, true);
}

void BM_PickBufferWith2000Surfaces(benchmark::State& state)
{
    ViewerScene& s = *benchScene().scene;
    addBenchSurfaces(s);
    // Draws the new surfaces once before timing starts.
    s.grab();
    ::testing::internal::CaptureStdout();
    for (auto _ : state) s.viewer->slotUpdatePickBuffer();
    ::testing::internal::GetCapturedStdout();
    // The element under the view's centre must be in the surface picker.
    s.pickers[1]->pick(0.5f, 0.5f);
    if (s.pickers[1]->object_id() < 0x10000) state.SkipWithError("no surface element in the pick buffer");
}
// Goes by wall-clock time, so waiting and work done on other threads count too, not just this
// thread's CPU time.
BENCHMARK(BM_PickBufferWith2000Surfaces)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
