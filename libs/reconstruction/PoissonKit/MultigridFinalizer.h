#pragma once
// Finalisation of the tree for the multigrid solver.
//
// FinalizeForMultigrid(tree, baseDepth, fullDepth, nodeHasData):
//   1. baseDepth above fullDepth is an error ("Base depth cannot exceed full depth: ");
//   2. the tree is made complete down to fullDepth (every node above it gets children);
//   3. a node has data when nodeHasData(node) holds for it or for any node below it;
//   4. every node is flagged afresh (Dirichlet flags cleared: no geometry marks nodes); below
//      fullDepth, the eight children of a node are ghosts, with everything under them, when
//      none of them has data;
//   then the tree is graded, finest depth first: for every active node, the 3 x 3 x 3 nodes
//      around its grandparent get active children (created where missing, ghosts made active
//      again), so coarser depths reach further around the data than finer ones, and the
//      finest depth holds only the samples' nodes and the splats' neighbours;
//   5. the nodes are renumbered depth first. The result maps every old index to its new one,
//      for FEMTree data carried across (DenseNodeData::remap, SparseNodeData::remap).
// nodeHasData is called once per node that exists at the start, with the old indices, before
// anything is renumbered, from the threads of the pool (it must only read).
//
// Ghost nodes take no part in the system; active nodes are all others.

#include "PoissonKit/FEMTree.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Xol::prkit {

inline constexpr std::uint8_t kGhostFlag = 1;
inline constexpr std::uint8_t kDirichletFlag = 2;

// What a geometry says of a node's cell.
enum class GeometryNodeType : std::int8_t
{
    Unknown = 0,
    Interior = 1,
    Boundary = 2,
    Exterior = 3,
};

inline bool is_ghost(const FEMTreeNode& node) { return (node.flags & kGhostFlag) != 0; }
inline bool is_dirichlet(const FEMTreeNode& node) { return (node.flags & kDirichletFlag) != 0; }

struct MultigridFinalization
{
    std::vector<node_index_type> newIndex;  // old node index -> new node index
    node_index_type nodeCount = 0;           // nodes after renumbering
};

MultigridFinalization FinalizeForMultigrid(FEMTree& tree, int baseDepth, int fullDepth,
                                           const std::function<bool(const FEMTreeNode&)>& nodeHasData);

// Counts of the finalised tree: leaves are the nodes without children (the root when it is
// one); active nodes have a parent without the ghost flag; ghost nodes are all others (the root
// and the children of ghosts); Dirichlet nodes carry the Dirichlet flag.
struct NodeStatistics
{
    std::size_t leaves = 0;
    std::size_t activeNodes = 0;
    std::size_t ghostNodes = 0;
    std::size_t dirichletNodes = 0;
    std::size_t nodes = 0;  // all nodes
};
NodeStatistics node_statistics(const FEMTree& tree);
// "Leaf Nodes / Active Nodes / Ghost Nodes / Dirichlet Supported Nodes: %llu / %llu / %llu / %llu\n"
std::string node_statistics_line(const NodeStatistics& s);
// "Memory Usage: %.3f MB\n" with the current working set (MemoryStats) in MiB, in float.
std::string memory_usage_line();

}  // namespace Xol::prkit
