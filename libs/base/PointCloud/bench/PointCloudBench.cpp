// Benchmarks of the in-memory point cloud on scan-like data: reordering, removal, the space
// partition, kd-tree build and restore (against plain nanoflann) and k-nearest searches.
//
// Run e.g.: XolPointCloudBench --benchmark_min_time=0.01

#include "PointCloud/PointData.h"
#include "PointCloud/SpacePartition.h"
#include "PointCloud/SpacePartitioner.h"
#include "PointCloud/SplatDataKDTree.h"

#include <benchmark/benchmark.h>
#include <nanoflann.hpp>

#include <algorithm>
#include <iostream>
#include <memory>
#include <numeric>
#include <omp.h>
#include <random>

using namespace Xol;

namespace {

// Measures operations on whole clouds and sets the cloud's own kd-tree beside plain nanoflann.
// scan_cloud generates the data, cloud_10m and cloud_1m keep one constant instance of each size,
// and benchmarks that change a cloud take a private copy through duplicate. Trees needed as input
// are built before the timed loop. The paired benchmarks use the same points, leaf parameter and
// loop schedule, so their figures can be compared directly.
constexpr size_t kTenMillion = 10'000'000;
constexpr size_t kOneMillion = 1'000'000;

// Points on the walls, floor and ceiling of a 40 x 30 x 3 m room and on a few boxes inside,
// with a little noise, normals, colours, status bits and intensities: five arrays.
std::unique_ptr<PointData> scan_cloud(size_t n, unsigned seed = 1)
{
    auto c = std::make_unique<PointData>();
    c->request_points();
    c->request_normals();
    c->request_colors();
    c->request_status_bits();
    int h = -1;
    c->add_property<float>(h, "Intensities32");
    // Resizing after all properties are requested gives the arrays n elements each, which the
    // indexed writes in the parallel loop depend on.
    c->resize(n);
    auto& pts = *c->points();
    auto& nrm = *c->normals();
    auto& rgb = *c->rgb8();
    auto& in = *c->intensities32();
    const std::int64_t sn = static_cast<std::int64_t>(n);
#pragma omp parallel
    {
        // Each thread has its own generator, as sharing one would be a data race. Thread 2 with
        // seed 1 starts from 1 + 2 * 7919 = 15839. Together with the static schedule this makes
        // the cloud repeatable for a given number of threads, but another thread count gives other
        // points.
        std::mt19937 rng(seed + 7919u * static_cast<unsigned>(omp_get_thread_num()));
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        std::normal_distribution<float> noise(0.0f, 0.003f);
#pragma omp for schedule(static)
        for (std::int64_t i = 0; i < sn; ++i) {
            // Picks one of seven surfaces with equal chance, whatever their area: 0.5 gives 3, the
            // wall at x = 40. The 1200 square metre floor thus gets as many points as a 90 square
            // metre side wall, so density varies strongly. Should the draw round up to 1.0, the
            // result 7 also ends in the default case.
            const int face = static_cast<int>(u(rng) * 7.0f);
            const float a = u(rng), b = u(rng);
            Vec3f p, q;
            switch (face) {
            case 0: p = Vec3f(a * 40, b * 30, 0); q = Vec3f(0, 0, 1); break;
            case 1: p = Vec3f(a * 40, b * 30, 3); q = Vec3f(0, 0, -1); break;
            case 2: p = Vec3f(0, a * 30, b * 3); q = Vec3f(1, 0, 0); break;
            case 3: p = Vec3f(40, a * 30, b * 3); q = Vec3f(-1, 0, 0); break;
            case 4: p = Vec3f(a * 40, 0, b * 3); q = Vec3f(0, 1, 0); break;
            case 5: p = Vec3f(a * 40, 30, b * 3); q = Vec3f(0, -1, 0); break;
            default: {  // thin interior walls: both faces
                // The walls stand at x = 10, 20 and 30 and are 10 cm thick. With a = 0.5 the wall
                // number is int(1.5) = 1, hence x = 20; side -1 then puts the point at 19.95 with
                // a normal along -x.
                const float side = u(rng) < 0.5f ? -1.0f : 1.0f;
                p = Vec3f(10.0f * (1 + static_cast<int>(a * 3)) + side * 0.05f, b * 30, u(rng) * 3);
                q = Vec3f(side, 0, 0);
            }
            }
            // The noise of 3 mm standard deviation acts on all three axes, so points may lie
            // slightly outside the room. The stored normal remains that of the ideal plane.
            pts[i] = p + Vec3f(noise(rng), noise(rng), noise(rng));
            nrm[i] = q;
            rgb[i] = Vec3uc(static_cast<unsigned char>(a * 255), static_cast<unsigned char>(b * 255), 128);
            in[i] = u(rng);
        }
    }
    return c;
}

// Built on the first call and kept until the process ends. Callers make that call before their
// timed loop or while timing is paused, so generating the points is not measured.
const PointData& cloud_10m()
{
    static std::unique_ptr<PointData> c = scan_cloud(kTenMillion);
    return *c;
}

const PointData& cloud_1m()
{
    static std::unique_ptr<PointData> c = scan_cloud(kOneMillion, 2);
    return *c;
}

// A full copy without the copy warning of PointData's copy operations.
std::unique_ptr<PointData> duplicate(const PointData& src)
{
    auto c = std::make_unique<PointData>();
    // The layout comes first so that the resize covers all the arrays copy_points fills.
    c->copy_property_layout(src);
    c->resize(src.size());
    c->copy_points(0, src, 0, src.size());
    return c;
}

void BM_Reorder5Properties(benchmark::State& state)
{
    auto c = duplicate(cloud_10m());
    std::vector<size_t> order(c->size());
    std::iota(order.begin(), order.end(), size_t(0));
    // The fixed seed gives the same permutation in each run. The loop applies it again to the
    // already reordered cloud, so memory access stays scattered in later passes.
    std::shuffle(order.begin(), order.end(), std::mt19937(3));
    for (auto _ : state)
        c->reorder(order, false);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(c->size()));
}
// A fixed iteration count keeps the library from calling the function again with growing counts,
// each time with another copy of ten million points.
BENCHMARK(BM_Reorder5Properties)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RemoveDeletedPoints50(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto c = duplicate(cloud_10m());
        auto& s = *c->status_bits();
        // Seeding inside the loop marks the same points in each pass. The lowest random bit
        // decides, so about half of them are deleted.
        std::mt19937 rng(5);
        for (auto& v : s)
            v = (rng() & 1) ? PointStatusDeleted : 0;
        state.ResumeTiming();
        benchmark::DoNotOptimize(c->remove_deleted_points());
        state.PauseTiming();
        // Freed while the clock is stopped; otherwise the destructor would run after timing
        // resumes and be counted.
        c.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kTenMillion));
}
BENCHMARK(BM_RemoveDeletedPoints50)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ComputeSpacePartition(benchmark::State& state)
{
    auto c = duplicate(cloud_10m());
    SpacePartitionParams params;
    params.levels = 8;
    params.cell_size = 2.0f;
    params.base_voxel_size = 0.015f;
    params.filter_mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Both outputs are new in each pass, so allocating and releasing them belongs to the
        // measured time.
        SpacePartition p;
        std::vector<size_t> order;
        benchmark::DoNotOptimize(compute_space_partition(params, *c, p, order, false));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kTenMillion));
}
BENCHMARK(BM_ComputeSpacePartition)
    ->Arg(SpacePartitionParams::BASE)
    ->Arg(SpacePartitionParams::PREVIOUS)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_BuildKDTree(benchmark::State& state)
{
    auto c = duplicate(cloud_10m());
    // The 10 is also the leaf size given to nanoflann in BM_PlainNanoflannBuild, which is the
    // figure to compare with.
    for (auto _ : state)
        c->build_kdtree(10, false);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kTenMillion));
}
BENCHMARK(BM_BuildKDTree)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RestoreKDTree(benchmark::State& state)
{
    auto c = duplicate(cloud_10m());
    // The tree is built and serialized once; the loop restores it from the same bytes over
    // unchanged points.
    c->build_kdtree(10, false);
    ByteVector bytes;
    c->serialize_kdtree(bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(c->restore_kdtree(bytes));
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kTenMillion));
}
BENCHMARK(BM_RestoreKDTree)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SerializeKDTree(benchmark::State& state)
{
    auto c = duplicate(cloud_10m());
    c->build_kdtree(10, false);
    // Declared outside the loop so that destroying the buffer is not timed.
    ByteVector bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(c->serialize_kdtree(bytes));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kTenMillion));
}
BENCHMARK(BM_SerializeKDTree)->Unit(benchmark::kMillisecond)->Iterations(3);

// Plain nanoflann on the same data (its default 32-bit index type).
struct PlainAdaptor
{
    // Not owned: the point array must outlive the adaptor, and the adaptor must outlive the tree,
    // which keeps a reference to it.
    const std::vector<Vec3f>* pts;
    size_t kdtree_get_point_count() const { return pts->size(); }
    float kdtree_get_pt(size_t i, size_t d) const { return (*pts)[i][d]; }
    // Returning false tells nanoflann to work out the bounding box from the points itself, so that
    // scan is part of its build time.
    template <class B>
    bool kdtree_get_bbox(B&) const
    {
        return false;
    }
};
using PlainTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, PlainAdaptor>, PlainAdaptor, 3>;

void BM_PlainNanoflannBuild(benchmark::State& state)
{
    // No copy is needed here, because nanoflann reads the points and sorts only its own index
    // array.
    PlainAdaptor a{cloud_10m().points()};
    for (auto _ : state) {
        // The constructor builds the index. The tree is also destroyed inside the loop, so both
        // are measured.
        PlainTree tree(3, a, nanoflann::KDTreeSingleIndexAdaptorParams(10));
        benchmark::DoNotOptimize(tree.root_node);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kTenMillion));
}
BENCHMARK(BM_PlainNanoflannBuild)->Unit(benchmark::kMillisecond)->Iterations(2);

// k = 16 nearest neighbours of every point of a one-million-point cloud.
void BM_KNN16(benchmark::State& state)
{
    auto c = duplicate(cloud_1m());
    c->build_kdtree(10, false);
    const SplatDataKDTree& tree = *c->kdtree();
    const auto& pts = *c->points();
    const std::int64_t n = static_cast<std::int64_t>(pts.size());
    for (auto _ : state) {
        // Adding up the numbers of neighbours found keeps the searches from being optimised away.
        // With 16 found for each of a million points the sum is 16,000,000. A query point is
        // itself in the cloud and can be one of its own 16 neighbours.
        size_t sum = 0;
#pragma omp parallel reduction(+ : sum)
        {
            // Declared inside the parallel region, so each thread has its own result buffers and
            // reuses them from query to query.
            size_t idx[16];
            float d2[16];
#pragma omp for schedule(static)
            for (std::int64_t i = 0; i < n; ++i)
                sum += tree.knn_search(pts[i].data(), 16, idx, d2);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
// Wall time is needed because the searches run on several OpenMP threads, while the default CPU
// time covers only the main thread.
BENCHMARK(BM_KNN16)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PlainNanoflannKNN16(benchmark::State& state)
{
    auto c = duplicate(cloud_1m());
    const auto& pts = *c->points();
    PlainAdaptor a{&pts};
    PlainTree tree(3, a, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    const std::int64_t n = static_cast<std::int64_t>(pts.size());
    for (auto _ : state) {
        size_t sum = 0;
#pragma omp parallel reduction(+ : sum)
        {
            // Must match the tree's default 32-bit index type, unlike the size_t buffer in
            // BM_KNN16.
            std::uint32_t idx[16];
            float d2[16];
#pragma omp for schedule(static)
            for (std::int64_t i = 0; i < n; ++i)
                sum += tree.knnSearch(pts[i].data(), 16, idx, d2);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainNanoflannKNN16)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The cloud's own neighbour lists (k = 16), which also allocate one list per point.
void BM_ComputeCachedNeighbors16(benchmark::State& state)
{
    auto c = duplicate(cloud_1m());
    // Built before the loop so that only the neighbour lists are timed, not the tree they are
    // searched with.
    c->build_kdtree(10, false);
    for (auto _ : state)
        c->compute_cached_neighbors(16, 1.0, false);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kOneMillion));
}
BENCHMARK(BM_ComputeCachedNeighbors16)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
