/*
 * Presents a point cloud as the element view used by the region growing, with point indices as
 * handles. Labels, queue pointers, distances and taken flags are stored in the cloud itself, while
 * neighbour lists come either from a cache held here or from a kd-tree search on each request.
 * init_cached_neighbors sets the neighbour count and radius that both ways use and decides between
 * them by available memory, so it comes before neighbour queries. The cache has two layouts: rows
 * of fixed width that carry their own count, or packed rows with an offset table.
 */
#include "SurfaceReconstruction/VSASplatDataInterface.h"

#include "PointCloud/PointData.h"
#include "PointCloud/SplatDataKDTree.h"
#include "PointCloud/SplatDataKDTreePacked.h"
#include "SurfaceReconstruction/ProcessingParameters.h"
#include "Utils/MemoryInfo.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

namespace Xol {

namespace {

// Requests, releases and refreshes all find the properties by these names, so the names act as
// keys within the cloud.
const char* const kQueueName = "InQueueWithIterator";
const char* const kDistanceName = "InQueueWithMinDistance";

// Sum over the caches of all live interfaces in the process. Each one adds its m_counted_bytes
// when its cache is complete and takes the same amount off in drop_cache.
std::atomic<std::uint64_t> g_live_cache_bytes{0};

// Removes the named property of element type T when present.
template <class T>
void remove_named(PointData& cloud, const char* name)
{
    int handle = -1;
    if (cloud.find_property<T>(handle, name)) cloud.remove_property(handle);
}

}  // namespace

std::uint64_t VSANeighPointIter::current() const
{
    // Reading past the end throws instead of returning a stale index, so callers test valid()
    // first.
    if (position >= count) throw std::out_of_range("VSANeighPointIter::current: position past the list");
    return data[position];
}

void VSANeighPointIter::set_owned(std::vector<std::uint32_t>&& list)
{
    owned = std::move(list);
    // Taken after the move, so that it points into the iterator's own vector and not into the
    // argument.
    data = owned.data();
    count = owned.size();
    position = 0;
    owner = true;
}

void VSANeighPointIter::set_shared(const std::uint32_t* row, std::uint64_t size)
{
    // Swapping with an empty vector frees the memory of an earlier owned list, which clear() would
    // keep. The row itself is only borrowed and must outlive its use here; drop_cache ends its
    // life.
    std::vector<std::uint32_t>().swap(owned);
    data = row;
    count = size;
    position = 0;
    owner = false;
}

VSASplatDataInterface::VSASplatDataInterface(PointData* cloud) : free_memory_mb(free_ram_mb), m_cloud(cloud) {}

// Releasing the properties goes through m_cloud, so the cloud must still exist at this point.
// Labels and status bits are not released and stay on the cloud.
VSASplatDataInterface::~VSASplatDataInterface()
{
    release_distance_property();
    release_queue_property();
    drop_cache();
}

std::uint64_t VSASplatDataInterface::n_points() const
{
    return m_cloud->size();
}

void VSASplatDataInterface::point_iter(IterSlot& slot) const
{
    if (!slot) slot = std::make_unique<VSAPointIter>();
    // A reused slot gets the current cloud size again, since the cloud may have changed. A slot
    // holding another iterator type is left as it is.
    if (auto* it = dynamic_cast<VSAPointIter*>(slot.get())) it->end = m_cloud->size();
}

void VSASplatDataInterface::neighbor_iter(std::uint64_t h, IterSlot& slot) const
{
    if (!slot) slot = std::make_unique<VSANeighPointIter>();
    // The cast is unchecked, so a slot passed in must be empty or come from an earlier
    // neighbor_iter call.
    auto* it = static_cast<VSANeighPointIter*>(slot.get());
    if (cached) {
        std::vector<std::uint32_t> unused;
        std::uint64_t count = 0;
        const std::uint32_t* row = neighbor_list(h, unused, count);
        it->set_shared(row, count);
        return;
    }
    std::vector<std::uint32_t> list;
    search_neighbors(h, list);
    it->set_owned(std::move(list));
}

// The returned pointer refers to scratch and is valid only until scratch is changed or destroyed.
const std::uint32_t* VSASplatDataInterface::searched_list(std::uint64_t h, std::vector<std::uint32_t>& scratch,
                                                         std::uint64_t& count) const
{
    search_neighbors(h, scratch);
    count = scratch.size();
    return scratch.data();
}

void VSASplatDataInterface::request_labels()
{
    m_cloud->request_region_labels();
    m_cloud->request_labels();
    refresh_values();
}

void VSASplatDataInterface::release_labels()
{
    const int handle = m_cloud->labels_handle();
    if (handle >= 0) m_cloud->remove_property(handle);
    refresh_values();
}

void VSASplatDataInterface::request_queue_property()
{
    // Looks for the property before adding it, so repeated requests reuse the one that exists.
    if (!m_cloud->find_property<void*>(m_queue_index, kQueueName)) m_cloud->add_property<void*>(m_queue_index, kQueueName);
    refresh_values();
}

void VSASplatDataInterface::release_queue_property()
{
    remove_named<void*>(*m_cloud, kQueueName);
    m_queue_index = -1;
    refresh_values();
}

void VSASplatDataInterface::request_distance_property()
{
    if (!m_cloud->find_property<float>(m_distance_index, kDistanceName))
        m_cloud->add_property<float>(m_distance_index, kDistanceName);
    refresh_values();
}

void VSASplatDataInterface::release_distance_property()
{
    remove_named<float>(*m_cloud, kDistanceName);
    m_distance_index = -1;
    refresh_values();
}

// Keeps each index and pointer in step: either both refer to an existing property, or they are -1
// and null. The methods here that add or remove a property end with this call; changes made to the
// cloud elsewhere are not noticed until the next one.
void VSASplatDataInterface::refresh_values()
{
    // Adding or removing a property can move the table, so both pointers are looked up again.
    m_queue_index = -1;
    m_distance_index = -1;
    m_queue_values = nullptr;
    m_distance_values = nullptr;
    if (m_cloud->find_property<void*>(m_queue_index, kQueueName))
        m_queue_values = &m_cloud->property<void*>(m_queue_index);
    else
        m_queue_index = -1;
    if (m_cloud->find_property<float>(m_distance_index, kDistanceName))
        m_distance_values = &m_cloud->property<float>(m_distance_index);
    else
        m_distance_index = -1;
}

void VSASplatDataInterface::request_status_bits()
{
    m_cloud->request_status_bits();
    clear_flags();
}

void VSASplatDataInterface::clear_flags()
{
    std::vector<unsigned char>* bits = m_cloud->status_bits();
    if (!bits) return;
    // Clears the taken bit alone and keeps the other status bits. The cast is there because ~
    // widens its operand to int.
    for (unsigned char& b : *bits) b &= static_cast<unsigned char>(~kTakenBit);
}

// Computes the size for full rows, so it is an upper bound for the packed layout, where points may
// have fewer than k neighbours. In that layout 1000 points with k = 20 give 1001 * 8 + 20000 * 4 =
// 88008 bytes.
std::uint64_t VSASplatDataInterface::neighbor_cache_bytes(std::uint64_t points, std::uint64_t k)
{
    if (fixed_width(k)) return points * kRowWidth * sizeof(std::uint32_t);
    return (points + 1) * sizeof(std::uint64_t) + points * k * sizeof(std::uint32_t);
}

std::uint64_t VSASplatDataInterface::live_cache_bytes()
{
    return g_live_cache_bytes.load();
}

std::uint64_t VSASplatDataInterface::cache_bytes() const
{
    return m_counted_bytes;
}

void VSASplatDataInterface::drop_cache()
{
    // Subtracts exactly what was added and then zeroes it, so a second call changes nothing in the
    // total.
    g_live_cache_bytes -= m_counted_bytes;
    m_counted_bytes = 0;
    std::vector<std::uint64_t>().swap(m_offsets);
    std::vector<std::uint32_t>().swap(m_indices);
    m_fixed = false;
    m_rows = 0;
    cached = false;
}

void VSASplatDataInterface::init_cached_neighbors(const SurfaceReconstructionParameters& params)
{
    if (!m_cloud->has_kdtree()) m_cloud->build_kdtree(10, false);
    // Dropped before the memory is measured, so that the old cache neither counts as live nor
    // occupies memory the new one could use.
    drop_cache();
    const std::uint64_t k = params.vsa_k_neighbors;
    const std::uint64_t n = m_cloud->size();
    const std::uint64_t available = free_memory_mb() * (std::uint64_t(1) << 20);
    // The real layout of the rows plus every cache that is already alive, against half of the
    // available memory (the rest of the process needs room too).
    const std::uint64_t needed = neighbor_cache_bytes(n, k) + live_cache_bytes();
    // With no memory reported, the huge ratio turns caching off and avoids a division by zero.
    // Needing 300 MB of 1000 gives 0.3 and caches; exactly half gives 0.5 and does not.
    const double ratio = available > 0 ? double(needed) / double(available) : 1e300;
    LOG_DEBUG_STREAM("init_cached_neighbors: max neighbors: " << k << " search radius: " << params.vsa_max_neighbor_radius
              << std::endl);
    // Set whether or not caching follows: compute_cache reads both values, and so does each direct
    // search.
    max_neighbors = k;
    search_radius = float(params.vsa_max_neighbor_radius);
    const char* message = nullptr;
    if (ratio < 0.5) {
        m_cloud->clear_cached_neighbors();
        compute_cache();
        message = "init_cached_neighbors: caching on: ";
    } else {
        message = "init_cached_neighbors: caching off: ";
    }
    LOG_DEBUG_STREAM(message << needed << " bytes needed vs " << available << " bytes available (ratio: " << ratio << ")"
              << std::endl);
}

void VSASplatDataInterface::search_neighbors(std::uint64_t h, std::vector<std::uint32_t>& out) const
{
    out.clear();
    const SplatDataKDTree* tree = m_cloud->kdtree();
    // Must come before the buffers are used, because max_neighbors - 1 would wrap around for 0.
    if (max_neighbors == 0) return;
    if (!tree || !tree->is_built())
        throw std::runtime_error("[nanoflann] findNeighbors() called before building the index.");
    const Vec3f& p = m_cloud->points()->at(h);
    // Kept per thread, so parallel callers do not share buffers and repeated searches avoid new
    // allocations.
    thread_local std::vector<size_t> indices;
    thread_local std::vector<float> distances;
    indices.resize(max_neighbors);
    distances.resize(max_neighbors);
    nanoflann::KNNResultSet<float, size_t, size_t> result(max_neighbors);
    // init writes the largest float into the last distance, so the radius has to be stored after
    // this call or it would be lost.
    result.init(indices.data(), distances.data());
    // The worst distance starts at the squared radius, so only points strictly inside count.
    distances[max_neighbors - 1] = search_radius * search_radius;
    tree->index()->findNeighbors(result, p.data(), nanoflann::SearchParams());
    const size_t found = result.size();
    // Fewer than max_neighbors points may lie within the radius, so the list is cut to the number
    // found.
    out.resize(found);
    for (size_t i = 0; i < found; ++i) out[i] = static_cast<std::uint32_t>(indices[i]);
}

// Searches the neighbours of all points in parallel, then either keeps the fixed rows or packs
// them. The cached flag is set last, so queries do not read a cache that is still being built.
void VSASplatDataInterface::compute_cache()
{
    const std::uint64_t n = m_cloud->size();
    const std::uint64_t k = max_neighbors;
    // Rows are first written with a stride of k (kRowWidth when that is kept), compressed rows
    // then closed up in place. Huge pages for the rows: the region growing reads them all over
    // the cloud.
    const bool fixed = fixed_width(k);
    const std::uint64_t stride = fixed ? kRowWidth : k;
    resize_with_huge_pages(m_indices, n * stride);
    std::vector<std::uint32_t> counts(fixed ? 0 : n, 0);
    // The count of row i: in the row's last entry, or in counts.
    auto set_count = [&](std::uint64_t i, std::size_t found) {
        if (!fixed) {
            counts[i] = std::uint32_t(found);
            return;
        }
        std::uint32_t* row = m_indices.data() + i * kRowWidth;
        // Fills the unused entries between the last neighbour and the count. With 3 found, entries
        // 0 to 2 stay, the following ones become kNoNeighbour and the last entry holds 3.
        for (std::uint64_t j = found; j < kRowWidth - 1; ++j) row[j] = kNoNeighbour;
        row[kRowWidth - 1] = std::uint32_t(found);
    };
    const std::int64_t sn = static_cast<std::int64_t>(n);
    const SplatDataKDTree* tree = m_cloud->kdtree();
    std::optional<SplatDataKDTreePacked> packed;
    if (tree && k > 0) packed.emplace(*tree);
    // The size has to match as well, since a tree over a different number of points would not give
    // exactly one query per row. Otherwise the plain search below fills the rows.
    if (packed && packed->usable() && packed->size() == n) {
        // The points are taken in the tree's order: consecutive queries then walk mostly the
        // same nodes and leaves. Each row is written where its point's row goes.
        const float worst = search_radius * search_radius;
        const std::vector<Vec3f>& points = *m_cloud->points();
#pragma omp parallel
        {
            // Declared inside the parallel region so that each thread has its own working buffer.
            std::vector<float> distances(k);
#pragma omp for schedule(dynamic, 4096)
            for (std::int64_t j = 0; j < sn; ++j) {
                // The loop runs over tree positions, and this gives the point's index in the
                // cloud. Each point has its own row, so threads write without locking.
                const std::uint64_t i = packed->order()[j];
                set_count(i, packed->knn_search(points[i].data(), k, worst, m_indices.data() + i * stride,
                                                distances.data()));
            }
        }
    } else {
#pragma omp parallel
        {
            std::vector<std::uint32_t> row;
#pragma omp for schedule(dynamic, 4096)
            for (std::int64_t i = 0; i < sn; ++i) {
                search_neighbors(std::uint64_t(i), row);
                std::copy(row.begin(), row.end(), m_indices.begin() + std::ptrdiff_t(std::uint64_t(i) * stride));
                set_count(std::uint64_t(i), row.size());
            }
        }
    }
    // Fixed rows are found by multiplication and hold their count, so they need no offset table
    // and no packing.
    if (fixed) {
        m_fixed = true;
        m_rows = n;
        m_counted_bytes = m_indices.capacity() * sizeof(std::uint32_t);
        g_live_cache_bytes += m_counted_bytes;
        cached = true;
        return;
    }
    resize_with_huge_pages(m_offsets, n + 1);
    std::uint64_t w = 0;
    for (std::uint64_t i = 0; i < n; ++i) {
        m_offsets[i] = w;
        const std::uint64_t r = i * k;
        // A row holds at most k entries, so w never passes r and copying forwards does not
        // overwrite unread rows. With k = 4 and counts 2, 4, 1, row 1 moves from 4 to 2, row 2
        // from 8 to 6, and the offsets are 0, 2, 6, 7. Rows already in place are skipped because
        // std::copy must not start writing inside its source.
        if (r != w) std::copy(m_indices.begin() + std::ptrdiff_t(r), m_indices.begin() + std::ptrdiff_t(r + counts[i]),
                              m_indices.begin() + std::ptrdiff_t(w));
        w += counts[i];
    }
    // The extra entry closes the last row, so every row i ends at m_offsets[i + 1].
    m_offsets[n] = w;
    m_indices.resize(w);
    // Counts capacity because the resize above shortens the list without giving memory back.
    m_counted_bytes = m_offsets.capacity() * sizeof(std::uint64_t) + m_indices.capacity() * sizeof(std::uint32_t);
    g_live_cache_bytes += m_counted_bytes;
    cached = true;
}

}  // namespace Xol
