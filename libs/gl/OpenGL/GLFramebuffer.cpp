#include "OpenGL/GLFramebuffer.h"

#include "OpenGL/GLFunctions.h"
#include "Utils/LogStream.h"

#include <QOpenGLContext>

#include <iostream>
#include <sstream>

namespace Xol {

FramebufferStatusText framebufferStatusText(GLenum status)
{
    switch (status) {
    case GL_FRAMEBUFFER_COMPLETE:
        return {true, "Framebuffer is complete."};
    case GL_FRAMEBUFFER_UNDEFINED:
        return {false, "Framebuffer error: GL_FRAMEBUFFER_UNDEFINED (Default framebuffer is not defined)."};
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return {false, "Framebuffer error: GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT (One or more attachments are incomplete)."};
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return {false, "Framebuffer error: GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT (No images are attached to the framebuffer)."};
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
        return {false, "Framebuffer error: GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER (One or more draw buffers are incomplete)."};
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
        return {false, "Framebuffer error: GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER (Read buffer is set incorrectly)."};
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return {false, "Framebuffer error: GL_FRAMEBUFFER_UNSUPPORTED (Combination of internal formats is not supported)."};
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
        return {false, "Framebuffer error: GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE (Mismatch in multisample settings)."};
    case GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS:
        return {false, "Framebuffer error: GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS (Layered attachments have inconsistent targets)."};
    default: {
        std::ostringstream os;
        os << "Framebuffer error: Unknown error (0x" << std::hex << std::nouppercase << status << ").";
        return {false, os.str()};
    }
    }
}

FBO::~FBO() { destroy(); }

void FBO::create()
{
    auto* f = glFunctions("FBO::create");
    if (!f)
        return;
    if (m_id == 0) {
        f->glGenFramebuffers(1, &m_id);
        m_owner.record();
    }
    m_colorTextures.fill(0);
}

void FBO::attachColorTexture(GLenum attachment, GLuint texture)
{
    auto* f = glFunctions("FBO::attachColorTexture");
    if (!f)
        return;
    f->glBindFramebuffer(GL_FRAMEBUFFER, m_id);
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0);
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const GLenum index = attachment - GL_COLOR_ATTACHMENT0;
    if (index < m_colorTextures.size())
        m_colorTextures[index] = texture;
}

void FBO::attachDepthTexture(GLuint texture, GLenum target)
{
    m_depthTexture = texture;
    auto* f = glFunctions("FBO::attachDepthTexture");
    if (!f)
        return;
    f->glBindFramebuffer(GL_FRAMEBUFFER, m_id);
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, target, texture, 0);
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool FBO::checkStatus()
{
    auto* f = glFunctions("FBO::checkStatus");
    if (!f)
        return false;
    f->glBindFramebuffer(GL_FRAMEBUFFER, m_id);
    const FramebufferStatusText report = framebufferStatusText(f->glCheckFramebufferStatus(GL_FRAMEBUFFER));
    if (report.complete)
        LOG_DEBUG_STREAM(report.text << std::endl);
    else
        LOG_ERROR_STREAM(report.text << std::endl);
    return report.complete;
}

void FBO::bind()
{
    if (auto* f = glFunctions("FBO::bind"))
        f->glBindFramebuffer(GL_FRAMEBUFFER, m_id);
}

void FBO::release()
{
    if (auto* f = glFunctions("FBO::release"))
        f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FBO::clear()
{
    auto* f = glFunctions("FBO::clear");
    if (!f)
        return;
    f->glBindFramebuffer(GL_FRAMEBUFFER, m_id);
    f->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    f->glDepthMask(GL_TRUE);
    f->glClearDepth(1.0);
    const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    f->glDrawBuffers(2, buffers);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FBO::destroy()
{
    if (m_id == 0)
        return;
    m_owner.deleteName(GLNameKind::Framebuffer, m_id, "FBO::destroy");
    m_id = 0;
}

}  // namespace Xol
