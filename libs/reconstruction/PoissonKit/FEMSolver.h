#pragma once
// The screened Poisson system on the finalised tree and its cascadic multigrid solver.
//
// The unknowns are the coefficients of the non-ghost nodes (one function per node, all depths
// together: the solution is their sum). The system is
//   a(B_n, B_m) = massWeight ∫ B_n B_m + stiffnessWeight ∫ ∇B_n · ∇B_m
//                 + Σ over interpolation points s of w_s σ_d B_n(p_s) B_m(p_s)
// with σ_d the screening weight scaled for the depth d of B_n (PointInterpolation.h): each
// depth solves its screened problem at its own scale (not symmetric across depths)
// and the right-hand side the constraints of the FEM and point constraints.
//
// SolveSystem() runs `cycles` coarse-to-fine passes. A pass solves one depth after the other,
// from the base depth to the solve depth:
//   - the base depth with `baseVCycles` V-cycles of regular multigrid over the complete grids
//     below it (Galerkin coarse operators, Gauss–Seidel smoothing with the iteration count,
//     conjugate gradients to `cgAccuracy` on the coarsest grid);
//   - every finer depth with its constraints less the part already met by the coarser depths'
//     solution (the cascadic update), then the iteration count of Gauss–Seidel sweeps (or
//     conjugate gradients up to `cgDepth`). The sweeps run in parallel over a colouring of the
//     nodes by their offsets modulo (radius + 1) per axis (8 colours for degree 1, 27 for
//     degree 2): nodes of one colour are never coupled, so the result does not depend on the
//     number of threads. For degree 1 a colour runs on runs of neighbouring sibling blocks, each
//     starting once the previous colour is done on the run and around it, with no wait for the
//     whole pool between colours; the values every row reads are those of the plain order.
// The finer depths are matrix-free: a depth keeps per node its right-hand side and solution
// and per group of eight siblings where the parent's neighbours' children are; the
// entries come from per-depth 1-D integral tables (one precomputed stencil for the nodes away
// from the boundary), the screening terms from the depth's solution at the points, which every
// Gauss–Seidel step keeps up to date. The cascadic update takes the coarser depths' solution
// prolonged to the parent depth wherever that form is complete around a node (every coarser
// function there has a node to carry it), and sums over the nodes around every ancestor
// elsewhere; both give the same constraints.
// Depths below the base depth and above the solve depth keep coefficient 0. A later pass solves
// for the correction of the whole residual. The cancel token is checked per depth and sweep.
//
// Errors: "Solver depth cannot exceed maximum depth: " (a solve depth below the tree's deepest
// level is required), "Constraints are the wrong size: ".

#include "PoissonKit/FEMTree.h"
#include "PoissonKit/NodeData.h"
#include "PoissonKit/PointInterpolation.h"

#include <functional>
#include <vector>

namespace Xol::prkit {

// FEMIntegrator::System's weights: values and first derivatives.
struct SystemOperator
{
    SystemOperator(double massWeight, double stiffnessWeight) : mass(massWeight), stiffness(stiffnessWeight) {}
    double mass;
    double stiffness;
};

inline double unit_relaxation_weight(double, double) { return 1.0; }

struct SolverSettings
{
    bool wCycle = false;
    int cgDepth = 0;
    bool cascadic = true;
    unsigned sliceBlockSize = 1;
    bool useRelaxationWeightsDown = false;
    bool useRelaxationWeightsUp = false;
    std::function<double(double, double)> relaxationWeightDown = unit_relaxation_weight;
    std::function<double(double, double)> relaxationWeightUp = unit_relaxation_weight;
    // Sweeps per cycle, pass (true = upward) and depth.
    std::function<int(int cycle, bool up, int depth)> iterations = [](int, bool, int) { return 8; };
    int cycles = 1;
    double cgAccuracy = 1e-3;
    bool startFromZero = true;
    int baseVCycles = 1;
    bool verbose = false;
    bool showResidual = false;
    int showGlobalResidual = 0;
    // The depth solved by regular multigrid (the finalisation's base depth).
    int baseDepth = 0;
    // Every finer depth assembled row by row and its constraints updated through the nodes around
    // every ancestor: the plain form, slower and larger, that the matrix-free one is checked against.
    bool assembledLevels = false;

    // The rule "the same count for every cycle, pass and depth".
    void set_iterations(int count)
    {
        iterations = [count](int, bool, int) { return count; };
    }
};

// One depth of one pass: its unknowns, the norm of its (updated) constraints and of the
// residual after solving, and its time.
struct SolverLevelReport
{
    int cycle = 0;
    int depth = 0;
    std::size_t nodes = 0;
    double constraintNorm = 0.0;
    double residualNorm = 0.0;
    double seconds = 0.0;
};

DenseNodeData<float> SolveSystem(const FEMTree& tree, int signature, const SystemOperator& op,
                                 const DenseNodeData<float>& constraints, int maxSolveDepth,
                                 const SolverSettings& settings, const PointInterpolationInfo* interpolation,
                                 std::vector<SolverLevelReport>* reports = nullptr);

// y[n] = Σ_m a(B_n, B_m) x[m] over the non-ghost nodes of depths [minDepth, maxDepth] (node
// indexed; other entries of y are 0): the whole hierarchical operator, for residuals and checks.
std::vector<double> ApplySystem(const FEMTree& tree, int signature, const SystemOperator& op,
                                const PointInterpolationInfo* interpolation, const std::vector<double>& x,
                                int minDepth, int maxDepth);

}  // namespace Xol::prkit
