// E57Reader::get_range_data on a 10-million-point structured scan (ScaledInteger xyz at
// 0.1 mm, Integer intensity 0..2047, 8-bit colours, row and column index), every page's
// checksum verified. Reports points per second and the peak memory beyond the cloud.

#include "PointCloud/PointData.h"

#include "PointCloud/IO/E57Reader.h"
#include "e57/bench/E57BenchFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double peakRssBytes()
{
    rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_maxrss) * 1024.0;
}

void BM_GetRangeData10M(benchmark::State& state)
{
    const std::string path = e57bench::benchFilePath("xol_e57_grid_10M.e57");
    if (!e57bench::makeGridScan(path, 4000, 2500)) {
        state.SkipWithError("could not generate the benchmark file");
        return;
    }
    // The reader's trace lines go to standard output; keep them out of the report.
    std::fflush(stdout);
    const int saved = dup(1);
    std::FILE* devnull = std::freopen("/dev/null", "w", stdout);
    (void)devnull;

    const double rssBefore = peakRssBytes();
    double cloudBytes = 0;
    uint64_t points = 0;
    for (auto _ : state) {
        Xol::PointData cloud;
        Xol::E57Reader reader;
        if (!reader.open(path) || !reader.get_range_data(0, &cloud)) {
            state.SkipWithError("read failed");
            break;
        }
        points = cloud.size();
        cloudBytes = double(cloud.memory_bytes());
    }
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points));
    state.counters["cloud_MB"] = cloudBytes / 1e6;
    state.counters["rss_growth_MB"] = (peakRssBytes() - rssBefore) / 1e6;
    state.counters["rss_over_cloud"] = cloudBytes > 0 ? (peakRssBytes() - rssBefore) / cloudBytes : 0.0;
}
BENCHMARK(BM_GetRangeData10M)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
