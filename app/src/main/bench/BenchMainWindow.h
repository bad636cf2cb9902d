#pragma once
// The one main window of a benchmark run: made on first use with the data kinds registered,
// 1280 x 800 and shown; it lives until the process ends.

#include "../tests/MainWindowHarness.h"

namespace Xol::Testing {

inline MainWindow& benchMainWindow()
{
    static std::unique_ptr<MainWindowRun> run;
    if (!run) {
        ensureMainApp();
        AppData::register_kinds();
        run = std::make_unique<MainWindowRun>(QString(), QSize(1280, 800));
        run->show();
    }
    return *run->window;
}

}  // namespace Xol::Testing
