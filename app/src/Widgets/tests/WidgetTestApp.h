#pragma once
// The QApplication of the widget tests (xcb under Xvfb when a display is set), made once.

#include <QApplication>

inline QApplication* ensureWidgetApp()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    static int argc = 1;
    static char name[] = "xol-widget-test";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
}
