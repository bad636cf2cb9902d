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

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Xol {

// Hash of a cell coordinate: the three offset coordinates mixed with large odd constants,
// then the 64-bit MurmurHash3 finaliser.
struct Vec3iHash
{
    static std::uint64_t hash(const Vec3i& c)
    {
        // (c + 2^23) as a signed 32-bit value (wrapping), widened to 64 bits.
        auto widen = [](int v) -> std::uint64_t {
            const auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + (1u << 23));
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(sum));
        };
        std::uint64_t h = widen(c[2]) * 0x165667B19E3779F9ull ^ widen(c[0]) * 0x9E3779B185EBCA87ull ^
                          widen(c[1]) * 0xC2B2AE3D27D4EB4Full ^ 0xCBF29CE484222325ull;
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 33;
        return h;
    }
    size_t operator()(const Vec3i& c) const { return static_cast<size_t>(hash(c)); }
};

struct Vec3iEqual
{
    bool operator()(const Vec3i& a, const Vec3i& b) const { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }
};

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
    using CellMap = absl::flat_hash_map<Vec3i, Cell, Vec3iHash, Vec3iEqual>;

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
