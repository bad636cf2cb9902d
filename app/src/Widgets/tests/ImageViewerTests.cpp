// The 2-D image viewer under Xvfb: view mappings of a wide image in a square widget, zoom,
// quarter turns and reset, the brush radius, and lasso fills into a mask layer.
#include "OpenGL/GLSLProgram.h"
#include "Utils/tests/TestApp.h"
#include "Widgets/tests/TestOutputDir.h"
#include "Widgets/ImageViewer.h"
#include "Widgets/QGLViewerWidget.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Xol;

namespace {

// A 200 x 200 widget hosting one image viewer.
struct ImageViewerScene
{
    ImageViewerScene()
    {
        setShaderDirectory(QCoreApplication::applicationDirPath() + "/Shader/");
        frame.resize(200, 200);
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(0, 0, 0, 0);
        widget = new QGLViewerWidget(&frame);
        layout->addWidget(widget);
        viewer = new ImageViewer(widget, 7);
        widget->addViewer(viewer);
        widget->setActiveViewer(0);
        ::testing::internal::CaptureStdout();
        frame.show();
        exposed = QTest::qWaitForWindowExposed(&frame);
        QTest::qWait(50);
        ::testing::internal::GetCapturedStdout();
    }
    ~ImageViewerScene() { widget->makeCurrent(); }

    QImage grab()
    {
        ::testing::internal::CaptureStdout();
        QImage image = widget->grabFramebuffer();
        ::testing::internal::GetCapturedStdout();
        return image;
    }
    void choosePickMode(int index)
    {
        const int type = viewer->modes().mode_type_id("pick");
        viewer->modes().mode_type(type)->actions[size_t(index)]->trigger();
    }
    void wheel(int delta)
    {
        QWheelEvent event(QPointF(100, 100), widget->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &event);
    }

    QApplication* app = Xol::Testing::widget_app();
    QWidget frame;
    QGLViewerWidget* widget = nullptr;
    ImageViewer* viewer = nullptr;
    bool exposed = false;
};

// 400 x 100: top half green, bottom half red, a blue column at the right end.
QImage imageViewerSample()
{
    QImage image(400, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 400; ++x)
            image.setPixelColor(x, y, x >= 380 ? QColor(0, 0, 255) : (y < 50 ? QColor(0, 255, 0) : QColor(255, 0, 0)));
    return image;
}

bool imageViewerNear(const QImage& image, int x, int y, const QColor& c, int tolerance = 3)
{
    const QColor p = image.pixelColor(x, y);
    return std::abs(p.red() - c.red()) <= tolerance && std::abs(p.green() - c.green()) <= tolerance &&
           std::abs(p.blue() - c.blue()) <= tolerance;
}

}  // namespace

TEST(ImageMapping, ProductsInversesAndExactQuarterTurns)
{
    const ImageMapping a = ImageMapping::translation(3, -2) * ImageMapping::scale(2, 0.5);
    const Vec2d p = a.apply(1, 4);
    EXPECT_EQ(p, Vec2d(5, 0));
    EXPECT_EQ(a.inverted().apply(p), Vec2d(1, 4));
    EXPECT_EQ(ImageMapping::rotation(90).apply(1, 0), Vec2d(0, 1));
    EXPECT_EQ(ImageMapping::rotation(-270).apply(1, 0), Vec2d(0, 1));
    EXPECT_EQ(ImageMapping::rotation(180).apply(2, 3), Vec2d(-2, -3));
}

TEST(ImageViewer, WideImageInASquareWidget)
{
    ImageViewerScene scene;
    ASSERT_TRUE(scene.exposed);
    ImageViewer& viewer = *scene.viewer;
    EXPECT_EQ(viewer.imageWidth(), 200);  // the black placeholder
    viewer.setImage(imageViewerSample());
    EXPECT_EQ(viewer.imageWidth(), 400);

    // iw / ih = 4 > 1: the view spans -200..200 both ways, the image fills the width.
    EXPECT_EQ(viewer.widgetToView().apply(0, 0), Vec2d(-200, -200));
    EXPECT_EQ(viewer.widgetToView().apply(200, 200), Vec2d(200, 200));
    EXPECT_EQ(viewer.imagePointAt(QPoint(100, 100)), Vec2d(199.5, 49.5));
    EXPECT_EQ(viewer.imagePointAt(QPoint(0, 75)), Vec2d(-0.5, -0.5));

    const QImage frame = scene.grab();
    frame.save(widgetTestOutputDir() + "/image_viewer_wide.png");
    ASSERT_EQ(frame.size(), QSize(200, 200));
    EXPECT_TRUE(imageViewerNear(frame, 100, 20, QColor(51, 51, 51)));   // above the image
    EXPECT_TRUE(imageViewerNear(frame, 100, 180, QColor(51, 51, 51)));  // below
    EXPECT_TRUE(imageViewerNear(frame, 50, 80, QColor(0, 255, 0)));     // the image's top half
    EXPECT_TRUE(imageViewerNear(frame, 50, 120, QColor(255, 0, 0)));    // its bottom half
    EXPECT_TRUE(imageViewerNear(frame, 196, 100, QColor(0, 0, 255)));   // its right end
    EXPECT_TRUE(imageViewerNear(frame, 2, 100, QColor(255, 0, 0), 3) ||
                imageViewerNear(frame, 2, 100, QColor(0, 255, 0), 3));

    // clearImage, then the same size again: the view is reset through 0 x 0.
    viewer.zoom(2.0);
    viewer.clearImage();
    EXPECT_EQ(viewer.imageWidth(), 0);
    viewer.setImage(imageViewerSample());
    EXPECT_FLOAT_EQ(viewer.viewMatrix()[0], 1.0f);
    viewer.resize(-1, 50);  // ignored
    EXPECT_EQ(viewer.width(), 200);
}

TEST(ImageViewer, ZoomTurnsResetAndBrushRadius)
{
    ImageViewerScene scene;
    ASSERT_TRUE(scene.exposed);
    ImageViewer& viewer = *scene.viewer;
    viewer.setImage(imageViewerSample());
    viewer.setMouseMode(MouseMode::View);

    scene.wheel(120);
    EXPECT_NEAR(viewer.viewMatrix()[0], 1.2f, 1e-6f);
    scene.wheel(-120);
    EXPECT_NEAR(viewer.viewMatrix()[0], 1.0f, 1e-6f);

    // Shift + right click: a quarter turn counter-clockwise on screen; the image's right end
    // (blue) moves to the top.
    QTest::mousePress(scene.widget, Qt::RightButton, Qt::ShiftModifier, QPoint(100, 100));
    QTest::mouseRelease(scene.widget, Qt::RightButton, Qt::ShiftModifier, QPoint(100, 100));
    EXPECT_EQ(viewer.quarterTurns(), 1);
    EXPECT_TRUE(imageViewerNear(scene.grab(), 100, 3, QColor(0, 0, 255)));
    // Control + right click resets pan and zoom but keeps the quarter turn.
    viewer.zoom(3.0);
    viewer.pan(10, 5);
    QTest::mousePress(scene.widget, Qt::RightButton, Qt::ControlModifier, QPoint(100, 100));
    QTest::mouseRelease(scene.widget, Qt::RightButton, Qt::ControlModifier, QPoint(100, 100));
    EXPECT_EQ(viewer.quarterTurns(), 1);
    EXPECT_NEAR(viewer.viewMatrix()[0], 0.0f, 1e-6f);
    EXPECT_NEAR(viewer.viewMatrix()[1], 1.0f, 1e-6f);
    EXPECT_NEAR(viewer.viewMatrix()[12], 0.0f, 1e-6f);
    EXPECT_EQ(viewer.imagePointAt(QPoint(100, 100)), Vec2d(199.5, 49.5));

    // Paint mode: the wheel sizes the brush, 5 per step, never below 5.
    viewer.setMouseMode(MouseMode::Pick);
    EXPECT_EQ(viewer.brushRadius(), 50);
    scene.wheel(-120);
    EXPECT_EQ(viewer.brushRadius(), 55);
    for (int i = 0; i < 20; ++i)
        scene.wheel(120);
    EXPECT_EQ(viewer.brushRadius(), 5);

    // Escape alternates the mouse mode with its message.
    testing::internal::CaptureStdout();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(viewer.keyPress(&escape));
    EXPECT_EQ(viewer.mouseMode(), MouseMode::View);
    EXPECT_TRUE(viewer.keyPress(&escape));
    EXPECT_EQ(viewer.mouseMode(), MouseMode::Pick);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Mouse Mode..."), std::string::npos);
    EXPECT_NE(out.find("Paint Mode..."), std::string::npos);
}

TEST(ImageViewer, LassoFillSetsTheMaskInsideThePolygon)
{
    ImageViewerScene scene;
    ASSERT_TRUE(scene.exposed);
    ImageViewer& viewer = *scene.viewer;
    viewer.setImage(imageViewerSample());
    viewer.setMouseMode(MouseMode::Pick);
    scene.choosePickMode(1);
    ASSERT_EQ(viewer.modes().current_pick_mode_text(), "Lasso Selection");
    ASSERT_EQ(viewer.addMaskLayer(Vec3f(0, 0, 1)), 0);
    QSignalSpy closed(&viewer, &ImageViewer::signalLassoClosed);

    // A double click with two points does not close the lasso.
    QTest::mouseClick(scene.widget, Qt::LeftButton, Qt::NoModifier, QPoint(20, 80));
    QTest::mouseDClick(scene.widget, Qt::LeftButton, Qt::NoModifier, QPoint(20, 80));
    EXPECT_EQ(closed.count(), 0);
    viewer.setMouseMode(MouseMode::Pick);  // a mode change empties the lasso
    EXPECT_TRUE(viewer.lasso().polygon().empty());

    // A triangle over the image's left part (widget rows 75..125 show image rows 0..99),
    // filled with 1 (Shift held at the closing double click).
    QTest::mouseClick(scene.widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 80));
    QTest::mouseClick(scene.widget, Qt::LeftButton, Qt::NoModifier, QPoint(90, 80));
    QTest::mouseClick(scene.widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 120));
    // The open outline is drawn in the lasso colour.
    const QImage outline = scene.grab();
    bool outlineFound = false;
    for (int y = 78; y <= 83; ++y)
        outlineFound = outlineFound || imageViewerNear(outline, 50, y, QColor(255, 217, 0), 20);
    EXPECT_TRUE(outlineFound);
    QTest::mouseDClick(scene.widget, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 120));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(viewer.lasso().polygon().empty());

    const QImage mask = viewer.maskImage(0);
    ASSERT_EQ(mask.size(), QSize(400, 100));
    mask.save(widgetTestOutputDir() + "/image_viewer_lasso_mask.png");
    // Widget (30, 90) is image (60, 30): inside. Widget (80, 115) is image (160, 80): outside.
    EXPECT_EQ(qRed(mask.pixel(60, 30)), 255);
    EXPECT_EQ(qRed(mask.pixel(160, 80)), 0);
    EXPECT_EQ(qRed(mask.pixel(300, 50)), 0);
    // The mask shows in its colour over the image where it is set.
    const QImage frame = scene.grab();
    frame.save(widgetTestOutputDir() + "/image_viewer_lasso.png");
    const QColor inside = frame.pixelColor(30, 90);
    EXPECT_GT(inside.blue(), 80);
    EXPECT_TRUE(imageViewerNear(frame, 150, 90, QColor(0, 255, 0)));

    // Without a mask layer nothing is filled and the lasso stays.
    ImageViewerScene other;
    other.viewer->setImage(imageViewerSample());
    other.viewer->setMouseMode(MouseMode::Pick);
    other.choosePickMode(1);
    for (QPoint p : {QPoint(10, 80), QPoint(90, 80), QPoint(10, 120)})
        QTest::mouseClick(other.widget, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(other.widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 120));
    EXPECT_FALSE(other.viewer->lasso().polygon().empty());
}

TEST(ImageViewer, PointPickReportsTheImagePixel)
{
    ImageViewerScene scene;
    ASSERT_TRUE(scene.exposed);
    scene.viewer->setImage(imageViewerSample());
    scene.viewer->setMouseMode(MouseMode::Pick);
    scene.choosePickMode(2);
    QSignalSpy picked(scene.viewer, &ImageViewer::signalPointPicked);
    QTest::mouseClick(scene.widget, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).value<Vec2f>(), Vec2f(199.5f, 49.5f));
    EXPECT_EQ(picked.at(0).at(1).toInt(), 7);
}

TEST(ImageViewer, BrushPaintsOnesWithShiftAndZerosWithout)
{
    ImageViewerScene scene;
    ASSERT_TRUE(scene.exposed);
    ImageViewer& viewer = *scene.viewer;
    viewer.setImage(imageViewerSample());
    viewer.setMouseMode(MouseMode::Pick);
    ASSERT_EQ(viewer.modes().current_pick_mode_text(), "Paint");
    // Without a layer a stroke does nothing.
    QTest::mouseClick(scene.widget, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    ASSERT_EQ(viewer.addMaskLayer(Vec3f(1, 0, 0)), 0);

    auto moveTo = [&](QPoint p, Qt::KeyboardModifiers modifiers) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), scene.widget->mapToGlobal(QPointF(p)), Qt::NoButton,
                         Qt::NoButton, modifiers);
        QCoreApplication::sendEvent(scene.widget, &move);
    };
    // Shift held at the last move: the stroke under the widget centre paints 1.
    moveTo(QPoint(100, 100), Qt::ShiftModifier);
    QTest::mousePress(scene.widget, Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 100));
    QTest::mouseRelease(scene.widget, Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 100));
    QImage mask = viewer.maskImage(0);
    EXPECT_EQ(qRed(mask.pixel(200, 50)), 255);
    EXPECT_EQ(qRed(mask.pixel(20, 50)), 0);
    EXPECT_EQ(qRed(mask.pixel(380, 50)), 0);

    // Without Shift the brush paints 0 again.
    moveTo(QPoint(100, 100), Qt::NoModifier);
    QTest::mousePress(scene.widget, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseRelease(scene.widget, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    mask = viewer.maskImage(0);
    EXPECT_EQ(qRed(mask.pixel(200, 50)), 0);
}
