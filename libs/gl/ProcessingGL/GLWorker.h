#pragma once
// OpenGL on job threads.
//
// A job that draws runs on its own thread with its own OpenGL context. The main window makes,
// on the GUI thread and per job: the thread, an OffscreenContext on the window's offscreen
// surface (moved to the job thread at once), a render worker holding the context through a
// shared pointer (moved to the same thread) and the Worker that owns the render worker. The
// context itself is created lazily on the job thread by the first makeCurrent(), without a
// share context, and registered in GLContextMap for that thread, so the thread gets its own
// function table. Everything after construction (creation, drawing, release, destruction)
// happens on the job thread; the GL names a job makes are therefore deleted there as well.
//
// Signals of one creation, both emitted on the job thread: aboutToCreateContext(), then
// readyCreateContext() (after the registration).

#include <QObject>

#include <memory>
#include <optional>
#include <thread>

class QOffscreenSurface;
class QOpenGLContext;
class QThread;

namespace Xol {

class OffscreenContext : public QObject
{
    Q_OBJECT
public:
    // Keeps the surface (not owned; made on the GUI thread and kept alive by its owner) and
    // moves this object to `thread`. An invalid surface is logged as an error
    // ("OffscreenContext: Invalid offscreen surface"); the object is built anyway.
    OffscreenContext(QOffscreenSurface* surface, QThread* thread);
    // Makes the context current once more, finishes and releases it, removes the thread's
    // registration and deletes the context. Runs on the job thread.
    ~OffscreenContext() override;

    // Creates the context on the first call (or when it is no longer valid) and makes it
    // current through GLContextMap. False without a surface or when the context could not be
    // made current.
    bool makeCurrent();
    // glFinish, then releases the context; only with a context and a function table on the
    // calling thread (otherwise a warning and nothing else).
    void doneCurrent();

    QOpenGLContext* context() const { return mp_context; }
    QOffscreenSurface* surface() const { return mp_surface; }
    // The thread the context was created on; empty until then.
    const std::optional<std::thread::id>& threadId() const { return m_threadId; }

signals:
    void aboutToCreateContext();
    void readyCreateContext();

private:
    void createContext();

    QOffscreenSurface* mp_surface = nullptr;
    QOpenGLContext* mp_context = nullptr;
    std::optional<std::thread::id> m_threadId;
};

// Base of the objects that hold a job's GPU state and draw on the job thread.
class RenderWorkerBase : public QObject
{
    Q_OBJECT
public:
    // Moves itself to the thread of the context object (the job thread).
    explicit RenderWorkerBase(std::shared_ptr<OffscreenContext> context);
    ~RenderWorkerBase() override;

    bool makeCurrent();
    void doneCurrent();
    // Releases the job's GPU state; called once on the job thread when the job has ended.
    virtual void finish() = 0;

    bool success() const { return m_success; }
    void setSuccess(bool success) { m_success = success; }
    const std::shared_ptr<OffscreenContext>& offscreenContext() const { return mp_offscreenContext; }

protected:
    bool m_success = false;
    std::shared_ptr<OffscreenContext> mp_offscreenContext;
};

}  // namespace Xol
