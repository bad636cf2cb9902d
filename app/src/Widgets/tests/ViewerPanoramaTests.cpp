// How the viewer shows the panorama of the scan position the camera stands in: opacity and
// splat mode by distance, and the drawn frame inside, at the fading edge and outside.
#include "ViewerTestScene.h"

#include "Image/PanoramaImage.h"
#include "PointCloud/tests/ToolsTestSupport.h"
#include "RenderObjects/PanoramaRenderObjects.h"
#include "Widgets/tests/TestOutputDir.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;
using namespace Xol::Testing;

namespace {

class ViewerPanorama : public ViewerSuite {};

bool viewerPanoramaNear(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// A panorama coloured by cube side: PX red, NX green, PY blue, NY yellow, PZ magenta, NZ cyan.
void viewerPanoramaSixColours(PanoramaImage& pano)
{
    pano.set_tile_size(32, 0);
    pano.fill_color_from_directions(8, 0, [](const Vec3d& d) {
        const Vec3f colors[6] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}};
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (std::abs(d[k]) > std::abs(d[axis]))
                axis = k;
        return colors[2 * axis + (d[axis] < 0.0 ? 1 : 0)];
    });
}

}  // namespace

TEST(ViewerPanoramaFade, OpacityAndSplatModeByDistance)
{
    struct Case
    {
        float distance;
        float alpha;
        const char* splatMode;  // style 2 (true colour)
    };
    const Case cases[] = {
        {0.0f, 1.0f, "Billboards"},      {0.79f, 1.0f, "Billboards"},
        {0.8f, 1.0f, "Billboards Blend"}, {0.9f, 0.5f, "Billboards Blend"},
        {0.99f, 0.05f, "Billboards Blend"},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(AppViewerWidget::panoramaAlpha(c.distance), c.alpha, 1e-5f) << c.distance;
        EXPECT_EQ(AppViewerWidget::splatDrawModeName(2, c.distance), c.splatMode) << c.distance;
    }
    // The divisor is just below 0.2: the panorama is not quite transparent at distance 1.
    EXPECT_GT(AppViewerWidget::panoramaAlpha(0.99999f), -1e-5f);
}

TEST_F(ViewerPanorama, InsideFadingAndOutside)
{
    ViewerScene scene;
    CloudObject* cloud = scene.addCloud();
    DrawableSplatData* data = cloud->create_splat_data();
    ToolsTest::make_partitioned_grid_cloud(data->points, 40, 0.05f, true);
    testing::internal::CaptureStdout();
    data->update_color_table();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(scene.show());
    testing::internal::CaptureStdout();
    ASSERT_TRUE(data->render_object()->uploadGL(nullptr));
    testing::internal::GetCapturedStdout();
    scene.objects.m_showCoordinateSystem = false;

    PanoramaImage pano;
    viewerPanoramaSixColours(pano);
    scene.widget->makeCurrent();
    auto panorama = std::make_shared<PanoramaImageRenderObject>();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(panorama->upload(pano, GL_RGB));
    testing::internal::GetCapturedStdout();
    const Vec3d centre(0.0, 0.0, 3.0);
    panorama->m_pose = Matrix4x4::translation(centre);
    scene.objects.mp_currentPanorama = panorama;
    scene.viewer->setViewMode(2);

    // In the panorama looking along -z (side NZ, cyan) the panorama covers the splats.
    scene.lookAt(centre, Vec3d(0.0, 0.0, 0.0));
    QImage image = scene.grab();
    const QPoint mid(image.width() / 2, image.height() / 2);
    EXPECT_TRUE(viewerPanoramaNear(image.pixelColor(mid), QColor(0, 255, 255), 12)) << image.pixelColor(mid).name().toStdString();
    EXPECT_TRUE(viewerPanoramaNear(image.pixelColor(2, 2), QColor(0, 255, 255), 12));

    // 0.9 from its centre the panorama is half transparent over the scene.
    scene.lookAt(centre + Vec3d(0.9, 0.0, 0.0), Vec3d(0.9, 0.0, 0.0));
    image = scene.grab();
    const QColor faded = image.pixelColor(mid);
    EXPECT_FALSE(viewerPanoramaNear(faded, QColor(0, 255, 255), 40)) << faded.name().toStdString();
    EXPECT_GT(faded.green(), 60);

    // From 1 on no panorama is drawn; without one nothing changes either.
    scene.lookAt(centre + Vec3d(0.0, 0.0, 1.5), Vec3d(0.0, 0.0, 0.0));
    const QImage outside = scene.grab();
    scene.objects.mp_currentPanorama.reset();
    scene.viewer->slotRedrawAll();
    const QImage without = scene.grab();
    EXPECT_EQ(outside.pixelColor(mid), without.pixelColor(mid));
    image.save(widgetTestOutputDir() + "/viewer_panorama_fading.png");
}
