#pragma once
// Access to the calling thread's OpenGL function table for the rendering code.

#include "OpenGL/GLContextMap.h"
#include "OpenGL/GLNameOwner.h"

#include <QOpenGLFunctions_4_3_Core>

class QOpenGLContext;

namespace Xol {

// The calling thread's table when its context still lives and an OpenGL context is current on
// the thread; otherwise null after writing "No OpenGL functions on this thread: " + where to
// standard error. Without a table, or with none current, the thread must make no OpenGL call
// (a dead context's table is freed memory), so callers return early on null instead of
// dereferencing it.
QOpenGLFunctions_4_3_Core* glFunctions(const char* where);

// Deletes a name made in the `owner` context. With the owner current on this thread it goes
// at once; otherwise it is queued to the owner, and the owner's thread deletes it at its next
// GLContextMap::makeCurrent (a name must not be deleted in another context, nor with none).
// Without a known owner the name can only go at once, in the current context, or is left to
// its context's teardown (with the glFunctions message).
void deleteGLName(QOpenGLContext* owner, GLNameKind kind, GLuint name, const char* where);

// Runs the deletions queued to the context; the context is current on the calling thread.
void flushQueuedGLDeletions(QOpenGLContext* context, QOpenGLFunctions_4_3_Core* f);
// The number of deletions waiting for the context.
std::size_t queuedGLDeletions(QOpenGLContext* context);

}  // namespace Xol
