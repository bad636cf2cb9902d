// Grid normal estimation (cells, per-cell fits, write-back) on a synthetic room: walls, floor
// and ceiling of a 6 x 5 x 3 m room sampled at random with 1 mm noise along the normal, at
// about 11 mm spacing for 1 M points. Reports input points per second and the share of flat
// samples, per execution mode; a thread sweep of the OpenMP mode with the peak resident size,
// and a plain nanoflann + Eigen k = 30 normal loop on the same room for comparison. The
// comparison itself (BM_GridVsPlain) runs both on the same room in one iteration, the grid
// normals in the worker-thread mode the import uses, and reports both CPU and wall times and
// their ratios grid / plain (at most 1 is the aim). BM_GridNormalsLattice is the import's case:
// a room scanned on a regular 5.2 mm lattice at the import's parameters for a point spacing of
// 15 mm (about 650 neighbours per cell), with a digest of the written cloud;
// BM_OrderLatticeHits orders one cell's radius hits of that case, BM_LatticeNeighbourhoods
// finds, ranks and gathers the neighbourhoods of all its cells, BM_LatticeRadiusSearch only
// finds and ranks them.
#include "SurfaceReconstruction/GaussianWeights.h"
#include "SurfaceReconstruction/GridNormals.h"

#include "PointCloud/PointData.h"
#include "PointCloud/SplatDataKDTree.h"
#include "PointCloud/bench/BenchRoom.h"
#include "PointCloud/bench/PlainNormalLoop.h"

#include <benchmark/benchmark.h>

#include <omp.h>
#include <sys/resource.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// CPU time (user + system) of the whole process so far, in seconds.
double process_cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One estimation in the worker-thread mode the import uses, with `threads` threads: its CPU
// and wall seconds and the number of cells.
struct EstimatorRun
{
    double cpu = 0.0;
    double wall = 0.0;
    size_t cells = 0;
};

EstimatorRun run_estimator(PointData& cloud, const NormalAndClipline& params, size_t threads)
{
    EstimatorRun run;
    const double cpu = process_cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    {
        GridNormals estimator(&cloud, params, nullptr, false);
        estimator.build_cells();
        run.cells = estimator.cells().size();
        estimator.set_thread_count(threads);
        estimator.process_cells(GridNormals::ThreadMode::EstimatorThreads);
        estimator.write_normals_and_cliplines();
    }
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu = process_cpu_seconds() - cpu;
    return run;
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
    const auto mode = GridNormals::ThreadMode(state.range(1));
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
    std::vector<Vec3f> normals;
    for (auto _ : state) {
        state.PauseTiming();
        PointData cloud = room;
        state.ResumeTiming();
        cloud.build_kdtree(10, false);
        plain_knn_normals(*cloud.kdtree(), *cloud.points(), 30, normals, threads);
        benchmark::DoNotOptimize(normals.data());
    }
    state.counters["points/s"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak RSS MB"] = peak_rss_mb();
}

// Argument: threads of both. The iteration time is the grid normals' wall time.
void BM_GridVsPlain(benchmark::State& state)
{
    const size_t n = 1000000;
    const int threads = int(state.range(0));
    const PointData room = make_room(n);
    NormalAndClipline params;
    params.set_defaults(0.005);
    std::vector<Vec3f> normals;
    double grid_cpu = 0.0, grid_wall = 0.0, plain_cpu = 0.0, plain_wall = 0.0;
    for (auto _ : state) {
        {
            PointData cloud = room;
            const EstimatorRun run = run_estimator(cloud, params, size_t(threads));
            grid_cpu += run.cpu;
            grid_wall += run.wall;
            state.SetIterationTime(run.wall);
        }
        {
            PointData cloud = room;
            const double cpu = process_cpu_seconds();
            const auto start = std::chrono::steady_clock::now();
            cloud.build_kdtree(10, false);
            plain_knn_normals(*cloud.kdtree(), *cloud.points(), 30, normals, threads);
            benchmark::DoNotOptimize(normals.data());
            plain_wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            plain_cpu += process_cpu_seconds() - cpu;
        }
    }
    const double iterations = double(state.iterations());
    state.counters["grid CPU s"] = grid_cpu / iterations;
    state.counters["plain CPU s"] = plain_cpu / iterations;
    state.counters["grid wall s"] = grid_wall / iterations;
    state.counters["plain wall s"] = plain_wall / iterations;
    state.counters["CPU ratio"] = plain_cpu > 0.0 ? grid_cpu / plain_cpu : 0.0;
    state.counters["wall ratio"] = plain_wall > 0.0 ? grid_wall / plain_wall : 0.0;
}

// The import's room on a smaller scale: the six faces of a 3 x 2.5 x 2 m box on a regular
// 5.2 mm lattice (what is left of the import's 5.2 mm scan after its 6 mm pre-filter), each
// point moved up to 1 mm along its face normal, with colours, 8-bit intensities and one
// capture pose inside; about 1.4 M points.
PointData make_lattice_room()
{
    const double lo[3] = {-1.5, -1.25, -1.0}, hi[3] = {1.5, 1.25, 1.0};
    const double step = 0.0052;
    std::uint32_t seed = 7u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    std::vector<Vec3f> points;
    forEachBoxFacePoint(lo, hi, step, seed, [&points](const Vec3f& p) { points.push_back(p); });
    PointData cloud;
    cloud.request_points();
    cloud.request_colors();
    cloud.add_intensities8();
    cloud.ensure_pose_indices();
    cloud.resize(points.size());
    std::copy(points.begin(), points.end(), cloud.points()->begin());
    for (size_t i = 0; i < points.size(); ++i) {
        const std::uint32_t c = next();
        (*cloud.rgb8())[i] = Vec3uc(c >> 24, (c >> 16) & 255u, (c >> 8) & 255u);
        (*cloud.intensities8())[i] = static_cast<unsigned char>(next() >> 24);
        (*cloud.pose_indices())[i] = 0u;
    }
    cloud.trajectory().resize(1);
    cloud.trajectory()[0].position = Vec3d(0.2, -0.1, 0.3);
    return cloud;
}

// The import's normal parameters, at its 15 mm cells.
NormalAndClipline lattice_params()
{
    NormalAndClipline params;
    params.set_defaults(0.015);
    return params;
}


// Mean number of radius hits of the cells' central points (the cell's point nearest to its
// centre), as the estimator searches them, over every 16th cell in table order (the searches
// of all cells would take longer than the estimation).
double lattice_mean_hits(const PointData& room, const NormalAndClipline& params)
{
    PointData cloud = room;
    GridNormals estimator(&cloud, params, nullptr, false);
    estimator.build_cells();
    cloud.build_kdtree(10, false);
    const float s = estimator.cell_size();
    const float r = params.neighborhood_size;
    std::vector<SplatDataKDTree::Match> hits;
    double total = 0.0;
    size_t cells = 0, visited = 0;
    for (const auto& entry : estimator.cells()) {
        if (visited++ % 16 != 0)
            continue;
        const GridNormals::Cell& cell = entry.second;
        const Vec3d centre(double(cell.key[0] * s), double(cell.key[1] * s), double(cell.key[2] * s));
        std::int64_t best = -1;
        double best_d = 0.0;
        for (size_t i : cell.point_indices) {
            const Vec3f& p = (*cloud.points())[i];
            const double d = (Vec3d(p[0], p[1], p[2]) - centre).sqrnorm();
            if (best < 0 || d < best_d) {
                best = std::int64_t(i);
                best_d = d;
            }
        }
        if (best < 0)
            continue;
        total += double(cloud.kdtree()->radius_search((*cloud.points())[size_t(best)], r * r, hits));
        ++cells;
    }
    return cells ? total / double(cells) : 0.0;
}

// A fixed plane-search seed (unless one is given), read once before the first search of any
// benchmark here.
const bool lattice_fixed_seed = (setenv("XOL_PLANE_FINDER_SEED", "20261219", 0), true);

// Argument: threads of the worker-thread mode (the import's). Build, process and write on the
// lattice room under a fixed plane-search seed; the label is the digest of the written cloud
// (positions, normals, clip lines, colours, intensities and status bits in order), which
// must not change with work that keeps the results.
void BM_GridNormalsLattice(benchmark::State& state)
{
    const size_t threads = size_t(state.range(0));
    static const PointData room = make_lattice_room();
    NormalAndClipline params = lattice_params();
    static const double mean_hits = lattice_mean_hits(room, params);
    double cpu_total = 0.0, wall_total = 0.0;
    size_t cells = 0, kept = 0;
    std::uint64_t digest = 0;
    for (auto _ : state) {
        PointData cloud = room;
        const EstimatorRun run = run_estimator(cloud, params, threads);
        cells = run.cells;
        cpu_total += run.cpu;
        wall_total += run.wall;
        state.SetIterationTime(run.wall);
        kept = cloud.size();
        ArrayDigest d;
        d.add(cloud.points());
        d.add(cloud.normals());
        d.add(cloud.cliplines());
        d.add(cloud.rgb8());
        d.add(cloud.intensities8());
        d.add(cloud.status_bits());
        digest = d.h;
    }
    const double iterations = double(state.iterations());
    state.counters["CPU s"] = cpu_total / iterations;
    state.counters["wall s"] = wall_total / iterations;
    state.counters["points"] = double(room.size());
    state.counters["cells"] = double(cells);
    state.counters["samples"] = double(kept);
    state.counters["mean hits"] = mean_hits;
    char label[32];
    std::snprintf(label, sizeof(label), "digest %016llx", static_cast<unsigned long long>(digest));
    state.SetLabel(label);
}

// build_cells alone on the lattice room (the sorted copy and the cell table), per input point.
void BM_GridNormalsBuildCells(benchmark::State& state)
{
    static const PointData room = make_lattice_room();
    NormalAndClipline params = lattice_params();
    PointData cloud = room;
    size_t cells = 0;
    for (auto _ : state) {
        GridNormals estimator(&cloud, params, nullptr, false);
        estimator.build_cells();
        cells = estimator.cells().size();
    }
    state.counters["cells"] = double(cells);
    state.counters["ns/point"] = benchmark::Counter(double(room.size()) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The ordering of the radius hits on the lattice: the points of a 5.2 mm lattice within
// 75 mm of one of them, each up to 1 mm off the plane, in scan order; 64 searches whose
// jitter differs, taken in turn.
void BM_OrderLatticeHits(benchmark::State& state)
{
    const float r2 = 0.075f * 0.075f;
    GridNormals::Workspace ws;
    std::uint32_t seed = 3u;
    std::vector<std::vector<GridNormals::Workspace::Hit>> searches(64);
    for (auto& hits : searches) {
        seed = seed * 1664525u + 1013904223u;
        const float dz0 = (float(seed >> 8) / float(1u << 24) - 0.5f) * 0.002f;
        for (int j = -15; j <= 15; ++j)
            for (int i = -15; i <= 15; ++i) {
                seed = seed * 1664525u + 1013904223u;
                const float dz = (float(seed >> 8) / float(1u << 24) - 0.5f) * 0.002f - dz0;
                const float d2 = float(i * i + j * j) * 0.0052f * 0.0052f + dz * dz;
                if (d2 < r2)
                    hits.push_back({(std::uint64_t(std::bit_cast<std::uint32_t>(d2)) << 32) |
                                        std::uint32_t((j + 15) * 31 + i + 15),
                                    std::uint32_t(hits.size())});
            }
    }
    size_t next = 0, total = 0;
    for (auto _ : state) {
        const auto& hits = searches[next++ % searches.size()];
        ws.found.assign(hits.begin(), hits.end());
        GridNormals::order_hits(ws, hits.size(), r2);
        benchmark::DoNotOptimize(ws.hits.data());
        total += hits.size();
    }
    state.counters["hits"] = double(total) / double(state.iterations());
}

}  // namespace

namespace Xol {

// The neighbourhoods alone: the first half of every cell's processing (central point, radius
// search on the bucketed copy, ranking and gathering), cells in processing order, four
// workspaces in turn as the estimator's groups use them.
struct GridNormalsSearchProbe
{
    static size_t prepare_all(const GridNormals& normals, GridNormals::Workspace* workspaces)
    {
        size_t neighbours = 0, w = 0;
        for (GridNormals::Cell* cell : normals.bucket_ordered_cells()) {
            GridNormals::Workspace& ws = workspaces[w++ % 4];
            if (normals.prepare_cell(ws, *cell))
                neighbours += ws.neighborhood.size();
        }
        return neighbours;
    }
    // The central point of every cell (cloud index, as prepare_cell picks it), in processing
    // order; -1 for a cell without one.
    static std::vector<std::int64_t> central_points(const GridNormals& normals)
    {
        GridNormals::Workspace ws;
        std::vector<std::int64_t> central;
        for (GridNormals::Cell* cell : normals.bucket_ordered_cells()) {
            normals.prepare_cell(ws, *cell);
            central.push_back(ws.central);
        }
        return central;
    }
    // The bucketed radius search (with its ranking) of every cell's central point, cells in
    // processing order; the number of hits.
    static size_t search_all(const GridNormals& normals, GridNormals::Workspace& ws,
                             const std::vector<std::int64_t>& central)
    {
        const float r = normals.m_params.neighborhood_size;
        const std::vector<Vec3f>& points = *normals.m_cloud->points();
        size_t hits = 0, c = 0;
        for (GridNormals::Cell* cell : normals.bucket_ordered_cells()) {
            const std::int64_t d = central[c++];
            if (d >= 0 && normals.bucket_radius_search(ws, cell->key, points[size_t(d)], r * r))
                hits += ws.scan_keys.size();
        }
        return hits;
    }
    // The smoothing alone: every cell's neighbourhood gathered again (untimed) and its samples,
    // as the cell's processing made them (`samples`, per cell in processing order), smoothed
    // over it; the seconds spent smoothing, and a digest of the smoothed colours and
    // intensities. `again` adds the seconds of smoothing each cell once more right after (its
    // neighbours in cache).
    static double smooth_all(const GridNormals& normals, GridNormals::Workspace& ws,
                             const std::vector<std::vector<GridNormals::Sample>>& samples, std::uint64_t& digest,
                             double& again)
    {
        double seconds = 0.0;
        std::uint64_t h = 0xcbf29ce484222325ull;
        size_t c = 0;
        for (GridNormals::Cell* cell : normals.bucket_ordered_cells()) {
            const std::vector<GridNormals::Sample>& made = samples[c++];
            if (!normals.prepare_cell(ws, *cell))
                continue;
            for (const GridNormals::Sample& sample : made)
                cell->samples.push_back(sample);
            const auto start = std::chrono::steady_clock::now();
            normals.smooth_attributes(ws, *cell, ws.neighborhood, normals.m_orient ? &ws.finder.view_vectors : nullptr);
            const auto end = std::chrono::steady_clock::now();
            seconds += std::chrono::duration<double>(end - start).count();
            normals.smooth_attributes(ws, *cell, ws.neighborhood, normals.m_orient ? &ws.finder.view_vectors : nullptr);
            again += std::chrono::duration<double>(std::chrono::steady_clock::now() - end).count();
            for (const GridNormals::Sample& sample : cell->samples) {
                const std::uint32_t bits[2] = {std::bit_cast<std::uint32_t>(sample.intensity),
                                               std::uint32_t(sample.color[0]) | std::uint32_t(sample.color[1]) << 8 |
                                                   std::uint32_t(sample.color[2]) << 16};
                for (std::uint32_t b : bits)
                    h = (h ^ b) * 0x100000001b3ull;
            }
        }
        digest = h;
        return seconds;
    }
    // Every cell processed once (in processing order, with the smoothing width that
    // process_cells sets), its samples kept.
    static std::vector<std::vector<GridNormals::Sample>> samples_of_all(GridNormals& normals,
                                                                       GridNormals::Workspace& ws)
    {
        const double width = normals.m_cell_size / 3.0;
        normals.m_zero_weight_width2 = width * width;
        normals.m_zero_weight_d2 = GridNormals::zero_weight_distance(normals.m_zero_weight_width2);
        std::vector<std::vector<GridNormals::Sample>> samples;
        for (GridNormals::Cell* cell : normals.bucket_ordered_cells()) {
            normals.process_cell(ws, *cell);
            samples.emplace_back(cell->samples.begin(), cell->samples.end());
        }
        return samples;
    }
};

}  // namespace Xol

namespace {

void BM_LatticeNeighbourhoods(benchmark::State& state)
{
    static PointData room = make_lattice_room();
    NormalAndClipline params = lattice_params();
    GridNormals estimator(&room, params, nullptr, false);
    estimator.build_cells();
    GridNormals::Workspace workspaces[4];
    size_t neighbours = 0;
    for (auto _ : state)
        neighbours = GridNormalsSearchProbe::prepare_all(estimator, workspaces);
    state.counters["cells"] = double(estimator.cells().size());
    state.counters["neighbours"] = double(neighbours);
}

// The radius searches alone (candidate ranges, scan and ranking) of every cell's central point
// on the lattice, in processing order.
void BM_LatticeRadiusSearch(benchmark::State& state)
{
    static PointData room = make_lattice_room();
    NormalAndClipline params = lattice_params();
    GridNormals estimator(&room, params, nullptr, false);
    estimator.build_cells();
    const std::vector<std::int64_t> central = GridNormalsSearchProbe::central_points(estimator);
    GridNormals::Workspace ws;
    size_t hits = 0;
    for (auto _ : state)
        hits = GridNormalsSearchProbe::search_all(estimator, ws, central);
    state.counters["hits"] = double(hits);
    state.counters["ns/search"] = benchmark::Counter(double(central.size()) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The smoothing of colours and intensities on the lattice (one sample per cell, as in the
// import), and with three sub-cells along each axis (several samples per cell); the time per
// cell is that of the smoothing alone ("cached": of smoothing the cell once more right after).
void BM_LatticeSmoothing(benchmark::State& state)
{
    static PointData room = make_lattice_room();
    NormalAndClipline params = lattice_params();
    params.grid_subdivisions = int(state.range(0));
    PointData cloud = room;
    GridNormals estimator(&cloud, params, nullptr, false);
    estimator.build_cells();
    GridNormals::Workspace ws;
    const auto samples = GridNormalsSearchProbe::samples_of_all(estimator, ws);
    size_t count = 0;
    for (const auto& cell : samples)
        count += cell.size();
    std::uint64_t digest = 0;
    double again = 0.0;
    for (auto _ : state)
        state.SetIterationTime(GridNormalsSearchProbe::smooth_all(estimator, ws, samples, digest, again));
    state.counters["cached ns/cell"] = again * 1e9 / (double(samples.size()) * double(state.iterations()));
    state.counters["cells"] = double(samples.size());
    state.counters["samples"] = double(count);
    state.counters["ns/cell"] = benchmark::Counter(double(samples.size()) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    char label[32];
    std::snprintf(label, sizeof(label), "digest %016llx", static_cast<unsigned long long>(digest));
    state.SetLabel(label);
}

// The smoothing weights of one sample's neighbours on the lattice: 240 squared distances below
// the cut-off (3.4 cells of 15 mm), per weight.
void BM_GaussianWeights(benchmark::State& state)
{
    const double width = 0.015 / 3.0;
    std::mt19937 engine(5);
    std::uniform_real_distribution<float> distance(0.0f, 0.05f);
    std::vector<float> d2(240), w(240);
    for (float& v : d2) {
        const float d = distance(engine);
        v = d * d;
    }
    for (auto _ : state) {
        gaussian_weights(d2.data(), d2.size(), width * width, w.data());
        benchmark::DoNotOptimize(w.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns/weight"] = benchmark::Counter(double(d2.size()) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_GaussianWeights);
BENCHMARK(BM_LatticeSmoothing)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LatticeNeighbourhoods)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LatticeRadiusSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderLatticeHits);
BENCHMARK(BM_GridNormalsBuildCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridNormalsLattice)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Grid normals against the plain loop on the same 1 M point room, at 1, 4 and 8 threads.
BENCHMARK(BM_GridVsPlain)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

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
