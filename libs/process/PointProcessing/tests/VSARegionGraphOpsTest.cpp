/*
 * Checks the bookkeeping of the region graph on tiny hand-built graphs, without running any region
 * extraction. Nodes and edges are addressed by their index, and each node also keeps the set of
 * its edge ids. Deleting or merging just sets flags, so indices stay valid until remove_deleted
 * compacts both lists and rewrites the endpoints and edge sets.
 */
#include "PointCloud/VSARegionGraph.h"

#include "PointCloud/PointData.h"

#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Xol {
namespace {

// The regions are default-constructed, with no cloud attached: the tests need just their indices,
// flags, edge sets and point lists.
VSARegionGraph graphWithNodes(std::uint64_t n)
{
    VSARegionGraph g;
    for (std::uint64_t i = 0; i < n; ++i) g.add_node(std::make_shared<VSASplatRegion>());
    return g;
}

// A missing edge gives 0, because find_edge then returns an id that is not below edges.size(). A
// deleted edge still reports its count.
std::uint64_t edgeCount(const VSARegionGraph& g, std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t id = g.find_edge(VSASplatEdge(a, b));
    return id < g.edges.size() ? g.edges[id].count : 0;
}

TEST(RegionGraphOps, FindAndAddEdge)
{
    VSARegionGraph g = graphWithNodes(6);
    EXPECT_EQ(g.add_edge(VSASplatEdge(2, 5)), 0u);
    {
        Xol::Testing::WarningCapture err;
        // The order of the endpoints does not matter: an edge stores the larger index first, hence
        // "5 2" in the warning.
        EXPECT_EQ(g.add_edge(VSASplatEdge(2, 5)), std::numeric_limits<std::uint64_t>::max());
        EXPECT_EQ(err.text(), "Edge 5 2 existing. Not added.\n");
    }
    EXPECT_EQ(g.edges.size(), 1u);
    EXPECT_EQ(g.find_edge(VSASplatEdge(5, 2)), 0u);
    // An endpoint equal to the node count names no node.
    EXPECT_EQ(g.find_edge(VSASplatEdge(6, 2)), 1u);
    // Deleted edges are found like live ones.
    g.edges[0].deleted = true;
    EXPECT_EQ(g.find_edge(VSASplatEdge(2, 5)), 0u);
}

TEST(RegionGraphOps, MergeMovesNeighboursWithoutCounts)
{
    // a = 0, b = 1, c = 2 (adjacent to both), d = 3 (adjacent to b only).
    VSARegionGraph g = graphWithNodes(4);
    g.add_edge(VSASplatEdge(0, 1, 7));
    g.add_edge(VSASplatEdge(0, 2, 5));
    g.add_edge(VSASplatEdge(1, 2, 3));
    g.add_edge(VSASplatEdge(1, 3, 4));
    ASSERT_TRUE(g.merge_nodes(0, 1));
    EXPECT_TRUE(g.nodes[1]->deleted);
    EXPECT_FALSE(g.nodes[0]->deleted);
    // Edge 0 joined the merged pair; edges 2 and 3 hung on the absorbed node 1.
    for (std::uint64_t id : {0u, 2u, 3u}) EXPECT_TRUE(g.edges[id].deleted) << id;
    EXPECT_FALSE(g.edges[1].deleted);
    // Still 5, not 5 + 3: the count of the dropped edge 1-2 is not added.
    EXPECT_EQ(edgeCount(g, 0, 2), 5u);
    ASSERT_EQ(g.edges.size(), 5u);
    // Node 3 was adjacent to node 1 alone, so it gets a new edge to node 0, with count 1 instead
    // of the old 4.
    EXPECT_EQ(g.edges[4].first(), 3u);
    EXPECT_EQ(g.edges[4].second(), 0u);
    EXPECT_EQ(g.edges[4].count, 1u);
    EXPECT_FALSE(g.edges[4].deleted);

    // Now only a deleted edge joins 0 and 1: nothing happens.
    VSARegionGraph h = graphWithNodes(2);
    h.add_edge(VSASplatEdge(0, 1));
    h.edges[0].deleted = true;
    EXPECT_FALSE(h.merge_nodes(0, 1));
    EXPECT_FALSE(h.nodes[1]->deleted);
    EXPECT_FALSE(g.merge_nodes(0, 3 + 10));
}

TEST(RegionGraphOps, RemoveDeletedRenumbersStably)
{
    VSARegionGraph g = graphWithNodes(3);
    g.add_edge(VSASplatEdge(0, 1));
    g.add_edge(VSASplatEdge(0, 2));
    g.add_edge(VSASplatEdge(1, 2));
    EXPECT_EQ(g.remove_deleted(), std::make_pair(0, 0));
    EXPECT_EQ(g.edges.size(), 3u);
    EXPECT_EQ(g.edges[2].first(), 2u);

    auto third = g.nodes[2];
    g.delete_node(1);
    // The pair is removed nodes, then removed edges. Node 1 takes edges 0-1 and 1-2 with it; old
    // node 2 becomes 1, so edge 0-2 survives as edge 0 with endpoints 1 and 0.
    EXPECT_EQ(g.remove_deleted(), std::make_pair(1, 2));
    ASSERT_EQ(g.nodes.size(), 2u);
    EXPECT_EQ(g.nodes[1], third);
    ASSERT_EQ(g.edges.size(), 1u);
    EXPECT_EQ(g.edges[0].first(), 1u);
    EXPECT_EQ(g.edges[0].second(), 0u);
    EXPECT_EQ(g.nodes[0]->edges, (std::set<std::uint64_t>{0}));
    EXPECT_EQ(g.nodes[1]->edges, (std::set<std::uint64_t>{0}));

    g.delete_all_edges();
    EXPECT_EQ(g.remove_deleted(), std::make_pair(0, 1));
    EXPECT_TRUE(g.nodes[0]->edges.empty());
}

TEST(RegionGraphOps, LabelsIncludeDeletedNodesHighestWins)
{
    PointData cloud;
    cloud.resize(4);
    VSARegionGraph g = graphWithNodes(3);
    g.nodes[0]->points = {0, 1};
    g.nodes[1]->points = {1};
    g.nodes[1]->deleted = true;
    g.nodes[2]->points = {2};
    EXPECT_TRUE(g.assign_labels(cloud));
    // Point 1 is in nodes 0 and 1 and gets the higher index, though node 1 is deleted; point 3 is
    // in no node and gets -1.
    EXPECT_EQ(*cloud.labels(), (std::vector<int>{0, 1, 2, -1}));
    // Index 4 equals the cloud's size, one past the last point.
    g.nodes[2]->points.push_back(4);
    EXPECT_FALSE(g.assign_labels(cloud));
}

TEST(RegionGraphOps, PrintListsEdgesAndNodes)
{
    VSARegionGraph g = graphWithNodes(2);
    g.add_edge(VSASplatEdge(0, 1));
    g.nodes[1]->edges.insert(9);  // an edge id out of range
    g.delete_node(0);
    std::ostringstream out;
    g.print(out);
    // Under each node come lines of neighbour / edge id. The unknown edge 9 shows 2, the node
    // count, as its neighbour.
    EXPECT_EQ(out.str(),
              "Edges: \n0: ( 1, 0 ) (deleted)\n"
              "Nodes: \n0 (deleted)\n\u2514- 1 / 0 (deleted)\n"
              "1\n\u2514- 0 / 0 (deleted)\n\u2514- 2 / 9\n");
}

}  // namespace
}  // namespace Xol
