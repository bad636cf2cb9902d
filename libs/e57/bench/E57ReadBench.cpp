// Reading speed of the E57 library: a 10-million-point structured scan decoded into arrays
// shaped like the in-memory cloud (float xyz, float intensity, 8-bit colours, row/column),
// every page checked. Also the raw CRC-32C and bit-unpacking rates.

#include "e57/BitUnpack.h"
#include "e57/Crc32c.h"
#include "e57/E57Format.h"
#include "E57BenchFile.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// 4000 rows by 2500 columns gives 10,000,000 points, the count that sizes every buffer below.
constexpr uint32_t kRows = 4000, kColumns = 2500;  // 10 million points

// ru_maxrss is the high-water mark of the whole process, counted in KiB on Linux, hence the factor
// 1024. It never falls, so only growth between two calls tells anything about the code in between.
double peakRssBytes()
{
    rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_maxrss) * 1024.0;
}

void BM_ReadGridScan10M(benchmark::State& state)
{
    const std::string path = e57bench::benchFilePath("xol_e57_grid_10M.e57");
    if (!e57bench::makeGridScan(path, kRows, kColumns)) {
        state.SkipWithError("could not generate the benchmark file");
        return;
    }
    const size_t n = size_t(kRows) * kColumns;
    // Taken before the arrays are allocated, so the growth reported at the end covers the arrays
    // as well as the reader's own memory.
    const double rssBefore = peakRssBytes();
    std::vector<float> xyz(3 * n), intensity(n);
    std::vector<uint8_t> rgb(3 * n);
    std::vector<uint32_t> rowCol(2 * n);
    // Per point this is 12 + 4 + 3 + 8 = 27 bytes, so 270 MB for the full grid.
    const double cloudBytes = double(xyz.size() * 4 + intensity.size() * 4 + rgb.size() + rowCol.size() * 4);
    for (auto _ : state) {
        e57::ImageFile imf(path, "r");
        e57::CompressedVectorNode points(imf.root().get("/data3D/0/points"));
        // The last number is the stride in bytes between neighbouring points: 12 steps over three
        // floats, 3 over three colour bytes, 8 over a row/column pair. Together with the +0, +1,
        // +2 start offsets, this interleaves the separate fields in the shared arrays.
        std::vector<e57::SourceDestBuffer> b{
            {imf, "cartesianX", xyz.data() + 0, n, true, true, 12},
            {imf, "cartesianY", xyz.data() + 1, n, true, true, 12},
            {imf, "cartesianZ", xyz.data() + 2, n, true, true, 12},
            {imf, "intensity", intensity.data(), n, true, false, 4},
            {imf, "colorRed", rgb.data() + 0, n, false, false, 3},
            {imf, "colorGreen", rgb.data() + 1, n, false, false, 3},
            {imf, "colorBlue", rgb.data() + 2, n, false, false, 3},
            {imf, "rowIndex", rowCol.data() + 0, n, true, false, 8},
            {imf, "columnIndex", rowCol.data() + 1, n, true, false, 8},
        };
        auto reader = points.reader(b);
        const unsigned got = reader.read();
        reader.close();
        imf.close();
        // Each buffer has room for all n points, so one read has to deliver the complete scan.
        if (got != n) state.SkipWithError("short read");
        benchmark::DoNotOptimize(xyz.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
    state.counters["cloud_MB"] = cloudBytes / 1e6;
    state.counters["peak_rss_MB"] = peakRssBytes() / 1e6;
    // A value near 1 means the peak grew by little more than the arrays themselves.
    state.counters["rss_over_cloud"] = (peakRssBytes() - rssBefore) / cloudBytes;
}
BENCHMARK(BM_ReadGridScan10M)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Crc32cPage(benchmark::State& state)
{
    // 1020 bytes is the payload of a 1024-byte page without its 4-byte checksum.
    std::vector<uint8_t> page(1020, 0x5A);
    for (auto _ : state) benchmark::DoNotOptimize(e57::crc32c(page.data(), page.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * 1020);
}
BENCHMARK(BM_Crc32cPage);

// Uses the same input as BM_Crc32cPage, so the two rates can be compared directly.
void BM_Crc32cPortablePage(benchmark::State& state)
{
    std::vector<uint8_t> page(1020, 0x5A);
    for (auto _ : state) benchmark::DoNotOptimize(e57::crc32cPortable(page.data(), page.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * 1020);
}
BENCHMARK(BM_Crc32cPortablePage);

void BM_UnpackBits(benchmark::State& state)
{
    const unsigned width = unsigned(state.range(0));
    const size_t count = 4096;
    // Eight bytes per value is enough for the widest case, 64 bits. The extra 16 bytes are needed
    // because the run starts at bit 3 and therefore ends 3 bits beyond count * 8 bytes.
    std::vector<uint8_t> data(count * 8 + 16, 0xA5);
    std::vector<uint64_t> out(count);
    for (auto _ : state) {
        e57::unpackBits(data.data(), 3, width, count, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
}
BENCHMARK(BM_UnpackBits)->Arg(8)->Arg(11)->Arg(21)->Arg(64);

}  // namespace
