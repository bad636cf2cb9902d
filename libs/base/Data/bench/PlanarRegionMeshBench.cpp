// Writing and reading a ".prmesh" file of about one million faces.
#include "Data/PlanarRegionMesh.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

using namespace Xol;

namespace {

// A grid of (n + 1)^2 vertices and 2 n^2 faces, one region per grid row.
void build_grid(PlanarRegionMesh& mesh, int n)
{
    // Handles are stored row by row: vertex (x, y) sits at y * (n + 1) + x. With n = 708, vertex
    // (0, 1) has index 709. The face loop below relies on this order.
    std::vector<OpenMesh::VertexHandle> vh;
    vh.reserve(static_cast<std::size_t>(n + 1) * (n + 1));
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            vh.push_back(mesh.add_vertex(Vec3f(float(x), float(y), 0.0f)));
    mesh.regions.resize(static_cast<std::size_t>(n));
    for (int y = 0; y < n; ++y) {
        // The region index equals the row number, which is also the id given to both faces of each
        // cell in that row.
        mesh.regions[static_cast<std::size_t>(y)].plane.set(Vec3d(0, y, 0), Vec3d(0, 0, 1));
        for (int x = 0; x < n; ++x) {
            const auto a = vh[static_cast<std::size_t>(y * (n + 1) + x)];
            const auto b = vh[static_cast<std::size_t>(y * (n + 1) + x + 1)];
            const auto c = vh[static_cast<std::size_t>((y + 1) * (n + 1) + x + 1)];
            const auto d = vh[static_cast<std::size_t>((y + 1) * (n + 1) + x)];
            // Both triangles share the diagonal a-c and run counter-clockwise seen from +z, in
            // agreement with the region normal (0, 0, 1).
            mesh.set_region_id(mesh.add_face(a, b, c), y);
            mesh.set_region_id(mesh.add_face(a, c, d), y);
        }
    }
}

constexpr int kGrid = 708;  // 2 * 708^2 = 1,002,528 faces

void BM_PlanarRegionMeshWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    PlanarRegionMesh mesh;
    build_grid(mesh, kGrid);
    const QString path = dir.filePath("grid.prmesh");
    for (auto _ : state) {
        if (!mesh.write(path))
            state.SkipWithError("write failed");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mesh.n_faces()));
}
BENCHMARK(BM_PlanarRegionMeshWrite)->Unit(benchmark::kMillisecond);

void BM_PlanarRegionMeshRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.prmesh");
    // Kept outside the block because the source mesh is destroyed before the timed loop, while the
    // item count is still needed after it.
    std::size_t faces = 0;
    {
        PlanarRegionMesh mesh;
        build_grid(mesh, kGrid);
        faces = mesh.n_faces();
        if (!mesh.write(path))
            state.SkipWithError("write failed");
    }
    for (auto _ : state) {
        // A fresh mesh per pass means nothing is left over from the previous read; creating and
        // destroying it is part of the time.
        auto mesh = std::make_unique<PlanarRegionMesh>();
        if (!mesh->read(path))
            state.SkipWithError("read failed");
        // Timed together with the read, so the result covers both steps.
        mesh->update_associated_faces();
        benchmark::DoNotOptimize(mesh->regions.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(faces));
}
BENCHMARK(BM_PlanarRegionMeshRead)->Unit(benchmark::kMillisecond);

}  // namespace
