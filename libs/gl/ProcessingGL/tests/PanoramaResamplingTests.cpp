// The occlusion renderer, the parallax blender, the morphological fill and the whole panorama
// resampling on a synthetic box room.
#include "Geometry/BinaryStencil.h"
#include "Geometry/GLCamera.h"
#include "Image/ColorImage.h"
#include "Image/ImageCompletion.h"
#include "Image/PanoramaImage.h"
#include "OpenGL/GLContextMap.h"
#include "OpenGL/SplatRenderObject.h"
#include "OpenGL/SplatRenderer.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "PanoramaRoomScene.h"
#include "ProcessingGL/ImageParalaxBlender.h"
#include "ProcessingGL/OcclusionRenderer.h"
#include "ProcessingGL/PanoramaStitcherGL.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Xol;
using namespace Xol::Testing;

class PanoramaResamplingTest : public GLTest {
protected:
    // An initialised stitcher with its programs (its camera has near 0.01 and far 100).
    std::shared_ptr<PanoramaStitcherGL> makeStitcher()
    {
        testing::internal::CaptureStdout();
        auto stitcher = std::make_shared<PanoramaStitcherGL>();
        const bool ok = stitcher->initialize() && stitcher->loadPrograms();
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(ok);
        stitcher->mp_camera->set_far(100.0f);
        return stitcher;
    }
};

namespace {

std::string resamplingOutputDir()
{
    const std::string dir = std::string(XOL_TEST_OUTPUT_DIR) + "/panorama_resampling";
    QDir().mkpath(QString::fromStdString(dir));
    return dir;
}

}  // namespace

TEST_F(PanoramaResamplingTest, OcclusionDepthRoundTripAndEmptyRender)
{
    auto stitcher = makeStitcher();
    OcclusionRenderer& occlusion = *stitcher->mp_occlusionRenderer;
    testing::internal::CaptureStdout();
    occlusion.Resize(16, 8);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("QGLViewerWidget: OffScreen size updated: 16 x 8"),
              std::string::npos);

    // Nothing to draw: far everywhere, no valid depth.
    occlusion.RenderSplats(true);
    std::vector<float> depth;
    BinaryStencil stencil;
    QImage farMask;
    occlusion.getDepth(depth, &farMask, nullptr, &stencil);
    ASSERT_EQ(depth.size(), 128u);
    for (float d : depth)
        EXPECT_NEAR(d, 100.0f, 1e-3f);
    EXPECT_EQ(stencil.width(), 16);
    for (std::uint8_t c : stencil.cells())
        EXPECT_EQ(c, 0);
    EXPECT_EQ(farMask.pixel(3, 3), qRgb(0, 0, 0));
    std::vector<float> color;
    ASSERT_TRUE(occlusion.layers().get_layer_data(2, color));   // normal layer (attachment 1)
    EXPECT_FLOAT_EQ(color[3], 0.0f);

    // Written depths come back; the stencil marks the near ones in image row order.
    std::vector<float> written(128);
    for (int i = 0; i < 128; ++i)
        written[std::size_t(i)] = i < 16 ? 100.0f : 0.01f + 0.37f * float(i);
    occlusion.setDepth(written);
    occlusion.getDepth(depth, nullptr, nullptr, &stencil);
    ASSERT_EQ(depth.size(), written.size());
    for (std::size_t i = 0; i < depth.size(); ++i)
        EXPECT_NEAR(depth[i], written[i], 1e-4f * written[i]) << i;
    EXPECT_FALSE(stencil.test(0, 7, 1u));   // bottom row (first depth row) is far
    EXPECT_TRUE(stencil.test(0, 0, 1u));

    // Larger than the viewport limit: refused, the buffers keep their size.
    GLint maximum[2] = {0, 0};
    gl->glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maximum);
    {
        LogCapture log;
        occlusion.Resize(maximum[0] + 1, 8);
        EXPECT_TRUE(log.contains("Maximum Viewport size exceeded: " + std::to_string(maximum[0] + 1) + " x 8 > "));
    }
    EXPECT_EQ(occlusion.layers().width(), 16);
    EXPECT_EQ(occlusion.layers().height(), 8);
}

// The depth-only pass covers the pixels of the blended splats with their nearest surface
// (the blend averages the surfaces within its bias behind it) and leaves the colours alone;
// a photograph's depth rendered at fewer pixels is that of its whole view.
TEST_F(PanoramaResamplingTest, DepthPassCoversTheBlendedSplatsAndScalesToFewerPixels)
{
    auto stitcher = makeStitcher();
    OcclusionRenderer& occlusion = *stitcher->mp_occlusionRenderer;
    PanoramaRoom room;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(upload_range_data(*room.scan(0.04), stitcher, 0x25));
    const auto photo = room.photos(96)[0];
    std::vector<float> blended, nearest, coarse;
    BinaryStencil blendedValid, nearestValid;
    occlusion.Resize(96, 96);
    stitcher->setCamera(photo->intrinsics, photo->pose, 96, 96);
    stitcher->mp_splatRenderer->SetRadiusBaseFactor(stitcher->m_visibility.splat_size);
    stitcher->mp_cloud->m_radiusDistanceScaling = 0.03f;
    occlusion.RenderSplats(true);
    occlusion.getDepth(blended, nullptr, nullptr, &blendedValid);
    ColorImage before(8, 0), after(8, 0);
    occlusion.getColorImage(before);
    ASSERT_TRUE(stitcher->renderSourceView(*photo, nearest, 0.03, QString(), &nearestValid));
    occlusion.getColorImage(after);
    ASSERT_TRUE(stitcher->renderSourceDepth(*photo, coarse, 0.03, 48, 32));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(after.data8(), before.data8());
    ASSERT_EQ(nearest.size(), blended.size());
    EXPECT_EQ(nearestValid, blendedValid);
    const float bias = stitcher->mp_splatRenderer->DepthOffsetBias();
    int surfaces = 0;
    for (std::size_t i = 0; i < nearest.size(); ++i) {
        if (!(blended[i] < 99.0f))
            continue;
        ++surfaces;
        EXPECT_LE(nearest[i], blended[i] + 1e-3f) << i;
        EXPECT_GE(nearest[i], blended[i] - bias - 1e-3f) << i;
    }
    EXPECT_GT(surfaces, 96 * 96 / 2);
    // Each coarse pixel (2 x 3 photograph pixels) sees the wall one of its photograph pixels
    // sees, away from the room's edges.
    ASSERT_EQ(coarse.size(), 48u * 32u);
    int close = 0;
    for (int r = 0; r < 32; ++r)
        for (int x = 0; x < 48; ++x) {
            float lo = 1e9f, hi = -1e9f;
            for (int dr = 0; dr < 3; ++dr)
                for (int dx = 0; dx < 2; ++dx) {
                    const float d = nearest[std::size_t(r * 3 + dr) * 96 + std::size_t(x * 2 + dx)];
                    lo = std::min(lo, d);
                    hi = std::max(hi, d);
                }
            const float d = coarse[std::size_t(r) * 48 + std::size_t(x)];
            close += d >= lo - 0.02f && d <= hi + 0.02f ? 1 : 0;
        }
    EXPECT_GT(close, 48 * 32 * 95 / 100);
    EXPECT_EQ(occlusion.layers().width(), 48);
}

// The depth rasterised on the processor is the depth-only splat program's: through the room's
// photographs and its cube sides, with near and oblique walls, from discs of many pixels down to
// dense clouds whose discs cover one pixel or less, the same pixels see a surface and their
// distances agree but for pixels on the room's edges; an empty cloud is far.
TEST_F(PanoramaResamplingTest, ProcessorDepthMatchesTheDepthOnlySplatPass)
{
    auto stitcher = makeStitcher();
    OcclusionRenderer& occlusion = *stitcher->mp_occlusionRenderer;
    PanoramaRoom room;
    testing::internal::CaptureStdout();
    stitcher->mp_splatRenderer->SetRadiusBaseFactor(stitcher->m_visibility.splat_size);
    struct View
    {
        std::string name;
        PinholeIntrinsics k;
        PinholePose e;
        int width, height;
    };
    const auto sideViews = [](int size) {
        std::vector<View> views;
        PanoramaImage panorama;
        panorama.set_tile_size(size, 0);
        panorama.init_tiles();
        panorama.update_sides();
        const int s = panorama.tile_image_size();
        for (int side = 0; side < 6; ++side) {
            View view{"side " + std::to_string(side) + " of " + std::to_string(s), {}, {}, s, s};
            panorama.side_camera(side, view.k, view.e, 1.0, 1000.0);
            views.push_back(view);
        }
        return views;
    };
    std::vector<View> views;
    for (const auto& photo : room.photos(96))
        views.push_back({"photo", photo->intrinsics, photo->pose, 80, 60});
    for (const View& view : sideViews(48))
        views.push_back(view);
    const std::vector<View> largeSides = sideViews(256);
    struct Case
    {
        double spacing;
        std::vector<double> scalings;
        const std::vector<View>* views;
        double minCoverage;   // share of pixels that see a surface
    };
    // Discs of a few pixels at the small views and of hundreds on the large sides; a dense cloud
    // with discs of about a pixel and of less than one.
    const std::vector<Case> cases{{0.04, {0.03, 0.08}, &views, 0.5},
                                  {0.04, {0.08}, &largeSides, 0.5},
                                  {0.01, {0.004, 0.0015}, &largeSides, 0.2}};
    for (const Case& c : cases) {
        ASSERT_TRUE(upload_range_data(*room.scan(c.spacing), stitcher, 0x25));
        for (const double scaling : c.scalings) {
            stitcher->mp_cloud->m_radiusDistanceScaling = float(scaling);
            for (const View& view : *c.views) {
                SCOPED_TRACE(view.name + " at spacing " + std::to_string(c.spacing) + ", radius scaling " +
                             std::to_string(scaling));
                // The program drops a point whose centre lies outside its view, the processor
                // draws the discs of centres up to an eighth of the view beyond its edges: the
                // program's view is widened by that much and cut back to the view's pixels.
                const int padX = (view.width + 7) / 8, padY = (view.height + 7) / 8;
                const int paddedWidth = view.width + 2 * padX, paddedHeight = view.height + 2 * padY;
                PinholeIntrinsics padded = view.k;
                padded[2] += padX;
                padded[5] += padY;
                occlusion.Resize(paddedWidth, paddedHeight);
                stitcher->mp_camera->set_viewport(paddedWidth, paddedHeight);
                stitcher->setCamera(padded, view.e, paddedWidth, paddedHeight);
                std::vector<float> wide, drawn, rasterised;
                occlusion.RenderSplatDepth();
                occlusion.getDepth(wide, nullptr, nullptr, nullptr);
                ASSERT_EQ(wide.size(), std::size_t(paddedWidth) * std::size_t(paddedHeight));
                for (int r = 0; r < view.height; ++r)
                    drawn.insert(drawn.end(), wide.begin() + std::ptrdiff_t(r + padY) * paddedWidth + padX,
                                 wide.begin() + std::ptrdiff_t(r + padY) * paddedWidth + padX + view.width);
                stitcher->setCamera(view.k, view.e, view.width, view.height);
                stitcher->rasterizeDepth(rasterised, view.width, view.height);
                ASSERT_EQ(rasterised.size(), drawn.size());
                const float farPlane = stitcher->mp_camera->far_plane();
                int surfaces = 0, sameSurface = 0, close = 0;
                for (std::size_t i = 0; i < drawn.size(); ++i) {
                    const bool a = drawn[i] < farPlane - 1e-5f, b = rasterised[i] < farPlane - 1e-5f;
                    surfaces += a ? 1 : 0;
                    sameSurface += a == b ? 1 : 0;
                    close += a && b && std::abs(drawn[i] - rasterised[i]) <= 1e-3f * drawn[i] ? 1 : 0;
                }
                const int pixels = int(drawn.size());
                EXPECT_GT(surfaces, int(c.minCoverage * pixels));
                EXPECT_GE(sameSurface, pixels - pixels / 200);
                EXPECT_GE(close, surfaces - surfaces / 100);
            }
        }
    }
    stitcher->clear();
    ASSERT_TRUE(stitcher->mp_camera);
    std::vector<float> empty;
    stitcher->rasterizeDepth(empty, 8, 4);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(empty, std::vector<float>(32, stitcher->mp_camera->far_plane()));
}

// The depths of several views rasterised side by side, each on a thread of its own, are those of
// the views rasterised one after the other on all threads: photographs and cube sides, with
// discs of many pixels and of about one.
TEST_F(PanoramaResamplingTest, DepthsOfViewsSideBySideAreThoseOfOneViewAfterTheOther)
{
    auto stitcher = makeStitcher();
    PanoramaRoom room;
    std::vector<PanoramaStitcherGL::DepthView> views;
    for (const auto& photo : room.photos(96))
        views.push_back({photo->intrinsics, photo->pose, 96, 96, 80, 60, nullptr});
    PanoramaImage panorama;
    panorama.set_tile_size(160, 0);
    panorama.init_tiles();
    panorama.update_sides();
    const int s = panorama.tile_image_size();
    for (int side = 0; side < 6; ++side) {
        PanoramaStitcherGL::DepthView view;
        panorama.side_camera(side, view.k, view.e, 1.0, 1000.0);
        view.cameraWidth = view.cameraHeight = view.width = view.height = s;
        views.push_back(view);
    }
    for (const auto& [spacing, scaling] : {std::pair{0.04, 0.08}, std::pair{0.01, 0.02}}) {
        testing::internal::CaptureStdout();
        ASSERT_TRUE(upload_range_data(*room.scan(spacing), stitcher, 0x25));
        testing::internal::GetCapturedStdout();
        stitcher->mp_cloud->m_radiusDistanceScaling = float(scaling);
        std::vector<std::vector<float>> together(views.size());
        for (std::size_t i = 0; i < views.size(); ++i)
            views[i].depth = &together[i];
        stitcher->rasterizeDepths(views);
        for (std::size_t i = 0; i < views.size(); ++i) {
            SCOPED_TRACE("view " + std::to_string(i) + " at spacing " + std::to_string(spacing));
            std::vector<float> alone;
            stitcher->setCamera(views[i].k, views[i].e, views[i].cameraWidth, views[i].cameraHeight);
            stitcher->rasterizeDepth(alone, views[i].width, views[i].height);
            ASSERT_EQ(alone.size(), std::size_t(views[i].width) * std::size_t(views[i].height));
            const float farPlane = stitcher->mp_camera->far_plane();
            EXPECT_GT(std::count_if(alone.begin(), alone.end(), [&](float d) { return d < farPlane - 1e-5f; }),
                      std::ptrdiff_t(alone.size() / 20));
            EXPECT_EQ(together[i], alone);
        }
        stitcher->clear();
    }
}

TEST_F(PanoramaResamplingTest, BlenderWithoutSourcesMarksEveryPixel)
{
    auto stitcher = makeStitcher();
    OcclusionRenderer& occlusion = *stitcher->mp_occlusionRenderer;
    ImageParalaxBlender& blender = *stitcher->mp_blender;
    ASSERT_TRUE(blender.isInitialized());
    testing::internal::CaptureStdout();
    occlusion.Resize(8, 4);
    stitcher->mp_camera->set_viewport(8, 4);
    std::vector<float> depth(32, 100.0f);
    for (int i = 0; i < 8; ++i)
        depth[std::size_t(i)] = 3.0f;   // bottom row has a surface
    occlusion.setDepth(depth);
    BinaryStencil valid;
    depthToMask(depth, 8, 4, valid, 100.0f, 1);
    blender.mp_targetDepth = occlusion.depthTexture();
    blender.blend(*stitcher->mp_camera);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ImageParalaxBlender: resize: 8 x 4"), std::string::npos);

    ColorImage color(32, 1);
    BinaryStencil mask;
    blender.getResult(color, mask, valid);
    ASSERT_EQ(mask.width(), 8);
    ASSERT_EQ(color.width(), 8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(color.color_at(x, y), Vec3f(0, 0, 0));
            const std::uint8_t expected = y == 3 ? 32 | 128 : 32;   // layer row 0 is the bottom image row
            EXPECT_EQ(mask.cells()[std::size_t(x + 8 * y)], expected) << x << "," << y;
        }
}

TEST_F(PanoramaResamplingTest, SourceUploadChecksAndBorderUniforms)
{
    auto stitcher = makeStitcher();
    ImageParalaxBlender& blender = *stitcher->mp_blender;
    const PinholeIntrinsics k{500, 0, 499.5, 0, 500, 1.5, 0, 0, 1};
    const PinholePose e{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    ColorImage eightBit(8, 0);
    eightBit.resize(1000, 4);
    {
        LogCapture log;
        EXPECT_FALSE(uploadImageTexture(blender, eightBit, std::vector<float>(4000, 1.0f), k, e, 1000, 4));
        EXPECT_EQ(log.lines(-2), std::vector<std::string>{"Wrong bps."});
    }
    EXPECT_TRUE(blender.sources().empty());

    ColorImage image(32, 1);
    image.resize(1000, 4);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(uploadImageTexture(blender, image, std::vector<float>(10, 1.0f), k, e, 1000, 4));
    testing::internal::GetCapturedStderr();
    // A depth of other dimensions than the image's must have as many values as they say.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(uploadImageTexture(blender, image, std::vector<float>(4000, 1.0f), 250, 2, k, e, 1000, 4));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(blender.sources().empty());
    ASSERT_TRUE(uploadImageTexture(blender, image, std::vector<float>(500, 1.0f), 250, 2, k, e, 1000, 4));
    EXPECT_EQ(blender.sources().size(), 1u);
    blender.clearSourceImages();
    ASSERT_TRUE(uploadImageTexture(blender, image, std::vector<float>(4000, 1.0f), k, e, 1000, 4));
    ASSERT_EQ(blender.sources().size(), 1u);
    const auto border = blender.borderUniforms(blender.sources()[0]);
    EXPECT_FLOAT_EQ(border[0], 0.003f);
    EXPECT_FLOAT_EQ(border[2], 0.1f);
    EXPECT_FLOAT_EQ(border[1], 0.75f);
    // The projection maps pixel centres to texture coordinates: the principal point to 0.5.
    const Vec3f uvw = blender.sources()[0].modelViewProjection.transform_point(Vec3f(0.0f, 0.0f, 2.0f));
    EXPECT_NEAR(uvw[0] / uvw[2], 0.5f, 1e-6f);
    EXPECT_NEAR(uvw[1] / uvw[2], 0.5f, 1e-6f);
    blender.clearSourceImages();
    EXPECT_TRUE(blender.sources().empty());

    // The processor's sources take 8 and 32 bits per sample and depths that fit their size.
    ColorImage sixteenBit(16, 0);
    sixteenBit.resize(1000, 4);
    {
        LogCapture log;
        EXPECT_FALSE(blender.addProcessorSource(sixteenBit, std::vector<float>(4000, 1.0f), 1000, 4, k, e, 1000, 4));
        EXPECT_EQ(log.lines(-2), std::vector<std::string>{"Wrong bps."});
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(blender.addProcessorSource(image, std::vector<float>(4000, 1.0f), 250, 2, k, e, 1000, 4));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(blender.processorSourceCount(), 0u);
    EXPECT_TRUE(blender.addProcessorSource(eightBit, std::vector<float>(500, 1.0f), 250, 2, k, e, 1000, 4));
    EXPECT_TRUE(blender.addProcessorSource(image, std::vector<float>(4000, 1.0f), 1000, 4, k, e, 1000, 4));
    EXPECT_EQ(blender.processorSourceCount(), 2u);
    blender.clearSourceImages();
    EXPECT_EQ(blender.processorSourceCount(), 0u);
}

TEST(PanoramaMorphologicalFill, SmallHolesCloseLargeFarRegionsStay)
{
    const int w = 300, h = 40;
    const float farValue = 1000.0f;
    std::vector<float> depth(std::size_t(w * h), 5.0f);
    auto at = [&](int x, int y) -> float& { return depth[std::size_t(x + y * w)]; };
    // A 3 x 3 hole on a slope, and a far band 130 pixels wide.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 40; ++x)
            at(x, y) = 5.0f + 0.01f * float(x);
    for (int y = 10; y < 13; ++y)
        for (int x = 20; x < 23; ++x)
            at(x, y) = farValue;
    for (int y = 0; y < h; ++y)
        for (int x = 100; x < 230; ++x)
            at(x, y) = farValue;
    testing::internal::CaptureStdout();
    morphologicalFill(depth, farValue, w, h, 0.25f, 60);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Morphological fill: ", 0), 0u);
    EXPECT_NE(out.find(" far pixel: "), std::string::npos);

    for (int y = 10; y < 13; ++y)
        for (int x = 20; x < 23; ++x) {
            EXPECT_LT(at(x, y), 5.3f) << x << "," << y;
            EXPECT_GT(at(x, y), 5.1f) << x << "," << y;
        }
    for (int x = 100; x < 230; ++x)
        EXPECT_EQ(at(x, 20), farValue) << x;
    EXPECT_FLOAT_EQ(at(60, 20), 5.0f);   // surfaces keep their depth

    // A gap narrower than twice the passes closes completely.
    std::vector<float> narrow(std::size_t(w * h), 7.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 100; x < 200; ++x)
            narrow[std::size_t(x + y * w)] = farValue;
    testing::internal::CaptureStdout();
    morphologicalFill(narrow, farValue, w, h, 0.25f, 60);
    testing::internal::GetCapturedStdout();
    for (int x = 100; x < 200; ++x)
        EXPECT_NEAR(narrow[std::size_t(x + 20 * w)], 7.0f, 1e-4f) << x;
}

TEST(PanoramaInpainting, MarkedPixelsTakeTheirNeighboursColours)
{
    const int n = 8;
    ColorImage color(32, 1);
    color.resize(n, n);
    color.fill(Vec3f(0.2f, 0.4f, 0.6f));
    BinaryStencil mask(n, n);
    mask.set_bits(3, 4, true, 32u | 128u);
    mask.set_bits(4, 4, true, 32u);   // no image colour, no depth: left as it is
    color.set_color(4, 4, Vec3f(0, 0, 0));
    std::vector<float> depth(std::size_t(n * n), 2.0f);
    EXPECT_TRUE(inpaintPanoramaSide(color, mask, depth));
    const Vec3f c = color.color_at(3, 4);
    EXPECT_NEAR(c[1], 0.4f * 3.0f / 4.0f, 1e-3f);   // one of its four neighbours is black
    EXPECT_EQ(color.color_at(4, 4), Vec3f(0, 0, 0));
    BinaryStencil none(n, n);
    EXPECT_FALSE(inpaintPanoramaSide(color, none, depth));
}

// Parts to inpaint that do not touch are solved one by one; the colours are those of the
// whole side's system: a part reaching two walls of different colours, a part in a corner, a
// part between steps of depth and single pixels (inside, on the border, at the depth step).
TEST(PanoramaInpainting, SeparatePartsGetTheColoursOfTheWholeSidesSystem)
{
    const int n = 24;
    ColorImage color(32, 1);
    color.resize(n, n);
    std::vector<float> depth(std::size_t(n * n), 2.0f);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            color.set_color(x, y, x < 12 ? Vec3f(0.9f, 0.1f, 0.1f) : Vec3f(0.1f, 0.2f, 0.9f));
            depth[std::size_t((n - 1 - y) * n + x)] = x < 16 ? 2.0f : 5.0f;
        }
    BinaryStencil mask(n, n);
    auto mark = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                mask.set_bits(x, y, true, 32u | 128u);
    };
    mark(8, 2, 15, 5);     // across the colour edge
    mark(0, 18, 3, 23);    // in a corner
    mark(14, 10, 18, 14);  // across the depth step
    mark(20, 2, 20, 2);    // one pixel
    mark(23, 9, 23, 9);    // one pixel on the border
    mark(16, 20, 16, 20);  // one pixel at the depth step

    // The whole side at once, as one system.
    ColorImage whole = color;
    std::vector<std::int32_t> labels(std::size_t(n * n), ImageCompletion::Known);
    ImageCompletion::EdgeWeights weights;
    weights.width = n;
    weights.height = n;
    weights.horizontal.assign(std::size_t(n * (n - 1)), 1.0f);
    weights.vertical.assign(std::size_t((n - 1) * n), 1.0f);
    auto depthAt = [&](int x, int y) { return depth[std::size_t((n - 1 - y) * n + x)]; };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            if (x + 1 < n)
                weights.horizontal[std::size_t(x + y * (n - 1))] = 1.0f / (std::abs(depthAt(x + 1, y) - depthAt(x, y)) + 1.0f);
            if (y + 1 < n)
                weights.vertical[std::size_t(x + y * n)] = 1.0f / (std::abs(depthAt(x, y + 1) - depthAt(x, y)) + 1.0f);
            if (mask.test(x, y, 128u)) {
                labels[std::size_t(x + y * n)] = ImageCompletion::Unknown;
                whole.set_color(x, y, Vec3f(0.0f, 1.0f, 0.0f));
            }
        }
    ColorImage expected;
    ASSERT_TRUE(ImageCompletion().complete(whole, labels, expected, -1, &weights));

    ASSERT_TRUE(inpaintPanoramaSide(color, mask, depth));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            ASSERT_LT((color.color_at(x, y) - expected.color_at(x, y)).norm(), 1e-5f) << x << "," << y;
    // The part in the corner lies between the red wall only; the one across the edge mixes.
    EXPECT_LT((color.color_at(0, 23) - Vec3f(0.9f, 0.1f, 0.1f)).norm(), 1e-4f);
    EXPECT_GT(color.color_at(12, 3)[2], 0.2f);
    EXPECT_LT(color.color_at(12, 3)[2], 0.8f);
}

// A part of more pixels than the direct solver takes gets the same membrane by multigrid.
TEST(PanoramaInpainting, LargePartGetsTheMembraneOfTheDirectSolver)
{
    const int n = 100;
    ColorImage color(32, 1);
    color.resize(n, n);
    std::vector<float> depth(std::size_t(n * n), 2.0f);
    BinaryStencil mask(n, n);
    std::vector<std::int32_t> labels(std::size_t(n * n), ImageCompletion::Known);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            color.set_color(x, y, Vec3f(float(x) / n, y < 50 ? 0.2f : 0.7f, 0.5f));
            depth[std::size_t((n - 1 - y) * n + x)] = x < 40 ? 2.0f : 3.5f;
            if (x >= 10 && x < 90 && y >= 15 && y < 85 && (x - 50) * (x - 50) + (y - 50) * (y - 50) > 36) {
                mask.set_bits(x, y, true, 32u | 128u);
                labels[std::size_t(x + y * n)] = ImageCompletion::Unknown;
            }
        }
    ImageCompletion::EdgeWeights weights;
    weights.width = n;
    weights.height = n;
    weights.horizontal.assign(std::size_t(n * (n - 1)), 1.0f);
    weights.vertical.assign(std::size_t((n - 1) * n), 1.0f);
    auto depthAt = [&](int x, int y) { return depth[std::size_t((n - 1 - y) * n + x)]; };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x + 1 < n; ++x)
            weights.horizontal[std::size_t(x + y * (n - 1))] = 1.0f / (std::abs(depthAt(x + 1, y) - depthAt(x, y)) + 1.0f);
    ColorImage expected;
    ASSERT_TRUE(ImageCompletion().complete(color, labels, expected, -1, &weights));
    ASSERT_TRUE(inpaintPanoramaSide(color, mask, depth));
    float worst = 0.0f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            worst = std::max(worst, (color.color_at(x, y) - expected.color_at(x, y)).norm());
    EXPECT_LT(worst, 1e-5f);
}

TEST_F(PanoramaResamplingTest, RefusesMissingInputs)
{
    auto stitcher = makeStitcher();
    PanoramaImage panorama;
    panorama.set_tile_size(16, 0);
    PanoramaRoom room;
    {
        LogCapture log;
        EXPECT_FALSE(resample_to_panorama(*stitcher, {}, 0.03, panorama));
        EXPECT_EQ(log.lines(-2), std::vector<std::string>{"No input images or pano image not initialized"});
    }
    {
        LogCapture log;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(resample_to_panorama(*stitcher, room.photos(16), 0.03, panorama));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.lines(-2), std::vector<std::string>{"No splatcloud uploaded"});
    }
    std::vector<float> depth;
    {
        LogCapture log;
        EXPECT_FALSE(stitcher->renderSourceView(*room.photos(16)[0], depth, 0.03));
        EXPECT_EQ(log.lines(-2), std::vector<std::string>{"No splatcloud uploaded"});
    }
    EXPECT_FALSE(upload_range_data(*room.scan(0.5), nullptr, 0x25));
}

TEST_F(PanoramaResamplingTest, RangeDataPlacesFilteredAndNearPoints)
{
    auto stitcher = makeStitcher();
    PointData scan;
    scan.resize(4);
    int handle = -1;
    scan.add_property<Vec3f>(handle, "Sphericals");
    scan.ensure_filter_bits();
    auto& s = *scan.sphericals();
    s[0] = Vec3f(2.0f, 0.0f, 90.0f);     // 2 m along +X
    s[1] = Vec3f(0.05f, 90.0f, 90.0f);   // too close: pushed out to 200 along +Y
    s[2] = Vec3f(3.0f, 0.0f, 0.0f);      // filtered: 200 along +Z
    s[3] = Vec3f(4.0f, 180.0f, 90.0f);
    scan.set_filter(2, 4, true);
    if (!scan.has_sphericals())
        GTEST_SKIP() << "this cloud layout has no spherical coordinates";
    testing::internal::CaptureStdout();
    ASSERT_TRUE(upload_range_data(scan, stitcher, 0x25));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("upload_range_data: prepare: "), std::string::npos);
    EXPECT_NE(out.find("Uploaded point cloud: "), std::string::npos);
    ASSERT_TRUE(stitcher->mp_cloud);
    EXPECT_EQ(stitcher->mp_cloud->m_arrayData->pointCount(), 4);
    // Far plane: 5 x the box diagonal from (-4, 0, 0) to (2, 200, 200).
    EXPECT_NEAR(stitcher->mp_camera->far_plane(), 5.0 * std::sqrt(36.0 + 2 * 200.0 * 200.0), 0.1);

    // Cartesian: filtered points and points within 0.1 of the origin are dropped.
    PointData cartesian;
    cartesian.resize(3);
    cartesian.request_points();
    cartesian.ensure_filter_bits();
    (*cartesian.points())[0] = Vec3f(1, 0, 0);
    (*cartesian.points())[1] = Vec3f(0.05f, 0, 0);
    (*cartesian.points())[2] = Vec3f(0, 2, 0);
    cartesian.set_filter(2, 1, true);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(upload_range_data(cartesian, stitcher, 0x25));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(stitcher->mp_cloud->m_arrayData->pointCount(), 1);
    EXPECT_EQ(stitcher->mp_splatObjects->size(), 1u);
    stitcher->clear();
    EXPECT_TRUE(stitcher->mp_splatObjects->empty());
    EXPECT_TRUE(stitcher->mp_splatObjects->names().empty());
    EXPECT_FALSE(stitcher->mp_cloud);
}

TEST_F(PanoramaResamplingTest, BoxRoomSidesGetTheirWallColours)
{
    auto stitcher = makeStitcher();
    PanoramaRoom room;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(upload_range_data(*room.scan(0.04), stitcher, 0x25));
    PanoramaImage panorama;
    panorama.set_tile_size(64, 0);
    const bool ok = resample_to_panorama(*stitcher, room.photos(128), 0.03, panorama);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok);
    for (const char* label : {": resample_to_panorama: after upload", ": resample_to_panorama: render src and pano depth",
                              ": resample_to_panorama: morphological fill", ": resample_to_panorama: inpainting"})
        EXPECT_NE(out.find(label), std::string::npos) << label;

    int checked = 0, inpainted = 0;
    for (int side = 0; side < 6; ++side) {
        const PanoramaImage::Tile& tile = *panorama.tiles[std::size_t(side)];
        ASSERT_TRUE(tile.color && tile.mask && tile.stencil);
        ASSERT_EQ(tile.color->width(), 64);
        EXPECT_EQ(tile.color->bits_per_sample(), 32);
        EXPECT_EQ(tile.color->color_space(), 1);
        QImage preview;
        ColorImage srgb = *tile.color;
        srgb.set_color_space(0);
        srgb.set_bits_per_sample(8);
        srgb.to_qimage(preview);
        preview.save(QString::fromStdString(resamplingOutputDir() + "/box_room_side" + std::to_string(side) + ".png"));
        for (int y = 2; y < 62; y += 3)
            for (int x = 2; x < 62; x += 3) {
                // Every side of the closed room has a surface everywhere.
                EXPECT_TRUE(tile.stencil->test(x, y, 1u)) << side << ":" << x << "," << y;
                const Vec3d dir = panorama.pixel_direction(CubePixel{side, x, y});
                const Vec3f expected = room.colorAlong(Vec3d(0, 0, 0), dir);
                const Vec3f got = tile.color->color_at(x, y);
                if (!tile.mask->test(x, y, 32u)) {
                    // Seen by a photograph: the wall's colour (away from colour edges).
                    bool nearEdge = false;
                    for (int dy = -2; dy <= 2; ++dy)
                        for (int dx = -2; dx <= 2; ++dx) {
                            const Vec3d d2 = panorama.pixel_direction(CubePixel{side, x + dx, y + dy});
                            nearEdge = nearEdge || room.colorAlong(Vec3d(0, 0, 0), d2) != expected;
                        }
                    if (!nearEdge) {
                        EXPECT_LT((got - expected).norm(), 0.06f) << side << ":" << x << "," << y;
                        ++checked;
                    }
                } else {
                    // Depth but no photograph: marked and inpainted away from the marker green.
                    EXPECT_TRUE(tile.mask->test(x, y, 128u)) << side << ":" << x << "," << y;
                    EXPECT_GT((got - Vec3f(0.0f, 1.0f, 0.0f)).norm(), 0.2f) << side << ":" << x << "," << y;
                    ++inpainted;
                }
            }
    }
    EXPECT_GT(checked, 500);
    EXPECT_GT(inpainted, 100);
    // The resampling blends on the processor. The same sources blended by the shader, over the
    // whole view and limited to where a photograph can reach, give the same marks and colours
    // up to rounding: the processor reads the photographs in 8 bits, the shader their 32-bit copy.
    ImageParalaxBlender& blender = *stitcher->mp_blender;
    OcclusionRenderer& occlusion = *stitcher->mp_occlusionRenderer;
    EXPECT_EQ(blender.processorSourceCount(), 0u);   // cleared: they pointed into the photographs
    const PanoramaStitcher::ImageList photos = room.photos(128);
    std::vector<ColorImage> eightBit;
    for (const auto& photo : photos) {
        eightBit.push_back(photo->image);
        eightBit.back().set_bits_per_sample(8);
    }
    testing::internal::CaptureStdout();
    blender.clearSourceImages();
    for (std::size_t p = 0; p < photos.size(); ++p) {
        const PanoramaStitcher::SingleImage& photo = *photos[p];
        std::vector<float> depth;
        ColorImage exact = eightBit[p];
        exact.set_bits_per_sample(32);
        ASSERT_TRUE(stitcher->renderSourceDepth(photo, depth, 0.03, 128, 128));
        ASSERT_TRUE(uploadImageTexture(blender, exact, depth, photo.intrinsics, photo.pose, 128, 128));
        ASSERT_TRUE(blender.addProcessorSource(eightBit[p], depth, 128, 128, photo.intrinsics, photo.pose, 128, 128));
    }
    if (occlusion.layers().width() != 64) {
        occlusion.Resize(64, 64);
        stitcher->mp_camera->set_viewport(64, 64);
    }
    int skipped = 0, partial = 0, covered = 0;
    for (int side = 0; side < 6; ++side) {
        PinholeIntrinsics k;
        PinholePose e;
        panorama.side_camera(side, k, e, 1.0, 1000.0);
        stitcher->setCamera(k, e, 64, 64);
        const std::vector<float>& sideDepth = stitcher->m_sideDepths[std::size_t(side)];
        const BinaryStencil& valid = *panorama.tiles[std::size_t(side)]->stencil;
        occlusion.setDepth(sideDepth);
        blender.mp_targetDepth = occlusion.depthTexture();
        ColorImage whole(32, 1), limited(32, 1), processor(32, 1);
        BinaryStencil wholeMask, limitedMask, processorMask;
        blender.blend(*stitcher->mp_camera);
        blender.getResult(whole, wholeMask, valid);
        blender.limitToTargetDepth(sideDepth, 64, 64, *stitcher->mp_camera);
        ASSERT_EQ(blender.regions().size(), blender.sources().size());
        for (const auto& region : blender.regions()) {
            skipped += region[2] == 0 ? 1 : 0;
            partial += region[2] > 0 && region[2] * region[3] < 64 * 64 ? 1 : 0;
        }
        blender.blend(*stitcher->mp_camera);
        blender.getResult(limited, limitedMask, valid);
        EXPECT_TRUE(blender.regions().empty());
        EXPECT_EQ(limited.data32(), whole.data32()) << side;
        EXPECT_EQ(limitedMask, wholeMask) << side;
        blender.blendOnProcessor(*stitcher->mp_camera, sideDepth, processor, processorMask, valid);
        ASSERT_EQ(processor.width(), 64);
        ASSERT_EQ(processor.height(), 64);
        EXPECT_EQ(processorMask, wholeMask) << side;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                EXPECT_LT((processor.color_at(x, y) - whole.color_at(x, y)).norm(), 2e-3f)
                    << side << ":" << x << "," << y;
                covered += wholeMask.test(x, y, 32u) ? 0 : 1;
            }
    }
    blender.clearSourceImages();
    testing::internal::GetCapturedStdout();
    EXPECT_GT(covered, 4000);
    // Each photograph is left out of the side behind it, and only reaches a band of the four
    // sides around its own.
    EXPECT_EQ(skipped, 2);
    EXPECT_GE(partial, 8);

    // The +X wall is split at z = 0: both halves reach the +X side.
    const PanoramaImage::Tile& px = *panorama.tiles[PanoramaImage::PX];
    const Vec3d up = panorama.pixel_direction(CubePixel{0, 32, 5});
    EXPECT_EQ(room.colorAlong(Vec3d(0, 0, 0), up) == Vec3f(0.8f, 0.1f, 0.1f),
              (px.color->color_at(32, 5) - Vec3f(0.8f, 0.1f, 0.1f)).norm() < 0.06f);
}

// A second scan resampled by the same stitcher, with photographs of the same or another size,
// gives the sides of a stitcher that never resampled before.
TEST_F(PanoramaResamplingTest, NextScansGiveTheSidesOfAFreshStitcher)
{
    PanoramaRoom room;
    const auto scan = room.scan(0.04);
    auto resample = [&](PanoramaStitcherGL& stitcher, int photoSize, PanoramaImage& panorama) {
        panorama.set_tile_size(32, 0);
        testing::internal::CaptureStdout();
        const bool ok = resample_to_panorama(stitcher, room.photos(photoSize), 0.03, panorama);
        testing::internal::GetCapturedStdout();
        return ok;
    };
    auto expectSameSides = [](const PanoramaImage& a, const PanoramaImage& b, const char* what) {
        for (int side = 0; side < 6; ++side) {
            const PanoramaImage::Tile& ta = *a.tiles[std::size_t(side)];
            const PanoramaImage::Tile& tb = *b.tiles[std::size_t(side)];
            EXPECT_EQ(ta.color->data32(), tb.color->data32()) << what << " " << side;
            EXPECT_EQ(*ta.mask, *tb.mask) << what << " " << side;
            EXPECT_EQ(*ta.stencil, *tb.stencil) << what << " " << side;
        }
    };
    auto stitcher = makeStitcher();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(upload_range_data(*scan, stitcher, 0x25));
    testing::internal::GetCapturedStdout();
    PanoramaImage first, second, third;
    ASSERT_TRUE(resample(*stitcher, 96, first));
    ASSERT_TRUE(resample(*stitcher, 96, second));
    expectSameSides(first, second, "same size");
    ASSERT_TRUE(resample(*stitcher, 80, third));
    EXPECT_EQ(stitcher->mp_blender->processorSourceCount(), 0u);

    auto fresh = makeStitcher();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(upload_range_data(*scan, fresh, 0x25));
    testing::internal::GetCapturedStdout();
    PanoramaImage expected;
    ASSERT_TRUE(resample(*fresh, 80, expected));
    expectSameSides(expected, third, "other size");
}

// The resampling draws nothing on the GPU: a stitcher that never compiled its programs gives
// the sides of one that did and still has none afterwards; its first GPU pass compiles them.
TEST_F(PanoramaResamplingTest, ResamplingCompilesNoProgramAndAGpuPassCompilesThem)
{
    PanoramaRoom room;
    const auto scan = room.scan(0.04);
    auto resample = [&](const std::shared_ptr<PanoramaStitcherGL>& stitcher, PanoramaImage& panorama) {
        panorama.set_tile_size(32, 0);
        testing::internal::CaptureStdout();
        const bool ok = upload_range_data(*scan, stitcher, 0x25) &&
                        resample_to_panorama(*stitcher, room.photos(96), 0.03, panorama);
        testing::internal::GetCapturedStdout();
        return ok;
    };
    auto loaded = makeStitcher();
    PanoramaImage expected;
    ASSERT_TRUE(resample(loaded, expected));

    auto lazy = std::make_shared<PanoramaStitcherGL>();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(lazy->initialize());
    testing::internal::GetCapturedStdout();
    lazy->mp_camera->set_far(100.0f);
    PanoramaImage panorama;
    ASSERT_TRUE(resample(lazy, panorama));
    EXPECT_FALSE(lazy->mp_occlusionRenderer->isInitialized());
    EXPECT_FALSE(lazy->mp_blender->isInitialized());
    for (int side = 0; side < 6; ++side) {
        const PanoramaImage::Tile& a = *expected.tiles[std::size_t(side)];
        const PanoramaImage::Tile& b = *panorama.tiles[std::size_t(side)];
        EXPECT_EQ(a.color->data32(), b.color->data32()) << side;
        EXPECT_EQ(*a.mask, *b.mask) << side;
        EXPECT_EQ(*a.stencil, *b.stencil) << side;
    }

    // The GPU's depth of a photograph's view compiles the programs and sees the room.
    std::vector<float> depth;
    testing::internal::CaptureStdout();
    const bool rendered = lazy->renderSourceView(*room.photos(32)[0], depth, 0.03);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(rendered);
    EXPECT_TRUE(lazy->mp_occlusionRenderer->isInitialized());
    EXPECT_TRUE(lazy->mp_blender->isInitialized());
    ASSERT_EQ(depth.size(), 32u * 32u);
    const float farPlane = lazy->mp_camera->far_plane();
    EXPECT_GT(std::count_if(depth.begin(), depth.end(), [&](float d) { return d < farPlane - 1e-3f; }), 32 * 32 / 2);
}

// The source textures of one resampling are written anew for the next sources of their size;
// those of other sizes are kept until the next clear and released on request.
TEST_F(PanoramaResamplingTest, SourceTexturesOfTheLastScanServeTheNextOnes)
{
    PanoramaRoom room;
    auto stitcher = makeStitcher();
    ImageParalaxBlender& blender = *stitcher->mp_blender;
    auto upload = [&](int photoSize) {
        blender.clearSourceImages();
        for (const auto& photo : room.photos(photoSize)) {
            const std::vector<float> depth(std::size_t(photoSize) * std::size_t(photoSize), 2.0f);
            ASSERT_TRUE(uploadImageTexture(blender, photo->image, depth, photo->intrinsics, photo->pose, photoSize,
                                           photoSize));
        }
    };
    upload(96);
    const std::size_t sources = blender.sources().size();
    ASSERT_EQ(sources, 2u);
    EXPECT_EQ(blender.spareTextureCount(), 0u);
    upload(96);
    EXPECT_EQ(blender.spareTextureCount(), 0u);   // every source took the textures of the last ones
    upload(80);
    EXPECT_EQ(blender.spareTextureCount(), sources);   // none fits: kept until the next clear
    blender.clearSourceImages();
    EXPECT_EQ(blender.spareTextureCount(), sources);
    blender.releaseSpareTextures();
    EXPECT_EQ(blender.spareTextureCount(), 0u);
}

// The stitcher's occlusion renderer alternates between the photographs' size and the side
// size: going back to the previous size takes its textures again, and the framebuffer renders
// into them.
TEST_F(PanoramaResamplingTest, OcclusionLayersKeepThePreviousSize)
{
    auto stitcher = makeStitcher();
    OcclusionRenderer& occlusion = *stitcher->mp_occlusionRenderer;
    testing::internal::CaptureStdout();
    occlusion.Resize(16, 8);
    const GLuint first = occlusion.depthTexture()->name();
    occlusion.Resize(8, 4);
    const GLuint second = occlusion.depthTexture()->name();
    occlusion.Resize(16, 8);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(second, first);
    EXPECT_EQ(occlusion.depthTexture()->name(), first);

    std::vector<float> depth(128, 0.0f);
    for (std::size_t i = 0; i < depth.size(); ++i)
        depth[i] = 1.0f + 0.5f * float(i % 16);
    occlusion.setDepth(depth);
    std::vector<float> back;
    occlusion.getDepth(back, nullptr, nullptr, nullptr);
    ASSERT_EQ(back.size(), depth.size());
    for (std::size_t i = 0; i < depth.size(); ++i)
        EXPECT_NEAR(back[i], depth[i], 1e-4f) << i;
    // An empty render clears the kept depth texture to far.
    occlusion.RenderSplats(true);
    occlusion.getDepth(back, nullptr, nullptr, nullptr);
    ASSERT_EQ(back.size(), depth.size());
    for (float d : back)
        EXPECT_NEAR(d, 100.0f, 1e-3f);
}
