// Grid normal estimation (cells, per-cell fits, write-back) on a synthetic room: walls, floor
// and ceiling of a 6 x 5 x 3 m room sampled at random with 1 mm noise along the normal, at
// about 5 mm spacing for 1 M points. Reports input points per second and the share of flat
// samples, per execution mode; a thread sweep of the OpenMP mode with the peak resident size,
// and a plain nanoflann + Eigen k = 30 normal loop on the same room for comparison.
#include "SurfaceReconstruction/GridNormals.h"

#include "PointCloud/PointData.h"
#include "PointCloud/SplatDataKDTree.h"

#include <benchmark/benchmark.h>

#include <Eigen/Eigenvalues>

#include <omp.h>
#include <sys/resource.h>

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
    const auto& pts = *room.points();
    std::vector<Vec3f> normals(pts.size());
    const auto count = static_cast<std::int64_t>(pts.size());
    for (auto _ : state) {
        state.PauseTiming();
        PointData cloud = room;
        state.ResumeTiming();
        cloud.build_kdtree(10, false);
        const SplatDataKDTree& tree = *cloud.kdtree();
#pragma omp parallel num_threads(threads)
        {
            std::vector<size_t> idx(30);
            std::vector<float> d2(30);
#pragma omp for schedule(dynamic, 4096)
            for (std::int64_t i = 0; i < count; ++i) {
                const size_t found = tree.knn_search(pts[size_t(i)].data(), 30, idx.data(), d2.data());
                if (found < 3)
                    continue;
                Eigen::Vector3d mean = Eigen::Vector3d::Zero();
                for (size_t j = 0; j < found; ++j)
                    mean += Eigen::Vector3f(pts[idx[j]].data()).cast<double>();
                mean /= static_cast<double>(found);
                Eigen::Matrix3d cov = Eigen::Matrix3d::Zero();
                for (size_t j = 0; j < found; ++j) {
                    const Eigen::Vector3d d = Eigen::Vector3f(pts[idx[j]].data()).cast<double>() - mean;
                    cov += d * d.transpose();
                }
                Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(cov);
                const Eigen::Vector3d e = solver.eigenvectors().col(0);
                normals[size_t(i)] = Vec3f(float(e[0]), float(e[1]), float(e[2]));
            }
        }
        benchmark::DoNotOptimize(normals.data());
    }
    state.counters["points/s"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak RSS MB"] = peak_rss_mb();
}

}  // namespace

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
