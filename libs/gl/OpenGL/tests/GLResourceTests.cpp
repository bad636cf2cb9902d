// Buffers, vertex arrays, textures and framebuffers on a real driver.
#include "OpenGL/GLBuffers.h"
#include "OpenGL/GLFramebuffer.h"
#include "OpenGL/GLTexture.h"
#include "OpenGL/testing/GLTestFixture.h"

#include <QOpenGLFunctions_4_3_Core>

#include <gtest/gtest.h>

using namespace Xol;
using namespace Xol::Testing;

namespace {
class GLResourceTest : public GLTest {};
}  // namespace

TEST_F(GLResourceTest, BufferIsMadeOnFirstBindAndRemadeAfterDestroy)
{
    ArrayBuffer buffer;
    EXPECT_FALSE(buffer.isCreated());
    buffer.bind();
    ASSERT_TRUE(buffer.isCreated());
    const GLuint first = buffer.id();
    // OpenGL counts a generated name as a buffer only once it has been bound, so this also shows
    // that bind() really bound it.
    EXPECT_TRUE(gl->glIsBuffer(first));
    GLint bound = 0;
    gl->glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), first);
    // A second bind must use the existing name again, not generate another one and leak the first.
    buffer.bind();
    EXPECT_EQ(buffer.id(), first);
    buffer.release();
    gl->glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    buffer.destroy();
    EXPECT_FALSE(buffer.isCreated());
    EXPECT_FALSE(gl->glIsBuffer(first));
    // destroy() leaves the wrapper usable. The new name is not compared with the old one, because
    // the driver may hand out the same number again.
    buffer.bind();
    EXPECT_TRUE(buffer.isCreated());
    EXPECT_TRUE(gl->glIsBuffer(buffer.id()));
    buffer.release();

    VertexArrayObject vao;
    vao.bind();
    IndexBuffer indices;
    indices.bind();  // element buffers bind to the vertex array
    gl->glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), indices.id());
    // Saved because destroy() resets the wrapper, while the driver still has to be asked about the
    // old name afterwards.
    const GLuint vaoName = vao.id();
    EXPECT_TRUE(gl->glIsVertexArray(vaoName));
    vao.release();
    vao.destroy();
    EXPECT_FALSE(gl->glIsVertexArray(vaoName));
    EXPECT_FALSE(vao.isCreated());
}

TEST_F(GLResourceTest, TextureUnits)
{
    Texture2D onActive;          // unit 0: the active unit
    Texture2D onFive(GL_TEXTURE5);
    gl->glGenTextures(1, &onActive.name());
    gl->glGenTextures(1, &onFive.name());

    // Unit 3 is neither the default unit nor the one onFive uses, so each check below can tell
    // whether bind() switched units.
    gl->glActiveTexture(GL_TEXTURE3);
    onActive.bind();
    GLint active = 0, bound = 0;
    gl->glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(active, GL_TEXTURE3);
    EXPECT_EQ(GLuint(bound), onActive.name());
    // Acts on the texture bound just before. The default minifying filter is a mipmap one, so
    // reading GL_NEAREST back shows that the call took effect.
    onActive.setParameter(GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    GLint filter = 0;
    gl->glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
    onActive.release();

    onFive.bind();
    // A texture with a unit of its own switches the active unit when bound, and the switch stays
    // in effect: the binding query below reads unit 5 for that reason.
    gl->glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(active, GL_TEXTURE5);
    EXPECT_EQ(GLuint(bound), onFive.name());
    onFive.release();
    gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    // Goes back to the default unit, because the active unit is context state that outlasts the
    // textures of this test.
    gl->glActiveTexture(GL_TEXTURE0);

    const GLuint name = onFive.name();
    onFive.destroy();
    EXPECT_EQ(onFive.name(), 0u);
    EXPECT_FALSE(gl->glIsTexture(name));

    // Objects never made cost no OpenGL call and leave no message.
    testing::internal::CaptureStderr();
    {
        TextureCubeMap cube;
        Texture1D line(GL_TEXTURE7);
        Texture2DArray array;
        ArrayBuffer buffer;
        FBO fbo;
        EXPECT_EQ(cube.target(), GLenum(GL_TEXTURE_CUBE_MAP));
        EXPECT_EQ(line.unit(), GLenum(GL_TEXTURE7));
        EXPECT_EQ(array.unit(), 0u);
    }
    // Read after the block has closed, so messages from the destructors are caught as well.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Needs no context, because the status is passed in as a plain value. The last two cases fix the
// format for unknown codes: lower-case hexadecimal without padding, so 0xABCD becomes 0xabcd and 5
// becomes 0x5.
TEST(FramebufferStatus, MessageTable)
{
    struct Case
    {
        GLenum status;
        bool complete;
        const char* text;
    };
    const Case cases[] = {
        {GL_FRAMEBUFFER_COMPLETE, true, "Framebuffer is complete."},
        {GL_FRAMEBUFFER_UNDEFINED, false, "Framebuffer error: GL_FRAMEBUFFER_UNDEFINED (Default framebuffer is not defined)."},
        {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, false,
         "Framebuffer error: GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT (One or more attachments are incomplete)."},
        {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, false,
         "Framebuffer error: GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT (No images are attached to the framebuffer)."},
        {GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER, false,
         "Framebuffer error: GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER (One or more draw buffers are incomplete)."},
        {GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER, false,
         "Framebuffer error: GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER (Read buffer is set incorrectly)."},
        {GL_FRAMEBUFFER_UNSUPPORTED, false,
         "Framebuffer error: GL_FRAMEBUFFER_UNSUPPORTED (Combination of internal formats is not supported)."},
        {GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE, false,
         "Framebuffer error: GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE (Mismatch in multisample settings)."},
        {GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS, false,
         "Framebuffer error: GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS (Layered attachments have inconsistent targets)."},
        {0xABCD, false, "Framebuffer error: Unknown error (0xabcd)."},
        {0x5, false, "Framebuffer error: Unknown error (0x5)."},
    };
    for (const Case& c : cases) {
        const FramebufferStatusText t = framebufferStatusText(c.status);
        EXPECT_EQ(t.complete, c.complete) << c.text;
        EXPECT_EQ(t.text, c.text);
    }
}

TEST_F(GLResourceTest, FramebufferWithoutAttachmentsIsReported)
{
    FBO fbo;
    fbo.create();
    ASSERT_NE(fbo.id(), 0u);
    // Started after create(), so only what checkStatus() logs is compared.
    LogCapture log;
    EXPECT_FALSE(fbo.checkStatus());
    EXPECT_EQ(log.lines(-2),
              std::vector<std::string>{"Framebuffer error: GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT (No images are "
                                       "attached to the framebuffer)."});
    GLint bound = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), fbo.id());  // stays bound
    fbo.release();
}

TEST_F(GLResourceTest, PickFramebufferAttachmentsClearAndRecreate)
{
    Texture2D primitive, object, depth;
    for (Texture2D* t : {&primitive, &object, &depth})
        gl->glGenTextures(1, &t->name());
    // Gives a texture 2 x 2 storage without data. A texture that has no image cannot complete a
    // framebuffer, so this must come before checkStatus(). The contents stay undefined until
    // something is drawn or cleared.
    auto allocate = [&](Texture2D& t, GLint internal, GLenum format, GLenum type) {
        t.bind();
        gl->glTexImage2D(GL_TEXTURE_2D, 0, internal, 2, 2, 0, format, type, nullptr);
        t.release();
    };
    allocate(primitive, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    allocate(object, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    allocate(depth, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_FLOAT);

    PickFBO pick;
    pick.create();
    pick.attachDepthTexture(depth.name(), GL_TEXTURE_2D);
    pick.attachColorTexture(GL_COLOR_ATTACHMENT0, primitive.name());
    pick.attachColorTexture(GL_COLOR_ATTACHMENT1, object.name());
    // The index counts from GL_COLOR_ATTACHMENT0, so 1 stands for GL_COLOR_ATTACHMENT1.
    EXPECT_EQ(pick.colorTexture(0), primitive.name());
    EXPECT_EQ(pick.colorTexture(1), object.name());
    EXPECT_EQ(pick.depthTexture(), depth.name());
    testing::internal::CaptureStdout();
    EXPECT_TRUE(pick.checkStatus());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Framebuffer is complete.\n");

    // Fill both attachments, then clear: every byte 0, depth 1.
    pick.bind();
    const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // A new framebuffer draws to its first colour attachment only. This maps draw buffers 0 and 1
    // to the two attachments, and the second argument of glClearBufferfv is that draw buffer
    // index, not the attachment.
    gl->glDrawBuffers(2, buffers);
    const GLfloat white[4] = {1, 1, 1, 1};
    // White fills every byte with 255, so the zeros found later can only come from clear().
    gl->glClearBufferfv(GL_COLOR, 0, white);
    gl->glClearBufferfv(GL_COLOR, 1, white);
    pick.clear();
    // Starts at -1 so that a failed query cannot pass for the expected 0, which means that clear()
    // left the framebuffer unbound.
    GLint bound = -1;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    for (const Texture2D* t : {&primitive, &object}) {
        // 2 x 2 pixels of 4 bytes make 16. The 0xff filling keeps a read that wrote nothing from
        // looking like a cleared texture.
        std::vector<std::uint8_t> bytes(16, 0xff);
        gl->glBindTexture(GL_TEXTURE_2D, t->name());
        gl->glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        EXPECT_EQ(bytes, std::vector<std::uint8_t>(16, 0));
    }
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    // Starts at 0, the opposite of the expected 1, for the same reason. glReadPixels reads from
    // the bound framebuffer, hence the bind before it and the release after it.
    std::vector<float> depths(4, 0.0f);
    pick.bind();
    gl->glReadPixels(0, 0, 2, 2, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    EXPECT_EQ(depths, std::vector<float>(4, 1.0f));
    pick.release();

    // create() on a named framebuffer keeps the name, forgets the colour entries, keeps depth.
    const GLuint name = pick.id();
    pick.create();
    EXPECT_EQ(pick.id(), name);
    // Only the wrapper's record of the colour textures is reset; the textures themselves belong to
    // the Texture2D objects above.
    EXPECT_EQ(pick.colorTexture(0), 0u);
    EXPECT_EQ(pick.colorTexture(1), 0u);
    EXPECT_EQ(pick.depthTexture(), depth.name());
    // Resets the id to 0, so the driver is asked about the name saved earlier.
    pick.destroy();
    EXPECT_EQ(pick.id(), 0u);
    EXPECT_FALSE(gl->glIsFramebuffer(name));
}
