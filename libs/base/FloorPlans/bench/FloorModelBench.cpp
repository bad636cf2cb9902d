// The floor model at the sizes of a large floor: a model of 30 rooms with 4 sections each
// (about 200k faces over all its meshes) written to JSON and read back, and the editor's merged
// model of about 50k vertices built and its positions pulled, as on every editor mode switch.
#include "FloorPlans/FloorModel2D.h"

#include "FloorBenchGrid.h"

#include <benchmark/benchmark.h>

#include <QJsonObject>

#include <iostream>

using namespace Xol;

namespace {

// rooms rooms of one n x n grid each, side by side, every room with 4 sections of the same grid;
// floorCells > 0 replaces the floor mesh by one grid of that size.
std::shared_ptr<FloorModel2D> floor_bench_model(int rooms, int n, int floorCells = 0)
{
    PlaneFrame ground;
    ground.set_frame(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 100, 100, false);
    auto model = std::make_shared<FloorModel2D>(ground);
    model->init_properties();
    RectifyableMesh& mesh = model->mesh();
    OpenMesh::FPropHandleT<int> element;
    mesh.get_property_handle(element, "ArchitecturalInfoId");
    for (int r = 0; r < rooms; ++r) {
        const double x = 0.01 * (n + 1) * r;
        if (floorCells == 0) {
            const std::size_t first = mesh.n_faces();
            floor_bench_grid(mesh, n, x, 0, 0);
            for (std::size_t f = first; f < mesh.n_faces(); ++f)
                mesh.property(element, OpenMesh::FaceHandle(int(f))) = r;
        }
        ArchitecturalElementProperties info;
        info.set_area_id(r);
        model->m_architecturalInfos.push_back(info);

        auto room = std::make_shared<FloorRoomProperties>();
        room->m_properties.set_string("LabelHash", "room-" + std::to_string(r));
        room->m_properties.set_double("BaseArea", 0.0001 * n * n);
        const double anchor[2] = {x, 0.0};
        room->m_properties.set_double_vector("LabelAnchor", anchor, 2);
        floor_bench_grid(room->m_baseMesh, n, x, 0, 0);
        for (double height : {1.0, 2.0, 2.2, 1.5}) {
            AreaSection section;
            section.height = height;
            section.area = 0.0001 * n * n;
            section.sectionPlane.set_frame(Vec3d(0, 0, height), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 100, 100, false);
            floor_bench_grid(section.areaMesh, n, x, 0, height);
            section.update_projected_mesh();
            room->m_sections.push_back(std::move(section));
        }
        model->m_areaProperties.push_back(room);
    }
    if (floorCells > 0) {
        floor_bench_grid(mesh, floorCells, 0, -2, 0);
        for (auto fh : mesh.faces())
            mesh.property(element, fh) = 0;
    }
    mesh.store_point_positions();
    model->set_use_rectified_positions(true);
    return model;
}

std::size_t floor_bench_faces(const FloorModel2D& model)
{
    std::size_t faces = model.mesh().n_faces();
    for (const auto& area : model.m_areaProperties) {
        faces += area->m_baseMesh.n_faces();
        if (const auto* room = dynamic_cast<const FloorRoomProperties*>(area.get()))
            for (const AreaSection& section : room->m_sections)
                faces += section.areaMesh.n_faces() + section.projectedMesh.n_faces();
    }
    return faces;
}

void BM_FloorModelJsonWriteRead(benchmark::State& state)
{
    const auto model = floor_bench_model(30, 18);  // 30 rooms, 10 meshes of 648 faces each
    state.counters["faces"] = double(floor_bench_faces(*model));
    std::streambuf* quiet = std::cout.rdbuf(nullptr);  // the reader's progress line
    for (auto _ : state) {
        QJsonObject object;
        model->to_json(object);
        FloorModel2D back{PlaneFrame{}};
        if (!back.from_json(object))
            state.SkipWithError("model did not read back");
        benchmark::DoNotOptimize(back.m_areaProperties.size());
    }
    std::cout.rdbuf(quiet);
}
BENCHMARK(BM_FloorModelJsonWriteRead)->Unit(benchmark::kMillisecond);

void BM_FloorModelMergeAndPull(benchmark::State& state)
{
    // A 100 x 100 floor grid and 30 rooms of 21 x 21 cells: sections 0 to 2 merged.
    const auto model = floor_bench_model(30, 21, 100);
    FPMergedModel merged;
    model->build_merged_model(merged);
    state.counters["vertices"] = double(merged.n_vertices());
    for (auto _ : state) {
        model->build_merged_model(merged);
        model->pull_merged_positions(merged);
        benchmark::DoNotOptimize(merged.n_vertices());
    }
}
BENCHMARK(BM_FloorModelMergeAndPull)->Unit(benchmark::kMillisecond);

}  // namespace
