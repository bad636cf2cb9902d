/*
 * Deforms a triangle mesh so that its Laplacian coordinates stay close to those of a source mesh
 * while weighted vertex and face-point constraints are met in the least-squares sense. init()
 * copies the source and prepares the parts that do not depend on constraints; it must succeed
 * before compute() will run. compute() then assembles the normal equations, factors them once and
 * solves for x, y and z separately. setup_right_side() reuses the constraint_matrix left by
 * add_constraints_to_system(), so the two must run in that order on the same constraints.
 */
#include "Geometry/MeshEditing.h"

#include "Geometry/CotanLaplace.h"
#include "Geometry/TriangleMeshHelpers.h"
#include "Utils/LogStream.h"

#include <Eigen/SparseCholesky>

#include <chrono>
#include <cmath>
#include <iostream>

namespace Xol {

struct MeshEditing::Solver {
    Eigen::SimplicialLLT<Eigen::SparseMatrix<double>> llt;
};

MeshEditing::MeshEditing() : solver(std::make_unique<Solver>()) {}
// Defined here, where Solver is a complete type, as the owning pointer needs it to delete the
// object.
MeshEditing::~MeshEditing() = default;

bool MeshEditing::init(const TriMeshd& source, double laplacian_weight) {
    mesh = source;
    n_vertices = static_cast<int>(mesh.n_vertices());
    n_faces = static_cast<int>(mesh.n_faces());
    constraint_index.assign(static_cast<size_t>(n_vertices + n_faces), -1);
    // Cleared before the weights are computed, so a failed init() also blocks compute() from using
    // an earlier Laplacian.
    m_initialized = false;

    if (!compute_cotan_weights(mesh, laplacian)) return false;
    // The weight enters the normal matrix squared: 0.5 scales laplacian_normal by 0.25. delta is
    // formed from the scaled matrix as well, so both sides of the system agree.
    laplacian *= laplacian_weight;
    laplacian_normal = SparseMatrix(laplacian.transpose()) * laplacian;

    for (int k = 0; k < 3; ++k) {
        Eigen::VectorXd x(n_vertices);
        for (int i = 0; i < n_vertices; ++i) x[i] = mesh.point(OpenMesh::VertexHandle(i))[k];
        delta[k] = laplacian * x;
        // Without constraints the source positions themselves satisfy laplacian_normal * x =
        // rhs_laplacian.
        rhs_laplacian[k] = laplacian.transpose() * delta[k];
    }
    m_initialized = true;
    return true;
}

bool MeshEditing::add_constraints_to_system(SparseMatrix& A) {
    const size_t nV = vertex_constraints.size();
    const size_t m = nV + face_constraints.size();
    if (m == 0) {
        LOG_DEBUG_STREAM(" *add_constraints_to_system(): No constraints setted. " << std::endl);
        return false;
    }
    LOG_DEBUG_STREAM(" adding " << nV << " vertex and " << face_constraints.size() << " face constraints." << std::endl);

    std::vector<Eigen::Triplet<double>> triplets;
    triplets.reserve(nV + 3 * face_constraints.size());
    for (size_t r = 0; r < nV; ++r) {
        const auto& c = vertex_constraints[r];
        // One row per vertex constraint: weight * x[vertex] = weight * target. A weight of 2
        // therefore counts 4 times in the squared error.
        triplets.emplace_back(static_cast<int>(r), c.vertex, c.weight);
    }
    for (size_t i = 0; i < face_constraints.size(); ++i) {
        const auto& c = face_constraints[i];
        const int row = static_cast<int>(nV + i);
        // A face constraint ties the point b[0] v0 + b[1] v1 + b[2] v2 to its target. Weight 2
        // with (0.5, 0.25, 0.25) gives the entries 1, 0.5 and 0.5. The coordinates must follow the
        // corner order that face_corner_vertices() delivers.
        const auto& b = c.barycentric;
        if (std::fabs(b[0] + b[1] + b[2] - 1.0) > 0.0001)
            LOG_DEBUG_STREAM("Barycentric coordinates not convec: " << b[0] << " " << b[1] << " " << b[2] << std::endl);
        OpenMesh::VertexHandle v[3];
        face_corner_vertices(mesh, OpenMesh::FaceHandle(c.face), v);
        for (int k = 0; k < 3; ++k) triplets.emplace_back(row, v[k].idx(), c.weight * b[k]);
    }
    constraint_matrix.resize(static_cast<Eigen::Index>(m), n_vertices);
    constraint_matrix.setFromTriplets(triplets.begin(), triplets.end());
    constraint_normal = SparseMatrix(constraint_matrix.transpose()) * constraint_matrix;

    SparseMatrix identity(n_vertices, n_vertices);
    identity.setIdentity();
    // Both normal matrices are positive semidefinite; the tiny diagonal term lifts directions that
    // no row fixes above zero, as the Cholesky factorization needs.
    A = laplacian_normal + constraint_normal + 1e-10 * identity;
    return true;
}

bool MeshEditing::setup_right_side(std::array<Eigen::VectorXd, 3>& b) {
    const size_t nV = vertex_constraints.size();
    const size_t m = nV + face_constraints.size();
    if (m == 0) {
        LOG_DEBUG_STREAM(" *add_constraints_to_system(): No constraints setted. " << std::endl);
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        Eigen::VectorXd t(static_cast<Eigen::Index>(m));
        // Rows are numbered as in constraint_matrix, vertex constraints first and face constraints
        // from nV on, and carry the same weights.
        for (size_t r = 0; r < nV; ++r) t[static_cast<Eigen::Index>(r)] = vertex_constraints[r].weight * vertex_constraints[r].target[k];
        for (size_t i = 0; i < face_constraints.size(); ++i)
            t[static_cast<Eigen::Index>(nV + i)] = face_constraints[i].weight * face_constraints[i].target[k];
        b[k] = rhs_laplacian[k] + constraint_matrix.transpose() * t;
    }
    return true;
}

bool MeshEditing::compute(TriMeshd& target_mesh, bool timing) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // Times run from the start of compute(), so each printed figure includes the steps before it.
    auto timingLine = [&](const char* label) {
        if (!timing) return;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        LOG_DEBUG_STREAM(label << ms << " ms." << std::endl);
    };

    if (!m_initialized) {
        LOG_WARNING_STREAM("MeshEditing::compute(): no valid Laplacian (init failed or not called)." << std::endl);
        return false;
    }
    // Solved positions are assigned by vertex index, so the target must number its vertices like
    // the source; only the count is compared.
    if (static_cast<int>(target_mesh.n_vertices()) != n_vertices) {
        LOG_DEBUG_STREAM("Mesh size mismatch: " << n_vertices << ", " << target_mesh.n_vertices() << std::endl);
        return false;
    }

    SparseMatrix A(n_vertices, n_vertices);
    add_constraints_to_system(A);

    solver->llt.compute(A);
    const Eigen::ComputationInfo info = solver->llt.info();
    if (info != Eigen::Success) {
        const char* name = info == Eigen::NumericalIssue ? "NumericalIssue"
                           : info == Eigen::NoConvergence ? "NoConvergence"
                                                          : "InvalidInput";
        LOG_ERROR_STREAM("[ERROR] MeshEditing(): Could not compute llt factorization. Error: " << name << std::endl);
        return false;
    }
    timingLine("MeshEditing::calc_system() ");

    std::array<Eigen::VectorXd, 3> b;
    if (!setup_right_side(b)) return false;
    timingLine("MeshEditing::setup_right_side() ");

    std::array<Eigen::VectorXd, 3> x;
    // The coordinates share one matrix, so a single factorization serves all three solves.
    for (int k = 0; k < 3; ++k) x[k] = solver->llt.solve(b[k]);
    timingLine("MeshEditing::solve() ");

    for (int i = 0; i < n_vertices; ++i)
        target_mesh.set_point(OpenMesh::VertexHandle(i), TriMeshd::Point(x[0][i], x[1][i], x[2][i]));
    // The target is written only after every check has passed, and only its vertex positions
    // change.
    timingLine("MeshEditing::solve_system() ");
    return true;
}

}  // namespace Xol
