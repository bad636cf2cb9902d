#include "PoissonKit/PointInterpolation.h"

#include "PoissonKit/BSplineData.h"
#include "PoissonKit/DensityEstimator.h"
#include "PoissonKit/FEMStencils.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/MultigridFinalizer.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace Xol::prkit {

namespace {

bool usable(const NodeAndPointSample<float>& s) { return s.node && s.sample.weight > 0.f; }

}  // namespace

std::unique_ptr<PointInterpolationInfo> PointInterpolationInfo::approximate(
    const FEMTree& tree, const std::vector<NodeAndPointSample<float>>& samples, ConstraintDual constraintDual,
    SystemDual systemDual, bool weighted, int levels)
{
    std::unique_ptr<PointInterpolationInfo> info(new PointInterpolationInfo(constraintDual, systemDual, false));
    struct Merged
    {
        const FEMTreeNode* node;
        double sum[3];
        double weight;
    };
    std::vector<Merged> merged;
    std::unordered_map<const FEMTreeNode*, std::size_t> entry;
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const NodeAndPointSample<float>& s = samples[i];
        if (!usable(s))
            continue;
        const FEMTreeNode* node = s.node;
        for (int l = 1; l < levels && node->parent && tree.depth(*node->parent) >= 0; ++l)
            node = node->parent;
        auto [it, added] = entry.try_emplace(node, merged.size());
        if (added)
            merged.push_back({node, {0.0, 0.0, 0.0}, 0.0});
        Merged& m = merged[it->second];
        for (int d = 0; d < 3; ++d)
            m.sum[d] += double(s.sample.data[d]);
        m.weight += double(s.sample.weight);
    }
    info->m_points.reserve(merged.size());
    for (const Merged& m : merged)
    {
        Entry p;
        p.node = m.node;
        for (int d = 0; d < 3; ++d)
            p.position[d] = float(m.sum[d] / m.weight);
        p.weight = weighted ? float(m.weight) : 1.f;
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
    std::unique_ptr<PointInterpolationInfo> info(new PointInterpolationInfo(constraintDual, systemDual, true));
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

    // Each task takes one depth and one slab of x offsets at that depth, and adds to the nodes of
    // that slab only, going through the points in order: every node receives its terms in point
    // order whatever the number of threads. A point's functions lie within one cell of its cell
    // at that depth, so a task skips points whose cell lies farther from its slab. The x offset
    // and depth of every point's node are copied out first for a scan without tree look-ups.
    struct CellOfPoint
    {
        std::uint32_t x;
        std::int32_t depth;
    };
    std::vector<CellOfPoint> cells(points.size());
    ThreadPool::Parallel_for(0, points.size(), [&](unsigned, std::size_t i) {
        cells[i] = {points[i].node->offset[0], tree.depth(*points[i].node)};
    });
    const std::vector<SlabTask> tasks = slab_tasks(0, maxDepth, int(std::max(1u, ThreadPool::num_threads())) * 2);
    ThreadPool::Parallel_for(0, tasks.size(), [&](unsigned, std::size_t t) {
        const SlabTask task = tasks[t];
        NeighborFinder finder;
        const FEMTreeNode* nodes[27];
        double values[27];
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            if ((i & 0xffff) == 0xffff)
                RunControl::throw_if_cancelled();
            const CellOfPoint c = cells[i];
            if (c.depth >= task.depth)
            {
                const std::int64_t x = std::int64_t(std::uint64_t(c.x) >> (c.depth - task.depth));
                if (x + 1 < task.lo || x - 1 >= task.hi)
                    continue;
            }
            const PointInterpolationInfo::Entry& pt = points[i];
            if (!point_functions(tree, basis, *pt.node, pt.position, task.depth, finder, nodes, values))
                continue;
            const double v = info.constraint(pt);
            for (int k = 0; k < 27; ++k)
                if (nodes[k] && std::int64_t(nodes[k]->offset[0]) >= task.lo && std::int64_t(nodes[k]->offset[0]) < task.hi)
                    constraints[std::size_t(nodes[k]->nodeIndex)] += float(v * values[k]);
        }
    }, ThreadPool::Schedule::Dynamic, 1);
}

}  // namespace Xol::prkit
