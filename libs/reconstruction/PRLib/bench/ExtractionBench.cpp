// The extraction stage on a sphere of N samples (radius 1, exact normals) solved at depth D on 8
// threads: BM_Extraction/<N>/<D>/<file> times ExtractIsoMesh with its copy into PoissonOutput,
// in memory (0) or through temporary files (1); the stages before it run once per size, outside
// the timing. Reports vertices and polygons. Aim for 1 M samples at depth 10: within 8 s, the
// file-backed run at most 1.5 times the in-memory one. Smaller sizes are registered for quick runs.
#include "PRLib/PRExtraction.h"
#include "PRLib/PRInterface.h"
#include "PRLib/PRPipeline.h"
#include "PRLib/PRPipelineSetup.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/ThreadPool.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using namespace Xol;

namespace {

using BenchState = PipelineState<PRVertex::PlainAuxFactory>;

struct SolvedSphere
{
    std::vector<float> positions, normals;
    PRVertex::PlainAuxFactory aux;
    std::unique_ptr<BenchState> state;
};

// The pipeline up to the iso-value, once per (points, depth).
BenchState& solved_sphere(int points, int depth)
{
    static std::map<std::pair<int, int>, std::unique_ptr<SolvedSphere>> cache;
    auto& entry = cache[{points, depth}];
    if (entry)
        return *entry->state;
    entry = std::make_unique<SolvedSphere>();
    std::mt19937 rng(1);
    std::normal_distribution<float> g;
    for (int i = 0; i < points; ++i)
    {
        float v[3] = {g(rng), g(rng), g(rng)};
        const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        entry->positions.insert(entry->positions.end(), {v[0] / l, v[1] / l, v[2] / l});
        entry->normals.insert(entry->normals.end(), {v[0] / l, v[1] / l, v[2] / l});
    }
    PoissonInput& input = PoissonInput::instance();
    input.reset();
    input.numPoints = std::uint64_t(points);
    input.positions = entry->positions.data();
    input.normals = entry->normals.data();
    PoissonParameters& params = PoissonParameters::instance();
    for (PRParams::ParameterBase* p : params.parameterList)
        p->set = false;
    params.restore_defaults_of_unset();
    params.depth.value = depth;
    params.depth.set = true;
    derive_parameters(params);
    prkit::ThreadPool::init(prkit::ThreadPool::ParallelType::ThreadPool, 8);
    entry->state = std::make_unique<BenchState>(entry->aux, 3, 1);
    BenchState& state = *entry->state;
    SetUpAndReadInput(state);
    BuildDensityFieldAndConstraints(state);
    SolvePipelineSystem(state);
    AverageIsoValue(state);
    return state;
}

void BM_Extraction(benchmark::State& bench)
{
    prkit::Messages::set_echo(false);
    BenchState& state = solved_sphere(int(bench.range(0)), int(bench.range(1)));
    PoissonParameters& params = PoissonParameters::instance();
    params.inCore.set = bench.range(2) == 0;
    const PRVertex::PositionVertexFactory<PRVertex::PlainAuxFactory> factory;
    for (auto _ : bench)
    {
        PoissonOutput::instance().reset();
        ExtractIsoMesh(*state.tree, state.signature, state.solutionVector, state.isoValue, nullptr,
                       static_cast<const std::vector<BenchState::Data>*>(nullptr), nullptr, factory, state.dataFactory(),
                       FillPosition(), state.modelFromCube);
    }
    bench.counters["vertices"] = double(PoissonOutput::instance().vertices.size() / 3);
    bench.counters["polygons"] = double(PoissonOutput::instance().polygons.size());
    PoissonOutput::instance().reset();
}

}  // namespace

BENCHMARK(BM_Extraction)
    ->Args({100000, 8, 0})
    ->Args({100000, 8, 1})
    ->Args({1000000, 10, 0})
    ->Args({1000000, 10, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
