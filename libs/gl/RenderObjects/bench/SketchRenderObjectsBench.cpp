// Upload of a sketch's ortho photo on the current driver (llvmpipe under Xvfb):
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./XolRenderObjectsBench --benchmark_filter=Sketch
// Goal: 400 DXT1 tiles (256 pixels, 5 levels each) in <= 300 ms.
#include "Data/RenderObjectFactory.h"
#include "Data/Sketch2D.h"
#include "OpenGL/GLContextMap.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "RenderObjects/SketchRenderObjects.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// state.range(0): 1 with the 400 tiles, 0 for the same frame and labels without tiles.
void BM_SketchUpload400DxtTiles(benchmark::State& state)
{
    GLTestContext& context = mainContext();
    if (!context.isValid() || !GLContextMap::instance().makeCurrent(context.surface())) {
        state.SkipWithError("no OpenGL 4.3 context (run under xvfb-run)");
        return;
    }
    registerSketchRenderObjectFactory();
    Sketch2D sketch;
    sketch.ortho_tiles.set_tile_size(1.0f, 0.0f);
    sketch.ortho_tiles.set_tile_dimension(256);
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) {
            if (state.range(0) == 0) {
                sketch.points.push_back(Vec2f(float(i), float(j)));
                continue;
            }
            OrthoTile& tile = sketch.ortho_tiles.insert_tile(Vec2i(i, j));
            tile.channels = 4;
            tile.compression = 1;
            for (int side = 256; side >= 16; side /= 2)
                tile.levels.emplace_back(std::size_t(side / 4) * std::size_t(side / 4) * 8, std::uint8_t(i + j));
        }
    auto* set = dynamic_cast<Sketch2DROS*>(sketch.render_object());
    std::streambuf* kept = std::cout.rdbuf();
    std::ostringstream sink;
    for (auto _ : state) {
        std::cout.rdbuf(sink.rdbuf());
        set->uploadGL(nullptr);
        std::cout.rdbuf(kept);
        context.context()->functions()->glFinish();
    }
}
BENCHMARK(BM_SketchUpload400DxtTiles)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
