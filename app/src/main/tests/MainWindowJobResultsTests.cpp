// The results of long jobs in the main window: a table of result codes delivered by scripted
// jobs, and a new project from a real scan that runs through reading, processing and planar
// regions back to an idle window, with a cleanup chosen on the import page and without.
#include "MainWindowHarness.h"

#include "CloudObject/CloudObject.h"
#include "Geometry/GLCamera.h"
#include "Interaction/SceneObserver.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/MeshObjects.h"
#include "Processing/PointCloudImport.h"
#include "OpenGL/MeshRenderObject.h"
#include "Processing/Worker.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/AppRenderObjects.h"
#include "Widgets/ImportWidget.h"
#include "Widgets/QIdControls.h"
#include "main/Startup.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

using namespace Xol;
using namespace Xol::Testing;

namespace {

struct JobResultsBoxes
{
    QStringList errors;
    explicit JobResultsBoxes(const QString& projectFile)
    {
        MainWindow::setErrorBoxHook([this](const QString& text, const QString&) { errors << text; });
        MainWindow::setSaveFileDialogHook(
            [projectFile](QWidget*, const QString&, const QString&, const QString&) { return projectFile; });
    }
    ~JobResultsBoxes()
    {
        MainWindow::setErrorBoxHook(nullptr);
        MainWindow::setSaveFileDialogHook(nullptr);
    }
};

bool jobResultsWriteFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// Drops the files onto the import page and presses its Ok.
void jobResultsImport(MainWindow& window, const QStringList& files)
{
    window.slotFileCreateProject();
    dropOntoImportPage(*window.importWidget(), files);
    window.importWidget()->slotOkClicked();
}

int jobResultsProjectionMode(MainWindow& window)
{
    const std::shared_ptr<GLCamera>& camera = window.sceneObserver()->camera();
    return camera ? camera->projection_mode() : -1;
}

const VSARegionGraph* jobResultsRegions()
{
    auto* cloud = dynamic_cast<CloudObject*>(AppData::instance().data_objects.active_cloud);
    DrawableSplatData* splat = cloud ? cloud->splat_data() : nullptr;
    return splat ? splat->region_graph() : nullptr;
}

struct JobResultCase
{
    const char* name;
    int result;
    int cleanup;              // 0 none chosen, 1 an existing file, 2 a file that is gone
    bool overlayStays;        // the chained stage's overlay is still up afterwards
    const char* errorBox;     // the box of the job the result started ("" none)
    bool titled;              // the window title names the new project
};

}  // namespace

// Each result arrives from a job started as an import stage (its overlay stays up until
// someone takes it down) in a window without a project cloud: the jobs that a result starts
// fail at once and show which job it was.
TEST(MainWindowJobResults, EachResultCodeLeadsToItsFollowUp)
{
    const JobResultCase cases[] = {
        {"import read, no cleanup", 0, 0, false, "", true},
        {"import read, cleanup chosen", 0, 1, false, "Merging point clouds failed", false},
        {"import read, chosen cleanup gone", 0, 2, false, "", true},
        {"processing done", 3, 0, false, "Computing regions failed", false},
        {"regions without a cloud", 4, 0, true, "", false},
        {"surface mesh without a mesh", 5, 0, true, "", false},
        {"height fields", 9, 0, true, "", false},
        {"unknown", 42, 0, true, "", false},
    };
    QTemporaryDir dir;
    const QString cleanupFile = dir.filePath("cleanup.json");
    ASSERT_TRUE(jobResultsWriteFile(cleanupFile, "{\"selections\": []}"));
    for (const JobResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        JobResultsBoxes boxes{QString()};
        MainWindowRun run;
        MainWindow& window = *run.window;
        window.recentFiles().add_file(dir.filePath("scripted.tmf"));
        importParameters().cleanupFile =
            c.cleanup == 0 ? QString() : (c.cleanup == 1 ? cleanupFile : dir.filePath("gone.json"));
        const QString titleBefore = window.windowTitle();
        const int code = c.result;
        QPointer<QThread> thread = window.launchJob([code](Worker& w) { w.finishWithResult(code); },
                                                    MainWindow::JobLaunch::ChainedStage);
        ASSERT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 5000));
        // A job the result started has ended too (with its error box).
        if (*c.errorBox) ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.errors.isEmpty(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0; }, 5000));
        QTest::qWait(20);
        EXPECT_EQ(boxes.errors, *c.errorBox ? QStringList{c.errorBox} : QStringList{});
        EXPECT_EQ(window.isBusy(), c.overlayStays);
        if (c.titled) {
            EXPECT_EQ(window.windowTitle(), applicationTitle() + " - scripted");
            EXPECT_EQ(jobResultsProjectionMode(window), 0);
        } else {
            EXPECT_EQ(window.windowTitle(), titleBefore);
        }
    }
    importParameters().cleanupFile.clear();
}

// The scan positions of the read cloud get one icon quad each at their floor point; a cloud
// without scan positions leaves the icons empty. The import ends as usual in both cases.
TEST(MainWindowJobResults, ImportReadingUploadsOneIconPerScanPosition)
{
    for (const int positions : {0, 2}) {
        SCOPED_TRACE(positions);
        JobResultsBoxes boxes{QString()};
        MainWindowRun run;
        MainWindow& window = *run.window;
        ASSERT_TRUE(run.show());
        importParameters().cleanupFile.clear();
        DataObjects& objects = AppData::instance().data_objects;
        std::unique_ptr<DataObject> created = objects.createObject(1);
        auto* cloud = dynamic_cast<CloudObject*>(created.get());
        ASSERT_NE(cloud, nullptr);
        cloud->create_splat_data();
        for (int k = 0; k < positions; ++k) {
            PanoramaLocation location;
            location.floor_position = Vec3d(k, 2.0 * k, -1.5);
            location.has_floor_position = true;
            cloud->locations.add(location);
        }
        const QString id = cloud->hash_id();
        objects.add(std::move(created));
        objects.setActiveDataObject(1, id, false);
        QPointer<QThread> thread =
            window.launchJob([](Worker& w) { w.finishWithResult(0); }, MainWindow::JobLaunch::ChainedStage);
        ASSERT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 5000));
        QTest::qWait(20);
        EXPECT_TRUE(boxes.errors.isEmpty());
        EXPECT_FALSE(window.isBusy());
        const std::shared_ptr<MeshRenderObject>& icons = window.renderObjects().mp_scanPosIcons;
        ASSERT_NE(icons, nullptr);
        // Four corners per scan position.
        EXPECT_EQ(icons->vertexCount(), std::uint64_t(4 * positions));
        EXPECT_EQ(icons->texture() != nullptr, positions > 0);
    }
}

// A surface mesh job appends its mesh on the job's thread; its result shows the mesh's row
// checked, saves the project with it and leaves the window idle.
TEST(MainWindowJobResults, SurfaceMeshResultSavesAndChecksTheNewMesh)
{
    QTemporaryDir dir;
    JobResultsBoxes boxes{QString()};
    MainWindowRun run;
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    const QString projectFile = dir.filePath("mesh.tmf");
    ASSERT_TRUE(AppData::instance().createProject(projectFile));
    Xol::registerObjectKinds();
    QString meshId;
    QPointer<QThread> thread = window.launchJob(
        [&meshId](Worker& w) {
            DataObjects& objects = AppData::instance().data_objects;
            std::unique_ptr<DataObject> created = objects.createObject(10);
            auto* mesh = dynamic_cast<MeshObject*>(created.get());
            TriMeshf& triangles = mesh->create_mesh_drawable()->mesh;
            const auto a = triangles.add_vertex(TriMeshf::Point(0.0f, 0.0f, 0.0f));
            const auto b = triangles.add_vertex(TriMeshf::Point(2.0f, 0.0f, 0.5f));
            const auto c = triangles.add_vertex(TriMeshf::Point(0.0f, 3.0f, 1.0f));
            triangles.add_face(a, b, c);
            meshId = mesh->hash_id();
            objects.add(std::move(created));
            w.finishWithResult(5);
        },
        MainWindow::JobLaunch::Plain);
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 5000));
    QTest::qWait(20);
    EXPECT_TRUE(boxes.errors.isEmpty());
    EXPECT_FALSE(window.isBusy());
    auto* mesh = dynamic_cast<MeshObject*>(AppData::instance().data_objects.last());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->hash_id(), meshId);
    Vec3d lo, hi;
    mesh->get_bounding_box(lo, hi);
    EXPECT_EQ(lo, Vec3d(0.0, 0.0, 0.0));
    EXPECT_EQ(hi, Vec3d(2.0, 3.0, 1.0));
    auto* row = dynamic_cast<AppDataTreeIdItem*>(mesh->tree_item);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->button(1), nullptr);
    EXPECT_TRUE(row->button(1)->isChecked());
    ASSERT_NE(mesh->drawable(), nullptr);
    EXPECT_EQ(window.renderObjects().mp_shownMesh, mesh->drawable()) << "the checked row shows the mesh";
    QFile saved(projectFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains(meshId.toUtf8()));
}

// A new project from a real scan: with a cleanup chosen on the import page the chain runs on
// its own from reading over processing to the planar regions; without, the read cloud is
// shown from above and processing started afterwards runs on to the regions as well.
TEST(MainWindowJobResults, NewProjectRunsThroughProcessingAndRegionsToIdle)
{
    ensureMainApp();
    QTemporaryDir dir;
    const QString scan = dir.filePath("cube.e57");
    ASSERT_TRUE(QFile::copy(XOL_TESTDATA_DIR "/e57/ColouredCubeFloat.e57", scan));
    const QString cleanupFile = dir.filePath("cleanup.json");
    ASSERT_TRUE(jobResultsWriteFile(cleanupFile, "{\"selections\": []}"));

    for (const bool withCleanup : {true, false}) {
        SCOPED_TRACE(withCleanup ? "cleanup chosen" : "processing started afterwards");
        const QString project = dir.filePath(withCleanup ? "chained.tmf" : "started.tmf");
        JobResultsBoxes boxes(project);
        MainWindowRun run;
        MainWindow& window = *run.window;
        ASSERT_TRUE(run.show());
        jobResultsImport(window, {scan});
        ASSERT_EQ(window.runningJobs(), 1);
        EXPECT_TRUE(window.isBusy());
        // The page's cleanup choice, as a registration project's cleanup would set it; the
        // reading job looks at it only when it has finished.
        if (withCleanup) importParameters().cleanupFile = cleanupFile;

        if (!withCleanup) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isBusy(); }, 60000));
            ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0; }, 5000));
            EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('\n').toStdString();
            // Read and shown from above for cropping; nothing processed yet.
            ASSERT_NE(AppData::instance().data_objects.active_cloud, nullptr);
            EXPECT_EQ(jobResultsRegions(), nullptr);
            EXPECT_EQ(jobResultsProjectionMode(window), 0);
            EXPECT_EQ(window.windowTitle(), applicationTitle() + " - started");
            window.slotStartProcessProject();
            EXPECT_TRUE(window.isBusy());
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isBusy() || !boxes.errors.isEmpty(); }, 240000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0; }, 10000));
        QTest::qWait(50);
        EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('\n').toStdString();

        // Regions computed and shown in perspective with the frame's axes; the window idles.
        const VSARegionGraph* regions = jobResultsRegions();
        EXPECT_NE(regions, nullptr);
        EXPECT_FALSE(window.isBusy());
        EXPECT_EQ(jobResultsProjectionMode(window), 1);
        EXPECT_NE(window.renderObjects().mp_coordLines, nullptr);
        EXPECT_EQ(window.windowTitle(), applicationTitle() + (withCleanup ? " - chained" : " - started"));
        EXPECT_EQ(window.recentFiles().most_recent(), project);
        EXPECT_TRUE(QFileInfo(project).isFile());
        QDir().mkpath(XOL_TEST_OUTPUT_DIR);
        EXPECT_TRUE(window.grab().save(QString(XOL_TEST_OUTPUT_DIR "/mainwindow_regions_%1.png")
                                           .arg(withCleanup ? "chained" : "started")));
        importParameters().cleanupFile.clear();
    }
}
