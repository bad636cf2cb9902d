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
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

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
        const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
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

TEST(FloorPlanPickConstraints, SidesRunningTheSameWayAreMadeAntiParallel)
{
    // Room 0's outer side x = 0 (its outer halfedge runs +y) and a side of room 1's section 0 at
    // x = 4.2 (the section's outer halfedge, without a face, runs +y as well).
    PickTestWall wall;
    int layoutSide = -1, sectionSide = -1;
    for (auto eh : wall.merged.edges()) {
        const auto hh = wall.merged.halfedge_handle(eh, 0);
        const Vec3d p = wall.merged.point(wall.merged.from_vertex_handle(hh));
        const Vec3d q = wall.merged.point(wall.merged.to_vertex_handle(hh));
        const auto& link = wall.merged.edge_link(eh);
        if (link.area == -1 && p[0] == 0 && q[0] == 0 && layoutSide < 0)
            layoutSide = eh.idx();
        if (link.area == 1 && link.section == 0 && p[0] == 4.2 && q[0] == 4.2 && std::abs(p[1] - q[1]) == 1.0 &&
            std::min(p[1], q[1]) == 1.0)
            sectionSide = eh.idx();
    }
    ASSERT_GE(layoutSide, 0);
    ASSERT_GE(sectionSide, 0);
    const int outerLayout = wall.model->outer_halfedge(wall.merged, layoutSide);
    const int outerSection = wall.model->outer_halfedge(wall.merged, sectionSide);
    const auto run = [&](int h) {
        const OpenMesh::HalfedgeHandle hh(h);
        return wall.merged.point(wall.merged.to_vertex_handle(hh)) - wall.merged.point(wall.merged.from_vertex_handle(hh));
    };
    ASSERT_GT(run(outerLayout) | run(outerSection), 0.0) << "the fixture's sides must run the same way";

    ScriptedDialogPrompt prompt;
    bool clusterError = true;
    ::testing::internal::CaptureStdout();
    const auto list = offset_pick_constraints(wall.merged, *wall.model, {sectionSide, layoutSide}, prompt, clusterError);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(clusterError);
    const std::size_t reversed = log.find("2 polylines: reverse second direction to make them anti-parallel\n");
    ASSERT_NE(reversed, std::string::npos) << log;
    EXPECT_LT(log.find("New connected polyline: 2 points. Direction: 0 3 0\n"), reversed) << log;
    EXPECT_NE(log.find("Clusters: 2\n", reversed), std::string::npos) << log;
    // Cluster 0 (x = 0, upwards) lies to the right of the reversed, downward section side:
    // the measured thickness is -4.2 and the dialog offers its magnitude.
    ASSERT_EQ(prompt.number_questions.size(), 1u);
    EXPECT_NEAR(prompt.number_questions[0].value, 4.2, 1e-9);
    EXPECT_NE(log.find("Using offset: -4.2\n"), std::string::npos) << log;
    // Two single segments: nothing to straighten, one tie of three constraints.
    ASSERT_EQ(list.size(), 3u);
    const auto [p, q] = std::pair{wall.merged.from_vertex_handle(OpenMesh::HalfedgeHandle(outerLayout)).idx(),
                                  wall.merged.to_vertex_handle(OpenMesh::HalfedgeHandle(outerLayout)).idx()};
    // The reversed section side runs from A (y = 2) to B (y = 1).
    const auto sectionHalfedge = OpenMesh::HalfedgeHandle(outerSection);
    const int A = wall.merged.to_vertex_handle(sectionHalfedge).idx();
    const int B = wall.merged.from_vertex_handle(sectionHalfedge).idx();
    EXPECT_TRUE(list[0]->equals(PickTestRect::ParallelConstraint(1000, p, q, B, A)));
    EXPECT_TRUE(list[1]->equals(PickTestRect::LineOffsetConstraint(1000, -4.2, A, p, q)));
    EXPECT_TRUE(list[2]->equals(PickTestRect::LineOffsetConstraint(1000, -4.2, B, p, q)));
    EXPECT_NEAR(dynamic_cast<const PickTestRect::LineOffsetConstraint&>(*list[1]).offset, -4.2, 1e-9);
}

// How many of the list's constraints are of the kind, and how many lines of the log hold text.
struct AutoRectifyTestCounts {
    std::map<int, int> kinds;
    static int lines(const std::string& log, const std::string& text)
    {
        int n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    }
    explicit AutoRectifyTestCounts(const FloorPlanRectifier::ConstraintList& list)
    {
        for (const auto& c : list)
            ++kinds[c->kind];
    }
};

TEST(FloorPlanPickConstraints, AutoRectifyTiesTheSectionsToTheirRoomsLayout)
{
    ASSERT_TRUE(floor_plan_test_app());
    PickTestWall plan;
    const FPMergedModel& merged = plan.merged;
    ::testing::internal::CaptureStdout();
    const auto list = auto_rectify_constraints(merged, *plan.model);
    const std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_FALSE(list.empty());

    const auto area = [&](int v) { return merged.vertex_link(OpenMesh::VertexHandle(v)).area; };
    const auto section = [&](int v) { return merged.vertex_link(OpenMesh::VertexHandle(v)).section; };
    const auto position = [&](int v) { return merged.point(OpenMesh::VertexHandle(v)); };
    std::map<std::pair<int, int>, int> coincidences;
    int sectionDirections = 0;
    for (const auto& c : list) {
        for (const int v : c->vertex_indices())
            ASSERT_TRUE(v >= 0 && v < int(merged.n_vertices())) << v;
        const auto vs = c->vertex_indices();
        switch (c->kind) {
        case PickTestRect::ConstraintBase::Orthogonal:
            // Generated proposals survive only between layout vertices.
            for (const int v : vs)
                EXPECT_EQ(area(v), -1);
            EXPECT_EQ(c->weight, 1000.0);
            break;
        case PickTestRect::ConstraintBase::Direction:
            EXPECT_EQ(c->weight, 1000.0);
            sectionDirections += area(vs[0]) != -1;
            break;
        case PickTestRect::ConstraintBase::Parallel:
            if (c->weight == 1000.0) {
                for (const int v : vs)
                    EXPECT_EQ(area(v), -1);
            } else {
                // A section segment along a wall of its own room.
                EXPECT_EQ(c->weight, 100.0);
                EXPECT_NE(area(vs[0]), -1);
                EXPECT_EQ(area(vs[0]), area(vs[1]));
                EXPECT_EQ(area(vs[2]), -1);
                EXPECT_EQ(area(vs[3]), -1);
                const Vec3d a = position(vs[1]) - position(vs[0]), b = position(vs[3]) - position(vs[2]);
                EXPECT_GT(a | b, 0.0) << "the section segment is oriented along the wall";
            }
            break;
        case PickTestRect::ConstraintBase::Coincident:
            EXPECT_EQ(c->weight, 1000.0);
            EXPECT_EQ(area(vs[0]), -1);
            EXPECT_NE(area(vs[1]), -1);
            EXPECT_LT((position(vs[0]) - position(vs[1])).norm(), 0.05);
            ++coincidences[{area(vs[1]), section(vs[1])}];
            break;
        default:
            ADD_FAILURE() << "unexpected kind " << c->kind;
        }
    }
    // Directional proposals are kept for the sections' walls too.
    EXPECT_GT(sectionDirections, 0);
    // Every corner of each room's outline has its section corner in sections 0, 1 and 2: 4
    // corners plus the window's 2 and the door's 2 in room 0; 4 plus the door's 2 and the front
    // door's 2 in room 1.
    for (int room : {0, 1})
        for (int k : {0, 1, 2}) {
            EXPECT_EQ((coincidences[{room, k}]), 8) << room << " " << k;
            const std::string line = "Adding coincident " + std::to_string(room) + ", " + std::to_string(k) + "\n";
            EXPECT_EQ(AutoRectifyTestCounts::lines(log, line), 8) << line;
        }
    EXPECT_EQ(coincidences.size(), 6u) << "section 3 is not merged";
    // Every section segment lies on its wall, but its ends are tied already: parallels only.
    AutoRectifyTestCounts counts(list);
    EXPECT_GT(counts.kinds[PickTestRect::ConstraintBase::Parallel], 0);
    EXPECT_EQ(counts.kinds[PickTestRect::ConstraintBase::LineOffset], 0);
    EXPECT_EQ(AutoRectifyTestCounts::lines(log, "Adding parallel constraint "),
              AutoRectifyTestCounts::lines(log, "Avoid adding line offset 0 \n"));
    EXPECT_EQ(AutoRectifyTestCounts::lines(log, "Avoid adding line offset 0 \n"),
              AutoRectifyTestCounts::lines(log, "Avoid adding line offset 1 \n"));
    // No sloped contour runs in the flat rooms: no barycentric holds.
    EXPECT_EQ(log.find("Adding barycentric constraint"), std::string::npos);
    EXPECT_NE(log.find("directional constraints\n"), std::string::npos);
}

TEST(FloorPlanPickConstraints, AutoRectifySkipsSectionVerticesWithoutMergedCounterpart)
{
    ASSERT_TRUE(floor_plan_test_app());
    PickTestWall plan;
    FPMergedModel& merged = plan.merged;
    ::testing::internal::CaptureStdout();
    const auto before = auto_rectify_constraints(merged, *plan.model);
    const std::string beforeLog = ::testing::internal::GetCapturedStdout();

    // After the merge, room 0's section 0 gains a boundary vertex X 1 cm from the room's corner
    // (0, 0), and its own corner vertex moves 3 cm away: X is the corner's nearest section
    // vertex, and it has no merged vertex.
    auto* room = dynamic_cast<FloorRoomProperties*>(plan.model->m_areaProperties[0].get());
    ASSERT_TRUE(room);
    RectifyableMesh& mesh = room->m_sections[0].projectedMesh;
    const int corner = floor_plan_test_vertex(mesh, 0, 0);
    const int next = floor_plan_test_vertex(mesh, 1, 0);
    ASSERT_GE(corner, 0);
    ASSERT_GE(next, 0);
    const auto h = mesh.find_halfedge(OpenMesh::VertexHandle(corner), OpenMesh::VertexHandle(next));
    ASSERT_TRUE(h.is_valid());
    const auto x = mesh.add_vertex(Vec3d(0.01, 0, 0));
    mesh.split(mesh.edge_handle(h), x);
    mesh.property(mesh.unrectified_handle(), x) = Vec3d(0.01, 0, 0);
    mesh.property(mesh.unrectified_handle(), OpenMesh::VertexHandle(corner)) = Vec3d(-0.03, 0, 0);
    EXPECT_EQ(merged.find_section_vertex(0, 0, x.idx()), -1);

    ::testing::internal::CaptureStdout();
    const auto after = auto_rectify_constraints(merged, *plan.model);
    const std::string afterLog = ::testing::internal::GetCapturedStdout();
    for (const auto& c : after)
        for (const int v : c->vertex_indices())
            ASSERT_TRUE(v >= 0 && v < int(merged.n_vertices())) << v;
    EXPECT_EQ(AutoRectifyTestCounts::lines(afterLog, "Adding coincident 0, 0\n"),
              AutoRectifyTestCounts::lines(beforeLog, "Adding coincident 0, 0\n") - 1);
    EXPECT_EQ(AutoRectifyTestCounts::lines(afterLog, "Adding coincident 1, 0\n"),
              AutoRectifyTestCounts::lines(beforeLog, "Adding coincident 1, 0\n"));
}

TEST(FloorPlanPickConstraints, AutoRectifyHoldsSlopedRunEndsInTheLayout)
{
    // Room 0's section 1 side x = 0 is cut from a sloped surface: it becomes a contour run of
    // its two corners, which are then no coincidence candidates; its segment is laid onto the
    // wall by line offsets and each run end is held in a layout triangle.
    ASSERT_TRUE(floor_plan_test_app());
    PickTestWall plan;
    const FPMergedModel& merged = plan.merged;
    auto* room = dynamic_cast<FloorRoomProperties*>(plan.model->m_areaProperties[0].get());
    ASSERT_TRUE(room);
    TriMeshd& cut = room->m_sections[1].areaMesh;
    OpenMesh::HPropHandleT<SectionBoundaryInfo> info;
    if (!cut.get_property_handle(info, "BoundaryInfo"))
        cut.add_property(info, "BoundaryInfo");
    const OpenMesh::VertexHandle top(floor_plan_test_vertex(cut, 0, 3)), bottom(floor_plan_test_vertex(cut, 0, 0));
    auto side = cut.find_halfedge(top, bottom);
    ASSERT_TRUE(side.is_valid());
    if (!cut.is_boundary(side))
        side = cut.opposite_halfedge_handle(side);
    ASSERT_TRUE(cut.is_boundary(side));
    cut.property(info, side) = SectionBoundaryInfo{Vec3d(0.6, 0, 0.8), SectionBoundaryInfo::Outer};
    std::vector<std::vector<int>> runs;
    room->section_contours(true, 1, runs, 0.1);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].size(), 2u);

    ::testing::internal::CaptureStdout();
    const auto list = auto_rectify_constraints(merged, *plan.model);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(AutoRectifyTestCounts::lines(log, "Adding coincident 0, 1\n"), 6);
    EXPECT_EQ(AutoRectifyTestCounts::lines(log, "Adding coincident 0, 0\n"), 8);
    EXPECT_EQ(AutoRectifyTestCounts::lines(log, "Adding barycentric constraint 0, 1\n"), 2);
    EXPECT_EQ(AutoRectifyTestCounts::lines(log, "Adding barycentric constraint"), 2);

    const auto position = [&](int v) { return merged.point(OpenMesh::VertexHandle(v)); };
    const auto link = [&](int v) { return merged.vertex_link(OpenMesh::VertexHandle(v)); };
    std::set<int> held, laid;
    for (const auto& c : list) {
        const auto vs = c->vertex_indices();
        if (const auto* b = dynamic_cast<const PickTestRect::BarycentricConstraint*>(c.get())) {
            EXPECT_EQ(b->weight, 100.0);
            EXPECT_EQ(link(vs[0]).area, 0);
            EXPECT_EQ(link(vs[0]).section, 1);
            for (int k = 1; k < 4; ++k)
                EXPECT_EQ(link(vs[k]).area, -1);
            EXPECT_NEAR(b->alpha + b->beta + b->gamma, 1.0, 1e-12);
            const Vec3d p = b->alpha * position(vs[1]) + b->beta * position(vs[2]) + b->gamma * position(vs[3]);
            EXPECT_NEAR((p - position(vs[0])).norm(), 0.0, 1e-9);
            EXPECT_EQ(position(vs[0])[0], 0.0);
            held.insert(vs[0]);
        }
        if (const auto* offset = dynamic_cast<const PickTestRect::LineOffsetConstraint*>(c.get())) {
            // Only the untied run ends of section 1 get onto their walls (x = 0 and the
            // walls meeting it there) by an offset.
            EXPECT_EQ(offset->weight, 1000.0);
            EXPECT_EQ(offset->offset, 0.0);
            EXPECT_EQ(link(vs[0]).area, 0);
            EXPECT_EQ(link(vs[0]).section, 1);
            EXPECT_EQ(link(vs[1]).area, -1);
            const Vec3d along = position(vs[2]) - position(vs[1]), to = position(vs[0]) - position(vs[1]);
            EXPECT_NEAR(along[0] * to[1] - along[1] * to[0], 0.0, 1e-12) << "on the wall's line";
            laid.insert(vs[0]);
        }
    }
    EXPECT_EQ(held.size(), 2u);
    EXPECT_EQ(laid, held);
}

TEST(FloorPlanPickConstraints, AutoRectifyWithoutRoomsGivesTheLayoutProposalsOnly)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorDrawingSketch sketch;
    sketch.balcony(0, 0, 3, 1.5);
    sketch.balcony(3.2, 0, 5, 1.5);
    const auto model = sketch.build();
    FPMergedModel merged;
    model->build_merged_model(merged);
    ::testing::internal::CaptureStdout();
    const auto list = auto_rectify_constraints(merged, *model);
    const std::string log = ::testing::internal::GetCapturedStdout();
    AutoRectifyTestCounts counts(list);
    // Four right angles (both orders) per balcony, four sides along the axes each.
    EXPECT_EQ(counts.kinds[PickTestRect::ConstraintBase::Orthogonal], 16);
    EXPECT_EQ(counts.kinds[PickTestRect::ConstraintBase::Direction], 8);
    EXPECT_EQ(int(list.size()), 24);
    EXPECT_EQ(log.find("Adding"), std::string::npos) << log;
}

}  // namespace
}  // namespace Xol
