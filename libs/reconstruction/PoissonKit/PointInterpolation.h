#pragma once
// Point (screening) constraints: the solution is pulled towards a target value at the sample
// positions.
//
// The screened energy adds, for every interpolation point s with weight w_s,
//   w_s · σ · (f(p_s) − target)^2
// where σ is the screening weight. Its part of the right-hand side is
// w_s · ConstraintDual(p_s) · B_n(p_s) = w_s · target · σ · B_n(p_s) for every node n, and its
// part of the system w_s · B_n(p_s) · SystemDual(p_s, f(p_s)) = w_s · σ · B_n(p_s) · f(p_s).
// Both are scaled per depth of the function B_n by depth_weight(depth) = 2^(e·l − L·(e − 1)),
// e the adaptive exponent and l the function's level counted from the tree's root, L the
// finest level when the points were made: with e = 1 by 2^l. The Laplacian's entries of a
// depth shrink as 2^-d while a node's share of the samples' area shrinks as 4^-d, so 2^l keeps
// the pull at the samples against the smoothing the same at every depth: without it the
// screening at the finest depth is 2^-D of that of the coarsest (1/256 at depth 8) and the
// surface leaves the samples to round off edges and corners. In the pipeline's padded tree the
// unit cube lies one level below the root (l = d + 1); counted from the cube, the screening
// pulls half as hard and a sparsely sampled box's edges and corners round off (99th percentile
// 0.6 cells from the samples at depth 8, against 0.37).
//
// Two ways of making the points:
//   approximate(tree, samples, c, s, weighted, e)  one point per sample node (the intake's
//       merge of the samples in a finest node, at their weighted centre of mass);
//   exact(tree, samples, c, s, weighted, clampToCell)   one point per sample at its own
//       position; with clampToCell the position is clamped into its node's cell; adaptive
//       exponent 1.
// With `weighted` a point's terms are scaled by its sample weight (the sum of the weights it
// merges), otherwise by 1. Samples without a node or with a weight that is not positive are
// left out.
//
// The points refer to tree nodes by address, so they stay valid across the finalisation's
// renumbering.

#include "PoissonKit/BSplineData.h"
#include "PoissonKit/DensityEstimator.h"
#include "PoissonKit/FEMTree.h"
#include "PoissonKit/FEMTreeInitializer.h"
#include "PoissonKit/NodeData.h"
#include "PoissonKit/VertexTypes.h"

#include <cmath>
#include <memory>
#include <vector>

namespace Xol::prkit {

struct ConstraintDual
{
    ConstraintDual(float targetValue, float weight) : target(targetValue), weight(weight) {}
    double operator()(const Point<float, 3>&) const { return double(target) * double(weight); }
    float target;
    float weight;
};

struct SystemDual
{
    explicit SystemDual(float w) : weight(w) {}
    double operator()(const Point<float, 3>&, double value) const { return double(weight) * value; }
    float weight;
};

class PointInterpolationInfo
{
public:
    struct Entry
    {
        const FEMTreeNode* node = nullptr;  // a node whose cell holds the position
        Point<float, 3> position{};
        float weight = 0.f;
    };

    static std::unique_ptr<PointInterpolationInfo> approximate(const FEMTree& tree,
                                                               const std::vector<NodeAndPointSample<float>>& samples,
                                                               ConstraintDual constraintDual, SystemDual systemDual,
                                                               bool weighted, int adaptiveExponent);
    static std::unique_ptr<PointInterpolationInfo> exact(const FEMTree& tree,
                                                         const std::vector<NodeAndPointSample<float>>& samples,
                                                         ConstraintDual constraintDual, SystemDual systemDual,
                                                         bool weighted, bool clampToCell);

    const std::vector<Entry>& points() const { return m_points; }
    const ConstraintDual& constraint_dual() const { return m_constraintDual; }
    const SystemDual& system_dual() const { return m_systemDual; }
    bool is_exact() const { return m_exact; }
    int adaptive_exponent() const { return m_adaptiveExponent; }

    // The scale of the terms of the functions of depth `depth`.
    double depth_weight(int depth) const
    {
        return std::ldexp(1.0, m_adaptiveExponent * (depth + m_depthOffset) -
                                   (m_maxDepth + m_depthOffset) * (m_adaptiveExponent - 1));
    }
    // The right-hand side factor and the system term of a point for a solution value, for the
    // functions of depth `depth`.
    double constraint(const Entry& p, int depth) const
    {
        return double(p.weight) * m_constraintDual(p.position) * depth_weight(depth);
    }
    double system(const Entry& p, double value, int depth) const
    {
        return double(p.weight) * m_systemDual(p.position, value) * depth_weight(depth);
    }

private:
    PointInterpolationInfo(ConstraintDual c, SystemDual s, bool exact, int adaptiveExponent, const FEMTree& tree)
        : m_constraintDual(c), m_systemDual(s), m_exact(exact), m_adaptiveExponent(adaptiveExponent),
          m_maxDepth(tree.max_depth()), m_depthOffset(tree.depth_offset())
    {
    }

    ConstraintDual m_constraintDual;
    SystemDual m_systemDual;
    bool m_exact;
    int m_adaptiveExponent;
    int m_maxDepth;
    int m_depthOffset;  // the cube's level in the tree
    std::vector<Entry> m_points;
};

// The functions of depth `depth` that can be non-zero at p: the 3 x 3 x 3 nodes around the cell
// of that depth that holds p (found from `from`, a node whose cell holds p) and their values
// at p; nodes[i] is null where the tree has no node, is a ghost or the function does not exist
// (value 0). Index i = x + 3 y + 9 z for the offsets cell - 1 + (x, y, z). Returns false when
// the tree has no node of that depth holding p. `cell`, when given, receives that cell.
bool point_functions(const FEMTree& tree, const BSplineBasis& basis, const FEMTreeNode& from,
                     const Point<float, 3>& p, int depth, NeighborKey& key, const FEMTreeNode* nodes[27],
                     double values[27],
                     const FEMTreeNode** cell = nullptr);
// The same with a NeighborFinder, for points visited in no particular order.
bool point_functions(const FEMTree& tree, const BSplineBasis& basis, const FEMTreeNode& from,
                     const Point<float, 3>& p, int depth, NeighborFinder& finder, const FEMTreeNode* nodes[27],
                     double values[27], const FEMTreeNode** cell = nullptr);

// Adds constraint(point) · B_n(p) of every point to constraints[n] for every non-ghost node n of
// depth at most maxDepth. Runs on the pool by depth and slab of x offsets; every node takes its
// terms in point order, so the result does not depend on the number of threads.
void AddInterpolationConstraints(const FEMTree& tree, int signature, const PointInterpolationInfo& info,
                                 DenseNodeData<float>& constraints, int maxDepth);

}  // namespace Xol::prkit
