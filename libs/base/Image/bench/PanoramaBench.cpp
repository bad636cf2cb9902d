// Panorama GPU data at the import's tile size: DXT1 compression of six 2048 x 2048 sides
// (range fit against cluster fit) and reading a 12 MB ".glbin" file.
#include "Image/Dxt1Compression.h"
#include "Image/PanoramaImage.h"
#include "Image/tests/StreamCapture.h"

#include <benchmark/benchmark.h>

#include <squish.h>

#include <QTemporaryDir>

#include <iostream>

using namespace Xol;
using ImageTest::Capture;

namespace {

void fill_tiles(PanoramaImage& pano, int size)
{
    pano.set_tile_size(size, 0);
    for (int s = 0; s < 6; ++s) {
        auto color = std::make_shared<ColorImage>();
        color->resize(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                color->set_color_8(x, y, Vec3uc(std::uint8_t(x * 7 + s), std::uint8_t(y * 3), std::uint8_t((x ^ y) & 0xFF)));
        pano.tile(s)->color = color;
    }
}

}  // namespace

// All six sides in parallel (goal: at most 1.5 s on 8 threads).
static void BM_CompressDxt1SixSides2048(benchmark::State& state)
{
    PanoramaImage pano;
    fill_tiles(pano, 2048);
    for (auto _ : state)
        benchmark::DoNotOptimize(pano.compress_dxt1());
}
BENCHMARK(BM_CompressDxt1SixSides2048)->Unit(benchmark::kMillisecond)->UseRealTime();

// One 2048 x 2048 side block by block with libsquish's range fit (arg 0) or cluster fit (arg 1),
// the choice compressImage makes.
static void BM_SquishFitOneSide2048(benchmark::State& state)
{
    const int n = 2048;
    std::vector<std::uint8_t> rgba(std::size_t(n) * n * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = (i % 4 == 3) ? 255 : std::uint8_t((i * 2654435761u) >> 24 & 0x3F) + std::uint8_t(i / 4 % n / 16);
    std::vector<std::uint8_t> out(std::size_t(n / 4) * (n / 4) * 8);
    const int flags = squish::kDxt1 | (state.range(0) == 0 ? squish::kColourRangeFit : squish::kColourClusterFit);
    for (auto _ : state) {
        squish::CompressImage(rgba.data(), n, n, out.data(), flags);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SquishFitOneSide2048)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading the ".glbin" of a 2048 panorama (12 MB; goal: at most 50 ms).
static void BM_LoadGlbin12MB(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("b.pano");
    PanoramaImage pano;
    pano.set_tile_size(2048, 0);
    for (int s = 0; s < 6; ++s) {
        pano.tile(s)->compressed = std::make_shared<PanoramaImage::CompressedDXT1Data>();
        pano.tile(s)->compressed->levels.assign(1, std::vector<std::uint8_t>(2097152, std::uint8_t(s)));
    }
    pano.save_gl_data(path);
    Capture quiet(std::cout);
    for (auto _ : state) {
        PanoramaImage loaded;
        benchmark::DoNotOptimize(loaded.load_compressed_dxt1(path));
    }
}
BENCHMARK(BM_LoadGlbin12MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// An 8192 x 4096 equirectangular image into six 2048 x 2048 sides (goal: at most 1.5 s on 8
// threads).
static void BM_ResampleFromSphereMap8192(benchmark::State& state)
{
    ColorImage sphere;
    sphere.resize(8192, 4096);
    for (int y = 0; y < 4096; ++y)
        for (int x = 0; x < 8192; ++x)
            sphere.set_color_8(x, y, Vec3uc(std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y)));
    PanoramaImage pano;
    pano.set_tile_size(2048, 0);
    Capture quiet(std::cout);
    for (auto _ : state)
        benchmark::DoNotOptimize(pano.resample_from_sphere_map(sphere, Matrix4x4()));
}
BENCHMARK(BM_ResampleFromSphereMap8192)->Unit(benchmark::kMillisecond)->UseRealTime();

// Six 1024 x 1024 sides into a 4096 x 2048 equirectangular image (goal: at most 1 s).
static void BM_ToSphereMap4096(benchmark::State& state)
{
    PanoramaImage pano;
    fill_tiles(pano, 1024);
    ColorImage sphere;
    for (auto _ : state) {
        pano.to_sphere_map(sphere, 4096, 2048, Matrix4x4(), false);
        benchmark::DoNotOptimize(sphere.data8().data());
    }
}
BENCHMARK(BM_ToSphereMap4096)->Unit(benchmark::kMillisecond)->UseRealTime();
