/*
 * Times how fast a million directions on the unit sphere are counted into bins and searched for
 * peaks, with the input built once outside the timed loop.
 */
#include "Geometry/SphereBins.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace Xol;

// One million normals into 2-degree bins, then the peak search.
static void BM_SphereBinsVisitNeighbours(benchmark::State& state)
{
    std::mt19937 rng(1);
    std::normal_distribution<double> g(0.0, 1.0);
    std::vector<Vec3d> normals(1000000);
    for (auto& n : normals)
    {
        // Normalising three independent Gaussian components spreads the directions evenly over the
        // sphere.
        n = Vec3d(g(rng), g(rng), g(rng));
        n.normalize();
    }
    SphereBins bins;
    bins.init(0.03490658503988659, false);
    std::vector<Vec3d> peaks;
    for (auto _ : state)
    {
        // Without this, counts would pile up from one iteration to the next.
        bins.reset_counts();
        for (const auto& n : normals)
            bins.visit_neighbours(n, 0.4 / 5, 1.0);
        bins.find_peaks(peaks, 0.6, 0.4);
        benchmark::DoNotOptimize(peaks.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(normals.size()));
}
BENCHMARK(BM_SphereBinsVisitNeighbours)->Unit(benchmark::kMillisecond);
