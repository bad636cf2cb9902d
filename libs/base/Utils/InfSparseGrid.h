#pragma once
// An unbounded sparse grid of cubic cells keyed by integer cell coordinates. Cell c is
// centred at c * voxel_size and covers [(c - 0.5) * voxel_size, (c + 0.5) * voxel_size) on
// each axis. In collecting mode every cell is widened by a margin on all sides, so a point
// near a face also belongs to the face neighbour.
//
// The cell map is an open-addressing hash map: inserting or erasing may move its records, so
// hold coordinates (or payloads behind pointers), never record addresses, across changes.

#include "Utils/VectorTypes.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Xol {

// Hash of integer cell coordinates, shared by every map keyed by grid cells: each coordinate
// offset by 2^23 (wrapping 32-bit arithmetic), widened with sign, multiplied by its own large
// odd constant and xor-ed into the FNV offset basis, then the 64-bit MurmurHash3 finaliser.
// The 2-D form uses the first two multipliers.
struct CellKeyHash
{
    static std::uint64_t hash(const Vec3i& c) { return finalise(basis ^ mix(c[0], mx) ^ mix(c[1], my) ^ mix(c[2], mz)); }
    static std::uint64_t hash(const Vec2i& c) { return finalise(basis ^ mix(c[0], mx) ^ mix(c[1], my)); }
    size_t operator()(const Vec3i& c) const { return static_cast<size_t>(hash(c)); }
    size_t operator()(const Vec2i& c) const { return static_cast<size_t>(hash(c)); }

private:
    static constexpr std::uint64_t basis = 0xCBF29CE484222325ull;
    static constexpr std::uint64_t mx = 0x9E3779B185EBCA87ull;
    static constexpr std::uint64_t my = 0xC2B2AE3D27D4EB4Full;
    static constexpr std::uint64_t mz = 0x165667B19E3779F9ull;

    static std::uint64_t mix(int v, std::uint64_t multiplier)
    {
        const auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + (1u << 23));
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(sum)) * multiplier;
    }
    static std::uint64_t finalise(std::uint64_t h)
    {
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 33;
        return h;
    }
};

struct CellKeyEqual
{
    bool operator()(const Vec3i& a, const Vec3i& b) const { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }
    bool operator()(const Vec2i& a, const Vec2i& b) const { return a[0] == b[0] && a[1] == b[1]; }
};

// A hash map keyed by 3-D (or 2-D) cell coordinates.
template <typename T>
using CellMap3 = absl::flat_hash_map<Vec3i, T, CellKeyHash, CellKeyEqual>;
template <typename T>
using CellMap2 = absl::flat_hash_map<Vec2i, T, CellKeyHash, CellKeyEqual>;

namespace grid_detail {

// (int) floor(v + 0.5) without undefined behaviour: NaN gives 0 and values beyond the int
// range are clamped. `in_range` (when given) tells whether no clamping was needed.
inline int round_to_cell(float v, bool* in_range = nullptr)
{
    const float f = std::floor(v + 0.5f);
    constexpr float lo = -2147483648.0f;  // exactly representable
    constexpr float hi = 2147483520.0f;   // the largest float below 2^31
    bool ok = true;
    int r = 0;
    if (!(f == f)) {
        ok = false;
    } else if (f < lo) {
        ok = false;
        r = std::numeric_limits<int>::min();
    } else if (f > hi) {
        ok = false;
        r = std::numeric_limits<int>::max();
    } else {
        r = static_cast<int>(f);
    }
    if (in_range)
        *in_range = ok;
    return r;
}

}  // namespace grid_detail

// The key of the cell holding p for cell size s: per axis the integer part of
// floor(p / s + 0.5) in single precision. False when a coordinate is not finite or its key
// lies outside the int range (the key is then meaningless).
inline bool cell_key(const Vec3f& p, float s, Vec3i& key)
{
    for (int a = 0; a < 3; ++a) {
        bool ok = true;
        key[a] = grid_detail::round_to_cell(p[a] / s, &ok);
        if (!ok)
            return false;
    }
    return true;
}

// Whether every coordinate of the key lies in [lower, upper] (no key does where lower > upper).
inline bool key_within(const Vec3i& key, const Vec3i& lower, const Vec3i& upper)
{
    bool within = true;
    for (int a = 0; a < 3; ++a)
        within = within && key[a] >= lower[a] && key[a] <= upper[a];
    return within;
}

// A bound on keys computed in double, clamped into the int range (a bound far out stays far
// out, a NaN becomes 0).
inline int clamped_key_bound(double k)
{
    return static_cast<int>(std::clamp(k, -2147483000.0, 2147483000.0));
}

// The point of a cell nearest to the cell centre so far.
struct CellRepresentative
{
    float d2 = 3.4028234663852886e38f;  // squared distance to the centre
    std::int64_t index = -1;            // -1 while no point qualified
};

// Visits the cell keys of points 0 .. count - 1 in order: visit(i, key) for every point with a
// valid key (see cell_key). The table's slot for a key a few points ahead is prefetched, which
// hides most of the memory latency of hash look-ups on unordered clouds.
template <class Map, class PointAt, class Visit>
void for_each_cell_key(const Map& table, size_t count, float s, PointAt&& point_at, Visit&& visit)
{
    constexpr size_t ahead = 16;
    Vec3i keys[ahead];
    bool valid[ahead];
    auto prepare = [&](size_t i) {
        const size_t slot = i % ahead;
        valid[slot] = cell_key(point_at(i), s, keys[slot]);
        if (valid[slot])
            table.prefetch(keys[slot]);
    };
    for (size_t i = 0; i < count && i < ahead; ++i)
        prepare(i);
    for (size_t i = 0; i < count; ++i) {
        const size_t slot = i % ahead;
        const bool ok = valid[slot];
        const Vec3i key = keys[slot];
        if (i + ahead < count)
            prepare(i + ahead);
        if (ok)
            visit(i, key);
    }
}

// Per occupied cell of size s the point nearest to the cell centre (key times s, in float),
// one entry per cell in the order of the cells' first points. Points are visited in index
// order and a strictly smaller distance wins, so the lowest index wins ties. point_at(i) gives
// the position of point i; points without a valid key are left out. For fewer than 2^32 points.
template <class PointAt>
std::vector<CellRepresentative> nearest_to_cell_centres(size_t count, float s, PointAt&& point_at)
{
    std::vector<CellRepresentative> best;
    CellMap3<std::uint32_t> numbers;  // cell key -> entry of `best`
    // Neighbouring points often share a cell: the last cell is looked up once.
    Vec3i last_key;
    CellRepresentative* last = nullptr;
    for_each_cell_key(numbers, count, s, point_at, [&](size_t i, const Vec3i& c) {
        if (!last || c != last_key) {
            const auto [it, fresh] = numbers.try_emplace(c, static_cast<std::uint32_t>(best.size()));
            if (fresh)
                best.emplace_back();
            last = &best[it->second];
            last_key = c;
        }
        const Vec3f p = point_at(i);
        const Vec3f centre(static_cast<float>(c[0]) * s, static_cast<float>(c[1]) * s, static_cast<float>(c[2]) * s);
        const float d2 = (p - centre).sqrnorm();
        if (d2 < last->d2) {
            last->d2 = d2;
            last->index = static_cast<std::int64_t>(i);
        }
    });
    return best;
}

// Clears the mask, sizes it to `count` zero bytes and sets the byte of every cell's
// representative; returns the number set.
inline size_t mark_cell_representatives(const std::vector<CellRepresentative>& best, size_t count,
                                        std::vector<unsigned char>& mask)
{
    mask.assign(count, 0);
    size_t marked = 0;
    for (const CellRepresentative& r : best) {
        if (r.index >= 0 && static_cast<std::uint64_t>(r.index) < count) {
            mask[static_cast<size_t>(r.index)] = 1;
            ++marked;
        }
    }
    return marked;
}

template <typename T, int Dim = 3>
class InfSparseGridT
{
    static_assert(Dim == 3, "only three-dimensional grids are provided");

public:
    struct Cell
    {
        T data{};
        Vec3i coord{0, 0, 0};
    };
    using CellMap = CellMap3<Cell>;

    float voxel_size = 0.0f;
    float voxel_margin = 0.0f;
    CellMap cells;

    // Drops every cell and sets both values. True when margin <= voxel size / 2 (compared in
    // double); the values are set either way.
    bool init(float size, float margin)
    {
        if (!cells.empty())
            cells.clear();
        voxel_size = size;
        voxel_margin = margin;
        return static_cast<double>(margin) <= static_cast<double>(size) * 0.5;
    }

    Vec3i cell_of_point(const Vec3f& p) const
    {
        return Vec3i(grid_detail::round_to_cell(p[0] / voxel_size), grid_detail::round_to_cell(p[1] / voxel_size),
                     grid_detail::round_to_cell(p[2] / voxel_size));
    }

    // The point's own cell first, then the face neighbours whose margin holds the point (at
    // most one per axis, never an edge or corner neighbour).
    void cells_of_point(const Vec3f& p, std::vector<Vec3i>& out) const
    {
        out.clear();
        const Vec3i c = cell_of_point(p);
        out.push_back(c);
        const float g = static_cast<float>(static_cast<double>(voxel_size) * 0.5 - static_cast<double>(voxel_margin));
        for (int axis = 0; axis < 3; ++axis) {
            const float d = p[axis] - voxel_size * static_cast<float>(c[axis]);
            if (d > g) {
                Vec3i n = c;
                n[axis] += 1;
                out.push_back(n);
            } else if (d < -g) {
                Vec3i n = c;
                n[axis] -= 1;
                out.push_back(n);
            }
        }
    }

    // Minimum corner of the cell, widened by the margin when margin_factor is 1.
    Vec3f cell_origin(const Vec3i& c, unsigned char margin_factor) const
    {
        const float k = static_cast<float>(margin_factor);
        Vec3f o;
        for (int axis = 0; axis < 3; ++axis)
            o[axis] = (static_cast<float>(c[axis]) * voxel_size - voxel_size * 0.5f) - k * voxel_margin;
        return o;
    }

    Cell* find(const Vec3i& c)
    {
        auto it = cells.find(c);
        return it == cells.end() ? nullptr : &it->second;
    }
    const Cell* find(const Vec3i& c) const
    {
        auto it = cells.find(c);
        return it == cells.end() ? nullptr : &it->second;
    }
    // The cell at c, created with `value` when absent; `inserted` tells which.
    Cell& insert(const Vec3i& c, const T& value, bool* inserted = nullptr)
    {
        auto [it, fresh] = cells.try_emplace(c);
        if (fresh) {
            it->second.data = value;
            it->second.coord = c;
        }
        if (inserted)
            *inserted = fresh;
        return it->second;
    }
    bool erase(const Vec3i& c) { return cells.erase(c) > 0; }
    size_t size() const { return cells.size(); }
    bool empty() const { return cells.empty(); }
    void clear() { cells.clear(); }

    auto begin() { return cells.begin(); }
    auto end() { return cells.end(); }
    auto begin() const { return cells.begin(); }
    auto end() const { return cells.end(); }
};

}  // namespace Xol
