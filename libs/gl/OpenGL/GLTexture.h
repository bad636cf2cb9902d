#pragma once
// Owning wrappers of OpenGL texture names. The users create the name themselves
// (glGenTextures into name() while it is 0), then bind, set parameters and upload.
// The unit is GL_TEXTURE0 + n, or 0 for the unit that is active when binding. The name is
// deleted in the context current at its first bind (queued there when another is current).

#include "OpenGL/GLNameOwner.h"

#include <qopengl.h>

namespace Xol {

class Texture {
public:
    Texture(GLenum target, GLenum unit) : m_target(target), m_unit(unit) {}
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Activates the unit (when not 0), then binds the texture to the target.
    void bind();
    // Unbinds the target on the active unit (the unit is not re-activated).
    void release();
    // glTexParameteri on the texture bound to the active unit (call after bind()).
    void setParameter(GLenum name, GLint value);
    void destroy();

    GLenum target() const { return m_target; }
    GLenum unit() const { return m_unit; }
    void setUnit(GLenum unit) { m_unit = unit; }
    GLuint& name() { return m_name; }
    GLuint name() const { return m_name; }

private:
    GLenum m_target;
    GLenum m_unit;
    GLuint m_name = 0;
    // The context current at the first bind of the name: destroy() deletes the name there.
    GLNameOwner m_owner;
};

class Texture1D : public Texture {
public:
    explicit Texture1D(GLenum unit = 0) : Texture(GL_TEXTURE_1D, unit) {}
};

class Texture2D : public Texture {
public:
    explicit Texture2D(GLenum unit = 0) : Texture(GL_TEXTURE_2D, unit) {}
};

class Texture2DArray : public Texture {
public:
    explicit Texture2DArray(GLenum unit = 0) : Texture(GL_TEXTURE_2D_ARRAY, unit) {}
};

class TextureCubeMap : public Texture {
public:
    explicit TextureCubeMap(GLenum unit = 0) : Texture(GL_TEXTURE_CUBE_MAP, unit) {}
};

}  // namespace Xol
