#pragma once
// The shape approximation's view of a point cloud: every point is an element, addressed by
// its 64-bit index. Labels go to "Labels", the taken flag is bit 128 of "StatusBits", and the
// region growing's queue entry and queued distance live in the temporary properties
// "InQueueWithIterator" (untyped pointers; never saved, always removed again) and
// "InQueueWithMinDistance".
//
// Neighbour lists: init_cached_neighbors either computes the lists of all points once and
// keeps them here, or leaves every request to a fresh bounded k-nearest search. The cache
// holds rows of kRowWidth entries, one per point, the last entry the row's count (for k from
// 6 to kRowWidth - 1, where that is no larger), or compressed rows (an offset per point into
// one index array). Lists are cached only when their real size plus every other live cache
// stays within half of the available memory.

#include "PointCloud/PointData.h"
#include "SurfaceReconstruction/VSABaseData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Xol {

class PointData;
struct SurfaceReconstructionParameters;

class VSAPointIter : public VSAItemBaseIterT<std::uint64_t>
{
public:
    void reset() override { position = 0; }
    bool valid() const override { return position < end; }
    void next() override { ++position; }
    std::uint64_t current() const override { return position; }

    std::uint64_t end = 0;
    std::uint64_t position = 0;
};

// Walks one point's neighbour list: either a list it owns (computed for it) or a row of the
// interface's cache.
class VSANeighPointIter : public VSAItemBaseIterT<std::uint64_t>
{
public:
    void reset() override { position = 0; }
    bool valid() const override { return position < count; }
    void next() override { ++position; }
    // std::out_of_range past the end of the list.
    std::uint64_t current() const override;

    void set_owned(std::vector<std::uint32_t>&& list);
    void set_shared(const std::uint32_t* data, std::uint64_t size);
    bool owns_list() const { return owner; }
    std::uint64_t size() const { return count; }

private:
    std::vector<std::uint32_t> owned;
    const std::uint32_t* data = nullptr;
    std::uint64_t count = 0;
    std::uint64_t position = 0;
    bool owner = false;
};

class VSASplatDataInterface final : public VSABaseDataT<std::uint64_t>
{
public:
    explicit VSASplatDataInterface(PointData* cloud);
    ~VSASplatDataInterface() override;
    VSASplatDataInterface(const VSASplatDataInterface&) = delete;
    VSASplatDataInterface& operator=(const VSASplatDataInterface&) = delete;

    PointData* cloud() const { return m_cloud; }

    std::uint64_t n_points() const override;
    void point_iter(IterSlot& slot) const override;
    // Needs init_cached_neighbors first.
    void neighbor_iter(std::uint64_t h, IterSlot& slot) const override;

    void request_labels() override;
    void release_labels() override;
    // The per-point accessors are defined here so that the shape approximation's loops
    // inline them.
    int label(std::uint64_t h) const override
    {
        const std::vector<int>* labels = m_cloud->labels();
        if (!labels) throw std::out_of_range("VSASplatDataInterface::label: no labels");
        return labels->at(h);
    }
    void set_label(std::uint64_t h, int label) override
    {
        std::vector<int>* labels = m_cloud->labels();
        if (!labels) throw std::out_of_range("VSASplatDataInterface::set_label: no labels");
        labels->at(h) = label;
    }

    void request_queue_property() override;
    void release_queue_property() override;
    void* region_ptr(std::uint64_t h) const override { return (*m_queue_values)[h]; }
    void set_region_ptr(std::uint64_t h, void* ptr) override { (*m_queue_values)[h] = ptr; }

    void request_distance_property() override;
    void release_distance_property() override;
    float distance(std::uint64_t h) const override { return (*m_distance_values)[h]; }
    bool has_distance_property() const { return m_distance_values != nullptr; }
    void set_distance(std::uint64_t h, float d) override { (*m_distance_values)[h] = d; }

    void request_status_bits() override;
    void clear_flags() override;
    bool is_available(std::uint64_t h) const override { return ((*m_cloud->status_bits())[h] & kTakenBit) == 0; }
    void set_available(std::uint64_t h, bool available) override
    {
        unsigned char& b = (*m_cloud->status_bits())[h];
        if (available)
            b &= static_cast<unsigned char>(~kTakenBit);
        else
            b |= kTakenBit;
    }

    Vec3d normal(std::uint64_t h) const override
    {
        const std::vector<Vec3f>* normals = m_cloud->normals();
        if (!normals) throw std::out_of_range("VSASplatDataInterface::normal: no normals");
        const Vec3f& n = normals->at(h);
        return Vec3d(n[0], n[1], n[2]);
    }
    Vec3d position(std::uint64_t h) const override
    {
        const std::vector<Vec3f>* points = m_cloud->points();
        if (!points) throw std::out_of_range("VSASplatDataInterface::position: no points");
        const Vec3f& p = points->at(h);
        return Vec3d(p[0], p[1], p[2]);
    }

    // The neighbour list of h (what neighbor_iter walks) without an iterator: its cache row,
    // or `scratch` filled by the bounded search when the lists are not cached. The count goes
    // to `count`. std::out_of_range past the cache.
    const std::uint32_t* neighbor_list(std::uint64_t h, std::vector<std::uint32_t>& scratch,
                                       std::uint64_t& count) const
    {
        if (!cached) return searched_list(h, scratch, count);
        if (m_fixed) {
            if (h >= m_rows) throw std::out_of_range("VSASplatDataInterface::neighbor_iter: point past the cache");
            const std::uint32_t* row = m_indices.data() + h * kRowWidth;
            count = row[kRowWidth - 1];
            return row;
        }
        if (h + 1 >= m_offsets.size()) throw std::out_of_range("VSASplatDataInterface::neighbor_iter: point past the cache");
        count = m_offsets[h + 1] - m_offsets[h];
        return m_indices.data() + m_offsets[h];
    }

    // Entries of a cached row of fixed width: up to kRowWidth - 1 neighbours, the unused places
    // kNoNeighbour, then the count.
    static constexpr std::uint64_t kRowWidth = 8;
    static constexpr std::uint32_t kNoNeighbour = 0xFFFFFFFFu;
    // The cached rows when they have the fixed width, row h at h * kRowWidth; null otherwise.
    const std::uint32_t* fixed_rows() const { return cached && m_fixed ? m_indices.data() : nullptr; }

    // Builds the cloud's kd-tree when missing, decides on caching (three lines on standard
    // output) and keeps k = vsa_k_neighbors and the radius vsa_max_neighbor_radius.
    void init_cached_neighbors(const SurfaceReconstructionParameters& params);

    // Drops the cached lists; later requests search the kd-tree, which finds the same lists.
    void release_neighbors() { drop_cache(); }

    // Bytes a cache of `points` rows of at most k neighbours takes.
    static std::uint64_t neighbor_cache_bytes(std::uint64_t points, std::uint64_t k);
    // Bytes held by the caches of all live interfaces.
    static std::uint64_t live_cache_bytes();
    // Bytes the cache of this interface holds (0 when uncached).
    std::uint64_t cache_bytes() const;
    // Number of points with a cached list (0 when uncached).
    std::uint64_t cached_rows() const
    {
        if (!cached) return 0;
        return m_fixed ? m_rows : (m_offsets.empty() ? 0 : m_offsets.size() - 1);
    }

    // The free memory in MiB the caching decision reads; tests replace it.
    std::function<std::uint64_t()> free_memory_mb;

    std::uint64_t max_neighbors = 0;
    float search_radius = 0.0f;
    bool cached = false;

private:
    static constexpr unsigned char kTakenBit = 128;

    // The bounded search: indices of at most max_neighbors points strictly within the
    // radius, nearest first, the point itself included.
    void search_neighbors(std::uint64_t h, std::vector<std::uint32_t>& out) const;
    // neighbor_list without a cache.
    const std::uint32_t* searched_list(std::uint64_t h, std::vector<std::uint32_t>& scratch,
                                       std::uint64_t& count) const;
    void compute_cache();
    void drop_cache();
    void refresh_values();

    PointData* m_cloud = nullptr;
    int m_queue_index = -1;
    int m_distance_index = -1;
    std::vector<void*>* m_queue_values = nullptr;
    std::vector<float>* m_distance_values = nullptr;
    // Whether rows of `k` neighbours are cached with the fixed width.
    static bool fixed_width(std::uint64_t k) { return k >= 6 && k < kRowWidth; }
    bool m_fixed = false;                   // rows of the fixed width, m_rows of them
    std::uint64_t m_rows = 0;
    std::vector<std::uint64_t> m_offsets;   // compressed: point count + 1 row starts
    std::vector<std::uint32_t> m_indices;   // rows back to back
    std::uint64_t m_counted_bytes = 0;      // this cache's share of live_cache_bytes
};

}  // namespace Xol
