// One cursor query of a tool: pick the ids under the cursor, the picked 3-D point on the
// primitive's plane and the view ray, over 10^6 cursor positions of a 1920 x 1080 pick image
// of the synthetic room corner. Target: under 1 microsecond per call.
// Run e.g.: XolInteractionBench --benchmark_filter=Pick

#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/SplatCloudPickingObject.h"
#include "Interaction/ViewStateProjection.h"
#include "Interaction/testing/PickImageFixture.h"
#include "Interaction/testing/SyntheticScene.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

void BM_PickPointAndRay(benchmark::State& state)
{
    const SyntheticScene scene;
    const int w = 1920, h = 1080;
    const ViewState vs = scene.view(w, h);
    PickImageFixture fixture(w, h);
    // Every pixel names a point of the cloud, so that each query goes the whole way.
    const int count = int(scene.cloud().size());
    for (int y = 0; y < h; y += 8)
        for (int x = 0; x < w; x += 8) fixture.paint(x, y, x + 8, y + 8, 0, (x / 8 + y / 8 * 240) % count);
    fixture.picking().add_object(std::make_shared<SplatCloudPickingObject>(&scene.cloud()), 0);
    std::mt19937 rng(5489u);
    std::uniform_real_distribution<float> u(0.0f, 0.999f);
    std::vector<Vec2f> cursors(1 << 16);
    for (Vec2f& c : cursors) c = Vec2f(u(rng), u(rng));
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        for (int k = 0; k < 1000000; ++k) {
            const Vec2f& c = cursors[i++ & (cursors.size() - 1)];
            ObjectPrimitiveColorPicking& p = fixture.picking();
            p.pick(c[0], c[1]);
            Vec3f point, o, d;
            hits += p.get_picked_point(c[0], c[1], &vs, point);
            hits += screen_ray(vs, c[0], c[1], o, d);
            benchmark::DoNotOptimize(point);
            benchmark::DoNotOptimize(o);
        }
    }
    // One iteration is 10^6 calls: its time in milliseconds reads as nanoseconds per call.
    state.counters["calls/s"] = benchmark::Counter(double(state.iterations()) * 1e6, benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(hits);
}

}  // namespace

BENCHMARK(BM_PickPointAndRay)->Unit(benchmark::kMillisecond)->Iterations(3);
