// DXT1 compression of ortho-photo tiles: 100 tiles of 256 x 256 pixels into 5 levels each.
#include "Image/OrthoTileStore.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>

using namespace Xol;

namespace {

// A rendered-looking tile: smooth gradients with noise and a transparent corner.
std::shared_ptr<QImage> tile_picture(int seed)
{
    auto picture = std::make_shared<QImage>(256, 256, QImage::Format_ARGB32);
    // Seeding with the tile number gives the 100 tiles different noise but repeats the same
    // pictures on every run.
    std::mt19937 rng(static_cast<unsigned>(seed));
    std::uniform_int_distribution<int> noise(-12, 12);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int r = std::clamp(x + noise(rng), 0, 255), g = std::clamp(y + noise(rng), 0, 255);
            const int b = std::clamp((x + y) / 2 + noise(rng), 0, 255);
            // The corner is a triangle: 40 + 39 + ... + 1 = 820 pixels have x + y below 40 and get
            // alpha 0.
            picture->setPixel(x, y, x + y < 40 ? qRgba(0, 0, 0, 0) : qRgb(r, g, b));
        }
    return picture;
}

void BM_CompressTileImages(benchmark::State& state)
{
    std::vector<std::shared_ptr<QImage>> pictures;
    for (int i = 0; i < 100; ++i)
        pictures.push_back(tile_picture(i));
    OrthoTileStore store;
    store.set_tile_dimension(256);
    for (auto _ : state) {
        state.PauseTiming();
        store.set_tile_size(5.12f, 0.0f);
        // Tile 37 lands at (7, 3); the pictures are shared pointers built once, so refilling the
        // store redraws nothing.
        for (int i = 0; i < 100; ++i)
            store.insert_tile(Vec2i(i % 10, i / 10)).image = pictures[size_t(i)];
        std::ostringstream sink;
        auto* old = std::cout.rdbuf(sink.rdbuf());
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.compress_tile_images(5, nullptr));
        state.PauseTiming();
        // std::cout must get its own buffer back before sink is destroyed at the end of the
        // iteration, or later output would go to a dead buffer.
        std::cout.rdbuf(old);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CompressTileImages)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
