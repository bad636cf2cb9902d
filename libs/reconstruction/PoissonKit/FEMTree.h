#pragma once
// The kit's octree over the unit cube [0, 1]^3.
//
// Nodes live in blocks of 4096 nodes allocated by a NodeAllocator (no heap object per node);
// the eight children of a node are contiguous, child c = x | y << 1 | z << 2 with bit x set for
// the upper half of the x range, and so on. Every node knows its parent, its first child (null
// for a leaf), its depth and its integer offset at that depth: the cell of a node at depth d
// and offset (i, j, k) spans [i, i + 1] / 2^d along x and so on. A point goes to the upper child
// only when its coordinate is greater than the cell's centre, so a point on a centre plane
// belongs to the lower child and 0 and 1 both lie inside the root's cell.
//
// Node indices are handed out by the tree's NodeInitializer in creation order (children of one
// node get consecutive indices); reset_indices() renumbers the whole tree depth first (a node,
// then the subtrees of its children 0 to 7). Later fields indexed by node (node data of the
// finite elements) use these indices.
//
// depth(node) is the node's level minus the tree's depth offset (0 for a tree whose root is
// the unit cube). A padded tree has a root of twice the size, [0, 2]^3, whose child 0 is the
// unit cube (depth offset 1): its other children hold the nodes just beyond the faces x, y or
// z = 1, where functions centred on those faces (degree 1 hats at offset 2^d) live. Offsets
// keep their unit-cube meaning at every depth. The tree is grown by one thread at a time;
// reading it is safe from many.

#include "PoissonKit/VertexTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Xol::prkit {

using node_index_type = std::int32_t;

// The deepest level a node can have (offsets are 16-bit); init_children() refuses to go deeper.
inline constexpr int kMaxTreeLevel = 16;

struct FEMTreeNode
{
    FEMTreeNode* parent = nullptr;
    FEMTreeNode* children = nullptr;  // the first of eight, null for a leaf
    // Offsets at level L are below 2^L, so 16 bits hold every level up to kMaxTreeLevel.
    std::uint16_t offset[3] = {0, 0, 0};
    std::uint8_t level = 0;  // depth below the tree's root node
    std::uint8_t flags = 0;  // free for the stages (ghost, Dirichlet, ...)
    node_index_type nodeIndex = -1;
    // A per-node index owned by the stage that runs: after sample intake, the node's entry in
    // the sample list (-1 for none).
    node_index_type scratch = -1;

    bool is_leaf() const { return children == nullptr; }
    // 0 to 7; 0 for the root.
    int child_index() const { return parent ? int(this - parent->children) : 0; }
};
// Millions of nodes make up most of a run's memory: keep a node at 32 bytes.
static_assert(sizeof(FEMTreeNode) == 32);

// Blocks of nodes. allocate(n) hands out n contiguous, default-initialised nodes from the
// current block, starting a new block when it has fewer than n left; n must not exceed the
// block size. Nodes are never given back one by one: they live as long as the allocator.
// Blocks are cut from mappings of several MB offered transparent huge pages (where the system
// has them), since touching fresh memory a 4 KiB page at a time costs more than building the
// nodes in it.
class NodeAllocator
{
public:
    explicit NodeAllocator(std::size_t blockSize = 4096);
    ~NodeAllocator();
    NodeAllocator(const NodeAllocator&) = delete;
    NodeAllocator& operator=(const NodeAllocator&) = delete;

    FEMTreeNode* allocate(std::size_t count);

    std::size_t block_size() const { return m_blockSize; }
    std::size_t block_count() const { return m_blocks.size(); }
    // Nodes handed out so far.
    std::size_t allocated() const { return m_allocated; }
    // Bytes held by the blocks.
    std::size_t memory_bytes() const { return m_blocks.size() * m_blockSize * sizeof(FEMTreeNode); }

private:
    struct Region
    {
        void* base = nullptr;
        std::size_t bytes = 0;
    };
    // A fresh block: the next one of the current region, or the first of a new region.
    FEMTreeNode* new_block();

    std::size_t m_blockSize;
    // Raw storage: a node is constructed when it is handed out, so a block's memory is touched
    // only as far as it is used.
    std::vector<Region> m_regions;
    std::vector<FEMTreeNode*> m_blocks;
    std::size_t m_regionBlocksLeft = 0;
    std::size_t m_used = 0;  // nodes used in the last block
    std::size_t m_allocated = 0;
};

// Gives every new node the next index of its tree. More than 2^31 - 1 nodes is an error
// ("Too many tree nodes: ", function "NodeInitializer").
class NodeInitializer
{
public:
    explicit NodeInitializer(node_index_type& count) : mp_count(&count) {}
    void operator()(FEMTreeNode& node) const;

private:
    node_index_type* mp_count;
};

// Creates the eight children of a leaf: depth and offsets from the parent, indices from the
// initializer. A node that has children keeps them.
void init_children(FEMTreeNode& node, NodeAllocator& allocator, const NodeInitializer& initializer);

// The node after `node` in depth-first order (children 0 to 7 after their parent) within the
// subtree of `root`; null after the last one.
const FEMTreeNode* next_node(const FEMTreeNode& root, const FEMTreeNode* node);
inline FEMTreeNode* next_node(FEMTreeNode& root, FEMTreeNode* node)
{
    return const_cast<FEMTreeNode*>(next_node(static_cast<const FEMTreeNode&>(root), node));
}

// The child of a cell with centre `centre` that holds p: the upper half only where p is greater.
inline int child_index_of(const Point<float, 3>& p, const double centre[3])
{
    return int(double(p[0]) > centre[0]) | (int(double(p[1]) > centre[1]) << 1) | (int(double(p[2]) > centre[2]) << 2);
}

class FEMTree
{
public:
    static constexpr std::size_t kDefaultBlockSize = 4096;

    explicit FEMTree(std::size_t nodeBlockSize = kDefaultBlockSize, bool padded = false);
    FEMTree(const FEMTree&) = delete;
    FEMTree& operator=(const FEMTree&) = delete;

    // The node whose cell is the unit cube.
    FEMTreeNode& spaceRoot() { return *mp_space; }
    const FEMTreeNode& spaceRoot() const { return *mp_space; }
    // The root of every node (the unit cube's parent in a padded tree).
    const FEMTreeNode& root() const { return *mp_root; }
    bool padded() const { return mp_root != mp_space; }
    NodeAllocator& nodeAllocator() { return m_allocator; }
    NodeInitializer initializer() { return NodeInitializer(m_nodeCount); }
    void init_children(FEMTreeNode& node) { prkit::init_children(node, m_allocator, initializer()); }

    int depth_offset() const { return m_depthOffset; }
    int depth(const FEMTreeNode& node) const { return int(node.level) - m_depthOffset; }
    // Depth and offset of the node's cell in the unit cube.
    void depth_and_offset(const FEMTreeNode& node, int& depth, int offset[3]) const
    {
        depth = this->depth(node);
        for (int d = 0; d < 3; ++d)
            offset[d] = int(node.offset[d]);
    }
    // Centre and width of the node's cell.
    void centre_and_width(const FEMTreeNode& node, double centre[3], double& width) const;

    // Indices handed out so far (the next index a new node gets).
    node_index_type node_count() const { return m_nodeCount; }
    // Renumbers every node depth first from 0; returns the number of nodes.
    node_index_type reset_indices();
    // The same, calling renamed(node, newIndex) for every node before its index changes.
    template <class F>
    node_index_type reset_indices(F&& renamed)
    {
        node_index_type count = 0;
        for_each_node([&](FEMTreeNode& node) {
            renamed(static_cast<const FEMTreeNode&>(node), count);
            node.nodeIndex = count++;
        });
        m_nodeCount = count;
        return count;
    }
    // The depth of the deepest node.
    int max_depth() const;
    // Nodes in the tree (a full traversal).
    std::size_t nodes() const;
    std::size_t leaves() const;

    // The leaf whose cell holds p (the upper child only where p is greater than the centre);
    // null for a point outside [0, 1]^3 or with a coordinate that is not a number.
    const FEMTreeNode* leaf(const Point<float, 3>& p) const;

    // f(node) for every node in depth-first order.
    template <class F>
    void for_each_node(F&& f) const
    {
        for (const FEMTreeNode* n = mp_root; n; n = next_node(*mp_root, n))
            f(*n);
    }
    template <class F>
    void for_each_node(F&& f)
    {
        for (FEMTreeNode* n = mp_root; n; n = next_node(*mp_root, n))
            f(*n);
    }

private:
    NodeAllocator m_allocator;
    node_index_type m_nodeCount = 0;
    FEMTreeNode* mp_root = nullptr;
    FEMTreeNode* mp_space = nullptr;
    int m_depthOffset = 0;
};

// The 3 x 3 x 3 nodes around a node at its depth: n[i][j][k] is the node offset by
// (i - 1, j - 1, k - 1) cells, n[1][1][1] the node itself; null where the tree has no such node
// (also outside the unit cube).
struct Neighbors
{
    FEMTreeNode* n[3][3][3] = {};
    void clear() { *this = Neighbors(); }
};

// Neighbour look-up along the path of a node, kept per depth so that neighbouring nodes
// visited one after the other share the work of their common ancestors. The cache of a key
// holds until the tree grows: a key used across a change of the tree is clear()ed first.
class NeighborKey
{
public:
    void clear();

    // The neighbours of `node`; existing nodes only.
    const Neighbors& get_neighbors(const FEMTreeNode& node);
    // The neighbours of `node`, creating every missing neighbour inside the unit cube (and its
    // ancestors) with the tree's allocator.
    const Neighbors& get_neighbors(FEMTreeNode& node, FEMTree& tree);
    // The same nodes as get_neighbors(node, tree), keeping what it made: a neighbourhood once
    // grown stays complete while the tree only grows, so nodes visited in depth-first order
    // share the work of their common ancestors.
    const Neighbors& get_grown_neighbors(FEMTreeNode& node, FEMTree& tree);

private:
    const Neighbors& compute(const FEMTreeNode& node, FEMTree* tree, bool keepGrown);

    std::vector<Neighbors> m_neighbors;
    std::vector<char> m_grown;  // per level: its neighbours were made with the tree
};

}  // namespace Xol::prkit
