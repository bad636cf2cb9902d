// The ortho-photo job, whole (clip, upload, tiles, PNG files, compression), on llvmpipe:
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x1024x24" ./XolAppProcessingBench --benchmark_filter=OrthoPhoto
// Goal: 200k points into 4 tiles of 256^2 <= 2 s on 2 cores. The full size (5 M points into
// 16 tiles of 2048^2) is BM_OrthoPhotoJobFull, run by hand.
#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/Sketch2D.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "PointCloud/PointData.h"
#include "Processing/OrthoPhotoRenderer.h"
#include "Processing/Worker.h"
#include "Processing/tests/ImportTestSupport.h"
#include "Sketch/Sketch2DObject.h"
#include "Utils/Logger.h"

#include <QOffscreenSurface>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

namespace Xol {
namespace {

struct OrthoPhotoBenchQuiet
{
    Testing::QuietStdout quiet;
    int verbosity = Logging::verbosity();
    OrthoPhotoBenchQuiet() { Logging::set_verbosity(-3); }
    ~OrthoPhotoBenchQuiet() { Logging::set_verbosity(verbosity); }
};

// Args: points, tiles per side, tile dimension. The points lie at random, with random
// colours, in a 2 cm thick layer over the tiles' square (tile size = dimension x 5 mm for
// 256 pixels, x 2 mm for larger tiles).
void BM_OrthoPhotoJob(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    const int tiles = int(state.range(1));
    const int dimension = int(state.range(2));
    const double pixel = dimension <= 256 ? 0.005 : 0.002;
    const double s = pixel * dimension;

    Testing::ensureGuiApplication();
    QSurfaceFormat::setDefaultFormat(Testing::requestedFormat());
    locateShaderDirectory();
    QTemporaryDir dir;
    auto quiet = std::make_unique<OrthoPhotoBenchQuiet>();
    if (!dir.isValid() || !Testing::startImportProject(dir.filePath("site.tmf"))) {
        state.SkipWithError("cannot make a project");
        return;
    }
    Sketch2DObject::register_kind();
    AppData& project = AppData::instance();
    project.data_objects.add(project.data_objects.createObject(1));
    auto* cloud = dynamic_cast<CloudObject*>(project.data_objects.last());
    project.data_objects.setActiveDataObject(1, cloud->hash_id(), false);
    PointData& points = cloud->create_splat_data()->points;
    points.request_points();
    points.request_colors();
    points.resize(std::size_t(n));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(float(-s / 2 + 0.01), float(s * (tiles - 0.5) - 0.01));
    std::uniform_real_distribution<float> depth(-0.01f, 0.01f);
    std::uniform_int_distribution<int> channel(0, 255);
    for (std::size_t i = 0; i < points.size(); ++i) {
        (*points.points())[i] = Vec3f(across(random), across(random), depth(random));
        (*points.rgb8())[i] = Vec3uc(channel(random), channel(random), channel(random));
    }
    SplatCloudIntersection::Intersection slab;
    slab.set(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1), -0.05, 0.05, 0);

    QOffscreenSurface surface;
    surface.setFormat(QSurfaceFormat::defaultFormat());
    surface.create();
    std::size_t drawn = 0;
    for (auto _ : state) {
        auto context = std::make_shared<OffscreenContext>(&surface, QThread::currentThread());
        auto* renderer = new OrthoPhotoRenderer(context);
        context.reset();
        Worker worker(nullptr, renderer);  // deletes the renderer when the job finishes
        worker.computeOrthoPhoto(slab, SplatCloudIntersection::ColorRGB8, pixel, dimension);
        auto* sketch = dynamic_cast<Sketch2DObject*>(project.data_objects.last());
        drawn = sketch && sketch->sketch() ? sketch->sketch()->ortho_tiles.tiles().size() : 0;
    }
    quiet.reset();
    if (drawn != std::size_t(tiles * tiles))
        state.SkipWithError("the tiles were not all made (no OpenGL 4.3 context?)");
    state.counters["tiles"] = double(drawn);
    state.counters["points"] = double(n);
    Testing::dropImportProject();
}
BENCHMARK(BM_OrthoPhotoJob)->Args({200000, 2, 256})->Unit(benchmark::kMillisecond)->Iterations(3);
// Manual: the full size (minutes on llvmpipe).
BENCHMARK(BM_OrthoPhotoJob)
    ->Name("BM_OrthoPhotoJobFull")
    ->Args({5000000, 4, 2048})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace Xol
