// Shader programs on a real driver: assembly from files, logs, bindings and the uniform caches.
#include "Geometry/Matrix4x4.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/testing/GLTestFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Normal is scaled down so far that it has practically no effect on the position, but its use
// keeps it an active attribute. An unused input could be dropped by the linker, and
// glGetAttribLocation would then return -1 for it.
const char* kVertex = R"(#version 430 core
in vec3 Vertex;
in vec3 Normal;
void main() { gl_Position = vec4(Vertex + Normal * 1e-30, 1.0); }
)";

// Each uniform feeds FragColor so that it stays active and has a location. The arrays are read at
// index 2, their last element, which keeps all three elements in use. FragNormal gives the binding
// test a second output to place.
const char* kFragment = R"(#version 430 core
uniform int I;
uniform float F;
uniform vec2 V2;
uniform vec3 V3;
uniform vec4 V4;
uniform mat4 M;
uniform vec3 A3[3];
uniform vec4 A4[3];
out vec4 FragColor;
out vec4 FragNormal;
void main()
{
    FragColor = vec4(float(I) + F, V2, 0.0) + vec4(V3, 1.0) + V4 + M[1] + vec4(A3[2], 0.0) + A4[2];
    FragNormal = vec4(0.0);
}
)";

// Passes each triangle through unchanged, so the stage can be linked between kVertex and
// kFragment.
const char* kGeometry = R"(#version 430 core
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
void main()
{
    for (int i = 0; i < 3; ++i) { gl_Position = gl_in[i].gl_Position; EmitVertex(); }
    EndPrimitive();
}
)";

// These tests compile and link this stage but do not dispatch it, so no buffer has to be bound at
// binding 0.
const char* kCompute = R"(#version 430 core
layout(local_size_x = 1) in;
layout(std430, binding = 0) buffer Data { float values[]; };
void main() { values[gl_GlobalInvocationID.x] *= 2.0; }
)";

// Fixture that gives each test an empty shader folder of its own. A test writes its sources with
// write(), then calls load(), which leaves the program's console output and logged errors in out,
// err and errors for the checks that follow. Each load() replaces those three, so check them
// before loading again.
class GLSLProgramTest : public GLTest {
protected:
    // The base set-up runs first, and the old shader directory is saved before it is replaced. The
    // trailing slash matters because file names are appended straight to the directory string. The
    // Test subfolder has to exist before write() runs, since QFile creates files but not folders.
    void SetUp() override
    {
        GLTest::SetUp();
        previousDirectory = shaderDirectory();
        setShaderDirectory(dir.path() + "/");
        QDir(dir.path()).mkpath("Test");
    }
    // The shader directory outlives the fixture, so it is put back here. Otherwise later tests
    // would search a temporary folder that is deleted together with this object.
    void TearDown() override
    {
        setShaderDirectory(previousDirectory);
        GLTest::TearDown();
    }
    // A failed ASSERT here returns from this helper and not from the calling test, which runs on
    // with the failure recorded. The QFile destructor closes the file, so its content is on disk
    // when load() reads it. Writing an existing name replaces the content.
    void write(const QString& name, const std::string& text)
    {
        QFile file(dir.path() + "/Test/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
    }
    QString path(const QString& name) const { return dir.path() + "/Test/" + name; }

    // Loads with standard output and error and the logged errors captured.
    std::shared_ptr<GLSL::Program> load(const QString& name)
    {
        // The log capture lives until the return, so its lines can still be read after the program
        // has been built. GoogleTest allows one capture per stream at a time, so each one must be
        // ended before a test starts its own.
        LogCapture log;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        auto program = loadProgramFromFiles("Test", name);
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        errors = log.lines(-2);
        return program;
    }

    // Compares whole lines of the last load(); a line that merely contains the text does not
    // count.
    bool loggedError(const std::string& text) const
    {
        return std::find(errors.begin(), errors.end(), text) != errors.end();
    }

    // Returns a value, so ASSERT cannot be used here; callers must check the result for null
    // themselves. The program is made current because the raw glUniform calls in the tests write
    // to whichever program is in use.
    std::shared_ptr<GLSL::Program> uniformProgram()
    {
        write("uniforms.vsh", kVertex);
        write("uniforms.fsh", kFragment);
        auto program = load("uniforms");
        EXPECT_TRUE(program);
        if (program)
            program->use();
        return program;
    }

    // Asks the driver itself instead of relying on what the program object reports. The zero start
    // value equals GL_FALSE, so a query that writes nothing reads as not linked.
    GLint linkStatus(const GLSL::Program& p)
    {
        GLint status = 0;
        gl->glGetProgramiv(p.id(), GL_LINK_STATUS, &status);
        return status;
    }

    QTemporaryDir dir;
    QString previousDirectory;
    std::string out;
    std::string err;
    std::vector<std::string> errors;
};

}  // namespace

TEST_F(GLSLProgramTest, VertexAndFragmentProgram)
{
    write("plain.vsh", kVertex);
    write("plain.fsh", kFragment);
    auto program = load("plain");
    ASSERT_TRUE(program);
    EXPECT_EQ(linkStatus(*program), GL_TRUE);
    EXPECT_EQ(program->shaders().size(), 2u);
    // The whole text is compared, so an extra line fails too. The path is printed without a
    // closing slash, and the ID must be the one the returned program really has.
    EXPECT_EQ(out, "Loading shaders for program: plain\n"
                   "\tPath           : " + (dir.path() + "/Test").toStdString() + "\n"
                   "\tProgram ID     : " + std::to_string(program->id()) + "\n"
                   "\tShader         : Vertex, Fragment\n");
    EXPECT_EQ(err, "");
}

TEST_F(GLSLProgramTest, GeometryStageIsAttachedBetween)
{
    write("geo.vsh", kVertex);
    write("geo.gsh", kGeometry);
    write("geo.fsh", kFragment);
    auto program = load("geo");
    ASSERT_TRUE(program);
    EXPECT_EQ(linkStatus(*program), GL_TRUE);
    // The order of shaders() is part of the check: index 1 must be the geometry stage, between
    // vertex at 0 and fragment at 2.
    ASSERT_EQ(program->shaders().size(), 3u);
    GLint type = 0;
    gl->glGetShaderiv(program->shaders()[1]->id(), GL_SHADER_TYPE, &type);
    EXPECT_EQ(type, GL_GEOMETRY_SHADER);
    EXPECT_NE(out.find("\tShader         : Vertex, Geometry, Fragment\n"), std::string::npos);
}

TEST_F(GLSLProgramTest, ComputeStageWins)
{
    // All three files hold valid sources, so nothing but the presence of the .csh file can decide
    // which stages are used.
    write("both.vsh", kVertex);
    write("both.fsh", kFragment);
    write("both.csh", kCompute);
    auto program = load("both");
    ASSERT_TRUE(program);
    ASSERT_EQ(program->shaders().size(), 1u);
    GLint type = 0;
    gl->glGetShaderiv(program->shaders()[0]->id(), GL_SHADER_TYPE, &type);
    EXPECT_EQ(type, GL_COMPUTE_SHADER);
    // The compute path prints neither the path nor the program ID line that the vertex and
    // fragment path prints.
    EXPECT_EQ(out, "Loading shaders for program: both\n\tCompute Shader  : OK\n");
    EXPECT_EQ(linkStatus(*program), GL_TRUE);
}

TEST_F(GLSLProgramTest, MissingStagesGiveNull)
{
    // One row says which stage files are written for a program name. Each row has its own name
    // because all rows share one folder, and a file left by an earlier row would otherwise be
    // picked up.
    struct Case
    {
        const char* name;
        bool vertex;
        bool fragment;
        const char* vertexInclude;  // a missing include empties the stage
    };
    const Case cases[] = {
        {"novert", false, true, nullptr},
        {"nofrag", true, false, nullptr},
        {"none", false, false, nullptr},
        {"badinclude", true, true, "#include \"missing.glsl\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = c.name;
        if (c.vertex)
            write(name + ".vsh", std::string(c.vertexInclude ? c.vertexInclude : "") + kVertex);
        if (c.fragment)
            write(name + ".fsh", kFragment);
        EXPECT_FALSE(load(name));
        std::string expected = "Loading shaders for program: " + name.toStdString() + "\n";
        // An unresolved include is reported with the name of the .vsh file, although that file
        // exists, and not with the name of the include. For "none" both messages are expected,
        // vertex first.
        if (!c.vertex || c.vertexInclude)
            expected += "ERROR: Could not open file " + path(name + ".vsh").toStdString() + "\n";
        if (!c.fragment)
            expected += "ERROR: Could not open file " + path(name + ".fsh").toStdString() + "\n";
        EXPECT_EQ(out, expected);
    }
}

TEST_F(GLSLProgramTest, CompileAndLinkFailuresAreReportedAndTheProgramKept)
{
    // The extra text follows the closing brace of main, so the source starts out valid and fails
    // at its end.
    write("broken.vsh", std::string(kVertex) + "this is not glsl;\n");
    write("broken.fsh", kFragment);
    auto program = load("broken");
    // A failed compile or link still yields a non-null program. A caller that needs a usable one
    // has to look at the link status as well.
    ASSERT_TRUE(program);
    EXPECT_NE(out.find("shader source: \n#version 430 core\n"), std::string::npos);
    EXPECT_NE(out.find("GLSL compile error:\n"), std::string::npos);
    EXPECT_TRUE(loggedError("Shader compile failed: " + path("broken.vsh").toStdString()));
    EXPECT_TRUE(loggedError("Program could not get linked:"));
    EXPECT_NE(out.find("Linker log: "), std::string::npos);
    EXPECT_NE(linkStatus(*program), GL_TRUE);

    // A broken geometry stage is not reported by its loader.
    write("brokengeo.vsh", kVertex);
    write("brokengeo.gsh", "#version 430 core\nnot glsl\n");
    write("brokengeo.fsh", kFragment);
    ASSERT_TRUE(load("brokengeo"));
    // This load() replaced the output and errors of the first program, so the checks see the
    // geometry case alone. rfind with position 0 matches at the start of the line, which makes it
    // a prefix test.
    EXPECT_FALSE(std::any_of(errors.begin(), errors.end(),
                             [](const std::string& e) { return e.rfind("Shader compile failed: ", 0) == 0; }));
    EXPECT_NE(out.find("GLSL compile error:\n"), std::string::npos);
}

TEST_F(GLSLProgramTest, BindingsRelinkAndReportWhatWasNotHonoured)
{
    write("bind.vsh", kVertex);
    write("bind.fsh", kFragment);
    auto program = load("bind");
    ASSERT_TRUE(program);
    // Created after load(), so it collects messages from the bind calls alone.
    LogCapture log;
    testing::internal::CaptureStdout();
    program->bindAttribLocation(3, "Vertex");
    program->bindAttribLocation(5, "Normal");
    // The two outputs are put in the reverse of their declaration order, so a default assignment
    // in that order would not pass.
    program->bindFragDataLocation(1, "FragColor");
    program->bindFragDataLocation(0, "FragNormal");
    // Neither name exists in the shaders. The location query returns -1, which differs from the
    // requested index and leads to the error line.
    program->bindAttribLocation(2, "NoSuchAttribute");
    program->bindFragDataLocation(4, "NoSuchOutput");
    testing::internal::GetCapturedStdout();
    // The full list is compared, so it also shows that the four bindings of existing names logged
    // no error.
    EXPECT_EQ(log.lines(-2), (std::vector<std::string>{
                                 "Error: Could not bind attrib location: NoSuchAttribute index: 2 vs. return index: -1",
                                 "Error: Could not bind frag data location: NoSuchOutput index: 4 vs. return index: -1"}));
    EXPECT_EQ(gl->glGetAttribLocation(program->id(), "Vertex"), 3);
    EXPECT_EQ(gl->glGetAttribLocation(program->id(), "Normal"), 5);
    EXPECT_EQ(gl->glGetFragDataLocation(program->id(), "FragColor"), 1);
    EXPECT_EQ(gl->glGetFragDataLocation(program->id(), "FragNormal"), 0);
}

// The caches are observed through glGetUniform: a value changed behind the cache stays when
// the setter skips the upload.
TEST_F(GLSLProgramTest, ScalarAndVectorSettersSkipEqualValues)
{
    auto p = uniformProgram();
    ASSERT_TRUE(p);
    const GLint i = p->uniformLocation("I");
    const GLint f = p->uniformLocation("F");
    const GLint v2 = p->uniformLocation("V2");
    const GLint v3 = p->uniformLocation("V3");
    const GLint v4 = p->uniformLocation("V4");
    ASSERT_GE(i, 0);
    ASSERT_GE(f, 0);
    ASSERT_GE(v2, 0);
    ASSERT_GE(v3, 0);
    ASSERT_GE(v4, 0);

    auto readInt = [&] { GLint v = 0; gl->glGetUniformiv(p->id(), i, &v); return v; };
    // The array starts as zeros and has room for a vec4. For smaller uniforms the driver fills the
    // leading components and leaves the rest at 0.
    auto readFloats = [&](GLint loc) { std::array<float, 4> v{}; gl->glGetUniformfv(p->id(), loc, v.data()); return v; };

    // The setter caches 5, then the raw call puts 7 into the driver unnoticed. Setting 5 again
    // matches the cache and is skipped, so 7 is read back. Setting 6 differs from the cached 5 and
    // is sent.
    p->set_uniform_int("I", 5);
    gl->glUniform1i(i, 7);
    p->set_uniform_int("I", 5);
    EXPECT_EQ(readInt(), 7) << "an equal int must not be sent again";
    p->set_uniform_int("I", 6);
    EXPECT_EQ(readInt(), 6);

    p->set_uniform_float("F", 2.0f);
    gl->glUniform1f(f, 3.0f);
    p->set_uniform_float("F", 2.0f);
    EXPECT_EQ(readFloats(f)[0], 3.0f);
    p->set_uniform_float("F", 2.5f);
    EXPECT_EQ(readFloats(f)[0], 2.5f);

    p->set_uniform_vec2("V2", Vec2f(1, 2));
    gl->glUniform2f(v2, 9, 9);
    p->set_uniform_vec2("V2", Vec2f(1, 2));
    EXPECT_EQ(readFloats(v2)[0], 9.0f);
    // Just the second component changes, from 2 to 3, so a comparison that stopped at the first
    // would wrongly skip the upload. The vec3 and vec4 steps below likewise change their last
    // component alone.
    p->set_uniform_vec2("V2", Vec2f(1, 3));
    EXPECT_EQ(readFloats(v2)[1], 3.0f);

    p->set_uniform_vec3("V3", Vec3f(1, 2, 3));
    gl->glUniform3f(v3, 9, 9, 9);
    p->set_uniform_vec3("V3", Vec3f(1, 2, 3));
    EXPECT_EQ(readFloats(v3)[2], 9.0f);
    p->set_uniform_vec3("V3", Vec3f(1, 2, 4));
    EXPECT_EQ(readFloats(v3)[2], 4.0f);

    p->set_uniform_vec4("V4", Vec4f(1, 2, 3, 4));
    gl->glUniform4f(v4, 9, 9, 9, 9);
    p->set_uniform_vec4("V4", Vec4f(1, 2, 3, 4));
    EXPECT_EQ(readFloats(v4)[3], 9.0f);
    p->set_uniform_vec4("V4", Vec4f(1, 2, 3, 5));
    EXPECT_EQ(readFloats(v4)[3], 5.0f);
}

TEST_F(GLSLProgramTest, NaNMatricesAndArraysAreAlwaysSent)
{
    auto p = uniformProgram();
    ASSERT_TRUE(p);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const GLint f = p->uniformLocation("F");
    float value = 0;

    // NaN compares unequal even to itself, so the cached value cannot match and the second call is
    // sent. It overwrites the 1.0 written in between.
    p->set_uniform_float("F", nan);
    gl->glUniform1f(f, 1.0f);
    p->set_uniform_float("F", nan);
    gl->glGetUniformfv(p->id(), f, &value);
    EXPECT_TRUE(std::isnan(value));

    const GLint m = p->uniformLocation("M");
    ASSERT_GE(m, 0);
    GLMatrix4f matrix;
    matrix[5] = 3.0f;
    p->set_uniform_mat4("M", matrix);
    // Overwrites the matrix behind the setter's back. Reading 3 at index 5 afterwards shows that
    // the second, identical call was uploaded.
    GLMatrix4f other;
    gl->glUniformMatrix4fv(m, 1, GL_FALSE, other.data());
    p->set_uniform_mat4("M", matrix);
    float read[16] = {};
    gl->glGetUniformfv(p->id(), m, read);
    EXPECT_EQ(read[5], 3.0f);
    p->set_uniform_mat4("M", matrix.data(), true);  // the transpose flag is passed through
    // With the transpose flag, index 6 is row 1, column 2. The driver returns columns one after
    // another, so the value comes back at 2 * 4 + 1 = 9. Index 5 lies on the diagonal and could
    // not show the difference.
    matrix[6] = 4.0f;
    p->set_uniform_mat4("M", matrix.data(), true);
    gl->glGetUniformfv(p->id(), m, read);
    EXPECT_EQ(read[9], 4.0f);

    const GLint a3 = p->uniformLocation("A3");
    const GLint a4 = p->uniformLocation("A4");
    ASSERT_GE(a3, 0);
    ASSERT_GE(a4, 0);
    p->set_uniform_vec3_array("A3", {Vec3f(1, 2, 3), Vec3f(4, 5, 6), Vec3f(7, 8, 9)});
    // Sends two elements to an array declared with three; a shorter vector is accepted and fills
    // the array from element 0.
    p->set_uniform_vec4_array("A4", {Vec4f(1, 2, 3, 4), Vec4f(5, 6, 7, 8)});
    float v[4] = {};
    gl->glGetUniformfv(p->id(), p->uniformLocation("A3[2]"), v);
    EXPECT_EQ(v[0], 7.0f);
    gl->glGetUniformfv(p->id(), p->uniformLocation("A4[1]"), v);
    EXPECT_EQ(v[3], 8.0f);
    // Empty vectors send nothing.
    p->set_uniform_vec3_array("A3", {});
    p->set_uniform_vec4_array("A4", {});
    // The last read left 5 in v[0], so the 7 expected here has to come from the driver and proves
    // that the earlier upload still stands.
    gl->glGetUniformfv(p->id(), p->uniformLocation("A3[2]"), v);
    EXPECT_EQ(v[0], 7.0f);
    gl->glGetUniformfv(p->id(), p->uniformLocation("A4[0]"), v);
    EXPECT_EQ(v[0], 1.0f);
}

TEST_F(GLSLProgramTest, InvalidateAndRelinkForgetCachedValues)
{
    auto p = uniformProgram();
    ASSERT_TRUE(p);
    const GLint f = p->uniformLocation("F");
    float value = 0;

    p->set_uniform_float("F", 2.0f);
    // invalidateUniform drops the cached value and returns the location, so the raw upload can use
    // it directly. The next call with 2 is then sent and replaces the 3; with the cache intact it
    // would be skipped.
    gl->glUniform1f(p->invalidateUniform("F"), 3.0f);
    p->set_uniform_float("F", 2.0f);
    gl->glGetUniformfv(p->id(), f, &value);
    EXPECT_EQ(value, 2.0f);

    // Linking resets every uniform to 0; the same value must be sent again afterwards.
    p->set_uniform_int("I", 4);
    // The capture keeps the link output off the console; its text is not checked.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(p->link());
    testing::internal::GetCapturedStdout();
    p->use();
    p->set_uniform_float("F", 2.0f);
    p->set_uniform_int("I", 4);
    // The location is looked up again because linking may assign new ones; f dates from before the
    // link.
    gl->glGetUniformfv(p->id(), p->uniformLocation("F"), &value);
    EXPECT_EQ(value, 2.0f);
    GLint i = 0;
    gl->glGetUniformiv(p->id(), p->uniformLocation("I"), &i);
    EXPECT_EQ(i, 4);

    // Uniforms the program lacks share location -1 and make no OpenGL error.
    EXPECT_EQ(p->uniformLocation("Missing"), -1);
    // OpenGL ignores uploads to location -1. The two names are set with different types although
    // they resolve to the same location.
    p->set_uniform_float("Missing", 1.0f);
    p->set_uniform_vec4("AlsoMissing", Vec4f(1, 1, 1, 1));
}

TEST_F(GLSLProgramTest, InstalledShaderFolderIsFoundAndItsIncludesCompile)
{
    testing::internal::CaptureStdout();
    // Replaces the temporary directory chosen in SetUp with the folder next to the test
    // executable. TearDown puts the earlier one back.
    ASSERT_TRUE(locateShaderDirectory());
    const std::string expected = QCoreApplication::applicationDirPath().toStdString() + "/Shader/";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Shader path detected: " + expected + "\n");
    EXPECT_EQ(shaderDirectory().toStdString(), expected);
    for (const char* include : {"Common/FrameUniforms.glsl", "Common/Depth.glsl", "Common/ClipPlanes.glsl"})
        EXPECT_TRUE(QFile::exists(shaderDirectory() + include)) << include;

    // The test program includes the shared files several times over.
    setShaderDirectory(QString(XOL_GL_TEST_SHADERS) + "/");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Calls the loader directly because load() is tied to the Test subfolder. The captured output
    // is attached to the checks below, so a failure shows the compile log.
    auto program = loadProgramFromFiles("Renderer", "frame");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(program) << log;
    EXPECT_EQ(linkStatus(*program), GL_TRUE) << log;
}
