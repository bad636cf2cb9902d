#pragma once
// The context an OpenGL name belongs to. A GPU wrapper records the current context when it
// makes its name and hands the name back through deleteName(), which deletes it in that
// context: at once when it is current, queued to it otherwise (see deleteGLName), and not at
// all once the context is gone (its teardown freed the name).

#include <QOpenGLContext>
#include <QPointer>

#include <qopengl.h>

namespace Xol {

enum class GLNameKind { Buffer, VertexArray, Texture, Framebuffer };

class GLNameOwner {
public:
    // Remembers the context current now.
    void record();
    bool recorded() const { return m_recorded; }
    // Deletes or queues the name (nothing for 0) and forgets the context.
    void deleteName(GLNameKind kind, GLuint name, const char* where);

private:
    QPointer<QOpenGLContext> m_context;   // null again once the context is destroyed
    bool m_recorded = false;
};

}  // namespace Xol
