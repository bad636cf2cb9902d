// Text and PLY point files: PTXReader::read_scan of a 10-million-point scan on 4 threads
// (goal: at most 4 s) and PointDataIO::save_ply of 10 million points with normals and
// colours (goal: at most 1 s). The PTX file (about 450 MB) is generated once in the
// temporary folder.

#include "PointCloud/PointData.h"

#include "PointCloud/IO/PLYIO.h"
#include "PointCloud/IO/PTXIO.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string temp_path(const char* name) { return (fs::temp_directory_path() / name).string(); }

// A columns x rows scan of "x y z intensity r g b" lines, every 10th point missing.
bool make_ptx(const std::string& path, int columns, int rows)
{
    std::error_code ec;
    if (fs::exists(path, ec) && fs::file_size(path, ec) > 0) return true;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "%d\n%d\n1.5 2.5 0.5\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n1.5 2.5 0.5 1\n", columns, rows);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> d(-30.0, 30.0);
    for (long long i = 0; i < static_cast<long long>(columns) * rows; ++i) {
        if (i % 10 == 0) std::fputs("0 0 0 0.5 0 0 0\n", f);
        else
            std::fprintf(f, "%.6f %.6f %.6f %.6f %d %d %d\n", d(rng), d(rng), d(rng), 0.5 + d(rng) / 100.0, int(i % 256),
                         int((i / 3) % 256), int((i / 7) % 256));
    }
    return std::fclose(f) == 0;
}

// Runs the body with standard output sent to /dev/null (the readers print progress).
template <typename F>
void quiet(F&& body)
{
    std::fflush(stdout);
    const int saved = dup(1);
    std::FILE* devnull = std::freopen("/dev/null", "w", stdout);
    (void)devnull;
    body();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
}

void BM_PTXReadScan(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    const std::string path = temp_path("xol_ptx_bench_10M.ptx");
    if (!make_ptx(path, 4000, 2500)) {
        state.SkipWithError("could not generate the benchmark file");
        return;
    }
    omp_set_num_threads(threads);
    Xol::PointData cloud;
    for (auto _ : state) {
        bool ok = false;
        quiet([&] { ok = Xol::PTXReader::read_scan(path.c_str(), &cloud, nullptr); });
        if (!ok) state.SkipWithError("read failed");
    }
    state.counters["points/s"] = benchmark::Counter(double(cloud.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PTXReadScan)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Resident set now and at its peak, in bytes.
double rssNow()
{
    long pages = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}
double rssPeak()
{
    rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_maxrss) * 1024.0;
}

// Peak memory of one read on 4 threads against the file size plus the cloud. Meaningful when
// run on its own (the peak of the process is what is measured).
void BM_PTXReadScanPeakMemory(benchmark::State& state)
{
    const std::string path = temp_path("xol_ptx_bench_10M.ptx");
    if (!make_ptx(path, 4000, 2500)) {
        state.SkipWithError("could not generate the benchmark file");
        return;
    }
    omp_set_num_threads(4);
    const double before = rssNow();
    double cloudBytes = 0;
    for (auto _ : state) {
        Xol::PointData cloud;
        bool ok = false;
        quiet([&] { ok = Xol::PTXReader::read_scan(path.c_str(), &cloud, nullptr); });
        if (!ok) state.SkipWithError("read failed");
        cloudBytes = double(cloud.memory_bytes());
    }
    const double file = double(fs::file_size(path));
    state.counters["file_MB"] = file / 1e6;
    state.counters["cloud_MB"] = cloudBytes / 1e6;
    state.counters["peak_growth_MB"] = (rssPeak() - before) / 1e6;
    state.counters["peak_over_file_plus_cloud"] = (rssPeak() - before) / (file + cloudBytes);
}
BENCHMARK(BM_PTXReadScanPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The reference: a plain single-threaded parser (one getline and four strtod per line into
// preallocated arrays), no splitting rules, no colours.
void BM_PTXPlainParse(benchmark::State& state)
{
    const std::string path = temp_path("xol_ptx_bench_10M.ptx");
    if (!make_ptx(path, 4000, 2500)) {
        state.SkipWithError("could not generate the benchmark file");
        return;
    }
    std::size_t lines = 0;
    for (auto _ : state) {
        std::ifstream in(path);
        std::string line;
        std::vector<float> xyz;
        std::vector<float> intensity;
        xyz.reserve(3 * 10000000);
        intensity.reserve(10000000);
        lines = 0;
        for (int h = 0; h < 10 && std::getline(in, line); ++h) {
        }
        while (std::getline(in, line)) {
            char* p = line.data();
            char* e = nullptr;
            for (int k = 0; k < 3; ++k) {
                xyz.push_back(float(std::strtod(p, &e)));
                p = e;
            }
            intensity.push_back(float(std::strtod(p, &e)));
            ++lines;
        }
        benchmark::DoNotOptimize(xyz.data());
    }
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PTXPlainParse)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_SavePly(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    Xol::PointData cloud;
    cloud.request_points();
    cloud.request_normals();
    cloud.request_colors();
    cloud.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        (*cloud.points())[i] = Xol::Vec3f(float(i % 1000), float(i / 1000 % 1000), float(i / 1000000));
        (*cloud.rgb8())[i] = Xol::Vec3uc(i % 256, i / 256 % 256, 7);
    }
    const std::string path = temp_path("xol_ply_bench.ply");
    for (auto _ : state)
        if (!Xol::PointDataIO::save_ply(cloud, path, nullptr)) state.SkipWithError("write failed");
    std::error_code ec;
    fs::remove(path, ec);
    state.counters["points/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SavePly)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
