// The 2-D view base: wheel zoom steps, right-button panning that selects nothing, rubber-band
// selection with the left button, the log lines, resize signals and scene resets.
#include "Widgets/GraphicsViewerWidget.h"
#include "Utils/tests/TestApp.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Xol;

namespace {

// Builds the event by hand and delivers it with sendEvent, so the target's handlers have finished
// when this returns. button is the one that changed and buttons are those still held afterwards: a
// move passes NoButton with the held button, and a release passes the released button with
// NoButton held.
void sendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
}

// Calls the view's slot directly instead of going through event delivery. The turn is placed at
// the viewport's centre and dy is the vertical angle delta, where 120 is one notch of an ordinary
// wheel.
void sendWheel(GraphicsViewerWidget& view, int dy)
{
    const QPointF pos(view.viewport()->width() / 2.0, view.viewport()->height() / 2.0);
    QWheelEvent e(pos, view.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    view.slotWheelEvent(&e);
}

// A base class is constructed before the members of the class derived from it, so the application
// exists before Fixture creates its QWidget. Moving this call into Fixture's constructor body
// would be too late.
struct AppFirst
{
    AppFirst() { Xol::Testing::widget_app(); }
};

struct Fixture : AppFirst
{
    Fixture()
    {
        parent.resize(400, 300);
        view = new GraphicsViewerWidget(&parent);
        view->resize(400, 300);
        // A scene much larger than the view, filled with selectable squares.
        for (int x = 0; x < 2000; x += 50)
            for (int y = 0; y < 2000; y += 50) {
                // Squares of 40 on a grid of 50 leave gaps of 10, and the last row and column end
                // at 1990, so the scene can scroll both ways in a 400 x 300 view.
                auto* item = scene.addRect(x, y, 40, 40, QPen(Qt::black), QBrush(Qt::gray));
                // Items are not selectable by default. Without the flag the check that panning
                // selects nothing would hold trivially and the rubber band would find nothing.
                item->setFlag(QGraphicsItem::ItemIsSelectable);
            }
        view->set_scene(&scene);
        parent.show();
        // An ASSERT macro returns from the function and cannot be used in a constructor, hence
        // EXPECT.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }

    QWidget parent;
    QGraphicsScene scene;
    // Not owned here: the view is a child of parent and is deleted with it.
    GraphicsViewerWidget* view = nullptr;
};

}  // namespace

TEST(GraphicsViewerWidgetTest, ViewSettings)
{
    Fixture f;
    EXPECT_EQ(f.view->dragMode(), QGraphicsView::RubberBandDrag);
    EXPECT_EQ(f.view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(f.view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(f.view->transformationAnchor(), QGraphicsView::AnchorUnderMouse);
    EXPECT_EQ(f.view->resizeAnchor(), QGraphicsView::AnchorViewCenter);
    EXPECT_TRUE(f.view->renderHints().testFlag(QPainter::Antialiasing));
    EXPECT_TRUE(f.view->testAttribute(Qt::WA_MouseTracking));
}

TEST(GraphicsViewerWidgetTest, WheelStepsZoomBy1Point1)
{
    Fixture f;
    struct Step { int dy; double scale; };
    // The scales accumulate from 1: up to 1.1, back to 1.0, down to about 0.909, then down again
    // to about 0.826 for a delta of 0, and up to 0.909. A delta of zero therefore counts as a step
    // out.
    const Step steps[] = {{120, 1.1}, {-120, 1.0}, {-120, 1.0 / 1.1}, {0, 1.0 / 1.1 / 1.1}, {120, 1.0 / 1.1}};
    for (const Step& s : steps) {
        sendWheel(*f.view, s.dy);
        // Repeated steps by 1.1 need not return to exactly the same double, so a tolerance is
        // used.
        EXPECT_NEAR(f.view->transform().m11(), s.scale, 1e-12) << s.dy;
        EXPECT_NEAR(f.view->transform().m22(), s.scale, 1e-12);
    }
    // A new scene starts at scale 1.
    QGraphicsScene other;
    f.view->set_scene(&other);
    EXPECT_DOUBLE_EQ(f.view->transform().m11(), 1.0);
}

TEST(GraphicsViewerWidgetTest, RightDragPansAndSelectsNothingLeftDragSelects)
{
    Fixture f;
    QWidget* vp = f.view->viewport();
    const int h0 = f.view->horizontalScrollBar()->value();
    const int v0 = f.view->verticalScrollBar()->value();
    testing::internal::CaptureStdout();
    sendMouse(vp, QEvent::MouseButtonPress, QPoint(300, 200), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(f.view->dragMode(), QGraphicsView::ScrollHandDrag);
    // Ten moves end at the release point (200, 120). The pointer goes left and up, so the scene is
    // dragged along and both scroll values must grow.
    for (int i = 1; i <= 10; ++i)
        sendMouse(vp, QEvent::MouseMove, QPoint(300 - 10 * i, 200 - 8 * i), Qt::NoButton, Qt::RightButton);
    sendMouse(vp, QEvent::MouseButtonRelease, QPoint(200, 120), Qt::RightButton, Qt::NoButton);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(f.view->dragMode(), QGraphicsView::RubberBandDrag);
    EXPECT_EQ(f.scene.selectedItems().size(), 0);
    EXPECT_GT(f.view->horizontalScrollBar()->value(), h0);
    EXPECT_GT(f.view->verticalScrollBar()->value(), v0);
    EXPECT_NE(log.find("GraphicsViewerWidget::mousePressEvent\nposition : 300, 200\n"), std::string::npos) << log;
    // Two "Selected : " lines around the press, both 0.
    size_t count = 0;
    for (size_t p = log.find("Selected : 0\n"); p != std::string::npos; p = log.find("Selected : 0\n", p + 1)) ++count;
    EXPECT_EQ(count, 2u);
    EXPECT_NE(log.find("GraphicsViewerWidget::mouseReleaseEvent"), std::string::npos);

    // Left drag afterwards: a rubber band that selects the squares it covers.
    testing::internal::CaptureStdout();
    // The band of 200 x 150 is far wider than the gaps between squares, so it meets some wherever
    // the panning left the view. Running it after the right drag also shows that selecting works
    // again.
    sendMouse(vp, QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 10; ++i)
        sendMouse(vp, QEvent::MouseMove, QPoint(20 + 20 * i, 20 + 15 * i), Qt::NoButton, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseButtonRelease, QPoint(220, 170), Qt::LeftButton, Qt::NoButton);
    testing::internal::GetCapturedStdout();
    EXPECT_GT(f.scene.selectedItems().size(), 0);
}

TEST(GraphicsViewerWidgetTest, DoubleClickAndKeysOnlyLog)
{
    Fixture f;
    const QTransform before = f.view->transform();
    testing::internal::CaptureStdout();
    sendMouse(f.view->viewport(), QEvent::MouseButtonDblClick, QPoint(50, 50), Qt::LeftButton, Qt::LeftButton);
    // One click is a press and a release, which gives the two key lines in the log.
    QTest::keyClick(f.view, Qt::Key_Right);
    const std::string log = testing::internal::GetCapturedStdout();
    // The whole output is compared, so an additional line from any handler would fail here.
    EXPECT_EQ(log,
              "GraphicsViewerWidget::mouseDoubleClickEvent\nGraphicsViewerWidget::keyPressEvent\n"
              "GraphicsViewerWidget::keyReleaseEvent\n");
    EXPECT_EQ(f.view->transform(), before);

    // Without a scene a press writes no "Selected" line.
    f.view->set_scene(nullptr);
    testing::internal::CaptureStdout();
    sendMouse(f.view->viewport(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    sendMouse(f.view->viewport(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("Selected"), std::string::npos);
}

TEST(GraphicsViewerWidgetTest, OneResizeSignalPerResizeAndParentFollowing)
{
    Fixture f;
    QSignalSpy spy(f.view, &GraphicsViewerWidget::signalResized);
    f.view->resize(350, 250);
    EXPECT_EQ(spy.count(), 1);
    f.view->resize(300, 200);
    EXPECT_EQ(spy.count(), 2);

    f.view->hide();
    f.parent.resize(500, 400);
    // While hidden the view ignores the parent's new size and stays at 300 x 200. It catches up in
    // show_over_parent, which takes the full 500 x 400.
    f.view->slotParentResized();
    EXPECT_EQ(f.view->size(), QSize(300, 200));
    f.view->show_over_parent();
    EXPECT_TRUE(f.view->isVisible());
    EXPECT_EQ(f.view->size(), QSize(500, 400));
}
