// The OpenGL widget and the application's 3-D viewer under Xvfb: event forwarding, resize
// scales, display modes, the wheel maths, input routing, the cached scene and the frame.
#include "ViewerTestScene.h"

#include "OpenGL/SplatRenderObject.h"
#include "OpenGL/MeshRenderer.h"
#include "OpenGL/SplatRenderer.h"
#include "PointCloud/SpacePartition.h"
#include "PointCloud/SpacePartitioner.h"
#include "PointCloud/tests/ToolsTestSupport.h"
#include "Utils/ColorConversion.h"
#include "Utils/ColorPalette.h"
#include "Widgets/ParameterImpl.h"
#include "Widgets/ViewCubePanel.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Xol;
using namespace Xol::Testing;

namespace {

class RecordingViewer : public ViewerBase
{
public:
    using ViewerBase::ViewerBase;
    void resize(int w, int h) override
    {
        ViewerBase::resize(w, h);
        ++resizes;
    }
    void mousePress(QMouseEvent*) override { calls += "press "; }
    void mouseMove(QMouseEvent*) override { calls += "move "; }
    void mouseRelease(QMouseEvent*) override { calls += "release "; }
    void wheel(QWheelEvent*) override { calls += "wheel "; }
    void mouseDoubleClick(QMouseEvent*) override { calls += "double "; }
    bool keyPress(QKeyEvent* e) override
    {
        calls += "key ";
        return e->key() == Qt::Key_A;
    }
    bool keyRelease(QKeyEvent*) override
    {
        calls += "keyup ";
        return false;
    }
    std::string calls;
    int resizes = 0;
};

class RecordingTool : public InteractionBase
{
public:
    void mouseMove(float x, float y) override
    {
        calls += "move ";
        lastX = x;
        lastY = y;
    }
    void mousePress() override { calls += "press "; }
    void mouseRelease() override { calls += "release "; }
    bool keyPress(int key) override
    {
        calls += "key ";
        return key == Qt::Key_C;
    }
    bool consumesKey(int key) const override { return key == Qt::Key_C || key == Qt::Key_I; }
    std::string calls;
    float lastX = -1.0f, lastY = -1.0f;
};

class RecordingModifier : public CameraModifierPositionTarget
{
public:
    void mousePress(const Qt::MouseButtons&, const Qt::KeyboardModifiers&, const Vec2f&) override { calls += "press "; }
    void mouseMove(const Qt::MouseButtons&, const Qt::KeyboardModifiers&, const Vec2f&) override { calls += "move "; }
    void mouseRelease(const Qt::MouseButton&, const Qt::KeyboardModifiers&, const Vec2f&) override
    {
        calls += "release ";
    }
    void wheel(QWheelEvent*) override { calls += "wheel "; }
    bool keyRelease(QKeyEvent*) override { return false; }
    std::string calls;
};

QMouseEvent mouse(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                  Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    return QMouseEvent(type, pos, pos, button, buttons, mods);
}

QWheelEvent wheelEvent(QPoint delta, Qt::KeyboardModifiers mods)
{
    return QWheelEvent(QPointF(10, 10), QPointF(10, 10), QPoint(), delta, Qt::NoButton, mods, Qt::NoScrollPhase,
                       false);
}

void makeGridCloud(PointData& cloud, int n, float spacing)
{
    ToolsTest::make_partitioned_grid_cloud(cloud, n, spacing, true);
}

QColor backgroundOnScreen()
{
    const Vec3f c = srgb_to_linear(rgb8_to_float(ColorPalette::instance().m_fixedColors[3]));
    return QColor(int(c[0] * 255.0f + 0.5f), int(c[1] * 255.0f + 0.5f), int(c[2] * 255.0f + 0.5f));
}

bool near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

class ViewerGL : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerRenderObjectFactories(); }
    static void TearDownTestSuite() { RenderObjectFactoryTable::instance().clear(); }
};

}  // namespace

TEST(QGLViewerWidget, ForwardsEventsAndAcceptsKeysAsTheViewerSays)
{
    Xol::Testing::widget_app();
    QGLViewerWidget widget;
    EXPECT_TRUE(widget.hasMouseTracking());
    EXPECT_EQ(widget.focusPolicy(), Qt::StrongFocus);

    // No viewer: keys stay as they came, release and wheel are accepted.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    key.setAccepted(false);
    QCoreApplication::sendEvent(&widget, &key);
    EXPECT_FALSE(key.isAccepted());
    auto release = mouse(QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    release.setAccepted(false);
    QCoreApplication::sendEvent(&widget, &release);
    EXPECT_TRUE(release.isAccepted());

    auto* viewer = new RecordingViewer(&widget);
    EXPECT_EQ(widget.addViewer(viewer), 0);
    EXPECT_EQ(widget.activeIndex(), 0);
    auto press = mouse(QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    QCoreApplication::sendEvent(&widget, &press);
    auto move = mouse(QEvent::MouseMove, {6, 5}, Qt::NoButton, Qt::NoButton);
    QCoreApplication::sendEvent(&widget, &move);
    QCoreApplication::sendEvent(&widget, &release);
    auto dbl = mouse(QEvent::MouseButtonDblClick, {6, 5}, Qt::LeftButton, Qt::LeftButton);
    QCoreApplication::sendEvent(&widget, &dbl);
    auto wheel = wheelEvent({0, 120}, Qt::NoModifier);
    wheel.setAccepted(false);
    QCoreApplication::sendEvent(&widget, &wheel);
    EXPECT_TRUE(wheel.isAccepted());

    struct KeyCase
    {
        QEvent::Type type;
        int key;
        bool accepted;
    };
    for (const KeyCase& c : {KeyCase{QEvent::KeyPress, Qt::Key_A, true}, KeyCase{QEvent::KeyPress, Qt::Key_B, false},
                             KeyCase{QEvent::KeyRelease, Qt::Key_A, false}}) {
        QKeyEvent k(c.type, c.key, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &k);
        EXPECT_EQ(k.isAccepted(), c.accepted) << c.key;
    }
    EXPECT_EQ(viewer->calls, "press move release double wheel key key keyup ");

    // Before the first resizeGL the viewer is not resized on activation.
    widget.setActiveViewer(0);
    EXPECT_EQ(viewer->resizes, 0);
}

TEST(QGLViewerWidget, ResizeReachesEveryViewerAndActivationResizesOnlyWhenNeeded)
{
    Xol::Testing::widget_app();
    QGLViewerWidget widget;
    auto* first = new RecordingViewer(&widget);
    auto* second = new RecordingViewer(&widget);
    widget.addViewer(first);
    widget.addViewer(second);
    EXPECT_EQ(widget.activeIndex(), 1);
    widget.resize(200, 100);
    testing::internal::CaptureStdout();
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTest::qWait(20);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(first->width(), 200);
    EXPECT_EQ(first->height(), 100);
    EXPECT_EQ(second->width(), 200);
    const int before = first->resizes;
    widget.setActiveViewer(0);  // already at the widget's size
    EXPECT_EQ(first->resizes, before);
    first->ViewerBase::resize(10, 10);
    widget.setActiveViewer(0);
    EXPECT_EQ(first->width(), 200);
}

TEST(ViewerBase, MouseModesSetTrackingAndCursor)
{
    Xol::Testing::widget_app();
    QGLViewerWidget widget;
    ViewerBase viewer(&widget);
    testing::internal::CaptureStdout();
    viewer.setMouseMode(MouseMode::View);
    EXPECT_FALSE(widget.hasMouseTracking());
    viewer.updateCursor();
    EXPECT_EQ(widget.cursor().shape(), Qt::OpenHandCursor);
    viewer.setMouseMode(MouseMode::Pick);
    EXPECT_TRUE(widget.hasMouseTracking());
    viewer.updateCursor();
    EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor);
    viewer.setMouseMode(MouseMode(7));  // stored only
    EXPECT_TRUE(widget.hasMouseTracking());
    viewer.updateCursor();
    EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Mouse Mode: View\n"), std::string::npos);
    EXPECT_NE(out.find("Mouse Mode: Pick\n"), std::string::npos);
}

TEST(AppViewerWidgetMaths, WheelRadiusAndSplatSizeOffset)
{
    struct RadiusCase
    {
        double radius, sceneRadius, delta, expected;
    };
    for (const RadiusCase& c : {RadiusCase{1.0, 10.0, 120.0, 1.01}, RadiusCase{1.0, 10.0, -120000.0, 0.5},
                                RadiusCase{1.0, 10.0, 120000.0, 3.0}, RadiusCase{2.0, 10.0, 0.0, 2.0},
                                RadiusCase{1.0, 10.0, -120.0, 0.99}})
        EXPECT_NEAR(AppViewerWidget::wheelRadius(c.radius, c.sceneRadius, c.delta), c.expected, 1e-6) << c.delta;

    struct OffsetCase
    {
        float offset, base;
        double delta;
        float expected;
    };
    for (const OffsetCase& c :
         {OffsetCase{0.0f, 0.015f, 120.0, 0.001f}, OffsetCase{0.0f, 0.015f, 120000.0, 0.0075f},
          OffsetCase{0.0f, 0.015f, -120000.0, -0.01125f}, OffsetCase{0.007f, 0.015f, 120.0, 0.0075f}})
        EXPECT_NEAR(AppViewerWidget::wheelSplatSizeOffset(c.offset, c.base, c.delta), c.expected, 1e-7) << c.delta;

    EXPECT_EQ(AppViewerWidget::splatDrawModeName(1, 5.0f), "Billboards One Color");
    EXPECT_EQ(AppViewerWidget::splatDrawModeName(2, 0.5f), "Billboards");
    EXPECT_EQ(AppViewerWidget::splatDrawModeName(2, 0.8f), "Billboards Blend");
    EXPECT_EQ(AppViewerWidget::splatDrawModeName(3, 0.0f), "Billboards Color Table Simple Shaded");
    EXPECT_EQ(AppViewerWidget::splatDrawModeName(0, 0.0f), "");
}

TEST_F(ViewerGL, ConstructionRegistersTheSplatParameterAndPickMode)
{
    ViewerScene scene;
    EXPECT_EQ(scene.viewer->mouseMode(), MouseMode::Pick);
    ASSERT_EQ(scene.project.gui_parameters.size(), 1u);
    auto& parameter = *scene.project.gui_parameters.front();
    EXPECT_EQ(parameter.key(), "m_splat_size_offset");
    EXPECT_EQ(parameter.group(), "General");
    QJsonObject json;
    json["m_splat_size_offset"] = 0.004;
    parameter.fromJson(json);
    EXPECT_FLOAT_EQ(scene.viewer->splatSizeOffset(), 0.004f);
    QJsonObject out;
    parameter.toJson(out);
    EXPECT_NEAR(out["m_splat_size_offset"].toDouble(), 0.004, 1e-7);
    INIFile ini;
    parameter.toIniFile(ini);
    parameter.fromJson(QJsonObject());
    EXPECT_FLOAT_EQ(scene.viewer->splatSizeOffset(), 0.0f);
    parameter.fromIniFile(ini);
    EXPECT_FLOAT_EQ(scene.viewer->splatSizeOffset(), 0.004f);
    EXPECT_FALSE(scene.renderers.m_splatRenderer->IsShaderLoadRequested("billboard_simple_shaded"));
    EXPECT_TRUE(scene.renderers.m_splatRenderer->IsShaderLoadRequested("billboard_color_table_simple_shaded"));
    EXPECT_FALSE(scene.renderers.m_meshRenderer->IsShaderLoadRequested("deferred_mesh_hiddenline"));

    scene.viewer->setSplatSizeOffset(0.02f);
    EXPECT_FLOAT_EQ(scene.viewer->splatSizeBase(), 0.02f);
    EXPECT_FLOAT_EQ(scene.viewer->splatSizeOffset(), 0.0f);
}

TEST_F(ViewerGL, ResizeScalesAndDisplayModes)
{
    ViewerScene scene;
    AppViewerWidget& v = *scene.viewer;
    struct Case
    {
        int w, h, offW, offH;
        float scale;
    };
    // Scales only ever shrink: a narrower size keeps them.
    for (const Case& c : {Case{1000, 500, 1000, 500, 1.0f}, Case{8192, 4096, 4096, 2048, 0.5f},
                          Case{2000, 1000, 1000, 500, 0.5f}, Case{0, 0, 0, 0, 0.5f}}) {
        v.resize(c.w, c.h);
        EXPECT_EQ(v.width(), c.w);
        EXPECT_EQ(v.offscreenWidth(), c.offW) << c.w;
        EXPECT_EQ(v.offscreenHeight(), c.offH) << c.w;
        EXPECT_FLOAT_EQ(v.offscreenScaleX(), c.scale);
        EXPECT_FLOAT_EQ(v.offscreenScaleY(), c.scale);
        EXPECT_EQ(scene.pickers[0]->width(), std::uint64_t(c.offW));
    }

    using DM = DisplayMode;
    v.setAlternateViewMode();
    EXPECT_EQ(v.m_cloudDisplay, DM(0, 0));
    EXPECT_EQ(v.m_surfaceDisplay, DM(4, 0));
    EXPECT_EQ(v.m_scenePointDisplay, DM(0, 2));
    EXPECT_EQ(v.m_measurementDisplay, DM(0, 2));
    v.m_scanPositionDisplay = {0, 0};
    v.setViewMode(2);
    EXPECT_EQ(v.m_cloudDisplay, DM(2, 0));
    EXPECT_EQ(v.m_surfaceDisplay, DM(3, 2));
    EXPECT_EQ(v.m_scenePointDisplay, DM(3, 2));
    EXPECT_EQ(v.m_measurementDisplay, DM(3, 2));
    EXPECT_EQ(v.m_scanPositionDisplay, DM(0, 0));  // untouched by the setters
    v.setDefaultViewMode();
    EXPECT_EQ(v.m_cloudDisplay, DM(3, 0));

    scene.observer->clearPoseChanged();
    v.setViewMode(1);
    EXPECT_TRUE(scene.observer->emitIfPoseChanged());
}

TEST_F(ViewerGL, EmptySceneShowsTheBackgroundColour)
{
    ViewerScene scene;
    ASSERT_TRUE(scene.show());
    scene.objects.m_showCoordinateSystem = false;
    const QImage image = scene.grab();
    ASSERT_FALSE(image.isNull());
    const qreal ratio = scene.widget->devicePixelRatioF();
    EXPECT_EQ(image.width(), int(scene.widget->width() * ratio + 0.5));
    const QColor expected = backgroundOnScreen();
    for (QPoint p : {QPoint(1, 1), QPoint(image.width() / 2, image.height() / 2),
                     QPoint(image.width() - 2, image.height() - 2)})
        EXPECT_TRUE(near(image.pixelColor(p), expected, 3)) << p.x() << "," << p.y() << " "
                                                               << image.pixelColor(p).name().toStdString();
}

TEST_F(ViewerGL, OverlayOnlyFramesReuseTheCachedCloud)
{
    ViewerScene scene;
    CloudObject* cloud = scene.addCloud();
    DrawableSplatData* data = cloud->create_splat_data();
    makeGridCloud(data->points, 40, 0.05f);
    testing::internal::CaptureStdout();
    data->update_color_table();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(scene.show());
    testing::internal::CaptureStdout();
    ASSERT_TRUE(data->render_object()->uploadGL(nullptr));
    testing::internal::GetCapturedStdout();
    ASSERT_NE(scene.objects.active_cloud_data(), nullptr);
    scene.lookAt(Vec3d(0.0, 0.0, 3.0), Vec3d(0.0, 0.0, 0.0));

    RecordingTool tool;
    scene.tool = &tool;
    scene.grab();
    const int draws = scene.viewer->splatDrawCount();
    EXPECT_GE(draws, 1);

    // A tool moving its cursor changes only the overlay.
    for (int i = 0; i < 3; ++i) {
        auto move = mouse(QEvent::MouseMove, {float(40 + i), 50}, Qt::NoButton, Qt::NoButton);
        QCoreApplication::sendEvent(scene.widget, &move);
        scene.grab();
    }
    EXPECT_EQ(scene.viewer->splatDrawCount(), draws);
    EXPECT_EQ(tool.calls, "move move move ");

    // A redraw request and a camera move redraw the cloud once each.
    scene.viewer->slotRedrawAll();
    scene.grab();
    EXPECT_EQ(scene.viewer->splatDrawCount(), draws + 1);
    scene.lookAt(Vec3d(0.0, 0.5, 3.0), Vec3d(0.0, 0.0, 0.0));
    scene.grab();
    EXPECT_EQ(scene.viewer->splatDrawCount(), draws + 2);
    scene.grab();
    EXPECT_EQ(scene.viewer->splatDrawCount(), draws + 2);

    // The cloud covers the centre in its own colour, the corners stay background.
    const QImage image = scene.grab();
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_FALSE(near(centre, backgroundOnScreen(), 10)) << centre.name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(1, 1), backgroundOnScreen(), 3));

    // Display style 0 hides the cloud.
    scene.viewer->setViewMode(0);
    scene.grab();
    EXPECT_EQ(scene.viewer->splatDrawCount(), draws + 2);
    scene.tool = nullptr;
}

TEST_F(ViewerGL, InputRouting)
{
    ViewerScene scene;
    auto modifier = std::make_shared<RecordingModifier>();
    scene.observer->setCameraModifier(modifier);
    ASSERT_TRUE(scene.show());
    QWidget* w = scene.widget;
    RecordingTool tool;

    // Without a tool: left button does nothing, a middle drag reaches the camera.
    auto lp = mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    QCoreApplication::sendEvent(w, &lp);
    auto mp = mouse(QEvent::MouseButtonPress, {10, 10}, Qt::MiddleButton, Qt::MiddleButton);
    QCoreApplication::sendEvent(w, &mp);
    auto mm = mouse(QEvent::MouseMove, {12, 10}, Qt::NoButton, Qt::MiddleButton);
    QCoreApplication::sendEvent(w, &mm);
    auto mr = mouse(QEvent::MouseButtonRelease, {12, 10}, Qt::MiddleButton, Qt::NoButton);
    testing::internal::CaptureStdout();
    const int updates = scene.viewer->pickBufferUpdateCount();
    QCoreApplication::sendEvent(w, &mr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(modifier->calls, "press move release ");
    EXPECT_EQ(scene.viewer->pickBufferUpdateCount(), updates + 1);  // at once after a camera release

    // With a tool: left button to the tool alone; a right drag and a plain move reach both.
    scene.tool = &tool;
    modifier->calls.clear();
    auto move = mouse(QEvent::MouseMove, {80, 60}, Qt::NoButton, Qt::NoButton);
    QCoreApplication::sendEvent(w, &move);
    EXPECT_NEAR(tool.lastX, 80.0f / float(scene.viewer->width()), 1e-6);
    EXPECT_NEAR(tool.lastY, 60.0f / float(scene.viewer->height()), 1e-6);
    QCoreApplication::sendEvent(w, &lp);
    auto lr = mouse(QEvent::MouseButtonRelease, {80, 60}, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(w, &lr);
    auto rmove = mouse(QEvent::MouseMove, {81, 60}, Qt::NoButton, Qt::RightButton);
    QCoreApplication::sendEvent(w, &rmove);
    EXPECT_EQ(tool.calls, "move press release move ");
    EXPECT_EQ(tool.modifiers(), int(InteractionBase::ModShift) * 0);  // the move after carried no modifier
    EXPECT_EQ(modifier->calls, "move move ");

    // Alt wheel: tool radius with its clamp; no pick-buffer timer.
    tool.setRadius(1.0);
    scene.observer->m_sceneRadius = 10.0f;
    auto alt = wheelEvent({-120000, 0}, Qt::AltModifier);
    alt.setAccepted(false);
    scene.viewer->wheel(&alt);
    EXPECT_TRUE(alt.isAccepted());
    EXPECT_DOUBLE_EQ(tool.radius(), 0.5);
    // Control wheel: splat size offset and a cached-scene redraw.
    auto ctrl = wheelEvent({0, 120}, Qt::ControlModifier);
    scene.viewer->wheel(&ctrl);
    EXPECT_NEAR(scene.viewer->splatSizeOffset(), 0.001f, 1e-7);
    EXPECT_TRUE(scene.viewer->redrawAll());
    ASSERT_NE(scene.viewer->pickTimer(), nullptr);
    EXPECT_EQ(scene.viewer->pickTimer()->interval(), 150);
    // Plain wheel: the camera.
    modifier->calls.clear();
    auto plain = wheelEvent({0, 120}, Qt::NoModifier);
    scene.viewer->wheel(&plain);
    EXPECT_EQ(modifier->calls, "wheel ");

    // Keys: presses go to the tool, releases never; the tool's keys beat window shortcuts.
    tool.calls.clear();
    int changed = 0;
    QObject::connect(&tool, &InteractionBase::signalChanged, [&] { ++changed; });
    QKeyEvent c(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier);
    EXPECT_TRUE(scene.viewer->keyPress(&c));
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier);
    EXPECT_FALSE(scene.viewer->keyPress(&x));
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_C, Qt::NoModifier);
    EXPECT_FALSE(scene.viewer->keyRelease(&up));
    EXPECT_EQ(tool.calls, "key key ");
    EXPECT_EQ(changed, 3);
    QKeyEvent overrideC(QEvent::ShortcutOverride, Qt::Key_C, Qt::NoModifier);
    overrideC.setAccepted(false);
    QCoreApplication::sendEvent(w, &overrideC);
    EXPECT_TRUE(overrideC.isAccepted());
    QKeyEvent overrideP(QEvent::ShortcutOverride, Qt::Key_P, Qt::NoModifier);
    overrideP.setAccepted(false);
    QCoreApplication::sendEvent(w, &overrideP);
    EXPECT_FALSE(overrideP.isAccepted());
    scene.tool = nullptr;
}

// A right click on the view cube: the press goes to the cube alone (it asks for a flight), the
// release still reaches the camera and refreshes the pick buffer at once.
TEST_F(ViewerGL, RightClickOnTheViewCubeReleasesToTheCamera)
{
    ViewerScene scene;
    auto modifier = std::make_shared<RecordingModifier>();
    scene.observer->setCameraModifier(modifier);
    ASSERT_TRUE(scene.show());
    ViewCubePanel* cube = scene.viewer->viewCube();
    cube->setEnabled(true);
    testing::internal::CaptureStdout();
    scene.widget->makeCurrent();
    cube->setFromSetting("Normal");
    scene.viewer->slotUpdatePickBuffer();
    testing::internal::GetCapturedStdout();
    qRegisterMetaType<Vec3d>("Xol::Vec3d");
    QSignalSpy fly(cube, &ViewCubePanel::flyToPose);
    QSignalSpy home(cube, &ViewCubePanel::viewAll);
    const QWidget* w = scene.widget;
    const QPointF centre(w->width() - cube->panelWidth() / 2, w->height() - cube->panelHeight() / 2);

    auto press = mouse(QEvent::MouseButtonPress, centre, Qt::RightButton, Qt::RightButton);
    QCoreApplication::sendEvent(scene.widget, &press);
    EXPECT_EQ(fly.count() + home.count(), 1) << "the cube acted on its click";
    EXPECT_EQ(modifier->calls, "") << "the camera does not see the press";
    const int updates = scene.viewer->pickBufferUpdateCount();
    auto release = mouse(QEvent::MouseButtonRelease, centre, Qt::RightButton, Qt::NoButton);
    testing::internal::CaptureStdout();
    QCoreApplication::sendEvent(scene.widget, &release);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(modifier->calls, "release ");
    EXPECT_EQ(scene.viewer->pickBufferUpdateCount(), updates + 1);
}

TEST_F(ViewerGL, TenQuickPickRequestsGiveOneUpdate)
{
    ViewerScene scene;
    ASSERT_TRUE(scene.show());
    QTest::qWait(200);
    const int before = scene.viewer->pickBufferUpdateCount();
    testing::internal::CaptureStdout();
    for (int i = 0; i < 10; ++i) scene.viewer->slotUpdatePickBufferSoon();
    QTest::qWait(100);
    EXPECT_EQ(scene.viewer->pickBufferUpdateCount(), before);
    QTest::qWait(250);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(scene.viewer->pickBufferUpdateCount(), before + 1);
}
