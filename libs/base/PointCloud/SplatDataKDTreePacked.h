#pragma once
// A packed copy of a built SplatDataKDTree for running many k-nearest searches: the nodes in
// pre-order, 16 bytes each (an inner node's first child follows it), and the coordinates of
// the points in the tree's index order, one array per axis, so that a leaf's distances are
// computed four at a time and nearby queries share cache lines.
//
// Its search is nanoflann's: the same nodes in the same order, the same pruning on the same
// single-precision values, and the result set's rules (a point enters only below the current
// worst distance, behind every equal one found before it, and the farthest drops out). It so
// returns exactly the lists of SplatDataKDTree::knn_search with a zero epsilon, ties included.

#include "PointCloud/SplatDataKDTree.h"

#include <cstdint>
#include <vector>

namespace Xol {

class SplatDataKDTreePacked
{
public:
    // Empty (usable() false) when the tree is not built, holds 2^32 points or more, or has a
    // node with a single child; callers then search the tree itself.
    explicit SplatDataKDTreePacked(const SplatDataKDTree& tree);

    bool usable() const { return !m_nodes.empty(); }
    // Number of points; position j of the index order holds point order()[j].
    size_t size() const { return m_order.size(); }
    const std::uint32_t* order() const { return m_order.data(); }

    // Up to k points whose squared distance to the query is below `worst`, nearest first, into
    // indices and squared_distances (k entries each). Returns the number found. With worst at
    // the float maximum this is knn_search; with r^2 it keeps only points strictly inside r.
    size_t knn_search(const float* query, size_t k, float worst, std::uint32_t* indices,
                      float* squared_distances) const;

private:
    struct Node
    {
        std::int32_t axis;  // -1 for a leaf
        union {
            float low;
            std::uint32_t left;
        };
        union {
            float high;
            std::uint32_t right;
        };
        std::uint32_t second;  // the inner node's second child
    };
    std::vector<Node> m_nodes;
    std::vector<std::uint32_t> m_order;
    // x, y and z of the points in index order, a block of padding past the end.
    std::vector<float> m_x, m_y, m_z;
    size_t m_depth = 0;  // inner nodes on the longest path
    float m_low[3] = {0, 0, 0};
    float m_high[3] = {0, 0, 0};
};

}  // namespace Xol
