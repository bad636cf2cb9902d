// The plan sheet: paper, scale bar, legend, room labels and names, section outlines, contour
// raster tiles, bounds from a scanned cloud, and a screenshot of the whole sheet.

#include "Data/UserLabels.h"
#include "FloorPlanDrawingFixture.h"
#include "FloorPlanTestSupport.h"
#include "PointCloud/IO/PLYIO.h"
#include "PointCloud/PointData.h"
#include "Utils/UnitConverter.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTextDocument>

#include <cmath>
#include <limits>
#include <map>

namespace Xol {
namespace {

// The two-room plan at 1:100 (100 scene units per metre). Its model box is x 0..7.2, y -0.1..3.1.
struct SheetPlan {
    FloorPlan plan;
    // The plan owns a graphics scene, which needs the Qt application, so each test asserts the
    // application before it makes one of these.
    SheetPlan() { plan.m_floorModel = floor_drawing_two_rooms(); }
    // Scene y grows downwards while plan y grows upwards: plan point (3.6, 1.5) becomes (360,
    // -150). A larger plan y is therefore a smaller scene y in the comparisons below.
    QPointF map(double x, double y) const { return plan.m_sceneToSvg.to_svg(Vec2f(float(x), float(y))); }
};

// Keeps the order in which the items were added, and the tests index by it: with paper the shadow
// is first, the sheet second and the scale bar segments follow; without paper the segments start
// at 0.
std::vector<const QGraphicsRectItem*> sheet_rects(const FloorPlanGraphicsScene::TrackedGraphicsItems& group)
{
    std::vector<const QGraphicsRectItem*> out;
    for (QGraphicsItem* item : group.m_shapeItems)
        if (const auto* rect = dynamic_cast<const QGraphicsRectItem*>(item))
            out.push_back(rect);
    return out;
}

// Restores the metre unit when a test changed the process-wide unit.
struct SheetUnitGuard {
    // A destructor does this so that the unit is also restored when a failed ASSERT leaves the
    // test early. Later tests count on the four segments of the metre bar.
    ~SheetUnitGuard() { UnitConverter::create_unit(UnitConverter::instance(), Units::METER, 0); }
};

TEST(FloorPlanSheet, PaperShadowAndSceneRectangle)
{
    ASSERT_TRUE(floor_plan_test_app());
    SheetPlan p;
    ::testing::internal::CaptureStdout();
    p.plan.update_paper(true);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("adding paper background\n"), std::string::npos);
    EXPECT_NE(out.find("getPaperSize: A4 = 0.21 x 0.297\n"), std::string::npos);
    const auto rects = sheet_rects(p.plan.m_paperItems);
    // Shadow and sheet, then the four segments of the metre scale bar.
    ASSERT_EQ(rects.size(), 2u + 4u);
    const QGraphicsRectItem* shadow = rects[0];
    const QGraphicsRectItem* sheet = rects[1];
    // A4 at 1:100 spans 21 m x 29.7 m of plan: 2100 x 2970 scene units around the box centre.
    const QPointF centre = p.map(3.6, 1.5);
    EXPECT_NEAR(sheet->rect().width(), 2100, 1e-3);
    EXPECT_NEAR(sheet->rect().height(), 2970, 1e-3);
    EXPECT_NEAR(sheet->rect().center().x(), centre.x(), 1e-3);
    EXPECT_NEAR(sheet->rect().center().y(), centre.y(), 1e-3);
    EXPECT_EQ(shadow->rect(), sheet->rect().translated(20, 20));
    EXPECT_EQ(shadow->brush().color(), QColor(Qt::black));
    EXPECT_EQ(shadow->pen().widthF(), 1.0);
    EXPECT_EQ(sheet->brush().color(), QColor(Qt::white));
    EXPECT_EQ(sheet->pen().widthF(), 6.0);
    // The scene rectangle: 1.25 times the sheet.
    const QRectF rect = p.plan.m_scene.sceneRect();
    EXPECT_NEAR(rect.width(), 1.25 * 2100, 1e-3);
    EXPECT_NEAR(rect.height(), 1.25 * 2970, 1e-3);
    EXPECT_NEAR(rect.center().x(), centre.x(), 1e-3);

    // Without paper: no sheet; the rectangle holds 1.75 times the box about its centre and the
    // scale bar with its labels, which lie 2 m below the box (outside 1.75 times this shallow
    // box). A second build replaces the first.
    ::testing::internal::CaptureStdout();
    p.plan.update_paper(false);
    EXPECT_EQ(::testing::internal::GetCapturedStdout().find("adding paper background"), std::string::npos);
    EXPECT_EQ(sheet_rects(p.plan.m_paperItems).size(), 4u);
    const QRectF bare = p.plan.m_scene.sceneRect();
    // The box of 7.2 x 3.2 m is 720 x 320 units, and 1.75 times that is 1260 x 560, centred on the
    // same point as the sheet.
    const QRectF box(centre.x() - 1.75 * 720 / 2, centre.y() - 1.75 * 320 / 2, 1.75 * 720, 1.75 * 320);
    EXPECT_TRUE(bare.adjusted(-0.01, -0.01, 0.01, 0.01).contains(box.normalized())) << bare.width() << " x " << bare.height();
    EXPECT_NEAR(bare.width(), 1.75 * 720, 1e-3) << "the bar lies within the box's width";
    // The enlarged box reaches 120 units below the model box, but the bar lies 200 units below it.
    // The rectangle has to grow by about 80 units and the height of the labels.
    EXPECT_GT(bare.height(), 1.75 * 320 + 10);
    EXPECT_LT(bare.height(), 1.75 * 320 + 200);
    // sceneBoundingRect includes the pen width and the text margins, so the rectangle must enclose
    // more than the bare shapes.
    for (const QGraphicsItem* item : p.plan.m_scene.items())
        EXPECT_TRUE(bare.contains(item->sceneBoundingRect())) << "an item outside the exported scene";
    // If the items of the first build had stayed in the scene, it would hold more than the group
    // does.
    EXPECT_EQ(p.plan.m_scene.items().size(), int(p.plan.m_paperItems.m_shapeItems.size() +
                                                 p.plan.m_paperItems.m_textItems.size() +
                                                 p.plan.m_paperItems.m_lineItems.size()));

    // A3 doubles the sheet's area; an unknown format name keeps the A4 sheet.
    p.plan.m_planSettings.set_paper_format("A3", 0, 0);
    ::testing::internal::CaptureStdout();
    p.plan.update_paper(true);
    ::testing::internal::GetCapturedStdout();
    // A3 is 0.297 x 0.42 m, which at 1:100 covers 29.7 x 42 m of plan.
    EXPECT_NEAR(sheet_rects(p.plan.m_paperItems)[1]->rect().width(), 2970, 1e-3);
    EXPECT_NEAR(sheet_rects(p.plan.m_paperItems)[1]->rect().height(), 4200, 1e-3);
    p.plan.m_planSettings.set_paper_format("Letter", 0, 0);
    ::testing::internal::CaptureStdout();
    p.plan.update_paper(true);
    ::testing::internal::GetCapturedStdout();
    EXPECT_NEAR(sheet_rects(p.plan.m_paperItems)[1]->rect().width(), 2100, 1e-3);
    EXPECT_NEAR(sheet_rects(p.plan.m_paperItems)[1]->rect().height(), 2970, 1e-3);

    // Stored bounds widen the box (the bar then lies inside it).
    p.plan.m_boundsMin = Vec3d(-10, -10, 0);
    p.plan.update_paper(false);
    // Only the minimum was stored, so the upper side still comes from the model. The box is x -10
    // to 7.2 and y -10 to 3.1, hence 17.2 x 13.1 m.
    EXPECT_NEAR(p.plan.m_scene.sceneRect().width(), 1.75 * 1720, 1e-3);
    EXPECT_NEAR(p.plan.m_scene.sceneRect().height(), 1.75 * 1310, 1e-3);
}

TEST(FloorPlanSheet, ScaleBarAndScaleText)
{
    ASSERT_TRUE(floor_plan_test_app());
    SheetUnitGuard guard;
    for (const int unit : {int(Units::METER), int(Units::FOOT)}) {
        SCOPED_TRACE(unit);
        // The unit must be set before the paper is built, because the bar takes its step, its
        // number of segments and its labels from the process-wide converter at that moment.
        UnitConverter::create_unit(UnitConverter::instance(), unit, 0);
        const double g = unit == Units::METER ? 1.0 : UnitConverter::instance()->grid_scale().step;
        // Thirteen feet are about 3.96 m, so both bars come out at nearly the same length.
        const int k = unit == Units::METER ? 4 : 13;
        SheetPlan p;
        ::testing::internal::CaptureStdout();
        p.plan.update_paper(false);
        ::testing::internal::GetCapturedStdout();
        const auto segments = sheet_rects(p.plan.m_paperItems);
        ASSERT_EQ(segments.size(), std::size_t(k));
        // The bar ends 0.5 m left of the box's right edge and lies 2 m below its bottom. In metres
        // it runs from 7.2 - 4 - 0.5 = 2.7 to 6.7 at y = -2.1.
        const double x0 = float(7.2 - k * g - 0.5), y0 = float(-0.1 - 2.0);
        for (int j = 0; j < k; ++j) {
            // The second corner has the larger plan y and so the smaller scene y. Without
            // normalized() the height would be negative and top() would be the lower edge.
            const QRectF expected = QRectF(p.map(x0 + j * g, y0), p.map(x0 + (j + 1) * g, y0 + 0.1)).normalized();
            EXPECT_NEAR(segments[j]->rect().left(), expected.left(), 1e-2);
            EXPECT_NEAR(segments[j]->rect().right(), expected.right(), 1e-2);
            EXPECT_NEAR(segments[j]->rect().top(), expected.top(), 1e-2);
            EXPECT_NEAR(segments[j]->rect().height(), 10.0, 1e-2);
            EXPECT_EQ(segments[j]->brush().color(), j % 2 == 0 ? QColor(Qt::black) : QColor(Qt::white));
            EXPECT_EQ(segments[j]->data(258).toInt(), 1);
            EXPECT_TRUE(segments[j]->flags() & QGraphicsItem::ItemIsSelectable);
            EXPECT_NEAR(segments[j]->pen().widthF(), 1.0, 1e-4);
        }
        const auto& texts = p.plan.m_paperItems.m_textItems;
        // The texts come in a fixed order: k + 1 tick labels, one for each end of a segment, and
        // then the scale text. Legend rows follow after these.
        ASSERT_GE(texts.size(), std::size_t(k + 2));
        for (int j = 0; j <= k; ++j) {
            // Only the last tick carries the unit.
            const QString expected = j == k ? QString::number(j) + (unit == Units::METER ? " m" : " ft") : QString::number(j);
            EXPECT_EQ(texts[j]->toPlainText(), expected);
            // Centred on the tick, a quarter label size below the bar.
            const QPointF tick = p.map(x0 + j * g, y0 - 0.25 * 0.15);
            // A text item's position is its top left corner, so half its width is added to get the
            // centre.
            EXPECT_NEAR(texts[j]->pos().x() + texts[j]->boundingRect().width() / 2, tick.x(), 0.01);
            EXPECT_NEAR(texts[j]->pos().y(), tick.y(), 0.01);
            EXPECT_EQ(texts[j]->font().pixelSize(), 15);
        }
        const QGraphicsTextItem* scale = texts[std::size_t(k + 1)];
        EXPECT_EQ(scale->toPlainText(), "Scale 1:100");
        EXPECT_EQ(scale->font().weight(), QFont::Bold);
        EXPECT_EQ(scale->data(258).toInt(), 1);
        // The scale text starts two label sizes above the top of the bar: -2.1 + 0.1 + 0.3 = -1.7
        // in plan y.
        EXPECT_NEAR(scale->pos().y(), p.map(0, y0 + 2 * 0.15 + 0.1).y(), 0.01);
    }
}

TEST(FloorPlanSheet, LegendRowsForShownSections)
{
    ASSERT_TRUE(floor_plan_test_app());
    // Bit 0 stands for the 1 m section, bit 1 for the 2 m section and bit 2 for the ceiling. The
    // middle case shows one section alone, to check that its row moves up to the first place.
    for (const int shown : {0b111, 0b010, 0}) {
        SCOPED_TRACE(shown);
        SheetPlan p;
        p.plan.m_planSettings.set_flag(FloorPlanSettings::Show1mArea, shown & 1);
        p.plan.m_planSettings.set_flag(FloorPlanSettings::Show2mArea, shown & 2);
        p.plan.m_planSettings.set_flag(FloorPlanSettings::ShowCeilingArea, shown & 4);
        p.plan.update_paper(false);
        const auto& texts = p.plan.m_paperItems.m_textItems;
        const auto& lines = p.plan.m_paperItems.m_lineItems;
        const std::size_t rows = std::size_t(__builtin_popcount(unsigned(shown)));
        // Five tick labels and the scale text of the metre bar come first, which makes 6. The
        // legend adds one text and two lines for each shown section.
        ASSERT_EQ(texts.size(), 6u + rows);
        ASSERT_EQ(lines.size(), 2 * rows);
        const double y0 = float(-2.1), L = 0.15;
        int row = 0;
        for (int j = 0; j < 3; ++j) {
            if (!(shown & (1 << j)))
                continue;
            // The index follows the row and not the section: with only the 2 m section shown, its
            // text is at 6 + 0.
            const QGraphicsTextItem* text = texts[6 + std::size_t(row)];
            EXPECT_EQ(text->toPlainText(), QStringList({"1m contour", "2m contour", "Ceiling contour"})[j]);
            // Rows start two label sizes below the bar and are 1.5 label sizes apart, so with all
            // three shown they start at plan y -2.4, -2.625 and -2.85.
            EXPECT_NEAR(text->pos().y(), p.map(0, y0 - 2 * L - 1.5 * L * row).y(), 0.01);
            // Centred over the bar (x0 = 2.7, four 1 m segments).
            EXPECT_NEAR(text->pos().x() + text->boundingRect().width() / 2, p.map(4.7, 0).x(), 0.01);
            for (int side = 0; side < 2; ++side) {
                const auto* line = dynamic_cast<const QGraphicsLineItem*>(lines[2 * std::size_t(row) + std::size_t(side)]);
                ASSERT_TRUE(line);
                EXPECT_EQ(line->pen().color(), p.plan.m_planSettings.contour_color(j));
                EXPECT_EQ(line->pen().dashPattern(), QList<qreal>({5, 5}));
                EXPECT_EQ(line->pen().widthF(), 2.0);
                EXPECT_NEAR(line->line().p1().y(), text->pos().y() + text->boundingRect().height() / 2, 0.01);
                // The left dash line starts at the left end of the bar and the right one at its
                // right end, with the text between them.
                EXPECT_NEAR(line->line().p1().x(), p.map(side == 0 ? 2.7 : 6.7, 0).x(), 0.01);
            }
            ++row;
        }
    }
}

TEST(FloorPlanSheet, AreaNamesFromUserLabels)
{
    ASSERT_TRUE(floor_plan_test_app());
    SheetPlan p;
    // Without labels the name is the area's index plus one, padded to three digits.
    p.plan.update_area_labels(nullptr);
    EXPECT_EQ(p.plan.m_floorModel->m_areaProperties[0]->m_name, "Area_001");
    EXPECT_EQ(p.plan.m_floorModel->m_areaProperties[1]->m_name, "Area_002");
    UserLabelMap labels;
    auto kitchen = std::make_shared<UserLabel>();
    kitchen->set_label("Kitchen");
    labels.insert("area-1", kitchen);
    auto other = std::make_shared<UserLabel>();
    other->set_label("Hall");
    // This key matches no area, so its label must not appear on the plan.
    labels.insert("unused", other);
    p.plan.update_area_labels(&labels);
    // Area 0 has no label in the map and keeps its default name, even though a map was passed.
    EXPECT_EQ(p.plan.m_floorModel->m_areaProperties[0]->m_name, "Area_001");
    EXPECT_EQ(p.plan.m_floorModel->m_areaProperties[1]->m_name, "Kitchen");
}

TEST(FloorPlanSheet, RoomLabelsCentredOnTheirAnchor)
{
    ASSERT_TRUE(floor_plan_test_app());
    SheetPlan p;
    FloorAreaProperties& room = *p.plan.m_floorModel->m_areaProperties[0];
    room.m_properties.set_int("AreaCustomWeight", 80);
    // The weight has to be set before this call, which builds the report lines from it. The label
    // then has a title and two lines.
    room.update_report_items();  // living and usable area lines
    // The names must be set before the stamps are built, because the title shows the area's name.
    p.plan.update_area_labels(nullptr);
    p.plan.update_text_stamps();
    ASSERT_EQ(p.plan.m_textStamps.size(), 2u);
    const auto& items = p.plan.m_textStamps[0]->m_textItems;
    ASSERT_EQ(items.size(), 3u);
    // The default label size is 0.25 m of plan, which is a 25 pixel font at 100 units per metre.
    const double d = 0.25;
    const QPointF anchor = p.map(2.0, 1.5);
    EXPECT_EQ(items[0]->toPlainText(), "Area_001");
    EXPECT_EQ(items[0]->data(256).toInt(), 0);
    // The item stores the plain address of the area's properties, which leads from a label back to
    // its room but owns nothing.
    EXPECT_EQ(items[0]->data(257).value<void*>(), static_cast<void*>(&room));
    EXPECT_TRUE(items[0]->flags() & QGraphicsItem::ItemIsSelectable);
    EXPECT_EQ(items[0]->font().weight(), QFont::Bold);
    EXPECT_EQ(items[0]->font().pixelSize(), 25);
    EXPECT_EQ(items[1]->font().pixelSize(), 25);
    // Tops at 2.25 d, 0.75 d and -0.75 d from the anchor; every line starts where the widest
    // item, centred on the anchor, starts.
    EXPECT_NEAR(items[0]->pos().y(), p.map(0, 1.5 + 2.25 * d).y(), 1e-3);
    EXPECT_NEAR(items[1]->pos().y(), p.map(0, 1.5 + 0.75 * d).y(), 1e-3);
    EXPECT_NEAR(items[2]->pos().y(), p.map(0, 1.5 - 0.75 * d).y(), 1e-3);
    double widest = 0;
    for (const QGraphicsTextItem* item : items)
        widest = std::max(widest, item->boundingRect().width());
    for (const QGraphicsTextItem* item : items)
        EXPECT_NEAR(item->pos().x(), anchor.x() - widest / 2, 1e-3);
    // The widths come from the fonts' metrics plus the text document's margins.
    const QFontMetricsF titleMetrics(items[0]->font()), lineMetrics(items[1]->font());
    // The document adds its margin on both sides, so it counts twice.
    const double margins = 2 * items[1]->document()->documentMargin();
    const double expected = std::max({titleMetrics.horizontalAdvance(items[0]->toPlainText()),
                                      lineMetrics.horizontalAdvance(items[1]->toPlainText()),
                                      lineMetrics.horizontalAdvance(items[2]->toPlainText())}) + margins;
    // Font metrics and the laid out text can differ slightly, hence a tolerance of 2 units.
    EXPECT_NEAR(widest, expected, 2.0);

    // A custom size of 0.5 doubles the label; a size that is no number reads as -1: the font
    // takes the length of its image (as large as 1 m of plan) and the lines stack downwards.
    room.set_custom_font_size(0.5);
    // The label is rebuilt from the current size: a 50 pixel font and a title top at 1.5 + 1.125 =
    // 2.625.
    p.plan.update_room_label(0);
    ASSERT_EQ(p.plan.m_textStamps[0]->m_textItems.size(), 3u);
    EXPECT_EQ(p.plan.m_textStamps[0]->m_textItems[0]->font().pixelSize(), 50);
    EXPECT_NEAR(p.plan.m_textStamps[0]->m_textItems[0]->pos().y(), p.map(0, 1.5 + 2.25 * 0.5).y(), 1e-3);
    room.m_stamp.set_string("CustomFontSizeInMM", "big");
    p.plan.update_room_label(0);
    EXPECT_EQ(p.plan.m_textStamps[0]->m_textItems[1]->font().pixelSize(), 100);
    // With a size of -1 the offset changes sign, so the title starts at 1.5 - 2.25 = -0.75, below
    // the anchor.
    EXPECT_NEAR(p.plan.m_textStamps[0]->m_textItems[0]->pos().y(), p.map(0, 1.5 - 2.25).y(), 1e-3);

    // Indices outside the areas or stamps, and empty stamps: nothing.
    const int before = p.plan.m_scene.items().size();
    p.plan.update_room_label(2);
    p.plan.update_room_label(-1);
    // Dropping the only pointer to the stamp takes its two texts out of the scene. The update
    // after it must cope with the null entry and not create a new stamp.
    p.plan.m_textStamps[1].reset();
    p.plan.update_room_label(1);
    EXPECT_EQ(p.plan.m_scene.items().size(), before - 2);  // stamp 1 went with its pointer
}

TEST(FloorPlanSheet, SectionOutlinesDashedPerRoom)
{
    ASSERT_TRUE(floor_plan_test_app());
    SheetPlan p;
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        p.plan.update_section_areas(n);
        const auto& group = p.plan.m_contourLines[std::size_t(n)];
        // One outline for each room, in the order of the rooms.
        ASSERT_EQ(group.m_lineItems.size(), 2u);
        const auto* path = dynamic_cast<const QGraphicsPathItem*>(group.m_lineItems[0]);
        ASSERT_TRUE(path);
        EXPECT_EQ(path->pen().color(), p.plan.m_planSettings.contour_color(n));
        EXPECT_EQ(path->pen().dashPattern(), QList<qreal>({5, 5}));
        EXPECT_EQ(path->pen().widthF(), 2.0);
        EXPECT_EQ(path->brush().style(), Qt::NoBrush);
        // Room 0's whole outline (the section mesh of the 4 x 3 room).
        const QRectF box = path->path().boundingRect();
        EXPECT_NEAR(box.left(), p.map(0, 0).x(), 1e-3);
        EXPECT_NEAR(box.right(), p.map(4, 0).x(), 1e-3);
        // The top of the rectangle is the smallest scene y, which belongs to the largest plan y of
        // 3.
        EXPECT_NEAR(box.top(), p.map(0, 3).y(), 1e-3);
        EXPECT_NEAR(box.bottom(), p.map(0, 0).y(), 1e-3);
    }
    // Rebuilding replaces; without a model the group is only cleared.
    p.plan.update_section_areas(0);
    EXPECT_EQ(p.plan.m_contourLines[0].m_lineItems.size(), 2u);
    p.plan.m_floorModel.reset();
    p.plan.update_section_areas(0);
    EXPECT_TRUE(p.plan.m_contourLines[0].empty());
}

TEST(FloorPlanSheet, ContourPointsAsRasterTiles)
{
    ASSERT_TRUE(floor_plan_test_app());
    SheetPlan p;  // one cell is 5 m of plan, 500 scene units
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The cell index is floor(x / 5 + 0.5), so cells are centred on multiples of 5 m. 2.5 gives
    // floor(1.0) = 1, 7.49999 gives floor(1.999998) = 1 and 1.0 gives floor(0.7) = 0.
    std::vector<Vec2f> points = {
        Vec2f(2.5f, 0.0f),      // on a cell border: cell (1, 0), pixel 0
        Vec2f(7.49999f, 0.0f),  // the last pixel of the same cell
        Vec2f(1.0f, 1.0f),      // cell (0, 0)
        Vec2f(nan, 1.0f), Vec2f(inf, 0.0f), Vec2f(1e30f, 1e30f),  // skipped
    };
    p.plan.set_contour_points(1, points);
    ::testing::internal::CaptureStdout();
    p.plan.update_contour_points(1);
    // The count in the log is the size of the whole set, including the three points that were
    // skipped.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Added 2m contour points. Created 2 cells from 6 points.\n");
    const auto& items = p.plan.m_contourPoints[1].m_shapeItems;
    ASSERT_EQ(items.size(), 2u);
    QColor expected = p.plan.m_planSettings.contour_color(1);
    expected.setAlpha(128);
    // The pixmap holds premultiplied pixels: compare 8-bit channels with a rounding margin.
    const auto same = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2 && a.alpha() == b.alpha();
    };
    for (const QGraphicsItem* item : items) {
        const auto* pixmap = dynamic_cast<const QGraphicsPixmapItem*>(item);
        ASSERT_TRUE(pixmap);
        // A tile of 500 pixels covers 500 scene units here, so it needs no scaling.
        EXPECT_NEAR(pixmap->scale(), 1.0, 1e-6);
        const QImage image = pixmap->pixmap().toImage();
        ASSERT_EQ(image.size(), QSize(500, 500));
        // Tiles are told apart by position, so the test does not depend on their order. Cell (1,
        // 0) starts at 500 - 250 = 250 in x and at -250 in y.
        if (pixmap->pos() == QPointF(250, -250)) {
            EXPECT_TRUE(same(image.pixelColor(0, 250), expected));
            // The point lies 499.999 units into the tile, and int(499 * 499.999 / 500 + 0.5) is
            // 499. Scaling by 499 keeps the right border inside the image.
            EXPECT_TRUE(same(image.pixelColor(499, 250), expected));
            // The neighbouring pixel stays transparent, so a point sets a single pixel.
            EXPECT_EQ(image.pixelColor(1, 250).alpha(), 0);
        } else {
            EXPECT_EQ(pixmap->pos(), QPointF(-250, -250));
            // The point (1, 1) is at scene (100, -100), which is 350 and 150 units from the tile's
            // corner. That gives pixel (349, 150).
            EXPECT_TRUE(same(image.pixelColor(int(499.0 * 350 / 500 + 0.5), int(499.0 * 150 / 500 + 0.5)), expected));
        }
    }
    // Ceiling points log "3m"; the cell cap leaves further cells out.
    std::vector<Vec2f> spread;
    // Points 5 m apart fall into one cell each, so the ten of them would need ten tiles.
    for (int i = 0; i < 10; ++i)
        spread.emplace_back(float(5 * i), 0.0f);
    p.plan.set_contour_points(2, spread);
    p.plan.m_maxContourCells = 4;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    p.plan.update_contour_points(2);
    // With the cap of 4 the log still names all 10 points, though six of them are in no tile.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Added 3m contour points. Created 4 cells from 10 points.\n");
    EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find("update_contour_points: more than 4 cells"), std::string::npos);
    EXPECT_EQ(p.plan.m_contourPoints[2].m_shapeItems.size(), 4u);
    // Without a model: only cleared, the points stay.
    p.plan.m_floorModel.reset();
    p.plan.update_contour_points(2);
    EXPECT_TRUE(p.plan.m_contourPoints[2].empty());
    EXPECT_EQ(p.plan.m_contourPoints[2].m_points.size(), 10u);
}

TEST(FloorPlanSheet, BoundsFromAScannedRoom)
{
    ASSERT_TRUE(floor_plan_test_app());
    const QString dir = QStringLiteral(XOL_TESTDATA_DIR);
    const QString path = dir + "/ply/o3d_livingroom_test_fragment_002.ply";
    PointData cloud;
    ASSERT_TRUE(PLYReader::read(path.toLocal8Bit().constData(), &cloud));
    // The exact count makes sure the whole cloud was read before its bounds are compared.
    ASSERT_EQ(cloud.size(), 112698u);
    QFile file(dir + "/expected.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray bounds = QJsonDocument::fromJson(file.readAll())
                                  .object()["ply/o3d_livingroom_test_fragment_002.ply"]
                                  .toObject()["vertexBounds"]
                                  .toArray();
    ASSERT_EQ(bounds.size(), 2);

    FloorPlan plan;
    plan.m_floorModel = floor_drawing_two_rooms();  // the ground plane with the world's axes
    plan.update_bounds_from_points(cloud);
    for (int k = 0; k < 3; ++k) {
        // The bounds are in the coordinates of the base plane. They can be compared with the
        // file's values directly because that plane has the world's axes.
        EXPECT_NEAR(plan.m_boundsMin[k], bounds[0].toArray()[k].toDouble(), 1e-5);
        EXPECT_NEAR(plan.m_boundsMax[k], bounds[1].toArray()[k].toDouble(), 1e-5);
    }
    // Deleted points do not count: with all but two deleted, the box spans those two.
    cloud.request_status_bits();
    cloud.set_status_all(1, true);
    cloud.set_status(10, 1, false);
    cloud.set_status(20000, 1, false);
    plan.update_bounds_from_points(cloud);
    const Vec3d a = cloud.position(10), b = cloud.position(20000);
    for (int k = 0; k < 3; ++k) {
        // The new box is smaller than the one from the whole cloud, so the update starts afresh
        // each time and does not widen the stored bounds.
        EXPECT_DOUBLE_EQ(plan.m_boundsMin[k], std::min(a[k], b[k]));
        EXPECT_DOUBLE_EQ(plan.m_boundsMax[k], std::max(a[k], b[k]));
    }
    // A cloud without undeleted points leaves the empty box, which widens nothing.
    cloud.set_status_all(1, true);
    plan.update_bounds_from_points(cloud);
    EXPECT_EQ(plan.m_boundsMin, Vec3d(FloorPlan::kEmptyBound, FloorPlan::kEmptyBound, FloorPlan::kEmptyBound));
    EXPECT_EQ(plan.m_boundsMax, -plan.m_boundsMin);
    Vec3d min, max, modelMin, modelMax;
    plan.bounds(min, max, false);
    plan.bounds(modelMin, modelMax, true);
    // With an empty stored box the bounds that include it equal those of the model alone.
    EXPECT_EQ(min, modelMin);
    EXPECT_EQ(max, modelMax);
}

// The scanned room's points as the contour set of the 1 m section: every point lands on a set
// pixel of its tile.
TEST(FloorPlanSheet, ScannedRoomAsContourPoints)
{
    ASSERT_TRUE(floor_plan_test_app());
    const QString path = QStringLiteral(XOL_TESTDATA_DIR) + "/ply/o3d_livingroom_test_fragment_002.ply";
    PointData cloud;
    ASSERT_TRUE(PLYReader::read(path.toLocal8Bit().constData(), &cloud));
    std::vector<Vec2f> points;
    for (std::size_t i = 0; i < std::size_t(cloud.size()); ++i) {
        const Vec3d p = cloud.position(i);
        points.emplace_back(float(p[0]), float(p[1]));
    }
    FloorPlan plan;
    plan.m_floorModel = floor_drawing_two_rooms();
    plan.set_contour_points(0, points);
    ::testing::internal::CaptureStdout();
    plan.update_contour_points(0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const auto& items = plan.m_contourPoints[0].m_shapeItems;
    // x -1.45 .. 0.87 and y -1.11 .. 0.35 m: all inside the 5 m tile around the origin.
    EXPECT_EQ(out, "Added 1m contour points. Created 1 cells from 112698 points.\n");
    ASSERT_EQ(items.size(), 1u);
    // Tiles are keyed by their exact position. A lookup only succeeds when the position is
    // computed in float like the tile's own, which is why the loop below works in float before it
    // searches.
    std::map<std::pair<double, double>, QImage> tiles;
    for (const QGraphicsItem* item : items) {
        const auto* pixmap = dynamic_cast<const QGraphicsPixmapItem*>(item);
        ASSERT_TRUE(pixmap);
        tiles[{pixmap->pos().x(), pixmap->pos().y()}] = pixmap->pixmap().toImage();
    }
    const float c = plan.m_sceneToSvg.svg_length(5.0f);
    int missing = 0;
    // Every 97th point is enough: about 1160 of the 112698 are checked.
    for (std::size_t i = 0; i < points.size(); i += 97) {
        const QPointF P = plan.m_sceneToSvg.to_svg(points[i]);
        const float px = float(P.x()), py = float(P.y());
        // Adding a half before floor picks the cell whose centre is nearest, so the cell around
        // the origin covers -2.5 to 2.5 m.
        const int ci = int(std::floor(px / c + 0.5f)), cj = int(std::floor(py / c + 0.5f));
        const float cx = ci * c - c / 2, cy = cj * c - c / 2;
        const auto tile = tiles.find({cx, cy});
        ASSERT_NE(tile, tiles.end());
        const int x = std::clamp(int(499.0f * (px - cx) / c + 0.5f), 0, 499);
        const int y = std::clamp(int(499.0f * (py - cy) / c + 0.5f), 0, 499);
        // A set pixel has the half transparent alpha of 128, an empty one has 0. Misses are
        // counted and checked once after the loop, so a failure gives one message and not
        // hundreds.
        missing += tile->second.pixelColor(x, y).alpha() == 128 ? 0 : 1;
    }
    EXPECT_EQ(missing, 0);
}

TEST(FloorPlanSheet, BoundsInATiltedBasePlane)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorModel2DBuilder builder;
    builder.add_room(0, 0, 1, 1);
    FloorPlan plan;
    plan.m_floorModel = builder.build();
    PlaneFrame plane;
    // Origin (1, 2, 3), plane x along world y, plane y along world -x, normal +z.
    plane.set_frame(Vec3d(1, 2, 3), Vec3d(0, 1, 0), Vec3d(-1, 0, 0), 10, 10, false);
    plan.m_floorModel = std::make_shared<FloorModel2D>(plane);
    PointData cloud;
    cloud.request_points();
    // The positions are requested before the resize, and both come before the writes, which need
    // an array of two entries.
    cloud.resize(2);
    (*cloud.points())[0] = Vec3f(1, 2, 3);
    (*cloud.points())[1] = Vec3f(0, 5, 4);
    // The first point is the plane's origin and gives (0, 0, 0). The second is (-1, 3, 1) away
    // from it: 3 along world y is plane x, 1 along world -x is plane y, and the height is 1.
    plan.update_bounds_from_points(cloud);
    EXPECT_NEAR(plan.m_boundsMin[0], 0, 1e-6);
    EXPECT_NEAR(plan.m_boundsMax[0], 3, 1e-6);
    EXPECT_NEAR(plan.m_boundsMin[1], 0, 1e-6);
    EXPECT_NEAR(plan.m_boundsMax[1], 1, 1e-6);
    EXPECT_NEAR(plan.m_boundsMin[2], 0, 1e-6);
    EXPECT_NEAR(plan.m_boundsMax[2], 1, 1e-6);
}

// The two-room plan with its automatic measurements drawn at A4 1:100 into
// test-output/floorplan-sheet.png.
TEST(FloorPlanSheet, ScreenshotOfTheSheet)
{
    ASSERT_TRUE(floor_plan_test_app());
    SheetPlan p;
    FloorPlan& plan = p.plan;
    plan.m_floorModel->m_areaProperties[1]->m_properties.set_string("GroundColor", "#E0C090");
    ::testing::internal::CaptureStdout();
    // The measurements must be in the list before the refresh, which draws only what it finds
    // there.
    plan.auto_measurements();
    plan.updateMeasurementItems(nullptr, true);
    ::testing::internal::GetCapturedStdout();

    const QRectF source = plan.m_scene.sceneRect();
    // Half a pixel per scene unit: a sheet rectangle of 2625 x 3712.5 units becomes an image of
    // 1312 x 1856 pixels.
    const double k = 0.5;
    QImage image(int(source.width() * k), int(source.height() * k), QImage::Format_ARGB32);
    // This grey is neither the sheet's white nor the shadow's black, so pixels that nothing covers
    // can be recognised below.
    image.fill(QColor("#c8c8c8"));
    {
        // The painter lives in its own block, so that it has finished with the image before the
        // image is saved and read.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        plan.m_scene.render(&painter, QRectF(0, 0, image.width(), image.height()), source);
    }
    const QString dir = QStringLiteral(XOL_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + "/floorplan-sheet.png"));
    const auto pixel = [&](const QPointF& scenePoint) {
        // The reverse of the render mapping: subtract the corner of the scene rectangle, then
        // scale to pixels.
        const QPointF q = (scenePoint - source.topLeft()) * k;
        return image.pixelColor(int(q.x()), int(q.y()));
    };
    const auto near = [](const QColor& a, const QColor& b) {
        // The three channel differences are added up, so small shifts from smoothing are tolerated
        // while white, grey and black stay distinct.
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
    };
    // Room 0's left wall at its middle is dark; room 1's floor shows its ground colour.
    EXPECT_LT(pixel(p.map(-0.15, 1.5)).lightness(), 60);
    EXPECT_TRUE(near(pixel(p.map(6.9, 0.25)), QColor("#E0C090"))) << pixel(p.map(6.9, 0.25)).name().toStdString();
    EXPECT_TRUE(near(pixel(p.map(0.5, 2.0)), QColor(Qt::white)));
    // Scale bar segments: black, white, black, white.
    const double x0 = 2.7, y0 = float(-2.1);
    for (int j = 0; j < 4; ++j)
        EXPECT_TRUE(near(pixel(p.map(x0 + j + 0.5, y0 + 0.05)), j % 2 == 0 ? QColor(Qt::black) : QColor(Qt::white))) << j;
    // The shadow: 20 units right of and below the sheet.
    const QRectF sheet = sheet_rects(plan.m_paperItems)[1]->rect();
    // The shadow is moved by 20 units both ways, so a point 10 units beyond the lower right corner
    // is on it. The same step from the lower left or upper right corner ends before the shadow
    // begins and shows the background.
    EXPECT_TRUE(near(pixel(sheet.bottomRight() + QPointF(10, 10)), QColor(Qt::black)));
    EXPECT_TRUE(near(pixel(sheet.bottomLeft() + QPointF(10, 10)), QColor("#c8c8c8")));
    EXPECT_TRUE(near(pixel(sheet.topRight() + QPointF(10, 10)), QColor("#c8c8c8")));
    // Text inside each room label's title box.
    ASSERT_EQ(plan.m_textStamps.size(), 2u);
    for (const auto& stamp : plan.m_textStamps) {
        ASSERT_FALSE(stamp->m_textItems.empty());
        const QRectF box = stamp->m_textItems[0]->sceneBoundingRect();
        int dark = 0;
        // A step of 1 / k is 2 scene units, which is one image pixel, so each pixel of the title
        // box is looked at about once.
        for (double x = box.left(); x < box.right(); x += 1.0 / k)
            for (double y = box.top(); y < box.bottom(); y += 1.0 / k)
                dark += pixel(QPointF(x, y)).lightness() < 100 ? 1 : 0;
        EXPECT_GT(dark, 10);
    }
}

TEST(FloorPlanSheet, NothingWithoutAModel)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;
    // The rectangle, the empty stamp and the stored bound are given recognisable values, so that
    // any call that resets them without a model is noticed.
    plan.m_scene.setSceneRect(1, 2, 3, 4);
    plan.m_textStamps.push_back(std::make_shared<FloorPlan::TextStamp>(&plan.m_scene));
    plan.m_boundsMin = Vec3d(1, 2, 3);
    ::testing::internal::CaptureStdout();
    plan.update_paper(true);
    plan.update_text_stamps();
    plan.update_room_label(0);
    plan.update_area_labels(nullptr);
    PointData cloud;
    plan.update_bounds_from_points(cloud);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(plan.m_scene.items().isEmpty());
    EXPECT_EQ(plan.m_scene.sceneRect(), QRectF(1, 2, 3, 4));
    // The stamp list is not cleared either: without a model the update leaves the existing entry
    // alone.
    EXPECT_EQ(plan.m_textStamps.size(), 1u);
    EXPECT_EQ(plan.m_boundsMin, Vec3d(1, 2, 3));
}

}  // namespace
}  // namespace Xol
