#include "GridNormals.h"

#include "BivariatePolynomial.h"
#include "GaussianWeights.h"
#include "Geometry/NormalGeometry.h"
#include "Image/ProgressBase.h"
#include "PointCloud/NormalCompression.h"
#include "PointCloud/PointData.h"
#include "PointCloud/SplatDataKDTree.h"
#include "Utils/ColorConversion.h"
#include "Utils/CpuFeatures.h"
#include "Utils/LogStream.h"
#include "Utils/MemoryInfo.h"
#include "Utils/ThreadParts.h"
#include "EstimatorThreads.h"
#include "GridNormalsKernels.h"
#include "RadixSort.h"

#include <QHash>
#include <QMutex>
#include <QThread>
#include <QThreadPool>

#include <omp.h>
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <iostream>
#include <limits>
#include <mutex>
#include <new>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <tuple>

namespace Xol {

// The kernels are this file's alone.
using namespace GridKernels;

namespace {

constexpr size_t kMaxNeighbors = 512;
constexpr unsigned char kDeleted = 1;
constexpr unsigned char kFlat = 32;
// exp(x) of a float x below this is +0 (it lies beyond the smallest subnormal).
constexpr float kZeroWeightExponent = -104.0f;

double elapsed_ms(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

Vec3d to_d(const Vec3f& v) { return Vec3d(v[0], v[1], v[2]); }
Vec3f to_f(const Vec3d& v) { return Vec3f(float(v[0]), float(v[1]), float(v[2])); }

}  // namespace

// A copy of the cloud's positions sorted by buckets of m x m x m cells (m a little over the
// search radius in cells plus one), so that every point within the radius of a point of a bucket lies
// in the 3 x 3 x 3 buckets around it, and the copies of one bucket row (consecutive x) lie
// side by side. A bucket's key packs its coordinates relative to the lowest bucket, x in the
// low bits.
static_assert(sizeof(GridNormals::PointIndices) == 16);


namespace {

// The records' storage kept on a thread between the clouds it estimates while a
// GridNormals::ReusedStorage lives there (the thread's deepest scope count in `scopes`).
struct KeptNearRecords
{
    GridNearCopy* block = nullptr;
    size_t capacity = 0;
    int scopes = 0;
};
thread_local KeptNearRecords t_kept_near;

void free_near_block(GridNearCopy* block)
{
    ::operator delete[](block, std::align_val_t(alignof(GridNearCopy)));
}

}  // namespace

// Gives a block back: kept for the thread's next cloud while a scope lives and it is the
// largest one seen, freed otherwise.
struct GridNearRecordsRelease
{
    size_t capacity = 0;
    void operator()(GridNearCopy* block) const
    {
        KeptNearRecords& kept = t_kept_near;
        if (kept.scopes > 0 && capacity > kept.capacity) {
            if (kept.block)
                free_near_block(kept.block);
            kept.block = block;
            kept.capacity = capacity;
        } else {
            free_near_block(block);
        }
    }
};

namespace {

using NearRecords = std::unique_ptr<GridNearCopy[], GridNearRecordsRelease>;

// Room for `count` records: the thread's kept block when it is large enough (its pages are
// touched already), else a fresh one advised for huge pages before its first touch.
NearRecords take_near_records(size_t count)
{
    KeptNearRecords& kept = t_kept_near;
    if (kept.block && kept.capacity >= count) {
        NearRecords records(kept.block, GridNearRecordsRelease{kept.capacity});
        kept.block = nullptr;
        kept.capacity = 0;
        return records;
    }
    const size_t capacity = std::max<size_t>(count, 1);
    auto* block = static_cast<GridNearCopy*>(
        ::operator new[](capacity * sizeof(GridNearCopy), std::align_val_t(alignof(GridNearCopy))));
    advise_huge_pages(block, capacity * sizeof(GridNearCopy));
    return NearRecords(block, GridNearRecordsRelease{capacity});
}

}  // namespace

GridNormals::ReusedStorage::ReusedStorage()
{
    ++t_kept_near.scopes;
}

GridNormals::ReusedStorage::~ReusedStorage()
{
    KeptNearRecords& kept = t_kept_near;
    if (--kept.scopes == 0 && kept.block) {
        free_near_block(kept.block);
        kept.block = nullptr;
        kept.capacity = 0;
    }
}

struct GridNormals::SortedPoints
{
    int m = 1;
    Vec3i low{0, 0, 0};
    Vec3i count{0, 0, 0};
    int bits_x = 0, bits_y = 0;
    std::vector<std::uint64_t> bucket_keys;     // ascending
    std::vector<std::uint32_t> bucket_starts;   // one more than buckets
    // Within bucket b, the cells lie in order of (z, y, x) within the bucket. With w = m (a
    // start per cell) or w = 1 (a start per row of cells), the copy position of the first point
    // of cell (x, y, z) (w = m) or of row (y, z) is cell_starts[b (m^2 w + 1) + (z m + y) w + x]
    // (x = 0 for rows), and cell_starts[b (m^2 w + 1) + m^2 w] is the bucket's end. Empty
    // (w = 0) when even the rows would take too much room, see build_sorted_cells.
    std::vector<std::uint32_t> cell_starts;
    int starts_per_row = 0;  // w
    // With starts and m^2 <= 64: per bucket the rows (bit z m + y) that hold points.
    std::vector<std::uint64_t> row_masks;
    std::vector<float> x, y, z;                 // with 8 entries of padding after the points
    std::vector<std::uint32_t> index;           // cloud index of every copy
    std::vector<std::uint32_t> pose;            // its capture pose, when the cloud has pose indices
    std::vector<Vec3f> tint;                    // its colour as rgb8_to_float gives it, with "RGB8"
    std::vector<float> value;                   // its intensity, with intensities
    NearRecords near;                           // per copy its record, with vector instructions

    Vec3i bucket_of(const Vec3i& key) const
    {
        return Vec3i(floor_div(key[0], m), floor_div(key[1], m), floor_div(key[2], m));
    }
    std::uint64_t pack(int bx, int by, int bz) const
    {
        return (std::uint64_t(bz - low[2]) << (bits_x + bits_y)) | (std::uint64_t(by - low[1]) << bits_x) |
               std::uint64_t(bx - low[0]);
    }
};

void GridNormals::select_positions(size_t count, std::vector<size_t>& positions)
{
    positions.clear();
    if (count <= kMaxNeighbors) {
        positions.resize(count);
        std::iota(positions.begin(), positions.end(), size_t(0));
        return;
    }
    // A stride sharing a factor with the count would revisit positions.
    const size_t stride = neighbour_stride(count);
    positions.resize(kMaxNeighbors);
    stride_positions(count, kMaxNeighbors, [&positions](size_t k, size_t position) { positions[k] = position; },
                     stride);
}

std::vector<std::pair<size_t, size_t>> GridNormals::split_jobs(size_t cells, size_t job_size)
{
    std::vector<std::pair<size_t, size_t>> jobs;
    for (size_t first = 0; first < cells; first += job_size)
        jobs.emplace_back(first, std::min(first + job_size, cells));
    return jobs;
}

GridNormals::GridNormals(PointData* cloud, const NormalAndClipline& params, ProgressBase* progress, bool verbose)
    : m_cloud(cloud), m_params(params), m_progress(progress), m_verbose(verbose)
{
    if (!cloud)
        throw std::invalid_argument("GridNormals: no point cloud");
    if (!std::isfinite(params.computation_grid_size) || params.computation_grid_size <= 0.0f)
        throw std::invalid_argument("GridNormals: the cell size must be a positive finite number");
    m_orient = params.orient_normals;
    if (m_orient && cloud->trajectory().empty()) {
        LOG_WARNING_STREAM("GridNormals: the cloud has no capture pose, normals are not oriented" << std::endl);
        m_orient = false;
    }
    if (m_verbose) {
        LOG_DEBUG_STREAM("Orienting points to " << cloud->trajectory().size()
                  << " positions. Has pose indices: " << (cloud->pose_indices() ? 1 : 0) << std::endl);
    }
}

GridNormals::~GridNormals() = default;

void GridNormals::build_cells()
{
    const auto start = std::chrono::steady_clock::now();
    if (m_verbose)
        LOG_DEBUG_STREAM("\tCell size: " << m_params.computation_grid_size << std::endl);
    m_cells.m_index.clear();
    m_cells.m_cells.clear();
    m_narrow_indices.clear();
    m_wide_indices.clear();
    m_cell_size = m_params.computation_grid_size;
    ProgressBase local;
    ProgressBase* progress = m_progress ? m_progress : &local;
    const size_t n = m_cloud->size();
    if (m_verbose)
        progress->start(n, 100000, "\tProcessed Points");

    FirstError error;
    const std::vector<Vec3f>* points = m_cloud->points();
    m_sorted.reset();
    m_bucket_order = false;
    m_tree_ready.store(false);
    // With the bucketed copy the searches need the kd-tree only for the k-nearest completion
    // (and radii too large for the buckets); it is then built on first use. Without the copy it
    // is built on a thread of its own while the cells are filled here (a plain thread: an
    // OpenMP team would keep spinning after the two jobs).
    bool sorted = false;
    try {
        sorted = points && m_bucketed && build_sorted_cells(*points, progress);
    } catch (...) {
        error.capture();
    }
    std::thread tree_builder;
    if (!sorted && n > 0 && !m_cloud->has_kdtree()) {
        tree_builder = std::thread([this, &error] {
            try {
                m_cloud->build_kdtree(10, false);
            } catch (...) {
                error.capture();
            }
        });
    }
    try {
        if (!sorted)
            fill_cells_by_lookup(points, n, progress);
    } catch (...) {
        error.capture();
    }
    if (tree_builder.joinable())
        tree_builder.join();
    error.rethrow();
    if (m_verbose) {
        progress->set_value(n);
        LOG_DEBUG_STREAM("\tTime     : " << elapsed_ms(start) << std::endl);
    }
}

void GridNormals::fill_cells_by_lookup(const std::vector<Vec3f>* points, size_t n, ProgressBase* progress)
{
    // Room for a cell per point in the key table: growing it rehashes it again and again.
    CellTable::Index& index = m_cells.m_index;
    std::vector<Cell>& cells = m_cells.m_cells;
    index.clear();
    index.reserve(n);
    cells.clear();
    m_narrow_indices.clear();
    m_wide_indices.clear();
    if (!points)
        return;
    // The cell of every point, counted in the cell's index view.
    constexpr std::uint32_t kNoCell = 0xFFFFFFFFu;
    std::vector<std::uint32_t> owner(n, kNoCell);
    size_t valid = 0;
    for (size_t i = 0; i < n; ++i) {
        if (m_verbose)
            progress->set_value(i);
        Vec3i key;
        // Non-finite points and keys beyond the int range belong to no cell.
        if (!cell_key((*points)[i], m_cell_size, key))
            continue;
        const auto [at, fresh] = index.try_emplace(key, static_cast<std::uint32_t>(cells.size()));
        if (fresh) {
            cells.emplace_back();
            cells.back().key = key;
        }
        ++cells[at->second].point_indices.m_count;
        owner[i] = at->second;
        ++valid;
    }
    const bool narrow = n <= size_t(0xFFFFFFFFu);
    if (narrow)
        m_narrow_indices.resize(valid);
    else
        m_wide_indices.resize(valid);
    // Each cell's range, in table order, then its indices (counted again in the view) in
    // ascending order.
    size_t offset = 0;
    for (const auto& entry : index) {
        PointIndices& indices = cells[entry.second].point_indices;
        const size_t count = indices.m_count;
        indices = narrow ? PointIndices(m_narrow_indices.data() + offset, 0) : PointIndices(m_wide_indices.data() + offset, 0);
        offset += count;
    }
    for (size_t i = 0; i < n; ++i) {
        if (owner[i] != kNoCell) {
            PointIndices& indices = cells[owner[i]].point_indices;
            const size_t t = indices.m_count;
            indices.m_count = t + 1;
            if (narrow)
                m_narrow_indices[size_t(indices.m_thin - m_narrow_indices.data()) + t] = static_cast<std::uint32_t>(i);
            else
                m_wide_indices[size_t(indices.m_wide - m_wide_indices.data()) + t] = i;
        }
    }
}

namespace {

// The records of the copy's `count` points in copy order (streamed past the caches, which the
// records would only crowd), with their capture vectors from `origins` (null: not orienting).
template <class Pose>
__attribute__((target("avx2"))) void fill_near_records(GridNearCopy* near, size_t count, const float* x,
                                                       const float* y, const float* z, const float* values,
                                                       const std::uint32_t* poses, const Pose* origins)
{
    for (size_t k = 0; k < count; ++k) {
        const std::uint32_t pose = (origins && poses) ? poses[k] : 0u;
        float capture[3] = {0.0f, 0.0f, 0.0f};
        if (origins) {
            const Vec3d& origin = origins[pose].position;
            capture[0] = float(origin[0] - double(x[k]));
            capture[1] = float(origin[1] - double(y[k]));
            capture[2] = float(origin[2] - double(z[k]));
        }
        const __m256 record = _mm256_setr_ps(x[k], y[k], z[k], values ? values[k] : 0.0f, capture[0], capture[1],
                                             capture[2], std::bit_cast<float>(pose));
        _mm256_stream_ps(reinterpret_cast<float*>(near + k), record);
    }
    _mm_sfence();
}

}  // namespace

bool GridNormals::build_sorted_cells(const std::vector<Vec3f>& points, ProgressBase* progress)
{
    const size_t n = points.size();
    const float s = m_cell_size;
    const float r = m_params.neighborhood_size;
    if (n == 0 || n >= 0xFFFFFFFFull || !std::isfinite(r) || !(r > 0.0f) || !(r / s <= kMaxBucketedRadiusInCells))
        return false;
    auto sorted = std::make_unique<SortedPoints>();
    SortedPoints& sp = *sorted;
    // A hit lies less than r (1 + 1e-6) away along each axis (the float distance rounds), and
    // with keys below 2^20 the key's rounding moves a point by at most 1/8 cell, so two keys
    // of a hit and its query differ by less than r / s (1 + 1e-6) + 1.25: m cells per bucket
    // make the neighbouring buckets hold every hit.
    sp.m = static_cast<int>(std::floor(double(r) / double(s) * (1.0 + 1e-6) + 1.25));
    const int m = sp.m;

    // Keys of all points; points without a cell get kNoKey.
    std::vector<Vec3i> keys(n);
    Vec3i lowest(kMaxBucketedKey, kMaxBucketedKey, kMaxBucketedKey);
    Vec3i highest(-kMaxBucketedKey, -kMaxBucketedKey, -kMaxBucketedKey);
    if (m_verbose)
        progress->set_value(0);
    if (!(cpu_has_avx2() ? bucketed_keys_avx2(points.data(), n, s, keys.data(), lowest, highest)
                         : bucketed_keys_scalar(points.data(), 0, n, s, keys.data(), lowest, highest)))
        return false;
    if (lowest[0] > highest[0])
        return false;  // no point has a cell
    sp.low = sp.bucket_of(lowest);
    const Vec3i high = sp.bucket_of(highest);
    for (int a = 0; a < 3; ++a)
        sp.count[a] = high[a] - sp.low[a] + 1;
    sp.bits_x = bits_for(std::uint64_t(sp.count[0]));
    sp.bits_y = bits_for(std::uint64_t(sp.count[1]));
    const int bits_z = bits_for(std::uint64_t(sp.count[2]));
    const int bits_cell = bits_for(std::uint64_t(m) * std::uint64_t(m) * std::uint64_t(m));
    if (sp.bits_x + sp.bits_y + bits_z + bits_cell > 64)
        return false;

    // Sort key: the bucket, then the cell within it; stable, so a cell's points stay in
    // ascending cloud order.
    std::vector<std::uint64_t> sort_keys;
    std::vector<std::uint32_t> order;
    sort_keys.reserve(n);
    order.reserve(n);
    // A key's bucket and its cell within the bucket along each axis, from its offset u >= 0 to
    // the first cell of the lowest bucket: u / m by a multiplication (exact, as u m < 2^32).
    const Vec3i base(sp.low[0] * m, sp.low[1] * m, sp.low[2] * m);
    const std::uint64_t reciprocal = ((std::uint64_t(1) << 32) + std::uint64_t(m) - 1) / std::uint64_t(m);
    const int shift_y = sp.bits_x, shift_z = sp.bits_x + sp.bits_y;
    for (size_t i = 0; i < n; ++i) {
        const Vec3i& key = keys[i];
        if (key[0] == kNoKey)
            continue;
        std::uint64_t bucket[3], cell[3];
        for (int a = 0; a < 3; ++a) {
            const std::uint64_t u = std::uint64_t(std::uint32_t(key[a] - base[a]));
            bucket[a] = (u * reciprocal) >> 32;
            cell[a] = u - bucket[a] * std::uint64_t(m);
        }
        const std::uint64_t within = (cell[2] * std::uint64_t(m) + cell[1]) * std::uint64_t(m) + cell[0];
        const std::uint64_t packed = (bucket[2] << shift_z) | (bucket[1] << shift_y) | bucket[0];
        sort_keys.push_back((packed << bits_cell) | within);
        order.push_back(static_cast<std::uint32_t>(i));
    }
    const size_t valid = sort_keys.size();
    radix_sort(sort_keys, order);
    std::vector<Vec3i>().swap(keys);
    // The cell key of a sort key: its bucket's cells from the base plus its cell in the bucket.
    const std::uint64_t bucket_mask_x = (std::uint64_t(1) << sp.bits_x) - 1;
    const std::uint64_t bucket_mask_y = (std::uint64_t(1) << sp.bits_y) - 1;
    const std::uint64_t within_mask = (std::uint64_t(1) << bits_cell) - 1;
    auto key_of = [&](std::uint64_t sort_key) {
        const std::uint64_t packed = sort_key >> bits_cell;
        const std::uint64_t within = sort_key & within_mask;
        const std::uint64_t um = std::uint64_t(m);
        const int bucket[3] = {int(packed & bucket_mask_x), int((packed >> shift_y) & bucket_mask_y),
                               int(packed >> shift_z)};
        const int cell[3] = {int(within % um), int((within / um) % um), int(within / (um * um))};
        return Vec3i(base[0] + bucket[0] * m + cell[0], base[1] + bucket[1] * m + cell[1],
                     base[2] + bucket[2] * m + cell[2]);
    };

    // Padding the scan may read (and ignores).
    sp.x.assign(valid + 8, 0.0f);
    sp.y.assign(valid + 8, 0.0f);
    sp.z.assign(valid + 8, 0.0f);
    sp.index = std::move(order);  // the copies' cloud indices, in copy order
    std::vector<std::uint32_t> cell_starts;  // the first copy of every cell
    // The attributes the smoothing reads, in the same order and in the same pass: the colour as
    // rgb8_to_float gives it (converted once here rather than once per cell that has the point
    // as a neighbour), PointData::intensity ("Intensities32" as it is, else "Intensities8" /
    // 255), and the pose as PointData::vector_to_capture_origin picks it (an index that names
    // no pose means the first one).
    const auto* rgb8 = m_cloud->rgb8();
    const auto* values = m_cloud->intensities32();
    const auto* bytes = values ? nullptr : m_cloud->intensities8();
    const auto* poses = m_cloud->trajectory().empty() ? nullptr : m_cloud->pose_indices();
    const size_t pose_count = m_cloud->trajectory().size();
    if (rgb8)
        sp.tint.resize(valid);
    if (values || bytes)
        sp.value.resize(valid);
    if (poses)
        sp.pose.resize(valid);
    // One gather per attribute: a short loop keeps many loads in flight, and the copies come in
    // no order of the cloud, so the points a few copies ahead are fetched early.
    const std::uint32_t* from = sp.index.data();
    constexpr size_t kFetchAhead = 16;
    for (size_t k = 0; k < valid; ++k) {
        if (k + kFetchAhead < valid)
            __builtin_prefetch(points.data() + from[k + kFetchAhead]);
        const Vec3f& p = points[from[k]];
        sp.x[k] = p[0];
        sp.y[k] = p[1];
        sp.z[k] = p[2];
    }
    if (rgb8) {
        // rgb8_to_float channel by channel, from a table of its 256 values.
        float channel[256];
        for (int c = 0; c < 256; ++c)
            channel[c] = rgb8_to_float(Vec3uc(std::uint8_t(c), 0, 0))[0];
        for (size_t k = 0; k < valid; ++k) {
            const Vec3uc& c = (*rgb8)[from[k]];
            sp.tint[k] = Vec3f(channel[c[0]], channel[c[1]], channel[c[2]]);
        }
    }
    if (values)
        for (size_t k = 0; k < valid; ++k)
            sp.value[k] = (*values)[from[k]];
    else if (bytes)
        for (size_t k = 0; k < valid; ++k)
            sp.value[k] = static_cast<float>((*bytes)[from[k]]) / 255.0f;
    if (poses) {
        const size_t listed = poses->size();
        for (size_t k = 0; k < valid; ++k) {
            const size_t i = from[k];
            sp.pose[k] = (i < listed && (*poses)[i] < pose_count) ? (*poses)[i] : 0u;
        }
    }
    for (size_t k = 0; k < valid; ++k) {
        if (k == 0 || sort_keys[k] != sort_keys[k - 1])
            cell_starts.push_back(static_cast<std::uint32_t>(k));
        const std::uint64_t bucket = sort_keys[k] >> bits_cell;
        if (k == 0 || bucket != (sort_keys[k - 1] >> bits_cell)) {
            sp.bucket_keys.push_back(bucket);
            sp.bucket_starts.push_back(static_cast<std::uint32_t>(k));
        }
    }
    sp.bucket_starts.push_back(static_cast<std::uint32_t>(valid));
    // The capture vectors once per point, not once per neighbourhood the point is in.
    if (cpu_has_avx2()) {
        sp.near = take_near_records(valid);
        fill_near_records(sp.near.get(), valid, sp.x.data(), sp.y.data(), sp.z.data(),
                          sp.value.empty() ? nullptr : sp.value.data(), sp.pose.empty() ? nullptr : sp.pose.data(),
                          m_orient ? m_cloud->trajectory().poses().data() : nullptr);
    }
    // The start index costs m^3 + 1 entries per bucket with a start per cell, m^2 + 1 with one
    // per row, which for radii of many cells and sparse points would outgrow the copy: then the
    // rows, or else whole buckets are read.
    const size_t rows = size_t(m) * size_t(m);
    const size_t buckets = sp.bucket_keys.size();
    if (buckets * (rows * size_t(m) + 1) <= 2 * valid + (size_t(1) << 20))
        sp.starts_per_row = m;
    else if (buckets * (rows + 1) <= valid + (size_t(1) << 20))
        sp.starts_per_row = 1;
    if (sp.starts_per_row > 0) {
        const std::uint64_t cell_mask = (std::uint64_t(1) << bits_cell) - 1;
        // Entry e of a bucket starts the cells whose place (z m + y) m + x in the bucket, divided
        // by m for rows, is e.
        const size_t entries = rows * size_t(sp.starts_per_row);
        const std::uint64_t divisor = sp.starts_per_row == m ? 1u : std::uint64_t(m);
        // The entry of every place in a bucket, looked up instead of divided per point.
        std::vector<std::uint32_t> entry_of(rows * size_t(m));
        for (size_t place = 0; place < entry_of.size(); ++place)
            entry_of[place] = static_cast<std::uint32_t>(place / divisor);
        sp.cell_starts.resize(buckets * (entries + 1));
        for (size_t b = 0; b < buckets; ++b) {
            std::uint32_t* starts = sp.cell_starts.data() + b * (entries + 1);
            size_t k = sp.bucket_starts[b];
            const size_t end = sp.bucket_starts[b + 1];
            for (size_t e = 0; e < entries; ++e) {
                while (k < end && entry_of[sort_keys[k] & cell_mask] < e)
                    ++k;
                starts[e] = static_cast<std::uint32_t>(k);
            }
            starts[entries] = static_cast<std::uint32_t>(end);
        }
        if (rows <= 64) {
            const size_t w = size_t(sp.starts_per_row);
            sp.row_masks.assign(buckets, 0);
            for (size_t b = 0; b < buckets; ++b) {
                const std::uint32_t* starts = sp.cell_starts.data() + b * (entries + 1);
                std::uint64_t mask = 0;
                for (size_t row = 0; row < rows; ++row)
                    mask |= std::uint64_t(starts[row * w] != starts[(row + 1) * w]) << row;
                sp.row_masks[b] = mask;
            }
        }
    }
    // The cells side by side in bucket order, their points ranges of the copy's order; the key
    // table, sized once, holds their numbers. The table is far larger than the caches and the
    // keys come in no order of its slots: the slots of a few cells ahead are fetched while a
    // cell is inserted (the reserved table does not move).
    const size_t cells = cell_starts.size();
    CellTable::Index& index = m_cells.m_index;
    std::vector<Cell>& table_cells = m_cells.m_cells;
    index.reserve(cells);
    table_cells.resize(cells);
    cell_starts.push_back(static_cast<std::uint32_t>(valid));
    constexpr size_t kAhead = 8;
    for (size_t c = 0; c < std::min(kAhead, cells); ++c)
        index.prefetch(key_of(sort_keys[cell_starts[c]]));
    for (size_t c = 0; c < cells; ++c) {
        if (c + kAhead < cells)
            index.prefetch(key_of(sort_keys[cell_starts[c + kAhead]]));
        const size_t first = cell_starts[c], last = cell_starts[c + 1];
        const Vec3i key = key_of(sort_keys[first]);
        index.emplace(key, static_cast<std::uint32_t>(c));
        Cell& cell = table_cells[c];
        cell.key = key;
        cell.point_indices = PointIndices(sp.index.data() + first, last - first);
        cell.first_copy = static_cast<std::uint32_t>(first);
    }
    m_bucket_order = true;
    m_sorted = std::move(sorted);
    return true;
}

bool GridNormals::bucket_radius_search(Workspace& ws, const Vec3i& key, const Vec3f& query,
                                       float squared_radius) const
{
    const SortedPoints* sp = m_sorted.get();
    if (!sp)
        return false;
    const int m = sp->m;
    // Compared as coordinates: a bucket outside the copy's buckets packs to no key of its own.
    const Vec3i b = sp->bucket_of(key);
    if (!ws.bucket_known || b != ws.bucket) {
        // Every hit lies in these buckets (see build_sorted_cells).
        ws.near_buckets.clear();
        const int x0 = std::max(b[0] - 1, sp->low[0]);
        const int x1 = std::min(b[0] + 1, sp->low[0] + sp->count[0] - 1);
        for (int bz = b[2] - 1; bz <= b[2] + 1; ++bz) {
            if (bz < sp->low[2] || bz >= sp->low[2] + sp->count[2])
                continue;
            for (int by = b[1] - 1; by <= b[1] + 1; ++by) {
                if (by < sp->low[1] || by >= sp->low[1] + sp->count[1])
                    continue;
                auto it = std::lower_bound(sp->bucket_keys.begin(), sp->bucket_keys.end(), sp->pack(x0, by, bz));
                for (; it != sp->bucket_keys.end() && *it <= sp->pack(x1, by, bz); ++it) {
                    const int bx = int(*it & ((std::uint64_t(1) << sp->bits_x) - 1)) + sp->low[0];
                    ws.near_buckets.push_back(
                        Workspace::NearBucket{bx, by, bz, std::uint32_t(it - sp->bucket_keys.begin())});
                }
            }
        }
        ws.bucket = b;
        ws.bucket_known = true;
    }
    // The cells a hit can lie in along each axis: a hit is less than R away from the query on
    // every axis (the float distance below r^2 bounds each rounded square, each rounded square
    // bounds its difference to within a few units in the last place), and the cell of a
    // coordinate grows with it, so the cells of floats just beyond q - R and q + R bound the
    // cells of all hits.
    const double reach = std::sqrt(double(squared_radius)) * (1.0 + 1e-6);
    int lowest[3], highest[3];
    for (int a = 0; a < 3; ++a) {
        const float below = std::nextafter(float(double(query[a]) - reach), -std::numeric_limits<float>::infinity());
        const float above = std::nextafter(float(double(query[a]) + reach), std::numeric_limits<float>::infinity());
        lowest[a] = grid_detail::round_to_cell(below / m_cell_size);
        highest[a] = grid_detail::round_to_cell(above / m_cell_size);
    }
    // Rows of cells that lie too far from the query along y and z hold no hit: a point of key c
    // along an axis lies within (c - 1/2 - e, c + 1/2 + e) cells, e = (|c| + 4) 2^-22 (twice
    // what the rounding of the key can shift it by), and a hit's exact squared distance stays below
    // r^2 (1 + 1e-6) (the float sum of rounded squares below r^2 bounds it). Per key along y
    // and z the squared gap from the query to that interval (none for too many keys).
    constexpr int kMaxGapKeys = 64;
    double gap_y[kMaxGapKeys], gap_z[kMaxGapKeys];
    const bool gaps = highest[1] - lowest[1] < kMaxGapKeys && highest[2] - lowest[2] < kMaxGapKeys;
    const double reach2 = double(squared_radius) * (1.0 + 2e-6) + 1e-40;
    if (gaps) {
        const double s = m_cell_size;
        auto gap = [s](int c, float q) {
            const double e = (std::fabs(double(c)) + 4.0) * 0x1p-22;
            const double lo = (double(c) - 0.5 - e) * s, hi = (double(c) + 0.5 + e) * s;
            const double d = std::max({0.0, lo - double(q), double(q) - hi});
            return d * d;
        };
        for (int c = lowest[1]; c <= highest[1]; ++c)
            gap_y[c - lowest[1]] = gap(c, query[1]);
        for (int c = lowest[2]; c <= highest[2]; ++c)
            gap_z[c - lowest[2]] = gap(c, query[2]);
    }
    // Per key along z, the keys along y (a run: the gaps fall, then grow) of the rows within
    // reach; all within the bounds without gaps.
    std::pair<int, int> run_y[kMaxGapKeys];
    if (gaps) {
        for (int c = lowest[2]; c <= highest[2]; ++c) {
            const double gz = gap_z[c - lowest[2]];
            int first = lowest[1], last = highest[1];
            while (first <= last && gz + gap_y[first - lowest[1]] >= reach2)
                ++first;
            while (last >= first && gz + gap_y[last - lowest[1]] >= reach2)
                --last;
            run_y[c - lowest[2]] = {first, last};
        }
    }
    // Per bucket, its rows (z, y) of cells within those bounds (and within the x bounds with a
    // start per cell): the rows of one z lie side by side; ranges that meet are joined.
    ws.ranges.clear();
    auto add_range = [&ws](std::uint32_t first, std::uint32_t last) __attribute__((always_inline)) {
        if (first == last)
            return;
        if (!ws.ranges.empty() && ws.ranges.back().second == first)
            ws.ranges.back().second = last;
        else
            ws.ranges.emplace_back(first, last);
    };
    const size_t rows = size_t(m) * size_t(m);
    const int w = sp->starts_per_row;
    for (const Workspace::NearBucket& near : ws.near_buckets) {
        const int cx = near.x * m, cy = near.y * m, cz = near.z * m;
        if (highest[0] < cx || lowest[0] >= cx + m)
            continue;
        const int y0 = std::max(lowest[1] - cy, 0), y1 = std::min(highest[1] - cy, m - 1);
        const int z0 = std::max(lowest[2] - cz, 0), z1 = std::min(highest[2] - cz, m - 1);
        if (y0 > y1 || z0 > z1)
            continue;
        if (w == 0) {
            add_range(sp->bucket_starts[near.index], sp->bucket_starts[near.index + 1]);
            continue;
        }
        const std::uint32_t* starts = sp->cell_starts.data() + size_t(near.index) * (rows * size_t(w) + 1);
        // The cells of a row within the x bounds: a whole row with a start per row.
        const int x0 = w == 1 ? 0 : std::max(lowest[0] - cx, 0);
        const int x1 = w == 1 ? 0 : std::min(highest[0] - cx, m - 1);
        if (gaps && !sp->row_masks.empty()) {
            // Only the rows that hold points, of each z those of its run of y within reach.
            const std::uint64_t occupied = sp->row_masks[near.index];
            for (int z = z0; z <= z1; ++z) {
                const int ya = std::max(y0, run_y[cz + z - lowest[2]].first - cy);
                const int yb = std::min(y1, run_y[cz + z - lowest[2]].second - cy);
                if (ya > yb)
                    continue;
                const std::uint64_t window = ((std::uint64_t(2) << (yb - ya)) - 1) << (z * m + ya);
                for (std::uint64_t bits = occupied & window; bits != 0; bits &= bits - 1) {
                    const std::uint32_t* row = starts + std::countr_zero(bits) * w;
                    add_range(row[x0], row[x1 + 1]);
                }
            }
            continue;
        }
        for (int z = z0; z <= z1; ++z) {
            const double gz = gaps ? gap_z[cz + z - lowest[2]] : 0.0;
            for (int y = y0; y <= y1; ++y) {
                if (gaps && gz + gap_y[cy + y - lowest[1]] >= reach2)
                    continue;
                const std::uint32_t* row = starts + (z * m + y) * w;
                add_range(row[x0], row[x1 + 1]);
            }
        }
    }

    size_t total = 0;
    for (const auto& range : ws.ranges)
        total += range.second - range.first;
    const bool vectorised = cpu_has_avx2();
    ws.scan_d2.resize(total + 8);
    ws.scan_slots.resize(total + 8);
    ws.scan_keys.resize(total + 8);
    const ScanQuery q{sp->x.data(), sp->y.data(), sp->z.data(), sp->index.data(), sp->index.size(),
                      query[0], query[1], query[2], squared_radius};
    const ScanOut out{ws.scan_d2.data(), ws.scan_slots.data(), ws.scan_keys.data()};
    size_t hits = 0;
    if (vectorised)
        hits = scan_candidates_avx2(q, ws.ranges.data(), ws.ranges.size(), out);
    else
        for (const auto& range : ws.ranges)
            hits += scan_candidates_sse(q, range.first, range.second, out.advanced(hits));
    // Every hit as one 64-bit order key, the bits of its squared distance above its cloud
    // index (non-negative floats order as their bit patterns): made by the vector scan, else
    // with the counting pass below.
    ws.scan_keys.resize(hits);
    ws.slot_of_rank.resize(hits);
    if (hits == 0)
        return true;
    // The ranking's counting pass on the way (see rank_found).
    float scale = 0.0f;
    if (!ranking_scale(hits, squared_radius, scale))
        return false;
    ws.counts.assign(count_entries(hits), 0);
    ws.hit_buckets.resize(hits);
    ws.hit_offsets.resize(hits);
    if (vectorised)
        count_hits_avx2(ws.scan_d2.data(), hits, scale, ws.counts.data(), ws.hit_buckets.data(), ws.hit_offsets.data());
    else
        key_and_count_scalar(ws.scan_d2.data(), ws.scan_slots.data(), sp->index.data(), hits, scale,
                             ws.scan_keys.data(), ws.counts.data(), ws.hit_buckets.data(), ws.hit_offsets.data());
    rank_counted(ws, hits, scale);
    return true;
}

bool GridNormals::rank_found(Workspace& ws, size_t count, float squared_radius)
{
    ws.slot_of_rank.resize(count);
    if (count == 0)
        return true;
    float scale = 0.0f;
    if (!ranking_scale(count, squared_radius, scale))
        return false;
    const std::uint64_t* keys = ws.scan_keys.data();
    // Each hit's bucket, and its place among the hits of its bucket so far: the scatter into
    // bucket order then needs no counter of its own.
    std::vector<std::uint32_t>& counts = ws.counts;
    counts.assign(count_entries(count), 0);
    ws.hit_buckets.resize(count);
    ws.hit_offsets.resize(count);
    const float last_bucket = float(count - 1);
    for (size_t h = 0; h < count; ++h)
        count_hit(key_distance(keys[h]), scale, last_bucket, std::uint32_t(count), counts.data(), ws.hit_buckets[h],
                  ws.hit_offsets[h]);
    rank_counted(ws, count, scale);
    return true;
}

void GridNormals::rank_counted(Workspace& ws, size_t count, float scale)
{
    // Ascending key (distance, equal distances by ascending cloud index): a counting pass into
    // as many buckets as hits over [0, r^2) (on a surface the squared distances spread evenly,
    // done by the caller), then the exact rank within the buckets.
    const size_t buckets = count;
    const std::uint64_t* keys = ws.scan_keys.data();
    std::vector<std::uint32_t>& counts = ws.counts;
    const std::vector<std::uint32_t>& bucket = ws.hit_buckets;
    // counts[b] becomes the first position of bucket b, counts[buckets] the end.
    const std::uint32_t largest = cpu_has_avx2() ? bucket_starts_avx2(counts.data(), counts.size())
                                                       : bucket_starts_scalar(counts.data(), counts.size());
    // The keys in bucket order, with their hits' copy positions; the keys past the end stand in
    // for greater ones.
    std::vector<std::int64_t>& ordered = ws.ordered_keys;
    std::vector<std::uint32_t>& slot_at = ws.ordered_slots;
    const std::uint32_t* copies = ws.scan_slots.data();
    ordered.resize(count + 8);
    slot_at.resize(count + 8);
    std::fill(ordered.begin() + std::ptrdiff_t(count), ordered.end(), std::numeric_limits<std::int64_t>::max());
    // Per position its bucket's first position, `count` past the end (read by the vector
    // ranking).
    std::vector<std::uint32_t>& bucket_start = ws.ordered_starts;
    bucket_start.resize(count + 8);
    std::fill(bucket_start.begin() + std::ptrdiff_t(count), bucket_start.end(), std::uint32_t(count));
    // Each hit's position (its bucket's start and its place there) as it is stored: one pass
    // over the hits, nothing written back.
    const std::vector<std::uint32_t>& offset = ws.hit_offsets;
    for (size_t h = 0; h < count; ++h) {
        const std::uint32_t first = counts[bucket[h]];
        const std::uint32_t at = offset[h] + first;
        ordered[at] = static_cast<std::int64_t>(keys[h]);  // below 2^63: the distance is finite
        slot_at[at] = copies[h];
        bucket_start[at] = first;
    }
    std::uint32_t* slot_of_rank = ws.slot_of_rank.data();
    if (largest > kMaxOrderWindow) {
        // Crowded buckets: each sorted on its own, so that every hit stands at its rank.
        std::vector<Workspace::Hit> sorted(count);
        for (size_t p = 0; p < count; ++p)
            sorted[p] = Workspace::Hit{std::uint64_t(ordered[p]), slot_at[p]};
        for (size_t b = 0; b < buckets; ++b)
            std::sort(sorted.begin() + std::ptrdiff_t(counts[b]), sorted.begin() + std::ptrdiff_t(counts[b + 1]),
                      [](const Workspace::Hit& x, const Workspace::Hit& y) { return x.key < y.key; });
        for (size_t p = 0; p < count; ++p)
            slot_of_rank[p] = sorted[p].slot;
        return;
    }
    // A bucket holds the keys of one range of distances, so every key before a hit's bucket is
    // smaller and every key after it greater: for eight consecutive positions, the rank of each
    // is the first position of the first one's bucket plus the number of smaller keys from
    // there to the end of the last one's bucket. No branch depends on the keys, which on a
    // regular lattice come in crowds of nearly equal distances. With vector instructions the
    // eight positions start at a bucket's first, so that no bucket reaches past them (but those
    // of more than eight).
    if (cpu_has_avx2()) {
        // Room for the ranks of the lanes past the last block.
        ws.slot_of_rank.resize(count + 8);
        rank_blocks_avx2(ordered.data(), slot_at.data(), bucket_start.data(), counts.data(), count, scale,
                         ws.slot_of_rank.data());
        ws.slot_of_rank.resize(count);
    } else {
        rank_blocks_scalar(ordered.data(), slot_at.data(), counts.data(), count, scale, slot_of_rank);
    }
}

bool GridNormals::order_hits(Workspace& ws, size_t count, float squared_radius)
{
    // Ranked with every hit's own number in place of its copy position, so that the ranks lead
    // back to the hits.
    ws.scan_keys.resize(count);
    ws.scan_slots.resize(count);
    for (size_t h = 0; h < count; ++h) {
        ws.scan_keys[h] = ws.found[h].key;
        ws.scan_slots[h] = std::uint32_t(h);
    }
    if (!rank_found(ws, count, squared_radius))
        return false;
    ws.hits.resize(count);
    ws.hit_slots.resize(count);
    for (size_t rank = 0; rank < count; ++rank) {
        const Workspace::Hit& hit = ws.found[ws.slot_of_rank[rank]];
        ws.hits[rank] = key_hit(hit.key);
        ws.hit_slots[rank] = hit.slot;
    }
    return true;
}

bool GridNormals::smoothing_from_copy() const
{
    const SortedPoints* sp = m_sorted.get();
    const bool intensities = m_cloud->has_intensities();
    const bool colors = m_cloud->rgb8() != nullptr;
    return sp && (intensities || colors) && (!intensities || !sp->value.empty()) && (!colors || !sp->tint.empty());
}

void GridNormals::gather_ranked(Workspace& ws, size_t count) const
{
    gather_ranked(ws, count, cpu_has_avx2());
}

void GridNormals::gather_ranked(Workspace& ws, size_t count, bool vectors) const
{
    const size_t n = std::min(count, kMaxNeighbors);
    PlaneFinder& finder = ws.finder;
    const bool intensities = m_cloud->has_intensities();
    const bool smoothing = smoothing_from_copy();
    // The neighbours' points in double wait for a cell that needs them (most need only the
    // floats) where the smoothing reads nothing but the floats, or nothing at all.
    const bool pending = smoothing || (!intensities && m_cloud->rgb8() == nullptr);
    ws.neighborhood.resize(n);
    ws.neighborhood_slots.resize(n);
    finder.points.resize(n);
    finder.view_vectors.resize(m_orient ? n : 0);
    ws.near_ready = false;
    if (pending)
        prepare_near(ws, n, false);
    const auto& trajectory = m_cloud->trajectory();
    using Pose = std::decay_t<decltype(trajectory[0])>;
    const RankedGather<Pose> g{ws.slot_of_rank.data(),
                               m_sorted->index.data(),
                               m_sorted->x.data(),
                               m_sorted->y.data(),
                               m_sorted->z.data(),
                               m_sorted->value.data(),
                               (m_orient && !m_sorted->pose.empty()) ? m_sorted->pose.data() : nullptr,
                               trajectory.poses().data(),
                               trajectory.size(),
                               ws.neighborhood.data(),
                               ws.neighborhood_slots.data(),
                               finder.points.data(),
                               finder.view_vectors.data(),
                               ws.near_x.data(),
                               ws.near_y.data(),
                               ws.near_z.data(),
                               ws.near_values.data(),
                               ws.capture_x.data(),
                               ws.capture_y.data(),
                               ws.capture_z.data(),
                               m_sorted->near.get()};
    const size_t stride = count > kMaxNeighbors ? neighbour_stride(count) : 1;
    // The vector gathers take 32-bit offsets.
    const bool vector = vectors && count < (size_t(1) << 29);
    auto gather = [&]<bool Orient>() {
        if (!pending)
            return gather_hits_on<Orient, false, false, true>(vector, g, count, n, stride);
        if (!smoothing)
            return gather_hits_on<Orient, false, false, false>(vector, g, count, n, stride);
        if (intensities)
            return gather_hits_on<Orient, true, true, false>(vector, g, count, n, stride);
        return gather_hits_on<Orient, true, false, false>(vector, g, count, n, stride);
    };
    const std::int64_t pose = m_orient ? gather.template operator()<true>() : gather.template operator()<false>();
    ws.near_pose = pose >= 0 ? std::int32_t(pose) : -1;
    ws.near_ready = smoothing;
    ws.points_pending = pending;
}

FloatPoints GridNormals::near_points(const Workspace& ws) const
{
    FloatPoints source;
    source.x = ws.near_x.data();
    source.y = ws.near_y.data();
    source.z = ws.near_z.data();
    source.count = ws.neighborhood_slots.size();
    if (m_orient) {
        const auto& trajectory = m_cloud->trajectory();
        using Pose = std::decay_t<decltype(trajectory[0])>;
        source.origins = &trajectory.poses().data()->position;
        source.origin_bytes = sizeof(Pose);
        if (ws.near_ready) {
            // The smoothing's capture vectors are the view vectors rounded to float.
            source.view_x = ws.capture_x.data();
            source.view_y = ws.capture_y.data();
            source.view_z = ws.capture_z.data();
        }
        if (ws.near_pose >= 0) {
            // All from one pose, as the gather saw.
            source.origins = &trajectory.poses()[size_t(ws.near_pose)].position;
        } else if (!m_sorted->pose.empty()) {
            source.poses = m_sorted->pose.data();
            source.entries = ws.neighborhood_slots.data();
        }
    }
    return source;
}

void GridNormals::complete_neighborhood(Workspace& ws) const
{
    if (!ws.points_pending)
        return;
    const std::uint32_t* index = m_sorted->index.data();
    const std::uint32_t* copies = ws.neighborhood_slots.data();
    std::uint64_t* neighbours = ws.neighborhood.data();
    for (size_t k = 0; k < ws.neighborhood.size(); ++k)
        neighbours[k] = index[copies[k]];
    ws.finder.set_points(near_points(ws));
    ws.points_pending = false;
}

void GridNormals::gather_neighborhood(Workspace& ws) const
{
    // Neighbourhoods of the bucketed search are gathered by gather_ranked; these come from the
    // cloud, and so do the smoothing's neighbours then.
    ws.near_ready = false;
    ws.points_pending = false;
    ws.finder.set_points(*m_cloud, ws.neighborhood, m_orient);
}

void GridNormals::prepare_near(Workspace& ws, size_t count, bool attributes) const
{
    const size_t padded = (count + 7) & ~size_t(7);
    // Every caller sets the first `count` entries it reads; the padding reads as zero.
    auto size = [count](std::vector<float>& v, size_t length) {
        v.resize(length);
        std::fill(v.begin() + std::ptrdiff_t(std::min(count, length)), v.end(), 0.0f);
    };
    for (auto* v : {&ws.near_x, &ws.near_y, &ws.near_z, &ws.near_values})
        size(*v, padded);
    for (auto* v : {&ws.capture_x, &ws.capture_y, &ws.capture_z})
        size(*v, m_orient ? padded : 0);
    ws.near_attributes.resize(attributes ? 4 * count : 0);
}

void GridNormals::set_near(Workspace& ws, size_t k, const Vec3f& position, const Vec3f& tint, float value,
                           const Vec3f& capture) const
{
    ws.near_x[k] = position[0];
    ws.near_y[k] = position[1];
    ws.near_z[k] = position[2];
    ws.near_values[k] = value;
    float* attributes = ws.near_attributes.data() + 4 * k;
    attributes[0] = tint[0];
    attributes[1] = tint[1];
    attributes[2] = tint[2];
    attributes[3] = value;
    if (m_orient) {
        ws.capture_x[k] = capture[0];
        ws.capture_y[k] = capture[1];
        ws.capture_z[k] = capture[2];
    }
}

const SplatDataKDTree* GridNormals::search_tree() const
{
    if (!m_tree_ready.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(m_tree_mutex);
        if (!m_tree_ready.load(std::memory_order_relaxed)) {
            if (!m_cloud->has_kdtree())
                m_cloud->build_kdtree(10, false);
            m_tree_ready.store(true, std::memory_order_release);
        }
    }
    const SplatDataKDTree* tree = m_cloud->kdtree();
    if (!tree)
        throw std::runtime_error("GridNormals: the cloud has no kd-tree");
    return tree;
}

void GridNormals::process_range(Workspace& ws, size_t first, size_t last)
{
    // The cells lie in the table in hash order, so the next ones are fetched early, four at a
    // time, so that their fetches overlap.
    constexpr size_t kAhead = 4;
    for (size_t i = first; i < last; ++i) {
        if ((i - first) % kAhead == 0)
            for (size_t j = i + kAhead; j < std::min(i + 2 * kAhead, m_cell_list.size()); ++j)
                __builtin_prefetch(m_cell_list[j]);
        process_cell(ws, *m_cell_list[i]);
    }
}

void GridNormals::process_cells(ThreadMode mode)
{
    const auto start = std::chrono::steady_clock::now();
    if (m_verbose) {
        LOG_DEBUG_STREAM("process_cells() Estimate normals: " << std::endl);
        m_params.print();
        LOG_DEBUG_STREAM("\tn points       : " << m_cloud->size() << std::endl);
    }
    ProgressBase local;
    ProgressBase* progress = m_progress ? m_progress : &local;
    {
        const double width = m_cell_size / 3.0;
        m_zero_weight_width2 = width * width;
        m_zero_weight_d2 = zero_weight_distance(m_zero_weight_width2);
    }

    // Cells are independent of each other, so their order does not change any result; in
    // bucket order (or row order (z, y, x) without buckets) consecutive cells query
    // overlapping neighbourhoods, which keeps the points they visit in cache instead of
    // jumping across the cloud in hash order.
    m_cell_list.clear();
    m_cell_list.reserve(m_cells.size());
    for (Cell& cell : m_cells.m_cells)
        m_cell_list.push_back(&cell);
    if (!(m_sorted && m_bucket_order)) {
        std::sort(m_cell_list.begin(), m_cell_list.end(), [](const Cell* a, const Cell* b) {
            return std::tie(a->key[2], a->key[1], a->key[0]) < std::tie(b->key[2], b->key[1], b->key[0]);
        });
    }

    if (m_cell_filter) {
        // The cells lie in the table in hash order: the keys of a few cells ahead are fetched
        // while one is tested.
        constexpr size_t kAhead = 8;
        const size_t count = m_cell_list.size();
        size_t kept = 0;
        for (size_t k = 0; k < count; ++k) {
            if (k + kAhead < count)
                __builtin_prefetch(&m_cell_list[k + kAhead]->key);
            Cell* cell = m_cell_list[k];
            if (m_cell_filter(cell->key))
                m_cell_list[kept++] = cell;
        }
        m_cell_list.resize(kept);
    }

    const auto jobs = split_jobs(m_cell_list.size(), size_t(1) << 5);
    if (m_verbose)
        progress->start(jobs.size(), 1, QT_TRANSLATE_NOOP("Progress", "Computing normals"));

    FirstError error;
    if (mode == ThreadMode::CallingThread || mode == ThreadMode::OpenMP) {
        if (m_verbose) {
            LOG_DEBUG_STREAM("\tn mode         : omp\n\tn threads      : " << omp_get_max_threads()
                      << "\n\tn jobs         : " << jobs.size() << std::endl);
        }
        if (mode == ThreadMode::CallingThread) {
            Workspace ws;
            for (const auto& job : jobs) {
                process_range(ws, job.first, job.second);
                if (m_verbose)
                    progress->advance(1);
            }
        } else {
#pragma omp parallel
            {
                Workspace ws;
#pragma omp for schedule(dynamic, 1)
                for (long long k = 0; k < static_cast<long long>(jobs.size()); ++k) {
                    try {
                        process_range(ws, jobs[k].first, jobs[k].second);
                    } catch (...) {
                        error.capture();
                    }
                    if (m_verbose) {
#pragma omp critical(grid_normals_progress)
                        progress->advance(1);
                    }
                }
            }
        }
    } else if (mode == ThreadMode::QtThreadPool) {
        QThreadPool pool;
        const int threads = std::max(1, QThread::idealThreadCount());
        pool.setMaxThreadCount(threads);
        LOG_DEBUG_STREAM("Qt nthreads: " << threads << " stack size: " << pool.stackSize() << std::endl);
        std::vector<Workspace> workspaces(static_cast<size_t>(threads));
        QHash<QThread*, int> slot_map;
        QMutex slot_mutex;
        for (const auto& job : jobs) {
            pool.start(
                [&, job] {
                    slot_mutex.lock();
                    auto it = slot_map.find(QThread::currentThread());
                    if (it == slot_map.end())
                        it = slot_map.insert(QThread::currentThread(), int(slot_map.size()));
                    const int slot = it.value();
                    slot_mutex.unlock();
                    try {
                        process_range(workspaces.at(static_cast<size_t>(slot)), job.first, job.second);
                    } catch (...) {
                        error.capture();
                    }
                },
                0);
        }
        pool.waitForDone();
    } else {
        // Without a thread count of its own the call shares the process's estimator threads.
        const size_t workers = m_thread_count == 0 ? usable_cpu_count() : m_thread_count;
        if (m_verbose) {
            LOG_DEBUG_STREAM("\tn mode         : thread\n\tn threads      : " << workers
                      << "\n\tn jobs         : " << jobs.size() << std::endl);
        }
        std::mutex progress_mutex;
        auto run_job = [&](Workspace& ws, size_t k) {
            process_range(ws, jobs[k].first, jobs[k].second);
            if (m_verbose) {
                std::lock_guard<std::mutex> lock(progress_mutex);
                progress->advance(1);
            }
        };
        if (m_thread_count == 0) {
            SharedEstimatorThreads::Batch batch;
            batch.jobs = jobs.size();
            batch.error = &error;
            batch.run = run_job;
            SharedEstimatorThreads::instance().run(batch);
        } else {
            std::vector<Workspace> workspaces(workers);
            try {
                run_thread_items(workers, jobs.size(), [&](size_t t, size_t k) { run_job(workspaces[t], k); });
            } catch (...) {
                error.capture();
            }
        }
    }
    m_cell_list.clear();
    // Writing the samples needs no copy of the points; the cells' indices stay (the moved
    // array keeps its storage, which the cells view).
    if (m_sorted)
        m_narrow_indices = std::move(m_sorted->index);
    m_sorted.reset();
    error.rethrow();
    if (m_verbose)
        LOG_DEBUG_STREAM("\tnormals after  : " << elapsed_ms(start) / 1000.0 << std::endl);
}

std::int64_t GridNormals::closest_point(PointIndices indices, const Vec3d& position,
                                        const Vec3d* direction) const
{
    std::int64_t best = -1;
    double best_d = 0.0;
    for (size_t i : indices) {
        if (direction && m_cloud->vector_to_capture_origin(i).dot(*direction) < 0.0)
            continue;
        const double d = (m_cloud->position(i) - position).sqrnorm();
        if (best < 0 || d < best_d) {
            best = static_cast<std::int64_t>(i);
            best_d = d;
        }
    }
    return best;
}

void GridNormals::process_cell(Workspace& ws, Cell& cell) const
{
    if (!prepare_cell(ws, cell))
        return;
    finish_cell(ws, cell);
}

Vec3d GridNormals::point_of_cell(const Cell& cell, size_t t) const
{
    // From the bucketed copy when the cell has its points there (the same values).
    if (m_sorted && cell.first_copy != 0xFFFFFFFFu) {
        const size_t at = cell.first_copy + t;
        return Vec3d(m_sorted->x[at], m_sorted->y[at], m_sorted->z[at]);
    }
    const Vec3f& v = (*m_cloud->points())[cell.point_indices[t]];
    return Vec3d(v[0], v[1], v[2]);
}

bool GridNormals::prepare_cell(Workspace& ws, Cell& cell) const
{
    cell.samples.clear();
    cell.planes.clear();
    cell.planar = false;
    const float s = m_cell_size;
    const Vec3f centre_f(cell.key[0] * s, cell.key[1] * s, cell.key[2] * s);
    const Vec3d centre = to_d(centre_f);

    // The central point from the bucketed copy when the cell has its points there (the same
    // values, read in order rather than from all over the cloud).
    const SortedPoints* sp = (m_sorted && cell.first_copy != 0xFFFFFFFFu) ? m_sorted.get() : nullptr;
    auto cell_point = [&](size_t t) { return point_of_cell(cell, t); };
    std::int64_t d = -1;
    size_t central_t = 0;
    {
        double best_d = 0.0;
        for (size_t t = 0; t < cell.point_indices.size(); ++t) {
            const double dist = (cell_point(t) - centre).sqrnorm();
            if (d < 0 || dist < best_d) {
                d = static_cast<std::int64_t>(cell.point_indices[t]);
                central_t = t;
                best_d = dist;
            }
        }
    }
    ws.central = d;
    if (d < 0)
        return false;

    // Neighbourhood of the central point.
    const size_t at = sp ? cell.first_copy + central_t : 0;
    const Vec3f query = sp ? Vec3f(sp->x[at], sp->y[at], sp->z[at]) : (*m_cloud->points())[static_cast<size_t>(d)];
    const float r = m_params.neighborhood_size;
    const bool bucketed = bucket_radius_search(ws, cell.key, query, r * r);
    if (!bucketed)
        search_tree()->radius_search(query, r * r, ws.hits);
    const size_t hit_count = bucketed ? ws.scan_keys.size() : ws.hits.size();
    std::vector<size_t>& positions = ws.knn;  // reused below as scratch
    const int kmin = m_params.neighborhood_kmin;
    const bool enough = kmin == -1 || hit_count >= static_cast<size_t>(std::max(kmin, 0));
    if (bucketed && enough) {
        // Every entry is written there (no emptying first, which would clear them on resizing).
        gather_ranked(ws, hit_count);
        return true;
    }
    ws.neighborhood_slots.clear();
    ws.neighborhood.clear();
    if (enough) {
        select_positions(ws.hits.size(), positions);
        const size_t taken = positions.size();
        ws.neighborhood.resize(taken);
        for (size_t k = 0; k < taken; ++k)
            ws.neighborhood[k] = ws.hits[positions[k]].first;
    } else {
        if (bucketed) {
            // Only the hits' cloud indices matter here (the list is sorted by index).
            ws.hits.resize(hit_count);
            for (size_t h = 0; h < hit_count; ++h)
                ws.hits[h] = key_hit(ws.scan_keys[h]);
        }
        std::vector<std::uint64_t>& joined = ws.rest;
        joined.clear();
        std::vector<size_t> nearest;
        std::vector<float> distances;
        search_tree()->knn_search(query, static_cast<size_t>(kmin), nearest, distances);
        joined.assign(nearest.begin(), nearest.end());
        for (const auto& hit : ws.hits)
            joined.push_back(hit.first);
        std::sort(joined.begin(), joined.end());
        joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
        select_positions(joined.size(), positions);
        for (size_t p : positions)
            ws.neighborhood.push_back(joined[p]);
    }
    gather_neighborhood(ws);
    return true;
}

void GridNormals::finish_cell(Workspace& ws, Cell& cell) const
{
    const float s = m_cell_size;
    const Vec3f centre_f(cell.key[0] * s, cell.key[1] * s, cell.key[2] * s);
    const Vec3d centre = to_d(centre_f);
    const Vec3d lower = to_d(centre_f - Vec3f(s * 0.5f, s * 0.5f, s * 0.5f));
    const int g = std::max(1, m_params.grid_subdivisions);
    const double sub = double(s) / g;

    const SortedPoints* sp = (m_sorted && cell.first_copy != 0xFFFFFFFFu) ? m_sorted.get() : nullptr;
    auto cell_point = [&](size_t t) { return point_of_cell(cell, t); };
    const std::int64_t d = ws.central;
    const Vec3d pd = m_cloud->position(static_cast<size_t>(d));
    const size_t n = ws.neighborhood.size();
    // Under a fixed seed every cell draws from its own sequence, so the result does not
    // depend on which thread took the cell.
    if (const auto seed = plane_finder_fixed_seed())
        plane_finder_restart(*seed ^ static_cast<std::uint32_t>(CellKeyHash{}(cell.key)));
    PlaneFinder& finder = ws.finder;

    // Principal plane and its relative smallest eigenvalue.
    // The flat cells' fits read the gathered floats when the doubles are still pending.
    const bool pending = ws.points_pending;
    const FloatPoints near = pending ? near_points(ws) : FloatPoints{};
    CellPlane principal;
    Vec3d ratios(0.0, 0.0, 1.0);
    PointsFit all;
    if (pending)
        finder.fit_plane_to_points(near, ratios, principal, &all);
    else
        finder.fit_plane_to_points(ratios, principal, &all);
    ws.rest.clear();
    // The central point's capture vector: that of the first neighbour when the central point
    // leads the neighbourhood (the same values), else from the cloud.
    Vec3d capture_d(0, 0, 0);
    if (m_orient) {
        const std::uint64_t first =
            n == 0 ? 0 : pending ? std::uint64_t(m_sorted->index[ws.neighborhood_slots[0]]) : ws.neighborhood[0];
        if (n > 0 && first == static_cast<std::uint64_t>(d) && finder.view_vectors.size() == n)
            capture_d = pending ? near.view(0) : finder.view_vectors[0];
        else
            capture_d = m_cloud->vector_to_capture_origin(static_cast<size_t>(d));
    }
    if (m_orient && principal.normal.dot(capture_d) <= 0.0)
        principal.normal = -principal.normal;

    auto add_plane = [&cell](const Vec3d& normal, const Vec3d& point) {
        Plane plane;
        plane.normal = to_f(normal);
        plane.point = to_f(point);
        cell.planes.push_back(std::move(plane));
    };

    if (ratios[2] <= m_params.rel_smallest_ev_threshold) {
        cell.planar = true;
        CellPlane& front = ws.front;
        if (m_orient && (pending ? finder.fit_plane_facing_all(near, principal.normal, front, &all)
                                 : finder.fit_plane_facing_all(principal.normal, front, &all))) {
            if (front.normal.dot(principal.normal) <= 0.0)
                front.normal = -front.normal;
            add_plane(front.normal, front.centroid);
        } else {
            add_plane(principal.normal, principal.centroid);
        }
    } else {
        // The plane search, the merge, the far points and the fallback read the doubles.
        complete_neighborhood(ws);
        ws.candidates.resize(n);
        {
            // 0, 1, ..., n - 1, two at a time.
            std::uint64_t* candidates = ws.candidates.data();
            __m128i pair = _mm_set_epi64x(1, 0);
            const __m128i two = _mm_set1_epi64x(2);
            size_t k = 0;
            for (; k + 2 <= n; k += 2) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(candidates + k), pair);
                pair = _mm_add_epi64(pair, two);
            }
            for (; k < n; ++k)
                candidates[k] = k;
        }
        double share = 0.0;
        int tries = 0;
        CellPlanes accepted;
        accepted.reserve(5);
        double m = double(n);
        while (share < 0.98 && tries < 20 && accepted.size() < 5) {
            ++tries;
            auto plane = finder.extract_plane(ws.candidates, ws.rest, m_params);
            if (!plane)
                continue;
            ws.candidates.swap(ws.rest);
            const double inliers = double(plane->members.size());
            share += inliers / double(n);
            bool below = false, above = false;
            for (int c = 0; c < 8; ++c) {
                const Vec3d corner = centre + Vec3d((c & 1) ? 2.0 * s : -2.0 * s, (c & 2) ? 2.0 * s : -2.0 * s,
                                                    (c & 4) ? 2.0 * s : -2.0 * s);
                const double t = (corner - plane->centroid).dot(plane->normal);
                (t < 0.0 ? below : above) = true;
            }
            if (below && above)
                accepted.push_back(std::move(plane));
            else
                m -= inliers;
        }
        if (accepted.size() >= 3) {
            finder.merge_similar_planes(accepted, m_params);
            std::stable_sort(accepted.begin(), accepted.end(), [](const auto& a, const auto& b) {
                return a->members.size() > b->members.size();
            });
        }
        if (accepted.size() >= 2 && m > 0.0) {
            const float a = float(double(accepted[0]->members.size()) / m);
            const float b = float(double(accepted[1]->members.size()) / m);
            const float e = accepted.size() > 2 ? float(double(accepted[2]->members.size()) / m) : 0.0f;
            const double cosine = std::clamp(accepted[0]->normal.dot(accepted[1]->normal), -1.0, 1.0);
            const double angle = std::acos(cosine) * 180.0 / M_PI;
            const double limit = m_params.clipping_angle_threshold;
            if (a + b > m_params.msac_max_rel_inlier_count && a > 0.1f && b > 0.1f && e < 0.01f && angle > limit &&
                angle < 180.0 - limit) {
                accepted.resize(2);
                const bool far = finder.farthest_points_from_intersection(accepted);
                for (int k = 0; k < 2; ++k) {
                    add_plane(accepted[k]->normal, accepted[k]->centroid);
                    if (far)
                        cell.planes.back().far_point = std::make_unique<Vec3f>(to_f(accepted[k]->farthest_point));
                }
            }
        }
    }

    // Fallback: the normal of a local cubic at the frame origin, else the frame's normal. Only
    // a cell without planes needs the frame; the others take their planes' normals.
    Vec3d fallback_normal(0.0, 0.0, 0.0);
    if (cell.planes.empty()) {
        complete_neighborhood(ws);
        ws.frame.set(2.0 * double(s), pd, principal.normal);
        fallback_normal = ws.frame.n;
        BivariatePolynomial poly(3);
        if (fit_local_polynomial(ws.frame, finder.points, poly)) {
            double local[3];
            poly.normal(0.0, 0.0, local);
            const Vec3d world = ws.frame.to_world_direction(Vec3d(local[0], local[1], local[2]));
            if (std::isfinite(world[0]) && std::isfinite(world[1]) && std::isfinite(world[2]))
                fallback_normal = world;
        }
        if (m_orient && fallback_normal.dot(ws.frame.n) < 0.0)
            fallback_normal = -fallback_normal;
    }

    // One sample per sub-cell (and plane): the point whose projection lies nearest to the
    // sub-cell centre; a later point replaces the kept one only when strictly closer.
    const size_t planes = std::max<size_t>(1, cell.planes.size());
    const size_t slot_count = size_t(g) * g * g * planes;
    ws.best_point.assign(slot_count, -1);
    ws.best_distance.assign(slot_count, 0.0);
    const auto& trajectory = m_cloud->trajectory();
    const double inverse_sub = 1.0 / sub;
    // The planes in double, once for all points. The vector expressions of the loop are
    // written out per coordinate in the order the vector operations take (a dot product or a
    // squared norm summed x, y, z; a scaled vector component by component).
    struct PlaneD
    {
        double n[3];
        double q[3];
    };
    constexpr size_t kPlaneRoom = 4;
    PlaneD plane_d[kPlaneRoom];
    const size_t plane_count = cell.planes.size();
    const bool planes_held = plane_count <= kPlaneRoom;
    auto convert = [&cell](size_t k) {
        PlaneD d;
        for (int a = 0; a < 3; ++a) {
            d.n[a] = double(cell.planes[k].normal[a]);
            d.q[a] = double(cell.planes[k].point[a]);
        }
        return d;
    };
    for (size_t k = 0; k < plane_count && planes_held; ++k)
        plane_d[k] = convert(k);
    auto plane_at = [&](size_t k) { return planes_held ? plane_d[k] : convert(k); };
    const double fn[3] = {ws.frame.n[0], ws.frame.n[1], ws.frame.n[2]};  // read without planes only
    for (size_t t = 0; t < cell.point_indices.size(); ++t) {
        const size_t i = cell.point_indices[t];
        const Vec3d p = cell_point(t);
        const double px = p[0], py = p[1], pz = p[2];
        size_t index = 0;
        double sub_centre[3];
        for (int a = 0; a < 3; ++a) {
            // The sub-cell floor(offset / sub), clamped (always 0 for one sub-cell). The product
            // with the reciprocal lies within a few units in the last place of the quotient, so
            // its floor is the quotient's unless it lies near a whole number, where the division
            // decides.
            int k = 0;
            if (g > 1) {
                const double offset = p[a] - lower[a];
                double q = offset * inverse_sub;
                const double fraction = q - std::floor(q);
                if (!(fraction > 1e-9 && fraction < 1.0 - 1e-9 && std::fabs(q) < 1e6))
                    q = offset / sub;
                k = std::clamp(static_cast<int>(std::floor(q)), 0, g - 1);
            }
            index = index * size_t(g) + size_t(k);
            sub_centre[a] = lower[a] + (k + 0.5) * sub;
        }
        size_t plane_number = 0;
        double projected[3];
        if (plane_count == 0) {
            const double along = ((px - pd[0]) * fn[0] + (py - pd[1]) * fn[1]) + (pz - pd[2]) * fn[2];
            projected[0] = px - fn[0] * along;
            projected[1] = py - fn[1] * along;
            projected[2] = pz - fn[2] * along;
        } else {
            double capture[3] = {0.0, 0.0, 0.0};
            if (m_orient) {
                if (sp) {
                    const size_t at = cell.first_copy + t;
                    const Vec3d& origin = trajectory[sp->pose.empty() ? 0 : sp->pose[at]].position;
                    capture[0] = origin[0] - px;
                    capture[1] = origin[1] - py;
                    capture[2] = origin[2] - pz;
                } else {
                    const Vec3d c = m_cloud->vector_to_capture_origin(i);
                    capture[0] = c[0];
                    capture[1] = c[1];
                    capture[2] = c[2];
                }
            }
            double best = -1.0;
            double signed_best = 0.0;
            for (size_t k = 0; k < plane_count; ++k) {
                const PlaneD plane = plane_at(k);
                const double* n = plane.n;
                if (m_orient && (n[0] * capture[0] + n[1] * capture[1]) + n[2] * capture[2] < 0.0)
                    continue;
                const double along =
                    ((px - plane.q[0]) * n[0] + (py - plane.q[1]) * n[1]) + (pz - plane.q[2]) * n[2];
                if (best < 0.0 || std::abs(along) < best) {
                    best = std::abs(along);
                    signed_best = along;
                    plane_number = k;
                }
            }
            if (best < 0.0)
                continue;
            const PlaneD chosen = plane_at(plane_number);
            projected[0] = px - chosen.n[0] * signed_best;
            projected[1] = py - chosen.n[1] * signed_best;
            projected[2] = pz - chosen.n[2] * signed_best;
        }
        // A strictly smaller distance replaces the kept point. The kept squared distance is
        // compared first: one not below it cannot have a smaller root.
        const size_t slot = index * planes + plane_number;
        const double ex = projected[0] - sub_centre[0];
        const double ey = projected[1] - sub_centre[1];
        const double ez = projected[2] - sub_centre[2];
        const double squared = (ex * ex + ey * ey) + ez * ez;
        if (ws.best_point[slot] < 0 ||
            (squared < ws.best_distance[slot] && std::sqrt(squared) < std::sqrt(ws.best_distance[slot]))) {
            ws.best_point[slot] = static_cast<std::int64_t>(i);
            ws.best_distance[slot] = squared;
        }
    }
    cell.samples.reserve(size_t(std::count_if(ws.best_point.begin(), ws.best_point.end(),
                                              [](std::int64_t point) { return point >= 0; })));
    for (size_t slot = 0; slot < slot_count; ++slot) {
        if (ws.best_point[slot] < 0)
            continue;
        Sample sample;
        sample.point_index = static_cast<std::uint64_t>(ws.best_point[slot]);
        if (cell.planes.empty()) {
            sample.normal = to_f(fallback_normal);
        } else {
            const size_t k = slot % planes;
            const Plane& plane = cell.planes[k];
            sample.normal = plane.normal;
            if (plane.far_point && cell.planes.size() == 2) {
                const Plane& other = cell.planes[1 - k];
                Vec3f line;
                if (compute_clip_line(plane.normal, (*m_cloud->points())[sample.point_index], *plane.far_point,
                                      other.normal, other.point, line))
                    sample.clip_line = line;
            }
        }
        cell.samples.push_back(sample);
    }
    smooth_attributes(ws, cell, ws.neighborhood, m_orient ? &finder.view_vectors : nullptr);
    for (auto& plane : cell.planes)
        plane.far_point.reset();
}

bool GridNormals::compute_clip_line(const Vec3f& normal_a, const Vec3f& point, const Vec3f& far_a,
                                    const Vec3f& normal_b, const Vec3f& point_b, Vec3f& line)
{
    // The tangent frame a consumer rebuilds from the stored 8-bit normal code.
    const OpenMesh::Vec2uc code = compress_normal_to_bytes(normal_a);
    const Vec3f n = decompress_normal_from_bytes(code[0], code[1]);
    Vec3f t1 = any_orthogonal(n);
    t1.normalize_cond();
    Vec3f t2 = n % t1;
    t2.normalize_cond();

    const float db = normal_b.dot(point_b);
    const float h = t1.dot(normal_b);
    const float g = t2.dot(normal_b);
    const float k = db - normal_b.dot(point);
    Vec3f p0, d;
    if (std::fabs(h) > 1e-4f && std::fabs(h) >= std::fabs(g)) {
        p0 = point + (k / h) * t1;
        d = t2 - (g / h) * t1;
    } else if (std::fabs(g) > 1e-4f && std::fabs(g) > std::fabs(h)) {
        p0 = point + (k / g) * t2;
        d = t1 - (h / g) * t2;
    } else {
        return false;
    }
    d.normalize_cond();
    const float x0 = (p0 - point).dot(t1);
    const float y0 = (p0 - point).dot(t2);
    Vec2f l(-d.dot(t2), d.dot(t1));
    l.normalize_cond();
    const float t = (far_a - p0).dot(d);
    const Vec3f w = p0 + t * d - far_a;
    if ((n % normal_b).dot(w % n) > 0.0f)
        return false;
    if (l[0] * w.dot(t1) + l[1] * w.dot(t2) < 0.0f)
        l = -l;
    line = Vec3f(l[0], l[1], -(l[0] * x0 + l[1] * y0));
    return true;
}

void GridNormals::smooth_attributes(Cell& cell, const std::vector<std::uint64_t>& neighborhood) const
{
    Workspace ws;
    smooth_attributes(ws, cell, neighborhood, nullptr);
}

void GridNormals::smooth_attributes(Workspace& ws, Cell& cell, const std::vector<std::uint64_t>& neighborhood,
                                    const std::vector<Vec3d>* views) const
{
    const bool intensities = m_cloud->has_intensities();
    const bool colors = m_cloud->rgb8() != nullptr;
    if ((!intensities && !colors) || cell.samples.empty())
        return;
    const double width = m_cell_size / 3.0;
    const double width2 = width * width;
    const size_t count = neighborhood.size();
    if (views && views->size() != count)
        views = nullptr;
    const SortedPoints* sp = m_sorted.get();
    // With the bucketed copy the neighbours' positions, colours and intensities are read there
    // (the same values); otherwise from the cloud. Once for all samples of the cell.
    const bool copied = sp && ws.neighborhood_slots.size() == count && &neighborhood == &ws.neighborhood &&
                        (!intensities || !sp->value.empty()) && (!colors || !sp->tint.empty());
    const size_t padded = (count + 7) & ~size_t(7);
    // gather_neighborhood has filled the copy when it read the neighbours from the bucketed
    // copy (and the finder's view vectors are then the capture vectors given).
    const bool ready = copied && ws.near_ready && (!m_orient || views == &ws.finder.view_vectors);
    if (!ready) {
        prepare_near(ws, count, true);
        for (size_t k = 0; k < count; ++k) {
            Vec3f position, tint(0.0f, 0.0f, 0.0f);
            float value = 0.0f;
            if (copied) {
                const size_t a = ws.neighborhood_slots[k];
                position = Vec3f(sp->x[a], sp->y[a], sp->z[a]);
                if (intensities)
                    value = sp->value[a];
                if (colors)
                    tint = sp->tint[a];
            } else {
                const size_t j = neighborhood[k];
                position = (*m_cloud->points())[j];
                if (intensities)
                    value = m_cloud->intensity(j);
                if (colors)
                    tint = rgb8_to_float((*m_cloud->rgb8())[j]);
            }
            Vec3f capture(0.0f, 0.0f, 0.0f);
            if (m_orient)
                capture = to_f(views ? (*views)[k] : m_cloud->vector_to_capture_origin(neighborhood[k]));
            set_near(ws, k, position, tint, value, capture);
        }
    }
    NeighbourData data;
    data.x = ws.near_x.data();
    data.y = ws.near_y.data();
    data.z = ws.near_z.data();
    data.values = intensities ? ws.near_values.data() : nullptr;
    if (m_orient) {
        data.capture_x = ws.capture_x.data();
        data.capture_y = ws.capture_y.data();
        data.capture_z = ws.capture_z.data();
    }
    data.count = count;
    const float far = width2 == m_zero_weight_width2 ? m_zero_weight_d2 : zero_weight_distance(width2);
    // The room only grows (every entry read is written first): shrinking it would have the
    // next larger neighbourhood clear the room again.
    if (ws.taken_index.size() < padded + 8) {
        ws.taken_index.resize(padded + 8);
        ws.taken_d2.resize(padded + 8);
        ws.weights.resize(padded + 8);
    }
    const bool vectorised = cpu_has_avx2();
    const std::uint32_t* order = vectorised ? left_pack_table().order : nullptr;
    // From the bucketed copy the taken neighbours are listed by their copy positions.
    const std::uint32_t* labels = ready ? ws.neighborhood_slots.data() : nullptr;
    // The sample's colour and intensity from the sums of its neighbours' weighted colours and
    // intensities and of their weights.
    auto finish = [&](Sample& q, float red, float green, float blue, float value, float weight_sum) {
        if (weight_sum > 1e-8f) {
            if (intensities)
                q.intensity = value / weight_sum;
            if (colors)
                q.color = float_to_rgb8(Vec3f(red, green, blue) / weight_sum);
        } else {
            // Without weight the sample keeps its own colour and intensity.
            if (intensities)
                q.intensity = m_cloud->intensity(q.point_index);
            if (colors)
                q.color = (*m_cloud->rgb8())[q.point_index];
        }
    };
    auto smooth_one = [&](Sample& q) {
        const Vec3f pq = (*m_cloud->points())[q.point_index];
        // The neighbours that take part, with their squared distances: beyond `far` the
        // weight is exactly zero, so a far neighbour adds nothing (unless its intensity is not
        // finite) and its slow underflowing exp is skipped; with orientation the neighbours
        // seen from behind the sample's normal are left out.
        const size_t taken = vectorised ? take_neighbours_avx2(data, pq, q.normal, far, ws.taken_index.data(),
                                                               ws.taken_d2.data(), order, labels)
                                        : take_neighbours_scalar(data, pq, q.normal, far, ws.taken_index.data(),
                                                                 ws.taken_d2.data(), labels);
        gaussian_weights(ws.taken_d2.data(), taken, width2, ws.weights.data());
        // The weighted sums of colour (lanes 0 to 2) and intensity (lane 3) in neighbour order,
        // the attributes read from the copy gathered here, or else from the bucketed copy.
        const float* weights = ws.weights.data();
        const std::uint32_t* taken_index = ws.taken_index.data();
        __m128 sums = _mm_setzero_ps();
        float weight_sum = 0.0f;
        if (!ready) {
            const float* attributes = ws.near_attributes.data();
            for (size_t t = 0; t < taken; ++t) {
                const float w = weights[t];
                sums = _mm_add_ps(sums, _mm_mul_ps(_mm_set1_ps(w), _mm_loadu_ps(attributes + 4 * size_t(taken_index[t]))));
                weight_sum += w;
            }
        } else if (vectorised) {
            const Vec3f* tints = sp->tint.data();
            const float* values = sp->value.data();
            const size_t copies = sp->tint.size();
            if (colors && intensities)
                copied_sums_avx2<true, true>(weights, taken_index, taken, copies, tints, values, sums, weight_sum);
            else if (colors)
                copied_sums_avx2<true, false>(weights, taken_index, taken, copies, tints, values, sums, weight_sum);
            else
                copied_sums_avx2<false, true>(weights, taken_index, taken, copies, tints, values, sums, weight_sum);
        } else {
            const Vec3f* tints = colors ? sp->tint.data() : nullptr;
            const float* values = intensities ? sp->value.data() : nullptr;
            for (size_t t = 0; t < taken; ++t) {
                const float w = weights[t];
                const size_t a = taken_index[t];
                const Vec3f tint = tints ? tints[a] : Vec3f(0.0f, 0.0f, 0.0f);
                const __m128 attributes = _mm_setr_ps(tint[0], tint[1], tint[2], values ? values[a] : 0.0f);
                sums = _mm_add_ps(sums, _mm_mul_ps(_mm_set1_ps(w), attributes));
                weight_sum += w;
            }
        }
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, sums);
        finish(q, lanes[0], lanes[1], lanes[2], lanes[3], weight_sum);
    };
    const size_t sample_count = cell.samples.size();
    if (!vectorised || sample_count == 1) {
        for (Sample& q : cell.samples)
            smooth_one(q);
        return;
    }
    // Several samples: those that leave out the same neighbours (all of them without capture
    // vectors, else those with the same normal) up to eight at a time, one per lane; a sample
    // left alone on its own. Every lane sums the neighbours its own smoothing takes, in the same
    // order, and zero weights for the others, which change no sum (every attribute taking part
    // with a zero weight is finite, and no sum is -0).
    std::vector<std::uint32_t>& lane_order = ws.lane_order;
    lane_order.clear();
    if (!data.capture_x) {
        for (size_t i = 0; i < sample_count; ++i)
            lane_order.push_back(std::uint32_t(i));
    } else {
        // By normal (bit for bit), in order of first appearance; a cell has few normals.
        auto same = [](const Vec3f& a, const Vec3f& b) { return std::memcmp(a.data(), b.data(), sizeof(Vec3f)) == 0; };
        InlineVector<Vec3f, 4> normals;
        for (const Sample& q : cell.samples)
            if (std::none_of(normals.begin(), normals.end(), [&](const Vec3f& n) { return same(n, q.normal); }))
                normals.push_back(q.normal);
        for (const Vec3f& n : normals)
            for (size_t i = 0; i < sample_count; ++i)
                if (same(cell.samples[i].normal, n))
                    lane_order.push_back(std::uint32_t(i));
    }
    if (ws.lane_d2.size() < 8 * padded + 8) {
        ws.lane_d2.resize(8 * padded + 8);
        ws.lane_weights.resize(8 * padded + 8);
    }
    for (size_t first = 0; first < sample_count;) {
        const Vec3f normal = cell.samples[lane_order[first]].normal;
        size_t last = first + 1;
        while (last < sample_count && last - first < 8 &&
               (!data.capture_x ||
                std::memcmp(cell.samples[lane_order[last]].normal.data(), normal.data(), sizeof(Vec3f)) == 0))
            ++last;
        const size_t lanes_used = last - first;
        if (lanes_used == 1) {
            smooth_one(cell.samples[lane_order[first]]);
            first = last;
            continue;
        }
        SampleLanes lanes;
        for (size_t lane = 0; lane < 8; ++lane) {
            const size_t pick = lane < lanes_used ? lane : 0;
            const Vec3f& p = (*m_cloud->points())[cell.samples[lane_order[first + pick]].point_index];
            lanes.x[lane] = p[0];
            lanes.y[lane] = p[1];
            lanes.z[lane] = p[2];
        }
        const size_t taken = take_lane_neighbours_avx2(data, lanes, normal, far, ws.taken_index.data(),
                                                       ws.lane_d2.data(), labels);
        gaussian_weights_with_zeros(ws.lane_d2.data(), 8 * taken, width2, ws.lane_weights.data());
        alignas(32) float sums[40];
        const float* weights = ws.lane_weights.data();
        const std::uint32_t* taken_index = ws.taken_index.data();
        const float* attributes = ws.near_attributes.data();
        const Vec3f* tints = ready && colors ? sp->tint.data() : nullptr;
        const float* values = ready && intensities ? sp->value.data() : nullptr;
        if (ready) {
            if (colors && intensities)
                lane_sums_avx2<true, true, true>(weights, taken_index, taken, attributes, tints, values, sums);
            else if (colors)
                lane_sums_avx2<true, false, true>(weights, taken_index, taken, attributes, tints, values, sums);
            else
                lane_sums_avx2<false, true, true>(weights, taken_index, taken, attributes, tints, values, sums);
        } else {
            if (colors && intensities)
                lane_sums_avx2<true, true, false>(weights, taken_index, taken, attributes, tints, values, sums);
            else if (colors)
                lane_sums_avx2<true, false, false>(weights, taken_index, taken, attributes, tints, values, sums);
            else
                lane_sums_avx2<false, true, false>(weights, taken_index, taken, attributes, tints, values, sums);
        }
        for (size_t lane = 0; lane < lanes_used; ++lane)
            finish(cell.samples[lane_order[first + lane]], sums[lane], sums[8 + lane], sums[16 + lane], sums[24 + lane],
                   sums[32 + lane]);
        first = last;
    }
}

float GridNormals::zero_weight_distance(double width2)
{
    // The exponent of a neighbour at squared distance d2 falls below kZeroWeightExponent
    // exactly when d2 >= far (the exponent only falls as d2 grows).
    const auto zero_weight = [width2](float d2) {
        return -static_cast<float>(double(d2) / width2) < kZeroWeightExponent;
    };
    if (!zero_weight(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    // The smallest non-negative float with a zero weight, by bisection over the ordered bit
    // patterns of the non-negative floats.
    std::uint32_t lo = 0, hi = 0x7F7FFFFFu;  // zero_weight(bits hi) holds
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (zero_weight(std::bit_cast<float>(mid)))
            hi = mid;
        else
            lo = mid + 1;
    }
    return std::bit_cast<float>(hi);
}

void GridNormals::write_normals_and_cliplines()
{
    const size_t n = m_cloud->size();
    if (!m_cloud->normals()) {
        int handle = -1;
        m_cloud->add_property<Vec3f>(handle, "Normals");
        std::fill(m_cloud->normals()->begin(), m_cloud->normals()->end(), Vec3f(0.0f, 0.0f, -1.0f));
    }
    if (!m_cloud->cliplines()) {
        int handle = -1;
        m_cloud->add_property<Vec3f>(handle, "Cliplines");
        std::fill(m_cloud->cliplines()->begin(), m_cloud->cliplines()->end(), Vec3f(1.0f, 0.0f, -FLT_MAX));
    }
    // The keep mask: only samples survive. Only the samples' status bits are set: every other
    // point is removed.
    m_cloud->request_status_bits();
    std::vector<unsigned char> keep(n, 0);
    auto& normals = *m_cloud->normals();
    auto& cliplines = *m_cloud->cliplines();
    auto& status = *m_cloud->status_bits();
    auto* rgb8 = m_cloud->rgb8();
    auto* intensities32 = m_cloud->intensities32();
    auto* intensities8 = m_cloud->intensities8();
    // Every point is the sample of at most one cell: the cells' order does not matter.
    for (const Cell& cell : m_cells.m_cells) {
        const unsigned char flat = cell.planar ? kFlat : 0;
        for (const Sample& sample : cell.samples) {
            const size_t i = sample.point_index;
            keep[i] = 1;
            status[i] = static_cast<unsigned char>((status[i] & ~(kDeleted | kFlat)) | flat);
            normals[i] = sample.normal;
            cliplines[i] = sample.clip_line;
            if (rgb8)
                (*rgb8)[i] = sample.color;
            if (intensities32)
                (*intensities32)[i] = sample.intensity;
            if (intensities8)
                (*intensities8)[i] = static_cast<unsigned char>(std::clamp(static_cast<int>(sample.intensity * 255.0f), 0, 255));
        }
    }
    // As remove_deleted_points removes them, the mask already made.
    m_cloud->PointData::keep_points(keep);
}

std::ostream& operator<<(std::ostream& out, GridNormals::ThreadMode mode)
{
    switch (mode) {
    case GridNormals::ThreadMode::CallingThread:
        return out << "calling thread";
    case GridNormals::ThreadMode::OpenMP:
        return out << "OpenMP";
    case GridNormals::ThreadMode::EstimatorThreads:
        return out << "estimator threads";
    case GridNormals::ThreadMode::QtThreadPool:
        return out << "Qt thread pool";
    }
    return out << "thread mode " << int(mode);
}

}  // namespace Xol
