// The desktop program end to end: the real main window on a project made from a real scan,
// the start-file and project-loading rules, the start-up rules, the camera framing and a run
// of the program itself.
#include "MainWindowHarness.h"
#include "TestProject.h"
#include "Widgets/tests/ViewerImageChecks.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/DataObjects.h"
#include "Geometry/GLCamera.h"
#include "Interaction/SceneObserver.h"
#include "RenderObjects/RenderObjectCollections.h"
#include "Utils/ColorConversion.h"
#include "Utils/ColorPalette.h"
#include "Widgets/GetStartedWidget.h"
#include "Widgets/QGLViewerWidget.h"
#include "main/Startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <vector>

#include <gtest/gtest.h>

#ifndef XOL_TEST_OUTPUT_DIR
#define XOL_TEST_OUTPUT_DIR "test-output"
#endif

using namespace Xol;
using namespace Xol::Testing;

namespace {

// The pump scan as a project, made once per test run.
const QString& pumpProject()
{
    static QTemporaryDir dir;
    static QString file;
    if (file.isEmpty()) {
        QString error;
        const QString path = dir.path() + "/pump.tmf";
        ::testing::internal::CaptureStdout();
        const bool made = makeTestProject(XOL_TESTDATA_DIR "/e57/pumpAVisualReferenceImage.e57", path, &error);
        ::testing::internal::GetCapturedStdout();
        if (made) file = path;
        else ADD_FAILURE() << error.toStdString();
    }
    return file;
}

struct BoxRecorder
{
    BoxRecorder()
    {
        MainWindow::setWarningBoxHook([this](QWidget*, const QString& title, const QString&) { titles << title; });
    }
    ~BoxRecorder() { MainWindow::setWarningBoxHook({}); }
    QStringList titles;
};

}  // namespace

TEST(MainWindowEndToEnd, StartFileShowsTheCloudFramed)
{
    ensureMainApp();
    const QString project = pumpProject();
    ASSERT_FALSE(project.isEmpty());
    MainWindowRun run(project);
    EXPECT_EQ(run.window->projectLoadOnStart(), project);
    ASSERT_TRUE(run.show());
    ASSERT_TRUE(run.waitForCloud());
    hideReferenceFrame(*run.window);
    QTest::qWait(100);
    EXPECT_EQ(run.window->windowTitle(), QString("Tessarel - Modeler v4.2.0 - pump"));
    EXPECT_EQ(run.window->recentFiles().most_recent(), project);

    const QImage image = run.window->glWidget()->grabFramebuffer();
    expectSceneScreenshot(image, XOL_TEST_OUTPUT_DIR, "mainwindow_pump_start_file.png", 0.25);
}

TEST(MainWindowEndToEnd, CorruptProjectIsRefusedAndTheWindowCleared)
{
    ensureMainApp();
    QTemporaryDir dir;
    const QString corrupt = dir.path() + "/broken.tmf";
    {
        QFile file(corrupt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{ this is not a project");
    }
    MainWindowRun run;
    ASSERT_TRUE(run.show());
    BoxRecorder boxes;
    ASSERT_TRUE(run.window->load_project(pumpProject()));
    EXPECT_NE(AppData::instance().data_objects.active_cloud, nullptr);
    EXPECT_FALSE(run.window->load_project(corrupt));
    EXPECT_EQ(boxes.titles, QStringList{"Error loading project"});
    EXPECT_EQ(AppData::instance().data_objects.active_cloud, nullptr);
    EXPECT_TRUE(AppData::instance().projectFile().isEmpty());
    EXPECT_EQ(run.window->windowTitle(), applicationTitle());
    // The empty window stays without the get-started page; the overlay is gone, its gauge on.
    EXPECT_FALSE(run.window->getStartedWidget()->isVisible());
    EXPECT_FALSE(run.window->progressOverlay()->isVisible());
    EXPECT_TRUE(run.window->progressOverlay()->memoryIndicatorVisible());
}

// The project a save cut short between the cloud's point file (4,000 points) and its region
// graph (3,000) left: the window opens it with every point and a warning that says why the
// graph was set aside.
TEST(MainWindowEndToEnd, ATornCloudSaveOpensWithEveryPointAndAWarning)
{
    ensureMainApp();
    QTemporaryDir dir;
    const QString source = XOL_TESTDATA_DIR "/damaged/torn-cloud-save";
    for (const QString& sub : {QString(), QStringLiteral("/site.tmf.data")}) {
        ASSERT_TRUE(QDir().mkpath(dir.path() + sub));
        for (const QFileInfo& info : QDir(source + sub).entryInfoList(QDir::Files)) {
            const QString to = dir.path() + sub + "/" + info.fileName();
            ASSERT_TRUE(QFile::copy(info.filePath(), to));
            QFile(to).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
    QStringList warnings;
    MainWindow::setWarningBoxHook(
        [&warnings](QWidget*, const QString& title, const QString& text) { warnings << title + "\n" + text; });
    MainWindowRun run;
    ASSERT_TRUE(run.show());
    ASSERT_TRUE(run.window->load_project(dir.path() + "/site.tmf"));
    MainWindow::setWarningBoxHook({});
    auto* cloud = dynamic_cast<CloudObject*>(AppData::instance().data_objects.active_cloud);
    ASSERT_NE(cloud, nullptr);
    ASSERT_NE(cloud->splat_data(), nullptr);
    EXPECT_EQ(cloud->splat_data()->points.size(), 4000u);
    ASSERT_EQ(warnings.size(), 1) << warnings.join("\n").toStdString();
    EXPECT_TRUE(warnings[0].startsWith("Some data of the project was set aside")) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains("its regions hold 3000 of the 4000 points")) << warnings[0].toStdString();
}

TEST(MainWindowEndToEnd, CloseSavesTheProject)
{
    ensureMainApp();
    QTemporaryDir dir;
    const QString copy = dir.path() + "/pump.tmf";
    QString error;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(makeTestProject(XOL_TESTDATA_DIR "/e57/pumpAVisualReferenceImage.e57", copy, &error));
    ::testing::internal::GetCapturedStdout();
    MainWindowRun run;
    ASSERT_TRUE(run.show());
    ASSERT_TRUE(run.window->load_project(copy));
    const QDateTime before = QFileInfo(copy).lastModified();
    QTest::qWait(20);
    run.window->close();
    EXPECT_GT(QFileInfo(copy).lastModified(), before);
    EXPECT_TRUE(AppData::instance().projectFile().isEmpty());
}

TEST(MainWindowEndToEnd, RecentMenuListsProjectsAndClears)
{
    ensureMainApp();
    MainWindowRun run;
    run.window->slotClearLoadRecent();
    EXPECT_FALSE(run.window->mp_menuFileLoadRecent->isEnabled());
    EXPECT_TRUE(run.window->mp_menuFileLoadRecent->actions().isEmpty());
    run.window->recentFiles().add_file("/tmp/a.tmf");
    run.window->recentFiles().add_file("/tmp/b.tmf");
    const auto actions = run.window->mp_menuFileLoadRecent->actions();
    ASSERT_EQ(actions.size(), 4);   // two projects, separator, "Clear List"
    EXPECT_EQ(actions[0]->text(), QString("/tmp/b.tmf"));
    EXPECT_EQ(actions[3]->text(), QString("Clear List"));
    EXPECT_TRUE(run.window->mp_menuFileLoadRecent->isEnabled());
    actions[3]->trigger();
    EXPECT_FALSE(run.window->mp_menuFileLoadRecent->isEnabled());
    EXPECT_TRUE(run.window->recentFiles().files.isEmpty());
}

TEST(MainWindowFraming, RadiusAndCameraPlacement)
{
    ensureMainApp();
    MainWindowRun run;
    struct Case { Vec3f min, max; double angle; double radius; };
    const Case cases[] = {
        {{0, 0, 0}, {0.1f, 0.1f, 0.1f}, 40.0, 1.0},        // small scenes keep radius 1
        {{-9, 0, 0}, {9, 0, 0}, 0.0, 10.0},                  // 18 / 1.8
        {{1, 2, 3}, {1 + 3.6f, 2, 3}, 40.0, 2.0},
    };
    for (const Case& c : cases) {
        run.window->frameScene(c.min, c.max, c.angle);
        EXPECT_NEAR(run.window->sceneObserver()->m_sceneRadius, c.radius, 1e-5);
    }
}

TEST(StartupRules, WindowSizeForScreen)
{
    struct Case { QSize screen, size; };
    for (const Case& c : {Case{{2560, 1440}, {1920, 1080}}, Case{{3840, 2160}, {1920, 1080}},
                          Case{{2560, 1439}, {1920, 1079}}, Case{{1920, 1080}, {1440, 810}},
                          Case{{1280, 1024}, {960, 768}}})
        EXPECT_EQ(startWindowSize(c.screen), c.size) << c.screen.width() << "x" << c.screen.height();
}

TEST(StartupRules, OpenGLVersionCheck)
{
    EXPECT_FALSE(openGLVersionTooLow(3, 3));
    EXPECT_FALSE(openGLVersionTooLow(4, 0));
    EXPECT_TRUE(openGLVersionTooLow(3, 2));
    EXPECT_TRUE(openGLVersionTooLow(2, 1));
    EXPECT_TRUE(openGLVersionWarningText(3, 2).startsWith("Current OpenGL version: 3.2 should be >= 3.3\n\n"));
}

TEST(StartupRules, StartFilesAndProjectNames)
{
    QTemporaryDir dir;
    for (const char* name : {"a.tmf", "b.trf", "c.TMF", "d.TRF", "e.e57"}) {
        QFile file(dir.path() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString d = dir.path();
    EXPECT_EQ(verifiedStartFile(d + "/a.tmf"), d + "/a.tmf");
    EXPECT_EQ(verifiedStartFile(d + "/b.trf"), d + "/b.trf");
    EXPECT_EQ(verifiedStartFile(d + "/c.TMF"), QString());      // letter case matters
    EXPECT_EQ(verifiedStartFile(d + "/d.TRF"), QString());
    EXPECT_EQ(verifiedStartFile(d + "/e.e57"), QString());
    EXPECT_EQ(verifiedStartFile(d + "/missing.tmf"), QString());
    EXPECT_EQ(verifiedStartFile(QString()), QString());

    EXPECT_EQ(normalizeProjectFileName(d + "/site.dat"), d + "/site.tmf");
    EXPECT_EQ(normalizeProjectFileName(d + "/site"), d + "/site.tmf");
    EXPECT_EQ(normalizeProjectFileName(d + "/site.v2.tmf"), d + "/site.v2.tmf");
}

TEST(StartupRules, UnknownStartFileIsDropped)
{
    ensureMainApp();
    QTemporaryDir dir;
    MainWindowRun run;
    run.window->setProjectLoadOnStart(dir.path() + "/upper.TMF");
    EXPECT_TRUE(run.window->projectLoadOnStart().isEmpty());
    run.window->slotProcessStartupFile();
    EXPECT_TRUE(AppData::instance().projectFile().isEmpty());
}

// Every kind of entry a project can hold gets its creator from the one registration the
// program's entry and the real-window tests share, and each creator makes its own kind.
TEST(StartupRules, EveryEntryKindIsRegistered)
{
    std::vector<int> kinds;
    for (int type = 0; type <= 32; ++type)
        if (data_object_type_info(type)) kinds.push_back(type);
    ASSERT_EQ(kinds.size(), 10u);
    for (int type : kinds) DataObjects::register_creator(type, nullptr);
    registerObjectKinds();
    // Drawable entries make their render sets as the window's viewer does.
    registerRenderObjectFactories();
    for (int type : kinds) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(DataObjects::has_creator(type));
        const std::unique_ptr<DataObject> made = AppData::instance().data_objects.createObject(type);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->type(), type);
    }
}

namespace {

// Starts the program on a project with settings of its own, without the variables named in
// `unset`; true once it logged the load.
bool startProgram(QProcess& process, const QString& project, QByteArray& output, const QStringList& unset = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : unset) env.remove(name);
    const QString home = isolateUserFolders();
    env.insert("XDG_CONFIG_HOME", home + "/child-config");
    env.insert("XDG_DATA_HOME", home + "/child-data");
    if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "xcb");
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(XOL_TESSAREL_EXE, {project});
    if (!process.waitForStarted(5000)) return false;
    return QTest::qWaitFor(
        [&] {
            process.waitForReadyRead(50);
            output += process.readAll();
            return output.contains("Tmf: ") && output.contains("load_project: ");
        },
        20000);
}

void stopProgram(QProcess& process)
{
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

}  // namespace

// Started as from a desktop without a runtime folder: Qt's warning about it reaches standard
// error as a line of the log, as every other message, never in Qt's raw form.
TEST(ProgramRun, QtWarningsFromTheFirstCallOnGoThroughTheLog)
{
    const QString project = pumpProject();
    ASSERT_FALSE(project.isEmpty());
    QProcess process;
    QByteArray output;
    EXPECT_TRUE(startProgram(process, project, output, {QStringLiteral("XDG_RUNTIME_DIR")})) << output.toStdString();
    stopProgram(process);
    output += process.readAll();
    const QRegularExpression logLine(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \()"));
    int warnings = 0;
    for (const QString& line : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String("XDG_RUNTIME_DIR"))) continue;
        ++warnings;
        EXPECT_TRUE(logLine.match(line).hasMatch()) << "raw: " << line.toStdString();
    }
    EXPECT_GE(warnings, 1) << output.toStdString();
}

TEST(ProgramRun, OpensTheStartFileAndStaysUp)
{
    const QString project = pumpProject();
    ASSERT_FALSE(project.isEmpty());
    QProcess process;
    QByteArray output;
    EXPECT_TRUE(startProgram(process, project, output)) << output.toStdString();
    QTest::qWait(500);
    EXPECT_EQ(process.state(), QProcess::Running) << output.toStdString();
    stopProgram(process);
}

// Started on Qt's offscreen platform, where the 3-D viewer cannot be shown: without GLX and a
// display no OpenGL context can be made; with them a context can, but the platform cannot
// compose an OpenGL widget into a window. Either way the program says why on its standard error
// and ends with an error code, without crashing in its first window.
TEST(ProgramRun, WithoutAViewerItSaysWhyAndEndsCleanly)
{
    struct Case
    {
        const char* name;
        bool display;  // GLX on the test's display
        const char* message;
    };
    const std::vector<Case> cases{
        {"no context", false, "No OpenGL context can be created on the platform \"offscreen\""},
        {"no OpenGL widgets", true, "The platform \"offscreen\" cannot show OpenGL widgets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (c.display && !env.contains("DISPLAY")) continue;  // no display to make a context on
        const QString home = isolateUserFolders();
        env.insert("XDG_CONFIG_HOME", home + "/child-config");
        env.insert("XDG_DATA_HOME", home + "/child-data");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (!c.display) {
            env.insert("QT_QPA_OFFSCREEN_NO_GLX", "1");
            env.remove("DISPLAY");
            env.remove("WAYLAND_DISPLAY");
        }
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(XOL_TESSAREL_EXE, {});
        ASSERT_TRUE(process.waitForStarted(5000));
        if (!process.waitForFinished(60000)) {
            stopProgram(process);
            ADD_FAILURE() << "the program did not end";
            continue;
        }
        const QByteArray errors = process.readAllStandardError();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << errors.toStdString();
        EXPECT_EQ(process.exitCode(), 1) << errors.toStdString();
        EXPECT_TRUE(errors.contains(c.message)) << errors.toStdString();
    }
}

TEST(ProgramRun, ProjectOpenInAnotherInstanceIsRefused)
{
    ensureMainApp();
    const QString project = pumpProject();
    ASSERT_FALSE(project.isEmpty());
    QProcess process;
    QByteArray output;
    ASSERT_TRUE(startProgram(process, project, output)) << output.toStdString();
    QTest::qWait(2 * InstanceRegistry::beat_interval_ms);

    MainWindowRun run;
    ASSERT_TRUE(run.show());
    BoxRecorder boxes;
    EXPECT_FALSE(run.window->load_project(project));
    EXPECT_EQ(boxes.titles, QStringList{"The project is currently in use"});
    EXPECT_TRUE(AppData::instance().projectFile().isEmpty());
    stopProgram(process);

    // Once the other instance is gone (its entry no longer live) the project opens.
    QTest::qWait(int(InstanceRegistry::live_ms) + 200);
    EXPECT_TRUE(run.window->load_project(project));
    EXPECT_EQ(boxes.titles.size(), 1);
}
