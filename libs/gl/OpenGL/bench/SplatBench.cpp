// The splat hot path on the current driver (llvmpipe in CI): packing and uploading a cloud,
// the per-frame level-of-detail selection, blended frames and the splat pick pass.
//   LP_NUM_THREADS=4 xvfb-run -a -s "-screen 0 1280x1024x24" ./XolOpenGLBench --benchmark_filter=Splat
// Clouds are synthetic wavy terrains, partitioned in 1 m cells with three levels (every 4th
// point on level 1, every 16th on level 2).
#include "Geometry/Matrix4x4.h"
#include "Geometry/ViewState.h"
#include "OpenGL/FBOLayers.h"
#include "OpenGL/GLContextMap.h"
#include "OpenGL/GLFramebuffer.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/SplatRenderObject.h"
#include "OpenGL/SplatRenderer.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "OpenGL/tests/SplatTestScene.h"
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

bool splatGlReady(benchmark::State& state)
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
    // Cell c holds the points [first(c), first(c + 1)).
    auto first = [&](std::int64_t c) { return n * c / cellCount; };
#pragma omp parallel for schedule(dynamic, 16)
    for (std::int64_t c = 0; c < cellCount; ++c) {
        const int cx = int(c % cells), cy = int(c / cells);
        const std::int64_t begin = first(c), count = first(c + 1) - begin;
        const int side = std::max(1, int(std::ceil(std::sqrt(double(count)))));
        for (std::int64_t k = 0; k < count; ++k) {
            const double u = cx + (double(k % side) + 0.5) / side;
            const double v = cy + (double(k / side) + 0.5) / side;
            const double h = 0.3 * std::sin(u * 0.7) * std::cos(v * 0.5);
            points[begin + k] = Vec3f(float(u), float(v), float(h));
            normals[begin + k] = Vec3f(float(-0.21 * std::cos(u * 0.7) * std::cos(v * 0.5)),
                                       float(0.15 * std::sin(u * 0.7) * std::sin(v * 0.5)), 1.0f)
                                     .normalized();
            colors[begin + k] = Vec3uc(std::uint8_t(40 + 30 * cx % 200), std::uint8_t(120 + 100 * h),
                                       std::uint8_t(40 + 30 * cy % 200));
        }
    }
    // Levels: the first 16th of a cell's points on levels 0 to 2, up to the first quarter on
    // levels 0 and 1, the rest on level 0.
    for (std::int64_t c = 0; c < cellCount; ++c) {
        const std::int64_t begin = first(c), count = first(c + 1) - begin;
        if (count == 0)
            continue;
        SpacePartition::Cell* cell = partition.add_cell(int(c % cells), int(c / cells), 0);
        const std::uint64_t b0 = std::uint64_t(begin);
        const std::uint64_t l2 = std::max<std::uint64_t>(1, std::uint64_t(count) / 16);
        const std::uint64_t l1 = std::max<std::uint64_t>(l2, std::uint64_t(count) / 4);
        cell->add_range(b0, b0 + l2, 7);
        if (l1 > l2)
            cell->add_range(b0 + l2, b0 + l1, 3);
        if (std::uint64_t(count) > l1)
            cell->add_range(b0 + l1, b0 + std::uint64_t(count), 1);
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
    const Matrix4x4 view = Testing::lookAtMatrix(Vec3d(-0.1 * s, -0.1 * s, 0.35 * s), Vec3d(0.5 * s, 0.5 * s, 0.0),
                                                 Vec3d(0, 0, 1));
    const double n = 0.1, f = 10.0 * s;
    ViewState vs;
    setRenderCamera(vs, view, Testing::perspectiveMatrix(60.0, double(kWidth) / kHeight, n, f), kWidth, kHeight,
                    float(n), float(f), 60.0f, 60.0f, 0);
    return vs;
}

// The viewer's pick buffer layout serves as the frame target too: depth and two RGBA8 layers.
struct FrameTarget : Testing::PickTarget
{
    FrameTarget() : PickTarget(kWidth, kHeight) {}
    void clear()
    {
        PickTarget::clear();
        fbo().bind();
        currentGLFunctions->glViewport(0, 0, kWidth, kHeight);
    }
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
    if (!splatGlReady(state))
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
    if (!splatGlReady(state))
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
    if (!splatGlReady(state))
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
        r.DrawSplats("Billboards Blend", {object.get()}, target.fbo(), camera);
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
    if (!splatGlReady(state))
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
        r.DrawSplats(mode, {object.get()}, target.fbo(), camera);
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
    if (!splatGlReady(state))
        return;
    auto cloud = cachedTerrain(state.range(0), 32);
    auto object = uploaded(*cloud, false);
    SplatRenderer& r = renderer();
    r.SetRadiusBaseFactor(float(1.2 * 32 / std::sqrt(double(state.range(0)))));
    const ViewState camera = overview(32);
    FrameTarget target;
    auto pass = [&] {
        target.clear();
        r.RenderPickIds(*object, target.fbo(), camera);
        currentGLFunctions->glFinish();
    };
    pass();  // the driver compiles its shader variants on first use
    for (auto _ : state)
        pass();
}
BENCHMARK(BM_SplatPickPass)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
