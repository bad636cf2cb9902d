// Benchmarks of the whole-cloud tools on 10 million points: normal estimation (k = 30) against
// a plain nanoflann + Eigen covariance loop (also on 1 million points; the thread count is
// OpenMP's, e.g. OMP_NUM_THREADS=2), the rigid transform, the intensity colour coding,
// the white balance of HDR colours, the panorama conversion of a scan into 2048-pixel tiles,
// and 1 million radius searches among the points projected onto one wall.
#include "PointCloud/PointDataTools.h"

#include "Geometry/Plane.h"
#include "Image/PanoramaImage.h"
#include "PointCloud/PointPlaneDistances.h"
#include "PointCloud/SplatDataKDTree.h"
#include "PointCloud/bench/PlainNormalLoop.h"
#include "Image/ColorGrading.h"

#include <benchmark/benchmark.h>

#include <Eigen/Eigenvalues>

#include <cmath>
#include <iostream>
#include <map>
#include <random>
#include <sstream>

using namespace Xol;

namespace {

constexpr size_t kToolPoints = 10000000;

// A room-sized scan of `size` points: points on the walls, floor and ceiling of a box around
// the origin, with intensities and 8-bit colours. Made once per size.
const PointData& scan(size_t size = kToolPoints)
{
    static std::map<size_t, PointData> clouds;
    auto it = clouds.find(size);
    if (it != clouds.end())
        return it->second;
    PointData& c = clouds[size];
    c.resize(size);
    c.request_points();
    c.request_colors();
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::normal_distribution<float> noise(0.0f, 0.002f);
    const Vec3f half(8.0f, 6.0f, 3.0f);
    auto& pts = *c.points();
    auto& rgb = *c.rgb8();
    for (size_t i = 0; i < size; ++i) {
        const int face = static_cast<int>(i % 6);
        Vec3f p(u(rng) * half[0], u(rng) * half[1], u(rng) * half[2]);
        const int axis = face / 2;
        p[axis] = (face % 2 ? -half[axis] : half[axis]) + noise(rng);
        pts[i] = p;
        rgb[i] = Vec3uc(static_cast<unsigned char>(40 * face), 128, static_cast<unsigned char>(255 - 40 * face));
    }
    return c;
}

// The argument is the number of points.
void BM_EstimateNormals_k30(benchmark::State& state)
{
    const auto size = static_cast<size_t>(state.range(0));
    PointData cloud = scan(size);
    cloud.build_kdtree(10, false);
    for (auto _ : state) {
        estimate_normals(cloud, 0.0f, 30, false);
        benchmark::DoNotOptimize(cloud.normals()->data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(size));
}

// The same work written directly: nanoflann k-nearest search, an Eigen covariance of the
// neighbourhood and a self-adjoint eigen decomposition per point.
void BM_EstimateNormals_k30_PlainNanoflannEigen(benchmark::State& state)
{
    const auto size = static_cast<size_t>(state.range(0));
    PointData cloud = scan(size);
    cloud.build_kdtree(10, false);
    const SplatDataKDTree& tree = *cloud.kdtree();
    const auto& pts = *cloud.points();
    std::vector<Vec3f> normals;
    for (auto _ : state) {
        plain_knn_normals(tree, pts, 30, normals);
        benchmark::DoNotOptimize(normals.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(size));
}

void BM_Transform(benchmark::State& state)
{
    PointData cloud = scan();
    cloud.request_normals();
    Matrix4x4 m;
    m.rotate(0.5, Vec3d(0.2, 0.3, 1.0));
    m.multiply_left(Matrix4x4::translation(Vec3d(0.01, -0.02, 0.0)));
    for (auto _ : state) {
        cloud.transform(m);
        benchmark::DoNotOptimize(cloud.points()->data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kToolPoints));
}

void BM_ColorCodeIntensities(benchmark::State& state)
{
    PointData cloud = scan();
    int h = -1;
    cloud.add_property<float>(h, "Intensities32");
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> u(0.0f, 1.2f);
    for (float& v : cloud.property<float>(h))
        v = u(rng);
    const ColorGrading grading;
    for (auto _ : state) {
        cloud.color_code_intensities(&grading);
        benchmark::DoNotOptimize(cloud.rgb8()->data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kToolPoints));
}

void BM_WhiteBalance(benchmark::State& state)
{
    PointData cloud = scan();
    int h = -1;
    cloud.add_property<Vec3f>(h, "RGB32");
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0.01f, 2.0f);
    for (Vec3f& c : cloud.property<Vec3f>(h)) {
        const float v = u(rng);
        c = Vec3f(1.1f * v, v, 0.8f * v);
    }
    ColorGrading grading;
    for (auto _ : state) {
        const bool ok = cloud.white_balance(grading, 0.01);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kToolPoints));
}

void BM_PointPlaneDistances_1MRadiusSearches(benchmark::State& state)
{
    // The wall x = 8 of the scan, its plane coordinates (y, z) in [-6, 6] x [-3, 3].
    PointData cloud = scan();
    cloud.request_normals();
    for (Vec3f& n : *cloud.normals())
        n = Vec3f(1.0f, 0.0f, 0.0f);
    PlaneFrame frame;
    frame.set_frame(Vec3d(8, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1), 12, 6, true);
    PointPlaneDistances distances(&frame);
    distances.compute(cloud, -0.05, 0.05, 30.0, false);
    distances.build_kd_tree();
    constexpr int kSearches = 1000000;
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> x(-6.0f, 6.0f), y(-3.0f, 3.0f);
    std::vector<Vec2f> queries(kSearches);
    for (Vec2f& q : queries)
        q = Vec2f(x(rng), y(rng));
    std::vector<std::uint64_t> ids;
    for (auto _ : state) {
        size_t found = 0;
        for (const Vec2f& q : queries)
            if (distances.radius_search(q, 0.02f, ids))
                found += ids.size();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kSearches);
}

// Arguments: points of the scan, 1 for the block search (0: a tree search per pixel). The
// importer's tile size; a station of a hand-held or sparse scan has ~150 k points.
void BM_ConvertToPanorama_Tile2048(benchmark::State& state)
{
    const PointData& cloud = scan(static_cast<size_t>(state.range(0)));
    std::ostringstream sink;
    for (auto _ : state) {
        PanoramaImage pano;
        pano.set_tile_size(2048, 0);
        std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
        const bool ok = convert_to_panorama_image(cloud, pano, state.range(1) != 0);
        std::cout.rdbuf(old);
        sink.str({});
        if (!ok)
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(pano.tile(0));
    }
    state.SetItemsProcessed(state.iterations() * 6 * 2048 * 2048);
}

}  // namespace

BENCHMARK(BM_EstimateNormals_k30)->Arg(kToolPoints)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EstimateNormals_k30_PlainNanoflannEigen)
    ->Arg(kToolPoints)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Transform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorCodeIntensities)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhiteBalance)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PointPlaneDistances_1MRadiusSearches)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ConvertToPanorama_Tile2048)
    ->Args({155000, 1})
    ->Args({155000, 0})
    ->Args({static_cast<int64_t>(kToolPoints), 1})
    ->Args({static_cast<int64_t>(kToolPoints), 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
