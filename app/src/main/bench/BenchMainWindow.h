#pragma once
// The one main window of a benchmark run: made on first use with the data kinds registered,
// 1280 x 800 and shown; it lives until the process ends.

#include "../tests/MainWindowHarness.h"

#include <cstdlib>

namespace Xol::Testing {

inline MainWindow& benchMainWindow()
{
    static MainWindowRun* run = nullptr;
    if (!run) {
        ensureMainApp();
        AppData::register_kinds();
        run = new MainWindowRun(QString(), QSize(1280, 800));
        run->show();
        // The window's destructor uses the project and the other process-wide objects that
        // exist by now. A handler registered after they were made runs before their
        // destructors at exit, so the window goes first.
        std::atexit([] {
            delete run;
            run = nullptr;
        });
    }
    return *run->window;
}

}  // namespace Xol::Testing
