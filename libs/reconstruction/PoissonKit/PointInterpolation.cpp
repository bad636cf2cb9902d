#include "PoissonKit/PointInterpolation.h"

#include "PoissonKit/BSplineData.h"
#include "PoissonKit/DensityEstimator.h"
#include "PoissonKit/FEMStencils.h"
#include "PoissonKit/HugePages.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/MultigridFinalizer.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>

namespace Xol::prkit {

namespace {

bool usable(const NodeAndPointSample<float>& s) { return s.node && s.sample.weight > 0.f; }

}  // namespace

std::unique_ptr<PointInterpolationInfo> PointInterpolationInfo::approximate(
    const FEMTree& tree, const std::vector<NodeAndPointSample<float>>& samples, ConstraintDual constraintDual,
    SystemDual systemDual, bool weighted, int adaptiveExponent)
{
    std::unique_ptr<PointInterpolationInfo> info(
        new PointInterpolationInfo(constraintDual, systemDual, false, adaptiveExponent, tree));
    // The intake merged the samples of a finest node into one: one point per sample.
    std::size_t count = 0;
    for (const NodeAndPointSample<float>& s : samples)
        count += usable(s);
    info->m_points.reserve(count);
    for (const NodeAndPointSample<float>& s : samples)
    {
        if (!usable(s))
            continue;
        Entry p;
        p.node = s.node;
        p.position = s.sample.data / s.sample.weight;
        p.weight = weighted ? s.sample.weight : 1.f;
        info->m_points.push_back(p);
    }
    return info;
}

std::unique_ptr<PointInterpolationInfo> PointInterpolationInfo::exact(const FEMTree& tree,
                                                                       const std::vector<NodeAndPointSample<float>>& samples,
                                                                       ConstraintDual constraintDual,
                                                                       SystemDual systemDual, bool weighted,
                                                                       bool clampToCell)
{
    std::unique_ptr<PointInterpolationInfo> info(
        new PointInterpolationInfo(constraintDual, systemDual, true, 1, tree));
    for (const NodeAndPointSample<float>& s : samples)
    {
        if (!usable(s))
            continue;
        Entry p;
        p.node = s.node;
        p.position = s.sample.data / s.sample.weight;
        if (clampToCell)
        {
            double centre[3], width;
            tree.centre_and_width(*s.node, centre, width);
            for (int d = 0; d < 3; ++d)
                p.position[d] = float(std::clamp(double(p.position[d]), centre[d] - width / 2, centre[d] + width / 2));
        }
        p.weight = weighted ? s.sample.weight : 1.f;
        info->m_points.push_back(p);
    }
    return info;
}

namespace {

// point_functions with the look-up of the nodes around a cell as `around(cell, nodes)`.
template <class Around>
bool point_functions_with(const FEMTree& tree, const BSplineBasis& basis, const FEMTreeNode& from,
                          const Point<float, 3>& p, int depth, Around&& around, const FEMTreeNode* nodes[27],
                          double values[27], const FEMTreeNode** cellOut)
{
    const FEMTreeNode* cell = &from;
    while (cell->parent && tree.depth(*cell) > depth)
        cell = cell->parent;
    while (tree.depth(*cell) < depth)
    {
        if (!cell->children)
            return false;
        double centre[3], width;
        tree.centre_and_width(*cell, centre, width);
        cell = cell->children + child_index_of(p, centre);
    }
    if (tree.depth(*cell) != depth)
        return false;
    if (cellOut)
        *cellOut = cell;
    around(*cell, nodes);
    double v[3][3], g[3];
    for (int d = 0; d < 3; ++d)
        basis.evaluate_around(depth, int(cell->offset[d]), double(p[d]), v[d], g);
    for (int z = 0; z < 3; ++z)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
            {
                const int i = x + 3 * y + 9 * z;
                values[i] = v[0][x] * v[1][y] * v[2][z];
                if (!nodes[i] || is_ghost(*nodes[i]) || values[i] == 0.0)
                {
                    nodes[i] = nullptr;
                    values[i] = 0.0;
                }
            }
    return true;
}

}  // namespace

bool point_functions(const FEMTree& tree, const BSplineBasis& basis, const FEMTreeNode& from,
                     const Point<float, 3>& p, int depth, NeighborKey& key, const FEMTreeNode* nodes[27],
                     double values[27], const FEMTreeNode** cellOut)
{
    return point_functions_with(
        tree, basis, from, p, depth,
        [&key](const FEMTreeNode& cell, const FEMTreeNode* out[27]) { same_depth_neighbors(cell, 1, key, out); },
        nodes, values, cellOut);
}

bool point_functions(const FEMTree& tree, const BSplineBasis& basis, const FEMTreeNode& from,
                     const Point<float, 3>& p, int depth, NeighborFinder& finder, const FEMTreeNode* nodes[27],
                     double values[27], const FEMTreeNode** cellOut)
{
    return point_functions_with(
        tree, basis, from, p, depth,
        [&finder](const FEMTreeNode& cell, const FEMTreeNode* out[27]) {
            const Neighbors& n = finder.get(cell);
            for (int z = 0; z < 3; ++z)
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 3; ++x)
                        out[x + 3 * y + 9 * z] = n.n[x][y][z];
        },
        nodes, values, cellOut);
}

void AddInterpolationConstraints(const FEMTree& tree, int signature, const PointInterpolationInfo& info,
                                 DenseNodeData<float>& constraints, int maxDepth)
{
    const BSplineBasis& basis = BSplineBasis::get(signature);
    if (constraints.size() < std::size_t(tree.node_count()))
        PRKIT_ERROR("Libs/PoissonKit/PointInterpolation", "AddInterpolationConstraints",
                    "Constraints smaller than the tree: ", constraints.size(), " < ", tree.node_count());
    const std::vector<PointInterpolationInfo::Entry>& points = info.points();
    if (maxDepth < 0 || points.empty())
        return;

    // Each point's cell at every depth is found from its cell of the depth below (climbing one
    // depth at a time), the nodes around every distinct cell are looked up once, cells in
    // depth-first order, and kept in a row per cell. Then each task takes one depth and one
    // slab of x offsets at that depth and adds to the nodes of that slab only, going through the
    // points in order: every node receives its terms in point order whatever the number of
    // threads. A point's functions lie within one cell of its cell, so a task skips points whose
    // cell lies farther from its slab.
    constexpr std::uint32_t kNone = UINT32_MAX;
    struct CellRow
    {
        std::uint32_t offset[3];
        std::uint32_t node[27];  // node index, kNone for no node or a ghost
    };
    const std::size_t count = points.size();
    const unsigned threads = std::max(1u, ThreadPool::num_threads());
    const std::size_t depths = std::size_t(maxDepth) + 1;
    // Per depth and point: the cell's node index, then its row.
    std::vector<std::vector<std::uint32_t>> rowAt(depths, std::vector<std::uint32_t>(count, kNone));
    // The cells, marked as they are found; a cell's row is its rank among them.
    MarkedNodes marked(std::size_t(tree.node_count()));
    // Made on the pool's threads: mapped, so freeing them gives the memory back.
    std::vector<MappedVector<const FEMTreeNode*>> found(threads);
    ThreadPool::Parallel_for(0, count, [&](unsigned t, std::size_t i) {
        const FEMTreeNode* cursor = points[i].node;
        for (int d = maxDepth; d >= 0; --d)
        {
            const FEMTreeNode* c = cursor;
            while (c->parent && tree.depth(*c) > d)
                c = c->parent;
            cursor = c;
            while (c && tree.depth(*c) < d)
            {
                if (!c->children)
                {
                    c = nullptr;
                    break;
                }
                double centre[3], width;
                tree.centre_and_width(*c, centre, width);
                c = c->children + child_index_of(points[i].position, centre);
            }
            if (!c || tree.depth(*c) != d)
                continue;
            rowAt[std::size_t(d)][i] = std::uint32_t(c->nodeIndex);
            if (marked.mark(std::size_t(c->nodeIndex)))
                found[t].push_back(c);
        }
    });
    RunControl::throw_if_cancelled();
    marked.count();
    std::vector<const FEMTreeNode*> cells = marked_nodes_in_index_order(found, marked);
    // Left uninitialised: the loop below writes every field of every row.
    std::unique_ptr<CellRow[]> rows(new CellRow[cells.size()]);
    {
        std::vector<NeighborKey> keys(threads);
        ThreadPool::Parallel_for(0, cells.size(), [&](unsigned t, std::size_t k) {
            const FEMTreeNode& c = *cells[k];
            CellRow& row = rows[k];
            for (int a = 0; a < 3; ++a)
                row.offset[a] = c.offset[a];
            const FEMTreeNode* around[27];
            same_depth_neighbors(c, 1, keys[t], around);
            for (int s = 0; s < 27; ++s)
                row.node[s] = around[s] && !is_ghost(*around[s]) ? std::uint32_t(around[s]->nodeIndex) : kNone;
        }, ThreadPool::Schedule::Static, std::max<std::size_t>(256, cells.size() / (std::size_t(threads) * 4) + 1));
    }
    std::vector<const FEMTreeNode*>().swap(cells);
    // The x offset and depth of every point's node, for a scan without tree look-ups.
    struct CellOfPoint
    {
        std::uint32_t x;
        std::int32_t depth;
    };
    std::vector<CellOfPoint> pointCells(count);
    // The points per depth and x offset of their cells.
    SlabWork work(threads, 0, maxDepth);
    ThreadPool::Parallel_for(0, count, [&](unsigned t, std::size_t i) {
        for (std::size_t d = 0; d < depths; ++d)
            if (std::uint32_t& r = rowAt[d][i]; r != kNone)
            {
                r = marked.rank(r);
                work.add(t, d, rows[r].offset[0]);
            }
        pointCells[i] = {points[i].node->offset[0], tree.depth(*points[i].node)};
    });
    marked = MarkedNodes(0);
    RunControl::throw_if_cancelled();

    const std::vector<SlabTask> tasks = slab_tasks(0, maxDepth, int(threads) * 2, work.total());
    ThreadPool::Parallel_for(0, tasks.size(), [&](unsigned, std::size_t t) {
        const SlabTask task = tasks[t];
        const std::vector<std::uint32_t>& rowOfPoint = rowAt[std::size_t(task.depth)];
        for (std::size_t i = 0; i < count; ++i)
        {
            if ((i & 0xffff) == 0xffff)
                RunControl::throw_if_cancelled();
            const std::uint32_t r = rowOfPoint[i];
            if (r == kNone)
                continue;
            const CellOfPoint c = pointCells[i];
            if (c.depth >= task.depth)
            {
                const std::int64_t cx = std::int64_t(std::uint64_t(c.x) >> (c.depth - task.depth));
                if (cx + 1 < task.lo || cx - 1 >= task.hi)
                    continue;
            }
            const CellRow& row = rows[r];
            const std::int64_t x = std::int64_t(row.offset[0]);
            const PointInterpolationInfo::Entry& pt = points[i];
            double v[3][3], g[3];
            for (int a = 0; a < 3; ++a)
                basis.evaluate_around(task.depth, int(row.offset[a]), double(pt.position[a]), v[a], g);
            const double value = info.constraint(pt, task.depth);
            for (int z = 0; z < 3; ++z)
                for (int y = 0; y < 3; ++y)
                    for (int k = 0; k < 3; ++k)
                    {
                        const std::uint32_t n = row.node[k + 3 * y + 9 * z];
                        if (n == kNone)
                            continue;
                        const std::int64_t nx = x + k - 1;
                        if (nx < task.lo || nx >= task.hi)
                            continue;
                        const double w = v[0][k] * v[1][y] * v[2][z];
                        if (w == 0.0)
                            continue;
                        constraints[n] += float(value * w);
                    }
        }
    }, ThreadPool::Schedule::Dynamic, 1);
}

}  // namespace Xol::prkit
