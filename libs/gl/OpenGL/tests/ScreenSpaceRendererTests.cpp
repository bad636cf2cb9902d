// The full-screen passes: SSAO kernel and noise, SSAO sizes and result, letterboxing, copies
// with depth, and the FXAA pass.
#include "OpenGL/MeshRenderer.h"
#include "OpenGL/ScreenSpaceRenderer.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "PolygonTestScene.h"
#include "OpenGL/MeshRenderObject.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <random>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Runs each pass on small inputs and compares the pixels, sizes or printed text that come back
// with values worked out by hand. The kernel and letterbox tests need no initialised renderer and
// so use no fixture. The other tests get a renderer from SetUp, whose printed output is kept for
// them to inspect, and use texture() to upload an input and texels() to read a result as floats.
// Resize has to precede ComputeSsao, because it sets the size of the SSAO result. The renderer
// leaves viewport changes behind, so tests that draw in several steps set the viewport or target
// again.
class ScreenSpaceRendererTest : public ShaderFolderTest {
protected:
    void SetUp() override
    {
        ShaderFolderTest::SetUp();
        // Initialize runs after the base set-up and inside the capture, so a shader that fails to
        // load shows up in initErrors, where a test can search for it.
        const CapturedOutput init = captureOutput([this] { renderer.Initialize(); });
        initOutput = init.out;
        initErrors = init.err;
    }
    // A texture with storage and data; linear filtering.
    std::shared_ptr<Texture2D> texture(GLenum unit, GLint format, int w, int h, GLenum dataFormat, GLenum type,
                                       const void* data)
    {
        auto t = std::make_shared<Texture2D>(unit);
        gl->glGenTextures(1, &t->name());
        t->bind();
        // Nearest filtering returns exact texels, which the comparisons with tolerance 0 rely on.
        // It also keeps a texture with level 0 alone complete; GL's default minification filter
        // would want mipmaps.
        t->setParameter(GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        t->setParameter(GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, dataFormat, type, data);
        t->release();
        // Leaves unit 0 active, whatever unit was passed in.
        gl->glActiveTexture(GL_TEXTURE0);
        return t;
    }
    // Reads level 0 as RGBA floats, so texel i starts at v[4 * i]. The count must be at least
    // width times height: GL writes the whole level and knows nothing of the vector's size.
    // Channels the texture lacks are filled in by GL, with red staying first.
    std::vector<float> texels(Texture2D& t, int count)
    {
        std::vector<float> v(static_cast<std::size_t>(count) * 4);
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glBindTexture(GL_TEXTURE_2D, t.name());
        gl->glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, v.data());
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        return v;
    }

    // Constructed with the fixture object, before SetUp has run, and destroyed after TearDown.
    ScreenSpaceRenderer renderer;
    std::string initOutput;
    std::string initErrors;
};

}  // namespace

// Two renderers must agree in kernel and noise, so neither may depend on a generator shared
// between instances. The test then replays the generator itself, which makes the number and order
// of draws part of the contract: one extra draw shifts everything after it.
TEST(ScreenSpaceKernel, DrawOrderOfTheSeededGenerator)
{
    const ScreenSpaceRenderer a, b;
    EXPECT_EQ(a.kernel(), b.kernel());
    EXPECT_EQ(a.noise(), b.noise());
    ASSERT_EQ(a.kernel().size(), 64u);
    ASSERT_EQ(a.noise().size(), 64u);

    // Sample 0 from the first four numbers (z, y, x, then the length), scaled by 0.1; the last
    // sample by 0.1 (1 - g^2) + g^2 with g = 63/64.
    std::mt19937 mt(5489u);
    // Keeps the top 24 of 32 bits and divides by 2^24. Such values are exact in a float and stay
    // below 1, the largest being 16777215 / 16777216. Converting all 32 bits could round up to 1.
    auto u = [&mt]() { return float(mt() >> 8) * (1.0f / 16777216.0f); };
    std::vector<Vec3f> expected;
    for (int i = 0; i < 64; ++i) {
        // Declarators are evaluated from left to right, which fixes the order z, y, x. As
        // constructor arguments the three draws would have no fixed order. z lies in [0, 1) and
        // the other two in [-1, 1), hence the half space.
        const float z = u(), y = 2 * u() - 1, x = 2 * u() - 1;
        // The fourth draw shortens the unit vector, so samples fill the hemisphere instead of
        // lying on its surface.
        Vec3f v = Vec3f(x, y, z).normalized() * u();
        const float g = float(i) / 64.0f;
        // The factor grows with the square of g, which packs early samples close to the origin:
        // 0.1 for i = 0, 0.1 * 0.75 + 0.25 = 0.325 for i = 32 and about 0.972 for i = 63.
        expected.push_back(v * (0.1f * (1 - g * g) + g * g));
    }
    // Sample 0 pins the order of the draws. Sample 63 comes after 252 of them, so it also pins
    // four draws per sample.
    for (int i : {0, 63})
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(a.kernel()[std::size_t(i)][k], expected[std::size_t(i)][k]) << i;
    EXPECT_LE(a.kernel()[0].norm(), 0.1f + 1e-6f);
    // The kernel has used 4 * 64 = 256 numbers by now. The noise goes on in the same sequence,
    // with y drawn before x.
    const float y0 = 2 * u() - 1, x0 = 2 * u() - 1;
    EXPECT_FLOAT_EQ(a.noise()[0][0], x0);
    EXPECT_FLOAT_EQ(a.noise()[0][1], y0);
    EXPECT_EQ(a.noise()[0][2], 0.0f);
    for (const Vec3f& v : a.kernel())
        EXPECT_GE(v[2], 0.0f);   // a hemisphere about +z
}

TEST(ScreenSpaceLetterbox, Table)
{
    struct Case
    {
        int W, H, w, h;
        std::array<int, 4> viewport;
    };
    // A row holds the target size, the source size and the expected x, y, width and height. The
    // source is scaled to fit inside with its aspect kept, then centred: in the first row 1000 x
    // 1000 shrinks by 0.5 to 500 x 500, which leaves (1000 - 500) / 2 = 250 on the left.
    const Case cases[] = {
        {1000, 500, 1000, 1000, {250, 0, 500, 500}},
        {500, 1000, 1000, 1000, {0, 250, 500, 500}},
        {640, 480, 1280, 960, {0, 0, 640, 480}},
        {101, 50, 16, 9, {6, 0, 89, 50}},        // width int(50 * 16 / 9 + 0.5) = 89, (101 - 89) / 2
        {100, 101, 2, 1, {0, 25, 100, 50}},      // (101 - 50) / 2 = 25 with integer division
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenSpaceRenderer::letterboxViewport(c.W, c.H, c.w, c.h), c.viewport) << c.W << "x" << c.H;
}

TEST_F(ScreenSpaceRendererTest, InitialisesProgramsAndScalesTheSsaoTextures)
{
    // The framebuffers are checked once Resize has given their textures storage, and then
    // they are complete.
    EXPECT_NE(initOutput.find("ScreenSpaceRenderer::Initialize\n"), std::string::npos);
    EXPECT_EQ(initOutput.find("Checking normalmapping Result FBO... "), std::string::npos);
    EXPECT_EQ(initErrors.find("Could not"), std::string::npos) << initErrors;
    EXPECT_NE(initOutput.find("Shader Loaded...\n"), std::string::npos);
    for (const char* name : {"quad", "blur", "fxaa", "nm_ssao", "ssao", "reflections", "transformer"})
        EXPECT_TRUE(renderer.program(name)) << name;

    // The scale is set before Resize, which derives the texture sizes from it. A scale of 0 would
    // give empty textures, so the former 0.5 has to survive.
    renderer.SetSsaoResolutionScale(0.5f);
    renderer.SetSsaoResolutionScale(0.0f);   // ignored
    EXPECT_EQ(renderer.ssaoResolutionScale(), 0.5f);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    renderer.Resize(1001, 600);
    const std::string resizeOutput = ::testing::internal::GetCapturedStdout();
    const std::string resizeErrors = ::testing::internal::GetCapturedStderr();
    std::size_t checks = 0;
    const std::string complete = "Checking normalmapping Result FBO... Framebuffer is complete.";
    // Restarting one character further on counts repeated messages; three framebuffers have to
    // report completeness.
    for (std::size_t at = resizeOutput.find(complete); at != std::string::npos; at = resizeOutput.find(complete, at + 1))
        ++checks;
    EXPECT_EQ(checks, 3u) << resizeOutput;
    EXPECT_EQ(resizeErrors.find("Framebuffer error"), std::string::npos) << resizeErrors;
    // The odd width shows the rounding: 1001 * 0.5 = 500.5 becomes 501, where truncation would
    // give 500.
    EXPECT_EQ(renderer.ssaoWidth(), 501);
    EXPECT_EQ(renderer.ssaoHeight(), 300);

    // Single texels are enough as inputs, since the size of the result is tested here and not its
    // values.
    const float depth = 1.0f;
    const float normal[4] = {0, 0, 1, 1};
    auto depths = texture(GL_TEXTURE5, GL_R32F, 1, 1, GL_RED, GL_FLOAT, &depth);
    auto normals = texture(GL_TEXTURE6, GL_RGBA32F, 1, 1, GL_RGBA, GL_FLOAT, normal);
    Texture2D& ssao = renderer.ComputeSsao(0.5f, *normals, *depths, orthoCamera(1001, 600));
    // Asks GL for the size of the storage itself, so that a mismatch with ssaoWidth() and
    // ssaoHeight() would show.
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, ssao.name());
    GLint w = 0, h = 0;
    gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(w, 501);
    EXPECT_EQ(h, 300);
    GLint viewport[4] = {};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 501);   // left for the caller to restore
    EXPECT_EQ(viewport[3], 300);
    // GL keeps an error flagged until it is read, so one check at the end covers the calls above.
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

// Runs the chain as in real use: the mesh pass fills the depth and normal layers, ComputeSsao
// reads both, and two pixels of the result are compared. Comparing the crease with open floor in
// the same image tests the contrast, not an exact occlusion value.
TEST_F(ScreenSpaceRendererTest, SsaoDarkensTheCreaseOnly)
{
    // A floor (y = 0) meeting a wall (z = -1) under a camera looking at the crease; the
    // deferred mesh pass writes linear depth and eye normals.
    const int W = 64, H = 64;
    FBOLayers layers;
    const int depthLayer = layers.addLayer(GL_TEXTURE5, FBOLayers::Depth32);
    const int colorLayer = layers.addLayer(GL_TEXTURE0, FBOLayers::RGBA32F);
    const int normalLayer = layers.addLayer(GL_TEXTURE6, FBOLayers::RGBA32F);
    // The layers get their storage before the framebuffer is drawn into; an attachment without
    // storage would leave it incomplete.
    layers.resize(W, H);
    FBO fbo;
    fbo.create();
    fbo.attachDepthTexture(layers.textureName(depthLayer));
    fbo.attachColorTexture(GL_COLOR_ATTACHMENT0, layers.textureName(colorLayer));
    fbo.attachColorTexture(GL_COLOR_ATTACHMENT1, layers.textureName(normalLayer));
    fbo.clear();

    TriMeshd scene;
    // Splits a quad into the triangles a, b, c and a, c, d, counter-clockwise when seen from the
    // side the normal points to. Each call adds its own four vertices, so floor and wall share
    // none and no vertex normal is averaged across the crease.
    const auto add = [&](const Vec3d& a, const Vec3d& b, const Vec3d& c, const Vec3d& d) {
        auto v0 = scene.add_vertex(a), v1 = scene.add_vertex(b), v2 = scene.add_vertex(c), v3 = scene.add_vertex(d);
        scene.add_face(v0, v1, v2);
        scene.add_face(v0, v2, v3);
    };
    add(Vec3d(-3, 0, 3), Vec3d(3, 0, 3), Vec3d(3, 0, -1), Vec3d(-3, 0, -1));     // floor, normal +y
    add(Vec3d(-3, 0, -1), Vec3d(3, 0, -1), Vec3d(3, 3, -1), Vec3d(-3, 3, -1));   // wall, normal +z
    // The upload below takes normals from the mesh, so they must be computed first.
    scene.update_normals();
    auto object = std::make_shared<MeshRenderObject>();
    ASSERT_TRUE(object->uploadMesh(scene, AttribInterpolation::Flat, MeshAttrib::Vertex | MeshAttrib::Normal));

    testing::internal::CaptureStdout();
    MeshRenderer meshes;
    meshes.Initialize();
    testing::internal::GetCapturedStdout();
    const ViewState vs = perspectiveCamera(W, H, Vec3d(0, 2, 3), 60.0, 0.5, 20.0);
    fbo.bind();
    // Fragment output 0 goes to the colour layer and output 1 to the normal layer. An output
    // without a draw buffer is discarded, and the SSAO pass would then find no normals.
    const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    gl->glDrawBuffers(2, buffers);
    gl->glViewport(0, 0, W, H);
    // GL writes depth only while the depth test is enabled, and the SSAO pass needs that depth.
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDepthMask(GL_TRUE);
    meshes.Bind("flat", vs);
    meshes.DrawMeshObject(object, vs);
    meshes.Release();
    fbo.release();

    // At scale 1 the result is W x H, so the index y * W + x means the same pixel in ao and in
    // depths.
    renderer.SetSsaoResolutionScale(1.0f);
    renderer.Resize(W, H);
    Texture2D& ssao = renderer.ComputeSsao(1.0f, *layers.layer(normalLayer).texture, *layers.layer(depthLayer).texture, vs);
    const std::vector<float> ao = texels(ssao, W * H);
    std::vector<float> depths;
    layers.get_layer_data(depthLayer, depths);
    // Project the crease centre (0, 0, -1) and an open floor point (0, 0, 2) to pixels.
    auto aoAt = [&](const Vec3f& p) {
        const Vec3f clip = vs.m_viewProjection.transform_point(p);
        // Maps -1..1 to 0..W and 0..H; x = 0 gives column 32. Both arrays start with the bottom
        // row, so y is not flipped.
        const int x = int((clip[0] * 0.5f + 0.5f) * W), y = int((clip[1] * 0.5f + 0.5f) * H);
        EXPECT_LT(depths[std::size_t(y * W + x)], 1.0f);   // geometry there
        return ao[4 * std::size_t(y * W + x)];
    };
    // The point lies 0.05 above the floor and 0.05 in front of the wall, so its pixel shows a
    // surface close to the crease without hitting the edge itself.
    const float crease = aoAt(Vec3f(0.0f, 0.05f, -0.95f));
    const float open = aoAt(Vec3f(0.0f, 0.0f, 2.0f));
    EXPECT_GT(open, 0.9f);
    EXPECT_LT(crease, open - 0.1f);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ScreenSpaceRendererTest, ViewportDrawCopiesAndFxaa)
{
    const std::vector<std::uint8_t> red(8 * 8 * 4, 0);
    std::vector<std::uint8_t> image(8 * 8 * 4);
    for (std::size_t i = 0; i < 64; ++i) {
        image[4 * i] = 255;
        image[4 * i + 3] = 255;
    }
    auto source = texture(GL_TEXTURE1, GL_RGBA8, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, image.data());

    // Letterboxed into a 40 x 20 target: a 20 x 20 square in the middle.
    GLTestTarget target(40, 20);
    target.clear(QColor(0, 0, 0, 0));
    target.bind();
    renderer.DrawToViewport(40, 20, 8, 8, *source, 1.0f, false);
    QImage drawn = target.readColor();
    // Scaling 8 x 8 by 2.5 gives 20 x 20, starting at x = (40 - 20) / 2 = 10. Columns 10 and 29
    // are therefore the outermost covered ones, and 9 and 30 must keep the clear colour.
    EXPECT_TRUE(pixelNear(drawn, 10, 10, QColor(255, 0, 0, 255), 0));
    EXPECT_TRUE(pixelNear(drawn, 29, 10, QColor(255, 0, 0, 255), 0));
    EXPECT_TRUE(pixelNear(drawn, 9, 10, QColor(0, 0, 0, 0), 0));
    EXPECT_TRUE(pixelNear(drawn, 30, 10, QColor(0, 0, 0, 0), 0));
    target.release();

    // Colour with depth into another framebuffer; then a plain copy must not keep the gamma of
    // a previous viewport draw.
    const std::vector<float> depthValues(64, 0.25f);
    auto depth = texture(GL_TEXTURE2, GL_DEPTH_COMPONENT32F, 8, 8, GL_DEPTH_COMPONENT, GL_FLOAT, depthValues.data());
    GLTestTarget copy(8, 8);
    copy.clear(QColor(0, 0, 255, 255));
    // The depth copy is an ordinary depth write: it needs the test enabled, and GL_ALWAYS lets it
    // pass whatever depth the target holds.
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDepthFunc(GL_ALWAYS);
    gl->glDepthMask(GL_TRUE);
    renderer.CopyColorAndDepth(copy.fbo().id(), 8, 8, *source, *depth, 0.5f);
    gl->glDepthFunc(GL_LEQUAL);
    // The factor 0.5 acts on alpha alone: 0.5 * 255 = 127.5, which may be stored as 127 or 128.
    EXPECT_TRUE(pixelNear(copy.readColor(), 3, 3, QColor(255, 0, 0, 128), 1));
    EXPECT_NEAR(copy.readDepth()[10], 0.25f, 1e-6f);

    std::vector<std::uint8_t> grey(8 * 8 * 4, 64);
    auto greyTexture = texture(GL_TEXTURE1, GL_RGBA8, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, grey.data());
    target.bind();
    renderer.DrawToViewport(40, 20, 8, 8, *greyTexture, 1.0f, true);   // gamma on
    // Without gamma the red would stay at 64. An exponent of 1 / 2.2, for example, lifts it to
    // about 136.
    EXPECT_GT(target.readColor().pixelColor(20, 10).red(), 130);
    // CopyColor has no gamma argument, so an unchanged 64 proves that the flag of the draw above
    // is gone.
    renderer.CopyColor(copy.fbo().id(), 8, 8, *greyTexture, 1.0f);
    EXPECT_TRUE(pixelNear(copy.readColor(), 3, 3, QColor(64, 64, 64, 64), 1));

    // FXAA off copies the source through the intermediate target.
    GLTestTarget intermediate(8, 8);
    GLTestTarget result(8, 8);
    Texture2D intermediateTexture(GL_TEXTURE4);
    // The wrapper borrows the name of the target's colour texture and has to give it up again
    // before it goes out of scope.
    intermediateTexture.name() = intermediate.fbo().colorTexture(0);
    gl->glViewport(0, 0, 8, 8);
    renderer.DrawWithFxaa(8, 8, result.fbo().id(), *source, intermediate.fbo().id(), intermediateTexture, false);
    EXPECT_TRUE(pixelNear(result.readColor(), 4, 4, QColor(255, 0, 0, 255), 0));
    renderer.DrawWithFxaa(8, 8, result.fbo().id(), *source, intermediate.fbo().id(), intermediateTexture, true);
    EXPECT_TRUE(pixelNear(result.readColor(), 4, 4, QColor(255, 0, 0, 255), 1));   // flat input stays
    intermediateTexture.name() = 0;   // owned by the target
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
    (void)red;
}
