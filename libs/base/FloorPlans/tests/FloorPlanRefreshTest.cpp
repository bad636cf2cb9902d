// Scene refresh under the display flags, deleting selected measurements, and the automatic
// wall measurements.

#include "FloorPlanDrawingFixture.h"
#include "FloorPlanTestSupport.h"

#include <gtest/gtest.h>

#include <QGraphicsRectItem>

#include <algorithm>
#include <cmath>
#include <functional>

namespace Xol {
namespace {

// Sums the three item lists of a group. The tests compare such sums with the scene's own item
// count, so an item that stays in the scene after its group dropped it, or one that no group
// holds, shows up as a difference.
std::size_t refresh_count(const FloorPlanGraphicsScene::TrackedGraphicsItems& group)
{
    return group.m_textItems.size() + group.m_shapeItems.size() + group.m_lineItems.size();
}

// Sets the flags by their numeric values 0 to 9, so it relies on the enum being numbered without
// gaps. A flag with the value 10 would keep its default and the "every flag" cases would no longer
// cover it.
void refresh_set_all_flags(FloorPlan& plan, bool value)
{
    for (int i = 0; i < 10; ++i)
        plan.m_planSettings.set_flag(FloorPlanSettings::Flag(i), value);
}

// Runs one whole refresh and returns what it printed. No user labels are passed, so the areas get
// their default names. gtest allows one stdout capture at a time, so a caller must have ended its
// own capture before calling this.
std::string refresh_run(FloorPlan& plan, bool paper = true)
{
    ::testing::internal::CaptureStdout();
    plan.updateMeasurementItems(nullptr, paper);
    return ::testing::internal::GetCapturedStdout();
}

// The two-room plan with a measurement along room 0's left wall and contour points.
void refresh_fill(FloorPlan& plan)
{
    // The model has to be in place first, because the measurements are built from vertex indices
    // looked up in its mesh.
    plan.m_floorModel = floor_drawing_two_rooms();
    const TriMeshd& mesh = plan.m_floorModel->mesh();
    plan.m_measurements.push_back(std::make_shared<FloorPlan::PointPointMeasurement>(
        &plan.m_scene, floor_plan_test_vertex(mesh, 0, 0), floor_plan_test_vertex(mesh, 0, 3)));
    // The second measurement runs along x = 7.2, the right end of the plan, so the two share no
    // vertex.
    plan.m_measurements.push_back(std::make_shared<FloorPlan::PointPointMeasurement>(
        &plan.m_scene, floor_plan_test_vertex(mesh, 7.2, 0), floor_plan_test_vertex(mesh, 7.2, 3)));
    // Both points of a section fall into the raster tile around the origin, since 1 m and 2 m are
    // less than half of the 5 m cell. Each section therefore yields one pixmap item later.
    for (int n = 0; n < 3; ++n)
        plan.set_contour_points(n, {Vec2f(1, 1), Vec2f(2, 2)});
}

TEST(FloorPlanRefresh, DisplayFlagsGateTheDrawingSteps)
{
    ASSERT_TRUE(floor_plan_test_app());
    {
        // Every flag cleared: the names and the paper items only.
        FloorPlan plan;
        refresh_fill(plan);
        refresh_set_all_flags(plan, false);
        const std::string out = refresh_run(plan);
        EXPECT_EQ(out.find("updateMeasurementItems: "), std::string::npos);
        // The default name is set although every flag is off, so naming the areas does not depend
        // on a display flag.
        EXPECT_EQ(plan.m_floorModel->m_areaProperties[1]->m_name, "Area_002");
        EXPECT_GT(refresh_count(plan.m_paperItems), 0u);
        // Equal counts mean that the paper group accounts for the whole scene and no other step
        // added an item.
        EXPECT_EQ(plan.m_scene.items().size(), int(refresh_count(plan.m_paperItems)));
        EXPECT_EQ(plan.m_measurements.size(), 2u);
        EXPECT_TRUE(plan.m_textStamps.empty());
    }
    {
        // Every flag set: each step once, in order.
        FloorPlan plan;
        refresh_fill(plan);
        refresh_set_all_flags(plan, true);
        plan.m_planSettings.set_flag(FloorPlanSettings::ShowSlopingRoofLines, false);  // whole outlines
        const std::string out = refresh_run(plan);
        // The positions of the log lines stand for the order of the steps. npos is the largest
        // size_t, so a missing paper, layout or 1 m line fails the comparison in which it is the
        // smaller side.
        const std::size_t layout = out.find("Layout computed after "), measured = out.find("updateMeasurementItems: 2\n");
        const std::size_t points = out.find("Added 1m contour points."), ceiling = out.find("Added 3m contour points.");
        ASSERT_NE(measured, std::string::npos);
        EXPECT_LT(out.find("adding paper background"), layout);
        EXPECT_LT(layout, measured);
        EXPECT_LT(measured, points);
        EXPECT_LT(points, ceiling);
        EXPECT_FALSE(plan.m_layoutItems.empty());
        for (const auto& m : plan.m_measurements)
            EXPECT_EQ(m->m_lineItems.size(), 5u);
        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(plan.m_contourPoints[std::size_t(n)].m_shapeItems.size(), 1u);
            // One outline for each of the two rooms.
            EXPECT_EQ(plan.m_contourLines[std::size_t(n)].m_lineItems.size(), 2u);
        }
        ASSERT_EQ(plan.m_textStamps.size(), 2u);
        // Adds up every group the refresh fills. If a new kind of item is drawn, its group has to
        // join this sum or the comparison with the scene fails.
        std::size_t total = refresh_count(plan.m_paperItems) + refresh_count(plan.m_layoutItems);
        for (const auto& m : plan.m_measurements)
            total += refresh_count(*m);
        for (int n = 0; n < 3; ++n)
            total += refresh_count(plan.m_contourPoints[std::size_t(n)]) + refresh_count(plan.m_contourLines[std::size_t(n)]);
        for (const auto& s : plan.m_textStamps)
            total += refresh_count(*s);
        EXPECT_EQ(plan.m_scene.items().size(), int(total));
        // A second refresh rebuilds the same scene.
        refresh_run(plan);
        EXPECT_EQ(plan.m_scene.items().size(), int(total));
    }
    {
        // Measurements kept, not drawn, without flag 9.
        FloorPlan plan;
        refresh_fill(plan);
        // Only this flag changes, the others keep their defaults. The paper is switched off by the
        // argument of the run instead, which is why its log line is expected to be missing too.
        plan.m_planSettings.set_flag(FloorPlanSettings::ShowMeasurements, false);
        const std::string out = refresh_run(plan, false);
        EXPECT_EQ(out.find("updateMeasurementItems: "), std::string::npos);
        EXPECT_EQ(out.find("adding paper background"), std::string::npos);
        EXPECT_EQ(plan.m_measurements.size(), 2u);
        for (const auto& m : plan.m_measurements)
            EXPECT_TRUE(m->empty());
    }
    {
        // No model: no measurement line or items even with flag 9; nothing drawn at all.
        FloorPlan plan;
        refresh_fill(plan);
        auto measurements = plan.m_measurements;
        // The model goes only after the fill, which needs its mesh to find the wall vertices.
        plan.m_floorModel.reset();
        const std::string out = refresh_run(plan);
        EXPECT_EQ(out.find("updateMeasurementItems: "), std::string::npos);
        EXPECT_TRUE(plan.m_scene.items().isEmpty());
    }
}

TEST(FloorPlanRefresh, RectificationRefresh)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;
    refresh_fill(plan);
    // The pass without outlines comes first, so the second pass also shows that the layout items
    // of the first are replaced and not added to.
    for (const bool outlines : {false, true}) {
        SCOPED_TRACE(outlines);
        plan.m_planSettings.set_flag(FloorPlanSettings::Show1mArea, outlines);
        plan.m_planSettings.set_flag(FloorPlanSettings::Show2mArea, outlines);
        plan.m_planSettings.set_flag(FloorPlanSettings::ShowCeilingArea, outlines);
        ::testing::internal::CaptureStdout();
        plan.update_layout();
        ::testing::internal::GetCapturedStdout();
        std::size_t lines = 0;
        for (int n = 0; n < 3; ++n)
            lines += refresh_count(plan.m_contourLines[std::size_t(n)]);
        // Three sections with one outline for each of two rooms give 6 lines.
        EXPECT_EQ(lines, outlines ? 6u : 0u);
        // Layout items and outlines make up the whole scene, so this call draws no paper,
        // measurements, contour points or room labels.
        EXPECT_EQ(plan.m_scene.items().size(), int(refresh_count(plan.m_layoutItems) + lines));
    }
}

TEST(FloorPlanRefresh, DeleteSelectedMeasurements)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;
    refresh_fill(plan);
    const TriMeshd& mesh = plan.m_floorModel->mesh();
    plan.m_measurements.push_back(std::make_shared<FloorPlan::PointPointMeasurement>(
        &plan.m_scene, floor_plan_test_vertex(mesh, 0, 3), floor_plan_test_vertex(mesh, 4, 3)));
    // One that was never drawn (no shape item) is never removed this way.
    auto undrawn = std::make_shared<FloorPlan::PointPointMeasurement>(&plan.m_scene, 0, 0);
    // The refresh runs before the undrawn measurement joins the list. In the other order it would
    // get items of its own and could no longer stand for the undrawn case.
    refresh_run(plan);
    plan.m_measurements.push_back(undrawn);
    // The copy is a second owner of each measurement. It keeps the removed one alive for the
    // checks below and serves as the expected list.
    auto all = plan.m_measurements;
    plan.remove_selected_measurements();
    EXPECT_EQ(plan.m_measurements, all);

    const int before = plan.m_scene.items().size();
    // Qt ignores setSelected on an item without the ItemIsSelectable flag, so this works only
    // because measurements are drawn with a selectable first shape.
    all[1]->m_shapeItems[0]->setSelected(true);
    plan.remove_selected_measurements();
    EXPECT_EQ(plan.m_measurements, (std::vector<std::shared_ptr<FloorPlan::MeasurementBase>>{all[0], all[2], all[3]}));
    // The removed measurement still lives here; its items leave the scene with its last owner.
    EXPECT_EQ(plan.m_scene.items().size(), before);
    // The count must be taken before the copy is cleared, because clearing destroys the
    // measurement.
    const std::size_t items = refresh_count(*all[1]);
    all.clear();
    EXPECT_EQ(plan.m_scene.items().size(), before - int(items));
}

// One row of the table test. The model is a function, so each plan gets a model built for it when
// its row runs.
struct RefreshAutoCase {
    const char* name;
    std::function<std::shared_ptr<FloorModel2D>()> model;
    // (length, offset) of each kept measurement, in order.
    std::vector<std::pair<double, double>> expected;
};

TEST(FloorPlanRefresh, AutomaticMeasurements)
{
    ASSERT_TRUE(floor_plan_test_app());
    // A 3.8 x 3 room whose bottom wall is split at x = 2 and 2.3 (by a window's corners), or at
    // 2 and 2.005.
    const auto split = [](double a, double b) {
        // The positions are captured by value, because the returned function runs in the loop
        // below, long after the parameters are gone.
        return [a, b] {
            FloorDrawingSketch s;
            s.room(0, 0, 3.8, 3);
            // The two corners on y = 0 cut the wall. Cuts at 2 and 2.3 leave pieces of 2, 0.3 and
            // 1.5 m; cuts at 2 and 2.005 leave 2, 0.005 and 1.795 m.
            s.opening(1, {Vec2d(b, 0), Vec2d(a, 0), Vec2d(a, -0.1), Vec2d(b, -0.1)});
            return s.build();
        };
    };
    const std::vector<RefreshAutoCase> cases = {
        {"4 x 3 room: four walls at three offsets",
         [] {
             FloorModel2DBuilder b;
             b.add_room(0, 0, 4, 3);
             return b.build();
         },
         {{4, 0.6}, {3, 0.6}, {4, 0.6}, {3, 0.6}}},
        {"two rooms sharing a wall: the shared wall is dropped from both",
         [] {
             // The wall at x = 4 belongs to both rooms. Of eight walls, room 0 keeps lengths 4, 3
             // and 4 and room 1 keeps 3, 3 and 3, which makes six.
             FloorModel2DBuilder b;
             b.add_room(0, 0, 4, 3);
             b.add_room(4, 0, 7, 3);
             return b.build();
         },
         {{4, 0.6}, {3, 0.6}, {4, 0.6}, {3, 0.6}, {3, 0.6}, {3, 0.6}}},
        {"split wall: overall 3.8 at 1.2, edges 2.0 and 1.5, not 0.3",
         split(2, 2.3), {{3.8, 1.2}, {2, 0.6}, {1.5, 0.6}, {3, 0.6}, {3.8, 0.6}, {3, 0.6}}},
        {"a 5 mm edge joins its run", split(2, 2.005), {{3.8, 1.2}, {2, 0.6}, {1.795, 0.6}, {3, 0.6}, {3.8, 0.6}, {3, 0.6}}},
        {"walls shorter than the threshold, even split ones, get nothing",
         [] {
             // The bottom wall is 0.35 m long and cut into three pieces of 0.1, 0.1 and 0.15 m.
             // Neither the pieces nor the whole reach the threshold, so the two 3 m sides remain.
             FloorDrawingSketch s;
             s.room(0, 0, 0.35, 3);
             s.opening(1, {Vec2d(0.2, 0), Vec2d(0.1, 0), Vec2d(0.1, -0.1), Vec2d(0.2, -0.1)});
             return s.build();
         },
         {{3, 0.6}, {3, 0.6}}},
    };
    for (const RefreshAutoCase& c : cases) {
        SCOPED_TRACE(c.name);
        FloorPlan plan;
        plan.m_floorModel = c.model();
        const TriMeshd& mesh = plan.m_floorModel->mesh();
        ::testing::internal::CaptureStdout();
        plan.auto_measurements();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "auto_measurements: " + std::to_string(c.expected.size()) + "\n");
        // Compare as a multiset of (length, offset): the loops' start edges are the model's.
        std::vector<std::pair<double, double>> got;
        for (const auto& m : plan.m_measurements) {
            const auto* pp = dynamic_cast<const FloorPlan::PointPointMeasurement*>(m.get());
            ASSERT_TRUE(pp);
            const double length = (mesh.point(OpenMesh::VertexHandle(pp->m_vh1)) - mesh.point(OpenMesh::VertexHandle(pp->m_vh0))).norm();
            // Rounding to a millimetre keeps the sort below stable. The split room has 3.8 m at
            // offsets 1.2 and 0.6, and a tiny difference in length would otherwise decide their
            // order in place of the offset.
            got.emplace_back(std::round(length * 1000) / 1000, pp->m_offset);
            // Drawn outside the room: the offset side is the left of the outside boundary walk.
            FloorPlan::MeasurementGeometry g;
            ASSERT_TRUE(m->compute_geometry(*plan.m_floorModel, g));
        }
        auto expected = c.expected;
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, expected[i].first, 1e-3) << i;
            EXPECT_NEAR(got[i].second, expected[i].second, 1e-9) << i;
        }
        // A second run gives the same list.
        std::vector<std::pair<int, int>> first;
        // Unlike the sorted comparison above, this one keeps the list order and the direction of
        // each measurement. Equal sizes also show that a second run replaces the list and does not
        // append to it.
        for (const auto& m : plan.m_measurements) {
            const auto* pp = static_cast<const FloorPlan::PointPointMeasurement*>(m.get());
            first.emplace_back(pp->m_vh0, pp->m_vh1);
        }
        ::testing::internal::CaptureStdout();
        plan.auto_measurements();
        ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(plan.m_measurements.size(), first.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            const auto* pp = static_cast<const FloorPlan::PointPointMeasurement*>(plan.m_measurements[i].get());
            EXPECT_EQ(std::make_pair(pp->m_vh0, pp->m_vh1), first[i]);
        }
    }
    // No model: the list stays as it was.
    FloorPlan plan;
    // A measurement stores only vertex indices, so it can be made without a mesh.
    plan.m_measurements.push_back(std::make_shared<FloorPlan::PointPointMeasurement>(&plan.m_scene, 0, 1));
    plan.auto_measurements();
    EXPECT_EQ(plan.m_measurements.size(), 1u);
}

TEST(FloorPlanRefresh, AutomaticMeasurementsLieOutsideTheRoom)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorModel2DBuilder b;
    b.add_room(0, 0, 4, 3);
    FloorPlan plan;
    plan.m_floorModel = b.build();
    ::testing::internal::CaptureStdout();
    plan.auto_measurements();
    ::testing::internal::GetCapturedStdout();
    for (const auto& m : plan.m_measurements) {
        FloorPlan::MeasurementGeometry g;
        ASSERT_TRUE(m->compute_geometry(*plan.m_floorModel, g));
        // The bottom wall with its offset of 0.6 should have its middle near (2, -0.6). With the
        // side flipped it would be near (2, 0.6), which the test below finds inside the room.
        const Vec3d mid = 0.5 * (g.offsetStart + g.offsetEnd);
        const bool inside = mid[0] > 0 && mid[0] < 4 && mid[1] > 0 && mid[1] < 3;
        EXPECT_FALSE(inside) << mid;
    }
}

}  // namespace
}  // namespace Xol
