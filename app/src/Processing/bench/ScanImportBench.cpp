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

}  // namespace
}  // namespace Xol
