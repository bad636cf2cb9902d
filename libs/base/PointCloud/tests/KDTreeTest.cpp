/*
 * Checks the kd-tree over point clouds by comparing it with answers reached another way: a
 * brute-force scan, std::sort over unsorted matches, an index nanoflann builds itself, and bytes
 * read at fixed offsets. Clouds come from seeded generators, so a failing case can be run again
 * with the same points. The tests mostly build trees through PointData, and work on
 * SplatDataKDTree directly where the index itself is compared. Comparisons are exact, on floats
 * too, so a change in rounding or in the order of equal distances can fail a test. The tests of
 * refused input also read the logged errors, since a failure has to return false, leave no tree
 * and report itself.
 */
#include "PointCloud/PointData.h"
#include "PointCloud/SplatDataKDTree.h"
#include "PointCloud/SplatDataKDTreePacked.h"
#include "Utils/Logger.h"

#include "ToolsTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>

#include <omp.h>

using namespace Xol;
using Xol::ToolsTest::LogLines;

namespace {

// With duplicates set, every third point after the first copies the one at half its index. Point 3
// copies point 1 and point 6 copies point 3, so chains of copies give groups of more than two
// equal points. The source index is always smaller than i and therefore already filled.
PointData random_cloud(size_t n, unsigned seed, float extent = 10.0f, bool duplicates = false)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-extent, extent);
    PointData c;
    c.request_points();
    c.resize(n);
    for (size_t i = 0; i < n; ++i) {
        if (duplicates && i > 0 && i % 3 == 0)
            (*c.points())[i] = (*c.points())[i / 2];
        else
            (*c.points())[i] = Vec3f(u(rng), u(rng), u(rng));
    }
    return c;
}

// Squared distance as the tree computes it.
float dist2(const Vec3f& a, const Vec3f& b)
{
    // Summing in float and in axis order matters: callers compare the result with the tree's
    // distances by ASSERT_EQ, and a double sum or another order could round differently.
    float s = 0;
    for (int d = 0; d < 3; ++d) {
        const float t = a[d] - b[d];
        s += t * t;
    }
    return s;
}

// Requires identical indices and distances, ties included, so both trees must visit points in the
// same order. The radius argument is a squared distance: 4.0f reaches points closer than 2. A
// failed ASSERT leaves only this helper, and the calling test goes on.
void expect_same_answers(const SplatDataKDTree& a, const SplatDataKDTree& b, const std::vector<Vec3f>& queries)
{
    std::vector<size_t> ia, ib;
    std::vector<float> da, db;
    std::vector<SplatDataKDTree::Match> ra, rb;
    for (const Vec3f& q : queries) {
        a.knn_search(q, 7, ia, da);
        b.knn_search(q, 7, ib, db);
        ASSERT_EQ(ia, ib);
        ASSERT_EQ(da, db);
        a.radius_search(q, 4.0f, ra);
        b.radius_search(q, 4.0f, rb);
        ASSERT_EQ(ra, rb);
    }
}

}  // namespace

// Distances are matched by rank against a sorted scan of the whole cloud, and the radius matches
// are compared as a set of indices.
TEST(KDTreeTest, SearchesMatchBruteForce)
{
    struct Case
    {
        size_t n;
        size_t leaf;
        bool duplicates;
    };
    // The small clouds cover a single point and leaves of one point; the duplicated ones put equal
    // distances into the results.
    const Case cases[] = {{1, 10, false}, {2, 1, false}, {17, 1, false}, {500, 10, true}, {3000, 10, false},
                          {3000, 64, true}};
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> u(-12.0f, 12.0f);
    for (const Case& k : cases) {
        PointData c = random_cloud(k.n, unsigned(k.n), 10.0f, k.duplicates);
        c.build_kdtree(k.leaf);
        ASSERT_TRUE(c.has_kdtree());
        const SplatDataKDTree& tree = *c.kdtree();
        const auto& pts = *c.points();
        for (int qi = 0; qi < 60; ++qi) {
            // Odd rounds query a point of the cloud, where the nearest distance is zero. Even
            // rounds draw from a box of 12 around a cloud of extent 10, so some queries lie
            // outside the bounding box.
            const Vec3f q = qi % 2 ? pts[rng() % pts.size()] : Vec3f(u(rng), u(rng), u(rng));
            std::vector<float> all(pts.size());
            for (size_t i = 0; i < pts.size(); ++i)
                all[i] = dist2(q, pts[i]);

            // k nearest: the same distances as the sorted brute force, indices consistent.
            for (size_t kk : {size_t(1), size_t(16), k.n + 5}) {
                std::vector<size_t> idx;
                std::vector<float> d2;
                const size_t found = tree.knn_search(q, kk, idx, d2);
                // The last k asks for more than there is: with n = 1 it is 6, and one match must
                // come back.
                ASSERT_EQ(found, std::min(kk, k.n));
                std::vector<float> sorted = all;
                std::sort(sorted.begin(), sorted.end());
                for (size_t j = 0; j < found; ++j) {
                    // Ranks are compared by distance and not by index, because equally distant
                    // points may come in either order. The next check then ties each returned
                    // index to its own distance.
                    ASSERT_EQ(d2[j], sorted[j]) << "n " << k.n << " k " << kk << " j " << j;
                    ASSERT_EQ(d2[j], all[idx[j]]);
                }
            }

            // Radius: exactly the points closer than the radius, nearest first.
            const float r2 = 9.0f;
            std::vector<SplatDataKDTree::Match> res;
            tree.radius_search(q, r2, res);
            // Both lists end up in ascending index order, so the comparison ignores the order of
            // ties but still catches a missing, extra or repeated index. The limit is strict: a
            // point at squared distance exactly 9 is left out.
            std::vector<size_t> got, want;
            for (size_t j = 0; j < res.size(); ++j) {
                got.push_back(res[j].first);
                ASSERT_EQ(res[j].second, all[res[j].first]);
                if (j > 0)
                    ASSERT_LE(res[j - 1].second, res[j].second);
            }
            for (size_t i = 0; i < pts.size(); ++i)
                if (all[i] < r2)
                    want.push_back(i);
            std::sort(got.begin(), got.end());
            ASSERT_EQ(got, want);
        }
    }
}

// The sorted radius search puts the matches in exactly the order std::sort gives the unsorted
// matches by distance, also at equal distances (a grid, repeated points) and in crowded
// neighbourhoods.
TEST(KDTreeTest, SortedRadiusSearchOrdersLikeStdSort)
{
    PointData grid;
    grid.request_points();
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
            for (int z = 0; z < 3; ++z)
                grid.points()->push_back(Vec3f(0.1f * x, 0.1f * y, 0.1f * z));
    // The 1200 grid points were pushed straight into the array, so the cloud is resized to the
    // array's own length before the build.
    grid.resize(grid.points()->size());
    PointData spread = random_cloud(5000, 11, 1.0f);
    PointData repeated = random_cloud(3000, 12, 1.0f, true);
    for (PointData* cloud : {&grid, &spread, &repeated}) {
        cloud->build_kdtree(10);
        SplatDataKDTree& tree = *cloud->kdtree();
        const auto& pts = *cloud->points();
        for (size_t qi = 0; qi < pts.size(); qi += 37) {
            // The radii are squared. 0.0004f reaches 0.02, less than the grid spacing of 0.1, so a
            // grid query finds just its own point; 1e30f takes in the whole cloud.
            for (const float r2 : {0.0004f, 0.05f, 0.3f, 1e30f}) {
                std::vector<SplatDataKDTree::Match> sorted, raw;
                tree.sorted_results = true;
                tree.radius_search(pts[qi], r2, sorted);
                tree.sorted_results = false;
                tree.radius_search(pts[qi], r2, raw);
                // The comparator sees distances alone and std::sort is not stable, so where ties
                // land depends on the input order and the algorithm. The comparison covers indices
                // as well, so switching the search to a different sort could fail here even with
                // correct distances.
                std::sort(raw.begin(), raw.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
                ASSERT_EQ(sorted, raw) << "query " << qi << " r2 " << r2;
            }
        }
        // The flag lives on the tree and was last set to false by the loop, so it is put back.
        tree.sorted_results = true;
    }
}

// Pins the byte offsets: point count at 0, dimension at 8, low and high bounds from 12, leaf size
// at 36, index list length at 44, 8-byte indices from 52, then 32-byte node records. Changing one
// of these breaks forms already stored.
TEST(KDTreeTest, ByteFormLayoutAndRoundTrip)
{
    PointData c = random_cloud(2000, 5);
    c.build_kdtree(12);
    ByteVector bytes;
    ASSERT_TRUE(c.serialize_kdtree(bytes));
    ASSERT_GE(bytes.size(), 52u);
    std::uint64_t count = 0, leaf = 0, n = 0;
    std::int32_t dim = 0;
    // Fields are copied out with memcpy because they are packed without padding; the 8-byte leaf
    // size at offset 36, for one, is not aligned.
    std::memcpy(&count, bytes.data(), 8);
    std::memcpy(&dim, bytes.data() + 8, 4);
    std::memcpy(&leaf, bytes.data() + 36, 8);
    std::memcpy(&n, bytes.data() + 44, 8);
    EXPECT_EQ(count, 2000u);
    EXPECT_EQ(dim, 3);
    EXPECT_EQ(leaf, 12u);
    EXPECT_EQ(n, 2000u);
    float lo_x = 0, hi_x = 0;
    std::memcpy(&lo_x, bytes.data() + 12, 4);
    std::memcpy(&hi_x, bytes.data() + 16, 4);
    float min_x = 1e9f, max_x = -1e9f;
    for (const auto& p : *c.points()) {
        min_x = std::min(min_x, p[0]);
        max_x = std::max(max_x, p[0]);
    }
    EXPECT_EQ(lo_x, min_x);
    EXPECT_EQ(hi_x, max_x);
    // What follows the header and the 2000 indices must be whole node records; they begin at 52 +
    // 16000 = 16052.
    const size_t node_bytes = bytes.size() - 52 - 8 * n;
    EXPECT_EQ(node_bytes % 32, 0u);
    // The root is an inner node; child links are 0 or 1; a leaf's range is its first leaf's.
    std::uint64_t c1 = 0, c2 = 0;
    // The two child links sit at bytes 16 and 24 of a record. With 2000 points and leaves of 12
    // the root has to split, so both are set.
    std::memcpy(&c1, bytes.data() + 52 + 8 * n + 16, 8);
    std::memcpy(&c2, bytes.data() + 52 + 8 * n + 24, 8);
    EXPECT_EQ(c1, 1u);
    EXPECT_EQ(c2, 1u);

    // Restored onto the same points: the same answers and the same bytes.
    PointData d = c;
    // gtest allows one stderr capture at a time, so each capture has to be ended by
    // GetCapturedStderr before the next begins.
    testing::internal::CaptureStderr();
    PointData e;
    e = c;
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    ASSERT_TRUE(d.restore_kdtree(bytes));
    ASSERT_TRUE(d.has_kdtree());
    std::vector<Vec3f> queries;
    // The largest index used is 199 * 7 = 1393, inside the 2000 points. The offset moves the
    // queries off the points themselves.
    for (size_t i = 0; i < 200; ++i)
        queries.push_back((*c.points())[i * 7] + Vec3f(0.1f, -0.2f, 0.05f));
    expect_same_answers(*c.kdtree(), *d.kdtree(), queries);
    ByteVector again;
    ASSERT_TRUE(d.serialize_kdtree(again));
    EXPECT_EQ(again, bytes);
    // No bytes were restored into e, so its tree comes from the assignment alone.
    ASSERT_TRUE(e.has_kdtree());
    expect_same_answers(*c.kdtree(), *e.kdtree(), queries);
}

TEST(KDTreeTest, EmptyFormsAndEmptyClouds)
{
    PointData c = random_cloud(10, 1);
    // The buffer starts with old content to show that serializing without a tree clears it.
    ByteVector bytes{1, 2, 3};
    EXPECT_TRUE(c.serialize_kdtree(bytes));  // no kd-tree: true and empty
    EXPECT_TRUE(bytes.empty());

    LogLines log;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c.restore_kdtree(bytes));
    // rfind with position 0 tests for a prefix, so text after the first message does not matter.
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).rfind("Failed to restore KDTree\n", 0), 0u);
    EXPECT_FALSE(c.has_kdtree());

    PointData empty;
    empty.build_kdtree();
    EXPECT_FALSE(empty.has_kdtree());
    // The cloud now has a points array, but one of length zero, and the restore is still refused.
    empty.request_points();
    EXPECT_FALSE(empty.restore_kdtree(bytes));
    // One error is expected from each of the three failing calls, in call order: restore, build,
    // restore.
    const std::vector<std::string> errors = log.texts(-2);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "Failed to restore KDTree");
    EXPECT_EQ(errors[1], "Failed to build kd-tree. number of points: 0");
    EXPECT_EQ(errors[2], "Failed to restore KDTree");
}

// Every case spoils a copy of one valid form in a single way. The restore must return false, log
// exactly one error and leave the cloud without a tree.
TEST(KDTreeTest, TruncatedAndDamagedFormsAreRefused)
{
    PointData c = random_cloud(300, 8);
    c.build_kdtree(4);
    ByteVector good;
    ASSERT_TRUE(c.serialize_kdtree(good));
    const size_t n = 300;
    const size_t nodes_at = 52 + 8 * n;

    auto put64 = [](ByteVector& b, size_t at, std::uint64_t v) { std::memcpy(b.data() + at, &v, 8); };
    auto put32 = [](ByteVector& b, size_t at, std::int32_t v) { std::memcpy(b.data() + at, &v, 4); };
    // Find the first leaf record (both links zero) to damage its range.
    size_t first_leaf = 0;
    // Records are scanned in stored order. In a leaf the first 8 bytes hold the start of its range
    // and the next 8 the end, which the two leaf cases below overwrite.
    for (size_t at = nodes_at; at < good.size(); at += 32) {
        std::uint64_t l1 = 0, l2 = 0;
        std::memcpy(&l1, good.data() + at + 16, 8);
        std::memcpy(&l2, good.data() + at + 24, 8);
        if (!l1 && !l2) {
            first_leaf = at;
            break;
        }
    }
    // Fails both when no leaf was found, as first_leaf is then 0, and when the root itself is a
    // leaf, which would make the split axis and child cases meaningless.
    ASSERT_GT(first_leaf, nodes_at);

    struct Case
    {
        const char* what;
        // Edits the copy in place; some of these capture locals of the test by reference, so they
        // must not outlive it.
        std::function<void(ByteVector&)> spoil;
    };
    // Several values sit just past a limit: index 300 when the last valid one is 299, a leaf end
    // of 301 in a list of 300, axis 3 when axes run from 0 to 2. The huge length makes 8 * n wrap
    // around, so a size check done after multiplying could be fooled. In the leaf gap case the
    // range starts at 1, so entry 0 of the list belongs to no leaf.
    const Case cases[] = {
        {"cut in header", [](ByteVector& b) { b.resize(30); }},
        {"cut in indices", [&](ByteVector& b) { b.resize(52 + 8 * 100); }},
        {"cut in nodes", [&](ByteVector& b) { b.resize(nodes_at + 32 * 3 + 5); }},
        {"last node missing", [](ByteVector& b) { b.resize(b.size() - 32); }},
        {"wrong point count", [&](ByteVector& b) { put64(b, 0, 301); }},
        {"wrong dimension", [&](ByteVector& b) { put32(b, 8, 2); }},
        {"wrong list length", [&](ByteVector& b) { put64(b, 44, 299); }},
        {"huge list length", [&](ByteVector& b) { put64(b, 44, ~std::uint64_t(0)); }},
        {"index out of range", [&](ByteVector& b) { put64(b, 52 + 8 * 10, 300); }},
        {"index twice", [&](ByteVector& b) { std::memcpy(b.data() + 52 + 8, b.data() + 52, 8); }},
        {"bad split axis", [&](ByteVector& b) { put32(b, nodes_at, 3); }},
        {"one child only", [&](ByteVector& b) { put64(b, nodes_at + 24, 0); }},
        {"leaf beyond the list", [&](ByteVector& b) { put64(b, first_leaf + 8, 301); }},
        {"leaf gap", [&](ByteVector& b) { put64(b, first_leaf, 1); }},
    };
    for (const Case& k : cases) {
        ByteVector bad = good;
        k.spoil(bad);
        PointData d = random_cloud(300, 8);
        // The cloud gets a valid tree first, so the later has_kdtree check shows that a refused
        // restore also drops the tree that was there.
        d.build_kdtree();
        // A fresh log for each case keeps the count at exactly one error.
        LogLines log;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(d.restore_kdtree(bad)) << k.what;
        const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        EXPECT_EQ(err.rfind("Failed to restore KDTree\n", 0), 0u) << k.what;
        EXPECT_FALSE(d.has_kdtree()) << k.what;
        const std::vector<std::string> errors = log.texts(-2);
        ASSERT_EQ(errors.size(), 1u) << k.what;
        EXPECT_EQ(errors[0], "Failed to restore KDTree");
    }
    // A form of other points (another count) is refused as well.
    PointData other = random_cloud(299, 8);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(other.restore_kdtree(good));
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());

    // Trailing bytes do not matter; the good form still restores.
    ByteVector longer = good;
    longer.push_back(7);
    PointData d = random_cloud(300, 8);
    EXPECT_TRUE(d.restore_kdtree(longer));
}

// Here the distance limit is plain, not squared, and inclusive: 5.0 is checked against dist2 <=
// 25. That differs from radius_search, which takes a squared, strict limit.
TEST(KDTreeTest, CachedNeighbors)
{
    PointData c = random_cloud(400, 3);
    // A limit of zero still admits the point itself, so every list holds just its own index.
    c.compute_cached_neighbors(1, 0.0);
    EXPECT_FALSE(c.has_kdtree());  // the temporary tree is gone
    ASSERT_TRUE(c.has_cached_neighbors());
    for (size_t i = 0; i < c.size(); ++i) {
        const auto* list = c.cached_neighbors(i);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(*list, std::vector<unsigned int>{unsigned(i)});
    }

    c.build_kdtree();
    // 1000 neighbours is more than the 400 points, so the distance alone limits the lists. The
    // tree built beforehand must survive the call, unlike the temporary one above.
    c.compute_cached_neighbors(1000, 5.0);
    EXPECT_TRUE(c.has_kdtree());
    const auto& pts = *c.points();
    for (size_t i = 0; i < c.size(); i += 37) {
        const auto* list = c.cached_neighbors(i);
        size_t within = 0;
        for (const auto& p : pts)
            within += dist2(p, pts[i]) <= 25.0f ? 1 : 0;
        ASSERT_EQ(list->size(), within);
        // Lists carry no spare capacity, and the point itself comes first because its distance is
        // zero.
        EXPECT_EQ(list->capacity(), list->size());
        EXPECT_EQ((*list)[0], i);
    }
    c.clear_cached_neighbors();
    EXPECT_FALSE(c.has_cached_neighbors());
    EXPECT_EQ(c.cached_neighbors(0), nullptr);

    PointData empty;
    LogLines log;
    // With no points the temporary tree cannot be built, so no cache appears and the build error
    // is the one logged.
    empty.compute_cached_neighbors(4, 1.0);
    EXPECT_FALSE(empty.has_cached_neighbors());
    const std::vector<std::string> errors = log.texts(-2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Failed to build kd-tree. number of points: 0");
}

// A tree holds indices and a bounding box for the positions it was built on, so edits that move,
// remove or add points make it stale. The tree is rebuilt before each further edit, so each check
// concerns that edit alone.
TEST(KDTreeTest, EditsDropTheTree)
{
    PointData c = random_cloud(50, 4);
    c.build_kdtree();
    c.request_normals();  // adding an array keeps the positions in place
    EXPECT_TRUE(c.has_kdtree());
    std::vector<size_t> order(50);
    for (size_t i = 0; i < 50; ++i)
        order[i] = 49 - i;
    c.reorder(order, true);
    EXPECT_FALSE(c.has_kdtree());

    // Removing or replacing the arrays the tree reads drops it.
    c.build_kdtree();
    // Adding normals kept the tree, but removing them drops it.
    c.remove_property(c.normals_handle());
    EXPECT_FALSE(c.has_kdtree());
    c.build_kdtree();
    c.remove_all_properties();
    EXPECT_FALSE(c.has_kdtree());
    c.request_points();
    c.build_kdtree();
    c.append(random_cloud(3, 5), false);
    EXPECT_FALSE(c.has_kdtree());
}

namespace {

// The tree as a flat list: bounding box, index order and the nodes in pre-order.
std::vector<double> tree_fields(const SplatDataKDTree::Index& index)
{
    // Values are stored as doubles, which hold floats and these index sizes exactly, so comparing
    // two lists is an exact comparison of the trees.
    std::vector<double> out;
    for (int d = 0; d < 3; ++d) {
        out.push_back(index.root_bbox[d].low);
        out.push_back(index.root_bbox[d].high);
    }
    for (size_t v : index.vAcc)
        out.push_back(double(v));
    std::vector<const SplatDataKDTree::Node*> stack{index.root_node};
    while (!stack.empty()) {
        const SplatDataKDTree::Node* node = stack.back();
        stack.pop_back();
        // Leaf and split data share storage in nanoflann's node, so the child links must be read
        // first to know which half is valid.
        if (!node->child1 || !node->child2) {
            // A split axis is 0, 1 or 2, so -1 marks a leaf without ambiguity. The last of the
            // four values records a node with just one child, which would otherwise look like a
            // leaf.
            out.push_back(-1.0);
            out.push_back(double(node->node_type.lr.left));
            out.push_back(double(node->node_type.lr.right));
            out.push_back(node->child1 || node->child2 ? 1.0 : 0.0);
            continue;
        }
        out.push_back(double(node->node_type.sub.divfeat));
        out.push_back(node->node_type.sub.divlow);
        out.push_back(node->node_type.sub.divhigh);
        // The second child is pushed first so that the first is popped next, giving pre-order.
        stack.push_back(node->child2);
        stack.push_back(node->child1);
    }
    return out;
}

}  // namespace

// Large clouds build their subtrees side by side; the tree must be nanoflann's own, node for
// node and in the same index order, as later searches and their ties depend on it.
TEST(KDTreeTest, ParallelBuildEqualsPlainBuild)
{
    struct Case
    {
        const char* name;
        size_t points;
        size_t leaf;
        int kind;  // 0 random, 1 with repeated points, 2 flat, 3 few distinct coordinates
    };
    const Case cases[] = {
        {"random", 200000, 10, 0},     {"repeated points", 150000, 10, 1}, {"flat", 120000, 4, 2},
        {"few coordinates", 100000, 10, 3}, {"leaves of one", 70000, 1, 0},    {"just below", 65535, 10, 0},
    };
    // The thread count is an OpenMP setting that outlasts this test, so the old value is kept and
    // put back at the end.
    const int threads_before = omp_get_max_threads();
    omp_set_num_threads(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointData cloud = random_cloud(c.points, 17, 10.0f, c.kind == 1);
        std::vector<Vec3f>& pts = *cloud.points();
        for (size_t i = 0; i < pts.size(); ++i) {
            if (c.kind == 2)
                pts[i][2] = 1.5f;
            // This gives 7 * 5 * 3 = 105 distinct points, so 100000 points hold over 950 copies of
            // each, far more than a leaf of 10. Point 38 becomes (3, 0, 2).
            if (c.kind == 3)
                pts[i] = Vec3f(float(i % 7), float((i / 7) % 5), float(i % 3));
        }
        SplatDataKDTree built(SplatDataAdaptor{cloud.points(), nullptr});
        ASSERT_TRUE(built.build(false, c.leaf));
        // The adaptor is a named local because a nanoflann index keeps a reference to its data
        // source; a temporary would be gone before the index is read.
        const SplatDataAdaptor adaptor{cloud.points(), nullptr};
        const SplatDataKDTree::Index plain(3, adaptor, nanoflann::KDTreeSingleIndexAdaptorParams(c.leaf));
        ASSERT_NE(built.index(), nullptr);
        EXPECT_EQ(built.index()->m_leaf_max_size, plain.m_leaf_max_size);
        EXPECT_EQ(built.index()->m_size, plain.m_size);
        EXPECT_EQ(built.index()->m_size_at_index_build, plain.m_size_at_index_build);
        EXPECT_TRUE(tree_fields(*built.index()) == tree_fields(plain));
    }
    omp_set_num_threads(threads_before);
}

// The packed copy answers every k-nearest search exactly as the tree does, the order of equal
// distances and the bound included, on clouds full of ties: lattices, repeated points, flat
// and few distinct coordinates, leaves of one point; queries on points, between them and
// outside the bounding box.
TEST(KDTreeTest, PackedSearchEqualsTreeSearch)
{
    struct Case
    {
        const char* name;
        size_t points;
        size_t leaf;
        int kind;  // 0 random, 1 with repeated points, 2 lattice, 3 few distinct coordinates, 4 flat
    };
    const Case cases[] = {{"one point", 1, 10, 0},         {"random", 4000, 10, 0},
                          {"repeated points", 3000, 10, 1}, {"lattice", 3375, 10, 2},
                          {"few coordinates", 2000, 10, 3}, {"flat", 3000, 4, 4},
                          {"leaves of one", 1500, 1, 2},    {"large leaves", 3000, 64, 1}};
    const float max = std::numeric_limits<float>::max();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointData cloud = random_cloud(c.points, 23, 7.0f, c.kind == 1);
        std::vector<Vec3f>& pts = *cloud.points();
        for (size_t i = 0; i < pts.size(); ++i) {
            // Point 1000 becomes (10, 6, 4), since 10 + 6 * 15 + 4 * 225 = 1000. 3375 points fill
            // the 15 by 15 by 15 lattice. The points are moved before the build, so the tree sees
            // their final places.
            if (c.kind == 2) pts[i] = Vec3f(float(i % 15), float((i / 15) % 15), float(i / 225));
            if (c.kind == 3) pts[i] = Vec3f(float(i % 7), float((i / 7) % 5), float(i % 3));
            if (c.kind == 4) pts[i][2] = 1.5f;
        }
        cloud.build_kdtree(c.leaf);
        const SplatDataKDTree& tree = *cloud.kdtree();
        const SplatDataKDTreePacked packed(tree);
        ASSERT_TRUE(packed.usable());
        ASSERT_EQ(packed.size(), pts.size());
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(-10.0f, 20.0f);
        std::vector<Vec3f> queries;
        for (size_t i = 0; i < 300; ++i) {
            const Vec3f& p = pts[rng() % pts.size()];
            // Inside the lattice the shifted query has four nearest points, all at squared
            // distance 0.5, so the order of ties is really tested.
            queries.push_back(i % 3 == 0 ? p : i % 3 == 1 ? p + Vec3f(0.5f, 0.0f, 0.5f) : Vec3f(u(rng), u(rng), u(rng)));
        }
        for (const size_t k : {size_t(1), size_t(8), size_t(27)}) {
            // The bound is a squared distance and strict. On a lattice point, 1.0f keeps out the
            // neighbours one step away and leaves the point itself; 0.0f admits nothing, not even
            // a point at distance zero.
            for (const float bound : {max, 2.0f, 1.0f, 0.0f}) {
                std::vector<size_t> want(k);
                std::vector<float> want_d(k);
                std::vector<std::uint32_t> got(k);
                std::vector<float> got_d(k);
                for (const Vec3f& q : queries) {
                    nanoflann::KNNResultSet<float, size_t, size_t> result(k);
                    result.init(want.data(), want_d.data());
                    // nanoflann takes its current worst distance from the last slot, and init
                    // fills that slot with the largest float. The bound must therefore be written
                    // after init, or it would be lost.
                    want_d[k - 1] = bound;
                    tree.index()->findNeighbors(result, q.data(), nanoflann::SearchParams());
                    const size_t found = packed.knn_search(q.data(), k, bound, got.data(), got_d.data());
                    ASSERT_EQ(found, result.size()) << "k " << k << " bound " << bound;
                    // With fewer points than k, or a tight bound, the slots past found hold no
                    // matches, so they are not compared.
                    for (size_t j = 0; j < found; ++j) {
                        ASSERT_EQ(got[j], want[j]) << "k " << k << " bound " << bound << " rank " << j;
                        ASSERT_EQ(got_d[j], want_d[j]);
                    }
                }
            }
        }
    }
    // No tree, no copy.
    PointData none = random_cloud(10, 1);
    const SplatDataKDTree unbuilt(SplatDataAdaptor{none.points(), nullptr});
    EXPECT_FALSE(SplatDataKDTreePacked(unbuilt).usable());
}
