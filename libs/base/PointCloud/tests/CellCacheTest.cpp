#include "PointCloud/CellCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Xol;

namespace {

using IntCache = caches::Cache<int, std::shared_ptr<int>>;

std::shared_ptr<int> value(int v)
{
    return std::make_shared<int>(v);
}

// Runs a script of operations on a cache: "+k" puts k, "gk" gets k.
void run(IntCache& cache, const std::string& script)
{
    for (size_t i = 0; i + 1 < script.size(); i += 2) {
        const int key = script[i + 1] - '0';
        if (script[i] == '+')
            cache.put(key, value(key));
        else
            cache.get(key);
    }
}

}  // namespace

TEST(CellCacheTest, LfuEvictionOrder)
{
    struct Case
    {
        const char* script;          // operations before the last put
        std::vector<int> cached;     // keys cached afterwards
        std::vector<int> evicted;
    };
    const Case cases[] = {
        // Among keys used once the most recently inserted goes first.
        {"+1+2+3", {1, 3}, {2}},
        // A used key outlives keys used once.
        {"+1g1+2+3", {1, 3}, {2}},
        // Among keys of the same higher count the one that reached it first goes.
        {"+1g1+2g2+3", {2, 3}, {1}},
        // Re-putting a key counts as a use and evicts nothing.
        {"+1+2+1", {1, 2}, {}},
        {"+1+2+1+3", {1, 3}, {2}},
        // Counts 3 > 2: key 2 (count 2) goes before key 1 (count 3).
        {"+1g1g1+2g2+3", {1, 3}, {2}},
    };
    for (const Case& c : cases) {
        std::vector<int> erased;
        IntCache cache(2, {}, [&](const int& k, const std::shared_ptr<int>&) { erased.push_back(k); });
        run(cache, c.script);
        for (int k : c.cached)
            EXPECT_TRUE(cache.cached(k)) << c.script << " key " << k;
        EXPECT_EQ(erased, c.evicted) << c.script;
    }
}

TEST(CellCacheTest, PolicyListOrder)
{
    caches::LFUCachePolicy<int> policy;
    policy.insert(1);
    policy.insert(2);
    policy.insert(3);  // list: 3 2 1 (all count 1)
    policy.touch(1);   // 3 2 1(2)
    policy.touch(3);   // 2 1(2) 3(2)
    policy.touch(2);   // 1(2) 3(2) 2(2)
    policy.touch(3);   // 1(2) 2(2) 3(3)
    std::vector<std::pair<std::uint64_t, int>> order(policy.frequency_list().begin(), policy.frequency_list().end());
    const std::vector<std::pair<std::uint64_t, int>> expected = {{2, 1}, {2, 2}, {3, 3}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(policy.replacement_candidate(), 1);

    // A copy is independent and keeps the order.
    caches::LFUCachePolicy<int> copy(policy);
    copy.erase(1);
    EXPECT_EQ(copy.replacement_candidate(), 2);
    copy.touch(2);  // 3(3) 2(3)
    EXPECT_EQ(copy.replacement_candidate(), 3);
    EXPECT_EQ(policy.replacement_candidate(), 1);
}

TEST(CellCacheTest, GetMissingThrowsAndValuesOutliveEviction)
{
    IntCache cache(1);
    try {
        cache.get(7);
        FAIL() << "no exception";
    } catch (const std::range_error& e) {
        EXPECT_STREQ(e.what(), "No such element in the cache");
    }
    cache.put(1, value(10));
    std::shared_ptr<int> held = cache.get(1);
    cache.put(2, value(20));
    EXPECT_FALSE(cache.cached(1));
    ASSERT_TRUE(held);
    EXPECT_EQ(*held, 10);
    cache.remove(2);
    EXPECT_EQ(cache.size(), 0u);
}

TEST(CellCacheTest, CapacityZeroIsUnlimited)
{
    IntCache cache(0);
    for (int i = 0; i < 1000; ++i)
        cache.put(i, value(i));
    EXPECT_EQ(cache.size(), 1000u);
    EXPECT_EQ(*cache.get(0), 0);
}

TEST(CellCacheTest, DestructorCallsEraseCallbackForEveryEntry)
{
    int erased = 0;
    {
        IntCache cache(5, {}, [&](const int&, const std::shared_ptr<int>&) { ++erased; });
        run(cache, "+1+2+3");
    }
    EXPECT_EQ(erased, 3);
}

TEST(CellCacheTest, ClearCallsEraseCallbackAndEmptiesThePolicy)
{
    std::vector<int> erased;
    IntCache cache(2, {}, [&](const int& k, const std::shared_ptr<int>&) { erased.push_back(k); });
    run(cache, "+1g1+2");
    cache.clear();
    std::sort(erased.begin(), erased.end());
    EXPECT_EQ(erased, (std::vector<int>{1, 2}));
    EXPECT_EQ(cache.size(), 0u);
    // Counts start afresh: the new key used once is evicted before the one used twice.
    erased.clear();
    run(cache, "+3+1g1+4");
    EXPECT_EQ(erased, (std::vector<int>{3}));
}

TEST(CellCacheTest, StringKeys)
{
    caches::Cache<std::string, std::shared_ptr<int>> cache(2);
    cache.put("pano_a", value(1));
    cache.put("pano_b", value(2));
    cache.get("pano_a");
    cache.put("pano_c", value(3));
    EXPECT_TRUE(cache.cached("pano_a"));
    EXPECT_FALSE(cache.cached("pano_b"));
}

TEST(CellCacheTest, ConcurrentUseKeepsCapacityAndConsistency)
{
    IntCache cache(16);
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            unsigned state = 12345u + t;
            for (int i = 0; i < 20000; ++i) {
                state = state * 1103515245u + 12345u;
                const int key = static_cast<int>((state >> 16) % 64);
                if (cache.cached(key)) {
                    try {
                        if (*cache.get(key) != key)
                            ++bad;
                    } catch (const std::range_error&) {
                        // evicted in between: allowed
                    }
                } else {
                    cache.put(key, value(key));
                }
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_LE(cache.size(), 16u);
}
