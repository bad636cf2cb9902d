#pragma once
// Planar grids of triangles for the floor-plan benchmarks.

#include "Geometry/MeshTypes.h"

#include <vector>

namespace Xol {

// An n x n grid of cells of 0.01 m (2 n^2 faces) starting at (x, y, z).
inline void floor_bench_grid(TriMeshd& mesh, int n, double x, double y, double z)
{
    std::vector<OpenMesh::VertexHandle> v;
    v.reserve(std::size_t((n + 1) * (n + 1)));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            v.push_back(mesh.add_vertex(Vec3d(x + 0.01 * i, y + 0.01 * j, z)));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const auto a = v[std::size_t(j * (n + 1) + i)], b = v[std::size_t(j * (n + 1) + i + 1)];
            const auto c = v[std::size_t((j + 1) * (n + 1) + i + 1)], d = v[std::size_t((j + 1) * (n + 1) + i)];
            mesh.add_face(a, b, c);
            mesh.add_face(a, c, d);
        }
}

}  // namespace Xol
