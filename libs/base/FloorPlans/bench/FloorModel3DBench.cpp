// The 3-D floor model's room values and the geometry they stand on: the floor samples (a 30 m2
// floor remeshed at 0.05), a million nearest-face queries near a scanned mesh of 127k faces on
// 1 and 4 threads, the ceiling height and four sections of the 4 x 3 x 2.5 box room, and the clean-up
// of a 5,000-point cut loop.
#include "../tests/FloorModel3DFixture.h"
#include "FloorPlans/AreaSection.h"
#include "FloorPlans/RoomSection.h"
#include "Geometry/Plane.h"
#include "Geometry/TriangleBSPTree.h"
#include "Geometry/UniformRemesher.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <iostream>
#include <random>
#include <sstream>
#include <streambuf>

using namespace Xol;

namespace {

// Standard output is dropped while a benchmark runs: the steps report their progress there.
class Fm3bNullBuffer : public std::streambuf
{
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

struct Fm3bQuiet {
    Fm3bNullBuffer sink;
    std::streambuf* saved = std::cout.rdbuf(&sink);
    ~Fm3bQuiet() { std::cout.rdbuf(saved); }
};

struct Fm3bThreads {
    int before = omp_get_max_threads();
    explicit Fm3bThreads(int n) { omp_set_num_threads(n); }
    ~Fm3bThreads() { omp_set_num_threads(before); }
};

void BM_RemeshFloor30SquareMetres(benchmark::State& state)
{
    Fm3bThreads threads(int(state.range(0)));
    size_t vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TriMeshd floor;
        const auto a = floor.add_vertex({0, 0, 0}), b = floor.add_vertex({6, 0, 0}), c = floor.add_vertex({6, 5, 0}),
                   d = floor.add_vertex({0, 5, 0});
        floor.add_face(a, b, c);
        floor.add_face(a, c, d);
        floor.update_normals();
        state.ResumeTiming();
        Fm3bQuiet quiet;
        Remeshing::UniformRemesherd remesher(floor, nullptr);
        remesher.remesh(0.05, 5, 5, true, 0);
        vertices = floor.n_vertices();
    }
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_RemeshFloor30SquareMetres)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

const TriMeshd& fm3b_fragment()
{
    static const TriMeshd mesh = [] {
        TriMeshd m;
        if (!OpenMesh::IO::read_mesh(m, XOL_TESTDATA_DIR "/ply/o3d_frag_115.ply"))
            std::cerr << "cannot read o3d_frag_115.ply" << std::endl;
        return m;
    }();
    return mesh;
}

void BM_BSPMillionQueries(benchmark::State& state)
{
    const TriMeshd& mesh = fm3b_fragment();
    TriangleBSPTreed tree(&mesh);
    tree.register_all_faces();
    tree.build(10, 100);
    // Points near the surface, as the remesher projects them: a vertex moved by up to 2 cm
    // along each axis. (Points far from every face, such as the middle of the scanned room,
    // make the search visit most of the tree: the far side of a plane is searched whenever
    // the plane is nearer than the best face.)
    const int n = int(state.range(1));
    std::vector<Vec3d> queries(size_t(n), Vec3d(0, 0, 0));
    std::mt19937 rng(115);
    std::uniform_real_distribution<double> offset(-0.02, 0.02);
    std::uniform_int_distribution<int> vertex(0, int(mesh.n_vertices()) - 1);
    for (auto& q : queries) {
        q = mesh.point(OpenMesh::VertexHandle(vertex(rng)));
        for (int k = 0; k < 3; ++k) q[k] += offset(rng);
    }
    const int threads = int(state.range(0));
    double checksum = 0.0;
    for (auto _ : state) {
        double sum = 0.0;
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1024) reduction(+ : sum)
        for (int i = 0; i < n; ++i) {
            OpenMesh::FaceHandle f;
            sum += (tree.closest_point(queries[size_t(i)], f) - queries[size_t(i)]).sqrnorm();
        }
        checksum = sum;
    }
    benchmark::DoNotOptimize(checksum);
    // Shape of the tree: nodes, and faces held by the leaves per face of the mesh.
    size_t leafFaces = 0;
    auto walk = [&](auto&& self, const TriangleBSPTreed::Index::Node* node) -> void {
        if (node->is_leaf()) {
            leafFaces += node->faces.size();
            return;
        }
        self(self, node->left.get());
        self(self, node->right.get());
    };
    walk(walk, tree.index().root());
    state.counters["nodes"] = double(tree.index().node_count());
    state.counters["copies"] = double(leafFaces) / double(mesh.n_faces());
    state.counters["queries/s"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BSPMillionQueries)->Args({1, 1000000})->Args({4, 1000000})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CeilingHeightBoxRoom(benchmark::State& state)
{
    FloorModel3DTest::Builder room;
    PlaneFrame base;
    base.set_frame_from_axes(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), false);
    Fm3bThreads threads(int(state.range(0)));
    double height = 0.0;
    for (auto _ : state) {
        Fm3bQuiet quiet;
        room.model->ceiling_height(base, *room.room, height);
    }
    state.counters["height"] = height;
}
BENCHMARK(BM_CeilingHeightBoxRoom)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RoomSectionFourHeights(benchmark::State& state)
{
    FloorModel3DTest::Builder room(FloorModel3DTest::Options{true, false, false, 0.0});
    double area = 0.0;
    for (auto _ : state) {
        Fm3bQuiet quiet;
        for (double h : {1.0, 2.0, 2.2, 1.5}) {
            PlaneFrame plane;
            plane.set_frame_from_axes(Vec3d(0, 0, h), Vec3d(1, 0, 0), Vec3d(0, 1, 0), true);
            AreaSection section;
            room.room->intersection_area_room_mesh(plane, *room.floor, section);
            area = section.area;
        }
    }
    state.counters["area"] = area;
}
BENCHMARK(BM_RoomSectionFourHeights)->Unit(benchmark::kMillisecond);

void BM_SectionSimplify5000Points(benchmark::State& state)
{
    // A square of side 5 sampled every 1 mm along its edges: every point but the corners goes.
    for (auto _ : state) {
        state.PauseTiming();
        SectionPolygon polygon;
        const Vec2f corners[4] = {{0, 0}, {5, 0}, {5, 5}, {0, 5}};
        for (int e = 0; e < 4; ++e)
            for (int i = 0; i < 1250; ++i) {
                const float t = float(i) / 1250.0f;
                polygon.append(corners[e] + t * (corners[(e + 1) % 4] - corners[e]), Vec3d(0, 0, 0));
            }
        state.ResumeTiming();
        polygon.simplify(1e-6, 2.0 * std::atan(0.0001));
        benchmark::DoNotOptimize(polygon.size());
    }
}
BENCHMARK(BM_SectionSimplify5000Points)->Unit(benchmark::kMillisecond);

}  // namespace
