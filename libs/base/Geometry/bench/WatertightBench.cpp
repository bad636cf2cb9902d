#include "Geometry/WatertightConvert.h"
#include "../tests/WatertightFixtures.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>

using namespace Xol;
using namespace Xol::watertight_test;

namespace {

// Converts the map once per iteration into a fresh output mesh; standard output (the tie
// lines of equal-score corners) is silenced.
void convert_all(benchmark::State& state, const ElementMap& map) {
    std::ostringstream sink;
    auto* previous = std::cout.rdbuf(sink.rdbuf());
    for (auto _ : state) {
        TriMeshd out;
        WatertightConvert wc(map, out);
        const bool ok = wc.watertight_convert(false);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("conversion failed");
        sink.str("");
    }
    std::cout.rdbuf(previous);
    state.counters["elements"] = static_cast<double>(map.size());
}

// 1,000 closed unit boxes on a 10 x 10 x 10 grid with gaps (6,000 rectangles): every edge
// and corner is trivial.
void BM_WatertightSeparateBoxes(benchmark::State& state) {
    static const ElementMap map = [] {
        ElementMap m;
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j)
                for (int k = 0; k < 10; ++k) {
                    const Vec3d lo(2.0 * i, 2.0 * j, 2.0 * k);
                    add_box(m, lo, lo + Vec3d(1, 1, 1));
                }
        return m;
    }();
    convert_all(state, map);
}
BENCHMARK(BM_WatertightSeparateBoxes)->Unit(benchmark::kMillisecond);

// 100 boxes in a diagonal chain, each touching the next along a vertical edge: every
// shared edge has four coincident boundaries and its corners are resolved by enumeration.
void BM_WatertightTouchingChain(benchmark::State& state) {
    static const ElementMap map = [] {
        ElementMap m;
        for (int i = 0; i < 100; ++i) add_box(m, Vec3d(i, i, 0), Vec3d(i + 1, i + 1, 1));
        return m;
    }();
    convert_all(state, map);
}
BENCHMARK(BM_WatertightTouchingChain)->Unit(benchmark::kMillisecond);

}  // namespace
