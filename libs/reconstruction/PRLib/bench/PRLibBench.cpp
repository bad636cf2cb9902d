// Input stream pass and the copy of an extracted mesh into PoissonOutput.
//   BM_StreamPass/50000000: one pass over 50 M points with every tenth point masked; reports
//     samples/s and the heap allocations per sample (expected 0).
//   BM_CopyPolygons/<vertices>/<triangles>/<file>: the copy of a mesh of 20 M vertices and
//     40 M triangles from in-memory (0) or file-backed (1) mesh data; the file-backed copy should
//     take at most twice the in-memory time. Smaller sizes are registered for quick runs.
#include "PRLib/ArrayInputDataStream.h"
#include "PRLib/PRInterface.h"
#include "PRLib/PRMeshCopy.h"
#include "PRLib/PRVertexTypes.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <thread>
#include <vector>

namespace {
std::atomic<std::uint64_t> g_allocations{0};
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace Xol;
using namespace Xol::PRVertex;

static void BM_StreamPass(benchmark::State& state)
{
    const std::size_t n = std::size_t(state.range(0));
    std::vector<float> positions(3 * n), normals(3 * n);
    std::vector<std::uint8_t> mask(n, 1);
    for (std::size_t i = 0; i < n; ++i)
    {
        positions[3 * i] = float(i);
        normals[3 * i + 2] = 1.f;
        if (i % 10 == 3)
            mask[i] = 0;
    }
    using Factory = InputSampleFactory<PlainAuxFactory>;
    const Factory factory;
    ArrayInputDataStream<Factory> stream(factory, positions.data(), normals.data(), nullptr, mask.data(), n);
    std::uint64_t samples = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state)
    {
        stream.restart();
        Factory::VertexType sample;
        float sum = 0.f;
        const std::uint64_t before = g_allocations.load();
        while (stream.read(sample))
        {
            sum += sample.get<0>()[0];
            ++samples;
        }
        allocations += g_allocations.load() - before;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["samples/s"] = benchmark::Counter(double(samples), benchmark::Counter::kIsRate);
    state.counters["allocs/sample"] = samples ? double(allocations) / double(samples) : 0.0;
}
BENCHMARK(BM_StreamPass)->Arg(50'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_CopyPolygons(benchmark::State& state)
{
    const std::size_t vertices = std::size_t(state.range(0));
    const std::size_t triangles = std::size_t(state.range(1));
    const bool fileBacked = state.range(2) != 0;
    using Factory = PositionVertexFactory<PlainAuxFactory>;
    using Mesh = prkit::CoredMeshData<Factory::VertexType, std::uint32_t>;
    const Factory factory;
    constexpr unsigned kThreads = 8;
    const std::string prefix = (std::filesystem::temp_directory_path() / "PR_").string();
    std::unique_ptr<Mesh> mesh;
    if (fileBacked)
        mesh = std::make_unique<prkit::CoredFileMeshData<Factory, std::uint32_t>>(factory, prefix, kThreads);
    else
        mesh = std::make_unique<prkit::CoredVectorMeshData<Factory::VertexType, std::uint32_t>>(kThreads);
    // A quarter of the vertices in core, the rest out of core, as an extraction leaves them.
    const std::size_t inCore = vertices / 4;
    for (std::size_t i = 0; i < vertices; ++i)
    {
        auto v = factory();
        v.get<0>() = prkit::Point<float, 3>{{float(i), 1.f, 2.f}};
        if (i < inCore)
            mesh->in_core_points.push_back(v);
        else
            mesh->add_out_of_core_point(v);
    }
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            Mesh::Polygon polygon(3);
            for (std::size_t k = t; k < triangles; k += kThreads)
            {
                for (std::size_t e = 0; e < 3; ++e)
                {
                    const std::size_t v = (k + e * 7919) % vertices;
                    polygon[e] = v < inCore ? prkit::CoredVertexIndex<std::uint32_t>{std::uint32_t(v), true}
                                            : prkit::CoredVertexIndex<std::uint32_t>{std::uint32_t(v - inCore), false};
                }
                mesh->add_polygon(t, polygon);
            }
        });
    for (auto& thread : threads)
        thread.join();

    for (auto _ : state)
    {
        PoissonOutput::instance().reset();
        CopyPolygons(factory, mesh.get(), [](Factory::VertexType v) {
            v.get<0>()[1] += 1.f;
            return v;
        });
        benchmark::DoNotOptimize(PoissonOutput::instance().polygons.data());
    }
    PoissonOutput::instance().reset();
    state.counters["vertices/s"] =
        benchmark::Counter(double(vertices) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles/s"] =
        benchmark::Counter(double(triangles) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(fileBacked ? "file-backed" : "in memory");
}
BENCHMARK(BM_CopyPolygons)
    ->Args({2'000'000, 4'000'000, 0})
    ->Args({2'000'000, 4'000'000, 1})
    ->Args({20'000'000, 40'000'000, 0})
    ->Args({20'000'000, 40'000'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
