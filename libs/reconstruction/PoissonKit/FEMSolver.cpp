#include "PoissonKit/FEMSolver.h"

#include "PoissonKit/CrossDepthIntegrals.h"
#include "PoissonKit/FEMStencils.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/MultigridFinalizer.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"
#include "PoissonKit/Timing.h"

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/SparseCore>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Xol::prkit {

namespace {

constexpr const char* kFEMSolverModule = "Libs/PoissonKit/FEMSolver";

using RowMatrix = Eigen::SparseMatrix<double, Eigen::RowMajor>;
using ColMatrix = Eigen::SparseMatrix<double>;

bool has_function(const FEMTree& tree, const BSplineBasis& basis, const FEMTreeNode& node)
{
    if (is_ghost(node) || tree.depth(node) < 0)
        return false;
    int d, o[3];
    tree.depth_and_offset(node, d, o);
    return basis.valid(d, o[0]) && basis.valid(d, o[1]) && basis.valid(d, o[2]);
}

struct Context
{
    Context(const FEMTree& t, int signature, const SystemOperator& o, const PointInterpolationInfo* i)
        : tree(t), basis(BSplineBasis::get(signature)), op(o), info(i), integrals(signature, signature),
          radius(basis.degree()), width(2 * radius + 1), slot_count(width * width * width),
          centre(radius + width * radius + width * width * radius), local(std::size_t(t.node_count()), -1)
    {
        tree.for_each_node([&](const FEMTreeNode& n) {
            if (!has_function(tree, basis, n))
                return;
            const std::size_t d = std::size_t(tree.depth(n));
            if (byDepth.size() <= d)
                byDepth.resize(d + 1);
            local[std::size_t(n.nodeIndex)] = std::int32_t(byDepth[d].size());
            byDepth[d].push_back(&n);
        });
    }

    const std::vector<const FEMTreeNode*>& nodes(int depth) const
    {
        static const std::vector<const FEMTreeNode*> none;
        return depth >= 0 && std::size_t(depth) < byDepth.size() ? byDepth[std::size_t(depth)] : none;
    }
    std::int32_t row(const FEMTreeNode& n) const { return local[std::size_t(n.nodeIndex)]; }

    double entry(const FEMTreeNode& a, const FEMTreeNode& b) const
    {
        int da, db, oa[3], ob[3];
        tree.depth_and_offset(a, da, oa);
        tree.depth_and_offset(b, db, ob);
        double mass, stiffness;
        integrals.mass_and_stiffness(da, oa, db, ob, mass, stiffness);
        return op.mass * mass + op.stiffness * stiffness;
    }

    // The 1-D integrals between the function of `node` and the functions of depth `depth`
    // at offsets centre[axis] - radius + k, k < 2 radius + 1: t[(axis * width + k) * 4 + kind].
    void axis_integrals(const FEMTreeNode& node, int depth, const int centre[3], int radius, double* t) const
    {
        int dn, on[3];
        tree.depth_and_offset(node, dn, on);
        const int width = 2 * radius + 1;
        for (int axis = 0; axis < 3; ++axis)
            for (int k = 0; k < width; ++k)
                integrals.get(dn, on[axis], depth, centre[axis] - radius + k, t + (axis * width + k) * 4);
    }
    // The entry for the stencil slot (kx, ky, kz) of axis_integrals' table.
    double entry(const double* t, int width, int kx, int ky, int kz) const
    {
        const double* x = t + kx * 4;
        const double* y = t + (width + ky) * 4;
        const double* z = t + (2 * width + kz) * 4;
        const double mass = x[0] * y[0] * z[0];
        const double stiffness = x[3] * y[0] * z[0] + x[0] * y[3] * z[0] + x[0] * y[0] * z[3];
        return op.mass * mass + op.stiffness * stiffness;
    }

    const FEMTree& tree;
    const BSplineBasis& basis;
    SystemOperator op;
    const PointInterpolationInfo* info;
    CrossDepthIntegrals integrals;
    int radius, width, slot_count, centre;
    std::vector<std::vector<const FEMTreeNode*>> byDepth;  // the unknowns of each depth
    std::vector<std::int32_t> local;                       // node index -> row in its depth, -1 for none
};

// The system of one depth: a fixed stencil of slot_count per row (same_depth_neighbors order).
struct Level
{
    int depth = 0;
    std::size_t rows = 0;
    std::vector<std::int32_t> cols;  // rows * slot_count, -1 for none
    std::vector<double> vals;
    std::vector<double> b, x;
    std::vector<std::vector<std::int32_t>> colours;
    // The level's functions at every interpolation point: rows and values.
    std::vector<std::size_t> pointStart;
    std::vector<std::pair<std::int32_t, double>> pointRows;
};

void build_level(const Context& c, int depth, Level& level)
{
    const std::vector<const FEMTreeNode*>& nodes = c.nodes(depth);
    level.depth = depth;
    level.rows = nodes.size();
    level.cols.assign(level.rows * std::size_t(c.slot_count), -1);
    level.vals.assign(level.rows * std::size_t(c.slot_count), 0.0);
    std::vector<NeighborKey> keys(ThreadPool::num_threads());
    ThreadPool::Parallel_for(0, level.rows, [&](unsigned thread, std::size_t r) {
        const FEMTreeNode* around[125];
        same_depth_neighbors(*nodes[r], c.radius, keys[thread], around);
        int d, o[3];
        c.tree.depth_and_offset(*nodes[r], d, o);
        double t[3 * 5 * 4];
        c.axis_integrals(*nodes[r], d, o, c.radius, t);
        for (int s = 0; s < c.slot_count; ++s)
            if (around[s] && c.row(*around[s]) >= 0)
            {
                level.cols[r * std::size_t(c.slot_count) + std::size_t(s)] = c.row(*around[s]);
                level.vals[r * std::size_t(c.slot_count) + std::size_t(s)] =
                    c.entry(t, c.width, s % c.width, (s / c.width) % c.width, s / (c.width * c.width));
            }
    });

    level.pointStart.clear();
    level.pointRows.clear();
    if (c.info)
    {
        // The level's functions at every point, in point order (serial: cheap per point).
        NeighborKey key;
        const FEMTreeNode* fn[27];
        double fv[27];
        const auto& points = c.info->points();
        level.pointStart.reserve(points.size() + 1);
        std::vector<std::uint32_t> cellColour(points.size(), 0);
        std::vector<node_index_type> cellIndex(points.size(), -1);
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            level.pointStart.push_back(level.pointRows.size());
            const PointInterpolationInfo::Entry& pt = points[i];
            const FEMTreeNode* cell = nullptr;
            if (!point_functions(c.tree, c.basis, *pt.node, pt.position, depth, key, fn, fv, &cell))
                continue;
            for (int k = 0; k < 27; ++k)
                if (fn[k] && c.row(*fn[k]) >= 0)
                    level.pointRows.emplace_back(c.row(*fn[k]), fv[k]);
            // The functions of a point sit on the 3 x 3 x 3 nodes around its cell: cells of one
            // colour (offsets modulo 3) touch disjoint rows.
            cellColour[i] = (cell->offset[0] % 3u) + 3u * (cell->offset[1] % 3u) + 9u * (cell->offset[2] % 3u);
            cellIndex[i] = cell->nodeIndex;
        }
        level.pointStart.push_back(level.pointRows.size());

        // The screening products of every pair of a point's functions, colour by colour: the
        // cells of one colour go to the pool, the points of one cell to one thread in increasing
        // order, so every row adds its terms in the same order whatever the threads.
        std::vector<std::vector<std::uint32_t>> byColour(27);
        for (std::size_t i = 0; i < points.size(); ++i)
            if (level.pointStart[i + 1] > level.pointStart[i])
                byColour[cellColour[i]].push_back(std::uint32_t(i));
        std::vector<std::uint32_t>().swap(cellColour);
        const std::vector<const FEMTreeNode*>& rowNodes = c.nodes(depth);
        for (std::vector<std::uint32_t>& list : byColour)
        {
            std::stable_sort(list.begin(), list.end(), [&](std::uint32_t a, std::uint32_t b) {
                return cellIndex[a] < cellIndex[b];
            });
            std::vector<std::size_t> groups;
            for (std::size_t k = 0; k < list.size(); ++k)
                if (k == 0 || cellIndex[list[k]] != cellIndex[list[k - 1]])
                    groups.push_back(k);
            groups.push_back(list.size());
            ThreadPool::Parallel_for(0, groups.size() - 1, [&](unsigned, std::size_t g) {
                for (std::size_t k = groups[g]; k < groups[g + 1]; ++k)
                {
                    const std::size_t i = list[k];
                    const PointInterpolationInfo::Entry& pt = points[i];
                    const std::size_t first = level.pointStart[i];
                    const int count = int(level.pointStart[i + 1] - first);
                    for (int a = 0; a < count; ++a)
                    {
                        const auto& ra = level.pointRows[first + std::size_t(a)];
                        const FEMTreeNode& na = *rowNodes[std::size_t(ra.first)];
                        for (int b = 0; b < count; ++b)
                        {
                            const auto& rb = level.pointRows[first + std::size_t(b)];
                            const FEMTreeNode& nb = *rowNodes[std::size_t(rb.first)];
                            int slot = 0, scale = 1;
                            bool inside = true;
                            for (int d = 0; d < 3; ++d)
                            {
                                const int diff = int(nb.offset[d]) - int(na.offset[d]);
                                inside = inside && std::abs(diff) <= c.radius;
                                slot += (diff + c.radius) * scale;
                                scale *= c.width;
                            }
                            if (!inside)
                                continue;
                            level.vals[std::size_t(ra.first) * std::size_t(c.slot_count) + std::size_t(slot)] +=
                                c.info->system(pt, rb.second) * ra.second;
                        }
                    }
                }
            });
        }
    }

    const int m = c.radius + 1;
    level.colours.assign(std::size_t(m * m * m), {});
    for (std::size_t r = 0; r < level.rows; ++r)
    {
        const FEMTreeNode& n = *nodes[r];
        const int colour = int(n.offset[0] % unsigned(m)) + m * int(n.offset[1] % unsigned(m)) +
                           m * m * int(n.offset[2] % unsigned(m));
        level.colours[std::size_t(colour)].push_back(std::int32_t(r));
    }
    level.b.assign(level.rows, 0.0);
    level.x.assign(level.rows, 0.0);
}

// Rows up to this count are handled on the calling thread: a sweep over them takes less than
// starting a pool loop costs on a busy machine.
constexpr std::size_t kSerialRows = std::size_t(1) << 17;

// f(i) for i in [0, count): on the pool, or on the calling thread for small counts. The result
// is the same either way (every i writes its own entries).
template <class F>
void for_rows(std::size_t count, F&& f)
{
    if (count < kSerialRows)
        for (std::size_t i = 0; i < count; ++i)
            f(i);
    else
        ThreadPool::Parallel_for(0, count, [&f](unsigned, std::size_t i) { f(i); });
}

double row_residual(const Context& c, const Level& level, std::size_t r)
{
    double sum = level.b[r];
    const std::size_t base = r * std::size_t(c.slot_count);
    for (int s = 0; s < c.slot_count; ++s)
        if (level.cols[base + std::size_t(s)] >= 0)
            sum -= level.vals[base + std::size_t(s)] * level.x[std::size_t(level.cols[base + std::size_t(s)])];
    return sum;
}

double residual_norm(const Context& c, const Level& level)
{
    std::vector<double> r(level.rows);
    for_rows(level.rows, [&](std::size_t i) { r[i] = row_residual(c, level, i); });
    double sum = 0.0;
    for (double v : r)
        sum += v * v;
    return std::sqrt(sum);
}

double norm(const std::vector<double>& v)
{
    double sum = 0.0;
    for (double e : v)
        sum += e * e;
    return std::sqrt(sum);
}

// Gauss–Seidel sweeps colour by colour; rows of one colour are independent.
void relax(const Context& c, Level& level, int sweeps)
{
    for (int s = 0; s < sweeps; ++s)
    {
        RunControl::throw_if_cancelled();
        for (const std::vector<std::int32_t>& rows : level.colours)
            for_rows(rows.size(), [&](std::size_t i) {
                const std::size_t r = std::size_t(rows[i]);
                const double diagonal = level.vals[r * std::size_t(c.slot_count) + std::size_t(c.centre)];
                if (!(diagonal > 0.0))
                    return;
                level.x[r] += row_residual(c, level, r) / diagonal;
            });
    }
}

RowMatrix to_matrix(const Context& c, const Level& level)
{
    std::vector<Eigen::Triplet<double>> triplets;
    triplets.reserve(level.rows * std::size_t(c.slot_count));
    for (std::size_t r = 0; r < level.rows; ++r)
        for (int s = 0; s < c.slot_count; ++s)
        {
            const std::size_t k = r * std::size_t(c.slot_count) + std::size_t(s);
            if (level.cols[k] >= 0 && level.vals[k] != 0.0)
                triplets.emplace_back(int(r), level.cols[k], level.vals[k]);
        }
    RowMatrix m(Eigen::Index(level.rows), Eigen::Index(level.rows));
    m.setFromTriplets(triplets.begin(), triplets.end());
    return m;
}

// Prolongation from the complete grid of depth - 1 to that of depth (rows: depth).
ColMatrix prolongation(const Context& c, int depth)
{
    const std::vector<const FEMTreeNode*>& fine = c.nodes(depth);
    const std::vector<const FEMTreeNode*>& coarse = c.nodes(depth - 1);
    // Offsets 0 to 2^depth: the functions on the upper faces live one cell beyond the cube.
    const std::int64_t res = (std::int64_t(1) << depth) + 1;
    const auto key = [res](std::int64_t x, std::int64_t y, std::int64_t z) { return std::uint64_t(x + res * (y + res * z)); };
    std::unordered_map<std::uint64_t, std::int32_t> rowOf;
    rowOf.reserve(fine.size());
    for (std::size_t r = 0; r < fine.size(); ++r)
        rowOf.emplace(key(fine[r]->offset[0], fine[r]->offset[1], fine[r]->offset[2]), std::int32_t(r));
    std::vector<Eigen::Triplet<double>> triplets;
    for (std::size_t j = 0; j < coarse.size(); ++j)
    {
        BSplineBasis::Prolongation p[3];
        for (int d = 0; d < 3; ++d)
            p[d] = c.basis.prolongation(depth - 1, int(coarse[j]->offset[d]));
        for (std::size_t z = 0; z < p[2].weights.size(); ++z)
            for (std::size_t y = 0; y < p[1].weights.size(); ++y)
                for (std::size_t x = 0; x < p[0].weights.size(); ++x)
                {
                    const double w = p[0].weights[x] * p[1].weights[y] * p[2].weights[z];
                    const std::int64_t o[3] = {p[0].first + std::int64_t(x), p[1].first + std::int64_t(y),
                                               p[2].first + std::int64_t(z)};
                    if (w == 0.0 || o[0] < 0 || o[1] < 0 || o[2] < 0 || o[0] >= res || o[1] >= res || o[2] >= res)
                        continue;
                    const auto it = rowOf.find(key(o[0], o[1], o[2]));
                    if (it != rowOf.end())
                        triplets.emplace_back(it->second, int(j), w);
                }
    }
    ColMatrix m(Eigen::Index(fine.size()), Eigen::Index(coarse.size()));
    m.setFromTriplets(triplets.begin(), triplets.end());
    return m;
}

void gauss_seidel(const RowMatrix& a, const Eigen::VectorXd& b, Eigen::VectorXd& x, int sweeps)
{
    for (int s = 0; s < sweeps; ++s)
    {
        RunControl::throw_if_cancelled();
        for (Eigen::Index r = 0; r < a.outerSize(); ++r)
        {
            double sum = b[r], diagonal = 0.0;
            for (RowMatrix::InnerIterator it(a, r); it; ++it)
                if (it.col() == r)
                    diagonal = it.value();
                else
                    sum -= it.value() * x[it.col()];
            if (diagonal > 0.0)
                x[r] = sum / diagonal;
        }
    }
}

void conjugate_gradients(const RowMatrix& a, const Eigen::VectorXd& b, Eigen::VectorXd& x, double accuracy)
{
    if (a.rows() == 0 || b.norm() == 0.0)
        return;
    const ColMatrix m = a;
    Eigen::ConjugateGradient<ColMatrix, Eigen::Lower | Eigen::Upper> cg;
    cg.setTolerance(accuracy);
    cg.setMaxIterations(std::max<Eigen::Index>(100, 4 * a.rows()));
    cg.compute(m);
    x = cg.solveWithGuess(b, x);
}

// Regular multigrid over the complete grids [coarsest, top]: matrices[l] and the
// prolongations into l from l - 1.
struct RegularHierarchy
{
    int coarsest = 0;
    std::vector<RowMatrix> matrices;
    std::vector<ColMatrix> prolongations;
};

void v_cycle(const RegularHierarchy& h, int l, const Eigen::VectorXd& b, Eigen::VectorXd& x, int sweeps, double accuracy)
{
    const RowMatrix& a = h.matrices[std::size_t(l)];
    if (l == h.coarsest)
    {
        conjugate_gradients(a, b, x, accuracy);
        return;
    }
    gauss_seidel(a, b, x, sweeps);
    const ColMatrix& p = h.prolongations[std::size_t(l)];
    const Eigen::VectorXd r = b - a * x;
    const Eigen::VectorXd rc = p.transpose() * r;
    Eigen::VectorXd ec = Eigen::VectorXd::Zero(p.cols());
    v_cycle(h, l - 1, rc, ec, sweeps, accuracy);
    x += p * ec;
    gauss_seidel(a, b, x, sweeps);
}

void solve_base(const Context& c, Level& level, const SolverSettings& settings, int cycle)
{
    RegularHierarchy h;
    const int top = level.depth;
    h.matrices.resize(std::size_t(top + 1));
    h.prolongations.resize(std::size_t(top + 1));
    h.matrices[std::size_t(top)] = to_matrix(c, level);
    h.coarsest = top;
    for (int l = top; l > 0 && !c.nodes(l - 1).empty(); --l)
    {
        h.prolongations[std::size_t(l)] = prolongation(c, l);
        const ColMatrix& p = h.prolongations[std::size_t(l)];
        const ColMatrix a = h.matrices[std::size_t(l)];
        ColMatrix coarse = ColMatrix(p.transpose()) * a * p;
        coarse.prune(0.0);
        h.matrices[std::size_t(l - 1)] = coarse;
        h.coarsest = l - 1;
    }
    Eigen::VectorXd b = Eigen::Map<const Eigen::VectorXd>(level.b.data(), Eigen::Index(level.rows));
    Eigen::VectorXd x = Eigen::VectorXd::Zero(Eigen::Index(level.rows));
    const int sweeps = settings.iterations(cycle, true, top);
    for (int v = 0; v < std::max(settings.baseVCycles, 1); ++v)
    {
        RunControl::throw_if_cancelled();
        v_cycle(h, top, b, x, sweeps, settings.cgAccuracy);
    }
    for (std::size_t r = 0; r < level.rows; ++r)
        level.x[r] = x[Eigen::Index(r)];
}

// One coarse-to-fine pass for the right-hand side rhs (node indexed): adds the pass's
// coefficients to `solution` (node indexed).
void cascadic_pass(const Context& c, const std::vector<double>& rhs, std::vector<double>& solution, int baseDepth,
                   int maxDepth, const SolverSettings& settings, int cycle, std::vector<SolverLevelReport>* reports)
{
    // The coarser depths' part of the solution at every interpolation point.
    std::vector<double> pointValues(c.info ? c.info->points().size() : 0, 0.0);
    std::vector<NeighborKey> keys(ThreadPool::num_threads());
    for (int depth = baseDepth; depth <= maxDepth; ++depth)
    {
        RunControl::throw_if_cancelled();
        const double start = wall_time();
        Level level;
        build_level(c, depth, level);
        const double built = wall_time();
        const std::vector<const FEMTreeNode*>& nodes = c.nodes(depth);

        // Constraints less what the coarser depths of this pass already meet.
        ThreadPool::Parallel_for(0, level.rows, [&](unsigned thread, std::size_t r) {
            const FEMTreeNode& n = *nodes[r];
            double b = rhs[std::size_t(n.nodeIndex)];
            const FEMTreeNode* around[125];
            for (const FEMTreeNode* a = n.parent; a && c.tree.depth(*a) >= baseDepth; a = a->parent)
            {
                same_depth_neighbors(*a, 2, keys[thread], around);
                int da, oa[3];
                c.tree.depth_and_offset(*a, da, oa);
                double t[3 * 5 * 4];
                bool tableMade = false;
                for (int s = 0; s < 125; ++s)
                {
                    const FEMTreeNode* m = around[s];
                    if (!m || c.row(*m) < 0)
                        continue;
                    const double x = solution[std::size_t(m->nodeIndex)];
                    if (x == 0.0)
                        continue;
                    if (!tableMade)
                    {
                        c.axis_integrals(n, da, oa, 2, t);
                        tableMade = true;
                    }
                    b -= c.entry(t, 5, s % 5, (s / 5) % 5, s / 25) * x;
                }
            }
            level.b[r] = b;
        });
        if (c.info)
        {
            const auto& points = c.info->points();
            for (std::size_t i = 0; i < points.size(); ++i)
            {
                const double u = c.info->system(points[i], pointValues[i]);
                if (u != 0.0)
                    for (std::size_t k = level.pointStart[i]; k < level.pointStart[i + 1]; ++k)
                        level.b[std::size_t(level.pointRows[k].first)] -= u * level.pointRows[k].second;
            }
        }
        const double updated = wall_time();

        const double constraintNorm = norm(level.b);
        if (depth == baseDepth)
            solve_base(c, level, settings, cycle);
        else if (depth <= settings.cgDepth)
        {
            Eigen::VectorXd x = Eigen::VectorXd::Zero(Eigen::Index(level.rows));
            conjugate_gradients(to_matrix(c, level), Eigen::Map<const Eigen::VectorXd>(level.b.data(), Eigen::Index(level.rows)),
                                x, settings.cgAccuracy);
            for (std::size_t r = 0; r < level.rows; ++r)
                level.x[r] = x[Eigen::Index(r)];
        }
        else
            relax(c, level, settings.iterations(cycle, true, depth));
        const double residualNorm = residual_norm(c, level);

        for (std::size_t r = 0; r < level.rows; ++r)
            solution[std::size_t(nodes[r]->nodeIndex)] += level.x[r];
        if (c.info)
            for_rows(pointValues.size(), [&](std::size_t i) {
                double v = 0.0;
                for (std::size_t k = level.pointStart[i]; k < level.pointStart[i + 1]; ++k)
                    v += level.x[std::size_t(level.pointRows[k].first)] * level.pointRows[k].second;
                pointValues[i] += v;
            });
        const double end = wall_time();

        MemoryStats::sample();
        if (settings.verbose)
        {
            Messages::write("Cycle[%d] Depth[%2d/%d]:\tUpdated constraints / Got system / Solved in: %6.3f / %6.3f / %6.3f\t(%.3f MB)\tNodes: %llu\n",
                            cycle, depth, maxDepth, updated - built, built - start, end - updated,
                            MemoryStats::stage_peak_mb(), static_cast<unsigned long long>(level.rows));
            if (settings.showResidual)
                Messages::write("\t\tResidual: %g -> %g\n", constraintNorm, residualNorm);
        }
        if (reports)
            reports->push_back({cycle, depth, level.rows, constraintNorm, residualNorm, end - start});
        // The solve's share of its stage: the depths of the first pass (later cycles report nothing
        // new, as the fraction never goes back).
        RunControl::progress(Stage::Solve, 0.8 * double(depth - baseDepth + 1) / double(maxDepth - baseDepth + 1));
    }
}

}  // namespace

std::vector<double> ApplySystem(const FEMTree& tree, int signature, const SystemOperator& op,
                                const PointInterpolationInfo* interpolation, const std::vector<double>& x,
                                int minDepth, int maxDepth)
{
    const Context c(tree, signature, op, interpolation);
    std::vector<double> y(std::size_t(tree.node_count()), 0.0);
    std::vector<const FEMTreeNode*> nodes;
    for (int d = std::max(minDepth, 0); d <= maxDepth; ++d)
        nodes.insert(nodes.end(), c.nodes(d).begin(), c.nodes(d).end());
    std::vector<NeighborKey> keys(ThreadPool::num_threads());
    ThreadPool::Parallel_for(0, nodes.size(), [&](unsigned thread, std::size_t i) {
        const FEMTreeNode& n = *nodes[i];
        double sum = 0.0;
        for_each_overlapping_node(tree, n, std::max(minDepth, 0), maxDepth, keys[thread], [&](const FEMTreeNode& m) {
            if (c.row(m) >= 0 && tree.depth(m) >= minDepth && x[std::size_t(m.nodeIndex)] != 0.0)
                sum += c.entry(n, m) * x[std::size_t(m.nodeIndex)];
        });
        y[std::size_t(n.nodeIndex)] = sum;
    });
    if (interpolation)
    {
        NeighborKey key;
        const FEMTreeNode* fn[27];
        double fv[27];
        for (const PointInterpolationInfo::Entry& pt : interpolation->points())
        {
            double u = 0.0;
            for (int d = std::max(minDepth, 0); d <= maxDepth; ++d)
                if (point_functions(tree, c.basis, *pt.node, pt.position, d, key, fn, fv))
                    for (int k = 0; k < 27; ++k)
                        if (fn[k] && c.row(*fn[k]) >= 0)
                            u += fv[k] * x[std::size_t(fn[k]->nodeIndex)];
            const double s = interpolation->system(pt, u);
            for (int d = std::max(minDepth, 0); d <= maxDepth; ++d)
                if (point_functions(tree, c.basis, *pt.node, pt.position, d, key, fn, fv))
                    for (int k = 0; k < 27; ++k)
                        if (fn[k] && c.row(*fn[k]) >= 0)
                            y[std::size_t(fn[k]->nodeIndex)] += s * fv[k];
        }
    }
    return y;
}

DenseNodeData<float> SolveSystem(const FEMTree& tree, int signature, const SystemOperator& op,
                                 const DenseNodeData<float>& constraints, int maxSolveDepth,
                                 const SolverSettings& settings, const PointInterpolationInfo* interpolation,
                                 std::vector<SolverLevelReport>* reports)
{
    const int treeDepth = tree.max_depth();
    if (maxSolveDepth > treeDepth)
        PRKIT_ERROR(kFEMSolverModule, "SolveSystem", "Solver depth cannot exceed maximum depth: ", maxSolveDepth, " <= ",
                    treeDepth);
    if (constraints.size() != std::size_t(tree.node_count()))
        PRKIT_ERROR(kFEMSolverModule, "SolveSystem", "Constraints are the wrong size: ", constraints.size(),
                    " != ", tree.node_count());
    const Context c(tree, signature, op, interpolation);
    const int baseDepth = std::clamp(settings.baseDepth, 0, std::max(maxSolveDepth, 0));

    std::vector<double> solution(std::size_t(tree.node_count()), 0.0);
    std::vector<double> rhs(constraints.size());
    for (std::size_t i = 0; i < rhs.size(); ++i)
        rhs[i] = double(constraints[i]);
    for (int cycle = 0; cycle < std::max(settings.cycles, 1); ++cycle)
    {
        if (cycle > 0)
        {
            const std::vector<double> ax = ApplySystem(tree, signature, op, interpolation, solution, baseDepth, maxSolveDepth);
            for (std::size_t i = 0; i < rhs.size(); ++i)
                rhs[i] = double(constraints[i]) - ax[i];
        }
        std::vector<double> correction(solution.size(), 0.0);
        cascadic_pass(c, rhs, correction, baseDepth, maxSolveDepth, settings, cycle, reports);
        for (std::size_t i = 0; i < solution.size(); ++i)
            solution[i] += correction[i];
    }
    DenseNodeData<float> result(solution.size());
    for (std::size_t i = 0; i < solution.size(); ++i)
        result[i] = float(solution[i]);
    return result;
}

}  // namespace Xol::prkit
