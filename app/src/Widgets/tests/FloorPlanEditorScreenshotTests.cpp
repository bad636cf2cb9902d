// Pictures of the floor-plan editor with the two-room plan in each mode and after a
// rectification, and of its two dialogs with a chosen colour, written to the build tree's
// test-output folder; a few pixels are checked where the drawing puts them.
#include "FloorPlanEditorHarness.h"

#include "Data/DataUiScripted.h"
#include "Data/DialogPrompt.h"
#include "FloorPlans/FloorPlanItems.h"
#include "Utils/ColorPalette.h"
#include "Widgets/FloorPlanDialogs.h"
#include "Widgets/tests/TestOutputDir.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QPushButton>

#include <functional>

namespace Xol {
namespace {

using EditorTesting::EditorHarness;

QImage screenshotGrab(QWidget& widget, const char* name)
{
    QApplication::processEvents();
    // Rows a list dropped go with the next turn of the event loop; the picture waits for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(widgetTestOutputDir() + "/" + name);
    return image;
}

// Whether a pixel within `radius` of p satisfies the test (device pixels of the grab).
bool screenshotNear(const QImage& image, QPoint p, int radius, const std::function<bool(QColor)>& test)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            if (image.rect().contains(q) && test(image.pixelColor(q))) return true;
        }
    return false;
}

bool screenshotDark(QColor c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; }

bool screenshotClose(QColor c, QColor want, int tolerance = 40)
{
    return std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) + std::abs(c.blue() - want.blue()) <=
           tolerance;
}

TEST(FloorPlanEditorScreenshot, ModesMeasurementAndRectification)
{
    EditorHarness h(3.0);
    h.show();
    h.editor.scale(2.5, 2.5);
    const auto turned = [](double x, double y) {
        const double a = 3.0 * 3.14159265358979323846 / 180.0;
        return Vec2d(std::cos(a) * x - std::sin(a) * y, std::sin(a) * x + std::cos(a) * y);
    };
    h.editor.centerOn(h.plan->m_sceneToSvg.to_svg(Vec2f(3.6f, 1.5f)));
    const qreal ratio = h.editor.devicePixelRatioF();
    const auto px = [&](const Vec2d& p) { return (QPointF(h.at(p[0], p[1])) * ratio).toPoint(); };

    // Visualization: the 0.2 m wall between the rooms is drawn dark.
    QImage image = screenshotGrab(h.editor, "editor-visualization.png");
    EXPECT_TRUE(screenshotNear(image, px(turned(4.1, 2.6)), 2, screenshotDark));
    EXPECT_FALSE(screenshotNear(image, px(turned(3.0, 0.8)), 1, screenshotDark));

    // Measurement: a measurement along the top wall of room 0, dragged 0.6 m out.
    QTest::mouseClick(h.hud->button_measurements(), Qt::LeftButton);
    const Vec2d a = turned(0, 3), b = turned(4, 3);
    h.pick(a[0], a[1]);
    h.pick(b[0], b[1]);
    const Vec2d out = turned(2, 3.5);
    h.move(h.at(out[0], out[1]));
    h.click(h.at(out[0], out[1]));
    ASSERT_EQ(h.plan->m_measurements.size(), 1u);
    FloorPlan::MeasurementBase& m = *h.plan->m_measurements.front();
    FloorPlan::MeasurementGeometry g;
    ASSERT_TRUE(m.compute_geometry(*h.plan->m_floorModel, g));
    const Vec3d mid = (g.start + g.end) * 0.5;
    const Vec3d target = mid + g.normal * 0.55;
    h.drag(h.editor.mapFromScene(m.m_shapeItems.front()->sceneBoundingRect().center()), h.at(target[0], target[1]));
    ASSERT_NEAR(m.m_offset, 0.6, 1e-9);
    h.plan->m_scene.clearSelection();
    image = screenshotGrab(h.editor, "editor-measurement.png");
    // The dimension line at a quarter of the wall, 0.6 m out.
    const Vec3d onLine = g.start + (g.end - g.start) * 0.25 + g.normal * 0.6;
    EXPECT_TRUE(screenshotNear(image, px(Vec2d(onLine[0], onLine[1])), 2,
                               [](QColor c) { return c.red() + c.green() + c.blue() < 700; }));
    const Vec3d beside = g.start + (g.end - g.start) * 0.25 + g.normal * 0.9;
    EXPECT_FALSE(screenshotNear(image, px(Vec2d(beside[0], beside[1])), 2,
                                [](QColor c) { return c.red() + c.green() + c.blue() < 700; }));

    // Rectification: a picked wall edge shows in the pick colour.
    QTest::mouseClick(h.hud->button_floor_plan_rectify(), Qt::LeftButton);
    QTest::mouseClick(h.hud->button_constraint_axes(), Qt::LeftButton);
    const Vec2d edge = turned(2, 3);
    h.pick(edge[0], edge[1]);
    h.move(h.at(-3, -3));
    ASSERT_EQ(h.plan->m_rectifyPicker->m_edges.size(), 1u);
    image = screenshotGrab(h.editor, "editor-rectification.png");
    // The pick colour (#97D151) is green over the dark background; nothing else there is.
    EXPECT_TRUE(screenshotNear(image, px(turned(1.5, 3)), 3,
                               [](QColor c) { return c.green() > c.red() + 20 && c.green() > c.blue() + 60; }));
    EXPECT_FALSE(screenshotNear(image, px(turned(1.5, 2)), 3,
                                [](QColor c) { return c.green() > c.red() + 20 && c.green() > c.blue() + 60; }));

    // After the run the wall lies along the x axis.
    QTest::mouseClick(h.hud->button_accept(), Qt::LeftButton);
    ASSERT_EQ(h.plan->m_userConstraints.size(), 1u);
    const int v = h.nearest_vertex(a[0], a[1]), w = h.nearest_vertex(b[0], b[1]);
    EXPECT_NEAR(h.position(v)[1], h.position(w)[1], 0.01);
    screenshotGrab(h.editor, "editor-rectified.png");
}

TEST(FloorPlanEditorScreenshot, DialogsShowTheChosenColourOnTheirButtons)
{
    EditorHarness h;
    const std::map<int32_t, Vec3uc> palette = ColorPalette::instance().m_userColors;
    const QColor chosen(0xD0, 0x40, 0x80);
    auto prompt = std::make_shared<ScriptedDialogPrompt>();
    prompt->colors = {chosen, chosen};
    auto previous = set_dialog_prompt(prompt);

    AreaStampDialog stamp(nullptr, {h.plan->m_floorModel->m_areaProperties[0].get()}, &h.labels);
    stamp.show();
    QTest::qWaitForWindowExposed(&stamp);
    QTest::mouseClick(stamp.mp_colorButton, Qt::LeftButton);
    QImage image = screenshotGrab(stamp, "editor-area-stamp-dialog.png");
    const qreal ratio = stamp.devicePixelRatioF();
    QPoint centre = (QPointF(stamp.mp_colorButton->mapTo(&stamp, stamp.mp_colorButton->rect().center())) * ratio).toPoint();
    EXPECT_TRUE(screenshotClose(image.pixelColor(centre), chosen, 12)) << image.pixelColor(centre).name().toStdString();

    LegendConfigDialog legend(nullptr, h.plan);
    legend.show();
    QTest::qWaitForWindowExposed(&legend);
    QTest::mouseClick(legend.m_colorButtons[1], Qt::LeftButton);
    image = screenshotGrab(legend, "editor-legend-dialog.png");
    centre = (QPointF(legend.m_colorButtons[1]->mapTo(&legend, legend.m_colorButtons[1]->rect().center())) * ratio).toPoint();
    EXPECT_TRUE(screenshotClose(image.pixelColor(centre), chosen, 12)) << image.pixelColor(centre).name().toStdString();
    legend.reject();
    set_dialog_prompt(previous);
    EXPECT_EQ(ColorPalette::instance().m_userColors, palette);
}

}  // namespace
}  // namespace Xol
