// The import's panoramas and the existing-cloud copy:
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x1024x24" ./XolAppProcessingBench --benchmark_filter=Import
// XOL_BENCH_VERBOSE=1 shows the pipeline's timing lines; XOL_BENCH_DUMP=folder writes the
// developed sides (side<i>.ppm) and their masks (side<i>_mask.pgm) there, to compare the
// output of two builds.
// Goals: one registration position from 6 images of 4000 x 3000 into 6 x 2048^2 sides on
// llvmpipe (the renderer's request plus the reader's development) <= 3 s on 2 cores;
// copying an existing cloud of 20 M points with the store rebuilt >= 3 M points/s.
#include "CloudObject/CloudObject.h"
#include "Data/AppData.h"
#include "Data/DataObjects.h"
#include "Image/PanoramaImage.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/PointData.h"
#include "Processing/ImportPanoramaRenderer.h"
#include "Processing/ImportPanoramas.h"
#include "Processing/JobBoundary.h"
#include "Processing/PointCloudImport.h"
#include "Processing/ScanImport.h"
#include "Processing/tests/ImportPanoramaFixture.h"
#include "Processing/tests/ImportTestSupport.h"
#include "ProcessingGL/PanoramaDevelop.h"
#include "Utils/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QOffscreenSurface>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace Xol {
namespace {

// Silences the import's and the logger's output while it lives.
struct ImportPanoramaBenchQuiet
{
    Testing::QuietStdout quiet;
    int verbosity = Logging::verbosity();
    ImportPanoramaBenchQuiet() { Logging::set_verbosity(-3); }
    ~ImportPanoramaBenchQuiet() { Logging::set_verbosity(verbosity); }
};

// The developed sides and their masks as binary PNM files in `folder`.
void dumpPanoramaSides(const PanoramaImage& panorama, const QString& folder)
{
    QDir().mkpath(folder);
    for (std::size_t i = 0; i < panorama.tiles.size(); ++i) {
        const auto& tile = panorama.tiles[i];
        if (!tile || !tile->color)
            continue;
        const ColorImage& color = *tile->color;
        const int w = color.width(), h = color.height();
        QFile side(folder + QString("/side%1.ppm").arg(i));
        if (side.open(QIODevice::WriteOnly)) {
            side.write(QString("P6\n%1 %2\n255\n").arg(w).arg(h).toLatin1());
            QByteArray bytes(qsizetype(w) * h * 3, 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const Vec3f c = color.color_at(x, y);
                    for (int k = 0; k < 3; ++k)
                        bytes[(qsizetype(y) * w + x) * 3 + k] =
                            char(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
                }
            side.write(bytes);
        }
        if (!tile->mask)
            continue;
        QFile mask(folder + QString("/side%1_mask.pgm").arg(i));
        if (mask.open(QIODevice::WriteOnly)) {
            mask.write(QString("P5\n%1 %2\n255\n").arg(tile->mask->width()).arg(tile->mask->height()).toLatin1());
            mask.write(reinterpret_cast<const char*>(tile->mask->cells().data()), qsizetype(tile->mask->cells().size()));
        }
    }
}

// Args: image width (height 3/4 of it), tile size and, optionally, 1 to time the position a
// second time (a later position of an import: the renderer's stitcher has done one before).
void BM_ImportPanoramaOnePosition(benchmark::State& state)
{
    Testing::ensureGuiApplication();
    QSurfaceFormat::setDefaultFormat(Testing::requestedFormat());
    locateShaderDirectory();
    QTemporaryDir dir;
    Testing::ImportPanoramaProject project;
    project.imageSize = int(state.range(0));
    project.imageHeight = int(state.range(0)) * 3 / 4;
    Testing::FixturePosition position{"Pos0", "Aa11Bb22"};
    position.withImages = true;
    // The pipeline's own timing lines (debug level) on request.
    std::unique_ptr<ImportPanoramaBenchQuiet> quiet;
    const int verbosity = Logging::verbosity();
    if (getenv("XOL_BENCH_VERBOSE"))
        Logging::set_verbosity(1);
    else
        quiet = std::make_unique<ImportPanoramaBenchQuiet>();
    if (!dir.isValid() || !project.write(dir.filePath("reg"), {position})) {
        state.SkipWithError("cannot write the registration project");
        return;
    }
    if (!Testing::startFixturePositionImport(project.trfFile, dir.filePath("site.tmf"))) {
        state.SkipWithError("cannot read the position");
        return;
    }
    Testing::CurrentThreadPanoramaRenderer own(int(state.range(1)));
    ImportPanoramaRenderer& renderer = *own.renderer;
    if (state.range(2) != 0)
        renderer.slotProcess(0);
    bool developed = false;
    for (auto _ : state) {
        renderer.slotProcess(0);
        developed = renderer.success() && renderer.image();
        if (developed) {
            const PanoramaDevelopOptions options(0, false);
            ColorGrading grading;
            developed = stitchAndDevelop(*renderer.image(), grading, options, QString());
        }
    }
    if (developed && getenv("XOL_BENCH_DUMP"))
        dumpPanoramaSides(*renderer.image(), QString::fromLocal8Bit(getenv("XOL_BENCH_DUMP")));
    renderer.finish();
    quiet.reset();
    Logging::set_verbosity(verbosity);
    if (!developed) state.SkipWithError("no panorama developed (no OpenGL 4.3 context?)");
    state.counters["sides"] = 6;
    Testing::dropImportProject();
    importTasks() = ImportTaskList();
}
BENCHMARK(BM_ImportPanoramaOnePosition)->Args({1000, 256, 0})->Unit(benchmark::kMillisecond)->Iterations(1);
// Manual: the goal's sizes (minutes on a loaded llvmpipe), for the first position of an import
// and for a later one.
BENCHMARK(BM_ImportPanoramaOnePosition)
    ->Name("BM_ImportPanoramaOnePositionFull")
    ->Args({4000, 2048, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ImportPanoramaOnePosition)
    ->Name("BM_ImportPanoramaNextPositionFull")
    ->Args({4000, 2048, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A box room of about n points, 10 x 8 x 3 m.
std::shared_ptr<PointData> importPanoramaBenchRoom(std::int64_t n)
{
    const double area = 2.0 * (10.0 * 8.0 + 10.0 * 3.0 + 8.0 * 3.0);
    const double step = std::sqrt(area / double(n));
    auto cloud = std::make_shared<PointData>();
    cloud->request_points();
    cloud->request_colors();
    std::vector<Vec3f> points;
    points.reserve(size_t(n) + size_t(n) / 10);
    const double size[3] = {10.0, 8.0, 3.0};
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        const int nu = int(size[u] / step), nv = int(size[v] / step);
        for (const double level : {0.0, size[axis]})
            for (int i = 0; i < nu; ++i)
                for (int j = 0; j < nv; ++j) {
                    Vec3d p;
                    p[axis] = level;
                    p[u] = (i + 0.5) * step;
                    p[v] = (j + 0.5) * step;
                    points.emplace_back(float(p[0]), float(p[1]), float(p[2]));
                }
    }
    cloud->resize(points.size());
    std::copy(points.begin(), points.end(), cloud->points()->begin());
    for (auto& c : *cloud->rgb8()) c = Vec3uc(200, 180, 160);
    return cloud;
}

// Arg: points of the existing cloud (spacing 0.005 -> 0.01: the store is rebuilt).
void BM_ImportCopyExistingCloud(benchmark::State& state)
{
    Testing::prepareImportRun();
    QTemporaryDir dir;
    const QString generated = dir.filePath("Site.data/Generated");
    QDir().mkpath(generated);
    auto objects = std::make_shared<DataObjects>();
    objects->setBaseDirectory(generated);
    std::unique_ptr<DataObject> entry = objects->createObject(1);
    auto& existing = dynamic_cast<CloudObject&>(*entry);
    existing.sampling_size = 0.005;
    const QString hash = existing.hash_id();
    objects->add(std::move(entry));
    std::size_t points = 0;
    {
        ImportPanoramaBenchQuiet quiet;
        const auto cloud = importPanoramaBenchRoom(state.range(0));
        points = cloud->size();
        if (!PointDataIO::save_point_data(*cloud, (generated + "/" + hash + ".bin").toStdString())) {
            state.SkipWithError("cannot write the existing cloud");
            return;
        }
    }
    int run = 0;
    bool copied = true;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<ImportPanoramaBenchQuiet> quiet = std::make_unique<ImportPanoramaBenchQuiet>();
        Testing::startImportProject(dir.filePath(QString("new%1/new.tmf").arg(run++)));
        ImportParameters& parameters = importParameters();
        parameters.existingObjects = objects;
        parameters.pointCloudHash = hash;
        parameters.pointSpacing = 0.01;
        parameters.projectVoxelSize = 1.0;
        state.ResumeTiming();
        std::unique_ptr<DataObject> entry = existingCloudCopyEntry();
        auto* cloud = static_cast<CloudObject*>(entry.get());
        if (!entry) copied = false;
        else
            joinActiveJobEntry(nullptr, std::move(entry),
                               [&copied, cloud](bool saved) { copied = saved && copyExistingPointCloud(*cloud) && copied; });
        state.PauseTiming();
        Testing::dropImportProject();
        quiet.reset();
        state.ResumeTiming();
    }
    if (!copied) state.SkipWithError("the copy failed");
    state.counters["points"] = double(points);
    state.counters["points/s"] = benchmark::Counter(double(points) * double(state.iterations()), benchmark::Counter::kIsRate);
    importParameters().resetPageChoices();
}
BENCHMARK(BM_ImportCopyExistingCloud)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
// Manual: the goal's size.
BENCHMARK(BM_ImportCopyExistingCloud)
    ->Name("BM_ImportCopyExistingCloud20M")
    ->Arg(20000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace Xol
