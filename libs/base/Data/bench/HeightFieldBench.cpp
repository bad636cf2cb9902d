// Height-field surface of a 10 m^2 element (4 m x 2.5 m) at edge length 0.05 over a scan of
// the wavy surface beside it (points every 0.02 m, search radius 0.03 m). Target: at most
// 3 s per element. Also the point grid of the same element at spacing 0.05.
// Run e.g.: XolDataBench --benchmark_filter=HeightField

#include "Data/HeightField.h"
#include "Data/SurfaceElement.h"
#include "PointCloud/PointData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>

using namespace Xol;

namespace {

struct HeightFieldBenchScene {
    std::shared_ptr<SurfaceElement> element = std::make_shared<SurfaceElement>(0x10000);
    PointData cloud;

    HeightFieldBenchScene() {
        element->boundaries.emplace_back(std::vector<ConstraintVertex>{
            ConstraintVertex(Vec3d(0, 0, 0)), ConstraintVertex(Vec3d(4, 0, 0)), ConstraintVertex(Vec3d(4, 2.5, 0)),
            ConstraintVertex(Vec3d(0, 2.5, 0))});
        element->triangulate();
        // 211 x 136 = 28,696 points. Starting at -0.1 in steps of 0.02 they end at x = 4.1 and y =
        // 2.6, so the scan overlaps the rectangle by 0.1 on each side, more than the 0.03 search
        // radius, and border positions find neighbours all round.
        const int nx = 211, ny = 136;
        cloud.resize(size_t(nx) * size_t(ny));
        cloud.request_points();
        cloud.request_normals();
        size_t k = 0;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i, ++k) {
                const double x = -0.1 + 0.02 * i, y = -0.1 + 0.02 * j;
                const double z = 0.3 + 0.1 * std::sin(1.5 * x) * std::cos(y);
                // The upward normal (-dz/dx, -dz/dy, 1) of the height formula above: dz/dx = 0.15
                // cos(1.5x) cos(y) and dz/dy = -0.1 sin(1.5x) sin(y). A change to z needs the
                // matching change here.
                Vec3d n(-0.15 * std::cos(1.5 * x) * std::cos(y), 0.1 * std::sin(1.5 * x) * std::sin(y), 1.0);
                n.normalize();
                (*cloud.points())[k] = Vec3f(float(x), float(y), float(z));
                (*cloud.normals())[k] = Vec3f(float(n[0]), float(n[1]), float(n[2]));
            }
    }
};

void BM_HeightFieldSurface(benchmark::State& state) {
    const HeightFieldBenchScene scene;
    PlaneFrame frame;
    scene.element->get_primary_plane(frame);
    // The viewing side follows the element's own plane, whose normal may point either way along z.
    const bool upward = frame.normal()[2] > 0;
    std::streambuf* saved = std::cout.rdbuf();
    std::ostringstream sink;
    HeightFieldSurfaceResult result;
    for (auto _ : state) {
        TriMeshd mesh;
        std::cout.rdbuf(sink.rdbuf());
        // Output is muted for this call alone, and the benchmark argument, 0 or 1, becomes the
        // flag after the direction.
        const bool ok = compute_height_field_surface(*scene.element, scene.cloud, mesh, 0.05, -500, 500, 85, upward,
                                                     state.range(0) != 0, 0.03, &result);
        std::cout.rdbuf(saved);
        sink.str("");
        if (!ok || !result.fitted) state.SkipWithError("not fitted");
        state.counters["vertices"] = double(mesh.n_vertices());
    }
}

void BM_HeightFieldPoints(benchmark::State& state) {
    const HeightFieldBenchScene scene;
    // Declared outside the loop so that the counter below can report the size left by the last
    // pass.
    std::vector<Vec3d> points;
    for (auto _ : state) {
        compute_height_field(*scene.element, scene.cloud, points, 0.05, -500, 500, 85, true, 0.03);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points"] = double(points.size());
}

}  // namespace

// One pass per argument, since a single run can take seconds.
BENCHMARK(BM_HeightFieldSurface)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_HeightFieldPoints)->Unit(benchmark::kMillisecond);
