// GL names are deleted in the context that made them: at once when it is current, otherwise
// queued to it until its thread makes it current again.
#include "OpenGL/GLBuffers.h"
#include "OpenGL/GLContextMap.h"
#include "OpenGL/GLFramebuffer.h"
#include "OpenGL/GLFunctions.h"
#include "OpenGL/GLTexture.h"
#include "OpenGL/testing/GLTestFixture.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <gtest/gtest.h>

#include <memory>

using namespace Xol;
using namespace Xol::Testing;

namespace {

class GLNameDeletionTest : public GLTest {};

}  // namespace

TEST_F(GLNameDeletionTest, DeletedAtOnceInTheOwningContext)
{
    auto buffer = std::make_unique<ArrayBuffer>();
    buffer->bind();
    buffer->release();
    const GLuint name = buffer->id();
    EXPECT_TRUE(gl->glIsBuffer(name));
    buffer.reset();
    EXPECT_FALSE(gl->glIsBuffer(name));
    EXPECT_EQ(queuedGLDeletions(QOpenGLContext::currentContext()), 0u);
}

TEST_F(GLNameDeletionTest, QueuedWhileAnotherContextIsCurrent)
{
    QOpenGLContext* owner = QOpenGLContext::currentContext();
    ASSERT_NE(owner, nullptr);
    auto buffer = std::make_unique<ArrayBuffer>();
    auto vertexArray = std::make_unique<VertexArrayObject>();
    auto texture = std::make_unique<Texture2D>(GL_TEXTURE0);
    auto fbo = std::make_unique<FBO>();
    buffer->bind();
    buffer->release();
    vertexArray->bind();
    vertexArray->release();
    gl->glGenTextures(1, &texture->name());
    texture->bind();
    texture->release();
    fbo->create();
    const GLuint names[4] = {buffer->id(), vertexArray->id(), texture->name(), fbo->id()};

    QOffscreenSurface surface;
    surface.setFormat(requestedFormat());
    surface.create();
    QOpenGLContext other;
    other.setFormat(requestedFormat());
    ASSERT_TRUE(other.create());
    ASSERT_TRUE(other.makeCurrent(&surface));
    testing::internal::CaptureStderr();
    buffer.reset();
    vertexArray.reset();
    texture.reset();
    fbo.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(queuedGLDeletions(owner), 4u);
    EXPECT_EQ(queuedGLDeletions(&other), 0u);
    other.doneCurrent();

    // The owner's thread makes it current again: the queue runs.
    ASSERT_TRUE(GLContextMap::instance().makeCurrent(mainContext().surface()));
    EXPECT_EQ(queuedGLDeletions(owner), 0u);
    EXPECT_FALSE(gl->glIsBuffer(names[0]));
    EXPECT_FALSE(gl->glIsVertexArray(names[1]));
    EXPECT_FALSE(gl->glIsTexture(names[2]));
    EXPECT_FALSE(gl->glIsFramebuffer(names[3]));
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLNameDeletionTest, AQueueDoesNotOutliveItsContext)
{
    QOffscreenSurface surface;
    surface.setFormat(requestedFormat());
    surface.create();
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(requestedFormat());
    ASSERT_TRUE(context->create());
    ASSERT_TRUE(context->makeCurrent(&surface));
    auto buffer = std::make_unique<ArrayBuffer>();
    auto survivor = std::make_unique<ArrayBuffer>();
    buffer->bind();   // made in the unregistered context, with the main thread's table
    buffer->release();
    survivor->bind();
    survivor->release();
    context->doneCurrent();
    ASSERT_TRUE(GLContextMap::instance().makeCurrent(mainContext().surface()));
    QOpenGLContext* gone = context.get();
    buffer.reset();   // another context is current: queued to its owner
    EXPECT_EQ(queuedGLDeletions(gone), 1u);
    context.reset();  // the context's teardown frees its names; the queue goes with it
    EXPECT_EQ(queuedGLDeletions(gone), 0u);

    // A wrapper that outlives its context has nothing left to delete.
    testing::internal::CaptureStderr();
    survivor.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(queuedGLDeletions(gone), 0u);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}
