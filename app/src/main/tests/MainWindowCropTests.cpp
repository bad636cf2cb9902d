// The crop between reading and processing, in the real window under Xvfb: after reading a
// scan the crop tool is current and the viewer shows its preview instead of the cloud; a
// square outlined over the middle of the cloud leaves splat pixels only inside its outline;
// Accept processes the project with the crop, so the project cloud holds only points inside
// the prism, and the window goes idle without the preview.
#include "main/MainWindow.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Geometry/Polygon2D.h"
#include "Geometry/ViewState.h"
#include "Interaction/DataCrop.h"
#include "Interaction/ObjectSelection.h"
#include "Interaction/SceneObserver.h"
#include "PointCloud/VSARegionGraph.h"
#include "Utils/Logger.h"
#include "OpenGL/SplatRenderObject.h"
#include "Processing/PointCloudImport.h"
#include "Widgets/AppRenderObjects.h"
#include "Widgets/ImportWidget.h"
#include "Widgets/QGLViewerWidget.h"

#include "MainWindowHarness.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Viewport fractions of a scene point.
Vec2f crop_run_fraction(const ViewState& vs, const Vec3f& p)
{
    const Vec3f ndc = vs.m_viewProjection.transform_point(p);
    return Vec2f((ndc[0] + 1.0f) * 0.5f, (1.0f - ndc[1]) * 0.5f);
}

bool crop_run_same(QRgb c, QRgb background)  // same colour within 8 levels
{
    return std::abs(qRed(c) - qRed(background)) <= 8 && std::abs(qGreen(c) - qGreen(background)) <= 8 &&
           std::abs(qBlue(c) - qBlue(background)) <= 8;
}

}  // namespace

TEST(MainWindowCrop, AnOutlinedCropIsPreviewedAndProcessedAlone)
{
    ensureMainApp();
    QTemporaryDir dir;
    const QString scan = dir.filePath("cube.e57");
    ASSERT_TRUE(QFile::copy(XOL_TESTDATA_DIR "/e57/ColouredCubeFloat.e57", scan));
    const QString project = dir.filePath("cropped.tmf");
    WindowBoxHooks hooks(project);
    MainWindowRun run;
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    importIntoNewProject(window, {scan});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isBusy(); }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0; }, 5000));
    ASSERT_TRUE(hooks.errors.isEmpty()) << hooks.errors.join('\n').toStdString();

    // Read: the crop tool is current over the thumbnail cloud, the preview stands in for it.
    auto* crop = qobject_cast<DataCrop*>(window.currentTool());
    ASSERT_NE(crop, nullptr);
    ASSERT_NE(window.renderObjects().mp_extraSplats, nullptr);
    EXPECT_FALSE(window.renderObjects().m_showCloud);
    // The preview starts as the whole thumbnail of the scans read.
    const size_t thumbnailSize = crop->preview().size();
    ASSERT_GT(thumbnailSize, 0u);
    Vec3d lo, hi;
    ASSERT_TRUE(crop->preview().compute_bbox(lo, hi));
    window.glWidget()->grabFramebuffer();  // a frame fills the view state
    const ViewState& vs = *window.sceneObserver()->viewState();

    // A square over one corner of the cloud (two walls, floor and ceiling in it), outlined
    // with four presses and closed.
    const Vec3d size = hi - lo;
    const double x0 = lo[0] - 0.1 * size[0], x1 = lo[0] + 0.6 * size[0];
    const double y0 = lo[1] - 0.1 * size[1], y1 = lo[1] + 0.6 * size[1];
    for (const Vec3d& c : {Vec3d(x0, y0, lo[2]), Vec3d(x1, y0, lo[2]), Vec3d(x1, y1, lo[2]), Vec3d(x0, y1, lo[2])}) {
        const Vec2f f = crop_run_fraction(vs, Vec3f(c));
        crop->mouseMove(f[0], f[1]);
        crop->mousePress();
    }
    ASSERT_EQ(crop->polygon().size(), 4u);
    ASSERT_TRUE(QMetaObject::invokeMethod(crop, "slotEndPolygon"));
    ASSERT_TRUE(crop->cropped());
    ASSERT_GT(crop->preview().size(), 0u);
    ASSERT_LT(crop->preview().size(), thumbnailSize);
    Polygon2D outline;
    for (const Vec3f& v : crop->polygon().points) outline.add_point(Vec2f(v[0], v[1]));

    // No splat pixel outside the outline (with a two-pixel band for splat size and edges).
    // The preview's pixels: those that change when the preview is left out of the frame.
    AppRenderObjects& objects = const_cast<AppRenderObjects&>(window.renderObjects());
    window.sceneObserver()->invalidatePose();
    const QImage frame = window.glWidget()->grabFramebuffer();
    const std::shared_ptr<SplatRenderObject> previewSplats = objects.mp_extraSplats;
    objects.mp_extraSplats.reset();
    window.sceneObserver()->invalidatePose();
    const QImage without = window.glWidget()->grabFramebuffer();
    objects.mp_extraSplats = previewSplats;
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    EXPECT_TRUE(frame.save(XOL_TEST_OUTPUT_DIR "/mainwindow_crop_preview.png"));
    Polygon2D screenOutline;
    for (const Vec3f& v : crop->polygon().points) {
        const Vec2f f = crop_run_fraction(vs, v);
        screenOutline.add_point(Vec2f(f[0] * float(frame.width()), f[1] * float(frame.height())));
    }
    Polygon2D screenTop;
    for (int i = 0; i < int(crop->polygon().size()); ++i) {
        const Vec2f f = crop_run_fraction(vs, crop->vertex(i, 1));
        screenTop.add_point(Vec2f(f[0] * float(frame.width()), f[1] * float(frame.height())));
    }
    int inside = 0, outside = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            if (crop_run_same(frame.pixel(x, y), without.pixel(x, y))) continue;
            const Vec2f p(float(x) + 0.5f, float(y) + 0.5f);
            bool near = screenOutline.contains_point(p) || screenTop.contains_point(p) ||
                        std::abs(screenOutline.signed_distance(p)) <= 2.0 || std::abs(screenTop.signed_distance(p)) <= 2.0;
            (near ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 0) << "the preview draws";
    EXPECT_EQ(outside, 0) << "splat pixels outside the crop outline";

    // Accept: processing runs with the crop, and only the prism's points reach the project.
    ASSERT_TRUE(QMetaObject::invokeMethod(crop, "slotCropAccept"));
    EXPECT_NE(importParameters().cropSelection, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isBusy() || !hooks.errors.isEmpty(); }, 240000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0; }, 10000));
    QTest::qWait(50);
    EXPECT_TRUE(hooks.errors.isEmpty()) << hooks.errors.join('\n').toStdString();
    auto* processed = dynamic_cast<CloudObject*>(AppData::instance().data_objects.active_cloud);
    ASSERT_NE(processed, nullptr);
    const PointData& points = processed->get_splat_data()->points;
    ASSERT_GT(points.size(), 0u);
    size_t beyond = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3f& p = (*points.points())[i];
        if (!outline.contains_point(Vec2f(p[0], p[1])) && std::abs(outline.signed_distance(Vec2f(p[0], p[1]))) > 1e-4)
            ++beyond;
    }
    EXPECT_EQ(beyond, 0u) << "points outside the crop prism in the project cloud";
    EXPECT_NE(qobject_cast<ObjectSelection*>(window.currentTool()), nullptr) << "idle";
    EXPECT_EQ(window.renderObjects().mp_extraSplats, nullptr);
    EXPECT_TRUE(window.renderObjects().m_showCloud);
    importParameters().cropSelection.reset();
}

// Small scans far apart in space: the terrain scan (a thousand points over 3.4 x 4.6 km, 850
// km from its scanner's origin), fifteen points without colours over 1.2 km, and two scans of
// the same four points (one scanner 1000 km from the origin; the processed cloud holds each
// position once). Read, each shows in the crop view (a space partition of larger cells stands
// in for a grid too large); Accept processes it into a project cloud without planes that keeps
// all its points instead of an error that closes the project, and the 3-D view draws them;
// the project is saved, first in the recent files before the one listed already, and opens
// again without a message.
TEST(MainWindowCrop, FarApartSparseCloudsAreShownAndProcessedWithoutPlanes)
{
    ensureMainApp();
    struct Case
    {
        const char* file;
        size_t points;  // distinct positions
    };
    const Case cases[] = {
        {"pdal_1.2-with-color.ptx", 1065},
        {"pdal_no-color.ptx", 15},
        {"pdal_multiple-and-transform.ptx", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir dir;
        const QString scan = dir.filePath(c.file);
        ASSERT_TRUE(QFile::copy(QStringLiteral(XOL_TESTDATA_DIR "/ptx/") + c.file, scan));
        const QString earlier = dir.filePath("earlier.tmf");
        {
            QFile f(earlier);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("{}");
        }
        const QString project = dir.filePath("far.tmf");
        WindowBoxHooks hooks(project);
        QStringList warnings;
        MainWindow::setWarningBoxHook(
            [&](QWidget*, const QString& title, const QString& text) { warnings << title + "\n" + text; });
        std::mutex logMutex;
        QStringList errorLines;
        const int logId = Logging::add_callback(
            [&](const Logging::Message& m) {
                if (m.level != -2) return;
                std::lock_guard<std::mutex> lock(logMutex);
                errorLines << QString::fromStdString(m.text);
            },
            0);
        struct Unhook
        {
            int id;
            ~Unhook()
            {
                Logging::remove_callback(id);
                MainWindow::setWarningBoxHook([](QWidget*, const QString&, const QString&) {});
            }
        } unhook{logId};
        MainWindowRun run;
        MainWindow& window = *run.window;
        ASSERT_TRUE(run.show());
        window.recentFiles().set_files({earlier});
        importIntoNewProject(window, {scan});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isBusy() || !hooks.errors.isEmpty(); }, 60000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0; }, 5000));
        ASSERT_TRUE(hooks.errors.isEmpty()) << hooks.errors.join('\n').toStdString();

        // The crop view draws the preview of the points.
        auto* crop = qobject_cast<DataCrop*>(window.currentTool());
        ASSERT_NE(crop, nullptr);
        EXPECT_GE(crop->preview().size(), c.points);  // the points and their top view
        AppRenderObjects& objects = const_cast<AppRenderObjects&>(window.renderObjects());
        ASSERT_NE(objects.mp_extraSplats, nullptr);
        window.sceneObserver()->invalidatePose();
        const QImage frame = window.glWidget()->grabFramebuffer();
        const std::shared_ptr<SplatRenderObject> previewSplats = objects.mp_extraSplats;
        objects.mp_extraSplats.reset();
        window.sceneObserver()->invalidatePose();
        const QImage without = window.glWidget()->grabFramebuffer();
        objects.mp_extraSplats = previewSplats;
        QDir().mkpath(XOL_TEST_OUTPUT_DIR);
        EXPECT_TRUE(frame.save(QStringLiteral(XOL_TEST_OUTPUT_DIR "/mainwindow_crop_far_apart_%1.png").arg(c.points)));
        int drawn = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) drawn += !crop_run_same(frame.pixel(x, y), without.pixel(x, y));
        EXPECT_GT(drawn, 0) << "the crop view shows no point";

        // Accept: processed without planes, all points kept, the window idle on the project.
        ASSERT_TRUE(QMetaObject::invokeMethod(crop, "slotCropAccept"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isBusy() || !hooks.errors.isEmpty(); }, 240000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0; }, 10000));
        QTest::qWait(50);
        EXPECT_TRUE(hooks.errors.isEmpty()) << hooks.errors.join('\n').toStdString();
        auto* processed = dynamic_cast<CloudObject*>(AppData::instance().data_objects.active_cloud);
        ASSERT_NE(processed, nullptr);
        ASSERT_NE(processed->get_splat_data(), nullptr);
        EXPECT_EQ(processed->get_splat_data()->points.size(), c.points);
        ASSERT_NE(processed->get_splat_data()->region_graph(), nullptr);
        EXPECT_TRUE(processed->get_splat_data()->region_graph()->nodes.empty());
        EXPECT_NE(qobject_cast<ObjectSelection*>(window.currentTool()), nullptr) << "idle";
        EXPECT_TRUE(QFileInfo(project).isFile());
        EXPECT_EQ(window.recentFiles().files, (QStringList{project, earlier}));

        // The 3-D view of the project draws the cloud's points, though each is far smaller
        // than a pixel: the frame differs from the one without the cloud (the scan positions
        // stay in both) in a pixel per point or so.
        hideReferenceFrame(window);
        window.sceneObserver()->invalidatePose();
        const QImage cloudFrame = window.glWidget()->grabFramebuffer();
        objects.m_showCloud = false;
        window.sceneObserver()->invalidatePose();
        const QImage noCloud = window.glWidget()->grabFramebuffer();
        objects.m_showCloud = true;
        window.sceneObserver()->invalidatePose();
        EXPECT_TRUE(cloudFrame.save(
            QStringLiteral(XOL_TEST_OUTPUT_DIR "/mainwindow_far_apart_project_%1.png").arg(c.points)));
        int cloudPixels = 0;
        for (int y = 0; y < cloudFrame.height(); ++y)
            for (int x = 0; x < cloudFrame.width(); ++x)
                cloudPixels += !crop_run_same(cloudFrame.pixel(x, y), noCloud.pixel(x, y));
        // Points far apart each draw a pixel of their own; some lie beyond the view's edges or
        // share a pixel, the most a quarter of them.
        EXPECT_GE(cloudPixels, int(c.points / 4)) << "the 3-D view of the project shows (almost) no point";

        // The project opens again with its cloud.
        EXPECT_TRUE(window.load_project(project));
        auto* reopened = dynamic_cast<CloudObject*>(AppData::instance().data_objects.active_cloud);
        ASSERT_NE(reopened, nullptr);
        ASSERT_NE(reopened->get_splat_data(), nullptr);
        EXPECT_EQ(reopened->get_splat_data()->points.size(), c.points);
        EXPECT_EQ(window.recentFiles().files, (QStringList{project, earlier}));
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        std::lock_guard<std::mutex> lock(logMutex);
        EXPECT_TRUE(errorLines.isEmpty()) << errorLines.join('\n').toStdString();
    }
}
