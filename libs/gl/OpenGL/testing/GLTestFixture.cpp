/*
 * Gives OpenGL tests a live context, an offscreen target to draw into, a record of log lines and
 * pixel comparisons. mainContext() builds one context on first use and registers it under the
 * calling thread's id; the fixture's SetUp makes it current again before each test body. The
 * fixture and the render target both reach OpenGL through currentGLFunctions, so a context has to
 * be current before a target is made or used. Results come back as bytes, floats or a flipped
 * image, which the pixel helpers then check.
 */
#include "OpenGL/testing/GLTestFixture.h"

#include "OpenGL/GLContextMap.h"
#include "Utils/Logger.h"
#include "Utils/tests/TestApp.h"

#include <QApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_4_3_Core>

#include <cstdlib>
#include <cstring>
#include <thread>

namespace Xol::Testing {

QGuiApplication* ensureGuiApplication()
{
    // The cast gives null both when there is no application and when the existing one is a plain
    // QCoreApplication.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return app;
    // A widget application, so that the widget tests of the same program can run after a GL
    // test when the whole program runs in one process.
    return Testing::widget_app();
}

QSurfaceFormat requestedFormat()
{
    // A request only: Qt may deliver another version or profile, so SetUp checks the format the
    // context really got.
    QSurfaceFormat format;
    format.setVersion(4, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setDepthBufferSize(24);
    return format;
}

::testing::AssertionResult isCore43OrNewer(const QSurfaceFormat& format)
{
    // The minor version counts only for major version 4: 4.2 fails, while 4.3 and 5.0 pass.
    const bool versionOk = format.majorVersion() > 4 || (format.majorVersion() == 4 && format.minorVersion() >= 3);
    const bool core = format.profile() == QSurfaceFormat::CoreProfile;
    if (versionOk && core && format.renderableType() == QSurfaceFormat::OpenGL)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "OpenGL " << format.majorVersion() << "." << format.minorVersion()
           << (core ? " core" : " non-core") << " profile, renderable type " << int(format.renderableType())
           << "; need a 4.3 core profile or newer";
}

GLTestContext::GLTestContext(QOffscreenSurface* sharedSurface)
{
    ensureGuiApplication();
    if (sharedSurface) {
        // A passed surface is borrowed, so its owner must keep it alive as long as this object
        // uses it; m_ownSurface stays empty.
        m_surface = sharedSurface;
    } else {
        m_ownSurface = std::make_unique<QOffscreenSurface>();
        m_ownSurface->setFormat(requestedFormat());
        m_ownSurface->create();
        m_surface = m_ownSurface.get();
    }
    m_context = std::make_unique<QOpenGLContext>();
    m_context->setFormat(requestedFormat());
    // The result of create() shows up later through isValid(), which callers ask before using the
    // context.
    m_context->create();
}

GLTestContext::~GLTestContext()
{
    // This removes only an entry of the calling thread, so destruction belongs on the thread that
    // registered. It comes before the reset because it compares the map's pointer with m_context.
    unregister();
    if (m_context && QOpenGLContext::currentContext() == m_context.get())
        m_context->doneCurrent();
    m_context.reset();
}

bool GLTestContext::isValid() const
{
    return m_context && m_context->isValid() && m_surface && m_surface->isValid();
}

bool GLTestContext::registerAndMakeCurrent()
{
    if (!isValid())
        return false;
    // The entry has to exist first, since makeCurrent() is handed only the surface. The map
    // receives a plain pointer; m_context keeps ownership.
    GLContextMap::instance().addContext(m_context.get(), std::this_thread::get_id());
    return GLContextMap::instance().makeCurrent(m_surface);
}

void GLTestContext::unregister()
{
    const auto id = std::this_thread::get_id();
    // Comparing the pointers protects another context registered for this thread. The null test
    // covers the case where both pointers are null and so compare equal.
    if (GLContextMap::instance().entry(id).context == m_context.get() && m_context)
        GLContextMap::instance().removeContext(id);
}

GLTestContext& mainContext()
{
    // Never destroyed: the registration and function table stay for the whole process.
    static GLTestContext* context = [] {
        // Runs once, for the first caller, and it is that caller's thread id that gets registered.
        // An invalid context is returned too, so callers check isValid().
        auto* c = new GLTestContext();
        c->registerAndMakeCurrent();
        return c;
    }();
    return *context;
}

bool makeMainContextCurrent()
{
    GLTestContext& context = mainContext();
    return context.isValid() && GLContextMap::instance().makeCurrent(context.surface());
}

void GLTest::SetUp()
{
    GLTestContext& context = mainContext();
    // A failed ASSERT ends SetUp and GoogleTest skips the test body but still runs TearDown, which
    // is why TearDown tests gl for null.
    ASSERT_TRUE(context.isValid()) << "no OpenGL context (is a display set? run under xvfb-run)";
    ASSERT_TRUE(isCore43OrNewer(context.context()->format()));
    ASSERT_TRUE(GLContextMap::instance().makeCurrent(context.surface()));
    gl = currentGLFunctions;
    ASSERT_NE(gl, nullptr);
    // Each call returns and clears one recorded error, so looping until none is left keeps earlier
    // errors from being blamed on this test.
    while (gl->glGetError() != GL_NO_ERROR) {
    }
}

void GLTest::TearDown()
{
    if (gl) {
        // EXPECT rather than ASSERT, so that the unbinding below still happens after a failure.
        EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR)) << "OpenGL error left behind by the test";
        gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl->glUseProgram(0);
    }
}

GLTestTarget::GLTestTarget(int width, int height) : m_width(width), m_height(height)
{
    QOpenGLFunctions_4_3_Core* f = currentGLFunctions;
    // The name is written straight into the wrapper through the reference that name() returns.
    f->glGenTextures(1, &m_color.name());
    m_color.bind();
    // The default minifying filter needs mipmaps; with only level 0 defined, the texture would be
    // incomplete when sampled.
    m_color.setParameter(GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    m_color.setParameter(GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The null pointer reserves storage without filling it, so the contents are undefined until a
    // clear or a draw.
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    m_color.release();
    f->glGenTextures(1, &m_depth.name());
    m_depth.bind();
    m_depth.setParameter(GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    m_depth.setParameter(GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    m_depth.release();
    m_fbo.create();
    m_fbo.attachColorTexture(GL_COLOR_ATTACHMENT0, m_color.name());
    m_fbo.attachDepthTexture(m_depth.name(), GL_TEXTURE_2D);
}

GLTestTarget::~GLTestTarget() = default;

void GLTestTarget::bind()
{
    m_fbo.bind();
    currentGLFunctions->glViewport(0, 0, m_width, m_height);
    const GLenum buffer = GL_COLOR_ATTACHMENT0;
    // The draw buffer list belongs to the bound framebuffer, so this must follow the bind.
    currentGLFunctions->glDrawBuffers(1, &buffer);
}

void GLTestTarget::release() { m_fbo.release(); }

void GLTestTarget::clear(const QColor& color, float depth)
{
    bind();
    QOpenGLFunctions_4_3_Core* f = currentGLFunctions;
    f->glClearColor(float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF()));
    f->glClearDepth(depth);
    // glClear obeys the depth mask; if a test had left it off, the old depths would survive.
    f->glDepthMask(GL_TRUE);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<std::uint8_t> GLTestTarget::readColorBytes()
{
    // Four bytes a pixel make every row a multiple of four, so the default pack alignment adds no
    // padding.
    std::vector<std::uint8_t> bytes(std::size_t(m_width) * std::size_t(m_height) * 4);
    m_fbo.bind();
    QOpenGLFunctions_4_3_Core* f = currentGLFunctions;
    f->glReadBuffer(GL_COLOR_ATTACHMENT0);
    f->glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

QImage GLTestTarget::readColor()
{
    const std::vector<std::uint8_t> bytes = readColorBytes();
    QImage image(m_width, m_height, QImage::Format_RGBA8888);
    // OpenGL rows start at the bottom, image rows at the top. In a 4 x 4 target, image row 0 is
    // copied from data row 3, at byte 48.
    for (int y = 0; y < m_height; ++y)
        std::memcpy(image.scanLine(y), bytes.data() + std::size_t(m_height - 1 - y) * std::size_t(m_width) * 4,
                    std::size_t(m_width) * 4);
    return image;
}

std::vector<float> GLTestTarget::readDepth()
{
    std::vector<float> depth(std::size_t(m_width) * std::size_t(m_height));
    m_fbo.bind();
    // Rows stay bottom first, unlike in readColor(): pixel (x, y) counted from the bottom left is
    // at y * width + x.
    currentGLFunctions->glReadPixels(0, 0, m_width, m_height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    return depth;
}

LogCapture::LogCapture()
{
    m_id = Logging::add_callback(
        [this](const Logging::Message& m) {
            // Both vectors grow under one lock, so the level at an index always belongs to the
            // line at that index.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(m.text);
            m_levels.push_back(m.level);
        },
        9);
}

// The callback writes through this object, so it is removed before the members are destroyed.
LogCapture::~LogCapture() { Logging::remove_callback(m_id); }

std::vector<std::string> LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

std::vector<std::string> LogCapture::lines(int level) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> atLevel;
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (m_levels[i] == level)
            atLevel.push_back(m_lines[i]);
    return atLevel;
}

bool LogCapture::contains(const std::string& prefix) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // rfind with position 0 can match only at the start of the line. An empty prefix matches as
    // soon as there is one line.
    for (const std::string& line : m_lines)
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}

::testing::AssertionResult pixelNear(const QImage& image, int x, int y, const QColor& expected, int tolerance)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") outside " << image.width() << " x "
                                             << image.height();
    const QColor c = image.pixelColor(x, y);
    const int d[4] = {c.red() - expected.red(), c.green() - expected.green(), c.blue() - expected.blue(),
                      c.alpha() - expected.alpha()};
    // The limit is inclusive: with 128 expected and a tolerance of 2, the values 126 to 130 pass.
    for (int v : d)
        if (std::abs(v) > tolerance)
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is (" << c.red() << ", " << c.green() << ", " << c.blue() << ", "
                   << c.alpha() << "), expected (" << expected.red() << ", " << expected.green() << ", "
                   << expected.blue() << ", " << expected.alpha() << ") within " << tolerance;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult allPixelsNear(const QImage& image, const QColor& expected, int tolerance)
{
    // Stops at the first pixel that is off and returns its message; an image without pixels
    // passes.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            ::testing::AssertionResult r = pixelNear(image, x, y, expected, tolerance);
            if (!r)
                return r;
        }
    return ::testing::AssertionSuccess();
}

}  // namespace Xol::Testing
