// Point-cloud entry work on large clouds: region colours, deletion-bit snapshots and their
// restore on 20 M points, the region-graph file with 20 M indices, and loading a 10 M-point
// entry from its side files.
#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "PointCloud/SpacePartitioner.h"
#include "PointCloud/VSARegionGraph.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>

using namespace Xol;

namespace {

constexpr std::uint64_t kBigCloud = 20000000;
constexpr std::uint64_t kRegions = 2000;

// Silences standard output while alive (the entry's stage lines).
class QuietStdout
{
public:
    QuietStdout() : m_old(std::cout.rdbuf(m_sink.rdbuf())) {}
    ~QuietStdout() { std::cout.rdbuf(m_old); }

private:
    std::ostringstream m_sink;
    std::streambuf* m_old;
};

std::unique_ptr<VSARegionGraph> chain_graph(std::uint64_t points, std::uint64_t regions)
{
    auto graph = std::make_unique<VSARegionGraph>();
    const std::uint64_t per = points / regions;
    for (std::uint64_t r = 0; r < regions; ++r) {
        auto region = std::make_shared<VSASplatRegion>();
        const std::uint64_t count = r + 1 < regions ? per : points - r * per;  // every point labelled
        region->points.resize(count);
        for (std::uint64_t k = 0; k < count; ++k) region->points[k] = r * per + k;
        graph->add_node(region);
        if (r > 0) graph->add_edge(VSASplatEdge(r - 1, r, 10));
    }
    return graph;
}

DrawableSplatData& big_cloud()
{
    static DrawableSplatData* data = [] {
        auto* d = new DrawableSplatData();
        d->points.resize(kBigCloud);
        d->set_region_graph(chain_graph(kBigCloud, kRegions));
        return d;
    }();
    return *data;
}

void BM_UpdateColorTable(benchmark::State& state)
{
    DrawableSplatData& data = big_cloud();
    QuietStdout quiet;
    for (auto _ : state) {
        data.update_color_table();
        benchmark::DoNotOptimize(data.points.color_table_indices()->data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kBigCloud));
}
BENCHMARK(BM_UpdateColorTable)->Unit(benchmark::kMillisecond);

CloudObject& big_entry()
{
    static CloudObject* entry = [] {
        auto* e = new CloudObject("BENCH0001");
        DrawableSplatData* data = e->create_splat_data();
        data->points.resize(kBigCloud);
        for (std::uint64_t i = 0; i < kBigCloud; i += 7) data->points.set_status(i, 1, true);
        return e;
    }();
    return *entry;
}

void BM_TakeSnapshot(benchmark::State& state)
{
    CloudObject& entry = big_entry();
    CloudObject::DataSnapshot snapshot;
    for (auto _ : state) {
        entry.take_snapshot(snapshot);
        benchmark::DoNotOptimize(snapshot.deletion_bits.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kBigCloud));
}
BENCHMARK(BM_TakeSnapshot)->Unit(benchmark::kMillisecond);

void BM_RestoreSnapshotBits(benchmark::State& state)
{
    CloudObject& entry = big_entry();
    CloudObject::DataSnapshot a, b;
    entry.take_snapshot(a);
    b = a;
    for (auto& word : b.deletion_bits) word = ~word;  // every point changes
    QuietStdout quiet;
    bool flip = false;
    for (auto _ : state) {
        entry.restore_snapshot(flip ? a : b);
        flip = !flip;
    }
    entry.restore_snapshot(a);
    state.SetItemsProcessed(state.iterations() * std::int64_t(kBigCloud));
}
BENCHMARK(BM_RestoreSnapshotBits)->Unit(benchmark::kMillisecond);

void BM_GraphSaveLoad(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("bench.graph").toStdString();
    const VSARegionGraph* graph = big_cloud().region_graph();
    VSARegionGraph loaded;
    for (auto _ : state) {
        if (!graph->save(path) || !loaded.load(path)) state.SkipWithError("graph file failed");
        benchmark::DoNotOptimize(loaded.nodes.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kBigCloud * 8 * 2));
}
BENCHMARK(BM_GraphSaveLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// The points stamp a graph save writes and a load compares, over 10 M positions (the size
// BM_LoadData reads).
void BM_PointsStamp(benchmark::State& state)
{
    constexpr std::uint64_t n = 10000000;
    PointData points;
    points.resize(n);
    points.request_points();
    for (std::uint64_t i = 0; i < n; ++i) (*points.points())[i] = Vec3f(0.02f * float(i % 3163), 0.02f * float(i / 3163), 0.0f);
    for (auto _ : state) benchmark::DoNotOptimize(points_stamp(points));
    state.SetBytesProcessed(state.iterations() * std::int64_t(n * sizeof(Vec3f)));
}
BENCHMARK(BM_PointsStamp)->Unit(benchmark::kMillisecond);

// A saved 10 M-point entry (grid with normals, partitioned as the import leaves it, a region
// graph of 1,000 regions), loaded from its side files.
void BM_LoadData(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::uint64_t side = 3163;  // ~10 M points
    {
        CloudObject entry("BENCHLOAD");
        entry.base_directory = dir.path();
        entry.sampling_size = 0.02;
        DrawableSplatData* data = entry.create_splat_data();
        PointData& cloud = data->points;
        cloud.resize(side * side);
        cloud.request_points();
        cloud.request_normals();
        for (std::uint64_t y = 0; y < side; ++y)
            for (std::uint64_t x = 0; x < side; ++x) {
                (*cloud.points())[y * side + x] = Vec3f(0.02f * x, 0.02f * y, 0.001f * float((x * 7 + y * 3) % 11));
                (*cloud.normals())[y * side + x] = Vec3f(0, 0, 1);
            }
        SpacePartitionParams params;
        params.base_voxel_size = 0.02f;
        params.levels = 3;
        params.cell_size = 2.0f;
        if (!cloud.build_space_partition(params, false)) {
            state.SkipWithError("no space partition");
            return;
        }
        data->set_region_graph(chain_graph(cloud.size(), 1000));
        QJsonObject json;
        QuietStdout quiet;
        if (!entry.to_json(json, dir.path())) {
            state.SkipWithError("could not write the entry");
            return;
        }
    }
    for (auto _ : state) {
        CloudObject entry("BENCHLOAD");
        entry.base_directory = dir.path();
        entry.sampling_size = 0.02;
        QuietStdout quiet;
        if (!entry.load_data()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(entry.splat_data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(side * side));
}
BENCHMARK(BM_LoadData)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

