// Constraints from the editor's picks: which constraints each selection gives, with their
// weights and vertices, and the wall-thickness tool measured, overridden and solved on the
// two-room plan's 0.2 m inner wall.

#include "FloorPlanDrawingFixture.h"
#include "FloorPlanTestSupport.h"

#include "Data/DataUiScripted.h"
#include "FloorPlans/FPMergedModel.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanPickConstraints.h"
#include "FloorPlans/RectifierConstraints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Xol {
namespace {

using PickTestRect = FloorPlanRectifier;

// One triangle p, q, far away third corner; returns the edge p-q.
int pick_test_segment(FPMergedModel& mesh, const Vec2d& p, const Vec2d& q)
{
    const auto a = mesh.add_vertex(Vec3d(p[0], p[1], 0));
    const auto b = mesh.add_vertex(Vec3d(q[0], q[1], 0));
    const auto c = mesh.add_vertex(Vec3d(p[0] + 10, p[1] + 20, 0));
    mesh.add_face(a, b, c);
    mesh.store_point_positions();
    return mesh.edge_handle(mesh.find_halfedge(a, b)).idx();
}

TEST(FloorPlanPickConstraints, AxesTakeTheNearerAxisAndSkipShortEdges)
{
    struct Case {
        Vec2d from, to;
        double along;  // the expected direction's component along the edge as picked: +1 x, +2 y
    };
    const Case cases[] = {{{0, 0}, {3, 1}, 1}, {{0, 0}, {-1, -4}, 2}, {{0, 0}, {1, 1}, 2}, {{2, 2}, {1, 2.5}, 1}};
    for (const Case& c : cases) {
        FPMergedModel mesh;
        const int e = pick_test_segment(mesh, c.from, c.to);
        const auto list = axes_pick_constraints(mesh, {e});
        ASSERT_EQ(list.size(), 1u);
        const auto* direction = dynamic_cast<const PickTestRect::DirectionConstraint*>(list[0].get());
        ASSERT_TRUE(direction);
        EXPECT_EQ(direction->weight, 1000.0);
        const Vec3d d = mesh.point(OpenMesh::VertexHandle(direction->vh[1])) -
                        mesh.point(OpenMesh::VertexHandle(direction->vh[0]));
        // The constraint's line runs from e.a to e.b and its direction points the same way.
        EXPECT_EQ(direction->vh[0], mesh.to_vertex_handle(OpenMesh::HalfedgeHandle(2 * e)).idx());
        if (c.along == 1) {
            EXPECT_EQ(direction->diry, 0.0);
            EXPECT_GT(direction->dirx * d[0], 0.0);
        } else {
            EXPECT_EQ(direction->dirx, 0.0);
            EXPECT_GT(direction->diry * d[1], 0.0);
        }
    }
    FPMergedModel shortMesh;
    const int shortEdge = pick_test_segment(shortMesh, {0, 0}, {0.005, 0});
    EXPECT_TRUE(axes_pick_constraints(shortMesh, {shortEdge}).empty());
    EXPECT_TRUE(axes_pick_constraints(shortMesh, {}).empty());
    EXPECT_TRUE(axes_pick_constraints(shortMesh, {999}).empty());
}

TEST(FloorPlanPickConstraints, ClicksAndCoincidentLines)
{
    FPMergedModel mesh;
    const int e = pick_test_segment(mesh, {0, 0}, {4, 0});
    const int f = pick_test_segment(mesh, {5, 0.1}, {2, 0.1});  // against e's direction
    const int tiny = pick_test_segment(mesh, {0, 3}, {0.004, 3});
    const auto ends = [&](int edge) {
        return std::pair{mesh.to_vertex_handle(OpenMesh::HalfedgeHandle(2 * edge)).idx(),
                         mesh.to_vertex_handle(OpenMesh::HalfedgeHandle(2 * edge + 1)).idx()};
    };
    const auto [ea, eb] = ends(e);
    const auto [fa, fb] = ends(f);

    ::testing::internal::CaptureStdout();
    // Grid point first, then a line, then a second vertex; one vertex alone waits.
    auto list = point_position_pick_constraints(mesh, {7, 1}, {e}, Vec2d(1.0, 2.05));
    ASSERT_EQ(list.size(), 1u);
    const auto* positional = dynamic_cast<const PickTestRect::PositionalConstraint*>(list[0].get());
    ASSERT_TRUE(positional);
    EXPECT_EQ(positional->vh[0], 7);
    EXPECT_TRUE(positional->equals(PickTestRect::PositionalConstraint(1000, 1.0, 2.05, 7)));
    list = point_position_pick_constraints(mesh, {7}, {e}, std::nullopt);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0]->equals(PickTestRect::LineOffsetConstraint(1000, 0, 7, ea, eb)));
    list = point_position_pick_constraints(mesh, {7, 1}, {}, std::nullopt);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0]->equals(PickTestRect::CoincidentConstraint(1000, 7, 1)));
    EXPECT_TRUE(point_position_pick_constraints(mesh, {7}, {}, std::nullopt).empty());
    EXPECT_TRUE(point_position_pick_constraints(mesh, {}, {e}, Vec2d(1, 1)).empty());
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "Adding positional\nAdding line offset\nAdding coincident\n");

    EXPECT_TRUE(orthogonal_pick_constraints(mesh, {e}).empty());
    list = orthogonal_pick_constraints(mesh, {e, f});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0]->equals(PickTestRect::OrthogonalConstraint(1000, ea, eb, fa, fb)));

    // The reference line alone, or a degenerate reference, gives nothing; a short edge is skipped;
    // an edge against the reference is turned along it.
    EXPECT_TRUE(coincident_lines_pick_constraints(mesh, {e}).empty());
    EXPECT_TRUE(coincident_lines_pick_constraints(mesh, {tiny, e}).empty());
    list = coincident_lines_pick_constraints(mesh, {e, tiny, f});
    ASSERT_EQ(list.size(), 6u);
    const Vec3d t = mesh.point(OpenMesh::VertexHandle(eb)) - mesh.point(OpenMesh::VertexHandle(ea));
    const Vec3d b = mesh.point(OpenMesh::VertexHandle(fb)) - mesh.point(OpenMesh::VertexHandle(fa));
    const bool turned = (b | t) < 0;
    const int start = turned ? fb : fa, end = turned ? fa : fb;
    EXPECT_TRUE(list[0]->equals(PickTestRect::ParallelConstraint(500, ea, eb, ea, eb)));
    EXPECT_TRUE(list[3]->equals(PickTestRect::ParallelConstraint(500, ea, eb, start, end)));
    EXPECT_TRUE(list[4]->equals(PickTestRect::LineOffsetConstraint(500, 0, start, ea, eb)));
    EXPECT_TRUE(list[5]->equals(PickTestRect::LineOffsetConstraint(500, 0, end, ea, eb)));
    for (const auto& c : list)
        EXPECT_EQ(c->weight, 500.0);
}

// The merged edges of the two-room plan's inner wall faces: room 0's at x = 4, room 1's at
// x = 4.2, each from y 0 to 3 through the door corners.
struct PickTestWall {
    FPMergedModel merged;
    std::shared_ptr<FloorModel2D> model = floor_drawing_two_rooms();
    std::vector<int> edges;

    PickTestWall()
    {
        model->build_merged_model(merged);
        for (auto eh : merged.edges()) {
            if (merged.edge_link(eh).area != -1)
                continue;
            const auto hh = merged.halfedge_handle(eh, 0);
            const Vec3d p = merged.point(merged.from_vertex_handle(hh)), q = merged.point(merged.to_vertex_handle(hh));
            for (double x : {4.0, 4.2})
                if (std::abs(p[0] - x) < 1e-9 && std::abs(q[0] - x) < 1e-9)
                    edges.push_back(eh.idx());
        }
    }
};

TEST(FloorPlanPickConstraints, WallThicknessIsMeasuredOverriddenAndSolved)
{
    ASSERT_TRUE(floor_plan_test_app());
    PickTestWall wall;
    ASSERT_EQ(wall.edges.size(), 6u);

    ScriptedDialogPrompt cancel;
    bool clusterError = true;
    ::testing::internal::CaptureStdout();
    auto list = offset_pick_constraints(wall.merged, *wall.model, wall.edges, cancel, clusterError);
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(clusterError);
    EXPECT_NE(log.find("Selected edges: 6\n"), std::string::npos);
    EXPECT_NE(log.find("Clusters: 2\n"), std::string::npos);
    EXPECT_NE(log.find("Using offset: 0.2\n"), std::string::npos) << log;
    ASSERT_EQ(cancel.number_questions.size(), 1u);
    EXPECT_NEAR(cancel.number_questions[0].value, 0.2, 1e-9);
    EXPECT_EQ(cancel.number_questions[0].title.toStdString(), "Override measured wall thickness?");
    EXPECT_EQ(cancel.number_questions[0].label.toStdString(), "Wall thickness:");
    // Two 4-point polylines: 2 x 2 straightening constraints each, 3 x 3 ties.
    ASSERT_EQ(list.size(), 17u);

    ScriptedDialogPrompt override;
    override.numbers.push_back(0.3);
    ::testing::internal::CaptureStdout();
    list = offset_pick_constraints(wall.merged, *wall.model, wall.edges, override, clusterError);
    log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Using offset: 0.3\n"), std::string::npos) << log;
    int ties = 0;
    for (const auto& c : list)
        if (const auto* offset = dynamic_cast<const PickTestRect::LineOffsetConstraint*>(c.get()))
            ties += offset->offset == 0.3;
    EXPECT_EQ(ties, 6);

    // Solved, the wall is 0.3 thick with room 1 still on the right.
    FloorPlan plan;
    plan.m_floorModel = wall.model;
    for (const auto& c : list)
        plan.add_user_constraint(c);
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(plan.rectify(wall.merged, 200));
    ::testing::internal::GetCapturedStdout();
    double left = 0, right = 0;
    int nLeft = 0, nRight = 0;
    for (const int e : wall.edges)
        for (int k = 0; k < 2; ++k) {
            const auto vh = wall.merged.to_vertex_handle(OpenMesh::HalfedgeHandle(2 * e + k));
            const double measured = wall.merged.property(wall.merged.unrectified_handle(), vh)[0];
            (measured < 4.1 ? left : right) += wall.merged.point(vh)[0];
            ++(measured < 4.1 ? nLeft : nRight);
        }
    EXPECT_NEAR(right / nRight - left / nLeft, 0.3, 1e-3);
}

TEST(FloorPlanPickConstraints, WallThicknessNeedsTwoClusters)
{
    PickTestWall wall;
    for (const std::vector<int>& picks : {std::vector<int>{}, std::vector<int>{wall.edges.front()}}) {
        ScriptedDialogPrompt prompt;
        bool clusterError = false;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const auto list = offset_pick_constraints(wall.merged, *wall.model, picks, prompt, clusterError);
        const std::string log = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(list.empty());
        EXPECT_TRUE(clusterError);
        EXPECT_NE(log.find("Clusters: " + std::to_string(picks.size()) + "\n"), std::string::npos) << log;
        EXPECT_NE(err.find("Custer size: " + std::to_string(picks.size()) + " polylines: " + std::to_string(picks.size())),
                  std::string::npos)
            << err;
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].title.toStdString(), "Error");
        EXPECT_EQ(prompt.messages[0].text.toStdString(), "Expecting two anti-parallel polyline clusters.");
        EXPECT_TRUE(prompt.number_questions.empty());
    }
}

}  // namespace
}  // namespace Xol
