/*
 * Checks the drawing and picking side of a floor plan, from the geometry of a measurement to the
 * pixels of a rendered scene. A measurement refers to mesh vertices and halfedges by index; its
 * geometry is computed from the plan's model, converted to scene coordinates and replaced as a
 * group of lines, box and label on every update. Pickers collect hovered candidates, commit them
 * into picked lists and draw both into the same scene. The tests call floor_plan_test_app before
 * they create a plan, because text items and fonts need a running Qt application.
 */
#include "FloorPlanTestSupport.h"

#include "Utils/ColorPalette.h"
#include "Utils/UnitConverter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace Xol {
namespace {

using ItemsTestGeometry = FloorPlan::MeasurementGeometry;

// The distance between the two points is compared, so one check covers all three coordinates, and
// the name tells which part of the geometry was wrong.
void items_expect_near(const Vec3d& a, const Vec3d& b, const char* what)
{
    EXPECT_LT((a - b).norm(), 1e-9) << what << ": (" << a[0] << ", " << a[1] << ") vs (" << b[0] << ", " << b[1] << ")";
}

// The direction counts: the halfedge from a to b is not the one from b to a. Vertices without a
// common edge give -1, which a point-line measurement refuses as a halfedge.
int items_halfedge(const TriMeshd& mesh, int from, int to)
{
    for (auto hh : mesh.halfedges())
        if (mesh.from_vertex_handle(hh).idx() == from && mesh.to_vertex_handle(hh).idx() == to)
            return hh.idx();
    return -1;
}

double items_rotation(const QGraphicsItem* item)
{
    // The angle is read from the transform matrix because rotation() reports only what setRotation
    // stored. The arctangent lies between -180 and 180, so negative results are shifted by a full
    // turn: -90 becomes 270.
    const QTransform t = item->transform();
    double angle = std::atan2(t.m12(), t.m11()) * 180.0 / M_PI;
    return angle < 0 ? angle + 360.0 : angle;
}

TEST(FloorPlanItems, MeasurementGeometryOfBothKinds)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;
    floor_plan_test_fill(plan);
    const TriMeshd& mesh = plan.m_floorModel->mesh();
    ItemsTestGeometry g;
    ASSERT_TRUE(plan.m_measurements[0]->compute_geometry(*plan.m_floorModel, g));
    items_expect_near(g.start, Vec3d(0, 0, 0), "start");
    items_expect_near(g.end, Vec3d(4, 0, 0), "end");
    items_expect_near(g.direction, Vec3d(1, 0, 0), "direction");
    items_expect_near(g.normal, Vec3d(0, 1, 0), "normal");
    items_expect_near(g.offsetStart, Vec3d(0, -0.6, 0), "offset start");
    items_expect_near(g.offsetEnd, Vec3d(4, -0.6, 0), "offset end");
    EXPECT_DOUBLE_EQ(g.length, 4.0);

    // From (7, 3) to the line through the left wall (0, 0) -> (0, 3).
    ASSERT_TRUE(plan.m_measurements[1]->compute_geometry(*plan.m_floorModel, g));
    items_expect_near(g.start, Vec3d(7, 3, 0), "start");
    items_expect_near(g.end, Vec3d(0, 3, 0), "end");
    items_expect_near(g.normal, Vec3d(0, -1, 0), "normal");
    items_expect_near(g.offsetEnd, Vec3d(0, 2.6, 0), "offset end");
    EXPECT_DOUBLE_EQ(g.length, 7.0);

    // The foot beyond the halfedge: the extension line ends at the nearer end of the halfedge.
    const int left = items_halfedge(mesh, floor_plan_test_vertex(mesh, 0, 0), floor_plan_test_vertex(mesh, 0, 3));
    // The point (2, 3.2) has its foot at (0, 3.2), which is 0.2 beyond the wall's end at (0, 3).
    // The length is measured to the foot and is exactly 2; measured to the clamped end it would be
    // about 2.01. A new measurement has no offset, so its offset end is the foot itself.
    FloorPlan::PointLineMeasurement beyond(&plan.m_scene, floor_plan_test_vertex(mesh, 2, 3.2), left);
    ASSERT_TRUE(beyond.compute_geometry(*plan.m_floorModel, g));
    items_expect_near(g.end, Vec3d(0, 3, 0), "clamped end");
    items_expect_near(g.offsetEnd, Vec3d(0, 3.2, 0), "offset end at the foot");
    EXPECT_DOUBLE_EQ(g.length, 2.0);

    // Displayed positions for the points, unrectified ones for the length.
    RectifyableMesh& editable = plan.m_floorModel->mesh();
    // Moving the displayed point leaves the stored unrectified position at x = 4. The drawing thus
    // follows a rectified plan, while the number on the label keeps the measured length.
    editable.set_point(OpenMesh::VertexHandle(floor_plan_test_vertex(mesh, 4, 0)), Vec3d(5, 0, 0));
    ASSERT_TRUE(plan.m_measurements[0]->compute_geometry(*plan.m_floorModel, g));
    items_expect_near(g.end, Vec3d(5, 0, 0), "displayed end");
    EXPECT_DOUBLE_EQ(g.length, 4.0);

    struct Bad {
        const char* name;
        std::shared_ptr<FloorPlan::MeasurementBase> m;
    };
    // Vertex v3 is an end of the left wall, so its distance to that wall is zero and there is no
    // direction to draw along. The same happens with v0 measured against itself.
    const int v0 = floor_plan_test_vertex(mesh, 0, 0), v3 = floor_plan_test_vertex(mesh, 0, 3);
    const Bad bad[] = {
        {"same vertex twice", std::make_shared<FloorPlan::PointPointMeasurement>(&plan.m_scene, v0, v0)},
        {"vertex outside", std::make_shared<FloorPlan::PointPointMeasurement>(&plan.m_scene, v0, 9999)},
        {"point on its line", std::make_shared<FloorPlan::PointLineMeasurement>(&plan.m_scene, v3, left)},
        {"halfedge outside", std::make_shared<FloorPlan::PointLineMeasurement>(&plan.m_scene, v0, -1)},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(b.m->compute_geometry(*plan.m_floorModel, g)) << b.name;
        // The update has to accept a measurement whose geometry cannot be computed and leave it
        // without items, so that no partial drawing stays in the scene.
        plan.update_measurement_item(*b.m);
        EXPECT_TRUE(b.m->empty()) << b.name << " draws nothing";
    }
}

TEST(FloorPlanItems, MeasurementDrawingHasFiveLinesABoxAndItsLabel)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;
    floor_plan_test_fill(plan);
    FloorPlan::MeasurementBase& m = *plan.m_measurements[0];
    plan.update_measurement_item(m);
    // The position in the list gives each line its role: 0 and 1 are the dashed extension lines, 2
    // and 3 the ticks, and 4 the dimension line. The later checks, here and in the screenshot
    // test, index by it.
    ASSERT_EQ(m.m_lineItems.size(), 5u);
    ASSERT_EQ(m.m_shapeItems.size(), 1u);
    ASSERT_EQ(m.m_textItems.size(), 1u);
    // Sizes are defined in plan metres and multiplied by this factor. At scale 100 a line width of
    // 0.02 becomes 2 scene units.
    const float unit = plan.m_sceneToSvg.svg_length(1.0f);  // 100 at scale 100
    const Qt::PenStyle styles[5] = {Qt::DashLine, Qt::DashLine, Qt::SolidLine, Qt::SolidLine, Qt::SolidLine};
    for (std::size_t i = 0; i < 5; ++i) {
        const QPen pen = static_cast<QGraphicsLineItem*>(m.m_lineItems[i])->pen();
        EXPECT_EQ(pen.style(), styles[i]) << i;
        EXPECT_EQ(pen.color(), QColor(Qt::gray));
        EXPECT_FLOAT_EQ(float(pen.widthF()), 0.02f * unit);
        EXPECT_EQ(pen.capStyle(), Qt::SquareCap);
        EXPECT_EQ(pen.joinStyle(), Qt::BevelJoin);
    }
    // The dimension line R0 -> R1 at offset -0.6 (the scene's y points down).
    const QLineF dimension = static_cast<QGraphicsLineItem*>(m.m_lineItems[4])->line();
    EXPECT_NEAR(dimension.p1().x(), 0.0, 1e-3);
    EXPECT_NEAR(dimension.p1().y(), 0.6 * unit, 1e-3);
    EXPECT_NEAR(dimension.p2().x(), 4.0 * unit, 1e-3);
    // The ticks are 0.1 m long across it.
    EXPECT_NEAR(static_cast<QGraphicsLineItem*>(m.m_lineItems[2])->line().length(), 0.1 * unit, 1e-3);

    QGraphicsTextItem* text = m.m_textItems[0];
    // The expected text comes from the unit converter as well, so the check holds whatever length
    // unit is set.
    EXPECT_EQ(text->toPlainText().toStdString(), UnitConverter::instance()->format_length(4.0, 2));
    // A font's pixel size is a whole number, so the height is rounded: 0.15 * 100 + 0.5 gives 15
    // after truncation.
    EXPECT_EQ(text->font().pixelSize(), int(0.15f * unit + 0.5f));
    EXPECT_EQ(text->defaultTextColor(), QColor(Qt::black));
    auto* box = static_cast<QGraphicsRectItem*>(m.m_shapeItems[0]);
    // The box copies the label's rectangle and its transform, so it still covers the text when the
    // label is turned or moved.
    EXPECT_EQ(box->rect(), text->boundingRect());
    EXPECT_EQ(box->transform(), text->transform());
    EXPECT_EQ(box->pen().color(), QColor(Qt::white));
    EXPECT_FLOAT_EQ(float(box->pen().widthF()), 0.01f * unit);
    EXPECT_EQ(box->brush().color(), QColor(Qt::white));
    EXPECT_TRUE(box->flags() & QGraphicsItem::ItemIsSelectable);
    // Only the box leads back to its measurement, and it is the selectable item. Code that handles
    // a click has to resolve the box, since the text gives null.
    EXPECT_EQ(FloorPlan::measurement_of_item(box), &m);
    EXPECT_EQ(FloorPlan::measurement_of_item(text), nullptr);
    // The text lies on top of its box, centred on the dimension line's midpoint.
    EXPECT_GT(plan.m_scene.items().indexOf(box), plan.m_scene.items().indexOf(text));
    const QPointF centre = text->mapToScene(text->boundingRect().center());
    EXPECT_NEAR(centre.x(), dimension.center().x(), 1e-3);
    EXPECT_NEAR(centre.y(), dimension.center().y(), 1e-3);

    // Redrawing replaces the items; without a model nothing is drawn.
    plan.update_measurement_item(m);
    // Five lines, a box and a label make 7. A second update that kept the old items would leave
    // 14.
    EXPECT_EQ(plan.m_scene.items().size(), 7);
    plan.m_floorModel.reset();
    plan.update_measurement_item(m);
    EXPECT_TRUE(m.empty());
    EXPECT_TRUE(plan.m_scene.items().isEmpty());
}

TEST(FloorPlanItems, LabelTurnsWithinTwentyFiveDegreesOfUp)
{
    ASSERT_TRUE(floor_plan_test_app());
    struct Case {
        double dx, dy;  // the measured direction in plan metres
        double angle;   // of the label
    };
    // The scene's y axis points down, so a plan direction (cos a, sin a) draws at -a.
    const Case cases[] = {
        {1, 0, 0},
        {0, 1, 270},    // 90 in the drawing: turned
        {0, -1, 270},   // 270 in the drawing: kept
        {std::cos(-70 * M_PI / 180), std::sin(-70 * M_PI / 180), 250},  // 70: turned
        {std::cos(-60 * M_PI / 180), std::sin(-60 * M_PI / 180), 60},   // 60: kept
        {-1, 1, 45},
    };
    // The plan is built by hand from two vertices without faces, which is enough for a measurement
    // between points and allows any direction.
    for (const Case& c : cases) {
        FloorPlan plan;
        plan.m_floorModel = std::make_shared<FloorModel2D>(PlaneFrame());
        plan.m_floorModel->init_properties();
        RectifyableMesh& mesh = plan.m_floorModel->mesh();
        mesh.add_vertex(Vec3d(0, 0, 0));
        mesh.add_vertex(Vec3d(2 * c.dx, 2 * c.dy, 0));
        // The length is taken from the unrectified positions, so these have to be stored after the
        // vertices are added and before the measurement is drawn.
        mesh.store_point_positions();
        FloorPlan::PointPointMeasurement m(&plan.m_scene, 0, 1);
        plan.update_measurement_item(m);
        ASSERT_EQ(m.m_textItems.size(), 1u);
        const double angle = items_rotation(m.m_textItems[0]);
        EXPECT_NEAR(std::fmod(angle + 360.0, 360.0), c.angle, 1e-6) << c.dx << ", " << c.dy;
    }
}

// The offset is rounded to the nearest multiple of the standard offset, 0.2 here, but never to
// zero, because the dimension line would then lie on the measured edge. So 0.05 goes up to 0.2,
// -0.05 goes to -0.2 and exactly 0 takes the positive side.
TEST(FloorPlanItems, OffsetSnapsToWholeStandardOffsets)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;
    floor_plan_test_fill(plan);
    const FloorPlan::MeasurementBase& m = *plan.m_measurements[0];  // normal (0, 1) at y = 0
    struct Case {
        double a, offset;
    };
    const Case cases[] = {{0.05, 0.2}, {-0.05, -0.2}, {0.0, 0.2}, {0.52, 0.6}, {0.3, 0.4}, {-1.01, -1.0}, {0.25, 0.2}};
    for (const Case& c : cases) {
        double offset = 99;
        // The point is given in scene coordinates, as a mouse position would be, and is converted
        // back by the snapping. Its x of 1.5 has no effect, since only the distance along the
        // normal (0, 1) counts.
        const QPointF scenePoint = plan.m_sceneToSvg.to_svg(Vec2f(1.5f, float(c.a)));
        ASSERT_TRUE(plan.snap_measurement_offset(m, scenePoint, offset)) << c.a;
        EXPECT_NEAR(offset, c.offset, 1e-6) << c.a;
    }
    plan.m_planSettings.m_values.set_double("MeasurementStandardOffset", 0.5);
    double offset = 0;
    // With a standard offset of 0.5 the distance 1.3 is 2.6 steps, which rounds to 3 steps, or
    // 1.5. This also shows that the setting is read at each call.
    ASSERT_TRUE(plan.snap_measurement_offset(m, plan.m_sceneToSvg.to_svg(Vec2f(1, 1.3f)), offset));
    EXPECT_NEAR(offset, 1.5, 1e-6);
    FloorPlan::PointPointMeasurement degenerate(&plan.m_scene, 0, 0);
    // Without a direction there is no normal to measure along, so snapping reports failure; the
    // same holds for a plan without a model.
    EXPECT_FALSE(plan.snap_measurement_offset(degenerate, QPointF(), offset));
    plan.m_floorModel.reset();
    EXPECT_FALSE(plan.snap_measurement_offset(m, QPointF(), offset));
}

TEST(FloorPlanItems, CommitToggleLimitsAndPickPoint)
{
    ASSERT_TRUE(floor_plan_test_app());
    auto model = floor_plan_test_model();
    FloorPlan::MeasurementPickItems picks(&model->mesh());
    EXPECT_EQ(picks.m_maxVertices, 2);
    EXPECT_EQ(picks.m_maxEdges, 1);
    // Both candidates are set on every call, with -1 for none, so nothing hovered earlier can slip
    // into a commit. The captured text reports the numbers of picked vertices and edges after the
    // commit.
    const auto commit = [&](int vertex, int edge) {
        picks.m_candidateVertex = vertex;
        picks.m_candidateEdge = edge;
        ::testing::internal::CaptureStdout();
        picks.commitCandiates();
        return ::testing::internal::GetCapturedStdout();
    };
    EXPECT_EQ(commit(3, 5), "commitCandiates: vhs: 1 ehs: 1\n");
    // A commit clears the candidates. If they stayed, the next commit would meet the same vertex
    // again and unpick it.
    EXPECT_EQ(picks.m_candidateVertex, -1);
    EXPECT_EQ(picks.m_candidateEdge, -1);
    commit(4, 6);  // second edge over the limit
    // The limits hold for vertices and edges separately: vertex 4 is still accepted although edge
    // 6, committed together with it, is dropped. The first picks are kept and not replaced by
    // newer ones.
    EXPECT_EQ(picks.m_vertices, (std::vector<int>{3, 4}));
    EXPECT_EQ(picks.m_edges, (std::vector<int>{5}));
    commit(7, -1);  // third vertex over the limit
    EXPECT_EQ(picks.m_vertices, (std::vector<int>{3, 4}));
    EXPECT_EQ(commit(3, 5), "commitCandiates: vhs: 1 ehs: 0\n");  // picked again: unpicked
    EXPECT_EQ(picks.m_vertices, (std::vector<int>{4}));

    // A limit of -1 means no limit, which five vertices in a row show, where a measurement picker
    // stops at two.
    FloorPlan::RectifyPickItems rectify(&model->mesh(), -1, -1);
    for (int v = 0; v < 5; ++v) {
        rectify.m_candidateVertex = v;
        ::testing::internal::CaptureStdout();
        rectify.commitCandiates();
        ::testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(rectify.m_vertices.size(), 5u);
    rectify.m_candidatePoint = Vec2f(1.5f, 2.5f);
    // A point has no value that could mean "none", as -1 does for an index, so a separate flag
    // says whether it is valid. The commit clears that flag and sets the one of the picked point.
    rectify.m_candidatePointValid = true;
    ::testing::internal::CaptureStdout();
    rectify.commitCandiates();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "commitCandiates: vhs: 5 ehs: 0\nPickPoint valid\n");
    EXPECT_TRUE(rectify.m_pickPointValid);
    EXPECT_FALSE(rectify.m_candidatePointValid);
    EXPECT_EQ(rectify.m_pickPoint, Vec2f(1.5f, 2.5f));
}

TEST(FloorPlanItems, PickDrawingColoursAndOrder)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;
    floor_plan_test_fill(plan);
    const RectifyableMesh& mesh = plan.m_floorModel->mesh();
    const ColorPalette& palette = ColorPalette::instance();
    // Entry 8 of the palette marks what is hovered and entry 9 what is picked. The hex values
    // below pin both, so a reordered palette fails here and not only in a picture.
    const QColor hovered(palette.m_fixedColors[8][0], palette.m_fixedColors[8][1], palette.m_fixedColors[8][2]);
    const QColor picked(palette.m_fixedColors[9][0], palette.m_fixedColors[9][1], palette.m_fixedColors[9][2]);
    EXPECT_EQ(hovered, QColor("#2a82da"));
    EXPECT_EQ(picked, QColor("#97d151"));

    FloorPlan::RectifyPickItems picks(&mesh, -1, -1);
    picks.m_vertices = {0, 1};
    picks.m_edges = {2};
    picks.m_candidateVertex = 3;
    picks.m_candidateEdge = 4;
    picks.m_candidatePoint = Vec2f(2, 2);
    picks.m_candidatePointValid = true;
    // The first switch shows the candidates and the second the picked elements. Both are on here;
    // the second drawing turns the picked ones off.
    picks.set_display(true, true);
    picks.draw(plan, 0.03, 0.04);
    // Picked edge, two picked dots, hovered edge, hovered dot, then the free point's group.
    ASSERT_EQ(picks.m_drawnItems.size(), 6u);
    const float unit = plan.m_sceneToSvg.svg_length(1.0f);
    // The group's index follows the drawing order, while at(0) throws if a group has no line,
    // which is better than casting a missing item.
    const auto line_of = [&](std::size_t g) { return static_cast<QGraphicsLineItem*>(picks.m_drawnItems[g]->m_lineItems.at(0)); };
    const auto dot_of = [&](std::size_t g) { return static_cast<QGraphicsEllipseItem*>(picks.m_drawnItems[g]->m_shapeItems.at(0)); };
    EXPECT_EQ(line_of(0)->pen().color(), picked);
    EXPECT_FLOAT_EQ(float(line_of(0)->pen().widthF()), 0.04f * unit);
    EXPECT_EQ(dot_of(1)->brush().color(), picked);
    EXPECT_NEAR(dot_of(1)->rect().width(), 0.03 * unit, 1e-4);
    EXPECT_EQ(dot_of(1)->rect().center(), plan.m_sceneToSvg.to_svg(Vec2f(float(mesh.point(OpenMesh::VertexHandle(0))[0]),
                                                                        float(mesh.point(OpenMesh::VertexHandle(0))[1]))));
    EXPECT_EQ(dot_of(2)->brush().color(), picked);
    EXPECT_EQ(line_of(3)->pen().color(), hovered);
    EXPECT_EQ(dot_of(4)->brush().color(), hovered);
    // The free point: a hovered dot and a picked line from each picked vertex, in one group.
    EXPECT_EQ(dot_of(5)->brush().color(), hovered);
    // Two vertices are picked, so two lines run to the free point. They share one group with its
    // dot and are therefore dropped together on the next drawing.
    EXPECT_EQ(picks.m_drawnItems[5]->m_lineItems.size(), 2u);
    EXPECT_EQ(line_of(5)->pen().color(), picked);

    // Only candidates: two groups; redrawing drops the old ones.
    picks.set_display(true, false);
    picks.m_candidatePointValid = false;
    picks.draw(plan, 0.03, 0.04);
    // With the picked elements and the free point switched off, only the hovered edge and the
    // hovered dot remain. The scene holds the same number, so the six old groups are gone from it
    // too.
    EXPECT_EQ(picks.m_drawnItems.size(), 2u);
    EXPECT_EQ(plan.m_scene.items().size(), 2);
    // Copying the picker leaves two holders of the same drawn groups. Both lists have to be
    // cleared before the items disappear from the scene.
    plan.m_rectifyPicker = std::make_shared<FloorPlan::RectifyPickItems>(picks);
    plan.m_rectifyPicker->m_drawnItems.clear();
    picks.m_drawnItems.clear();
    EXPECT_TRUE(plan.m_scene.items().isEmpty());
}

// The scene of a builder plan with two measurements, 1,000 contour points and a pick preview,
// rendered into test-output/floorplan-items.png.
TEST(FloorPlanItems, ScreenshotOfMeasurementsContourPointsAndPickPreview)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;
    floor_plan_test_fill(plan);
    // The scale has to be set before anything is drawn, because items store finished scene
    // coordinates and do not follow a later change.
    plan.m_sceneToSvg.set_scale(50);
    const RectifyableMesh& mesh = plan.m_floorModel->mesh();
    // The model's edges as a thin outline, for orientation.
    const QPen outline(QColor("#404040"), plan.m_sceneToSvg.svg_length(0.01f));
    for (auto eh : mesh.edges()) {
        const Vec3d a = mesh.point(mesh.from_vertex_handle(mesh.halfedge_handle(eh, 0)));
        const Vec3d b = mesh.point(mesh.to_vertex_handle(mesh.halfedge_handle(eh, 0)));
        auto* line = new QGraphicsLineItem(QLineF(plan.m_sceneToSvg.to_svg(Vec2f(float(a[0]), float(a[1]))),
                                                  plan.m_sceneToSvg.to_svg(Vec2f(float(b[0]), float(b[1])))));
        line->setPen(outline);
        plan.m_layoutItems.add_line_item(line);
    }
    // 1,000 contour points on an ellipse inside the first room.
    std::vector<Vec2f> points;
    // The ellipse is centred at (2, 1.5) with half axes 1.6 and 1.2, so it spans x from 0.4 to 3.6
    // and y from 0.3 to 2.7 and stays inside the 4 by 3 room.
    for (int i = 0; i < 1000; ++i) {
        const double t = 2 * M_PI * i / 1000.0;
        points.emplace_back(float(2.0 + 1.6 * std::cos(t)), float(1.5 + 1.2 * std::sin(t)));
    }
    plan.set_contour_points(0, points);
    const QColor contour = plan.m_planSettings.contour_color(0);
    const float dot = plan.m_sceneToSvg.svg_length(0.03f);
    // The dots are created here from the stored points. Subtracting half the diameter centres each
    // one on its point, because an ellipse item is placed by its corner.
    for (const Vec2f& p : plan.m_contourPoints[0].m_points) {
        const QPointF c = plan.m_sceneToSvg.to_svg(p);
        auto* item = new QGraphicsEllipseItem(c.x() - dot / 2, c.y() - dot / 2, dot, dot);
        item->setPen(Qt::NoPen);
        item->setBrush(contour);
        plan.m_contourPoints[0].add_shape_item(item);
    }
    for (auto& m : plan.m_measurements)
        plan.update_measurement_item(*m);
    // The pick preview of a measurement between two corners of the second room.
    plan.m_measurementPicker = std::make_shared<FloorPlan::MeasurementPickItems>(&mesh);
    plan.m_measurementPicker->m_vertices = {floor_plan_test_vertex(mesh, 4, 0)};
    plan.m_measurementPicker->m_candidateVertex = floor_plan_test_vertex(mesh, 7, 0);
    plan.m_measurementPicker->set_display(true, true);
    plan.m_measurementPicker->draw(plan, 0.1, 0.04);
    // The 14 are two measurements of 7 items each, and the 2 are the dots of the picked and the
    // hovered vertex.
    EXPECT_EQ(plan.m_scene.items().size(), int(plan.m_layoutItems.m_lineItems.size()) + 1000 + 14 + 2);

    const QRectF source = plan.m_scene.itemsBoundingRect().adjusted(-20, -20, 20, 20);
    // This factor maps scene units to image pixels for a fixed width of 1200. The height follows
    // from it, plus one row because the conversion to int cuts off the fraction.
    const double k = 1200.0 / source.width();
    QImage image(1200, int(source.height() * k) + 1, QImage::Format_ARGB32);
    // The background is grey and not white, so the white box behind a label can be told from an
    // empty spot.
    image.fill(QColor("#c8c8c8"));
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved and its pixels are read.
        QPainter painter(&image);
        plan.m_scene.render(&painter, QRectF(0, 0, 1200, source.height() * k), source);
    }
    const QString dir = QStringLiteral(XOL_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + "/floorplan-items.png"));
    const auto pixel = [&](const QPointF& scenePoint) {
        // This repeats the mapping of the rendering: shift by the source's corner, then scale. If
        // the margins or the width change in one place, they have to agree here.
        const QPointF p = (scenePoint - source.topLeft()) * k;
        return image.pixelColor(int(p.x()), int(p.y()));
    };
    const auto near = [](const QColor& a, const QColor& b) {
        // The differences of the three channels are added and have to stay below 40, which
        // tolerates slight blending at the edge of a thin line or dot.
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
    };
    // The first measurement's dimension line a fifth of the way along, and its tick's midpoint.
    const auto& first = *plan.m_measurements[0];
    const QLineF dimension = static_cast<QGraphicsLineItem*>(first.m_lineItems[4])->line();
    const QColor gray(Qt::gray);
    // A fifth of the way along is used because the label's box covers the middle of the dimension
    // line, where the pixel would be white.
    EXPECT_TRUE(near(pixel(dimension.pointAt(0.2)), gray)) << pixel(dimension.pointAt(0.2)).name().toStdString();
    const QLineF tick = static_cast<QGraphicsLineItem*>(first.m_lineItems[3])->line();
    EXPECT_TRUE(near(pixel(tick.center()), gray)) << pixel(tick.center()).name().toStdString();
    // The white box behind the label: its corners inside the box are white, the dimension line
    // under it is hidden.
    const QGraphicsItem* box = first.m_shapeItems[0];
    // The rectangle is shrunk by 2 units in the item's own coordinates, which keeps the samples
    // off its border, and then mapped to the scene, so the check also holds for a turned label.
    const QRectF inner = static_cast<const QGraphicsRectItem*>(box)->rect().adjusted(2, 2, -2, -2);
    for (const QPointF& corner : {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()})
        EXPECT_EQ(pixel(box->mapToScene(corner)), QColor(Qt::white));
    // A contour point and the hovered pick dot.
    EXPECT_TRUE(near(pixel(plan.m_sceneToSvg.to_svg(points[250])), contour));
    // The dot at (7, 0) is the candidate vertex, so it has the hover colour, whereas the picked
    // vertex at (4, 0) is drawn in the other one.
    EXPECT_TRUE(near(pixel(plan.m_sceneToSvg.to_svg(Vec2f(7, 0))), QColor("#2a82da")));
}

}  // namespace
}  // namespace Xol
