// Saving and loading the program's point file: 10 million points with Points, Normals,
// RGB8, Intensities8 and FilterBits (29 bytes per point), without and with a space partition
// of 20,000 cells. Throughput is counted in raw point bytes. The file lives in /dev/shm
// (page cache only) when that exists.

#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/IO/SpacePartitionIO.h"
#include "PointCloud/PointData.h"
#include "PointCloud/SpacePartition.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <sstream>

namespace {

using namespace Xol;

constexpr std::size_t kPoints = 10'000'000;
// Raw size of one point: position and normal as three floats each, three colour bytes, one
// intensity byte and one filter byte. The partition is not counted, so the rates with and without
// it refer to the same number of bytes.
constexpr std::size_t kBytesPerPoint = 12 + 12 + 3 + 1 + 1;
constexpr int kCells = 20'000;

std::string bench_file(const char* name)
{
    const std::filesystem::path folder =
        std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    return (folder / name).string();
}

// Removes the benchmark files when the program ends.
struct RemoveBenchFiles
{
    // Runs at the destruction of the static object below, after main has returned. The error_code
    // overload of remove matters because a filtered run may have created only one file or none,
    // and an exception leaving a destructor would end the program.
    ~RemoveBenchFiles()
    {
        std::error_code ignored;
        std::filesystem::remove(bench_file("bench_plain.rbin"), ignored);
        std::filesystem::remove(bench_file("bench_partitioned.rbin"), ignored);
    }
} remove_bench_files;

// Builds a partition from index ranges alone, without any point data. The ranges are contiguous
// and do not overlap, and together they cover the indices 0 to points - 1. The number of cells
// must not be zero, since it is a divisor.
SpacePartition make_partition(std::size_t points, int cells)
{
    SpacePartition p;
    // Each layer holds 20 x 20 = 400 cells and the number of layers is rounded up: 20,000 cells
    // give 50 layers, 401 would give 2.
    p.init(Vec3d(0, 0, 0), 20, 20, (cells + 399) / 400, 2.0, 2, 0.015);
    const std::size_t per_cell = points / cells;
    for (int c = 0; c < cells; ++c)
    {
        const std::size_t first = c * per_cell;
        // The last cell also takes the remainder of the division, so no point is left out when
        // points is not a multiple of cells.
        const std::size_t last = c + 1 == cells ? points : first + per_cell;
        // Every cell gets two ranges with different masks, the first fifth and the rest. With 500
        // points per cell, cell 0 holds 0 to 99 with 0b11 and 100 to 499 with 0b01.
        const std::size_t split = first + (last - first) / 5;
        // Cell numbers run along the first axis, then the second, then the layers: c = 425 becomes
        // (5, 1, 1).
        auto* cell = p.add_cell(c % 20, (c / 20) % 20, c / 400);
        cell->add_range(first, split, 0b11);
        cell->add_range(split, last, 0b01);
    }
    return p;
}

// Both clouds are built by the first call and kept until the program ends, whichever benchmark
// comes first. The references returned therefore stay valid, and later calls cost nothing.
const PointData& cloud(bool partitioned)
{
    static PointData plain;
    static PointData with_partition;
    if (plain.empty())
    {
        plain.request_points();
        plain.request_normals();
        plain.request_colors();
        plain.add_intensities8();
        int h = -1;
        plain.add_property<unsigned char>(h, "FilterBits");
        plain.resize(kPoints);
        // The fixed seed gives the same cloud in every run, so timings of different runs compare
        // the same data.
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> pos(-50.0f, 50.0f);
        std::normal_distribution<float> noise(0.0f, 0.01f);
        for (std::size_t i = 0; i < kPoints; ++i)
        {
            // Scan-like data: smooth positions with noise, slowly changing normals and colours.
            const float t = float(i) * 1e-5f;
            (*plain.points())[i] = Vec3f(pos(rng), pos(rng), t + noise(rng));
            (*plain.normals())[i] = Vec3f(0.0f, std::sin(t), std::cos(t));
            // The grey step changes once every 256 points, for example i = 1000 gives 3, so
            // neighbouring points mostly share a colour.
            const unsigned char g = static_cast<unsigned char>((i >> 8) & 0xFF);
            (*plain.rgb8())[i] = Vec3uc(g, static_cast<unsigned char>(255 - g), 128);
            (*plain.intensities8())[i] = static_cast<unsigned char>(rng() & 0xFF);
            (*plain.filter_bits())[i] = (i % 1000) == 0 ? 1 : 0;
        }
        // The copy is taken before the partition is set, which leaves the plain cloud without one
        // while both hold identical points.
        with_partition = plain;
        with_partition.set_space_partition(make_partition(kPoints, kCells));
    }
    return partitioned ? with_partition : plain;
}

void BM_SavePointFile(benchmark::State& state)
{
    const bool partitioned = state.range(0) != 0;
    const PointData& source = cloud(partitioned);
    const std::string path = bench_file(partitioned ? "bench_partitioned.rbin" : "bench_plain.rbin");
    // Every iteration writes to the same path. The last file stays on disk, where BM_LoadPointFile
    // picks it up.
    for (auto _ : state)
        if (!PointDataIO::save_point_data(source, path))
            state.SkipWithError("save failed");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kPoints * kBytesPerPoint);
    state.counters["file_MB"] = double(std::filesystem::file_size(path)) / 1e6;
}

void BM_LoadPointFile(benchmark::State& state)
{
    const bool partitioned = state.range(0) != 0;
    const std::string path = bench_file(partitioned ? "bench_partitioned.rbin" : "bench_plain.rbin");
    // When the save benchmark was filtered out there may be no file, so it is written here,
    // outside the timed loop. A file already present under this name is used as it is.
    if (!std::filesystem::exists(path))
        PointDataIO::save_point_data(cloud(partitioned), path);
    for (auto _ : state)
    {
        PointData target;
        // The size check makes a load that reports success but delivers another number of points
        // count as an error.
        if (!PointDataIO::load_point_data(target, path) || target.size() != kPoints)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(target);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kPoints * kBytesPerPoint);
}

// Times only the parsing of a partition: it is serialised once into a string and read back from
// memory, so no file access is involved. With 50 million points in 100,000 cells there are again
// 500 points per cell, now in 250 layers.
void BM_ReadSpacePartition(benchmark::State& state)
{
    const SpacePartition p = make_partition(50'000'000, 100'000);
    std::ostringstream out;
    SpacePartitionIO::write(p, out);
    const std::string bytes = out.str();
    for (auto _ : state)
    {
        // A new stream is needed each time because the previous one has been read from. Copying
        // the bytes into it is part of the measured time.
        std::istringstream in(bytes);
        SpacePartition q;
        if (!SpacePartitionIO::read(q, in))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(q);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

BENCHMARK(BM_SavePointFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadPointFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadSpacePartition)->Unit(benchmark::kMillisecond);

}  // namespace
