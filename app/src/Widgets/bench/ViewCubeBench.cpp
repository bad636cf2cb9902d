// The view cube's cost per frame at 1280 x 720: drawing the panel (supersampled pass and
// composite) and rendering its pick images with a hover look-up (goal: at most 3 ms together).
// Run under Xvfb: xvfb-run -a -s "-screen 0 1920x1080x24" ./XolAppWidgetsBench --benchmark_filter=ViewCube
#include "../tests/ViewerTestScene.h"

#include "OpenGL/GLFunctions.h"
#include "Widgets/ViewCubePanel.h"

#include <benchmark/benchmark.h>

using namespace Xol;
using namespace Xol::Testing;

namespace {

struct ViewCubeBenchScene
{
    ViewCubeBenchScene()
    {
        scene = std::make_unique<ViewerScene>(1280, 720);
        scene->widget->setFixedSize(1280, 720);
        scene->show();
        scene->widget->makeCurrent();
        panel = scene->viewer->viewCube();
        panel->setEnabled(true);
        panel->setFromSetting("Normal");
        scene->lookAt(Vec3d(3.0, -4.0, 2.0), Vec3d(0.0, 0.0, 0.0));
        scene->grab();
        scene->widget->makeCurrent();
        ::testing::internal::CaptureStdout();
        color = layers.addLayer(GL_TEXTURE0, FBOLayers::RGBA16F);
        layers.resize(1280, 720);
        target.create();
        target.attachColorTexture(GL_COLOR_ATTACHMENT0, layers.textureName(color));
        target.checkStatus();
        target.release();
        ::testing::internal::GetCapturedStdout();
    }
    std::unique_ptr<ViewerScene> scene;
    ViewCubePanel* panel = nullptr;
    FBOLayers layers;
    int color = -1;
    FBO target;
};

ViewCubeBenchScene& viewCubeBenchScene()
{
    static ViewCubeBenchScene* s = new ViewCubeBenchScene();
    return *s;
}

}  // namespace

// One frame of the panel; with the pick pass and a hover look-up when `pick` is set.
static void viewCubeBenchRun(benchmark::State& state, bool pick)
{
    ViewCubeBenchScene& b = viewCubeBenchScene();
    b.scene->widget->makeCurrent();
    const ViewState& vs = *b.scene->observer->viewState();
    RendererSet& r = b.scene->renderers;
    auto* f = glFunctions("ViewCubeBench");
    for (auto _ : state) {
        b.panel->draw(b.target, r.m_meshRenderer, r.m_lineRenderer, vs);
        if (pick) {
            b.panel->renderPickIds(r.m_meshRenderer, vs);
            benchmark::DoNotOptimize(b.panel->containsPoint(0.95f, 0.9f));
        }
        f->glFinish();
    }
}

static void BM_ViewCubeDrawAndPick(benchmark::State& state) { viewCubeBenchRun(state, true); }
BENCHMARK(BM_ViewCubeDrawAndPick)->Unit(benchmark::kMillisecond);

static void BM_ViewCubeDrawOnly(benchmark::State& state) { viewCubeBenchRun(state, false); }
BENCHMARK(BM_ViewCubeDrawOnly)->Unit(benchmark::kMillisecond);
