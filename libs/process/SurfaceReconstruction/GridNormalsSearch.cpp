#include "GridNormalsSearch.h"
#include "RadixSort.h"

#include "Image/ProgressBase.h"
#include "PointCloud/PointData.h"
#include "Utils/ColorConversion.h"
#include "Utils/CpuFeatures.h"
#include "Utils/LogStream.h"
#include "Utils/MemoryInfo.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <numeric>

namespace Xol {

// The kernels are the estimator's alone (GridNormals.cpp and GridNormalsSearch.cpp).
using namespace GridKernels;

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

void GridNearRecordsRelease::operator()(GridNearCopy* block) const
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

namespace {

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
    auto sorted = std::make_unique<BucketedRadiusSearch>();
    BucketedRadiusSearch& sp = *sorted;
    // A hit lies less than r (1 + 1e-6) away along each axis (the float distance rounds), and
    // with keys below 2^20 the key's rounding moves a point by at most 1/8 cell, so two keys
    // of a hit and its query differ by less than r / s (1 + 1e-6) + 1.25: m cells per bucket
    // make the neighbouring buckets hold every hit.
    sp.cell_size = s;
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
    // The attributes the smoothing reads, in the same order and in the same pass: the colour's
    // bytes (3 bytes a point rather than 12 as floats; the smoothing converts them through a
    // table of rgb8_to_float), PointData::intensity ("Intensities32" as it is, else "Intensities8" /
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
    if (rgb8)
        for (size_t k = 0; k < valid; ++k)
            sp.tint[k] = (*rgb8)[from[k]];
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
    // The capture vectors once per point, not once per neighbourhood the point is in; the
    // records are made once the sort keys are gone, so that both never take room together.
    std::vector<std::uint64_t>().swap(sort_keys);
    if (cpu_has_avx2()) {
        sp.near = take_near_records(valid);
        fill_near_records(sp.near.get(), valid, sp.x.data(), sp.y.data(), sp.z.data(),
                          sp.value.empty() ? nullptr : sp.value.data(), sp.pose.empty() ? nullptr : sp.pose.data(),
                          m_orient ? m_cloud->trajectory().poses().data() : nullptr);
    }
    m_bucket_order = true;
    m_sorted = std::move(sorted);
    return true;
}

bool GridNormals::bucket_radius_search(Workspace& ws, const Vec3i& key, const Vec3f& query,
                                       float squared_radius) const
{
    return m_sorted && m_sorted->search(ws, key, query, squared_radius);
}

bool BucketedRadiusSearch::search(Workspace& ws, const Vec3i& key, const Vec3f& query, float squared_radius) const
{
    const BucketedRadiusSearch* sp = this;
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
        lowest[a] = grid_detail::round_to_cell(below / sp->cell_size);
        highest[a] = grid_detail::round_to_cell(above / sp->cell_size);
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
        const double s = sp->cell_size;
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

bool BucketedRadiusSearch::rank_found(Workspace& ws, size_t count, float squared_radius)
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

void BucketedRadiusSearch::rank_counted(Workspace& ws, size_t count, float scale)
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
    return BucketedRadiusSearch::order_hits(ws, count, squared_radius);
}

bool BucketedRadiusSearch::order_hits(Workspace& ws, size_t count, float squared_radius)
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
    const BucketedRadiusSearch* sp = m_sorted.get();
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

}  // namespace Xol
