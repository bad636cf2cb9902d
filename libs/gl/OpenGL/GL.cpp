/*
 * Prepares OpenGL at program start: logs the system and graphics adapters, fills a 4.3 core
 * surface format, tries the default format with a temporary context and reports driver limits.
 * setupDefaultSurfaceFormat only fills the caller's object, while warmUpOffscreenContext reads
 * Qt's installed default, so the caller has to install the format between the two calls.
 * logOpenGLInfo stands apart from them and works through the function table in currentGLFunctions.
 */
#include "OpenGL/GL.h"

#include "OpenGL/GLContextMap.h"
#include "Utils/Logger.h"
#include "Utils/LogStream.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_4_3_Core>
#include <QOperatingSystemVersion>
#include <QSurfaceFormat>
#include <QSysInfo>
#include <QtGui/qtguiglobal.h>
#if QT_CONFIG(vulkan)
#include <QVulkanInstance>
#include <QVulkanWindow>
#endif

#include <cstdint>
#include <iostream>
#include <memory>

#ifdef _WIN32
// Asks the drivers of machines with switchable graphics for the discrete adapter.
extern "C" {
// The driver looks this symbol up by name in the executable, so it needs both the export and the
// unmangled C name; no code here reads it.
__declspec(dllexport) std::uint32_t NvOptimusEnablement = 1;
__declspec(dllexport) std::uint32_t AmdPowerXpressRequestHighPerformance = 1;
}
#endif

namespace Xol {

namespace {

// Uses Vulkan only to list the adapters for the log. If no instance can be created it returns
// silently, and the OpenGL setup goes on regardless.
void logGraphicsAdapters()
{
#if QT_CONFIG(vulkan)
    auto instance = std::make_unique<QVulkanInstance>();
    if (!instance->create())
        return;
    {
        // The window is never shown; it serves only to enumerate devices. The enclosing block
        // destroys it before the instance it refers to.
        QVulkanWindow window;
        window.setVulkanInstance(instance.get());
        for (const VkPhysicalDeviceProperties& device : window.availablePhysicalDevices()) {
            switch (device.deviceType) {
            case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
                LOG_INFO("Found Discrete GPU  : {}", device.deviceName);
                break;
            case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
                LOG_INFO("Found Integrated GPU: {}", device.deviceName);
                break;
            case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU:
                LOG_INFO("Found Virtual GPU   : {}", device.deviceName);
                break;
            // Other kinds, such as software devices reported as CPU type, are not logged.
            default:
                break;
            }
        }
    }
    instance->destroy();
#endif
}

// glGetString returns null on an error; the empty string keeps a null pointer out of the log
// formatting and the stream output.
const char* glString(QOpenGLFunctions_4_3_Core* f, GLenum name)
{
    const char* s = reinterpret_cast<const char*>(f->glGetString(name));
    return s ? s : "";
}

}  // namespace

void setupDefaultSurfaceFormat(QSurfaceFormat& format)
{
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    // Qt names only the systems it knows by type; elsewhere (Linux) take the product name.
    QString name = os.name();
    if (name.isEmpty())
        name = QSysInfo::prettyProductName();
    LOG_INFO("Operating system: {} {}.{}.{}", name.toStdString(), os.majorVersion(), os.minorVersion(),
             os.microVersion());

    logGraphicsAdapters();

    // Whatever the caller had set in the object is overwritten here. The values below are
    // requests, and a driver may deliver a context that differs from them.
    format = QSurfaceFormat::defaultFormat();
    // Version 4.3 core matches the QOpenGLFunctions_4_3_Core table through which this code calls
    // OpenGL.
    format.setVersion(4, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setDepthBufferSize(24);
}

// Needs a running QGuiApplication and belongs on the main thread, as Qt requires for creating an
// offscreen surface.
bool warmUpOffscreenContext()
{
    const QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(format);
    surface->create();
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    // makeCurrent is tried only if create succeeded. After that, context->format() describes what
    // the driver actually delivered, which is what gets logged.
    const bool made = context->create() && context->makeCurrent(surface.get());
    if (made) {
        LOG_INFO("Successfully warmed up OpenGL offscreen context: {}.{}", context->format().majorVersion(),
                 context->format().minorVersion());
        context->doneCurrent();
    } else {
        LOG_WARNING("Failed to warm up OpenGL offscreen context: context or surface creation failed.");
    }
    // The context goes first, so that it never outlives the surface it was made current on.
    context.reset();
    surface->destroy();
    return made;
}

bool logOpenGLInfo()
{
    QOpenGLFunctions_4_3_Core* f = currentGLFunctions;
    if (!f) {
        LOG_ERROR("Critical: OpenGL functions not loaded.");
        return false;
    }
    // Discards errors left by earlier calls. OpenGL can hold several error flags and returns one
    // per call, hence the loop.
    while (f->glGetError() != GL_NO_ERROR) {
    }
    // Starting at 0 gives a limit that the driver does not answer a defined value in the log.
    GLint maxFragmentUniforms = 0, maxTextureSize = 0, maxTextureBufferSize = 0, max3DTextureSize = 0,
          maxVertexAttribs = 0, maxVertexUniformVectors = 0;
    f->glGetIntegerv(GL_MAX_FRAGMENT_UNIFORM_COMPONENTS, &maxFragmentUniforms);
    f->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    f->glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &maxTextureBufferSize);
    f->glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &max3DTextureSize);
    f->glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxVertexAttribs);
    f->glGetIntegerv(GL_MAX_VERTEX_UNIFORM_VECTORS, &maxVertexUniformVectors);

    LOG_INFO("OpenGL Version: {}", glString(f, GL_VERSION));
    LOG_INFO("Used OpenGL Renderer: {}", glString(f, GL_RENDERER));

    // Adapters without the NVX memory extension leave GL_INVALID_ENUM here and the value at 0;
    // the error is cleared below.
    constexpr GLenum kGpuMemoryInfoTotalAvailableMemoryNvx = 0x9048;
    GLint totalMemoryKb = 0;
    // The extension reports kilobytes, so 8388608 is logged as 8192 MB.
    f->glGetIntegerv(kGpuMemoryInfoTotalAvailableMemoryNvx, &totalMemoryKb);
    LOG_INFO("Total GPU Memory: {} MB", totalMemoryKb / 1024);

    LOG_DEBUG_STREAM("OpenGL\n"
              << "------\n"
              << "OpenGL Version                    : " << glString(f, GL_VERSION) << "\n"
              << "GLSL Version                      : " << glString(f, GL_SHADING_LANGUAGE_VERSION) << "\n"
              << "Vendor                            : " << glString(f, GL_VENDOR) << "\n"
              << "Renderer                          : " << glString(f, GL_RENDERER) << "\n"
              << "GL_MAX_FRAGMENT_UNIFORM_COMPONENTS: " << maxFragmentUniforms << "\n"
              << "GL_MAX_TEXTURE_SIZE               : " << maxTextureSize << "\n"
              << "GL_MAX_TEXTURE_BUFFER_SIZE        : " << maxTextureBufferSize << "\n"
              << "GL_MAX_3D_TEXTURE_SIZE            : " << max3DTextureSize << "\n"
              << "GL_MAX_VERTEX_ATTRIBS             : " << maxVertexAttribs << "\n"
              << "GL_MAX_VERTEX_UNIFORM_VECTORS     : " << maxVertexUniformVectors << "\n");
    // Takes the error that the memory query may have left, so that a later check elsewhere does
    // not attribute it to its own call.
    f->glGetError();
    LOG_DEBUG_STREAM(std::endl);
    return true;
}

}  // namespace Xol
