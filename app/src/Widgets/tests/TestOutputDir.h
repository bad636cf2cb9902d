#pragma once
// The QApplication of the widget tests (xcb under Xvfb when a display is set), made once.

#include "Utils/tests/IsolatedUserFolders.h"

#include <QApplication>
#include <QDir>
#include <QString>

inline QApplication* ensureWidgetApp()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
    Xol::Testing::isolateUserFolders();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    static int argc = 1;
    static char name[] = "xol-widget-test";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
}

// The folder for the widget tests' screenshots (the build tree's test-output), made on use.
inline QString widgetTestOutputDir()
{
#ifdef XOL_TEST_OUTPUT_DIR
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    return XOL_TEST_OUTPUT_DIR;
#else
    return QDir::tempPath();
#endif
}
