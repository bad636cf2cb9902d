// Rasterising short labels (measurement lengths) into their texture bytes, without OpenGL.
#include "OpenGL/TextRenderObject.h"
#include "OpenGL/testing/GLTestFixture.h"

#include <benchmark/benchmark.h>

using namespace Xol;

namespace {

void BM_RasterizeShortLabel(benchmark::State& state)
{
    Testing::ensureGuiApplication();
    int i = 0;
    for (auto _ : state) {
        // The counter wraps after 1000 steps, so the labels run from "1.000 m" to "1.999 m" and
        // repeat. Each has seven characters, which keeps the iterations alike.
        const QString text = QString::number(1.0 + 0.001 * (i++ % 1000), 'f', 3) + QStringLiteral(" m");
        const QImage image = TextRenderObject::rasterize(text, QStringLiteral("Sans"), 24, 500, Qt::white);
        const auto bytes = TextRenderObject::textureBytes(image);
        // Without this the compiler could drop the work, as nothing else reads the bytes.
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RasterizeShortLabel);

}  // namespace

