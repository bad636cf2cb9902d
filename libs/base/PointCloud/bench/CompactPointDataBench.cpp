// The single-threaded steps an import store cell goes through after its normals are estimated,
// each on its own, on store cells of the import benchmark's room (10 x 8 x 3 m, walls on a
// 5.2 mm lattice, points dealt to eight scans in turn; cells of 3 m with a 76 mm margin):
// decoding into a cloud, cropping the margin, thinning at 2 mm, taking the normals from the
// 15 mm samples and cutting into sub-cells. Argument: the cell (0: floor cell (0, 1, -1),
// about 310 k points, its floor on the crop bound; 1: corner cell (2, 1, 0), about 460 k
// points, wall, floor and ceiling).
//   XolPointCloudBench --benchmark_filter=BM_Cell
#include "Geometry/Matrix4x4.h"
#include "PointCloud/GridFilter.h"
#include "PointCloud/PointDataOOC.h"
#include "PointCloud/bench/BenchRoom.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Xol;
namespace fs = std::filesystem;

namespace {

// Feeds cells of a synthetic room to single processing steps and times each step alone. make_cell
// writes the room to a temporary store, reads one cell back and derives samples with exact normals
// from it; bench_cell keeps the result for the life of the process. Benchmarks that change a cell
// work on copies from copy_of or cell_before, so the cached cell stays as it was read. Result
// digests are computed outside the timed parts, which lets two builds be compared for equal output
// as well as speed.
constexpr float kVoxel = 3.0f;
constexpr float kMargin = 0.07575f;  // 1.01 times the 75 mm neighbourhood
constexpr int kScans = 8;

struct BenchCell
{
    std::shared_ptr<CompactPointData> compact;  // as read, without cloud indices
    std::vector<size_t> blocks;
    std::shared_ptr<PointData> samples;  // 15 mm samples with normals
};

Vec3i bench_key(int which)
{
    return which == 0 ? Vec3i(0, 1, -1) : Vec3i(2, 1, 0);
}

// The room's points that fall into the cell's box (with margin), dealt to the scans in turn as
// the import benchmark does, stored and read back through a store of the import's kind.
BenchCell make_cell(int which)
{
    const Vec3i key = bench_key(which);
    const float lo_box[3] = {key[0] * kVoxel - 0.5f * kVoxel - kMargin, key[1] * kVoxel - 0.5f * kVoxel - kMargin,
                             key[2] * kVoxel - 0.5f * kVoxel - kMargin};
    // The margin counts on both sides: 3 + 2 * 0.07575 = 3.1515 m.
    const float reach = kVoxel + 2.0f * kMargin;
    std::vector<std::vector<Vec3f>> scans(kScans);
    size_t k = 0;
    // The room's surface is 268 square metres, so 10 million points give a lattice step of
    // sqrt(268 / 1e7), about 5.2 mm.
    forEachRoomPoint(10'000'000, [&](const Vec3f& p) {
        // k advances for points outside the cell too. A point therefore lands in the same scan as
        // if the whole room were dealt out; counting only the inside points would change the
        // split.
        std::vector<Vec3f>& scan = scans[k++ % kScans];
        bool inside = true;
        // The extra 1 cm on both sides keeps points at the edge of the box from being lost to
        // float rounding in this coarse test.
        for (int a = 0; a < 3; ++a)
            inside = inside && p[a] >= lo_box[a] - 0.01f && p[a] <= lo_box[a] + reach + 0.01f;
        if (inside)
            scan.push_back(p);
    });
    // The process id in the name keeps two benchmark runs at the same time from sharing a folder.
    const fs::path folder = fs::temp_directory_path() / ("xol_cell_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    BenchCell out;
    PointDataOOC store((folder / "import.oocbin").string(), 0);
    store.clear_storage(kVoxel, kMargin, 61);
    for (int s = 0; s < kScans; ++s) {
        PointData scan;
        scan.request_points();
        scan.ensure_pose_indices();
        // The resize has to come before the copy, because std::copy writes into existing elements.
        scan.resize(scans[s].size());
        std::copy(scans[s].begin(), scans[s].end(), scan.points()->begin());
        store.add_point_cloud(scan, s, Matrix4x4(), nullptr, false);
    }
    // If the store has no such cell, compact stays null. The folder is still removed before the
    // early return, and ready() later reports the failure.
    if (const PointDataOOC::Cell* cell = store.grid.find(key))
        out.compact = store.read_chunk(*cell, out.blocks);
    store.remove_directory();
    fs::remove_all(folder);
    if (!out.compact)
        return out;
    out.compact->add_requested_properties(out.compact->property_mask() & ~PointDataOOC::CompactCloudIndices);

    PointData cloud;
    out.compact->to_point_data(cloud);
    std::vector<std::uint8_t> mask;
    selectRepresentativesPerCell(cloud, 0.015, mask, false);
    cloud.keep_points(mask);
    cloud.request_normals();
    const double lo[3] = {-5.0, -4.0, -1.5}, hi[3] = {5.0, 4.0, 1.5};  // the room's walls
    // Assigns the normal of the closest wall plane, pointing into the room. For p = (5.0004, 1,
    // 0.3) the smallest gap is 0.0004 to x = 5, so the normal becomes (-1, 0, 0). On a tie the
    // strict comparison keeps the earlier axis. The sign test works because the room is centred on
    // the origin.
    for (size_t i = 0; i < cloud.size(); ++i) {
        const Vec3f& p = (*cloud.points())[i];
        int nearest = 0;
        double gap = 1e9;
        for (int a = 0; a < 3; ++a)
            for (const double level : {lo[a], hi[a]})
                if (std::abs(p[a] - level) < gap) {
                    gap = std::abs(p[a] - level);
                    nearest = a;
                }
        Vec3f n(0.0f, 0.0f, 0.0f);
        n[nearest] = p[nearest] > 0.0f ? -1.0f : 1.0f;
        (*cloud.normals())[i] = n;
    }
    out.samples = std::make_shared<PointData>(std::move(cloud));
    return out;
}

// A digest of a step's result arrays, to compare the results of two builds.
struct Digest : ArrayDigest
{
    using ArrayDigest::add;
    // Arrays that are absent are skipped by the base overload, and the order of the calls is part
    // of the digest. The using declaration above keeps that base template visible, which this
    // overload would otherwise hide.
    void add(const CompactPointData& c)
    {
        add(c.points());
        add(c.normals());
        add(c.intensities());
        add(c.pose_indices());
    }
    // Dropping 11 of 64 bits leaves 53, the precision of a double's significand.
    double value() const { return static_cast<double>(h >> 11); }  // exact in a double
};

// The library may call a benchmark function several times while it looks for an iteration count,
// so the costly build is done once per key. References to map elements stay valid when another
// cell is added. A failed build is cached too and is not tried again.
const BenchCell& bench_cell(int which)
{
    static std::map<int, BenchCell> cells;
    auto it = cells.find(which);
    if (it == cells.end())
        it = cells.emplace(which, make_cell(which)).first;
    return it->second;
}

// Deep copy into the arrays that mask asks for. A property is copied only if both sides have it;
// one that is requested but missing in c stays as resize left it.
std::shared_ptr<CompactPointData> copy_of(const CompactPointData& c, int mask)
{
    auto out = std::make_shared<CompactPointData>(c.origin, c.extent, mask);
    out->resize(c.size());
    if (c.points())
        *out->points() = *c.points();
    if (c.normals() && out->normals())
        *out->normals() = *c.normals();
    if (c.colors() && out->colors())
        *out->colors() = *c.colors();
    if (c.intensities() && out->intensities())
        *out->intensities() = *c.intensities();
    if (c.pose_indices() && out->pose_indices())
        *out->pose_indices() = *c.pose_indices();
    return out;
}

// The cell as the step gets it: 0 as read, 1 cropped, 2 cropped and thinned.
std::shared_ptr<CompactPointData> cell_before(const BenchCell& cell, int stage)
{
    // CompactNormals is added to the mask so that the copy has a normals array for set_normals to
    // fill, and so that cropping and thinning work on a cell laid out with normals.
    auto c = copy_of(*cell.compact, cell.compact->property_mask() | PointDataOOC::CompactNormals);
    if (stage >= 1)
        c->crop_margin(kMargin);
    if (stage >= 2)
        c->grid_subsample(0.002f);
    return c;
}

// SkipWithError does not leave the benchmark function, so callers must return themselves when this
// gives false.
bool ready(benchmark::State& state, const BenchCell& cell)
{
    if (cell.compact && cell.samples)
        return true;
    state.SkipWithError("the cell could not be built");
    return false;
}

void BM_CellToPointData(benchmark::State& state)
{
    const BenchCell& cell = bench_cell(static_cast<int>(state.range(0)));
    if (!ready(state, cell))
        return;
    Digest digest;
    for (auto _ : state) {
        PointData cloud;
        cell.compact->to_point_data(cloud);
        benchmark::DoNotOptimize(cloud.points()->data());
        state.PauseTiming();
        // A fresh digest in each pass keeps the reported value independent of the number of
        // iterations.
        digest = Digest();
        digest.add(cloud.points());
        state.ResumeTiming();
    }
    state.counters["digest"] = digest.value();
    state.counters["points"] = static_cast<double>(cell.compact->size());
}

void BM_CellCropMargin(benchmark::State& state)
{
    const BenchCell& cell = bench_cell(static_cast<int>(state.range(0)));
    if (!ready(state, cell))
        return;
    size_t kept = 0;
    Digest digest;
    for (auto _ : state) {
        // crop_margin shrinks the cell in place, so each pass needs an uncropped copy, made while
        // the clock is stopped.
        state.PauseTiming();
        auto c = cell_before(cell, 0);
        state.ResumeTiming();
        c->crop_margin(kMargin);
        kept = c->size();
        state.PauseTiming();
        digest = Digest();
        digest.add(*c);
        state.ResumeTiming();
    }
    state.counters["points"] = static_cast<double>(cell.compact->size());
    state.counters["kept"] = static_cast<double>(kept);
    state.counters["digest"] = digest.value();
}

void BM_CellGridSubsample(benchmark::State& state)
{
    const BenchCell& cell = bench_cell(static_cast<int>(state.range(0)));
    if (!ready(state, cell))
        return;
    // Cropping is done once up front; the loop then only has to copy the cropped cell before
    // thinning it.
    const auto cropped = cell_before(cell, 1);
    size_t kept = 0;
    Digest digest;
    for (auto _ : state) {
        state.PauseTiming();
        auto c = copy_of(*cropped, cropped->property_mask());
        state.ResumeTiming();
        c->grid_subsample(0.002f);
        kept = c->size();
        state.PauseTiming();
        digest = Digest();
        digest.add(*c);
        state.ResumeTiming();
    }
    state.counters["points"] = static_cast<double>(cropped->size());
    state.counters["kept"] = static_cast<double>(kept);
    state.counters["digest"] = digest.value();
}

void BM_CellSetNormals(benchmark::State& state)
{
    const BenchCell& cell = bench_cell(static_cast<int>(state.range(0)));
    if (!ready(state, cell))
        return;
    // The same thinned cell serves all passes, as set_normals is given the same samples each time.
    // One digest after the loop is enough, since the cell outlives it.
    const auto thinned = cell_before(cell, 2);
    for (auto _ : state) {
        thinned->set_normals(*cell.samples);
        benchmark::DoNotOptimize(thinned->normals()->data());
    }
    Digest digest;
    digest.add(thinned->normals());
    state.counters["digest"] = digest.value();
    state.counters["queries"] = static_cast<double>(thinned->size());
    state.counters["samples"] = static_cast<double>(cell.samples->size());
    // The inverted rate gives seconds per query: 100,000 queries in 10 iterations taking 0.5 s in
    // total yield 0.5 / 1,000,000 s, or 0.5 microseconds.
    state.counters["time/query"] = benchmark::Counter(static_cast<double>(thinned->size()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// The representatives of every block's 6 mm cells, the pre-filter's part in the grid filter.
void BM_CellBlockRepresentatives(benchmark::State& state)
{
    const BenchCell& cell = bench_cell(static_cast<int>(state.range(0)));
    if (!ready(state, cell))
        return;
    PointData cloud;
    cell.compact->to_point_data(cloud);
    // The block offsets came with the compact cell but index this decoded cloud, so they hold only
    // while decoding keeps the number and order of points.
    const std::vector<Vec3f>& p = *cloud.points();
    size_t kept = 0;
    std::vector<std::uint8_t> reps;
    for (auto _ : state) {
        kept = 0;
        // blocks holds boundaries, one more than there are blocks: {0, 400, 1000} gives calls with
        // 400 and 600 points. Writing the test as b + 1 < size() also copes with an empty vector,
        // where size() - 1 would wrap around.
        for (size_t b = 0; b + 1 < cell.blocks.size(); ++b)
            kept += selectRepresentativesPerCell(p.data() + cell.blocks[b], cell.blocks[b + 1] - cell.blocks[b], 0.006,
                                                 reps);
    }
    Digest digest;
    // reps holds just the mask of the latest block, so the masks are computed again here, untimed,
    // to hash them all.
    for (size_t b = 0; b + 1 < cell.blocks.size(); ++b) {
        selectRepresentativesPerCell(p.data() + cell.blocks[b], cell.blocks[b + 1] - cell.blocks[b], 0.006, reps);
        digest.add(&reps);
    }
    state.counters["digest"] = digest.value();
    state.counters["points"] = static_cast<double>(cloud.size());
    state.counters["kept"] = static_cast<double>(kept);
}

void BM_CellAppendCells(benchmark::State& state)
{
    const BenchCell& cell = bench_cell(static_cast<int>(state.range(0)));
    if (!ready(state, cell))
        return;
    const auto thinned = cell_before(cell, 2);
    Digest digest;
    for (auto _ : state) {
        // The list starts empty in each pass, so sub-cells do not pile up over iterations. It is
        // destroyed after timing resumes, which makes releasing it part of the measured time.
        std::vector<std::shared_ptr<CompactPointData>> subcells;
        thinned->append_cells(subcells);
        benchmark::DoNotOptimize(subcells.data());
        state.PauseTiming();
        digest = Digest();
        for (const auto& c : subcells)
            digest.add(*c);
        state.ResumeTiming();
    }
    state.counters["digest"] = digest.value();
    state.counters["points"] = static_cast<double>(thinned->size());
}

}  // namespace

// The arguments 0 and 1 are the cell numbers that bench_key turns into keys.
BENCHMARK(BM_CellToPointData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellCropMargin)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellGridSubsample)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellSetNormals)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellBlockRepresentatives)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellAppendCells)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
