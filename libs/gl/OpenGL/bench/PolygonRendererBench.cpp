// Mesh upload, the mesh pick pass and SSAO on the current driver (llvmpipe under Xvfb):
//   LP_NUM_THREADS=4 xvfb-run -a -s "-screen 0 1280x1024x24" ./XolOpenGLBench --benchmark_filter=Polygon
#include "OpenGL/GLContextMap.h"
#include "OpenGL/MeshRenderer.h"
#include "OpenGL/ScreenSpaceRenderer.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "OpenGL/tests/PolygonTestScene.h"
#include "OpenGL/MeshRenderObject.h"

#include <QCoreApplication>
#include <QOffscreenSurface>

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Must succeed before a benchmark creates any GL object or renderer: it makes the shared context
// current and sets the folder the shaders are loaded from. On false the benchmark is already
// marked as skipped and just has to return.
bool polygonGlReady(benchmark::State& state)
{
    GLTestContext& context = mainContext();
    if (!context.isValid() || !GLContextMap::instance().makeCurrent(context.surface())) {
        state.SkipWithError("no OpenGL 4.3 context (run under xvfb-run)");
        return false;
    }
    setShaderDirectory(QCoreApplication::applicationDirPath() + "/Shader/");
    return true;
}

// About one million triangles: 707 x 707 cells of two triangles.
const TriMeshd& millionTriangles()
{
    // Built on the first call and then shared, so its cost stays out of the timed loops; 2 x 707 x
    // 707 gives 999,698 triangles.
    static const TriMeshd mesh = gridMesh(707);
    return mesh;
}

void BM_PolygonFlatUpload1M(benchmark::State& state)
{
    if (!polygonGlReady(state))
        return;
    const TriMeshd& mesh = millionTriangles();
    MeshRenderObject object;
    for (auto _ : state) {
        object.uploadMesh(mesh, AttribInterpolation::Flat, MeshAttrib::Vertex | MeshAttrib::Normal);
        // GL calls may return before the work is done; waiting here puts the whole upload inside
        // the measured iteration.
        currentGLFunctions->glFinish();
    }
    state.counters["triangles"] = double(mesh.n_faces());
}
// Wall-clock time, because the CPU time of the calling thread would miss work done on the driver's
// own threads.
BENCHMARK(BM_PolygonFlatUpload1M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PolygonMeshPickPass1M(benchmark::State& state)
{
    if (!polygonGlReady(state))
        return;
    const TriMeshd& mesh = millionTriangles();
    auto object = std::make_shared<MeshRenderObject>();
    object->uploadMesh(mesh, AttribInterpolation::Flat, MeshAttrib::Vertex | MeshAttrib::Normal);
    object->uploadPickIds(mesh);
    object->m_pickId = 3;
    std::ostringstream sink;
    std::streambuf* previous = std::cout.rdbuf(sink.rdbuf());
    MeshRenderer renderer;
    renderer.Initialize();
    // std::cout must get its own buffer back before sink is destroyed, or it would keep a dangling
    // pointer.
    std::cout.rdbuf(previous);
    PickTarget pick(1920, 1080);
    const ViewState vs = orthoCamera(1920, 1080, 1.0 * 1920.0 / 1080.0, 1.0);
    const std::vector<std::shared_ptr<MeshRenderObject>> objects = {object};
    for (auto _ : state) {
        // Each pass has to start from cleared buffers rather than the previous pass's depths, so
        // the clear is part of the measured time.
        pick.clear();
        renderer.RenderPickIds(objects, pick.fbo(), vs, "pick_triangles");
        currentGLFunctions->glFinish();
    }
}
BENCHMARK(BM_PolygonMeshPickPass1M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PolygonSsaoBlurHalfScale1080p(benchmark::State& state)
{
    if (!polygonGlReady(state))
        return;
    const int W = 1920, H = 1080;
    std::ostringstream sink;
    std::streambuf* previous = std::cout.rdbuf(sink.rdbuf());
    ScreenSpaceRenderer ssao;
    ssao.Initialize();
    std::cout.rdbuf(previous);
    ssao.SetSsaoResolutionScale(0.5f);
    ssao.Resize(W, H);

    // A tilted plane's linear depths and normals fill the whole view.
    FBOLayers layers;
    const int depth = layers.addLayer(GL_TEXTURE5, FBOLayers::Depth32);
    const int normal = layers.addLayer(GL_TEXTURE6, FBOLayers::RGBA32F);
    layers.resize(W, H);
    std::vector<float> depths(std::size_t(W) * H), normals(std::size_t(W) * H * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::size_t i = std::size_t(y) * W + std::size_t(x);
            // Rises from 0.2 at row 0 to just under 0.5, with every second 64-pixel column strip
            // 0.02 deeper, which adds depth edges to the plane: x = 64, y = 540 gives 0.2 + 0.15 +
            // 0.02 = 0.37.
            depths[i] = 0.2f + 0.3f * float(y) / float(H) + 0.02f * float((x / 64) % 2);
            // With x left at the vector's initial zero, (0, 0.5, 0.866) has a length of about 1.
            normals[4 * i + 1] = 0.5f;
            normals[4 * i + 2] = 0.866f;
        }
    layers.setDepthData(depth, depths, 0.0f, 1.0f);
    layers.set_layer_data(normal, normals);
    const ViewState vs = perspectiveCamera(W, H, Vec3d(0, 2, 5), 50.0, 0.5, 50.0);
    for (auto _ : state) {
        // The inputs and the camera stay the same throughout, so the iterations are comparable.
        ssao.ComputeSsao(1.0f, *layers.layer(normal).texture, *layers.layer(depth).texture, vs);
        currentGLFunctions->glFinish();
    }
}
BENCHMARK(BM_PolygonSsaoBlurHalfScale1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
