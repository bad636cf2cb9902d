// Boundary picking over 5,000 surface elements (a 100 x 50 grid of 1 m squares with shared
// edges) from cursor positions spread over the grid, near edges and inside elements.
// Target: at most 1 ms per call.
// Run e.g.: XolInteractionBench --benchmark_filter=PickedBoundary

#include "Data/SurfaceElement.h"
#include "Interaction/SurfaceElementPicking.h"
#include "Interaction/testing/PickImageFixture.h"
#include "Interaction/testing/PlanePickingObject.h"
#include "Utils/ColorConversion.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

using namespace Xol;

namespace {

void BM_GetPickedBoundary(benchmark::State& state)
{
    std::map<int32_t, std::shared_ptr<SurfaceElement>> elements;
    for (int j = 0; j < 50; ++j)
        for (int i = 0; i < 100; ++i) {
            const int32_t id = 0x10000 + j * 100 + i;
            auto e = std::make_shared<SurfaceElement>(id);
            e->boundaries.emplace_back(std::vector<ConstraintVertex>{
                ConstraintVertex(Vec3d(i, j, 0)), ConstraintVertex(Vec3d(i + 1, j, 0)),
                ConstraintVertex(Vec3d(i + 1, j + 1, 0)), ConstraintVertex(Vec3d(i, j + 1, 0))});
            elements[id] = e;
        }
    SurfaceBoundaryTree tree;
    tree.build_edge_kd_tree(&elements);
    SurfaceElementPicking picking;
    picking.set_boundary_tree(&tree);
    picking.resize(64, 64);
    const Vec4uc object = id_to_pick_color(0x10000 + 25 * 100 + 50);
    const Vec4uc primitive = id_to_pick_color(0);
    for (size_t k = 0; k < picking.object_id_image().size(); k += 4)
        for (size_t c = 0; c < 4; ++c) {
            picking.object_id_image()[k + c] = object[c];
            picking.primitive_id_image()[k + c] = primitive[c];
        }
    picking.add_object(std::make_shared<InteractionTest::PlanePickingObject>(Vec3f(0, 0, 0), Vec3f(0, 0, 1)),
                       0x10000 + 25 * 100 + 50);

    // One view per cursor target; the cursor is the middle of the viewport.
    std::mt19937 rng(5489u);
    std::uniform_real_distribution<double> ux(0.0, 100.0), uy(0.0, 50.0);
    std::vector<ViewState> views(512);
    for (ViewState& vs : views) {
        const double x = ux(rng), y = uy(rng);
        vs = InteractionTest::camera_view_state(Vec3d(x, y, 5), Vec3d(x, y, 0), Vec3d(0, 1, 0), 40.0, 64, 64);
    }
    picking.pick(0.5f, 0.5f);
    size_t i = 0, found = 0;
    for (auto _ : state) {
        const PickedBoundary b = picking.get_picked_boundary(0.5f, 0.5f, &views[i++ & 511], false);
        found += b.edge >= 0;
        benchmark::DoNotOptimize(b);
    }
    state.counters["with edge"] = double(found) / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_GetPickedBoundary)->Unit(benchmark::kMicrosecond);
