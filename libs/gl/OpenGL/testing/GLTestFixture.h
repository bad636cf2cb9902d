#pragma once
// Headless OpenGL for tests. Under Xvfb (xcb platform) a QOffscreenSurface with a 4.3 core
// context gives a real driver (llvmpipe). The main thread's context lives for the whole test
// process, registered in GLContextMap with its function table made current.
//
//   class MyTest : public Xol::Testing::GLTest {};
//   TEST_F(MyTest, Draws) {
//       Xol::Testing::GLTestTarget target(4, 4);
//       target.bind(); ... draw ...
//       QImage image = target.readColor();
//       EXPECT_TRUE(Xol::Testing::pixelNear(image, 0, 0, QColor(255, 0, 0), 2));
//   }

#include "OpenGL/GLFramebuffer.h"
#include "OpenGL/GLTexture.h"

#include <QColor>
#include <QOpenGLFunctions_4_3_Core>
#include <QImage>
#include <QString>
#include <QSurfaceFormat>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QGuiApplication;
class QOffscreenSurface;
class QOpenGLContext;

namespace Xol::Testing {

// The GUI application of the test process, made on first use as a widget application (xcb
// when a display is set and no platform is chosen). Lives until the process ends.
QGuiApplication* ensureGuiApplication();

// The format the tests ask for: OpenGL 4.3 core profile with a 24-bit depth buffer.
QSurfaceFormat requestedFormat();

// Success when the format is a core profile of version 4.3 or newer.
::testing::AssertionResult isCore43OrNewer(const QSurfaceFormat& format);

// An offscreen surface and a context made on the calling thread. The surface must be created
// on the GUI thread: pass one from there when the context belongs to another thread.
class GLTestContext {
public:
    explicit GLTestContext(QOffscreenSurface* sharedSurface = nullptr);
    ~GLTestContext();
    GLTestContext(const GLTestContext&) = delete;
    GLTestContext& operator=(const GLTestContext&) = delete;

    bool isValid() const;
    QOpenGLContext* context() const { return m_context.get(); }
    QOffscreenSurface* surface() const { return m_surface; }
    // Registers the context for the calling thread and makes it current through GLContextMap.
    bool registerAndMakeCurrent();
    // Removes the calling thread's registration (when it is this context's).
    void unregister();

private:
    std::unique_ptr<QOffscreenSurface> m_ownSurface;
    QOffscreenSurface* m_surface = nullptr;
    std::unique_ptr<QOpenGLContext> m_context;
};

// The main thread's context, made and registered on first use.
GLTestContext& mainContext();
// Makes the main thread's context current with its table; false when no 4.3 core context can
// be had (benchmarks skip then).
bool makeMainContextCurrent();

// Base fixture: asserts a 4.3 core (or newer) context and makes it current with its table.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QOpenGLFunctions_4_3_Core* gl = nullptr;
};

// A framebuffer with an RGBA8 colour texture and a 32-bit depth texture.
class GLTestTarget {
public:
    GLTestTarget(int width, int height);
    ~GLTestTarget();

    // Binds the framebuffer and sets the viewport to its size.
    void bind();
    void release();
    void clear(const QColor& color, float depth = 1.0f);
    // The colour attachment as an image (top row first).
    QImage readColor();
    // The colour attachment as RGBA bytes in OpenGL row order (bottom row first).
    std::vector<std::uint8_t> readColorBytes();
    std::vector<float> readDepth();

    int width() const { return m_width; }
    int height() const { return m_height; }
    FBO& fbo() { return m_fbo; }

private:
    int m_width;
    int m_height;
    FBO m_fbo;
    Texture2D m_color;
    Texture2D m_depth;
};

// Collects the texts of every levelled-logger line written while it exists (any thread).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    // The lines logged at one level (-2 error, -1 warning, 0 info, 1..9 debug).
    std::vector<std::string> lines(int level) const;
    // True when one line starts with the prefix.
    bool contains(const std::string& prefix) const;

private:
    int m_id = -1;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::vector<int> m_levels;
};

// Success when the pixel's red, green, blue and alpha each differ from the expected colour by
// at most tolerance (0..255 units).
::testing::AssertionResult pixelNear(const QImage& image, int x, int y, const QColor& expected, int tolerance);

// Every pixel of the image within tolerance of the colour.
::testing::AssertionResult allPixelsNear(const QImage& image, const QColor& expected, int tolerance);

}  // namespace Xol::Testing
