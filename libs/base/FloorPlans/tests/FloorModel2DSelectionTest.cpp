// Picking on the two-room plan's merged model: which items each layer offers, and which item
// a point picks.

#include "FloorPlanDrawingFixture.h"

#include "FloorPlans/FPMergedModel.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorModel2DSelection.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace Xol {
namespace {

struct SelectionTestPlan {
    std::shared_ptr<FloorModel2D> model = floor_drawing_two_rooms();
    FPMergedModel merged;
    SelectionTestPlan() { model->build_merged_model(merged); }

    int vertex_at(double x, double y) const
    {
        for (auto vh : merged.vertices())
            if (merged.vertex_link(vh).area == -1 && (merged.point(vh) - Vec3d(x, y, 0)).norm() < 1e-9)
                return vh.idx();
        return -1;
    }
    int edge_between(double x0, double y0, double x1, double y1) const
    {
        const int a = vertex_at(x0, y0), b = vertex_at(x1, y1);
        if (a < 0 || b < 0)
            return -1;
        return merged.edge_handle(merged.find_halfedge(OpenMesh::VertexHandle(a), OpenMesh::VertexHandle(b))).idx();
    }
};

TEST(FloorModel2DSelection, PointsPickTheNearestItemWithinReach)
{
    SelectionTestPlan plan;
    FloorModel2DSelection selection(&plan.merged);
    selection.select(*plan.model, FloorModel2DSelection::Layout, 3);
    for (const int v : selection.vertex_ids())
        EXPECT_EQ(plan.merged.vertex_link(OpenMesh::VertexHandle(v)).area, -1);
    // Element outlines only: no fan edge of a room's centre is offered.
    const int centre = plan.vertex_at(2, 1.5);
    ASSERT_GE(centre, 0);
    for (const int e : selection.edge_ids()) {
        const auto eh = plan.merged.edge_handle(e);
        EXPECT_NE(plan.merged.to_vertex_handle(plan.merged.halfedge_handle(eh, 0)).idx(), centre);
        EXPECT_NE(plan.merged.to_vertex_handle(plan.merged.halfedge_handle(eh, 1)).idx(), centre);
    }
    const int windowSill = plan.edge_between(1, 0, 2.5, 0);
    const int windowCorner = plan.vertex_at(1, 0);
    ASSERT_GE(windowSill, 0);
    ASSERT_GE(windowCorner, 0);

    struct Case {
        Vec2d point;
        int vertex, edge;
        double distance;
    };
    const Case cases[] = {
        {{1.75, 0.25}, -1, windowSill, 0.25},  // over the middle of the edge
        {{1.05, 0.05}, windowCorner, -1, std::sqrt(0.005)},  // near its end the vertex wins
        {{1.75, 0.35}, -1, -1, FloorModel2DSelection::kNothing},  // out of reach
    };
    for (const Case& c : cases) {
        int vertex = 7, edge = 7;
        EXPECT_NEAR(selection.closestItem(c.point, vertex, edge), c.distance, 1e-9) << c.point;
        EXPECT_EQ(vertex, c.vertex) << c.point;
        EXPECT_EQ(edge, c.edge) << c.point;
    }

    // Vertices only: no edge tree, the edge never picked.
    selection.select(*plan.model, FloorModel2DSelection::Layout, FloorModel2DSelection::Vertices);
    EXPECT_EQ(selection.edge_tree(), nullptr);
    EXPECT_TRUE(selection.edge_ids().empty());
    int vertex = -1, edge = -1;
    EXPECT_EQ(selection.closestItem({1.75, 0.25}, vertex, edge), FloorModel2DSelection::kNothing);
    EXPECT_EQ(vertex, -1);
    EXPECT_EQ(edge, -1);

    // Hidden vertices are never offered.
    plan.merged.request_vertex_status();
    plan.merged.status(OpenMesh::VertexHandle(windowCorner)).set_hidden(true);
    selection.select(*plan.model, FloorModel2DSelection::Layout, 3);
    EXPECT_EQ(std::count(selection.vertex_ids().begin(), selection.vertex_ids().end(), windowCorner), 0);
    selection.closestItem({1.05, 0.05}, vertex, edge);
    EXPECT_NE(vertex, windowCorner);
}

TEST(FloorModel2DSelection, SectionLayersOfferTheirItemsAndOutlines)
{
    SelectionTestPlan plan;
    FloorModel2DSelection selection(&plan.merged);
    // Nothing selected yet: nothing picked.
    int vertex = 0, edge = 0;
    EXPECT_EQ(selection.closestItem({1, 1}, vertex, edge), FloorModel2DSelection::kNothing);
    EXPECT_EQ(vertex, -1);

    selection.select(*plan.model, FloorModel2DSelection::Section0, 3);
    std::set<int> sections;
    for (const int v : selection.vertex_ids())
        sections.insert(plan.merged.vertex_link(OpenMesh::VertexHandle(v)).section);
    for (const int e : selection.edge_ids())
        sections.insert(plan.merged.edge_link(plan.merged.edge_handle(e)).section);
    EXPECT_EQ(sections, std::set<int>{0});
    // Each room's section 0 is a fan: its centre and 8 outline corners, of which only the 8
    // outline edges are offered.
    EXPECT_EQ(selection.vertex_ids().size(), 18u);
    EXPECT_EQ(selection.edge_ids().size(), 16u);

    selection.select(*plan.model, FloorModel2DSelection::Section1 | FloorModel2DSelection::Section2, 3);
    sections.clear();
    for (const int v : selection.vertex_ids())
        sections.insert(plan.merged.vertex_link(OpenMesh::VertexHandle(v)).section);
    EXPECT_EQ(sections, (std::set<int>{1, 2}));
    EXPECT_EQ(selection.edge_ids().size(), 32u);
}

// The finer index answers every query with the item the Part's tree finds, ties included:
// random points, every vertex position (layout and section vertices coincide there) and points
// off the corners (where the two walls of a corner are equally near).
TEST(FloorModel2DSelection, FinerIndexFindsTheTreesItem)
{
    auto model = floor_drawing_grid(7, 7, 120, 4);
    FPMergedModel merged;
    model->build_merged_model(merged);
    FloorModel2DSelection selection(&merged);
    selection.select(*model, 15, 3);
    ASSERT_GT(selection.vertex_ids().size(), 64u * 20);
    std::vector<Vec3d> queries;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(-1.0, 7 * 4.2 + 1.0);
    for (int i = 0; i < 20000; ++i)
        queries.emplace_back(coordinate(random), coordinate(random), 0.0);
    for (const int v : selection.vertex_ids()) {
        const Vec3d p = merged.point(OpenMesh::VertexHandle(v));
        queries.push_back(p);
        queries.push_back(p + Vec3d(-0.05, -0.05, 0));
        queries.push_back(p + Vec3d(0.05, 0.05, 0));
    }
    int mismatches = 0;
    for (const Vec3d& q : queries) {
        const auto* vertex = selection.vertex_tree()->closest_item(q);
        const auto* edge = selection.edge_tree()->closest_item(q);
        ASSERT_TRUE(vertex && edge);
        const int v = selection.nearest_vertex(q), e = selection.nearest_edge(q);
        mismatches += v != vertex->id || e != edge->id;
        EXPECT_EQ(v, vertex->id) << q;
        EXPECT_EQ(e, edge->id) << q;
        if (mismatches > 5)
            break;
    }
    EXPECT_EQ(mismatches, 0);

    // Without the kinds' trees nothing is found.
    selection.select(*model, 0, 3);
    EXPECT_EQ(selection.nearest_vertex(Vec3d(1, 1, 0)), -1);
    EXPECT_EQ(selection.nearest_edge(Vec3d(1, 1, 0)), -1);
}

}  // namespace
}  // namespace Xol
