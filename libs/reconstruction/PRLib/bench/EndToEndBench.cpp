// A whole reconstruction through PoissonRecon::run, copy into PoissonOutput included.
//
// Input: 1,000,000 oriented points sampled area-weighted from the triangles of the real scan
// fragment o3d_frag_115.ply (face normals, fixed seed), made once per process.
// BM_EndToEnd/<depth>/<threads>/<colour>: degree 1, Neumann, pointWeight 2, in core; colour 1
// gives every point the colour interpolated from the file's vertex colours (or a colour from
// its position when the file has none). Run one case per process (--benchmark_filter) so the
// peak (VmHWM) is the run's own. Prints the kit's stage lines, wall and CPU time, peak memory,
// vertex and polygon counts and the core count.
// Reference (the method's own tool on an 8-core machine, same input): depth 10 21.7-45.3 s,
// 562-569 MB, 970,550 vertices / 1,940,881 triangles; depth 12 282 s, 2,137 MB.
// Targets on 8 cores: depth 10 within 33 s and 565 MB, vertices within 15 % of the reference;
// a colour run at most 15 % slower than the plain one.
#include "PRLib/PRInterface.h"
#include "PRLib/tests/MeshFidelity.h"
#include "PoissonKit/tests/MeshTopology.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/Timing.h"

#include <OpenMesh/Core/IO/MeshIO.hh>
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

using namespace Xol;

namespace {

struct EteInput
{
    std::vector<float> positions, normals;
    std::vector<std::uint8_t> colors;
};

// 1 M points on the fragment's triangles: a triangle by area, a uniform point in it.
const EteInput& ete_input()
{
    static EteInput input;
    if (!input.positions.empty())
        return input;
    OpenMesh::TriMesh_ArrayKernelT<> mesh;
    mesh.request_vertex_colors();
    OpenMesh::IO::Options options = OpenMesh::IO::Options::VertexColor;
    if (!OpenMesh::IO::read_mesh(mesh, XOL_TESTDATA_DIR "/ply/o3d_frag_115.ply", options))
    {
        std::fprintf(stderr, "cannot read o3d_frag_115.ply\n");
        return input;
    }
    const bool fileColors = options.check(OpenMesh::IO::Options::VertexColor);
    std::vector<std::array<OpenMesh::VertexHandle, 3>> faces;
    std::vector<double> cumulative;
    double area = 0.0;
    for (const auto f : mesh.faces())
    {
        std::array<OpenMesh::VertexHandle, 3> v;
        int k = 0;
        for (const auto vh : mesh.fv_range(f))
            if (k < 3)
                v[std::size_t(k++)] = vh;
        const auto a = mesh.point(v[0]), b = mesh.point(v[1]), c = mesh.point(v[2]);
        area += 0.5 * double(((b - a) % (c - a)).norm());
        faces.push_back(v);
        cumulative.push_back(area);
    }
    std::fprintf(stderr, "fragment: %zu triangles, surface %.3f m^2, colours %s\n", faces.size(), area,
                 fileColors ? "from the file" : "from positions");
    std::mt19937_64 rng(20260117);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const std::size_t count = 1000000;
    input.positions.reserve(3 * count);
    input.normals.reserve(3 * count);
    input.colors.reserve(3 * count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::size_t t = std::size_t(std::lower_bound(cumulative.begin(), cumulative.end(), u(rng) * area) -
                                          cumulative.begin());
        const auto& v = faces[std::min(t, faces.size() - 1)];
        double r1 = u(rng), r2 = u(rng);
        if (r1 + r2 > 1.0)
        {
            r1 = 1.0 - r1;
            r2 = 1.0 - r2;
        }
        const double w[3] = {1.0 - r1 - r2, r1, r2};
        const auto a = mesh.point(v[0]), b = mesh.point(v[1]), c = mesh.point(v[2]);
        auto n = (b - a) % (c - a);
        n.normalize();
        for (int k = 0; k < 3; ++k)
        {
            input.positions.push_back(float(w[0] * a[k] + w[1] * b[k] + w[2] * c[k]));
            input.normals.push_back(n[k]);
            double colour = 0.0;
            if (fileColors)
                for (int j = 0; j < 3; ++j)
                    colour += w[j] * double(mesh.color(v[std::size_t(j)])[k]);
            else
                colour = 127.5 + 127.5 * std::sin(40.0 * double(input.positions.back()));
            input.colors.push_back(std::uint8_t(std::clamp(colour + 0.5, 0.0, 255.0)));
        }
    }
    return input;
}

// The benchmark's parameters and input records for one run.
void ete_set_up(const EteInput& data, int depth, int threads, bool colour, bool verbose)
{
    {
        PoissonParameters& params = PoissonParameters::instance();
        for (PRParams::ParameterBase* p : params.parameterList)
            p->set = false;
        params.restore_defaults_of_unset();
        params.depth.value = depth;
        params.depth.set = true;
        params.degree.value = 1;
        params.degree.set = true;
        params.bType.value = 3;
        params.bType.set = true;
        params.pointWeight.value = std::getenv("PW") ? float(std::atof(std::getenv("PW"))) : 2.f;
        params.pointWeight.set = true;
        params.inCore.set = true;
        params.threads.value = threads;
        params.threads.set = true;
        params.verbose.set = verbose;
        params.performance.set = verbose;
        PoissonInput& input = PoissonInput::instance();
        input.reset();
        input.numPoints = data.positions.size() / 3;
        input.positions = data.positions.data();
        input.normals = data.normals.data();
        input.colors = colour ? data.colors.data() : nullptr;
        PoissonOutput::instance().reset();
        prkit::Messages::set_echo(verbose);
        // The kit's lines go to the program's log; here they go to standard error.
        prkit::Messages::set_output_sink([](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); });
    }
}

// A digest of the mesh that does not depend on the order of its vertices and polygons (the
// threads decide it): the sorted vertex positions' bits, and the sorted polygons, each as its
// corners' positions from the smallest on, in the polygon's own turn. Printed to standard
// error: two builds that give the same digests on the same input wrote the same surface.
void print_mesh_digest(const PoissonOutput& out)
{
    using Corner = std::array<std::uint32_t, 3>;
    const auto corner = [&out](std::size_t v) {
        Corner c;
        std::memcpy(c.data(), &out.vertices[3 * v], sizeof c);
        return c;
    };
    const auto digest = [](const std::vector<Corner>& corners) {
        std::uint64_t h = 1469598103934665603ull;
        for (const Corner& c : corners)
            for (std::uint32_t word : c)
                for (int b = 0; b < 4; ++b)
                    h = (h ^ ((word >> (8 * b)) & 0xffu)) * 1099511628211ull;
        return h;
    };
    std::vector<Corner> vertices(out.vertices.size() / 3);
    for (std::size_t v = 0; v < vertices.size(); ++v)
        vertices[v] = corner(v);
    std::sort(vertices.begin(), vertices.end());
    std::vector<std::vector<Corner>> polygons;
    polygons.reserve(out.polygons.size());
    for (const auto& polygon : out.polygons)
    {
        std::vector<Corner> p;
        for (std::uint32_t v : polygon)
            p.push_back(corner(v));
        std::rotate(p.begin(), std::min_element(p.begin(), p.end()), p.end());
        polygons.push_back(std::move(p));
    }
    std::sort(polygons.begin(), polygons.end());
    std::vector<Corner> flat;
    for (const auto& p : polygons)
    {
        flat.push_back({std::uint32_t(p.size()), 0u, 0u});
        flat.insert(flat.end(), p.begin(), p.end());
    }
    std::fprintf(stderr, "mesh digest vertices %016llx polygons %016llx: %zu vertices, %zu polygons\n",
                 static_cast<unsigned long long>(digest(vertices)), static_cast<unsigned long long>(digest(flat)),
                 vertices.size(), out.polygons.size());
}

// BM_EndToEnd/<depth>/<threads>/<colour>; BM_EndToEndResiduals/<depth>/<threads> is the plain
// run with the solver's residual before and after every depth in its per-depth lines.
void ete_run(benchmark::State& bench, int depth, int threads, bool colour, bool residuals)
{
    const EteInput& data = ete_input();
    for (auto _ : bench)
    {
        ete_set_up(data, depth, threads, colour, true);
        PoissonParameters::instance().showResidual.set = residuals;
        const double wall = prkit::wall_time(), cpu = prkit::cpu_time();
        PoissonRecon::run();
        bench.counters["wall_s"] = prkit::wall_time() - wall;
        bench.counters["cpu_s"] = prkit::cpu_time() - cpu;
    }
    bench.counters["peak_MB"] = double(prkit::MemoryStats::peak_working_set_bytes() >> 20);
    bench.counters["vertices"] = double(PoissonOutput::instance().vertices.size() / 3);
    bench.counters["polygons"] = double(PoissonOutput::instance().polygons.size());
    bench.counters["cores"] = double(std::thread::hardware_concurrency());
    print_mesh_digest(PoissonOutput::instance());
    PoissonOutput::instance().reset();
}

void BM_EndToEnd(benchmark::State& bench)
{
    ete_run(bench, int(bench.range(0)), int(bench.range(1)), bench.range(2) != 0, false);
}

void BM_EndToEndResiduals(benchmark::State& bench)
{
    ete_run(bench, int(bench.range(0)), int(bench.range(1)), false, true);
}

// BM_EndToEndFidelity/<depth>/<threads>: the plain run, then the shape of its mesh against the
// input: vertices, components (and how many of them are closed), edges in one polygon only,
// and the distance from every input point to the mesh in mm (mean, 95th and 99th percentile,
// largest; the signed mean, + where the surface lies in front of the points, on their normals'
// side, and the share of points with the surface on that side). The input is an open scan, so
// the mesh should be one open sheet through the points. PW=<value> in the environment sets the
// point weight (2 without it).
// Reference (the method's own tool, same input, 5 threads): one component at depths 8, 10 and
// 12; input to mesh mean / p95 / p99 0.116 / 0.331 / 0.638 mm at depth 8 (66,142 vertices),
// 0.017 / 0.050 / 0.098 mm at depth 10 (969,928), 0.011 / 0.034 / 0.072 mm at depth 12
// (3,663,783); signed mean +0.009 / +0.001 / 0.000 mm.
void BM_EndToEndFidelity(benchmark::State& bench)
{
    const EteInput& data = ete_input();
    const int depth = int(bench.range(0)), threads = int(bench.range(1));
    for (auto _ : bench)
    {
        ete_set_up(data, depth, threads, false, true);
        const double wall = prkit::wall_time(), cpu = prkit::cpu_time();
        PoissonRecon::run();
        bench.counters["wall_s"] = prkit::wall_time() - wall;
        bench.counters["cpu_s"] = prkit::cpu_time() - cpu;
    }
    bench.counters["peak_MB"] = double(prkit::MemoryStats::peak_working_set_bytes() >> 20);
    const PoissonOutput& out = PoissonOutput::instance();
    const prkit::kittest::MeshTopology counts = prkit::kittest::mesh_topology(out.polygons, out.vertices.size() / 3);
    const prtest::DistanceFigures d =
        prtest::input_to_mesh_figures(data.positions, out.vertices, out.polygons, &data.normals);
    bench.counters["vertices"] = double(out.vertices.size() / 3);
    bench.counters["components"] = double(counts.components);
    bench.counters["closed_components"] = double(counts.closedComponents);
    bench.counters["boundary_edges"] = double(counts.boundaryEdges);
    bench.counters["in_to_mesh_mean_mm"] = 1000.0 * d.mean;
    bench.counters["in_to_mesh_p95_mm"] = 1000.0 * d.p95;
    bench.counters["in_to_mesh_p99_mm"] = 1000.0 * d.p99;
    bench.counters["in_to_mesh_max_mm"] = 1000.0 * d.max;
    bench.counters["signed_mean_mm"] = 1000.0 * d.signedMean;
    bench.counters["normal_side"] = d.normalSide;
    PoissonOutput::instance().reset();
}

// Cancellation while a run works: one undisturbed run records its progress reports; then
// `cancels` runs are each cancelled from another thread in one of the longest stretches without
// a report: once the run has passed the report that opens the stretch, half the stretch's length
// later (measured from that report, so a slower or faster run still lands inside the stretch).
// Prints per cancel the stretch, the stage the run reached and the time from the request until
// run() has thrown and released the run. Aim: at most 1 s each.
void BM_CancelLatency(benchmark::State& bench)
{
    using Clock = std::chrono::steady_clock;
    struct Report
    {
        double at;  // seconds since the run's start
        int stage;
        double fraction;
    };
    const EteInput& data = ete_input();
    const int depth = int(bench.range(0));
    const int threads = int(bench.range(1));
    const int cancels = int(bench.range(2));
    for (auto _ : bench)
    {
        std::vector<Report> reports{{0.0, -1, 0.0}};
        ete_set_up(data, depth, threads, false, false);
        Clock::time_point start = Clock::now();
        const auto since = [](Clock::time_point from) {
            return std::chrono::duration<double>(Clock::now() - from).count();
        };
        PoissonRecon::set_progress_callback(
            [&](PoissonStage s, double f) { reports.push_back({since(start), int(s), f}); });
        PoissonRecon::run();
        PoissonRecon::set_progress_callback(nullptr);
        reports.push_back({since(start), 4, 1.0});
        PoissonOutput::instance().reset();
        std::vector<std::pair<double, std::size_t>> gaps;  // length, index of the opening report
        for (std::size_t i = 1; i < reports.size(); ++i)
            gaps.emplace_back(reports[i].at - reports[i - 1].at, i - 1);
        std::sort(gaps.rbegin(), gaps.rend());
        gaps.resize(std::min(gaps.size(), std::size_t(std::max(cancels, 0))));
        std::sort(gaps.begin(), gaps.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        std::fprintf(stderr, "undisturbed run: %.1f s, %zu progress reports\n", reports.back().at, reports.size() - 2);

        double worst = 0.0;
        for (const auto& [length, index] : gaps)
        {
            const Report opening = reports[index];
            ete_set_up(data, depth, threads, false, false);
            std::atomic<int> stage{-1};
            std::atomic<bool> armed{index == 0};
            std::atomic<bool> done{false};
            Clock::time_point armedAt = Clock::now();
            std::mutex armMutex;
            PoissonRecon::set_progress_callback([&](PoissonStage s, double f) {
                stage = int(s);
                if (!armed && (int(s) > opening.stage || (int(s) == opening.stage && f >= opening.fraction)))
                {
                    std::lock_guard lock(armMutex);
                    armedAt = Clock::now();
                    armed = true;
                }
            });
            Clock::time_point asked{};
            start = Clock::now();
            armedAt = start;
            std::thread canceller([&] {
                for (;;)
                {
                    if (done)
                        return;
                    if (armed)
                    {
                        std::lock_guard lock(armMutex);
                        if (since(armedAt) >= 0.5 * length)
                            break;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                asked = Clock::now();
                PoissonRecon::request_cancel();
            });
            bool cancelled = false;
            try
            {
                PoissonRecon::run();
            }
            catch (const PoissonCancelled&)
            {
                cancelled = true;
            }
            const Clock::time_point ended = Clock::now();
            done = true;
            canceller.join();
            PoissonRecon::set_progress_callback(nullptr);
            if (!cancelled)
            {
                std::fprintf(stderr, "stretch of %.1f s after (stage %d, %.2f): the run ended first\n", length,
                             opening.stage, opening.fraction);
                PoissonOutput::instance().reset();
                continue;
            }
            const double latency = std::chrono::duration<double>(ended - asked).count();
            worst = std::max(worst, latency);
            std::fprintf(stderr,
                         "stretch of %5.1f s after (stage %d, %.2f): cancelled at %6.1f s in stage %d, stopped "
                         "after %.3f s, output %s\n",
                         length, opening.stage, opening.fraction, std::chrono::duration<double>(asked - start).count(),
                         stage.load(), latency, PoissonOutput::instance().vertices.empty() ? "empty" : "NOT EMPTY");
        }
        bench.counters["worst_latency_s"] = worst;
    }
    PoissonOutput::instance().reset();
}

}  // namespace

BENCHMARK(BM_CancelLatency)->Args({10, 8, 8})->Args({8, 4, 6})->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

BENCHMARK(BM_EndToEndFidelity)->Args({8, 5})->Args({10, 5})->Args({12, 5})->Args({8, 8})->Args({10, 8})->Args({12, 8})->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

BENCHMARK(BM_EndToEndResiduals)->Args({10, 8})->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

BENCHMARK(BM_EndToEnd)
    ->Args({8, 4, 0})
    ->Args({8, 5, 0})
    ->Args({10, 5, 0})
    ->Args({12, 5, 0})
    ->Args({10, 8, 0})
    ->Args({10, 8, 1})
    ->Args({10, 4, 0})
    ->Args({10, 4, 1})
    ->Args({10, 2, 0})
    ->Args({10, 1, 0})
    ->Args({12, 8, 0})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
