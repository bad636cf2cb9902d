// Text labels: the raster (padding, outline, byte order), the on-screen scale, both
// placements and a drawn label.
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/TextRenderObject.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "PolygonTestScene.h"

#include <QCoreApplication>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Returns the top three entries of column c. In the model matrices checked below, columns 0 and 1
// are the label's horizontal and vertical half extents as vectors, column 2 its facing direction
// and column 3 its position.
Vec3f column(const Matrix4x4& m, int c)
{
    return Vec3f(float(m(0, c)), float(m(1, c)), float(m(2, c)));
}

// Fixture for tests that measure or paint text: Qt's font classes need a running GUI application,
// so SetUp makes sure of one before each test body.
class TextRaster : public ::testing::Test
{
protected:
    void SetUp() override { ensureGuiApplication(); }
};

TEST_F(TextRaster, EmptyTextIsSixteenTransparentPixels)
{
    // With no text the measured box is empty, so the padding of 16 pixels per dimension is all
    // that remains. It stays a valid image that can still be converted to bytes, 4 per pixel.
    const QImage image = TextRenderObject::rasterize(QString(), "Sans", 24, 500, Qt::white);
    EXPECT_EQ(image.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(qAlpha(image.pixel(x, y)), 0);
    EXPECT_EQ(TextRenderObject::textureBytes(image).size(), 16u * 16u * 4u);
}

TEST_F(TextRaster, PaddedOutlinedTextBottomRowFirst)
{
    const QColor color(255, 200, 0, 255);
    const QImage image = TextRenderObject::rasterize("Hi 12", "Sans", 24, 500, color);
    // Same family, size and weight as passed to rasterize, so the metrics give the box the raster
    // was laid out from, whatever font the machine substitutes for "Sans".
    const QFont font("Sans", 24, 500, false);
    const QRect box = QFontMetrics(font).boundingRect("Hi 12");
    EXPECT_EQ(image.width(), box.width() + 16);
    EXPECT_EQ(image.height(), box.height() + 16);
    int textPixels = 0, outlinePixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Antialiased edge pixels mix text, outline and transparency; skipping them leaves
            // nearly opaque ones that can be told apart by colour. Red above 240 with green above
            // 190 matches the fill (255, 200, 0), and all channels below 10 match the black
            // outline.
            if (qAlpha(p) < 250) continue;
            if (qRed(p) > 240 && qGreen(p) > 190) ++textPixels;
            if (qRed(p) < 10 && qGreen(p) < 10 && qBlue(p) < 10) ++outlinePixels;
        }
    EXPECT_GT(textPixels, 50);
    EXPECT_GT(outlinePixels, 50);
    // Nothing in the outer 2-pixel frame: the outline reaches at most 2 pixels past the text.
    for (int x = 0; x < image.width(); ++x) {
        EXPECT_EQ(qAlpha(image.pixel(x, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(x, image.height() - 1)), 0);
    }

    // Two marked corners pin down both row order and channel order. A row is 3 x 4 = 12 bytes and
    // the bottom row comes first, so pixel (2, 1) starts at byte 8 and the top left pixel at byte
    // 12, each as red, green, blue, alpha.
    QImage marked(3, 2, QImage::Format_ARGB32);
    marked.fill(QColor(0, 0, 0, 0));
    marked.setPixelColor(0, 0, QColor(10, 20, 30, 40));       // top left
    marked.setPixelColor(2, 1, QColor(50, 60, 70, 80));       // bottom right
    const auto bytes = TextRenderObject::textureBytes(marked);
    // Fatal on a mismatch, because the iterator ranges below reach up to byte 16.
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 8, bytes.begin() + 12)),
              (std::vector<std::uint8_t>{50, 60, 70, 80}));
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 12, bytes.begin() + 16)),
              (std::vector<std::uint8_t>{10, 20, 30, 40}));
}

TEST(TextPlacement, ScreenScaleKeepsHalfTheTextureHeightOnScreen)
{
    const ViewState vs = perspectiveCamera(800, 600, Vec3d(0.0, 0.0, 10.0), 45.0, 0.5, 50.0);
    TextRenderObject text;
    // Set by hand: the scale depends on the stored texture size, so no texture or GL context is
    // needed.
    text.m_textureHeight = 60;
    for (float depth : {1.0f, 5.0f, 20.0f}) {
        const float l = text.screenScale(depth, vs);
        // The eye-space point (0, l, -depth) lands texture height / 2 pixels above the centre
        // for the full quad (2 l), so l covers a quarter of the texture height.
        const Vec3f ndc = vs.m_projection.transform_point(Vec3f(0.0f, l, -depth));
        // NDC spans 2 units over 600 pixels, so one unit is 300 pixels: y = 0.05 gives 15, a
        // quarter of 60. The tolerance is in pixels.
        EXPECT_NEAR(ndc[1] * 600.0f / 2.0f, 15.0f, 0.05f) << depth;
    }
    EXPECT_LT(text.screenScale(1.0f, vs), text.screenScale(5.0f, vs));
}

TEST(TextPlacement, LineAlignedReadsLeftToRightAndMovesSides)
{
    const ViewState vs = perspectiveCamera(800, 600, Vec3d(0.0, 0.0, 10.0), 45.0, 0.5, 50.0);
    // The first two labels lie on the same line with swapped end points and must end up with the
    // same matrix. The third has the swapped order too but passes false, which lets the side
    // follow the direction of the line.
    LineAlignedTextRenderObject forward(Vec3f(-1, 0, 0), Vec3f(1, 0, 0), true, 1.5);
    LineAlignedTextRenderObject backward(Vec3f(1, 0, 0), Vec3f(-1, 0, 0), true, 1.5);
    LineAlignedTextRenderObject free(Vec3f(1, 0, 0), Vec3f(-1, 0, 0), false, 1.5);
    for (auto* t : {static_cast<TextRenderObject*>(&forward), static_cast<TextRenderObject*>(&backward),
                    static_cast<TextRenderObject*>(&free)}) {
        t->m_textureWidth = 200;
        t->m_textureHeight = 50;
        t->updatePlacement(vs);
    }
    const Matrix4x4& a = forward.m_properties.m_modelMatrix;
    const Matrix4x4& b = backward.m_properties.m_modelMatrix;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], 1e-5) << i;
    EXPECT_GT(column(a, 0)[0], 0.0f) << "the text runs to the right on screen";
    EXPECT_GT(column(a, 3)[1], 0.0f) << "above the line";
    EXPECT_LT(column(free.m_properties.m_modelMatrix, 3)[1], 0.0f) << "the free label changes sides";
    // The line lies at z = 0 and the camera at z = 10, hence depth 10. The texture is 200 x 50, so
    // its aspect is 4 and the half width 4 l; the offset of 1.5 is likewise counted in units of l.
    const float l = forward.screenScale(10.0f, vs);
    EXPECT_NEAR(column(a, 1).norm(), l, 1e-5);
    EXPECT_NEAR(column(a, 0).norm(), 4.0f * l, 1e-4) << "half width = aspect x l";
    EXPECT_NEAR(column(a, 3)[1], 1.5f * l, 1e-5);
}

TEST(TextPlacement, PlaneAlignedHidesWhenWiderThanNinetyPercentOfItsLine)
{
    LinePlaneAlignedTextRenderObject label(Vec3f(0, 0, 0), Vec3f(0, 0, 1), Vec3f(-0.5f, 0, 0), Vec3f(0.5f, 0, 0),
                                           true, 1.5f, true);
    label.m_textureWidth = 200;
    label.m_textureHeight = 50;
    bool sawHidden = false, sawShown = false;
    for (double distance : {40.0, 20.0, 10.0, 5.0, 2.0, 1.0}) {
        const ViewState vs = perspectiveCamera(800, 600, Vec3d(0.0, 0.0, distance), 45.0, 0.5, 50.0);
        label.updatePlacement(vs);
        const float l = label.screenScale(float(distance), vs);
        // The line is 1 long and the label 2 x 4 x l = 8 l wide, so it hides once l exceeds 0.9 /
        // 8 = 0.1125. Since l grows with distance, the far cameras hide the label and the near
        // ones show it.
        EXPECT_EQ(label.m_hidden, 0.9f * 1.0f < 2.0f * 4.0f * l) << distance;
        sawHidden |= label.m_hidden;
        sawShown |= !label.m_hidden;
    }
    // Without these two checks the loop could pass with every distance on the same side of the
    // limit.
    EXPECT_TRUE(sawHidden);
    EXPECT_TRUE(sawShown);
    // Seen from behind the plane the label still faces the viewer.
    const ViewState behind = perspectiveCamera(800, 600, Vec3d(0.0, 0.0, -3.0), 45.0, 0.5, 50.0);
    label.updatePlacement(behind);
    EXPECT_LT(column(label.m_properties.m_modelMatrix, 2)[2], 0.0f);
}

class TextDraw : public GLTest
{
};

TEST_F(TextDraw, LabelTextureIsUploadedAndDrawn)
{
    // The directory setting outlives this test, so the old value is kept and put back at the end.
    const QString previous = shaderDirectory();
    setShaderDirectory(QCoreApplication::applicationDirPath() + "/Shader/");
    TextRenderer renderer;
    // Anything printed to stderr during initialization, such as a shader message, fails the test.
    testing::internal::CaptureStderr();
    renderer.Initialize();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(renderer.m_program);

    auto label = std::make_shared<LineAlignedTextRenderObject>(Vec3f(-2, 0, 0), Vec3f(2, 0, 0), true, 0.0);
    label->createTexture();
    label->setText("12.345 m", Qt::white, "Sans", 512, 24, 500);
    EXPECT_EQ(label->m_text, QStringLiteral("12.345 m"));
    EXPECT_GT(label->m_textureWidth, label->m_textureHeight);
    GLint width = 0;
    gl->glActiveTexture(GL_TEXTURE0);
    // Asks GL itself for the width of mip level 0, which shows that the raster reached the texture
    // and not just the label's own size fields.
    gl->glBindTexture(GL_TEXTURE_2D, label->m_layers.textureName(label->m_textureHandle));
    gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(width, label->m_textureWidth);

    const ViewState vs = perspectiveCamera(200, 100, Vec3d(0.0, 0.0, 10.0), 45.0, 0.5, 50.0);
    GLTestTarget target(200, 100);
    target.clear(QColor(0, 0, 80, 255));
    // Blending by source alpha lets the background show through the transparent padding around the
    // glyphs.
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    renderer.Bind();
    renderer.DrawText(label, vs);
    renderer.Release();
    gl->glDisable(GL_BLEND);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
    const QImage image = target.readColor();
    int bright = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (qRed(image.pixel(x, y)) > 200 && qBlue(image.pixel(x, y)) > 200) ++bright;
    EXPECT_GT(bright, 20);
    EXPECT_TRUE(pixelNear(image, 2, 2, QColor(0, 0, 80), 1));

    // The same draw sequence with the flag set must leave the cleared target untouched, hence a
    // tolerance of 0.
    label->m_hidden = true;
    target.clear(QColor(0, 0, 80, 255));
    renderer.Bind();
    renderer.DrawText(label, vs);
    renderer.Release();
    EXPECT_TRUE(allPixelsNear(target.readColor(), QColor(0, 0, 80), 0));
    setShaderDirectory(previous);
}

}  // namespace
