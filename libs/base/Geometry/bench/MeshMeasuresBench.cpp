// Volume integrals of a closed mesh of about 1.3 million triangles (an icosphere with 8
// subdivisions; goal: the volume of a 1M-triangle mesh in at most 30 ms).
#include "Geometry/GeneratedMeshes.h"
#include "Geometry/MeshMeasures.h"

#include <benchmark/benchmark.h>

using namespace Xol;

static void BM_MeshVolumeIntegrals(benchmark::State& state)
{
    auto mesh = make_icosphere(int(state.range(0)), 1.0);
    mesh->update_face_normals();
    MeshVolumeIntegrals integrals;
    integrals.mesh = mesh.get();
    double volume = 0.0;
    for (auto _ : state) {
        integrals.compute();
        volume = integrals.T0;
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = double(mesh->n_faces());
    state.counters["volume"] = volume;
}
BENCHMARK(BM_MeshVolumeIntegrals)->Arg(8)->Unit(benchmark::kMillisecond);
