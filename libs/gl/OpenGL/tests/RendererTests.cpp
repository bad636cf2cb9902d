// The renderer base: shader load map, binding, frame and clip-plane uniforms, and a drawn frame.
#include "Geometry/ClipPlaneList.h"
#include "OpenGL/GLBuffers.h"
#include "OpenGL/Renderer.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "Utils/tests/StreamCapture.h"

#include <QOpenGLFunctions_4_3_Core>

#include <gtest/gtest.h>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// A renderer with one real program ("frame") and one that is never loaded ("other").
class TestRenderer : public Renderer {
public:
    // Starts in forward mode and enters both names in the load map, since a name that is not in
    // the map counts as not requested.
    TestRenderer() : Renderer(1)
    {
        SetShaderLoad("frame", true);
        SetShaderLoad("other", true);
    }
    void Initialize() override
    {
        // Renderer::Bind reports "not initialized" until the flag below is set.
        LoadShaders();
        m_initialized = true;
    }
    void LoadShaders() override
    {
        // Both programs are dropped first, so a reload with a name switched off leaves that
        // pointer null instead of keeping the old program.
        m_frame.reset();
        m_other.reset();
        if (IsShaderLoadRequested("frame")) {
            m_frame = loadProgramFromFiles("Renderer", "frame");
            if (m_frame) {
                m_frame->use();
                m_frame->bindAttribLocation(0, "Vertex");
                m_frame->bindFragDataLocation(0, "FragColor");
                m_frame->release();
            }
        }
        // An empty program object without any source is enough to show whether the name was
        // requested.
        if (IsShaderLoadRequested("other"))
            m_other = std::make_shared<GLSL::Program>();
    }
    void Bind(const std::string& name, const ViewState& vs) override
    {
        // The base call records the name, even for a renderer that is not initialised. After it,
        // any name but "frame" selects m_other.
        Renderer::Bind(name, vs);
        m_activeProgram = name == "frame" ? m_frame : m_other;
        // The program is null if its load was switched off or failed; there is then nothing to set
        // uniforms on.
        if (!m_activeProgram)
            return;
        // glUniform calls write to the program in use, so this comes before the uniforms are set.
        m_activeProgram->use();
        SetFrameUniforms(m_activeProgram, vs);
        SetClipPlaneUniforms(m_activeProgram, vs);
    }
    std::shared_ptr<GLSL::Program> m_frame;
    std::shared_ptr<GLSL::Program> m_other;
};

class RendererTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        previous = shaderDirectory();
        // Set before Initialize, which reads the shader files from this directory.
        setShaderDirectory(QString(XOL_GL_TEST_SHADERS) + "/");
        testing::internal::CaptureStdout();
        renderer.Initialize();
        testing::internal::GetCapturedStdout();
        // A fatal failure in SetUp skips the test body, so the tests may dereference m_frame.
        // TearDown still runs.
        ASSERT_TRUE(renderer.m_frame);
    }
    void TearDown() override
    {
        renderer.Release();
        setShaderDirectory(previous);
        GLTest::TearDown();
    }
    std::array<float, 16> read(const char* name, int count)
    {
        // glGetUniformfv writes as many floats as the uniform has, whatever count says. Sixteen
        // hold a 4x4 matrix, and elements that are not written stay 0.
        std::array<float, 16> v{};
        gl->glGetUniformfv(renderer.m_frame->id(), renderer.m_frame->uniformLocation(name), v.data());
        (void)count;
        return v;
    }
    GLint readInt(const char* name)
    {
        // Starts at -1 so that a failed query cannot pass for a clip-plane count of 0.
        GLint v = -1;
        gl->glGetUniformiv(renderer.m_frame->id(), renderer.m_frame->uniformLocation(name), &v);
        return v;
    }
    ViewState camera(const Matrix4x4& view, int width = 1920, int height = 1080)
    {
        ViewState vs;
        Matrix4x4 projection;
        projection(0, 0) = 0.5;
        setRenderCamera(vs, view, projection, width, height, 0.5f, 50.0f, 90.0f, 60.0f, 0);
        return vs;
    }

    TestRenderer renderer;
    QString previous;
};

// The plane a x + b y + c z + d = 0 for a unit normal (a, b, c).
Plane rendererClipPlane(double a, double b, double c, double d)
{
    // For a unit normal n the point -d * n satisfies n . p + d = 0. The plane (1, 0, 0, -2), for
    // example, goes through (2, 0, 0).
    return Plane(Vec3d(-d * a, -d * b, -d * c), Vec3d(a, b, c));
}

}  // namespace

TEST(RendererBase, LoadMapAndUninitialisedUse)
{
    TestRenderer r;
    EXPECT_EQ(r.ForwardRendering(), 1);
    r.SetForwardRendering(0);
    EXPECT_EQ(r.ForwardRendering(), 0);

    // A debug line of the logger (the test program's trace shows it on standard output).
    testing::internal::CaptureStdout();
    EXPECT_FALSE(r.IsShaderLoadRequested("unknown"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Shader unknown not added to shader load map.\n");
    // The lookup of an unknown name must not insert it into the map.
    EXPECT_EQ(r.ShaderLoadMap().count("unknown"), 0u);

    // Clears all the flags first; in the other order this call would switch "other" off again.
    r.SetAllShadersLoad(false);
    r.SetShaderLoad("other", true);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(r.IsShaderLoadRequested("frame"));
    EXPECT_TRUE(r.IsShaderLoadRequested("other"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Not initialised: reported, the name still recorded; Release without a program does nothing.
    {
        LogCapture log;
        // The qualified call runs the base version alone, without the override's choice of a
        // program.
        r.Renderer::Bind("frame", ViewState());
        EXPECT_EQ(log.lines(-2), std::vector<std::string>{"Renderer: not initialized."});
    }
    EXPECT_EQ(r.ActiveProgramName(), "frame");
    r.Release();
    // Release clears the name only when a program is active; FrameUniforms shows that other case.
    EXPECT_EQ(r.ActiveProgramName(), "frame");
}

TEST_F(RendererTest, LoadShadersHonoursTheLoadMap)
{
    // SetUp has loaded both programs, so m_other is set here and the reload has to drop it.
    renderer.SetAllShadersLoad(false);
    renderer.SetShaderLoad("frame", true);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    renderer.LoadShaders();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(renderer.m_frame);
    EXPECT_FALSE(renderer.m_other);
}

TEST_F(RendererTest, FrameUniforms)
{
    const ViewState vs = camera(Matrix4x4());
    renderer.Bind("frame", vs);
    EXPECT_EQ(renderer.ActiveProgram(), renderer.m_frame);
    EXPECT_EQ(read("ScreenSize", 2)[0], 1920.0f);
    EXPECT_EQ(read("ScreenSize", 2)[1], 1080.0f);
    EXPECT_EQ(read("InvScreenSize", 2)[0], 1.0f / 1920.0f);
    EXPECT_EQ(read("InvScreenSize", 2)[1], 1.0f / 1080.0f);
    EXPECT_EQ(read("NearFar", 2)[0], 0.5f);
    EXPECT_EQ(read("NearFar", 2)[1], 50.0f);
    EXPECT_EQ(read("EyeZToDepth", 3)[0], vs.m_eyeZToDepth[0]);
    EXPECT_EQ(read("EyeZToDepth", 3)[2], vs.m_eyeZToDepth[2]);
    EXPECT_EQ(read("Projection", 16)[0], 0.5f);
    // The projection is the identity except for 0.5 in its first element, so the inverse holds 1 /
    // 0.5 = 2 there, exact in floating point.
    EXPECT_EQ(read("InvProjection", 16)[0], 2.0f);
    EXPECT_EQ(readInt("NumClipPlanes"), 0);

    renderer.Release();
    EXPECT_FALSE(renderer.ActiveProgram());
    EXPECT_EQ(renderer.ActiveProgramName(), "");
    GLint program = -1;
    // Asks GL itself, so the test covers the real binding and not just the renderer's own record.
    gl->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
}

TEST_F(RendererTest, ClipPlanesReachTheShaderInEyeCoordinates)
{
    ClipPlaneList clip;
    clip.add_plane(rendererClipPlane(1, 0, 0, -2));
    clip.add_plane(rendererClipPlane(0, 0.6, 0.8, 3));
    // The list is passed by address once. Later changes to it show at the next Bind, which writes
    // the uniforms.
    renderer.SetClipPlaneState(&clip);

    struct Case
    {
        const char* name;
        Vec3d translation;
    };
    for (const Case c : {Case{"identity view", Vec3d(0, 0, 0)}, Case{"translated view", Vec3d(1, -2, 4)}}) {
        SCOPED_TRACE(c.name);
        clip.set_enabled(true);
        renderer.Bind("frame", camera(Matrix4x4::translation(c.translation)));
        ASSERT_EQ(readInt("NumClipPlanes"), 2);
        for (int i = 0; i < 2; ++i) {
            const auto& p = clip.planes()[std::size_t(i)].equation();
            const std::string name = "ClipPlanes[" + std::to_string(i) + "]";
            const auto v = read(name.c_str(), 4);
            const Vec3d& t = c.translation;
            EXPECT_FLOAT_EQ(v[0], float(p[0]));
            EXPECT_FLOAT_EQ(v[1], float(p[1]));
            EXPECT_FLOAT_EQ(v[2], float(p[2]));
            // A view that translates by t keeps the normal and turns d into d - n . t. With t =
            // (1, -2, 4) the first plane gets -2 - 1 = -3 and the second 3 - (-1.2 + 3.2) = 1.
            EXPECT_NEAR(v[3], p[3] - (p[0] * t[0] + p[1] * t[1] + p[2] * t[2]), 1e-6);
        }
        renderer.Release();
    }

    // Disabled: the count drops to 0 and the planes keep their values.
    clip.set_enabled(false);
    renderer.Bind("frame", camera(Matrix4x4()));
    EXPECT_EQ(readInt("NumClipPlanes"), 0);
    // The last bind with enabled planes used the translated view, hence -3 and not the -2 of the
    // identity view.
    EXPECT_FLOAT_EQ(read("ClipPlanes[0]", 4)[3], -2.0f - 1.0f);  // from the translated view
    renderer.Release();

    // At most eight planes.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(clip.add_plane(rendererClipPlane(0, 1, 0, double(i))));
    {
        Testing::WarningCapture err;
        EXPECT_FALSE(clip.add_plane(rendererClipPlane(0, 1, 0, 9)));
        EXPECT_EQ(err.text(), "Error adding clipplane. Maximum number exceeded\n");
    }
    // Two planes from the start and six from the loop make eight; the refused ninth is not stored.
    EXPECT_EQ(clip.planes().size(), 8u);
}

TEST_F(RendererTest, DrawnFrameIsClipped)
{
    // A full-screen quad in eye space (identity matrices); the plane x > 0 removes the right half.
    ClipPlaneList clip;
    // The side the normal points to is the one cut away: the columns at x = -0.75 and -0.25 stay,
    // those at 0.25 and 0.75 go.
    clip.add_plane(rendererClipPlane(1, 0, 0, 0));
    clip.set_enabled(true);
    renderer.SetClipPlaneState(&clip);

    GLTestTarget target(4, 2);
    // Cleared to alpha 0, so a clipped pixel differs from a drawn one, which has alpha 255.
    target.clear(QColor(0, 0, 0, 0));
    VertexArrayObject vao;
    ArrayBuffer vertices;
    // The vertex array must be bound before the attribute calls, because it records them together
    // with the buffer bound at that moment.
    vao.bind();
    vertices.bind();
    const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    gl->glEnableVertexAttribArray(0);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    ViewState vs;
    // Identity matrices let the corners at -1 and 1 fill the 4 x 2 target exactly.
    setRenderCamera(vs, Matrix4x4(), Matrix4x4(), 4, 2, 0.5f, 2.5f, 90.0f, 90.0f, 0);
    renderer.Bind("frame", vs);
    target.bind();
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    renderer.Release();
    vao.release();
    vertices.release();

    // Row 0 of the image is the top, so the expected green uses 1 - y. Pixel (0, 0) gives red 0.5
    // / 4 * 255 = 32 and green 1.5 / 2 * 255 = 191, both rounded.
    const QImage image = target.readColor();
    target.release();
    // Red = x / width, green = y / height of the pixel centre, blue = linear depth at z = 0:
    // 0 * (1 / (0.5 - 2.5)) + 0.5 / (0.5 - 2.5) < 0, stored as 0.
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            EXPECT_TRUE(pixelNear(image, x, y, QColor(int((x + 0.5) / 4 * 255 + 0.5), int((1 - y + 0.5) / 2 * 255 + 0.5), 0, 255), 1))
                << x << ", " << y;
    // Tolerance 0, since clipped pixels must keep the clear colour exactly.
    for (int x = 2; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            EXPECT_TRUE(pixelNear(image, x, y, QColor(0, 0, 0, 0), 0)) << x << ", " << y;
}
