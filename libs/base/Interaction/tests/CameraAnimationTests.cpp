// Camera flight states (orientation branches, target off the ray), shorter-arc slerp, and the
// animator driven frame by frame through its animation's time.
#include "Geometry/GLCamera.h"
#include "Interaction/CameraAnimation.h"

#include "CameraTestSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Xol;

namespace {

void expectAnimationVec(const Vec3d& a, const Vec3d& b, double tol, const char* what)
{
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << what << " component " << i;
}

CameraAnimationPath animationTestPath(int duration, bool withCamera)
{
    GLCamera near, far;
    near.set_viewport(200, 100);
    far.set_viewport(200, 100);
    near.set_vertical_fov(40.0f);
    far.set_vertical_fov(95.0f);
    CameraAnimationPath path;
    path.start = CameraAnimationState(Vec3d(0, -10, 0), Vec3d(0, 0, 0), Vec3d(0, 1, 0), Vec3d(1, 0, 0),
                                      withCamera ? &near : nullptr);
    path.goal = CameraAnimationState(Vec3d(10, 0, 0), Vec3d(0, 0, 0), Vec3d(-1, 0, 0), Vec3d(0, 1, 0),
                                     withCamera ? &far : nullptr);
    path.duration = duration;
    return path;
}

}  // namespace

TEST(CameraAnimationState, RoundTripThroughEveryQuaternionBranch)
{
    cameratest::CapturedServices services;
    struct Case
    {
        const char* name;
        Vec3d direction, right;
    };
    const double s = std::sqrt(0.5);
    // Looking down -z (trace branch), along +z (right.x largest after the flip), and two
    // orientations where up.y and back.z dominate.
    for (const Case& c : {Case{"down -z", Vec3d(0, 0, -1), Vec3d(1, 0, 0)},
                          Case{"along +z", Vec3d(0, 0, 1), Vec3d(1, 0, 0)},
                          Case{"along +x, right -z", Vec3d(1, 0, 0), Vec3d(0, 0, -1)},
                          Case{"along +y, right -x", Vec3d(0, 1, 0), Vec3d(-1, 0, 0)},
                          Case{"oblique", Vec3d(s, 0.0, -s), Vec3d(0, -1, 0)}}) {
        const Vec3d position(1, 2, 3);
        const Vec3d target = position + c.direction * 4.0;
        const CameraAnimationState state(position, target, c.direction, c.right);
        expectAnimationVec(state.viewDirection(), c.direction, 1e-12, c.name);
        expectAnimationVec(state.rightVector(), c.right, 1e-12, c.name);
        expectAnimationVec(state.target(), target, 1e-12, c.name);
        EXPECT_NEAR(state.distance, 4.0, 1e-12) << c.name;
        EXPECT_FALSE(state.end);
        EXPECT_FALSE(state.camera);
    }
    EXPECT_TRUE(services.diag->errLines.empty());
}

TEST(CameraAnimationState, TargetBesideTheRayWarnsAndKeepsTheNearestPoint)
{
    cameratest::CapturedServices services;
    const CameraAnimationState state(Vec3d(0, 0, 0), Vec3d(1, 5, 0), Vec3d(0, 1, 0), Vec3d(1, 0, 0));
    ASSERT_EQ(services.diag->errLines.size(), 1u);
    EXPECT_EQ(services.diag->errLines[0], "WARNING: target deviates from requested viewing direction by: 1");
    EXPECT_NEAR(state.distance, 5.0, 1e-12);
    expectAnimationVec(state.target(), Vec3d(0, 5, 0), 1e-12, "target");

    GLCamera camera;
    camera.set_fov(33.0f);
    const CameraAnimationState withCamera(Vec3d(0, 0, 0), Vec3d(0, 2, 0), Vec3d(0, 1, 0), Vec3d(1, 0, 0), &camera);
    ASSERT_TRUE(withCamera.camera);
    EXPECT_FLOAT_EQ(withCamera.camera->fov(), 33.0f);
    const CameraAnimationState copy = withCamera;
    EXPECT_EQ(copy.camera, withCamera.camera);  // copies share the camera copy
}

TEST(CameraQuaternion, SlerpTakesTheShorterArcAndTheLinearBranchWhenClose)
{
    const CameraQuaternion a = quaternionFromAxisAngle(Vec3d(0, 0, 1), 0.0);
    const CameraQuaternion b = quaternionFromAxisAngle(Vec3d(0, 0, 1), M_PI / 2.0);
    const CameraQuaternion minusB{-b.w, -b.x, -b.y, -b.z};
    for (double t : {0.0, 0.25, 0.5, 1.0}) {
        const CameraQuaternion p = slerpQuaternion(a, b, t);
        const CameraQuaternion q = slerpQuaternion(a, minusB, t);
        // The same rotation: a quarter turn scaled by t, not the long way round.
        const Matrix4x4 mp = quaternionToMatrix(p), mq = quaternionToMatrix(q);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(mp[i], mq[i], 1e-12) << t;
        EXPECT_NEAR(std::atan2(mp(1, 0), mp(0, 0)), t * M_PI / 2.0, 1e-12) << t;
    }
    // Equal ends: the linear branch returns the same unit quaternion.
    const CameraQuaternion same = slerpQuaternion(b, b, 0.3);
    EXPECT_NEAR(same.w, b.w, 1e-12);
    EXPECT_NEAR(same.z, b.z, 1e-12);
}

TEST(CameraAnimator, FramesFollowTheEasedTimeAndTheLastFrameComesBeforeFinished)
{
    cameratest::CapturedServices services;
    CameraAnimator animator;
    std::vector<CameraAnimationState> frames;
    std::string order;
    QObject::connect(&animator, &CameraAnimator::signalUpdateState, [&](CameraAnimationState s) {
        frames.push_back(s);
        order += s.end ? "last " : "frame ";
    });
    QObject::connect(&animator, &CameraAnimator::signalFinished, [&] { order += "finished "; });

    const CameraAnimationPath path = animationTestPath(50, true);
    animator.slotFly(path);
    EXPECT_TRUE(animator.inProgress());
    EXPECT_TRUE(services.saidOut("animation_start"));
    // Time 0: the start state.
    ASSERT_EQ(frames.size(), 1u);
    expectAnimationVec(frames[0].position, path.start.position, 1e-12, "start");
    // Half time: InOutQuad gives half the way; the projection is the mean of both (explicit).
    animator.animation().setCurrentTime(25);
    ASSERT_EQ(frames.size(), 2u);
    const CameraAnimationState& mid = frames[1];
    expectAnimationVec(mid.position, Vec3d(5, -5, 0), 1e-12, "middle");
    expectAnimationVec(mid.viewDirection(), Vec3d(-std::sqrt(0.5), std::sqrt(0.5), 0.0), 1e-9, "middle direction");
    ASSERT_TRUE(mid.camera);
    EXPECT_EQ(mid.camera->projection_mode(), GLCamera::Explicit);
    const Matrix4x4 p0 = path.start.camera->projection_matrix(), p1 = path.goal.camera->projection_matrix();
    EXPECT_NEAR(mid.camera->projection_matrix()(1, 1), 0.5 * (p0(1, 1) + p1(1, 1)), 1e-9);
    // The end: the goal with the goal's own projection, then finished.
    animator.animation().setCurrentTime(50);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(frames[2].end);
    expectAnimationVec(frames[2].position, path.goal.position, 1e-12, "goal");
    EXPECT_EQ(frames[2].camera->projection_mode(), GLCamera::Perspective);
    EXPECT_NEAR(frames[2].camera->vertical_fov(), 95.0, 1e-3);
    EXPECT_EQ(order, "frame frame last finished ");
    EXPECT_FALSE(animator.inProgress());
}

TEST(CameraAnimator, ZeroDurationDeliversTheEndAtOnce)
{
    cameratest::CapturedServices services;
    CameraAnimator animator;
    std::string order;
    QObject::connect(&animator, &CameraAnimator::signalUpdateState,
                     [&](CameraAnimationState s) { order += s.end ? "last " : "frame "; });
    QObject::connect(&animator, &CameraAnimator::signalFinished, [&] { order += "finished "; });
    animator.slotFly(animationTestPath(0, false));
    // Within the request: at most the start frame, then the end and finished.
    ASSERT_GE(order.size(), std::string("last finished ").size());
    EXPECT_EQ(order.substr(order.size() - 14), "last finished ");
    EXPECT_FALSE(animator.inProgress());
}

TEST(CameraAnimator, RequestDuringAFlightIsDropped)
{
    cameratest::CapturedServices services;
    CameraAnimator animator;
    CameraAnimationState last;
    QObject::connect(&animator, &CameraAnimator::signalUpdateState, [&](CameraAnimationState s) { last = s; });
    const CameraAnimationPath first = animationTestPath(100, false);
    animator.slotFly(first);
    CameraAnimationPath second = first;
    second.goal.position = Vec3d(99, 99, 99);
    animator.slotFly(second);
    EXPECT_TRUE(services.saidErr("Animation in progress. skip"));
    animator.animation().setCurrentTime(100);
    EXPECT_TRUE(last.end);
    expectAnimationVec(last.position, first.goal.position, 1e-12, "first goal kept");
    // Afterwards a new flight is accepted.
    animator.slotFly(second);
    EXPECT_TRUE(animator.inProgress());
    animator.animation().setCurrentTime(100);
    expectAnimationVec(last.position, Vec3d(99, 99, 99), 1e-12, "second flight");
}

TEST(CameraAnimator, WaitForFinished)
{
    cameratest::CapturedServices services;
    CameraAnimator animator;
    // No flight: returns at once and says nothing.
    animator.waitForFinished(10000);
    EXPECT_TRUE(services.diag->outLines.empty());

    // A flight that ends while waiting: the wait returns with the elapsed time.
    animator.slotFly(animationTestPath(100000, false));
    QTimer::singleShot(0, [&] { animator.animation().setCurrentTime(100000); });
    animator.waitForFinished(10000);
    EXPECT_FALSE(animator.inProgress());
    EXPECT_TRUE(services.saidOut("CameraAnimator: animation in progress... CameraAnimator: animation stoped after "));

    // A timeout leaves the flight running.
    animator.slotFly(animationTestPath(100000, false));
    animator.waitForFinished(5);
    EXPECT_TRUE(animator.inProgress());
    animator.animation().setCurrentTime(100000);
    EXPECT_FALSE(animator.inProgress());
}
