// The coarse-to-fine region extraction as the import runs it (a three-level partition, level
// step 2) on a synthetic room of range(0) points: a 10 x 8 x 3 box with a 1 mm noise, every
// point flat. Reports the region count, the labelled share and the peak resident memory per
// point (the whole process, cloud included), and a digest of the labels for comparing runs.
#include "PointProcessing/VSAMultires.h"

#include "PointCloud/PointData.h"
#include "PointCloud/SpacePartitioner.h"
#include "PointCloud/VSARegionGraph.h"
#include "Utils/MemoryInfo.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <vector>

using namespace Xol;

namespace {

void make_room(PointData& cloud, std::int64_t target, float& spacing)
{
    const float L = 10.0f, W = 8.0f, H = 3.0f;
    const double area = 2.0 * (L * W + L * H + W * H);
    spacing = float(std::sqrt(area / double(target)));
    std::mt19937 random(11);
    std::normal_distribution<float> noise(0.0f, 0.001f);
    std::vector<Vec3f> pts, nrm;
    pts.reserve(std::size_t(target) + 100000);
    nrm.reserve(pts.capacity());
    auto face = [&](int axis, float at, float extentU, float extentV, const Vec3f& normal) {
        const int nu = int(extentU / spacing), nv = int(extentV / spacing);
        for (int i = 0; i <= nu; ++i)
            for (int j = 0; j <= nv; ++j) {
                const float u = spacing * float(i), v = spacing * float(j);
                Vec3f p;
                if (axis == 0) p = Vec3f(at, u, v);
                else if (axis == 1) p = Vec3f(u, at, v);
                else p = Vec3f(u, v, at);
                p[axis] += noise(random);
                pts.push_back(p);
                nrm.push_back(normal);
            }
    };
    face(2, 0.0f, L, W, Vec3f(0, 0, 1));
    face(2, H, L, W, Vec3f(0, 0, -1));
    face(1, 0.0f, L, H, Vec3f(0, 1, 0));
    face(1, W, L, H, Vec3f(0, -1, 0));
    face(0, 0.0f, W, H, Vec3f(1, 0, 0));
    face(0, L, W, H, Vec3f(-1, 0, 0));
    cloud.request_points();
    cloud.request_normals();
    cloud.request_status_bits();
    cloud.resize(pts.size());
    *cloud.points() = pts;
    *cloud.normals() = nrm;
    cloud.set_status_all(PointStatusNormalCell, true);
    SpacePartitionParams sp;
    sp.base_voxel_size = spacing;
    sp.levels = 3;
    sp.cell_size = 2.0f;
    cloud.build_space_partition(sp);
}

void BM_VSAMultires(benchmark::State& state)
{
    std::uint64_t regions = 0, labelled = 0, points = 0, digest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PointData cloud;
        float spacing = 0.0f;
        make_room(cloud, state.range(0), spacing);
        points = cloud.size();
        SurfaceReconstructionParameters params;
        params.set_defaults(spacing);
        VSARegionGraph graph;
        VSAMultires multires(&cloud, &graph, &params, nullptr);
        // XOL_BENCH_VERBOSE keeps the driver's report (levels, floods, merges with times).
        std::ostringstream sink;
        auto* old = std::getenv("XOL_BENCH_VERBOSE") ? std::cout.rdbuf() : std::cout.rdbuf(sink.rdbuf());
        state.ResumeTiming();
        multires.run(2);
        state.PauseTiming();
        std::cout.rdbuf(old);
        regions = graph.nodes.size();
        labelled = 0;
        digest = 0;
        for (const int label : *cloud.labels()) {
            labelled += label >= 0 ? 1 : 0;
            digest = digest * 1099511628211ull + std::uint64_t(std::int64_t(label) + 1);
        }
        state.ResumeTiming();
    }
    state.counters["points"] = double(points);
    state.counters["regions"] = double(regions);
    state.counters["labelled_share"] = double(labelled) / double(points);
    // The labels in point order, hashed: equal digests, equal regions.
    state.counters["label_digest"] = double(digest % 999983);
    state.counters["peak_rss_bytes_per_point"] = double(process_peak_working_set_bytes()) / double(points);
}
BENCHMARK(BM_VSAMultires)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
