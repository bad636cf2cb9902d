/*
 * Measures how fast the colour conversions run over 10 million colours per iteration. The three
 * conversion benchmarks draw on one shared random input, built on first use, while the pick colour
 * one makes its ids from the loop counter. Inputs and output buffers are prepared ahead of the
 * timed loop, so allocation and random numbers don't count. After each pass the result is handed
 * to DoNotOptimize, without which the compiler could drop the work.
 */
#include "Utils/ColorConversion.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace Xol;

namespace {

constexpr size_t kColors = 10000000;

// Builds the colours on the first call and returns the same vector afterwards, so whichever
// benchmark runs first pays for it, outside its timed loop.
const std::vector<Vec3f>& float_colors()
{
    static const std::vector<Vec3f> colors = [] {
        // The fixed seed gives the same colours on every run, which keeps timings comparable.
        std::mt19937 rng(7);
        // The range reaches past 0..1 at both ends, so about one channel in six is out of range
        // and the conversions meet such values too.
        std::uniform_real_distribution<float> d(-0.1f, 1.1f);
        std::vector<Vec3f> c(kColors);
        for (auto& v : c)
            v = Vec3f(d(rng), d(rng), d(rng));
        return c;
    }();
    return colors;
}

}  // namespace

// Float to 8-bit and back, 10 million colours.
static void BM_FloatToRgb8AndBack(benchmark::State& state)
{
    const auto& in = float_colors();
    std::vector<Vec3uc> bytes(in.size());
    std::vector<Vec3f> back(in.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < in.size(); ++i)
            bytes[i] = float_to_rgb8(in[i]);
        for (size_t i = 0; i < in.size(); ++i)
            back[i] = rgb8_to_float(bytes[i]);
        benchmark::DoNotOptimize(back.data());
    }
    // One item is one colour taken both ways, so the rate covers two conversions.
    state.SetItemsProcessed(state.iterations() * int64_t(in.size()));
}
BENCHMARK(BM_FloatToRgb8AndBack)->Unit(benchmark::kMillisecond);

// The sRGB curve on 8-bit colours, 10 million colours.
static void BM_SrgbToLinearRgb8(benchmark::State& state)
{
    const auto& in = float_colors();
    std::vector<Vec3uc> bytes(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        bytes[i] = float_to_rgb8(in[i]);
    std::vector<Vec3uc> out(in.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < in.size(); ++i)
            out[i] = srgb_to_linear_rgb8(bytes[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(in.size()));
}
BENCHMARK(BM_SrgbToLinearRgb8)->Unit(benchmark::kMillisecond);

// HSL there and back, 10 million colours.
static void BM_HslRoundTrip(benchmark::State& state)
{
    const auto& in = float_colors();
    std::vector<Vec3f> out(in.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < in.size(); ++i)
            out[i] = hsl_to_rgb(rgb_to_hsl(in[i]));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(in.size()));
}
BENCHMARK(BM_HslRoundTrip)->Unit(benchmark::kMillisecond);

// Packing 10 million object ids into pick colours and reading them back.
static void BM_PickColorPacking(benchmark::State& state)
{
    std::vector<Vec4uc> colors(kColors);
    for (auto _ : state)
    {
        // The largest id is 9999999 * 211 = 2109999789, just below the int limit of 2147483647. A
        // larger kColors or factor must keep the product under it, or the cast no longer keeps the
        // id.
        for (size_t i = 0; i < kColors; ++i)
            colors[i] = id_to_pick_color(int(i * 211));
        // The sum needs 64 bits, as ten million ids of this size go far beyond an int.
        int64_t sum = 0;
        for (size_t i = 0; i < kColors; ++i)
            sum += pick_color_to_id(colors[i]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kColors));
}
BENCHMARK(BM_PickColorPacking)->Unit(benchmark::kMillisecond);
