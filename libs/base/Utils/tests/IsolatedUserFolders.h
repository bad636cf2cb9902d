#pragma once
// Gives a test process its own home, settings, data and cache folders under one temporary
// folder, made on first use and removed at exit. Tests that ctest runs side by side then never
// read each other's settings, and a developer's own settings are never touched. Call it before
// the first QSettings or QStandardPaths use (the application helpers of the tests do).

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace Xol::Testing {

inline const QString& isolateUserFolders()
{
    static QTemporaryDir dir;
    static const QString home = [] {
        const QString path = dir.path();
        // QStandardPaths' test mode puts its folders under the home folder, so that moves too.
        qputenv("HOME", path.toLocal8Bit());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const QString folder = path + "/" + name;
            QDir().mkpath(folder);
            qputenv(name, folder.toLocal8Bit());
        }
        return path;
    }();
    return home;
}

}  // namespace Xol::Testing
