#pragma once
// The kd-tree over a cloud's positions (nanoflann, 3 dimensions, squared Euclidean distance
// on float coordinates) with radius and k-nearest searches, and its own byte form:
//
//   u64 point count | i32 dimension (3) | 3 x (f32 low, f32 high) bounding box |
//   u64 maximum leaf size | u64 n | n x u64 point indices in tree order |
//   nodes in pre-order, 32 bytes each:
//     leaf:  u64 left, u64 right (range of the index list)      | u64 child1 | u64 child2
//     inner: i32 axis, f32 low, f32 high, 4 bytes reserved        | u64 child1 | u64 child2
//   (child links non-zero exactly when that child exists; a leaf has both zero).
//
// The byte form is read and written here, field by field, so it does not depend on the
// memory layout of the library's nodes.

#include "Utils/VectorTypes.h"

#include <nanoflann.hpp>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <utility>
#include <vector>

namespace Xol {

// Reads a cloud's "Points" (and "Normals" when present) in place.
struct SplatDataAdaptor
{
    const std::vector<Vec3f>* points = nullptr;
    const std::vector<Vec3f>* normals = nullptr;

    size_t kdtree_get_point_count() const { return points ? points->size() : 0; }
    float kdtree_get_pt(size_t idx, size_t dim) const { return (*points)[idx][dim]; }
    template <class BBox>
    bool kdtree_get_bbox(BBox&) const
    {
        return false;
    }
};

template <class Adaptor>
class SplatDataKDTreeT
{
public:
    using Metric = nanoflann::L2_Simple_Adaptor<float, Adaptor, float, size_t>;
    using Index = nanoflann::KDTreeSingleIndexAdaptor<Metric, Adaptor, 3, size_t>;
    using Node = typename Index::Node;
    using Match = std::pair<size_t, float>;  // point index, squared distance

    explicit SplatDataKDTreeT(const Adaptor& adaptor) : m_adaptor(adaptor) {}
    ~SplatDataKDTreeT() = default;
    SplatDataKDTreeT(const SplatDataKDTreeT&) = delete;
    SplatDataKDTreeT& operator=(const SplatDataKDTreeT&) = delete;

    // Builds the index over the adaptor's points; large clouds build their subtrees on the
    // OpenMP threads, into the same tree. False without points.
    bool build(bool verbose, size_t max_leaf_size);
    // Writes the byte form; false when there is no index or the stream fails.
    bool write(std::ostream& out) const;
    // Replaces the index by one read from the byte form. The form must belong to exactly the
    // adaptor's points: counts, indices, leaf ranges and node links are validated, and a
    // truncated or damaged form fails ("Failed to restore KDTree" in the log).
    bool restore(std::istream& in);
    bool restore(const void* data, size_t size);

    bool is_built() const { return m_index && m_index->root_node; }
    size_t size() const { return m_adaptor.kdtree_get_point_count(); }

    // All points within sqrt(squared_radius) of the query, as (index, squared distance),
    // nearest first when `sorted` is true. Returns their number.
    size_t radius_search(const float* query, float squared_radius, std::vector<Match>& result) const;
    size_t radius_search(const Vec3f& query, float squared_radius, std::vector<Match>& result) const
    {
        return radius_search(query.data(), squared_radius, result);
    }
    // Up to k nearest points, nearest first; the arrays hold at least k entries. Returns the
    // number found.
    size_t knn_search(const float* query, size_t k, size_t* indices, float* squared_distances) const;
    size_t knn_search(const Vec3f& query, size_t k, std::vector<size_t>& indices,
                      std::vector<float>& squared_distances) const;

    // Up to k nearest points with their Euclidean (not squared) distances, nearest first; both
    // lists are cut to the number found, which is returned.
    size_t knn_distances(const Vec3f& query, std::vector<size_t>& indices, std::vector<float>& distances,
                         size_t k) const;

    const Adaptor& adaptor() const { return m_adaptor; }
    const Index* index() const { return m_index.get(); }

    float search_epsilon = 0.0f;
    bool sorted_results = true;

private:
    bool read_form(std::istream& in);

    Adaptor m_adaptor;
    std::unique_ptr<Index> m_index;
};

using SplatDataKDTree = SplatDataKDTreeT<SplatDataAdaptor>;

extern template class SplatDataKDTreeT<SplatDataAdaptor>;

}  // namespace Xol
