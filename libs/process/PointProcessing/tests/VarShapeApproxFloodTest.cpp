#include "PointProcessing/VarShapeApprox.h"

#include "PointCloud/PointData.h"
#include "PointCloud/VSARegionGraph.h"
#include "SurfaceReconstruction/VSASplatDataInterface.h"
#include "VarShapeApproxTestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <vector>

#include <cmath>
#include <limits>

namespace Xol {
namespace {

using Params = SurfaceReconstructionParameters;

// The queue's order: error, then region, then point.
bool before(const VarShapeApprox::FloodEntry& a, const VarShapeApprox::FloodEntry& b)
{
    if (a.error != b.error) return a.error < b.error;
    if (a.region != b.region) return a.region < b.region;
    return a.point < b.point;
}

// An L of two 5 x 5 / 5 x 4 unit grids: a floor z = 0 (points 0..24, index 5 x + y, normal
// +z) and a wall x = 5, z = 1..4 (points 25..44, normal -x). The floor's corner point 24
// carries a normal tilted by 60 degrees, past the feature angle.
struct LScene
{
    LScene()
    {
        cloud.request_points();
        cloud.request_normals();
        cloud.resize(45);
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y) {
                (*cloud.points())[5 * x + y] = Vec3f(float(x), float(y), 0.0f);
                (*cloud.normals())[5 * x + y] = Vec3f(0, 0, 1);
            }
        (*cloud.normals())[24] = Vec3f(float(std::sin(M_PI / 3)), 0.0f, float(std::cos(M_PI / 3)));
        for (int z = 1; z < 5; ++z)
            for (int y = 0; y < 5; ++y) {
                (*cloud.points())[25 + 5 * (z - 1) + y] = Vec3f(5.0f, float(y), float(z));
                (*cloud.normals())[25 + 5 * (z - 1) + y] = Vec3f(-1, 0, 0);
            }
        params = VSATest::params(10, 1.5);
        VSATest::init_neighbours(data, params);
    }

    PointData cloud;
    VSASplatDataInterface data{&cloud};
    VSARegionGraph graph;
    Params params;
};

TEST(VarShapeApproxFlood, QueueOrdersByErrorRegionThenPoint)
{
    VarShapeApprox::FloodQueue queue;
    VarShapeApprox::push(queue, {7, 0.5f, 0});
    VarShapeApprox::push(queue, {9, 0.0f, 2});
    VarShapeApprox::push(queue, {8, 0.0f, 1});
    VarShapeApprox::push(queue, {3, 0.0f, 2});
    const std::uint64_t expected[][2] = {{8, 1}, {3, 2}, {9, 2}, {7, 0}};
    for (const auto& e : expected) {
        const auto top = VarShapeApprox::pop(queue);
        EXPECT_EQ(top.point, e[0]);
        EXPECT_EQ(top.region, e[1]);
    }
}

TEST(VarShapeApproxFlood, QueueKeepsTheOrderThroughGrowthAndMixedPushesAndPops)
{
    // Thousands of entries with many equal errors and regions, pushed and popped in turns:
    // every pop gives the smallest (error, region, point) still queued.
    using Entry = VarShapeApprox::FloodEntry;
    VarShapeApprox::FloodQueue queue;
    std::vector<Entry> queued;
    std::uint32_t seed = 11u;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    std::uint64_t popped = 0;
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 1500; ++i) {
            const Entry e{next() % 5000u, float(next() % 64u) * 0.25f, next() % 9u};
            VarShapeApprox::push(queue, e);
            queued.push_back(e);
        }
        std::sort(queued.begin(), queued.end(), before);
        const std::size_t take = round % 2 == 0 ? 1000 : queued.size();
        for (std::size_t i = 0; i < take; ++i, ++popped) {
            ASSERT_FALSE(queue.empty());
            const Entry top = VarShapeApprox::pop(queue);
            ASSERT_EQ(top.point, queued[i].point) << "pop " << popped;
            ASSERT_EQ(top.error, queued[i].error) << "pop " << popped;
            ASSERT_EQ(top.region, queued[i].region) << "pop " << popped;
        }
        queued.erase(queued.begin(), queued.begin() + std::ptrdiff_t(take));
        ASSERT_EQ(queue.size(), queued.size());
    }
    EXPECT_TRUE(queue.empty());
}

TEST(VarShapeApproxFlood, QueueOrdersErrorsOfEveryMagnitudeAndSign)
{
    // Errors across buckets, neighbouring floats, both zeros (equal, so region and point
    // decide), negative and infinite values; some are pushed below the smallest queued error
    // after pops have begun.
    using Entry = VarShapeApprox::FloodEntry;
    const float values[] = {0.0f, -0.0f, 1e-40f, 1e-30f, 1.0f, std::nextafter(1.0f, 2.0f), std::nextafter(1.0f, 0.0f),
                            1.00390625f, 0.0244f, 0.025f, -0.5f, -1e-7f, 1e30f, 3.4028235e38f,
                            std::numeric_limits<float>::infinity()};
    VarShapeApprox::FloodQueue queue;
    std::vector<Entry> queued;
    std::uint64_t point = 0;
    for (int round = 0; round < 3; ++round) {
        for (const float v : values)
            for (std::uint32_t region = 0; region < 2; ++region) {
                const Entry e{(point * 7919u) % 101u, v, region};
                ++point;
                VarShapeApprox::push(queue, e);
                queued.push_back(e);
            }
        std::sort(queued.begin(), queued.end(), before);
        const std::size_t take = round < 2 ? queued.size() / 3 : queued.size();
        for (std::size_t i = 0; i < take; ++i) {
            ASSERT_FALSE(queue.empty());
            const Entry top = VarShapeApprox::pop(queue);
            EXPECT_EQ(top.point, queued[i].point) << round << " " << i;
            EXPECT_EQ(top.region, queued[i].region) << round << " " << i;
            EXPECT_TRUE(top.error == queued[i].error) << round << " " << i;
        }
        queued.erase(queued.begin(), queued.begin() + std::ptrdiff_t(take));
        EXPECT_EQ(queue.size(), queued.size());
    }
    EXPECT_TRUE(queue.empty());
}

TEST(VarShapeApproxFlood, QueueKeepsTheOrderOfABucketThatLosesAndRegainsTheFront)
{
    // Only the front bucket is kept in heap order: a bucket that loses the front to a smaller
    // error and gains a few or many entries meanwhile must still give them all in order when
    // it is the front again, also when that happens several times.
    using Entry = VarShapeApprox::FloodEntry;
    for (const std::size_t appended : {std::size_t(1), std::size_t(3), std::size_t(40), std::size_t(700)}) {
        VarShapeApprox::FloodQueue queue;
        std::vector<Entry> queued;
        std::uint32_t seed = 5u + std::uint32_t(appended);
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        // Errors within one bucket (256 per power of two) near 1, a few exactly equal.
        auto near_one = [&] { return 1.0f + float(1u + next() % 8u) * 1e-6f; };
        auto add = [&](const Entry& e) {
            VarShapeApprox::push(queue, e);
            queued.push_back(e);
        };
        for (int i = 0; i < 200; ++i) add(Entry{next() % 1000u, near_one(), next() % 5u});
        std::uint64_t popped = 0;
        for (int round = 0; round < 4; ++round) {
            std::sort(queued.begin(), queued.end(), before);
            for (int i = 0; i < 20; ++i, ++popped) {
                const Entry top = VarShapeApprox::pop(queue);
                ASSERT_EQ(top.point, queued[std::size_t(i)].point) << appended << " pop " << popped;
                ASSERT_EQ(top.region, queued[std::size_t(i)].region) << appended << " pop " << popped;
            }
            queued.erase(queued.begin(), queued.begin() + 20);
            // A smaller error takes the front; the bucket near 1 grows behind it.
            add(Entry{next() % 1000u, 0.5f, next() % 5u});
            // Every other one below all entries queued there before.
            for (std::size_t i = 0; i < appended; ++i)
                add(Entry{next() % 1000u, i % 2 == 0 ? 1.0f : near_one(), next() % 5u});
        }
        std::sort(queued.begin(), queued.end(), before);
        for (std::size_t i = 0; i < queued.size(); ++i, ++popped) {
            ASSERT_FALSE(queue.empty());
            const Entry top = VarShapeApprox::pop(queue);
            ASSERT_EQ(top.point, queued[i].point) << appended << " pop " << popped;
            ASSERT_EQ(top.error, queued[i].error) << appended << " pop " << popped;
            ASSERT_EQ(top.region, queued[i].region) << appended << " pop " << popped;
        }
        EXPECT_TRUE(queue.empty());
    }
}

TEST(VarShapeApproxFlood, QueueAgreesWithASortedListThroughAnyMixOfPushesAndPops)
{
    // The front bucket is sorted as a whole (short or long runs of new entries, spread over
    // its error bits or tied), takes new entries beside it while it is drained and gives them
    // back when a smaller error takes the front. Every peek and pop is checked against a plain
    // sorted list.
    using Entry = VarShapeApprox::FloodEntry;
    struct Case
    {
        const char* name;
        std::uint32_t errors;     // distinct errors within the bucket above 1
        std::uint32_t pushShare;  // of 8 steps, the ones that push
        std::uint32_t burst;      // largest number of entries a push step adds
        std::uint32_t earlier;    // one push in this many goes to a bucket before it
    };
    const Case cases[] = {
        {"spread, long runs", 2000, 5, 300, 50},
        {"spread, short runs", 2000, 4, 3, 20},
        {"few errors, many ties", 3, 5, 100, 30},
        {"drained often", 500, 3, 40, 5},
    };
    for (const Case& c : cases) {
        VarShapeApprox::FloodQueue queue;
        std::vector<Entry> queued;  // sorted, the next pop last
        auto later = [](const Entry& a, const Entry& b) { return before(b, a); };
        std::uint32_t seed = 3u + c.errors;
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        std::uint64_t pops = 0;
        for (int step = 0; step < 4000; ++step) {
            if (next() % 8u < c.pushShare || queued.empty()) {
                const std::uint32_t n = 1u + next() % c.burst;
                for (std::uint32_t i = 0; i < n; ++i) {
                    // One bucket is 1 / 256 wide at 1; the earlier ones lie at 0.5.
                    const float base = next() % c.earlier == 0 ? 0.5f : 1.0f;
                    const float error = base * (1.0f + float(next() % c.errors) / (256.0f * float(c.errors)));
                    const Entry e{next() % 100000u, error, next() % 7u};
                    VarShapeApprox::push(queue, e);
                    queued.insert(std::upper_bound(queued.begin(), queued.end(), e, later), e);
                }
            } else {
                const std::uint32_t n = 1u + next() % (2u * c.burst);
                for (std::uint32_t i = 0; i < n && !queued.empty(); ++i, ++pops) {
                    const Entry& expected = queued.back();
                    const Entry seen = VarShapeApprox::peek(queue);
                    const Entry top = VarShapeApprox::pop(queue);
                    ASSERT_EQ(seen.point, top.point) << c.name << " pop " << pops;
                    ASSERT_EQ(seen.region, top.region) << c.name << " pop " << pops;
                    ASSERT_EQ(top.point, expected.point) << c.name << " pop " << pops;
                    ASSERT_EQ(top.region, expected.region) << c.name << " pop " << pops;
                    ASSERT_EQ(top.error, expected.error) << c.name << " pop " << pops;
                    queued.pop_back();
                }
            }
            ASSERT_EQ(queue.size(), queued.size()) << c.name;
        }
        while (!queued.empty()) {
            const Entry top = VarShapeApprox::pop(queue);
            ASSERT_EQ(top.point, queued.back().point) << c.name;
            ASSERT_EQ(top.region, queued.back().region) << c.name;
            queued.pop_back();
        }
        EXPECT_TRUE(queue.empty()) << c.name;
    }
}

TEST(VarShapeApproxFlood, TwoOrthogonalPatchesBecomeTwoRegions)
{
    LScene s;
    VarShapeApprox vsa(&s.data, &s.graph, &s.params, 0, nullptr, false);
    ASSERT_EQ(vsa.add_region_at_seed(0, false), 0);
    ASSERT_EQ(vsa.add_region_at_seed(44, false), 1);
    // A floor seed whose (refitted) plane lies 0.1 above it: region 0 reaches it with a
    // smaller error before its own entry comes up, so it is conquered and removed.
    ASSERT_EQ(vsa.add_region_at_seed(12, false), 2);
    s.graph.nodes[2]->centroid = Vec3d(2.0, 2.0, 0.1);
    EXPECT_EQ(vsa.add_region_at_seed(12, false), -1);
    vsa.flood();

    ASSERT_EQ(s.graph.nodes.size(), 2u);
    const std::vector<int>& labels = *s.cloud.labels();
    for (int p = 0; p < 25; ++p) EXPECT_EQ(labels[p], 0) << p;
    for (int p = 25; p < 45; ++p) EXPECT_EQ(labels[p], 1) << p;
    EXPECT_EQ(s.graph.nodes[0]->points.size(), 25u);
    EXPECT_EQ(s.graph.nodes[1]->points.size(), 20u);
    EXPECT_EQ(s.graph.nodes[1]->seed, 44u);
    ASSERT_EQ(s.graph.edges.size(), 1u);
    EXPECT_EQ(s.graph.edges[0].first(), 1u);
    EXPECT_GT(s.graph.edges[0].count, 1u);
    EXPECT_GT(vsa.peak_queue_size, 0u);
}

TEST(VarShapeApproxFlood, CachedAndSearchedNeighbourListsFloodAlike)
{
    // Short lists are carried in the flood's own point records, longer ones are read from the
    // cache, and without a cache every list is searched: the same lists give the same regions.
    for (const std::uint32_t k : {4u, 8u, 10u}) {
        std::vector<int> labels[2];
        std::vector<std::size_t> sizes[2];
        for (const bool cached : {true, false}) {
            LScene s;
            s.params = VSATest::params(k, 1.5);
            if (cached) {
                VSATest::init_neighbours(s.data, s.params);
            } else {
                s.data.free_memory_mb = [] { return std::uint64_t(0); };
                testing::internal::CaptureStdout();
                s.data.init_cached_neighbors(s.params);
                testing::internal::GetCapturedStdout();
            }
            ASSERT_EQ(s.data.cached, cached);
            VarShapeApprox vsa(&s.data, &s.graph, &s.params, 0, nullptr, false);
            vsa.add_region_at_seed(0, false);
            vsa.add_region_at_seed(44, false);
            vsa.add_region_at_seed(30, false);
            vsa.flood();
            labels[cached] = *s.cloud.labels();
            for (const auto& node : s.graph.nodes) sizes[cached].push_back(node->points.size());
        }
        EXPECT_EQ(labels[0], labels[1]) << "k " << k;
        EXPECT_EQ(sizes[0], sizes[1]) << "k " << k;
        EXPECT_FALSE(sizes[1].empty()) << "k " << k;
    }
}

TEST(VarShapeApproxFlood, PointPastAFeatureIsReachedThroughTheBorder)
{
    LScene s;
    VarShapeApprox vsa(&s.data, &s.graph, &s.params, 0, nullptr, false);
    vsa.add_region_at_seed(0, false);
    vsa.add_region_at_seed(44, false);
    s.data.request_distance_property();
    for (std::uint64_t p = 0; p < 45; ++p) {
        s.data.set_label(p, -1);
        s.data.set_distance(p, 3.4028235e38f);
    }
    VarShapeApprox::FloodQueue queue;
    VarShapeApprox::push(queue, {0, 0.0f, 0});
    VarShapeApprox::push(queue, {44, 0.0f, 1});
    vsa.flood_labels(queue, true);
    EXPECT_EQ(s.data.label(24), -1);
    EXPECT_EQ(s.data.label(23), 0);

    vsa.flood();
    EXPECT_EQ(s.data.label(24), 0);
}

TEST(VarShapeApproxFlood, EmptyGraphAndUnavailablePoints)
{
    LScene s;
    VarShapeApprox vsa(&s.data, &s.graph, &s.params, 0, nullptr, false);
    vsa.flood();
    EXPECT_TRUE(s.graph.nodes.empty());
    for (const int label : *s.cloud.labels()) EXPECT_EQ(label, -1);

    // An unavailable seed is still labelled; unavailable other points are never.
    s.data.set_available(0, false);
    s.data.set_available(1, false);
    vsa.add_region_at_seed(0, false);
    vsa.flood();
    EXPECT_EQ(s.data.label(0), 0);
    EXPECT_EQ(s.data.label(1), -1);
    EXPECT_EQ(s.data.label(2), 0);
}

TEST(VarShapeApproxFlood, InitialSeedsPerComponentThenCandidates)
{
    LScene s;
    VarShapeApprox vsa(&s.data, &s.graph, &s.params, 0, nullptr, false);
    vsa.add_region_at_seed(3, true);
    const std::uint64_t seeds = vsa.place_initial_seeds({0, 30, 99});
    // One component (found from point 0), so 0 is not seeded twice; 30 is a candidate seed.
    EXPECT_EQ(seeds, 2u);
    ASSERT_EQ(s.graph.nodes.size(), 2u);
    EXPECT_EQ(s.graph.nodes[0]->seed, 0u);
    EXPECT_EQ(s.graph.nodes[1]->seed, 30u);
    EXPECT_EQ(s.graph.nodes[1]->normal, Vec3d(-1, 0, 0));
}

// Clusters of 1 to 12 points on unevenly spaced lines, far apart, with a few points taken:
// bounded neighbour lists that are not symmetric, components below, at and above the size
// limit, and chains that the taken points cut. The components place_initial_seeds seeds
// from are those of the data's own connected_components: the same first points, and the
// same points left unavailable.
TEST(VarShapeApproxFlood, SeedComponentsAreThoseOfTheConnectedComponentsSearch)
{
    struct Case
    {
        std::uint32_t k;
        double radius;
        int takenEvery;  // every n-th point is taken beforehand, 0 for none
    };
    const Case cases[] = {{3, 1.6, 0}, {3, 1.6, 7}, {8, 2.5, 5}, {4, 1.2, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "k " << c.k << " radius " << c.radius << " taken " << c.takenEvery);
        auto make = [&](PointData& cloud, VSASplatDataInterface& data) {
            cloud.request_points();
            cloud.request_normals();
            std::vector<Vec3f> positions;
            std::uint32_t state = 12345;
            for (int cluster = 0; cluster < 40; ++cluster) {
                const int size = 1 + cluster % 12;
                float x = float(cluster) * 100.0f;
                for (int i = 0; i < size; ++i) {
                    state = state * 1664525u + 1013904223u;
                    x += 0.5f + float(state >> 8) / float(1u << 24);  // gaps of 0.5 to 1.5
                    positions.push_back(Vec3f(x, 0.0f, 0.0f));
                }
            }
            cloud.resize(positions.size());
            for (std::size_t i = 0; i < positions.size(); ++i) {
                (*cloud.points())[i] = positions[i];
                (*cloud.normals())[i] = Vec3f(0, 0, 1);
            }
            Params p = VSATest::params(c.k, c.radius);
            VSATest::init_neighbours(data, p);
            data.request_status_bits();
        };
        auto take = [&](VSASplatDataInterface& data) {
            if (c.takenEvery > 0)
                for (std::uint64_t i = 0; i < data.n_points(); i += std::uint64_t(c.takenEvery)) data.set_available(i, false);
        };
        PointData plainCloud, fastCloud;
        VSASplatDataInterface plain(&plainCloud), fast(&fastCloud);
        make(plainCloud, plain);
        make(fastCloud, fast);
        take(plain);

        std::vector<std::uint64_t> all(plain.n_points());
        for (std::uint64_t i = 0; i < all.size(); ++i) all[i] = i;
        std::vector<std::shared_ptr<std::vector<std::uint64_t>>> components;
        plain.connected_components(all, components, 5, false);
        std::vector<std::uint64_t> expected;
        for (const auto& component : components) expected.push_back(component->front());

        VSARegionGraph graph;
        Params p = VSATest::params(c.k, c.radius);
        VarShapeApprox vsa(&fast, &graph, &p, 0, nullptr, false);
        take(fast);  // the constructor frees every point
        std::vector<std::uint64_t> firsts;
        vsa.seed_components(5, firsts);
        EXPECT_EQ(firsts, expected);
        EXPECT_FALSE(firsts.empty());
        std::uint64_t taken = 0;
        for (std::uint64_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(fast.is_available(i), plain.is_available(i)) << "point " << i;
            taken += plain.is_available(i) ? 0 : 1;
        }
        EXPECT_GT(taken, 0u);
    }
}

TEST(VarShapeApproxFlood, GridSeedsAreCellCentresInCellOrder)
{
    LScene s;
    s.params.vsa_initial_seed_distance = 2.0;
    VarShapeApprox vsa(&s.data, &s.graph, &s.params, 0, nullptr, false);
    // One component seed at point 0, then one per occupied 2-unit cube; point 0 is the
    // centre of cube (0, 0, 0) and is not seeded twice.
    const std::uint64_t seeds = vsa.place_grid_seeds();
    ASSERT_EQ(seeds, s.graph.nodes.size());
    EXPECT_EQ(s.graph.nodes[0]->seed, 0u);
    // Cube (0, 0, 1) holds no point; cube (0, 1, 0) has its centre (0, 2, 0) = point 2.
    EXPECT_EQ(s.graph.nodes[1]->seed, 2u);
    vsa.flood();
    for (const int label : *s.cloud.labels()) EXPECT_GE(label, 0);
}

TEST(VarShapeApproxFlood, MemberListsAndLabelsAgreeOnAnyThreadCount)
{
    // A 30 x 20 floor (a few millimetres rough) and a 20 x 10 wall on unit grids, regions on
    // both and two floor seeds whose planes lie well above the floor, so that other regions
    // take them: every node lists exactly the points of its (renumbered) label, in point
    // order, and the same ones whatever the threads.
    struct Outcome
    {
        std::vector<int> labels;
        std::vector<std::vector<std::uint64_t>> members;
    };
    Outcome outcome[2];
    const int threads[2] = {1, 4};
    const int before = omp_get_max_threads();
    for (int run = 0; run < 2; ++run) {
        omp_set_num_threads(threads[run]);
        PointData cloud;
        cloud.request_points();
        cloud.request_normals();
        cloud.resize(800);
        for (int i = 0; i < 600; ++i) {
            const int x = i % 30, y = i / 30;
            (*cloud.points())[i] = Vec3f(float(x), float(y), 0.002f * float((7 * x + 3 * y) % 5));
            (*cloud.normals())[i] = Vec3f(0, 0, 1);
        }
        for (int i = 0; i < 200; ++i) {
            (*cloud.points())[600 + i] = Vec3f(30.0f, float(i % 20), float(1 + i / 20));
            (*cloud.normals())[600 + i] = Vec3f(-1, 0, 0);
        }
        VSASplatDataInterface data(&cloud);
        VSARegionGraph graph;
        Params params = VSATest::params(8, 1.5);
        VSATest::init_neighbours(data, params);
        VarShapeApprox vsa(&data, &graph, &params, 0, nullptr, false);
        for (const std::uint64_t seed : {0u, 250u, 95u, 599u, 700u, 433u}) vsa.add_region_at_seed(seed, false);
        graph.nodes[2]->centroid = Vec3d(5.0, 3.0, 0.1);
        graph.nodes[5]->centroid = Vec3d(13.0, 14.0, 0.2);
        vsa.flood();

        Outcome& o = outcome[run];
        o.labels = *cloud.labels();
        // The two raised seeds are taken, at least.
        EXPECT_LE(graph.nodes.size(), 4u) << threads[run];
        EXPECT_GE(graph.nodes.size(), 2u) << threads[run];
        std::vector<int> expected(800, -1);
        for (std::size_t j = 0; j < graph.nodes.size(); ++j) {
            const std::vector<std::uint64_t>& points = graph.nodes[j]->points;
            EXPECT_TRUE(std::is_sorted(points.begin(), points.end())) << j;
            EXPECT_FALSE(points.empty()) << j;
            for (const std::uint64_t p : points) expected[p] = int(j);
            o.members.push_back(points);
        }
        EXPECT_EQ(o.labels, expected) << threads[run];
        EXPECT_EQ(graph.nodes.back()->seed, 700u);
    }
    omp_set_num_threads(before);
    EXPECT_EQ(outcome[1].labels, outcome[0].labels);
    EXPECT_EQ(outcome[1].members, outcome[0].members);
}


TEST(VarShapeApproxFlood, BorderGrowthOfManyRegionsAlikeFromRecordsAndSearch)
{
    // A rippled 48 x 40 field with random-looking normals around the ripple's and 30 seeds:
    // the first growth stops at the many features and the border growth labels the rest. The
    // lists carried in the flood's records (k 8) and the searched ones give the same regions.
    std::vector<int> labels[2];
    std::vector<std::vector<std::uint64_t>> members[2];
    for (const bool cached : {true, false}) {
        PointData cloud;
        cloud.request_points();
        cloud.request_normals();
        cloud.resize(48 * 40);
        for (int i = 0; i < 48 * 40; ++i) {
            const int x = i % 48, y = i / 48;
            const float z = 0.8f * float(std::sin(x / 2.5) * std::cos(y / 3.5));
            (*cloud.points())[i] = Vec3f(float(x), float(y), z);
            const float tilt = 0.6f * float(((x * 37 + y * 91) % 17) - 8) / 8.0f;
            Vec3f n(tilt, 0.3f * float(std::cos(x / 2.5)), 1.0f);
            (*cloud.normals())[i] = n / n.norm();
        }
        VSASplatDataInterface data(&cloud);
        VSARegionGraph graph;
        Params params = VSATest::params(8, 1.5);
        if (cached) {
            VSATest::init_neighbours(data, params);
        } else {
            data.free_memory_mb = [] { return std::uint64_t(0); };
            testing::internal::CaptureStdout();
            data.init_cached_neighbors(params);
            testing::internal::GetCapturedStdout();
        }
        ASSERT_EQ(data.cached, cached);
        VarShapeApprox vsa(&data, &graph, &params, 0, nullptr, false);
        for (int k = 0; k < 30; ++k) vsa.add_region_at_seed(std::uint64_t((k * 613 + 97) % (48 * 40)), false);
        vsa.flood();
        labels[cached] = *cloud.labels();
        for (const auto& node : graph.nodes) members[cached].push_back(node->points);
    }
    EXPECT_EQ(labels[0], labels[1]);
    EXPECT_EQ(members[0], members[1]);
    EXPECT_GE(members[1].size(), 10u);
}

}  // namespace
}  // namespace Xol
