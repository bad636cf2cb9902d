#pragma once
// The per-thread OpenGL function tables.
//
// Every thread that renders has exactly one OpenGL context, registered here under the thread's
// id by the context's owner. The thread's first successful makeCurrent() creates the OpenGL
// 4.3 core function table for that context and publishes it in the thread-local pointer
// currentGLFunctions; every OpenGL call of the rendering code goes through that pointer.
// Later makeCurrent() calls of the thread reuse the table.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class QOpenGLContext;
class QOpenGLFunctions_4_3_Core;
class QSurface;

namespace Xol {

// The calling thread's function table; null until its first successful
// GLContextMap::makeCurrent(). Only makeCurrent() publishes it. The table belongs to its
// context and dies with it: when the context is destroyed on this thread the pointer is cleared
// at once, and liveGLFunctions() clears it on the next look-up when the context went away on
// another thread.
extern thread_local QOpenGLFunctions_4_3_Core* currentGLFunctions;

// The calling thread's table while its context lives; null (and currentGLFunctions cleared)
// once that context is destroyed, whether or not it was still registered.
QOpenGLFunctions_4_3_Core* liveGLFunctions();

// Thread ids are the standard library's own (on Linux a 64-bit pthread_t): never truncated.
using GLThreadId = std::thread::id;

// The id as written in log lines.
std::string thread_id_string(GLThreadId id);

class GLContextMap {
public:
    struct Entry
    {
        QOpenGLContext* context = nullptr;             // not owned
        QOpenGLFunctions_4_3_Core* functions = nullptr; // belongs to the context; null until made
        // False from the moment the context is destroyed; shared with every thread that
        // published the table. Null until the table is made.
        std::shared_ptr<std::atomic<bool>> alive;
    };

    static GLContextMap& instance();

    GLContextMap(const GLContextMap&) = delete;
    GLContextMap& operator=(const GLContextMap&) = delete;

    // Registers the context for the thread. Null contexts and threads that already have an
    // entry are ignored (the first registration stays, with its table). The entry goes away by
    // itself when the context is destroyed; the destroying thread's currentGLFunctions is then
    // cleared if it was that context's table.
    void addContext(QOpenGLContext* context, GLThreadId threadId);

    // Makes the calling thread's context current on the surface (its own surface when null)
    // and publishes the thread's function table. False when the thread has no registered,
    // valid context or no table could be made; currentGLFunctions then keeps its value (cleared
    // only when its context is gone).
    bool makeCurrent(QSurface* surface = nullptr);

    // Removes the thread's entry, if any, and lists the remaining ones on standard output.
    void removeContext(GLThreadId threadId);

    // The entry of a thread (empty when not registered).
    Entry entry(GLThreadId threadId) const;
    bool contains(GLThreadId threadId) const;

private:
    GLContextMap() = default;

    // Drops every entry of a context that is going away.
    void forget(QOpenGLContext* context);

    std::map<GLThreadId, Entry> m_entries;
    mutable std::mutex m_mutex;
};

}  // namespace Xol
