#pragma once
// Test support of the remesher tests: a flat triangulated grid and quiet mesh-library streams.

#include "Geometry/MeshTypes.h"

#include <OpenMesh/Core/System/omstream.hh>

#include <vector>

namespace Xol::RemesherTest {

// A flat grid of n x n squares of size s in the plane z = 0, each split along its diagonal
// from (i, j) to (i + 1, j + 1); vertex (i, j) has index j * (n + 1) + i. Normals set.
template <class Mesh>
Mesh grid(int n, double s) {
    Mesh mesh;
    using P = typename Mesh::Point;
    using S = typename Mesh::Scalar;
    std::vector<OpenMesh::VertexHandle> vs;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) vs.push_back(mesh.add_vertex(P(S(i * s), S(j * s), S(0))));
    auto at = [&](int i, int j) { return vs[size_t(j * (n + 1) + i)]; };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            mesh.add_face(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            mesh.add_face(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    mesh.update_normals();
    return mesh;
}

// Silences the mesh library's own log and error streams while alive.
struct QuietMeshStreams {
    QuietMeshStreams() {
        omerr().disable();
        omlog().disable();
    }
    ~QuietMeshStreams() {
        omerr().enable();
        omlog().enable();
    }
    QuietMeshStreams(const QuietMeshStreams&) = delete;
    QuietMeshStreams& operator=(const QuietMeshStreams&) = delete;
};

inline OpenMesh::VertexHandle grid_vertex(int n, int i, int j) { return OpenMesh::VertexHandle(j * (n + 1) + i); }

}  // namespace Xol::RemesherTest
