/*
 * Checks a kd-tree over line segments by comparing its answers with a linear scan, and checks its
 * structure by reading the nodes directly. A filled tree is used in one order: construct it with a
 * depth limit, hand it items, build, then query. Collected items point into the list that items()
 * returns, so they can be compared by address. The last two cases cover a tree built from the
 * boundaries of a map of elements, where an edge index leads back to its element, boundary and
 * vertex.
 */
#include "Geometry/EdgeKDTree.h"
#include "Geometry/KDTree.h"
#include "Geometry/MeshTypes.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <random>
#include <string>
#include <vector>

using namespace Xol;

namespace {

using Edge = KDEdgeT<Vec3d>;
using EdgeTree = KDTreeT<Edge>;

// Brute-force reference: smallest distance, first item on ties.
const Edge* brute_closest(const std::vector<Edge>& items, const Vec3d& q, double& best) {
    best = DBL_MAX;
    const Edge* item = nullptr;
    for (const Edge& e : items) {
        const double d = e.distance(q);
        if (d < best) {
            best = d;
            item = &e;
        }
    }
    return item;
}

int max_depth_of(const EdgeTree::Node* node) {
    // A missing child counts as -1, so a leaf gets 1 + (-1) = 0 and a root with two leaves gets 1;
    // a limit of 0 therefore means the root alone.
    if (!node) return -1;
    return 1 + std::max(max_depth_of(node->lower.get()), max_depth_of(node->upper.get()));
}

std::vector<Edge> random_edges(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> pos(-50.0, 50.0);
    std::uniform_real_distribution<double> off(-2.0, 2.0);
    std::vector<Edge> edges;
    for (size_t i = 0; i < n; ++i) {
        // C++ leaves open in which order the three arguments draw from the generator, so
        // coordinates can differ between compilers; tests compare with a scan of the same items,
        // not with stored numbers.
        const Vec3d a(pos(rng), pos(rng), pos(rng));
        edges.emplace_back(static_cast<int32_t>(i), a, a + Vec3d(off(rng), off(rng), off(rng)));
    }
    return edges;
}

// The element, boundary and vertex shapes the boundary tree reads.
struct FakeVertex {
    Vec3d position;
};
struct FakeBoundary {
    std::vector<FakeVertex> vertices;
};
struct FakeElement {
    std::vector<FakeBoundary> boundaries;
};

FakeBoundary square_boundary(double x0, double z) {
    return {{{{x0, 0, z}}, {{x0 + 1, 0, z}}, {{x0 + 1, 1, z}}, {{x0, 1, z}}}};
}

}  // namespace

TEST(KDEdge, DistanceAndSides) {
    const Edge e(0, Vec3d(0, 0, 0), Vec3d(2, 0, 0));
    EXPECT_DOUBLE_EQ(e.distance(Vec3d(1, 1, 0)), 1.0);   // beside the middle: to the line
    // The nearest point is the end (2, 0, 0), so the offset is (3, 4, 0) and its length 5; the
    // next query does the same at the other end with (-3, 0, 4).
    EXPECT_DOUBLE_EQ(e.distance(Vec3d(5, 4, 0)), 5.0);   // beyond the end: to the end point
    EXPECT_DOUBLE_EQ(e.distance(Vec3d(-3, 0, 4)), 5.0);
    // A segment with equal ends has no direction to project on, so the distance must be that to
    // the point itself, here 2 along z, and not NaN.
    const Edge zero(1, Vec3d(1, 1, 1), Vec3d(1, 1, 1));
    EXPECT_DOUBLE_EQ(zero.distance(Vec3d(1, 1, 3)), 2.0);
    // Both side tests are inclusive: the plane x = 1 cuts the edge and x = 2 only touches its end,
    // yet in both cases the edge belongs to both sides. A split can thus list one edge in two
    // children.
    for (double split : {1.0, 2.0}) {
        EXPECT_TRUE(e.left_of_split(split, 0));
        EXPECT_TRUE(e.right_of_split(split, 0));
    }
    EXPECT_FALSE(e.right_of_split(2.5, 0));
    EXPECT_FALSE(e.left_of_split(-0.5, 0));
    EXPECT_EQ(e.bbox_min(), Vec3d(0, 0, 0));
    EXPECT_EQ(Edge(2, Vec3d(3, -1, 2), Vec3d(1, 4, 0)).bbox_max(), Vec3d(3, 4, 2));

    testing::internal::CaptureStdout();
    Vec3d hit;
    EXPECT_FALSE(e.intersection(Vec3d(0, 0, 0), Vec3d(1, 0, 0), hit));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Calling generic function 'intersection' of KDItemT. Implement derived.\n");
    EXPECT_FALSE(e.is_flagged());
}

TEST(KDTree, EmptyTree) {
    EdgeTree tree(11);
    tree.build();
    EXPECT_EQ(tree.root(), nullptr);
    testing::internal::CaptureStdout();
    double d = 0.0;
    EXPECT_EQ(tree.closest_item(Vec3d(0, 0, 0), &d), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "closestItem: kdtree not available. \n");
    EXPECT_EQ(d, DBL_MAX);
    std::vector<const Edge*> found;
    kd_collect_within_distance(tree, Vec3d(0, 0, 0), 10.0, found);
    EXPECT_TRUE(found.empty());
    const Edge* untouched = nullptr;
    EXPECT_EQ(tree.closest_item_recursive(nullptr, Vec3d(0, 0, 0), untouched), DBL_MAX);
    EXPECT_EQ(untouched, nullptr);
}

TEST(KDTree, SmallTreeIsOneLeaf) {
    EdgeTree tree(11);
    tree.set_items({Edge(0, Vec3d(0, 0, 0), Vec3d(1, 0, 0)), Edge(1, Vec3d(5, 0, 0), Vec3d(6, 0, 0))});
    tree.build();
    ASSERT_NE(tree.root(), nullptr);
    // Two items stay together although x = 3 would separate them; three items, as in the next
    // case, are enough for a split.
    EXPECT_EQ(tree.root()->items.size(), 2u);
    EXPECT_EQ(tree.node_count(), 1);
    EXPECT_EQ(tree.leaf_count(), 1);
    EXPECT_EQ(tree.root()->box_min, Vec3d(0, 0, 0));
    EXPECT_EQ(tree.root()->box_max, Vec3d(6, 0, 0));
}

TEST(KDTree, SplitRules) {
    // Equal extents on x and y: the split goes on x, in the middle of the items' box; the
    // edge touching the plane x = 2 goes to both sides.
    EdgeTree tree(11);
    // The box runs from (0, 0, 0) to (4, 4, 0), so the middle of x is 2. Edge 2 starts at x = 2
    // and is listed twice: three items become two lists of two.
    tree.set_items({Edge(0, Vec3d(0, 0, 0), Vec3d(0, 0, 0)), Edge(1, Vec3d(4, 4, 0), Vec3d(4, 4, 0)),
                    Edge(2, Vec3d(2, 1, 0), Vec3d(3, 1, 0))});
    tree.build();
    const auto* root = tree.root();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->items.empty());
    EXPECT_EQ(root->axis, 0);
    EXPECT_EQ(root->split, 2.0);
    ASSERT_NE(root->lower, nullptr);
    ASSERT_NE(root->upper, nullptr);
    ASSERT_EQ(root->lower->items.size(), 2u);
    ASSERT_EQ(root->upper->items.size(), 2u);
    EXPECT_EQ(root->lower->items[0]->id, 0);
    EXPECT_EQ(root->lower->items[1]->id, 2);
    EXPECT_EQ(root->upper->items[0]->id, 1);
    EXPECT_EQ(root->upper->items[1]->id, 2);
    EXPECT_EQ(root->lower->box_min, Vec3d(0, 0, 0));
    // Child boxes are the parent's box cut at the plane, not shrunk to the items: y still reaches
    // 4 here although the lower items end at y = 1.
    EXPECT_EQ(root->lower->box_max, Vec3d(2, 4, 0));
    EXPECT_EQ(root->upper->box_min, Vec3d(2, 0, 0));
    EXPECT_EQ(root->upper->box_max, Vec3d(4, 4, 0));
    EXPECT_EQ(tree.node_count(), 3);
    EXPECT_EQ(tree.leaf_count(), 2);

    // A query exactly on the plane searches the lower side first: equal distances keep
    // the lower side's item.
    double d = 0.0;
    // Edge 2 is nearest through its end (2, 1, 0) at 1.5; edge 1 is sqrt(4 + 2.25) = 2.5 away and
    // edge 0 about 3.2.
    const Edge* e = tree.closest_item(Vec3d(2, 2.5, 0), &d);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->id, 2);
    EXPECT_DOUBLE_EQ(d, 1.5);
}

TEST(KDTree, DepthLimitAndCoincidentItems) {
    // Many items on one point: no plane separates them, the root stays a leaf.
    std::vector<Edge> same(50, Edge(0, Vec3d(1, 1, 1), Vec3d(1, 1, 1)));
    EdgeTree point(11);
    point.set_items(same);
    point.build();
    EXPECT_EQ(point.leaf_count(), 1);
    EXPECT_EQ(point.root()->items.size(), 50u);

    // Long edges all crossing the middle: the depth limit bounds every path.
    std::vector<Edge> crossing;
    for (int i = 0; i < 200; ++i)
        crossing.emplace_back(i, Vec3d(-10, 0.01 * i, 0), Vec3d(10, 0.01 * i, 0.5));
    for (int limit : {0, 3, 11}) {
        EdgeTree tree(limit);
        tree.set_items(crossing);
        tree.build();
        EXPECT_LE(max_depth_of(tree.root()), limit);
    }
}

// Items that all reach both sides of the middle of the widest axis: the split goes on the
// next axis that separates them, and where none does the node stays a leaf, instead of the
// whole list going into both children down to the depth limit.
TEST(KDTree, SplitsThatSeparateNothingAreNotMade) {
    // Long edges across x, spread over y: x at 0 separates nothing, y does.
    std::vector<Edge> across;
    // The box is 20 wide in x, 1.99 in y and 0.5 in z. The middle of z, 0.25, lies inside each
    // edge's own range too, so y is the one axis left.
    for (int i = 0; i < 200; ++i)
        across.emplace_back(i, Vec3d(-10, 0.01 * i, 0), Vec3d(10, 0.01 * i, 0.5));
    EdgeTree tree(11);
    tree.set_items(across);
    tree.build();
    ASSERT_NE(tree.root(), nullptr);
    EXPECT_EQ(tree.root()->axis, 1);
    // Copying the whole list into both children down to depth 11 would make up to 2048 leaves.
    EXPECT_LE(tree.leaf_count(), 200);
    // Every leaf holds few edges: each split on y halved the list.
    std::vector<const EdgeTree::Node*> stack{tree.root()};
    while (!stack.empty()) {
        const EdgeTree::Node* node = stack.back();
        stack.pop_back();
        EXPECT_LE(node->items.size(), 4u);
        for (const EdgeTree::Node* child : {node->lower.get(), node->upper.get()})
            if (child) stack.push_back(child);
    }
    for (const Vec3d& q : {Vec3d(3, 1.005, 0.25), Vec3d(-9, 0.3, 2), Vec3d(0, 2.5, 0)}) {
        double expected = 0.0, d = 0.0;
        brute_closest(tree.items(), q, expected);
        ASSERT_NE(tree.closest_item(q, &d), nullptr);
        EXPECT_EQ(d, expected);
    }

    // Edges through one point in eight directions of different lengths: no axis separates
    // any two, in any box around that point.
    std::vector<Edge> star;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the signs and the factor makes the lengths differ: i = 0
        // gives (-1, -2, -0.5), i = 7 gives (1.7, 3.4, 0.85). Each edge is symmetric about (3, 4,
        // 5), so the middle plane of the box cuts them all on each axis.
        const Vec3d d = Vec3d(i & 1 ? 1.0 : -1.0, i & 2 ? 2.0 : -2.0, i & 4 ? 0.5 : -0.5) * (1.0 + 0.1 * i);
        star.emplace_back(i, Vec3d(3, 4, 5) - d, Vec3d(3, 4, 5) + d);
    }
    EdgeTree deep(20);
    deep.set_items(star);
    deep.build();
    EXPECT_EQ(deep.node_count(), 1);
    EXPECT_EQ(deep.leaf_count(), 1);
    EXPECT_EQ(deep.root()->items.size(), 8u);
}

TEST(KDTree, ClosestMatchesBruteForce) {
    const std::vector<Edge> items = random_edges(3000, 7);
    EdgeTree tree(11);
    tree.set_items(items);
    tree.build();
    // Makes sure the tree is really split: with few leaves the search would be close to a plain
    // scan and the comparison would show little.
    EXPECT_GT(tree.leaf_count(), 100);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> pos(-60.0, 60.0);
    for (int i = 0; i < 500; ++i) {
        const Vec3d q(pos(rng), pos(rng), pos(rng));
        double expected = 0.0;
        const Edge* ref = brute_closest(tree.items(), q, expected);
        double d = 0.0;
        const Edge* found = tree.closest_item(q, &d);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(d, expected);
        EXPECT_EQ(found->distance(q), ref->distance(q));
    }
}

TEST(KDTree, CollectWithinDistance) {
    const std::vector<Edge> items = random_edges(2000, 3);
    EdgeTree tree(11);
    tree.set_items(items);
    tree.build();
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> pos(-50.0, 50.0);
    for (int i = 0; i < 100; ++i) {
        const Vec3d q(pos(rng), pos(rng), pos(rng));
        const double r = 8.0;
        std::vector<const Edge*> found{nullptr};  // appended after what is there
        kd_collect_within_distance(tree, q, r, found);
        std::vector<const Edge*> expected{nullptr};
        // The vectors are compared element by element, so the collection must return items in list
        // order, each once even if several leaves hold it, and must count a distance of exactly r
        // as inside.
        for (const Edge& e : tree.items())
            if (e.distance(q) <= r) expected.push_back(&e);
        EXPECT_EQ(found, expected);
    }
}

TEST(KDTree, MeshEdgeItems) {
    TriMeshd mesh;
    const auto v0 = mesh.add_vertex(Vec3d(0, 0, 0));
    const auto v1 = mesh.add_vertex(Vec3d(1, 0, 0));
    const auto v2 = mesh.add_vertex(Vec3d(0, 1, 0));
    mesh.add_face(v0, v1, v2);
    KDTreeT<KDMeshEdgeT<TriMeshd>> tree(6);
    std::vector<KDMeshEdgeT<TriMeshd>> items;
    for (const auto eh : mesh.edges()) items.emplace_back(mesh, eh.idx());
    tree.set_items(items);
    tree.build();
    double d = 0.0;
    const auto* e = tree.closest_item(Vec3d(0.6, 0.6, 0), &d);
    ASSERT_NE(e, nullptr);
    // The nearest edge is x + y = 1, and (0.6 + 0.6 - 1) / sqrt(2) = sqrt(0.02), about 0.141; the
    // other two edges are 0.6 away.
    EXPECT_NEAR(d, std::sqrt(0.02), 1e-12);
    const auto eh = mesh.edge_handle(e->id);
    const Vec3d a = mesh.point(mesh.to_vertex_handle(mesh.halfedge_handle(eh, 0)));
    const Vec3d b = mesh.point(mesh.to_vertex_handle(mesh.halfedge_handle(eh, 1)));
    EXPECT_EQ(std::min(a[0], b[0]), 0.0);
    EXPECT_EQ(std::max(a[0], b[0]), 1.0);
    EXPECT_EQ(a[2], 0.0);
}

TEST(SurfaceBoundaryTree, EdgesDescribeElementBoundaryAndVertex) {
    using Tree = SurfaceBoundaryTreeT<FakeElement>;
    Tree::ElementMap map;
    // Inserted as 7, 3, 5 but visited by ascending id: element 3 yields edges 0 to 3, element 5
    // none, and element 7 edges 4 to 7.
    map[7] = std::make_shared<FakeElement>(FakeElement{{square_boundary(10, 0)}});
    map[3] = std::make_shared<FakeElement>(FakeElement{{square_boundary(0, 0)}});
    map[5] = std::make_shared<FakeElement>();  // no boundaries

    Tree tree;
    tree.build_edge_kd_tree(&map);
    ASSERT_EQ(tree.edges().size(), 8u);
    ASSERT_EQ(tree.elements().size(), 3u);
    EXPECT_EQ(tree.source(), &map);
    const auto d0 = tree.edge_segment(0);
    EXPECT_EQ(d0.element_index, 0);
    EXPECT_EQ(d0.element_id, 3);
    const auto d4 = tree.edge_segment(4);
    EXPECT_EQ(d4.element_index, 2);  // element 5 took index 1
    EXPECT_EQ(d4.element_id, 7);
    EXPECT_EQ(d4.boundary_index, 0);
    EXPECT_EQ(d4.vertex_index, 0);
    EXPECT_EQ(tree.edge_segment(3).vertex_index, 3);
    const auto& edge3 = tree.tree()->items()[3];
    EXPECT_EQ(edge3.a, Vec3d(0, 1, 0));
    EXPECT_EQ(edge3.b, Vec3d(0, 0, 0));  // the last edge closes the boundary
    EXPECT_EQ(tree.edge_segment(8).element_id, -1);
    EXPECT_EQ(tree.edge_segment(-1).element_id, -1);

    double d = 0.0;
    const auto* closest = tree.tree()->closest_item(Vec3d(10.5, -0.3, 0), &d);
    ASSERT_NE(closest, nullptr);
    EXPECT_EQ(tree.edge_segment(closest->id).element_id, 7);
    EXPECT_NEAR(d, 0.3, 1e-12);

    // Elements stay alive through the tree.
    std::weak_ptr<FakeElement> weak = map[3];
    // With the map emptied, the tree's own reference is all that keeps the element alive; building
    // from nullptr then releases it along with the edges and the source pointer.
    map.clear();
    EXPECT_FALSE(weak.expired());
    tree.build_edge_kd_tree(nullptr);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(tree.edges().empty());
    EXPECT_TRUE(tree.elements().empty());
    EXPECT_EQ(tree.tree(), nullptr);
    EXPECT_EQ(tree.source(), nullptr);
}

TEST(SurfaceBoundaryTree, SingleVertexAndEmptyCollections) {
    using Tree = SurfaceBoundaryTreeT<FakeElement>;
    Tree::ElementMap map;
    map[1] = std::make_shared<FakeElement>(FakeElement{{FakeBoundary{{{{2, 2, 2}}}}}});
    Tree tree;
    tree.build_edge_kd_tree(&map);
    ASSERT_EQ(tree.edges().size(), 1u);
    // With one vertex the closing edge joins it to itself, giving one edge of zero length rather
    // than none.
    EXPECT_EQ(tree.tree()->items()[0].a, tree.tree()->items()[0].b);

    Tree::ElementMap empty;
    tree.build_edge_kd_tree(&empty);
    EXPECT_TRUE(tree.edges().empty());
    // An empty map differs from nullptr: a tree object exists, but it has no root.
    ASSERT_NE(tree.tree(), nullptr);
    EXPECT_EQ(tree.tree()->root(), nullptr);
}
