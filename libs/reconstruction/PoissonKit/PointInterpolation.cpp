#include "PoissonKit/PointInterpolation.h"

#include "PoissonKit/BSplineData.h"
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

bool point_functions(const FEMTree& tree, const BSplineBasis& basis, const FEMTreeNode& from,
                     const Point<float, 3>& p, int depth, NeighborKey& key, const FEMTreeNode* nodes[27],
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
    same_depth_neighbors(*cell, 1, key, nodes);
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

void AddInterpolationConstraints(const FEMTree& tree, int signature, const PointInterpolationInfo& info,
                                 DenseNodeData<float>& constraints, int maxDepth)
{
    const BSplineBasis& basis = BSplineBasis::get(signature);
    if (constraints.size() < std::size_t(tree.node_count()))
        PRKIT_ERROR("Libs/PoissonKit/PointInterpolation", "AddInterpolationConstraints",
                    "Constraints smaller than the tree: ", constraints.size(), " < ", tree.node_count());
    const std::vector<PointInterpolationInfo::Entry>& points = info.points();
    // One depth per task: every task writes the nodes of its own depth only.
    ThreadPool::Parallel_for(0, std::size_t(std::max(maxDepth + 1, 0)), [&](unsigned, std::size_t depth) {
        NeighborKey key;
        const FEMTreeNode* nodes[27];
        double values[27];
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            if ((i & 0xffff) == 0xffff)
                RunControl::throw_if_cancelled();
            const PointInterpolationInfo::Entry& pt = points[i];
            if (!point_functions(tree, basis, *pt.node, pt.position, int(depth), key, nodes, values))
                continue;
            const double c = info.constraint(pt);
            for (int k = 0; k < 27; ++k)
                if (nodes[k])
                    constraints[std::size_t(nodes[k]->nodeIndex)] += float(c * values[k]);
        }
    }, ThreadPool::Schedule::Dynamic, 1);
}

}  // namespace Xol::prkit
