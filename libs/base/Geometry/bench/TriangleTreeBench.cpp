#include "Geometry/MeshPlaneCut.h"
#include "Geometry/MeshTypes.h"
#include "Geometry/TriangleBSPTree.h"
#include "Geometry/TriangleKDTree.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace Xol;

namespace {

// A wavy height field of nx x ny quads (2 nx ny triangles) over about [0, nx] x [0, ny],
// the grid points moved by up to 0.3 in x and y so that coordinates are not shared.
template <class Mesh>
std::unique_ptr<Mesh> terrain(int nx, int ny) {
    auto m = std::make_unique<Mesh>();
    using P = typename Mesh::Point;
    using S = typename Mesh::Scalar;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    std::vector<OpenMesh::VertexHandle> v;
    v.reserve(static_cast<size_t>(nx + 1) * (ny + 1));
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            const double x = i + jitter(rng), y = j + jitter(rng);
            v.push_back(m->add_vertex(P(S(x), S(y), S(3.0 * std::sin(x * 0.05) * std::cos(y * 0.07)))));
        }
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const int a = j * (nx + 1) + i;
            m->add_face(v[a], v[a + 1], v[a + nx + 2]);
            m->add_face(v[a], v[a + nx + 2], v[a + nx + 1]);
        }
    return m;
}

// Query points near the surface. Coherent: one near every vertex in vertex order, as a
// remesher projects its vertices; random: anywhere over the mesh, in random order.
template <class Mesh>
std::vector<Vec3d> queries(const Mesh& m, bool coherent) {
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> off(-0.25, 0.25);
    const int nv = static_cast<int>(m.n_vertices());
    std::uniform_int_distribution<int> pick(0, nv - 1);
    std::vector<Vec3d> q(static_cast<size_t>(nv));
    for (int i = 0; i < nv; ++i) {
        const auto p = m.point(OpenMesh::VertexHandle(coherent ? i : pick(rng)));
        q[static_cast<size_t>(i)] = Vec3d(p[0] + off(rng), p[1] + off(rng), p[2] + off(rng));
    }
    return q;
}

// One face query per iteration, cycling through the query points.
template <class Tree>
void run_face_queries(benchmark::State& state, const Tree& tree, const std::vector<Vec3d>& q) {
    size_t i = 0;
    for (auto _ : state) {
        OpenMesh::FaceHandle f;
        benchmark::DoNotOptimize(tree.closest_point(q[i], f));
        if (++i == q.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Build of the BSP over 500k faces (the remesher's leaf size and depth).
static void BM_BSPBuild500k(benchmark::State& state) {
    const auto m = terrain<TriMeshf>(500, 500);
    for (auto _ : state) {
        TriangleBSPTreef tree(m.get());
        tree.register_all_faces();
        tree.build(10, 100);
        benchmark::DoNotOptimize(tree.index().node_count());
    }
    state.counters["faces"] = static_cast<double>(m->n_faces());
}
BENCHMARK(BM_BSPBuild500k)->Unit(benchmark::kMillisecond);

// Nearest-face queries on one thread over 500k faces, float and double meshes.
template <class Mesh>
static void BM_BSPQuery500k(benchmark::State& state) {
    const auto m = terrain<Mesh>(500, 500);
    TriangleBSPTreeT<Mesh> tree(m.get());
    tree.register_all_faces();
    tree.build(10, 100);
    run_face_queries(state, tree, queries(*m, state.range(0) != 0));
}
// Argument: 1 coherent queries, 0 random ones.
BENCHMARK_TEMPLATE(BM_BSPQuery500k, TriMeshf)->Arg(1)->Arg(0);
BENCHMARK_TEMPLATE(BM_BSPQuery500k, TriMeshd)->Arg(1)->Arg(0);

// Build of the kd-tree over 200k faces at the users' depth limit.
static void BM_KDTreeBuild200k(benchmark::State& state) {
    const auto m = terrain<TriMeshd>(317, 316);
    for (auto _ : state) {
        TriangleKDTreed tree(m.get(), static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(tree.tree().node_count());
    }
}
BENCHMARK(BM_KDTreeBuild200k)->Arg(11)->Arg(16)->Unit(benchmark::kMillisecond);

// Closest-face queries on one thread over 200k faces.
static void BM_KDTreeQuery200k(benchmark::State& state) {
    const auto m = terrain<TriMeshd>(317, 316);
    const TriangleKDTreed tree(m.get(), static_cast<int>(state.range(0)));
    run_face_queries(state, tree, queries(*m, state.range(1) != 0));
}
// Arguments: the depth limit; 1 coherent queries, 0 random ones.
BENCHMARK(BM_KDTreeQuery200k)->Args({11, 1})->Args({11, 0})->Args({16, 1});

// Split of a 200k-face mesh by a slanted plane through its middle.
static void BM_SplitMeshByPlane200k(benchmark::State& state) {
    const auto m = terrain<TriMeshd>(317, 316);
    const Vec3d o(158.3, 158.1, 0.0);
    const Vec3d n = Vec3d(1.0, 0.3, 0.2).normalized();
    for (auto _ : state) {
        TriMeshd lower, upper;
        split_mesh_by_plane(*m, lower, upper, o, n, 1e-6);
        benchmark::DoNotOptimize(lower.n_faces());
    }
    state.counters["faces"] = static_cast<double>(m->n_faces());
}
BENCHMARK(BM_SplitMeshByPlane200k)->Unit(benchmark::kMillisecond);
