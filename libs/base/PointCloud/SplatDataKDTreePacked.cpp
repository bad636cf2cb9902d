/*
 * Copies a built kd-tree into flat arrays and answers k-nearest queries from them. The constructor
 * lays the nodes out in pre-order, so an inner node's first child directly follows it and just the
 * second needs a link, and it stores the coordinates in tree order, so a leaf is one contiguous
 * run. The search then walks nodes by index with its own frame stack and measures leaf points four
 * at a time. It relies on the constructor's checks of leaf ranges, axes and point indices, and
 * does not repeat them.
 */
#include "PointCloud/SplatDataKDTreePacked.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace Xol {

namespace {

// Below this many points the coordinates are copied on one thread.
constexpr std::int64_t kParallelCopyPoints = 1 << 16;
// Distances computed side by side in a leaf; the coordinate arrays are padded by as many.
constexpr size_t kLanes = 4;
// Paths up to this many inner nodes keep the search's stack on the call stack.
constexpr size_t kLocalDepth = 64;

typedef float Lanes __attribute__((vector_size(16)));
typedef std::int32_t Masks __attribute__((vector_size(16)));

Lanes load(const float* p)
{
    // Copied bytewise because p is any element of a float array and need not be 16-byte aligned.
    Lanes v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

}  // namespace

SplatDataKDTreePacked::SplatDataKDTreePacked(const SplatDataKDTree& tree)
{
    if (!tree.is_built()) return;
    const SplatDataKDTree::Index& index = *tree.index();
    const std::vector<size_t>& order = index.vAcc;
    const std::vector<Vec3f>* points = tree.adaptor().points;
    // Point indices and leaf bounds are stored in 32 bits, so larger trees are not packed.
    if (!points || order.size() >= (size_t(1) << 32)) return;
    for (int d = 0; d < 3; ++d) {
        m_low[d] = index.root_bbox[d].low;
        m_high[d] = index.root_bbox[d].high;
    }

    using TreeNode = SplatDataKDTree::Node;
    struct Pending
    {
        const TreeNode* node;
        std::int64_t parent;  // the node whose second child this is, or -1
        size_t depth;
    };
    // Nodes are collected locally and reach m_nodes at the very end, so each early return leaves
    // m_nodes without a half-built tree.
    std::vector<Node> nodes;
    size_t depth = 0;
    std::vector<Pending> stack{{index.root_node, -1, 0}};
    while (!stack.empty()) {
        const Pending next = stack.back();
        stack.pop_back();
        const TreeNode* node = next.node;
        const std::uint32_t here = std::uint32_t(nodes.size());
        // The second child's index is known once the whole first subtree has been placed. If the
        // root is 0 and its first subtree fills 1 to 3, the second child lands at 4 and is linked
        // here.
        if (next.parent >= 0) nodes[size_t(next.parent)].second = here;
        Node packed{};
        if (!node->child1 && !node->child2) {
            // The search reads the arrays over this range without further checks.
            if (node->node_type.lr.right > order.size() || node->node_type.lr.left > node->node_type.lr.right) return;
            packed.axis = -1;
            packed.left = std::uint32_t(node->node_type.lr.left);
            packed.right = std::uint32_t(node->node_type.lr.right);
            nodes.push_back(packed);
            continue;
        }
        // An inner node needs both children, and its axis indexes the three-element query and
        // distance arrays.
        if (!node->child1 || !node->child2 || node->node_type.sub.divfeat < 0 || node->node_type.sub.divfeat > 2)
            return;
        packed.axis = std::int32_t(node->node_type.sub.divfeat);
        packed.low = node->node_type.sub.divlow;
        packed.high = node->node_type.sub.divhigh;
        nodes.push_back(packed);
        depth = std::max(depth, next.depth + 1);
        // The second child is pushed first so that the first is popped next and lands at here + 1,
        // where the search expects it.
        stack.push_back({node->child2, std::int64_t(here), next.depth + 1});
        stack.push_back({node->child1, -1, next.depth + 1});
    }

    const std::int64_t n = std::int64_t(order.size());
    m_order.resize(order.size());
    // The padding lets a four-wide load that starts at the last point stay inside the array.
    m_x.assign(order.size() + kLanes, 0.0f);
    m_y.assign(order.size() + kLanes, 0.0f);
    m_z.assign(order.size() + kLanes, 0.0f);
    const Vec3f* in = points->data();
    const size_t count = points->size();
    bool inside = true;
#pragma omp parallel for schedule(static) if (n >= kParallelCopyPoints) reduction(&& : inside)
    for (std::int64_t j = 0; j < n; ++j) {
        const size_t p = order[size_t(j)];
        // A parallel loop cannot be left early, so a bad index clears the flag and the copy is
        // dropped afterwards.
        if (p >= count) {
            inside = false;
            continue;
        }
        m_order[size_t(j)] = std::uint32_t(p);
        m_x[size_t(j)] = in[p][0];
        m_y[size_t(j)] = in[p][1];
        m_z[size_t(j)] = in[p][2];
    }
    if (!inside) {
        m_order.clear();
        m_x.clear();
        m_y.clear();
        m_z.clear();
        return;
    }
    // Counts the inner nodes on the longest path, which is the most frames the search can hold at
    // once.
    m_depth = depth;
    m_nodes = std::move(nodes);
}

size_t SplatDataKDTreePacked::knn_search(const float* query, size_t k, float worst, std::uint32_t* indices,
                                         float* squared_distances) const
{
    // With k at zero, k - 1 below would wrap around.
    if (!usable() || k == 0 || m_order.empty()) return 0;
    float* const dists2 = squared_distances;
    const size_t last = k - 1;
    size_t count = 0;
    // Until k points are found the last slot holds `worst`, so it serves as the pruning limit from
    // the start. Points at exactly that distance are not taken.
    dists2[last] = worst;
    // nanoflann's KNNResultSet::addPoint: behind every distance not greater, the farthest
    // drops out when full (a full set takes nothing at or beyond its last distance).
    auto add = [&](float dist, std::uint32_t index) {
        size_t i = count;
        if (count == k) {
            if (!(dist < dists2[last])) return;
            i = last;
        } else {
            ++count;
        }
        // Equal distances stay ahead of the newcomer. With 1 and 4 held and k = 3, a 2 moves the 4
        // to slot 2 and takes slot 1.
        for (; i > 0 && dists2[i - 1] > dist; --i) {
            dists2[i] = dists2[i - 1];
            indices[i] = indices[i - 1];
        }
        dists2[i] = dist;
        indices[i] = index;
    };

    // The query's distance to the root's bounding box, per axis, as nanoflann starts.
    float dists[3] = {0.0f, 0.0f, 0.0f};
    float mindistsq = 0.0f;
    for (int d = 0; d < 3; ++d) {
        // An axis on which the query lies within the box adds nothing. For a box from 0 to 10, a
        // query at -2 adds 4.
        if (query[d] < m_low[d]) {
            dists[d] = (query[d] - m_low[d]) * (query[d] - m_low[d]);
            mindistsq += dists[d];
        }
        if (query[d] > m_high[d]) {
            dists[d] = (query[d] - m_high[d]) * (query[d] - m_high[d]);
            mindistsq += dists[d];
        }
    }

    // nanoflann's recursion unrolled: a frame per inner node on the path, holding what the
    // visit of its farther child needs, then (`restore`) what to put back after it.
    struct Frame
    {
        std::uint32_t other;
        std::int32_t axis;
        float mindistsq;
        float cut;
        float saved;
        bool restore;
    };
    Frame local[kLocalDepth];
    std::vector<Frame> deep;
    Frame* stack = local;
    if (m_depth > kLocalDepth) {
        deep.resize(m_depth);
        stack = deep.data();
    }
    size_t top = 0;
    const Lanes qx = {query[0], query[0], query[0], query[0]};
    const Lanes qy = {query[1], query[1], query[1], query[1]};
    const Lanes qz = {query[2], query[2], query[2], query[2]};
    std::uint32_t at = 0;
    for (;;) {
        const Node* node = &m_nodes[at];
        while (node->axis >= 0) {
            const int axis = node->axis;
            const float val = query[axis];
            const float diff1 = val - node->low;
            const float diff2 = val - node->high;
            std::uint32_t best;
            Frame& f = stack[top++];
            // Negative when the query is below the middle of the gap between the children. With
            // low 2, high 6 and a query at 3, the sum is 1 - 3 = -2, so the first child is nearer
            // and the cut to the other is (3 - 6)² = 9.
            if ((diff1 + diff2) < 0) {
                best = at + 1;
                f.other = node->second;
                f.cut = (val - node->high) * (val - node->high);
            } else {
                best = node->second;
                f.other = at + 1;
                f.cut = (val - node->low) * (val - node->low);
            }
            f.axis = axis;
            f.mindistsq = mindistsq;
            f.saved = dists[axis];
            f.restore = false;
            at = best;
            node = &m_nodes[at];
        }

        // The leaf: distances four at a time, offered in index order against the worst
        // distance as the leaf was entered.
        const float bound = dists2[last];
        const Lanes bounds = {bound, bound, bound, bound};
        for (std::uint32_t i = node->left; i < node->right; i += kLanes) {
            const Lanes dx = qx - load(m_x.data() + i);
            const Lanes dy = qy - load(m_y.data() + i);
            const Lanes dz = qz - load(m_z.data() + i);
            Lanes dist = {0.0f, 0.0f, 0.0f, 0.0f};
            dist += dx * dx;
            dist += dy * dy;
            dist += dz * dz;
            const Masks below = dist < bounds;
            // A true lane has all bits set, so each lane contributes its own bit.
            unsigned mask = unsigned(below[0] & 1) | unsigned(below[1] & 2) | unsigned(below[2] & 4) |
                            unsigned(below[3] & 8);
            const std::uint32_t left = node->right - i;
            // Drops lanes beyond the leaf. A leaf over 10 to 16 has two points left at i = 14, so
            // the mask keeps its low two bits.
            if (left < kLanes) mask &= (1u << left) - 1u;
            while (mask) {
                const int lane = __builtin_ctz(mask);
                mask &= mask - 1u;
                add(dist[lane], m_order[i + std::uint32_t(lane)]);
            }
        }

        // Back up to the next farther child worth a visit.
        for (;;) {
            if (top == 0) return count;
            Frame& f = stack[top - 1];
            // The farther child is finished too, so the axis distance is put back before the
            // parent's frame is looked at.
            if (f.restore) {
                dists[f.axis] = f.saved;
                --top;
                continue;
            }
            // Swaps this axis's share of the bound for the distance to the cut. With a bound of 5,
            // of which 1 is this axis, and a cut of 9, it becomes 13.
            const float md = f.mindistsq + f.cut - f.saved;
            // Set before the descent because frames pushed inside the farther child save and build
            // on this value.
            dists[f.axis] = f.cut;
            if (md <= dists2[last]) {
                f.restore = true;
                mindistsq = md;
                at = f.other;
                break;
            }
            dists[f.axis] = f.saved;
            --top;
        }
    }
}

}  // namespace Xol
