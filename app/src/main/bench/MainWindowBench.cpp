// The desktop program's start-up costs, measured as wall time to the viewer's first frame:
// an empty main window from construction, and opening a 10-million-point project in a shown
// window. Goals (llvmpipe): empty window 1.5 s, 10M-point project 5 s.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1920x1080x24" ./XolAppMainBench
#include "../tests/MainWindowHarness.h"
#include "../tests/TestProject.h"

#include "Widgets/QGLViewerWidget.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <iostream>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Runs the event loop until the viewer has put a frame on screen after `start`.
bool waitForFrame(QGLViewerWidget* viewer, const std::function<void()>& start, int timeout_ms = 60000)
{
    bool swapped = false;
    QMetaObject::Connection c = QObject::connect(viewer, &QOpenGLWidget::frameSwapped, [&] { swapped = true; });
    start();
    const bool ok = QTest::qWaitFor([&] { return swapped; }, timeout_ms);
    QObject::disconnect(c);
    return ok;
}

void BM_EmptyWindowToFirstFrame(benchmark::State& state)
{
    ensureMainApp();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto window = std::make_unique<MainWindow>();
        window->resize(1280, 800);
        if (!waitForFrame(window->glWidget(), [&] { window->show(); })) state.SkipWithError("no frame");
        state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
        window.reset();
        AppData::instance().clear();
    }
}
BENCHMARK(BM_EmptyWindowToFirstFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

const QString& bigProject()
{
    static QTemporaryDir dir;
    static QString file;
    if (file.isEmpty()) {
        const QString path = dir.path() + "/grid10m.tmf";
        QString error;
        if (makeGridTestProject(3163, path, &error)) file = path;  // 3163^2 = 10.0 million points
        else std::cerr << error.toStdString() << std::endl;
    }
    return file;
}

void BM_LoadProjectToFirstFrame(benchmark::State& state)
{
    ensureMainApp();
    const QString project = bigProject();
    if (project.isEmpty()) {
        state.SkipWithError("no project");
        return;
    }
    for (auto _ : state) {
        MainWindowRun run;
        run.show();
        QElapsedTimer timer;
        timer.start();
        if (!waitForFrame(run.window->glWidget(), [&] { run.window->load_project(project); }))
            state.SkipWithError("no frame");
        state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
        state.counters["points"] = 3163.0 * 3163.0;
    }
}
BENCHMARK(BM_LoadProjectToFirstFrame)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
