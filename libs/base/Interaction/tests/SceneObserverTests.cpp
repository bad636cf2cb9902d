// The scene observer (forwarding, key short-circuit, pose flags, radius and clipping planes,
// modifier exchange, view state with the rig), the external and identity modifiers and the
// pose convention, and the tool base's modifier word and key path.
#include "Geometry/GLCamera.h"
#include "Interaction/CameraModifier.h"
#include "Interaction/InteractionBase.h"
#include "Interaction/SceneObserver.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Xol;

namespace {

// Camera modifier that appends a tagged word per event to a string shared with the rig's logger,
// so that one comparison checks both the calls and their order across the two. The tests declare
// the string before the observer, so it outlives the modifiers.
class ObserverLogModifier : public CameraModifierBase
{
public:
    explicit ObserverLogModifier(std::string* sink, std::string name) : mp_sink(sink), m_name(std::move(name)) {}
    bool attach(std::shared_ptr<GLCamera> camera) override
    {
        *mp_sink += m_name + ".attach ";
        m_camera = std::move(camera);
        return true;
    }
    void detach() override
    {
        *mp_sink += m_name + ".detach ";
        // The base class lets go of the camera; the exchange test checks that camera() is empty
        // afterwards.
        CameraModifierBase::detach();
    }
    void mousePress(const Qt::MouseButtons&, const Qt::KeyboardModifiers&, const Vec2f& p) override
    {
        *mp_sink += m_name + ".press ";
        // Kept so that a test can check that the position arrives unchanged.
        lastPos = p;
    }
    void mouseMove(const Qt::MouseButtons&, const Qt::KeyboardModifiers&, const Vec2f&) override { *mp_sink += m_name + ".move "; }
    void mouseRelease(const Qt::MouseButton&, const Qt::KeyboardModifiers&, const Vec2f&) override { *mp_sink += m_name + ".release "; }
    bool keyPress(QKeyEvent*) override
    {
        *mp_sink += m_name + ".key ";
        return consumes;
    }
    bool poseChanged() override
    {
        *mp_sink += m_name + ".asked ";
        // Reports the flag without clearing it, so it stays up until something else lowers it.
        return m_changed;
    }
    // Not owned; it must live longer than the modifier.
    std::string* mp_sink;
    std::string m_name;
    Vec2f lastPos{0.0f, 0.0f};
    // Set by the tests to choose whether the key counts as handled.
    bool consumes = false;
};

// Rig counterpart of the logger above. It does not log its attachment, so only camera modifiers
// leave attach and detach entries.
class ObserverLogRig : public RigModifierBase
{
public:
    explicit ObserverLogRig(std::string* sink) : mp_sink(sink) {}
    bool attach(std::shared_ptr<MoveableObject> rig) override
    {
        m_rig = std::move(rig);
        return true;
    }
    void mousePress(const Qt::MouseButtons&, const Qt::KeyboardModifiers&, const Vec2f&) override { *mp_sink += "rig.press "; }
    void mouseMove(const Qt::MouseButtons&, const Qt::KeyboardModifiers&, const Vec2f&) override { *mp_sink += "rig.move "; }
    void mouseRelease(const Qt::MouseButton&, const Qt::KeyboardModifiers&, const Vec2f&) override { *mp_sink += "rig.release "; }
    bool keyPress(QKeyEvent*) override
    {
        *mp_sink += "rig.key ";
        return consumes;
    }
    bool poseChanged() override
    {
        *mp_sink += "rig.asked ";
        return m_changed;
    }
    std::string* mp_sink;
    bool consumes = false;
};

}  // namespace

TEST(SceneObserver, FreshObserverHasRadiusTenAndNoModifiers)
{
    SceneObserver observer;
    EXPECT_DOUBLE_EQ(observer.sceneRadius(), 10.0);
    ASSERT_TRUE(observer.camera());
    EXPECT_EQ(observer.camera()->projection_mode(), GLCamera::Perspective);
    // These planes belong to the radius of 10: 0.001 times the radius in front and 10 times the
    // radius behind.
    EXPECT_FLOAT_EQ(observer.camera()->near_plane(), 0.01f);
    EXPECT_FLOAT_EQ(observer.camera()->far_plane(), 100.0f);
    EXPECT_FALSE(observer.cameraModifier());
    EXPECT_FALSE(observer.rigModifier());
    int emitted = 0;
    // Counts signals for the whole test; none of the input calls below may emit one while no
    // modifier is set.
    QObject::connect(&observer, &SceneObserver::signalPoseChanged, [&] { ++emitted; });
    observer.mousePress(Qt::RightButton, Qt::NoModifier, Vec2f(0.5f, 0.5f));
    observer.mouseMove(Qt::RightButton, Qt::NoModifier, Vec2f(0.6f, 0.5f));
    observer.mouseRelease(Qt::RightButton, Qt::NoModifier, Vec2f(0.6f, 0.5f));
    // A null event is accepted here because there is no modifier to hand it to.
    observer.wheel(nullptr);
    observer.modifiersChanged(Qt::ShiftModifier);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier);
    EXPECT_FALSE(observer.keyPress(&key));
    EXPECT_FALSE(observer.keyRelease(&key));
    EXPECT_FALSE(observer.emitIfPoseChanged());
    EXPECT_EQ(emitted, 0);
    // An empty modifier is refused and changes nothing.
    EXPECT_FALSE(observer.setCameraModifier(nullptr));
    EXPECT_FALSE(observer.setRigModifier(nullptr));
    EXPECT_FALSE(observer.cameraModifier());
}

TEST(SceneObserver, SceneRadiusKeepsNonFiniteOutButAlwaysSetsTheClippingPlanes)
{
    SceneObserver observer;
    struct Case
    {
        float radius;
        // Radius the observer reports afterwards, which differs from the one passed in when that
        // is not finite.
        double kept;
        float nearPlane, farPlane;
    };
    // The order matters because the observer is shared: the last two cases expect the 2.0 kept
    // from the case before them. The near plane is 0.001 times the radius but at most 0.05, so 2
    // gives 0.002 and 100 gives 0.05 instead of 0.1. The far plane is ten times the radius.
    for (const Case& c : {Case{100.0f, 100.0, 0.05f, 1000.0f}, Case{2.0f, 2.0, 0.002f, 20.0f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 2.0, 0.002f, 20.0f},
                          Case{std::numeric_limits<float>::infinity(), 2.0, 0.002f, 20.0f}}) {
        // Moves both planes away from the expected values, so a call that rejects the radius and
        // returns early without setting them would be noticed.
        observer.camera()->set_near(1.0f);
        observer.camera()->set_far(2.0f);
        observer.setSceneRadius(c.radius);
        EXPECT_DOUBLE_EQ(observer.sceneRadius(), c.kept) << c.radius;
        EXPECT_FLOAT_EQ(observer.camera()->near_plane(), c.nearPlane) << c.radius;
        EXPECT_FLOAT_EQ(observer.camera()->far_plane(), c.farPlane) << c.radius;
    }
    observer.camera()->set_projection_mode(GLCamera::Orthographic);
    observer.setSceneRadius(3.0f);
    // In orthographic mode the planes lie evenly around the camera at ten times the radius, so 3
    // gives -30 and 30.
    EXPECT_FLOAT_EQ(observer.camera()->near_plane(), -30.0f);
    EXPECT_FLOAT_EQ(observer.camera()->far_plane(), 30.0f);
}

TEST(SceneObserver, ForwardsRigFirstAndShortCircuitsConsumedKeys)
{
    std::string log;
    SceneObserver observer;
    auto rig = std::make_shared<ObserverLogRig>(&log);
    auto camera = std::make_shared<ObserverLogModifier>(&log, "cam");
    ASSERT_TRUE(observer.setRigModifier(rig));
    ASSERT_TRUE(observer.setCameraModifier(camera));
    EXPECT_EQ(camera->camera(), observer.camera());
    // Drops the entry written while attaching, so the comparison starts with the mouse events.
    log.clear();
    observer.mousePress(Qt::RightButton, Qt::NoModifier, Vec2f(0.25f, 0.5f));
    observer.mouseMove(Qt::RightButton, Qt::NoModifier, Vec2f(0.3f, 0.5f));
    observer.mouseRelease(Qt::RightButton, Qt::NoModifier, Vec2f(0.3f, 0.5f));
    // Each event reaches the rig before the camera, and the next event starts only after both have
    // had it.
    EXPECT_EQ(log, "rig.press cam.press rig.move cam.move rig.release cam.release ");
    EXPECT_FLOAT_EQ(camera->lastPos[0], 0.25f);

    QKeyEvent key(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier);
    log.clear();
    // False means that both modifiers were asked and neither took the key.
    EXPECT_FALSE(observer.keyPress(&key));
    EXPECT_EQ(log, "rig.key cam.key ");
    rig->consumes = true;
    log.clear();
    EXPECT_TRUE(observer.keyPress(&key));
    EXPECT_EQ(log, "rig.key ");  // the camera modifier never saw it
    rig->consumes = false;
    camera->consumes = true;
    // The answer of the camera modifier is passed on too when the rig declines.
    EXPECT_TRUE(observer.keyPress(&key));

    // Both modifiers are asked even when the rig answers yes.
    rig->setPoseChanged(true);
    log.clear();
    int emitted = 0;
    QObject::connect(&observer, &SceneObserver::signalPoseChanged, [&] { ++emitted; });
    // One signal is sent per call, however many modifiers report a change. Stopping at the first
    // yes would leave the camera modifier unasked.
    EXPECT_TRUE(observer.emitIfPoseChanged());
    EXPECT_EQ(log, "rig.asked cam.asked ");
    EXPECT_EQ(emitted, 1);
}

TEST(SceneObserver, PoseFlagsInvalidateAndClear)
{
    std::string log;
    SceneObserver observer;
    auto camera = std::make_shared<ObserverLogModifier>(&log, "cam");
    observer.setRigModifier(std::make_shared<RigModifierIdentity>());
    observer.setCameraModifier(camera);
    int emitted = 0;
    QObject::connect(&observer, &SceneObserver::signalPoseChanged, [&] { ++emitted; });
    // Lowers whatever attaching the modifiers may have raised, so the next check starts from a
    // known state.
    observer.clearPoseChanged();
    EXPECT_FALSE(observer.emitIfPoseChanged());
    observer.invalidatePose();
    EXPECT_TRUE(observer.emitIfPoseChanged());
    EXPECT_EQ(emitted, 1);
    observer.clearPoseChanged();
    EXPECT_FALSE(observer.emitIfPoseChanged());
    // A camera moved from outside the modifiers still redraws the next frame once.
    observer.update(0.0);
    // The update before this has recorded the current camera pose, which the next update compares
    // against.
    observer.clearPoseChanged();
    // Goes past the modifier, so no modifier flag is raised; only the comparison in update() can
    // notice the move.
    observer.camera()->set_position(Vec3d(0.0, 0.0, 5.0));
    observer.update(0.0);
    EXPECT_TRUE(observer.emitIfPoseChanged());
    EXPECT_EQ(observer.m_viewState.m_eyePosition, Vec3f(0.0f, 0.0f, 5.0f));
    observer.clearPoseChanged();
    // The new pose has been recorded by now, so an update without a further move asks for no
    // redraw.
    observer.update(0.0);
    EXPECT_FALSE(observer.emitIfPoseChanged());
}

TEST(SceneObserver, NewCameraModifierDetachesTheOldOneWhichKeepsItsPose)
{
    std::string log;
    SceneObserver observer;
    auto first = std::make_shared<ObserverLogModifier>(&log, "a");
    auto second = std::make_shared<ObserverLogModifier>(&log, "b");
    observer.setCameraModifier(first);
    observer.setCameraModifier(second);
    // The old modifier is detached before the new one is attached, so the two do not hold the
    // camera at the same time.
    EXPECT_EQ(log, "a.attach a.detach b.attach ");
    EXPECT_FALSE(first->camera());
    EXPECT_EQ(second->camera(), observer.camera());

    auto ext = std::make_shared<CameraModifierExtern>();
    // Set while no camera is attached; the modifier keeps the pose and applies it when it is
    // attached.
    ext->setPose(Vec3d(1.0, 2.0, 3.0), Vec3d(0.0, 1.0, 0.0), Vec3d(1.0, 0.0, 0.0));
    observer.setCameraModifier(ext);
    EXPECT_EQ(observer.camera()->position(), Vec3d(1.0, 2.0, 3.0));
    observer.setCameraModifier(first);
    observer.camera()->set_position(Vec3d(0.0, 0.0, 0.0));
    observer.setCameraModifier(ext);  // the pose comes back on attach
    EXPECT_EQ(observer.camera()->position(), Vec3d(1.0, 2.0, 3.0));
    // Attaching raises the flag, because the camera has just jumped to the stored pose.
    EXPECT_TRUE(ext->poseChanged());
}

TEST(SceneObserver, ViewStateIsTheCameraViewTimesTheRig)
{
    SceneObserver observer;
    auto identity = std::make_shared<RigModifierIdentity>();
    // Gives the rig a position that attaching the identity modifier has to undo.
    observer.rig()->set_position(Vec3d(7.0, 7.0, 7.0));
    ASSERT_TRUE(observer.setRigModifier(identity));
    EXPECT_EQ(observer.rig()->position(), Vec3d(0.0, 0.0, 0.0));  // the identity rig resets it
    observer.camera()->set_viewport(200, 100);
    // Camera and rig are moved after the modifier is set, since attaching it would reset the rig.
    observer.camera()->set_position(Vec3d(0.0, 0.0, 5.0));
    observer.rig()->set_position(Vec3d(1.0, 0.0, 0.0));  // moves the world by -1 in x
    observer.update(0.0);
    const ViewState& vs = observer.m_viewState;
    EXPECT_EQ(vs.m_width, 200);
    EXPECT_EQ(vs.m_height, 100);
    // Elements 12 to 14 of the column-major matrix hold the translation. The rig at x = 1 shifts
    // the world by -1 and the camera at z = 5 shifts it by -5.
    EXPECT_NEAR(vs.m_view[12], -1.0f, 1e-6f);
    EXPECT_NEAR(vs.m_view[14], -5.0f, 1e-6f);
    EXPECT_NEAR(vs.m_near, 0.01f, 1e-7f);
    EXPECT_NEAR(vs.m_far, 100.0f, 1e-4f);
}

TEST(CameraModifierExtern, PoseConventionRowsRightUpBack)
{
    auto camera = std::make_shared<GLCamera>();
    CameraModifierExtern modifier;
    modifier.attach(camera);
    // Lowers the flag first, so the check below proves that setPose() raised it.
    modifier.setPoseChanged(false);
    modifier.setPose(Vec3d(1.0, 2.0, 3.0), Vec3d(0.0, 1.0, 0.0), Vec3d(1.0, 0.0, 0.0));
    EXPECT_TRUE(modifier.poseChanged());
    // The arguments are position, viewing direction and right. Back is the negated direction, and
    // up is right cross direction: (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
    EXPECT_EQ(modifier.back(), Vec3d(0.0, -1.0, 0.0));
    EXPECT_EQ(modifier.up(), Vec3d(0.0, 0.0, 1.0));
    // Column-major: right.x, up.x, back.x, 0, right.y, up.y, back.y, 0, right.z, up.z, back.z, 0, 0, 0, 0, 1.
    const double expected[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    // The matrix holds the rotation alone; its translation elements stay 0 and the position is
    // checked separately.
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(camera->matrix()[i], expected[i]) << i;
    EXPECT_EQ(camera->position(), Vec3d(1.0, 2.0, 3.0));
    // The world point one metre ahead lies on the camera's -z axis.
    const Vec3d ahead = camera->view_matrix().transform_point(Vec3d(1.0, 3.0, 3.0));
    EXPECT_NEAR(ahead[0], 0.0, 1e-12);
    EXPECT_NEAR(ahead[1], 0.0, 1e-12);
    EXPECT_NEAR(ahead[2], -1.0, 1e-12);
    // Input is ignored.
    modifier.setPoseChanged(true);
    modifier.mouseMove(Qt::RightButton, Qt::NoModifier, Vec2f(0.9f, 0.9f));
    // The move lowers the flag raised just before it, and the position below stays as it was set.
    EXPECT_FALSE(modifier.poseChanged());
    EXPECT_EQ(camera->position(), Vec3d(1.0, 2.0, 3.0));
}

TEST(InteractionBase, ModifierWordAndKeyPath)
{
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        int word;
    };
    // Shift, control and alt are the bits 2, 4 and 8, and combinations add up: shift with alt
    // gives 10. The meta key has no bit and gives 0.
    for (const Case& c : {Case{Qt::NoModifier, 0}, Case{Qt::ShiftModifier, 2}, Case{Qt::ControlModifier, 4},
                          Case{Qt::AltModifier, 8}, Case{Qt::ShiftModifier | Qt::AltModifier, 10},
                          Case{Qt::MetaModifier, 0}})
        EXPECT_EQ(InteractionBase::modifierWord(c.modifiers), c.word);
    InteractionBase tool;
    tool.setModifiers(Qt::ControlModifier);
    EXPECT_EQ(tool.modifiers(), 4);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier);
    // The base tool handles no key itself, so it answers false, also for a null event.
    EXPECT_FALSE(tool.keyPressEvent(&key));
    EXPECT_FALSE(tool.keyPressEvent(nullptr));
    tool.setRadius(2.5);
    EXPECT_DOUBLE_EQ(tool.radius(), 2.5);
}
