#include "PoissonKit/MultigridFinalizer.h"

#include "PoissonKit/DensityEstimator.h"
#include "PoissonKit/HugePages.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"
#include "PoissonKit/Timing.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace Xol::prkit {

namespace {

constexpr const char* kMultigridFinalizerModule = "Libs/PoissonKit/MultigridFinalizer";

void complete_to(FEMTree& tree, FEMTreeNode& node, int fullDepth)
{
    if (tree.depth(node) >= fullDepth)
        return;
    tree.init_children(node);
    for (int c = 0; c < 8; ++c)
        complete_to(tree, node.children[c], fullDepth);
}

// In a padded tree: the cells just beyond the unit cube's upper faces (offsets at most 2^d on
// every axis), completed like the cube, so the functions centred on those faces have nodes.
void complete_faces_to(FEMTree& tree, FEMTreeNode& node, int fullDepth)
{
    int d, o[3];
    tree.depth_and_offset(node, d, o);
    for (int k = 0; k < 3; ++k)
        if (o[k] > (1 << std::max(d, 0)))
            return;
    if (d >= fullDepth)
        return;
    tree.init_children(node);
    for (int c = 0; c < 8; ++c)
        complete_faces_to(tree, node.children[c], fullDepth);
}

// The nodes in depth-first order: the subtrees of a cut are walked on the pool, once to count
// their nodes and once to write them in place of their roots.
struct DepthFirstNodes
{
    MappedVector<FEMTreeNode*> nodes;
    // Per subtree of the cut: its first position in `nodes` and its node count.
    std::vector<std::size_t> starts, counts;
    // The positions in `nodes` of the nodes above the cut, in order.
    std::vector<std::size_t> above;
};

DepthFirstNodes depth_first(FEMTree& tree)
{
    const SubtreeCut cut = cut_into_subtrees(tree, true);
    DepthFirstNodes result;
    for (std::size_t e = 0; e < cut.order.size(); ++e)
        if (cut.root[e])
        {
            result.starts.push_back(cut.start[e]);
            result.counts.push_back(cut.start[e + 1] - cut.start[e]);
        }
        else
            result.above.push_back(cut.start[e]);
    result.nodes = MappedVector<FEMTreeNode*>(cut.nodes());
    MappedVector<FEMTreeNode*>& nodes = result.nodes;
    ThreadPool::Parallel_for(0, cut.order.size(), [&](unsigned, std::size_t e) {
        std::size_t k = cut.start[e];
        FEMTreeNode* top = cut.order[e];
        if (!cut.root[e])
            nodes[k] = top;
        else
            for (FEMTreeNode* n = top; n; n = next_node(*top, n))
                nodes[k++] = n;
    }, ThreadPool::Schedule::Dynamic, SubtreeCut::chunk_for(cut.order.size()));
    return result;
}

void flag_subtree(FEMTreeNode& node, std::uint8_t flag)
{
    for (FEMTreeNode* n = &node; n; n = next_node(node, n))
        n->flags |= flag;
}

// Makes the eight children of `node` and of every ancestor that is a ghost active (the ghosts'
// own children stay ghosts).
void activate(FEMTreeNode& firstChild)
{
    for (FEMTreeNode* m = &firstChild; m->parent && is_ghost(*m); m = m->parent)
        for (int c = 0; c < 8; ++c)
            m->parent->children[c].flags &= std::uint8_t(~kGhostFlag);
}

// The grading, finest depth first: for every active node of depth d + 1 the 3 x 3 x 3 nodes
// around its grandparent (depth d - 1) have active children, so a node's neighbours at every
// coarser depth reach well around its cell. The nodes of depth d made so are leaves and those of
// depth d - 1 join the next step.
// The nodes of depth `depth` below `from` (itself included) with a grandchild that is active,
// in depth-first order, walked through nodes with active children down to that depth only.
// With `roots`, the walk stops at the nodes of the cut's level above that depth: each goes to
// `roots` and leaves a null in `found` where its own nodes belong.
void nodes_with_active_grandchildren(const FEMTree& tree, FEMTreeNode& from, int depth,
                                     std::vector<FEMTreeNode*>& found, std::vector<FEMTreeNode*>* roots)
{
    std::vector<FEMTreeNode*> stack{&from};
    for (std::size_t popped = 1; !stack.empty(); ++popped)
    {
        if ((popped & 0xffff) == 0)
            RunControl::throw_if_cancelled();
        FEMTreeNode* n = stack.back();
        stack.pop_back();
        if (!n->children || is_ghost(n->children[0]))
            continue;
        if (tree.depth(*n) == depth)
        {
            for (int c = 0; c < 8; ++c)
                if (n->children[c].children && !is_ghost(n->children[c].children[0]))
                {
                    found.push_back(n);
                    break;
                }
            continue;
        }
        if (roots && n->level >= SubtreeCut::kLevel)
        {
            found.push_back(nullptr);
            roots->push_back(n);
            continue;
        }
        for (int c = 7; c >= 0; --c)
            stack.push_back(n->children + c);
    }
}

void grade(FEMTree& tree)
{
    NeighborKey key;
    for (int d = tree.max_depth() - 1; d >= 1; --d)
    {
        // The nodes of depth d - 1 with a grandchild that is active: the subtrees below the
        // cut's level walked on the pool, their lists put in place of their roots.
        std::vector<FEMTreeNode*> found, roots;
        nodes_with_active_grandchildren(tree, tree.spaceRoot(), d - 1, found, &roots);
        std::vector<std::vector<FEMTreeNode*>> below(roots.size());
        ThreadPool::Parallel_for(0, roots.size(), [&](unsigned, std::size_t r) {
            nodes_with_active_grandchildren(tree, *roots[r], d - 1, below[r], nullptr);
        }, ThreadPool::Schedule::Dynamic, SubtreeCut::chunk_for(roots.size()));
        std::vector<FEMTreeNode*> grandparents;
        for (std::size_t i = 0, r = 0; i < found.size(); ++i)
            if (found[i])
                grandparents.push_back(found[i]);
            else
            {
                grandparents.insert(grandparents.end(), below[r].begin(), below[r].end());
                ++r;
            }
        for (std::size_t i = 0; i < grandparents.size(); ++i)
        {
            if ((i & 0xffff) == 0xffff)
                RunControl::throw_if_cancelled();
            const Neighbors& around = key.get_grown_neighbors(*grandparents[i], tree);
            for (int x = 0; x < 3; ++x)
                for (int y = 0; y < 3; ++y)
                    for (int z = 0; z < 3; ++z)
                        if (FEMTreeNode* q = around.n[x][y][z])
                        {
                            if (!q->children)
                                tree.init_children(*q);
                            activate(*q->children);
                        }
        }
    }
}

}  // namespace

MultigridFinalization FinalizeForMultigrid(FEMTree& tree, int baseDepth, int fullDepth,
                                           const std::function<bool(const FEMTreeNode&)>& nodeHasData)
{
    if (baseDepth > fullDepth)
        PRKIT_ERROR(kMultigridFinalizerModule, "FinalizeForMultigrid", "Base depth cannot exceed full depth: ", baseDepth, " <= ", fullDepth);
    const node_index_type oldCount = tree.node_count();

    // Own data of the nodes that exist now (indices below oldCount), read on the pool; nodes
    // created from here on have indices at or above oldCount and no own data.
    complete_to(tree, tree.spaceRoot(), fullDepth);
    if (tree.padded())
        for (int c = 1; c < 8; ++c)
            complete_faces_to(tree, tree.spaceRoot().parent->children[c], fullDepth);
    DepthFirstNodes order = depth_first(tree);
    const MappedVector<FEMTreeNode*>& nodes = order.nodes;
    MappedVector<char> ownData(std::size_t(oldCount), 0);
    ThreadPool::Parallel_for(0, nodes.size(), [&](unsigned, std::size_t i) {
        const FEMTreeNode& n = *nodes[i];
        if (n.nodeIndex >= 0 && n.nodeIndex < oldCount)
            ownData[std::size_t(n.nodeIndex)] = nodeHasData(n) ? 1 : 0;
    });
    RunControl::throw_if_cancelled();

    // Data of a node or of any node below it: children follow their parent depth first, so each
    // subtree goes backwards on the pool, then the nodes above them. Indices of nodes created
    // after the start stay at or above oldCount: no own data.
    MappedVector<char> needed(std::size_t(tree.node_count()), 0);
    const auto find_needed = [&](const FEMTreeNode& n) {
        char data = n.nodeIndex < oldCount ? ownData[std::size_t(n.nodeIndex)] : 0;
        if (n.children)
            for (int c = 0; c < 8 && !data; ++c)
                data = needed[std::size_t(n.children[c].nodeIndex)];
        needed[std::size_t(n.nodeIndex)] = data;
    };
    ThreadPool::Parallel_for(0, order.starts.size(), [&](unsigned, std::size_t r) {
        for (std::size_t i = order.starts[r] + order.counts[r]; i-- > order.starts[r];)
            find_needed(*nodes[i]);
    }, ThreadPool::Schedule::Dynamic, SubtreeCut::chunk_for(order.starts.size()));
    for (std::size_t k = order.above.size(); k-- > 0;)
        find_needed(*nodes[order.above[k]]);
    ownData.release();

    // Flags: ghosts below the full depth where no child has data. A node flags nodes below it
    // only, so the nodes above the split level go first, then every subtree on its own (in
    // depth-first order, as one walk of the tree would take them).
    ThreadPool::Parallel_for(0, nodes.size(), [&](unsigned, std::size_t i) { nodes[i]->flags = 0; });
    const auto flag_ghosts = [&](FEMTreeNode& n) {
        if (!n.children || tree.depth(n) < fullDepth || is_ghost(n))
            return;
        bool any = false;
        for (int c = 0; c < 8 && !any; ++c)
            any = needed[std::size_t(n.children[c].nodeIndex)] != 0;
        if (!any)
            for (int c = 0; c < 8; ++c)
                flag_subtree(n.children[c], kGhostFlag);
    };
    for (const std::size_t k : order.above)
        flag_ghosts(*nodes[k]);
    ThreadPool::Parallel_for(0, order.starts.size(), [&](unsigned, std::size_t r) {
        for (std::size_t i = order.starts[r]; i < order.starts[r] + order.counts[r]; ++i)
            flag_ghosts(*nodes[i]);
    }, ThreadPool::Schedule::Dynamic, SubtreeCut::chunk_for(order.starts.size()));
    needed.release();
    order.nodes.release();
    grade(tree);

    // Renumbering.
    MultigridFinalization result;
    result.newIndex.assign(std::size_t(tree.node_count()), -1);
    result.nodeCount = tree.reset_indices(
        [&](const FEMTreeNode& n, node_index_type next) { result.newIndex[std::size_t(n.nodeIndex)] = next; });
    return result;
}

NodeStatistics node_statistics(const FEMTree& tree)
{
    // Counted per thread on the pool, then added up.
    std::vector<NodeStatistics> counts(std::max(1u, ThreadPool::num_threads()));
    for_each_node_on_pool(tree, [&counts](unsigned t, const FEMTreeNode& n) {
        NodeStatistics& s = counts[t];
        ++s.nodes;
        if (!n.children)
            ++s.leaves;
        if (n.parent && !is_ghost(*n.parent))
            ++s.activeNodes;
        else
            ++s.ghostNodes;
        if (is_dirichlet(n))
            ++s.dirichletNodes;
    });
    NodeStatistics s;
    for (const NodeStatistics& c : counts)
    {
        s.nodes += c.nodes;
        s.leaves += c.leaves;
        s.activeNodes += c.activeNodes;
        s.ghostNodes += c.ghostNodes;
        s.dirichletNodes += c.dirichletNodes;
    }
    return s;
}

std::string node_statistics_line(const NodeStatistics& s)
{
    char line[256];
    std::snprintf(line, sizeof(line), "Leaf Nodes / Active Nodes / Ghost Nodes / Dirichlet Supported Nodes: %llu / %llu / %llu / %llu\n",
                  static_cast<unsigned long long>(s.leaves), static_cast<unsigned long long>(s.activeNodes),
                  static_cast<unsigned long long>(s.ghostNodes), static_cast<unsigned long long>(s.dirichletNodes));
    return line;
}

std::string memory_usage_line()
{
    // bytes · 2^-20 is exact in double, so rounding it to float is the single-precision product.
    const float mb = float(MemoryStats::working_set_mb());
    char line[64];
    std::snprintf(line, sizeof(line), "Memory Usage: %.3f MB\n", double(mb));
    return line;
}

}  // namespace Xol::prkit
