// The blend of one cube side on the processor, alone (no renderer needed):
//   LP_NUM_THREADS=2 OMP_NUM_THREADS=2 ./XolProcessingGLBench --benchmark_filter=BM_BlendSideOnProcessor
// Six 8-bit photographs of 4000 x 3000 around a room (most side pixels reached by one or two),
// their depths at the size the resampling gives them, blended into the +X side of 2048 x 2048
// and the top side (with a skylight: pixels without a surface); a small case beside them.
// Measured, not gated: six of these are part of the import's goal for one position (<= 3 s on
// 2 cores, BM_ImportPanoramaOnePositionFull).
#include "Geometry/BinaryStencil.h"
#include "Geometry/GLCamera.h"
#include "Image/ColorImage.h"
#include "ProcessingGL/ImageParalaxBlender.h"
#include "ProcessingGL/tests/ParalaxBlendScene.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Args: side (0 +X, 4 top), photograph width, side size.
void BM_BlendSideOnProcessor(benchmark::State& state)
{
    const int sideIndex = int(state.range(0));
    static std::unique_ptr<ParalaxBlendScene> scene;
    if (!scene || scene->photos.front().width != int(state.range(1)) || scene->side != int(state.range(2)))
        scene = std::make_unique<ParalaxBlendScene>(int(state.range(1)), int(state.range(2)));
    ImageParalaxBlender blender;
    scene->addSources(blender);
    GLCamera camera;
    std::vector<float> depth;
    BinaryStencil valid;
    scene->sideView(sideIndex, camera, depth, valid);
    for (auto _ : state) {
        // A fresh side image each time, as the resampling gives every side.
        ColorImage color(32, 1);
        BinaryStencil mask;
        blender.blendOnProcessor(camera, depth, color, mask, valid);
        benchmark::DoNotOptimize(color.data32().data());
    }
}
BENCHMARK(BM_BlendSideOnProcessor)
    ->Args({0, 4000, 2048})
    ->Args({4, 4000, 2048})
    ->Args({0, 1000, 512})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
