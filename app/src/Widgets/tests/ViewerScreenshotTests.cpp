// The viewer in the main window form's frame showing a real scan at 1280 x 720; the image is
// saved under the build tree's test-output folder.
#include "ViewerImageChecks.h"
#include "ViewerTestScene.h"

#include "OpenGL/SplatRenderObject.h"
#include "PointCloud/IO/E57Reader.h"
#include "PointCloud/SpacePartition.h"
#include "PointCloud/SpacePartitioner.h"
#include "Utils/ColorConversion.h"
#include "Utils/ColorPalette.h"
#include "Widgets/MainWindowForm.h"

#include <QDir>
#include <QMainWindow>

#include <gtest/gtest.h>

#ifndef XOL_TEST_OUTPUT_DIR
#define XOL_TEST_OUTPUT_DIR "test-output"
#endif

using namespace Xol;
using namespace Xol::Testing;

namespace {

class ViewerScreenshot : public ViewerSuite
{
};

}  // namespace

TEST_F(ViewerScreenshot, RealScanInTheFormsFrame)
{
    ViewerScene scene;
    QMainWindow window;
    Ui::MainWindow ui;
    ui.setupUi(&window);
    // The viewer moves from the scene's frame into the form's frame.
    auto* layout = new QVBoxLayout(ui.mp_frame_gl_widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scene.widget);
    scene.widget->setFixedSize(1280, 720);

    CloudObject* cloud = scene.addCloud();
    DrawableSplatData* data = cloud->create_splat_data();
    {
        E57Reader reader;
        ::testing::internal::CaptureStdout();
        ASSERT_TRUE(reader.open(XOL_TESTDATA_DIR "/e57/pumpAVisualReferenceImage.e57"));
        ASSERT_TRUE(reader.get_range_data(0, &data->points));
        ::testing::internal::GetCapturedStdout();
    }
    data->points.request_normals();
    ASSERT_TRUE(prepareCloudForDrawing(*data));

    ::testing::internal::CaptureStdout();
    window.show();
    const bool exposed = QTest::qWaitForWindowExposed(&window);
    QTest::qWait(50);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(exposed);
    ASSERT_TRUE(scene.viewer->isInitialized());
    scene.widget->makeCurrent();
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(data->render_object()->uploadGL(nullptr));
    ::testing::internal::GetCapturedStdout();
    SplatRenderObject* splats = scene.objects.active_cloud_splats();
    ASSERT_NE(splats, nullptr);
    Vec3d lo, hi;
    ASSERT_TRUE(data->points.compute_bbox(lo, hi));
    const Vec3d centre = (lo + hi) * 0.5;
    Matrix4x4 model;
    for (int r = 0; r < 3; ++r) model(r, 3) = -centre[r];
    splats->m_modelMatrix = model;

    scene.viewer->setViewMode(2);
    scene.viewer->setSplatSizeOffset(0.02f);
    scene.lookAt(Vec3d(0.0, 1.5, 9.0), Vec3d(0.0, 0.0, 0.0));
    const QImage image = scene.grab();
    ASSERT_EQ(image.size(), QSize(1280, 720) * scene.widget->devicePixelRatioF());
    // The centre region is mostly covered by the scan's colours.
    expectSceneScreenshot(image, XOL_TEST_OUTPUT_DIR, "viewer_pump_1280x720.png", 0.5);

    // Hand the widget back to the scene, which tears it down with its context.
    layout->removeWidget(scene.widget);
    scene.widget->setParent(&scene.frame);
}
