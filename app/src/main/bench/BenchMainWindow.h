#pragma once
// The one main window of a benchmark run: made on first use with the data kinds registered,
// 1280 x 800 and shown; it lives until the process ends. Like the application object, it is
// never deleted: at exit its destructor would run after process-wide objects it uses (the
// project, Qt's own statics made while benchmarks ran) are gone.

#include "../tests/MainWindowHarness.h"
#include "main/Startup.h"

namespace Xol::Testing {

inline MainWindow& benchMainWindow()
{
    static MainWindowRun* run = nullptr;
    if (!run) {
        ensureMainApp();
        Xol::registerObjectKinds();
        run = new MainWindowRun(QString(), QSize(1280, 800));
        run->show();
    }
    return *run->window;
}

}  // namespace Xol::Testing
