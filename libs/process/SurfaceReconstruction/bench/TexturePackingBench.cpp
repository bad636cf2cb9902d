// First-fit packing of 10,000 patches (about 6 M pixels, sides 2 to 122) into 4096 x 4096 layers,
// in the order the atlas packs them:
// as for the regions of a building model, a few large patches and many small ones, a third of
// them L-shaped.
#include "SurfaceReconstruction/TexturePacking.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

using namespace Xol;

namespace {

std::vector<std::vector<Vec2i>> make_patches(size_t n)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    auto side = [&](std::mt19937&) { return 2 + int(120.0 * std::pow(u(rng), 3.0)); };
    std::vector<std::vector<Vec2i>> patches(n);
    for (size_t i = 0; i < n; ++i) {
        const int w = side(rng), h = side(rng);
        const bool l_shape = i % 3 == 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!l_shape || x < w / 3 || y >= 2 * h / 3)
                    patches[i].emplace_back(x + 1000, y - 500);
    }
    return patches;
}

void BM_PackTenThousandPatches(benchmark::State& state)
{
    const auto patches = make_patches(10000);
    std::vector<double> areas;
    for (const auto& p : patches)
        areas.push_back(double(p.size()));
    for (auto _ : state) {
        std::vector<size_t> todo = texture_pack_order(areas);
        PackingGrid grid(4096, 4096);
        for (size_t k = 0; !todo.empty(); ++k) {
            std::vector<size_t> left;
            for (size_t i : todo) {
                int dx = 0, dy = 0;
                if (!grid.place(PatchShape(patches[i]), k, dx, dy))
                    left.push_back(i);
            }
            todo.swap(left);
        }
        state.counters["layers"] = double(grid.layer_count());
        state.counters["coverage"] = grid.coverage();
    }
}

} // namespace

BENCHMARK(BM_PackTenThousandPatches)->Unit(benchmark::kMillisecond)->Iterations(1);
