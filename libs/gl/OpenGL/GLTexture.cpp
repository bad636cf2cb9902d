#include "OpenGL/GLTexture.h"

#include "OpenGL/GLFunctions.h"

#include <QOpenGLContext>

namespace Xol {

Texture::~Texture() { destroy(); }

void Texture::bind()
{
    auto* f = glFunctions("Texture::bind");
    if (!f)
        return;
    if (m_unit != 0)
        f->glActiveTexture(m_unit);
    f->glBindTexture(m_target, m_name);
    if (m_name != 0 && !m_owner.recorded())
        m_owner.record();
}

void Texture::release()
{
    if (auto* f = glFunctions("Texture::release"))
        f->glBindTexture(m_target, 0);
}

void Texture::setParameter(GLenum name, GLint value)
{
    if (auto* f = glFunctions("Texture::setParameter"))
        f->glTexParameteri(m_target, name, value);
}

void Texture::destroy()
{
    if (m_name == 0)
        return;
    m_owner.deleteName(GLNameKind::Texture, m_name, "Texture::destroy");
    m_name = 0;
}

}  // namespace Xol
