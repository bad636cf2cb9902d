// The 3-D viewer in the real main window on a project made by the real import: the scan
// positions' icons after loading, the N key's flight into the nearest scan, the whole window on
// a 1366 x 768 screen, and a run from start over loading to closing that logs no error and one
// line per message.
#include "MainWindowHarness.h"
#include "TestProject.h"

#include "CloudObject/PanoramaLocationList.h"
#include "Processing/ScanImport.h"
#include "Interaction/CameraController.h"
#include "Interaction/CameraModifierPositionTarget.h"
#include "Interaction/MeshPickingObject.h"
#include "OpenGL/MeshRenderObject.h"
#include "Utils/Logger.h"
#include "RenderObjects/PrimitiveRenderers.h"
#include "Geometry/ViewState.h"
#include "Widgets/AppRenderObjects.h"
#include "Widgets/AppViewerWidget.h"
#include "Widgets/HudWidget.h"
#include "Widgets/QGLViewerWidget.h"
#include "Widgets/QIdControls.h"
#include "Widgets/ViewCubePanel.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QRegularExpression>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>

#ifndef XOL_TEST_OUTPUT_DIR
#define XOL_TEST_OUTPUT_DIR "test-output"
#endif

using namespace Xol;
using namespace Xol::Testing;

namespace {

// One project of two scans for the tests of this file, imported once: a cube around its scanner
// at the origin, and a small square whose scanner stands at (4, 5, 6).
QString viewerTestProject()
{
    static QTemporaryDir dir;
    static const QString project = [] {
        const QString cube = dir.filePath("cube.e57");
        const QString square = dir.filePath("square.e57");
        const QString file = dir.filePath("hall.tmf");
        if (!QFile::copy(XOL_TESTDATA_DIR "/e57/ColouredCubeFloat.e57", cube) ||
            !QFile::copy(XOL_TESTDATA_DIR "/e57/translationWithoutRotation.e57", square))
            return QString();
        QString error;
        if (!importProject({cube, square}, file, &error)) {
            ADD_FAILURE() << "import failed: " << error.toStdString();
            return QString();
        }
        return file;
    }();
    return project;
}

// Waits until the start file's project shows its scan-position icons.
bool waitForIcons(MainWindow& window)
{
    return QTest::qWaitFor([&] { return window.renderObjects().mp_scanPosIcons->vertexCount() > 0; }, 20000);
}

// The shared project in a shown window, once its scan-position icons are built; null (after a
// recorded failure) when it cannot be opened.
std::unique_ptr<MainWindowRun> showViewerTestProject()
{
    const QString project = viewerTestProject();
    if (project.isEmpty()) return nullptr;
    auto run = std::make_unique<MainWindowRun>(project);
    if (!run->show() || !waitForIcons(*run->window)) {
        ADD_FAILURE() << "the project did not open with its icons";
        return nullptr;
    }
    return run;
}

// The widget's rectangle in the window's coordinates.
QRect rectInWindow(const QWidget* widget, const QWidget* window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

}  // namespace

TEST(MainWindowViewer, LoadedProjectShowsItsScanPositionIconsAndNFliesIntoTheNearest)
{
    const std::unique_ptr<MainWindowRun> run = showViewerTestProject();
    ASSERT_NE(run, nullptr);
    MainWindow& window = *run->window;
    auto* cloud = activeProjectCloud(AppData::instance());
    ASSERT_NE(cloud, nullptr);
    ASSERT_EQ(cloud->locations.size(), 2);

    // Four corners per scan position, textured with the scanner icon.
    const std::shared_ptr<MeshRenderObject>& icons = window.renderObjects().mp_scanPosIcons;
    EXPECT_EQ(icons->vertexCount(), 8u);
    ASSERT_NE(icons->texture(), nullptr);
    EXPECT_NE(icons->texture()->name(), 0u);
    const QImage image = screenIconImage(QStringLiteral(":IconScanner"));
    EXPECT_EQ(image.size(), QSize(512, 512));
    EXPECT_GT(qAlpha(image.pixel(256, 256)), 0) << "the icon resource is drawn";

    // A short right click on the icon of the cube's scanner (the middle of the view) flies into
    // that scan.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.appViewer()->pickBufferUpdateCount() > 0; }, 5000));
    QTest::qWait(400);  // the pick buffer of the framed scene
    // The icon picker knows the quads: a click on an icon decodes its scan.
    const ObjectPrimitiveColorPicking& picker = *(*window.appViewer()->pickers())[2];
    ASSERT_EQ(picker.objects().size(), 1u);
    const auto quads = std::dynamic_pointer_cast<MeshPickingObject>(picker.objects().begin()->second);
    ASSERT_NE(quads, nullptr);
    EXPECT_EQ(quads->count(), 4);
    EXPECT_EQ(picker.objects().begin()->first, icons->m_pickId);

    QGLViewerWidget* gl = window.glWidget();
    const int nearIndex = cloud->locations.locations[0].position().norm() < cloud->locations.locations[1].position().norm() ? 0 : 1;
    const Vec3d nearScanner = cloud->locations.locations[std::size_t(nearIndex)].position();
    const Vec3d farScanner = cloud->locations.locations[std::size_t(1 - nearIndex)].position();
    const ViewState& view = window.sceneObserver()->m_viewState;
    const Vec3f ndc = view.m_viewProjection.transform_point(Vec3f(nearScanner));
    const QPoint pixel(int((ndc[0] + 1.0f) * 0.5f * float(gl->width())), int((1.0f - ndc[1]) * 0.5f * float(gl->height())));
    ASSERT_TRUE(gl->rect().contains(pixel)) << "the scanner is in view";
    CameraController* camera = window.cameraController();
    QTest::mousePress(gl, Qt::RightButton, Qt::NoModifier, pixel);
    QTest::mouseRelease(gl, Qt::RightButton, Qt::NoModifier, pixel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera->animator().inProgress(); }, 2000)) << "a flight started";
    QVariantAnimation& iconFlight = camera->animator().animation();
    iconFlight.setCurrentTime(iconFlight.duration());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !camera->animator().inProgress(); }, 2000));
    EXPECT_LT((camera->orbit().position() - nearScanner).norm(), 1e-6);

    // N flies into the scan position nearest to the eye: from above the far scanner, that one.
    camera->orbit().flyToPose(farScanner + Vec3d(0, -2, 1), farScanner, Vec3d(0, 2, -1).normalized(), Vec3d(1, 0, 0),
                              *window.sceneObserver()->camera());
    if (camera->animator().inProgress()) {
        QVariantAnimation& move = camera->animator().animation();
        move.setCurrentTime(move.duration());
    }
    const Vec3d eye = camera->orbit().position();
    const int nearest = cloud->locations.closest_location(eye, nullptr);
    ASSERT_EQ(nearest, 1 - nearIndex);
    EXPECT_EQ(window.mp_actionViewFlyToNearestScanPos->shortcut(), QKeySequence(Qt::Key_N));
    window.activateWindow();
    QTest::qWaitForWindowActive(&window);
    QTest::keyClick(&window, Qt::Key_N);
    ASSERT_TRUE(camera->animator().inProgress());
    QVariantAnimation& flight = camera->animator().animation();
    flight.setCurrentTime(flight.duration());
    ASSERT_FALSE(camera->animator().inProgress());
    EXPECT_LT((camera->orbit().position() - cloud->locations.locations[std::size_t(nearest)].position()).norm(), 1e-6);
}

// Opened from its file, a project draws the ground grid and the coordinate axes of its reference
// frame while View > Show Coordinate System is checked, and again after File > Open of the same
// project in the same window: the frame's pixels are those that change when the action is
// unchecked.
TEST(MainWindowViewer, OpenedProjectDrawsItsGroundGridAndAxes)
{
    const std::unique_ptr<MainWindowRun> run = showViewerTestProject();
    ASSERT_NE(run, nullptr);
    MainWindow& window = *run->window;
    const auto framePixels = [&] {
        QAction* show = window.mp_actionViewShowCoordSystem;
        EXPECT_TRUE(show->isChecked());
        window.sceneObserver()->invalidatePose();
        const QImage with = window.glWidget()->grabFramebuffer();
        show->setChecked(false);
        window.sceneObserver()->invalidatePose();
        const QImage without = window.glWidget()->grabFramebuffer();
        show->setChecked(true);
        int changed = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) changed += with.pixel(x, y) != without.pixel(x, y);
        return changed;
    };
    for (const char* when : {"opened at start", "opened again"}) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(window.showCoordSystem());
        ASSERT_NE(window.renderObjects().mp_coordPlane, nullptr);
        EXPECT_GT(window.renderObjects().mp_coordPlane->triangleCount(), 0);
        EXPECT_GT(framePixels(), 200) << "no ground grid or axes drawn";
        ASSERT_TRUE(window.load_project(viewerTestProject()));
        ASSERT_TRUE(waitForIcons(window));
        QTest::qWait(50);
    }
}

// On a 1366 x 768 screen the tool bar (every tool button), the data tree, the viewer with its
// view cube and the HUD lie inside the window.
TEST(MainWindowViewer, WholeWindowFitsA1366By768Screen)
{
    const QString project = viewerTestProject();
    ASSERT_FALSE(project.isEmpty());
    MainWindowRun run(project, QSize(1366, 768));
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    ASSERT_TRUE(waitForIcons(window));
    QTest::qWait(300);

    EXPECT_LE(window.minimumSizeHint().width(), 1366);
    EXPECT_LE(window.minimumSizeHint().height(), 768);
    EXPECT_EQ(window.size(), QSize(1366, 768));
    const QRect frame = window.rect();
    const QList<QIdPushButtonImage*> buttons = window.mp_widget_toolbox->findChildren<QIdPushButtonImage*>();
    EXPECT_EQ(buttons.size(), 12);
    for (const QIdPushButtonImage* button : buttons) {
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
        EXPECT_TRUE(frame.contains(rectInWindow(button, &window))) << button->objectName().toStdString();
        EXPECT_FALSE(button->visibleRegion().isEmpty()) << button->objectName().toStdString() << " is scrolled away";
    }
    for (const QWidget* widget : {static_cast<QWidget*>(window.mp_app_data_tree), static_cast<QWidget*>(window.glWidget()),
                                  static_cast<QWidget*>(window.hud())}) {
        EXPECT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        EXPECT_TRUE(frame.contains(rectInWindow(widget, &window))) << widget->objectName().toStdString();
    }
    // The viewer keeps room for the cube in its lower right corner.
    const ViewCubePanel& cube = *window.appViewer()->viewCube();
    EXPECT_TRUE(cube.isEnabled());
    EXPECT_GT(cube.panelHeight(), 0);
    EXPECT_LE(cube.panelWidth(), window.glWidget()->width() / 2);
    EXPECT_LE(cube.panelHeight(), window.glWidget()->height() / 2);

    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    EXPECT_TRUE(window.grab().save(XOL_TEST_OUTPUT_DIR "/mainwindow_1366x768.png"));
}

// An empty start at the sizes of common screens: from the first frame on the tool box fits its
// buttons without a sideways scroll bar; a window too narrow for its narrowest buttons scrolls.
TEST(MainWindowViewer, TheToolBoxScrollsOnlyWhereItsNarrowestButtonsDoNotFit)
{
    for (const QSize size : {QSize(1366, 768), QSize(1280, 720), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        MainWindowRun run(QString(), size);
        MainWindow& window = *run.window;
        auto* area = window.findChild<QScrollArea*>(QStringLiteral("mp_scroll_toolbox"));
        ASSERT_NE(area, nullptr);
        bool barSeen = false;
        window.show();
        // Every frame up to the settled layout, the first one included.
        for (QElapsedTimer clock; !clock.isValid() || clock.elapsed() < 500;) {
            if (!clock.isValid()) clock.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            barSeen = barSeen || (window.isVisible() && area->horizontalScrollBar()->isVisible());
        }
        EXPECT_FALSE(barSeen);
        EXPECT_EQ(area->height(), window.mp_widget_toolbox->sizeHint().height());
    }
    MainWindowRun narrow(QString(), QSize(1366, 768));
    ASSERT_TRUE(narrow.show());
    auto* area = narrow.window->findChild<QScrollArea*>(QStringLiteral("mp_scroll_toolbox"));
    ASSERT_NE(area, nullptr);
    const int needed = narrow.window->mp_widget_toolbox->minimumSizeHint().width();
    narrow.window->setMinimumWidth(0);
    narrow.window->resize(std::max(300, needed / 2), 768);
    QTest::qWait(100);
    if (narrow.window->width() < needed) EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
}

// Start, load and close in the test's own process: every message the logger takes is one line,
// and none is an error.
TEST(MainWindowViewer, StartLoadAndCloseLogNoErrorAndOneLinePerMessage)
{
    const QString project = viewerTestProject();
    ASSERT_FALSE(project.isEmpty());
    std::mutex mutex;
    std::vector<Logging::Message> messages;
    const int id = Logging::add_callback(
        [&](const Logging::Message& m) {
            std::lock_guard<std::mutex> lock(mutex);
            messages.push_back(m);
        },
        0);
    {
        MainWindowRun run(project);
        ASSERT_TRUE(run.show());
        ASSERT_TRUE(waitForIcons(*run.window));
        QTest::qWait(300);
        run.window->close();
        QTest::qWait(50);
    }
    Logging::remove_callback(id);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_FALSE(messages.empty());
    for (const Logging::Message& m : messages) {
        EXPECT_GT(m.level, -2) << m.file << ":" << m.line << " " << m.text;
        EXPECT_EQ(m.text.find('\n'), std::string::npos) << m.file << ":" << m.line << " " << m.text;
    }
}

// The program itself, started on the project: nothing on standard output, and every line of
// its standard error and of its log file is one message of the logger, none an error.
TEST(ProgramRun, CleanStartAndLoadWriteOnlyLoggerLinesWithoutErrors)
{
    const QString project = viewerTestProject();
    ASSERT_FALSE(project.isEmpty());
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.remove("XOL_LOG_ECHO_STDOUT");
    if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "xcb");
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(XOL_TESSAREL_EXE, {project});
    ASSERT_TRUE(process.waitForStarted(5000));
    QByteArray out, err;
    const bool loaded = QTest::qWaitFor(
        [&] {
            process.waitForReadyRead(50);
            out += process.readAllStandardOutput();
            err += process.readAllStandardError();
            return err.contains("Scene radius");
        },
        60000);
    QTest::qWait(1500);
    out += process.readAllStandardOutput();
    err += process.readAllStandardError();
    EXPECT_EQ(process.state(), QProcess::Running) << err.toStdString();
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
    out += process.readAllStandardOutput();
    err += process.readAllStandardError();
    ASSERT_TRUE(loaded) << err.toStdString();

    EXPECT_EQ(out.toStdString(), "");
    // "yyyy-mm-dd hh:mm:ss.mmm (uptime) [thread] file:line LEVEL| message"
    const QRegularExpression line(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\(.*\\) \\[.*\\] .*\\| .*$"));
    const auto check = [&](const QByteArray& text, const char* where) {
        for (const QByteArray& l : text.split('\n')) {
            if (l.isEmpty()) continue;
            const QString s = QString::fromUtf8(l);
            EXPECT_TRUE(line.match(s).hasMatch()) << where << ": " << s.toStdString();
            EXPECT_FALSE(s.contains(QStringLiteral(" ERR| "))) << where << ": " << s.toStdString();
        }
        EXPECT_FALSE(text.contains("\n\n")) << where;
    };
    check(err, "standard error");
    QDirIterator logs(home.path() + "/data", {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(logs.hasNext()) << "the run's log file";
    QFile file(logs.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray logText = file.readAll();
    EXPECT_TRUE(logText.contains("load_project: "));
    check(logText, "log file");
}

// Who receives the viewer's input in the real window: plain moves reach the camera with their
// modifiers (Shift switches its rotation mode), right drags turn it and middle drags pan it, a
// left drag is the tool's alone; releasing the right or middle button refreshes the pick buffer
// at once; the plain wheel moves the camera, Control with it the splat size, Alt with it the
// tool's radius.
TEST(MainWindowViewer, InputReachesToolCameraAndSplatsAsRouted)
{
    const std::unique_ptr<MainWindowRun> run = showViewerTestProject();
    ASSERT_NE(run, nullptr);
    MainWindow& window = *run->window;
    QGLViewerWidget* gl = window.glWidget();
    AppViewerWidget* viewer = window.appViewer();
    CameraModifierPositionTarget& orbit = window.cameraController()->orbit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->pickBufferUpdateCount() > 0; }, 5000));
    ASSERT_NE(window.currentTool(), nullptr) << "the idle tool";
    const QPoint centre = gl->rect().center();

    auto move = [&](QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), gl->mapToGlobal(QPointF(at)), Qt::NoButton, buttons, modifiers);
        QCoreApplication::sendEvent(gl, &event);
    };
    auto drag = [&](Qt::MouseButton button) {
        QTest::mousePress(gl, button, Qt::NoModifier, centre);
        for (int i = 1; i <= 5; ++i) move(centre + QPoint(15 * i, 8 * i), button);
        QTest::mouseRelease(gl, button, Qt::NoModifier, centre + QPoint(75, 40));
    };
    auto wheel = [&](QPoint delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(centre), gl->mapToGlobal(QPointF(centre)), QPoint(), delta, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(gl, &event);
        EXPECT_TRUE(event.isAccepted());
    };

    struct Case
    {
        const char* name;
        std::function<void()> input;
        bool cameraMoves, cameraTurns, rotationModeFlips, pickRefreshedAtOnce, splatSizeChanges, radiusChanges;
    };
    const Case cases[] = {
        {"plain move", [&] { move(centre + QPoint(30, 0), Qt::NoButton); }, false, false, false, false, false, false},
        {"Shift move", [&] { move(centre + QPoint(40, 0), Qt::NoButton, Qt::ShiftModifier); }, false, false, true, false, false, false},
        {"left drag", [&] { drag(Qt::LeftButton); }, false, false, false, false, false, false},
        {"right drag", [&] { drag(Qt::RightButton); }, false, true, false, true, false, false},
        {"middle drag", [&] { drag(Qt::MiddleButton); }, true, false, false, true, false, false},
        {"wheel", [&] { wheel(QPoint(0, 120), Qt::NoModifier); }, true, false, false, false, false, false},
        {"Control wheel", [&] { wheel(QPoint(0, 120), Qt::ControlModifier); }, false, false, false, false, true, false},
        {"Alt wheel", [&] { wheel(QPoint(120, 0), Qt::AltModifier); }, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        // Every case starts from a plain move without modifiers at the centre.
        move(centre, Qt::NoButton);
        QTest::qWait(50);
        const Vec3d position = orbit.position();
        const CameraQuaternion turn = orbit.orientation();
        const bool rotationMode = orbit.isRotateAroundTarget();
        const int picks = viewer->pickBufferUpdateCount();
        const float splat = viewer->splatSizeOffset();
        const double radius = window.currentTool()->radius();

        c.input();

        const bool turned = std::abs(turn.w - orbit.orientation().w) + std::abs(turn.x - orbit.orientation().x) +
                                std::abs(turn.y - orbit.orientation().y) + std::abs(turn.z - orbit.orientation().z) >
                            1e-9;
        EXPECT_EQ((orbit.position() - position).norm() > 1e-9 && !turned, c.cameraMoves) << c.name;
        EXPECT_EQ(turned, c.cameraTurns) << c.name;
        EXPECT_EQ(orbit.isRotateAroundTarget() != rotationMode, c.rotationModeFlips) << c.name;
        EXPECT_EQ(viewer->pickBufferUpdateCount() > picks, c.pickRefreshedAtOnce) << c.name;
        EXPECT_EQ(viewer->splatSizeOffset() != splat, c.splatSizeChanges) << c.name;
        EXPECT_EQ(window.currentTool()->radius() != radius, c.radiusChanges) << c.name;
        if (window.cameraController()->animator().inProgress()) {
            QVariantAnimation& flight = window.cameraController()->animator().animation();
            flight.setCurrentTime(flight.duration());
        }
    }
}

// The Edit menu's construction-plane action and the object-oriented bounding box are not
// offered.
TEST(MainWindowViewer, HiddenActionsAreNotOffered)
{
    MainWindowRun run;
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    for (QAction* action : {window.mp_actionEditAddConstructionPlane, window.mp_actionGenerateOOBB}) {
        EXPECT_FALSE(action->isVisible()) << action->objectName().toStdString();
    }
    EXPECT_TRUE(window.mp_actionGenerateAABB->isVisible());
}

// Without the shader folder beside the program the process ends at once with code 1.
TEST(ProgramRun, MissingShaderFolderEndsTheProcessWithCodeOne)
{
    QTemporaryDir dir;
    const QString program = dir.filePath("Tessarel");
    ASSERT_TRUE(QFile::copy(XOL_TESSAREL_EXE, program));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
    ASSERT_FALSE(QFileInfo::exists(dir.filePath("Shader")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.path());
    env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
    env.insert("XDG_DATA_HOME", dir.path() + "/data");
    env.remove("XOL_LOG_ECHO_STDOUT");
    if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "xcb");
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, {});
    ASSERT_TRUE(process.waitForStarted(5000));
    const bool ended = process.waitForFinished(60000);
    if (!ended) {
        process.kill();
        process.waitForFinished(2000);
    }
    ASSERT_TRUE(ended) << "the program kept running without its shaders";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("Could not find GLSL shader"));
}

// The plane renderer learns from the uploaded cloud whether its normals have a side: a cloud of
// static scans (type 0) has oriented normals, any other type does not.
TEST(MainWindowViewer, UploadedCloudSetsThePlaneRenderersNormalOrientation)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.tmf");
    QString error;
    ASSERT_TRUE(makeGridTestProject(40, path, &error)) << error.toStdString();
    MainWindowRun run(path, QSize(1280, 800));
    ASSERT_TRUE(run.show());
    ASSERT_TRUE(run.waitForCloud());
    auto* cloud = dynamic_cast<CloudObject*>(AppData::instance().data_objects.active_cloud);
    ASSERT_NE(cloud, nullptr);
    const PlaneRenderer* planes = run.window->renderers().m_planeRenderer.get();
    ASSERT_NE(planes, nullptr);
    for (const int type : {1, 0}) {
        cloud->point_cloud_type = type;
        run.window->slotUploadPointCloud();
        EXPECT_EQ(planes->UnorientedNormals(), type == 0 ? 0 : 1) << "type " << type;
    }
}

namespace {

// The share of the frame's pixels that differ from its corner pixel (the background).
double drawnShare(const QImage& frame)
{
    const QRgb background = frame.pixel(0, 0);
    std::size_t drawn = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (frame.pixel(x, y) != background) ++drawn;
    return double(drawn) / double(frame.width() * frame.height());
}

}  // namespace

// The real import's panorama reaches the viewer: in true colours, N flies into the pump scan's
// scanner, whose panorama then covers the view (the scanner looks away from its points, so
// without the panorama the view would be empty but for the view cube).
TEST(MainWindowViewer, ImportedPanoramaCoversTheViewAfterNInTrueColours)
{
    QTemporaryDir dir;
    const QString scan = dir.filePath("pump.e57");
    ASSERT_TRUE(QFile::copy(XOL_TESTDATA_DIR "/e57/pumpAVisualReferenceImage.e57", scan));
    const QString project = dir.filePath("pump.tmf");
    QString error;
    ASSERT_TRUE(importProject({scan}, project, &error)) << error.toStdString();

    MainWindowRun run(project);
    ASSERT_TRUE(run.show());
    ASSERT_TRUE(waitForIcons(*run.window));
    MainWindow& window = *run.window;
    window.mp_actionViewColorsTrueColors->trigger();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_N);
    CameraController* camera = window.cameraController();
    ASSERT_TRUE(camera->animator().inProgress());
    QVariantAnimation& flight = camera->animator().animation();
    flight.setCurrentTime(flight.duration());
    ASSERT_FALSE(camera->animator().inProgress());
    auto* cloud = activeProjectCloud(AppData::instance());
    ASSERT_NE(cloud, nullptr);
    ASSERT_EQ(cloud->locations.size(), 1);
    EXPECT_LT((camera->orbit().position() - cloud->locations.locations[0].position()).norm(), 1e-6);
    ASSERT_NE(window.renderObjects().mp_currentPanorama, nullptr);

    window.appViewer()->slotRedrawAll();
    const QImage frame = window.glWidget()->grabFramebuffer();
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    frame.save(XOL_TEST_OUTPUT_DIR "/pump_scanner_panorama.png");
    EXPECT_GT(drawnShare(frame), 0.5);
}
