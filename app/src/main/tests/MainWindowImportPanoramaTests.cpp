// A new project's panoramas through the real window: the reading job runs with the import's
// panorama renderer on its own OpenGL context, so a scan that brings no image gets a panorama
// converted from its grid (without a renderer it would get its pose only).
#include "MainWindowHarness.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/PanoramaLocationList.h"
#include "Image/PanoramaImage.h"
#include "Processing/PointCloudImport.h"
#include "Processing/ScanImport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Xol;
using namespace Xol::Testing;

TEST(MainWindowImportPanorama, ScansWithoutImagesGetPanoramasFromTheRenderingJob)
{
    ensureMainApp();
    QTemporaryDir dir;
    const QString scan = dir.filePath("hall.e57");
    ASSERT_TRUE(QFile::copy(XOL_TESTDATA_DIR "/e57/pdal_A_B.e57", scan));
    WindowBoxHooks hooks(dir.filePath("site.tmf"));
    MainWindowRun run;
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    QTest::qWait(350);  // past the start-file timer
    importIntoNewProject(window, {scan});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0; }, 120000));
    QTest::qWait(50);
    EXPECT_TRUE(hooks.errors.isEmpty()) << hooks.errors.join('\n').toStdString();
    ASSERT_EQ(importTasks().tasks.size(), 2u);

    CloudObject* cloud = activeProjectCloud(AppData::instance());
    ASSERT_NE(cloud, nullptr);
    ASSERT_EQ(cloud->locations.size(), 2);
    for (const PanoramaLocation& location : cloud->locations.locations) {
        const QString file = PanoramaLocationList::panorama_filename(location, AppData::instance().dataDirectory());
        PanoramaImage image;
        ASSERT_TRUE(image.load(file)) << file.toStdString();
        EXPECT_EQ(image.tile_size, 32);
        EXPECT_TRUE(QFileInfo::exists(PanoramaImage::gl_data_filename(file)));
    }
}
