// The main window's camera: one controller with the orbit modifier attached, the framing of a
// loaded scene without a flight, flights that hold the viewer's input back until their last
// frame refreshes picking, and the navigation hint when Shift switches the rotation mode.
#include "MainWindowHarness.h"

#include "Geometry/GLCamera.h"
#include "Interaction/CameraController.h"
#include "Interaction/CameraModifierPositionTarget.h"
#include "Interaction/SceneObserver.h"
#include "Widgets/AppViewerWidget.h"
#include "Widgets/QGLViewerWidget.h"
#include "Widgets/StatusBar.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;
using namespace Xol::Testing;

namespace {

CameraController* windowCamera(MainWindow& window)
{
    return window.findChild<CameraController*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

TEST(MainWindowCamera, FramingSetsTheOrbitPoseAndTheClippingPlanes)
{
    MainWindowRun run;
    CameraController* camera = windowCamera(*run.window);
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->orbitAttached());
    EXPECT_EQ(&camera->observer(), run.window->sceneObserver());

    run.window->frameScene(Vec3f(-9, 0, 0), Vec3f(9, 0, 0), 40.0);
    const CameraModifierPositionTarget& orbit = camera->orbit();
    const Vec3d v(0.0, -std::sin(40.0 * M_PI / 180.0), std::cos(40.0 * M_PI / 180.0));
    EXPECT_LT((orbit.position() - v * 10.0).norm(), 1e-9);
    EXPECT_LT(orbit.target().norm(), 1e-9);
    EXPECT_LT((orbit.right() - Vec3d(1, 0, 0)).norm(), 1e-12);
    const GLCamera& gl = *run.window->sceneObserver()->camera();
    EXPECT_LT((gl.position() - orbit.position()).norm(), 1e-12);
    EXPECT_FLOAT_EQ(gl.near_plane(), 0.01f);
    EXPECT_FLOAT_EQ(gl.far_plane(), 100.0f);
    EXPECT_FALSE(camera->animator().inProgress());  // framing jumps, it does not fly
}

TEST(MainWindowCamera, AFlightHoldsInputBackAndItsEndRefreshesPicking)
{
    MainWindowRun run;
    ASSERT_TRUE(run.show());
    CameraController* camera = windowCamera(*run.window);
    ASSERT_NE(camera, nullptr);
    camera->orbit().setInvertMouseWheel(false);
    camera->orbit().setDefaultRotationMode("Target Mode");
    const int picks = run.window->appViewer()->pickBufferUpdateCount();
    ::testing::internal::CaptureStdout();
    camera->viewAll(Vec3d(0, 0, 0), Vec3d(2, 2, 2));
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(camera->animator().inProgress());

    // While the flight runs the viewer gets no camera input.
    const Vec3d eye = camera->orbit().position();
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(run.window->glWidget(), &wheel);
    EXPECT_LT((camera->orbit().position() - eye).norm(), 1e-12);

    QVariantAnimation& animation = camera->animator().animation();
    animation.setCurrentTime(animation.duration());
    EXPECT_FALSE(camera->animator().inProgress());
    EXPECT_EQ(run.window->appViewer()->pickBufferUpdateCount(), picks + 1);
    EXPECT_LT((camera->orbit().target() - Vec3d(1, 1, 1)).norm(), 1e-6);

    // Afterwards the wheel moves towards the target again.
    const double distance = camera->orbit().distance();
    QCoreApplication::sendEvent(run.window->glWidget(), &wheel);
    EXPECT_NEAR(camera->orbit().distance(), 0.8 * distance, 1e-6);
}

TEST(MainWindowCamera, ShiftShowsTheNavigationModeHint)
{
    MainWindowRun run;
    ASSERT_TRUE(run.show());
    CameraController* camera = windowCamera(*run.window);
    ASSERT_NE(camera, nullptr);
    // The stored settings of earlier runs may choose another default.
    camera->orbit().setDefaultRotationMode("Target Mode");
    const auto navigationHint = [&]() -> QString {
        for (const StatusBar::Info& info : run.window->statusBarHints()->infos())
            if (info.key_text == "Navigation") return info.text;
        return QString();
    };
    ::testing::internal::CaptureStdout();
    // As the platform sends them: the state before the key, which Qt's modifiers() turns
    // into the state after it for a modifier key.
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QCoreApplication::sendEvent(run.window->glWidget(), &shift);
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(camera->orbit().isRotateAroundTarget());
    EXPECT_EQ(navigationHint(), "Panoramic");
    ::testing::internal::CaptureStdout();
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    QCoreApplication::sendEvent(run.window->glWidget(), &release);
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(camera->orbit().isRotateAroundTarget());
    EXPECT_EQ(navigationHint(), "Target");
}
