#pragma once
// Reading GPU buffers back in the render-object tests.

#include "OpenGL/GLContextMap.h"

#include <QOpenGLFunctions_4_3_Core>

#include <cstdint>
#include <cstring>
#include <vector>

namespace Xol::Testing {

// The bytes of a buffer object, read through the calling thread's function table.
inline std::vector<std::uint8_t> bufferBytes(GLenum target, GLuint name)
{
    QOpenGLFunctions_4_3_Core* gl = currentGLFunctions;
    gl->glBindBuffer(target, name);
    GLint size = 0;
    gl->glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (size > 0)
        gl->glGetBufferSubData(target, 0, size, bytes.data());
    gl->glBindBuffer(target, 0);
    return bytes;
}

// The float at a byte offset (records are packed without alignment).
inline float floatAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    float v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

}  // namespace Xol::Testing
