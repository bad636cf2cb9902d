/*
 * Builds the Laplacian of a mesh as a product of two sparse matrices, one with face areas and one
 * with face gradients. compute_cotan_weights assembles the areas first, since they can fail, and
 * only then the gradients. Both matrices use the row block 3f to 3f + 2 for face f, and this
 * shared numbering is what makes the product meaningful.
 */
#include "Geometry/CotanLaplace.h"

#include "Geometry/Matrix4x4.h"
#include "Geometry/MeshTypes.h"
#include "Geometry/TriangleMeshHelpers.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <vector>

namespace Xol {

namespace {

// Corner positions of a face in double, in the order of face_corner_vertices.
template <class Mesh>
void cotan_face_points(const Mesh& mesh, OpenMesh::FaceHandle f, Vec3d (&p)[3]) {
    typename Mesh::Point q[3];
    face_corners(mesh, f, q);
    for (int i = 0; i < 3; ++i) p[i] = to_vec3d(q[i]);
}

}  // namespace

template <class Mesh>
bool face_area_matrix(const Mesh& mesh, SparseMatrixd& M) {
    const int F = static_cast<int>(mesh.n_faces());
    M.resize(3 * F, 3 * F);
    M.setZero();
    std::vector<Eigen::Triplet<double>> triplets;
    triplets.reserve(static_cast<size_t>(3 * F));
    for (int f = 0; f < F; ++f) {
        Vec3d p[3];
        cotan_face_points(mesh, OpenMesh::FaceHandle(f), p);
        double a = 0.5 * ((p[1] - p[0]) % (p[2] - p[0])).norm();
        if (std::isnan(a)) {
            LOG_WARNING("Area not a number");
            // The areas of the faces before this one are still written into M.
            M.setFromTriplets(triplets.begin(), triplets.end());
            return false;
        }
        // The floor keeps each diagonal entry positive, so a collapsed face does not drop out of
        // the weighting.
        if (a < 1e-12) {
            LOG_WARNING_STREAM("WARNING: Degenerated face" << std::endl);
            a = 1e-12;
        }
        // The area appears three times because a gradient has an x, a y and a z row.
        for (int k = 0; k < 3; ++k) triplets.emplace_back(3 * f + k, 3 * f + k, a);
    }
    M.setFromTriplets(triplets.begin(), triplets.end());
    return true;
}

template <class Mesh>
void face_gradient_matrix(const Mesh& mesh, SparseMatrixd& G) {
    const int F = static_cast<int>(mesh.n_faces());
    const int V = static_cast<int>(mesh.n_vertices());
    G.resize(3 * F, V);
    G.setZero();
    std::vector<Eigen::Triplet<double>> triplets;
    triplets.reserve(static_cast<size_t>(9 * F));
    const bool hasStatus = mesh.has_face_status();
    for (int f = 0; f < F; ++f) {
        const OpenMesh::FaceHandle fh(f);
        // face_area_matrix still gives a deleted face a weight, but here its rows stay empty, so
        // it adds nothing to the product.
        if (hasStatus && mesh.status(fh).deleted()) continue;
        OpenMesh::VertexHandle v[3];
        face_corner_vertices(mesh, fh, v);
        Vec3d p[3];
        cotan_face_points(mesh, fh, p);
        const Vec3d n = (p[1] - p[0]) % (p[2] - p[0]);
        // The length of the cross product is twice the area; the floor avoids a division by zero
        // for collapsed faces.
        const double r = std::max(n.norm(), 1e-12);
        const Vec3d u = n / r;
        // The rotation part of a 90 degree turn about u (u = 0 leaves the identity).
        Matrix4x4 rotation;
        rotation.rotate(90.0, u);
        // Edge i lies opposite corner i, and all three run in the face's own direction.
        const Vec3d e[3] = {p[2] - p[1], p[0] - p[2], p[1] - p[0]};
        for (int i = 0; i < 3; ++i) {
            const Vec3d g(rotation(0, 0) * e[i][0] + rotation(0, 1) * e[i][1] + rotation(0, 2) * e[i][2],
                          rotation(1, 0) * e[i][0] + rotation(1, 1) * e[i][1] + rotation(1, 2) * e[i][2],
                          rotation(2, 0) * e[i][0] + rotation(2, 1) * e[i][1] + rotation(2, 2) * e[i][2]);
            // For the corners (0, 0, 0), (1, 0, 0), (0, 1, 0), r is 1 and edge 0 is (-1, 1, 0).
            // Turned about z it gives (-1, -1, 0), the gradient of 1 - x - y.
            for (int k = 0; k < 3; ++k) triplets.emplace_back(3 * f + k, v[i].idx(), g[k] / r);
        }
    }
    G.setFromTriplets(triplets.begin(), triplets.end());
}

template <class Mesh>
bool compute_cotan_weights(const Mesh& mesh, SparseMatrixd& L) {
    const int V = static_cast<int>(mesh.n_vertices());
    SparseMatrixd M;
    if (!face_area_matrix(mesh, M)) {
        L.resize(V, V);
        L.setZero();
        return false;
    }
    SparseMatrixd G;
    face_gradient_matrix(mesh, G);
    const SparseMatrixd MG = M * G;
    // In that triangle the entry for corners 0 and 1 is 0.5 * (-1, -1, 0) . (1, 0, 0) = -0.5,
    // which is -cot(45 degrees) / 2.
    L = SparseMatrixd(G.transpose()) * MG;
    L.makeCompressed();
    return true;
}

// The template bodies are in this source file, so a further mesh type needs its own instances here
// to link.
template bool face_area_matrix<TriMeshf>(const TriMeshf&, SparseMatrixd&);
template bool face_area_matrix<TriMeshd>(const TriMeshd&, SparseMatrixd&);
template void face_gradient_matrix<TriMeshf>(const TriMeshf&, SparseMatrixd&);
template void face_gradient_matrix<TriMeshd>(const TriMeshd&, SparseMatrixd&);
template bool compute_cotan_weights<TriMeshf>(const TriMeshf&, SparseMatrixd&);
template bool compute_cotan_weights<TriMeshd>(const TriMeshd&, SparseMatrixd&);

}  // namespace Xol
