// Both import stages over a synthetic room (10 x 8 x 3 m, four E57 scans) with 1, 2 and 4
// reader and processor threads: points per second of stage 1 + stage 2 and of each stage on
// its own (goal: at least 0.7 M points/s on 2 cores, 1.2 M on 4). BM_ImportRegions adds the
// region job on the result. BM_ImportAllStages runs reading, processing and regions over the
// room in eight files with four readers and four processors, as the window does (the 10 M
// case is for a manual run: --benchmark_filter=BM_ImportAllStages/10000000). Stage times
// include each stage's one-second pause before it finishes; the cpu_s counters are the
// process's user + system time of the stage (all threads). BM_ImportAllStages's peak_MB is the
// process's peak resident set from the start of the import to the end of the region job.
// BM_ImportScale runs the same at building scale (30 M and 60 M points of a room three times
// as long every way) with the peak memory of every phase.
//   XolAppProcessingBench --benchmark_filter=BM_Import
#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "PointCloud/IO/E57Writer.h"
#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/PointData.h"
#include "PointCloud/PointDataOOC.h"
#include "PointCloud/VSARegionGraph.h"
#include "PointCloud/bench/BenchRoom.h"
#include "Processing/PointCloudImport.h"
#include "Processing/ScanImport.h"
#include "Processing/Worker.h"
#include "Processing/tests/ImportTestSupport.h"
#include "Processing/tests/WorkerJobRun.h"
#include "Utils/Logger.h"
#include "Utils/MemoryInfo.h"

#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Xol {
namespace {

// Scans of the room's walls (every edge `roomScale` times the bench room's), n points in all
// over `files` files, written once per size.
struct StagesBenchInput
{
    std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
    QStringList files;
    size_t points = 0;
};

StagesBenchInput& stagesBenchInput(size_t n, int files, int roomScale = 1)
{
    static std::map<std::tuple<size_t, int, int>, StagesBenchInput> inputs;
    StagesBenchInput& input = inputs[{n, files, roomScale}];
    if (!input.files.isEmpty()) return input;
    // The scanner (the origin of scans without pose) stands inside the room.
    std::vector<std::vector<Vec3f>> scans(static_cast<size_t>(files));
    size_t k = 0;
    forEachRoomPoint(
        n, [&](const Vec3f& p) { scans[k++ % size_t(files)].push_back(p); }, double(roomScale));
    for (int s = 0; s < files; ++s) {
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

// User + system time of the whole process so far, in seconds.
double stagesBenchCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct StagesBenchRun
{
    double seconds = 0.0;
    double stageOne = 0.0;
    double stageTwo = 0.0;
    double cpuOne = 0.0;
    double cpuTwo = 0.0;
    size_t projectPoints = 0;
    bool ok = false;
};

// A fresh project, stage 1 and stage 2 with at most `threads` reader and processor threads;
// `betweenStages`, when given, is called once stage 1 has ended.
StagesBenchRun runStages(const StagesBenchInput& input, int threads, const QString& folder,
                         const std::function<void()>& betweenStages = {})
{
    StagesBenchRun run;
    if (!Testing::startImportProject(folder + "/bench.tmf")) return run;
    ImportParameters& parameters = importParameters();
    parameters.pointSpacing = 0.015;
    parameters.updateProcessingParameters();
    parameters.inputFiles = input.files;
    createImportTasks(importTasks());

    const double cpuStart = stagesBenchCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    Testing::JobRun one(
        [threads](Worker& w) {
            w.setReaderLimit(threads);
            w.readPointClouds();
        },
        nullptr, nullptr, 3600000);
    if (betweenStages) betweenStages();
    const auto between = std::chrono::steady_clock::now();
    const double cpuBetween = stagesBenchCpuSeconds();
    Testing::JobRun two(
        [threads](Worker& w) {
            w.setProcessorLimit(threads);
            w.processChunks();
        },
        nullptr, nullptr, 3600000);
    const auto end = std::chrono::steady_clock::now();
    run.cpuOne = cpuBetween - cpuStart;
    run.cpuTwo = stagesBenchCpuSeconds() - cpuBetween;
    run.stageOne = std::chrono::duration<double>(between - start).count();
    run.stageTwo = std::chrono::duration<double>(end - between).count();
    run.seconds = run.stageOne + run.stageTwo;
    run.ok = one.results == std::vector<int>{0} && two.results == std::vector<int>{3};
    if (CloudObject* cloud = activeProjectCloud(AppData::instance()))
        if (cloud->splat_data()) run.projectPoints = cloud->splat_data()->points.size();
    return run;
}

// The input of n points, or null (with the benchmark marked failed) when it cannot be written.
const StagesBenchInput* stagesBenchStart(benchmark::State& state, size_t n, int files = 4, int roomScale = 1)
{
    Testing::prepareImportRun();
    const StagesBenchInput& input = stagesBenchInput(n, files, roomScale);
    if (input.files.size() == files) return &input;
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
    state.counters["read_Mpoints_per_s"] = run.stageOne > 0.0 ? double(input.points) / run.stageOne * 1e-6 : 0.0;
    state.counters["process_Mpoints_per_s"] = run.stageTwo > 0.0 ? double(input.points) / run.stageTwo * 1e-6 : 0.0;
    state.counters["stage1_cpu_s"] = run.cpuOne;
    state.counters["stage2_cpu_s"] = run.cpuTwo;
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
    double seconds = 0.0, cpu = 0.0;
    bool ok = false;
    for (auto _ : state) {
        QTemporaryDir folder;
        state.PauseTiming();
        const StagesBenchRun stages = runStages(input, 4, folder.path());
        state.ResumeTiming();
        const double cpuStart = stagesBenchCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        Testing::JobRun job([](Worker& w) { w.computeRegions(); }, nullptr, nullptr, 3600000);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu = stagesBenchCpuSeconds() - cpuStart;
        state.SetIterationTime(seconds);
        ok = stages.ok && job.results == std::vector<int>{4};
        if (CloudObject* cloud = activeProjectCloud(AppData::instance()))
            if (cloud->splat_data() && cloud->splat_data()->region_graph())
                regions = cloud->splat_data()->region_graph()->nodes.size();
        Testing::dropImportProject();
    }
    if (!ok) state.SkipWithError("the region job failed");
    state.counters["regions"] = double(regions);
    state.counters["regions_cpu_s"] = cpu;
    state.counters["regions_Mpoints_per_s"] = seconds > 0.0 ? double(input.points) / seconds * 1e-6 : 0.0;
}
BENCHMARK(BM_ImportRegions)->Arg(1000000)->Arg(10000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// An order-free digest of the regions: every region point's position with its region's number.
// Equal digests for equal input and thread counts tell that the regions came out the same.
double regionDigest(const PointData& points, const VSARegionGraph& graph)
{
    const std::vector<Vec3f>* positions = points.points();
    if (!positions) return 0.0;
    auto mix = [](std::uint64_t x) {
        x += 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    };
    std::uint64_t sum = 0;
    for (size_t r = 0; r < graph.nodes.size(); ++r)
        for (const std::uint64_t i : graph.nodes[r]->points) {
            if (i >= positions->size()) continue;
            std::uint32_t bits[3];
            std::memcpy(bits, &(*positions)[i], sizeof(bits));
            sum += mix(mix(mix(bits[0]) ^ bits[1]) ^ bits[2] ^ (std::uint64_t(r) << 32));
        }
    return double(sum % 999983);
}

// A digest of the graph itself: every node's plane, seed and point count, and every edge's
// nodes and contact count, in their order.
double graphDigest(const VSARegionGraph& graph)
{
    std::uint64_t sum = 0;
    auto add = [&sum](const void* bytes, size_t size) {
        const auto* b = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < size; ++i) sum = (sum ^ b[i]) * 0x100000001B3ull;
    };
    for (const auto& node : graph.nodes) {
        add(&node->centroid, sizeof(node->centroid));
        add(&node->normal, sizeof(node->normal));
        add(&node->seed, sizeof(node->seed));
        const std::uint64_t count = node->points.size();
        add(&count, sizeof(count));
    }
    for (const VSASplatEdge& edge : graph.edges) {
        const std::uint64_t values[3] = {edge.first(), edge.second(), edge.count};
        add(values, sizeof(values));
    }
    return double(sum % 999983);
}

// An order-sensitive digest of what the region job reads: positions, normals, status bits.
double cloudDigest(const PointData& cloud)
{
    std::uint64_t sum = 0;
    auto add = [&sum](const void* bytes, size_t size) {
        const auto* b = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < size; ++i) sum = (sum ^ b[i]) * 0x100000001B3ull;
    };
    if (const auto* points = cloud.points()) add(points->data(), points->size() * sizeof(Vec3f));
    if (const auto* normals = cloud.normals()) add(normals->data(), normals->size() * sizeof(Vec3f));
    if (const auto* bits = cloud.status_bits()) add(bits->data(), bits->size());
    return double(sum % 999983);
}

std::uint64_t digestMix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Order-free per-point hashes: hashes[i] takes in the bytes of point i of every array.
struct PointHashes
{
    std::vector<std::uint64_t> hashes;
    template <typename T>
    void add(const std::vector<T>* values)
    {
        if (!values) return;
        for (size_t i = 0; i < values->size() && i < hashes.size(); ++i) {
            const auto* b = reinterpret_cast<const unsigned char*>(&(*values)[i]);
            std::uint64_t h = hashes[i];
            for (size_t k = 0; k < sizeof(T); ++k) h = (h ^ b[k]) * 0x100000001B3ull;
            hashes[i] = digestMix(h);
        }
    }
    std::uint64_t sum() const
    {
        std::uint64_t total = 0;
        for (const std::uint64_t h : hashes) total += h;
        return total;
    }
};

// Digests of the project cloud as a set of points: with all their standard properties but the
// normals, and with positions and normals. Both are the same for every order in which the
// processors appended the cells; the normals one varies from run to run with the normal
// estimation's own spread.
std::pair<double, double> projectCloudDigests(const PointData& cloud)
{
    PointHashes h;
    h.hashes.assign(cloud.size(), 0xCBF29CE484222325ull);
#define XOL_DIGEST_PROPERTY(id, name, type, def, acc) \
    if (PointData::Std##id != PointData::StdNormals) h.add(cloud.acc());
    XOL_STANDARD_POINT_PROPERTIES(XOL_DIGEST_PROPERTY)
#undef XOL_DIGEST_PROPERTY
    PointHashes n;
    n.hashes.assign(cloud.size(), 0xCBF29CE484222325ull);
    n.add(cloud.points());
    n.add(cloud.normals());
    return {double(h.sum() % 999983), double(n.sum() % 999983)};
}

// The same for the project store: every cell's key with its points as a set, with every array
// but the normals, and with positions and normals.
std::pair<double, double> projectStoreDigests(PointDataOOC& store)
{
    if (!store.load_index()) return {-1.0, -1.0};
    std::uint64_t total = 0, normals = 0;
    std::vector<const PointDataOOC::Cell*> cells;
    for (const auto& entry : store.grid) cells.push_back(&entry.second);
    for (const PointDataOOC::Cell* cell : cells) {
        const PointDataOOC::CompactPointDataPtr points = store.load_cell(cell);
        if (!points) return {-2.0, -2.0};
        const std::uint64_t seed = digestMix(std::uint64_t(std::uint32_t(cell->coord[0])) ^
                                             (std::uint64_t(std::uint32_t(cell->coord[1])) << 21) ^
                                             (std::uint64_t(std::uint32_t(cell->coord[2])) << 42));
        PointHashes h;
        h.hashes.assign(points->size(), seed);
        h.add(points->points());
        h.add(points->colors());
        h.add(points->intensities());
        h.add(points->cloud_indices());
        h.add(points->pose_indices());
        total += h.sum();
        PointHashes n;
        n.hashes.assign(points->size(), seed);
        n.add(points->points());
        n.add(points->normals());
        normals += n.sum();
    }
    return {double(total % 999983), double(normals % 999983)};
}

// The cloud with its points sorted by position, normal and status bits: the merged cloud's
// order may differ from run to run, and the regions depend on it.
PointData canonicalOrder(const PointData& cloud)
{
    const std::vector<Vec3f>* points = cloud.points();
    const std::vector<Vec3f>* normals = cloud.normals();
    const std::vector<unsigned char>* bits = cloud.status_bits();
    if (!points || points->size() != cloud.size()) return cloud;
    auto key = [&](size_t i) {
        std::array<std::uint32_t, 7> k{};
        std::memcpy(k.data(), &(*points)[i], sizeof(Vec3f));
        if (normals && i < normals->size()) std::memcpy(k.data() + 3, &(*normals)[i], sizeof(Vec3f));
        if (bits && i < bits->size()) k[6] = (*bits)[i];
        return k;
    };
    std::vector<size_t> order(cloud.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
    PointData sorted = cloud;
    for (size_t i = 0; i < order.size(); ++i) sorted.copy_points(i, cloud, order[i]);
    return sorted;
}

// The process's peak resident set (VmHWM) set back to its present size, so that the peak read
// later is that of what runs in between (Linux; elsewhere the peak stays that of the process).
void resetPeakResidentSet() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Reading, processing and regions over `files` files with `threads` readers and processors.
void BM_ImportAllStages(benchmark::State& state)
{
    Testing::QuietImportBench quiet;
    const StagesBenchInput* start = stagesBenchStart(state, size_t(state.range(0)), int(state.range(1)));
    if (!start) return;
    const StagesBenchInput& input = *start;
    StagesBenchRun stages;
    double regionSeconds = 0.0, regionCpu = 0.0;
    size_t regions = 0;
    double digest = 0.0;
    std::pair<double, double> cloudDigests, storeDigests;
    bool ok = false;
    double peak = 0.0;
    for (auto _ : state) {
        QTemporaryDir folder;
        resetPeakResidentSet();
        stages = runStages(input, int(state.range(2)), folder.path());
        if (CloudObject* cloud = activeProjectCloud(AppData::instance())) {
            if (cloud->splat_data()) cloudDigests = projectCloudDigests(cloud->splat_data()->points);
            // The digest's cells leave the cache again: they are not the import's memory.
            if (cloud->ooc_store()) {
                storeDigests = projectStoreDigests(*cloud->ooc_store());
                cloud->ooc_store()->cache.clear();
            }
        }
        const double cpu = stagesBenchCpuSeconds();
        const auto begin = std::chrono::steady_clock::now();
        Testing::JobRun job([](Worker& w) { w.computeRegions(); }, nullptr, nullptr, 3600000);
        regionSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        regionCpu = stagesBenchCpuSeconds() - cpu;
        peak = std::max(peak, double(process_peak_working_set_bytes()) / 1048576.0);
        state.SetIterationTime(stages.seconds + regionSeconds);
        ok = stages.ok && job.results == std::vector<int>{4};
        if (CloudObject* cloud = activeProjectCloud(AppData::instance()))
            if (cloud->splat_data() && cloud->splat_data()->region_graph()) {
                regions = cloud->splat_data()->region_graph()->nodes.size();
                digest = regionDigest(cloud->splat_data()->points, *cloud->splat_data()->region_graph());
            }
        Testing::dropImportProject();
    }
    if (!ok) state.SkipWithError("an import stage or the region job failed");
    const double points = double(input.points);
    auto rate = [points](double seconds) { return seconds > 0.0 ? points / seconds * 1e-6 : 0.0; };
    state.counters["points"] = points;
    state.counters["read_s"] = stages.stageOne;
    state.counters["process_s"] = stages.stageTwo;
    state.counters["regions_s"] = regionSeconds;
    state.counters["read_cpu_s"] = stages.cpuOne;
    state.counters["process_cpu_s"] = stages.cpuTwo;
    state.counters["regions_cpu_s"] = regionCpu;
    state.counters["read_Mpoints_per_s"] = rate(stages.stageOne);
    state.counters["process_Mpoints_per_s"] = rate(stages.stageTwo);
    state.counters["read_process_Mpoints_per_s"] = rate(stages.seconds);
    state.counters["regions_Mpoints_per_s"] = rate(regionSeconds);
    state.counters["project_points"] = double(stages.projectPoints);
    state.counters["regions"] = double(regions);
    state.counters["region_digest"] = digest;
    state.counters["project_digest"] = cloudDigests.first;
    state.counters["project_normals_digest"] = cloudDigests.second;
    state.counters["store_digest"] = storeDigests.first;
    state.counters["store_normals_digest"] = storeDigests.second;
    state.counters["peak_MB"] = peak;
}
// points, files, reader and processor threads (one thread: the same regions every run).
BENCHMARK(BM_ImportAllStages)
    ->Args({1000000, 8, 4})
    ->Args({1000000, 8, 1})
    ->Args({10000000, 8, 4})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// A field of /proc/self/status ("VmRSS", "VmHWM") in bytes; 0 where it cannot be read.
double statusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, prefix.size(), prefix) == 0) return 1024.0 * std::strtod(line.c_str() + prefix.size(), nullptr);
    return 0.0;
}

// The resident set's peak from here on: the kernel sets its high-water mark back to the
// present size.
void restartPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// The peak of one phase: the resident set when it started and its largest size until now.
struct PhaseMemory
{
    double start = statusBytes("VmRSS");
    bool restarted = (restartPeakMemory(), true);
    double peak() const { return std::max(statusBytes("VmHWM"), start); }
};

constexpr double kGB = 1e-9;

// The whole import at building scale: reading, processing and regions with four readers and
// processors over the scans of a room whose every edge is `scale` times the bench room's (10 x
// 8 x 3 m), eight files, so that the kept cloud (one point per 15 mm cell) grows with the
// room: about 10.7 M kept points for the 30 x 24 x 9 m room. The peak counters are the
// resident set's high-water mark of each phase; regions_extra_B_per_point is the region job's
// growth over the resident set it started with, per kept point.
//   XolAppProcessingBench --benchmark_filter=BM_ImportScale
void BM_ImportScale(benchmark::State& state)
{
    Testing::QuietImportBench quiet;
    const StagesBenchInput* start = stagesBenchStart(state, size_t(state.range(0)), 8, int(state.range(1)));
    if (!start) return;
    const StagesBenchInput& input = *start;
    StagesBenchRun stages;
    double regionSeconds = 0.0, regionCpu = 0.0, readPeak = 0.0, processPeak = 0.0, regionStart = 0.0,
           regionPeak = 0.0, digest = 0.0;
    size_t regions = 0, regionPoints = 0;
    bool ok = false;
    for (auto _ : state) {
        QTemporaryDir folder;
        std::unique_ptr<PhaseMemory> phase = std::make_unique<PhaseMemory>();
        stages = runStages(input, 4, folder.path(), [&] {
            readPeak = phase->peak();
            phase = std::make_unique<PhaseMemory>();
        });
        processPeak = phase->peak();
        phase = std::make_unique<PhaseMemory>();
        regionStart = phase->start;
        const double cpu = stagesBenchCpuSeconds();
        const auto begin = std::chrono::steady_clock::now();
        Testing::JobRun job([](Worker& w) { w.computeRegions(); }, nullptr, nullptr, 3600000);
        regionSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        regionCpu = stagesBenchCpuSeconds() - cpu;
        regionPeak = phase->peak();
        state.SetIterationTime(stages.seconds + regionSeconds);
        ok = stages.ok && job.results == std::vector<int>{4};
        if (CloudObject* cloud = activeProjectCloud(AppData::instance()))
            if (cloud->splat_data() && cloud->splat_data()->region_graph()) {
                regions = cloud->splat_data()->region_graph()->nodes.size();
                regionPoints = cloud->splat_data()->points.size();
                digest = regionDigest(cloud->splat_data()->points, *cloud->splat_data()->region_graph());
            }
        Testing::dropImportProject();
    }
    if (!ok) state.SkipWithError("an import stage or the region job failed");
    const double kept = double(stages.projectPoints);
    state.counters["points"] = double(input.points);
    state.counters["project_points"] = kept;
    state.counters["region_points"] = double(regionPoints);
    state.counters["read_s"] = stages.stageOne;
    state.counters["process_s"] = stages.stageTwo;
    state.counters["regions_s"] = regionSeconds;
    state.counters["regions_cpu_s"] = regionCpu;
    state.counters["regions_us_per_point"] = kept > 0.0 ? regionSeconds / kept * 1e6 : 0.0;
    state.counters["read_peak_GB"] = readPeak * kGB;
    state.counters["process_peak_GB"] = processPeak * kGB;
    state.counters["regions_start_GB"] = regionStart * kGB;
    state.counters["regions_peak_GB"] = regionPeak * kGB;
    state.counters["peak_GB"] = std::max({readPeak, processPeak, regionPeak}) * kGB;
    state.counters["regions_extra_B_per_point"] = kept > 0.0 ? (regionPeak - regionStart) / kept : 0.0;
    state.counters["regions"] = double(regions);
    state.counters["region_digest"] = digest;
}
// points, room scale
BENCHMARK(BM_ImportScale)
    ->Args({30000000, 3})
    ->Args({60000000, 3})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The region job alone, run twice on one project cloud: both stages run once with one reader
// and one processor (so the cloud, and with it the regions, are the same in every run) and the
// merged cloud is put back before each run. For profiles and for checking that the regions
// stay the same (region_digest, graph_digest) without the stages' own spread. The second
// argument is the room's scale as in BM_ImportScale; the peak counters are the region job's.
void BM_RegionJob(benchmark::State& state)
{
    Testing::QuietImportBench quiet;
    // The merged cloud's order and values vary a little from run to run. To compare two
    // builds on one input, XOL_REGION_BENCH_CLOUD names a point file: written by the first
    // run, read by the later ones, which then import the smallest input only for a project
    // to hold the stored cloud.
    const char* stored = std::getenv("XOL_REGION_BENCH_CLOUD");
    const bool load = stored && QFileInfo::exists(QString::fromLocal8Bit(stored));
    const StagesBenchInput* start = load ? stagesBenchStart(state, 1000000, 8)
                                         : stagesBenchStart(state, size_t(state.range(0)), 8, int(state.range(1)));
    if (!start) return;
    QTemporaryDir folder;
    // A cloud that is written to the file need not come from one thread.
    const StagesBenchRun stages = runStages(*start, stored ? 4 : 1, folder.path());
    CloudObject* cloud = activeProjectCloud(AppData::instance());
    if (!stages.ok || !cloud || !cloud->get_splat_data()) {
        state.SkipWithError("an import stage failed");
        Testing::dropImportProject();
        return;
    }
    DrawableSplatData* splat = cloud->get_splat_data();
    if (load) {
        PointData loaded;
        if (!PointDataIO::load_point_data(loaded, stored)) {
            state.SkipWithError("cannot read the stored cloud");
            Testing::dropImportProject();
            return;
        }
        splat->points = loaded;
    } else if (stored) {
        PointDataIO::save_point_data(splat->points, stored);
    }
    const PointData merged = canonicalOrder(splat->points);
    size_t regions = 0, edges = 0;
    double digest = 0.0, firstDigest = -1.0, graphSum = 0.0, firstGraph = -1.0, cpu = 0.0, peak = 0.0, startRss = 0.0,
           extra = 0.0;
    bool ok = true, same = true;
    for (auto _ : state) {
        state.PauseTiming();
        splat->points = merged;
        splat->set_region_graph(nullptr);
        state.ResumeTiming();
        const PhaseMemory memory;
        const double cpuStart = stagesBenchCpuSeconds();
        const auto begin = std::chrono::steady_clock::now();
        Testing::JobRun job([](Worker& w) { w.computeRegions(); }, nullptr, nullptr, 3600000);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        cpu += stagesBenchCpuSeconds() - cpuStart;
        ok = ok && job.results == std::vector<int>{4};
        if (const VSARegionGraph* graph = splat->region_graph()) {
            regions = graph->nodes.size();
            edges = graph->edges.size();
            digest = regionDigest(splat->points, *graph);
            graphSum = graphDigest(*graph);
        }
        if (firstDigest < 0.0) {
            firstDigest = digest;
            firstGraph = graphSum;
        }
        same = same && digest == firstDigest && graphSum == firstGraph;
        if (memory.peak() - memory.start > extra) {
            extra = memory.peak() - memory.start;
            peak = memory.peak();
            startRss = memory.start;
        }
    }
    Testing::dropImportProject();
    if (!ok) state.SkipWithError("the region job failed");
    const double kept = double(merged.size());
    state.counters["project_points"] = kept;
    state.counters["cloud_digest"] = cloudDigest(merged);
    state.counters["runs_agree"] = same ? 1.0 : 0.0;
    state.counters["regions"] = double(regions);
    state.counters["region_digest"] = digest;
    state.counters["edges"] = double(edges);
    state.counters["graph_digest"] = graphSum;
    state.counters["regions_cpu_s"] = state.iterations() > 0 ? cpu / double(state.iterations()) : 0.0;
    state.counters["regions_start_GB"] = startRss * kGB;
    state.counters["regions_peak_GB"] = peak * kGB;
    state.counters["regions_extra_B_per_point"] = kept > 0.0 ? extra / kept : 0.0;
}
// points, room scale
BENCHMARK(BM_RegionJob)
    ->Args({1000000, 1})
    ->Args({10000000, 1})
    ->Args({60000000, 3})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace Xol
