#pragma once
// Laplacian mesh editing: moves the vertices of a double-precision triangle mesh so that it
// keeps its differential coordinates under the cotangent Laplacian (shape) while chosen
// vertices and chosen points on faces are pulled toward targets. Each coordinate is the
// solution of one sparse weighted least-squares problem
//     min |L X' - L X|^2 + sum over constraints weight^2 |constrained point - target|^2
// (with 1e-10 |X'|^2 added to the normal matrix), solved by one sparse Cholesky
// factorisation reused for x, y and z.
//
// Use: init once with the mesh and the Laplacian weight, append constraints to the public
// lists, compute (as often as wanted; each call rebuilds the constraint part from the
// current lists, which it never clears). Messages go to the log; after "Area not
// a number" init and compute return false.

#include "Geometry/MeshTypes.h"

#include <Eigen/Core>
#include <Eigen/SparseCore>

#include <array>
#include <memory>
#include <vector>

namespace Xol {

class MeshEditing {
public:
    struct VertexConstraint {
        int vertex = -1;
        Vec3d target{0.0, 0.0, 0.0};
        // The residual is multiplied by it (its square weighs the squared error).
        double weight = 1.0;
    };

    // A point b0 v0 + b1 v1 + b2 v2 of a face, the corners in the order of
    // face_corner_vertices (to-vertex of the face's halfedge, of the next, of the one after).
    struct FaceConstraint {
        int face = -1;
        std::array<double, 3> barycentric{0.0, 0.0, 0.0};
        Vec3d target{0.0, 0.0, 0.0};
        double weight = 1.0;
    };

    struct Solver;
    using SparseMatrix = Eigen::SparseMatrix<double>;

    TriMeshd mesh;
    int n_vertices = 0;
    int n_faces = 0;
    std::vector<VertexConstraint> vertex_constraints;
    std::vector<FaceConstraint> face_constraints;
    SparseMatrix laplacian;
    SparseMatrix laplacian_normal;
    SparseMatrix constraint_matrix;
    SparseMatrix constraint_normal;
    // The caller's bookkeeping (n_vertices + n_faces entries, -1 after init): never read here.
    std::vector<int> constraint_index;
    std::array<Eigen::VectorXd, 3> delta;
    std::array<Eigen::VectorXd, 3> rhs_laplacian;
    std::unique_ptr<Solver> solver;

    MeshEditing();
    ~MeshEditing();
    MeshEditing(const MeshEditing&) = delete;
    MeshEditing& operator=(const MeshEditing&) = delete;

    // Copies the mesh and prepares the Laplacian part (L = w x cotangent Laplacian, L^T L,
    // the differential coordinates and L^T of them). False when a face area is not a number;
    // compute then refuses to run.
    bool init(const TriMeshd& source, double laplacian_weight);
    // Solves and writes the new positions into `target_mesh` (which must have n_vertices
    // vertices in the order of the initial mesh); false, the mesh untouched, on a count
    // mismatch, without constraints, or when the factorisation fails. With `timing` the
    // cumulative time of each phase is printed.
    bool compute(TriMeshd& target_mesh, bool timing);

    // A = L^T L + C^T C + 1e-10 I; false (A unchanged) without constraints.
    bool add_constraints_to_system(SparseMatrix& A);
    // b_k = L^T delta_k + C^T t_k; false without constraints.
    bool setup_right_side(std::array<Eigen::VectorXd, 3>& b);

    bool initialized() const { return m_initialized; }

private:
    bool m_initialized = false;
};

}  // namespace Xol
