// The plane search of one cell, the neighbour cache of the shape approximation and the
// cleanup of a reconstructed mesh at the sizes the processing jobs meet.
#include "SurfaceReconstruction/BivariatePolynomial.h"
#include "SurfaceReconstruction/LocalFrame.h"
#include "SurfaceReconstruction/PlaneFinder.h"
#include "SurfaceReconstruction/PoissonMeshCleanup.h"
#include "SurfaceReconstruction/ProcessingParameters.h"
#include "SurfaceReconstruction/VSASplatDataInterface.h"

#include "Geometry/VectorGeometry.h"
#include "PointCloud/PointData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <numeric>
#include <random>
#include <sstream>

using namespace Xol;

namespace {

// Silences the operations' console lines inside the timed loops.
struct Quiet
{
    std::ostringstream sink;
    std::streambuf* old;
    Quiet() : old(std::cout.rdbuf(sink.rdbuf())) {}
    ~Quiet() { std::cout.rdbuf(old); }
};

// 2,000 points of a noisy plane with 20 % scattered outliers, seen from one side.
void BM_FindPlaneMsac(benchmark::State& state)
{
    PlaneFinder f;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-0.05, 0.05), noise(-0.002, 0.002);
    for (int i = 0; i < 2000; ++i) {
        const bool outlier = i % 5 == 0;
        f.points.emplace_back(u(rng), u(rng), outlier ? u(rng) : noise(rng));
        f.view_vectors.emplace_back(0.0, 0.0, 2.0);
    }
    std::vector<std::uint64_t> list(2000);
    std::iota(list.begin(), list.end(), 0);
    NormalAndClipline params;
    params.inlier_threshold = 0.005f;
    params.msac_iterations = 50;
    Vec3d normal, centroid;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.find_plane_msac(list, normal, centroid, params));
    }
}
BENCHMARK(BM_FindPlaneMsac)->Unit(benchmark::kMillisecond);

// The principal fit's mean and covariance of one cell's neighbourhood (512 points of a noisy
// plane): in two passes (arg 1) and by the running update (arg 0), which the two passes
// should beat severalfold.
void BM_NeighbourhoodMoments(benchmark::State& state)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-0.05, 0.05), noise(-0.002, 0.002);
    std::vector<Vec3d> points;
    for (int i = 0; i < 512; ++i) points.emplace_back(12.0 + u(rng), -3.0 + u(rng), 1.5 + noise(rng));
    Matrix3x3d cov{};
    Vec3d mean;
    const bool two_pass = state.range(0) != 0;
    for (auto _ : state) {
        if (two_pass) {
            benchmark::DoNotOptimize(point_moments(points.data(), points.size(), cov, mean));
        } else {
            benchmark::DoNotOptimize(compute_mean_and_covariance(points, cov, mean));
        }
        benchmark::DoNotOptimize(cov);
    }
}
BENCHMARK(BM_NeighbourhoodMoments)->Arg(0)->Arg(1);

// One cell's flat-neighbourhood fits on the gathered floats (512 points of a noisy plane seen
// from eight scanner poses in turn, the view vectors rounded to float at hand): the principal
// fit (arg 0) and the facing test over all points that follows it (arg 1).
void BM_FloatCellFits(benchmark::State& state)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-0.075f, 0.075f), noise(-0.002f, 0.002f);
    constexpr size_t kCount = 512;
    std::vector<float> xs, ys, zs, vx, vy, vz;
    std::vector<std::uint32_t> poses, entries;
    std::vector<Vec3d> origins;
    for (int p = 0; p < 8; ++p)
        origins.emplace_back(12.0 + 3.0 * std::cos(0.8 * p), -3.0 + 3.0 * std::sin(0.8 * p), 3.5 + 0.1 * p);
    for (size_t i = 0; i < kCount; ++i) {
        xs.push_back(12.0f + u(rng));
        ys.push_back(-3.0f + u(rng));
        zs.push_back(1.5f + noise(rng));
        poses.push_back(std::uint32_t(i % 8));
        entries.push_back(std::uint32_t(i));
        const Vec3d& o = origins[i % 8];
        vx.push_back(float(o[0] - double(xs.back())));
        vy.push_back(float(o[1] - double(ys.back())));
        vz.push_back(float(o[2] - double(zs.back())));
    }
    FloatPoints source;
    source.x = xs.data();
    source.y = ys.data();
    source.z = zs.data();
    source.count = kCount;
    source.origins = origins.data();
    source.poses = poses.data();
    source.entries = entries.data();
    source.view_x = vx.data();
    source.view_y = vy.data();
    source.view_z = vz.data();
    PlaneFinder f;
    Vec3d ratios;
    CellPlane principal, front;
    PointsFit all;
    f.fit_plane_to_points(source, ratios, principal, &all);
    const Vec3d up = principal.normal[2] > 0.0 ? principal.normal : -principal.normal;
    const bool facing = state.range(0) != 0;
    for (auto _ : state) {
        if (facing)
            benchmark::DoNotOptimize(f.fit_plane_facing_all(source, up, front, &all));
        else
            f.fit_plane_to_points(source, ratios, principal, &all);
        benchmark::DoNotOptimize(front);
        benchmark::DoNotOptimize(principal);
    }
}
BENCHMARK(BM_FloatCellFits)->Arg(0)->Arg(1);

// The fallback of a cell without planes: the cubic height field through its 512 neighbours in
// the local frame (weights, normal equations and their solution).
void BM_CubicFallbackFit(benchmark::State& state)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(-0.075, 0.075), noise(-0.002, 0.002);
    LocalFrame frame;
    frame.set(0.03, Vec3d(12.0, -3.0, 1.5), Vec3d(0.3, -0.2, 0.93).normalize());
    std::vector<Vec3d> positions;
    for (int i = 0; i < 512; ++i) {
        const double x = u(rng), y = u(rng);
        const double z = 4.0 * x * x - 2.0 * x * y + noise(rng);
        positions.push_back(frame.origin + x * frame.u + y * frame.v + z * frame.n);
    }
    for (auto _ : state) {
        BivariatePolynomial poly(3);
        benchmark::DoNotOptimize(fit_local_polynomial(frame, positions, poly));
        benchmark::DoNotOptimize(poly.coefficients.data());
    }
}
BENCHMARK(BM_CubicFallbackFit);

// Points of a 10 x 10 m floor on a 4.5 mm jittered grid (n points).
void fill_floor(PointData& cloud, size_t n)
{
    cloud.request_points();
    cloud.resize(n);
    const size_t side = size_t(std::ceil(std::sqrt(double(n))));
    const float step = 10.0f / float(side);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> jitter(-0.2f * step, 0.2f * step);
    std::vector<Vec3f>& p = *cloud.points();
    for (size_t i = 0; i < n; ++i)
        p[i] = Vec3f(step * float(i % side) + jitter(rng), step * float(i / side) + jitter(rng), jitter(rng));
}

// The cached neighbour lists of 5 M points, k = 7 (kd-tree built beforehand).
void BM_NeighbourCache(benchmark::State& state)
{
    PointData cloud;
    fill_floor(cloud, 5'000'000);
    cloud.build_kdtree(10, false);
    SurfaceReconstructionParameters params;
    params.vsa_k_neighbors = 7;
    params.vsa_max_neighbor_radius = 0.05;
    double bytes = 0.0;
    for (auto _ : state) {
        VSASplatDataInterface data(&cloud);
        Quiet q;
        data.init_cached_neighbors(params);
        if (!data.cached) state.SkipWithError("caching was off");
        bytes = double(data.cache_bytes());
    }
    state.counters["bytes_per_point"] = bytes / 5'000'000.0;
}
BENCHMARK(BM_NeighbourCache)->Unit(benchmark::kMillisecond)->Iterations(2);

// A 2 M-face mesh of a floor with a 10 % far flap against 10 M points of the floor.
struct CleanupScene
{
    PointData cloud;
    TriMeshf mesh;

    CleanupScene()
    {
        fill_floor(cloud, 10'000'000);
        const int nx = 1000, ny = 1000;  // 2 M faces on the 10 x 10 m floor
        const float s = 10.0f / float(nx);
        std::vector<OpenMesh::VertexHandle> vs;
        vs.reserve(size_t(nx + 1) * (ny + 1));
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                // Rows beyond 9 m rise steeply: a far flap of a tenth of the faces.
                const float y = s * float(j);
                const float z = y > 9.0f ? (y - 9.0f) * 5.0f : 0.0f;
                vs.push_back(mesh.add_vertex(Vec3f(s * float(i), std::min(y, 9.0f), z)));
            }
        auto at = [&](int i, int j) { return vs[size_t(j) * (nx + 1) + i]; };
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                mesh.add_face(at(i, j), at(i + 1, j), at(i + 1, j + 1));
                mesh.add_face(at(i, j), at(i + 1, j + 1), at(i, j + 1));
            }
        mesh.update_normals();
    }
};

CleanupScene& scene()
{
    static CleanupScene s;
    return s;
}

PoissonMeshCleanup::Parameters cleanup_params()
{
    PoissonMeshCleanup::Parameters p;
    p.base_length = 0.01;
    p.far_distance = 0.02;
    p.min_region_area = 16 * 0.01 * 0.01;
    return p;
}

void BM_CleanupWholeRun(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TriMeshf mesh = scene().mesh;
        state.ResumeTiming();
        Quiet q;
        PoissonMeshCleanup c(&scene().cloud, &mesh, cleanup_params());
        c.tag_far_triangles();
        c.erode_tags();
        c.dilate_tags();
        c.tag_small_connected_components();
        c.delete_tagged_triangles();
        benchmark::DoNotOptimize(mesh.n_faces());
    }
}
BENCHMARK(BM_CleanupWholeRun)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CleanupErodeDilate(benchmark::State& state)
{
    TriMeshf mesh = scene().mesh;
    PoissonMeshCleanup c(&scene().cloud, &mesh, cleanup_params());
    {
        Quiet q;
        c.tag_far_triangles();
    }
    for (auto _ : state) {
        Quiet q;
        c.erode_tags();
        c.dilate_tags();
    }
}
BENCHMARK(BM_CleanupErodeDilate)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
