/*
 * Checks that a region graph survives the trip through its binary file and that colouring and
 * labelling give exact results. File tests build small graphs by hand, save them into a scratch
 * folder, and load them into another graph, sometimes after editing the raw bytes. Their
 * arithmetic rests on one layout: a 12-byte head, node records of 65 bytes plus 8 per point, an
 * 8-byte edge count, 24-byte edge records and an optional 24-byte stamp. A change of format must
 * change those sums too. The last two tests work on graphs in memory only.
 */
#include "PointCloud/VSARegionGraph.h"

#include "PointCloud/PointData.h"
#include "PointCloud/tests/ToolsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Xol {
namespace {

namespace fs = std::filesystem;

class RegionGraphFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and test name keep folders apart when tests run side by side, since fixed
        // file names are used inside.
        dir = fs::temp_directory_path() / ("xol_graph_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const char* name) const { return (dir / name).string(); }

    static std::shared_ptr<VSASplatRegion> region(double x, std::vector<std::uint64_t> points, bool merged = false)
    {
        auto r = std::make_shared<VSASplatRegion>();
        r->centroid = Vec3d(x, 2.0, 3.0);
        r->normal = Vec3d(0.0, 0.0, 1.0);
        // The seed must be read before the next statement: after the move the list can no longer
        // be asked for its front point.
        r->seed = points.empty() ? VSASplatRegion::kNoSeed : points.front();
        r->points = std::move(points);
        r->merged = merged;
        return r;
    }

    static void write_bytes(const std::string& file, const std::string& bytes)
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    static std::string read_bytes(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
};

TEST_F(RegionGraphFile, RoundTripKeepsEveryStoredFieldAndHasTheDocumentedSize)
{
    VSARegionGraph g;
    g.add_node(region(1.0, {0, 4, 5}, true));
    g.add_node(region(-7.5, {1, 2}));
    VSASplatEdge e(0, 1, 17);
    ASSERT_EQ(g.add_edge(e), 0u);
    ASSERT_TRUE(g.save(path("a.graph")));
    // Head 12, nodes 65 + 24 = 89 and 65 + 16 = 81, edge count 8 and one edge of 24 make 214
    // bytes. No stamp is passed, so none is counted.
    EXPECT_EQ(fs::file_size(path("a.graph")), 4u + 8 + (65 + 8 * 3) + (65 + 8 * 2) + 8 + 24);
    EXPECT_FALSE(fs::exists(path("a.graph.saving")));

    VSARegionGraph back;
    ASSERT_TRUE(back.load(path("a.graph")));
    ASSERT_EQ(back.nodes.size(), 2u);
    ASSERT_EQ(back.edges.size(), 1u);
    EXPECT_EQ(back.nodes[0]->centroid, Vec3d(1.0, 2.0, 3.0));
    EXPECT_EQ(back.nodes[1]->centroid, Vec3d(-7.5, 2.0, 3.0));
    EXPECT_EQ(back.nodes[0]->normal, Vec3d(0.0, 0.0, 1.0));
    EXPECT_EQ(back.nodes[0]->points, (std::vector<std::uint64_t>{0, 4, 5}));
    EXPECT_EQ(back.nodes[1]->seed, 1u);
    EXPECT_TRUE(back.nodes[0]->merged);
    EXPECT_FALSE(back.nodes[1]->merged);
    EXPECT_EQ(back.edges[0].count, 17u);
    // The edge was built as (0, 1), yet first() gives 1: the larger index comes first, as in the
    // message for a repeated edge.
    EXPECT_EQ(back.edges[0].first(), 1u);
    EXPECT_EQ(back.nodes[0]->edges, std::set<std::uint64_t>{0});
    EXPECT_EQ(back.nodes[1]->edges, std::set<std::uint64_t>{0});
}

// The points stamp at the end of a graph file: read back when asked for, absent from older
// files (and from files that end in other bytes), and no obstacle to a reader that stops after
// the edges. The stamp of a cloud changes with its count and with any position.
TEST_F(RegionGraphFile, PointsStampFollowsTheEdgesAndNamesTheCloud)
{
    PointData cloud;
    cloud.resize(4);
    cloud.request_points();
    for (size_t i = 0; i < 4; ++i) (*cloud.points())[i] = Vec3f(float(i), 1.0f, 2.0f);
    const RegionGraphPointsStamp stamp = points_stamp(cloud);
    EXPECT_EQ(stamp.point_count, 4u);

    VSARegionGraph g;
    g.add_node(region(1.0, {0, 1, 2, 3}));
    ASSERT_TRUE(g.save(path("stamped.graph"), &stamp));
    ASSERT_TRUE(g.save(path("plain.graph")));
    EXPECT_EQ(fs::file_size(path("stamped.graph")), fs::file_size(path("plain.graph")) + 24);
    // As long as a stamp but with other content, so the loader cannot tell a stamp from foreign
    // bytes by the file size alone.
    write_bytes(path("other.graph"), read_bytes(path("plain.graph")) + std::string(24, 'x'));

    struct Case
    {
        const char* file;
        bool has_stamp;
    };
    for (const Case& c : {Case{"stamped.graph", true}, Case{"plain.graph", false}, Case{"other.graph", false}}) {
        SCOPED_TRACE(c.file);
        VSARegionGraph back;
        // Starts out engaged, so the two files without a stamp pass only if load() resets it.
        std::optional<RegionGraphPointsStamp> read = RegionGraphPointsStamp{};
        ASSERT_TRUE(back.load(path(c.file), &read));
        EXPECT_EQ(back.nodes.size(), 1u);
        EXPECT_EQ(read.has_value(), c.has_stamp);
        if (c.has_stamp) EXPECT_EQ(*read, stamp);
        ASSERT_TRUE(back.load(path(c.file)));
    }

    PointData moved;
    moved = cloud;
    (*moved.points())[2][1] = 1.5f;
    EXPECT_EQ(points_stamp(moved).point_count, 4u);
    EXPECT_NE(points_stamp(moved).fingerprint, stamp.fingerprint);
    cloud.resize(3);
    EXPECT_NE(points_stamp(cloud), stamp);
}

TEST_F(RegionGraphFile, EmptyGraphIsTwentyBytesAndColoursToNothing)
{
    VSARegionGraph g;
    ASSERT_TRUE(g.save(path("e.graph")));
    EXPECT_EQ(fs::file_size(path("e.graph")), 20u);
    VSARegionGraph back;
    // A leftover node shows whether load() replaces the old content or adds to it.
    back.add_node(region(0.0, {}));
    ASSERT_TRUE(back.load(path("e.graph")));
    EXPECT_TRUE(back.nodes.empty());
    // Both outputs start with stale values, so get_node_colors() has to clear them even when there
    // is no node to colour.
    std::vector<int> colors{5};
    std::uint64_t k = 9;
    back.get_node_colors(colors, k);
    EXPECT_TRUE(colors.empty());
    EXPECT_EQ(k, 0u);
}

TEST_F(RegionGraphFile, RepeatedEdgeIsSkippedWithItsMessage)
{
    VSARegionGraph g;
    g.add_node(region(0.0, {0}));
    g.add_node(region(1.0, {1}));
    g.add_edge(VSASplatEdge(1, 0, 3));
    // Pushing into the list directly bypasses add_edge(), so both records reach the file.
    g.edges.push_back(VSASplatEdge(0, 1, 4));  // a second record of the same pair
    ASSERT_TRUE(g.save(path("d.graph")));
    VSARegionGraph back;
    ::testing::internal::CaptureStderr();
    // A duplicate is no load error: the first record stays with its count of 3, and the reversed
    // pair (0, 1) counts as the same edge.
    EXPECT_TRUE(back.load(path("d.graph")));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Edge 1 0 existing. Not added."), std::string::npos) << err;
    ASSERT_EQ(back.edges.size(), 1u);
    EXPECT_EQ(back.edges[0].count, 3u);
}

TEST_F(RegionGraphFile, BadFilesAreRefused)
{
    VSARegionGraph g;
    g.add_node(region(0.0, {0, 1}));
    g.add_node(region(1.0, {2}));
    g.add_edge(VSASplatEdge(0, 1, 2));
    ASSERT_TRUE(g.save(path("ok.graph")));
    const std::string good = read_bytes(path("ok.graph"));

    struct Case
    {
        const char* name;
        std::string bytes;
        const char* message;
        // Nodes kept after the refusal: 2 when the fault lies in the edge part, since the nodes
        // were read by then, and 0 when it comes earlier.
        size_t nodesLeft;
    };
    std::string type2 = good;
    type2[0] = 2;
    std::string badNode = good;
    // edge record's node a (first field after the edge count) -> 7
    const size_t edgeStart = good.size() - 24;
    badNode[edgeStart] = 7;
    // Cuts after byte 69, just before the first node's 8-byte point count, and puts 2^40 in its
    // place. That many points would need 8 TiB, so the load has to fail on this node.
    std::string hugeCount = good.substr(0, 12 + 56 + 1);
    const std::uint64_t huge = 1ull << 40;
    hugeCount.append(reinterpret_cast<const char*>(&huge), 8);
    const std::vector<Case> cases = {
        {"type 2", type2, "VSARegionGraphT::load() unknown file_type: 2", 0},
        {"edge cut short", good.substr(0, good.size() - 5), "VSARegionGraphT::load() failed to write edge: 0", 2},
        {"node index beyond N", badNode, "names a missing node", 2},
        {"point count beyond file", hugeCount, "failed to read node: 0", 0},
        {"missing file", std::string(), "VSARegionGraphT::load() unable to open: ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path("bad.graph");
        // The rows share one file name. Removing it first lets the row with empty bytes, which
        // writes nothing, meet a path that does not exist.
        fs::remove(file);
        if (!c.bytes.empty()) write_bytes(file, c.bytes);
        VSARegionGraph back;
        ToolsTest::LogLines log;
        EXPECT_FALSE(back.load(file));
        EXPECT_TRUE(log.contains_part(c.message));
        EXPECT_EQ(back.nodes.size(), c.nodesLeft);
        EXPECT_TRUE(back.edges.empty());
    }
}

TEST_F(RegionGraphFile, FailedSaveKeepsTheOldFile)
{
    VSARegionGraph g;
    g.add_node(region(0.0, {0}));
    ASSERT_TRUE(g.save(path("keep.graph")));
    const std::string before = read_bytes(path("keep.graph"));
    // Node 0 can be written and node 1 cannot, so the save fails part way through; the old bytes
    // must survive that too, not only a failure to open.
    g.nodes.push_back(nullptr);  // a node that cannot be written
    ToolsTest::LogLines log;
    EXPECT_FALSE(g.save(path("keep.graph")));
    EXPECT_TRUE(log.contains_part("failed to write node: 1"));
    EXPECT_EQ(read_bytes(path("keep.graph")), before);
    EXPECT_FALSE(g.save(path("no/such/folder/x.graph")));
    EXPECT_TRUE(log.contains_part("VSARegionGraphT::save() unable to open: "));
}

TEST(RegionGraphColours, GreedyClassesTable)
{
    struct Case
    {
        const char* name;
        int nodes;
        std::vector<std::pair<int, int>> edges;
        std::vector<int> colors;
        std::uint64_t classes;
    };
    // The expected colours follow from taking nodes in index order and giving each the smallest
    // colour no lower-numbered neighbour has. In the square with diagonal, node 2 touches 0 and 1
    // and gets 2, while node 3 touches 0 and 2 and gets 1 again: three classes.
    const std::vector<Case> cases = {
        {"single", 1, {}, {0}, 1},
        {"isolated pair", 2, {}, {0, 0}, 1},
        {"chain of three", 3, {{0, 1}, {1, 2}}, {0, 1, 0}, 2},
        {"triangle", 3, {{0, 1}, {1, 2}, {0, 2}}, {0, 1, 2}, 3},
        {"star", 4, {{0, 1}, {0, 2}, {0, 3}}, {0, 1, 1, 1}, 2},
        {"square with diagonal", 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}}, {0, 1, 2, 1}, 3},
        {"K4", 4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}, {0, 1, 2, 3}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VSARegionGraph g;
        for (int i = 0; i < c.nodes; ++i) g.add_node(std::make_shared<VSASplatRegion>());
        for (auto [a, b] : c.edges) g.add_edge(VSASplatEdge(a, b));
        std::vector<int> colors;
        std::uint64_t k = 0;
        ::testing::internal::CaptureStdout();
        g.get_node_colors(colors, k);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(colors, c.colors);
        EXPECT_EQ(k, c.classes);
        EXPECT_NE(out.find("get_node_colors\n\tused colors              : " + std::to_string(c.classes) +
                           "\n\tneighbors with same color: 0\n"),
                  std::string::npos)
            << out;
    }
}

TEST(RegionGraphLabels, AssignAndCount)
{
    PointData cloud;
    cloud.resize(5);
    VSARegionGraph g;
    auto a = std::make_shared<VSASplatRegion>();
    // Index 99 lies past the 5 points: assign_labels() has to skip it, and region 0 is counted
    // with 2 points though it lists 3.
    a->points = {0, 2, 99};
    auto b = std::make_shared<VSASplatRegion>();
    b->points = {3};
    g.add_node(a);
    g.add_node(b);
    g.assign_labels(cloud);
    EXPECT_EQ(*cloud.labels(), (std::vector<int>{0, -1, 0, 1, -1}));
    std::vector<std::uint64_t> counts;
    EXPECT_TRUE(g.count_region_points(cloud, counts));
    EXPECT_EQ(counts, (std::vector<std::uint64_t>{2, 1}));
    (*cloud.labels())[1] = 2;
    // With two regions the region labels are 0 and 1; a label of 2 names no region and makes the
    // count fail.
    EXPECT_FALSE(g.count_region_points(cloud, counts));
}

}  // namespace
}  // namespace Xol
