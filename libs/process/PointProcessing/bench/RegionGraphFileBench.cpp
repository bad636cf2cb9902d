// Saving and loading the region graph of a large cloud: 1,500 regions holding 10 M point
// indices and the edges between neighbouring regions.
#include "PointCloud/VSARegionGraph.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

using namespace Xol;

namespace {

void BM_RegionGraphSaveLoad(benchmark::State& state)
{
    VSARegionGraph graph;
    const std::uint64_t regions = 1500, points = 10'000'000;
    std::uint64_t next = 0;
    for (std::uint64_t r = 0; r < regions; ++r) {
        auto node = std::make_shared<VSASplatRegion>();
        // The remainder goes one index each to the first regions: 10,000,000 / 1500 is 6666 with
        // 1000 left over, so regions 0 to 999 hold 6667 points and the other 500 hold 6666, which
        // adds up to exactly 10 M.
        const std::uint64_t count = points / regions + (r < points % regions ? 1 : 0);
        node->points.resize(count);
        for (auto& p : node->points) p = next++;
        node->centroid = Vec3d(double(r), 0, 0);
        node->normal = Vec3d(0, 0, 1);
        node->seed = node->points.front();
        graph.add_node(node);
    }
    for (std::uint64_t r = 1; r < regions; ++r) {
        graph.add_edge(VSASplatEdge(r - 1, r, 10));
        // The guard keeps the unsigned r - 40 from wrapping around. With the chain above this
        // gives 1499 + 1460 = 2959 edges.
        if (r >= 40) graph.add_edge(VSASplatEdge(r - 40, r, 3));
    }
    const std::string path = (std::filesystem::temp_directory_path() / "region_graph_bench.graph").string();
    for (auto _ : state) {
        if (!graph.save(path)) state.SkipWithError("save failed");
        VSARegionGraph loaded;
        if (!loaded.load(path)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.nodes.size());
    }
    // The size has to be read before the file is removed. Each iteration writes the same path, so
    // one file is left to measure.
    state.counters["file_MB"] = double(std::filesystem::file_size(path)) / 1e6;
    std::filesystem::remove(path);
}
BENCHMARK(BM_RegionGraphSaveLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
