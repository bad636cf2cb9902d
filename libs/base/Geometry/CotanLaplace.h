#pragma once
// The cotangent Laplacian of a triangle mesh of the mesh library, assembled as L = G^T M G
// from the per-face gradients of the piecewise-linear hat functions (G, 3F x V) and the face
// areas (M, 3F x 3F diagonal). For a non-degenerate mesh L is the classical cotangent
// stiffness matrix: L_ij = -(cot a_ij + cot b_ij) / 2 for an edge ij, every row sums to 0,
// and vertices sharing no face have no entry.
//
// One template with instances for the float and the double triangle mesh; positions are
// always read as doubles. Faces are read in the corner order of face_corner_vertices.
//
// Degenerate faces (area below 1e-12) log "WARNING: Degenerated face" in the log
// and count with area 1e-12. A face area that is not a number writes "Area not a number" to
// the log and makes the assembly return false (the program goes on).

#include <Eigen/SparseCore>

namespace Xol {

using SparseMatrixd = Eigen::SparseMatrix<double>;

// M: 3F x 3F, entries (3f + k, 3f + k) = area of face f (at least 1e-12). False (M left
// empty of the failing face onwards) for an area that is not a number.
template <class Mesh>
bool face_area_matrix(const Mesh& mesh, SparseMatrixd& M);

// G: 3F x V; rows 3f .. 3f + 2 hold the gradients of the three corner hat functions of face
// f: the opposite edge turned by 90 degrees about the unit normal, divided by twice the area
// (at least 1e-12). Deleted faces leave their rows empty.
template <class Mesh>
void face_gradient_matrix(const Mesh& mesh, SparseMatrixd& G);

// L = G^T M G (V x V). False, with L an empty V x V matrix, when a face area is not a number.
template <class Mesh>
bool compute_cotan_weights(const Mesh& mesh, SparseMatrixd& L);

// The same as a value; `ok` (when given) receives the result of compute_cotan_weights.
template <class Mesh>
SparseMatrixd cotan_laplace_matrix(const Mesh& mesh, bool* ok = nullptr) {
    SparseMatrixd L;
    const bool result = compute_cotan_weights(mesh, L);
    if (ok) *ok = result;
    return L;
}

}  // namespace Xol
