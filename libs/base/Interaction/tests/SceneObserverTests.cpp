// The scene observer's pose flags and forwarding, the position-target modifier's flight and
// target, and the tool base's modifier word and key path.
#include "Geometry/GLCamera.h"
#include "Interaction/CameraModifier.h"
#include "Interaction/InteractionBase.h"
#include "Interaction/SceneObserver.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace Xol;

namespace {

class CountingModifier : public CameraModifier
{
public:
    void mousePress(Qt::MouseButtons, Qt::KeyboardModifiers, float x, float) override { log += "press "; lastX = x; }
    void mouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, float, float) override { log += "move "; }
    void mouseRelease(Qt::MouseButton, Qt::KeyboardModifiers, float, float) override { log += "release "; }
    bool keyPress(QKeyEvent*) override { return handles; }
    std::string log;
    float lastX = 0.0f;
    bool handles = false;
};

}  // namespace

TEST(SceneObserver, PoseFlagsFollowTheCameraAndTheModifiers)
{
    SceneObserver observer;
    EXPECT_FLOAT_EQ(observer.m_sceneRadius, 10.0f);
    int emitted = 0;
    QObject::connect(&observer, &SceneObserver::signalPoseChanged, [&] { ++emitted; });
    observer.update(0.0);
    EXPECT_TRUE(observer.emitIfPoseChanged());  // a new observer has never been drawn
    observer.clearPoseChanged();
    observer.update(0.0);
    EXPECT_FALSE(observer.emitIfPoseChanged());  // nothing moved
    observer.m_camera->set_position(Vec3d(0.0, 0.0, 5.0));
    observer.update(0.0);
    EXPECT_TRUE(observer.emitIfPoseChanged());  // the camera moved
    EXPECT_EQ(observer.m_viewState.m_eyePosition, Vec3f(0.0f, 0.0f, 5.0f));
    observer.clearPoseChanged();
    observer.invalidatePose();
    EXPECT_TRUE(observer.emitIfPoseChanged());
    EXPECT_EQ(emitted, 3);
}

TEST(SceneObserver, ForwardsToRigThenCameraModifier)
{
    SceneObserver observer;
    auto rig = std::make_shared<CountingModifier>();
    auto cam = std::make_shared<CountingModifier>();
    observer.m_rigModifier = rig;
    observer.m_cameraModifier = cam;
    observer.mousePress(Qt::RightButton, Qt::NoModifier, 0.25f, 0.5f);
    observer.mouseMove(Qt::RightButton, Qt::NoModifier, 0.3f, 0.5f);
    observer.mouseRelease(Qt::RightButton, Qt::NoModifier, 0.3f, 0.5f);
    EXPECT_EQ(rig->log, "press move release ");
    EXPECT_EQ(cam->log, "press move release ");
    EXPECT_FLOAT_EQ(cam->lastX, 0.25f);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier);
    EXPECT_FALSE(observer.keyPress(&key));
    cam->handles = true;
    EXPECT_TRUE(observer.keyPress(&key));
    observer.m_rigModifier.reset();  // a missing modifier is skipped
    EXPECT_TRUE(observer.keyPress(&key));
}

TEST(CameraModifierPositionTarget, FlightSetsThePoseAndTheTargetShowsWithItsFlag)
{
    auto camera = std::make_shared<GLCamera>();
    CameraModifierPositionTarget modifier(camera);
    modifier.setPoseChanged(false);
    testing::internal::CaptureStdout();
    modifier.flyToDirection(Vec3d(0.0, 0.0, 10.0), Vec3d(0.0, 0.0, 0.0), Vec3d(0.0, 0.0, -1.0), Vec3d(1.0, 0.0, 0.0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(modifier.poseChanged());
    EXPECT_EQ(camera->position(), Vec3d(0.0, 0.0, 10.0));
    const Matrix4x4 view = camera->view_matrix();
    EXPECT_NEAR(view(2, 3), -10.0, 1e-12);  // the origin lies 10 in front of the camera
    EXPECT_NEAR(view(0, 0), 1.0, 1e-12);
    EXPECT_FALSE(modifier.target().has_value());
    modifier.setShowTarget(true);
    ASSERT_TRUE(modifier.target().has_value());
    EXPECT_EQ(*modifier.target(), Vec3d(0.0, 0.0, 0.0));

    testing::internal::CaptureStdout();
    modifier.flyToDirection(Vec3d(0.0, 0.0, 10.0), Vec3d(3.0, 0.0, 0.0), Vec3d(0.0, 0.0, -1.0), Vec3d(1.0, 0.0, 0.0));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("WARNING: target deviates from requested viewing direction by: 3"),
              std::string::npos);
}

TEST(InteractionBase, ModifierWordAndKeyPath)
{
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        int word;
    };
    for (const Case& c : {Case{Qt::NoModifier, 0}, Case{Qt::ShiftModifier, 2}, Case{Qt::ControlModifier, 4},
                          Case{Qt::AltModifier, 8}, Case{Qt::ShiftModifier | Qt::AltModifier, 10},
                          Case{Qt::MetaModifier, 0}})
        EXPECT_EQ(InteractionBase::modifierWord(c.modifiers), c.word);
    InteractionBase tool;
    tool.setModifiers(Qt::ControlModifier);
    EXPECT_EQ(tool.modifiers(), 4);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier);
    EXPECT_FALSE(tool.keyPressEvent(&key));
    EXPECT_FALSE(tool.keyPressEvent(nullptr));
    tool.setRadius(2.5);
    EXPECT_DOUBLE_EQ(tool.radius(), 2.5);
}
