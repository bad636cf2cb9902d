// The log page and the log archive: 100,000 lines logged from 4 threads reach the shown page
// (goal: at most 1 s of GUI-thread CPU time in total), and the archive of 50 MB of log files
// (goal: at most 2 s).
// Run under Xvfb: xvfb-run -a -s "-screen 0 1920x1080x24" ./XolAppWidgetsBench --benchmark_filter=Log
#include "Utils/tests/TestApp.h"
#include "Utils/Logger.h"
#include "Widgets/Log.h"
#include "Widgets/LogWidget.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>
#include <thread>
#include <vector>

using namespace Xol;

namespace {

double guiThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

static void BM_LogLinesReachThePage(benchmark::State& state)
{
    Xol::Testing::widget_app();
    QTemporaryDir dir;
    Log::instance().set_log_file(dir.path(), "Tessarel");
    Logging::set_verbosity(-3);  // standard error stays quiet
    QWidget parent;
    parent.resize(1600, 900);
    LogWidget page(&parent);
    page.init(true, true);
    parent.show();
    page.slotShow();
    page.slotParentResized();
    const int threads = 4;
    const int lines = int(state.range(0));
    for (auto _ : state) {
        const size_t target = Log::instance().record_count() + size_t(lines);
        const double cpu0 = guiThreadCpuSeconds();
        std::atomic<int> done{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([t, lines, &done] {
                for (int i = 0; i < lines / threads; ++i) LOG_INFO("bench worker {} line {} of the log page", t, i);
                ++done;
            });
        // The GUI thread keeps running its event loop while the workers log.
        while (done < threads || page.shownRecordCount() < target)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (auto& w : workers) w.join();
        state.counters["gui_cpu_s"] = guiThreadCpuSeconds() - cpu0;
    }
    state.counters["rebuilds"] = page.rebuildCount();
    Logging::set_verbosity(0);
}
BENCHMARK(BM_LogLinesReachThePage)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_LogArchive50MB(benchmark::State& state)
{
    Xol::Testing::widget_app();
    QTemporaryDir dir;
    // Ten earlier runs of 5 MB each.
    QByteArray content;
    for (int i = 0; content.size() < 5 * 1024 * 1024; ++i)
        content += QByteArray("2026-01-01 10:00:00.000 (   1.000s) [main thread     ]        a.cpp:12    INFO| "
                              "line ") + QByteArray::number(i) + " of an earlier session with some text\n";
    for (int run = 0; run < 10; ++run) {
        QFile file(dir.filePath(QString::asprintf("2026-01-%02d_10-00-00_Tessarel.log", run + 1)));
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }
    Log::instance().set_log_file(dir.path(), "Tessarel");
    LogWidget page(nullptr);
    page.init(false, true);
    const QString archive = dir.filePath("archive/LogArchive.zip");
    QDir().mkpath(dir.filePath("archive"));
    for (auto _ : state) benchmark::DoNotOptimize(page.write_log_archive(archive));
    state.counters["archive_MB"] = double(QFile(archive).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LogArchive50MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
