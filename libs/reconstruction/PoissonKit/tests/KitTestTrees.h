#pragma once
// Small helpers of the kit's tests: points and complete trees.
#include "PoissonKit/FEMTree.h"
#include "PoissonKit/NodeData.h"
#include "PoissonKit/VertexTypes.h"

namespace Xol::prkit::kittest {

inline Point<float, 3> pt(float x, float y, float z)
{
    Point<float, 3> p{};
    p[0] = x;
    p[1] = y;
    p[2] = z;
    return p;
}

// Every node above `depth` below `node` gets its children.
inline void refine_completely(FEMTree& tree, FEMTreeNode& node, int depth)
{
    if (tree.depth(node) >= depth)
        return;
    tree.init_children(node);
    for (int c = 0; c < 8; ++c)
        refine_completely(tree, node.children[c], depth);
}

// The sum of the values of the nodes of one depth.
inline double depth_sum(const FEMTree& tree, const DenseNodeData<float>& values, int depth)
{
    double sum = 0.0;
    tree.for_each_node([&](const FEMTreeNode& n) {
        if (tree.depth(n) == depth)
            sum += values[std::size_t(n.nodeIndex)];
    });
    return sum;
}

}  // namespace Xol::prkit::kittest
