// E57Writer on a 10-million-point cloud (float xyz, 8-bit colours, float intensity, normals):
// open, add_scan and the writer's destruction, which finishes the file. Reports points per
// second and the file size against the bit-packed minimum of 31 bytes per point.

#include "PointCloud/PointData.h"

#include "PointCloud/IO/E57Writer.h"
#include "e57/bench/E57BenchFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

void BM_WriteScan10M(benchmark::State& state)
{
    const size_t n = 10'000'000;
    Xol::PointData cloud;
    cloud.resize(n);
    cloud.request_points();
    cloud.request_colors();
    cloud.request_normals();
    int h = -1;
    cloud.add_property<float>(h, "Intensities32");
    for (size_t i = 0; i < n; ++i) {
        const float a = float(i % 3600) * 0.001745f;
        (*cloud.points())[i] = Xol::Vec3f(std::cos(a) * 20.0f, std::sin(a) * 20.0f, float(i / 3600) * 0.001f);
        (*cloud.rgb8())[i] = Xol::Vec3uc(uint8_t(i), uint8_t(i >> 3), uint8_t(i >> 6));
        (*cloud.normals())[i] = Xol::Vec3f(std::cos(a), std::sin(a), 0.0f);
        (*cloud.intensities32())[i] = float(i % 2048) / 2047.0f;
    }
    const std::string path = e57bench::benchFilePath("xol_e57_write_10M.e57");

    // The writer's statistics lines go to standard output; keep them out of the report.
    std::fflush(stdout);
    const int saved = dup(1);
    std::FILE* devnull = std::freopen("/dev/null", "w", stdout);
    (void)devnull;
    bool ok = true;
    for (auto _ : state) {
        Xol::E57Writer writer;
        ok = writer.open(path, true) && writer.add_cloud(cloud) && writer.close();
        if (!ok) break;
    }
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    if (!ok) {
        state.SkipWithError("write failed");
        return;
    }
    const double bytes = double(std::filesystem::file_size(path));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
    state.counters["file_MB"] = bytes / 1e6;
    state.counters["bytes_per_point"] = bytes / double(n);
    state.counters["over_minimum"] = bytes / (31.0 * double(n));
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteScan10M)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
