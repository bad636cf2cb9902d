// The plan's support of the editor's picks: the measurement preview made once from a valid
// pick, and contour-only picking hiding the section items off the contour runs.

#include "FloorPlanDrawingFixture.h"
#include "FloorPlanTestSupport.h"

#include "FloorPlans/FPMergedModel.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanItems.h"

#include <gtest/gtest.h>

namespace Xol {
namespace {

int pick_support_vertex(const FPMergedModel& merged, double x, double y)
{
    for (auto vh : merged.vertices())
        if (merged.vertex_link(vh).area == -1 && (merged.point(vh) - Vec3d(x, y, 0)).norm() < 1e-9)
            return vh.idx();
    return -1;
}

TEST(FloorPlanPickSupport, ValidPicksMakeThePreviewOnce)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;
    plan.m_floorModel = floor_drawing_two_rooms();
    FPMergedModel merged;
    plan.m_floorModel->build_merged_model(merged);
    const int a = pick_support_vertex(merged, 0, 0), b = pick_support_vertex(merged, 4, 0),
              c = pick_support_vertex(merged, 0, 3);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(c, 0);

    // No picker: nothing happens.
    plan.update_measurement_style(merged);

    plan.m_measurementPicker = std::make_shared<FloorPlan::MeasurementPickItems>(&merged);
    auto& picker = *plan.m_measurementPicker;
    picker.m_vertices = {a};
    plan.update_measurement_style(merged);
    EXPECT_FALSE(picker.m_preview);
    EXPECT_TRUE(picker.m_showSelection);
    EXPECT_TRUE(picker.m_showCandidates);

    picker.m_vertices = {b, a};
    plan.update_measurement_style(merged);
    ASSERT_TRUE(picker.m_preview);
    EXPECT_FALSE(picker.m_showSelection);
    const auto* pp = dynamic_cast<const FloorPlan::PointPointMeasurement*>(picker.m_preview.get());
    ASSERT_TRUE(pp);
    EXPECT_EQ(pp->m_vh0, merged.vertex_link(OpenMesh::VertexHandle(b)).index);
    EXPECT_EQ(pp->m_vh1, merged.vertex_link(OpenMesh::VertexHandle(a)).index);
    EXPECT_DOUBLE_EQ(pp->m_offset, 0.2);
    EXPECT_FALSE(pp->empty());

    // Three vertices are no measurement: the preview stays, the picks are shown.
    const auto first = picker.m_preview;
    picker.m_vertices = {b, a, c};
    plan.update_measurement_style(merged);
    EXPECT_EQ(picker.m_preview, first);
    EXPECT_TRUE(picker.m_showSelection);

    // One vertex and one edge: point to line on the edge's first halfedge.
    plan.m_measurementPicker = std::make_shared<FloorPlan::MeasurementPickItems>(&merged);
    auto& linePicker = *plan.m_measurementPicker;
    const int edge = merged.edge_handle(merged.find_halfedge(OpenMesh::VertexHandle(a), OpenMesh::VertexHandle(c))).idx();
    ASSERT_GE(edge, 0);
    linePicker.m_vertices = {b};
    linePicker.m_edges = {edge};
    plan.update_measurement_style(merged);
    const auto* pl = dynamic_cast<const FloorPlan::PointLineMeasurement*>(linePicker.m_preview.get());
    ASSERT_TRUE(pl);
    EXPECT_EQ(pl->m_vh0, merged.vertex_link(OpenMesh::VertexHandle(b)).index);
    EXPECT_EQ(pl->m_he, 2 * merged.edge_link(OpenMesh::EdgeHandle(edge)).index);
}

TEST(FloorPlanPickSupport, OnlyContourItemsOfRoomSectionsStayPickable)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;
    plan.m_floorModel = floor_drawing_two_rooms();
    FPMergedModel merged;
    plan.m_floorModel->build_merged_model(merged);
    plan.hide_non_contour_elements(merged);

    int shownSection = 0;
    for (auto vh : merged.vertices()) {
        const auto& link = merged.vertex_link(vh);
        if (link.area == -1) {
            EXPECT_FALSE(merged.status(vh).hidden());
            continue;
        }
        // A section fan's centre is inside the room, never on a contour.
        const Vec3d p = merged.point(vh);
        const bool centre = (p - Vec3d(2, 1.5, p[2])).norm() < 1e-9 || (p - Vec3d(5.7, 1.5, p[2])).norm() < 1e-9;
        if (centre)
            EXPECT_TRUE(merged.status(vh).hidden()) << vh.idx();
        shownSection += !merged.status(vh).hidden();
    }
    EXPECT_GT(shownSection, 0);
    for (auto eh : merged.edges()) {
        const auto a = merged.to_vertex_handle(merged.halfedge_handle(eh, 0));
        const auto b = merged.to_vertex_handle(merged.halfedge_handle(eh, 1));
        if (merged.edge_link(eh).area == -1)
            EXPECT_FALSE(merged.status(eh).hidden());
        else
            EXPECT_EQ(merged.status(eh).hidden(), merged.status(a).hidden() || merged.status(b).hidden()) << eh.idx();
    }

    // Balconies have no contours: every linked item is hidden.
    FloorDrawingSketch balconyOnly;
    balconyOnly.balcony(0, 0, 3, 2);
    FloorPlan balconyPlan;
    balconyPlan.m_floorModel = balconyOnly.build();
    FPMergedModel balconyMerged;
    balconyPlan.m_floorModel->build_merged_model(balconyMerged);
    balconyPlan.hide_non_contour_elements(balconyMerged);
    for (auto vh : balconyMerged.vertices())
        EXPECT_EQ(balconyMerged.status(vh).hidden(), balconyMerged.vertex_link(vh).area != -1);
}

}  // namespace
}  // namespace Xol
