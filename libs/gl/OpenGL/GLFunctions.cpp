#include "OpenGL/GLFunctions.h"

#include "Utils/LogStream.h"

#include <QOpenGLContext>

#include <iostream>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace Xol {

QOpenGLFunctions_4_3_Core* glFunctions(const char* where)
{
    QOpenGLFunctions_4_3_Core* f = liveGLFunctions();
    if (!f || !QOpenGLContext::currentContext()) {
        LOG_ERROR_STREAM("No OpenGL functions on this thread: " << where << std::endl);
        return nullptr;
    }
    return f;
}

namespace {

struct DeletionQueues
{
    std::mutex mutex;
    std::map<QOpenGLContext*, std::vector<std::pair<GLNameKind, GLuint>>> pending;
};

DeletionQueues& deletionQueues()
{
    static DeletionQueues queues;
    return queues;
}

void deleteNow(QOpenGLFunctions_4_3_Core* f, GLNameKind kind, GLuint name)
{
    switch (kind) {
    case GLNameKind::Buffer:
        f->glDeleteBuffers(1, &name);
        break;
    case GLNameKind::VertexArray:
        f->glDeleteVertexArrays(1, &name);
        break;
    case GLNameKind::Texture:
        f->glDeleteTextures(1, &name);
        break;
    case GLNameKind::Framebuffer:
        f->glDeleteFramebuffers(1, &name);
        break;
    }
}

}  // namespace

void deleteGLName(QOpenGLContext* owner, GLNameKind kind, GLuint name, const char* where)
{
    if (name == 0)
        return;
    QOpenGLContext* current = QOpenGLContext::currentContext();
    QOpenGLFunctions_4_3_Core* f = liveGLFunctions();
    if (f && current && (owner == current || !owner)) {
        deleteNow(f, kind, name);
        return;
    }
    if (!owner) {
        glFunctions(where);     // reports that the name is left behind
        return;
    }
    DeletionQueues& queues = deletionQueues();
    std::lock_guard<std::mutex> lock(queues.mutex);
    auto it = queues.pending.find(owner);
    if (it == queues.pending.end()) {
        it = queues.pending.emplace(owner, std::vector<std::pair<GLNameKind, GLuint>>()).first;
        // The context's own teardown frees its names; its queue must not outlive it (a later
        // context could be made at the same address).
        QObject::connect(owner, &QOpenGLContext::aboutToBeDestroyed, [owner]() {
            DeletionQueues& q = deletionQueues();
            std::lock_guard<std::mutex> guard(q.mutex);
            q.pending.erase(owner);
        });
    }
    it->second.emplace_back(kind, name);
}

void GLNameOwner::record()
{
    m_context = QOpenGLContext::currentContext();
    m_recorded = true;
}

void GLNameOwner::deleteName(GLNameKind kind, GLuint name, const char* where)
{
    if (!m_recorded) {
        deleteGLName(nullptr, kind, name, where);   // owner unknown: only the current context
    } else if (QOpenGLContext* owner = m_context.data()) {
        deleteGLName(owner, kind, name, where);
    }
    // A recorded owner that is gone took its names with it.
    m_context.clear();
    m_recorded = false;
}

void flushQueuedGLDeletions(QOpenGLContext* context, QOpenGLFunctions_4_3_Core* f)
{
    std::vector<std::pair<GLNameKind, GLuint>> names;
    {
        DeletionQueues& queues = deletionQueues();
        std::lock_guard<std::mutex> lock(queues.mutex);
        auto it = queues.pending.find(context);
        if (it == queues.pending.end() || it->second.empty())
            return;
        names.swap(it->second);
    }
    for (const auto& [kind, name] : names)
        deleteNow(f, kind, name);
}

std::size_t queuedGLDeletions(QOpenGLContext* context)
{
    DeletionQueues& queues = deletionQueues();
    std::lock_guard<std::mutex> lock(queues.mutex);
    auto it = queues.pending.find(context);
    return it == queues.pending.end() ? 0 : it->second.size();
}

}  // namespace Xol
