#pragma once
// The application object of a test process, made once on first use and kept until the process
// ends (windows, GL contexts and surfaces of the tests outlive every test). Every test program
// takes it from here:
//   widget_app()  tests that make widgets: a QApplication;
//   gui_app()     tests that draw, load fonts or images without widgets: a QGuiApplication
//                 (a QApplication made before serves as well);
//   core_app()    tests that need an event loop, translators or settings but no GUI.
// The GUI kinds run on the platform QT_QPA_PLATFORM names, else on xcb when a display is set
// (Xvfb under ctest), else offscreen; they give the process user folders of its own first (the
// core kind keeps the test entry's folders, which the settings tests read).

#include "Utils/tests/IsolatedUserFolders.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

namespace Xol::Testing {

namespace test_app_detail {

inline int& argc()
{
    static int count = 1;
    return count;
}

inline char** argv()
{
    static char name[] = "xol-test";
    static char* values[] = {name, nullptr};
    return values;
}

// User folders, platform and runtime folder of a GUI application, before it is made.
inline void prepare_gui()
{
    isolateUserFolders();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::temp().filePath("xol-test-runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
}

}  // namespace test_app_detail

// Null when the process already runs an application object that is no QApplication.
inline QApplication* widget_app()
{
    if (QCoreApplication::instance())
        return qobject_cast<QApplication*>(QCoreApplication::instance());
    test_app_detail::prepare_gui();
    return new QApplication(test_app_detail::argc(), test_app_detail::argv());
}

// Null when the process already runs a plain QCoreApplication.
inline QGuiApplication* gui_app()
{
    if (QCoreApplication::instance())
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    test_app_detail::prepare_gui();
    return new QGuiApplication(test_app_detail::argc(), test_app_detail::argv());
}

// The application object the process runs, a new QCoreApplication when there is none yet.
inline QCoreApplication& core_app()
{
    if (!QCoreApplication::instance())
        new QCoreApplication(test_app_detail::argc(), test_app_detail::argv());
    return *QCoreApplication::instance();
}

}  // namespace Xol::Testing
