// Stage 1 of the hole filler on one boundary loop of n vertices: time grows like n^3, the
// tables like n^2 (reported as "table_bytes").

#include "Geometry/HoleFiller.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Xol;

namespace {

// A wavy band around a hole of n vertices: the loop is not planar, so the dihedral weights
// differ between candidates as they do on scanned surfaces.
TriMeshd band_with_hole(int n) {
    TriMeshd mesh;
    std::vector<OpenMesh::VertexHandle> outer, inner;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * M_PI * i / n;
        outer.push_back(mesh.add_vertex(Vec3d(1.2 * std::cos(t), 1.2 * std::sin(t), 0.15 * std::sin(5 * t))));
        inner.push_back(mesh.add_vertex(Vec3d(std::cos(t), std::sin(t), 0.1 * std::cos(3 * t))));
    }
    for (int i = 0; i < n; ++i) {
        const int k = (i + 1) % n;
        mesh.add_face(inner[i], outer[i], outer[k]);
        mesh.add_face(inner[i], outer[k], inner[k]);
    }
    return mesh;
}

void BM_FillHole(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const TriMeshd original = band_with_hole(n);
    for (auto _ : state) {
        state.PauseTiming();
        TriMeshd mesh = original;
        const auto edge = mesh.edge_handle(mesh.find_halfedge(OpenMesh::VertexHandle(3), OpenMesh::VertexHandle(1)));
        state.ResumeTiming();
        MeshHoleFiller filler(mesh);
        const bool ok = filler.fill_hole(edge, 1);
        benchmark::DoNotOptimize(ok);
        if (!ok || filler.hole_triangles().size() != static_cast<size_t>(n - 2)) state.SkipWithError("not filled");
    }
    // Weights (16 B), apex (4 B), inner-edge flag (1 B) and beyond normal (24 B) per entry.
    state.counters["table_bytes"] = static_cast<double>(n) * n * (16 + 4 + 1 + 24);
    state.SetComplexityN(n);
}
BENCHMARK(BM_FillHole)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNCubed);

}  // namespace
