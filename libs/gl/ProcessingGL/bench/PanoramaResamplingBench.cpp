// The panorama resampling on the current driver (llvmpipe in CI), on the synthetic box room:
//   LP_NUM_THREADS=4 xvfb-run -a -s "-screen 0 1280x1024x24" ./XolProcessingGLBench
// Goals: resample_to_panorama with tile 256 and 4 source images <= 3 s per scan (tile 2048 is
// measured, not gated); fill and inpaint of one 256 x 256 side <= 100 ms each;
// upload_range_data of 10 M points <= 1.5 s; the development of six 2048 x 2048 sides (grading
// into 8 bits) <= 0.3 s; the depth of one 2048 x 2048 side rasterised on the processor from
// the room's splats (few large discs, as a sparse scan gives them, and many small ones)
// <= 60 ms on 2 threads. The depth of dense clouds (9 M and 20 M points) on the processor is
// measured beside the driver's depth-only splat pass: it must not be the slower of the two.
#include "Geometry/BinaryStencil.h"
#include "Geometry/GLCamera.h"
#include "Image/ColorImage.h"
#include "Image/PanoramaImage.h"
#include "Image/tests/StreamCapture.h"
#include "OpenGL/GLContextMap.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/SplatRenderObject.h"
#include "OpenGL/SplatRenderer.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "ProcessingGL/OcclusionRenderer.h"
#include "ProcessingGL/PanoramaDevelop.h"
#include "ProcessingGL/PanoramaStitcherGL.h"
#include "ProcessingGL/SplatDepthRaster.h"
#include "PointCloud/PointData.h"
#include "ProcessingGL/tests/PanoramaRoomScene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>

using namespace Xol;
using namespace Xol::Testing;

namespace {

bool resampleBenchGlReady(benchmark::State& state)
{
    if (!makeMainContextCurrent()) {
        state.SkipWithError("no OpenGL 4.3 context (run under xvfb-run)");
        return false;
    }
    locateShaderDirectory();
    return true;
}

// Silences the timing lines of the pipeline while it exists.
using ResampleBenchQuiet = ImageTest::Capture;

// Four photographs around the room, 90 degrees apart, 100 degrees wide.
PanoramaStitcher::ImageList resampleBenchPhotos(const PanoramaRoom& room, int size)
{
    PanoramaStitcher::ImageList photos;
    for (int k = 0; k < 4; ++k) {
        const double a = k * M_PI / 2.0;
        photos.push_back(room.photo(Vec3d(0.05 * std::cos(a), 0.05 * std::sin(a), 0.0),
                                    Vec3d(std::cos(a), std::sin(a), 0.0), Vec3d(0, 0, -1), size, 100.0));
    }
    return photos;
}

void BM_ResampleToPanorama(benchmark::State& state)
{
    if (!resampleBenchGlReady(state))
        return;
    const int tile = int(state.range(0));
    PanoramaRoom room;
    auto stitcher = std::make_shared<PanoramaStitcherGL>();
    const auto photos = resampleBenchPhotos(room, tile * 2);
    {
        ResampleBenchQuiet quiet(std::cout);
        stitcher->initialize();
        upload_range_data(*room.scan(0.01), stitcher, 0x25);
    }
    for (auto _ : state) {
        std::unique_ptr<ResampleBenchQuiet> quiet;
        if (!getenv("XOL_BENCH_VERBOSE"))   // the pipeline's own timing lines on request
            quiet = std::make_unique<ResampleBenchQuiet>(std::cout);
        PanoramaImage panorama;
        panorama.set_tile_size(tile, 0);
        benchmark::DoNotOptimize(resample_to_panorama(*stitcher, photos, 0.0075, panorama));
    }
}
BENCHMARK(BM_ResampleToPanorama)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(1);
// Manual: tile 2048 (about a minute on llvmpipe).
BENCHMARK(BM_ResampleToPanorama)->Name("BM_ResampleToPanorama2048")->Arg(2048)->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Args: point spacing in mm, side size. The room's points as splats with radial normals, their
// radius 1.5 spacings at 2.5 m and growing with the distance, rasterised into the +x side.
void BM_RasterizeSplatDepthSide(benchmark::State& state)
{
    PanoramaRoom room;
    const double spacing = double(state.range(0)) / 1000.0;
    const int side = int(state.range(1));
    auto cloud = room.scan(spacing);
    cloud->request_normals();
    for (std::size_t i = 0; i < cloud->size(); ++i) {
        const Vec3f p = (*cloud->points())[i];
        (*cloud->normals())[i] = p / p.norm();
    }
    SplatDepthCloud splats;
    splats.assign(*cloud);
    splats.radiusDistanceScaling = float(1.5 * spacing / 2.5);
    PanoramaImage panorama;
    panorama.set_tile_size(side, 0);
    PinholeIntrinsics k;
    PinholePose e;
    panorama.side_camera(0, k, e, 1.0, 1000.0);
    const Matrix4x4 projection = glProjectionFromIntrinsics(k, side, side, 0.01, 100.0);
    const Matrix4x4 view = glViewFromPose(e);
    std::vector<float> depth;
    for (auto _ : state) {
        rasterizeSplatDepth(splats, view, projection, side, side, 0.01f, 100.0f, depth);
        benchmark::DoNotOptimize(depth.data());
    }
    state.counters["splats"] = double(splats.positions.size());
}
BENCHMARK(BM_RasterizeSplatDepthSide)->Args({100, 2048})->Args({10, 2048})->Unit(benchmark::kMillisecond)->UseRealTime();

// Args: point spacing in mm, view (0: the +x side at 2048 x 2048, 1: a 4000 x 3000 photograph's
// depth at 2048 x 1536), renderer (0: the processor, 1: the depth-only splat pass of the current
// driver with its read-back, for comparison). The room's points as the resampling uploads them,
// their radius 1.5 spacings at 2.5 m.
void BM_SplatDepthView(benchmark::State& state)
{
    if (!resampleBenchGlReady(state))
        return;
    const double spacing = double(state.range(0)) / 1000.0;
    const bool photo = state.range(1) != 0, drawn = state.range(2) != 0;
    static double uploadedSpacing = 0.0;
    static std::shared_ptr<PanoramaStitcherGL> stitcher;
    if (!stitcher || uploadedSpacing != spacing) {
        stitcher.reset();
        stitcher = std::make_shared<PanoramaStitcherGL>();
        ResampleBenchQuiet quiet(std::cout);
        stitcher->initialize();
        stitcher->loadPrograms();   // the GPU's depth pass is timed below
        stitcher->mp_camera->set_far(100.0f);
        PanoramaRoom room;
        upload_range_data(*room.scan(spacing), stitcher, 0x25);
        uploadedSpacing = spacing;
    }
    stitcher->mp_cloud->m_radiusDistanceScaling = float(1.5 * spacing / 2.5);
    stitcher->mp_splatRenderer->SetRadiusBaseFactor(stitcher->m_visibility.splat_size);
    PinholeIntrinsics k;
    PinholePose e;
    int width = 2048, height = 2048;
    if (photo) {
        k = {2000.0, 0, 1999.5, 0, 2000.0, 1499.5, 0, 0, 1};
        e = {0, -1, 0, 0, 0, 0, -1, 0, 1, 0, 0, 0};   // along +x, image down -z
        stitcher->setCamera(k, e, 4000, 3000);
        height = 1536;
    } else {
        PanoramaImage panorama;
        panorama.set_tile_size(width, 0);
        panorama.side_camera(0, k, e, 1.0, 1000.0);
        stitcher->setCamera(k, e, width, height);
    }
    OcclusionRenderer& occlusion = *stitcher->mp_occlusionRenderer;
    if (drawn) {
        occlusion.Resize(width, height);
        stitcher->mp_camera->set_viewport(width, height);
    }
    std::vector<float> depth;
    for (auto _ : state) {
        if (drawn) {
            occlusion.RenderSplatDepth();
            occlusion.getDepth(depth, nullptr, nullptr, nullptr);
        } else {
            stitcher->rasterizeDepth(depth, width, height);
        }
        benchmark::DoNotOptimize(depth.data());
    }
    state.counters["splats"] = double(stitcher->m_depthCloud.positions.size());
}
BENCHMARK(BM_SplatDepthView)
    ->ArgsProduct({{3, 2}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(1.0);

// One 256 x 256 side: a surface with splat-sized gaps and a sky region.
std::vector<float> resampleBenchSideDepth(int n, float farValue)
{
    std::vector<float> depth(std::size_t(n) * std::size_t(n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const bool gap = (x % 7 == 0 && y % 5 == 0) || (y < n / 4);
            depth[std::size_t(x + y * n)] = gap ? farValue : 2.0f + 0.01f * float(x);
        }
    return depth;
}

void BM_MorphologicalFillSide(benchmark::State& state)
{
    const int n = 256;
    const std::vector<float> original = resampleBenchSideDepth(n, 500.0f);
    for (auto _ : state) {
        std::vector<float> depth = original;
        ResampleBenchQuiet quiet(std::cout);
        morphologicalFill(depth, 500.0f, n, n, 0.25f, 60);
        benchmark::DoNotOptimize(depth.data());
    }
}
BENCHMARK(BM_MorphologicalFillSide)->Unit(benchmark::kMillisecond);

// Arg: side size.
void BM_InpaintSide(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::vector<float> depth = resampleBenchSideDepth(n, 2.5f);
    ColorImage original(32, 1);
    original.resize(n, n);
    BinaryStencil mask(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            original.set_color(x, y, Vec3f(float(x) / n, float(y) / n, 0.5f));
            if (x > n / 3 && x < 2 * n / 3 && y > n / 4)
                mask.set_bits(x, y, true, 32u | 128u);   // a band no photograph covers
        }
    for (auto _ : state) {
        ColorImage color = original;
        benchmark::DoNotOptimize(inpaintPanoramaSide(color, mask, depth));
    }
}
BENCHMARK(BM_InpaintSide)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

// Arg: side size. The default development of resampled sides (no automatic steps).
void BM_DevelopPanorama(benchmark::State& state)
{
    const int n = int(state.range(0));
    PanoramaImage original;
    original.set_tile_size(n, 0);
    original.fill_color_from_directions(32, 1, [](const Vec3d& d) {
        return Vec3f(float(0.5 + 0.4 * d[0]), float(0.5 + 0.4 * d[1]), float(0.3 + 0.2 * d[2]));
    });
    for (auto& tile : original.tiles) {
        tile->stencil = std::make_shared<BinaryStencil>(n, n);
        tile->stencil->set_bits_all(true, 1u);
    }
    const PanoramaDevelopOptions options(0, false);
    for (auto _ : state) {
        state.PauseTiming();
        PanoramaImage panorama;
        panorama.set_tile_size(n, 0);
        panorama.init_tiles();
        for (std::size_t s = 0; s < 6; ++s) {
            panorama.tiles[s]->color = std::make_shared<ColorImage>(*original.tiles[s]->color);
            panorama.tiles[s]->stencil = original.tiles[s]->stencil;
        }
        state.ResumeTiming();
        ResampleBenchQuiet quiet(std::cout);
        ColorGrading grading;
        benchmark::DoNotOptimize(stitchAndDevelop(panorama, grading, options, QString()));
    }
}
BENCHMARK(BM_DevelopPanorama)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UploadRangeData(benchmark::State& state)
{
    if (!resampleBenchGlReady(state))
        return;
    const std::size_t n = std::size_t(state.range(0));
    PointData scan;
    scan.resize(n);
    int handle = -1;
    scan.add_property<Vec3f>(handle, "Sphericals");
    auto& s = *scan.sphericals();
    for (std::size_t i = 0; i < n; ++i)
        s[i] = Vec3f(1.0f + float(i % 97) * 0.05f, float(i % 3600) * 0.1f, float((i / 3600) % 1800) * 0.1f);
    auto stitcher = std::make_shared<PanoramaStitcherGL>();
    {
        ResampleBenchQuiet quiet(std::cout);
        stitcher->initialize();
    }
    for (auto _ : state) {
        std::unique_ptr<ResampleBenchQuiet> quiet;
        if (!getenv("XOL_BENCH_VERBOSE"))
            quiet = std::make_unique<ResampleBenchQuiet>(std::cout);
        benchmark::DoNotOptimize(upload_range_data(scan, stitcher, 0x25));
        stitcher->clear();
    }
}
BENCHMARK(BM_UploadRangeData)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
