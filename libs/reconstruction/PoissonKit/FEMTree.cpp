/*
 * Stores the octree's nodes, refines and walks them, and finds the nodes around a given one.
 * NodeAllocator carves nodes out of large regions and keeps their addresses fixed until it is
 * destroyed, so parent, child and cached pointers can be plain. init_children() creates siblings
 * eight at a time in one contiguous run, which next_node(), leaf() and NeighborKey rely on when
 * they step by pointer arithmetic. NeighborKey works down from the root, deriving each level's
 * 3x3x3 neighbourhood from the parent's.
 */
#include "PoissonKit/FEMTree.h"

#include "PoissonKit/DensityEstimator.h"
#include "PoissonKit/HugePages.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/ThreadPool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

namespace Xol::prkit {
namespace {
constexpr const char* kFEMTreeModule = "Libs/PoissonKit/FEMTree";
}

// The minimum of 8 guarantees that a full set of siblings fits into one block.
NodeAllocator::NodeAllocator(std::size_t blockSize) : m_blockSize(std::max<std::size_t>(blockSize, 8)) {}

// Frees the memory without running node destructors, which the static_assert in new_block()
// permits. Every node pointer dies with the allocator.
NodeAllocator::~NodeAllocator()
{
    for (const Region& region : m_regions)
        release_huge_block(region.base, region.bytes);
}

FEMTreeNode* NodeAllocator::new_block()
{
    static_assert(std::is_trivially_destructible_v<FEMTreeNode>);
    const std::size_t blockBytes = m_blockSize * sizeof(FEMTreeNode);
    if (m_regionBlocksLeft == 0)
    {
        // Room in both lists is reserved before the region is mapped, so recording the region
        // cannot throw and lose the mapping.
        m_blocks.reserve(m_blocks.size() + 1);
        m_regions.reserve(m_regions.size() + 1);
        // Regions of at least 8 MiB, so a tree of many small blocks uses few mappings.
        const std::size_t request = std::max(std::size_t(8) << 20, blockBytes);
        const Region region{allocate_huge_block(request), huge_block_size(request)};
        m_regions.push_back(region);
        m_regionBlocksLeft = region.bytes / blockBytes;
    }
    const Region& region = m_regions.back();
    // Blocks are handed out front to back. With 8 blocks per region and 5 left, the next one has
    // index 3.
    const std::size_t inRegion = region.bytes / blockBytes - m_regionBlocksLeft;
    FEMTreeNode* block = reinterpret_cast<FEMTreeNode*>(static_cast<char*>(region.base) + inRegion * blockBytes);
    --m_regionBlocksLeft;
    m_blocks.push_back(block);
    return block;
}

// Returns `count` adjacent nodes. They never straddle blocks: with a block size of 20 and 17 used,
// a request for 8 opens a new block and the last 3 places stay empty.
FEMTreeNode* NodeAllocator::allocate(std::size_t count)
{
    if (count > m_blockSize)
        PRKIT_ERROR(kFEMTreeModule, "NodeAllocator::allocate", "Allocation larger than the block size: ", count, " > ",
                    m_blockSize);
    if (m_blocks.empty() || m_used + count > m_blockSize)
    {
        new_block();
        m_used = 0;
    }
    FEMTreeNode* nodes = m_blocks.back() + m_used;
    for (std::size_t i = 0; i < count; ++i)
        new (nodes + i) FEMTreeNode();
    m_used += count;
    m_allocated += count;
    return nodes;
}

// The maximum index value is never given out, so the counter cannot overflow. Check and increment
// are separate steps, so nodes sharing a counter must be created one at a time.
void NodeInitializer::operator()(FEMTreeNode& node) const
{
    if (*mp_count == std::numeric_limits<node_index_type>::max())
        PRKIT_ERROR(kFEMTreeModule, "NodeInitializer", "Too many tree nodes: ", *mp_count);
    node.nodeIndex = (*mp_count)++;
}

// Does nothing on a node that already has children, so callers may ask repeatedly.
void init_children(FEMTreeNode& node, NodeAllocator& allocator, const NodeInitializer& initializer)
{
    if (node.children)
        return;
    // Offsets at level L are below 2^L and held in 16 bits.
    if (node.level >= kMaxTreeLevel)
        PRKIT_ERROR(kFEMTreeModule, "init_children", "Tree depth limit reached: ", int(node.level));
    FEMTreeNode* children = allocator.allocate(8);
    for (int c = 0; c < 8; ++c)
    {
        FEMTreeNode& child = children[c];
        child.parent = &node;
        child.children = nullptr;
        child.level = std::uint8_t(node.level + 1);
        child.flags = 0;
        // Each axis doubles the parent's offset and adds its bit of c. A parent at (5, 5, 5) gives
        // child 6, binary 110, the offset (10, 11, 11).
        for (int d = 0; d < 3; ++d)
            child.offset[d] = std::uint16_t(2 * node.offset[d] + ((c >> d) & 1));
        initializer(child);
    }
    // Linked last: if the initializer throws, the node is still a leaf and no walk meets
    // half-built children.
    node.children = children;
}

// Depth-first step, parent before children, without a stack. Null starts at `root`, and null comes
// back at the end. After child 7 it climbs until a next sibling exists, but never past `root`, so
// it can walk a subtree whose top has siblings of its own.
const FEMTreeNode* next_node(const FEMTreeNode& root, const FEMTreeNode* node)
{
    if (!node)
        return &root;
    if (node->children)
        return node->children;
    while (node != &root && node->parent)
    {
        const int c = node->child_index();
        if (c < 7)
            return node + 1;
        node = node->parent;
    }
    return nullptr;
}

FEMTree::FEMTree(std::size_t nodeBlockSize, bool padded) : m_allocator(nodeBlockSize)
{
    mp_root = m_allocator.allocate(1);
    initializer()(*mp_root);
    mp_space = mp_root;
    // Padding puts the solution space in child 0 of an extra root. That child keeps offset (0, 0,
    // 0), so offsets inside the space match those of an unpadded tree, and the depth offset of 1
    // makes up for the extra level.
    if (padded)
    {
        init_children(*mp_root);
        mp_space = mp_root->children;
        m_depthOffset = 1;
    }
}

void FEMTree::centre_and_width(const FEMTreeNode& node, double centre[3], double& width) const
{
    width = std::ldexp(1.0, -depth(node));
    for (int d = 0; d < 3; ++d)
        centre[d] = (double(node.offset[d]) + 0.5) * width;
}

// Both walk the subtrees of a cut on the pool.
node_index_type FEMTree::reset_indices()
{
    const SubtreeCut cut = cut_into_subtrees(*this, true);
    ThreadPool::Parallel_for(0, cut.order.size(), [&](unsigned, std::size_t e) {
        FEMTreeNode* top = cut.order[e];
        auto index = node_index_type(cut.start[e]);
        if (!cut.root[e])
            top->nodeIndex = index;
        else
            for (FEMTreeNode* n = top; n; n = next_node(*top, n))
                n->nodeIndex = index++;
    }, ThreadPool::Schedule::Dynamic, SubtreeCut::chunk_for(cut.order.size()));
    m_nodeCount = node_index_type(cut.nodes());
    return m_nodeCount;
}

int FEMTree::max_depth() const
{
    // One slot per thread avoids locking. Starting at 0 keeps a padded root's negative depth out
    // of the result, and the minimum size of 1 gives max_element something to read.
    std::vector<int> deepest(std::max(1u, ThreadPool::num_threads()), 0);
    for_each_node_on_pool(*this, [&](unsigned t, const FEMTreeNode& node) { deepest[t] = std::max(deepest[t], depth(node)); });
    return *std::max_element(deepest.begin(), deepest.end());
}

std::size_t FEMTree::nodes() const
{
    std::size_t count = 0;
    for_each_node([&count](const FEMTreeNode&) { ++count; });
    return count;
}

std::size_t FEMTree::leaves() const
{
    std::size_t count = 0;
    for_each_node([&count](const FEMTreeNode& node) { count += node.is_leaf() ? 1 : 0; });
    return count;
}

const FEMTreeNode* FEMTree::leaf(const Point<float, 3>& p) const
{
    for (int d = 0; d < 3; ++d)
        if (!(p[d] >= 0.f && p[d] <= 1.f))
            return nullptr;
    const FEMTreeNode* node = mp_space;
    double centre[3] = {0.5, 0.5, 0.5};
    double half = 0.5;
    while (node->children)
    {
        const int c = child_index_of(p, centre);
        // The centre follows the descent. For x = 0.6 it goes from 0.5 to 0.75 with half = 0.25,
        // then to 0.625 with half = 0.125.
        half *= 0.5;
        for (int d = 0; d < 3; ++d)
            centre[d] += ((c >> d) & 1) ? half : -half;
        node = node->children + c;
    }
    return node;
}

void NeighborKey::clear()
{
    m_neighbors.clear();
    m_grown.clear();
}

const Neighbors& NeighborKey::get_neighbors(const FEMTreeNode& node) { return compute(node, nullptr, false); }

const Neighbors& NeighborKey::get_neighbors(FEMTreeNode& node, FEMTree& tree) { return compute(node, &tree, false); }

const Neighbors& NeighborKey::get_grown_neighbors(FEMTreeNode& node, FEMTree& tree) { return compute(node, &tree, true); }

// Without a tree, missing neighbours stay null; with one, they are created by refining the
// parent's neighbours, up the whole chain of ancestors.
const Neighbors& NeighborKey::compute(const FEMTreeNode& node, FEMTree* tree, bool keepGrown)
{
    const std::size_t level = node.level;
    if (m_neighbors.size() <= level)
    {
        m_neighbors.resize(level + 1);
        m_grown.resize(level + 1, 0);
    }
    Neighbors& result = m_neighbors[level];
    // A read-only call accepts whatever is cached for this node, so neighbours added since then
    // show up only after clear() or a recomputation. A growing call trusts the cache only with
    // keepGrown and a table that was itself built with growth.
    if (result.n[1][1][1] == &node && (!tree || (keepGrown && m_grown[level])))
        return result;
    if (!node.parent)
    {
        result.clear();
        result.n[1][1][1] = const_cast<FEMTreeNode*>(&node);
        // Nothing can be created around the root, so its table counts as grown.
        m_grown[level] = 1;
        return result;
    }
    // Levels below this one never resize the cache, so `parent` stays valid.
    const Neighbors& parent = compute(*node.parent, tree, keepGrown);
    const int c = node.child_index();
    const int bits[3] = {c & 1, (c >> 1) & 1, (c >> 2) & 1};
    Neighbors fresh;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
            {
                // q is the neighbour's position in child cells relative to the parent's first
                // child, from -1 to 2. Adding 2 keeps the shift on non-negative numbers: q = -1
                // gives parent slot 0 and child bit 1, q = 2 gives slot 2 and bit 0.
                const int q[3] = {bits[0] + i - 1, bits[1] + j - 1, bits[2] + k - 1};
                FEMTreeNode* p = parent.n[(q[0] + 2) >> 1][(q[1] + 2) >> 1][(q[2] + 2) >> 1];
                if (!p)
                    continue;
                if (!p->children && tree)
                    tree->init_children(*p);
                if (p->children)
                    fresh.n[i][j][k] = p->children + (((q[0] + 2) & 1) | (((q[1] + 2) & 1) << 1) | (((q[2] + 2) & 1) << 2));
            }
    result = fresh;
    // A table built read-only may have gaps that growth would fill, so it is marked for rebuilding
    // by the next growing call.
    m_grown[level] = tree ? 1 : 0;
    return result;
}

}  // namespace Xol::prkit
