// The cloud searches behind every drag step of a door or window, on a 10 M-point scan of a
// 5 x 4 x 3 m room (six planar regions, about 3 mm point spacing). Goals: find_dominant_region
// at most 1 ms, search_region_along_line at most 10 ms.
//   - find_dominant_region with the radii of a side or back move (0.25 depth = 37.5 mm) and
//     of the side snapping (0.5 depth = 75 mm), with and without the normal filter;
//   - search_region_along_line as the front drag runs it for the bottom side of a door (3.15 m
//     before, 0.26 m after, step 37.5 mm, radius 75 mm) and as the back snapping runs it
//     (0.6 m before, step 18.75 mm, radius 50 mm).

#include "Interaction/ModelingDoorWindow.h"
#include "Interaction/testing/RegionGraphFixture.h"
#include "PointCloud/PointData.h"
#include "PointCloud/ReferenceFrame.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <optional>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

struct ElementBenchRoom
{
    PointData cloud;
    RegionGraphFixture graph;
    ReferenceFrame frame;
    std::unique_ptr<WindowElement> element;
};

// Appends the points of the rectangle origin + s u + t v (0 <= s < a, 0 <= t < b) on a grid
// of the given spacing as one region.
void element_bench_face(ElementBenchRoom& room, size_t& k, const Vec3d& origin, const Vec3d& u, const Vec3d& v,
                        double a, double b, const Vec3d& normal, double spacing)
{
    const int label = room.graph.add_region(origin, normal);
    const int nu = int(a / spacing), nv = int(b / spacing);
    const Vec3f n = Vec3f(float(normal[0]), float(normal[1]), float(normal[2]));
    auto& members = room.graph.members[size_t(label)];
    members.reserve(size_t(nu) * size_t(nv));
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j, ++k) {
            const Vec3d p = origin + u * (i * spacing) + v * (j * spacing);
            (*room.cloud.points())[k] = Vec3f(float(p[0]), float(p[1]), float(p[2]));
            (*room.cloud.normals())[k] = n;
            (*room.cloud.labels())[k] = label;
            members.push_back(k);
        }
    }
}

ElementBenchRoom& element_bench_room()
{
    static ElementBenchRoom* room = [] {
        auto* r = new ElementBenchRoom;
        const double W = 5.0, D = 4.0, H = 3.0;
        const double area = 2 * W * D + 2 * W * H + 2 * D * H;
        const double spacing = std::sqrt(area / 10.0e6);
        size_t capacity = 0;
        for (const auto& [a, b] : {std::pair{W, D}, {W, D}, {W, H}, {W, H}, {D, H}, {D, H}})
            capacity += size_t(a / spacing) * size_t(b / spacing);
        r->cloud.request_points();
        r->cloud.request_normals();
        r->cloud.request_labels();
        r->cloud.resize(capacity);
        const Vec3d X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
        size_t k = 0;
        element_bench_face(*r, k, Vec3d(0, 0, 0), X, Y, W, D, Z, spacing);
        element_bench_face(*r, k, Vec3d(0, 0, H), X, Y, W, D, -Z, spacing);
        element_bench_face(*r, k, Vec3d(0, 0, 0), X, Z, W, H, Y, spacing);
        element_bench_face(*r, k, Vec3d(0, D, 0), X, Z, W, H, -Y, spacing);
        element_bench_face(*r, k, Vec3d(0, 0, 0), Y, Z, D, H, X, spacing);
        element_bench_face(*r, k, Vec3d(W, 0, 0), Y, Z, D, H, -X, spacing);
        r->cloud.build_kdtree();
        r->element = std::make_unique<WindowElement>(&r->cloud, &r->graph, &r->frame);
        return r;
    }();
    return *room;
}

void BM_ElementFindDominantRegion(benchmark::State& state)
{
    ElementBenchRoom& room = element_bench_room();
    const double radius = double(state.range(0)) * 1e-4;
    const bool filtered = state.range(1) != 0;
    // On the wall y = 0, 0.2 m from the floor: wall and floor points in reach.
    const Vec3d centre(2.5, 0.01, 0.05);
    std::optional<Vec3d> direction;
    if (filtered) direction = Vec3d(0, 1, 0);
    int found = -1;
    for (auto _ : state) {
        found = room.element->find_dominant_region(centre, radius, 0.6, 70.0, direction);
        benchmark::DoNotOptimize(found);
    }
    state.counters["points"] = double(room.cloud.size());
    state.counters["region"] = found;
}
BENCHMARK(BM_ElementFindDominantRegion)
    ->Args({375, 0})
    ->Args({750, 0})
    ->Args({750, 1})
    ->Unit(benchmark::kMillisecond);

void BM_ElementSearchRegionAlongLine(benchmark::State& state)
{
    ElementBenchRoom& room = element_bench_room();
    const bool sideSnap = state.range(0) != 0;
    int found = -1;
    for (auto _ : state) {
        if (sideSnap) {
            // The bottom side of a door 0.1 m above the floor, searching down along +z.
            found = room.element->search_region_along_line(Vec3d(2.5, 0.075, 0.1), Vec3d(0, 0, 1), 70.0, 3.15,
                                                           0.2625, 0.0375, 0.075, 0.6);
        } else {
            // The back snapping: from a side into the wall thickness.
            found = room.element->search_region_along_line(Vec3d(2.5, 0.3, 1.5), Vec3d(0, 1, 0), 15.0, 0.6, 0.0,
                                                           0.01875, 0.05, 0.6);
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["region"] = found;
}
BENCHMARK(BM_ElementSearchRegionAlongLine)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
