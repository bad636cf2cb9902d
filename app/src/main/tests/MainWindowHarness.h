#pragma once
// End-to-end harness of the desktop program's tests: the QApplication (xcb under Xvfb) with
// settings and data folders of its own, the start-up steps the program's entry performs, and
// the real main window on a start file, shown and waited for.

#include "CloudObject/CloudObject.h"
#include "Data/DataUiScripted.h"
#include "Data/AppData.h"
#include "Data/DataUiScripted.h"
#include "FloorPlans/FloorPlanObject.h"
#include "OpenGL/GLSLProgram.h"
#include "Processing/ImportPanoramaRenderer.h"
#include "Sketch/Sketch2DObject.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/ImportWidget.h"
#include "Widgets/QIdControls.h"
#include "main/MainWindow.h"
#include "main/Startup.h"

#include "Utils/tests/TestApp.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace Xol::Testing {

// The program's application object, set up once as the program's entry sets it up (names,
// shaders, every entry kind) plus what the tests need: small panorama cube sides and windows
// that the tests size themselves. Null when another test made a non-widget application object.
inline QApplication* ensureMainApp()
{
    static QApplication* const app = [] {
        QApplication* made = widget_app();
        if (!made)
            return made;
        QCoreApplication::setOrganizationName(QStringLiteral("Tarnu"));
        QCoreApplication::setApplicationName(QStringLiteral("Tessarel"));
        setShaderDirectory(QCoreApplication::applicationDirPath() + "/Shader/");
        registerObjectKinds();
        // Imports render and convert their panoramas with small cube sides.
        ImportPanoramaRenderer::setDefaultTileSize(32);
        // The first run of the program opens maximized.
        QSettings().setValue(QStringLiteral("Tessarel/MainWindow/WindowMaximized"), false);
        return made;
    }();
    return app;
}

// The main window on a start file, sized and shown; by default wide enough for the tool bar's
// full-size buttons.
struct MainWindowRun
{
    explicit MainWindowRun(const QString& startFile = QString(), QSize size = QSize(1700, 800))
    {
        ensureMainApp();
        window = std::make_unique<MainWindow>(startFile);
        window->resize(size);
    }

    bool show()
    {
        window->show();
        const bool exposed = QTest::qWaitForWindowExposed(window.get());
        QTest::qWait(50);
        return exposed;
    }

    // Waits until the start-file timer has opened the project's cloud.
    bool waitForCloud(int timeout_ms = 10000)
    {
        return QTest::qWaitFor([] { return AppData::instance().data_objects.active_cloud != nullptr; }, timeout_ms);
    }

    ~MainWindowRun()
    {
        window.reset();
        AppData::instance().clear();
    }

    std::unique_ptr<MainWindow> window;
};

// The ground grid and the axes off, as a user presses C (View > Show Coordinate System): for
// tests that tell a cloud's, model's or sketch's own pixels from the background.
inline void hideReferenceFrame(MainWindow& window)
{
    if (window.mp_actionViewShowCoordSystem->isChecked()) window.mp_actionViewShowCoordSystem->trigger();
    QTest::qWait(50);
}

// Copies a folder with everything below it (a project made once, copied for each test that
// changes it); false on the first entry that cannot be copied.
inline bool copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + "/" + QDir(from).relativeFilePath(path);
        if (QFileInfo(path).isDir()) {
            if (!QDir().mkpath(target)) return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

// Drags the files onto the import page's drop area and drops them.
inline void dropOntoImportPage(ImportWidget& page, const QStringList& files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& f : files) urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    QWidget* area = page.form().mp_l_set_input;
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &drop);
}

// Collects the texts of the window's error boxes and answers its save dialogs with the
// project file, for the life of the object.
struct WindowBoxHooks
{
    QStringList errors;
    explicit WindowBoxHooks(const QString& projectFile)
    {
        MainWindow::setErrorBoxHook([this](const QString& text, const QString&) { errors << text; });
        MainWindow::setSaveFileDialogHook(
            [projectFile](QWidget*, const QString&, const QString&, const QString&) { return projectFile; });
    }
    ~WindowBoxHooks()
    {
        MainWindow::setErrorBoxHook(nullptr);
        MainWindow::setSaveFileDialogHook(nullptr);
    }
};

// The four formats of a floor plan's export: the file dialog's filter and the file's suffix.
inline const std::pair<const char*, const char*> kFloorPlanExportFormats[] = {
    {"Scalable Vector Graphics (*.svg)", "svg"},
    {"Drawing Interchange File (*.dxf)", "dxf"},
    {"Comma-separated values (*.csv)", "csv"},
    {"Excel File (*.xlsx)", "xlsx"}};

// Runs start with every export dialog answered as a user answers it: the file and its type
// chosen, accepted. The export's own output on standard output is swallowed.
inline void withScriptedExport(const QString& file, const QString& filter, const std::function<void()>& start)
{
    set_export_dialog_factory([&](const ExportDialogRequest& request) {
        auto dialog = std::make_shared<ScriptedExportDialog>(request);
        dialog->files = {file};
        dialog->name_filter = filter;
        return dialog;
    });
    ::testing::internal::CaptureStdout();
    start();
    ::testing::internal::GetCapturedStdout();
    set_export_dialog_factory(nullptr);
}

// Types the text into the widget key by key, each key with its text (also beyond ASCII).
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// A new project from the files: the import page with the files dropped onto it, then its Ok.
inline void importIntoNewProject(MainWindow& window, const QStringList& files)
{
    window.slotFileCreateProject();
    dropOntoImportPage(*window.importWidget(), files);
    window.importWidget()->slotOkClicked();
}

// A project made by the real import: the scan files dropped onto the import page of a window of
// its own, read, processed to planar regions and saved. False, with the texts of the error
// boxes in error, when that fails.
inline bool importProject(const QStringList& scanFiles, const QString& projectFile, QString* error = nullptr)
{
    WindowBoxHooks hooks(projectFile);
    bool done = false;
    {
        MainWindowRun run;
        MainWindow& window = *run.window;
        if (!run.show()) return false;
        QTest::qWait(350);  // past the start-file timer
        importIntoNewProject(window, scanFiles);
        const auto idle = [&] { return (window.runningJobs() == 0 && !window.isBusy()) || !hooks.errors.isEmpty(); };
        done = QTest::qWaitFor(idle, 120000) && hooks.errors.isEmpty();
        if (done) {
            window.slotStartProcessProject();
            done = QTest::qWaitFor(idle, 240000) && hooks.errors.isEmpty() && window.slotSaveProject();
        }
    }
    if (error) *error = hooks.errors.join('\n');
    return done;
}

// "Save as" on a tree row (its column-3 button) with the export dialog answered by the file
// stem and the type filter; the window's standard output of the export is swallowed.
inline void saveRowAs(AppDataTreeIdItem& row, const QString& stem, const QString& filter)
{
    withScriptedExport(stem, filter, [&] {
        if (QIdPushButton* save = row.button(3)) save->click();
    });
}

// A horizontal square over the middle of the project's active cloud at the height of its centre,
// 0.6 of the cloud's smaller horizontal extent wide; lo and hi get the cloud's box.
inline ConstraintVertexVec squareOverActiveCloud(Vec3d& lo, Vec3d& hi)
{
    AppData::instance().data_objects.active_cloud->get_bounding_box(lo, hi);
    const Vec3d c = 0.5 * (lo + hi);
    const double s = 0.3 * std::min(hi[0] - lo[0], hi[1] - lo[1]);
    ConstraintVertexVec square;
    for (const auto& d : {Vec3d(-s, -s, 0), Vec3d(s, -s, 0), Vec3d(s, s, 0), Vec3d(-s, s, 0)})
        square.emplace_back(c + d);
    return square;
}

}  // namespace Xol::Testing
