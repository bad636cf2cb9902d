// Framebuffer layers: allocation, read-back round trips, refusals and the depth-vector tools.
#include "OpenGL/FBOLayers.h"
#include "OpenGL/GLFramebuffer.h"
#include "OpenGL/testing/GLTestFixture.h"

#include <QOpenGLFunctions_4_3_Core>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>

using namespace Xol;
using namespace Xol::Testing;

namespace {

class FBOLayersTest : public GLTest {
protected:
    GLint levelWidth(const FBOLayers& layers, int handle)
    {
        // Starting from -1 separates a query that wrote nothing from the 0 reported for a level
        // without storage.
        GLint w = -1;
        gl->glBindTexture(GL_TEXTURE_2D, layers.textureName(handle));
        gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        return w;
    }
    GLint parameter(const FBOLayers& layers, int handle, GLenum name)
    {
        // No expected value is -1, so a query that failed cannot pass for a match.
        GLint v = -1;
        gl->glBindTexture(GL_TEXTURE_2D, layers.textureName(handle));
        gl->glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        return v;
    }
};

// The least a colour image needs for FBOLayers::getColorImage.
struct FakeColorImage
{
    int bits = 0, width = 0, height = 0;
    std::vector<Vec3f> pixels;
    void set_bits_per_sample(int b) { bits = b; }
    // Pixels start at -1, outside the range of the expected colours, so one the conversion never
    // wrote stands out.
    void resize(int w, int h) { width = w; height = h; pixels.assign(std::size_t(w) * std::size_t(h), Vec3f(-1, -1, -1)); }
    void set_color(int x, int y, const Vec3f& c) { pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = c; }
};

// The least a byte stencil needs for depthToMask.
struct FakeStencil
{
    int width = 0, height = 0;
    std::vector<std::uint8_t> cells;
    void resize(int w, int h) { width = w; height = h; cells.assign(std::size_t(w) * std::size_t(h), 0); }
    void set_bits(int x, int y, bool on, std::uint8_t bits)
    {
        std::uint8_t& c = cells[std::size_t(y) * std::size_t(width) + std::size_t(x)];
        // Touches only the given bits: with bits 4, a cell of 1 becomes 5 when on, and 5 becomes 1
        // when off. The casts undo the promotion to int.
        c = on ? std::uint8_t(c | bits) : std::uint8_t(c & ~bits);
    }
};

}  // namespace

TEST_F(FBOLayersTest, LayersGetFilteringNowAndStorageWithTheNextSizeChange)
{
    FBOLayers layers;
    // Handles count up from 0 in the order of adding, so from here on each code also serves as the
    // handle of its layer.
    for (int code = 0; code <= 4; ++code)
        EXPECT_EQ(layers.addLayer(GL_TEXTURE0 + GLenum(code), code), code);
    for (int code = 0; code <= 4; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(parameter(layers, code, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(parameter(layers, code, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        // Codes 0 to 3 clamp at the edge; code 4, the depth layer by its internal format below,
        // repeats.
        EXPECT_EQ(parameter(layers, code, GL_TEXTURE_WRAP_S), code <= 3 ? GL_CLAMP_TO_EDGE : GL_REPEAT);
        EXPECT_EQ(levelWidth(layers, code), 0);
    }
    layers.resize(5, 3);
    // Indexed by code. Codes 0 and 3 share an internal format although they are separate kinds of
    // layer.
    const GLenum internal[5] = {GL_RGBA16F, GL_RGBA32F, GL_RGBA, GL_RGBA16F, GL_DEPTH_COMPONENT32};
    for (int code = 0; code <= 4; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(levelWidth(layers, code), 5);
        GLint format = 0;
        gl->glBindTexture(GL_TEXTURE_2D, layers.textureName(code));
        gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(GLenum(format), internal[code]);
    }
    // Same size: nothing happens, a layer added since stays without storage.
    const int late = layers.addLayer(GL_TEXTURE1, 0);
    layers.resize(5, 3);
    EXPECT_EQ(levelWidth(layers, late), 0);
    // A change in one dimension is enough: going from 5 x 3 to 6 x 3 gives the late layer its
    // storage too.
    layers.resize(6, 3);
    EXPECT_EQ(levelWidth(layers, late), 6);
    // The layers were added for several texture units; later tests share this context and bind
    // without choosing a unit, so unit 0 is selected again.
    gl->glActiveTexture(GL_TEXTURE0);

    layers.clear();
    EXPECT_EQ(layers.layerCount(), 0);
    // clear() drops the layers but keeps the last size.
    EXPECT_EQ(layers.width(), 6);
}

TEST_F(FBOLayersTest, DepthRoundTripThroughNearAndFar)
{
    FBOLayers layers;
    const int depth = layers.addLayer(GL_TEXTURE0, FBOLayers::Depth32);
    layers.resize(3, 2);
    // One depth for each of the 3 x 2 texels. The largest is 0.95, so the shift further down still
    // ends below 1.
    const std::vector<float> stored = {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 0.95f};
    ASSERT_TRUE(layers.set_layer_data(depth, stored));

    std::vector<float> eye;
    layers.getDepthData(depth, eye, 1.0f, 11.0f);
    ASSERT_EQ(eye.size(), 6u);
    // The mapping is linear, near + (far - near) * stored: 0.25 becomes 1 + 10 * 0.25 = 3.5.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(eye[i], 1.0f + 10.0f * stored[i], 1e-5f) << i;

    for (float& v : eye)
        v += 0.4f;  // move everything 0.4 units back
    layers.setDepthData(depth, eye, 1.0f, 11.0f);
    std::vector<float> raw;
    ASSERT_TRUE(layers.get_layer_data(depth, raw));
    // Moving by 0.4 in a range of 10 changes the stored value by 0.04: 0.25 was read as 3.5,
    // written back as 3.9 and is now 0.29.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(raw[i], stored[i] + 0.04f, 1e-6f) << i;
}

TEST_F(FBOLayersTest, ColorImagesAreFlippedAndConverted)
{
    FBOLayers layers;
    const int half = layers.addLayer(GL_TEXTURE0, FBOLayers::RGBA16F);
    const int full = layers.addLayer(GL_TEXTURE0, FBOLayers::RGBA32F);
    layers.resize(2, 2);
    // Data row 0 is the bottom row: texel (0, 0) is the bottom-left pixel.
    const std::vector<float> texels = {1, 0, 0, 1, 0, 1, 0, 0.5f, 0, 0, 1, 0, 0.5f, 0.5f, 0.5f, 2};
    ASSERT_TRUE(layers.set_layer_data(half, texels));
    ASSERT_TRUE(layers.set_layer_data(full, texels));

    QImage image;
    layers.getColorImage(half, image, 2);
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    // The first texel, red, lands in image row 1, which shows the flip.
    EXPECT_TRUE(pixelNear(image, 0, 1, QColor(255, 0, 0, 255), 0));
    // Alpha 0.5 gives 127.5, which rounds up to 128.
    EXPECT_TRUE(pixelNear(image, 1, 1, QColor(0, 255, 0, 128), 0));
    EXPECT_TRUE(pixelNear(image, 0, 0, QColor(0, 0, 255, 0), 0));
    EXPECT_TRUE(pixelNear(image, 1, 0, QColor(128, 128, 128, 255), 0));  // alpha 2 clamped

    struct Mode
    {
        int mode;
        int grey;  // byte of 0.5 after the conversion
    };
    // Mode 1 turns 0.5 from sRGB to linear, 0.214 * 255 = 54.6, so 55. Mode 0 goes the other way,
    // 0.7354 * 255 = 187.5, so 188. Mode 7 leaves the value as it is, like mode 2 above, giving
    // 128.
    for (const Mode m : {Mode{1, 55}, Mode{0, 188}, Mode{7, 128}}) {
        layers.getColorImage(full, image, m.mode);
        EXPECT_TRUE(pixelNear(image, 1, 0, QColor(m.grey, m.grey, m.grey, 255), 0)) << "mode " << m.mode;
    }

    // The same template fills any image type with these three setters; the half-float layer asks
    // for 8 bits a sample and the full-float layer for 32.
    FakeColorImage eight, thirtyTwo;
    layers.getColorImage(half, eight, 2);
    layers.getColorImage(full, thirtyTwo, 1);
    EXPECT_EQ(eight.bits, 8);
    EXPECT_EQ(thirtyTwo.bits, 32);
    ASSERT_EQ(eight.width, 2);
    EXPECT_EQ(eight.pixels[2], Vec3f(1, 0, 0));  // (0, 1): bottom-left
    // Index 1 is pixel (1, 0), the top-right grey. The tight tolerance proves the value was not
    // rounded to a byte, as 55 / 255 would be 0.2157.
    EXPECT_NEAR(thirtyTwo.pixels[1][0], 0.2140411f, 1e-6f);
}

TEST_F(FBOLayersTest, PickImagesReadRenderedBytes)
{
    FBOLayers layers;
    const int primitive = layers.addLayer(GL_TEXTURE0, FBOLayers::RGBA8);
    const int object = layers.addLayer(GL_TEXTURE0, FBOLayers::RGBA8);
    const int depth = layers.addLayer(GL_TEXTURE0, FBOLayers::Depth32);
    layers.resize(3, 2);
    PickFBO fbo;
    fbo.create();
    fbo.attachDepthTexture(layers.textureName(depth));
    fbo.attachColorTexture(GL_COLOR_ATTACHMENT0, layers.textureName(primitive));
    fbo.attachColorTexture(GL_COLOR_ATTACHMENT1, layers.textureName(object));
    // Whatever checkStatus() prints is captured and thrown away, to keep it out of the test
    // output.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(fbo.checkStatus());
    testing::internal::GetCapturedStdout();
    // Sets the background to zero, which the last check expects around the one written pixel.
    fbo.clear();
    fbo.bind();
    const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    gl->glDrawBuffers(2, buffers);
    // glClearBufferfv respects the scissor box, so each clear below writes a single pixel without
    // needing a shader.
    gl->glEnable(GL_SCISSOR_TEST);
    gl->glScissor(0, 0, 1, 1);  // bottom-left pixel only
    const GLuint a[4] = {1, 2, 3, 4};
    const GLfloat b[4] = {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f};
    // The second argument is an index into the draw buffer list, not an attachment. Dividing by
    // 255 makes the 8-bit texture store exactly the bytes 1 to 4.
    gl->glClearBufferfv(GL_COLOR, 0, std::array<GLfloat, 4>{a[0] / 255.0f, a[1] / 255.0f, a[2] / 255.0f, a[3] / 255.0f}.data());
    gl->glClearBufferfv(GL_COLOR, 1, b);
    // The context is shared and TearDown does not reset this; left on, it would limit the clears
    // of later tests to one pixel.
    gl->glDisable(GL_SCISSOR_TEST);
    fbo.release();

    std::vector<std::uint8_t> primitives, objects;
    layers.getPickImages(primitive, object, primitives, objects);
    // 3 * 2 pixels of four bytes each.
    ASSERT_EQ(primitives.size(), 24u);
    ASSERT_EQ(objects.size(), 24u);
    // The bottom-left pixel comes first, so pick bytes keep the OpenGL row order, unlike the
    // flipped colour images.
    EXPECT_EQ(std::vector<std::uint8_t>(primitives.begin(), primitives.begin() + 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<std::uint8_t>(objects.begin(), objects.begin() + 4), (std::vector<std::uint8_t>{10, 20, 30, 40}));
    // The other five pixels, 20 bytes, still hold the cleared zero.
    EXPECT_EQ(std::vector<std::uint8_t>(objects.begin() + 4, objects.end()), std::vector<std::uint8_t>(20, 0));
}

TEST_F(FBOLayersTest, RefusalsLeaveOutputsUntouched)
{
    FBOLayers layers;
    const int color = layers.addLayer(GL_TEXTURE0, FBOLayers::RGBA16F);
    const int data = layers.addLayer(GL_TEXTURE0, FBOLayers::RGBA16FData);
    const int pick = layers.addLayer(GL_TEXTURE0, FBOLayers::RGBA8);
    const int depth = layers.addLayer(GL_TEXTURE0, FBOLayers::Depth32);
    layers.resize(2, 2);

    // One element is a size no successful read of a 2 x 2 layer gives (16 bytes or 4 floats), so
    // any write to an output shows.
    const std::vector<std::uint8_t> bytesBefore = {9};
    const std::vector<float> floatsBefore = {9.0f};
    const std::string incompatible = "get_layer_data: incompatible input type";

    struct Case
    {
        const char* name;
        // Calls without a result return false by hand, so that one check fits every case.
        std::function<bool(std::vector<std::uint8_t>&, std::vector<float>&, QImage&)> call;
        std::string message;
    };
    // A 2 x 2 layer takes 16 floats for colour and 4 for depth. Two of the wrong-size cases swap
    // these counts, so the size has to be judged by the kind of layer.
    const Case cases[] = {
        {"byte read of a float layer", [&](auto& b, auto&, auto&) { return layers.get_layer_data(color, b); }, incompatible},
        {"byte read of the depth layer", [&](auto& b, auto&, auto&) { return layers.get_layer_data(depth, b); }, incompatible},
        {"float read of a pick layer", [&](auto&, auto& f, auto&) { return layers.get_layer_data(pick, f); }, incompatible},
        {"upload to a pick layer", [&](auto&, auto&, auto&) { return layers.set_layer_data(pick, std::vector<float>(16)); }, incompatible},
        {"colour upload of the wrong size", [&](auto&, auto&, auto&) { return layers.set_layer_data(color, std::vector<float>(4)); }, incompatible},
        {"depth upload of the wrong size", [&](auto&, auto&, auto&) { return layers.set_layer_data(depth, std::vector<float>(16)); }, incompatible},
        {"depth read of a colour layer", [&](auto&, auto& f, auto&) { layers.getDepthData(color, f, 1, 2); return false; },
         "Unable to get depth data: Handle invalid"},
        {"depth upload to a colour layer", [&](auto&, auto&, auto&) { layers.setDepthData(color, std::vector<float>(4), 1, 2); return false; },
         "Unable to get depth data: Handle invalid"},
        {"depth upload of the wrong size", [&](auto&, auto&, auto&) { layers.setDepthData(depth, std::vector<float>(3), 1, 2); return false; },
         incompatible},
        {"colour image of a data layer", [&](auto&, auto&, auto& i) { layers.getColorImage(data, i, 2); return false; },
         "Unable to get color image: Handle invalid"},
        {"colour image of the depth layer", [&](auto&, auto&, auto& i) { layers.getColorImage(depth, i, 2); return false; },
         "Unable to get color image: Handle invalid"},
        {"pick images from a colour layer", [&](auto& b, auto&, auto&) { layers.getPickImages(pick, color, b, b); return false; },
         "Unable to get pick image: Handle invalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = bytesBefore;
        std::vector<float> floats = floatsBefore;
        QImage image(1, 1, QImage::Format_RGB32);
        image.fill(Qt::green);
        // Made anew for each case, so the comparison below demands exactly one error line and none
        // from an earlier case.
        LogCapture log;
        EXPECT_FALSE(c.call(bytes, floats, image));
        EXPECT_EQ(log.lines(-2), std::vector<std::string>{c.message});
        EXPECT_EQ(bytes, bytesBefore);
        EXPECT_EQ(floats, floatsBefore);
        EXPECT_EQ(image.size(), QSize(1, 1));
        EXPECT_EQ(image.pixel(0, 0), QColor(Qt::green).rgb());
    }
}

TEST(DepthVectors, ImageMaskAndCentre)
{
    // 3 x 2, data row 0 at the bottom.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The bottom row is 0.2, 0.6, 1.0 and the top row 0.99, NaN, 0.4, so image row 0 shows the
    // last three values.
    const std::vector<float> values = {0.2f, 0.6f, 1.0f, 0.99f, nan, 0.4f};

    QImage image;
    testing::internal::CaptureStdout();
    depthToImage(values, 3, 2, image, 0.0f, 1.0f);
    // Neither 1.0 nor NaN counts towards the range; otherwise the maximum would not be 0.99.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Depth Buffer Min/Max: 0.2, 0.99\n");
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(0, 1), qRgb(0, 0, 0));            // 0.2: the minimum
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));      // 0.99: the maximum
    // Spread over the range found and rounded to nearest: 0.4 / 0.79 * 255 = 129.1, so 129.
    const int g = int(std::floor((0.6f - 0.2f) / (0.99f - 0.2f) * 255.0f + 0.5f));
    EXPECT_EQ(image.pixel(1, 1), qRgb(g, g, g));
    EXPECT_EQ(image.pixel(2, 1), qRgb(255, 255, 255));      // 1.0 is outside (0, 1): white
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255));      // NaN: white

    QImage mask;
    farMaskImage(values, 3, 2, mask, 1.0f);
    EXPECT_EQ(mask.pixel(2, 1), qRgb(0, 0, 0));             // value 1: at far
    EXPECT_EQ(mask.pixel(0, 0), qRgb(255, 255, 255));       // 0.99
    EXPECT_EQ(mask.pixel(1, 0), qRgb(255, 255, 255));       // NaN is not at far

    FakeStencil stencil;
    depthToMask(values, 3, 2, stencil, 1.0f, 4);
    ASSERT_EQ(stencil.width, 3);
    EXPECT_EQ(stencil.cells, (std::vector<std::uint8_t>{4, 4, 4, 4, 4, 0}));  // rows flipped, NaN below far

    // -1 means that no depth lies below far; the empty grid further down gives the same.
    EXPECT_EQ(weightedCenterDepth(std::vector<float>(6, 1.0f), 3, 2, 1.0f), -1.0f);
    std::vector<float> one(6, 1.0f);
    one[4] = 0.3f;
    // With one valid texel its weight cancels out of the mean, so the depth comes back wherever
    // the texel lies.
    EXPECT_FLOAT_EQ(weightedCenterDepth(one, 3, 2, 1.0f), 0.3f);
    EXPECT_EQ(weightedCenterDepth({}, 0, 0, 1.0f), -1.0f);
    // Two texels: the one at the centre weighs more.
    std::vector<float> two(9, 5.0f);
    two[4] = 1.0f;   // centre of 3 x 3
    two[0] = 2.0f;   // corner
    // The corner is one texel of three away on each axis, so the squared distance is 1/9 + 1/9 =
    // 2/9 and the weight exp(-4.44), about 0.0117. The expected mean is then about 1.0116.
    const double wc = 1.0, wk = std::exp(-(2.0 / 9.0) / 0.05);
    EXPECT_NEAR(weightedCenterDepth(two, 3, 3, 5.0f), (1.0 * wc + 2.0 * float(wk)) / (wc + float(wk)), 1e-6);

    // A single distinct depth has no spread: drawn black.
    testing::internal::CaptureStdout();
    depthToImage({0.5f, 0.5f}, 2, 1, image, 0.0f, 1.0f);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
}

// "At far" means at least far - 1e-5 as a real number: a float just below that bound is still
// a valid depth, the float nearest above it is not.
TEST(DepthVectors, FarBoundIsExact)
{
    struct Case
    {
        float value;
        float farValue;
        bool belowFar;
    };
    // Computing far - 1e-5 in float would fail here: for far 1 it rounds to 0.99999f itself, which
    // would then count as at far. Near 1000 neighbouring floats are about 0.00006 apart, so the
    // bound would round to 1000.
    const Case cases[] = {
        {0.99999f, 1.0f, true},        // 0.9999899864... < 0.99999
        {0.99999005f, 1.0f, false},    // the next float: 0.9999900460... >= 0.99999
        {1.0f, 1.0f, false},
        {0.99f, 1.0f, true},
        {999.99994f, 1000.0f, true},   // the float just below 1000
        {1000.0f, 1000.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " with far " << c.farValue);
        // A 1 x 1 grid sends the same value through all three functions, which must agree on the
        // bound.
        const std::vector<float> values = {c.value};

        QImage image;
        farMaskImage(values, 1, 1, image, c.farValue);
        EXPECT_EQ(image.pixel(0, 0), c.belowFar ? qRgb(255, 255, 255) : qRgb(0, 0, 0));

        FakeStencil stencil;
        depthToMask(values, 1, 1, stencil, c.farValue);
        // No bit is passed, and the default sets the cell to 1.
        EXPECT_EQ(stencil.cells, std::vector<std::uint8_t>{std::uint8_t(c.belowFar ? 1 : 0)});

        // The only texel is also the centre, so its depth comes back exactly and can be compared
        // without a tolerance.
        EXPECT_EQ(weightedCenterDepth(values, 1, 1, c.farValue), c.belowFar ? c.value : -1.0f);
    }
}
