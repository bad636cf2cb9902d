// The kit's iso-surface extraction on a sphere of radius 0.25 about the cube's centre: N samples
// refine a padded tree to depth D, finalised as the pipeline does (full depth 5), and the
// function is the adaptive hat interpolant of the signed distance to the sphere (each depth adds
// what the coarser ones miss at its grid points), so the surface runs through the refined band
// like a solved one. BM_IsoExtraction/<N>/<D>/<file> times ExtractIsoSurface into mesh data in
// memory (0) or in temporary files (1) on 8 threads and reports vertices, polygons and the
// extractor's phase times (ms). Aim for 1 M samples at depth 10: within 8 s, the file-backed run at
// most 1.5 times the in-memory one.
#include "PoissonKit/CoredMeshData.h"
#include "PoissonKit/DensityEstimator.h"
#include "PoissonKit/FEMEvaluator.h"
#include "PoissonKit/IsoSurfaceExtractor.h"
#include "PoissonKit/MultigridFinalizer.h"
#include "PoissonKit/ThreadPool.h"
#include "PoissonKit/VertexFactory.h"
#include "PoissonKit/bench/BenchSphere.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace Xol::prkit;

namespace {

using BenchVertex = VectorTypeUnion<float, Point<float, 3>>;
using BenchData = VectorTypeUnion<float, Point<float, 3>>;

struct IsoBenchSphere
{
    FEMTree tree{FEMTree::kDefaultBlockSize, true};
    DenseNodeData<float> solution;

    IsoBenchSphere(int count, int depth)
    {
        bench::for_each_sphere_sample(count, [&](const Point<float, 3>& p, const Point<float, 3>&) {
            node_at_depth(tree, tree.spaceRoot(), p, depth, true)->scratch = 1;
        });
        tree.reset_indices();
        const MultigridFinalization f =
            FinalizeForMultigrid(tree, 5, 5, [](const FEMTreeNode& n) { return n.scratch == 1; });
        solution.resize(std::size_t(f.nodeCount));
        // Depth by depth: the coefficient is the distance minus what the coarser depths give.
        std::vector<std::vector<const FEMTreeNode*>> byDepth(std::size_t(depth) + 1);
        tree.for_each_node([&](const FEMTreeNode& n) {
            const int d = tree.depth(n);
            if (d >= 0 && d <= depth && !is_ghost(n))
                byDepth[std::size_t(d)].push_back(&n);
        });
        MultiThreadedEvaluator evaluator(tree, solution, 5, ThreadPool::num_threads());
        for (int d = 0; d <= depth; ++d)
        {
            const auto& nodes = byDepth[std::size_t(d)];
            std::vector<float> values(nodes.size());
            ThreadPool::Parallel_for(0, nodes.size(), [&](unsigned t, std::size_t i) {
                int nd = 0, offset[3];
                tree.depth_and_offset(*nodes[i], nd, offset);
                Point<float, 3> p{};
                double r = 0.0;
                bool inside = true;
                for (int k = 0; k < 3; ++k)
                {
                    const double x = std::ldexp(double(offset[k]), -nd);
                    inside = inside && x >= 0.0 && x <= 1.0;
                    p[unsigned(k)] = float(x);
                    r += (x - 0.5) * (x - 0.5);
                }
                values[i] = inside ? float(0.25 - std::sqrt(r)) - float(evaluator.value(p, t)) : 0.f;
            });
            for (std::size_t i = 0; i < nodes.size(); ++i)
                solution[std::size_t(nodes[i]->nodeIndex)] = values[i];
        }
    }
};

IsoBenchSphere& iso_bench_sphere(int count, int depth)
{
    static std::map<std::pair<int, int>, std::unique_ptr<IsoBenchSphere>> cache;
    auto& entry = cache[{count, depth}];
    if (!entry)
        entry = std::make_unique<IsoBenchSphere>(count, depth);
    return *entry;
}

void BM_IsoExtraction(benchmark::State& state)
{
    ThreadPool::init(ThreadPool::ParallelType::ThreadPool, 8);
    IsoBenchSphere& sphere = iso_bench_sphere(int(state.range(0)), int(state.range(1)));
    const bool files = state.range(2) != 0;
    const std::string prefix = (std::filesystem::temp_directory_path() / "PR_").string();
    using Factory = VertexFactory::Factory<float, VertexFactory::PositionFactory<float, 3>>;
    for (auto _ : state)
    {
        std::unique_ptr<CoredMeshData<BenchVertex, std::int32_t>> mesh;
        if (files)
            mesh = std::make_unique<CoredFileMeshData<Factory, std::int32_t>>(Factory(), prefix, ThreadPool::num_threads());
        else
            mesh = std::make_unique<CoredVectorMeshData<BenchVertex, std::int32_t>>(ThreadPool::num_threads());
        const IsoStatistics s = ExtractIsoSurface<BenchVertex, std::int32_t, BenchData>(
            sphere.tree, 5, sphere.solution, 0.f, nullptr, nullptr, BenchData{}, *mesh,
            [](BenchVertex& v, const Point<float, 3>& p, const Point<float, 3>&, float, const BenchData&) {
                v.get<0>() = p;
            },
            IsoExtractionOptions{});
        state.counters["vertices"] = double(mesh->in_core_points.size() + mesh->out_of_core_point_count());
        state.counters["polygons"] = double(mesh->polygon_count());
        state.counters["set_table_ms"] = s.setTableSeconds * 1000.0;
        state.counters["corners_ms"] = s.cornersSeconds * 1000.0;
        state.counters["edges_ms"] = s.edgesSeconds * 1000.0;
        state.counters["copy_finer_ms"] = s.copyFinerSeconds * 1000.0;
        state.counters["vertices_ms"] = s.verticesSeconds * 1000.0;
        state.counters["surface_ms"] = s.surfaceSeconds * 1000.0;
    }
    ThreadPool::terminate();
}

}  // namespace

BENCHMARK(BM_IsoExtraction)
    ->Args({100000, 8, 0})
    ->Args({100000, 8, 1})
    ->Args({1000000, 10, 0})
    ->Args({1000000, 10, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
