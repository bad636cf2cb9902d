/*
 * Turns the merged floor mesh and its constraints into a least-squares problem, runs the base
 * class's loop on it and writes the result to the source meshes. solve sorts the vertices by
 * state, picks the active constraints and fills m_positions; the loop then calls back into
 * residuals and jacobian. Both put the trial variables into m_positions and share one row layout,
 * constraint rows first and Laplace rows after them, so a change to one must be made in the other.
 * Variables come in pairs, x then y, one pair per free vertex.
 */
#include "FloorPlans/Rectifier.h"

#include "FloorPlans/FPMergedModel.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/RectifierConstraints.h"
#include "Geometry/CotanLaplace.h"
#include "Utils/LogStream.h"

#include <iostream>

namespace Xol {

FloorPlanRectifier::FloorPlanRectifier(FPMergedModel& mesh)
    : m_mesh(mesh), m_vertexStates(mesh.n_vertices(), Free) {
    // The normal matrix of a mesh problem is sparse: factorised sparsely, with the dense
    // solve's result.
    sparse_factorisation = true;
    // The ids are kept because start and stop address a timer by them.
    m_tInit = m_timers.add("Init");
    m_tFunctions = m_timers.add("Functions");
    m_tJacobians = m_timers.add("Jacobians");
    m_tOptimize = m_timers.add("Optimize");
}

FloorPlanRectifier::~FloorPlanRectifier() = default;

bool FloorPlanRectifier::constraint_in_mesh(const ConstraintBase& constraint) const {
    const int vertexCount = static_cast<int>(m_mesh.n_vertices());
    // Indices from JSON are not range-checked when read, and later code uses them directly as
    // subscripts into the states and positions, so they are tested here.
    for (const int v : constraint.vertex_indices())
        if (v < 0 || v >= vertexCount) return false;
    return true;
}

void FloorPlanRectifier::add_constraints(const ConstraintList& constraints) {
    for (const auto& constraint : constraints) {
        if (!constraint || !constraint_in_mesh(*constraint)) {
            LOG_DEBUG_STREAM("Rejected constraint: vertex outside the mesh" << std::endl);
            continue;
        }
        // The object is shared, not copied: evaluate stores values and derivatives inside it, so
        // two rectifiers holding the same constraint must not run at the same time.
        m_constraints.push_back(constraint);
    }
    LOG_DEBUG_STREAM("Added constraints: " << constraints.size() << std::endl);
}

void FloorPlanRectifier::set_vertex_states(const std::vector<uint8_t>& states) {
    // A short list is filled up with Deactivated and a long one is cut: 5 states for 8 vertices
    // deactivate the last three. Without this call the constructor leaves the vertices Free.
    m_vertexStates = states;
    m_vertexStates.resize(m_mesh.n_vertices(), Deactivated);
}

void FloorPlanRectifier::set_laplace_weight(double weight) {
    const int vertexCount = static_cast<int>(m_mesh.n_vertices());
    // The matrix is built from a copy, because its points are flattened below and m_mesh must keep
    // its own.
    TriMeshd temporary(static_cast<const TriMeshd&>(m_mesh));
    const auto unrectified = m_mesh.unrectified_handle();
    Eigen::VectorXd ux(vertexCount), uy(vertexCount);
    for (int v = 0; v < vertexCount; ++v) {
        const OpenMesh::VertexHandle vh(v);
        const Vec3d p = unrectified.is_valid() ? m_mesh.property(unrectified, vh) : m_mesh.point(vh);
        // Height is dropped so that the weights depend on the plan's shape in x and y alone.
        temporary.set_point(vh, Vec3d(p[0], p[1], 0.0));
        ux[v] = p[0];
        uy[v] = p[1];
    }
    SparseMatrixd L = cotan_laplace_matrix(temporary);
    L *= weight;
    LOG_DEBUG_STREAM("Laplace: " << L.rows() << " x " << L.cols() << std::endl);
    m_laplace = L;
    // The targets are the weighted matrix applied to the unrectified shape, so the Laplace
    // residual is weight * (L x - L u) and is zero for that shape. Its energy grows with the
    // square of the weight: doubling the weight counts four times as much.
    m_laplaceUx = m_laplace * ux;
    m_laplaceUy = m_laplace * uy;
    m_hasLaplace = true;
}

void FloorPlanRectifier::classify_vertices() {
    const int vertexCount = static_cast<int>(m_mesh.n_vertices());
    m_vertexStates.resize(static_cast<std::size_t>(vertexCount), Deactivated);
    m_freeVertices.clear();
    // Maps a mesh vertex to its place among the free ones, or -1. States 0, 2, 0, 1 give
    // m_freeVertices {0, 2} and m_freeIndex {0, -1, 1, -1}.
    m_freeIndex.assign(static_cast<std::size_t>(vertexCount), -1);
    int locked = 0, deactivated = 0;
    for (int v = 0; v < vertexCount; ++v) {
        const uint8_t state = m_vertexStates[static_cast<std::size_t>(v)];
        // A vertex with both bits set counts in both numbers, so the logged figures may add up to
        // more than the vertex count.
        if (state & Deactivated) ++deactivated;
        if (state & Locked) ++locked;
        if ((state & (Deactivated | Locked)) == 0) {
            m_freeIndex[static_cast<std::size_t>(v)] = static_cast<int>(m_freeVertices.size());
            m_freeVertices.push_back(v);
        }
    }
    const std::size_t k = m_freeVertices.size();
    LOG_DEBUG_STREAM("Systemsize" << std::endl);
    LOG_DEBUG_STREAM("\tvertices     : " << vertexCount << std::endl);
    LOG_DEBUG_STREAM("\tlocked       : " << locked << std::endl);
    LOG_DEBUG_STREAM("\tdeactivated  : " << deactivated << std::endl);
    LOG_DEBUG_STREAM("\tfree vertices: " << k << std::endl);
    LOG_DEBUG_STREAM("\tvariables    : " << 2 * k << std::endl);
}

void FloorPlanRectifier::collect_active_constraints() {
    m_activeConstraints.clear();
    int partiallyLocked = 0;
    for (const auto& constraint : m_constraints) {
        // Constraints are checked when added; the mesh must not have shrunk since.
        if (!constraint_in_mesh(*constraint)) continue;
        // One deactivated vertex is enough to drop a constraint, since its position is not meant
        // to influence the plan.
        if (constraint->has_vertex_state(m_vertexStates, Deactivated, false)) continue;
        // With all its vertices locked a constraint is constant and no step could change it. What
        // passes both tests has at least one free vertex.
        if (constraint->has_vertex_state(m_vertexStates, Locked, true)) continue;
        if (constraint->has_vertex_state(m_vertexStates, Locked, false)) ++partiallyLocked;
        m_activeConstraints.push_back(constraint);
    }
    LOG_DEBUG_STREAM("Active constraints: " << m_activeConstraints.size() << " / " << m_constraints.size() << " ("
              << partiallyLocked << " partially locked)" << std::endl);
    // Running sum of the row counts with a leading zero: constraints of 2, 1 and 2 functions give
    // {0, 2, 3, 5}. Entry i is the first row of constraint i and the last entry is F.
    m_functionOffsets.assign(1, 0);
    for (const auto& constraint : m_activeConstraints)
        m_functionOffsets.push_back(m_functionOffsets.back() + constraint->num_functions());
}

void FloorPlanRectifier::copy_variables_to_positions(const Vector& x) {
    // Only free vertices are overwritten; the others keep the positions solve stored, which the
    // constraints and the Laplace sum still read.
    for (std::size_t j = 0; j < m_freeVertices.size(); ++j) {
        const auto v = static_cast<std::size_t>(m_freeVertices[j]);
        m_positions[2 * v] = x[static_cast<Eigen::Index>(2 * j)];
        m_positions[2 * v + 1] = x[static_cast<Eigen::Index>(2 * j + 1)];
    }
}

void FloorPlanRectifier::residuals(const Vector& x, Vector& f) {
    m_timers.start(m_tFunctions);
    copy_variables_to_positions(x);
    const int64_t F = constraint_function_count();
    const int64_t k = static_cast<int64_t>(m_freeVertices.size());
    // Two Laplace rows per free vertex follow the F constraint rows: F = 5 with 3 free vertices
    // gives 11 rows.
    f.resize(static_cast<Eigen::Index>(m_hasLaplace ? F + 2 * k : F));
    for (std::size_t i = 0; i < m_activeConstraints.size(); ++i) {
        ConstraintBase& constraint = *m_activeConstraints[i];
        // evaluate has to come before value, which reads what it stored for these positions.
        constraint.evaluate(m_positions);
        for (int j = 0; j < constraint.num_functions(); ++j)
            f[static_cast<Eigen::Index>(m_functionOffsets[i] + j)] = constraint.value(j);
    }
    if (m_hasLaplace) {
        for (int64_t j = 0; j < k; ++j) {
            const int v = m_freeVertices[static_cast<std::size_t>(j)];
            // Starts at minus the target and adds the matrix row times the current positions.
            // Neighbours that are not free are included, so they hold the free vertex in place.
            double sx = -m_laplaceUx[v], sy = -m_laplaceUy[v];
            for (Eigen::SparseMatrix<double, Eigen::RowMajor>::InnerIterator it(m_laplace, v); it; ++it) {
                sx += it.value() * m_positions[2 * static_cast<std::size_t>(it.col())];
                sy += it.value() * m_positions[2 * static_cast<std::size_t>(it.col()) + 1];
            }
            f[static_cast<Eigen::Index>(F + 2 * j)] = sx;
            f[static_cast<Eigen::Index>(F + 2 * j + 1)] = sy;
        }
    }
    m_timers.stop(m_tFunctions);
}

void FloorPlanRectifier::jacobian(const Vector& x, Matrix& J) {
    m_timers.start(m_tJacobians);
    copy_variables_to_positions(x);
    const int64_t F = constraint_function_count();
    const int64_t k = static_cast<int64_t>(m_freeVertices.size());
    std::vector<Eigen::Triplet<double>> triplets;
    // An estimate to save reallocations; the vector grows if a mesh needs more.
    triplets.reserve(static_cast<std::size_t>(F) * 8 + (m_hasLaplace ? static_cast<std::size_t>(k) * 14 : 0));
    for (std::size_t i = 0; i < m_activeConstraints.size(); ++i) {
        ConstraintBase& constraint = *m_activeConstraints[i];
        constraint.evaluate(m_positions);
        for (int j = 0; j < constraint.num_functions(); ++j) {
            for (int q = 0; q < constraint.num_variables(); ++q) {
                const Eigen::Triplet<double> t = constraint.jacobian_entry(m_functionOffsets[i], j, q);
                // Entries arrive with columns numbered by mesh vertex. Column 7 is y of vertex 3;
                // if that is free vertex 1, it becomes column 3. Entries of vertices that are not
                // free are dropped, as those are constants.
                const int free = m_freeIndex[static_cast<std::size_t>(t.col() / 2)];
                if (free >= 0) triplets.emplace_back(t.row(), 2 * free + t.col() % 2, t.value());
            }
        }
    }
    if (m_hasLaplace) {
        for (int64_t j = 0; j < k; ++j) {
            const int v = m_freeVertices[static_cast<std::size_t>(j)];
            for (Eigen::SparseMatrix<double, Eigen::RowMajor>::InnerIterator it(m_laplace, v); it; ++it) {
                const int free = m_freeIndex[static_cast<std::size_t>(it.col())];
                if (free < 0) continue;
                // x and y are smoothed separately, so the same weight goes into the x row and the
                // y row without mixing them.
                triplets.emplace_back(static_cast<int>(F + 2 * j), 2 * free, it.value());
                triplets.emplace_back(static_cast<int>(F + 2 * j + 1), 2 * free + 1, it.value());
            }
        }
    }
    J.resize(static_cast<Eigen::Index>(m_hasLaplace ? F + 2 * k : F), static_cast<Eigen::Index>(2 * k));
    // Triplets on the same cell are added up, which is needed when a constraint names a vertex
    // twice.
    J.setFromTriplets(triplets.begin(), triplets.end());
    m_timers.stop(m_tJacobians);
}

bool FloorPlanRectifier::solve(FloorModel2D& model, int max_iterations) {
    m_timers.start(m_tInit);
    // The order matters: the active constraints are chosen by the states that classify_vertices
    // has just sized to the mesh.
    classify_vertices();
    collect_active_constraints();
    const int vertexCount = static_cast<int>(m_mesh.n_vertices());
    // Without an active constraint nothing is solved or written, even if a Laplace term is set.
    if (vertexCount == 0 || m_activeConstraints.empty()) {
        m_timers.stop(m_tInit);
        return false;
    }

    // Fills in all vertices, as locked and deactivated ones are read during the run but never set
    // by it.
    m_positions.assign(2 * static_cast<std::size_t>(vertexCount), 0.0);
    for (int v = 0; v < vertexCount; ++v) {
        const Vec3d& p = m_mesh.point(OpenMesh::VertexHandle(v));
        m_positions[2 * static_cast<std::size_t>(v)] = p[0];
        m_positions[2 * static_cast<std::size_t>(v) + 1] = p[1];
    }
    const auto unrectified = m_mesh.unrectified_handle();
    Vector x(static_cast<Eigen::Index>(2 * m_freeVertices.size()));
    for (std::size_t j = 0; j < m_freeVertices.size(); ++j) {
        const OpenMesh::VertexHandle vh(m_freeVertices[j]);
        // The start is the unrectified position where the mesh has one, so a repeated solve begins
        // from the measured plan and not from the last result.
        const Vec3d p = unrectified.is_valid() ? m_mesh.property(unrectified, vh) : m_mesh.point(vh);
        x[static_cast<Eigen::Index>(2 * j)] = p[0];
        x[static_cast<Eigen::Index>(2 * j + 1)] = p[1];
    }
    LOG_DEBUG_STREAM("Functions: " << constraint_function_count() << std::endl);
    m_timers.stop(m_tInit);

    m_timers.start(m_tOptimize);
    // The tolerances are very tight: with |x| = 100 the step test asks for an update of about
    // 1e-13 or less, so max_iterations may well end the run. On failure the model is left
    // untouched.
    const bool ran = lm_opt_gain(x, max_iterations, 1e-17, 1e-15, 0.001);
    if (!ran) {
        m_timers.stop(m_tOptimize);
        return false;
    }
    m_timers.stop(m_tOptimize);

    for (std::size_t j = 0; j < m_freeVertices.size(); ++j) {
        const OpenMesh::VertexHandle vh(m_freeVertices[j]);
        // The link leads from a merged vertex to its source mesh and the index there; vertices
        // without a usable target are skipped.
        RectifyableMesh* source = model.getMesh(m_mesh.vertex_link(vh));
        if (!source) continue;
        const int index = m_mesh.vertex_link(vh).index;
        const auto rectified = source->rectified_handle();
        if (!rectified.is_valid() || index < 0 || index >= static_cast<int>(source->n_vertices())) continue;
        source->property(rectified, OpenMesh::VertexHandle(index)) =
            Vec3d(x[static_cast<Eigen::Index>(2 * j)], x[static_cast<Eigen::Index>(2 * j + 1)], 0.0);
    }
    // Comes after the write-back, so the merged positions are pulled when the new values are in
    // place.
    model.set_use_rectified_positions(true);
    model.pull_merged_positions(m_mesh);
    return true;
}

}  // namespace Xol
