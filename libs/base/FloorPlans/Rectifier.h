#pragma once
// The rectifier of a floor plan: moves the free vertices of the merged floor mesh until the
// plan's rectification constraints hold as well as possible, with an optional Laplace term
// that keeps the local shape of the measured plan. A sparse non-linear least-squares problem
// solved by Levenberg-Marquardt; results go into the "RectifiedPointPosition" of the source
// vertices in the floor model's meshes.
//
// Vertex states, one byte per mesh vertex: 0 free, bit 1 deactivated (constraints touching it
// are left out), bit 2 locked (takes part at its current position).
//
// The constraint kinds are nested here and defined in FloorPlans/RectifierConstraints.h.

#include "Data/CallStatistics.h"
#include "FloorPlans/NonLinearLeastSquares.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Xol {

class FPMergedModel;
class FloorModel2D;

class FloorPlanRectifier : public NonLinearLeastSquaresT<SparseRowMatrixd>
{
public:
    class ConstraintBase;
    template <int NVertices, int NFunctions>
    class ConstraintT;
    class PositionalConstraint;
    class CoincidentConstraint;
    class DirectionConstraint;
    class ParallelConstraint;
    class OrthogonalConstraint;
    class LineOffsetConstraint;
    class LengthConstraint;
    class BarycentricConstraint;
    using ConstraintList = std::vector<std::shared_ptr<ConstraintBase>>;

    enum VertexState : uint8_t { Free = 0, Deactivated = 1, Locked = 2 };

    // The mesh is not owned; it must outlive the rectifier and keep its vertex count. Turns on
    // the sparse factorisation of the base.
    explicit FloorPlanRectifier(FPMergedModel& mesh);
    ~FloorPlanRectifier() override;

    // Appends the constraints (shared, in order) and prints "Added constraints: " with the
    // list's size. A constraint naming a vertex outside the mesh is not taken (one line each).
    void add_constraints(const ConstraintList& constraints);
    // Builds the Laplace term from the unrectified positions, every entry times weight.
    void set_laplace_weight(double weight);
    // One byte per mesh vertex.
    void set_vertex_states(const std::vector<uint8_t>& states);
    // One rectification run; true when the loop ran and the results were written back.
    bool solve(FloorModel2D& model, int max_iterations);

    void jacobian(const Vector& x, Matrix& J) override;
    void residuals(const Vector& x, Vector& f) override;
    int num_variables() const override { return 2 * static_cast<int>(m_freeVertices.size()); }

    const ConstraintList& constraints() const { return m_constraints; }
    const ConstraintList& active_constraints() const { return m_activeConstraints; }
    const std::vector<int>& free_vertices() const { return m_freeVertices; }
    const std::vector<int>& free_index() const { return m_freeIndex; }
    const std::vector<uint8_t>& vertex_states() const { return m_vertexStates; }
    // Residual rows of the active constraints (F).
    int64_t constraint_function_count() const { return m_functionOffsets.empty() ? 0 : m_functionOffsets.back(); }
    bool has_laplace_term() const { return m_hasLaplace; }
    const CallStatistics& timers() const { return m_timers; }

    // Vertex classification and active constraints as a solve runs them, with their messages.
    void classify_vertices();
    void collect_active_constraints();

private:
    void copy_variables_to_positions(const Vector& x);
    bool constraint_in_mesh(const ConstraintBase& constraint) const;

    FPMergedModel& m_mesh;
    ConstraintList m_constraints;
    ConstraintList m_activeConstraints;
    std::vector<int64_t> m_functionOffsets;
    std::vector<uint8_t> m_vertexStates;
    std::vector<int> m_freeVertices;
    std::vector<int> m_freeIndex;
    std::vector<double> m_positions;
    bool m_hasLaplace = false;
    Eigen::SparseMatrix<double, Eigen::RowMajor> m_laplace;
    Eigen::VectorXd m_laplaceUx;
    Eigen::VectorXd m_laplaceUy;
    CallStatistics m_timers;
    std::size_t m_tInit = 0, m_tFunctions = 0, m_tJacobians = 0, m_tOptimize = 0;
};

}  // namespace Xol
