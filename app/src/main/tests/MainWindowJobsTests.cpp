// The main window's jobs and small helpers: the error boxes of failed jobs, plain and chained
// launches with the busy state, job threads that go away, the close that waits for jobs,
// snapshot names, polygon-list files, the side panel's width, the input block during camera
// flights, the Escape key, the restart and the stored settings.
#include "MainWindowHarness.h"

#include "Data/MeasurementsObject.h"
#include "Data/PolygonObject.h"
#include "Data/RenderObjectFactory.h"
#include "Data/ScenePointObject.h"
#include "Processing/Worker.h"
#include "Widgets/QGLViewerWidget.h"
#include "main/Startup.h"
#include "Utils/tests/LogLines.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Xol;
using namespace Xol::Testing;

namespace {

struct ErrorBoxRecorder
{
    ErrorBoxRecorder()
    {
        MainWindow::setErrorBoxHook([this](const QString& text, const QString& informative) {
            texts << text;
            informatives << informative;
        });
    }
    ~ErrorBoxRecorder() { MainWindow::setErrorBoxHook({}); }
    QStringList texts;
    QStringList informatives;
};

// A measurements entry with one highlighted, selected, disabled measurement.
MeasurementsObject* addMeasurements(const QString& hash_id)
{
    // Measurements draw nothing here when no viewer has registered their render objects.
    RenderObjectFactoryTable& table = RenderObjectFactoryTable::instance();
    if (!table.is_set(MeasurementEntry)) table.set(MeasurementEntry, [](void*) { return nullptr; });
    auto object = std::make_unique<MeasurementsObject>(hash_id);
    std::shared_ptr<MeasurementPointPoint> m;
    object->measurements.create_point_point(m);
    m->set_highlighted(true);
    m->set_selected(true);
    m->enabled = false;
    return static_cast<MeasurementsObject*>(AppData::instance().data_objects.add(std::move(object)));
}

struct ErrorCase
{
    int type;
    const char* text;  // "" when no box is due
    bool clearsProject;
    bool dropsObject;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << "type " << c.type; }

class WorkerErrorTable : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(WorkerErrorTable, BoxAndFollowUp)
{
    const ErrorCase& c = GetParam();
    MainWindowRun run;
    ErrorBoxRecorder boxes;
    addMeasurements("keepme001");
    // What a failed mesh or sketch job leaves behind is an entry made as every entry is made
    // (persistent); it goes all the same.
    addMeasurements("half00001");
    run.window->setWindowTitle("open project");

    run.window->slotWorkerError(WorkerError{c.type, "detail", "half00001"});

    if (*c.text) {
        ASSERT_EQ(boxes.texts, QStringList{c.text});
        EXPECT_EQ(boxes.informatives, QStringList{"detail"});
    } else {
        EXPECT_TRUE(boxes.texts.isEmpty());
    }
    DataObjects& objects = AppData::instance().data_objects;
    if (c.clearsProject) {
        EXPECT_EQ(objects.size(), 0);
        EXPECT_EQ(run.window->windowTitle(), applicationTitle());
    } else {
        EXPECT_EQ(run.window->windowTitle(), QString("open project"));
        EXPECT_EQ(objects.indexOf("keepme001") >= 0, true);
        EXPECT_EQ(objects.indexOf("half00001") >= 0, !c.dropsObject);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, WorkerErrorTable,
                         ::testing::Values(ErrorCase{0, "Reading point clouds failed", true, false},
                                           ErrorCase{1, "Merging point clouds failed", true, false},
                                           ErrorCase{2, "Computing regions failed", true, false},
                                           ErrorCase{3, "", false, false},
                                           ErrorCase{4, "Mesh generation failed", false, true},
                                           ErrorCase{5, "Sketch2D generation failed", false, true},
                                           ErrorCase{6, "", false, false},
                                           ErrorCase{-1, "", false, false}),
                         [](const auto& info) {
                             const int type = info.param.type;
                             return type < 0 ? std::string("Unknown") : "Type" + std::to_string(type);
                         });

// A job stopped on request: no box; its half-made entry goes, the project stays.
TEST(WorkerErrorTable, CancelledJobDropsItsObjectWithoutABox)
{
    MainWindowRun run;
    ErrorBoxRecorder boxes;
    addMeasurements("keepme001");
    addMeasurements("half00001");
    run.window->setWindowTitle("open project");
    WorkerError cancelled{4, "Cancelled", "half00001"};
    cancelled.cancelled = true;
    run.window->slotWorkerError(cancelled);
    EXPECT_TRUE(boxes.texts.isEmpty());
    DataObjects& objects = AppData::instance().data_objects;
    EXPECT_GE(objects.indexOf("keepme001"), 0);
    EXPECT_EQ(objects.indexOf("half00001"), -1);
    EXPECT_EQ(run.window->windowTitle(), QString("open project"));
}

TEST(WorkerErrorTable, MeshErrorNamingNoObjectOnlyShowsTheBox)
{
    MainWindowRun run;
    ErrorBoxRecorder boxes;
    addMeasurements("keepme001");
    run.window->slotWorkerError(WorkerError{4, "", "nosuchone"});
    run.window->slotWorkerError(WorkerError{5, "", ""});
    EXPECT_EQ(boxes.texts, (QStringList{"Mesh generation failed", "Sketch2D generation failed"}));
    EXPECT_EQ(AppData::instance().data_objects.size(), 1);
}

TEST(MainWindowJobs, TwentyFakeJobsLeaveNoThreadBehind)
{
    MainWindowRun run;
    std::vector<QPointer<QThread>> threads;
    for (int i = 0; i < 20; ++i)
        threads.emplace_back(run.window->launchJob([](Worker& w) { w.testProcess(); }, MainWindow::JobLaunch::Plain));
    EXPECT_TRUE(run.window->isBusy());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::all_of(threads.begin(), threads.end(), [](const auto& t) { return t.isNull(); }); }, 10000));
    EXPECT_EQ(run.window->runningJobs(), 0);
    EXPECT_FALSE(run.window->isBusy());
}

TEST(MainWindowJobs, PlainLaunchHidesTheOverlayWhenTheJobEndsEvenAfterAFailure)
{
    MainWindowRun run;
    ErrorBoxRecorder boxes;
    QPointer<QThread> thread =
        run.window->launchJob([](Worker& w) { w.readPointClouds(); }, MainWindow::JobLaunch::Plain);
    EXPECT_TRUE(run.window->isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 5000));
    QTest::qWait(20);
    EXPECT_FALSE(run.window->isBusy());
    EXPECT_EQ(boxes.texts, QStringList{"Reading point clouds failed"});
}

TEST(MainWindowJobs, ChainedStageKeepsTheOverlayUpUntilAnError)
{
    MainWindowRun run;
    ErrorBoxRecorder boxes;
    // A stage that ends without error or result: the overlay stays for the next stage.
    QPointer<QThread> thread =
        run.window->launchJob([](Worker& w) { w.testProcess(); }, MainWindow::JobLaunch::ChainedStage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 5000));
    QTest::qWait(20);
    EXPECT_TRUE(run.window->isBusy());

    // The processing stage fails: its error takes the overlay down and abandons the project.
    addMeasurements("keepme001");
    run.window->slotStartProcessProject();
    EXPECT_TRUE(run.window->isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.texts.isEmpty(); }, 5000));
    QTest::qWait(20);
    EXPECT_FALSE(run.window->isBusy());
    EXPECT_EQ(boxes.texts, QStringList{"Merging point clouds failed"});
    EXPECT_EQ(AppData::instance().data_objects.size(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.window->runningJobs() == 0; }, 5000));
}

TEST(MainWindowJobs, CloseAsksRunningJobsToStopAndWaitsForThem)
{
    MainWindowRun run;
    ASSERT_TRUE(run.show());
    QPointer<QThread> thread = run.window->launchJob(
        [](Worker& w) {
            while (!QThread::currentThread()->isInterruptionRequested()) QThread::msleep(2);
            w.testProcess();
        },
        MainWindow::JobLaunch::Plain);
    QTest::qWait(30);
    EXPECT_EQ(run.window->runningJobs(), 1);
    run.window->close();
    EXPECT_EQ(run.window->runningJobs(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 5000));
}

TEST(MainWindowHelpers, SnapshotNames)
{
    MainWindowRun run;
    MainWindow& w = *run.window;
    w.m_snapshot_info = {"/shots/view.png", 0};
    EXPECT_EQ(w.nextSnapshotFileName(), QString("/shots/view.00000.png"));
    EXPECT_EQ(w.nextSnapshotFileName(), QString("/shots/view.00001.png"));
    EXPECT_EQ(w.m_snapshot_info.number, 2);

    struct Case
    {
        const char* base;
        int number;
        const char* expected;
    };
    for (const Case& c : {Case{"/a/my.view.png", 0, "/a/my.00000.png"}, Case{"/a/view", 7, "/a/view.00007."},
                          Case{"/shots/view.png", 123456, "/shots/view.123456.png"}}) {
        w.m_snapshot_info = {c.base, c.number};
        EXPECT_EQ(w.nextSnapshotFileName(), QString(c.expected)) << c.base;
    }
}

TEST(MainWindowHelpers, PolygonListFile)
{
    QTemporaryDir dir;
    std::vector<PolygonObject> polygons(2);
    polygons[0].timestamp = 1000;
    polygons[1].timestamp = 2000;
    const QString path = dir.path() + "/polygons.poly";
    ASSERT_TRUE(MainWindow::open_save_file(polygons, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains('\n'));  // indented
    const QJsonArray list = QJsonDocument::fromJson(text).object().value("polygon_list").toArray();
    ASSERT_EQ(list.size(), 2);
    QJsonObject first;
    polygons[0].to_json(first);
    EXPECT_EQ(list[0].toObject(), first);

    LogLines errors(-2);
    EXPECT_FALSE(MainWindow::open_save_file(polygons, dir.path() + "/missing/polygons.poly"));
    EXPECT_TRUE(errors.has("Couldn't open save file."));
}

TEST(MainWindowHelpers, DataTreeWidthRule)
{
    for (auto [group, tree] : {std::pair{300, 184}, std::pair{301, 184}, std::pair{305, 187}, std::pair{0, 4}})
        EXPECT_EQ(dataTreeWidth(group), tree) << group;

    MainWindowRun run(QString(), QSize(1600, 900));
    run.window->mp_gb_modelling->setFixedWidth(300);
    ASSERT_TRUE(run.show());
    run.window->resize(1500, 900);
    QTest::qWait(20);
    EXPECT_EQ(run.window->mp_app_data_tree->minimumWidth(), 184);
    EXPECT_EQ(run.window->mp_app_data_tree->maximumWidth(), 184);
    EXPECT_EQ(run.window->mp_statusBar->maximumWidth(), run.window->width());
}

TEST(MainWindowHelpers, CameraFlightBlocksViewerInputButDoubleClicks)
{
    MainWindowRun run;
    MainWindow& w = *run.window;
    QWidget* viewer = w.glWidget();
    const QPointF p(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, p, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, p, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, p, p, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QKeyEvent keyUp(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QWheelEvent wheel(p, p, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    std::vector<QEvent*> blocked{&press, &release, &move, &key, &keyUp, &wheel};

    for (QEvent* e : blocked) EXPECT_FALSE(w.eventFilter(viewer, e)) << e->type();
    w.setCameraFlightRunning(true);
    for (QEvent* e : blocked) EXPECT_TRUE(w.eventFilter(viewer, e)) << e->type();
    EXPECT_FALSE(w.eventFilter(viewer, &dbl));
    EXPECT_FALSE(w.eventFilter(&w, &press));  // only the viewer's input is held back
    w.setCameraFlightRunning(false);
    EXPECT_FALSE(w.eventFilter(viewer, &press));
}

TEST(MainWindowKeys, EscapeGoesIdleAndClearsMarks)
{
    MainWindowRun run;
    MeasurementsObject* object = addMeasurements("measure01");
    RenderObjectFactoryTable& table = RenderObjectFactoryTable::instance();
    if (!table.is_set(ScenePointEntry)) table.set(ScenePointEntry, [](void*) { return nullptr; });
    auto* points = static_cast<ScenePointObject*>(
        AppData::instance().data_objects.add(std::make_unique<ScenePointObject>("points001")));
    ASSERT_EQ(AppData::instance().data_objects.active_scene_points, points);
    ScenePointPtr point;
    points->points.create_point(point);
    point->set_highlighted(true);
    point->set_selected(true);
    point->enabled = false;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    ::testing::internal::CaptureStdout();
    QCoreApplication::sendEvent(run.window.get(), &escape);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("MainWindow::keyPressEvent"), std::string::npos);
    const MeasurementPtr m = object->measurements.get_measurement(object->measurements.begin()->first);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->is_enabled());
    EXPECT_FALSE(m->is_highlighted());
    EXPECT_FALSE(m->is_selected());
    EXPECT_TRUE(point->is_enabled());
    EXPECT_FALSE(point->is_highlighted());
    EXPECT_FALSE(point->is_selected());
}

TEST(MainWindowKeys, F12ReloadsTheShadersAndTheViewerStillDraws)
{
    MainWindowRun run;
    ASSERT_TRUE(run.show());
    QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QCoreApplication::sendEvent(run.window.get(), &f12);
    QTest::qWait(30);
    const QImage image = run.window->glWidget()->grabFramebuffer();
    EXPECT_FALSE(image.isNull());
}

TEST(MainWindowLifecycle, RestartStartsTheProgramWithoutArgumentsThenCloses)
{
    struct Call
    {
        QString program;
        QStringList arguments;
    };
    for (bool started : {true, false}) {
        std::optional<Call> call;
        MainWindow::setDetachedLauncherHook([&](const QString& program, const QStringList& arguments) {
            call = Call{program, arguments};
            return started;
        });
        MainWindowRun run;
        ASSERT_TRUE(run.show());
        run.window->slotRestartApplication();
        MainWindow::setDetachedLauncherHook({});
        ASSERT_TRUE(call.has_value());
        EXPECT_EQ(call->program, QCoreApplication::applicationFilePath());
        EXPECT_TRUE(call->arguments.isEmpty());
        // A restart that could not start the new process keeps this one open.
        EXPECT_EQ(run.window->isVisible(), !started);
    }
}

TEST(MainWindowLifecycle, SettingsKeepRecentProjectsImportFolderAndMaximizedState)
{
    ensureMainApp();
    QTemporaryDir dir;
    const QString kept = dir.path() + "/kept.tmf";
    QFile(kept).open(QIODevice::WriteOnly);
    const QString gone = dir.path() + "/gone.tmf";
    {
        QSettings settings;
        settings.setValue("Tessarel/MainWindow/RecentProjectFiles", QStringList{gone, kept});
        settings.setValue("Tessarel/MainWindow/ImportDirectory", dir.path());
        settings.remove("Tessarel/MainWindow/WindowMaximized");
    }
    {
        MainWindow window;
        EXPECT_EQ(window.recentFiles().files, QStringList{kept});
        EXPECT_EQ(window.importDirectory(), dir.path());
        // The first run without a stored state opens maximized.
        EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
        window.setWindowState(Qt::WindowNoState);
        window.recentFiles().add_file(dir.path() + "/new.tmf");
        window.close();
    }
    QSettings settings;
    EXPECT_EQ(settings.value("Tessarel/MainWindow/RecentProjectFiles").toStringList(),
              (QStringList{dir.path() + "/new.tmf", kept}));
    EXPECT_EQ(settings.value("Tessarel/MainWindow/WindowMaximized").toBool(), false);
    settings.setValue("Tessarel/MainWindow/RecentProjectFiles", QStringList());
}

}  // namespace

namespace {

TEST(MainWindowLifecycle, ProgramIconIsAResource)
{
    ensureMainApp();
    const QIcon icon(QStringLiteral(":IconAppTessarel"));
    EXPECT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.pixmap(64, 64).isNull());
}

TEST(MainWindowLifecycle, RegistrationStartFileIsConsumedForTheImport)
{
    QTemporaryDir dir;
    const QString trf = dir.path() + "/site.trf";
    QFile(trf).open(QIODevice::WriteOnly);
    MainWindowRun run(trf);
    EXPECT_EQ(run.window->projectLoadOnStart(), trf);
    ::testing::internal::CaptureStderr();
    run.window->slotProcessStartupFile();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Trf: " + trf.toStdString()), std::string::npos);
    EXPECT_TRUE(run.window->projectLoadOnStart().isEmpty());
    EXPECT_TRUE(AppData::instance().projectFile().isEmpty());
}

}  // namespace
