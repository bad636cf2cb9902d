// The plan layout: wall polygons by area type, opening outlines fitted to outer walls, rays
// against walls, door swings, the drawn symbols and the rectification drawing.

#include "FloorPlanDrawingFixture.h"
#include "FloorPlanTestSupport.h"
#include "FloorPlans/FloorPlanLayout.h"
#include "Geometry/PolygonAreaOperations.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsPolygonItem>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace Xol {
namespace {

// An area kind that is neither room nor balcony.
class LayoutOtherArea : public FloorAreaProperties
{
public:
    LayoutOtherArea() : FloorAreaProperties(7) {}
    double living_area() const override { return 0.0; }
};

double layout_test_signed_area(const Polygon2D& p)
{
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2f& u = p.points[i];
        const Vec2f& v = p.points[(i + 1) % p.size()];
        a += double(u[0]) * v[1] - double(u[1]) * v[0];
    }
    return 0.5 * a;
}

// The area of a polygon set as the clipper returns it (outer rings and holes of opposite turn).
double layout_test_area(const std::vector<Polygon2D>& polygons)
{
    double a = 0;
    for (const Polygon2D& p : polygons)
        a += layout_test_signed_area(p);
    return std::abs(a);
}

// Even-odd membership in a polygon set.
bool layout_test_inside(const std::vector<Polygon2D>& polygons, double x, double y)
{
    int count = 0;
    for (const Polygon2D& p : polygons)
        count += p.contains_point(Vec2f(float(x), float(y))) ? 1 : 0;
    return count % 2 == 1;
}

void layout_test_expect_near(const Polygon2D& p, const std::vector<Vec2d>& expected, double tolerance = 1e-5)
{
    ASSERT_EQ(p.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(p.points[i][0], expected[i][0], tolerance) << "point " << i;
        EXPECT_NEAR(p.points[i][1], expected[i][1], tolerance) << "point " << i;
    }
}

QPointF layout_test_map(const FloorPlan& plan, double x, double y)
{
    return plan.m_sceneToSvg.to_svg(Vec2f(float(x), float(y)));
}

bool layout_test_same_point(const QPointF& a, const QPointF& b, double tolerance = 0.05)
{
    return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance;
}

// The path items of the layout group drawn with a pen of this colour and plan width.
std::vector<const QGraphicsPathItem*> layout_test_paths(const FloorPlan& plan, const QColor& color, double width)
{
    std::vector<const QGraphicsPathItem*> out;
    for (QGraphicsItem* item : plan.m_layoutItems.m_shapeItems) {
        const auto* path = dynamic_cast<const QGraphicsPathItem*>(item);
        if (path && path->pen().style() != Qt::NoPen && path->pen().color() == color &&
            std::abs(path->pen().widthF() - plan.m_sceneToSvg.svg_length(float(width))) < 1e-3)
            out.push_back(path);
    }
    return out;
}

// Line segments (move-to, line-to pairs) of a path.
std::vector<QLineF> layout_test_segments(const QPainterPath& path)
{
    std::vector<QLineF> out;
    for (int i = 0; i + 1 < path.elementCount(); ++i) {
        const QPainterPath::Element a = path.elementAt(i), b = path.elementAt(i + 1);
        if (a.isMoveTo() && b.isLineTo())
            out.emplace_back(QPointF(a), QPointF(b));
    }
    return out;
}

struct LayoutWallCase {
    const char* name;
    std::function<std::shared_ptr<FloorModel2D>()> model;
    double area;
    std::vector<std::array<double, 2>> inWall;
    std::vector<std::array<double, 2>> outsideWall;
};

TEST(FloorPlanLayout, WallPathsByAreaType)
{
    const auto two = [](double gap) {
        return [gap] {
            FloorDrawingSketch s;
            s.room(0, 0, 4, 3);
            s.room(4 + gap, 0, 8 + gap, 3);
            return s.build();
        };
    };
    const std::vector<LayoutWallCase> cases = {
        {"single room: 0.3 all round", [] { FloorDrawingSketch s; s.room(0, 0, 4, 3); return s.build(); },
         4.6 * 3.6 - 12, {{-0.15, 1.5}, {4.29, 1.5}, {2, 3.29}}, {{2, 1.5}, {-0.31, 1.5}, {2, -0.31}}},
        {"room beside balcony: one wall, no floor covered",
         [] {
             FloorDrawingSketch s;
             s.room(0, 0, 4, 3);
             s.balcony(4, 0, 6, 3);
             return s.build();
         },
         (16.56 + 2.15 * 3.15 - 0.375 * 3.15) - 12 - 6, {{6.05, 1.5}, {5, -0.05}, {4.2, 3.2}}, {{4.1, 1.5}, {5, -0.08}, {6.08, 1.5}}},
        {"rooms 0.2 apart: the gap is the wall", two(0.2), 8.8 * 3.6 - 24, {{4.1, 1.5}, {8.45, 1.5}}, {{3.99, 1.5}, {4.21, 1.5}}},
        {"rooms 1.0 apart: two walls", two(1.0), 2 * (4.6 * 3.6 - 12), {{4.25, 1.5}, {4.75, 1.5}}, {{4.5, 1.5}}},
        {"area of another kind: no wall, not covered",
         [] {
             FloorDrawingSketch s;
             s.room(0, 0, 4, 3);
             s.room(4, 0, 6, 3);
             auto model = s.build();
             model->m_areaProperties[1] = std::make_shared<LayoutOtherArea>();
             return model;
         },
         4.6 * 3.6 - 12 - 0.3 * 3, {{-0.15, 1.5}, {4.15, 3.15}}, {{4.15, 1.5}, {6.05, 1.5}}},
        {"room with a hole: a 0.15 ring around the hole",
         [] {
             FloorDrawingSketch s;
             s.room(0, 0, 6, 6);
             s.hole(2, 2, 4, 4);
             return s.build();
         },
         6.6 * 6.6 - 36 + (4 - 1.7 * 1.7), {{2.1, 3}, {3, 3.9}, {-0.1, 3}}, {{3, 3}, {1.9, 3}, {2.2, 3}}},
    };
    ASSERT_TRUE(floor_plan_test_app());
    for (const LayoutWallCase& c : cases) {
        SCOPED_TRACE(c.name);
        FloorPlan plan;
        plan.m_floorModel = c.model();
        std::vector<Polygon2D> uncut, cut;
        plan.get_wall_pathes(uncut, cut);
        EXPECT_NEAR(layout_test_area(uncut), c.area, 1e-3);
        EXPECT_NEAR(layout_test_area(cut), c.area, 1e-3);  // no openings
        for (const auto& p : c.inWall)
            EXPECT_TRUE(layout_test_inside(uncut, p[0], p[1])) << p[0] << ", " << p[1];
        for (const auto& p : c.outsideWall)
            EXPECT_FALSE(layout_test_inside(uncut, p[0], p[1])) << p[0] << ", " << p[1];
    }
}

TEST(FloorPlanLayout, CutWallsLoseLayerZeroOpeningsOnly)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorDrawingSketch sketch = floor_drawing_two_rooms_sketch();
    // A roof window (layer 1) over room 0's left wall cuts nothing.
    sketch.opening(1, {Vec2d(-0.25, 1), Vec2d(0.1, 1), Vec2d(0.1, 2), Vec2d(-0.25, 2)}, 1);
    FloorPlan plan;
    plan.m_floorModel = sketch.build();
    std::vector<Polygon2D> uncut, cut;
    plan.get_wall_pathes(uncut, cut);
    // Openings (widened across the wall): the window 1.5 x 0.3, the inner door 1.0 x 0.2 (the
    // gap), the front door 1.0 x 0.3.
    EXPECT_NEAR(layout_test_area(uncut) - layout_test_area(cut), 1.5 * 0.3 + 1.0 * 0.2 + 1.0 * 0.3, 2e-3);
    for (const auto& p : std::vector<std::array<double, 2>>{{1.75, -0.15}, {4.1, 1.5}, {5.5, 3.15}}) {
        EXPECT_TRUE(layout_test_inside(uncut, p[0], p[1]));
        EXPECT_FALSE(layout_test_inside(cut, p[0], p[1]));
    }
    EXPECT_TRUE(layout_test_inside(cut, -0.15, 1.5));
    EXPECT_TRUE(layout_test_inside(cut, 0.99, -0.15));
    EXPECT_FALSE(layout_test_inside(cut, 1.01, -0.15));

    FloorPlan empty;
    uncut.resize(3);
    empty.get_wall_pathes(uncut, cut);
    EXPECT_TRUE(uncut.empty());
    EXPECT_TRUE(cut.empty());
}

TEST(FloorPlanLayout, ElementOutlinesFittedAndExtended)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;
    plan.m_floorModel = floor_drawing_two_rooms();
    std::vector<Polygon2D> uncut, cut;
    plan.get_wall_pathes(uncut, cut);
    Polygon2D out;
    // Window in an outer wall: corners 2 and 3 on the far wall face (0.3 out).
    ASSERT_TRUE(plan.get_element_polygon(uncut, 2, out, 0.0));
    layout_test_expect_near(out, {{2.5, 0}, {1, 0}, {1, -0.3}, {2.5, -0.3}});
    // Widened across the wall by the extension.
    ASSERT_TRUE(plan.get_element_polygon(uncut, 2, out, 0.03));
    layout_test_expect_near(out, {{2.5, 0.03}, {1, 0.03}, {1, -0.33}, {2.5, -0.33}});
    // Inner door between two rooms: no fitting.
    ASSERT_TRUE(plan.get_element_polygon(uncut, 3, out, 0.03));
    layout_test_expect_near(out, {{3.97, 1}, {3.97, 2}, {4.23, 2}, {4.23, 1}});
    // Front door: corners 1 and 0 fitted from corners 2 and 3.
    ASSERT_TRUE(plan.get_element_polygon(uncut, 4, out, 0.0));
    layout_test_expect_near(out, {{6, 3.3}, {5, 3.3}, {5, 3}, {6, 3}});
    // Stairs: the corners as they are.
    ASSERT_TRUE(plan.get_element_polygon(uncut, 5, out, 0.5));
    layout_test_expect_near(out, {{5, 0.5}, {6.5, 0.5}, {6.5, 1.2}, {5, 1.2}});
    // Without walls the default depth "dOuterWall" is used.
    const std::vector<Polygon2D> none;
    ASSERT_TRUE(plan.get_element_polygon(none, 2, out, 0.0));
    layout_test_expect_near(out, {{2.5, 0}, {1, 0}, {1, -0.3}, {2.5, -0.3}});
    plan.m_planSettings.m_values.set_double("dOuterWall", 0.45);
    ASSERT_TRUE(plan.get_element_polygon(none, 2, out, 0.0));
    layout_test_expect_near(out, {{2.5, 0}, {1, 0}, {1, -0.45}, {2.5, -0.45}});
    // Areas, indices outside the elements.
    EXPECT_FALSE(plan.get_element_polygon(uncut, 0, out, 0.0));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(plan.get_element_polygon(uncut, 6, out, 0.0));
    EXPECT_FALSE(plan.get_element_polygon(uncut, -1, out, 0.0));
}

// A skewed inner door and a skewed inner window (jambs not parallel): the extension vectors
// follow the documented pairing (u from the Q0-Q3 jamb, v from the Q1-Q2 jamb). The DXF export
// draws the same outlines and must give these points.
TEST(FloorPlanLayout, SkewedOpeningOutlinesArePinned)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorDrawingSketch sketch;
    sketch.room(0, 0, 4, 3);
    sketch.room(4.3, -1, 8, 4);
    sketch.opening(2, {Vec2d(4, 1), Vec2d(4, 2), Vec2d(4.3, 2.2), Vec2d(4.3, 0.9)});
    sketch.opening(1, {Vec2d(4, 2.4), Vec2d(4, 2.8), Vec2d(4.3, 3.0), Vec2d(4.3, 2.3)});
    FloorPlan plan;
    plan.m_floorModel = sketch.build();
    std::vector<Polygon2D> uncut, cut;
    plan.get_wall_pathes(uncut, cut);
    Polygon2D out;
    const double b = 0.1;
    const auto unit = [](Vec2d v) { return Vec2d(v / v.norm()); };
    {
        const Vec2d P0(4, 1), P1(4, 2), P2(4.3, 2.2), P3(4.3, 0.9);
        const Vec2d u = b * unit(P0 - P3), v = b * unit(P1 - P2);
        ASSERT_TRUE(plan.get_element_polygon(uncut, 2, out, b));
        layout_test_expect_near(out, {P0 + u, P1 + v, P2 - u, P3 - v});
        // The pinned numbers.
        layout_test_expect_near(out, {{3.905132, 1.031623}, {3.916795, 1.944530}, {4.394868, 2.168377}, {4.383205, 0.955470}});
    }
    {
        const Vec2d P0(4, 2.4), P1(4, 2.8), P2(4.3, 3.0), P3(4.3, 2.3);
        const Vec2d u = b * unit(P3 - P0), v = b * unit(P2 - P1);
        ASSERT_TRUE(plan.get_element_polygon(uncut, 3, out, b));
        layout_test_expect_near(out, {P0 - v, P1 - u, P2 + u, P3 + v});
        layout_test_expect_near(out, {{3.916795, 2.344530}, {3.905132, 2.831623}, {4.394868, 2.968377}, {4.383205, 2.355470}});
    }
}

TEST(FloorPlanLayout, RaysAgainstWalls)
{
    Polygon2D square(true);
    for (const Vec2f& p : {Vec2f(0, 0), Vec2f(1, 0), Vec2f(1, 1), Vec2f(0, 1)})
        square.add_point(p);
    const std::vector<Polygon2D> walls{square};
    struct Case {
        const char* name;
        Vec2d origin, direction;
        bool hit;
        Vec2d point, edge;
    };
    const Case cases[] = {
        {"from inside down: the bottom edge", {0.5, 0.5}, {0, -1}, true, {0.5, 0}, {1, 0}},
        {"from inside up: the top edge", {0.5, 0.5}, {0, 1}, true, {0.5, 1}, {-1, 0}},
        {"from below: the front face is skipped, the far one hit", {0.5, -1}, {0, 1}, true, {0.5, 1}, {-1, 0}},
        {"hits closer than 0.01 do not count", {0.5, 0.005}, {0, -1}, false, {}, {}},
        {"away from everything", {2, 0.5}, {1, 0}, false, {}, {}},
        // The front faces at (1, 1) are skipped; the far corner ends two edges at once (edge
        // parameters 0 and 1), the first edge wins.
        {"through the far corner", {2, 2}, {-M_SQRT1_2, -M_SQRT1_2}, true, {0, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec2d point(9, 9), edge(9, 9);
        ASSERT_EQ(cast_ray_to_walls(walls, c.origin, c.direction, point, edge), c.hit);
        if (!c.hit)
            continue;
        EXPECT_NEAR((point - c.point).norm(), 0.0, 1e-9);
        EXPECT_NEAR((edge - c.edge).norm(), 0.0, 1e-9);
    }
}

TEST(FloorPlanLayout, FarSideChosenByLeastSummedDistance)
{
    const auto rectangle = [](float x0, float y0, float x1, float y1) {
        Polygon2D p(true);
        for (const Vec2f& v : {Vec2f(x0, y0), Vec2f(x1, y0), Vec2f(x1, y1), Vec2f(x0, y1)})
            p.add_point(v);
        return p;
    };
    Vec2d a, b;
    // Four rays meet the far face at 0.3, the last one a deeper wall at 0.5: the 0.3 face wins.
    fit_opening_to_wall({rectangle(-0.1f, -0.3f, 0.8f, 0.f), rectangle(0.8f, -0.5f, 1.1f, 0.f)}, {0, 0}, {1, 0}, a, b, 0.7);
    // The opening runs from (1, 0) to (0, 0) so that its left normal points down.
    EXPECT_NEAR((a - Vec2d(0, 0)).norm(), 0.7, 1e-9);  // (0,0)->(1,0) looks up: no wall there
    fit_opening_to_wall({rectangle(-0.1f, -0.3f, 0.8f, 0.f), rectangle(0.8f, -0.5f, 1.1f, 0.f)}, {1, 0}, {0, 0}, a, b, 0.7);
    EXPECT_NEAR((a - Vec2d(1, -0.3)).norm(), 0.0, 1e-6);
    EXPECT_NEAR((b - Vec2d(0, -0.3)).norm(), 0.0, 1e-6);
    // A sloping far face: both corners on its line.
    Polygon2D slope(true);
    for (const Vec2f& v : {Vec2f(-0.5f, -0.3f), Vec2f(1.5f, -0.5f), Vec2f(1.5f, 0.f), Vec2f(-0.5f, 0.f)})
        slope.add_point(v);
    fit_opening_to_wall({slope}, {1, 0}, {0, 0}, a, b, 0.7);
    EXPECT_NEAR(a[0], 1.0, 1e-9);
    EXPECT_NEAR(a[1], -0.45, 1e-6);
    EXPECT_NEAR(b[0], 0.0, 1e-9);
    EXPECT_NEAR(b[1], -0.35, 1e-6);
}

TEST(FloorPlanLayout, DoorSwingOpensClockwiseAndEndsClosed)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;  // 1:100, 100 scene units per metre
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        QPainterPath path;
        plan.add_door_swing(Vec2d(0, 0), Vec2d(1, 0), path, reverse, 90);
        ASSERT_GE(path.elementCount(), 3);
        EXPECT_TRUE(layout_test_same_point(path.elementAt(0), QPointF(0, 0)));
        // The open leaf: rotated clockwise (plan) by 90 degrees, or anticlockwise when reversed.
        EXPECT_TRUE(layout_test_same_point(path.elementAt(1), reverse ? QPointF(0, -100) : QPointF(0, 100)))
            << path.elementAt(1).x << ", " << path.elementAt(1).y;
        EXPECT_TRUE(layout_test_same_point(path.currentPosition(), QPointF(100, 0)));
        // The arc stays on the circle of radius 100.
        const QPointF mid = path.pointAtPercent(0.75);
        EXPECT_NEAR(std::hypot(mid.x(), mid.y()), 100.0, 0.5);
    }
}

TEST(FloorPlanLayout, LayoutOfTheTwoRoomPlan)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;
    plan.m_floorModel = floor_drawing_two_rooms();
    plan.m_floorModel->m_areaProperties[1]->m_properties.set_string("GroundColor", "#E0C090");
    ::testing::internal::CaptureStdout();
    plan.draw_layout();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Left-Front\n"), std::string::npos);
    EXPECT_LT(out.find("Left-Front\n"), out.find("Right-Front\n"));
    EXPECT_NE(out.find("Layout computed after "), std::string::npos);

    // Fills first (area order), then the walls, then the elements.
    const auto& items = plan.m_layoutItems.m_shapeItems;
    ASSERT_GE(items.size(), 3u);
    const auto* fill0 = dynamic_cast<const QGraphicsPolygonItem*>(items[0]);
    const auto* fill1 = dynamic_cast<const QGraphicsPolygonItem*>(items[1]);
    const auto* walls = dynamic_cast<const QGraphicsPathItem*>(items[2]);
    ASSERT_TRUE(fill0 && fill1 && walls);
    EXPECT_EQ(fill0->brush().color(), QColor("#FFFFFF"));
    EXPECT_EQ(fill1->brush().color(), QColor("#E0C090"));
    EXPECT_EQ(fill0->pen().style(), Qt::NoPen);
    EXPECT_EQ(walls->brush().color(), QColor(Qt::black));
    EXPECT_EQ(walls->pen().style(), Qt::NoPen);
    EXPECT_EQ(walls->path().fillRule(), Qt::OddEvenFill);
    // The door between the rooms: both corners see one area, so room 0's fill reaches 60 per
    // cent into the 0.3 deep (extended) opening and room 1's half of it; they overlap by 0.03.
    const auto fills = [&](const QGraphicsPolygonItem* fill, double x, double y) {
        return fill->polygon().containsPoint(layout_test_map(plan, x, y), Qt::OddEvenFill);
    };
    EXPECT_TRUE(fills(fill0, 4.12, 1.5));
    EXPECT_FALSE(fills(fill0, 4.14, 1.5));
    EXPECT_TRUE(fills(fill1, 4.11, 1.5));
    EXPECT_FALSE(fills(fill1, 4.09, 1.5));
    // The front door's room half reaches the middle of the fitted opening.
    EXPECT_TRUE(fills(fill1, 5.5, 3.14));
    EXPECT_FALSE(fills(fill1, 5.5, 3.16));
    // The walls are open where the openings are.
    EXPECT_FALSE(walls->path().contains(layout_test_map(plan, 4.1, 1.5)));
    EXPECT_TRUE(walls->path().contains(layout_test_map(plan, 4.1, 2.5)));
    EXPECT_TRUE(walls->path().contains(layout_test_map(plan, -0.15, 1.5)));

    // Elements: window frame (0.01 black), two doors (0.02 black), stairs (0.02 black, white)
    // and its arrow (0.02 black, "#CB8B4B").
    EXPECT_EQ(layout_test_paths(plan, Qt::black, 0.01).size(), 1u);
    const auto strong = layout_test_paths(plan, Qt::black, 0.02);
    ASSERT_EQ(strong.size(), 4u);
    EXPECT_EQ(strong[2]->brush().color(), QColor(Qt::white));
    EXPECT_EQ(strong[3]->brush().color(), QColor("#CB8B4B"));
    // The arrow points from the Q0-Q1 side to the Q2-Q3 side (+y): its tip 0.3 above the centre.
    const QRectF arrow = strong[3]->path().boundingRect();
    EXPECT_NEAR(arrow.top(), layout_test_map(plan, 5.75, 0.85 + 0.3).y(), 0.05);
    EXPECT_NEAR(arrow.bottom(), layout_test_map(plan, 5.75, 0.85).y(), 0.05);
    EXPECT_NEAR(arrow.width(), plan.m_sceneToSvg.svg_length(3 * 0.075f), 0.05);
    EXPECT_EQ(items.size(), 3u + 1 + 2 + 2);

    // A second drawing replaces the first.
    ::testing::internal::CaptureStdout();
    plan.draw_layout();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(plan.m_layoutItems.m_shapeItems.size(), 8u);
    EXPECT_EQ(plan.m_scene.items().size(), 8);
}

struct LayoutDoorCase {
    const char* name;
    int kind;
    int flags;
    int direction;
    const char* names;  // swing names printed, in order
    int thinGrey, leafGrey, thickGrey, barGrey, black;  // paths per pen
};

TEST(FloorPlanLayout, DoorKindsAndLeaves)
{
    ASSERT_TRUE(floor_plan_test_app());
    const LayoutDoorCase cases[] = {
        {"swing, no leaf", 0, 0, 0, "", 0, 0, 0, 0, 1},
        {"swing, four leaves", 0, 0x40 | 0x400 | 0x80 | 0x800, 0, "Left-Front\nLeft-Back\nRight-Front\nRight-Back\n", 0, 0, 0, 0, 1},
        {"leaf door kind 3, two leaves", 3, 0x4 | 0x8, 0, "", 0, 1, 0, 0, 0},
        {"leaf door kind 3, no leaf bit", 3, 0x40, 0, "", 0, 0, 0, 0, 0},
        {"leaf door kind 4, two leaves", 4, 0x4 | 0x8, 0, "", 0, 1, 1, 0, 0},
        {"kind 5", 5, 0, 0, "", 1, 0, 1, 1, 0},
        {"unknown kind 2", 2, 0x40, 0, "", 0, 0, 0, 0, 0},
    };
    const QColor grey("#545759");
    for (const LayoutDoorCase& c : cases) {
        SCOPED_TRACE(c.name);
        FloorDrawingSketch sketch;
        sketch.room(0, 0, 4, 3);
        sketch.room(4.2, 0, 8, 3);
        ArchitecturalElementProperties& door = sketch.opening(2, {Vec2d(4, 1), Vec2d(4, 2), Vec2d(4.2, 2), Vec2d(4.2, 1)});
        door.set_sub_type(c.kind);
        door.set_attached_flags(c.flags);
        door.set_element_direction(c.direction);
        FloorPlan plan;
        plan.m_floorModel = sketch.build();
        ::testing::internal::CaptureStdout();
        plan.draw_layout();
        const std::string out = ::testing::internal::GetCapturedStdout();
        std::string names;
        std::size_t from = 0;
        while (true) {
            std::size_t best = std::string::npos;
            std::string which;
            for (const char* name : {"Left-Front\n", "Left-Back\n", "Right-Front\n", "Right-Back\n"}) {
                const std::size_t at = out.find(name, from);
                if (at < best) {
                    best = at;
                    which = name;
                }
            }
            if (best == std::string::npos)
                break;
            names += which;
            from = best + which.size();
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(layout_test_paths(plan, grey, 0.01).size(), std::size_t(c.thinGrey));
        EXPECT_EQ(layout_test_paths(plan, grey, 0.04).size(), std::size_t(c.leafGrey));
        EXPECT_EQ(layout_test_paths(plan, grey, 0.07).size(), std::size_t(c.thickGrey));
        EXPECT_EQ(layout_test_paths(plan, grey, 0.08).size(), std::size_t(c.barGrey));
        EXPECT_EQ(layout_test_paths(plan, Qt::black, 0.02).size(), std::size_t(c.black));
        if (c.kind == 4) {
            const auto leaves = layout_test_paths(plan, grey, 0.04);
            EXPECT_EQ(layout_test_segments(leaves[0]->path()).size(), 4u);
            EXPECT_EQ(layout_test_segments(layout_test_paths(plan, grey, 0.07)[0]->path()).size(), 2u);
        }
        if (c.kind == 3 && c.flags == (0x4 | 0x8)) {
            // Leaf 0 starts at the Q1-Q2 jamb, leaf 1 (mirrored) at the Q0-Q3 jamb; each 0.6 of
            // its half.
            const auto segments = layout_test_segments(layout_test_paths(plan, grey, 0.04)[0]->path());
            ASSERT_EQ(segments.size(), 2u);
            EXPECT_TRUE(layout_test_same_point(segments[0].p1(), layout_test_map(plan, 4.1, 2)));
            EXPECT_TRUE(layout_test_same_point(segments[0].p2(), layout_test_map(plan, 4.1, 2 - 0.3)));
            EXPECT_TRUE(layout_test_same_point(segments[1].p1(), layout_test_map(plan, 4.1, 1)));
            EXPECT_TRUE(layout_test_same_point(segments[1].p2(), layout_test_map(plan, 4.1, 1 + 0.3)));
        }
    }
}

TEST(FloorPlanLayout, SingleLeavesStartAtTheirJamb)
{
    ASSERT_TRUE(floor_plan_test_app());
    for (const int bit : {0x4, 0x8}) {
        SCOPED_TRACE(bit);
        FloorDrawingSketch sketch;
        sketch.room(0, 0, 4, 3);
        sketch.room(4.2, 0, 8, 3);
        ArchitecturalElementProperties& door = sketch.opening(2, {Vec2d(4, 1), Vec2d(4, 2), Vec2d(4.2, 2), Vec2d(4.2, 1)});
        door.set_sub_type(3);
        door.set_attached_flags(bit);
        FloorPlan plan;
        plan.m_floorModel = sketch.build();
        ::testing::internal::CaptureStdout();
        plan.draw_layout();
        ::testing::internal::GetCapturedStdout();
        const auto leaves = layout_test_paths(plan, QColor("#545759"), 0.04);
        ASSERT_EQ(leaves.size(), 1u);
        const auto segments = layout_test_segments(leaves[0]->path());
        ASSERT_EQ(segments.size(), 1u);
        // 0x4 alone: from the Q1-Q2 jamb (y = 2); 0x8 alone: from the Q0-Q3 jamb (y = 1).
        const double start = bit == 0x4 ? 2.0 : 1.0, end = bit == 0x4 ? 1.4 : 1.6;
        EXPECT_TRUE(layout_test_same_point(segments[0].p1(), layout_test_map(plan, 4.1, start)));
        EXPECT_TRUE(layout_test_same_point(segments[0].p2(), layout_test_map(plan, 4.1, end)));
    }
}

TEST(FloorPlanLayout, SwingLeavesMeetAndDirectionSevenTurnsThem)
{
    ASSERT_TRUE(floor_plan_test_app());
    const auto arc_start = [](int flags, int direction, std::vector<QPointF>& starts, QPainterPath& whole) {
        FloorDrawingSketch sketch;
        sketch.room(0, 0, 4, 3);
        sketch.room(4.2, 0, 8, 3);
        ArchitecturalElementProperties& door = sketch.opening(2, {Vec2d(4, 1), Vec2d(4, 2), Vec2d(4.2, 2), Vec2d(4.2, 1)});
        door.set_attached_flags(flags);
        door.set_element_direction(direction);
        FloorPlan plan;
        plan.m_floorModel = sketch.build();
        ::testing::internal::CaptureStdout();
        plan.draw_layout();
        ::testing::internal::GetCapturedStdout();
        const auto doors = layout_test_paths(plan, Qt::black, 0.02);
        ASSERT_EQ(doors.size(), 1u);
        whole = doors[0]->path();
        starts.clear();
        // After the two jambs (4 elements) each swing is a move-to its hinge and a line to the
        // open leaf end.
        for (int i = 4; i + 1 < whole.elementCount(); ++i)
            if (whole.elementAt(i).isMoveTo())
                starts.push_back(whole.elementAt(i + 1));
    };
    std::vector<QPointF> normal, turned;
    QPainterPath path, turnedPath;
    arc_start(0x40 | 0x80, 0, normal, path);
    arc_start(0x40 | 0x80, 7, turned, turnedPath);
    FloorPlan plan;
    ASSERT_EQ(normal.size(), 2u);
    ASSERT_EQ(turned.size(), 2u);
    // Two half leaves hinged at Q2 (4.2, 2) and Q3 (4.2, 1), each 0.5 long, open through the
    // opening towards room 0: the open ends lie at x = 3.7.
    EXPECT_TRUE(layout_test_same_point(normal[0], layout_test_map(plan, 3.7, 2)));
    EXPECT_TRUE(layout_test_same_point(normal[1], layout_test_map(plan, 3.7, 1)));
    // Direction 7 opens both the other way, into room 1.
    EXPECT_TRUE(layout_test_same_point(turned[0], layout_test_map(plan, 4.7, 2)));
    EXPECT_TRUE(layout_test_same_point(turned[1], layout_test_map(plan, 4.7, 1)));
    // Both arcs end closed at the midpoint of Q2 and Q3.
    EXPECT_TRUE(layout_test_same_point(path.currentPosition(), layout_test_map(plan, 4.2, 1.5)));
}

TEST(FloorPlanLayout, WindowFramesPanesAndRoofWindows)
{
    ASSERT_TRUE(floor_plan_test_app());
    for (const int panes : {1, 3}) {
        SCOPED_TRACE(panes);
        FloorDrawingSketch sketch = floor_drawing_two_rooms_sketch();
        FloorPlan plan;
        plan.m_floorModel = sketch.build();
        plan.m_floorModel->m_architecturalInfos[2].set_subelement_count(panes);
        ::testing::internal::CaptureStdout();
        plan.draw_layout();
        ::testing::internal::GetCapturedStdout();
        const auto frame = layout_test_paths(plan, Qt::black, 0.01);
        ASSERT_EQ(frame.size(), 1u);
        const auto segments = layout_test_segments(frame[0]->path());
        // Four frame lines, two strokes per pane, a mullion between panes.
        ASSERT_EQ(segments.size(), std::size_t(4 + 2 * panes + (panes - 1)));
        // Line 0 moved 0.005 into the wall, line 3 0.005 back; lines 1, 2 at 3/8 and 5/8.
        EXPECT_TRUE(layout_test_same_point(segments[0].p1(), layout_test_map(plan, 2.5, -0.005)));
        EXPECT_TRUE(layout_test_same_point(segments[0].p2(), layout_test_map(plan, 1, -0.005)));
        EXPECT_TRUE(layout_test_same_point(segments[1].p1(), layout_test_map(plan, 2.5, -0.1125)));
        EXPECT_TRUE(layout_test_same_point(segments[2].p1(), layout_test_map(plan, 2.5, -0.1875)));
        EXPECT_TRUE(layout_test_same_point(segments[3].p1(), layout_test_map(plan, 2.5, -0.295)));
        // The first pane's start stroke 0.15 in from line 1's start.
        EXPECT_TRUE(layout_test_same_point(segments[4].p1(), layout_test_map(plan, 2.35, -0.1125)));
        EXPECT_TRUE(layout_test_same_point(segments[4].p2(), layout_test_map(plan, 2.35, -0.1875)));
        if (panes == 3) {
            // First mullion after pane 1's strokes, at a third of line 0 and line 3.
            EXPECT_TRUE(layout_test_same_point(segments[8].p1(), layout_test_map(plan, 2.0, -0.005)));
            EXPECT_TRUE(layout_test_same_point(segments[8].p2(), layout_test_map(plan, 2.0, -0.295)));
        }
    }
    // A roof window: its quadrilateral and the inset ring; an inset that swallows it leaves the
    // quadrilateral alone.
    for (const double inset : {0.04, 5.0}) {
        SCOPED_TRACE(inset);
        FloorDrawingSketch sketch;
        sketch.room(0, 0, 4, 3);
        sketch.opening(1, {Vec2d(1, 1), Vec2d(2, 1), Vec2d(2, 2), Vec2d(1, 2)}, 1);
        FloorPlan plan;
        plan.m_floorModel = sketch.build();
        plan.m_planSettings.m_values.set_double("dRoofWindow", inset);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        plan.draw_layout();
        ::testing::internal::GetCapturedStdout();
        const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        const auto roof = layout_test_paths(plan, Qt::black, 0.02);
        ASSERT_EQ(roof.size(), 1u);
        const QPainterPath& path = roof[0]->path();
        if (inset < 1) {
            ASSERT_EQ(path.elementCount(), 10);
            EXPECT_NEAR(QRectF(path.elementAt(5), path.elementAt(7)).normalized().width(),
                        plan.m_sceneToSvg.svg_length(0.92f), 0.05);
        } else {
            EXPECT_EQ(path.elementCount(), 5);
            EXPECT_NE(err.find("Offsetting polygon results in multiple or non polygons. Not handled"), std::string::npos);
        }
    }
}

TEST(FloorPlanLayout, StairsArrowOnlyForSubIdZero)
{
    ASSERT_TRUE(floor_plan_test_app());
    for (const int subId : {-1, 0, 1}) {
        SCOPED_TRACE(subId);
        FloorPlan plan;
        plan.m_floorModel = floor_drawing_two_rooms();
        plan.m_floorModel->m_architecturalInfos[5].set_sub_id(subId);
        ::testing::internal::CaptureStdout();
        plan.draw_layout();
        ::testing::internal::GetCapturedStdout();
        int arrows = 0;
        for (const auto* path : layout_test_paths(plan, Qt::black, 0.02))
            arrows += path->brush().color() == QColor("#CB8B4B") ? 1 : 0;
        EXPECT_EQ(arrows, subId == 0 ? 1 : 0);
    }
}

TEST(FloorPlanLayout, RectificationLayout)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;
    plan.m_floorModel = floor_drawing_two_rooms();
    ::testing::internal::CaptureStdout();
    plan.draw_rectification_layout();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Layout computed after "), std::string::npos);
    // The model's box: x -0 .. 7.2, y -0.1 .. 3.1; the rectangle 1.75 times it around its centre.
    const QRectF rect = plan.m_scene.sceneRect();
    const QPointF centre = layout_test_map(plan, 3.6, 1.5);
    EXPECT_NEAR(rect.center().x(), centre.x(), 1e-3);
    EXPECT_NEAR(rect.center().y(), centre.y(), 1e-3);
    EXPECT_NEAR(rect.width(), 1.75 * 720, 1e-3);
    EXPECT_NEAR(rect.height(), 1.75 * 320, 1e-3);

    int polygons = 0, dots = 0, paths = 0;
    for (QGraphicsItem* item : plan.m_layoutItems.m_shapeItems) {
        if (const auto* p = dynamic_cast<const QGraphicsPolygonItem*>(item)) {
            ++polygons;
            EXPECT_EQ(p->pen().color(), QColor(Qt::white));
            EXPECT_EQ(p->pen().capStyle(), Qt::SquareCap);
            EXPECT_NEAR(p->pen().widthF(), 1.0, 1e-4);
            EXPECT_EQ(p->brush().style(), Qt::NoBrush);
        } else if (const auto* e = dynamic_cast<const QGraphicsEllipseItem*>(item)) {
            ++dots;
            EXPECT_NEAR(e->rect().width(), 6.0, 1e-4);
            EXPECT_EQ(e->brush().color(), QColor(Qt::white));
            EXPECT_EQ(e->pen().style(), Qt::NoPen);
        } else if (dynamic_cast<const QGraphicsPathItem*>(item)) {
            ++paths;
        }
    }
    // Two outlines of 8 vertices; the window and the front door with their room side dotted,
    // the inner door without; the stairs closed with four dots.
    EXPECT_EQ(polygons, 2);
    EXPECT_EQ(paths, 4);
    EXPECT_EQ(dots, 16 + 2 + 2 + 4);
}

// A room around a pillar: the fill covers the pillar too (holes are not cut from fills), the
// wall ring around the pillar is drawn over it.
TEST(FloorPlanLayout, FillOfARoomWithAHole)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorDrawingSketch sketch;
    sketch.room(0, 0, 6, 6);
    sketch.hole(2, 2, 4, 4);
    FloorPlan plan;
    plan.m_floorModel = sketch.build();
    ::testing::internal::CaptureStdout();
    plan.draw_layout();
    ::testing::internal::GetCapturedStdout();
    const auto& items = plan.m_layoutItems.m_shapeItems;
    ASSERT_EQ(items.size(), 2u);
    const auto* fill = dynamic_cast<const QGraphicsPolygonItem*>(items[0]);
    const auto* walls = dynamic_cast<const QGraphicsPathItem*>(items[1]);
    ASSERT_TRUE(fill && walls);
    EXPECT_TRUE(fill->polygon().containsPoint(layout_test_map(plan, 3, 3), Qt::OddEvenFill));
    EXPECT_TRUE(walls->path().contains(layout_test_map(plan, 2.1, 3)));
    EXPECT_FALSE(walls->path().contains(layout_test_map(plan, 3, 3)));
    EXPECT_FALSE(walls->path().contains(layout_test_map(plan, 1.5, 3)));
}

TEST(FloorPlanLayout, NothingWithoutAModel)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;
    plan.m_scene.addRect(0, 0, 10, 10);
    plan.m_scene.setSceneRect(1, 2, 3, 4);
    plan.draw_layout();
    plan.draw_rectification_layout();
    EXPECT_EQ(plan.m_scene.items().size(), 1);
    EXPECT_EQ(plan.m_scene.sceneRect(), QRectF(1, 2, 3, 4));
    EXPECT_TRUE(plan.m_layoutItems.empty());
}

}  // namespace
}  // namespace Xol
