#include "PointCloud/SpacePartitioner.h"

#include "PointCloud/PointData.h"
#include "PointCloud/SpacePartition.h"
#include "Utils/Logger.h"
#include "Utils/LogStream.h"

#include <absl/container/flat_hash_map.h>

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <string>

namespace Xol {

namespace {

const char* const kBitmaskName = "SpacePartitionerBitmask";

// Cell keys stay well inside int so that grid extents and linear indices never overflow.
constexpr float kMaxCellKey = 536870912.0f;  // 2^29
constexpr std::int64_t kMaxGridPositions = SpacePartition::kMaxGridPositions;
// Cells of at least this many points are worked on by all threads together.
constexpr size_t kSharedCellPoints = 65536;
// A grid beyond this many positions gets larger cells unless its cells are occupied densely
// enough (one in kPositionsPerCell).
constexpr std::int64_t kSparseGridPositions = std::int64_t(1) << 20;
constexpr std::int64_t kPositionsPerCell = 64;
// Largest number of finest voxels along a cell edge.
constexpr double kMaxVoxelsPerCellEdge = 1048576.0;  // 2^20

// Whether the box's grid of cells of size c stays within `limit` positions and the cell keys
// within kMaxCellKey (keys as pass 1 computes them, give or take one cell).
bool cell_size_fits(const Vec3d& lo, const Vec3d& hi, float c, std::int64_t limit)
{
    double positions = 1.0;
    for (int a = 0; a < 3; ++a) {
        const double kl = std::floor(lo[a] / c + 0.5), kh = std::floor(hi[a] / c + 0.5);
        if (!(std::abs(kl) <= kMaxCellKey) || !(std::abs(kh) <= kMaxCellKey))
            return false;
        positions *= kh - kl + 1.0;
    }
    return positions <= double(limit);
}

struct CellKey
{
    int x, y, z;
    bool operator==(const CellKey& o) const { return x == o.x && y == o.y && z == o.z; }
    template <typename H>
    friend H AbslHashValue(H h, const CellKey& k)
    {
        return H::combine(std::move(h), k.x, k.y, k.z);
    }
};

// The voxel of edge v that holds p (the nearest voxel centre), and the squared distance from p
// to that centre.
struct VoxelAt
{
    std::int64_t x, y, z;
    float centre_distance2(const Vec3f& p, float v) const
    {
        const Vec3f centre(static_cast<float>(x) * v, static_cast<float>(y) * v, static_cast<float>(z) * v);
        const Vec3f d = centre - p;
        return dot(d, d);
    }
};

inline VoxelAt voxel_at(const Vec3f& p, float v)
{
    return {static_cast<std::int64_t>(std::floor(p[0] / v + 0.5f)), static_cast<std::int64_t>(std::floor(p[1] / v + 0.5f)),
            static_cast<std::int64_t>(std::floor(p[2] / v + 0.5f))};
}

// Voxel keys of one cell span fewer than 2^21 voxels per axis (see kMaxVoxelsPerCellEdge), so
// their low 21 bits per axis identify a voxel within the cell.
std::uint64_t pack_voxel_key(std::int64_t x, std::int64_t y, std::int64_t z)
{
    constexpr std::uint64_t m = (std::uint64_t(1) << 21) - 1;
    return (std::uint64_t(x) & m) | ((std::uint64_t(y) & m) << 21) | ((std::uint64_t(z) & m) << 42);
}

struct Voxel
{
    std::int64_t rep[2] = {-1, -1};  // position in the level's input list
    float dist[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec3f normal_sum[2] = {Vec3f(0.0f, 0.0f, 0.0f), Vec3f(0.0f, 0.0f, 0.0f)};
    bool single = true;
};

class Timer
{
public:
    Timer() { restart(); }
    void restart() { m_start = std::chrono::steady_clock::now(); }
    double ms() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start;
};

float dot(const Vec3f& a, const Vec3f& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Working memory of the selection, reused across cells and levels by one thread.
struct SelectionScratch
{
    absl::flat_hash_map<std::uint64_t, std::uint32_t> map;
    std::vector<Voxel> voxels;
};

// A voxel's state after its first point j (squared distance u to the voxel centre, normal n).
Voxel new_voxel(std::int64_t j, float u, const Vec3f& n)
{
    Voxel vx;
    vx.rep[0] = j;
    vx.dist[0] = u;
    vx.normal_sum[0] = n;
    return vx;
}

// A further point j of the voxel: it joins the side whose normals it agrees with, opens the
// second side when it agrees with none, or marks the voxel as mixed.
void absorb(Voxel& vx, std::int64_t j, float u, const Vec3f& n)
{
    int agree = 0, side = -1;
    for (int s = 0; s < 2; ++s)
        if (vx.rep[s] >= 0 && dot(vx.normal_sum[s], n) > 0.0f) {
            ++agree;
            side = s;
        }
    if (agree == 1) {
        vx.normal_sum[side] += n;
        if (vx.dist[side] > u) {
            vx.rep[side] = j;
            vx.dist[side] = u;
        }
    } else if (agree == 0 && vx.rep[1] < 0) {
        vx.rep[1] = j;
        vx.dist[1] = u;
        vx.normal_sum[1] = n;
    } else {
        vx.single = false;
    }
}

// The voxel's representatives, in the order they are emitted.
template <class Take>
void for_each_rep(const Voxel& vx, Take&& take)
{
    if (vx.single) {
        take(vx.rep[0]);
        if (vx.rep[1] >= 0)
            take(vx.rep[1]);
    } else if (vx.rep[1] < 0 || vx.dist[0] < vx.dist[1]) {
        take(vx.rep[0]);
    } else {
        take(vx.rep[1]);
    }
}

// The selection of one level inside one cell. `input` and `output` index `points` and
// `normals`; `ids` (when given) maps those indices to the cloud's point numbers for `mask`.
void select_representatives(const Vec3f* points, const Vec3f* normals, const size_t* ids, unsigned char* mask,
                            const size_t* input, size_t count, std::vector<size_t>& output, float v, int level,
                            SelectionScratch& scratch)
{
    auto& map = scratch.map;
    auto& voxels = scratch.voxels;
    map.clear();
    voxels.clear();
    map.reserve(count / 4 + 1);
    for (size_t j = 0; j < count; ++j) {
        const Vec3f& p = points[input[j]];
        const Vec3f& n = normals[input[j]];
        const VoxelAt at = voxel_at(p, v);
        const float u = at.centre_distance2(p, v);
        auto [it, inserted] = map.try_emplace(pack_voxel_key(at.x, at.y, at.z), static_cast<std::uint32_t>(voxels.size()));
        if (inserted) {
            voxels.push_back(new_voxel(j, u, n));
            continue;
        }
        absorb(voxels[it->second], j, u, n);
    }
    const unsigned char bit = static_cast<unsigned char>(1u << level);
    for (const Voxel& vx : voxels)
        for_each_rep(vx, [&](std::int64_t rep) {
            const size_t point = input[rep];
            output.push_back(point);
            mask[ids ? ids[point] : point] |= bit;
        });
}

// The same selection on one large cell with all threads of the caller's team: each thread
// takes the voxels whose key hashes to it and goes through the cell's points in their order,
// so every voxel sees its points as above. The voxels are then emitted in the order their
// first points come, as above. Called by every thread of the team.
void select_representatives_shared(const Vec3f* points, const Vec3f* normals, const size_t* ids, unsigned char* mask,
                                   const size_t* input, size_t count, std::vector<size_t>& output, float v, int level,
                                   SelectionScratch& scratch, std::vector<std::uint64_t>& keys,
                                   std::vector<std::uint8_t>& owners, std::vector<std::uint32_t>& starts)
{
    const size_t threads = static_cast<size_t>(omp_get_num_threads());
    const size_t t = static_cast<size_t>(omp_get_thread_num());
#pragma omp single
    {
        keys.resize(count);
        owners.resize(count);
        starts.assign(count + 1, 0);
    }
    // Every point's voxel key and the thread that owns the voxel.
#pragma omp for schedule(static)
    for (std::int64_t j = 0; j < static_cast<std::int64_t>(count); ++j) {
        const Vec3f& p = points[input[j]];
        const VoxelAt at = voxel_at(p, v);
        const std::uint64_t key = pack_voxel_key(at.x, at.y, at.z);
        const std::uint64_t h = (key * 0x9E3779B97F4A7C15ull) >> 32;
        keys[size_t(j)] = key;
        owners[size_t(j)] = static_cast<std::uint8_t>((h * threads) >> 32);
    }
    auto& map = scratch.map;
    auto& voxels = scratch.voxels;
    map.clear();
    voxels.clear();
    map.reserve(count / 4 / threads + 1);
    std::vector<std::int64_t> firsts;  // the first point of each of this thread's voxels
    for (size_t j = 0; j < count; ++j) {
        if (owners[j] != t)
            continue;
        const Vec3f& p = points[input[j]];
        const Vec3f& n = normals[input[j]];
        const VoxelAt at = voxel_at(p, v);
        const float u = at.centre_distance2(p, v);
        auto [it, inserted] = map.try_emplace(keys[j], static_cast<std::uint32_t>(voxels.size()));
        if (inserted) {
            voxels.push_back(new_voxel(static_cast<std::int64_t>(j), u, n));
            firsts.push_back(static_cast<std::int64_t>(j));
            continue;
        }
        absorb(voxels[it->second], static_cast<std::int64_t>(j), u, n);
    }
#pragma omp barrier
    // Each voxel's number of representatives at its first point, then their places in the
    // output by a running sum in point order.
    for (size_t k = 0; k < voxels.size(); ++k) {
        std::uint32_t reps = 0;
        for_each_rep(voxels[k], [&](std::int64_t) { ++reps; });
        starts[size_t(firsts[k])] = reps;
    }
#pragma omp barrier
#pragma omp single
    {
        std::uint32_t at = 0;
        for (size_t j = 0; j < count; ++j) {
            const std::uint32_t reps = starts[j];
            starts[j] = at;
            at += reps;
        }
        starts[count] = at;
        output.resize(at);
    }
    const unsigned char bit = static_cast<unsigned char>(1u << level);
    for (size_t k = 0; k < voxels.size(); ++k) {
        std::uint32_t place = starts[size_t(firsts[k])];
        for_each_rep(voxels[k], [&](std::int64_t rep) {
            const size_t point = input[rep];
            output[place++] = point;
            mask[ids ? ids[point] : point] |= bit;
        });
    }
#pragma omp barrier
}

// Removes the transient mask property however the computation ends.
class BitmaskGuard
{
public:
    BitmaskGuard(PointData& cloud, int handle) : m_cloud(cloud), m_handle(handle) {}
    ~BitmaskGuard() { m_cloud.remove_property(m_handle); }

private:
    PointData& m_cloud;
    int m_handle;
};

void progress_line(const char* caption, size_t i, size_t n)
{
    LOG_DEBUG_STREAM(caption << i << " / " << (n == 0 ? 0 : n - 1) << std::string(34, ' ') << std::flush);
}

}  // namespace

bool select_voxel_representatives(PointData& cloud, const std::vector<size_t>& input, std::vector<size_t>& output,
                                  float voxel_size, int level)
{
    int h = -1;
    if (!cloud.find_property<unsigned char>(h, kBitmaskName)) {
        LOG_ERROR("Could not get Bitmask property. ");
        return false;
    }
    if (!cloud.points() || !cloud.normals() || level < 0 || level >= SpacePartition::kMaxLevels ||
        !(voxel_size > 0.0f)) {
        LOG_ERROR("select_voxel_representatives: needs \"Points\", \"Normals\", a level below 8 and a positive voxel size");
        return false;
    }
    for (size_t i : input)
        if (i >= cloud.size()) {
            LOG_ERROR("select_voxel_representatives: point index {} beyond {} points", i, cloud.size());
            return false;
        }
    // Voxel keys are told apart within 2^21 voxels per axis: the input must not span more.
    const auto& pts = *cloud.points();
    if (!input.empty()) {
        Vec3f lo = pts[input[0]], hi = pts[input[0]];
        for (size_t i : input) {
            lo.minimize(pts[i]);
            hi.maximize(pts[i]);
        }
        const Vec3f extent = hi - lo;
        if (!(extent.max() / voxel_size < static_cast<float>(kMaxVoxelsPerCellEdge))) {
            LOG_ERROR("select_voxel_representatives: the points span too many voxels of size {}", voxel_size);
            return false;
        }
    }
    SelectionScratch scratch;
    select_representatives(cloud.points()->data(), cloud.normals()->data(), nullptr,
                           cloud.property<unsigned char>(h).data(), input.data(), input.size(), output, voxel_size, level, scratch);
    return true;
}

bool compute_space_partition(const SpacePartitionParams& params, PointData& cloud, SpacePartition& partition,
                             std::vector<size_t>& order, bool verbose)
{
    const int L = params.levels;
    const float requested_cell = params.cell_size;
    const float r = params.base_voxel_size;
    const size_t n = cloud.size();

    // --- checks: nothing is changed before they pass ---------------------------------------
    if (L < 1 || L > SpacePartition::kMaxLevels) {
        LOG_ERROR("compute_space_partition: {} levels requested; 1 to 8 are possible", L);
        return false;
    }
    if (!(requested_cell > 0.0f) || !std::isfinite(requested_cell) || !(r > 0.0f) || !std::isfinite(r)) {
        LOG_ERROR("compute_space_partition: cell size {} and base voxel size {} must be positive and finite",
                  requested_cell, r);
        return false;
    }
    if (params.filter_mode != SpacePartitionParams::BASE && params.filter_mode != SpacePartitionParams::PREVIOUS) {
        LOG_ERROR("compute_space_partition: unknown filter mode {}", params.filter_mode);
        return false;
    }
    if (n > 0 && !cloud.points()) {
        LOG_ERROR("compute_space_partition: the cloud has no \"Points\"");
        return false;
    }
    if (n > 0 && L >= 2 && !cloud.normals()) {
        LOG_ERROR("compute_space_partition: {} levels need \"Normals\", which the cloud lacks", L);
        return false;
    }

    // 1. Cell size: the requested one, doubled as often as the grid over the cloud's box would
    // be too large (a sparse cloud kilometres across, or a few far points). The occupied cells
    // decide in pass 1 below; the box gives a first size here.
    const Vec3f* pts = n > 0 ? cloud.points()->data() : nullptr;
    float c = requested_cell;
    if (n > 0) {
        Vec3d box_lo(pts[0][0], pts[0][1], pts[0][2]), box_hi = box_lo;
        for (size_t i = 0; i < n; ++i) {
            const Vec3f& p = pts[i];
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
                LOG_ERROR("compute_space_partition: point {} at ({}, {}, {}) is not finite", i, p[0], p[1], p[2]);
                return false;
            }
            for (int a = 0; a < 3; ++a) {
                box_lo[a] = std::min(box_lo[a], double(p[a]));
                box_hi[a] = std::max(box_hi[a], double(p[a]));
            }
        }
        while (!cell_size_fits(box_lo, box_hi, c, kMaxGridPositions))
            c *= 2.0f;
    }

    // 2. Base voxel size: the top level's voxel divides the cell edge a whole number of times.
    // One level selects no voxels, so any cell size serves it.
    const double S = std::ldexp(1.0, L - 1);
    float q = 1.0f;
    float base = r;
    float voxel[SpacePartition::kMaxLevels];
    const auto size_voxels = [&]() {
        q = std::floor(static_cast<float>(c / (r * S)) + 0.5f);
        if (!(q >= 1.0f))
            q = 1.0f;
        if (L >= 2 && static_cast<double>(q) * S > kMaxVoxelsPerCellEdge) {
            if (c == requested_cell)
                LOG_ERROR("compute_space_partition: base voxel size {} is too small for cell size {}", r, c);
            else
                LOG_ERROR("compute_space_partition: the cloud spans too far for base voxel size {}: its grid needs "
                          "cells of {} instead of {}; the cloud probably holds far outliers",
                          r, c, requested_cell);
            return false;
        }
        base = static_cast<float>(c / q / S);
        voxel[0] = base;
        for (int l = 1; l < SpacePartition::kMaxLevels; ++l)
            voxel[l] = voxel[l - 1] * 2.0f;
        return true;
    };
    if (!size_voxels())
        return false;

    // Report.
    if (verbose) {
        LOG_DEBUG_STREAM("Computing space partition" << std::endl);
        LOG_DEBUG_STREAM("\tNum points             : " << n << std::endl);
        LOG_DEBUG_STREAM("\tCellsize               : " << c << std::endl);
        LOG_DEBUG_STREAM("\tLOD Levels             : " << L << std::endl);
        LOG_DEBUG_STREAM("\tVoxel size at base     : " << base << " (requested=" << r << ")" << std::endl);
        LOG_DEBUG_STREAM("\tFilter mode            : "
                  << (params.filter_mode == SpacePartitionParams::BASE ? "BASE" : "PREVIOUS") << std::endl);
    }
    Timer timer;

    if (n == 0) {
        partition.init(Vec3d(0.0, 0.0, 0.0), 0, 0, 0, c, L, base);
        order.clear();
        return true;
    }

    // 3. Pass 1: the cell of every point and the number of points per cell, and the grid. A
    // grid far larger than its occupied cells (at most 2^20 positions, or 64 per occupied cell)
    // doubles the cell size again.
    absl::flat_hash_map<CellKey, std::uint32_t> cell_map;
    std::vector<CellKey> keys;         // per cell
    std::vector<size_t> cell_counts;  // per cell
    std::vector<std::uint32_t> cell_of(n);
    CellKey lo{0, 0, 0}, hi{0, 0, 0};
    std::int64_t dx = 0, dy = 0, dz = 0;
    for (;;) {
        cell_map.clear();
        keys.clear();
        cell_counts.clear();
        CellKey last_key{0, 0, 0};
        std::uint32_t last_cell = 0;
        for (size_t i = 0; i < n; ++i) {
            const Vec3f& p = pts[i];
            float f[3];
            for (int a = 0; a < 3; ++a) {
                f[a] = std::floor(p[a] / c + 0.5f);
                if (!(std::abs(f[a]) <= kMaxCellKey)) {  // also catches NaN and infinity
                    LOG_ERROR("compute_space_partition: point {} at ({}, {}, {}) is not finite or too far from the origin",
                              i, p[0], p[1], p[2]);
                    return false;
                }
            }
            const CellKey key{static_cast<int>(f[0]), static_cast<int>(f[1]), static_cast<int>(f[2])};
            // Scans come in capture order, so consecutive points mostly share their cell.
            if (!(i > 0 && key == last_key)) {
                auto [it, inserted] = cell_map.try_emplace(key, static_cast<std::uint32_t>(keys.size()));
                if (inserted) {
                    if (keys.size() >= std::numeric_limits<std::uint32_t>::max()) {
                        LOG_ERROR("compute_space_partition: too many cells");
                        return false;
                    }
                    keys.push_back(key);
                    cell_counts.push_back(0);
                }
                last_key = key;
                last_cell = it->second;
            }
            cell_of[i] = last_cell;
            ++cell_counts[last_cell];
            if (verbose && i % 10000 == 0)
                progress_line("\r\tAllocate voxels(pass 1): ", i, n);
        }

        // 4. Grid, in checked 64-bit arithmetic.
        lo = keys[0];
        hi = keys[0];
        for (const CellKey& k : keys) {
            lo.x = std::min(lo.x, k.x);
            lo.y = std::min(lo.y, k.y);
            lo.z = std::min(lo.z, k.z);
            hi.x = std::max(hi.x, k.x);
            hi.y = std::max(hi.y, k.y);
            hi.z = std::max(hi.z, k.z);
        }
        dx = std::int64_t(hi.x) - lo.x + 1;
        dy = std::int64_t(hi.y) - lo.y + 1;
        dz = std::int64_t(hi.z) - lo.z + 1;
        const std::int64_t limit =
            std::min(kMaxGridPositions, std::max(kSparseGridPositions, kPositionsPerCell * std::int64_t(keys.size())));
        if (dx <= limit && dy <= limit && dz <= limit && dx * dy <= limit && dx * dy * dz <= limit)
            break;
        const float grown = c * 2.0f;
        if (!std::isfinite(grown)) {
            LOG_ERROR("compute_space_partition: the grid of {} x {} x {} cells is too large (at most {} positions); "
                      "the cloud probably holds far outliers",
                      dx, dy, dz, kMaxGridPositions);
            return false;
        }
        c = grown;
        if (!size_voxels())
            return false;
    }
    const size_t num_cells = keys.size();
    if (c != requested_cell)
        LOG_INFO("compute_space_partition: cells of {} instead of {} for a sparse cloud of {} points over a grid of "
                 "{} x {} x {} cells",
                 c, requested_cell, n, dx, dy, dz);
    const float half = c / 2.0f;
    const Vec3f grid_origin(static_cast<float>(lo.x) * c - half, static_cast<float>(lo.y) * c - half,
                            static_cast<float>(lo.z) * c - half);

    // Pass 2 and 5: every cell's slice of the order, filled in ascending point order.
    std::vector<size_t> first(num_cells), fill(num_cells);
    {
        size_t offset = 0;
        for (size_t k = 0; k < num_cells; ++k) {
            first[k] = offset;
            fill[k] = offset;
            offset += cell_counts[k];
        }
    }
    std::vector<size_t> new_order(n);
    for (size_t i = 0; i < n; ++i) {
        new_order[fill[cell_of[i]]++] = i;
        if (verbose && i % 10000 == 0)
            progress_line("\r\tAllocate voxels(pass 2): ", i, n);
    }
    std::vector<std::uint32_t>().swap(cell_of);
    std::vector<size_t>().swap(fill);
    if (verbose) {
        progress_line("\r\tProgress cell partition: ", n - 1, n);
        LOG_DEBUG_STREAM(std::endl);
        LOG_DEBUG_STREAM("\tAllocated voxels       : " << num_cells << std::endl);
        LOG_DEBUG_STREAM("\tTime for cell partition: " << timer.ms() << std::endl);
        LOG_DEBUG_STREAM("\tGrid dimension         : " << dx << " " << dy << " " << dz << std::endl);
    }
    // The order was filled together with pass 2 above, so building the cell information
    // itself takes no further time here.
    timer.restart();
    if (verbose)
        LOG_DEBUG_STREAM("\tTime to build cell info: " << timer.ms() << std::endl);
    timer.restart();

    // 6. Level masks.
    int mask_handle = -1;
    cloud.add_property<unsigned char>(mask_handle, kBitmaskName);
    BitmaskGuard guard(cloud, mask_handle);
    std::vector<unsigned char>& mask_vec = cloud.property<unsigned char>(mask_handle);
    std::fill(mask_vec.begin(), mask_vec.end(), static_cast<unsigned char>(1));
    unsigned char* mask = mask_vec.data();
    pts = cloud.points()->data();
    if (L >= 2) {
        const Vec3f* nrm = cloud.normals()->data();
        const bool from_all = params.filter_mode == SpacePartitionParams::BASE;
        const std::int64_t cells = static_cast<std::int64_t>(num_cells);
        // A cell of many points (a whole building often lies in one) is worked on by all threads
        // together, one after the other; the other cells go to one thread each.
        const int threads = std::min(omp_get_max_threads(), 255);
        std::vector<std::uint8_t> shared(num_cells, 0);
        for (size_t k = 0; k < num_cells; ++k)
            shared[k] = threads > 1 && cell_counts[k] >= kSharedCellPoints &&
                        cell_counts[k] < std::numeric_limits<std::uint32_t>::max() / 2;
        for (size_t k = 0; k < num_cells; ++k) {
            if (!shared[k])
                continue;
            const size_t* ids = new_order.data() + first[k];
            const size_t count = cell_counts[k];
            std::vector<size_t> all(count), previous, output;
            std::vector<Vec3f> cell_points(count), cell_normals(count);
            std::vector<std::uint64_t> keys;
            std::vector<std::uint8_t> owners;
            std::vector<std::uint32_t> starts;
#pragma omp parallel num_threads(threads)
            {
                SelectionScratch scratch;
#pragma omp for schedule(static)
                for (std::int64_t j = 0; j < static_cast<std::int64_t>(count); ++j) {
                    cell_points[size_t(j)] = pts[ids[j]];
                    cell_normals[size_t(j)] = nrm[ids[j]];
                    all[size_t(j)] = size_t(j);
                }
                for (int l = 1; l < L; ++l) {
                    const std::vector<size_t>& in = (from_all || l == 1) ? all : previous;
                    select_representatives_shared(cell_points.data(), cell_normals.data(), ids, mask, in.data(),
                                                  in.size(), output, voxel[l], l, scratch, keys, owners, starts);
#pragma omp single
                    previous.swap(output);
                }
            }
        }
#pragma omp parallel
        {
            std::vector<size_t> all, previous, output;
            std::vector<Vec3f> cell_points, cell_normals;
            SelectionScratch scratch;
#pragma omp for schedule(dynamic, 1)
            for (std::int64_t k = 0; k < cells; ++k) {
                if (shared[size_t(k)])
                    continue;
                // The cell's points and normals side by side, read once for all levels.
                const size_t* ids = new_order.data() + first[k];
                const size_t count = cell_counts[k];
                cell_points.resize(count);
                cell_normals.resize(count);
                all.resize(count);
                for (size_t j = 0; j < count; ++j) {
                    cell_points[j] = pts[ids[j]];
                    cell_normals[j] = nrm[ids[j]];
                    all[j] = j;
                }
                previous.clear();
                for (int l = 1; l < L; ++l) {
                    output.clear();
                    const std::vector<size_t>& in = (from_all || l == 1) ? all : previous;
                    select_representatives(cell_points.data(), cell_normals.data(), ids, mask, in.data(), in.size(),
                                           output, voxel[l], l, scratch);
                    previous.swap(output);
                }
            }
        }
    }
    if (verbose)
        LOG_DEBUG_STREAM("\tTime for grid filtering: " << timer.ms() << std::endl);
    timer.restart();

    // 7. The partition.
    partition.init(Vec3d(grid_origin[0], grid_origin[1], grid_origin[2]), static_cast<int>(dx), static_cast<int>(dy),
                   static_cast<int>(dz), c, L, base);
    std::vector<SpacePartition::Cell*> records(num_cells);
    for (size_t k = 0; k < num_cells; ++k)
        records[k] = partition.add_cell(keys[k].x - lo.x, keys[k].y - lo.y, keys[k].z - lo.z);

    // 8. Ranges: each slice sorted by mask value (ties by point index), one range per run. The
    // slices hold their points in ascending order (pass 2), so a stable counting sort by mask
    // value gives that order.
    {
        const std::int64_t cells = static_cast<std::int64_t>(num_cells);
#pragma omp parallel
        {
            std::vector<size_t> sorted;
            size_t at[257];
#pragma omp for schedule(dynamic, 1)
            for (std::int64_t k = 0; k < cells; ++k) {
                size_t* b = new_order.data() + first[k];
                const size_t len = cell_counts[k];
                std::fill(at, at + 257, size_t(0));
                for (size_t i = 0; i < len; ++i)
                    ++at[size_t(mask[b[i]]) + 1];
                for (size_t m = 1; m < 257; ++m)
                    at[m] += at[m - 1];
                sorted.resize(len);
                for (size_t i = 0; i < len; ++i)
                    sorted[at[mask[b[i]]]++] = b[i];
                std::copy(sorted.begin(), sorted.end(), b);
                size_t run = 0;
                for (size_t i = 1; i <= len; ++i)
                    if (i == len || mask[b[i]] != mask[b[run]]) {
                        records[k]->add_range(first[k] + run, first[k] + i, mask[b[run]]);
                        run = i;
                    }
            }
        }
    }
    if (verbose) {
        progress_line("\r\tComputing cell order   : ", num_cells - 1, num_cells);
        LOG_DEBUG_STREAM(std::endl);
        LOG_DEBUG_STREAM("\r\tTime to get cell order : " << timer.ms() << std::endl);
    }

    // 9. The guard deletes the mask property and refreshes the handles.
    order.swap(new_order);
    return true;
}

}  // namespace Xol
