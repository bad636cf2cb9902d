// Both import stages over a synthetic room (10 x 8 x 3 m, four E57 scans) with 1, 2 and 4
// processor threads: points per second of stage 1 + stage 2 and the share of processor time
// spent waiting for another processor's normal estimation (none since the processors estimate
// side by side; goal: at least 0.7 M points/s on 2 cores, 1.2 M on 4). BM_ImportRegions adds the region job on the result.
//   XolAppProcessingBench --benchmark_filter=BM_Import
#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "PointCloud/IO/E57Writer.h"
#include "PointCloud/PointData.h"
#include "PointCloud/VSARegionGraph.h"
#include "Processing/PointCloudImport.h"
#include "Processing/ScanImport.h"
#include "Processing/Worker.h"
#include "Processing/tests/ImportTestSupport.h"
#include "Processing/tests/WorkerJobRun.h"
#include "Utils/Logger.h"

#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace Xol {
namespace {

// Four scans of the room's walls, n points in all, written once per size.
struct StagesBenchInput
{
    std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
    QStringList files;
    size_t points = 0;
};

StagesBenchInput& stagesBenchInput(size_t n)
{
    static std::map<size_t, StagesBenchInput> inputs;
    StagesBenchInput& input = inputs[n];
    if (!input.files.isEmpty()) return input;
    // The scanner (the origin of scans without pose) stands inside the room.
    const double lo[3] = {-5.0, -4.0, -1.5}, hi[3] = {5.0, 4.0, 1.5};
    const double area = 2.0 * (10.0 * 8.0 + 10.0 * 3.0 + 8.0 * 3.0);
    const double step = std::sqrt(area / double(n));
    std::vector<Vec3f> scans[4];
    std::uint32_t seed = 7u;
    size_t k = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        const int nu = int((hi[u] - lo[u]) / step), nv = int((hi[v] - lo[v]) / step);
        for (const double level : {lo[axis], hi[axis]})
            for (int i = 0; i < nu; ++i)
                for (int j = 0; j < nv; ++j) {
                    seed = seed * 1664525u + 1013904223u;
                    Vec3f p;
                    p[axis] = float(level + (double(seed >> 8) / double(1u << 24) - 0.5) * 0.002);
                    p[u] = float(lo[u] + (i + 0.5) * step);
                    p[v] = float(lo[v] + (j + 0.5) * step);
                    scans[k++ % 4].push_back(p);
                }
    }
    for (int s = 0; s < 4; ++s) {
        PointData scan;
        scan.request_points();
        const size_t count = scans[s].size();
        scan.resize(count);
        std::copy(scans[s].begin(), scans[s].end(), scan.points()->begin());
        std::vector<Vec3f>().swap(scans[s]);
        const QString path = input.dir->filePath(QString("room%1.e57").arg(s));
        E57Writer writer;
        if (!writer.open(path.toStdString(), false) || !writer.add_cloud(scan) || !writer.close()) return input;
        input.files << path;
        input.points += count;
    }
    return input;
}

struct StagesBenchRun
{
    double seconds = 0.0;
    double stageOne = 0.0;
    double stageTwo = 0.0;
    size_t projectPoints = 0;
    bool ok = false;
};

// A fresh project, stage 1 and stage 2 with at most `processors` processor threads.
StagesBenchRun runStages(const StagesBenchInput& input, int processors, const QString& folder)
{
    StagesBenchRun run;
    if (!Testing::startImportProject(folder + "/bench.tmf")) return run;
    ImportParameters& parameters = importParameters();
    parameters.pointSpacing = 0.015;
    parameters.updateProcessingParameters();
    parameters.inputFiles = input.files;
    createImportTasks(importTasks());

    const auto start = std::chrono::steady_clock::now();
    Testing::JobRun one([](Worker& w) { w.readPointClouds(); }, nullptr, nullptr, 3600000);
    const auto between = std::chrono::steady_clock::now();
    Testing::JobRun two(
        [processors](Worker& w) {
            w.setProcessorLimit(processors);
            w.processChunks();
        },
        nullptr, nullptr, 3600000);
    const auto end = std::chrono::steady_clock::now();
    run.stageOne = std::chrono::duration<double>(between - start).count();
    run.stageTwo = std::chrono::duration<double>(end - between).count();
    run.seconds = run.stageOne + run.stageTwo;
    run.ok = one.results == std::vector<int>{0} && two.results == std::vector<int>{3};
    if (CloudObject* cloud = activeProjectCloud(AppData::instance()))
        if (cloud->splat_data()) run.projectPoints = cloud->splat_data()->points.size();
    return run;
}

// The input of n points, or null (with the benchmark marked failed) when it cannot be written.
const StagesBenchInput* stagesBenchStart(benchmark::State& state, size_t n)
{
    Testing::prepareImportRun();
    const StagesBenchInput& input = stagesBenchInput(n);
    if (input.files.size() == 4) return &input;
    state.SkipWithError("cannot write the scans");
    return nullptr;
}

void BM_ImportBothStages(benchmark::State& state)
{
    Testing::QuietImportBench quiet;
    const StagesBenchInput* start = stagesBenchStart(state, size_t(state.range(0)));
    if (!start) return;
    const StagesBenchInput& input = *start;
    StagesBenchRun run;
    for (auto _ : state) {
        QTemporaryDir folder;
        run = runStages(input, int(state.range(1)), folder.path());
        state.SetIterationTime(run.seconds);
        Testing::dropImportProject();
    }
    if (!run.ok) state.SkipWithError("an import stage failed");
    state.counters["points"] = double(input.points);
    state.counters["Mpoints_per_s"] = run.seconds > 0.0 ? double(input.points) / run.seconds * 1e-6 : 0.0;
    state.counters["stage1_s"] = run.stageOne;
    state.counters["stage2_s"] = run.stageTwo;
    state.counters["project_points"] = double(run.projectPoints);
}
BENCHMARK(BM_ImportBothStages)
    ->ArgsProduct({{1000000, 10000000}, {1, 2, 4}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_ImportRegions(benchmark::State& state)
{
    Testing::QuietImportBench quiet;
    const StagesBenchInput* start = stagesBenchStart(state, size_t(state.range(0)));
    if (!start) return;
    const StagesBenchInput& input = *start;
    size_t regions = 0;
    bool ok = false;
    for (auto _ : state) {
        QTemporaryDir folder;
        state.PauseTiming();
        const StagesBenchRun stages = runStages(input, 4, folder.path());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        Testing::JobRun job([](Worker& w) { w.computeRegions(); }, nullptr, nullptr, 3600000);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ok = stages.ok && job.results == std::vector<int>{4};
        if (CloudObject* cloud = activeProjectCloud(AppData::instance()))
            if (cloud->splat_data() && cloud->splat_data()->region_graph())
                regions = cloud->splat_data()->region_graph()->nodes.size();
        Testing::dropImportProject();
    }
    if (!ok) state.SkipWithError("the region job failed");
    state.counters["regions"] = double(regions);
}
BENCHMARK(BM_ImportRegions)->Arg(1000000)->Arg(10000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace Xol
