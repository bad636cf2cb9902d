#pragma once
// Owning wrappers of OpenGL buffer objects and vertex array objects. The OpenGL object is made
// on the first bind and deleted by destroy() or the destructor, in the context that made it
// (queued to that context when another one, or none, is current). Uploads and attribute set-up
// are made by the users through the thread's function table right after binding.

#include <qopengl.h>

#include "OpenGL/GLNameOwner.h"

namespace Xol {

class VertexBufferObject {
public:
    explicit VertexBufferObject(GLenum target) : m_target(target) {}
    virtual ~VertexBufferObject();
    VertexBufferObject(const VertexBufferObject&) = delete;
    VertexBufferObject& operator=(const VertexBufferObject&) = delete;

    // Creates the buffer when needed (a failed creation is retried by the next bind), binds it.
    void bind();
    void release();
    void destroy();

    GLenum target() const { return m_target; }
    bool isCreated() const { return m_id != 0; }
    GLuint id() const { return m_id; }

private:
    GLenum m_target;
    GLuint m_id = 0;
    GLNameOwner m_owner;   // the context current when the name was made
};

class ArrayBuffer : public VertexBufferObject {
public:
    ArrayBuffer() : VertexBufferObject(GL_ARRAY_BUFFER) {}
};

class IndexBuffer : public VertexBufferObject {
public:
    IndexBuffer() : VertexBufferObject(GL_ELEMENT_ARRAY_BUFFER) {}
};

class VertexArrayObject {
public:
    VertexArrayObject() = default;
    virtual ~VertexArrayObject();
    VertexArrayObject(const VertexArrayObject&) = delete;
    VertexArrayObject& operator=(const VertexArrayObject&) = delete;

    void bind();
    void release();
    void destroy();

    bool isCreated() const { return m_id != 0; }
    GLuint id() const { return m_id; }

private:
    GLuint m_id = 0;
    GLNameOwner m_owner;
};

}  // namespace Xol
