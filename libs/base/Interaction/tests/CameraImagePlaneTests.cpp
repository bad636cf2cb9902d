// The sketch view's camera: fitting an image, panning, moving towards the plane and the wheel,
// and the click report that leaves the camera where it is.
#include "Geometry/GLCamera.h"
#include "Interaction/CameraModifierImagePlane.h"
#include "Interaction/SceneObserver.h"

#include "CameraTestSupport.h"

#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace Xol;

namespace {

struct ImagePlaneRig
{
    ImagePlaneRig()
    {
        observer.camera()->set_viewport(400, 400);
        observer.camera()->set_vertical_fov(90.0f);
        plane = std::make_shared<CameraModifierImagePlane>(observer.viewState());
        observer.setCameraModifier(plane);
        observer.update(0.0);
    }
    void wheel(int y, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, y), Qt::NoButton, m, Qt::NoScrollPhase, false);
        plane->wheel(&e);
    }
    cameratest::CapturedServices services;
    SceneObserver observer;
    std::shared_ptr<CameraModifierImagePlane> plane;
};

}  // namespace

TEST(CameraImagePlane, FitImageKeepsAMarginOfFourAndLooksStraightAtThePlane)
{
    ImagePlaneRig rig;
    // A 10 x 2 image with both fields of view 90 degrees: max((1 + 4) / 1, (5 + 4) / 1) = 9.
    rig.plane->fitImage(Vec3d(0, 0, 0), Vec3d(10, 0, 0), Vec3d(0, 2, 0), Vec3d(0, 0, 0));
    EXPECT_NEAR(rig.plane->distance(), 9.0, 1e-4);
    EXPECT_NEAR(rig.plane->centre()[0], 5.0, 1e-9);
    EXPECT_NEAR(rig.plane->centre()[1], 1.0, 1e-9);
    Vec3d position, target, direction, right;
    rig.plane->getPose(position, target, direction, right);
    EXPECT_NEAR((position - Vec3d(5, 1, 9)).norm(), 0.0, 1e-4);
    EXPECT_NEAR((target - Vec3d(5, 1, 0)).norm(), 0.0, 1e-9);
    EXPECT_NEAR((direction - Vec3d(0, 0, -1)).norm(), 0.0, 1e-12);
    EXPECT_NEAR((right - Vec3d(1, 0, 0)).norm(), 0.0, 1e-12);
    rig.plane->applyToCamera();
    EXPECT_NEAR((rig.observer.camera()->position() - position).norm(), 0.0, 1e-12);
    EXPECT_TRUE(rig.plane->poseChanged());
}

TEST(CameraImagePlane, RightDragPansAndControlMovesAlongTheNormal)
{
    ImagePlaneRig rig;
    rig.plane->setDistance(10.0);
    // Down by a quarter of the viewport height at distance 10, vertical field of view 90:
    // the centre's second coordinate grows by 2 x 0.25 x 1 x 10 = 5.
    rig.plane->mousePress(Qt::RightButton, Qt::NoModifier, Vec2f(0.5f, 0.5f));
    rig.plane->mouseMove(Qt::RightButton, Qt::NoModifier, Vec2f(0.5f, 0.75f));
    EXPECT_NEAR(rig.plane->centre()[1], 5.0, 1e-4);
    EXPECT_NEAR(rig.plane->centre()[0], 0.0, 1e-9);
    EXPECT_TRUE(rig.plane->moved());
    // Middle drag to the left by a tenth: the plane follows the cursor (u grows).
    rig.plane->mousePress(Qt::MiddleButton, Qt::NoModifier, Vec2f(0.5f, 0.5f));
    rig.plane->mouseMove(Qt::MiddleButton, Qt::NoModifier, Vec2f(0.4f, 0.5f));
    EXPECT_NEAR(rig.plane->centre()[0], 2.0, 1e-4);

    // Control + right drag downwards: farther (F = far / 10 = 10, m = dy F 3).
    rig.plane->mouseMove(Qt::RightButton, Qt::ControlModifier, Vec2f(0.4f, 0.6f));
    EXPECT_NEAR(rig.plane->distance(), 13.0, 1e-4);
    rig.plane->mouseMove(Qt::RightButton, Qt::ControlModifier, Vec2f(0.4f, 0.0f));
    EXPECT_NEAR(rig.plane->distance(), 0.1, 1e-9);
    // Outside the viewport: ignored.
    rig.plane->mouseMove(Qt::RightButton, Qt::NoModifier, Vec2f(0.4f, -0.1f));
    EXPECT_NEAR(rig.plane->distance(), 0.1, 1e-9);

    // Alt reports the offset instead of moving.
    double offset = 0.0;
    QObject::connect(rig.plane.get(), &CameraModifierImagePlane::signalAlternateMoveZ, [&](double o) { offset = o; });
    rig.plane->mouseMove(Qt::RightButton, Qt::AltModifier, Vec2f(0.4f, 0.1f));
    EXPECT_NEAR(offset, 3.0, 1e-4);
}

TEST(CameraImagePlane, UnfittedDistanceStaysForControlDragButTheWheelSetsIt)
{
    ImagePlaneRig rig;
    rig.plane->mousePress(Qt::RightButton, Qt::ControlModifier, Vec2f(0.5f, 0.5f));
    rig.plane->mouseMove(Qt::RightButton, Qt::ControlModifier, Vec2f(0.5f, 0.9f));
    EXPECT_DOUBLE_EQ(rig.plane->distance(), 0.0);
    rig.wheel(120);
    EXPECT_DOUBLE_EQ(rig.plane->distance(), 0.1);

    struct Case
    {
        double start;
        int delta;
        Qt::KeyboardModifiers mods;
        double expected;
    };
    for (const Case& c : {Case{5.0, 120, Qt::NoModifier, 4.8}, Case{5.0, -120, Qt::NoModifier, 5.2},
                          Case{5.0, 120, Qt::ShiftModifier, 3.0}, Case{1.0, 120, Qt::ShiftModifier, 0.1}}) {
        rig.plane->setDistance(c.start);
        rig.wheel(c.delta, c.mods);
        EXPECT_NEAR(rig.plane->distance(), c.expected, 1e-9) << c.start << " " << c.delta;
    }
    // Orthographic: the view height changes by F 0.05 per step (F = far / 10).
    GLCamera& camera = *rig.observer.camera();
    camera.set_projection_mode(GLCamera::Orthographic);
    camera.set_far(100.0f);
    camera.set_ortho_size(Vec2d(4.0, 4.0));
    rig.wheel(120);
    EXPECT_NEAR(camera.ortho_size()[1], 3.5, 1e-9);
    rig.wheel(120, Qt::ShiftModifier);
    EXPECT_NEAR(camera.ortho_size()[1], 0.1, 1e-9);
}

TEST(CameraImagePlane, AShortClickReportsThePlanePointOnly)
{
    ImagePlaneRig rig;
    rig.plane->fitImage(Vec3d(0, 0, 0), Vec3d(10, 0, 0), Vec3d(0, 2, 0), Vec3d(0, 0, 0));
    rig.plane->applyToCamera();
    rig.observer.update(0.0);
    const Vec3d eye = rig.observer.camera()->position();
    rig.plane->mousePress(Qt::RightButton, Qt::NoModifier, Vec2f(0.5f, 0.5f));
    rig.services.clock->advance(50);
    rig.plane->mouseRelease(Qt::RightButton, Qt::NoModifier, Vec2f(0.5f, 0.5f));
    EXPECT_TRUE(rig.services.saidOut("Flyto: 50"));
    ASSERT_EQ(rig.services.diag->outLines.size(), 2u);
    double u = 0.0, v = 0.0;
    ASSERT_EQ(std::sscanf(rig.services.diag->outLines[1].c_str(), "target: %lf %lf", &u, &v), 2)
        << rig.services.diag->outLines[1];
    EXPECT_NEAR(u, 5.0, 1e-3);
    EXPECT_NEAR(v, 1.0, 1e-3);
    EXPECT_EQ(rig.observer.camera()->position(), eye);

    // Held for 150 ms: no report.
    rig.services.diag->outLines.clear();
    rig.plane->mousePress(Qt::RightButton, Qt::NoModifier, Vec2f(0.5f, 0.5f));
    rig.services.clock->advance(150);
    rig.plane->mouseRelease(Qt::RightButton, Qt::NoModifier, Vec2f(0.5f, 0.5f));
    EXPECT_TRUE(rig.services.diag->outLines.empty());
}
