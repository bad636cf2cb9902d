// Import stage 1 over eight structured E57 scans (scaled-integer xyz at 0.1 mm, intensity,
// 8-bit colours; 8 x 1.25 M = 10 M points, or 8 x 125 k = 1 M for a quick run) placed side by
// side, with 1, 2 and 4 reader threads: points per second (the stage's fixed one-second pause
// before merging left out), the peak resident memory of the stage, the readers' share of
// time spent waiting for the file lock before reading and their share inside the store's
// add (binning, its own wait for the lock, chunk writes). Goal: at least 2 M points/s on 2
// cores and 3.5 M on 4; peak memory within readers x one scan + previews + 20 %.
//   XolAppProcessingBench --benchmark_filter=BM_ImportStageOne
#include "Data/AppData.h"
#include "Geometry/Matrix4x4.h"
#include "PointCloud/PointData.h"
#include "Processing/PointCloudImport.h"
#include "Processing/ScanImport.h"
#include "Processing/Worker.h"
#include "Processing/tests/ImportTestSupport.h"
#include "Processing/tests/WorkerJobRun.h"
#include "Utils/Logger.h"
#include "e57/bench/E57BenchFile.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace Xol {
namespace {

constexpr int kScanImportBenchScans = 8;

// Peak resident memory since the last reset, in bytes (VmHWM); 0 when unknown.
double scanImportBenchPeakRss()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
    return 0.0;
}

// Starts a new peak-memory measurement (the kernel's reset of VmHWM).
void scanImportBenchResetPeakRss()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// The eight scans of `rows` x `columns` points, generated once and kept beside the other E57
// benchmark files; empty when one cannot be written.
QStringList scanImportBenchFiles(std::uint32_t rows, std::uint32_t columns)
{
    QStringList files;
    for (int i = 0; i < kScanImportBenchScans; ++i) {
        const std::string name = "xol_import_scan" + std::to_string(i) + "_" + std::to_string(rows) + "x" +
                                 std::to_string(columns) + ".e57";
        const std::string path = e57bench::benchFilePath(name.c_str());
        if (!e57bench::makeGridScan(path, rows, columns)) return {};
        files << QString::fromStdString(path);
    }
    return files;
}

void BM_ImportStageOne(benchmark::State& state)
{
    Testing::QuietImportBench quiet;
    Testing::prepareImportRun();
    const std::uint32_t rows = std::uint32_t(state.range(0)), columns = std::uint32_t(state.range(1));
    const QStringList files = scanImportBenchFiles(rows, columns);
    if (files.size() != kScanImportBenchScans) {
        state.SkipWithError("cannot write the scans");
        return;
    }
    const double points = double(rows) * double(columns) * kScanImportBenchScans;
    const int readers = int(state.range(2));
    double seconds = 0.0, peak = 0.0, waitShare = 0.0, storeShare = 0.0, previewPoints = 0.0;
    bool ok = false;
    for (auto _ : state) {
        QTemporaryDir folder;
        if (!Testing::startImportProject(folder.filePath("bench.tmf"))) {
            state.SkipWithError("cannot create the project");
            return;
        }
        // The page's defaults as an import applies them (3 m cells in the import store).
        importParameters().updateProcessingParameters();
        importParameters().inputFiles = files;
        createImportTasks(importTasks());
        // The scans stand side by side (their grids span +-100 m), as a registered survey.
        for (size_t t = 0; t < importTasks().tasks.size(); ++t)
            importTasks().tasks[t].set_pose(Matrix4x4::translation(Vec3d(250.0 * double(t), 0.0, 0.0)));
        std::int64_t waitNs = 0, storeNs = 0, taskNs = 0;
        scanImportBenchResetPeakRss();
        const auto start = std::chrono::steady_clock::now();
        Testing::JobRun job(
            [readers, &waitNs, &storeNs, &taskNs](Worker& w) {
                w.setReaderLimit(readers);
                QObject::connect(
                    &w, &Worker::finished, &w,
                    [&w, &waitNs, &storeNs, &taskNs] {
                        waitNs = w.readQueue().ioWaitNs;
                        storeNs = w.readQueue().storeNs;
                        taskNs = w.readQueue().taskNs;
                    },
                    Qt::DirectConnection);
                w.readPointClouds();
            },
            nullptr, nullptr, 3600000);
        // The stage waits one second before merging; that pause is not reading.
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - 1.0;
        state.SetIterationTime(seconds);
        peak = scanImportBenchPeakRss();
        waitShare = taskNs > 0 ? double(waitNs) / double(taskNs) : 0.0;
        storeShare = taskNs > 0 ? double(storeNs) / double(taskNs) : 0.0;
        ok = job.results == std::vector<int>{0} && importTasks().tasks.size() == size_t(kScanImportBenchScans);
        if (ScanImportData* data = importData(AppData::instance()))
            previewPoints = data->thumbnail ? double(data->thumbnail->size()) : 0.0;
        Testing::dropImportProject();
    }
    if (!ok) state.SkipWithError("import stage 1 failed");
    state.counters["points"] = points;
    state.counters["Mpoints_per_s"] = seconds > 0.0 ? points / seconds * 1e-6 : 0.0;
    state.counters["peak_rss_MB"] = peak * 1e-6;
    state.counters["io_wait_share"] = waitShare;
    state.counters["store_share"] = storeShare;
    state.counters["thumbnail_points"] = previewPoints;
}
// rows, columns per scan (8 scans), readers: 1 M and 10 M points.
BENCHMARK(BM_ImportStageOne)
    ->ArgsProduct({{250}, {500}, {1, 2, 4}})
    ->ArgsProduct({{1000}, {1250}, {1, 2, 4}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The thumbnail's top view over the previews of a stage (500 k points: walls of a 10 x 8 x 3 m
// room at 1 cm cells, side-facing normals), as stage 1 adds it on the Worker's thread after
// its pause. Goal: at most 40 ms wall on 4 cores.
void BM_ThumbnailTopView(benchmark::State& state)
{
    PointData previews;
    previews.request_points();
    previews.request_colors();
    previews.request_normals();
    const size_t n = 500000;
    previews.resize(n);
    std::uint32_t seed = 7u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (size_t i = 0; i < n; ++i) {
        const float t = next() * 36.0f, z = next() * 3.0f;
        // Around the four walls, 10 + 8 + 10 + 8 m.
        Vec3f p = t < 10.0f ? Vec3f(t, 0.0f, z)
                  : t < 18.0f ? Vec3f(10.0f, t - 10.0f, z)
                  : t < 28.0f ? Vec3f(28.0f - t, 8.0f, z)
                              : Vec3f(0.0f, 36.0f - t, z);
        (*previews.points())[i] = p;
        (*previews.rgb8())[i] = Vec3uc(128, 128, 128);
        (*previews.normals())[i] = Vec3f(1.0f, 0.0f, 0.0f);
    }
    for (auto _ : state) {
        state.PauseTiming();
        PointData thumbnail = previews;
        state.ResumeTiming();
        addThumbnailTopView(thumbnail, 0.01);
        benchmark::DoNotOptimize(thumbnail.size());
        state.counters["top_view_points"] = double(thumbnail.size() - n);
    }
}
BENCHMARK(BM_ThumbnailTopView)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
}  // namespace Xol
