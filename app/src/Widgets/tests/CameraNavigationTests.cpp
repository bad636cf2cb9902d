// Camera navigation through the real viewer over the tools' synthetic room corner: view all
// shows each plane where it belongs, a right click on the floor flies there, a middle drag of
// a quarter of the viewport moves the picture with the cursor. Flights and the click timer
// are driven step by step; the frames are saved under the build tree's test-output folder.
#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Interaction/CameraController.h"
#include "Interaction/CameraModifierPositionTarget.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/testing/SyntheticScene.h"
#include "ViewerImageChecks.h"
#include "ViewerTestScene.h"

#include <QDir>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace Xol;
using namespace Xol::Testing;

namespace {

class CameraNavigation : public ViewerSuite
{
};

struct NavigationScene
{
    NavigationScene() : scene(320, 240)
    {
        CloudObject* cloud = scene.addCloud();
        data = cloud->create_splat_data();
        data->points = synthetic.cloud();
    }
    bool start()
    {
        if (!prepareCloudForDrawing(*data) || !scene.show()) return false;
        scene.widget->makeCurrent();
        ::testing::internal::CaptureStdout();
        const bool uploaded = data->render_object()->uploadGL(nullptr);
        ::testing::internal::GetCapturedStdout();
        scene.viewer->setViewMode(2);
        scene.viewer->setSplatSizeOffset(0.06f);
        return uploaded;
    }
    CameraController& camera() { return *scene.camera; }
    CameraModifierPositionTarget& orbit() { return scene.camera->orbit(); }
    // Runs the animator's flight to its end, frame by frame as the animation would.
    void finishFlight()
    {
        QVariantAnimation& a = camera().animator().animation();
        for (int t = a.currentTime(); t < a.duration(); t += 40) a.setCurrentTime(t);
        a.setCurrentTime(a.duration());
    }
    // Draws a frame and refreshes the pick buffer; returns the frame.
    QImage frame()
    {
        QImage image = scene.grab();
        ::testing::internal::CaptureStdout();
        scene.viewer->slotUpdatePickBuffer();
        ::testing::internal::GetCapturedStdout();
        return image;
    }
    // Pixel of a world point in the current view.
    QPointF pixelOf(const Vec3d& p) const
    {
        const ViewState& vs = scene.observer->m_viewState;
        const Vec3f ndc = vs.m_viewProjection.transform_point(Vec3f(p));
        return QPointF((ndc[0] + 1.0f) * 0.5f * float(vs.m_width), (1.0f - ndc[1]) * 0.5f * float(vs.m_height));
    }
    // Label of the point drawn nearest to a pixel within a few pixels (splats leave small
    // gaps), -1 for none, and its picked 3-D point.
    int labelAt(QPointF pixel, Vec3f* point = nullptr)
    {
        for (int r = 0; r <= 4; ++r)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                    const int label = labelAtPixel(pixel + QPointF(dx, dy), point);
                    if (label >= 0) return label;
                }
        return -1;
    }
    int labelAtPixel(QPointF pixel, Vec3f* point)
    {
        ObjectPrimitiveColorPicking& picking = *scene.pickers[0];
        const float x = float(pixel.x()) / float(scene.viewer->width());
        const float y = float(pixel.y()) / float(scene.viewer->height());
        picking.pick(x, y);
        const int id = picking.primitive_id();
        if (id < 0 || std::size_t(id) >= data->points.size()) return -1;
        if (point && !picking.get_picked_point(x, y, &scene.observer->m_viewState, *point)) return -1;
        return (*data->points.labels())[std::size_t(id)];
    }
    void send(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, pos, pos, button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(scene.widget, &e);
    }
    void save(const QImage& image, const char* name)
    {
        QDir().mkpath(XOL_TEST_OUTPUT_DIR);
        EXPECT_TRUE(image.save(QString(XOL_TEST_OUTPUT_DIR) + "/" + name)) << name;
    }

    const Xol::InteractionTest::SyntheticScene synthetic;
    ViewerScene scene;
    DrawableSplatData* data = nullptr;
};

void expectPixelNear(QPointF a, QPointF b, double tolerance, const char* what)
{
    EXPECT_NEAR(a.x(), b.x(), tolerance) << what;
    EXPECT_NEAR(a.y(), b.y(), tolerance) << what;
}

}  // namespace

TEST_F(CameraNavigation, ViewAllClickToFlyAndPanThroughTheViewer)
{
    NavigationScene nav;
    ASSERT_TRUE(nav.start());

    // Seen from the room's diagonal, then view all: 40 degrees above the box centre.
    nav.orbit().setPose(nav.synthetic.eye(), nav.synthetic.target(), nav.synthetic.target() - nav.synthetic.eye(),
                        Vec3d(-1.0, 1.0, 0.0));
    nav.camera().viewAll(Vec3d(0.0, 0.0, 0.0), Vec3d(0.95, 0.95, 0.95));
    ASSERT_TRUE(nav.camera().animator().inProgress());
    nav.finishFlight();
    EXPECT_FALSE(nav.camera().animator().inProgress());
    const QImage all = nav.frame();
    nav.save(all, "camera_view_all.png");

    // The floor below, the wall x = 0 on the right, the wall y = 0 on the left.
    const QPointF floorPixel = nav.pixelOf(Vec3d(0.5, 0.5, 0.0));
    const QPointF wallXPixel = nav.pixelOf(Vec3d(0.0, 0.5, 0.6));
    const QPointF wallYPixel = nav.pixelOf(Vec3d(0.5, 0.0, 0.6));
    EXPECT_EQ(nav.labelAt(floorPixel), 0);
    EXPECT_EQ(nav.labelAt(wallXPixel), 1);
    EXPECT_EQ(nav.labelAt(wallYPixel), 2);
    EXPECT_GT(wallXPixel.x(), 160.0);
    EXPECT_LT(wallYPixel.x(), 160.0);
    EXPECT_GT(floorPixel.y(), wallXPixel.y());
    EXPECT_GT(floorPixel.y(), wallYPixel.y());
    for (const QPointF p : {floorPixel, wallXPixel, wallYPixel}) EXPECT_TRUE(all.rect().contains(p.toPoint()));
    // Below the floor's near corner the background shows, the middle is covered by the room.
    for (const QPoint corner : {QPoint(2, 237), QPoint(317, 237)})
        EXPECT_TRUE(isBackground(all.pixelColor(corner), viewerBackground()));
    int total = 0;
    EXPECT_GT(coveredCentreSamples(all, viewerBackground(), total), total / 2);

    // A right click on the floor: after the 10 ms timer and the flight the clicked point is
    // the target, in the middle of the view, and the floor is drawn there.
    const QPointF click = nav.pixelOf(Vec3d(0.6, 0.7, 0.0));
    Vec3f clicked;
    ASSERT_EQ(nav.labelAt(click, &clicked), 0);
    nav.send(QEvent::MouseButtonPress, click, Qt::RightButton, Qt::RightButton);
    nav.send(QEvent::MouseButtonRelease, click, Qt::RightButton, Qt::NoButton);
    ASSERT_TRUE(nav.orbit().flyTimer().isActive());
    QMetaObject::invokeMethod(&nav.orbit().flyTimer(), "timeout", Qt::DirectConnection);
    nav.orbit().flyTimer().stop();
    ASSERT_TRUE(nav.camera().animator().inProgress());
    nav.finishFlight();
    EXPECT_LT((nav.orbit().target() - Vec3d(clicked)).norm(), 1e-4);
    const QImage flown = nav.frame();
    nav.save(flown, "camera_fly_to_floor.png");
    const QPointF centre(160.0, 120.0);
    expectPixelNear(nav.pixelOf(Vec3d(clicked)), centre, 2.0, "clicked point in the middle");
    Vec3f seen;
    EXPECT_EQ(nav.labelAt(centre, &seen), 0);
    EXPECT_LT((seen - clicked).norm(), 0.05f);

    // A middle drag by a quarter of the width: the clicked point follows the cursor.
    const QPointF to = centre + QPointF(80.0, 0.0);
    nav.send(QEvent::MouseButtonPress, centre, Qt::MiddleButton, Qt::MiddleButton);
    nav.send(QEvent::MouseMove, to, Qt::NoButton, Qt::MiddleButton);
    nav.send(QEvent::MouseButtonRelease, to, Qt::MiddleButton, Qt::NoButton);
    const QImage panned = nav.frame();
    nav.save(panned, "camera_pan.png");
    expectPixelNear(nav.pixelOf(Vec3d(clicked)), to, 2.0, "moved with the cursor");
    EXPECT_EQ(nav.labelAt(to, &seen), 0);
    EXPECT_LT((seen - clicked).norm(), 0.05f);
}
