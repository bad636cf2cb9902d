#pragma once
// What the benchmarks share: the import benchmark's room and a digest of result arrays.

#include "Utils/VectorTypes.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Xol {

// FNV-1a (64 bits) over the bytes of arrays, in order, to compare the results of two builds.
struct ArrayDigest
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    template <class T>
    void add(const std::vector<T>* values)
    {
        if (!values)
            return;
        const auto* bytes = reinterpret_cast<const unsigned char*>(values->data());
        for (size_t k = 0; k < values->size() * sizeof(T); ++k)
            h = (h ^ bytes[k]) * 0x100000001b3ull;
    }
};

// The six faces of the box [lo, hi] on square lattices `step` apart, each point moved along its
// face normal by up to 1 mm with the linear congruential generator `seed` (advanced once per
// point). `take` gets every point, face by face (the two faces across x first, then y, then z),
// row by row.
template <class Take>
void forEachBoxFacePoint(const double (&lo)[3], const double (&hi)[3], double step, std::uint32_t& seed, Take&& take)
{
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        const int nu = int((hi[u] - lo[u]) / step), nv = int((hi[v] - lo[v]) / step);
        for (const double level : {lo[axis], hi[axis]})
            for (int i = 0; i < nu; ++i)
                for (int j = 0; j < nv; ++j) {
                    seed = seed * 1664525u + 1013904223u;
                    Vec3f p;
                    p[axis] = float(level + (double(seed >> 8) / double(1u << 24) - 0.5) * 0.002);
                    p[u] = float(lo[u] + (i + 0.5) * step);
                    p[v] = float(lo[v] + (j + 0.5) * step);
                    take(p);
                }
    }
}

// The walls, floor and ceiling of the import benchmark's 10 x 8 x 3 m room
// [-5, 5] x [-4, 4] x [-1.5, 1.5], every edge `scale` times as long, about n points in all.
template <class Take>
void forEachRoomPoint(size_t n, Take&& take, double scale = 1.0)
{
    const double lo[3] = {-5.0 * scale, -4.0 * scale, -1.5 * scale}, hi[3] = {5.0 * scale, 4.0 * scale, 1.5 * scale};
    const double area = 2.0 * (10.0 * 8.0 + 10.0 * 3.0 + 8.0 * 3.0) * scale * scale;
    std::uint32_t seed = 7u;
    forEachBoxFacePoint(lo, hi, std::sqrt(area / double(n)), seed, take);
}

}  // namespace Xol
