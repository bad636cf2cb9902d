#pragma once
// Access to the calling thread's OpenGL function table for the rendering code.

#include "OpenGL/GLContextMap.h"

#include <QOpenGLFunctions_4_3_Core>

namespace Xol {

// The calling thread's table, or null after writing "No OpenGL functions on this thread: "
// + where to standard error. A thread without a table must make no OpenGL call, so callers
// return early on null instead of dereferencing it.
QOpenGLFunctions_4_3_Core* glFunctions(const char* where);

// The table when the thread has one and an OpenGL context is current on it; null otherwise
// (with the same message). Destructors use it: deleting a GL name without a current context
// is not possible, the name is then left to the context's own teardown.
QOpenGLFunctions_4_3_Core* glFunctionsForDelete(const char* where);

}  // namespace Xol
