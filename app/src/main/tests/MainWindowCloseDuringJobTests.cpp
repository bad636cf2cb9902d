// Closing the real main window while a job runs: a project made by the real import, each job
// started from its own menu entry, tool button and panel, held at its first step once its new
// entry is in the project, then the window closed. The close stops the job and waits for it
// before it saves: the project opens again without the stopped job's entry, with nothing of it
// left in the data folder, and with the cloud and every other entry as they were.
#include "MainWindowHarness.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/DataObjects.h"
#include "Data/SurfaceElementObject.h"
#include "Interaction/SketchCutPlanePickers.h"
#include "Processing/Worker.h"
#include "Widgets/ProcessingPanels.h"

#include "ui_OverlayMeshGeneration.h"
#include "ui_OverlayOrthoPhoto.h"

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace Xol;
using namespace Xol::Testing;

namespace {

constexpr int kCloseWaitMs = 120000;

// The pump scan imported once through the import page: read, processed, regions, saved.
struct CloseImportedProject
{
    QTemporaryDir dir;
    QString projectFile;
    QString error;
};

CloseImportedProject& closeImportedProject()
{
    static CloseImportedProject* imported = [] {
        auto* p = new CloseImportedProject;
        const QString folder = p->dir.filePath("project");
        QDir().mkpath(folder);
        const QString scan = p->dir.filePath("pump.e57");
        QFile::copy(XOL_TESTDATA_DIR "/e57/pumpAVisualReferenceImage.e57", scan);
        p->projectFile = folder + "/pump.tmf";
        if (!importProject({scan}, p->projectFile, &p->error) && p->error.isEmpty()) p->error = "the import failed";
        return p;
    }();
    return *imported;
}

// The project's entries as hash id and type, in order.
std::vector<std::pair<QString, int>> closeEntries()
{
    std::vector<std::pair<QString, int>> entries;
    const DataObjects& objects = AppData::instance().data_objects;
    for (int i = 0; i < objects.size(); ++i) entries.emplace_back(objects.at(i)->hash_id(), objects.at(i)->type());
    return entries;
}

// The names of the files under a folder that contain the text.
QStringList closeFilesNaming(const QString& folder, const QString& text)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName().contains(text)) names << path;
    }
    return names;
}

size_t closeCloudPoints()
{
    auto* cloud = dynamic_cast<CloudObject*>(AppData::instance().data_objects.active_cloud);
    DrawableSplatData* splats = cloud ? cloud->get_splat_data() : nullptr;
    return splats ? splats->points.size() : 0;
}

size_t closeSurfaceElements()
{
    auto* surfaces = dynamic_cast<SurfaceElementObject*>(AppData::instance().data_objects.active_surfaces);
    return surfaces ? surfaces->elements.size() : 0;
}

// Holds every job at the first step where it asks whether to stop, until its stop is
// requested (or a minute has passed); the jobs' later steps go on at once.
struct CloseJobHold
{
    std::atomic<bool> held{false};
    CloseJobHold()
    {
        setJobStepHook([this](const JobCancel& cancel) {
            if (held.exchange(true)) return;
            const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!cancel.requested() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
    }
    ~CloseJobHold() { setJobStepHook(nullptr); }
};

QAbstractButton* closeButton(MainWindow& window, const char* name)
{
    return window.findChild<QAbstractButton*>(QString::fromLatin1(name));
}

// The point-projection tool from its tool-bar button, its plane laid through the middle of the
// cloud and its two offsets accepted, which brings up its panel; the panel's mode chosen, Ok.
void closeStartProjection(MainWindow& window, int mode)
{
    QAbstractButton* button = closeButton(window, "mp_b_compute_sketch_from_pointcloud");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, 5000));
    QTest::mouseClick(button, Qt::LeftButton);
    CutPlanePickerPointProjection* tool = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (tool = qobject_cast<CutPlanePickerPointProjection*>(window.currentTool())) != nullptr; }, 10000));
    Vec3d lo, hi;
    AppData::instance().data_objects.active_cloud->get_bounding_box(lo, hi);
    tool->slotAddConstructionConstraint(0.5 * (lo + hi), Vec3d(0, 0, 1));
    const double half = 0.25 * (hi[2] - lo[2]);
    for (double offset : {-half, half})
        ASSERT_TRUE(QMetaObject::invokeMethod(tool, "slotOffsetValueAccepted", Qt::DirectConnection, Q_ARG(double, offset)));
    DialogOrthoPhoto* panel = window.orthoPhotoPanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isVisible(); }, 5000)) << "the tool's two planes bring up the panel";
    panel->form().mp_cb_mode->setCurrentIndex(mode);
    QTest::mouseClick(panel->form().mp_b_ok, Qt::LeftButton);
}

struct CloseCase
{
    const char* name;
    bool needsSurface;  // the job works on a surface model
    int entryType;      // the kind of entry the job adds
    std::function<void(MainWindow&)> start;
};

const std::vector<CloseCase>& closeCases()
{
    static const std::vector<CloseCase> cases = {
        {"dense surface mesh", false, MeshObjectType,
         [](MainWindow& window) {
             window.mp_actionGenerateSurfaceMesh->trigger();
             DialogMeshGeneration* panel = window.meshGenerationPanel();
             ASSERT_TRUE(panel->isVisible());
             QTest::mouseClick(panel->form().mp_b_ok, Qt::LeftButton);
         }},
        {"coloured mesh", true, TexturedMeshObjectType,
         [](MainWindow& window) {
             ASSERT_TRUE(QTest::qWaitFor([&] { return window.mp_actionGenerateColoredSurfaces->isEnabled(); }, 5000));
             window.mp_actionGenerateColoredSurfaces->trigger();
         }},
        {"error mesh", true, TexturedMeshObjectType,
         [](MainWindow& window) {
             QAbstractButton* button = closeButton(window, "mp_b_color_code_error");
             ASSERT_NE(button, nullptr);
             ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, 5000));
             QTest::mouseClick(button, Qt::LeftButton);
             DialogErrorMeshComputation* panel = window.errorMeshPanel();
             ASSERT_TRUE(panel->isVisible());
             QTest::mouseClick(panel->computeButton(), Qt::LeftButton);
         }},
        {"ortho photo", false, Sketch2DObjectType, [](MainWindow& window) { closeStartProjection(window, 0); }},
        {"projected points", false, Sketch2DObjectType, [](MainWindow& window) { closeStartProjection(window, 1); }},
        {"traced lines", false, Sketch2DObjectType, [](MainWindow& window) { closeStartProjection(window, 2); }},
    };
    return cases;
}

class MainWindowCloseDuringJob : public testing::TestWithParam<size_t>
{
};

TEST_P(MainWindowCloseDuringJob, TheStoppedJobAddsNothingAndTheRestOfTheProjectIsWhole)
{
    ensureMainApp();
    const CloseCase& c = closeCases()[GetParam()];
    SCOPED_TRACE(c.name);
    const CloseImportedProject& imported = closeImportedProject();
    ASSERT_TRUE(imported.error.isEmpty()) << imported.error.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(copyFolder(QFileInfo(imported.projectFile).absolutePath(), dir.path()));
    const QString projectFile = dir.filePath(QFileInfo(imported.projectFile).fileName());
    // The reconstruction's temporary files go to a folder of the test's own.
    QTemporaryDir temp;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toUtf8());
    WindowBoxHooks boxes(projectFile);
    QStringList warnings;
    MainWindow::setWarningBoxHook([&](QWidget*, const QString& title, const QString& text) { warnings << title + ": " + text; });

    std::vector<std::pair<QString, int>> before;
    size_t points = 0, elements = 0;
    QString jobEntry;
    {
        MainWindowRun run(projectFile);
        MainWindow& window = *run.window;
        ASSERT_TRUE(run.show());
        ASSERT_TRUE(run.waitForCloud());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0 && !window.isBusy(); }, kCloseWaitMs));
        if (c.needsSurface) {
            Vec3d lo, hi;
            window.slotAddNewSurface(squareOverActiveCloud(lo, hi));
            ASSERT_EQ(closeSurfaceElements(), 1u);
            ASSERT_TRUE(window.slotSaveProject());
        }
        before = closeEntries();
        points = closeCloudPoints();
        elements = closeSurfaceElements();
        ASSERT_GT(points, 0u);

        CloseJobHold hold;
        c.start(window);
        if (HasFatalFailure()) return;
        // The job is held once its entry is in the project.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return hold.held.load() && AppData::instance().data_objects.size() == int(before.size()) + 1; },
            kCloseWaitMs))
            << "held " << hold.held.load() << ", errors: " << boxes.errors.join('\n').toStdString();
        DataObject* entry = AppData::instance().data_objects.last();
        ASSERT_EQ(entry->type(), c.entryType);
        jobEntry = entry->hash_id();
        ASSERT_EQ(window.runningJobs(), 1);

        window.close();
        EXPECT_EQ(window.runningJobs(), 0) << "the close waits for the job";
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('\n').toStdString();
    EXPECT_TRUE(closeFilesNaming(dir.path(), jobEntry).isEmpty()) << closeFilesNaming(dir.path(), jobEntry).join(", ").toStdString();
    QFile project(projectFile);
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    EXPECT_FALSE(project.readAll().contains(jobEntry.toUtf8())) << "the saved project lists the stopped job's entry";
    project.close();

    // Opened again: the entries of before, the whole cloud and surface model.
    {
        MainWindowRun run(projectFile);
        ASSERT_TRUE(run.show());
        ASSERT_TRUE(run.waitForCloud());
        EXPECT_EQ(closeEntries(), before);
        EXPECT_EQ(closeCloudPoints(), points);
        EXPECT_EQ(closeSurfaceElements(), elements);
    }
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('\n').toStdString();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    MainWindow::setWarningBoxHook(nullptr);
    if (oldTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
}

// Closed right after the ortho photo's Ok, before the job's thread started (a job that draws
// starts from a timer): the close starts it, the job ends at once without an entry, and the close
// does not wait for a thread that never runs.
TEST(MainWindowCloseBeforeJobStart, TheJobThatNeverRanAddsNothing)
{
    ensureMainApp();
    const CloseImportedProject& imported = closeImportedProject();
    ASSERT_TRUE(imported.error.isEmpty()) << imported.error.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(copyFolder(QFileInfo(imported.projectFile).absolutePath(), dir.path()));
    const QString projectFile = dir.filePath(QFileInfo(imported.projectFile).fileName());
    WindowBoxHooks boxes(projectFile);
    std::vector<std::pair<QString, int>> before;
    {
        MainWindowRun run(projectFile);
        MainWindow& window = *run.window;
        ASSERT_TRUE(run.show());
        ASSERT_TRUE(run.waitForCloud());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0 && !window.isBusy(); }, kCloseWaitMs));
        before = closeEntries();
        CloseJobHold hold;
        closeStartProjection(window, 0);
        if (HasFatalFailure()) return;
        ASSERT_EQ(window.runningJobs(), 1);
        ASSERT_FALSE(hold.held.load()) << "the job ran before the close";
        window.close();
        EXPECT_EQ(window.runningJobs(), 0);
        EXPECT_FALSE(hold.held.load()) << "the job asked to stop before it started did its work";
        EXPECT_EQ(closeEntries().size(), 0u) << "the close clears the project";
    }
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('\n').toStdString();
    {
        MainWindowRun run(projectFile);
        ASSERT_TRUE(run.show());
        ASSERT_TRUE(run.waitForCloud());
        EXPECT_EQ(closeEntries(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryJobKind, MainWindowCloseDuringJob, testing::Range(size_t(0), closeCases().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             std::string name = closeCases()[info.param].name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

}  // namespace
