#pragma once
// The item kd-tree: a bounding-box kd-tree over geometric items of one kind (edges, points,
// mesh triangles, ...) that finds the item closest to a point. Items are stored by value in
// one contiguous list; nodes refer to them. An item that reaches both sides of a split plane
// is referenced from both children; a split that leaves every item on both sides is not made,
// and the depth limit bounds the tree.

#include "Utils/LogStream.h"
#include "Utils/VectorTypes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Xol {

// Abstract item of the tree (dimension 3).
template <int DIM = 3>
class KDItemT {
    static_assert(DIM == 3, "the item kd-tree works in three dimensions");

public:
    virtual ~KDItemT() = default;

    // Euclidean distance from the query point to the item.
    virtual double distance(const Vec3d& query) const = 0;
    // The item reaches the lower side of the split plane (some coordinate on axis <= value).
    virtual bool left_of_split(double value, int axis) const = 0;
    // The item reaches the upper side of the split plane (some coordinate on axis >= value).
    virtual bool right_of_split(double value, int axis) const = 0;
    virtual Vec3d bbox_min() const = 0;
    virtual Vec3d bbox_max() const = 0;
    // Ray intersection; items that support it override this.
    virtual bool intersection(const Vec3d& /*origin*/, const Vec3d& /*direction*/, Vec3d& /*hit*/) const {
        LOG_WARNING_STREAM("Calling generic function 'intersection' of KDItemT. Implement derived.\n");
        return false;
    }
    // Spare per-item test; no item kind uses it yet.
    virtual bool is_flagged() const { return false; }
};

// The tree over one item type (which derives from KDItemT<3>).
template <class Item, int DIM = 3>
class KDTreeT {
public:
    struct Node {
        // Non-empty exactly in leaves.
        std::vector<const Item*> items;
        std::unique_ptr<Node> lower;
        std::unique_ptr<Node> upper;
        int axis = 0;
        double split = 0.0;
        Vec3d box_min{0.0, 0.0, 0.0};
        Vec3d box_max{0.0, 0.0, 0.0};
    };

    explicit KDTreeT(int maxDepth) : m_maxDepth(maxDepth) {}
    KDTreeT(const KDTreeT&) = delete;
    KDTreeT& operator=(const KDTreeT&) = delete;
    ~KDTreeT() { delete_node(m_root); }

    int max_depth() const { return m_maxDepth; }
    int node_count() const { return m_nodeCount; }
    int leaf_count() const { return m_leafCount; }
    const Node* root() const { return m_root.get(); }

    // The items. Changing them drops the hierarchy (nodes refer into the list).
    const std::vector<Item>& items() const { return m_items; }
    void set_items(std::vector<Item> items) {
        delete_node(m_root);
        m_items = std::move(items);
    }
    void add_item(const Item& item) {
        delete_node(m_root);
        m_items.push_back(item);
    }
    void clear() {
        delete_node(m_root);
        m_items.clear();
        m_nodeCount = 0;
        m_leafCount = 0;
    }

    // Builds the hierarchy over all items; with no items it does nothing.
    void build() {
        if (m_items.empty()) return;
        delete_node(m_root);
        std::vector<const Item*> list;
        list.reserve(m_items.size());
        for (const Item& item : m_items) list.push_back(&item);
        Vec3d bmin, bmax;
        compute_bbox(list, bmin, bmax);
        m_root = build_node(0, list, bmin, bmax);
    }

    // The box of a set of items, starting from (+DBL_MAX, ...) / (-DBL_MAX, ...).
    static void compute_bbox(const std::vector<const Item*>& list, Vec3d& bmin, Vec3d& bmax) {
        bmin = Vec3d(DBL_MAX, DBL_MAX, DBL_MAX);
        bmax = Vec3d(-DBL_MAX, -DBL_MAX, -DBL_MAX);
        for (const Item* item : list) {
            const Vec3d lo = item->bbox_min();
            const Vec3d hi = item->bbox_max();
            for (int k = 0; k < 3; ++k) {
                bmin[k] = std::min(bmin[k], lo[k]);
                bmax[k] = std::max(bmax[k], hi[k]);
            }
        }
    }

    // Builds one node over the list with the given box. A node becomes a leaf with at most
    // 2 items, at the depth limit, when its items' box has no extent left to split, or when
    // no split leaves either side with fewer items than the node.
    std::unique_ptr<Node> build_node(int depth, const std::vector<const Item*>& list, const Vec3d& bmin,
                                     const Vec3d& bmax) {
        if (depth == 0) {
            m_nodeCount = 1;
            m_leafCount = 0;
        } else {
            ++m_nodeCount;
        }
        auto node = std::make_unique<Node>();
        node->box_min = bmin;
        node->box_max = bmax;
        auto makeLeaf = [&]() {
            node->items = list;
            ++m_leafCount;
            return std::move(node);
        };
        if (list.size() <= 2 || depth >= m_maxDepth) return makeLeaf();
        Vec3d lo, hi;
        compute_bbox(list, lo, hi);
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::max(lo[k], bmin[k]);
            hi[k] = std::min(hi[k], bmax[k]);
        }
        // The axes by falling extent, a tie going to the lower axis.
        int axes[3] = {0, 1, 2};
        for (int i = 1; i < 3; ++i)
            for (int j = i; j > 0 && hi[axes[j]] - lo[axes[j]] > hi[axes[j - 1]] - lo[axes[j - 1]]; --j)
                std::swap(axes[j], axes[j - 1]);
        const double extent = hi[axes[0]] - lo[axes[0]];
        // All items lie in one point (or the box is not finite): no plane separates them,
        // and splitting would only copy the list into both children down to the limit.
        if (!(extent > 0.0) || !std::isfinite(extent)) return makeLeaf();
        // The middle of the widest axis. When every item reaches both sides of it (items that
        // all cross the box), the children would hold the whole list again, and so would
        // theirs: the tree would double at every level down to the limit. The next widest
        // axis is tried then; when no axis separates anything, the node stays a leaf.
        std::vector<const Item*> lowerList, upperList;
        int axis = -1;
        double split = 0.0;
        for (const int candidate : axes) {
            if (!(hi[candidate] - lo[candidate] > 0.0)) break;
            split = (lo[candidate] + hi[candidate]) * 0.5;
            lowerList.clear();
            upperList.clear();
            for (const Item* item : list) {
                if (item->left_of_split(split, candidate)) lowerList.push_back(item);
                if (item->right_of_split(split, candidate)) upperList.push_back(item);
            }
            if (lowerList.size() < list.size() || upperList.size() < list.size()) {
                axis = candidate;
                break;
            }
        }
        if (axis < 0) return makeLeaf();
        node->axis = axis;
        node->split = split;
        if (!lowerList.empty()) {
            Vec3d h = hi;
            h[axis] = split;
            node->lower = build_node(depth + 1, lowerList, lo, h);
        }
        if (!upperList.empty()) {
            Vec3d l = lo;
            l[axis] = split;
            node->upper = build_node(depth + 1, upperList, l, hi);
        }
        return node;
    }

    // Frees the children, then the node.
    static void delete_node(std::unique_ptr<Node>& node) {
        if (!node) return;
        delete_node(node->lower);
        delete_node(node->upper);
        node.reset();
    }

    // The smallest item distance under the node (DBL_MAX for a missing node, item unchanged).
    // In a leaf a strictly smaller distance replaces the best (ties keep the earlier item);
    // an inner node searches the query's side first and the other side only when the best
    // distance found there exceeds the distance to the split plane.
    double closest_item_recursive(const Node* node, const Vec3d& query, const Item*& item) const {
        if (!node) return DBL_MAX;
        if (!node->items.empty()) {
            double best = DBL_MAX;
            for (const Item* candidate : node->items) {
                const double d = candidate->distance(query);
                if (d < best) {
                    best = d;
                    item = candidate;
                }
            }
            return best;
        }
        const double q = query[node->axis];
        const bool upperFirst = q > node->split;
        const Node* nearChild = upperFirst ? node->upper.get() : node->lower.get();
        const Node* farChild = upperFirst ? node->lower.get() : node->upper.get();
        const Item* best = item;
        double bestDistance = closest_item_recursive(nearChild, query, best);
        if (bestDistance > std::fabs(node->split - q)) {
            const Item* other = best;
            const double d = closest_item_recursive(farChild, query, other);
            if (d < bestDistance) {
                bestDistance = d;
                best = other;
            }
        }
        item = best;
        return bestDistance;
    }

    // The item closest to the query, or null; without a hierarchy the warning
    // "closestItem: kdtree not available. " is logged.
    const Item* closest_item(const Vec3d& query, double* distance = nullptr) const {
        if (!m_root) {
            LOG_WARNING_STREAM("closestItem: kdtree not available. \n");
            if (distance) *distance = DBL_MAX;
            return nullptr;
        }
        const Item* item = nullptr;
        const double d = closest_item_recursive(m_root.get(), query, item);
        if (distance) *distance = d;
        return item;
    }

private:
    std::unique_ptr<Node> m_root;
    int m_maxDepth = 0;
    std::vector<Item> m_items;
    int m_nodeCount = 0;
    int m_leafCount = 0;
};

namespace detail {

template <class Item, int DIM>
void kd_collect_recursive(const typename KDTreeT<Item, DIM>::Node* node, const Vec3d& query, double maxDistance,
                          std::unordered_set<const Item*>& found) {
    if (!node) return;
    if (!node->items.empty()) {
        for (const Item* item : node->items)
            if (item->distance(query) <= maxDistance) found.insert(item);
        return;
    }
    const double q = query[node->axis];
    if (q - maxDistance <= node->split)
        kd_collect_recursive<Item, DIM>(node->lower.get(), query, maxDistance, found);
    if (q + maxDistance >= node->split)
        kd_collect_recursive<Item, DIM>(node->upper.get(), query, maxDistance, found);
}

}  // namespace detail

// Appends every item of the tree within the distance of the query point, each once, in the
// order of the items in the tree's list. An empty tree adds nothing.
template <class Item, int DIM>
void kd_collect_within_distance(const KDTreeT<Item, DIM>& tree, const Vec3d& query, double maxDistance,
                                std::vector<const Item*>& out) {
    if (!tree.root()) return;
    std::unordered_set<const Item*> found;
    detail::kd_collect_recursive<Item, DIM>(tree.root(), query, maxDistance, found);
    std::vector<const Item*> sorted(found.begin(), found.end());
    std::sort(sorted.begin(), sorted.end());
    out.insert(out.end(), sorted.begin(), sorted.end());
}

}  // namespace Xol
