// The plan's support of the editor's picks: the measurement preview made once from a valid
// pick, and contour-only picking hiding the section items off the contour runs.

#include "FloorPlanDrawingFixture.h"
#include "FloorPlanTestSupport.h"

#include "FloorPlans/FPMergedModel.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanItems.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGraphicsLineItem>
#include <QImage>
#include <QPainter>

#include <cmath>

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

// The editor's picks as the rectification layout shows them, rendered from the plan's scene into
// test-output/floorplan-picks.png: a point-to-line preview of a picked vertex and edge with a
// hovered corner, and a rectification pick of a vertex and an edge with a free point.
TEST(FloorPlanPickSupport, ScreenshotOfPicksAndTheirPreview)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;
    plan.m_floorModel = floor_drawing_two_rooms();
    plan.m_sceneToSvg.set_scale(50);
    FPMergedModel merged;
    plan.m_floorModel->build_merged_model(merged);
    plan.draw_rectification_layout();
    const auto vertex = [&](double x, double y) {
        const int v = pick_support_vertex(merged, x, y);
        EXPECT_GE(v, 0) << x << " " << y;
        return v;
    };
    const auto edge = [&](int a, int b) {
        return merged.edge_handle(merged.find_halfedge(OpenMesh::VertexHandle(a), OpenMesh::VertexHandle(b))).idx();
    };

    // Room 0's corner (4, 0) measured to the line of its wall x = 0; the corner (0, 3) hovered.
    plan.m_measurementPicker = std::make_shared<FloorPlan::MeasurementPickItems>(&merged);
    auto& measure = *plan.m_measurementPicker;
    measure.m_vertices = {vertex(4, 0)};
    measure.m_edges = {edge(vertex(0, 0), vertex(0, 3))};
    measure.m_candidateVertex = vertex(0, 3);
    plan.update_measurement_style(merged);
    ASSERT_TRUE(measure.m_preview);
    ASSERT_GE(measure.m_preview->m_lineItems.size(), 5u);

    // Room 1's corner (7.2, 3) and its wall x = 7.2 picked for rectification, a free point at
    // (8, 2) hovered.
    plan.m_rectifyPicker = std::make_shared<FloorPlan::RectifyPickItems>(&merged, -1, -1);
    auto& rectify = *plan.m_rectifyPicker;
    rectify.m_vertices = {vertex(7.2, 3)};
    rectify.m_edges = {edge(vertex(7.2, 0), vertex(7.2, 3))};
    rectify.m_candidatePoint = Vec2f(8, 2);
    rectify.m_candidatePointValid = true;
    rectify.set_display(true, true);
    rectify.draw(plan, plan.m_planSettings.measurement_point_size(), plan.m_planSettings.measurement_line_width());

    const QRectF source = plan.m_scene.itemsBoundingRect().adjusted(-20, -20, 20, 20);
    const double k = 2400.0 / source.width();
    QImage image(2400, int(source.height() * k) + 1, QImage::Format_ARGB32);
    image.fill(QColor("#2d2d2d"));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        plan.m_scene.render(&painter, QRectF(0, 0, 2400, source.height() * k), source);
    }
    const QString dir = QStringLiteral(XOL_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + "/floorplan-picks.png"));

    const auto pixel = [&](const QPointF& scenePoint) {
        const QPointF p = (scenePoint - source.topLeft()) * k;
        return image.pixelColor(int(p.x()), int(p.y()));
    };
    const auto at = [&](double x, double y) { return pixel(plan.m_sceneToSvg.to_svg(Vec2f(float(x), float(y)))); };
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
    };
    const QColor hovered("#2a82da"), picked("#97d151");
    // The preview's dimension line, and no picked colour on the measured picks.
    const QLineF dimension = static_cast<QGraphicsLineItem*>(measure.m_preview->m_lineItems[4])->line();
    EXPECT_TRUE(near(pixel(dimension.pointAt(0.3)), QColor(Qt::gray))) << pixel(dimension.pointAt(0.3)).name().toStdString();
    EXPECT_FALSE(near(at(4, 0), picked)) << at(4, 0).name().toStdString();
    EXPECT_FALSE(near(at(0, 1.5), picked)) << at(0, 1.5).name().toStdString();
    EXPECT_TRUE(near(at(0, 3), hovered)) << at(0, 3).name().toStdString();
    // The rectification picks over the white layout, the free point and its line.
    EXPECT_TRUE(near(at(7.2, 3), picked)) << at(7.2, 3).name().toStdString();
    EXPECT_TRUE(near(at(7.2, 1.5), picked)) << at(7.2, 1.5).name().toStdString();
    // The free point's dot (0.03 across, outlined 0.04 wide) just past the square cap of the
    // picked line that ends on it.
    const double past = 0.0275 / std::hypot(0.8, 1.0);
    EXPECT_TRUE(near(at(8 + 0.8 * past, 2 - past), hovered)) << at(8 + 0.8 * past, 2 - past).name().toStdString();
    EXPECT_TRUE(near(at(7.6, 2.5), picked)) << at(7.6, 2.5).name().toStdString();
    // An unpicked wall stays white.
    EXPECT_TRUE(near(at(5.7, 0), QColor(Qt::white))) << at(5.7, 0).name().toStdString();
}

}  // namespace
}  // namespace Xol
