// The orbit-and-target modifier: pose invariants, levelling, rotation modes and hints, the
// flights it builds (view all, overview, panorama entry, new target), and its mouse and wheel
// navigation with click timing on the injected clock.
#include "Geometry/GLCamera.h"
#include "Interaction/CameraModifierPositionTarget.h"
#include "Interaction/MeshPickingObject.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/SceneObserver.h"

#include "CameraTestSupport.h"

#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Xol;

namespace {

void expectOrbitVec(const Vec3d& a, const Vec3d& b, double tol, const std::string& what)
{
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << what << " component " << i;
}

// The invariants every pose write keeps.
void expectOrbitInvariants(const CameraModifierPositionTarget& m, const std::string& what)
{
    // The other checks rely on a unit view direction: the cross product below would not give a
    // unit up vector, nor the negated direction match a rotation column, without it.
    EXPECT_NEAR(m.viewDirection().norm(), 1.0, 1e-9) << what;
    // The operator % is the cross product here, so the order matters: right % direction gives up,
    // while the reverse would give down.
    expectOrbitVec(m.up(), m.right() % m.viewDirection(), 1e-9, what + " up");
    // The orientation has to describe the same frame as the vectors: its columns are right, up and
    // back, back being the negated view direction.
    const Matrix4x4 r = quaternionToMatrix(m.orientation());
    expectOrbitVec(Vec3d(r(0, 0), r(1, 0), r(2, 0)), m.right(), 1e-9, what + " column 0");
    expectOrbitVec(Vec3d(r(0, 2), r(1, 2), r(2, 2)), -m.viewDirection(), 1e-9, what + " column 2");
    // The distance has a floor of 0.01, so it stays positive even when eye and target coincide.
    EXPECT_NEAR(m.distance(), std::max((m.position() - m.target()).norm(), 0.01), 1e-9) << what;
    // A right axis without a z component means the camera has no roll, since z is the vertical.
    EXPECT_NEAR(m.right()[2], 0.0, 1e-9) << what << " right horizontal";
}

// A floor triangle z = 0 large enough to cover every view of the tests.
struct OrbitFloor
{
    OrbitFloor()
    {
        // The origin lies well inside: at y = 0 the triangle spans x from -500 to 500, so a click
        // at the centre of the usual test view hits the floor.
        const auto a = mesh.add_vertex(TriMeshd::Point(-1000, -1000, 0));
        const auto b = mesh.add_vertex(TriMeshd::Point(1000, -1000, 0));
        const auto c = mesh.add_vertex(TriMeshd::Point(0, 1000, 0));
        mesh.add_face(a, b, c);
    }
    TriMeshd mesh;
};

// Drives the modifier directly, with its signals collected in vectors. No animator is connected,
// so an emitted flight is just recorded and the camera stays where it was until the test moves it.
struct OrbitTestRig
{
    OrbitTestRig()
    {
        // The viewport and the three pick images share one size, so a fraction such as (0.5, 0.5)
        // means the same pixel, (320, 240), in all of them.
        observer.camera()->set_viewport(640, 480);
        for (auto* p : {&splat, &mesh, &icon}) {
            *p = std::make_shared<ObjectPrimitiveColorPicking>();
            (*p)->resize(640, 480);
        }
        orbit = std::make_shared<CameraModifierPositionTarget>(observer.viewState(), splat, mesh, icon);
        observer.setCameraModifier(orbit);
        QObject::connect(orbit.get(), &CameraModifierPositionTarget::signalFly,
                         [this](CameraAnimationPath p) { flights.push_back(p); });
        QObject::connect(orbit.get(), &CameraModifierPositionTarget::signalTargetChanged,
                         [this](Vec3d t, bool show) { targets.push_back({t, show}); });
        QObject::connect(orbit.get(), &CameraModifierPositionTarget::signalRotateAroundTargetChanged,
                         [this] { ++modeSignals; });
        QObject::connect(orbit.get(), &CameraModifierPositionTarget::signalFlyToIcon,
                         [this](int c, int q) { icons.push_back({c, q}); });
    }
    // The floor fills the splat pick image as object 1, primitive 0.
    void paintFloor()
    {
        cameratest::paintPickIds(*splat, 0, 0, 640, 480, 1, 0);
        // The id has to equal the object id painted above, or the pick would find no object to
        // turn into a point. Primitive 0 is the floor's single triangle.
        splat->add_object(std::make_shared<MeshPickingObject>(&floor.mesh), 1);
    }
    // Looking at the origin from (0, -10, 10).
    void lookAtOrigin()
    {
        // The direction is given without normalising; the pose write makes it a unit vector. The
        // eye looks 45 degrees down from a distance of sqrt(200), about 14.14.
        orbit->setPose(Vec3d(0, -10, 10), Vec3d(0, 0, 0), Vec3d(0, 1, -1), Vec3d(1, 0, 0));
        observer.update(0.0);
    }
    // These wrappers put the modifiers last so that they can default to none; the modifier's own
    // methods take them second.
    void press(Qt::MouseButtons b, Vec2f p, Qt::KeyboardModifiers m = Qt::NoModifier) { orbit->mousePress(b, m, p); }
    void move(Qt::MouseButtons b, Vec2f p, Qt::KeyboardModifiers m = Qt::NoModifier) { orbit->mouseMove(b, m, p); }
    void release(Qt::MouseButton b, Vec2f p, Qt::KeyboardModifiers m = Qt::NoModifier) { orbit->mouseRelease(b, m, p); }
    void wheel(int y, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // The step is passed as the angle delta with an empty pixel delta. A y of 120 is one notch
        // of an ordinary wheel, positive meaning away from the user.
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, y), Qt::NoButton, m, Qt::NoScrollPhase, false);
        orbit->wheel(&e);
    }
    // Raises the timeout signal synchronously, without an event loop. It reaches connected slots
    // whether or not the timer is running, so it tests the connection and not the timer's state.
    void fireFlyTimer() { QMetaObject::invokeMethod(&orbit->flyTimer(), "timeout", Qt::DirectConnection); }
    // Viewport fraction of a world point in the current camera.
    Vec2d projectToFraction(const Vec3d& p) const
    {
        const GLCamera& c = *observer.camera();
        const Vec3d ndc = c.projection_matrix().transform_point(c.view_matrix().transform_point(p));
        // Normalised device coordinates run from -1 to 1 with y upwards, while mouse positions run
        // from 0 to 1 with y downwards, hence the halving and the flipped y.
        return Vec2d((ndc[0] + 1.0) / 2.0, 1.0 - (ndc[1] + 1.0) / 2.0);
    }

    cameratest::CapturedServices services;
    SceneObserver observer;
    std::shared_ptr<ObjectPrimitiveColorPicking> splat, mesh, icon;
    std::shared_ptr<CameraModifierPositionTarget> orbit;
    OrbitFloor floor;
    std::vector<CameraAnimationPath> flights;
    std::vector<std::pair<Vec3d, bool>> targets;
    std::vector<std::pair<int, int>> icons;
    int modeSignals = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pose

TEST(CameraOrbitPose, StartPoseLooksAtTheOriginFromAbove)
{
    OrbitTestRig rig;
    const CameraModifierPositionTarget& m = *rig.orbit;
    expectOrbitVec(m.position(), Vec3d(0, 1, 1), 1e-12, "position");
    expectOrbitVec(m.target(), Vec3d(0, 0, 0), 1e-12, "target");
    EXPECT_NEAR(m.distance(), std::sqrt(2.0), 1e-12);
    expectOrbitVec(m.right(), Vec3d(1, 0, 0), 1e-12, "right");
    // The view direction is (0, -1, -1) / sqrt(2). With right at +x, the cross product right %
    // direction gives this vector, whose z is negative because the camera looks towards -y.
    expectOrbitVec(m.up(), Vec3d(0, std::sqrt(0.5), -std::sqrt(0.5)), 1e-12, "up");
    expectOrbitInvariants(m, "start");
    EXPECT_TRUE(m.isRotateAroundTarget());
    // Attached: the camera got the pose (rows right, up, back).
    const Matrix4x4& pose = rig.observer.camera()->matrix();
    // Row 1 is up and row 2 is back, (0, 1, 1) / sqrt(2), so both diagonal entries are sqrt(0.5),
    // about 0.707.
    EXPECT_NEAR(pose(1, 1), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(pose(2, 2), std::sqrt(0.5), 1e-12);
    expectOrbitVec(rig.observer.camera()->position(), Vec3d(0, 1, 1), 1e-12, "camera");
}

TEST(CameraOrbitPose, SetPoseMovesAnOffRayTargetOntoTheRay)
{
    OrbitTestRig rig;
    rig.orbit->setPose(Vec3d(0, 0, 0), Vec3d(1, 5, 0), Vec3d(0, 1, 0), Vec3d(1, 0, 0));
    EXPECT_TRUE(rig.services.saidErr("WARNING: target deviates from requested viewing direction by: 1"));
    // The requested direction wins over the target: (1, 5, 0) is projected onto the ray along +y,
    // giving (0, 5, 0). The sideways part of length 1 is the deviation in the warning.
    expectOrbitVec(rig.orbit->target(), Vec3d(0, 5, 0), 1e-12, "target");
    EXPECT_NEAR(rig.orbit->distance(), 5.0, 1e-12);
    expectOrbitInvariants(*rig.orbit, "off ray");

    // Position equal to the target: distance 0.01 along the requested direction.
    rig.orbit->setPose(Vec3d(1, 2, 3), Vec3d(1, 2, 3), Vec3d(0, 1, 0), Vec3d(1, 0, 0));
    EXPECT_NEAR(rig.orbit->distance(), 0.01, 1e-12);
    // The target is moved and not the eye: (1, 2, 3) + 0.01 x (0, 1, 0) = (1, 2.01, 3).
    expectOrbitVec(rig.orbit->target(), Vec3d(1, 2.01, 3), 1e-12, "target 0.01 ahead");
    expectOrbitInvariants(*rig.orbit, "target at eye");
}

TEST(CameraOrbitPose, LevelQuaternionRemovesRoll)
{
    // A camera looking along +y, rolled by 30 degrees about its viewing axis.
    const CameraQuaternion rolled = quaternionProduct(
        quaternionFromColumns(Vec3d(1, 0, 0), Vec3d(0, 0, 1), Vec3d(0, -1, 0)),
        quaternionFromAxisAngle(Vec3d(0, 0, 1), 30.0 * M_PI / 180.0));
    Matrix4x4 m = quaternionToMatrix(CameraModifierPositionTarget::levelQuaternion(rolled));
    // Element (2, 0) is the z component of the right axis. The 30 degree roll had raised it to sin
    // 30 = 0.5; levelling brings it back to 0.
    EXPECT_NEAR(m(2, 0), 0.0, 1e-12);
    expectOrbitVec(Vec3d(m(0, 2), m(1, 2), m(2, 2)), Vec3d(0, -1, 0), 1e-12, "back kept");
    // Right axis vertical: right becomes (1, 0, 0).
    const CameraQuaternion vertical = quaternionFromColumns(Vec3d(0, 0, 1), Vec3d(0, 1, 0), Vec3d(-1, 0, 0));
    m = quaternionToMatrix(CameraModifierPositionTarget::levelQuaternion(vertical));
    // A vertical right axis has no horizontal part that could be kept, so a fixed axis is used in
    // its place.
    expectOrbitVec(Vec3d(m(0, 0), m(1, 0), m(2, 0)), Vec3d(1, 0, 0), 1e-12, "right");
}

// ---------------------------------------------------------------------------------------------
// Rotation modes and hints

TEST(CameraOrbitModes, ShiftSwitchesTheModeWithOneSignalPerChange)
{
    OrbitTestRig rig;
    rig.orbit->modifiersChanged(Qt::ShiftModifier);
    EXPECT_FALSE(rig.orbit->isRotateAroundTarget());
    rig.orbit->modifiersChanged(Qt::ShiftModifier | Qt::ControlModifier);
    // Adding Control while Shift stays down does not change the mode, so the second call emits
    // nothing and the count remains 1.
    EXPECT_EQ(rig.modeSignals, 1);
    rig.orbit->modifiersChanged(Qt::NoModifier);
    EXPECT_TRUE(rig.orbit->isRotateAroundTarget());
    EXPECT_EQ(rig.modeSignals, 2);

    // An unknown name is reported and otherwise ignored: mode and signal count stay as they were.
    rig.orbit->setDefaultRotationMode("target mode");  // case matters
    EXPECT_TRUE(rig.services.saidOut("Unknown default rotation mode: target mode"));
    EXPECT_EQ(rig.modeSignals, 2);
    rig.orbit->setDefaultRotationMode("Target Mode");  // already the default
    EXPECT_EQ(rig.modeSignals, 2);
    rig.orbit->setDefaultRotationMode("Panorama Mode");
    EXPECT_FALSE(rig.orbit->isRotateAroundTarget());
    EXPECT_EQ(rig.modeSignals, 3);
    // Shift selects the opposite of the default mode, not a fixed one. After the change of
    // default, the same key leads back to rotation around the target.
    rig.orbit->modifiersChanged(Qt::ShiftModifier);  // Shift now gives target mode
    EXPECT_TRUE(rig.orbit->isRotateAroundTarget());
    EXPECT_EQ(rig.modeSignals, 4);
}

TEST(CameraOrbitModes, HintsInTableOrderForEveryModeAndDefault)
{
    struct Case
    {
        const char* defaultMode;
        Qt::KeyboardModifiers mods;
        std::vector<QString> texts;
    };
    const QString sideways = "Move sideways", backForth = "Move back and forth";
    // The first three texts follow from the mode in force and from whether Shift is held; the last
    // two are the same throughout. Two cases with the same mode, such as the second and third,
    // still differ in "Release" and "Hold".
    for (const Case& c :
         {Case{"Target Mode", Qt::NoModifier,
               {"Rotate around target. Click to set target.", "Move to target", "Hold: Panorama Mode", sideways, backForth}},
          Case{"Target Mode", Qt::ShiftModifier,
               {"Rotate around camera. Click to set target.", "Zoom", "Release: Target Mode", sideways, backForth}},
          Case{"Panorama Mode", Qt::NoModifier,
               {"Rotate around camera. Click to set target.", "Zoom", "Hold: Target Mode", sideways, backForth}},
          Case{"Panorama Mode", Qt::ShiftModifier,
               {"Rotate around target. Click to set target.", "Move to target", "Release: Panorama Mode", sideways,
                backForth}}}) {
        OrbitTestRig rig;
        rig.orbit->setDefaultRotationMode(c.defaultMode);
        rig.orbit->modifiersChanged(c.mods);
        const auto hints = rig.orbit->helpHints();
        // Fatal on purpose, because the loop below indexes the expected texts by the position of
        // each hint.
        ASSERT_EQ(hints.size(), c.texts.size());
        for (std::size_t i = 0; i < hints.size(); ++i) EXPECT_EQ(hints[i].text, c.texts[i]) << c.defaultMode << " " << i;
        // The codes belong to the position in the list and hold in all four cases. The first and
        // last hints share mouse code 4 and are told apart by the modifier.
        EXPECT_EQ(hints[0].mouse, 4);
        EXPECT_EQ(hints[1].mouse, 8);
        EXPECT_EQ(hints[2].modifier, 1);
        EXPECT_EQ(hints[3].mouse, 2);
        EXPECT_EQ(hints[4].mouse, 4);
        EXPECT_EQ(hints[4].modifier, 2);
    }
}

// ---------------------------------------------------------------------------------------------
// Flights

TEST(CameraOrbitFlights, ViewAllFromFortyDegreesWithTheNarrowerFieldOfView)
{
    OrbitTestRig rig;
    GLCamera& camera = *rig.observer.camera();
    camera.set_viewport(300, 600);  // portrait: the horizontal field of view is the narrower
    camera.set_vertical_fov(90.0f);
    // Read after both the viewport and the vertical angle are set, since it depends on both. At
    // aspect 0.5 and 90 degrees it is 2 atan(0.5), about 53.13 degrees.
    const double f = camera.fov();
    ASSERT_LT(f, 90.0);
    rig.orbit->viewAll(Vec3d(1, 2, 3), 10.0);
    ASSERT_EQ(rig.flights.size(), 1u);
    const CameraAnimationPath& path = rig.flights[0];
    EXPECT_EQ(path.duration, 400);
    // With tan(f / 2) = 0.5 this is 5 / 0.5 = 10. The goal is then (1, 2, 3) + 10 u, about (1,
    // -4.43, 10.66).
    const double d = 5.0 / std::tan(f / 2.0 * M_PI / 180.0);
    const Vec3d u(0, -std::sin(40.0 * M_PI / 180.0), std::cos(40.0 * M_PI / 180.0));
    expectOrbitVec(path.goal.position, Vec3d(1, 2, 3) + u * d, 1e-6, "goal");
    expectOrbitVec(path.goal.target(), Vec3d(1, 2, 3), 1e-6, "goal target");
    expectOrbitVec(path.goal.rightVector(), Vec3d(1, 0, 0), 1e-9, "right");
    // Unlike a path for the external modifier, this one carries a camera at both ends. The check
    // is fatal because a missing start or goal camera would make the path a different kind of
    // flight.
    ASSERT_TRUE(path.start.camera && path.goal.camera);
    ASSERT_TRUE(rig.orbit->lastTarget());
    expectOrbitVec(*rig.orbit->lastTarget(), Vec3d(1, 2, 3), 1e-6, "last target");
    EXPECT_TRUE(rig.services.saidOut("Scene radius      : 10"));
}

TEST(CameraOrbitFlights, ViewAllWithANaNRightUsesTheXAxisAndOrthographicFitsTheBox)
{
    OrbitTestRig rig;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The NaN is stored in the pose as the current right axis, so the view has to replace it
    // before the goal is built. A NaN left in would spread to each computed vector.
    rig.orbit->setPose(Vec3d(0, 0, 5), Vec3d(0, 0, 0), Vec3d(0, 0, -1), Vec3d(nan, 0, 0));
    rig.observer.camera()->set_projection_mode(GLCamera::Orthographic);
    rig.orbit->viewAll(Vec3d(0, 0, 0), 4.0);
    ASSERT_EQ(rig.flights.size(), 1u);
    const CameraAnimationState& goal = rig.flights[0].goal;
    expectOrbitVec(goal.rightVector(), Vec3d(1, 0, 0), 1e-9, "right");
    // Here the goal is straight above the centre at the radius, 4, instead of 40 degrees off the
    // vertical. In a parallel projection the size of the view comes from the view height, not from
    // the distance.
    expectOrbitVec(goal.position, Vec3d(0, 0, 4), 1e-9, "goal");
    expectOrbitVec(goal.viewDirection(), Vec3d(0, 0, -1), 1e-9, "down");
    // The viewport gives 640 / 480 = 4 / 3, so the view is 4 high and about 5.33 wide. Deriving
    // the width from the aspect keeps the image undistorted.
    const double aspect = rig.observer.camera()->aspect();
    EXPECT_NEAR(goal.camera->ortho_size()[0], 4.0 * aspect, 1e-6);
    EXPECT_NEAR(goal.camera->ortho_size()[1], 4.0, 1e-6);
}

// A modifier constructed without a view state has no camera to start a flight from. Each request
// must then return quietly, with no signal and no change to its output argument.
TEST(CameraOrbitFlights, WithoutCameraNothingFlies)
{
    cameratest::CapturedServices services;
    CameraModifierPositionTarget orbit;
    int flights = 0;
    QObject::connect(&orbit, &CameraModifierPositionTarget::signalFly, [&](CameraAnimationPath) { ++flights; });
    orbit.viewAll(Vec3d(0, 0, 0), 5.0);
    orbit.overview(5.0);
    orbit.flyToPose(Vec3d(0, 0, 1), Vec3d(0, 0, 0), Vec3d(0, 0, -1), Vec3d(1, 0, 0), GLCamera());
    // An arbitrary non-zero value, so that any write to the output would be noticed.
    Vec3d target(7, 7, 7);
    EXPECT_FALSE(orbit.initFlyToIcon(Vec3d(1, 1, 1), false, target));
    expectOrbitVec(target, Vec3d(7, 7, 7), 0.0, "untouched");
    EXPECT_EQ(flights, 0);
}

TEST(CameraOrbitFlights, OverviewAndPanoramaEntry)
{
    OrbitTestRig rig;
    // Looking straight down: no horizontal direction, no overview.
    rig.orbit->setPose(Vec3d(0, 0, 5), Vec3d(0, 0, 0), Vec3d(0, 0, -1), Vec3d(1, 0, 0));
    rig.observer.update(0.0);
    rig.orbit->overview(10.0);
    // The view direction (0, 0, -1) has no horizontal part to tilt down from, so the request is
    // dropped without a flight.
    EXPECT_TRUE(rig.flights.empty());

    // Enter the panorama at (3, 0, 1) looking along +y (the view's right is +x).
    rig.orbit->setPose(Vec3d(0, -10, 1), Vec3d(0, 0, 1), Vec3d(0, 1, 0), Vec3d(1, 0, 0));
    rig.observer.update(0.0);
    Vec3d newTarget;
    ASSERT_TRUE(rig.orbit->initFlyToIcon(Vec3d(3, 0, 1), true, newTarget));
    // The distance of 10 and the direction +y are carried over to the new eye: (3, 0, 1) + 10 x
    // (0, 1, 0) = (3, 10, 1).
    expectOrbitVec(newTarget, Vec3d(3, 10, 1), 1e-6, "panorama target");
    expectOrbitVec(rig.orbit->panoramaPosition(), Vec3d(3, 0, 1), 0.0, "panorama");
    // Both flag values give the same target here, because the view direction and the direction
    // from eye to target are both +y.
    ASSERT_TRUE(rig.orbit->initFlyToIcon(Vec3d(3, 0, 1), false, newTarget));
    expectOrbitVec(newTarget, Vec3d(3, 10, 1), 1e-6, "from target direction");

    // The overview: 30 degrees down onto the panorama position from the given distance.
    rig.orbit->overview(10.0);
    // One flight in total: the two panorama entries above compute a target and store the position
    // but emit no flight themselves.
    ASSERT_EQ(rig.flights.size(), 1u);
    const CameraAnimationPath& path = rig.flights[0];
    // The direction is about (0, 0.866, -0.5), so the eye is (3, 0, 1) - 10 u, about (3, -8.66,
    // 6).
    const Vec3d u(0, std::cos(M_PI / 6.0), -std::sin(M_PI / 6.0));
    expectOrbitVec(path.goal.position, Vec3d(3, 0, 1) - u * 10.0, 1e-5, "overview eye");
    expectOrbitVec(path.goal.target(), Vec3d(3, 0, 1), 1e-5, "overview target");
    // Start and goal hold the same camera, so the overview changes the pose but neither the
    // projection nor the field of view.
    EXPECT_EQ(path.start.camera, path.goal.camera);
}

TEST(CameraOrbitFlights, PositionRightForTargetBranches)
{
    struct Case
    {
        const char* name;
        Vec3d eye, lookAt, target;
        Vec3d position, right;
        const char* message;
    };
    // In the first case the eye stays and only the view turns: the new direction (5, 10, -10)
    // crossed with the vertical gives (10, -5, 0), which normalised is about (0.894, -0.447, 0).
    // The others reach the branches for targets behind, level, steeply below and almost at the
    // eye.
    for (const Case& c : {
             Case{"same side", Vec3d(0, -10, 10), Vec3d(0, 0, 0), Vec3d(5, 0, 0), Vec3d(0, -10, 10),
                  Vec3d(5, 10, -10).normalized() % Vec3d(0, 0, 1), nullptr},
             Case{"behind (k < 0)", Vec3d(0, -10, 10), Vec3d(0, 0, 0), Vec3d(0, -20, 0), Vec3d(0, -20, 10),
                  Vec3d(1, 0, 0), "translate only"},
             Case{"nearly level keeps the eye", Vec3d(0, -10, 1e-9), Vec3d(0, 0, 0), Vec3d(3, 0, 0),
                  Vec3d(0, -10, 1e-9), Vec3d(3, 10, 0).normalized() % Vec3d(0, 0, 1), nullptr},
             Case{"steep", Vec3d(0, 0, 10), Vec3d(0, 0, 0), Vec3d(4, 4, 0), Vec3d(4, 4, 10), Vec3d(1, 0, 0),
                  "steep angle"},
             Case{"close", Vec3d(0, -10, 10), Vec3d(0, 0, 0), Vec3d(0, -10, 10) + Vec3d(1e-6, 0, 0),
                  Vec3d(0, -10, 10), Vec3d(1, 0, 0), "close to target"},
         }) {
        OrbitTestRig rig;
        rig.orbit->setPose(c.eye, c.lookAt, c.lookAt - c.eye, Vec3d(1, 0, 0));
        Vec3d position, right;
        // The result is true in each case, the fallbacks included, so callers get a usable
        // position and right axis.
        EXPECT_TRUE(rig.orbit->position_right_for_target(position, right, c.target));
        // Behind and level targets end straight above/at the target, where no right axis is
        // found: the camera keeps its direction and only translates.
        const Vec3d expectedPosition = c.message && std::string(c.message) == "translate only"
                                           ? c.target - rig.orbit->viewDirection() * rig.orbit->distance()
                                           : c.position;
        // For the target behind the eye, the offset is direction x distance = (0, 10, -10), so the
        // expected eye is (0, -20, 0) - (0, 10, -10) = (0, -30, 10).
        expectOrbitVec(position, expectedPosition, 1e-9, c.name);
        expectOrbitVec(right, c.right.normalized(), 1e-9, std::string(c.name) + " right");
        if (c.message) EXPECT_TRUE(rig.services.saidOut(c.message)) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------
// Mouse and wheel

TEST(CameraOrbitMouse, TrackballAndSphericalCoordinates)
{
    Vec3d p;
    // Positions outside the 0 to 1 range are refused, even by a hundredth, and no point is
    // produced for them.
    EXPECT_FALSE(CameraModifierPositionTarget::trackballPoint(-0.01, 0.5, p));
    EXPECT_FALSE(CameraModifierPositionTarget::trackballPoint(0.5, 1.01, p));
    ASSERT_TRUE(CameraModifierPositionTarget::trackballPoint(0.5, 0.5, p));
    expectOrbitVec(p, Vec3d(0, 1, 0), 1e-12, "centre");
    ASSERT_TRUE(CameraModifierPositionTarget::trackballPoint(1.0, 0.0, p));
    // The corner lies outside the unit circle, where the sphere has no depth. The point (1, 0, 1)
    // is normalised onto the rim instead, giving 0.707 for x and z.
    expectOrbitVec(p, Vec3d(std::sqrt(0.5), 0, std::sqrt(0.5)), 1e-12, "corner (depth 0)");

    struct Case
    {
        Vec3d v, expected;
    };
    // The result is radius, azimuth and angle from +z, in degrees. The azimuth runs from 0 up to
    // 360, so -y gives 270 and not -90, and the zero vector gives zeros instead of a division by
    // its length.
    for (const Case& c : {Case{Vec3d(0, 0, 0), Vec3d(0, 0, 0)}, Case{Vec3d(2, 0, 0), Vec3d(2, 0, 90)},
                          Case{Vec3d(0, 3, 0), Vec3d(3, 90, 90)}, Case{Vec3d(0, -1, 0), Vec3d(1, 270, 90)},
                          Case{Vec3d(0, 0, -5), Vec3d(5, 0, 180)}, Case{Vec3d(1, 1, 0), Vec3d(std::sqrt(2.0), 45, 90)}})
        expectOrbitVec(CameraModifierPositionTarget::cartesianToSpherical(c.v), c.expected, 1e-9, "spherical");
}

// A click counts as one when it is held for less than 200 ms and the cursor stays within about a
// pixel. The cases sit on both sides of each limit.
TEST(CameraOrbitMouse, ClickTimingOnTheInjectedClock)
{
    struct Case
    {
        const char* name;
        int heldMs;
        float movePixels;     // a right move between press and release
        float releasePixels;  // the release position's offset from the press
        bool flies;
    };
    // 199 ms still flies and 200 ms does not, so the time limit is exclusive. Moving between press
    // and release is tested apart from releasing elsewhere, because either one alone has to rule
    // out the click.
    for (const Case& c : {Case{"150 ms", 150, 0, 0, true}, Case{"199 ms", 199, 0, 0, true},
                          Case{"200 ms", 200, 0, 0, false}, Case{"250 ms", 250, 0, 0, false},
                          Case{"2 px move", 50, 2, 0, false}, Case{"under 1 px release", 50, 0, 0.75f, true},
                          Case{"2 px release", 50, 0, 2, false}}) {
        OrbitTestRig rig;
        rig.paintFloor();
        rig.lookAtOrigin();
        rig.press(Qt::RightButton, Vec2f(0.5f, 0.5f));
        // Mouse positions are fractions of the viewport, so a shift in pixels is divided by the
        // width of 640.
        if (c.movePixels > 0) rig.move(Qt::RightButton, Vec2f(0.5f + c.movePixels / 640.0f, 0.5f));
        // The time between press and release passes on the injected clock, which makes the limits
        // exact and the test independent of the machine's speed.
        rig.services.clock->advance(c.heldMs);
        rig.release(Qt::RightButton, Vec2f(0.5f + c.releasePixels / 640.0f, 0.5f));
        EXPECT_EQ(rig.orbit->flyTimer().isActive(), c.flies) << c.name;
        EXPECT_TRUE(rig.flights.empty()) << c.name;  // nothing before the 10 ms timer
        if (c.flies) {
            EXPECT_EQ(rig.orbit->flyTimer().interval(), 10);
            rig.fireFlyTimer();
            EXPECT_EQ(rig.flights.size(), 1u) << c.name;
            ASSERT_EQ(rig.targets.size(), 1u) << c.name;
            // A click reports its target with the flag set, in contrast to a pan, which reports it
            // with the flag cleared.
            EXPECT_TRUE(rig.targets[0].second);
        }
    }
}

TEST(CameraOrbitMouse, ClickFlightEndsSixtyPercentCloserWithNinetyFiveDegrees)
{
    OrbitTestRig rig;
    rig.paintFloor();
    rig.lookAtOrigin();
    rig.observer.camera()->set_vertical_fov(40.0f);
    // The field of view was changed after the rig's own update, so another one is run before the
    // click is evaluated.
    rig.observer.update(0.0);
    rig.press(Qt::RightButton, Vec2f(0.5f, 0.5f));
    rig.services.clock->advance(100);
    rig.release(Qt::RightButton, Vec2f(0.5f, 0.5f));
    rig.fireFlyTimer();
    ASSERT_EQ(rig.flights.size(), 1u);
    const CameraAnimationPath& path = rig.flights[0];
    EXPECT_TRUE(rig.services.saidOut("Valid position: splat_pick_buffer."));
    expectOrbitVec(path.goal.target(), Vec3d(0, 0, 0), 1e-3, "clicked point");
    // 40 % of the offset from the target remains: 0.4 x (0, -10, 10) = (0, -4, 4).
    expectOrbitVec(path.goal.position, Vec3d(0, -4, 4), 1e-3, "40 % of the distance");
    // The wide angle belongs to the goal's camera while the start keeps 40 degrees, so the change
    // of view angle is part of the flight and not applied at the click.
    EXPECT_NEAR(path.goal.camera->vertical_fov(), 95.0, 1e-3);
    EXPECT_NEAR(path.start.camera->vertical_fov(), 40.0, 1e-3);
    ASSERT_TRUE(rig.orbit->lastTarget());
    expectOrbitVec(*rig.orbit->lastTarget(), Vec3d(0, 0, 0), 1e-3, "last target");

    // Panorama mode keeps the eye.
    rig.flights.clear();
    rig.orbit->setDefaultRotationMode("Panorama Mode");
    // Sets the pose again after the mode change, so the second click starts from the same view and
    // differs in the mode alone.
    rig.lookAtOrigin();
    rig.press(Qt::RightButton, Vec2f(0.5f, 0.5f));
    rig.release(Qt::RightButton, Vec2f(0.5f, 0.5f));
    rig.fireFlyTimer();
    ASSERT_EQ(rig.flights.size(), 1u);
    expectOrbitVec(rig.flights[0].goal.position, Vec3d(0, -10, 10), 1e-3, "eye kept");
}

// A press alone must not drop a flight that is waiting for its timer, but a drag must, or the
// camera would fly off while the user is steering it.
TEST(CameraOrbitMouse, ADragCancelsThePendingFlight)
{
    OrbitTestRig rig;
    rig.paintFloor();
    rig.lookAtOrigin();
    rig.press(Qt::RightButton, Vec2f(0.5f, 0.5f));
    rig.release(Qt::RightButton, Vec2f(0.5f, 0.5f));
    ASSERT_TRUE(rig.orbit->flyTimer().isActive());
    rig.press(Qt::RightButton, Vec2f(0.5f, 0.5f));
    // 0.05 of the width is 32 pixels, far beyond what still counts as a click.
    rig.move(Qt::RightButton, Vec2f(0.55f, 0.5f));
    EXPECT_FALSE(rig.orbit->flyTimer().isActive());
    rig.fireFlyTimer();  // nothing is connected any more
    EXPECT_TRUE(rig.flights.empty());
}

TEST(CameraOrbitMouse, BackgroundAndIconClicks)
{
    OrbitTestRig rig;
    rig.lookAtOrigin();
    const Vec3d eye = rig.orbit->position();
    // Nothing has been painted into the pick images yet, so this click falls on the background.
    rig.press(Qt::RightButton, Vec2f(0.5f, 0.5f));
    rig.release(Qt::RightButton, Vec2f(0.5f, 0.5f));
    EXPECT_TRUE(rig.services.saidOut("Not at valid position (splat_pick_buffer, mesh_pick_buffer)."));
    EXPECT_FALSE(rig.orbit->flyTimer().isActive());
    expectOrbitVec(rig.orbit->position(), eye, 0.0, "camera left alone");

    // An icon quad: object 3, triangle 5 is icon 2.
    cameratest::paintPickIds(*rig.icon, 300, 220, 340, 260, 3, 5);
    rig.icon->add_object(std::make_shared<MeshPickingObject>(&rig.floor.mesh), 3);
    // The floor now lies under the icon at the same pixel, so the click also shows that the icon
    // takes precedence over the splat image.
    rig.paintFloor();
    rig.press(Qt::RightButton, Vec2f(0.5f, 0.5f));
    rig.release(Qt::RightButton, Vec2f(0.5f, 0.5f));
    ASSERT_EQ(rig.icons.size(), 1u);
    // The icon is a quad of two triangles, so the triangle number is halved: 5 / 2 = 2 in whole
    // numbers, and triangles 4 and 5 both belong to icon 2.
    EXPECT_EQ(rig.icons[0], std::make_pair(3, 2));
    EXPECT_TRUE(rig.services.saidOut("Fly to icon (collectionId, objectId): 5 (3 - 2)"));
    // An icon click is passed on through its own signal and does not also start the timed flight
    // to the point below it.
    EXPECT_FALSE(rig.orbit->flyTimer().isActive());
}

TEST(CameraOrbitMouse, RightDragsTurnAboutTheVerticalAndControlDollies)
{
    for (bool targetMode : {true, false}) {
        OrbitTestRig rig;
        if (!targetMode) rig.orbit->setDefaultRotationMode("Panorama Mode");
        rig.lookAtOrigin();
        const Vec3d eye = rig.orbit->position(), target = rig.orbit->target();
        // The vertical part of the view direction, about -0.707. A turn about the vertical axis
        // leaves it unchanged, whereas a tilt would alter it.
        const double dz = rig.orbit->viewDirection()[2];
        rig.press(Qt::RightButton, Vec2f(0.5f, 0.5f));
        rig.move(Qt::RightButton, Vec2f(0.6f, 0.5f));
        expectOrbitInvariants(*rig.orbit, targetMode ? "target drag" : "panorama drag");
        EXPECT_NEAR(rig.orbit->viewDirection()[2], dz, 1e-9);  // turned about the vertical only
        // Makes sure that the drag turned the view at all; the invariants would also hold for a
        // camera that had not moved.
        EXPECT_GT((rig.orbit->right() - Vec3d(1, 0, 0)).norm(), 0.01);
        if (targetMode)
            expectOrbitVec(rig.orbit->target(), target, 1e-9, "target fixed");
        else {
            expectOrbitVec(rig.orbit->position(), eye, 1e-9, "eye fixed");
            // Turning around the eye swings the target along, so its new place has to be reported.
            // Around the target, that point stays put.
            EXPECT_FALSE(rig.targets.empty());
        }
    }

    // Control: downwards moves away, upwards closer (F = far / 10 = 10).
    OrbitTestRig rig;
    rig.lookAtOrigin();
    const double d = rig.orbit->distance();
    rig.press(Qt::RightButton, Vec2f(0.5f, 0.5f), Qt::ControlModifier);
    rig.move(Qt::RightButton, Vec2f(0.5f, 0.6f), Qt::ControlModifier);
    // The change is dy x F x 3: 0.1 x 10 x 3 = 3, from about 14.14 to 17.14.
    EXPECT_NEAR(rig.orbit->distance(), d + 3.0, 1e-5);
    rig.move(Qt::RightButton, Vec2f(0.5f, 0.2f), Qt::ControlModifier);
    // The step counts from the previous move and not from the press: (0.2 - 0.6) x 10 x 3 = -12,
    // leaving about 5.14. The floor of 0.1 is not reached here.
    EXPECT_NEAR(rig.orbit->distance(), std::max(d + 3.0 - 12.0, 0.1), 1e-5);
    expectOrbitVec(rig.orbit->target(), Vec3d(0, 0, 0), 1e-9, "dolly keeps the target");
    // Outside the viewport nothing happens.
    const Vec3d eye = rig.orbit->position();
    rig.move(Qt::RightButton, Vec2f(0.5f, 1.2f), Qt::ControlModifier);
    expectOrbitVec(rig.orbit->position(), eye, 0.0, "outside");
}

TEST(CameraOrbitMouse, MiddleDragPansSoTheSceneFollowsTheCursor)
{
    OrbitTestRig rig;
    rig.lookAtOrigin();
    rig.press(Qt::MiddleButton, Vec2f(0.5f, 0.5f));
    rig.move(Qt::MiddleButton, Vec2f(0.75f, 0.4f));
    // The origin was under the cursor at the press, so it has to be under it again after the move.
    // No observer update is run in between, so the drag itself must have written the camera.
    const Vec2d seen = rig.projectToFraction(Vec3d(0, 0, 0));
    EXPECT_NEAR(seen[0], 0.75, 1e-4);
    EXPECT_NEAR(seen[1], 0.4, 1e-4);
    ASSERT_FALSE(rig.targets.empty());
    // Panning moves the target with the eye. It is reported so listeners can follow, but with the
    // flag cleared.
    EXPECT_FALSE(rig.targets.back().second);
    expectOrbitVec(rig.orbit->target(), rig.targets.back().first, 0.0, "reported target");

    // A projection without depth (|w| <= 1e-6) pans nothing.
    Matrix4x4 flat;
    flat(3, 3) = 0.0;
    rig.observer.camera()->set_projection_matrix(flat);
    const Vec3d eye = rig.orbit->position();
    // Half the viewport width would be a clear pan with a usable projection. With w at 0 the
    // division cannot be made, so the pose has to stay exactly as it was.
    rig.move(Qt::MiddleButton, Vec2f(0.25f, 0.4f));
    expectOrbitVec(rig.orbit->position(), eye, 0.0, "no pan");
}

TEST(CameraOrbitMouse, WheelTable)
{
    struct Case
    {
        const char* name;
        bool panorama, orthographic, inverted;
        double start;  // distance, vertical field of view or view height
        int delta;
        double expected;
    };
    // One notch scales the distance or view height by 0.8 or 1.2 and the panorama angle by 0.95 or
    // 1.05: 60 becomes 57 or 63, and 26 would become 24.7 but stops at 25. With far at 100 the
    // outward limit is 100 / 8 = 12.5. In the last case both flags are set and the orthographic
    // branch wins.
    for (const Case& c : {Case{"forward 20 % closer", false, false, false, 10.0, 120, 8.0},
                          Case{"backward 20 % away", false, false, false, 10.0, -120, 12.0},
                          Case{"inverted forward moves away", false, false, true, 10.0, 120, 12.0},
                          Case{"forward at 0.05 does nothing", false, false, false, 0.05, 120, 0.05},
                          Case{"backward at far / 8 does nothing", false, false, false, 12.5001, -120, 12.5001},
                          Case{"panorama 120 backward stays", true, false, false, 120.0, -120, 120.0},
                          Case{"panorama 26 forward clamps to 25", true, false, false, 26.0, 120, 25.0},
                          Case{"panorama 60 forward narrows", true, false, false, 60.0, 120, 57.0},
                          Case{"panorama inverted widens", true, false, true, 60.0, 120, 63.0},
                          Case{"orthographic forward", false, true, false, 2.0, 120, 1.6},
                          Case{"orthographic at 0.1 forward", true, true, false, 0.1, 120, 0.1}}) {
        OrbitTestRig rig;
        GLCamera& camera = *rig.observer.camera();
        if (c.panorama) rig.orbit->setDefaultRotationMode("Panorama Mode");
        rig.orbit->setInvertMouseWheel(c.inverted);
        if (c.orthographic) {
            camera.set_projection_mode(GLCamera::Orthographic);
            camera.set_ortho_size(Vec2d(c.start * camera.aspect(), c.start));
        } else if (c.panorama) {
            camera.set_vertical_fov(float(c.start));
        } else {
            // Both offsets are start x sqrt(0.5), so the eye is exactly start away from the
            // origin: sqrt(0.5 + 0.5) = 1 times start.
            rig.orbit->setPose(Vec3d(0, -c.start * std::sqrt(0.5), c.start * std::sqrt(0.5)), Vec3d(0, 0, 0),
                               Vec3d(0, 1, -1), Vec3d(1, 0, 0));
        }
        // Cleared after the setup, since setting the pose may already have raised it. The check
        // below then answers for the wheel alone.
        rig.orbit->setPoseChanged(false);
        rig.wheel(c.delta);
        const double got = c.orthographic ? camera.ortho_size()[1]
                           : c.panorama   ? camera.vertical_fov()
                                          : rig.orbit->distance();
        EXPECT_NEAR(got, c.expected, 1e-3) << c.name;
        // The flag is raised even in the cases where a limit keeps the value unchanged, so it says
        // that the wheel was handled, not that the view differs.
        EXPECT_TRUE(rig.orbit->poseChanged()) << c.name;
        // The width has to follow the height, or zooming would stretch the image.
        if (c.orthographic) EXPECT_NEAR(camera.ortho_size()[0], got * camera.aspect(), 1e-6) << c.name;
    }
}
