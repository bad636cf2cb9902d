// One animation tick of the progress overlay at 1920 x 1080: the blurred background drawn
// scaled, the veil, bar, texts and the memory gauge (goal: at most 4 ms per tick).
// Run under Xvfb: xvfb-run -a -s "-screen 0 1920x1080x24" ./XolAppWidgetsBench --benchmark_filter=Overlay
#include "Utils/tests/TestApp.h"
#include "Widgets/ProgressBar.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace Xol;

static void BM_OverlayRepaintTick1080p(benchmark::State& state)
{
    Xol::Testing::widget_app();
    QWidget window;
    window.resize(1920, 1080);
    window.setStyleSheet("background: rgb(80, 120, 160);");
    ProgressBarOverlayWidget overlay(&window);
    overlay.setCaption("Meshing");
    overlay.setProgress(42, 3725);
    overlay.setMemoryIndicatorVisible(true);
    overlay.showOverlay(-1);   // grabs and blurs the background once
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        overlay.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    overlay.hideOverlay();
}
BENCHMARK(BM_OverlayRepaintTick1080p)->Unit(benchmark::kMillisecond);
