// The model actions without a window: the bounding box of 10 million points in the project's
// frame with the six faces built from it (goal: under 150 ms), and the closure inspection of a
// surface model of 2,000 faces (goal: under 1 s).
// Run: ./XolAppMainBench --benchmark_filter=ModelChecks
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Geometry/Matrix4x4.h"
#include "PointCloud/PointData.h"
#include "main/ModelChecks.h"

#include <benchmark/benchmark.h>

using namespace Xol;

namespace {

PointData& modelChecksCloud()
{
    static PointData* cloud = [] {
        auto* c = new PointData();
        const std::size_t n = 10'000'000;
        c->resize(n);
        c->request_points();
        c->request_status_bits();
        auto& points = *c->points();
        for (std::size_t i = 0; i < n; ++i)
            points[i] = Vec3f(float(i % 1000) * 0.01f, float((i / 1000) % 100) * 0.02f, float(i / 100000) * 0.03f);
        return c;
    }();
    return *cloud;
}

}  // namespace

static void BM_ModelChecksAxisAlignedBox10M(benchmark::State& state)
{
    PointData& cloud = modelChecksCloud();
    Matrix4x4 frame;
    frame.rotate(30.0, Vec3d(0, 0, 1));
    Matrix4x4 inverse = frame;
    inverse.invert();
    for (auto _ : state) {
        Vec3d lo, hi;
        cloud.compute_bbox_in_frame(inverse, lo, hi, 0.0, 1);
        benchmark::DoNotOptimize(bounding_box_faces(lo, hi, &frame));
    }
}
BENCHMARK(BM_ModelChecksAxisAlignedBox10M)->Unit(benchmark::kMillisecond);

static void BM_ModelChecksInspect2000Faces(benchmark::State& state)
{
    // A 40 x 50 grid of unit squares: shared edges glue, the rim stays open.
    SurfaceElementMap map;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 40; ++x) {
            std::shared_ptr<SurfaceElement> element;
            map.create_element(element);
            const std::vector<ConstraintVertex> square{
                ConstraintVertex(Vec3d(x, y, 0)), ConstraintVertex(Vec3d(x + 1, y, 0)),
                ConstraintVertex(Vec3d(x + 1, y + 1, 0)), ConstraintVertex(Vec3d(x, y + 1, 0))};
            merge_boundaries(*element, square, nullptr, nullptr);
        }
    for (auto _ : state) {
        const ClosureInspection result = inspect_closure(map);
        benchmark::DoNotOptimize(result.loops);
    }
}
BENCHMARK(BM_ModelChecksInspect2000Faces)->Unit(benchmark::kMillisecond);
