// Sample intake at depth 10 on one thread: the caller's arrays streamed through the unit-cube
// transform into the tree, as the first pipeline stage reads them.
//   BM_Intake/<points>/<order>: points on a sphere of radius 0.25 (in the unit cube) with unit
//     normals, in scan order (0: rings of latitude, each swept in longitude, as a scanner
//     delivers them; the target of at least 5 M points/s holds here) or in random order (1: every
//     point lands far from the previous one, the worst case for the tree's caches); reports
//     points/s, tree nodes, bytes per node (allocated blocks over nodes) and the node size.
//     Order 2 is scan order into a tree that an untimed first intake of the same points already
//     grew: the cost per point without the first touch of the tree's memory, which dominates the
//     1 M case on machines where a page fault is expensive.
#include "PRLib/ArrayInputDataStream.h"
#include "PRLib/PRPipelineSetup.h"
#include "PRLib/PRVertexTypes.h"
#include "PoissonKit/FEMTree.h"
#include "PoissonKit/FEMTreeInitializer.h"
#include "PoissonKit/TransformedInputDataStream.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace Xol;
using namespace Xol::PRVertex;

static void BM_Intake(benchmark::State& state)
{
    const std::size_t n = std::size_t(state.range(0));
    const bool randomOrder = state.range(1) == 1;
    const bool warmTree = state.range(1) == 2;
    std::vector<float> positions(3 * n), normals(3 * n);
    std::mt19937 rng(42);
    std::normal_distribution<float> g;
    std::uniform_real_distribution<float> jitter(0.f, 1.f);
    const std::size_t rings = std::size_t(std::sqrt(double(n) / 2.0));
    const std::size_t perRing = (n + rings - 1) / rings;
    for (std::size_t i = 0; i < n; ++i)
    {
        float v[3];
        if (randomOrder)
        {
            v[0] = g(rng);
            v[1] = g(rng);
            v[2] = g(rng);
        }
        else
        {
            const double theta = M_PI * (double(i / perRing) + jitter(rng)) / double(rings);
            const double phi = 2.0 * M_PI * (double(i % perRing) + jitter(rng)) / double(perRing);
            v[0] = float(std::sin(theta) * std::cos(phi));
            v[1] = float(std::sin(theta) * std::sin(phi));
            v[2] = float(std::cos(theta));
        }
        const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int d = 0; d < 3; ++d)
        {
            positions[3 * i + d] = 10.f + 5.f * v[d] / l;  // model coordinates, radius 5
            normals[3 * i + d] = v[d] / l;
        }
    }
    using Factory = InputSampleFactory<PlainAuxFactory>;
    using Sample = Factory::VertexType;
    using Data = SampleDataFactory<PlainAuxFactory>::VertexType;
    const Factory factory;
    ArrayInputDataStream<Factory> stream(factory, positions.data(), normals.data(), nullptr, nullptr, n);
    // The cube of side 20 around the sphere: radius 0.25 in the unit cube.
    const prkit::VertexTransform<float> cube(
        BoundingBoxTransform(Point3f{{0.f, 0.f, 0.f}}, Point3f{{20.f, 20.f, 20.f}}, 1.f));
    auto apply = [&](Sample& s) { factory.transform(s, cube); };
    prkit::TransformedInputDataStream<Sample, decltype(apply)> transformed(apply, stream);

    std::size_t nodes = 0, bytes = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto tree = std::make_unique<prkit::FEMTree>();
        auto samples = std::make_unique<std::vector<prkit::NodeAndPointSample<float>>>();
        auto attributes = std::make_unique<std::vector<Data>>();
        auto weight = [](const Point3f& p, Data& d) { return normalizedSampleWeight(p, d); };
        if (warmTree)
        {
            prkit::FEMTreeInitializer::Initialize(tree->spaceRoot(), transformed, 10, *samples, *attributes, true,
                                                  tree->nodeAllocator(), tree->initializer(), weight);
            samples->clear();
            attributes->clear();
        }
        state.ResumeTiming();
        const std::uint64_t accepted = prkit::FEMTreeInitializer::Initialize(
            tree->spaceRoot(), transformed, 10, *samples, *attributes, true, tree->nodeAllocator(),
            tree->initializer(), weight);
        benchmark::DoNotOptimize(accepted);
        state.PauseTiming();  // freeing the tree and lists is not part of the intake
        nodes = std::size_t(tree->node_count());
        bytes = tree->nodeAllocator().memory_bytes();
        tree.reset();
        samples.reset();
        attributes.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(n));
    state.counters["points/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["nodes"] = double(nodes);
    state.counters["bytes/node"] = double(bytes) / double(nodes);
    state.counters["node size"] = double(sizeof(prkit::FEMTreeNode));
}
BENCHMARK(BM_Intake)
    ->Args({1'000'000, 0})
    ->Args({10'000'000, 0})
    ->Args({1'000'000, 1})
    ->Args({10'000'000, 1})
    ->Args({1'000'000, 2})
    ->Unit(benchmark::kMillisecond);
