#include "OpenGL/GLBuffers.h"

#include "OpenGL/GLFunctions.h"

#include <QOpenGLContext>

namespace Xol {

VertexBufferObject::~VertexBufferObject() { destroy(); }

void VertexBufferObject::bind()
{
    auto* f = glFunctions("VertexBufferObject::bind");
    if (!f)
        return;
    if (m_id == 0) {
        f->glGenBuffers(1, &m_id);
        m_owner.record();
    }
    f->glBindBuffer(m_target, m_id);
}

void VertexBufferObject::release()
{
    if (auto* f = glFunctions("VertexBufferObject::release"))
        f->glBindBuffer(m_target, 0);
}

void VertexBufferObject::destroy()
{
    if (m_id == 0)
        return;
    m_owner.deleteName(GLNameKind::Buffer, m_id, "VertexBufferObject::destroy");
    m_id = 0;
}

VertexArrayObject::~VertexArrayObject() { destroy(); }

void VertexArrayObject::bind()
{
    auto* f = glFunctions("VertexArrayObject::bind");
    if (!f)
        return;
    if (m_id == 0) {
        f->glGenVertexArrays(1, &m_id);
        m_owner.record();
    }
    f->glBindVertexArray(m_id);
}

void VertexArrayObject::release()
{
    if (auto* f = glFunctions("VertexArrayObject::release"))
        f->glBindVertexArray(0);
}

void VertexArrayObject::destroy()
{
    if (m_id == 0)
        return;
    m_owner.deleteName(GLNameKind::VertexArray, m_id, "VertexArrayObject::destroy");
    m_id = 0;
}

}  // namespace Xol
