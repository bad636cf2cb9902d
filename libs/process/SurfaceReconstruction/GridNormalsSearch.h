#pragma once
// The bucketed radius search of the grid normal estimator (BucketedRadiusSearch): a copy of
// the cloud sorted into buckets of cells, searched and its hits ranked as the kd-tree orders
// them, and the storage of its records. Only GridNormals.cpp and GridNormalsSearch.cpp include
// this header. The estimator builds the copy (GridNormals::build_sorted_cells), gathers the
// neighbourhoods from it (gather_ranked, near_points) and reads its colours and intensities
// while smoothing; the tests probe the search through GridNormalsSearchProbe.

#include "GridNormals.h"
#include "GridNormalsKernels.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Xol {

// Gives a block of records back: kept for the thread's next cloud while a
// GridNormals::ReusedStorage lives there and it is the largest one seen, freed otherwise.
struct GridNearRecordsRelease
{
    size_t capacity = 0;
    void operator()(GridNearCopy* block) const;
};

using NearRecords = std::unique_ptr<GridNearCopy[], GridNearRecordsRelease>;

// A copy of the cloud's positions sorted by buckets of m x m x m cells (m a little over the
// search radius in cells plus one), so that every point within the radius of a point of a bucket lies
// in the 3 x 3 x 3 buckets around it, and the copies of one bucket row (consecutive x) lie
// side by side. A bucket's key packs its coordinates relative to the lowest bucket, x in the
// low bits.
class BucketedRadiusSearch
{
public:
    using Workspace = GridNormals::Workspace;

    // The radius search of the cell's central point `query` (in the cell of `key`): every copy
    // within the squared radius, into ws.scan_d2, ws.scan_slots and ws.scan_keys, ranked
    // (ws.slot_of_rank) as the kd-tree orders them, equal distances by ascending cloud index.
    bool search(Workspace& ws, const Vec3i& key, const Vec3f& query, float squared_radius) const;
    // The ranks of the first `count` hits of ws.scan_keys (distinct keys, squared distances in
    // [0, squared_radius)) as order_hits orders them: ws.slot_of_rank[rank] is the copy position
    // (ws.scan_slots) of the hit of that rank. False (nothing ranked) when the radius gives no
    // finite distance scale.
    static bool rank_found(Workspace& ws, size_t count, float squared_radius);
    // rank_found after its counting pass (ws.counts, ws.hit_buckets, ws.hit_offsets) over
    // `count` buckets, scale = count / squared_radius.
    static void rank_counted(Workspace& ws, size_t count, float scale);
    // GridNormals::order_hits.
    static bool order_hits(Workspace& ws, size_t count, float squared_radius);

    float cell_size = 0.0f;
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
    std::vector<Vec3uc> tint;                   // its colour, with "RGB8" (GridKernels::rgb8_channels)
    std::vector<float> value;                   // its intensity, with intensities
    NearRecords near;                           // per copy its record, with vector instructions

    Vec3i bucket_of(const Vec3i& key) const
    {
        return Vec3i(GridKernels::floor_div(key[0], m), GridKernels::floor_div(key[1], m), GridKernels::floor_div(key[2], m));
    }
    std::uint64_t pack(int bx, int by, int bz) const
    {
        return (std::uint64_t(bz - low[2]) << (bits_x + bits_y)) | (std::uint64_t(by - low[1]) << bits_x) |
               std::uint64_t(bx - low[0]);
    }
};

}  // namespace Xol
