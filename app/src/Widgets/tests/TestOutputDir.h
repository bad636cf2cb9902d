#pragma once
// Where the widget tests put their screenshots.

#include <QDir>
#include <QString>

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
