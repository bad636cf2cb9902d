// Float raster filtering and progress reporting at the sizes the processing code meets.
#include "Image/Image.h"
#include "Image/ProgressBase.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iostream>
#include <sstream>

using namespace Xol;

// A 4096 x 4096 image correlated with a 3 x 3 kernel (all threads).
static void BM_Convolve4096With3x3(benchmark::State& state)
{
    Image image;
    image.resize(4096, 4096);
    for (size_t i = 0; i < image.data().size(); ++i)
        image.data()[i] = static_cast<float>(i % 251);
    const Image::Kernel kernel = {{-1, -2, -1}, {0, 0, 0}, {1, 2, 1}};
    Image out;
    out.resize(4096, 4096);  // a reused target: the first-touch page faults are not the filter's
    for (auto _ : state) {
        image.convolve(out, kernel);
        benchmark::DoNotOptimize(out.data().data());
    }
}
BENCHMARK(BM_Convolve4096With3x3)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10 million advance(1) calls from a parallel loop, each inside the caller's critical
// section, with redraws every 100000 values.
static void BM_Advance10MillionInCriticalSection(benchmark::State& state)
{
    const std::int64_t n = 10000000;
    std::ostringstream sink;
    auto* old = std::cout.rdbuf(sink.rdbuf());
    for (auto _ : state) {
        ProgressBase progress;
        progress.start(static_cast<std::uint64_t>(n), 100000, "Bench");
#pragma omp parallel for schedule(static)
        for (std::int64_t i = 0; i < n; ++i) {
#pragma omp critical(bench_progress)
            progress.advance(1);
        }
        benchmark::DoNotOptimize(progress.current());
        sink.str("");
    }
    std::cout.rdbuf(old);
}
BENCHMARK(BM_Advance10MillionInCriticalSection)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same calls from one thread.
static void BM_Advance10MillionOneThread(benchmark::State& state)
{
    std::ostringstream sink;
    auto* old = std::cout.rdbuf(sink.rdbuf());
    for (auto _ : state) {
        ProgressBase progress;
        progress.start(10000000, 100000, "Bench");
        for (int i = 0; i < 10000000; ++i)
            progress.advance(1);
        benchmark::DoNotOptimize(progress.current());
        sink.str("");
    }
    std::cout.rdbuf(old);
}
BENCHMARK(BM_Advance10MillionOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
