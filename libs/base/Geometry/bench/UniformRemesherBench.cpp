/*
 * Times five passes of in-place remeshing on a float sphere, for several thread counts and mesh
 * sizes. The source mesh is built once per benchmark run and copied for each iteration outside the
 * timing. Both the OpenMP thread limit and the std::cout buffer are process-wide, so they are set
 * for the run and put back afterwards.
 */
#include "Geometry/GeneratedMeshes.h"
#include "Geometry/MeshTypes.h"
#include "Geometry/UniformRemesher.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <sstream>

using namespace Xol;

namespace {

// An icosphere in float (20 * 4^subdivisions faces: 1.3 million for 8), and its mean edge
// length.
TriMeshf remesh_bench_sphere(int subdivisions, double& meanEdge) {
    double mean = 0;
    const TriMeshf mesh = [&] {
        const auto d = make_icosphere(subdivisions, 1.0);
        TriMeshf m;
        m.reserve(d->n_vertices(), d->n_edges(), d->n_faces());
        for (auto v : d->vertices()) {
            const auto& p = d->point(v);
            m.add_vertex(TriMeshf::Point(float(p[0]), float(p[1]), float(p[2])));
        }
        for (auto f : d->faces()) {
            OpenMesh::VertexHandle c[3];
            int k = 0;
            // Vertex indices carry over unchanged because the loop above added the vertices in the
            // order of the double mesh.
            for (auto v : d->fv_range(f)) c[k++] = OpenMesh::VertexHandle(v.idx());
            m.add_face(c[0], c[1], c[2]);
        }
        m.update_normals();
        double sum = 0;
        for (auto e : m.edges()) sum += m.calc_edge_length(e);
        mean = sum / double(m.n_edges());
        return m;
    }();
    meanEdge = mean;
    return mesh;
}

// Five remeshing iterations with the band around the mesh's own edge length (the face count
// stays near its start), statistics blocks included (written to a discarded stream).
void BM_UniformRemeshFiveIterations(benchmark::State& state) {
    double L = 0;
    const TriMeshf source = remesh_bench_sphere(int(state.range(1)), L);
    const int threads = int(state.range(0));
    const int before = omp_get_max_threads();
    omp_set_num_threads(threads);
    for (auto _ : state) {
        state.PauseTiming();
        // The remesher changes the mesh it is given, so each iteration needs an untouched copy.
        TriMeshf mesh = source;
        std::ostringstream sink;
        std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
        state.ResumeTiming();
        Remeshing::UniformRemesherf remesher(mesh);
        // The band scales with the mesh: a mean edge of 0.01 gives limits of 0.007 and 0.014.
        remesher.set_edge_lengths(float(0.7 * L), float(1.4 * L));
        remesher.remesh(5, 0, true, 0);
        state.PauseTiming();
        // Restored before sink goes out of scope at the end of the iteration.
        std::cout.rdbuf(old);
        if (std::getenv("XOL_REMESH_BENCH_LOG")) {
            // The step timings of the run.
            std::istringstream lines(sink.str());
            // Keeps tab-indented lines that contain a colon and name one of the four steps.
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("\t", 0) == 0 && line.find(": ") != std::string::npos && line.find("s") != std::string::npos &&
                    (line.find("split") != std::string::npos || line.find("collapse") != std::string::npos ||
                     line.find("flip") != std::string::npos || line.find("smooth") != std::string::npos))
                    std::cerr << line << std::endl;
        }
        state.counters["faces"] = double(mesh.n_faces());
        state.ResumeTiming();
    }
    omp_set_num_threads(before);
}
// Arguments are threads, then subdivisions: 6 gives 20 * 4^6 = 81920 faces.
BENCHMARK(BM_UniformRemeshFiveIterations)->Args({2, 6})->Args({1, 8})->Args({2, 8})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
