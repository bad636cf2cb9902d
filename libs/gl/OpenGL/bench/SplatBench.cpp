// The splat hot path on the current driver (llvmpipe in CI): packing and uploading a cloud,
// the per-frame level-of-detail selection, blended frames and the splat pick pass.
//   LP_NUM_THREADS=4 xvfb-run -a -s "-screen 0 1280x1024x24" ./XolOpenGLBench --benchmark_filter=Splat
// Clouds are synthetic wavy terrains, partitioned in 1 m cells with three levels (every 4th
// point on level 1, every 16th on level 2).
#include "Geometry/Matrix4x4.h"
#include "OpenGL/FBOLayers.h"
#include "OpenGL/GLContextMap.h"
#include "OpenGL/GLFramebuffer.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/SplatRenderObject.h"
#include "OpenGL/SplatRenderer.h"
#include "OpenGL/ViewState.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "PointCloud/PointData.h"
#include "PointCloud/SpacePartition.h"

#include <QOffscreenSurface>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

using namespace Xol;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

bool glReady(benchmark::State& state)
{
    Testing::GLTestContext& context = Testing::mainContext();
    if (!context.isValid() || !GLContextMap::instance().makeCurrent(context.surface())) {
        state.SkipWithError("no OpenGL 4.3 context (run under xvfb-run)");
        return false;
    }
    locateShaderDirectory();
    return true;
}

// Silences the progress lines of the loaders and uploads while it exists.
class Quiet {
public:
    Quiet() : m_previous(std::cout.rdbuf(m_sink.rdbuf())) {}
    ~Quiet() { std::cout.rdbuf(m_previous); }

private:
    std::ostringstream m_sink;
    std::streambuf* m_previous;
};

// n points over a square of side `cells` metres, ordered cell by cell with their levels.
std::shared_ptr<PointData> terrain(std::int64_t n, int cells)
{
    auto cloud = std::make_shared<PointData>();
    cloud->resize(std::size_t(n));
    cloud->request_points();
    cloud->request_colors();
    cloud->request_normals();
    cloud->request_status_bits();
    SpacePartition partition;
    partition.init(Vec3d(0, 0, -1), cells, cells, 2, 1.0, 3, 0.015);
    const std::int64_t cellCount = std::int64_t(cells) * cells;
    auto* points = cloud->points()->data();
    auto* colors = cloud->rgb8()->data();
    auto* normals = cloud->normals()->data();
    std::int64_t next = 0;
    for (std::int64_t c = 0; c < cellCount; ++c) {
        const int cx = int(c % cells), cy = int(c / cells);
        const std::int64_t count = n * (c + 1) / cellCount - n * c / cellCount;
        const int side = std::max(1, int(std::ceil(std::sqrt(double(count)))));
#pragma omp parallel for
        for (std::int64_t j = 0; j < count; ++j) {
            // Level order inside the cell: every 16th point of the grid first, then every 4th.
            const std::int64_t k = j;
            const double u = cx + (double(k % side) + 0.5) / side;
            const double v = cy + (double(k / side) + 0.5) / side;
            const double h = 0.3 * std::sin(u * 0.7) * std::cos(v * 0.5);
            points[next + j] = Vec3f(float(u), float(v), float(h));
            normals[next + j] = Vec3f(float(-0.21 * std::cos(u * 0.7) * std::cos(v * 0.5)),
                                      float(0.15 * std::sin(u * 0.7) * std::sin(v * 0.5)), 1.0f)
                                    .normalized();
            colors[next + j] = Vec3uc(std::uint8_t(40 + 30 * cx % 200), std::uint8_t(120 + 100 * h),
                                      std::uint8_t(40 + 30 * cy % 200));
        }
        if (count == 0)
            continue;
        SpacePartition::Cell* cell = partition.add_cell(cx, cy, 0);
        const std::uint64_t first = std::uint64_t(next);
        const std::uint64_t l2 = std::max<std::uint64_t>(1, std::uint64_t(count) / 16);
        const std::uint64_t l1 = std::max<std::uint64_t>(l2, std::uint64_t(count) / 4);
        cell->add_range(first, first + l2, 7);
        if (l1 > l2)
            cell->add_range(first + l2, first + l1, 3);
        if (std::uint64_t(count) > l1)
            cell->add_range(first + l1, first + std::uint64_t(count), 1);
        next += count;
    }
    cloud->set_space_partition(partition);
    return cloud;
}

// Clouds kept between benchmarks: making them costs more than what is measured.
std::shared_ptr<PointData> cachedTerrain(std::int64_t n, int cells)
{
    static std::map<std::pair<std::int64_t, int>, std::shared_ptr<PointData>> cache;
    auto& cloud = cache[{n, cells}];
    if (!cloud)
        cloud = terrain(n, cells);
    return cloud;
}

std::shared_ptr<SplatRenderObject> uploaded(PointData& cloud, bool lod)
{
    Quiet quiet;
    auto object = std::make_shared<SplatRenderObject>();
    LODSettings settings;
    settings.m_lodEnabled = lod;
    object->createLODData(settings);
    object->m_lodData->uploadPointData(cloud);
    return object;
}

// An oblique view over the terrain from its south-west corner.
ViewState overview(int cells)
{
    const double s = double(cells);
    Matrix4x4 view;
    {
        const Vec3d eye(-0.1 * s, -0.1 * s, 0.35 * s), target(0.5 * s, 0.5 * s, 0.0), up(0, 0, 1);
        const Vec3d f = (target - eye).normalized();
        const Vec3d r = (f % up).normalized();
        const Vec3d u = r % f;
        for (int c = 0; c < 3; ++c) {
            view(0, c) = r[c];
            view(1, c) = u[c];
            view(2, c) = -f[c];
        }
        view(0, 3) = -(r | eye);
        view(1, 3) = -(u | eye);
        view(2, 3) = (f | eye);
    }
    const double n = 0.1, fa = 10.0 * s, t = 1.0 / std::tan(30.0 * M_PI / 180.0), aspect = double(kWidth) / kHeight;
    Matrix4x4 p;
    p(0, 0) = t / aspect;
    p(1, 1) = t;
    p(2, 2) = -(fa + n) / (fa - n);
    p(2, 3) = -2.0 * fa * n / (fa - n);
    p(3, 2) = -1.0;
    p(3, 3) = 0.0;
    ViewState vs;
    setRenderCamera(vs, view, p, kWidth, kHeight, float(n), float(fa), 60.0f, 60.0f, 0);
    return vs;
}

struct FrameTarget
{
    FrameTarget()
    {
        depth = layers.addLayer(GL_TEXTURE0, FBOLayers::Depth32);
        color = layers.addLayer(GL_TEXTURE1, FBOLayers::RGBA8);
        second = layers.addLayer(GL_TEXTURE2, FBOLayers::RGBA8);
        layers.resize(kWidth, kHeight);
        fbo.create();
        fbo.attachDepthTexture(layers.textureName(depth));
        fbo.attachColorTexture(GL_COLOR_ATTACHMENT0, layers.textureName(color));
        fbo.attachColorTexture(GL_COLOR_ATTACHMENT1, layers.textureName(second));
        fbo.release();
    }
    void clear()
    {
        auto* f = currentGLFunctions;
        fbo.bind();
        const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        f->glDrawBuffers(2, buffers);
        f->glViewport(0, 0, kWidth, kHeight);
        f->glClearColor(0, 0, 0, 0);
        f->glClearDepth(1.0);
        f->glDepthMask(GL_TRUE);
        f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    FBOLayers layers;
    PickFBO fbo;
    int depth = -1, color = -1, second = -1;
};

SplatRenderer& renderer()
{
    static std::unique_ptr<SplatRenderer> r;
    if (!r) {
        Quiet quiet;
        r = std::make_unique<SplatRenderer>();
        r->Initialize();
        r->Resize(kWidth, kHeight);
    }
    return *r;
}

// Pack and upload; counters in milliseconds per million points.
void BM_SplatUploadPointData(benchmark::State& state)
{
    if (!glReady(state))
        return;
    const std::int64_t n = state.range(0);
    auto cloud = cachedTerrain(n, 32);
    SplatRenderObject object;
    object.createLODData(LODSettings());
    double totalMs = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        object.m_lodData->uploadPointData(*cloud);
        currentGLFunctions->glFinish();
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ms_per_million"] = totalMs / double(state.iterations()) / (double(n) / 1e6);
    state.counters["MB_uploaded"] = double(n) * 20.0 / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SplatUploadPointData)->Arg(1000000)->Arg(5000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU side of the level-of-detail choice of one frame: frustum test and level per cell.
void BM_SplatLODSelection(benchmark::State& state)
{
    if (!glReady(state))
        return;
    auto cloud = cachedTerrain(state.range(0), int(state.range(1)));
    auto object = uploaded(*cloud, true);
    const ViewState camera = overview(int(state.range(1)));
    for (auto _ : state)
        object->m_lodData->selectCells(camera, object->m_modelMatrix, -1);
    std::int64_t selected = 0;
    for (const auto& level : object->m_lodData->selection())
        selected += std::int64_t(level.size());
    state.counters["cells"] = double(object->m_lodData->cells().size());
    state.counters["selected"] = double(selected);
}
BENCHMARK(BM_SplatLODSelection)->Args({20000000, 128})->Unit(benchmark::kMillisecond);

// One "Billboards Blend" frame at 1280 x 720 (depth pass, accumulation, normalize).
void BM_SplatBlendFrame(benchmark::State& state)
{
    if (!glReady(state))
        return;
    const int cells = int(state.range(1));
    const bool lod = state.range(2) != 0;
    auto cloud = cachedTerrain(state.range(0), cells);
    auto object = uploaded(*cloud, lod);
    SplatRenderer& r = renderer();
    r.SetRadiusBaseFactor(float(1.2 * cells / std::sqrt(double(state.range(0)))));
    const ViewState camera = overview(cells);
    FrameTarget target;
    auto frame = [&] {
        target.clear();
        r.ClearSplatFramebuffer();
        r.DrawSplats("Billboards Blend", {object.get()}, target.fbo, camera);
        currentGLFunctions->glFinish();
    };
    frame();  // the driver compiles its shader variants on first use
    for (auto _ : state)
        frame();
}
BENCHMARK(BM_SplatBlendFrame)
    ->Args({1000000, 32, 0})
    ->Args({20000000, 128, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One single-pass frame of 1M splats: point sprites against instanced strips.
void BM_SplatSinglePassFrame(benchmark::State& state)
{
    if (!glReady(state))
        return;
    static const char* const modes[] = {"Billboards", "Billboards Instancing", "Points", "Points One Color"};
    const char* mode = modes[state.range(0)];
    state.SetLabel(mode);
    auto cloud = cachedTerrain(1000000, 32);
    auto object = uploaded(*cloud, false);
    SplatRenderer& r = renderer();
    r.SetRadiusBaseFactor(float(1.2 * 32 / std::sqrt(1e6)));
    const ViewState camera = overview(32);
    FrameTarget target;
    auto frame = [&] {
        target.clear();
        r.DrawSplats(mode, {object.get()}, target.fbo, camera);
        currentGLFunctions->glFinish();
    };
    frame();  // the driver compiles its shader variants on first use
    for (auto _ : state)
        frame();
}
BENCHMARK(BM_SplatSinglePassFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The splat pick pass of one cloud at 1280 x 720.
void BM_SplatPickPass(benchmark::State& state)
{
    if (!glReady(state))
        return;
    auto cloud = cachedTerrain(state.range(0), 32);
    auto object = uploaded(*cloud, false);
    SplatRenderer& r = renderer();
    r.SetRadiusBaseFactor(float(1.2 * 32 / std::sqrt(double(state.range(0)))));
    const ViewState camera = overview(32);
    FrameTarget target;
    auto pass = [&] {
        target.clear();
        r.RenderPickIds(*object, target.fbo, camera);
        currentGLFunctions->glFinish();
    };
    pass();  // the driver compiles its shader variants on first use
    for (auto _ : state)
        pass();
}
BENCHMARK(BM_SplatPickPass)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
