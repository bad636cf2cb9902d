#pragma once
// The one application object of the widget tests: xcb under a display (Xvfb), offscreen
// without one.

#include <QApplication>

namespace Xol {

inline QApplication* widget_test_app()
{
    if (QCoreApplication::instance())
        return qobject_cast<QApplication*>(QCoreApplication::instance());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    static int argc = 1;
    static char name[] = "XolQtWidgetsTests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);  // lives until the process ends
    return app;
}

}  // namespace Xol
