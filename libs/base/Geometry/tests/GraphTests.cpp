/*
 * Exercises a graph that keeps nodes and edges in two arrays and uses the array index as id. Each
 * edge stores its two node ids, and each node keeps the set of its edge ids, so both sides have to
 * change together whenever something is added or removed. Deleting is done in two steps: a flag
 * marks the node or edge, and garbage_collection later compacts the arrays and renumbers the ids
 * on both sides. Ids held by a caller are therefore valid just until the next collection. The byte
 * layout of a stored edge is checked as well.
 */
#include "Geometry/Graph.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Xol;

namespace {

using Graph = GraphT<GraphNodeBase, GraphEdge>;

// The nodes get the ids 0 to nodes - 1, so an edge to node 7 needs at least 8 nodes.
Graph make_graph(size_t nodes) {
    Graph g;
    for (size_t i = 0; i < nodes; ++i) g.add_node(std::make_shared<GraphNodeBase>());
    return g;
}

// A derived edge with a field of its own, as the region and footprint graphs have.
struct WeightedEdge : public GraphEdge {
    // Has to move along with its edge when a collection closes gaps in the array.
    float weight = 0.0f;
    WeightedEdge() = default;
    WeightedEdge(uint64_t a, uint64_t b, float w) : GraphEdge(a, b), weight(w) {}
};

}  // namespace

TEST(Graph, EdgesStoreTheLargerIdFirst) {
    const GraphEdge a(3, 7), b(7, 3);
    EXPECT_EQ(a.first(), 7u);
    EXPECT_EQ(a.second(), 3u);
    EXPECT_TRUE(a.same_nodes(b));
    EXPECT_FALSE(a.deleted);
    EXPECT_EQ(a.other_node(3), 7u);
    EXPECT_EQ(a.other_node(7), 3u);
    // Both ends of a loop are the same node, so the other end of 5 is 5 again.
    EXPECT_EQ(GraphEdge(5, 5).other_node(5), 5u);

    Graph g = make_graph(8);
    EXPECT_EQ(g.add_edge(a), 0u);
    EXPECT_EQ(g.find_edge(b), 0u);
    // add_edge enters the new edge's id at both end nodes; garbage_collection later rewrites these
    // sets.
    EXPECT_EQ(g.nodes[3]->edges, std::set<uint64_t>{0});
    EXPECT_EQ(g.nodes[7]->edges, std::set<uint64_t>{0});
}

TEST(Graph, DuplicateEdgeIsReportedAndNotAdded) {
    Graph g = make_graph(8);
    g.add_edge(GraphEdge(3, 7));
    // The capture has to start before the call, because the message is written to stderr during
    // it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(g.add_edge(GraphEdge(7, 3)), Graph::kInvalidId);
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Edge 7 3 existing. Not added.\n");
    EXPECT_EQ(g.edges.size(), 1u);
    EXPECT_EQ(g.nodes[7]->edges.size(), 1u);
    // The sentinel reads as -1 for callers that keep signed ids.
    EXPECT_EQ(static_cast<int64_t>(Graph::kInvalidId), -1);
}

TEST(Graph, FindEdgeAndMissingNodes) {
    Graph g = make_graph(4);
    g.add_edge(GraphEdge(0, 1));
    g.add_edge(GraphEdge(2, 1));
    // The order of the ids does not matter in a search: the edge added as (2, 1) is found as (1,
    // 2). A miss yields edges.size(), whereas a failed add_edge yields kInvalidId, so the two
    // results need different checks.
    EXPECT_EQ(g.find_edge(GraphEdge(1, 2)), 1u);
    EXPECT_EQ(g.find_edge(GraphEdge(0, 3)), 2u);  // none: the edge count
    EXPECT_EQ(g.find_edge(GraphEdge(4, 0)), 2u);  // node id out of range
    EXPECT_EQ(g.find_edge(GraphEdge(9, 8)), 2u);

    testing::internal::CaptureStderr();
    EXPECT_EQ(g.add_edge(GraphEdge(4, 0)), Graph::kInvalidId);
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Edge 4 0 refers to a missing node. Not added.\n");
    EXPECT_EQ(g.edges.size(), 2u);
}

TEST(Graph, LoopEdgeIsStoredOnce) {
    Graph g = make_graph(6);
    EXPECT_EQ(g.add_edge(GraphEdge(5, 5)), 0u);
    // Both ends register with the same node, but its edge ids form a set, so id 0 appears once.
    EXPECT_EQ(g.nodes[5]->edges, std::set<uint64_t>{0});
    EXPECT_EQ(g.find_edge(GraphEdge(5, 5)), 0u);
}

TEST(Graph, GarbageCollection) {
    Graph g = make_graph(4);
    g.add_edge(GraphEdge(0, 1));
    g.add_edge(GraphEdge(1, 2));
    g.add_edge(GraphEdge(2, 3));
    // The result counts the removed nodes first and the removed edges second. With nothing marked,
    // ids and sets stay as they were.
    EXPECT_EQ(g.garbage_collection(), std::make_pair(0, 0));
    EXPECT_EQ(g.edges.size(), 3u);
    EXPECT_EQ(g.nodes[2]->edges, (std::set<uint64_t>{1, 2}));

    g.edges[1].deleted = true;
    // The edge between 2 and 3 moves from index 2 to 1. Node 2 goes from {1, 2} to {1}, node 3
    // from {2} to {1}, and node 1 loses the removed id.
    EXPECT_EQ(g.garbage_collection(), std::make_pair(0, 1));
    ASSERT_EQ(g.edges.size(), 2u);
    EXPECT_EQ(g.edges[1].first(), 3u);
    EXPECT_EQ(g.edges[1].second(), 2u);
    EXPECT_EQ(g.nodes[2]->edges, std::set<uint64_t>{1});
    EXPECT_EQ(g.nodes[3]->edges, std::set<uint64_t>{1});
    EXPECT_EQ(g.nodes[1]->edges, std::set<uint64_t>{0});
}

TEST(Graph, GarbageCollectionRenumbersNodes) {
    GraphT<GraphNodeBase, WeightedEdge> g;
    for (int i = 0; i < 5; ++i) g.add_node(std::make_shared<GraphNodeBase>());
    g.add_edge(WeightedEdge(0, 4, 1.5f));
    g.add_edge(WeightedEdge(1, 2, 2.5f));  // will touch a removed node
    g.add_edge(WeightedEdge(3, 4, 3.5f));
    // Marking changes no index yet, so edges[1] on the next line still means the edge between 1
    // and 2.
    g.nodes[1]->deleted = true;
    g.edges[1].deleted = true;
    const auto removed = g.garbage_collection();
    EXPECT_EQ(removed, std::make_pair(1, 1));
    ASSERT_EQ(g.nodes.size(), 4u);
    ASSERT_EQ(g.edges.size(), 2u);
    // Old nodes 0, 2, 3, 4 are now 0, 1, 2, 3.
    EXPECT_EQ(g.edges[0].first(), 3u);
    // The edge between 0 and 4 now joins 0 and 3. Renumbering keeps the order of the nodes, so the
    // larger id stays first.
    EXPECT_EQ(g.edges[0].second(), 0u);
    EXPECT_EQ(g.edges[0].weight, 1.5f);
    EXPECT_EQ(g.edges[1].first(), 3u);
    EXPECT_EQ(g.edges[1].second(), 2u);
    EXPECT_EQ(g.edges[1].weight, 3.5f);
    EXPECT_EQ(g.nodes[3]->edges, (std::set<uint64_t>{0, 1}));
    // Index 1 is now the old node 2, whose single edge was removed.
    EXPECT_TRUE(g.nodes[1]->edges.empty());
}

TEST(Graph, LiveEdgeOfARemovedNodeGoesWithIt) {
    Graph g = make_graph(3);
    g.add_edge(GraphEdge(0, 1));
    g.add_edge(GraphEdge(1, 2));
    g.nodes[1]->deleted = true;
    // Neither edge was marked, yet both are counted as removed: an edge cannot outlive one of its
    // end nodes.
    EXPECT_EQ(g.garbage_collection(), std::make_pair(1, 2));
    EXPECT_TRUE(g.edges.empty());
    EXPECT_TRUE(g.nodes[0]->edges.empty());
    EXPECT_TRUE(g.nodes[1]->edges.empty());
}

TEST(Graph, Clear) {
    Graph g = make_graph(3);
    g.add_edge(GraphEdge(0, 1));
    g.clear();
    EXPECT_TRUE(g.nodes.empty());
    EXPECT_TRUE(g.edges.empty());
}

TEST(Graph, EdgeRecordBytes) {
    std::ostringstream out;
    // A record is 16 bytes: two 64-bit ids with the lowest byte first, the larger id leading. The
    // deleted flag is not part of it.
    EXPECT_TRUE(GraphEdge(4, 9).write(out));
    const std::string bytes = out.str();
    // The explicit length is needed because the text contains zero bytes; without it the string
    // would end after the first byte.
    const std::string expected("\x09\0\0\0\0\0\0\0\x04\0\0\0\0\0\0\0", 16);
    EXPECT_EQ(bytes, expected);

    std::istringstream in(bytes);
    GraphEdge e;
    e.deleted = true;
    EXPECT_TRUE(e.read(in));
    EXPECT_EQ(e.first(), 9u);
    EXPECT_EQ(e.second(), 4u);

    // A short read still answers true; the stream tells.
    std::istringstream shortIn(std::string("\x01\x02", 2));
    // Just 2 of the 16 bytes are there. Callers have to test the stream after reading, since the
    // return value does not reveal the failure.
    EXPECT_TRUE(e.read(shortIn));
    EXPECT_TRUE(shortIn.fail());
}

TEST(Graph, NodeCreateCopiesTheBasePart) {
    GraphNodeBase node;
    node.edges = {0, 2};
    node.deleted = true;
    const auto copy = node.create();
    EXPECT_EQ(copy->edges, (std::set<uint64_t>{0, 2}));
    EXPECT_TRUE(copy->deleted);
    std::ostringstream out;
    EXPECT_TRUE(node.write(out));
    // A base node writes no bytes at all, so neither its edge set nor its deleted flag reaches the
    // stream.
    EXPECT_TRUE(out.str().empty());
}
