// The grid normal estimator's vector kernels against their plain forms, pair by pair on the
// same inputs: the estimator's clouds are the same on every CPU only if each pair agrees to
// the bit. (The gathers' pair is checked in GridNormalsTest, VectorGatherGivesWhatThePlainGatherGives.)
#include "SurfaceReconstruction/GridNormalsKernels.h"
#include "SurfaceReconstruction/RadixSort.h"
#include "Utils/CpuFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

namespace Xol {
namespace {

namespace GNK = GridKernels;

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test would go on to AVX2 code. The do-while makes it a
// single statement that takes a semicolon.
#define XOL_NEED_AVX2()                                        \
    do {                                                       \
        if (!cpu_has_avx2())                                   \
            GTEST_SKIP() << "the CPU has no AVX2: no twin to compare"; \
    } while (0)

// Point counts around the vector widths (empty, a partial block, whole blocks, a tail).
const size_t kKernelSizes[] = {0, 1, 7, 8, 9, 31, 64, 203};

TEST(GridNormalsKernelsTest, BucketedKeysOfBothFormsAgree)
{
    XOL_NEED_AVX2();
    std::mt19937 engine(11);
    std::uniform_real_distribution<float> coordinate(-30.0f, 30.0f);
    // `spoil`: a point without a cell (NaN) and, separately, one beyond the largest key.
    for (int spoil = 0; spoil < 3; ++spoil)
        for (size_t n : kKernelSizes) {
            // Coordinates up to 30 at cell size 0.05 give keys up to about 600 in size, so without
            // a spoiled point both forms must succeed.
            std::vector<Vec3f> points(n);
            for (Vec3f& p : points)
                p = Vec3f(coordinate(engine), coordinate(engine), coordinate(engine));
            if (n > 2 && spoil == 1)
                points[n / 2][1] = std::numeric_limits<float>::quiet_NaN();
            // The guard on n also keeps n - 2 from wrapping around for sizes 0 and 1. For n = 203
            // the spoiled point is 201, in the tail after 25 blocks of eight; for n = 64 it is 62,
            // inside the last whole block.
            if (n > 2 && spoil == 2)
                points[n - 2][2] = 1.0e6f;
            // Both arrays start with the same filler, so an entry that only one form writes shows
            // up as a difference.
            std::vector<Vec3i> plain(n, Vec3i(7, 7, 7)), vector(n, Vec3i(7, 7, 7));
            // The bounds go in as start values and come back as results. The lowest key starts at
            // the maximum and the highest at the minimum, so the first point with a cell replaces
            // both; for n = 0 they stay as they are.
            Vec3i low_p(GNK::kMaxBucketedKey, GNK::kMaxBucketedKey, GNK::kMaxBucketedKey);
            Vec3i high_p(-GNK::kMaxBucketedKey, -GNK::kMaxBucketedKey, -GNK::kMaxBucketedKey);
            Vec3i low_v = low_p, high_v = high_p;
            const bool ok_p = GNK::bucketed_keys_scalar(points.data(), 0, n, 0.05f, plain.data(), low_p, high_p);
            const bool ok_v = GNK::bucketed_keys_avx2(points.data(), n, 0.05f, vector.data(), low_v, high_v);
            ASSERT_EQ(ok_p, ok_v) << n << " " << spoil;
            EXPECT_EQ(ok_p, !(n > 2 && spoil == 2)) << n;
            // After a failure only the return values are compared; the keys and bounds may be
            // partly filled.
            if (!ok_p)
                continue;
            EXPECT_EQ(plain, vector) << n << " " << spoil;
            EXPECT_EQ(low_p, low_v) << n;
            EXPECT_EQ(high_p, high_v) << n;
            // A NaN coordinate does not fail the call. The point gets the marker kNoKey in its
            // first component instead of a cell.
            if (n > 2 && spoil == 1) {
                EXPECT_EQ(vector[n / 2][0], GNK::kNoKey);
            }
        }
}

// A bucketed copy of `n` points around the origin (padded by 8 as the estimator pads it) and
// its cloud indices.
struct KernelCopy
{
    // The coordinates have eight entries more than index, whose size is the real number of points.
    std::vector<float> x, y, z;
    std::vector<std::uint32_t> index;
};

KernelCopy kernel_copy(size_t n, std::mt19937& engine)
{
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    KernelCopy copy;
    // The padding is filled with points from the same range as the real ones, so a scan that
    // counts lanes beyond the last point reports additional hits instead of passing unnoticed.
    for (size_t i = 0; i < n + 8; ++i) {
        copy.x.push_back(coordinate(engine));
        copy.y.push_back(coordinate(engine));
        copy.z.push_back(coordinate(engine));
    }
    copy.index.resize(n);
    for (size_t i = 0; i < n; ++i)
        copy.index[i] = std::uint32_t(engine() % 100000u);
    return copy;
}

TEST(GridNormalsKernelsTest, CandidateScansOfBothFormsAgree)
{
    XOL_NEED_AVX2();
    std::mt19937 engine(12);
    for (size_t n : kKernelSizes) {
        const KernelCopy copy = kernel_copy(n, engine);
        // Ranges of every length, touching, apart, and one at the copy's end.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
        // Each range has 1 to 13 points, cut off at n, followed by a gap of 0 to 2; a gap of 0
        // makes two ranges touch. With n = 31, first = 28 and a draw of 9, last is min(31, 38) =
        // 31. For n = 0 the list stays empty.
        for (std::uint32_t first = 0; first < n;) {
            const std::uint32_t last = std::min<std::uint32_t>(std::uint32_t(n), first + 1 + engine() % 13u);
            ranges.emplace_back(first, last);
            first = last + std::uint32_t(engine() % 3u);
        }
        // The radii run from almost no hits to a hit for each point: no point of the cube is
        // farther than about 1.94 from the query, so 3.0 takes in the whole range list.
        for (float radius : {0.0f, 0.3f, 0.8f, 3.0f}) {
            const GNK::ScanQuery q{copy.x.data(), copy.y.data(), copy.z.data(), copy.index.data(), copy.index.size(),
                                 0.1f, -0.2f, 0.05f, radius * radius};
            // Eight entries more than there can be hits, room for a store of a full vector at the
            // last hit.
            std::vector<float> d2_p(n + 8), d2_v(n + 8);
            std::vector<std::uint32_t> copies_p(n + 8), copies_v(n + 8);
            std::vector<std::uint64_t> keys_p(n + 8), keys_v(n + 8);
            const GNK::ScanOut out_p{d2_p.data(), copies_p.data(), keys_p.data()};
            size_t hits_p = 0;
            // The SSE form scans one range per call, so its output is moved on by the hits so far;
            // the AVX2 form takes the whole list at once. Both have to leave one dense list in the
            // order of the ranges.
            for (const auto& range : ranges)
                hits_p += GNK::scan_candidates_sse(q, range.first, range.second, out_p.advanced(hits_p));
            const size_t hits_v =
                GNK::scan_candidates_avx2(q, ranges.data(), ranges.size(), GNK::ScanOut{d2_v.data(), copies_v.data(), keys_v.data()});
            ASSERT_EQ(hits_p, hits_v) << n << " " << radius;
            // Cuts off the spare room, whose content is not part of the result.
            d2_p.resize(hits_p), d2_v.resize(hits_v), copies_p.resize(hits_p), copies_v.resize(hits_v);
            EXPECT_EQ(copies_p, copies_v) << n << " " << radius;
            for (size_t h = 0; h < hits_p; ++h) {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(d2_p[h]), std::bit_cast<std::uint32_t>(d2_v[h])) << h;
                // The key holds the bits of the squared distance above the cloud index. The bits
                // of non-negative floats sort like their values, so sorting the keys orders by
                // distance and then by index. A squared distance of 0.25 (0x3E800000) with index 7
                // gives 0x3E80000000000007.
                EXPECT_EQ(keys_v[h], (std::uint64_t(std::bit_cast<std::uint32_t>(d2_p[h])) << 32) | copy.index[copies_p[h]]);
            }
        }
    }
}

TEST(GridNormalsKernelsTest, CountingPassesOfBothFormsAgree)
{
    XOL_NEED_AVX2();
    std::mt19937 engine(13);
    const float squared_radius = 0.25f;
    std::uniform_real_distribution<float> distance(0.0f, squared_radius);
    for (size_t count : kKernelSizes) {
        if (count == 0)
            continue;
        std::vector<float> d2s(count + 8);
        // Entry 0 copies itself and so stays 0, the smallest distance; entry 5 repeats entry 2 and
        // entry 10 repeats entry 5.
        for (size_t h = 0; h < count; ++h)
            d2s[h] = h % 5 == 0 ? d2s[h / 2] : distance(engine);  // some equal distances
        std::vector<std::uint32_t> copies(count), index(count);
        // Hit h is copy h with cloud index 500 + h, so an index cannot be mistaken for a position.
        std::iota(copies.begin(), copies.end(), 0u);
        std::iota(index.begin(), index.end(), 500u);
        float scale = 0.0f;
        ASSERT_TRUE(GNK::ranking_scale(count, squared_radius, scale));
        // Both tables have to start at zero, since the passes count up in them.
        std::vector<std::uint32_t> counts_p(GNK::count_entries(count), 0), counts_v = counts_p;
        std::vector<std::uint32_t> buckets_p(count), buckets_v(count), offsets_p(count), offsets_v(count);
        std::vector<std::uint64_t> keys(count);
        GNK::key_and_count_scalar(d2s.data(), copies.data(), index.data(), count, scale, keys.data(), counts_p.data(),
                                buckets_p.data(), offsets_p.data());
        GNK::count_hits_avx2(d2s.data(), count, scale, counts_v.data(), buckets_v.data(), offsets_v.data());
        EXPECT_EQ(buckets_p, buckets_v) << count;
        EXPECT_EQ(counts_p, counts_v) << count;
        // A bucket's hits may get their places in another order, but each place once.
        std::map<std::uint32_t, std::vector<std::uint32_t>> places_p, places_v;
        for (size_t h = 0; h < count; ++h) {
            places_p[buckets_p[h]].push_back(offsets_p[h]);
            places_v[buckets_v[h]].push_back(offsets_v[h]);
        }
        // Only the vector form's places are sorted. The plain form's are compared as they come,
        // which also requires it to hand out a bucket's places in rising order.
        for (auto& [bucket, places] : places_v)
            std::sort(places.begin(), places.end());
        EXPECT_EQ(places_p, places_v) << count;
        // The bucket starts of both forms.
        std::vector<std::uint32_t> starts_p = counts_p, starts_v = counts_p;
        EXPECT_EQ(GNK::bucket_starts_scalar(starts_p.data(), starts_p.size()),
                  GNK::bucket_starts_avx2(starts_v.data(), starts_v.size()))
            << count;
        EXPECT_EQ(starts_p, starts_v) << count;
    }
}

TEST(GridNormalsKernelsTest, SmoothingNeighboursOfBothFormsAgree)
{
    XOL_NEED_AVX2();
    std::mt19937 engine(14);
    std::uniform_real_distribution<float> coordinate(-0.2f, 0.2f);
    // The normal has unit length: 0.36 + 0.64 = 1.
    const Vec3f pq(0.01f, 0.02f, -0.01f), normal(0.0f, 0.6f, 0.8f);
    struct Case { bool values; bool captures; bool labels; };
    const Case cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const Case& c : cases)
        for (size_t count : kKernelSizes) {
            // Rounds up to whole blocks of eight: 9 gives 16, 64 stays 64 and 0 stays 0. The
            // padding entries stay at zero, close to pq, so a form that counts them would find
            // neighbours that do not exist. labels is not padded and must not be read beyond
            // count.
            const size_t padded = (count + 7) / 8 * 8;
            std::vector<float> x(padded), y(padded), z(padded), values(padded), cx(padded), cy(padded), cz(padded);
            std::vector<std::uint32_t> labels(count);
            for (size_t k = 0; k < count; ++k) {
                x[k] = coordinate(engine), y[k] = coordinate(engine), z[k] = coordinate(engine);
                // Intensities with the odd NaN and infinity, which keep a far neighbour.
                values[k] = k % 9 == 4 ? std::numeric_limits<float>::quiet_NaN()
                            : k % 9 == 7 ? std::numeric_limits<float>::infinity()
                                         : coordinate(engine);
                cx[k] = coordinate(engine), cy[k] = coordinate(engine), cz[k] = coordinate(engine);
                labels[k] = std::uint32_t(engine() % 1000u);
            }
            GNK::NeighbourData data;
            data.x = x.data(), data.y = y.data(), data.z = z.data(), data.count = count;
            // Values and captures are optional inputs; a case without them leaves the members of
            // data at their defaults, and missing labels are passed as a null pointer.
            if (c.values)
                data.values = values.data();
            if (c.captures)
                data.capture_x = cx.data(), data.capture_y = cy.data(), data.capture_z = cz.data();
            const std::uint32_t* given = c.labels ? labels.data() : nullptr;
            const float far = 0.03f;
            std::vector<std::uint32_t> index_p(padded + 8), index_v(padded + 8);
            std::vector<float> d2_p(padded + 8), d2_v(padded + 8);
            const size_t taken_p = GNK::take_neighbours_scalar(data, pq, normal, far, index_p.data(), d2_p.data(), given);
            const size_t taken_v = GNK::take_neighbours_avx2(data, pq, normal, far, index_v.data(), d2_v.data(),
                                                           GNK::left_pack_table().order, given);
            ASSERT_EQ(taken_p, taken_v) << count << " " << c.values << c.captures << c.labels;
            // Makes sure that the larger sets compare real neighbours and not two empty lists; for
            // a few random points taking none can be correct.
            if (count > 30) {
                EXPECT_GT(taken_p, 0u);
            }
            index_p.resize(taken_p), index_v.resize(taken_v), d2_p.resize(taken_p), d2_v.resize(taken_v);
            EXPECT_EQ(index_p, index_v) << count;
            EXPECT_EQ(d2_p, d2_v) << count;
        }
}

// The radix sort orders as a stable sort by key, with keys that differ in few and in many bits.
TEST(GridNormalsKernelsTest, RadixSortIsAStableSortByKey)
{
    // There is no AVX2 check here, so this test runs on every CPU.
    std::mt19937_64 engine(15);
    // Mask 0 makes the keys equal, so the input order has to survive; 0x7 leaves eight different
    // keys and many ties; 0xFF00 varies only the second byte; the last mask varies nearly the
    // whole key.
    for (std::uint64_t mask : {std::uint64_t(0), std::uint64_t(0x7), std::uint64_t(0xFF00), ~std::uint64_t(0)})
        for (size_t n : kKernelSizes) {
            std::vector<std::uint64_t> keys(n);
            for (auto& k : keys)
                k = (engine() & mask) | 0x100000000ull;
            std::vector<std::uint32_t> values(n);
            // The values number the input positions, so a swap of two equal keys becomes visible.
            std::iota(values.begin(), values.end(), 0u);
            std::vector<std::pair<std::uint64_t, std::uint32_t>> expected;
            for (size_t i = 0; i < n; ++i)
                expected.emplace_back(keys[i], values[i]);
            std::stable_sort(expected.begin(), expected.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            // Sorts both vectors in place and moves each value along with its key.
            radix_sort(keys, values);
            std::vector<std::pair<std::uint64_t, std::uint32_t>> got;
            for (size_t i = 0; i < n; ++i)
                got.emplace_back(keys[i], values[i]);
            EXPECT_EQ(got, expected) << n << " " << mask;
        }
}

#undef XOL_NEED_AVX2

}  // namespace
}  // namespace Xol
