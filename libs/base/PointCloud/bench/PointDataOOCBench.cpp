// Out-of-core store throughput on 10 million points: collecting from four reader threads,
// writing a container, and random cell reads from eight threads through a cache of 500.
// Files go to the system temp folder and are removed afterwards.

#include "Geometry/Matrix4x4.h"
#include "PointCloud/PointDataOOC.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>

using namespace Xol;
namespace fs = std::filesystem;

namespace {

// The collecting benchmark splits this evenly over its readers, 10,000,000 / 4 = 2,500,000 points
// each. Its rate counter uses kPoints itself, so the count has to stay divisible by the number of
// readers.
constexpr size_t kPoints = 10'000'000;

fs::path bench_folder()
{
    // The process id in the name keeps two runs at the same time out of each other's files. The
    // static path is worked out once, while the folder is created on each call, which does nothing
    // if it already exists.
    static const fs::path folder = fs::temp_directory_path() / ("xol_ooc_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder;
}

// A scan of a 60 x 60 x 6 m hall with normals, colours, intensities and pose indices.
std::unique_ptr<PointData> make_scan(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> xy(-30.0f, 30.0f), z(0.0f, 6.0f), unit(-1.0f, 1.0f);
    auto scan = std::make_unique<PointData>();
    PointData& cloud = *scan;
    cloud.request_points();
    cloud.request_normals();
    cloud.request_colors();
    cloud.add_intensities8();
    cloud.ensure_pose_indices();
    cloud.resize(n);
    // The z component of a normal is 1 before normalising, so its length is never zero. Red wraps
    // after 256 points and the intensity steps every 8 points: i = 17 gives red 17 and intensity
    // 17 >> 3 = 2.
    for (size_t i = 0; i < n; ++i) {
        (*cloud.points())[i] = Vec3f(xy(rng), xy(rng), z(rng));
        (*cloud.normals())[i] = Vec3f(unit(rng), unit(rng), 1.0f).normalized();
        (*cloud.rgb8())[i] = Vec3uc(static_cast<unsigned char>(i), 128, 64);
        (*cloud.intensities8())[i] = static_cast<unsigned char>(i >> 3);
        (*cloud.pose_indices())[i] = 0;
    }
    return scan;
}

// Adds up regular files at every depth. A folder that does not exist makes the iterator throw, so
// call this before the folder is removed.
std::uint64_t folder_bytes(const fs::path& folder)
{
    std::uint64_t total = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            total += e.file_size();
    return total;
}

// Swaps the buffer of std::cout, so it acts on the whole process and is called only while no
// worker thread runs. Calls must alternate: a second "on" would overwrite the saved buffer with
// the null one. "Off" before the first "on" does nothing.
void silence_stdout(bool on)
{
    static std::streambuf* saved = nullptr;
    static std::ofstream null("/dev/null");
    if (on) {
        saved = std::cout.rdbuf(null.rdbuf());
    } else if (saved) {
        std::cout.rdbuf(saved);
    }
}

void BM_AddPointCloudFourThreads(benchmark::State& state)
{
    constexpr int kThreads = 4;
    std::vector<std::unique_ptr<PointData>> scans;
    for (int t = 0; t < kThreads; ++t)
        scans.push_back(make_scan(kPoints / kThreads, 100 + t));
    const std::string path = (bench_folder() / "collect.oocbin").string();
    std::uint64_t bytes = 0;
    // Only the presence of the variable counts, so even an empty value or 0 turns the output on.
    const bool verbose = std::getenv("XOL_BENCH_VERBOSE") != nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        silence_stdout(true);
        PointDataOOC store(path, 0);
        store.clear_storage(3.0, 0.1, 61);
        silence_stdout(false);
        state.ResumeTiming();
        std::mutex io;
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        // The thread number is captured by value because the loop changes it while threads start.
        // Everything else is shared by reference, which holds because all threads are joined
        // before the scope ends.
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                if (!store.add_point_cloud(*scans[t], t, Matrix4x4(), &io, verbose))
                    ++failures;
            });
        for (auto& th : threads)
            th.join();
        state.PauseTiming();
        if (failures)
            state.SkipWithError("add_point_cloud failed");
        // The size has to be read before remove_directory deletes the files.
        bytes = folder_bytes(store.chunk_folder);
        silence_stdout(true);
        store.remove_directory();
        silence_stdout(false);
        state.ResumeTiming();
    }
    // A rate counter is divided by the elapsed time of all iterations, so the total goes in here:
    // two iterations make 20 million points.
    state.counters["points/s"] = benchmark::Counter(double(kPoints) * state.iterations(), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}

// 10 million points in cells of 1 m with the project properties (16 bytes per point).
std::vector<std::shared_ptr<CompactPointData>> make_cells(const PointDataOOC& store)
{
    const auto scan_ptr = make_scan(kPoints, 7);
    const PointData& scan = *scan_ptr;
    InfSparseGridT<std::shared_ptr<CompactPointData>> cells;
    cells.init(store.grid.voxel_size, 0.0f);
    for (size_t i = 0; i < kPoints; ++i) {
        const Vec3f& p = (*scan.points())[i];
        const Vec3i c = cells.cell_of_point(p);
        // Called for every point, relying on a cell seen before giving back its existing record.
        // Only a record without data gets a new cell, otherwise earlier points would be lost. The
        // intensities are part of mask 47 but are not copied, so they keep their default.
        auto& record = cells.insert(c, nullptr);
        if (!record.data)
            record.data = std::make_shared<CompactPointData>(cells.cell_origin(c, 0), cells.voxel_size, 47);
        CompactPointData& cell = *record.data;
        const size_t e = cell.append_default_point();
        cell.set_point(e, p);
        cell.set_normal(e, (*scan.normals())[i]);
        (*cell.colors())[e] = (*scan.rgb8())[i];
        (*cell.pose_indices())[e] = 0;
    }
    std::vector<std::shared_ptr<CompactPointData>> out;
    for (auto& [c, record] : cells)
        out.push_back(record.data);
    return out;
}

std::string write_container(PointDataOOC& store, const std::vector<std::shared_ptr<CompactPointData>>& cells)
{
    store.serialize_begin();
    {
        // The inner block closes the stream, and so flushes it, before serialize_end runs. Append
        // mode keeps what the file already holds.
        std::ofstream out(store.file_path, std::ios::binary | std::ios::app);
        for (const auto& cell : cells)
            store.write_chunk(*cell, out);
    }
    store.serialize_end();
    return store.file_path;
}

void BM_WriteContainer(benchmark::State& state)
{
    const std::string path = (bench_folder() / "write.oocbin").string();
    PointDataOOC store(path, 0);
    silence_stdout(true);
    store.clear_storage(1.0, 0.0, 47);
    silence_stdout(false);
    // The cells are made once, outside the loop, so that only the writing is timed.
    const auto cells = make_cells(store);
    for (auto _ : state) {
        silence_stdout(true);
        write_container(store, cells);
        silence_stdout(false);
    }
    const std::uint64_t bytes = fs::file_size(path);
    state.counters["points/s"] = benchmark::Counter(double(kPoints) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["cells"] = double(cells.size());
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
    fs::remove(path);
}

void BM_LoadCellsEightThreadsCache500(benchmark::State& state)
{
    const std::string path = (bench_folder() / "read.oocbin").string();
    {
        PointDataOOC writer(path, 0);
        silence_stdout(true);
        writer.clear_storage(1.0, 0.0, 47);
        write_container(writer, make_cells(writer));
        silence_stdout(false);
    }
    constexpr int kThreads = 8;
    constexpr int kLoadsPerThread = 2000;
    std::atomic<std::uint64_t> points{0}, loads{0};
    for (auto _ : state) {
        // A new store per iteration starts without the cells loaded by the iteration before, and
        // puts load_index inside the timed part.
        PointDataOOC store(path, 500);
        if (!store.load_index()) {
            state.SkipWithError("load_index failed");
            break;
        }
        // The pointers stay usable because the grid is not changed while the threads read.
        std::vector<const PointDataOOC::Cell*> records;
        for (const auto& [c, cell] : store.grid)
            records.push_back(&cell);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                // Each thread has its own generator, seeded with its number, so the picks repeat
                // from run to run without locking. The upper bound is inclusive, hence size() - 1,
                // which needs at least one cell.
                std::mt19937 rng(t);
                std::uniform_int_distribution<size_t> pick(0, records.size() - 1);
                for (int i = 0; i < kLoadsPerThread; ++i) {
                    auto cell = store.load_cell(records[pick(rng)]);
                    if (cell) {
                        points += cell->size();
                        ++loads;
                    }
                }
            });
        for (auto& th : threads)
            th.join();
    }
    // The atomics add up over all iterations, so nothing is multiplied here. If every load
    // succeeds, one iteration adds 8 * 2000 = 16,000.
    state.counters["cells/s"] = benchmark::Counter(double(loads.load()), benchmark::Counter::kIsRate);
    state.counters["points/s"] = benchmark::Counter(double(points.load()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(points.load() * 16));
    fs::remove(path);
}

}  // namespace

// Wall time is used because the work happens in other threads, whose CPU time the main thread
// would not show.
BENCHMARK(BM_AddPointCloudFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_WriteContainer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LoadCellsEightThreadsCache500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
