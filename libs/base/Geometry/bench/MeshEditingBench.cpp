// Laplacian mesh editing of a 20,000-vertex surface: init (Laplacian, normal matrix,
// differential coordinates) plus one compute with a face constraint per 10th face and a
// vertex constraint on every boundary vertex. Target: at most 1 s together.
// Run e.g.: XolGeometryBench --benchmark_filter=MeshEditing

#include "Geometry/CotanLaplace.h"
#include "Geometry/MeshEditing.h"
#include "Geometry/TriangleMeshHelpers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <sstream>

using namespace Xol;

namespace {

// A wavy (n + 1)^2-vertex grid of spacing 0.05.
TriMeshd editing_bench_grid(int n) {
    TriMeshd mesh;
    // For n = 2 this reserves 9 vertices, 16 edges (6 horizontal, 6 vertical, 4 diagonal) and 8
    // triangles, the exact totals of the grid.
    mesh.reserve(size_t(n + 1) * size_t(n + 1), size_t(3 * n * n + 2 * n), size_t(2 * n * n));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double x = 0.05 * i, y = 0.05 * j;
            mesh.add_vertex(TriMeshd::Point(x, y, 0.2 * std::sin(x) * std::cos(0.7 * y)));
        }
    // Relies on the vertices having been added row by row with i running fastest: for n = 140,
    // v(2, 1) is 1 * 141 + 2 = 143.
    auto v = [n](int i, int j) { return OpenMesh::VertexHandle(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            mesh.add_face(v(i, j), v(i + 1, j), v(i + 1, j + 1));
            mesh.add_face(v(i, j), v(i + 1, j + 1), v(i, j + 1));
        }
    return mesh;
}

void BM_MeshEditing(benchmark::State& state) {
    const TriMeshd original = editing_bench_grid(int(state.range(0)));
    std::streambuf* saved = std::cout.rdbuf();
    std::ostringstream sink;
    for (auto _ : state) {
        // compute receives a fresh copy each round, while the constraints are always taken from
        // the unchanged original.
        TriMeshd mesh = original;
        std::cout.rdbuf(sink.rdbuf());
        MeshEditing editing;
        editing.init(original, 1.0);
        for (auto f : original.faces()) {
            if (f.idx() % 10 != 0) continue;
            // The lift in z cycles through 0 to 0.06: face 20 gets 0.06 and face 30 gets 0.02. The
            // next line adds the position of one corner of the face, which completes the target.
            editing.face_constraints.push_back({f.idx(), {1.0 / 3, 1.0 / 3, 1.0 / 3}, Vec3d(0, 0, 0.01 * (f.idx() % 7)), 1.0});
            editing.face_constraints.back().target += original.point(original.to_vertex_handle(original.halfedge_handle(f)));
        }
        for (auto vh : original.vertices())
            if (original.is_boundary(vh)) editing.vertex_constraints.push_back({vh.idx(), original.point(vh), 10.0});
        const bool ok = editing.compute(mesh, false);
        // Output is restored before the error check, and in every round, so std::cout never keeps
        // pointing at sink after it is destroyed. Emptying sink stops captured text from piling up
        // over the rounds.
        std::cout.rdbuf(saved);
        sink.str("");
        if (!ok) state.SkipWithError("compute failed");
        benchmark::DoNotOptimize(mesh.point(OpenMesh::VertexHandle(0)));
    }
    state.counters["vertices"] = double(original.n_vertices());
}

// Times the matrix assembly alone, as the mesh is built before the loop.
void BM_CotanLaplaceMatrix(benchmark::State& state) {
    const TriMeshd mesh = editing_bench_grid(int(state.range(0)));
    for (auto _ : state) {
        const SparseMatrixd L = cotan_laplace_matrix(mesh);
        benchmark::DoNotOptimize(L.nonZeros());
    }
    state.counters["vertices"] = double(mesh.n_vertices());
}

}  // namespace

// 141^2 = 19,881 and 200^2 = 40,000 vertices.
BENCHMARK(BM_MeshEditing)->Arg(140)->Arg(199)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CotanLaplaceMatrix)->Arg(140)->Unit(benchmark::kMillisecond);
