// The plane cut of the sketch tool's mesh on a 200k-face closed tube: the per-face preview
// the overlay rebuilds while the plane moves (goal <= 20 ms) and the sketch polylines made
// once per request (goal <= 0.5 s).

#include "Interaction/SketchCutPlanePickers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Xol;

namespace {

// A tube of `around` x `rows` quads (2 triangles each) around the z axis, closed by two fans.
TriMeshd sketchbench_tube(int around, int rows)
{
    TriMeshd m;
    std::vector<TriMeshd::VertexHandle> v;
    for (int r = 0; r <= rows; ++r)
        for (int a = 0; a < around; ++a) {
            const double t = 2.0 * M_PI * a / around;
            v.push_back(m.add_vertex(Vec3d(5.0 * std::cos(t), 5.0 * std::sin(t), 10.0 * r / rows)));
        }
    const auto at = [&](int r, int a) { return v[size_t(r * around + (a % around))]; };
    for (int r = 0; r < rows; ++r)
        for (int a = 0; a < around; ++a) {
            m.add_face(at(r, a), at(r, a + 1), at(r + 1, a + 1));
            m.add_face(at(r, a), at(r + 1, a + 1), at(r + 1, a));
        }
    const auto bottom = m.add_vertex(Vec3d(0, 0, 0)), top = m.add_vertex(Vec3d(0, 0, 10));
    for (int a = 0; a < around; ++a) {
        m.add_face(bottom, at(0, a + 1), at(0, a));
        m.add_face(top, at(rows, a), at(rows, a + 1));
    }
    return m;
}

const TriMeshd& sketchbench_mesh()
{
    static const TriMeshd mesh = sketchbench_tube(500, 199);  // 200,000 faces
    return mesh;
}

void BM_SketchCutPreview(benchmark::State& state)
{
    const TriMeshd& mesh = sketchbench_mesh();
    std::vector<std::shared_ptr<PolyLine3f>> out;
    double z = 2.0;
    for (auto _ : state) {
        if (!intersect_mesh_with_plane(mesh, out, Vec3d(0, 0, z), Vec3d(0, 0.1, 1), true))
            state.SkipWithError("no segments");
        z = z > 8.0 ? 2.0 : z + 0.37;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["faces"] = double(mesh.n_faces());
    state.counters["segments"] = double(out.size());
}
BENCHMARK(BM_SketchCutPreview)->Unit(benchmark::kMillisecond);

void BM_SketchCutPolylines(benchmark::State& state)
{
    const TriMeshd& mesh = sketchbench_mesh();
    std::vector<std::shared_ptr<PolyLine3f>> out;
    for (auto _ : state) {
        if (!intersect_mesh_with_plane(mesh, out, Vec3d(0, 0, 5.01), Vec3d(0, 0.1, 1), false))
            state.SkipWithError("no polyline");
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["polylines"] = double(out.size());
}
BENCHMARK(BM_SketchCutPolylines)->Unit(benchmark::kMillisecond);

}  // namespace
