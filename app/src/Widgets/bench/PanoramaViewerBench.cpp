// Panorama and image-viewer costs on the current driver (llvmpipe under Xvfb):
//   xvfb-run -a -s "-screen 0 1920x1080x24" ./XolAppWidgetsBench --benchmark_filter=Panorama\|Lasso
// Goals: a 6 x 2048^2 panorama uploads at least 3 times faster as DXT1 than as RGB; a panorama
// frame at 1280 x 720 <= 15 ms; a 1,000-vertex lasso filled into a 4096^2 mask <= 20 ms.
#include "Utils/tests/TestApp.h"

#include "Geometry/ViewState.h"
#include "Image/PanoramaImage.h"
#include "OpenGL/GLFramebuffer.h"
#include "OpenGL/GLFunctions.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/GLTexture.h"
#include "RenderObjects/PanoramaImageRenderer.h"
#include "RenderObjects/PanoramaRenderObjects.h"
#include "Widgets/ImageViewer.h"
#include "Widgets/QGLViewerWidget.h"

#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Xol;

namespace {

// A shown GL widget whose context the benchmarks draw with; it hosts the image viewer.
struct PanoramaBenchScene
{
    // The window is shown and given time to paint before makeCurrent(), and renderer.Initialize()
    // comes last because it needs that context current. Stdout is captured over the same stretch,
    // so start-up messages stay out of the benchmark report.
    PanoramaBenchScene()
    {
        setShaderDirectory(QCoreApplication::applicationDirPath() + "/Shader/");
        frame.resize(640, 640);
        auto* layout = new QVBoxLayout(&frame);
        // Without margins the GL widget can fill the whole 640 x 640 frame, which puts its centre
        // at (320, 320), the point the lasso benchmark builds its star around.
        layout->setContentsMargins(0, 0, 0, 0);
        widget = new QGLViewerWidget(&frame);
        layout->addWidget(widget);
        viewer = new ImageViewer(widget, 0);
        widget->addViewer(viewer);
        widget->setActiveViewer(0);
        ::testing::internal::CaptureStdout();
        frame.show();
        QTest::qWaitForWindowExposed(&frame);
        QTest::qWait(50);
        widget->makeCurrent();
        renderer.Initialize();
        ::testing::internal::GetCapturedStdout();
    }
    // Must stay the first member: members are initialised in declaration order, and Qt needs the
    // application object before the QWidget below is constructed.
    QApplication* app = Xol::Testing::widget_app();
    QWidget frame;
    QGLViewerWidget* widget = nullptr;
    ImageViewer* viewer = nullptr;
    PanoramaImageRenderer renderer;
};

PanoramaBenchScene& panoramaBenchScene()
{
    // Built on the first call and never deleted, so no widget or GL destructor runs during static
    // destruction at exit.
    static auto* scene = new PanoramaBenchScene();
    // Repeated on each call, since other code may have made a different context current in the
    // meantime.
    scene->widget->makeCurrent();
    return *scene;
}

// A multiple of 4, so the tile divides into whole DXT1 blocks of 4 x 4 texels.
constexpr int kPanoramaBenchTile = 2048;

const PanoramaImage& panoramaBenchDXT1()
{
    static PanoramaImage* pano = [] {
        auto* p = new PanoramaImage();
        p->set_tile_size(kPanoramaBenchTile, 0);
        // 512 x 512 = 262,144 blocks; at 8 bytes each a tile takes 2 MiB and the six tiles 12 MiB.
        const size_t blocks = size_t(kPanoramaBenchTile / 4) * size_t(kPanoramaBenchTile / 4);
        for (int i = 0; i < 6; ++i) {
            auto data = std::make_shared<PanoramaImage::CompressedDXT1Data>();
            std::vector<std::uint8_t> level(blocks * 8);
            for (size_t b = 0; b < blocks; ++b) {
                // Bytes 0 and 1 hold a block's first colour and byte 4 the indices of its top
                // texel row; the others stay zero, so the second colour is black. The casts wrap
                // at 256: block 40 of tile 0 gets 280 - 256 = 24 here. Adding i makes the tiles
                // differ.
                level[b * 8] = std::uint8_t(b * 7 + i);
                level[b * 8 + 1] = std::uint8_t(b * 13);
                level[b * 8 + 4] = std::uint8_t(b);
            }
            data->levels.push_back(std::move(level));
            p->tile(i)->compressed = data;
        }
        return p;
    }();
    return *pano;
}

const PanoramaImage& panoramaBenchRGB()
{
    static PanoramaImage* pano = [] {
        auto* p = new PanoramaImage();
        p->set_tile_size(kPanoramaBenchTile, 0);
        // Maps each direction component from [-1, 1] to a colour in [0, 1]: -1 gives 0, 0 gives
        // 0.5 and 1 gives 1.
        p->fill_color_from_directions(8, 0, [](const Vec3d& d) {
            return Vec3f(float(0.5 + 0.5 * d[0]), float(0.5 + 0.5 * d[1]), float(0.5 + 0.5 * d[2]));
        });
        return p;
    }();
    return *pano;
}

void BM_PanoramaUploadDXT1(benchmark::State& state)
{
    // Called for its side effect: it makes the context current, which the GL calls below depend
    // on.
    PanoramaBenchScene& scene = panoramaBenchScene();
    (void)scene;
    const PanoramaImage& pano = panoramaBenchDXT1();
    PanoramaImageRenderObject object;
    auto* f = glFunctions("bench");
    for (auto _ : state) {
        object.uploadDXT1(pano);
        // Waits until the driver has finished, so the time covers the upload itself and not just
        // the queuing of commands.
        f->glFinish();
    }
}
// The fixed count keeps the library from raising the number of these large uploads to reach its
// minimum run time.
BENCHMARK(BM_PanoramaUploadDXT1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Runs the same loop as the DXT1 benchmark so the two times can be compared. The capture spans the
// whole loop, keeping anything upload() prints out of the report.
void BM_PanoramaUploadRGB(benchmark::State& state)
{
    PanoramaBenchScene& scene = panoramaBenchScene();
    (void)scene;
    const PanoramaImage& pano = panoramaBenchRGB();
    PanoramaImageRenderObject object;
    auto* f = glFunctions("bench");
    ::testing::internal::CaptureStdout();
    for (auto _ : state) {
        object.upload(pano, GL_RGB);
        f->glFinish();
    }
    ::testing::internal::GetCapturedStdout();
}
BENCHMARK(BM_PanoramaUploadRGB)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PanoramaFrame1280x720(benchmark::State& state)
{
    PanoramaBenchScene& scene = panoramaBenchScene();
    auto* f = glFunctions("bench");
    auto object = std::make_shared<PanoramaImageRenderObject>();
    object->uploadDXT1(panoramaBenchDXT1());
    const int w = 1280, h = 720;
    Texture2D color(GL_TEXTURE0);
    f->glGenTextures(1, &color.name());
    color.bind();
    // The null pointer allocates the colour target without filling it.
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    color.release();
    FBO fbo;
    fbo.create();
    fbo.bind();
    fbo.attachColorTexture(GL_COLOR_ATTACHMENT0, color.name());
    f->glViewport(0, 0, w, h);
    Matrix4x4 projection;
    // t is the tangent of half the 45 degree vertical view angle: tan(22.5 degrees) = 0.414.
    const double n = 0.1, far = 100.0, t = std::tan(45.0 * M_PI / 360.0);
    // Evaluated from the left, so t makes the whole quotient floating point; w / h by itself would
    // be the integer 1. The result is 1 / 0.736 = 1.358, against 2.414 for the vertical scale.
    projection(0, 0) = 1.0 / (t * w / h);
    projection(1, 1) = 1.0 / t;
    projection(2, 2) = -(far + n) / (far - n);
    projection(2, 3) = -2.0 * far * n / (far - n);
    projection(3, 2) = -1.0;
    projection(3, 3) = 0.0;
    ViewState vs;
    setRenderCamera(vs, Matrix4x4(), projection, w, h, float(n), float(far), 60.0f, 45.0f, 0);
    // Checked before timing, so a missing program or an incomplete framebuffer is reported as an
    // error instead of as a time.
    if (!fbo.checkStatus() || !scene.renderer.program("panorama")) {
        state.SkipWithError("no panorama program or framebuffer");
        return;
    }
    f->glViewport(0, 0, w, h);
    for (auto _ : state) {
        scene.renderer.BindPanoramaProgram("Panorama", object, vs, nullptr);
        f->glFinish();
    }
    std::uint8_t centre[4] = {};
    // Reads from the framebuffer still bound, so it has to come before release(); it runs after
    // the loop and is not timed.
    f->glReadPixels(w / 2, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
    state.counters["centre_alpha"] = centre[3];
    fbo.release();
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
BENCHMARK(BM_PanoramaFrame1280x720)->Unit(benchmark::kMillisecond);

void BM_LassoThousandVerticesInto4096Mask(benchmark::State& state)
{
    PanoramaBenchScene& scene = panoramaBenchScene();
    ImageViewer& viewer = *scene.viewer;
    QImage image(4096, 4096, QImage::Format_RGBA8888);
    image.fill(Qt::darkGray);
    ::testing::internal::CaptureStdout();
    viewer.setImage(image);
    viewer.addMaskLayer(Vec3f(1, 0, 0));
    ::testing::internal::GetCapturedStdout();
    auto* f = glFunctions("bench");
    for (auto _ : state) {
        // Building the outline is left out of the time; only closing the lasso and the GL work
        // that follows count.
        state.PauseTiming();
        // A star of 1,000 corners around the widget centre.
        for (int i = 0; i < 1000; ++i) {
            // Even corners lie at radius 300 and odd ones at 150: i = 0 gives (620, 320), i = 1
            // gives (469, 320). The largest coordinate is 620, so the star stays inside the 640
            // pixel widget.
            const double a = 2.0 * M_PI * i / 1000.0, r = (i % 2 == 0) ? 300.0 : 150.0;
            viewer.lasso().addPoint(QPoint(int(320 + r * std::cos(a)), int(320 + r * std::sin(a))));
        }
        state.ResumeTiming();
        emit viewer.signalLassoClosed();
        // Slots run by the signal may have changed the current context, and glFinish() acts on
        // whichever is current.
        scene.widget->makeCurrent();
        f->glFinish();
    }
}
BENCHMARK(BM_LassoThousandVerticesInto4096Mask)->Unit(benchmark::kMillisecond);

}  // namespace
