// Colour image files and lookups at panorama sizes.
#include "Image/ColorImage.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>

using namespace Xol;

namespace {

// A float image of smooth high-dynamic-range content with some texture.
ColorImage hdr_image(int w, int h)
{
    ColorImage image(32, 1);
    image.resize(w, h);
#pragma omp parallel for schedule(static)
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float s = std::exp2(8.0f * std::sin(x * 0.001f) * std::cos(y * 0.0013f));
            image.pixel_ref(x, y) = Vec3f(0.3f + 0.2f * std::sin(x * 0.05f), 0.5f, 0.4f + ((x ^ y) & 15) / 64.0f) * s;
        }
    return image;
}

}  // namespace

// "y16uv8" save and load of an 8192 x 4096 float image through a file.
static void BM_Y16uv8SaveLoad8192x4096(benchmark::State& state)
{
    const ColorImage image = hdr_image(8192, 4096);
    QTemporaryDir dir;
    const QString path = dir.path() + "/bench.y16uv8";
    ColorImage back;
    for (auto _ : state) {
        if (!image.save(path) || !back.load(path))
            state.SkipWithError("save or load failed");
        benchmark::DoNotOptimize(back.data32().data());
    }
}
BENCHMARK(BM_Y16uv8SaveLoad8192x4096)->Unit(benchmark::kMillisecond)->UseRealTime();

// Bicubic resampling of a 4000 x 3000 image onto 2048 x 2048 pixels (all threads).
static void BM_BicubicResample4000x3000To2048(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    ColorImage source = hdr_image(4000, 3000);
    if (bits != 32) {
        std::cout.setstate(std::ios::failbit);
        source.set_color_space(0);
        std::cout.clear();
        source.set_bits_per_sample(bits);
    }
    ColorImage target(32, 1);
    target.resize(2048, 2048);
    const double sx = 4000.0 / 2048.0, sy = 3000.0 / 2048.0;
    for (auto _ : state) {
#pragma omp parallel for schedule(static)
        for (int y = 0; y < 2048; ++y)
            for (int x = 0; x < 2048; ++x)
                target.pixel_ref(x, y) = source.interpolate_bicubic((x + 0.5) * sx - 0.5, (y + 0.5) * sy - 0.5);
        benchmark::DoNotOptimize(target.data32().data());
    }
}
BENCHMARK(BM_BicubicResample4000x3000To2048)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

// Depth change of a 4000 x 3000 photograph to float and back.
static void BM_DepthChange4000x3000(benchmark::State& state)
{
    ColorImage photo = hdr_image(4000, 3000);
    photo.set_bits_per_sample(8);
    for (auto _ : state) {
        ColorImage copy(photo);
        copy.set_bits_per_sample(32);
        copy.set_bits_per_sample(8);
        benchmark::DoNotOptimize(copy.data8().data());
    }
}
BENCHMARK(BM_DepthChange4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Loading an opaque 4000 x 3000 PNG photograph-sized picture as a panorama source image:
// decoded and made linear, then (argument 32) widened to 32 bits per sample, or (argument 8)
// left in the 8-bit store as the panorama import does.
static void BM_PngLoadAsSource4000x3000(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    ColorImage picture(8, 0);
    picture.resize(4000, 3000);
    for (int y = 0; y < 3000; ++y)
        for (int x = 0; x < 4000; ++x)
            picture.set_color_8(x, y, Vec3uc((x * 7) & 255, (y * 3) & 255, ((x / 37 + y / 29) & 1) ? 220 : 30));
    QTemporaryDir dir;
    const QString path = dir.path() + "/source.png";
    if (!picture.save(path)) {
        state.SkipWithError("cannot write the picture");
        return;
    }
    for (auto _ : state) {
        ColorImage image(8, 0);
        if (!image.load(path))
            state.SkipWithError("load failed");
        image.set_color_space(1);
        if (bits == 32) {
            image.set_bits_per_sample(32);
            benchmark::DoNotOptimize(image.data32().data());
        } else {
            benchmark::DoNotOptimize(image.data8().data());
        }
    }
}
BENCHMARK(BM_PngLoadAsSource4000x3000)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();
