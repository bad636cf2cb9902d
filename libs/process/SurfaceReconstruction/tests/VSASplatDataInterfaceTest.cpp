/*
 * Tests the adapter that gives the segmentation its view of a point cloud: neighbour lists,
 * labels, queue and distance properties, and availability flags. Neighbours come either from a
 * cache filled by init_cached_neighbors or from a search on request, and the tests require both to
 * give the same lists. The choice depends on the reported free memory, which is replaced by a
 * fixed figure before initialisation, and on a byte count shared by all live interfaces.
 * Interfaces are therefore scoped so that their caches are gone before that count is checked.
 */
#include "PointCloud/PointData.h"
#include "SurfaceReconstruction/ProcessingParameters.h"
#include "SurfaceReconstruction/VSASplatDataInterface.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace Xol {
namespace {

using Testing::StreamCapture;

// Points on the x axis at 0, 1, 2, ... n - 1.
void line_cloud(PointData& cloud, size_t n)
{
    // Only positions are requested; the cloud has no normals, which the last test relies on.
    cloud.request_points();
    cloud.resize(n);
    for (size_t i = 0; i < n; ++i) (*cloud.points())[i] = Vec3f(float(i), 0.0f, 0.0f);
}

// Sets the two values that vary between the tests; the others stay as the constructor leaves them.
SurfaceReconstructionParameters vsa(std::uint32_t k, double radius)
{
    SurfaceReconstructionParameters p;
    p.vsa_k_neighbors = k;
    p.vsa_max_neighbor_radius = radius;
    return p;
}

// Collects a point's list through the iterator, in the order in which it is delivered.
std::vector<std::uint64_t> neighbours(const VSASplatDataInterface& data, std::uint64_t h)
{
    VSASplatDataInterface::IterSlot slot;
    data.neighbor_iter(h, slot);
    std::vector<std::uint64_t> out;
    for (slot->reset(); slot->valid(); slot->next()) out.push_back(slot->current());
    return out;
}

TEST(VSASplatDataInterface, CachedAndUncachedSearchesAgree)
{
    PointData cloud;
    line_cloud(cloud, 10);
    for (const bool cache : {true, false}) {
        SCOPED_TRACE(cache ? "cached" : "uncached");
        VSASplatDataInterface data(&cloud);
        // Has to be replaced before init_cached_neighbors, which takes the decision. The figure is
        // in MiB: 4096 is ample for ten points, and 0 leaves no room for a cache.
        data.free_memory_mb = [cache] { return cache ? std::uint64_t(4096) : std::uint64_t(0); };
        StreamCapture c;
        data.init_cached_neighbors(vsa(3, 2.0));
        EXPECT_EQ(data.cached, cache);
        EXPECT_EQ(data.max_neighbors, 3u);
        EXPECT_EQ(data.search_radius, 2.0f);
        EXPECT_NE(c.text().find("init_cached_neighbors: max neighbors: 3 search radius: 2\n"), std::string::npos);
        EXPECT_NE(c.text().find(cache ? "init_cached_neighbors: caching on: " : "init_cached_neighbors: caching off: "),
                  std::string::npos);
        // Self first, then neighbours strictly closer than the radius: distance 2 is out.
        EXPECT_EQ(neighbours(data, 0), (std::vector<std::uint64_t>{0, 1}));
        // Points 4 and 6 are both at distance 1 and fill the two places left after the point
        // itself. Their order is a tie, so just the length and the first entry are checked.
        const auto middle = neighbours(data, 5);
        ASSERT_EQ(middle.size(), 3u);
        EXPECT_EQ(middle[0], 5u);
        EXPECT_EQ(data.cache_bytes() > 0, cache);
        VSASplatDataInterface::IterSlot slot;
        data.neighbor_iter(9, slot);
        // A cached iterator borrows its row from the cache, while an uncached one has to keep the
        // list it searched for.
        EXPECT_EQ(static_cast<VSANeighPointIter*>(slot.get())->owns_list(), !cache);
        // Point 9 is the end of the line and has the list 9, 8, so two steps lead just past its
        // last entry.
        for (int i = 0; i < 2; ++i) slot->next();
        EXPECT_THROW(slot->current(), std::out_of_range);
    }
    // Checked after the loop, when both interfaces have been destroyed and must have given back
    // what they counted.
    EXPECT_EQ(VSASplatDataInterface::live_cache_bytes(), 0u);
}

// The cache is filled through the tree's packed copy, in the tree's order and on all threads;
// every row must be the plain search's list, ties and the radius cut-off included: a lattice
// whose neighbours lie at equal distances, and piles of repeated points larger than k.
TEST(VSASplatDataInterface, CachedRowsEqualThePlainSearch)
{
    struct Case
    {
        const char* name;
        int kind;  // 0 lattice, 1 repeated points, 2 scattered
        std::uint32_t k;
        double radius;
    };
    // k = 6 and 7 are kept in rows of fixed width, the others compressed.
    const Case cases[] = {{"lattice", 0, 8, 1.5},          {"lattice, wide", 0, 8, 3.0}, {"repeated", 1, 8, 0.75},
                          {"scattered", 2, 5, 1.0},        {"lattice, one", 0, 1, 1.0},  {"lattice, fixed", 0, 7, 1.5},
                          {"lattice, fixed wide", 0, 7, 3.0}, {"repeated, fixed", 1, 7, 0.75},
                          {"scattered, fixed", 2, 6, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointData cloud;
        cloud.request_points();
        cloud.resize(6000);
        // A fixed start value and unsigned wrap-around give the same scattered points on each run.
        std::uint32_t state = 7;
        for (size_t i = 0; i < cloud.size(); ++i) {
            state = state * 1664525u + 1013904223u;
            // A lattice of 20 x 20 x 15 with unit spacing: i = 425 gives (5, 1, 1).
            Vec3f p(float(i % 20), float((i / 20) % 20), float(i / 400));
            // Twelve successive indices share x and y while z alternates between 0 and 0.25,
            // giving six copies of each point. The pattern starts again after 972 indices, so the
            // 6000 points put at least 36 copies in a pile, well above the largest k of 8.
            if (c.kind == 1) p = Vec3f(float((i / 12) % 9), float((i / 108) % 9), 0.25f * float(i % 2));
            // A flat scatter on a raster of 0.02; y is taken from higher bits of the state so that
            // it does not simply follow x.
            if (c.kind == 2) p = Vec3f(float(state % 1000) * 0.02f, float((state >> 10) % 1000) * 0.02f, 0.0f);
            (*cloud.points())[i] = p;
        }
        VSASplatDataInterface cached(&cloud);
        cached.free_memory_mb = [] { return std::uint64_t(4096); };
        VSASplatDataInterface plain(&cloud);
        plain.free_memory_mb = [] { return std::uint64_t(0); };
        StreamCapture capture;
        cached.init_cached_neighbors(vsa(c.k, c.radius));
        plain.init_cached_neighbors(vsa(c.k, c.radius));
        ASSERT_TRUE(cached.cached);
        ASSERT_FALSE(plain.cached);
        ASSERT_EQ(cached.cached_rows(), cloud.size());
        std::vector<std::uint32_t> scratch;
        for (std::uint64_t h = 0; h < cloud.size(); ++h) {
            std::uint64_t nc = 0, np = 0;
            const std::uint32_t* rc = cached.neighbor_list(h, scratch, nc);
            // Copied at once, because the plain search below is handed the same scratch vector and
            // may overwrite what rc points to.
            const std::vector<std::uint32_t> row(rc, rc + nc);
            const std::uint32_t* rp = plain.neighbor_list(h, scratch, np);
            ASSERT_EQ(row, std::vector<std::uint32_t>(rp, rp + np)) << "point " << h;
        }
        const std::uint32_t* fixed = cached.fixed_rows();
        // Fixed rows are expected for k = 6 and 7 alone; other values of k must report a null
        // pointer.
        EXPECT_EQ(fixed != nullptr, c.k == 6 || c.k == 7);
        if (fixed) {
            // Each row: its neighbours, kNoNeighbour in the unused places, then its count.
            for (std::uint64_t h = 0; h < cloud.size(); ++h) {
                const std::uint32_t* row = fixed + h * VSASplatDataInterface::kRowWidth;
                const std::uint32_t count = row[VSASplatDataInterface::kRowWidth - 1];
                ASSERT_LE(count, c.k) << "point " << h;
                // The last place holds the count and is left out. With 4 neighbours in a row of 8,
                // places 4 to 6 must be marked unused and place 7 holds the 4.
                for (std::uint64_t j = count; j + 1 < VSASplatDataInterface::kRowWidth; ++j)
                    ASSERT_EQ(row[j], VSASplatDataInterface::kNoNeighbour) << "point " << h;
            }
        }
        // Released lists are searched again and come out the same.
        std::vector<std::vector<std::uint32_t>> before(cloud.size());
        for (std::uint64_t h = 0; h < cloud.size(); ++h) {
            std::uint64_t n = 0;
            const std::uint32_t* r = cached.neighbor_list(h, scratch, n);
            // A deep copy, since the rows behind r do not survive release_neighbors().
            before[h].assign(r, r + n);
        }
        cached.release_neighbors();
        EXPECT_FALSE(cached.cached);
        EXPECT_EQ(cached.fixed_rows(), nullptr);
        EXPECT_EQ(cached.cache_bytes(), 0u);
        // After the release each list is searched anew, so a sample of every seventh point is
        // compared.
        for (std::uint64_t h = 0; h < cloud.size(); h += 7) {
            std::uint64_t n = 0;
            const std::uint32_t* r = cached.neighbor_list(h, scratch, n);
            ASSERT_EQ(std::vector<std::uint32_t>(r, r + n), before[h]) << "point " << h;
        }
    }
    EXPECT_EQ(VSASplatDataInterface::live_cache_bytes(), 0u);
}

// Covers the size estimate, the limit of half the available memory, and the counting of caches
// that other interfaces hold.
TEST(VSASplatDataInterface, CachingDecisionCountsTheRealLayoutAndLiveCaches)
{
    // 10 M points: k = 6 and 7 in rows of 8 entries (32 bytes per point), otherwise an offset
    // per point and k indices.
    EXPECT_EQ(VSASplatDataInterface::neighbor_cache_bytes(10'000'000, 7), 320'000'000u);
    EXPECT_EQ(VSASplatDataInterface::neighbor_cache_bytes(10'000'000, 6), 320'000'000u);
    // The offsets number one more than the points, at 8 bytes each, followed by 10 M rows of eight
    // 4-byte indices.
    EXPECT_EQ(VSASplatDataInterface::neighbor_cache_bytes(10'000'000, 8), 8u * 10'000'001 + 320'000'000u);
    EXPECT_EQ(VSASplatDataInterface::neighbor_cache_bytes(10'000'000, 5), 8u * 10'000'001 + 200'000'000u);
    {
        // The fixed rows' real size is what was counted.
        PointData cloud;
        line_cloud(cloud, 1000);
        VSASplatDataInterface data(&cloud);
        data.free_memory_mb = [] { return std::uint64_t(4096); };
        StreamCapture c;
        data.init_cached_neighbors(vsa(7, 10.0));
        ASSERT_TRUE(data.cached);
        EXPECT_EQ(data.cache_bytes(), VSASplatDataInterface::neighbor_cache_bytes(1000, 7));
    }
    // With 1 MiB available the limit is 512 KiB: 24 n + 8 bytes for k = 4 reach it exactly at
    // n = 21845, which is not cached (the ratio must stay strictly below one half).
    for (const auto& [n, expect] : {std::pair{21844, true}, std::pair{21845, false}}) {
        PointData big;
        line_cloud(big, n);
        VSASplatDataInterface data(&big);
        data.free_memory_mb = [] { return std::uint64_t(1); };
        StreamCapture c;
        data.init_cached_neighbors(vsa(4, 10.0));
        EXPECT_EQ(data.cached, expect) << n;
    }
    PointData cloud;
    line_cloud(cloud, 1000);
    // 1001 offsets of 8 bytes and 4000 indices of 4 bytes make 24,008 bytes.
    const std::uint64_t cache = VSASplatDataInterface::neighbor_cache_bytes(1000, 4);
    VSASplatDataInterface first(&cloud);
    first.free_memory_mb = [] { return std::uint64_t(1); };  // 1 MiB: 24 kB needed caches
    StreamCapture c;
    first.init_cached_neighbors(vsa(4, 10.0));
    ASSERT_TRUE(first.cached);
    // The interfaces of the earlier blocks are gone, so the shared count consists of this cache
    // alone.
    EXPECT_EQ(VSASplatDataInterface::live_cache_bytes(), first.cache_bytes());
    // The real cache may be smaller than the estimate by up to four indices, or 16 bytes.
    EXPECT_GE(first.cache_bytes(), cache - 4 * 4);
    EXPECT_NE(c.text().find(" bytes needed vs 1048576 bytes available (ratio: "), std::string::npos);
    // A second interface counts the first one's cache as well.
    VSASplatDataInterface second(&cloud);
    second.free_memory_mb = [] { return std::uint64_t(1); };
    // Both interfaces stay alive here, so the reported need is the second one's estimate plus the
    // bytes the first one really holds. The capture is still the one begun before the first
    // initialisation.
    second.init_cached_neighbors(vsa(4, 10.0));
    EXPECT_NE(c.text().find(std::to_string(cache + first.cache_bytes()) + " bytes needed"), std::string::npos);
}

TEST(VSASplatDataInterface, PropertiesComeAndGo)
{
    PointData cloud;
    line_cloud(cloud, 4);
    int old = -1;
    // Labels stored as a named property before the interface exists; request_labels() has to take
    // over their values and remove the property.
    cloud.add_property<int>(old, "RegionLabels");
    cloud.property<int>(old) = {3, -1, 2, 7};
    {
        VSASplatDataInterface data(&cloud);
        data.request_labels();
        int h = -1;
        EXPECT_FALSE(cloud.find_property<int>(h, "RegionLabels"));
        EXPECT_EQ(*cloud.labels(), (std::vector<int>{3, -1, 2, 7}));
        data.set_label(1, 5);
        EXPECT_EQ(data.label(1), 5);
        // The cloud has four points, so index 4 is the first one out of range.
        EXPECT_THROW(data.label(4), std::out_of_range);

        data.request_queue_property();
        int q1 = -1;
        ASSERT_TRUE(cloud.find_property<void*>(q1, "InQueueWithIterator"));
        // Any address would do, as the pointer is stored and compared here but not followed. It is
        // set before the second request to show that a repeated request keeps both the property
        // and its contents.
        data.set_region_ptr(2, &old);
        data.request_queue_property();
        int q2 = -1;
        cloud.find_property<void*>(q2, "InQueueWithIterator");
        EXPECT_EQ(q1, q2);
        EXPECT_EQ(data.region_ptr(2), &old);
        data.request_distance_property();
        data.set_distance(3, 1.5f);
        EXPECT_EQ(data.distance(3), 1.5f);

        cloud.request_status_bits();
        (*cloud.status_bits())[0] = 1;
        data.request_status_bits();
        data.set_available(0, false);
        data.set_available(2, false);
        EXPECT_FALSE(data.is_available(0));
        EXPECT_TRUE(data.is_available(1));
        // Unavailability is the bit of value 128, so the existing 1 becomes 129.
        EXPECT_EQ((*cloud.status_bits())[0], 129);
        data.clear_flags();
        // clear_flags() drops that one bit: 129 goes back to 1 at point 0, and 128 to 0 at point
        // 2.
        EXPECT_EQ(*cloud.status_bits(), (std::vector<unsigned char>{1, 0, 0, 0}));
        data.release_queue_property();
        EXPECT_FALSE(cloud.find_property<void*>(q1, "InQueueWithIterator"));
        EXPECT_EQ(data.distance(3), 1.5f);  // still reachable after the table changed
    }
    // The interface has been destroyed by now. Its distance property went with it, while labels
    // and status bits stay with the cloud.
    int h = -1;
    EXPECT_FALSE(cloud.find_property<float>(h, "InQueueWithMinDistance"));
    EXPECT_TRUE(cloud.labels() != nullptr);
    EXPECT_TRUE(cloud.status_bits() != nullptr);

    VSASplatDataInterface data(&cloud);
    data.release_labels();
    EXPECT_EQ(cloud.labels(), nullptr);
    EXPECT_EQ(data.position(2), Vec3d(2, 0, 0));
    // Normals were never requested for this cloud, and reading one throws instead of giving a
    // default.
    EXPECT_THROW(data.normal(0), std::out_of_range);
    VSASplatDataInterface::IterSlot all;
    data.point_iter(all);
    std::uint64_t count = 0;
    // The running count doubles as the expected index, so this checks the order 0 to 3 as well as
    // the number of points.
    for (all->reset(); all->valid(); all->next()) EXPECT_EQ(all->current(), count++);
    EXPECT_EQ(count, 4u);
}

}  // namespace
}  // namespace Xol
