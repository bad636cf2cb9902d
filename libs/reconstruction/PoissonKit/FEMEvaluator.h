#pragma once
// Point evaluation of a multi-level finite-element function on the octree: the sum over every
// node of coefficient[node index] times the node's basis function (see BSplineData.h).
//
// The evaluator walks the depths from the root; at each depth it looks at the 3 x 3 x 3 nodes
// around the cell that holds p (the only ones whose functions can be non-zero at p, for
// degrees up to 2), found from the neighbours one depth up, so nodes deeper than the leaf that
// holds p are seen too. The walk of the last point is kept per thread and reused from the
// first depth where the new point's cell differs. A node hint (a node whose cell holds p,
// usually its leaf) gives the cells down to its depth without arithmetic on p.
//
// Every pool thread owns one state: value(p, thread, ...) must be called with the calling
// loop's thread index, which must be below thread_count(). The evaluator is made with the pool's
// thread count, so every index a Parallel_for hands out is covered whatever the hardware has.
// A point outside [0, 1]^3 (or with a coordinate that is not a number) has value 0 and a zero
// gradient.
//
// For degree 1 every function of a depth up to K is trilinear inside each cell of depth K, so
// the evaluator sums those depths once, at the vertices of the depth-K grid (K = 6, or two above
// the deepest node of a shallower tree), and a point takes their part by trilinear interpolation
// in its depth-K cell; only the finer depths are summed per point. The result is the same
// function up to rounding. A grid vertex is summed the first time a point needs it (most of the
// grid lies away from the points a run evaluates) and kept; its value does not depend on which
// point or thread asked first.

#include "PoissonKit/BSplineData.h"
#include "PoissonKit/FEMTree.h"
#include "PoissonKit/NodeData.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Xol::prkit {

class MultiThreadedEvaluator
{
public:
    // threadCount 0 = ThreadPool::num_threads(). The tree and the coefficients must outlive the
    // evaluator and stay unchanged while it is used.
    MultiThreadedEvaluator(const FEMTree& tree, const DenseNodeData<float>& coefficients, int signature,
                           unsigned threadCount = 0);
    MultiThreadedEvaluator(const MultiThreadedEvaluator&) = delete;
    MultiThreadedEvaluator& operator=(const MultiThreadedEvaluator&) = delete;

    unsigned thread_count() const { return unsigned(m_states.size()); }
    int signature() const { return mp_basis->signature(); }

    double value(const Point<float, 3>& p, unsigned thread, const FEMTreeNode* hint = nullptr);
    // The value, and the gradient in unit-cube coordinates in `gradient`. Where p lies on a cell
    // boundary (a knot of degree-1 functions, whose derivative jumps there) the gradient is the
    // one-sided one of the cells below p along those axes (or the hint's cell).
    double value_and_gradient(const Point<float, 3>& p, unsigned thread, double gradient[3],
                              const FEMTreeNode* hint = nullptr);
    // The value, and the one-sided gradients of the cells below p (`below`) and above p
    // (`above`) along every axis on whose cell boundary p lies (elsewhere both are the gradient).
    // At a corner of the cells, a knot of the degree-1 functions, the derivative along an axis
    // jumps; each side's is the derivative of the function along that axis on that side.
    double value_and_side_gradients(const Point<float, 3>& p, unsigned thread, double below[3], double above[3]);

private:
    // A cache line each: every walk writes its thread's state, which must not share a line with
    // another thread's.
    struct alignas(64) ThreadState
    {
        std::vector<std::array<const FEMTreeNode*, 27>> neighbors;  // per depth
        std::vector<std::array<int, 3>> cells;                       // the cell holding p, per depth
        int depths = 0;                                              // depths of the cached walk
        ThreadState* gridWalk = nullptr;  // the same thread's walk that sums grid vertices
    };
    double evaluate(const Point<float, 3>& p, unsigned thread, double* gradient, const FEMTreeNode* hint,
                    bool upper = false);
    // The sum over the depths [first, last] (with the grid's part when first is past the grid
    // depth) for a point in [0, 1]^3; on a cell boundary the walk takes the cell below, or above
    // with `upper`.
    // `lattice`, for a grid vertex, its indices on the grid's three axes: the cells and 1-D
    // factors of each depth then come from m_latticeFactors.
    double walk(const double x[3], ThreadState& state, double* gradient, const FEMTreeNode* hint, int first,
                int last, bool upper = false, const std::size_t* lattice = nullptr) const;
    void build_grid(int depth);
    // The grid's value at vertex `index` (x fastest), summed now if no point has needed it yet.
    double grid_value(std::size_t index, ThreadState& state) const;

    const FEMTree* mp_tree;
    const DenseNodeData<float>* mp_coefficients;
    const BSplineBasis* mp_basis;
    std::vector<ThreadState> m_states;
    std::vector<ThreadState> m_upperStates;  // the walks that take the cells above p
    std::vector<ThreadState> m_gridStates;   // one per thread, for both walks above
    // The sum of depths [0, m_gridDepth] at the vertices of the depth-m_gridDepth grid, x
    // fastest (no grid: -1): the value's bits, or kUnsummed where no point has needed it yet.
    int m_gridDepth = -1;
    std::unique_ptr<std::atomic<std::uint64_t>[]> m_grid;
    // Per depth up to m_gridDepth and grid coordinate (depth-major): the cell the walk takes at
    // that coordinate and the values there of the cell's three functions on one axis. Every grid
    // vertex would otherwise work out the same 1-D factors again.
    struct LatticeFactor
    {
        int cell;
        double value[3];
    };
    std::vector<LatticeFactor> m_latticeFactors;
};

}  // namespace Xol::prkit
