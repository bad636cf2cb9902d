#include "Data/SurfaceElement.h"

#include <gtest/gtest.h>

using namespace Xol;

namespace {

SurfaceBoundary square(double x0, double z) {
    return SurfaceBoundary({AttributedPoint({x0, 0, z}), AttributedPoint({x0 + 1, 0, z}),
                            AttributedPoint({x0 + 1, 1, z}), AttributedPoint({x0, 1, z})});
}

}  // namespace

TEST(SurfaceBoundary, StateCounts) {
    SurfaceBoundary b = square(0, 0);
    EXPECT_EQ(b.vertex_value(1), 0u);
    EXPECT_EQ(b.vertex_value(2), 0u);
    b.set_vertex_flag(0, 2, true);
    b.set_vertex_flag(3, 3, true);
    b.set_vertex_flag(9, 3, true);  // past the end: nothing
    EXPECT_EQ(b.vertex_value(1), 1u);
    EXPECT_EQ(b.vertex_value(2), 2u);
    EXPECT_EQ(b.vertex_value(0), 0u);
    EXPECT_TRUE(b.has_state_bits(3, 1));
    EXPECT_FALSE(b.has_state_bits(0, 1));

    const SurfaceBoundary copy = b;  // a copy keeps the states and their counts
    EXPECT_EQ(copy.vertex_value(2), 2u);

    b.set_vertex_flag(3, 2, false);
    EXPECT_EQ(b.vertex_value(2), 1u);
    b.set_vertices(b.vertices);  // own list: vertices kept, states cleared
    EXPECT_EQ(b.vertices.size(), 4u);
    EXPECT_EQ(b.vertex_value(1), 0u);
    EXPECT_EQ(b.vertex_value(2), 0u);
    EXPECT_EQ(SurfaceBoundary().vertex_value(2), 0u);
}

TEST(SurfaceBoundaryTree, BuildsFromSurfaceElements) {
    SurfaceElementMap map;
    auto a = std::make_shared<SurfaceElement>(0x10007);
    a->boundaries.push_back(square(10, 0));
    a->boundaries.push_back(square(10.25, 0));
    auto b = std::make_shared<SurfaceElement>(0x10003);
    b->boundaries.push_back(square(0, 0));
    map[a->id()] = a;
    map[b->id()] = b;

    SurfaceBoundaryTree tree;
    tree.build_edge_kd_tree(&map);
    ASSERT_EQ(tree.edges().size(), 12u);
    EXPECT_EQ(tree.edge_segment(0).element_id, 0x10003);
    EXPECT_EQ(tree.edge_segment(11).element_id, 0x10007);
    EXPECT_EQ(tree.edge_segment(11).element_index, 1);
    EXPECT_EQ(tree.edge_segment(11).boundary_index, 1);
    EXPECT_EQ(tree.edge_segment(11).vertex_index, 3);
    ASSERT_EQ(tree.elements().size(), 2u);
    EXPECT_EQ(tree.elements()[0], b);

    double d = 0.0;
    const auto* edge = tree.tree()->closest_item(Vec3d(0.5, 1.2, 0), &d);
    ASSERT_NE(edge, nullptr);
    const auto desc = tree.edge_segment(edge->id);
    EXPECT_EQ(desc.element_id, 0x10003);
    EXPECT_EQ(desc.vertex_index, 2);  // the edge from vertex 2 to vertex 3
    EXPECT_NEAR(d, 0.2, 1e-12);
}
