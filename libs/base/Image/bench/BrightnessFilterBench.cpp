/*
 * Times filter_brightness_values on one input built ahead of the loop, so generating the values
 * stays out of the measurement.
 */
#include "Image/BrightnessFilter.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace Xol;

// 10 million luminances (log-normal, with a few bright outliers) into 65536 classes.
static void BM_FilterBrightnessValues(benchmark::State& state)
{
    std::mt19937 rng(3);
    std::lognormal_distribution<float> d(-1.f, 1.f);
    std::vector<float> values(10000000);
    // Index 0 and each 100000th after it get 1e5: 100 of 10 million values, or 0.001 %, well
    // inside the top 1 %.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = i % 100000 == 0 ? 1e5f : d(rng);
    std::vector<BrightnessBin> out;
    for (auto _ : state)
    {
        const bool ok = filter_brightness_values(values, 65536, 0.01f, 0.99f, out, false);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(values.size()));
}
BENCHMARK(BM_FilterBrightnessValues)->Unit(benchmark::kMillisecond);
