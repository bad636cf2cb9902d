// The colour pipeline at working sizes: stitching photographs into a cube, local contrast
// equalisation, image completion and the robust white-balance estimate.
#include "Image/AutoColorAdjustment.h"
#include "Image/ColorImage.h"
#include "Image/ImageCompletion.h"
#include "Image/MembraneSolver.h"
#include "Image/PanoramaImage.h"
#include "Image/PanoramaStitcher.h"
#include "Image/tests/StreamCapture.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <random>
#include <string>

using namespace Xol;

namespace {

using ImageTest::Capture;

ColorImage pattern(int w, int h, int bits)
{
    ColorImage image(bits, bits == 32 ? 1 : 0);
    image.resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.set_color(x, y, Vec3f(float(x % 97) / 96.0f, float(y % 89) / 88.0f, float((x + y) % 61) / 60.0f));
    return image;
}

}  // namespace

// Six 4000 x 3000 photographs, one along each axis, into six 1024 x 1024 sides, bicubic
// (goal: at most 3 s on 8 threads).
static void BM_StitchSixPhotos(benchmark::State& state)
{
    PanoramaImage pano;
    pano.set_tile_size(1024, 0);
    PanoramaStitcher::ImageList photos;
    const ColorImage pixels = pattern(4000, 3000, 8);
    for (int s = 0; s < 6; ++s) {
        PinholeIntrinsics k;
        PinholePose pose;
        pano.side_camera(s, k, pose, 1.0, 1000.0);
        auto photo = std::make_shared<PanoramaStitcher::SingleImage>();
        photo->set_projection({2000, 0, 1999.5, 0, 2000, 1499.5, 0, 0, 1}, pose, 4000, 3000);
        photo->image = pixels;
        photos.push_back(photo);
    }
    Capture quiet(std::cout);
    for (auto _ : state) {
        PanoramaStitcher stitcher(photos, pano);
        benchmark::DoNotOptimize(stitcher.resample_to_panorama(1));
    }
}
BENCHMARK(BM_StitchSixPhotos)->Unit(benchmark::kMillisecond)->UseRealTime();

// CLAHE of a 2048 x 2048 float image (goal: at most 0.3 s).
static void BM_Clahe2048(benchmark::State& state)
{
    const ColorImage source = pattern(2048, 2048, 32);
    for (auto _ : state) {
        state.PauseTiming();
        ColorImage image = source;
        state.ResumeTiming();
        benchmark::DoNotOptimize(image.clahe(1.6f));
    }
}
BENCHMARK(BM_Clahe2048)->Unit(benchmark::kMillisecond)->UseRealTime();

// Completion of a 2048 x 2048 image with 10 % of its pixels unknown in scattered blocks
// (goal: at most 5 s).
static void BM_ImageCompletion2048(benchmark::State& state)
{
    const int n = 2048;
    const ColorImage input = pattern(n, n, 32);
    std::vector<std::int32_t> labels(std::size_t(n) * n, ImageCompletion::Known);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> at(0, n - 33);
    std::size_t unknown = 0;
    while (unknown < labels.size() / 10) {
        const int x0 = at(rng), y0 = at(rng);
        for (int y = y0; y < y0 + 32; ++y)
            for (int x = x0; x < x0 + 32; ++x) {
                auto& l = labels[std::size_t(x) + std::size_t(y) * n];
                unknown += l == ImageCompletion::Known;
                l = ImageCompletion::Unknown;
            }
    }
    ImageCompletion completion;
    ColorImage output;
    for (auto _ : state)
        benchmark::DoNotOptimize(completion.complete(input, labels, output));
}
BENCHMARK(BM_ImageCompletion2048)->Unit(benchmark::kMillisecond)->UseRealTime();

// The membrane of one large hole of a panorama side, as the resampling leaves them where no
// photograph reaches: a 481 x 481 box whose rim is known, with depth-step couplings. Arg 1:
// the solves share a workspace, as the inpainting's parts of one thread do.
static void BM_SolveMembrane481(benchmark::State& state)
{
    const int n = 481;
    const ColorImage input = pattern(n, n, 32);
    std::vector<std::int32_t> labels(std::size_t(n) * n, ImageCompletion::Unknown);
    for (int k = 0; k < n; ++k)
        for (const int p : {k, k + (n - 1) * n, k * n, k * n + n - 1})
            labels[std::size_t(p)] = ImageCompletion::Known;
    ImageCompletion::EdgeWeights weights;
    weights.width = n;
    weights.height = n;
    auto depth = [](int x, int y) { return 2.0f + 0.01f * float(x) + (x + y > 500 ? 0.7f : 0.0f); };
    weights.horizontal.resize(std::size_t(n - 1) * n);
    weights.vertical.resize(std::size_t(n) * (n - 1));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            if (x + 1 < n)
                weights.horizontal[std::size_t(x + y * (n - 1))] = 1.0f / (std::abs(depth(x + 1, y) - depth(x, y)) + 1.0f);
            if (y + 1 < n)
                weights.vertical[std::size_t(x + y * n)] = 1.0f / (std::abs(depth(x, y + 1) - depth(x, y)) + 1.0f);
        }
    ColorImage output;
    std::vector<std::int32_t> solved;
    MembraneWorkspace workspace;
    for (auto _ : state)
        benchmark::DoNotOptimize(solveMembrane(input, labels, &weights, output, solved, MembraneSolverSettings(),
                                               state.range(0) ? &workspace : nullptr));
    state.counters["unknowns"] = double(solved.size());
}
BENCHMARK(BM_SolveMembrane481)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The robust estimator on 2 M tinted samples (goal: within 50 iterations and 5 s).
static void BM_RobustWhiteBalance2M(benchmark::State& state)
{
    std::vector<Vec3f> colors(2000000);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> grey(0.02f, 0.9f), noise(-0.01f, 0.01f);
    for (Vec3f& c : colors) {
        const float g = grey(rng);
        c = Vec3f(g * 1.12f + noise(rng), g + noise(rng), g * 0.88f + noise(rng));
    }
    std::string log;
    for (auto _ : state) {
        Capture out(std::cout);
        WhiteBalance wb;
        benchmark::DoNotOptimize(auto_white_balance_robust(colors, wb, true, 2000000));
        log = out.text();
    }
    // The iteration at which it stopped.
    const auto at = log.rfind("iter: ");
    state.counters["stop_iteration"] = at == std::string::npos ? -1.0 : std::stod(log.substr(at + 6));
}
BENCHMARK(BM_RobustWhiteBalance2M)->Unit(benchmark::kMillisecond)->UseRealTime();
