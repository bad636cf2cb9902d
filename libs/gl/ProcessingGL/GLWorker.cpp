/*
 * Lets render workers draw on a job thread through a context that is built only when first needed.
 * RenderWorkerBase forwards makeCurrent() and doneCurrent() to the OffscreenContext it shares;
 * makeCurrent() goes through createContext() when no valid context exists, then asks GLContextMap
 * to bind the surface. The thread id stored at creation ties the map entry to this object, and the
 * destructor uses it to remove that entry.
 */
#include "ProcessingGL/GLWorker.h"

#include "OpenGL/GLContextMap.h"
#include "Utils/Logger.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_4_3_Core>
#include <QSurfaceFormat>
#include <QThread>

namespace Xol {

namespace {

const void* glWorkerCurrentThreadAddress() { return static_cast<const void*>(QThread::currentThread()); }

}  // namespace

OffscreenContext::OffscreenContext(QOffscreenSurface* surface, QThread* thread) : mp_surface(surface)
{
    if (!mp_surface || !mp_surface->isValid())
        LOG_ERROR("OffscreenContext: Invalid offscreen surface");
    moveToThread(thread);
}

OffscreenContext::~OffscreenContext()
{
    // A context that never became valid is not created again just to be released.
    if (mp_context && mp_surface && mp_context->isValid()) {
        // The validity test above keeps this call from entering createContext().
        if (makeCurrent())
            doneCurrent();
    }
    // The entry goes before the context is deleted, so the map is not left with a dangling
    // pointer. The id is empty if createContext() never got as far as registering.
    if (m_threadId)
        GLContextMap::instance().removeContext(*m_threadId);
    delete mp_context;
    mp_context = nullptr;
}

bool OffscreenContext::makeCurrent()
{
    if (!mp_surface)
        return false;
    if (!mp_context || !mp_context->isValid())
        createContext();
    return GLContextMap::instance().makeCurrent(mp_surface);
}

void OffscreenContext::createContext()
{
    if (mp_context && mp_context->isValid()) {
        LOG_INFO("OffscreenContext: skip creating already valid OpenGL context in thread {}",
                 glWorkerCurrentThreadAddress());
        return;
    }
    Q_EMIT aboutToCreateContext();
    // A context that went invalid is not used again. Its registration (if it was this
    // thread's) goes away with it, so that the new context can take the thread's entry.
    if (mp_context) {
        delete mp_context;
        mp_context = nullptr;
    }
    mp_context = new QOpenGLContext();
    mp_context->setFormat(QSurfaceFormat::defaultFormat());
    LOG_INFO("OffscreenContext: creating OpenGL context in thread {}", glWorkerCurrentThreadAddress());
    if (!mp_surface->isValid() || !mp_context->create())
        LOG_WARNING("OffscreenContext: failed to create QOpenGLContext in worker thread!");
    LOG_INFO("OffscreenContext: OpenGL context created in thread {}", glWorkerCurrentThreadAddress());
    // Taken from the running thread, so the first makeCurrent() must come from the thread that
    // will draw.
    m_threadId = std::this_thread::get_id();
    GLContextMap::instance().addContext(mp_context, *m_threadId);
    Q_EMIT readyCreateContext();
    LOG_INFO("OffscreenContext: context created. valid = {}", mp_context->isValid() ? 1 : 0);
}

void OffscreenContext::doneCurrent()
{
    QOpenGLFunctions_4_3_Core* f = currentGLFunctions;
    if (!mp_context || !f) {
        LOG_WARNING("OffscreenContext::doneCurrent(); mp_context of function pointer not valid");
        return;
    }
    // Blocks until the GPU has completed the issued commands, so their results are complete before
    // the context is released.
    f->glFinish();
    mp_context->doneCurrent();
}

RenderWorkerBase::RenderWorkerBase(std::shared_ptr<OffscreenContext> context)
    : QObject(nullptr), mp_offscreenContext(std::move(context))
{
    // Without a context the worker stays on the constructing thread and makeCurrent() returns
    // false.
    if (mp_offscreenContext)
        moveToThread(mp_offscreenContext->thread());
}

// If this is the last reference, ~OffscreenContext() runs here, on the thread destroying the
// worker.
RenderWorkerBase::~RenderWorkerBase() { mp_offscreenContext.reset(); }

bool RenderWorkerBase::makeCurrent() { return mp_offscreenContext && mp_offscreenContext->makeCurrent(); }

void RenderWorkerBase::doneCurrent()
{
    if (mp_offscreenContext)
        mp_offscreenContext->doneCurrent();
}

}  // namespace Xol
