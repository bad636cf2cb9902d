// Grid normal estimation (cells, per-cell fits, write-back) on a synthetic room: walls, floor
// and ceiling of a 6 x 5 x 3 m room sampled at random with 1 mm noise along the normal, at
// about 11 mm spacing for 1 M points. Reports input points per second and the share of flat
// samples, per execution mode; a thread sweep of the OpenMP mode with the peak resident size,
// and a plain nanoflann + Eigen k = 30 normal loop on the same room for comparison. The
// comparison itself (BM_GridVsPlain) runs both on the same room in one iteration, the grid
// normals in the worker-thread mode the import uses, and reports both CPU and wall times and
// their ratios grid / plain (at most 1 is the aim).
#include "SurfaceReconstruction/GridNormals.h"

#include "PointCloud/PointData.h"
#include "PointCloud/bench/PlainNormalLoop.h"

#include <benchmark/benchmark.h>

#include <omp.h>
#include <sys/resource.h>

#include <chrono>
#include <random>

using namespace Xol;

namespace {

PointData make_room(size_t n)
{
    struct Face { Vec3f origin, u, v, normal; };
    const float X = 6.0f, Y = 5.0f, Z = 3.0f;
    const Face faces[] = {
        {{0, 0, 0}, {X, 0, 0}, {0, Y, 0}, {0, 0, 1}}, {{0, 0, Z}, {X, 0, 0}, {0, Y, 0}, {0, 0, -1}},
        {{0, 0, 0}, {0, Y, 0}, {0, 0, Z}, {1, 0, 0}}, {{X, 0, 0}, {0, Y, 0}, {0, 0, Z}, {-1, 0, 0}},
        {{0, 0, 0}, {X, 0, 0}, {0, 0, Z}, {0, 1, 0}}, {{0, Y, 0}, {X, 0, 0}, {0, 0, Z}, {0, -1, 0}},
    };
    std::vector<double> areas;
    for (const Face& f : faces)
        areas.push_back(double(f.u.norm() * f.v.norm()));
    std::mt19937 engine(7);
    std::discrete_distribution<int> pick(areas.begin(), areas.end());
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::normal_distribution<float> noise(0.0f, 0.001f);
    PointData cloud;
    cloud.request_points();
    cloud.resize(n);
    auto& points = *cloud.points();
    for (size_t i = 0; i < n; ++i) {
        const Face& f = faces[pick(engine)];
        points[i] = f.origin + unit(engine) * f.u + unit(engine) * f.v + noise(engine) * f.normal;
    }
    cloud.trajectory().resize(1);
    cloud.trajectory()[0].position = Vec3d(3.0, 2.5, 1.5);
    return cloud;
}

// CPU time (user + system) of the whole process so far, in seconds.
double process_cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Peak resident size of the process so far, in MB.
double peak_rss_mb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Arguments: points, mode, threads of the OpenMP mode (0: OpenMP's default).
void BM_GridNormals(benchmark::State& state)
{
    const size_t n = size_t(state.range(0));
    const int mode = int(state.range(1));
    const int threads = int(state.range(2));
    const PointData room = make_room(n);
    NormalAndClipline params;
    params.set_defaults(0.005);
    const int previous = omp_get_max_threads();
    if (threads > 0)
        omp_set_num_threads(threads);
    size_t flat = 0, kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PointData cloud = room;
        state.ResumeTiming();
        GridNormals estimator(&cloud, params, nullptr, false);
        estimator.build_cells();
        estimator.process_cells(mode);
        estimator.write_normals_and_cliplines();
        state.PauseTiming();
        kept = cloud.size();
        flat = 0;
        for (size_t i = 0; i < kept; ++i)
            flat += cloud.test_status(i, 32) ? 1 : 0;
        state.ResumeTiming();
    }
    omp_set_num_threads(previous);
    state.counters["points/s"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["flat share"] = kept ? double(flat) / double(kept) : 0.0;
    state.counters["peak RSS MB"] = peak_rss_mb();
}

// Reference: kd-tree build, k = 30 nearest neighbours, covariance and a self-adjoint eigen
// decomposition per point, on the same room and thread count.
void BM_PlainNanoflannEigen_k30(benchmark::State& state)
{
    const size_t n = size_t(state.range(0));
    const int threads = int(state.range(1));
    const PointData room = make_room(n);
    std::vector<Vec3f> normals;
    for (auto _ : state) {
        state.PauseTiming();
        PointData cloud = room;
        state.ResumeTiming();
        cloud.build_kdtree(10, false);
        plain_knn_normals(*cloud.kdtree(), *cloud.points(), 30, normals, threads);
        benchmark::DoNotOptimize(normals.data());
    }
    state.counters["points/s"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak RSS MB"] = peak_rss_mb();
}

// Argument: threads of both. The iteration time is the grid normals' wall time.
void BM_GridVsPlain(benchmark::State& state)
{
    const size_t n = 1000000;
    const int threads = int(state.range(0));
    const PointData room = make_room(n);
    NormalAndClipline params;
    params.set_defaults(0.005);
    std::vector<Vec3f> normals;
    double grid_cpu = 0.0, grid_wall = 0.0, plain_cpu = 0.0, plain_wall = 0.0;
    for (auto _ : state) {
        {
            PointData cloud = room;
            const double cpu = process_cpu_seconds();
            const auto start = std::chrono::steady_clock::now();
            GridNormals estimator(&cloud, params, nullptr, false);
            estimator.build_cells();
            estimator.set_thread_count(size_t(threads));
            estimator.process_cells(2);
            estimator.write_normals_and_cliplines();
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            grid_cpu += process_cpu_seconds() - cpu;
            grid_wall += wall;
            state.SetIterationTime(wall);
        }
        {
            PointData cloud = room;
            const double cpu = process_cpu_seconds();
            const auto start = std::chrono::steady_clock::now();
            cloud.build_kdtree(10, false);
            plain_knn_normals(*cloud.kdtree(), *cloud.points(), 30, normals, threads);
            benchmark::DoNotOptimize(normals.data());
            plain_wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            plain_cpu += process_cpu_seconds() - cpu;
        }
    }
    const double iterations = double(state.iterations());
    state.counters["grid CPU s"] = grid_cpu / iterations;
    state.counters["plain CPU s"] = plain_cpu / iterations;
    state.counters["grid wall s"] = grid_wall / iterations;
    state.counters["plain wall s"] = plain_wall / iterations;
    state.counters["CPU ratio"] = plain_cpu > 0.0 ? grid_cpu / plain_cpu : 0.0;
    state.counters["wall ratio"] = plain_wall > 0.0 ? grid_wall / plain_wall : 0.0;
}

}  // namespace

// Grid normals against the plain loop on the same 1 M point room, at 1, 4 and 8 threads.
BENCHMARK(BM_GridVsPlain)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

BENCHMARK(BM_GridNormals)
    ->ArgsProduct({{1000000, 10000000}, {0, 1, 2, 3}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// Thread sweep of the OpenMP mode.
BENCHMARK(BM_GridNormals)
    ->ArgsProduct({{1000000}, {1}, {1, 2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

BENCHMARK(BM_PlainNanoflannEigen_k30)
    ->ArgsProduct({{1000000}, {1, 2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
