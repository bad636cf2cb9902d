// The mesh records the floor model is stored and edited with, at floor-model sizes: a room
// section of about 50k faces written to and read back from JSON (base64 OM streams), and a
// merged editor mesh of about 50k vertices built from one floor mesh and 30 room sections.
#include "FloorPlans/AreaSection.h"
#include "FloorPlans/FPMergedModel.h"

#include "FloorBenchGrid.h"

#include <benchmark/benchmark.h>

#include <QJsonObject>

using namespace Xol;

namespace {

// A planar grid of n x n cells (2 n^2 faces) at height z.
void fill_grid(TriMeshd& mesh, int n, double z) { floor_bench_grid(mesh, n, 0.0, 0.0, z); }

AreaSection grid_section(int n)
{
    AreaSection section;
    section.height = 1.0;
    section.sectionPlane.set_frame_from_normal(Vec3d(0, 0, 1), Vec3d(0, 0, 1), 10, 10, true);
    fill_grid(section.areaMesh, n, 1.0);
    section.area = 0.0001 * n * n;
    section.update_projected_mesh();
    return section;
}

void BM_SectionJsonWriteRead(benchmark::State& state)
{
    const AreaSection section = grid_section(160);  // 51,200 faces
    QJsonObject sample;
    section.to_json(sample);
    state.counters["text MB"] = double(sample.value("AreaMeshData").toString().size() +
                                       sample.value("ProjectedAreaMeshData").toString().size()) / 1e6;
    for (auto _ : state) {
        QJsonObject object;
        section.to_json(object);
        AreaSection back;
        if (!back.from_json(object))
            state.SkipWithError("section did not read back");
        benchmark::DoNotOptimize(back.area);
    }
}
BENCHMARK(BM_SectionJsonWriteRead)->Unit(benchmark::kMillisecond);

void BM_MergedModelFromSections(benchmark::State& state)
{
    RectifyableMesh floor;
    fill_grid(floor, 100, 0.0);  // 10,201 vertices
    floor.init_point_positions();
    const AreaSection room = grid_section(35);  // 1,296 vertices each, 30 rooms
    for (auto _ : state) {
        FPMergedModel merged;
        merged.append_mesh(floor, -1, -1);
        for (int r = 0; r < 30; ++r)
            merged.append_mesh(room.projectedMesh, r, 0);
        benchmark::DoNotOptimize(merged.n_vertices());
    }
}
BENCHMARK(BM_MergedModelFromSections)->Unit(benchmark::kMillisecond);

}  // namespace
