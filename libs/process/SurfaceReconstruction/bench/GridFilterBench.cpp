// The grid filter and the representative selection on 10 million points of a scanned room
// (walls, floor, ceiling and thin inner walls seen from both sides), in random order.
#include "PointCloud/GridFilter.h"

#include "PointCloud/PointData.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <cmath>
#include <random>

using namespace Xol;

namespace {

// The walls, floor and ceiling of a 10 x 8 x 3 m room and a 1 cm thick inner wall at x = 5
// seen from both sides, sampled row by row with a little jitter as a scanner delivers them
// (neighbouring points are neighbours in space), about 5.6 mm apart: 10 million points with
// normals. With `shuffled` the same points come in random order, the worst case for the
// cell table.
PointData make_room_cloud(bool shuffled)
{
    struct Face
    {
        Vec3f origin, u, v, normal;
    };
    const float X = 10.0f, Y = 8.0f, Z = 3.0f;
    const Face faces[] = {
        {{0, 0, 0}, {X, 0, 0}, {0, Y, 0}, {0, 0, 1}},        {{0, 0, Z}, {X, 0, 0}, {0, Y, 0}, {0, 0, -1}},
        {{0, 0, 0}, {0, Y, 0}, {0, 0, Z}, {1, 0, 0}},        {{X, 0, 0}, {0, Y, 0}, {0, 0, Z}, {-1, 0, 0}},
        {{0, 0, 0}, {X, 0, 0}, {0, 0, Z}, {0, 1, 0}},        {{0, Y, 0}, {X, 0, 0}, {0, 0, Z}, {0, -1, 0}},
        {{4.996f, 0, 0}, {0, Y, 0}, {0, 0, Z}, {-1, 0, 0}}, {{5.004f, 0, 0}, {0, Y, 0}, {0, 0, Z}, {1, 0, 0}},
    };
    const size_t n = 10000000;
    double area = 0.0;
    for (const Face& f : faces)
        area += static_cast<double>(f.u.norm()) * static_cast<double>(f.v.norm());
    const double spacing = std::sqrt(area / static_cast<double>(n));
    std::vector<Vec3f> pts, nrm;
    pts.reserve(n + n / 10);
    nrm.reserve(n + n / 10);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    for (const Face& f : faces) {
        const auto cols = static_cast<int>(f.u.norm() / spacing);
        const auto rows = static_cast<int>(f.v.norm() / spacing);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const float a = (static_cast<float>(c) + 0.5f + jitter(rng)) / static_cast<float>(cols);
                const float b = (static_cast<float>(r) + 0.5f + jitter(rng)) / static_cast<float>(rows);
                pts.push_back(f.origin + a * f.u + b * f.v);
                nrm.push_back(f.normal);
            }
    }
    if (shuffled) {
        std::vector<size_t> order(pts.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), rng);
        std::vector<Vec3f> p2(pts.size()), n2(pts.size());
        for (size_t i = 0; i < order.size(); ++i) {
            p2[i] = pts[order[i]];
            n2[i] = nrm[order[i]];
        }
        pts.swap(p2);
        nrm.swap(n2);
    }
    PointData cloud;
    cloud.resize(pts.size());
    cloud.request_points();
    cloud.request_normals();
    *cloud.points() = std::move(pts);
    *cloud.normals() = std::move(nrm);
    return cloud;
}

const PointData& room_cloud(bool shuffled)
{
    static const PointData ordered = make_room_cloud(false);
    if (!shuffled)
        return ordered;
    static const PointData random = make_room_cloud(true);
    return random;
}

// Resident and peak resident memory of the process in MiB ("VmRSS", "VmHWM").
double status_mb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stod(line.substr(prefix.size())) / 1024.0;
    return 0.0;
}

// Starts a new peak measurement (the kernel resets VmHWM to the current resident size).
void reset_peak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace

// GridFilter::apply with cell 0.01 on 8 threads; arguments: mode, random order (0 or 1).
// Counters give the cloud's size and the process's peak resident memory.
static void BM_GridFilterApply(benchmark::State& state)
{
    const PointData& source = room_cloud(state.range(1) != 0);
    const int threads = omp_get_max_threads();
    omp_set_num_threads(8);
    size_t kept = 0;
    double extra = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        PointData cloud(source);
        reset_peak();
        const double before = status_mb("VmRSS");
        state.ResumeTiming();
        GridFilter filter(cloud, nullptr, false, false);
        filter.apply(0.01, static_cast<int>(state.range(0)));
        kept = cloud.size();
        state.PauseTiming();
        extra = status_mb("VmHWM") - before;
        state.ResumeTiming();
    }
    omp_set_num_threads(threads);
    state.counters["kept"] = static_cast<double>(kept);
    state.counters["cloud_MB"] = static_cast<double>(source.size() * 2 * sizeof(Vec3f)) / (1024.0 * 1024.0);
    // Memory the filter needed beyond the cloud it was given, at its peak.
    state.counters["extra_peak_MB"] = extra;
}
BENCHMARK(BM_GridFilterApply)->Args({1, 0})->Args({3, 0})->Args({1, 1})->Args({3, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// selectRepresentativesPerCell with cell 0.01 (one thread by design); argument: random order.
static void BM_SelectRepresentativesPerCell(benchmark::State& state)
{
    PointData& cloud = const_cast<PointData&>(room_cloud(state.range(0) != 0));
    std::vector<std::uint8_t> mask;
    size_t count = 0;
    for (auto _ : state)
        count = selectRepresentativesPerCell(cloud, 0.01, mask, false);
    state.counters["representatives"] = static_cast<double>(count);
}
BENCHMARK(BM_SelectRepresentativesPerCell)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
