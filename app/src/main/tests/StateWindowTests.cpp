// The tool state in the real window, driven by QTest input on the viewer: the idle selection
// picks a surface by hover and click, a right click flies to the point the tool sees, Alt with
// the wheel changes the tool radius, a middle drag pans; screenshots of the idle HUD and of the
// cleanup tool's HUD with their buttons' pixels checked.
#include "MainWindowHarness.h"
#include "TestProject.h"

#include "Control/State.h"
#include "Data/CleanupAssets.h"
#include "Data/SurfaceElementObject.h"
#include "Geometry/GLCamera.h"
#include "Interaction/CameraController.h"
#include "Interaction/CameraModifierPositionTarget.h"
#include "Interaction/Cleanup.h"
#include "Interaction/ObjectSelection.h"
#include "Interaction/SceneObserver.h"
#include "Widgets/AppViewerWidget.h"
#include "Widgets/HudElements.h"
#include "Widgets/HudWidget.h"
#include "Widgets/QGLViewerWidget.h"
#include "main/Startup.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// The pump scan with one square surface over the middle of its cloud, seen from above.
class StateWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ensureMainApp();
        Xol::registerObjectKinds();
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.path() + "/state.tmf";
        QString error;
        testing::internal::CaptureStdout();
        const bool made = makeTestProject(XOL_TESTDATA_DIR "/e57/pumpAVisualReferenceImage.e57", path, &error);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(made) << error.toStdString();
        run = std::make_unique<MainWindowRun>(path, QSize(1280, 800));
        ASSERT_TRUE(run->show());
        ASSERT_TRUE(run->waitForCloud());
        MainWindow& w = *run->window;
        AppData& project = AppData::instance();
        Vec3d lo, hi;
        const ConstraintVertexVec square = squareOverActiveCloud(lo, hi);
        testing::internal::CaptureStdout();
        w.slotAddNewSurface(square);
        w.frameScene(Vec3f(lo), Vec3f(hi), 0.0);
        testing::internal::GetCapturedStdout();
        model = dynamic_cast<SurfaceElementObject*>(project.data_objects.active_surfaces);
        ASSERT_NE(model, nullptr);
        settle();
    }
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        run.reset();
        testing::internal::GetCapturedStdout();
    }

    // Redraw, wait for the frame and refresh the pick buffer.
    void settle()
    {
        AppViewerWidget* viewer = run->window->appViewer();
        viewer->slotRedrawAll();
        run->window->glWidget()->update();
        QTest::qWait(300);
        viewer->slotUpdatePickBuffer();
    }
    QWidget* gl() const { return run->window->glWidget(); }
    QPoint centre() const { return QPoint(gl()->width() / 2, gl()->height() / 2); }
    InteractionBase* tool() const { return run->window->currentTool(); }
    SceneObserver& observer() const { return *run->window->sceneObserver(); }

    // Pixels of a HUD button in the window's image that differ from the button's first pixel:
    // an icon drawn over the viewer.
    static int buttonDetail(const QImage& image, QWidget* window, QWidget* button)
    {
        const QRect r(button->mapTo(window, QPoint(0, 0)), button->size());
        const QRgb first = image.pixel(r.topLeft());
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.rect().contains(x, y) && image.pixel(x, y) != first) ++n;
        return n;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<MainWindowRun> run;
    SurfaceElementObject* model = nullptr;
};

}  // namespace

TEST_F(StateWindow, IdleHoverThenClickSelectsTheSurface)
{
    ASSERT_NE(qobject_cast<ObjectSelection*>(tool()), nullptr);
    EXPECT_TRUE(State::instance().isIdle());
    settle();
    testing::internal::CaptureStdout();
    // The move is delivered at once (a synthetic cursor move may still be queued on a busy
    // machine when the click comes).
    QMouseEvent move(QEvent::MouseMove, QPointF(centre()), gl()->mapToGlobal(QPointF(centre())), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(gl(), &move);
    QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, centre());
    QTest::qWait(50);
    testing::internal::GetCapturedStdout();
    EXPECT_GT(model->elements.count_selected_vertices(), 0u) << "the hovered square is selected";
    // The selection shows the idle buttons that apply to one fully selected boundary.
    HudWidget* hud = run->window->hud();
    for (HudPushButton* b : {hud->button_flip_orientation(), hud->button_compute_height_field(),
                             hud->button_modeling_stairs(), hud->button_delete_objects()})
        EXPECT_TRUE(b->isVisible());

    // The idle HUD with its four buttons over the viewer.
    QTest::qWait(200);
    const QImage shot = run->window->grab().toImage();
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    shot.save(QString(XOL_TEST_OUTPUT_DIR) + "/state_idle_hud.png");
    for (HudPushButton* b : {hud->button_flip_orientation(), hud->button_compute_height_field(),
                             hud->button_modeling_stairs(), hud->button_delete_objects()})
        EXPECT_GT(buttonDetail(shot, run->window.get(), b), 50) << "an icon is drawn on the button";
}

TEST_F(StateWindow, RightClickFliesToThePointTheToolSees)
{
    CameraModifierPositionTarget& orbit = run->window->cameraController()->orbit();
    const Vec3d eyeBefore = orbit.position();
    testing::internal::CaptureStdout();
    QTest::mouseMove(gl(), centre() + QPoint(40, 30));
    QTest::mouseClick(gl(), Qt::RightButton, Qt::NoModifier, centre() + QPoint(40, 30));
    // The flight starts from a short timer after the click and lasts 400 ms.
    CameraAnimator& animator = run->window->cameraController()->animator();
    QTest::qWaitFor([&] { return animator.inProgress(); }, 1000);
    QTest::qWaitFor([&] { return !animator.inProgress(); }, 3000);
    QTest::qWait(50);
    testing::internal::GetCapturedStdout();
    EXPECT_GT((orbit.position() - eyeBefore).norm(), 1e-3) << "the camera flew";
    ASSERT_NE(tool(), nullptr);
    EXPECT_TRUE(tool()->mousePosition3DValid()) << "the tool sees the new target";
}

TEST_F(StateWindow, AltWheelChangesTheRadiusAndMiddleDragPans)
{
    ASSERT_NE(tool(), nullptr);
    const double before = tool()->radius();
    // Alt turns the wheel sideways (x delta).
    const QPointF at(centre());
    QWheelEvent wheel(at, gl()->mapToGlobal(at), QPoint(), QPoint(120, 0), Qt::NoButton, Qt::AltModifier,
                      Qt::NoScrollPhase, false);
    testing::internal::CaptureStdout();
    QCoreApplication::sendEvent(gl(), &wheel);
    testing::internal::GetCapturedStdout();
    EXPECT_GT(tool()->radius(), before);

    CameraModifierPositionTarget& orbit = run->window->cameraController()->orbit();
    const Vec3d eyeBefore = orbit.position();
    testing::internal::CaptureStdout();
    QTest::mousePress(gl(), Qt::MiddleButton, Qt::NoModifier, centre());
    for (int i = 1; i <= 5; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(centre() + QPoint(20 * i, 0)),
                         gl()->mapToGlobal(QPointF(centre() + QPoint(20 * i, 0))), Qt::NoButton, Qt::MiddleButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(gl(), &move);
        QTest::qWait(20);
    }
    QTest::mouseRelease(gl(), Qt::MiddleButton, Qt::NoModifier, centre() + QPoint(100, 0));
    testing::internal::GetCapturedStdout();
    EXPECT_GT((orbit.position() - eyeBefore).norm(), 1e-4) << "the camera panned";
}

TEST_F(StateWindow, CleanupToolShowsItsHud)
{
    AppData& project = AppData::instance();
    auto cleanup = std::make_shared<AppDataCleanupAsset>(QString(), QString());
    project.cleanups.set_active(project.cleanups.add(cleanup));
    testing::internal::CaptureStdout();
    State::instance().slotEnableCleanup();
    testing::internal::GetCapturedStdout();
    ASSERT_NE(qobject_cast<Cleanup*>(tool()), nullptr);
    EXPECT_FALSE(State::instance().isIdle());
    QTest::qWait(300);
    HudWidget* hud = run->window->hud();
    std::vector<HudPushButton*> shown;
    for (HudPushButton* b : hud->findChildren<HudPushButton*>())
        if (b->isVisible()) shown.push_back(b);
    EXPECT_GE(shown.size(), 6u) << "the mode and edit buttons";
    const QImage shot = run->window->grab().toImage();
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    shot.save(QString(XOL_TEST_OUTPUT_DIR) + "/state_cleanup_hud.png");
    for (HudPushButton* b : shown) EXPECT_GT(buttonDetail(shot, run->window.get(), b), 50);

    // Going idle brings the selection and its HUD back.
    testing::internal::CaptureStdout();
    run->window->slotSetIdle();
    testing::internal::GetCapturedStdout();
    EXPECT_NE(qobject_cast<ObjectSelection*>(tool()), nullptr);
}

// The creators of the modelling, sketch and floor-plan tools build the real tools in the
// window, and going idle brings the selection back after each.
TEST_F(StateWindow, InjectedCreatorsBuildTheirToolsInTheWindow)
{
    struct Case
    {
        const char* name;
        std::function<void()> start;
        const char* className;
    };
    State& state = State::instance();
    const std::vector<Case> cases = {
        {"extrude", [&] { state.slotEnableBoundaryExtrusion(true); }, "Xol::ModelingExtrude"},
        {"floor plan", [&] { state.slotEnableFloorplanGeneratorBasePlane(); }, "Xol::FloorPlanSelection"},
        {"mesh cut", [&] { state.slotEnableFloorplanGeneratorMeshIntersection(true); },
         "Xol::CutPlanePickerMeshIntersection"},
        {"point projection", [&] { state.slotEnableFloorplanGeneratorPointProjection(true); },
         "Xol::CutPlanePickerPointProjection"},
        {"polygon projection", [&] { state.slotEnableFloorplanGeneratorPolygonProjection(true); },
         "Xol::PolygonProject"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        c.start();
        QTest::qWait(50);
        testing::internal::GetCapturedStdout();
        ASSERT_NE(tool(), nullptr);
        EXPECT_STREQ(tool()->metaObject()->className(), c.className);
        EXPECT_FALSE(state.isIdle());
        testing::internal::CaptureStdout();
        run->window->slotSetIdle();
        QTest::qWait(50);
        testing::internal::GetCapturedStdout();
        EXPECT_NE(qobject_cast<ObjectSelection*>(tool()), nullptr);
    }
}
