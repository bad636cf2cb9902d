#pragma once
// The vector kernels of the grid normal estimator (GridNormals.cpp) and the plain forms they
// must match bit for bit, each plain function beside its SSE or AVX2 twin;
// tests/GridNormalsKernelsTest.cpp runs the pairs on the same inputs. The estimator calls the
// twin when the CPU has the instructions (Utils/CpuFeatures.h). Only the estimator and the
// tests include this header.
//
// No fused multiply-add anywhere: it rounds differently from the plain forms.

#include "Utils/ColorConversion.h"
#include "Utils/InfSparseGrid.h"
#include "Utils/VectorTypes.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <utility>

namespace Xol {

// Per copy what a neighbourhood's gather reads of it, in one 32-byte load: the position, the
// intensity (0 without), the vector to its capture origin rounded to float (0 when not
// orienting) and the pose number (0 without pose indices or orientation).
struct alignas(32) GridNearCopy
{
    float x, y, z, value;
    float capture_x, capture_y, capture_z;
    std::uint32_t pose;
};

namespace GridKernels {

// rgb8_to_float of every channel value: the smoothing's colours from the bucketed copy's bytes.
struct Rgb8Channels
{
    float value[256];
    Rgb8Channels()
    {
        for (int c = 0; c < 256; ++c)
            value[c] = rgb8_to_float(Vec3uc(std::uint8_t(c), 0, 0))[0];
    }
};
inline const float* rgb8_channels()
{
    static const Rgb8Channels table;
    return table.value;
}

// The most neighbours a neighbourhood keeps, and the stride through a longer one's hits.
constexpr size_t kMaxNeighbors = 512;
constexpr size_t kStride = 288199;

// Cell keys of the bucketed copy stay within this magnitude, so that rounding in the keys
// never moves a point by more than a fraction of a cell.
constexpr int kMaxBucketedKey = 1 << 20;
// Radii of more cells than this are searched in the kd-tree.
constexpr float kMaxBucketedRadiusInCells = 64.0f;

// The distance bucket of a squared distance among `buckets` over [0, r^2), scale = buckets / r^2.
inline std::uint32_t distance_bucket(float d2, float scale, float last_bucket, std::uint32_t buckets)
{
    const float f = d2 * scale;
    return f < last_bucket ? std::uint32_t(f) : buckets - 1;
}

inline float key_distance(std::uint64_t key) { return std::bit_cast<float>(std::uint32_t(key >> 32)); }
// The (cloud index, squared distance) pair of an order key.
inline std::pair<size_t, float> key_hit(std::uint64_t key) { return {size_t(key & 0xFFFFFFFFu), key_distance(key)}; }

// The scale of the ranking's `count` distance buckets over [0, r^2); false when the radius
// gives no finite scale.
inline bool ranking_scale(size_t count, float squared_radius, float& scale)
{
    scale = float(count) / squared_radius;
    return std::isfinite(scale) && scale > 0.0f;
}

// The counting pass's step for one hit: its bucket, and its place among the hits of that bucket
// so far (counts[b] counts them).
inline void count_hit(float d2, float scale, float last_bucket, std::uint32_t buckets, std::uint32_t* counts,
                      std::uint32_t& bucket, std::uint32_t& offset)
{
    bucket = distance_bucket(d2, scale, last_bucket, buckets);
    offset = counts[bucket]++;
}

// Entries of the counting pass's table for `buckets` buckets: one more than buckets (the end),
// rounded up to a multiple of 8 (zeros past the end), so that the starts can be summed eight
// at a time.
inline size_t count_entries(size_t buckets) { return (buckets + 8) & ~size_t(7); }

inline int floor_div(int a, int b)
{
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

inline int bits_for(std::uint64_t count)  // bits that hold the values 0 .. count - 1
{
    int bits = 0;
    while (bits < 64 && (std::uint64_t(1) << bits) < count)
        ++bits;
    return bits;
}

// The keys of the bucketed copy: the cell key of every point from `first` on (kNoKey in
// key[0] for a point without a cell), and their lowest and highest values per axis. False when
// a key lies at kMaxBucketedKey or beyond.
constexpr int kNoKey = std::numeric_limits<int>::min();

inline bool bucketed_keys_scalar(const Vec3f* points, size_t first, size_t n, float s, Vec3i* keys, Vec3i& lowest,
                          Vec3i& highest)
{
    for (size_t i = first; i < n; ++i) {
        Vec3i key;
        if (!cell_key(points[i], s, key)) {
            keys[i][0] = kNoKey;
            continue;
        }
        for (int a = 0; a < 3; ++a) {
            if (key[a] <= -kMaxBucketedKey || key[a] >= kMaxBucketedKey)
                return false;
            lowest[a] = std::min(lowest[a], key[a]);
            highest[a] = std::max(highest[a], key[a]);
        }
        keys[i] = key;
    }
    return true;
}

// Eight points at a time as 24 floats (the division, rounding and conversion do not care which
// axis a lane holds); a group with a key out of (-kMaxBucketedKey, kMaxBucketedKey) or without
// one goes through the scalar form, which tells the two apart.
__attribute__((target("avx2"))) inline bool bucketed_keys_avx2(const Vec3f* points, size_t n, float s, Vec3i* keys,
                                                        Vec3i& lowest, Vec3i& highest)
{
    static_assert(sizeof(Vec3f) == 12 && sizeof(Vec3i) == 12);
    const float* in = points[0].data();
    int* out = keys[0].data();
    const __m256 divisor = _mm256_set1_ps(s);
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 above = _mm256_set1_ps(float(kMaxBucketedKey));
    const __m256 below = _mm256_set1_ps(-float(kMaxBucketedKey));
    __m256i low[3], high[3];
    for (int r = 0; r < 3; ++r) {
        low[r] = _mm256_set1_epi32(kMaxBucketedKey);
        high[r] = _mm256_set1_epi32(-kMaxBucketedKey);
    }
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256 f[3];
        int inside = 0xFF;
        for (int r = 0; r < 3; ++r) {
            const __m256 v = _mm256_div_ps(_mm256_loadu_ps(in + 3 * i + 8 * r), divisor);
            f[r] = _mm256_round_ps(_mm256_add_ps(v, half), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
            const __m256 ok = _mm256_and_ps(_mm256_cmp_ps(f[r], below, _CMP_GT_OQ), _mm256_cmp_ps(f[r], above, _CMP_LT_OQ));
            inside &= _mm256_movemask_ps(ok);
        }
        if (inside != 0xFF) {
            if (!bucketed_keys_scalar(points, i, i + 8, s, keys, lowest, highest))
                return false;
            continue;
        }
        for (int r = 0; r < 3; ++r) {
            const __m256i k = _mm256_cvttps_epi32(f[r]);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 3 * i + 8 * r), k);
            low[r] = _mm256_min_epi32(low[r], k);
            high[r] = _mm256_max_epi32(high[r], k);
        }
    }
    // Lane j of register r holds axis (8 r + j) mod 3.
    alignas(32) int lows[24], highs[24];
    for (int r = 0; r < 3; ++r) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(lows + 8 * r), low[r]);
        _mm256_store_si256(reinterpret_cast<__m256i*>(highs + 8 * r), high[r]);
    }
    for (int t = 0; t < 24; ++t) {
        lowest[t % 3] = std::min(lowest[t % 3], lows[t]);
        highest[t % 3] = std::max(highest[t % 3], highs[t]);
    }
    return bucketed_keys_scalar(points, i, n, s, keys, lowest, highest);
}

// Buckets of the hit ordering with more hits than this are sorted on their own.
constexpr size_t kMaxOrderWindow = 64;

// The neighbours of a sample's smoothing, one array per coordinate (padded to a multiple of 8
// entries); values (intensities) and the capture vectors only where they are used.
struct NeighbourData
{
    const float* x = nullptr;
    const float* y = nullptr;
    const float* z = nullptr;
    const float* values = nullptr;
    const float* capture_x = nullptr;
    const float* capture_y = nullptr;
    const float* capture_z = nullptr;
    size_t count = 0;
};

// Lane positions of the set bits of every 8-bit mask, lowest first, four bits each.
struct LeftPackTable
{
    std::uint32_t order[256];
    LeftPackTable()
    {
        for (unsigned mask = 0; mask < 256; ++mask) {
            std::uint32_t packed = 0;
            unsigned at = 0;
            for (unsigned lane = 0; lane < 8; ++lane)
                if (mask & (1u << lane))
                    packed |= lane << (4 * at++);
            order[mask] = packed;
        }
    }
};

inline const LeftPackTable& left_pack_table()
{
    static const LeftPackTable table;
    return table;
}

// The candidates first .. last - 1 of the bucketed copy strictly within the squared radius of
// the query: their squared distances as the kd-tree computes them, ((0 + dx^2) + dy^2) + dz^2
// in float (adding the first square to zero changes nothing), query minus point, their copy
// positions and (the vector scan only) their order keys (squared distance bits above the cloud
// index), appended at the outputs (room for the hits plus 8); their number.
struct ScanQuery
{
    const float* xs;
    const float* ys;
    const float* zs;
    const std::uint32_t* index;  // cloud index per copy position, `copies` of them (no padding)
    size_t copies;
    float qx, qy, qz, squared_radius;
};

struct ScanOut
{
    float* d2s;
    std::uint32_t* copies;
    std::uint64_t* keys;
    ScanOut advanced(size_t n) const { return ScanOut{d2s + n, copies + n, keys + n}; }
};

inline size_t scan_candidates_sse(const ScanQuery& q, std::uint32_t first, std::uint32_t last, const ScanOut& out)
{
    const __m128 vqx = _mm_set1_ps(q.qx), vqy = _mm_set1_ps(q.qy), vqz = _mm_set1_ps(q.qz);
    const __m128 vr2 = _mm_set1_ps(q.squared_radius);
    size_t hits = 0;
    std::uint32_t k = first;
    // Four at a time; most candidates miss, so only blocks with a hit are looked into. Every
    // lane is written, the count moves on for hits only.
    for (; k + 4 <= last; k += 4) {
        const __m128 x = _mm_loadu_ps(q.xs + k), y = _mm_loadu_ps(q.ys + k), z = _mm_loadu_ps(q.zs + k);
        const __m128 dx = _mm_sub_ps(vqx, x);
        const __m128 dy = _mm_sub_ps(vqy, y);
        const __m128 dz = _mm_sub_ps(vqz, z);
        const __m128 d2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
        const int mask = _mm_movemask_ps(_mm_cmplt_ps(d2, vr2));
        if (mask == 0)
            continue;
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, d2);
        for (int lane = 0; lane < 4; ++lane) {
            out.d2s[hits] = lanes[lane];
            out.copies[hits] = k + std::uint32_t(lane);
            hits += std::uint32_t(mask >> lane) & 1u;
        }
    }
    for (; k < last; ++k) {
        const float dx = q.qx - q.xs[k];
        const float dy = q.qy - q.ys[k];
        const float dz = q.qz - q.zs[k];
        float d2 = 0.0f;
        d2 += dx * dx;
        d2 += dy * dy;
        d2 += dz * dz;
        out.d2s[hits] = d2;
        out.copies[hits] = k;
        hits += d2 < q.squared_radius ? 1u : 0u;
    }
    return hits;
}

// The same eight at a time, the hits of a block packed to the front (no fused multiply-add,
// which would round differently), over the ranges first .. last - 1 of `ranges` in turn.
__attribute__((target("avx2,popcnt"))) inline size_t scan_candidates_avx2(
    const ScanQuery& q, const std::pair<std::uint32_t, std::uint32_t>* ranges, size_t count, const ScanOut& out)
{
    const std::uint32_t* order = left_pack_table().order;
    const __m256 vqx = _mm256_set1_ps(q.qx), vqy = _mm256_set1_ps(q.qy), vqz = _mm256_set1_ps(q.qz);
    const __m256 vr2 = _mm256_set1_ps(q.squared_radius);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i shifts = _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28);
    const __m256i nibble = _mm256_set1_epi32(15);
    size_t hits = 0;
    for (size_t r = 0; r < count; ++r) {
        const std::uint32_t first = ranges[r].first, last = ranges[r].second;
        // The last block reads up to 7 entries past the range (the copy is padded) and ignores them.
        for (std::uint32_t k = first; k < last; k += 8) {
            const __m256 x = _mm256_loadu_ps(q.xs + k), y = _mm256_loadu_ps(q.ys + k), z = _mm256_loadu_ps(q.zs + k);
            const __m256 dx = _mm256_sub_ps(vqx, x);
            const __m256 dy = _mm256_sub_ps(vqy, y);
            const __m256 dz = _mm256_sub_ps(vqz, z);
            const __m256 d2 = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dz, dz));
            unsigned mask = unsigned(_mm256_movemask_ps(_mm256_cmp_ps(d2, vr2, _CMP_LT_OQ)));
            if (last - k < 8)
                mask &= (1u << (last - k)) - 1u;
            if (mask == 0)
                continue;
            const __m256i permutation =
                _mm256_and_si256(_mm256_srlv_epi32(_mm256_set1_epi32(int(order[mask])), shifts), nibble);
            const __m256i index = _mm256_add_epi32(_mm256_set1_epi32(int(k)), lanes);
            const __m256 packed = _mm256_permutevar8x32_ps(d2, permutation);
            _mm256_storeu_ps(out.d2s + hits, packed);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.copies + hits),
                                _mm256_permutevar8x32_epi32(index, permutation));
            // The cloud indices beside them (the index array ends with the copy: a masked load at
            // its end).
            const std::uint32_t* at = q.index + k;
            const __m256i cloud =
                k + 8 <= q.copies
                    ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at))
                    : _mm256_maskload_epi32(reinterpret_cast<const int*>(at),
                                            _mm256_cmpgt_epi32(_mm256_set1_epi32(int(q.copies - k)), lanes));
            const __m256i ordered = _mm256_permutevar8x32_epi32(cloud, permutation);
            const __m256i bits = _mm256_castps_si256(packed);
            const __m256i low = _mm256_unpacklo_epi32(ordered, bits);   // lanes 0, 1 | 4, 5
            const __m256i high = _mm256_unpackhi_epi32(ordered, bits);  // lanes 2, 3 | 6, 7
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.keys + hits), _mm256_permute2x128_si256(low, high, 0x20));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.keys + hits + 4), _mm256_permute2x128_si256(low, high, 0x31));
            hits += size_t(__builtin_popcount(mask));
        }
    }
    return hits;
}

// The order keys of the hits 0 .. count - 1 of a search (squared distance d2s[h] above the
// cloud index index[copies[h]]) and the ranking's counting pass over them (count_hit, `count`
// buckets), from hit `first` on.
inline void key_and_count_scalar(const float* d2s, const std::uint32_t* copies, const std::uint32_t* index, size_t count,
                          float scale, std::uint64_t* keys, std::uint32_t* counts, std::uint32_t* buckets,
                          std::uint32_t* offsets, size_t first = 0)
{
    const float last_bucket = float(count - 1);
    for (size_t h = first; h < count; ++h) {
        keys[h] = (std::uint64_t(std::bit_cast<std::uint32_t>(d2s[h])) << 32) | index[copies[h]];
        count_hit(d2s[h], scale, last_bucket, std::uint32_t(count), counts, buckets[h], offsets[h]);
    }
}

// The counting pass alone over the hits of the vector scan (which made their keys): the
// buckets eight at a time as distance_bucket gives them, then the counts (the buckets read back
// long after they were stored).
__attribute__((target("avx2"))) inline void count_hits_avx2(const float* d2s, size_t count, float scale,
                                                     std::uint32_t* counts, std::uint32_t* buckets,
                                                     std::uint32_t* offsets)
{
    const __m256 vscale = _mm256_set1_ps(scale);
    const __m256 vlast = _mm256_set1_ps(float(count - 1));
    const __m256i beyond = _mm256_set1_epi32(int(count - 1));
    size_t h = 0;
    for (; h + 8 <= count; h += 8) {
        const __m256 f = _mm256_mul_ps(_mm256_loadu_ps(d2s + h), vscale);
        const __m256i bucket = _mm256_castps_si256(_mm256_blendv_ps(
            _mm256_castsi256_ps(beyond), _mm256_castsi256_ps(_mm256_cvttps_epi32(f)), _mm256_cmp_ps(f, vlast, _CMP_LT_OQ)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(buckets + h), bucket);
    }
    const float last_bucket = float(count - 1);
    for (; h < count; ++h)
        buckets[h] = distance_bucket(d2s[h], scale, last_bucket, std::uint32_t(count));
    // Hits near each other in the scan often share a bucket, and each count waits for the last
    // one stored: eight runs of the hits in turn, so that those waits overlap. A bucket's hits
    // get their places in a different order than one by one, which the ranking does not see
    // (it compares the keys).
    const size_t run = count / 8;
    for (h = 0; h < run; ++h) {
#pragma GCC unroll 8
        for (size_t r = 0; r < 8; ++r)
            offsets[h + r * run] = counts[buckets[h + r * run]]++;
    }
    for (h = 8 * run; h < count; ++h)
        offsets[h] = counts[buckets[h]]++;
}

// The stride through a hit list of `count` > 0 entries: 288199 modulo the count, or the next
// value coprime to the count, so that no position comes twice.
inline size_t neighbour_stride(size_t count)
{
    size_t stride = kStride % count;
    while (stride == 0 || std::gcd(stride, count) != 1)
        stride = (stride + 1) % count;
    return stride;
}

// visit(k, (k * stride) mod count) for k < taken < count, the stride neighbour_stride(count)
// unless one is given: step by step (every position below the count, so one subtraction wraps
// a step), for a multiple of 4 in four chains four positions apart that do not wait on each
// other.
template <class Visit>
void stride_positions(size_t count, size_t taken, Visit visit, size_t stride = 0)
{
    if (stride == 0)
        stride = neighbour_stride(count);
    auto wrap = [count](size_t v) { return v >= count ? v - count : v; };
    size_t k = 0;
    if (taken % 4 == 0 && count > 4) {
        size_t p0 = 0, p1 = stride, p2 = wrap(p1 + stride), p3 = wrap(p2 + stride);
        const size_t step = wrap(p3 + stride);
        for (; k < taken; k += 4) {
            visit(k, p0);
            visit(k + 1, p1);
            visit(k + 2, p2);
            visit(k + 3, p3);
            p0 = wrap(p0 + step);
            p1 = wrap(p1 + step);
            p2 = wrap(p2 + step);
            p3 = wrap(p3 + step);
        }
        return;
    }
    for (size_t position = 0; k < taken; ++k) {
        visit(k, position);
        position = wrap(position + stride);
    }
}

// The neighbours k that take part in the smoothing of a sample at `pq` with `normal`, and their
// squared distances, into taken_index and taken_d2 (room for count rounded up to 8, plus 8);
// their number. A neighbour at least `far` away (with a finite intensity, where there are
// intensities) has the weight zero and is left out, and so is, with capture vectors, one
// seen from behind the normal. With `labels` (count of them) a taken neighbour's entry in
// taken_index is its label, else k.
inline size_t take_neighbours_scalar(const NeighbourData& data, const Vec3f& pq, const Vec3f& normal, float far,
                              std::uint32_t* taken_index, float* taken_d2, const std::uint32_t* labels = nullptr)
{
    size_t taken = 0;
    for (size_t k = 0; k < data.count; ++k) {
        const float d2 = (pq - Vec3f(data.x[k], data.y[k], data.z[k])).sqrnorm();
        const bool zero = d2 >= far && (!data.values || std::isfinite(data.values[k]));
        const bool behind =
            data.capture_x && normal.dot(Vec3f(data.capture_x[k], data.capture_y[k], data.capture_z[k])) < 0.0f;
        taken_index[taken] = labels ? labels[k] : std::uint32_t(k);
        taken_d2[taken] = d2;
        taken += (zero || behind) ? 0u : 1u;
    }
    return taken;
}

// The same, eight neighbours at a time with the same operations per neighbour (no fused
// multiply-add, which would round differently).
__attribute__((target("avx2,popcnt"))) inline size_t take_neighbours_avx2(const NeighbourData& data, const Vec3f& pq,
                                                            const Vec3f& normal, float far,
                                                            std::uint32_t* taken_index, float* taken_d2,
                                                            const std::uint32_t* order,
                                                            const std::uint32_t* labels = nullptr)
{
    const __m256 px = _mm256_set1_ps(pq[0]), py = _mm256_set1_ps(pq[1]), pz = _mm256_set1_ps(pq[2]);
    const __m256 nx = _mm256_set1_ps(normal[0]), ny = _mm256_set1_ps(normal[1]), nz = _mm256_set1_ps(normal[2]);
    const __m256 limit = _mm256_set1_ps(far);
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const __m256 infinity = _mm256_set1_ps(std::numeric_limits<float>::infinity());
    const __m256 zero = _mm256_setzero_ps();
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i shifts = _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28);
    const __m256i nibble = _mm256_set1_epi32(15);
    size_t taken = 0;
    for (size_t k = 0; k < data.count; k += 8) {
        const __m256 dx = _mm256_sub_ps(px, _mm256_loadu_ps(data.x + k));
        const __m256 dy = _mm256_sub_ps(py, _mm256_loadu_ps(data.y + k));
        const __m256 dz = _mm256_sub_ps(pz, _mm256_loadu_ps(data.z + k));
        const __m256 d2 = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dz, dz));
        __m256 drop = _mm256_cmp_ps(d2, limit, _CMP_GE_OQ);
        if (data.values) {
            const __m256 v = _mm256_and_ps(_mm256_loadu_ps(data.values + k), magnitude);
            drop = _mm256_and_ps(drop, _mm256_cmp_ps(v, infinity, _CMP_LT_OQ));
        }
        if (data.capture_x) {
            const __m256 dot = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(nx, _mm256_loadu_ps(data.capture_x + k)),
                                                           _mm256_mul_ps(ny, _mm256_loadu_ps(data.capture_y + k))),
                                             _mm256_mul_ps(nz, _mm256_loadu_ps(data.capture_z + k)));
            drop = _mm256_or_ps(drop, _mm256_cmp_ps(dot, zero, _CMP_LT_OQ));
        }
        unsigned keep = ~unsigned(_mm256_movemask_ps(drop)) & 0xFFu;
        if (data.count - k < 8)
            keep &= (1u << (data.count - k)) - 1u;
        const __m256i permutation =
            _mm256_and_si256(_mm256_srlv_epi32(_mm256_set1_epi32(int(order[keep])), shifts), nibble);
        __m256i index = _mm256_add_epi32(_mm256_set1_epi32(int(k)), lanes);
        if (labels) {
            // The labels end with the neighbours: a masked load for the last block.
            const int* at = reinterpret_cast<const int*>(labels + k);
            index = data.count - k >= 8
                        ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at))
                        : _mm256_maskload_epi32(at, _mm256_cmpgt_epi32(_mm256_set1_epi32(int(data.count - k)), lanes));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(taken_index + taken),
                            _mm256_permutevar8x32_epi32(index, permutation));
        _mm256_storeu_ps(taken_d2 + taken, _mm256_permutevar8x32_ps(d2, permutation));
        taken += size_t(__builtin_popcount(keep));
    }
    return taken;
}

// The smoothing's weighted sums of the `taken` neighbours' colours (lanes 0 to 2, with Tints)
// and intensities (lane 3, with Values), zero where there are none, and of their weights, in
// the order taken, the attributes read from the bucketed copy at the neighbours' copy positions
// `taken_slot` (the colours' channels through `channels`, rgb8_channels): the sums of the
// plain loop (no fused multiply-add), with fewer steps per neighbour.
template <bool Tints, bool Values>
__attribute__((target("avx2"))) void copied_sums_avx2(const float* weights, const std::uint32_t* taken_slot,
                                                      size_t taken, const Vec3uc* tints, const float* channels,
                                                      const float* values, __m128& sums_out, float& weight_sum_out)
{
    __m128 sums = _mm_setzero_ps();
    float weight_sum = 0.0f;
    for (size_t t = 0; t < taken; ++t) {
        const size_t a = taken_slot[t];
        __m128 attributes;
        if constexpr (Tints) {
            // The colour's channels as rgb8_to_float gives them, the intensity (or zero) after.
            const Vec3uc& tint = tints[a];
            attributes = _mm_setr_ps(channels[tint[0]], channels[tint[1]], channels[tint[2]],
                                     Values ? values[a] : 0.0f);
        } else {
            attributes = _mm_setr_ps(0.0f, 0.0f, 0.0f, values[a]);
        }
        sums = _mm_add_ps(sums, _mm_mul_ps(_mm_broadcast_ss(weights + t), attributes));
        weight_sum += weights[t];
    }
    sums_out = sums;
    weight_sum_out = weight_sum;
}

// Up to eight samples of one normal smoothed together, one per lane: their positions (lanes
// without a sample repeat the first one).
struct SampleLanes
{
    alignas(32) float x[8], y[8], z[8];
};

// The neighbours k that take part in the smoothing of any sample of `lanes` (all with
// `normal`), in ascending order: their labels (or k) into taken_index (room for count) and the
// lanes' squared distances into rows (eight per neighbour, room for 8 count); their number.
// Each lane's squared distances are those of take_neighbours_avx2; a neighbour is left out when
// it is seen from behind the normal (with capture vectors) or lies at least `far` away in every
// lane (with a finite intensity, where there are intensities), so that a lane also gets
// neighbours that are far for it: their weights are zero.
__attribute__((target("avx2"))) inline size_t take_lane_neighbours_avx2(const NeighbourData& data, const SampleLanes& lanes,
                                                                 const Vec3f& normal, float far,
                                                                 std::uint32_t* taken_index, float* rows,
                                                                 const std::uint32_t* labels)
{
    const __m256 px = _mm256_load_ps(lanes.x), py = _mm256_load_ps(lanes.y), pz = _mm256_load_ps(lanes.z);
    const __m256 nx = _mm256_set1_ps(normal[0]), ny = _mm256_set1_ps(normal[1]), nz = _mm256_set1_ps(normal[2]);
    const __m256 limit = _mm256_set1_ps(far);
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const __m256 infinity = _mm256_set1_ps(std::numeric_limits<float>::infinity());
    size_t taken = 0;
    for (size_t first = 0; first < data.count; first += 8) {
        // Per block of eight neighbours: those seen from behind, and those with a finite value.
        unsigned behind = 0, finite = 0xFFu;
        if (data.capture_x) {
            const __m256 dot = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(nx, _mm256_loadu_ps(data.capture_x + first)),
                                                           _mm256_mul_ps(ny, _mm256_loadu_ps(data.capture_y + first))),
                                             _mm256_mul_ps(nz, _mm256_loadu_ps(data.capture_z + first)));
            behind = unsigned(_mm256_movemask_ps(_mm256_cmp_ps(dot, _mm256_setzero_ps(), _CMP_LT_OQ)));
        }
        if (data.values) {
            const __m256 v = _mm256_and_ps(_mm256_loadu_ps(data.values + first), magnitude);
            finite = unsigned(_mm256_movemask_ps(_mm256_cmp_ps(v, infinity, _CMP_LT_OQ)));
        }
        const size_t end = std::min<size_t>(8, data.count - first);
        for (size_t e = 0; e < end; ++e) {
            const size_t k = first + e;
            const __m256 dx = _mm256_sub_ps(px, _mm256_broadcast_ss(data.x + k));
            const __m256 dy = _mm256_sub_ps(py, _mm256_broadcast_ss(data.y + k));
            const __m256 dz = _mm256_sub_ps(pz, _mm256_broadcast_ss(data.z + k));
            const __m256 d2 =
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dz, dz));
            // Not at least `far` away in some lane (a NaN distance counts as near).
            const bool near = _mm256_movemask_ps(_mm256_cmp_ps(d2, limit, _CMP_NGE_UQ)) != 0;
            const bool keep = !((behind >> e) & 1u) && (near || !((finite >> e) & 1u));
            _mm256_storeu_ps(rows + 8 * taken, d2);
            taken_index[taken] = labels ? labels[k] : std::uint32_t(k);
            taken += keep ? 1u : 0u;
        }
    }
    return taken;
}

// The lanes' weighted sums of the `taken` neighbours' colours (with Tints) and intensities
// (with Values) and of their weights (`weights`, eight per neighbour), in the order taken:
// out[0 .. 7] red, [8 .. 15] green, [16 .. 23] blue, [24 .. 31] intensity, [32 .. 39] weight,
// each lane the sums of the plain loop (no fused multiply-add). The attributes are read from
// the bucketed copy at the copy positions `taken_index` (Copied; the colours' channels through
// `channels`, rgb8_channels), else from `attributes` (four per neighbour: colour and intensity).
template <bool Tints, bool Values, bool Copied>
__attribute__((target("avx2"))) void lane_sums_avx2(const float* weights, const std::uint32_t* taken_index,
                                                    size_t taken, const float* attributes, const Vec3uc* tints,
                                                    const float* channels, const float* values, float* out)
{
    __m256 red = _mm256_setzero_ps(), green = red, blue = red, value = red, weight_sum = red;
    for (size_t t = 0; t < taken; ++t) {
        const __m256 w = _mm256_loadu_ps(weights + 8 * t);
        const size_t a = taken_index[t];
        const float* v = Copied ? values + a : attributes + 4 * a + 3;
        if constexpr (Tints) {
            float r, g, b;
            if constexpr (Copied) {
                const Vec3uc& tint = tints[a];
                r = channels[tint[0]];
                g = channels[tint[1]];
                b = channels[tint[2]];
            } else {
                r = attributes[4 * a];
                g = attributes[4 * a + 1];
                b = attributes[4 * a + 2];
            }
            red = _mm256_add_ps(red, _mm256_mul_ps(w, _mm256_set1_ps(r)));
            green = _mm256_add_ps(green, _mm256_mul_ps(w, _mm256_set1_ps(g)));
            blue = _mm256_add_ps(blue, _mm256_mul_ps(w, _mm256_set1_ps(b)));
        }
        if constexpr (Values)
            value = _mm256_add_ps(value, _mm256_mul_ps(w, _mm256_broadcast_ss(v)));
        weight_sum = _mm256_add_ps(weight_sum, w);
    }
    _mm256_storeu_ps(out, red);
    _mm256_storeu_ps(out + 8, green);
    _mm256_storeu_ps(out + 16, blue);
    _mm256_storeu_ps(out + 24, value);
    _mm256_storeu_ps(out + 32, weight_sum);
}

// Replaces the counts of `entries` (a multiple of 8) buckets by the positions of the buckets'
// first hits (the sums of the counts before them); the largest count.
inline std::uint32_t bucket_starts_scalar(std::uint32_t* counts, size_t entries)
{
    // The running sum in a register, not read back from the entry just written.
    std::uint32_t largest = 0;
    std::uint32_t running = 0;
    for (size_t k = 0; k < entries; ++k) {
        const std::uint32_t c = counts[k];
        largest = std::max(largest, c);
        counts[k] = running;
        running += c;
    }
    return largest;
}

// The same eight at a time: the sums within each half of a vector, the lower half's total
// added to the upper half, then the total so far.
__attribute__((target("avx2"))) inline std::uint32_t bucket_starts_avx2(std::uint32_t* counts, size_t entries)
{
    __m256i carry = _mm256_setzero_si256(), largest = _mm256_setzero_si256();
    const __m256i last = _mm256_set1_epi32(7);
    for (size_t k = 0; k < entries; k += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(counts + k));
        largest = _mm256_max_epu32(largest, v);
        __m256i x = _mm256_add_epi32(v, _mm256_slli_si256(v, 4));
        x = _mm256_add_epi32(x, _mm256_slli_si256(x, 8));
        const __m256i low_total = _mm256_shuffle_epi32(x, 0xFF);
        x = _mm256_add_epi32(x, _mm256_permute2x128_si256(low_total, low_total, 0x08));
        const __m256i inclusive = _mm256_add_epi32(x, carry);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(counts + k), _mm256_sub_epi32(inclusive, v));
        carry = _mm256_permutevar8x32_epi32(inclusive, last);
    }
    __m128i m = _mm_max_epu32(_mm256_castsi256_si128(largest), _mm256_extracti128_si256(largest, 1));
    m = _mm_max_epu32(m, _mm_shuffle_epi32(m, 0x4E));
    m = _mm_max_epu32(m, _mm_shuffle_epi32(m, 0xB1));
    return std::uint32_t(_mm_cvtsi128_si32(m));
}

// The ranks (lane by lane) of the (up to) eight keys keys[p] .. keys[p + 7] of consecutive
// positions in bucket order: `begin` plus the number of keys among keys[begin] .. keys[end - 1]
// smaller than the lane's key, where [begin, end) covers the whole buckets of those positions
// and the keys are followed by at least 8 of the greatest value.
__attribute__((target("avx2"), always_inline)) inline __m256i block_ranks_avx2(const std::int64_t* keys, size_t p,
                                                                             size_t begin, size_t end)
{
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + p + 4));
    __m256i smaller_low = _mm256_setzero_si256(), smaller_high = _mm256_setzero_si256();
    __m256i other_low = _mm256_setzero_si256(), other_high = _mm256_setzero_si256();
    // Eight keys a step, up to seven past `end`: those lie in later buckets (or are the margin
    // after the keys) and are greater than every lane's key, so they count for none; the few
    // different step counts keep the loop's exit predictable, where the span's length is not.
    const size_t stop = begin + ((end - begin + 7) & ~size_t(7));
    for (size_t w = begin; w < stop; w += 8) {
        for (size_t j = 0; j < 8; j += 2) {
            const __m256i a = _mm256_set1_epi64x(keys[w + j]);
            const __m256i b = _mm256_set1_epi64x(keys[w + j + 1]);
            smaller_low = _mm256_sub_epi64(smaller_low, _mm256_cmpgt_epi64(low, a));
            smaller_high = _mm256_sub_epi64(smaller_high, _mm256_cmpgt_epi64(high, a));
            other_low = _mm256_sub_epi64(other_low, _mm256_cmpgt_epi64(low, b));
            other_high = _mm256_sub_epi64(other_high, _mm256_cmpgt_epi64(high, b));
        }
    }
    smaller_low = _mm256_add_epi64(smaller_low, other_low);
    smaller_high = _mm256_add_epi64(smaller_high, other_high);
    // The counts fit in 32 bits: the even halves of the lanes (0 1 4 5 | 2 3 6 7 after the
    // shuffle), in lane order.
    const __m256 even = _mm256_shuffle_ps(_mm256_castsi256_ps(smaller_low), _mm256_castsi256_ps(smaller_high), 0x88);
    const __m256i ordered = _mm256_permute4x64_epi64(_mm256_castps_si256(even), 0xD8);
    return _mm256_add_epi32(ordered, _mm256_set1_epi32(int(begin)));
}

inline void block_ranks_scalar(const std::int64_t* keys, size_t p, size_t begin, size_t end, std::uint32_t* ranks)
{
    for (size_t lane = 0; lane < 8; ++lane) {
        size_t smaller = 0;
        for (size_t w = begin; w < end; ++w)
            smaller += keys[w] < keys[p + lane] ? 1u : 0u;
        ranks[lane] = std::uint32_t(begin + smaller);
    }
}

// The positions [begin, end) of the whole buckets of the positions p .. p + lanes - 1 in bucket
// order: the buckets of the first and last from their distances (as the counting pass), and
// the buckets' first positions `starts` (with the end).
struct BlockSpan
{
    size_t begin, end;
};

inline BlockSpan block_span(const std::int64_t* ordered, const std::uint32_t* starts, size_t p, size_t lanes,
                            float scale, float last_bucket, std::uint32_t buckets)
{
    const std::uint32_t first = distance_bucket(key_distance(std::uint64_t(ordered[p])), scale, last_bucket, buckets);
    const std::uint32_t last =
        distance_bucket(key_distance(std::uint64_t(ordered[p + lanes - 1])), scale, last_bucket, buckets);
    return BlockSpan{starts[first], starts[last + 1]};
}

// Stores the eight ranks of `ranks` as slot_of_rank[rank] = slot[lane].
__attribute__((target("avx2"), always_inline)) inline void store_ranks_avx2(__m256i ranks, const std::uint32_t* slot,
                                                                          std::uint32_t* slot_of_rank)
{
    // The ranks straight from the register, two at a time: reading them back from a vector
    // store waits for the store.
    const __m128i low = _mm256_castsi256_si128(ranks), high = _mm256_extracti128_si256(ranks, 1);
    const std::uint64_t r01 = std::uint64_t(_mm_cvtsi128_si64(low));
    const std::uint64_t r23 = std::uint64_t(_mm_extract_epi64(low, 1));
    const std::uint64_t r45 = std::uint64_t(_mm_cvtsi128_si64(high));
    const std::uint64_t r67 = std::uint64_t(_mm_extract_epi64(high, 1));
    slot_of_rank[std::uint32_t(r01)] = slot[0];
    slot_of_rank[r01 >> 32] = slot[1];
    slot_of_rank[std::uint32_t(r23)] = slot[2];
    slot_of_rank[r23 >> 32] = slot[3];
    slot_of_rank[std::uint32_t(r45)] = slot[4];
    slot_of_rank[r45 >> 32] = slot[5];
    slot_of_rank[std::uint32_t(r67)] = slot[6];
    slot_of_rank[r67 >> 32] = slot[7];
}

// The ranks of the `count` keys in bucket order (see rank_counted): slot_of_rank[rank] is the
// copy position slot_at[p] of the key at that rank. A block is the whole buckets that fit in
// the eight positions from its first (bucket_start[p] is the first position of the bucket of
// position p, `count` past the end), so that one step over those eight keys ranks it; a bucket
// of more than eight is ranked on its own, eight positions at a time. Lanes past a block's
// own positions hold greater keys: their ranks fall past the block's, where later blocks write
// again, or in the 8 entries that slot_of_rank (as slot_at) holds beyond the count.
__attribute__((target("avx2"))) inline void rank_blocks_avx2(const std::int64_t* ordered, const std::uint32_t* slot_at,
                                                      const std::uint32_t* bucket_start,
                                                      const std::uint32_t* starts, size_t count, float scale,
                                                      std::uint32_t* slot_of_rank)
{
    const float last_bucket = float(count - 1);
    for (size_t p = 0; p < count;) {
        const size_t next = bucket_start[p + 8];
        if (next > p) {
            store_ranks_avx2(block_ranks_avx2(ordered, p, p, p + 8), slot_at + p, slot_of_rank);
            p = next;
            continue;
        }
        const std::uint32_t b = distance_bucket(key_distance(std::uint64_t(ordered[p])), scale, last_bucket,
                                                std::uint32_t(count));
        const size_t end = starts[b + 1];
        for (size_t q = p; q < end; q += 8)
            store_ranks_avx2(block_ranks_avx2(ordered, q, p, end), slot_at + q, slot_of_rank);
        p = end;
    }
}

inline void rank_blocks_scalar(const std::int64_t* ordered, const std::uint32_t* slot_at, const std::uint32_t* starts,
                        size_t count, float scale, std::uint32_t* slot_of_rank)
{
    const float last_bucket = float(count - 1);
    for (size_t p = 0; p < count; p += 8) {
        const size_t lanes = std::min<size_t>(8, count - p);
        const BlockSpan span = block_span(ordered, starts, p, lanes, scale, last_bucket, std::uint32_t(count));
        std::uint32_t ranks[8];
        block_ranks_scalar(ordered, p, span.begin, span.end, ranks);
        for (size_t lane = 0; lane < lanes; ++lane)
            slot_of_rank[ranks[lane]] = slot_at[p + lane];
    }
}

// The capture pose shared by neighbours as the gathers report it: a pose number, kNoPose before
// the first neighbour, kMixedPoses for several (or when not looked at).
constexpr std::int64_t kNoPose = -2;
constexpr std::int64_t kMixedPoses = -1;

inline std::int64_t joined_pose(std::int64_t a, std::int64_t b)
{
    return a == kNoPose ? b : (b == kNoPose || a == b) ? a : kMixedPoses;
}

// Where gather_hits reads the ranked hits (per rank the copy position of its hit), the bucketed
// copy's arrays, and where it writes the neighbourhood (per neighbour).
template <class Pose>
struct RankedGather
{
    const std::uint32_t* slot_of_rank;
    const std::uint32_t* index;  // per copy position its cloud index
    const float* xs;
    const float* ys;
    const float* zs;
    // Per copy position (the hits' copies index them): intensities, and capture poses (null:
    // every hit has the first pose).
    const float* values;
    const std::uint32_t* poses;
    const Pose* trajectory;
    size_t pose_count;
    std::uint64_t* neighborhood;
    std::uint32_t* neighborhood_copies;
    Vec3d* points;
    Vec3d* views;
    float* near_x;
    float* near_y;
    float* near_z;
    float* near_values;
    float* capture_x;
    float* capture_y;
    float* capture_z;
    // Per copy position its GridNearCopy (null: none made).
    const GridNearCopy* near;
};

// Neighbour k < taken is the hit of rank (k * stride) mod count (stride 1 for all hits in rank
// order): its cloud index, copy position, position and, as asked, capture vector and the
// smoothing's copy. Coordinates, poses and intensities come from the bucketed copy at the hit's
// copy position: the search has just read those lines, and its hits carry no copies of them.
// With Doubles the cloud indices and the positions and capture vectors in double as well
// (neighborhood, points, views); without, the positions in float (near_x, near_y, near_z) even
// when not smoothing. Returns the neighbours' common capture pose (joined_pose) where it reads
// the poses: with orientation and capture vectors in double or for the smoothing.
template <bool Orient, bool Smooth, bool Values, bool Doubles, class Pose>
std::int64_t gather_hits(const RankedGather<Pose>& g, size_t count, size_t taken, size_t stride, size_t first = 0)
{
    const std::uint32_t* const slot_of_rank = g.slot_of_rank;
    const std::uint32_t* const index = g.index;
    const float* const xs = g.xs;
    const float* const ys = g.ys;
    const float* const zs = g.zs;
    const float* const values = g.values;
    const std::uint32_t* const poses = g.poses;
    const Pose* const trajectory = g.trajectory;
    std::uint64_t* const neighborhood = g.neighborhood;
    std::uint32_t* const neighborhood_copies = g.neighborhood_copies;
    Vec3d* const points = g.points;
    Vec3d* const views = g.views;
    float* const near_x = g.near_x;
    float* const near_y = g.near_y;
    float* const near_z = g.near_z;
    float* const near_values = g.near_values;
    float* const capture_x = g.capture_x;
    float* const capture_y = g.capture_y;
    float* const capture_z = g.capture_z;
    std::int64_t common = (Orient && (Doubles || Smooth)) ? kNoPose : kMixedPoses;
    size_t rank = first;
    for (size_t k = 0; k < taken; ++k) {
        const std::uint32_t at = slot_of_rank[rank];
        rank += stride;
        rank = rank >= count ? rank - count : rank;
        if constexpr (Doubles)
            neighborhood[k] = index[at];
        neighborhood_copies[k] = at;
        const float x = xs[at], y = ys[at], z = zs[at];
        if constexpr (Doubles)
            points[k] = Vec3d(x, y, z);
        if constexpr (Orient && (Doubles || Smooth)) {
            const std::uint32_t pose = poses ? poses[at] : 0u;
            common = joined_pose(common, pose);
            const Vec3d& origin = trajectory[pose].position;
            const Vec3d view(origin[0] - x, origin[1] - y, origin[2] - z);
            if constexpr (Doubles)
                views[k] = view;
            if constexpr (Smooth) {
                capture_x[k] = float(view[0]);
                capture_y[k] = float(view[1]);
                capture_z[k] = float(view[2]);
            }
        }
        if constexpr (Smooth || !Doubles) {
            near_x[k] = x;
            near_y[k] = y;
            near_z[k] = z;
        }
        if constexpr (Smooth && Values)
            near_values[k] = values[at];
    }
    return common;
}

// Four points of x, y, z in lanes (double) as four Vec3d one after the other.
__attribute__((target("avx2"), always_inline)) inline void store_points4(double* out, __m256d x, __m256d y, __m256d z)
{
    const __m256d a = _mm256_unpacklo_pd(x, y);        // x0 y0 | x2 y2
    const __m256d b = _mm256_blend_pd(z, x, 0b1010);   // z0 x1 | z2 x3
    const __m256d c = _mm256_unpackhi_pd(y, z);        // y1 z1 | y3 z3
    _mm256_storeu_pd(out, _mm256_permute2f128_pd(a, b, 0x20));
    _mm256_storeu_pd(out + 4, _mm256_blend_pd(c, a, 0b1100));
    _mm256_storeu_pd(out + 8, _mm256_permute2f128_pd(b, c, 0x31));
}

// a[hit[lane]] (a[scale * hit[lane]]) in the eight lanes.
__attribute__((target("avx2"), always_inline)) inline __m256 lanes_f(const std::uint32_t* hit, const float* a)
{
    return _mm256_setr_ps(a[hit[0]], a[hit[1]], a[hit[2]], a[hit[3]], a[hit[4]], a[hit[5]], a[hit[6]], a[hit[7]]);
}

__attribute__((target("avx2"), always_inline)) inline __m256i lanes_i(const std::uint32_t* hit, const int* a,
                                                                      std::uint32_t scale)
{
    return _mm256_setr_epi32(a[scale * hit[0]], a[scale * hit[1]], a[scale * hit[2]], a[scale * hit[3]],
                             a[scale * hit[4]], a[scale * hit[5]], a[scale * hit[6]], a[scale * hit[7]]);
}

// Coordinate c of the origins of poses pose[0 .. 3] in four lanes.
template <class Pose>
__attribute__((target("avx2"), always_inline)) inline __m256d origin_lanes(const Pose* t, const int* pose, int c)
{
    return _mm256_setr_pd(t[pose[0]].position[c], t[pose[1]].position[c], t[pose[2]].position[c],
                          t[pose[3]].position[c]);
}

// Eight doubles in two vectors as eight floats.
__attribute__((target("avx2"), always_inline)) inline __m256 narrow(__m256d a, __m256d b)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(a)), _mm256_cvtpd_ps(b), 1);
}

// gather_hits eight neighbours at a time (the same values: the conversions and differences
// are those of one neighbour alone), the rest one by one.
template <bool Orient, bool Smooth, bool Values, bool Doubles, class Pose>
__attribute__((target("avx2"))) std::int64_t gather_hits_avx2(const RankedGather<Pose>& given, size_t count, size_t taken,
                                                      size_t stride)
{
    // A copy the vector stores (which may alias anything) cannot change: its pointers stay in
    // registers.
    const RankedGather<Pose> g = given;
    static_assert(sizeof(Vec3d) == 3 * sizeof(double) && sizeof(Pose) % sizeof(double) == 0);
    const int* const cloud_index = reinterpret_cast<const int*>(g.index);
    const int* const slot_of_rank = reinterpret_cast<const int*>(g.slot_of_rank);
    const int* const poses = reinterpret_cast<const int*>(g.poses);
    // Ranks (k + lane) * stride mod count of the eight lanes, moved on by 8 * stride mod count
    // per block (one subtraction wraps it, both terms being below the count): no chain from
    // lane to lane.
    alignas(32) std::uint32_t rank[8];
    for (size_t lane = 0; lane < 8; ++lane)
        rank[lane] = std::uint32_t((lane * stride) % count);
    __m256i ranks = _mm256_load_si256(reinterpret_cast<const __m256i*>(rank));
    const __m256i step = _mm256_set1_epi32(int((8 * stride) % count));
    const __m256i wrap = _mm256_set1_epi32(int(count));
    const __m256i below = _mm256_set1_epi32(int(count) - 1);
    // The origin of the last block's pose, while all its lanes had one.
    int pose = -1;
    std::int64_t common = (Orient && (Doubles || Smooth)) ? kNoPose : kMixedPoses;
    __m256d ox = _mm256_setzero_pd(), oy = ox, oz = ox;
    if (Orient && (Doubles || Smooth) && !poses) {
        const Vec3d& origin = g.trajectory[0].position;
        ox = _mm256_set1_pd(origin[0]);
        oy = _mm256_set1_pd(origin[1]);
        oz = _mm256_set1_pd(origin[2]);
        pose = 0;
    }
    // With at most eight poses their origins as tables in registers, per coordinate the poses
    // 0 to 3 and 4 to 7, from which a permutation picks each lane's origin.
    const bool tabled = Orient && (Doubles || Smooth) && poses && g.pose_count <= 8;
    __m256d table[3][2];
    if (tabled) {
        alignas(32) double origins[3][8] = {};
        for (size_t q = 0; q < g.pose_count; ++q)
            for (int c = 0; c < 3; ++c)
                origins[c][q] = g.trajectory[q].position[c];
        for (int c = 0; c < 3; ++c) {
            table[c][0] = _mm256_load_pd(origins[c]);
            table[c][1] = _mm256_load_pd(origins[c] + 4);
        }
    }
    size_t k = 0;
    for (; k + 8 <= taken; k += 8) {
        // The hits of the eight ranks; scalar loads into lanes (hardware gathers are slower here).
        _mm256_store_si256(reinterpret_cast<__m256i*>(rank), ranks);
        ranks = _mm256_add_epi32(ranks, step);
        ranks = _mm256_sub_epi32(ranks, _mm256_and_si256(wrap, _mm256_cmpgt_epi32(ranks, below)));
        // Loaded into the lanes and stored once as a vector (which the scalar loads below read
        // back), not stored lane by lane and loaded as a vector, which waits for the stores.
        const __m256i copy = lanes_i(rank, slot_of_rank, 1);
        alignas(32) std::uint32_t copy_of[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(copy_of), copy);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(g.neighborhood_copies + k), copy);
        if constexpr (Doubles) {
            const __m256i index = lanes_i(copy_of, cloud_index, 1);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(g.neighborhood + k),
                                _mm256_cvtepu32_epi64(_mm256_castsi256_si128(index)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(g.neighborhood + k + 4),
                                _mm256_cvtepu32_epi64(_mm256_extracti128_si256(index, 1)));
        }
        const __m256 x = lanes_f(copy_of, g.xs);
        const __m256 y = lanes_f(copy_of, g.ys);
        const __m256 z = lanes_f(copy_of, g.zs);
        const __m256d x0 = _mm256_cvtps_pd(_mm256_castps256_ps128(x)), x1 = _mm256_cvtps_pd(_mm256_extractf128_ps(x, 1));
        const __m256d y0 = _mm256_cvtps_pd(_mm256_castps256_ps128(y)), y1 = _mm256_cvtps_pd(_mm256_extractf128_ps(y, 1));
        const __m256d z0 = _mm256_cvtps_pd(_mm256_castps256_ps128(z)), z1 = _mm256_cvtps_pd(_mm256_extractf128_ps(z, 1));
        if constexpr (Doubles) {
            double* const points = g.points[k].data();
            store_points4(points, x0, y0, z0);
            store_points4(points + 12, x1, y1, z1);
        }
        if constexpr (Orient && (Doubles || Smooth)) {
            __m256d ox0 = ox, oy0 = oy, oz0 = oz, ox1 = ox, oy1 = oy, oz1 = oz;
            if (poses) {
                const __m256i p = lanes_i(copy_of, poses, 1);
                if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(p, _mm256_set1_epi32(pose))) != -1) {
                    // Not all from the pose of the last block: each lane's own origin, put
                    // straight into the lanes (lane by lane through memory, the vector loads
                    // would wait for the stores; hardware gathers are slower still).
                    if (tabled) {
                        const __m256i one = _mm256_set1_epi64x(1), three = _mm256_set1_epi64x(3);
                        for (int half = 0; half < 2; ++half) {
                            const __m256i q = _mm256_cvtepu32_epi64(half ? _mm256_extracti128_si256(p, 1)
                                                                         : _mm256_castsi256_si128(p));
                            // The two 32-bit halves of double q mod 4 of a table, and whether
                            // q is in the second table.
                            const __m256i twice = _mm256_slli_epi64(q, 1);
                            const __m256i at = _mm256_or_si256(twice, _mm256_slli_epi64(_mm256_add_epi64(twice, one), 32));
                            const __m256d upper = _mm256_castsi256_pd(_mm256_cmpgt_epi64(q, three));
                            __m256d lane_origin[3];
                            for (int c = 0; c < 3; ++c) {
                                const __m256d low = _mm256_castsi256_pd(
                                    _mm256_permutevar8x32_epi32(_mm256_castpd_si256(table[c][0]), at));
                                const __m256d high = _mm256_castsi256_pd(
                                    _mm256_permutevar8x32_epi32(_mm256_castpd_si256(table[c][1]), at));
                                lane_origin[c] = _mm256_blendv_pd(low, high, upper);
                            }
                            (half ? ox1 : ox0) = lane_origin[0];
                            (half ? oy1 : oy0) = lane_origin[1];
                            (half ? oz1 : oz0) = lane_origin[2];
                        }
                    } else {
                        alignas(32) int lane_pose[8];
                        _mm256_store_si256(reinterpret_cast<__m256i*>(lane_pose), p);
                        const Pose* const t = g.trajectory;
                        ox0 = origin_lanes(t, lane_pose, 0), ox1 = origin_lanes(t, lane_pose + 4, 0);
                        oy0 = origin_lanes(t, lane_pose, 1), oy1 = origin_lanes(t, lane_pose + 4, 1);
                        oz0 = origin_lanes(t, lane_pose, 2), oz1 = origin_lanes(t, lane_pose + 4, 2);
                    }
                    const int first_pose = _mm256_cvtsi256_si32(p);
                    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(p, _mm256_set1_epi32(first_pose))) == -1) {
                        pose = first_pose;
                        ox = ox0, oy = oy0, oz = oz0;
                        common = joined_pose(common, pose);
                    } else {
                        common = kMixedPoses;
                    }
                }
            } else {
                common = 0;
            }
            const __m256d vx0 = _mm256_sub_pd(ox0, x0), vx1 = _mm256_sub_pd(ox1, x1);
            const __m256d vy0 = _mm256_sub_pd(oy0, y0), vy1 = _mm256_sub_pd(oy1, y1);
            const __m256d vz0 = _mm256_sub_pd(oz0, z0), vz1 = _mm256_sub_pd(oz1, z1);
            if constexpr (Doubles) {
                double* const views = g.views[k].data();
                store_points4(views, vx0, vy0, vz0);
                store_points4(views + 12, vx1, vy1, vz1);
            }
            if constexpr (Smooth) {
                _mm256_storeu_ps(g.capture_x + k, narrow(vx0, vx1));
                _mm256_storeu_ps(g.capture_y + k, narrow(vy0, vy1));
                _mm256_storeu_ps(g.capture_z + k, narrow(vz0, vz1));
            }
        }
        if constexpr (Smooth || !Doubles) {
            _mm256_storeu_ps(g.near_x + k, x);
            _mm256_storeu_ps(g.near_y + k, y);
            _mm256_storeu_ps(g.near_z + k, z);
        }
        if constexpr (Smooth && Values)
            _mm256_storeu_ps(g.near_values + k, lanes_f(copy_of, g.values));
    }
    if (k < taken) {
        // The rest from position k * stride mod count on.
        RankedGather<Pose> rest = g;
        rest.neighborhood += Doubles ? k : 0;
        rest.neighborhood_copies += k;
        rest.points += Doubles ? k : 0;
        rest.views += (Orient && Doubles) ? k : 0;
        rest.near_x += (Smooth || !Doubles) ? k : 0;
        rest.near_y += (Smooth || !Doubles) ? k : 0;
        rest.near_z += (Smooth || !Doubles) ? k : 0;
        rest.near_values += (Smooth && Values) ? k : 0;
        rest.capture_x += (Orient && Smooth) ? k : 0;
        rest.capture_y += (Orient && Smooth) ? k : 0;
        rest.capture_z += (Orient && Smooth) ? k : 0;
        common = joined_pose(common, gather_hits<Orient, Smooth, Values, Doubles>(rest, count, taken - k, stride,
                                                                                  (k * stride) % count));
    }
    return common;
}

// The four floats from `offset` on of the records of copy[0 .. 7] as four vectors a, b, c, d
// (lane i from record i): a 4 x 4 transposition in each half, lanes 0 to 3 from records 0 to
// 3, lanes 4 to 7 from records 4 to 7.
__attribute__((target("avx2"), always_inline)) inline void transpose_quads(const GridNearCopy* near,
                                                                          const std::uint32_t* copy, int offset,
                                                                          __m256& a, __m256& b, __m256& c, __m256& d)
{
    auto at = [near, offset](std::uint32_t k) { return reinterpret_cast<const float*>(near + k) + offset; };
    const __m256 q0 =
        _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(at(copy[0]))), _mm_load_ps(at(copy[4])), 1);
    const __m256 q1 =
        _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(at(copy[1]))), _mm_load_ps(at(copy[5])), 1);
    const __m256 q2 =
        _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(at(copy[2]))), _mm_load_ps(at(copy[6])), 1);
    const __m256 q3 =
        _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(at(copy[3]))), _mm_load_ps(at(copy[7])), 1);
    const __m256 t0 = _mm256_unpacklo_ps(q0, q1);  // a0 a1 b0 b1
    const __m256 t1 = _mm256_unpackhi_ps(q0, q1);  // c0 c1 d0 d1
    const __m256 t2 = _mm256_unpacklo_ps(q2, q3);  // a2 a3 b2 b3
    const __m256 t3 = _mm256_unpackhi_ps(q2, q3);  // c2 c3 d2 d3
    a = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
    b = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    c = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
    d = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
}

// gather_hits without the doubles from the copies' GridNearCopy records: first the copy
// positions of all neighbours (their records fetched meanwhile), then eight neighbours at a
// time, a record's halves (position and intensity, capture vector and pose) of eight neighbours
// transposed into lanes. The capture vectors are those gather_hits computes.
template <bool Orient, bool Smooth, bool Values, class Pose>
__attribute__((target("avx2"))) std::int64_t gather_near_avx2(const RankedGather<Pose>& given, size_t count,
                                                              size_t taken, size_t stride)
{
    const RankedGather<Pose> g = given;
    constexpr bool kPoses = Orient && Smooth;
    if (taken == 0)
        return kPoses ? kNoPose : kMixedPoses;
    const GridNearCopy* const near = g.near;
    const std::uint32_t* const slot_of_rank = g.slot_of_rank;
    std::uint32_t* const copies = g.neighborhood_copies;
    // The ranks k * stride mod count of four neighbours k in a row, each moved on by
    // 4 * stride mod count (one subtraction wraps it, both terms being below the count): four
    // short chains in registers.
    const size_t step = (4 * stride) % count;
    size_t r0 = 0, r1 = stride % count, r2 = (2 * stride) % count, r3 = (3 * stride) % count;
    auto next = [count, step](size_t r) {
        r += step;
        return r >= count ? r - count : r;
    };
    const size_t quads = taken & ~size_t(3);
    for (size_t k = 0; k < quads; k += 4) {
        const std::uint32_t a0 = slot_of_rank[r0], a1 = slot_of_rank[r1], a2 = slot_of_rank[r2],
                            a3 = slot_of_rank[r3];
        copies[k] = a0;
        copies[k + 1] = a1;
        copies[k + 2] = a2;
        copies[k + 3] = a3;
        // The records lie scattered over the neighbouring buckets: fetched here, read below.
        _mm_prefetch(reinterpret_cast<const char*>(near + a0), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(near + a1), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(near + a2), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(near + a3), _MM_HINT_T0);
        r0 = next(r0);
        r1 = next(r1);
        r2 = next(r2);
        r3 = next(r3);
    }
    const size_t rest[3] = {r0, r1, r2};
    for (size_t k = quads; k < taken; ++k)
        copies[k] = slot_of_rank[rest[k - quads]];
    const size_t blocks = taken & ~size_t(7);
    // The first neighbour's pose, and the bits in which any other differs from it.
    const std::uint32_t first_pose = kPoses ? near[copies[0]].pose : 0u;
    const __m256i first = _mm256_set1_epi32(int(first_pose));
    __m256i differ = _mm256_setzero_si256();
    for (size_t k = 0; k < blocks; k += 8) {
        __m256 x, y, z, value;
        transpose_quads(near, copies + k, 0, x, y, z, value);
        _mm256_storeu_ps(g.near_x + k, x);
        _mm256_storeu_ps(g.near_y + k, y);
        _mm256_storeu_ps(g.near_z + k, z);
        if constexpr (Smooth && Values)
            _mm256_storeu_ps(g.near_values + k, value);
        if constexpr (kPoses) {
            __m256 cx, cy, cz, pose;
            transpose_quads(near, copies + k, 4, cx, cy, cz, pose);
            _mm256_storeu_ps(g.capture_x + k, cx);
            _mm256_storeu_ps(g.capture_y + k, cy);
            _mm256_storeu_ps(g.capture_z + k, cz);
            differ = _mm256_or_si256(differ, _mm256_xor_si256(_mm256_castps_si256(pose), first));
        }
    }
    std::int64_t common = kMixedPoses;
    if constexpr (kPoses)
        common = _mm256_testz_si256(differ, differ) ? std::int64_t(first_pose) : kMixedPoses;
    for (size_t k = blocks; k < taken; ++k) {
        const GridNearCopy& c = near[copies[k]];
        g.near_x[k] = c.x;
        g.near_y[k] = c.y;
        g.near_z[k] = c.z;
        if constexpr (Smooth && Values)
            g.near_values[k] = c.value;
        if constexpr (kPoses) {
            g.capture_x[k] = c.capture_x;
            g.capture_y[k] = c.capture_y;
            g.capture_z[k] = c.capture_z;
            common = c.pose == first_pose ? common : kMixedPoses;
        }
    }
    return common;
}

// gather_hits (with vector instructions when `vector`).
template <bool Orient, bool Smooth, bool Values, bool Doubles, class Pose>
std::int64_t gather_hits_on(bool vector, const RankedGather<Pose>& g, size_t count, size_t taken, size_t stride)
{
    if (vector && !Doubles && g.near)
        return gather_near_avx2<Orient, Smooth, Values>(g, count, taken, stride);
    return vector ? gather_hits_avx2<Orient, Smooth, Values, Doubles>(g, count, taken, stride)
                  : gather_hits<Orient, Smooth, Values, Doubles>(g, count, taken, stride);
}

}  // namespace GridKernels
}  // namespace Xol
