// The main window's camera without a window: modifiers and animator wired together, flights
// applied frame by frame to the orbit or the external modifier, view all, view poses, overview
// and panorama entry, settings and the target handed to the current tool.
#include "Geometry/GLCamera.h"
#include "Interaction/CameraController.h"
#include "Interaction/CameraModifier.h"
#include "Interaction/CameraModifierImagePlane.h"
#include "Interaction/CameraModifierPositionTarget.h"
#include "Interaction/InteractionBase.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/SceneObserver.h"

#include "CameraTestSupport.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;

namespace {

// Records what reaches the current tool. The call counter matters because last and lastValid alone
// could not show whether a target arrived once, twice or not at all.
class ControllerTargetTool : public InteractionBase
{
public:
    void setMousePosition3D(const Vec3f& p, bool valid) override
    {
        last = p;
        lastValid = valid;
        ++calls;
    }
    Vec3f last{0, 0, 0};
    bool lastValid = false;
    int calls = 0;
};

// Members are destroyed in reverse order, so the controller goes before the tool pointer, the
// pickers, the observer and the services it was built on. The signal handlers capture this, so a
// rig has to stay where it was constructed.
struct ControllerRig
{
    ControllerRig()
    {
        for (auto& p : pickers) p = std::make_shared<ObjectPrimitiveColorPicking>();
        observer->camera()->set_viewport(640, 480);
        // The controller gets the address of the tool pointer, not the tool. A test can therefore
        // assign rig.tool later and the controller sees the change; at construction there is no
        // tool.
        controller = std::make_unique<CameraController>(observer, pickers, &tool);
        QObject::connect(controller.get(), &CameraController::signalRepaint, [this] { ++repaints; });
        // One character is appended per signal, so running.back() is the latest state and the
        // string keeps the order of starts and ends.
        QObject::connect(controller.get(), &CameraController::signalFlightRunning, [this](bool r) { running += r ? "1" : "0"; });
        QObject::connect(controller.get(), &CameraController::signalFlightEnded, [this] { ++ended; });
    }
    // Runs the animator's current flight to its end.
    void finishFlight()
    {
        // Setting the time to the full duration makes Qt deliver the last value and stop the
        // animation within this call, so no event loop or real waiting is needed. It works on
        // whatever duration the flight has set.
        QVariantAnimation& a = controller->animator().animation();
        a.setCurrentTime(a.duration());
    }
    cameratest::CapturedServices services;
    std::shared_ptr<SceneObserver> observer = std::make_shared<SceneObserver>();
    std::array<std::shared_ptr<ObjectPrimitiveColorPicking>, 3> pickers;
    InteractionBase* tool = nullptr;
    std::unique_ptr<CameraController> controller;
    int repaints = 0, ended = 0;
    std::string running;
};

// The checks are non-fatal, so a mismatch reports each wrong component. A tolerance of 0.0 demands
// exact equality.
void expectControllerVec(const Vec3d& a, const Vec3d& b, double tol, const char* what)
{
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << what << " component " << i;
}

}  // namespace

TEST(CameraController, AttachesTheIdentityRigAndTheOrbitModifier)
{
    ControllerRig rig;
    EXPECT_TRUE(rig.observer->rigModifier());
    EXPECT_TRUE(rig.controller->orbitAttached());
    EXPECT_EQ(rig.controller->orbit().camera(), rig.observer->camera());
    EXPECT_EQ(rig.controller->orbit().viewState(), rig.observer->viewState());
    // The eye (0, 1, 1) is the orbit modifier's own start position. Finding it in the observer's
    // camera shows that attaching the modifier also hands over its pose, without an update from
    // the test.
    expectControllerVec(rig.observer->camera()->position(), Vec3d(0, 1, 1), 1e-12, "start pose");
}

// Follows one flight from request to arrival: the scene size is set at once, the camera is in an
// intermediate state half way, and the goal's projection and pose hold at the end.
TEST(CameraController, ViewAllFliesFrameByFrameToTheBox)
{
    ControllerRig rig;
    rig.controller->viewAll(Vec3d(-2, -2, 0), Vec3d(2, 2, 2));
    // The box measures 4 x 4 x 2, so its diagonal is sqrt(16 + 16 + 4) = 6 and the scene radius
    // 0.75 x 6 = 4.5. The far plane then lies at 10 x 4.5 = 45.
    const double radius = 0.75 * std::sqrt(36.0);
    EXPECT_DOUBLE_EQ(rig.observer->sceneRadius(), radius);
    EXPECT_FLOAT_EQ(rig.observer->camera()->far_plane(), float(10.0 * radius));
    ASSERT_TRUE(rig.controller->animator().inProgress());
    rig.controller->animator().animation().setCurrentTime(200);
    EXPECT_EQ(rig.observer->camera()->projection_mode(), GLCamera::Explicit);  // in between
    rig.finishFlight();
    EXPECT_FALSE(rig.controller->animator().inProgress());
    EXPECT_EQ(rig.running.back(), '0');
    EXPECT_EQ(rig.ended, 1);
    // A lower bound only, so the test does not depend on the exact number of frames or on extra
    // repaints.
    EXPECT_GE(rig.repaints, 3);
    const GLCamera& camera = *rig.observer->camera();
    EXPECT_EQ(camera.projection_mode(), GLCamera::Perspective);
    EXPECT_EQ(camera.viewport_size(), Vec2i(640, 480));
    expectControllerVec(rig.controller->orbit().target(), Vec3d(0, 0, 1), 1e-6, "box centre");
    const double f = std::min(double(camera.vertical_fov()), double(camera.fov()));
    // The distance is half the radius over the tangent of half the angle, here 2.25 / tan(f / 2).
    // Taking the narrower field of view for f keeps the scene in view in both directions.
    EXPECT_NEAR(rig.controller->orbit().distance(), 0.5 * radius / std::tan(f / 2.0 * M_PI / 180.0), 1e-4);
    EXPECT_NEAR(rig.controller->orbit().right()[2], 0.0, 1e-9);
}

// The same request is run in both rotation modes, each with its own rig, because the mode decides
// which end of the view ray stays fixed: the target or the eye.
TEST(CameraController, ViewPoseTurnsAroundTheTargetOrTheEye)
{
    for (bool targetMode : {true, false}) {
        ControllerRig rig;
        if (!targetMode) rig.controller->orbit().setDefaultRotationMode("Panorama Mode");
        rig.controller->orbit().setPose(Vec3d(0, -5, 0), Vec3d(0, 0, 0), Vec3d(0, 1, 0), Vec3d(1, 0, 0));
        // The view cube's top face: direction (0, 0, 1) means looking down.
        rig.controller->viewPose(Vec3d(0, 0, 1), Vec3d(1, 0, 0));
        rig.finishFlight();
        const CameraModifierPositionTarget& orbit = rig.controller->orbit();
        expectControllerVec(orbit.viewDirection(), Vec3d(0, 0, -1), 1e-6, "looking down");
        if (targetMode) {
            expectControllerVec(orbit.target(), Vec3d(0, 0, 0), 1e-6, "target kept");
            // The distance of 5 survives the turn: from the target (0, 0, 0) back along the view
            // direction (0, 0, -1) gives 0 - (0, 0, -1) x 5 = (0, 0, 5).
            expectControllerVec(orbit.position(), Vec3d(0, 0, 5), 1e-6, "eye above");
        } else {
            expectControllerVec(orbit.position(), Vec3d(0, -5, 0), 1e-6, "eye kept");
        }
    }
}

TEST(CameraController, StatesWithoutCameraMoveTheExternalModifier)
{
    ControllerRig rig;
    rig.observer->setCameraModifier(rig.controller->externPointer());
    EXPECT_FALSE(rig.controller->orbitAttached());
    CameraAnimationPath path;
    // These states are built from eye, target, direction and right, with no camera. That is what
    // sends the frames to the external modifier, so it has to be the attached one for the
    // observer's camera to move.
    path.start = CameraAnimationState(Vec3d(0, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 1, 0), Vec3d(1, 0, 0));
    path.goal = CameraAnimationState(Vec3d(0, 0, 4), Vec3d(0, 0, 0), Vec3d(0, 0, -1), Vec3d(1, 0, 0));
    path.duration = 800;
    rig.controller->animator().slotFly(path);
    rig.finishFlight();
    expectControllerVec(rig.observer->camera()->position(), Vec3d(0, 0, 4), 1e-9, "extern eye");
    // Back is the reverse of the viewing direction, so the goal's (0, 0, -1) appears here as (0,
    // 0, 1).
    expectControllerVec(rig.controller->externModifier().back(), Vec3d(0, 0, 1), 1e-9, "extern back");
    // The detached orbit modifier ignores overview requests.
    EXPECT_EQ(rig.controller->overviewToggled({Vec3d(0, 0, 4)}), -1);
    // With the orbit detached, the refusal is reported as false, so a caller can tell that no
    // flight was started.
    EXPECT_FALSE(rig.controller->flyIntoPanorama(Vec3d(1, 1, 1)));
}

TEST(CameraController, OverviewNearAScanPositionElsePanoramaOfTheNearest)
{
    ControllerRig rig;
    rig.controller->orbit().setPose(Vec3d(0, 0, 1.5), Vec3d(0, 10, 1.5), Vec3d(0, 1, 0), Vec3d(1, 0, 0));
    rig.observer->update(0.0);
    EXPECT_EQ(rig.controller->overviewToggled({}), -1);
    // The eye is 10 away from the first position and 3 from the second, both beyond the 0.2 limit.
    // The result is the index of the nearest one, 1, and starting a flight there is left to the
    // caller.
    EXPECT_EQ(rig.controller->overviewToggled({Vec3d(10, 0, 1.5), Vec3d(3, 0, 1.5)}), 1);
    EXPECT_FALSE(rig.controller->animator().inProgress());
    // Within 0.2 of a position: the overview flight.
    EXPECT_EQ(rig.controller->overviewToggled({Vec3d(0.1, 0, 1.5)}), -1);
    // The result -1 occurs both for an empty list and for an overview, so the running animation is
    // what tells the two apart.
    EXPECT_TRUE(rig.controller->animator().inProgress());
    EXPECT_TRUE(rig.services.saidOut("Zoom out"));
}

TEST(CameraController, PanoramaEntryTurnsAnOrthographicCameraPerspective)
{
    ControllerRig rig;
    rig.controller->orbit().setPose(Vec3d(0, -10, 1), Vec3d(0, 0, 1), Vec3d(0, 1, 0), Vec3d(1, 0, 0));
    rig.observer->update(0.0);
    rig.observer->camera()->set_projection_mode(GLCamera::Orthographic);
    ASSERT_TRUE(rig.controller->flyIntoPanorama(Vec3d(5, 5, 1)));
    rig.finishFlight();
    EXPECT_EQ(rig.observer->camera()->projection_mode(), GLCamera::Perspective);
    expectControllerVec(rig.controller->orbit().position(), Vec3d(5, 5, 1), 1e-6, "panorama centre");
    // The flight moves the eye but keeps looking along +y, so the right axis is still +x on
    // arrival.
    expectControllerVec(rig.controller->orbit().right(), Vec3d(1, 0, 0), 1e-6, "orbit right kept");
    // Tolerance 0.0: the position is remembered exactly as it was passed in, not read back from
    // the flown pose.
    expectControllerVec(rig.controller->orbit().panoramaPosition(), Vec3d(5, 5, 1), 0.0, "remembered");
}

TEST(CameraController, SettingsFrameAndTargetForTheTool)
{
    ControllerRig rig;
    QTemporaryDir dir;
    // The file lives in a temporary directory, so the user's own settings are not touched. The
    // directory is declared first and so outlives the QSettings object, which may still write on
    // destruction.
    QSettings settings(dir.filePath("nav.ini"), QSettings::IniFormat);
    rig.controller->settingsChanged(settings);
    EXPECT_FALSE(rig.controller->orbit().invertMouseWheel());
    EXPECT_TRUE(rig.controller->orbit().isRotateAroundTarget());
    settings.setValue("Navigation/InvertMouseWheel", true);
    settings.setValue("Navigation/DefaultRotationMode", "Panorama Mode");
    // Starts as true, so the false expected below can only come from the signal.
    bool targetMode = true;
    QObject::connect(rig.controller.get(), &CameraController::signalRotateAroundTargetChanged,
                     [&](bool t) { targetMode = t; });
    rig.controller->settingsChanged(settings);
    EXPECT_TRUE(rig.controller->orbit().invertMouseWheel());
    EXPECT_FALSE(rig.controller->orbit().isRotateAroundTarget());
    EXPECT_FALSE(targetMode);

    rig.controller->frameScene(Vec3d(1, 1, 1), 5.0, 40.0);
    EXPECT_DOUBLE_EQ(rig.observer->sceneRadius(), 5.0);
    // The eye lies 40 degrees off the vertical towards -y: v is about (0, -0.643, 0.766), and (1,
    // 1, 1) + 5 v is about (1, -2.21, 4.83).
    const Vec3d v(0, -std::sin(40.0 * M_PI / 180.0), std::cos(40.0 * M_PI / 180.0));
    expectControllerVec(rig.observer->camera()->position(), Vec3d(1, 1, 1) + v * 5.0, 1e-9, "framed eye");
    EXPECT_FALSE(rig.controller->animator().inProgress());  // no flight

    // A target goes to the current tool, when there is one.
    emit rig.controller->orbit().signalTargetChanged(Vec3d(1, 2, 3), true);
    ControllerTargetTool tool;
    rig.tool = &tool;
    emit rig.controller->orbit().signalTargetChanged(Vec3d(1, 2, 3), true);
    // The signal was emitted twice, but the first time the tool pointer was null. One call means
    // that emission was dropped and the later assignment was noticed.
    EXPECT_EQ(tool.calls, 1);
    EXPECT_EQ(tool.last, Vec3f(1, 2, 3));
    EXPECT_TRUE(tool.lastValid);
}

TEST(CameraController, PoseOfEveryModifierKindForAFlightBetweenThem)
{
    cameratest::CapturedServices services;
    Vec3d position, target, direction, right;

    CameraModifierPositionTarget orbit;
    ASSERT_TRUE(modifierPose(orbit, position, target, direction, right));
    expectControllerVec(position, Vec3d(0, 1, 1), 1e-12, "orbit eye");
    expectControllerVec(target, Vec3d(0, 0, 0), 1e-12, "orbit target");

    CameraModifierImagePlane plane;
    plane.fitImage(Vec3d(0, 0, 0), Vec3d(2, 0, 0), Vec3d(0, 2, 0), Vec3d(0, 0, 0));
    ASSERT_TRUE(modifierPose(plane, position, target, direction, right));
    expectControllerVec(target, Vec3d(1, 1, 0), 1e-12, "plane centre");
    expectControllerVec(direction, Vec3d(0, 0, -1), 1e-12, "towards the plane");
    // The modifier's distance is measured from the eye to the image centre, so the two must agree
    // whatever margin the fit adds.
    EXPECT_NEAR((position - target).norm(), plane.distance(), 1e-9);

    CameraModifierExtern ext;
    ext.setPose(Vec3d(1, 2, 3), Vec3d(0, 1, 0), Vec3d(1, 0, 0));
    ASSERT_TRUE(modifierPose(ext, position, target, direction, right));
    // The external modifier is given a position, a direction and a right axis but no target. The
    // pose therefore places one a unit ahead: (1, 2, 3) + (0, 1, 0) = (1, 3, 3).
    expectControllerVec(target, Vec3d(1, 3, 3), 1e-12, "one unit ahead");
    expectControllerVec(right, Vec3d(1, 0, 0), 1e-12, "extern right");

    // A flight between two of them: states without camera go to the external modifier.
    ControllerRig rig;
    rig.observer->setCameraModifier(rig.controller->externPointer());
    modifierPose(orbit, position, target, direction, right);
    CameraAnimationPath path;
    path.start = CameraAnimationState(position, target, direction, right);
    modifierPose(plane, position, target, direction, right);
    path.goal = CameraAnimationState(position, target, direction, right);
    path.duration = 800;
    rig.controller->animator().slotFly(path);
    rig.finishFlight();
    Vec3d eye, t, d, r;
    // Reads the plane's pose again for the comparison. The flight moved the external modifier, so
    // the plane still gives the goal.
    modifierPose(plane, eye, t, d, r);
    expectControllerVec(rig.observer->camera()->position(), eye, 1e-9, "arrived over the plane");
}
