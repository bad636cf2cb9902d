// OBJ export of a textured mesh with 1,000,000 vertices (a 1000 x 1000 grid, about 2M faces)
// and a small texture: OBJ, MTL and PNG. Goal: at most 1 s.

#include "Export/TexturedMeshFiles.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Gives side * side vertices and 2 * (side - 1)^2 faces: 1,000,000 and 1,996,002 for side 1000.
Xol::TexturedMesh texbench_grid(int side)
{
    Xol::TexturedMesh t;
    // The texture coordinate property must exist before set_texcoord2D stores into it.
    t.mesh.request_vertex_texcoords2D();
    std::vector<Xol::TriMeshd::VertexHandle> v;
    v.reserve(size_t(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            v.push_back(t.mesh.add_vertex(Xol::TriMeshd::Point(0.01 * x, 0.01 * y, 0.001 * ((x * 7 + y * 3) % 11))));
            t.mesh.set_texcoord2D(v.back(), Xol::TriMeshd::TexCoord2D(float(x) / side, float(y) / side));
        }
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            // v is filled row by row, so vertex (x, y) sits at y * side + x. With side 1000 the
            // first cell has corners 0, 1, 1001 and 1000, split along the diagonal a to c.
            const auto a = v[y * side + x], b = v[y * side + x + 1], c = v[(y + 1) * side + x + 1],
                       d = v[(y + 1) * side + x];
            t.mesh.add_face(a, b, c);
            t.mesh.add_face(a, c, d);
        }
    t.texture = QImage(256, 256, QImage::Format_RGB32);
    t.texture.fill(Qt::gray);
    return t;
}

void BM_TexturedObjExport1M(benchmark::State& state)
{
    // Built ahead of the timed loop, and static so that another call of this function reuses the
    // mesh.
    static const std::vector<Xol::TexturedMesh> list{texbench_grid(1000)};
    QTemporaryDir dir;
    for (auto _ : state)
        if (!Xol::export_textured_meshes(list, dir.path(), QStringLiteral("grid"), {1, true, true}))
            state.SkipWithError("export failed");
    state.counters["vertices"] = double(list[0].mesh.n_vertices());
}
BENCHMARK(BM_TexturedObjExport1M)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
