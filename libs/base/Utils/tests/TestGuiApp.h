#pragma once
// A QApplication for widget tests, created once per test process on the offscreen platform.
// Returns null when the process already runs a non-GUI application object.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdlib>

namespace Xol::Testing {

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

}  // namespace Xol::Testing
