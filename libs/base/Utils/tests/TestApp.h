#pragma once
// Application objects of the tests, created once per test process: a QApplication for widget
// tests on the offscreen platform, and the plain QCoreApplication of tests that need an event
// loop, translators or settings but no GUI.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdlib>

namespace Xol::Testing {

// Null when the process already runs a non-GUI application object.
inline QApplication* gui_app()
{
    if (QCoreApplication::instance())
        return qobject_cast<QApplication*>(QCoreApplication::instance());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
    {
        const QString runtime = QDir::temp().filePath("xol-test-runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
    static int argc = 1;
    static char name[] = "XolUtilsTests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);  // lives until the process ends
    return app;
}

// The application object the process runs, a new QCoreApplication when there is none yet.
inline QCoreApplication& core_app()
{
    static int argc = 1;
    static char name[] = "XolUtilsTests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

}  // namespace Xol::Testing
