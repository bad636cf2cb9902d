// The mesh renderer with its real programs: drawn pixels, the deferred targets, the pick pass
// into the viewer's pick buffer layout, draw-mode selection and its warnings.
#include "OpenGL/MeshRenderer.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "OpenGL/MeshRenderObject.h"
#include "PolygonTestScene.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Each test draws small quads through a MeshRenderer and compares what it reads back (pixels,
// depth, float layers or pick ids) with values worked out by hand. SetUp loads the programs and
// fixes the blend and depth state on which those values rest, and upload() turns a mesh into an
// object that carries its own pick id and colour. A test then either calls Bind, DrawMeshObject
// and Release itself, or hands the objects to RenderPickIds or DrawObjects. The renderer starts in
// deferred mode, so forward tests switch it first.
class MeshRendererTest : public ShaderFolderTest {
protected:
    void SetUp() override
    {
        ShaderFolderTest::SetUp();
        // Must follow the base SetUp, which points the shader directory at the folder the programs
        // are read from. The output is kept so that LoadsAllNinePrograms can check it.
        const CapturedOutput load = captureOutput([this] { renderer.Initialize(); });
        loadOutput = load.out;
        loadErrors = load.err;
        // Alpha is data here: with blending off, a colour such as (0, 0.5, 1, 0.75) reaches the
        // target unmixed.
        gl->glDisable(GL_BLEND);
        gl->glEnable(GL_DEPTH_TEST);
        // With GL_LEQUAL a later fragment of equal depth replaces the earlier one; the draw-order
        // check on "a" and "b" depends on it.
        gl->glDepthFunc(GL_LEQUAL);
    }
    void TearDown() override
    {
        renderer.Release();
        ShaderFolderTest::TearDown();
    }
    std::shared_ptr<MeshRenderObject> upload(const TriMeshd& mesh, int id, const Vec4f& color,
                                             int flags = MeshAttrib::Vertex | MeshAttrib::Normal)
    {
        auto object = std::make_shared<MeshRenderObject>();
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and so compile
        // only in void functions.
        EXPECT_TRUE(object->uploadMesh(mesh, AttribInterpolation::Flat, flags));
        EXPECT_TRUE(object->uploadPickIds(mesh));
        object->m_pickId = id;
        object->m_baseColor = color;
        return object;
    }

    MeshRenderer renderer;
    std::string loadOutput;
    std::string loadErrors;
};

}  // namespace

TEST_F(MeshRendererTest, LoadsAllNinePrograms)
{
    // rfind with position 0 can match only at the start, so this is a prefix test and further
    // output may follow.
    EXPECT_EQ(loadOutput.rfind("MeshRenderer::Initialize\n", 0), 0u) << loadOutput;
    EXPECT_EQ(loadErrors, "");
    for (const char* name : {"deferred_mesh_textured", "deferred_mesh_hiddenline", "deferred_mesh_textured_hiddenline",
                             "deferred_mesh_colored", "deferred_mesh", "deferred_textured_screen_icon", "forward_mesh",
                             "mesh_triangle_pick", "mesh_screen_icon_pick"}) {
        // Fatal on a missing program, since the next lines dereference it.
        ASSERT_TRUE(renderer.program(name)) << name;
        GLint linked = 0;
        gl->glGetProgramiv(renderer.program(name)->id(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << name;
    }
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MeshRendererTest, ForwardQuadCoversKnownPixels)
{
    GLTestTarget target(64, 64);
    target.clear(QColor(0, 0, 0, 0));
    const ViewState vs = orthoCamera(64, 64);
    // The view maps x in [-1, 1] to 64 pixels, so -0.5 lands at (-0.5 + 1) / 2 * 64 = 16 and 0.5
    // at 48. Pixel 47 has its centre at 47.5, inside; pixel 48 has it at 48.5, outside.
    auto quad = upload(quadMesh(-0.5, -0.5, 0.5, 0.5, 0.0), 1, Vec4f(1.0f, 0.0f, 0.0f, 1.0f));
    renderer.SetForwardRendering(1);
    target.bind();
    renderer.Bind("flat", vs);
    EXPECT_EQ(renderer.ActiveProgram(), renderer.program("forward_mesh"));
    renderer.DrawMeshObject(quad, vs);
    renderer.Release();
    const QImage image = target.readColor();
    // The quad spans pixels 16 .. 47; it faces the head light, so it shows its full colour.
    for (const auto& p : {QPoint(16, 16), QPoint(47, 47), QPoint(32, 20), QPoint(16, 47)})
        EXPECT_TRUE(pixelNear(image, p.x(), p.y(), QColor(255, 0, 0, 255), 1)) << p.x() << "," << p.y();
    for (const auto& p : {QPoint(15, 32), QPoint(48, 32), QPoint(32, 15), QPoint(32, 48), QPoint(0, 0)})
        EXPECT_TRUE(pixelNear(image, p.x(), p.y(), QColor(0, 0, 0, 0), 0)) << p.x() << "," << p.y();
    // The depth written is linear: (eye distance - near) / (far - near) = (5 - 0.5) / 19.5.
    const std::vector<float> depth = target.readDepth();
    EXPECT_NEAR(depth[32 * 64 + 32], 4.5f / 19.5f, 1e-5f);
    // Pixel (2, 2) lies outside the quad and keeps the cleared depth.
    EXPECT_FLOAT_EQ(depth[2 * 64 + 2], 1.0f);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MeshRendererTest, DeferredWritesColourAndEyeNormal)
{
    FBOLayers layers;
    const int depth = layers.addLayer(GL_TEXTURE0, FBOLayers::Depth32);
    // Float layers avoid 8-bit rounding: 0.5 would come back as 128 / 255 = 0.502 and miss the
    // 1e-5 tolerance.
    const int color = layers.addLayer(GL_TEXTURE0, FBOLayers::RGBA32F);
    const int normal = layers.addLayer(GL_TEXTURE0, FBOLayers::RGBA32F);
    layers.resize(16, 16);
    FBO fbo;
    fbo.create();
    fbo.attachDepthTexture(layers.textureName(depth));
    fbo.attachColorTexture(GL_COLOR_ATTACHMENT0, layers.textureName(color));
    fbo.attachColorTexture(GL_COLOR_ATTACHMENT1, layers.textureName(normal));
    fbo.clear();
    fbo.bind();
    const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // A framebuffer object draws only to attachment 0 by default, so the normals need the second
    // entry. The setting belongs to the bound framebuffer and therefore comes after bind().
    gl->glDrawBuffers(2, buffers);
    // The viewport is not framebuffer state and has to be matched to the layer size by hand.
    gl->glViewport(0, 0, 16, 16);

    const ViewState vs = orthoCamera(16, 16);
    // Larger than the visible [-1, 1] range, so every pixel is covered.
    auto quad = upload(quadMesh(-2, -2, 2, 2, 0.0), 1, Vec4f(0.0f, 0.5f, 1.0f, 0.75f));
    renderer.Bind("smooth", vs);
    EXPECT_EQ(renderer.ActiveProgram(), renderer.program("deferred_mesh"));
    renderer.DrawMeshObject(quad, vs);
    renderer.Release();
    fbo.release();

    std::vector<float> colors, normals;
    ASSERT_TRUE(layers.get_layer_data(color, colors));
    ASSERT_TRUE(layers.get_layer_data(normal, normals));
    // Four floats per pixel: pixel (8, 8) starts at 4 * (8 * 16 + 8) = 544, so its green is
    // element 545.
    const std::size_t o = 4 * (8 * 16 + 8);
    EXPECT_NEAR(colors[o + 1], 0.5f, 1e-5f);
    EXPECT_NEAR(colors[o + 2], 1.0f, 1e-5f);
    EXPECT_NEAR(colors[o + 3], 0.75f, 1e-5f);
    EXPECT_NEAR(normals[o + 0], 0.0f, 1e-5f);
    // The quad faces +z and the view only translates, so the eye-space normal stays (0, 0, 1).
    EXPECT_NEAR(normals[o + 2], 1.0f, 1e-5f);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MeshRendererTest, PickPassDecodesObjectAndTriangleIds)
{
    // Mesh 5 covers x in [-1, 0.5], mesh 7 covers x in [-0.5, 1] nearer the camera.
    PickTarget pick(60, 40);
    pick.clear();
    const ViewState vs = orthoCamera(60, 40);
    auto far = upload(quadMesh(-1.0, -1.0, 0.5, 1.0, 0.0), 5, Vec4f(1, 1, 1, 1));
    auto near = upload(quadMesh(-0.5, -1.0, 1.0, 1.0, 0.5), 7, Vec4f(1, 1, 1, 1));
    // The nearer mesh comes first in the list, so if the objects are drawn in that order only the
    // depth test can keep mesh 7 in the overlap.
    renderer.RenderPickIds({near, far}, pick.fbo(), vs, "pick_triangles");
    pick.read();

    struct Case
    {
        int x, y, object, primitive;
    };
    // Triangle 0 of a quad lies below the diagonal from its lower left to its upper right corner.
    const Case cases[] = {
        {14, 38, 5, 0},   // lower part of mesh 5 left of mesh 7: below its diagonal
        {2, 2, 5, 1},     // upper left of mesh 5: above it
        {40, 20, 7, 0},   // overlap, right of the diagonal of mesh 7: the nearer mesh wins
        {20, 35, 7, 0},   // overlap, lower part
        {16, 3, 7, 1},    // overlap, upper left part of mesh 7
        {58, 2, 7, 0},    // just below the diagonal of mesh 7
    };
    // For pixel (14, 38), x = 14.5 / 30 - 1 = -0.517 and y = 1 - 38.5 / 20 = -0.925. The diagonal
    // of mesh 5 is at y = -0.356 there, so the point lies below it, in triangle 0.
    for (const Case& c : cases) {
        EXPECT_EQ(pick.objectAt(c.x, c.y), c.object) << c.x << "," << c.y;
        EXPECT_EQ(pick.primitiveAt(c.x, c.y), c.primitive) << c.x << "," << c.y;
    }
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));

    // Cleared again, with only mesh 5: the right edge is background.
    pick.clear();
    renderer.RenderPickIds({far}, pick.fbo(), vs, "pick_triangles");
    pick.read();
    // Column 58 is x = 0.95, beyond the edge of mesh 5 at 0.5. An id of -1 means background, and
    // without the clear mesh 7 would still be found here.
    EXPECT_EQ(pick.objectAt(58, 20), -1);
    EXPECT_EQ(pick.primitiveAt(58, 20), -1);
    EXPECT_EQ(pick.objectAt(40, 20), 5);
}

TEST_F(MeshRendererTest, PickColourUniformOfIdZero)
{
    PickTarget pick(4, 4);
    auto quad = upload(quadMesh(-1, -1, 1, 1, 0.0), 0, Vec4f(1, 1, 1, 1));
    renderer.RenderPickIds({quad}, pick.fbo(), orthoCamera(4, 4), "pick_triangles");
    const auto program = renderer.program("mesh_triangle_pick");
    float v[4] = {};
    // Uniform values are stored in the program object, so they can be read after the pass has
    // ended.
    gl->glGetUniformfv(program->id(), program->uniformLocation("ColorMeshId"), v);
    EXPECT_FLOAT_EQ(v[0], 0.0f);
    EXPECT_FLOAT_EQ(v[2], 0.0f);
    // Id 0 does not encode to all zeros: the alpha part is 2 / 255.
    EXPECT_FLOAT_EQ(v[3], 2.0f / 255.0f);
}

TEST_F(MeshRendererTest, DrawModeSelectionAndWarnings)
{
    const ViewState vs = orthoCamera(8, 8);
    struct Case
    {
        int forward;
        const char* mode;
        const char* program;   // null: refused
    };
    // Spelling matters: "textured hiddenline" with a space selects a program, while the underscore
    // form is refused.
    const Case cases[] = {
        {0, "flat", "deferred_mesh"},
        {0, "textured", "deferred_mesh_textured"},
        {0, "textured_screen_icon", "deferred_textured_screen_icon"},
        {0, "hiddenline", "deferred_mesh_hiddenline"},
        {0, "textured hiddenline", "deferred_mesh_textured_hiddenline"},
        {0, "textured_hiddenline", nullptr},
        {0, "colored", "deferred_mesh_colored"},
        {0, "pick_icons", "mesh_screen_icon_pick"},
        {1, "smooth", "forward_mesh"},
        {1, "textured", nullptr},
        {1, "pick_triangles", "mesh_triangle_pick"},
        {1, "colored", nullptr},
    };
    for (const Case& c : cases) {
        renderer.SetForwardRendering(c.forward);
        renderer.Bind("flat", vs);   // a known previous program
        const auto before = renderer.ActiveProgram();
        // Capturing starts after the "flat" bind, so the text belongs to the tested mode alone.
        testing::internal::CaptureStdout();
        renderer.Bind(c.mode, vs);
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.program) {
            EXPECT_EQ(renderer.ActiveProgram(), renderer.program(c.program)) << c.mode;
            EXPECT_EQ(out, "") << c.mode;
        } else {
            // A refused mode leaves the earlier program active instead of unbinding it.
            EXPECT_EQ(renderer.ActiveProgram(), before) << c.mode;
            EXPECT_EQ(out, c.forward ? "[WARNING] Unsupported draw mode for forward mesh rendering.\n"
                                     : "[WARNING] Unsupported draw mode for deferred mesh rendering.\n")
                << c.mode;
        }
        renderer.Release();
    }
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MeshRendererTest, DrawObjectsVisitsNamesAndSkipsEmptyCollections)
{
    GLTestTarget target(16, 16);
    target.clear(QColor(0, 0, 0, 0));
    const ViewState vs = orthoCamera(16, 16);
    renderer.SetForwardRendering(1);
    target.bind();
    auto objects = std::make_shared<MeshRenderer::ObjectManager>();
    renderer.DrawObjects(objects, "flat", vs);   // empty: binds nothing
    // Bind records the name it is given, so an empty name shows that Bind was not reached.
    EXPECT_EQ(renderer.ActiveProgramName(), "");
    renderer.DrawObjects(nullptr, "flat", vs);

    // Both at the same depth: the later name ("b") wins with GL_LEQUAL.
    objects->add("b", upload(quadMesh(-1, -1, 1, 1, 0.0), 1, Vec4f(0, 1, 0, 1)));
    objects->add("a", upload(quadMesh(-1, -1, 1, 1, 0.0), 2, Vec4f(0, 0, 1, 1)));
    // names() keeps the order of insertion, yet the green pixel below shows that "b" is drawn
    // after "a".
    EXPECT_EQ(objects->names(), (std::vector<QString>{"b", "a"}));
    renderer.DrawObjects(objects, "flat", vs);
    EXPECT_EQ(renderer.ActiveProgram(), nullptr);   // released
    EXPECT_TRUE(pixelNear(target.readColor(), 8, 8, QColor(0, 255, 0, 255), 1));
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MeshRendererTest, NothingDrawnBeforeInitialize)
{
    // The fixture's renderer is initialised, so a separate one is needed. Both calls must return
    // silently and leave the pick buffer at its background.
    MeshRenderer fresh;
    PickTarget pick(4, 4);
    pick.clear();
    auto quad = upload(quadMesh(-1, -1, 1, 1, 0.0), 3, Vec4f(1, 1, 1, 1));
    testing::internal::CaptureStderr();
    fresh.RenderPickIds({quad}, pick.fbo(), orthoCamera(4, 4), "pick_triangles");
    fresh.DrawMeshObject(quad, orthoCamera(4, 4));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    pick.read();
    EXPECT_EQ(pick.objectAt(2, 2), -1);
}
