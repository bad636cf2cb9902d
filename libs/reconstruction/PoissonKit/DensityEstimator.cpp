/*
 * Turns weighted samples into a density on an octree and holds the look-ups, ordering and
 * work-sharing that the splat templates rely on. SetDensityEstimator finds an anchor node for each
 * usable sample, then splat_samples grows the tree around the anchors, stores one SplatRow per
 * distinct centre and adds the splats slab by slab. Reading goes through SplatStencil: samples_at
 * sums the stored values under the same weights, and sample_depth_and_weight turns that into a
 * depth. The order matters: growth must be over before the rows, node indices and slab counts are
 * taken, since they describe the tree as it stands. Parallel loops write to slots or per-thread
 * objects of their own, so the results do not depend on which thread finishes first.
 */
#include "PoissonKit/DensityEstimator.h"

#include "PoissonKit/Messages.h"

#include <atomic>
#include <utility>

namespace Xol::prkit {

namespace {

// Along one axis: the neighbour slot of slot i, mirrored inside the cube at the boundary.
int mirrored_slot(int i, std::int64_t offset, std::int64_t cells)
{
    // At depth 0 there is one cell, so both tests apply and slots 0, 1 and 2 all become 1. With 8
    // cells, offset 0 mirrors only slot 0 and offset 7 only slot 2.
    if (i == 0 && offset == 0)
        return 1;
    if (i == 2 && offset == cells - 1)
        return 1;
    return i;
}

}  // namespace

SplatStencil::SplatStencil(const FEMTreeNode& node, const Point<float, 3>& p, const FEMTree& tree, NeighborKey& key)
{
    fill(node, p, tree, key.get_neighbors(node));
}

// Overload resolution takes this constructor only when node and tree are both non-const. With a
// const tree the read-only look-up runs instead, and entries of nodes may be null.
SplatStencil::SplatStencil(FEMTreeNode& node, const Point<float, 3>& p, FEMTree& tree, NeighborKey& key)
{
    fill(node, p, tree, key.get_neighbors(node, tree));
}

SplatStencil::SplatStencil(const FEMTreeNode& node, const Point<float, 3>& p, const FEMTree& tree, NeighborFinder& finder)
{
    fill(node, p, tree, finder.get(node));
}

namespace {

// The node of the same level as `from` at offsets t, or null: up to the first ancestor whose
// cell holds t, then down along t's bits.
const FEMTreeNode* node_at_offset(const FEMTreeNode& from, const std::int64_t t[3])
{
    const int level = from.level;
    // A level holds offsets 0 to 2^level - 1, so any bit left after the shift means t lies outside
    // the cube. This check also bounds the climb below: after at most `level` steps no differing
    // bits remain, so the walk stops at the root at the latest.
    for (int a = 0; a < 3; ++a)
        if (t[a] < 0 || (t[a] >> level) != 0)
            return nullptr;
    const FEMTreeNode* n = &from;
    int k = 0;
    // k counts the low bits to drop before both offsets agree on all axes. From offset 5 (101) to
    // 6 (110) the difference is 011, so the walk climbs two levels.
    while (((std::int64_t(from.offset[0]) ^ t[0]) >> k) != 0 || ((std::int64_t(from.offset[1]) ^ t[1]) >> k) != 0 ||
           ((std::int64_t(from.offset[2]) ^ t[2]) >> k) != 0)
    {
        n = n->parent;
        ++k;
    }
    // Each step takes bit k of the three offsets as the child number, x in bit 0, y in bit 1 and z
    // in bit 2. For t = 6 after a climb of two, the x bits read are 1, then 0. A childless node on
    // the way means the tree is not refined that far.
    while (k > 0)
    {
        if (!n->children)
            return nullptr;
        --k;
        n = n->children + (((t[0] >> k) & 1) | (((t[1] >> k) & 1) << 1) | (((t[2] >> k) & 1) << 2));
    }
    return n;
}

}  // namespace

// Returns a reference to m_result, which the next call overwrites. The finder changes on every
// call, so threads cannot share one.
const Neighbors& NeighborFinder::get(const FEMTreeNode& node)
{
    m_result.clear();
    if (!node.parent)
    {
        m_result.n[1][1][1] = const_cast<FEMTreeNode*>(&node);
        return m_result;
    }
    const FEMTreeNode& parent = *node.parent;
    // The cache holds the nodes around one parent, nulls included. If the tree grows while the
    // parent stays the same, a null already cached is returned although the node may now exist.
    if (m_parent != &parent)
    {
        m_parent = &parent;
        std::fill(std::begin(m_known), std::end(m_known), false);
    }
    const int c = node.child_index();
    const int bits[3] = {c & 1, (c >> 1) & 1, (c >> 2) & 1};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
            {
                // q is the neighbour's position in child cells counted from the parent's lower
                // corner, -1 to 2 per axis. Adding 2 keeps it positive, so the shift gives the
                // parent slot and the low bit the child: q = -1 gives slot 0 and child bit 1, q =
                // 2 gives slot 2 and child bit 0.
                const int q[3] = {bits[0] + i - 1, bits[1] + j - 1, bits[2] + k - 1};
                const int ps[3] = {(q[0] + 2) >> 1, (q[1] + 2) >> 1, (q[2] + 2) >> 1};
                const int slot = ps[0] + 3 * ps[1] + 9 * ps[2];
                if (!m_known[slot])
                {
                    const std::int64_t t[3] = {std::int64_t(parent.offset[0]) + ps[0] - 1,
                                               std::int64_t(parent.offset[1]) + ps[1] - 1,
                                               std::int64_t(parent.offset[2]) + ps[2] - 1};
                    // Slot 13 is 1 + 3 + 9, the parent itself, which needs no walk.
                    m_around[slot] = slot == 13 ? &parent : node_at_offset(parent, t);
                    m_known[slot] = true;
                }
                const FEMTreeNode* p = m_around[slot];
                if (p && p->children)
                    m_result.n[i][j][k] = p->children + (((q[0] + 2) & 1) | (((q[1] + 2) & 1) << 1) | (((q[2] + 2) & 1) << 2));
            }
    return m_result;
}

void SplatStencil::fill(const FEMTreeNode& node, const Point<float, 3>& p, const FEMTree& tree, const Neighbors& n)
{
    int depth = 0;
    int offset[3];
    tree.depth_and_offset(node, depth, offset);
    const std::int64_t cells = std::int64_t(1) << std::max(depth, 0);
    double w[3][3];
    for (int d = 0; d < 3; ++d)
    {
        // Scaling by 2^depth and subtracting the offset gives the position within the cell. For p
        // = 0.3 at depth 2 and offset 1, u = 0.2 and the weights are 0.32, 0.66 and 0.02. The
        // clamp holds u in range when rounding puts p just outside the cell.
        const double u = std::clamp(std::ldexp(double(p[d]), depth) - double(offset[d]), 0.0, 1.0);
        quadratic_splat_weights(u, w[d]);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
            {
                const int s = i * 9 + j * 3 + k;
                // Mirroring can name one node in several slots, at depth 0 in all 27. Users must
                // therefore add up the slots and not assume distinct nodes.
                nodes[s] = n.n[mirrored_slot(i, offset[0], cells)][mirrored_slot(j, offset[1], cells)]
                              [mirrored_slot(k, offset[2], cells)];
                weights[s] = w[0][i] * w[1][j] * w[2][k];
            }
}

FEMTreeNode* node_at_depth(FEMTree& tree, FEMTreeNode& from, const Point<float, 3>& p, int depth, bool create)
{
    FEMTreeNode* node = &from;
    // Climbing past the root leaves node null; the second loop is then skipped and null is
    // returned.
    while (node && tree.depth(*node) > depth)
        node = node->parent;
    while (node && tree.depth(*node) < depth)
    {
        if (!node->children)
        {
            if (!create)
                return nullptr;
            tree.init_children(*node);
        }
        double centre[3], width;
        tree.centre_and_width(*node, centre, width);
        node = node->children + child_index_of(p, centre);
    }
    return node;
}

const FEMTreeNode* node_at_depth(const FEMTree& tree, const FEMTreeNode& from, const Point<float, 3>& p, int depth)
{
    // With create false the walk returns before init_children, so the casts never lead to a change
    // of the tree.
    return node_at_depth(const_cast<FEMTree&>(tree), const_cast<FEMTreeNode&>(from), p, depth, false);
}

double DensityEstimator::samples_at(const FEMTree& tree, const FEMTreeNode& node, const Point<float, 3>& p,
                                    NeighborKey& key) const
{
    const SplatStencil stencil(node, p, tree, key);
    double sum = 0.0;
    // Slots without a node, and nodes that hold no value, count as zero density.
    for (int i = 0; i < 27; ++i)
        if (stencil.nodes[i])
            if (const float* v = m_values(*stencil.nodes[i]))
                sum += double(*v) * stencil.weights[i];
    // With samplesPerNode 1.5 the divisor is 0.825, so a raw sum of 3.3 reads as 4.
    return sum / (kKernelSurface * double(m_samplesPerNode));
}

void DensityEstimator::sample_depth_and_weight(const FEMTree& tree, const FEMTreeNode& leaf, const Point<float, 3>& p,
                                               NeighborKey& key, double& depth, double& weight) const
{
    const FEMTreeNode* node = &leaf;
    // Values exist only down to the kernel depth, so a deeper leaf is first replaced by its
    // ancestor there.
    while (tree.depth(*node) > m_kernelDepth && node->parent)
        node = node->parent;
    double samples = samples_at(tree, *node, p, key);
    // Each finer depth divides the count by 4, so 16 at depth 6 gives 6 + 2 = 8. The result may
    // lie deeper than the kernel depth.
    if (samples >= 1.0)
        depth = double(tree.depth(*node)) + std::log(samples) / std::log(4.0);
    else
    {
        double coarser = samples, finer = samples;
        // Climbs until the count reaches 1 or the root is met, keeping the last two readings. node
        // ends at the depth of `coarser`, one above that of `finer`.
        while (coarser < 1.0 && node->parent)
        {
            node = node->parent;
            finer = coarser;
            coarser = samples_at(tree, *node, p, key);
        }
        // Between the two depths the count grows by coarser / finer per depth.
        depth = finer > 0.0 && coarser > finer ? double(tree.depth(*node)) + std::log(coarser) / std::log(coarser / finer)
                                               : double(tree.depth(*node));
    }
    // The area of a node's face at `depth`, where a surface has samplesPerNode samples per node:
    // samplesPerNode times the surface area the sample stands for.
    weight = std::pow(4.0, -depth);
}

bool misses_neighbors(const FEMTreeNode& node, NeighborKey& key)
{
    // The neighbours of a node are children of the 2 x 2 x 2 neighbours of its parent on the
    // side of the node's cell: those without children are where get_grown_neighbors creates
    // nodes, at the node's depth or, for an ancestor, at a coarser one.
    for (const FEMTreeNode* a = &node; a->parent; a = a->parent)
    {
        const Neighbors& around = key.get_neighbors(*a->parent);
        const int c = a->child_index();
        // A child with bit 0 on an axis touches parent slots 0 and 1, one with bit 1 touches slots
        // 1 and 2.
        const int lo[3] = {c & 1, (c >> 1) & 1, (c >> 2) & 1};
        for (int x = lo[0]; x <= lo[0] + 1; ++x)
            for (int y = lo[1]; y <= lo[1] + 1; ++y)
                for (int z = lo[2]; z <= lo[2] + 1; ++z)
                    if (const FEMTreeNode* p = around.n[x][y][z]; p && !p->children)
                        return true;
    }
    return false;
}

void grow_splat_neighborhoods(FEMTree& tree, const std::vector<FEMTreeNode*>& centres)
{
    // Marking by node index removes duplicate centres, and the walk below then yields them in tree
    // order whatever the order of the samples.
    std::vector<char> marked(std::size_t(tree.node_count()), 0);
    for (const FEMTreeNode* c : centres)
        if (c)
            marked[std::size_t(c->nodeIndex)] = 1;
    std::vector<FEMTreeNode*> ordered;
    tree.for_each_node([&](FEMTreeNode& n) {
        if (std::size_t(n.nodeIndex) < marked.size() && marked[std::size_t(n.nodeIndex)])
            ordered.push_back(&n);
    });
    std::vector<char>().swap(marked);
    // The centres whose neighbours, or those of an ancestor, miss a node: found on the pool in
    // the tree as it is. The others create nothing, then or after the centres before them grew
    // the tree (it only grows), so only these are grown, in order.
    std::vector<char> grows(ordered.size(), 0);
    {
        // Look-ups change a key, so each pool thread gets its own.
        std::vector<NeighborKey> keys(std::max(1u, ThreadPool::num_threads()));
        ThreadPool::Parallel_for(0, ordered.size(), [&](unsigned t, std::size_t i) {
            grows[i] = misses_neighbors(*ordered[i], keys[t]) ? 1 : 0;
        });
    }
    NeighborKey key;
    for (std::size_t i = 0; i < ordered.size(); ++i)
    {
        // The mask is met once every 65,536 turns, which keeps the cancellation check cheap.
        if ((i & 0xffff) == 0xffff)
            RunControl::throw_if_cancelled();
        if (grows[i])
            key.get_grown_neighbors(*ordered[i], tree);
    }
}

namespace {

// With the column beyond the upper face.
std::int64_t slab_columns(int depth) { return (std::int64_t(1) << std::clamp(depth, 0, 40)) + 1; }

}  // namespace

SlabWork::SlabWork(unsigned threads, int minDepth, int maxDepth)
{
    std::vector<std::vector<std::size_t>> perThread;
    for (int d = minDepth; d <= maxDepth; ++d)
        perThread.emplace_back(std::size_t(slab_columns(d)), 0);
    // At least one thread's table is made, because total() starts from m_counts[0]. Each thread
    // counts in its own copy, so add() needs no lock.
    m_counts.assign(std::max(1u, threads), perThread);
}

std::vector<std::vector<std::size_t>> SlabWork::total() const
{
    std::vector<std::vector<std::size_t>> sum = m_counts[0];
    for (std::size_t t = 1; t < m_counts.size(); ++t)
        for (std::size_t d = 0; d < sum.size(); ++d)
            for (std::size_t x = 0; x < sum[d].size(); ++x)
                sum[d][x] += m_counts[t][d][x];
    return sum;
}

std::vector<SlabTask> slab_tasks(int minDepth, int maxDepth, int slabsPerDepth,
                                 const std::vector<std::vector<std::size_t>>& workAt)
{
    std::vector<SlabTask> tasks;
    std::vector<std::size_t> work;  // per task
    for (int d = minDepth; d <= maxDepth; ++d)
    {
        const std::int64_t columns = slab_columns(d);
        // No more slabs than columns, so that none is empty.
        const std::int64_t slabs = std::min<std::int64_t>(std::max(slabsPerDepth, 1), columns);
        const std::size_t at = std::size_t(d - minDepth);
        // Counts are used only if their length matches the depth's columns; otherwise the slabs
        // get equal widths.
        const std::vector<std::size_t>* counts =
            at < workAt.size() && std::int64_t(workAt[at].size()) == columns ? &workAt[at] : nullptr;
        if (!counts)
        {
            for (std::int64_t k = 0; k < slabs; ++k)
            {
                // For 9 columns and 4 slabs the cuts fall at 2, 4 and 6. The last slab is
                // open-ended, so no node beyond the counted columns is left without a task.
                tasks.push_back({d, k == 0 ? std::int64_t(0) : columns * k / slabs,
                                 k + 1 == slabs ? std::int64_t(1) << 62 : columns * (k + 1) / slabs});
                work.push_back(0);
            }
            continue;
        }
        // Cuts after the column where the running sum reaches k / slabs of the depth's work, or
        // where the columns left are just enough for the slabs still to come.
        std::size_t total = 0;
        for (const std::size_t c : *counts)
            total += c;
        std::int64_t lo = 0, made = 0;
        std::size_t sum = 0, cut = 0;
        for (std::int64_t x = 0; x + 1 < columns && made + 1 < slabs; ++x)
        {
            sum += (*counts)[std::size_t(x)];
            // Cross-multiplied to stay in integers. With work 1, 1, 6, 1, 1 and 3 slabs, the sum
            // after the third column is 8, and 8 * 3 >= 10, so the first slab is [0, 3); the
            // others are [3, 4) and [4, end). The second test keeps one column for each slab still
            // to come.
            if (std::uint64_t(sum) * std::uint64_t(slabs) >= std::uint64_t(made + 1) * std::uint64_t(total) ||
                columns - (x + 1) == slabs - made - 1)
            {
                tasks.push_back({d, lo, x + 1});
                work.push_back(sum - cut);
                cut = sum;
                lo = x + 1;
                ++made;
            }
        }
        tasks.push_back({d, lo, std::int64_t(1) << 62});
        work.push_back(total - cut);
    }
    std::vector<std::size_t> order(tasks.size());
    for (std::size_t t = 0; t < order.size(); ++t)
        order[t] = t;
    // Stability matters for ties: without counts all work is 0, and the tasks stay in order from
    // the coarsest depth.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return work[a] > work[b]; });
    std::vector<SlabTask> sorted;
    sorted.reserve(tasks.size());
    for (const std::size_t t : order)
        sorted.push_back(tasks[t]);
    return sorted;
}

std::unique_ptr<SplatRow[]> splat_rows(const FEMTree& tree, const std::vector<const FEMTreeNode*>& centres)
{
    const unsigned threads = std::max(1u, ThreadPool::num_threads());
    // Left uninitialised: the loop writes every field of every row.
    std::unique_ptr<SplatRow[]> rows(new SplatRow[centres.size()]);
    std::vector<NeighborKey> keys(threads);
    ThreadPool::Parallel_for(0, centres.size(), [&](unsigned t, std::size_t k) {
        const FEMTreeNode& c = *centres[k];
        SplatRow& row = rows[k];
        row.x = c.offset[0];
        int depth = 0, offset[3];
        tree.depth_and_offset(c, depth, offset);
        row.depth = depth;
        const std::int64_t cells = std::int64_t(1) << std::max(depth, 0);
        for (int a = 0; a < 3; ++a)
        {
            row.offset[a] = offset[a];
            for (int i = 0; i < 3; ++i)
                row.mirrored[a][i] = std::uint8_t(mirrored_slot(i, offset[a], cells));
        }
        const Neighbors& n = keys[t].get_neighbors(c);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int l = 0; l < 3; ++l)
                {
                    // Mirroring comes before the look-up, so a boundary slot repeats an inner
                    // node's index. kNoSplatNode is thus left for nodes missing from the tree, and
                    // splat_samples skips those.
                    const FEMTreeNode* m = n.n[row.mirrored[0][i]][row.mirrored[1][j]][row.mirrored[2][l]];
                    row.node[i * 9 + j * 3 + l] = m ? std::uint32_t(m->nodeIndex) : kNoSplatNode;
                }
    }, ThreadPool::Schedule::Static, std::max<std::size_t>(256, centres.size() / (std::size_t(threads) * 4) + 1));
    return rows;
}

SubtreeCut cut_into_subtrees(const FEMTree& tree, bool withCounts)
{
    SubtreeCut cut;
    std::vector<FEMTreeNode*> stack{const_cast<FEMTreeNode*>(&tree.root())};
    while (!stack.empty())
    {
        FEMTreeNode* n = stack.back();
        stack.pop_back();
        // A node at the cut level is a root even without children. With the cut at level 4 there
        // are at most 4096 roots and 585 nodes above them.
        const bool root = n->level >= SubtreeCut::kLevel;
        cut.order.push_back(n);
        cut.root.push_back(root ? 1 : 0);
        // Children are pushed last to first, so that child 0 is popped first and the order is
        // depth-first.
        if (!root && n->children)
            for (int c = 7; c >= 0; --c)
                stack.push_back(n->children + c);
    }
    if (!withCounts)
        return cut;
    // Nodes above the cut count as 1 each, and the loop replaces the count of each root only. The
    // extra entry makes room for the end.
    cut.start.assign(cut.order.size() + 1, 1);
    ThreadPool::Parallel_for(0, cut.order.size(), [&](unsigned, std::size_t e) {
        if (!cut.root[e])
            return;
        std::size_t count = 0;
        for (const FEMTreeNode* n = cut.order[e]; n; n = next_node(*cut.order[e], n))
            ++count;
        cut.start[e] = count;
    }, ThreadPool::Schedule::Dynamic, SubtreeCut::chunk_for(cut.order.size()));
    std::size_t total = 0;
    // Each count is swapped for the sum of those before it: 1, 9, 1 and the extra 1 become 0, 1,
    // 10, 11. The last entry is then the number of nodes, which nodes() returns.
    for (std::size_t& s : cut.start)
        total += std::exchange(s, total);
    return cut;
}

std::vector<const FEMTreeNode*> marked_nodes_in_index_order(std::vector<MappedVector<const FEMTreeNode*>>& found,
                                                            const MarkedNodes& marked)
{
    std::vector<const FEMTreeNode*> nodes(marked.marked());
    ThreadPool::Parallel_for(0, found.size(), [&](unsigned, std::size_t l) {
        // Ranks of distinct nodes differ, so the tasks write separate slots without a lock. With
        // indices 3, 7 and 20 marked, node 7 goes to position 1. A marked node absent from the
        // lists would leave a null.
        for (const FEMTreeNode* n : found[l])
            nodes[marked.rank(std::size_t(n->nodeIndex))] = n;
        found[l].release();
    }, ThreadPool::Schedule::Dynamic, 1);
    return nodes;
}

std::vector<std::uint32_t> samples_in_tree_order(const std::vector<NodeAndPointSample<float>>& samples)
{
    std::vector<std::uint64_t> keys;
    keys.reserve(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (samples[i].node && samples[i].node->nodeIndex >= 0)
            keys.push_back((std::uint64_t(std::uint32_t(samples[i].node->nodeIndex)) << 32) | std::uint64_t(i));
    std::sort(keys.begin(), keys.end());
    std::vector<std::uint32_t> order(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k)
        order[k] = std::uint32_t(keys[k]);
    return order;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> order_first_touches(
    const std::vector<MappedVector<std::uint64_t>>& keys, std::size_t sampleCount)
{
    // Counting sort by sample, then by rank and slot within a sample.
    std::vector<std::uint32_t> start(sampleCount + 1, 0);
    std::size_t total = 0;
    for (const auto& list : keys)
    {
        total += list.size();
        // Shifting off the low 11 bits, 6 for the rank and 5 for the slot, leaves the sample.
        // Counting one place ahead makes the sums below the start of each sample's range: samples
        // 0, 2, 2 of 3 give 0, 1, 1, 3.
        for (const std::uint64_t k : list)
            ++start[std::size_t(k >> 11) + 1];
    }
    for (std::size_t i = 0; i < sampleCount; ++i)
        start[i + 1] += start[i];
    std::vector<std::pair<std::uint32_t, std::uint32_t>> order(total);
    {
        // A second copy moves forward as entries are placed, since `start` is still needed for the
        // ranges sorted below.
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        for (std::size_t t = 0; t < keys.size(); ++t)
            for (std::size_t j = 0; j < keys[t].size(); ++j)
                order[next[std::size_t(keys[t][j] >> 11)]++] = {std::uint32_t(t), std::uint32_t(j)};
    }
    for (std::size_t i = 0; i < sampleCount; ++i)
        if (start[i + 1] - start[i] > 1)
            std::sort(order.begin() + start[i], order.begin() + start[i + 1], [&keys](const auto& a, const auto& b) {
                return keys[a.first][a.second] < keys[b.first][b.second];
            });
    return order;
}

std::unique_ptr<DensityEstimator> SetDensityEstimator(FEMTree& tree, const std::vector<NodeAndPointSample<float>>& samples,
                                                      int kernelDepth, float samplesPerNode)
{
    // Written as a negation so that NaN is rejected too.
    if (!(samplesPerNode > 0.f))
        PRKIT_ERROR("Libs/PoissonKit/DensityEstimator", "SetDensityEstimator", "Samples per node must be positive: ",
                    samplesPerNode);
    kernelDepth = std::clamp(kernelDepth, 0, std::max(tree.max_depth(), 0));
    auto density = std::make_unique<DensityEstimator>(kernelDepth, samplesPerNode);
    // Every sample splats at its node of the kernel depth and at every ancestor of that node.
    std::vector<FEMTreeNode*> anchors(samples.size(), nullptr);
    nodes_at_depths(tree, samples.size(), [&](std::size_t i, FEMTreeNode*& from, Point<float, 3>& p, int& depth) {
        const NodeAndPointSample<float>& s = samples[i];
        // A sample refused here keeps a null anchor, and splat_samples does not call the lambdas
        // below for it. That is why they can divide by the weight without testing it.
        if (!(s.sample.weight > 0.f) || !s.node)
            return false;
        from = s.node;
        p = s.sample.data / s.sample.weight;
        depth = kernelDepth;
        return true;
    }, anchors);
    density->values() = splat_samples<float>(
        tree, anchors, -tree.depth_offset(), kernelDepth,
        [&](std::size_t i, int depth, const FEMTreeNode*& node, Point<float, 3>& p, float& value, int& rank) {
            const FEMTreeNode* n = anchors[i];
            while (n && tree.depth(*n) > depth)
                n = n->parent;
            // An anchor shallower than the wanted depth has no centre there, so the sample adds
            // nothing at that depth.
            if (!n || tree.depth(*n) != depth)
                return false;
            node = n;
            const NodeAndPointSample<float>& s = samples[i];
            value = s.sample.weight;
            p = s.sample.data / value;
            // The rank is 0 at the kernel depth and grows by one per coarser depth: for kernel
            // depth 8, depth 5 has rank 3. Entries are thus ordered as if each sample were
            // splatted from its anchor upwards.
            rank = kernelDepth - depth;
            return true;
        },
        [&](std::size_t i, int depth, Point<float, 3>& p, float& value, int& rank) {
            const NodeAndPointSample<float>& s = samples[i];
            value = s.sample.weight;
            p = s.sample.data / value;
            rank = kernelDepth - depth;
        });
    return density;
}

}  // namespace Xol::prkit
