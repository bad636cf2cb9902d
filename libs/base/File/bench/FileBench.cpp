// Throughput of the document and block formats. Run by hand:
//   build/libs/base/File/XolFileBench --benchmark_min_time=0.01
#include "File/ByteArray.h"
#include "File/JsonFile.h"
#include "File/VectorStreamBuffer.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <iostream>
#include <random>
#include <sstream>

using namespace Xol;

namespace {

// A project-like document of about 20 MB as indented text.
const QJsonObject& project_document()
{
    // Built once, on the first call, and shared by the save and load benchmarks. Both call this
    // before their timed loops, so building is not measured. The fixed seed gives the same
    // document in each run.
    static const QJsonObject root = [] {
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> coordinate(-500.0, 500.0);
        QJsonArray elements;
        for (int i = 0; i < 25000; ++i)
        {
            QJsonArray points;
            for (int k = 0; k < 4; ++k)
                points.append(QJsonArray{coordinate(rng), coordinate(rng), coordinate(rng)});
            // The number is padded to nine digits, so element 42 gets the Id "el000000042".
            elements.append(QJsonObject{{"Id", QStringLiteral("el%1").arg(i, 9, 10, QChar('0'))},
                                        {"Type", "SurfaceElement"},
                                        {"Visible", true},
                                        {"Layer", i % 17},
                                        {"Points", points}});
        }
        return QJsonObject{{"Version", 7}, {"Name", "Benchmark project"}, {"Elements", elements}};
    }();
    return root;
}

QTemporaryDir& folder()
{
    // Created on first use and removed with its files when the static object is destroyed at
    // program exit.
    static QTemporaryDir dir;
    return dir;
}

// Each iteration replaces the same file, so the time covers encoding, the temporary file, the sync
// to disk and the rename. Throughput counts stored bytes, which differ between the forms; compare
// times rather than rates across options.
void BM_SaveJson(benchmark::State& state)
{
    const int option = int(state.range(0));
    const QJsonObject& root = project_document();
    const QString path = folder().filePath(QStringLiteral("save%1.json").arg(option));
    for (auto _ : state)
        if (!saveJsonRoot(path, root, option))
            state.SkipWithError("save failed");
    const qint64 size = QFileInfo(path).size();
    state.SetBytesProcessed(std::int64_t(state.iterations()) * size);
    state.counters["file_MB"] = double(size) / 1e6;
}

void BM_LoadJson(benchmark::State& state)
{
    const int option = int(state.range(0));
    const QString path = folder().filePath(QStringLiteral("load%1.json").arg(option));
    // The file is written before the timed loop, so the benchmark does not depend on BM_SaveJson
    // having run.
    saveJsonRoot(path, project_document(), option);
    for (auto _ : state)
    {
        QJsonObject root;
        loadJsonRoot(path, root);
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * QFileInfo(path).size());
}

const std::vector<char>& block_source()
{
    // 512 MiB of point-like data: float coordinates on a grid, some noise.
    static const std::vector<char> data = [] {
        // 512 << 18 is 134217728 floats, which at 4 bytes each make 512 MiB.
        std::vector<float> values(std::size_t(512) << 18);
        std::mt19937 rng(5);
        std::normal_distribution<float> noise(0.0f, 0.002f);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = float(i % 4096) * 0.01f + noise(rng);
        const char* bytes = reinterpret_cast<const char*>(values.data());
        // The bytes are copied while the floats are still alive, so building needs about 1 GiB for
        // a moment.
        return std::vector<char>(bytes, bytes + values.size() * sizeof(float));
    }();
    return data;
}

void BM_WriteByteArray(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const auto& source = block_source();
    ByteVector memory;
    // The extra quarter leaves room for output larger than the input. clear() keeps this capacity,
    // so growing the vector in the loop does not reallocate while the output fits.
    memory.reserve(source.size() + source.size() / 4);
    std::uint64_t compressed = 0;
    for (auto _ : state)
    {
        memory.clear();
        VectorStreamBuffer buffer(memory);
        std::ostream out(&buffer);
        compressed = write_byte_array(out, source.data(), source.size(), mode);
    }
    // The rate counts uncompressed bytes, so the modes can be compared directly.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(source.size()));
    state.counters["ratio"] = double(compressed) / double(source.size());
}

void BM_ReadByteArray(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const auto& source = block_source();
    ByteVector memory;
    {
        VectorStreamBuffer buffer(memory);
        std::ostream out(&buffer);
        write_byte_array(out, source.data(), source.size(), mode);
    }
    std::vector<char> destination(source.size());
    for (auto _ : state)
    {
        // A new buffer starts at position 0, so each iteration reads the same block again.
        VectorStreamBuffer buffer(memory);
        std::istream in(&buffer);
        if (!read_byte_array(in, destination.data(), destination.size(), mode))
            state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(source.size()));
}

}  // namespace

// The arguments are the json_option values: text, CBOR and compressed CBOR.
BENCHMARK(BM_SaveJson)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadJson)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
// The arguments are compression modes, 1 for Snappy and 2 for zstd; raw mode 0 is not measured.
BENCHMARK(BM_WriteByteArray)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadByteArray)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
