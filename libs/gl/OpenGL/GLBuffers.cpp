#include "OpenGL/GLBuffers.h"

#include "OpenGL/GLFunctions.h"

namespace Xol {

VertexBufferObject::~VertexBufferObject() { destroy(); }

void VertexBufferObject::bind()
{
    auto* f = glFunctions("VertexBufferObject::bind");
    if (!f)
        return;
    if (m_id == 0)
        f->glGenBuffers(1, &m_id);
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
    if (auto* f = glFunctionsForDelete("VertexBufferObject::destroy"))
        f->glDeleteBuffers(1, &m_id);
    m_id = 0;
}

VertexArrayObject::~VertexArrayObject() { destroy(); }

void VertexArrayObject::bind()
{
    auto* f = glFunctions("VertexArrayObject::bind");
    if (!f)
        return;
    if (m_id == 0)
        f->glGenVertexArrays(1, &m_id);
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
    if (auto* f = glFunctionsForDelete("VertexArrayObject::destroy"))
        f->glDeleteVertexArrays(1, &m_id);
    m_id = 0;
}

}  // namespace Xol
