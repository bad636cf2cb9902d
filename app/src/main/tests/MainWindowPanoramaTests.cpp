// Stepping into a scan position in the real main window: a project with a cloud and one scan
// location whose panorama has a colour per cube side; activating the location flies the
// camera into it, and the viewer then shows the panorama side it looks at.
#include "MainWindowHarness.h"
#include "TestProject.h"

#include "CloudObject/PanoramaLocationList.h"
#include "Image/PanoramaImage.h"
#include "Interaction/CameraController.h"
#include "Interaction/CameraModifierPositionTarget.h"
#include "RenderObjects/PanoramaRenderObjects.h"
#include "Widgets/AppViewerWidget.h"
#include "Widgets/QGLViewerWidget.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;
using namespace Xol::Testing;

namespace {

const QColor kScanPanoramaColors[6] = {QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(0, 0, 255),
                                       QColor(255, 255, 0), QColor(255, 0, 255), QColor(0, 255, 255)};

int scanPanoramaSide(const Vec3d& d)
{
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (std::abs(d[k]) > std::abs(d[axis]))
            axis = k;
    return 2 * axis + (d[axis] < 0.0 ? 1 : 0);
}

// The six-colour panorama of a location, with its DXT1 data, in the data folder.
bool scanPanoramaWrite(const QString& path)
{
    PanoramaImage pano;
    pano.set_tile_size(64, 0);
    pano.fill_color_from_directions(8, 0, [](const Vec3d& d) {
        const QColor c = kScanPanoramaColors[scanPanoramaSide(d)];
        return Vec3f(float(c.redF()), float(c.greenF()), float(c.blueF()));
    });
    return pano.save(path, "png") && pano.compress_dxt1(1) && pano.save_gl_data(path);
}

}  // namespace

TEST(MainWindowPanorama, ActivatingAScanPositionFliesIntoItsPanorama)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath("panorama.tmf");
    QString error;
    ASSERT_TRUE(makeGridTestProject(200, project, &error)) << error.toStdString();

    MainWindowRun run(project);
    ASSERT_TRUE(run.show());
    ASSERT_TRUE(run.waitForCloud());
    auto* cloud = dynamic_cast<CloudObject*>(AppData::instance().data_objects.active_cloud);
    ASSERT_NE(cloud, nullptr);

    // One scan location 1.5 above the middle of the grid, its panorama in the data folder.
    const Vec3d position(1.0, 1.0, 1.5);
    PanoramaLocation location;
    location.hash_id = QStringLiteral("PANO00001");
    location.pose = Matrix4x4::translation(position);
    cloud->locations.clear();
    cloud->locations.add(location);
    const QString folder = AppData::instance().dataDirectory() + QStringLiteral("/Panorama");
    ASSERT_TRUE(QDir().mkpath(folder));
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(scanPanoramaWrite(folder + QStringLiteral("/PANO00001.pano")));
    ::testing::internal::GetCapturedStdout();

    AppViewerWidget* viewer = run.window->appViewer();
    viewer->setViewMode(2);  // true colour: the panorama is shown
    CameraController* camera = run.window->cameraController();
    ASSERT_NE(camera, nullptr);

    ::testing::internal::CaptureStdout();
    run.window->slotUpdateActivePanorama(0, 0);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Loaded panorama image as dxt1: "), std::string::npos) << log;
    ASSERT_TRUE(camera->animator().inProgress());
    QVariantAnimation& flight = camera->animator().animation();
    flight.setCurrentTime(flight.duration());
    ASSERT_FALSE(camera->animator().inProgress());
    EXPECT_LT((camera->orbit().position() - position).norm(), 1e-6);

    viewer->slotRedrawAll();
    ::testing::internal::CaptureStdout();
    const QImage frame = run.window->glWidget()->grabFramebuffer();
    ::testing::internal::GetCapturedStdout();
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    frame.save(QStringLiteral(XOL_TEST_OUTPUT_DIR) + "/panorama_scan_position.png");

    const QColor expected = kScanPanoramaColors[scanPanoramaSide(camera->orbit().viewDirection())];
    const int cx = frame.width() / 2, cy = frame.height() / 2;
    for (const QPoint& p : {QPoint(cx, cy), QPoint(cx - 3, cy - 3), QPoint(cx + 3, cy + 3)}) {
        const QColor c = frame.pixelColor(p);
        EXPECT_NEAR(c.red(), expected.red(), 16) << p.x() << "," << p.y();
        EXPECT_NEAR(c.green(), expected.green(), 16) << p.x() << "," << p.y();
        EXPECT_NEAR(c.blue(), expected.blue(), 16) << p.x() << "," << p.y();
    }
}
