// The line, marker and plane renderers with their real programs: wide, tapered and dashed
// lines, sized markers, grid planes, and the pick passes with per-primitive ids.
#include "RenderObjects/PrimitiveRenderers.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "OpenGL/tests/PolygonTestScene.h"
#include "RenderObjects/PrimitiveRenderObjects.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Draws small scenes with the line, marker and plane renderers and checks the resulting pixels,
// pick ids and uniforms. SetUp loads the programs and fixes the blend and depth state; a test then
// fills a render object, binds a mode, draws, releases and reads the target back. Pick tests go
// through RenderPickIds and a separate pick target instead. Expected pixel positions follow from
// the orthographic camera, which by default maps -1 to 1 onto the target, so changing a target
// size moves the sample points.
class PrimitiveRendererTest : public ShaderFolderTest {
protected:
    void SetUp() override
    {
        ShaderFolderTest::SetUp();
        // The error output of loading is kept rather than checked here, so that one test can
        // report it while the others still run.
        loadErrors = captureOutput([this] {
                         lines.Initialize();
                         vertices.Initialize();
                         planes.Initialize();
                     }).err;
        // With blending off, the colour and alpha read back are what the shader wrote, which the
        // plane test needs for its alpha comparisons.
        gl->glDisable(GL_BLEND);
        gl->glEnable(GL_DEPTH_TEST);
        gl->glDepthFunc(GL_LEQUAL);
    }
    // Counts the pixels of a column (x) or row (y) whose red channel is above 128.
    static int redRun(const QImage& image, int fixed, bool column)
    {
        int n = 0;
        const int length = column ? image.height() : image.width();
        // Counts matching pixels along the whole run, not the longest unbroken stretch, so the
        // dashes of one line add up.
        for (int i = 0; i < length; ++i) {
            const QColor c = column ? image.pixelColor(fixed, i) : image.pixelColor(i, fixed);
            n += c.red() > 128 ? 1 : 0;
        }
        return n;
    }

    LineRenderer lines;
    VertexRenderer vertices;
    PlaneRenderer planes;
    std::string loadErrors;
};

std::shared_ptr<LineRenderObject> segments(const std::vector<std::pair<Vec3f, Vec3f>>& ends, float width,
                                           const Vec4f& color = Vec4f(1, 0, 0, 1))
{
    std::vector<RenderVertex> v;
    for (const auto& e : ends) {
        // Two vertices are added per pair, so the pair's index is also the segment's pick id.
        v.emplace_back(e.first, color, width);
        v.emplace_back(e.second, color, width);
    }
    auto object = std::make_shared<LineRenderObject>();
    object->addLines(v);
    return object;
}

}  // namespace

TEST_F(PrimitiveRendererTest, ProgramsLoadWithEveryBinding)
{
    EXPECT_EQ(loadErrors, "");
    for (const char* name : {"lines", "lines_pick"})
        EXPECT_TRUE(lines.program(name)) << name;
    for (const char* name : {"vertex", "vertex_simple", "vertex_threshold", "vertex_pick"})
        EXPECT_TRUE(vertices.program(name)) << name;
    for (const char* name : {"plane", "plane_depth_clamped"})
        EXPECT_TRUE(planes.program(name)) << name;
    // Nothing in SetUp sets this, so 1 is the value a line renderer starts with.
    EXPECT_EQ(lines.ForwardRendering(), 1);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PrimitiveRendererTest, LinePickPassGivesSegmentIdsAndTheObjectId)
{
    // Three horizontal segments at y = -0.5, 0, 0.5, each 4 pixels wide.
    auto object = segments({{Vec3f(-0.8f, -0.5f, 0), Vec3f(0.8f, -0.5f, 0)},
                            {Vec3f(-0.8f, 0.0f, 0), Vec3f(0.8f, 0.0f, 0)},
                            {Vec3f(-0.8f, 0.5f, 0), Vec3f(0.8f, 0.5f, 0)}},
                           4.0f);
    // The object id travels separately from the segment ids: it goes in as a uniform, while the
    // segment ids are stored per vertex.
    object->m_pickId = 7;
    PickTarget pick(40, 40);
    pick.clear();
    gl->glViewport(0, 0, 40, 40);
    lines.RenderPickIds(object, pick.fbo(), orthoCamera(40, 40));
    pick.read();
    EXPECT_EQ(pick.primitiveAt(20, 30), 0);   // y = -0.5 is row 30 from the top
    EXPECT_EQ(pick.primitiveAt(20, 20), 1);
    EXPECT_EQ(pick.primitiveAt(20, 10), 2);
    EXPECT_EQ(pick.objectAt(20, 10), 7);
    // Row 15 lies midway between the segments at rows 10 and 20, and -1 stands for a pixel that no
    // object covered.
    EXPECT_EQ(pick.objectAt(20, 15), -1);
    EXPECT_EQ(pick.objectAt(2, 20), -1);      // beyond the segment's end
    const auto program = lines.program("lines_pick");
    float id[4] = {};
    // Uniform values belong to the program object, so the id can still be read after the pick pass
    // has finished.
    gl->glGetUniformfv(program->id(), program->uniformLocation("ColorObjectId"), id);
    EXPECT_FLOAT_EQ(id[3], 9.0f / 255.0f);   // id 7: bytes (0, 0, 0, 9)
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PrimitiveRendererTest, UpdatedColoursShowWithTheSameBuffer)
{
    auto object = segments({{Vec3f(-1, 0, 0), Vec3f(1, 0, 0)}, {Vec3f(0, -1, 0), Vec3f(0, 1, 0)}}, 3.0f);
    GLTestTarget target(32, 32);
    const ViewState vs = orthoCamera(32, 32);
    // Binds and releases anew for each image, and captures the object by reference, so the second
    // call shows the updated colours without adding the lines again.
    auto drawn = [&]() {
        target.clear(QColor(0, 0, 0, 0));
        lines.Bind("lines", vs);
        lines.DrawLines(object, vs);
        lines.Release();
        return target.readColor();
    };
    QImage image = drawn();
    EXPECT_TRUE(pixelNear(image, 4, 16, QColor(255, 0, 0, 255), 1));
    const GLuint name = object->vertexBuffer().id();
    // Colours are given per vertex: the first two belong to the horizontal line, the last two to
    // the vertical one. The sample points (4, 16) and (16, 4) keep away from the crossing at the
    // centre, where the two lines compete.
    object->updateColors({Vec4f(0, 0, 1, 1), Vec4f(0, 0, 1, 1), Vec4f(0, 1, 0, 1), Vec4f(0, 1, 0, 1)});
    EXPECT_EQ(object->vertexBuffer().id(), name);
    image = drawn();
    EXPECT_TRUE(pixelNear(image, 4, 16, QColor(0, 0, 255, 255), 1));
    EXPECT_TRUE(pixelNear(image, 16, 4, QColor(0, 255, 0, 255), 1));
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PrimitiveRendererTest, WideTaperedAndDashedLines)
{
    GLTestTarget target(100, 40);
    const ViewState vs = orthoCamera(100, 40, 2.5, 1.0);   // 20 pixels per unit
    std::vector<RenderVertex> v = {RenderVertex(Vec3f(-2, 0, 0), Vec4f(1, 0, 0, 1), 12.0f),
                                   RenderVertex(Vec3f(2, 0, 0), Vec4f(1, 0, 0, 1), 2.0f)};
    auto tapered = std::make_shared<LineRenderObject>();
    tapered->addLines(v);
    target.clear(QColor(0, 0, 0, 0));
    lines.Bind("lines", vs);
    lines.DrawLines(tapered, vs);
    QImage image = target.readColor();
    // The line runs from pixel 10 to 90 while its width falls from 12 to 2. At column 12 it is
    // about 11.7 wide and at column 88 about 2.2; the bounds leave room for rasterisation.
    const int wide = redRun(image, 12, true);
    const int narrow = redRun(image, 88, true);
    EXPECT_GE(wide, 9);
    EXPECT_LE(wide, 12);
    EXPECT_GE(narrow, 2);
    EXPECT_LE(narrow, 4);

    // Scaling doubles the widths; a dash period of 1 unit leaves 0.5-unit gaps (10 pixels).
    tapered->m_scaling = 2.0f;
    tapered->m_dashDistance = 1.0f;
    target.clear(QColor(0, 0, 0, 0));
    // Draws with the program still bound from the first pass, so Release may only come afterwards.
    // The new scaling and dash period take effect without uploading the vertices again.
    lines.DrawLines(tapered, vs);
    lines.Release();
    image = target.readColor();
    // Column 12 falls inside the first dash, so dashing does not disturb this width: about 11.7
    // doubled is 23.
    EXPECT_GE(redRun(image, 12, true), 18);
    // Four periods of 20 pixels, each half drawn, make 40 red pixels out of the line's 80.
    const int along = redRun(image, 20, false);
    EXPECT_GE(along, 40);
    EXPECT_LE(along, 60);
    EXPECT_GT(image.pixelColor(15, 20).red(), 128);   // first dash: pixels 10 .. 20
    EXPECT_EQ(image.pixelColor(25, 20).red(), 0);     // first gap
    EXPECT_GT(image.pixelColor(35, 20).red(), 128);
    EXPECT_EQ(image.pixelColor(5, 20).red(), 0);      // before the start
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PrimitiveRendererTest, MarkersHaveTheirSizeAndIds)
{
    auto markers = std::make_shared<VertexRenderObject>();
    markers->addVertices({RenderVertex(Vec3f(-0.5f, 0, 0), Vec4f(0, 1, 0, 1), 9.0f),
                          RenderVertex(Vec3f(0.5f, 0, 0), Vec4f(0, 1, 0, 1), 3.0f)});
    markers->m_shadingMode = 0;
    markers->m_pickId = 11;
    GLTestTarget target(40, 40);
    target.clear(QColor(0, 0, 0, 0));
    const ViewState vs = orthoCamera(40, 40);
    // With this state off, GL ignores the size a vertex shader writes, so the 81 pixels counted
    // below depend on the renderer switching it on itself.
    gl->glDisable(GL_PROGRAM_POINT_SIZE);   // as a splat pass may leave it
    vertices.Bind("vertex_simple", vs);
    // An unknown mode keeps the program silently.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The draw that follows relies on this failed switch leaving vertex_simple active.
    vertices.Bind("points", vs);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(vertices.ActiveProgram(), vertices.program("vertex_simple"));
    vertices.DrawVertices(markers, vs);
    vertices.Release();
    const QImage image = target.readColor();
    int green = 0;
    // The window covers the left marker, centred on pixel (10, 20), and leaves out the small one
    // at x = 30.
    for (int y = 10; y < 30; ++y)
        for (int x = 0; x < 20; ++x)
            green += image.pixelColor(x, y).green() > 128 ? 1 : 0;
    EXPECT_EQ(green, 81);   // a 9 x 9 square marker
    EXPECT_TRUE(pixelNear(image, 30, 20, QColor(0, 255, 0, 255), 1));

    PickTarget pick(40, 40);
    pick.clear();
    gl->glViewport(0, 0, 40, 40);
    vertices.RenderPickIds(markers, pick.fbo(), vs);
    pick.read();
    EXPECT_EQ(pick.primitiveAt(10, 20), 0);
    EXPECT_EQ(pick.primitiveAt(30, 20), 1);
    EXPECT_EQ(pick.objectAt(30, 20), 11);
    EXPECT_EQ(pick.objectAt(10, 15), -1);   // outside the round pick marker's corner
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PrimitiveRendererTest, PlaneGridAndItsUniforms)
{
    PlaneQuad q;
    q.frame.set_frame(Vec3d(-1, -1, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 2.0, 2.0, false);
    q.color = Vec4f(0, 0, 1, 1);
    auto plane = std::make_shared<PlaneRenderObject>();
    plane->addPolygon(q);
    GLTestTarget target(64, 64);
    target.clear(QColor(0, 0, 0, 0));
    const ViewState vs = orthoCamera(64, 64);
    // Set before Bind, so that the uniform read back below can reflect it.
    planes.SetUnorientedNormals(1);
    planes.Bind("plane_depth_clamped", vs);
    const auto clamped = planes.program("plane_depth_clamped");
    // Starts at -1, which differs from the expected values, so a query that wrote nothing would be
    // noticed.
    GLint value = -1;
    gl->glGetUniformiv(clamped->id(), clamped->uniformLocation("UnorientedNormals"), &value);
    EXPECT_EQ(value, 1);
    gl->glGetUniformiv(clamped->id(), clamped->uniformLocation("NormalTexture"), &value);
    EXPECT_EQ(value, 2);
    planes.Bind("plane", vs);
    gl->glGetUniformiv(planes.program("plane")->id(), planes.program("plane")->uniformLocation("Texture"), &value);
    // The grid texture is sampled from unit 1 and the normal texture from unit 2, which is why
    // unit 0 is made active again after the draw.
    EXPECT_EQ(value, 1);
    planes.DrawPlane(plane, vs);
    planes.Release();
    gl->glActiveTexture(GL_TEXTURE0);
    const QImage image = target.readColor();
    // One metre grid step over 2 m: the joined borders of two repeats at x = 0 are more opaque
    // than the inside of a cell (the minified texture blurs the lines somewhat).
    EXPECT_GT(image.pixelColor(32, 10).alpha(), image.pixelColor(16, 10).alpha() + 60);
    EXPECT_LT(image.pixelColor(16, 10).alpha(), 120);
    // The colour stays blue inside the cell although its alpha is low: the grid pattern shows in
    // the alpha, not as a darker colour.
    EXPECT_GT(image.pixelColor(16, 10).blue(), 200);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}
