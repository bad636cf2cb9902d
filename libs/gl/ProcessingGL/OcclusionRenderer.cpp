/*
 * Draws splat clouds and up to two sets of meshes from one camera into an offscreen framebuffer,
 * and moves its depth to and from memory. Depth, colour and normals are layers of one set of
 * textures, shared by the render passes and the depth transfers. LoadShaders has to succeed first:
 * until then rendering, getDepth and setDepth return without doing anything. Resize then gives the
 * layers their storage, a render call fills them, and getDepth reads the result back using the
 * camera's near and far planes.
 */
#include "ProcessingGL/OcclusionRenderer.h"

#include "Geometry/BinaryStencil.h"
#include "Geometry/GLCamera.h"
#include "OpenGL/GLFunctions.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/MeshRenderer.h"
#include "OpenGL/Renderer.h"
#include "OpenGL/SplatPointFormats.h"
#include "OpenGL/SplatRenderObject.h"
#include "OpenGL/SplatRenderer.h"
#include "Utils/LogStream.h"

#include <QImage>

#include <iostream>

namespace Xol {

OcclusionRenderer::OcclusionRenderer(std::shared_ptr<GLCamera> camera, std::shared_ptr<SplatRenderer> splatRenderer,
                                     std::shared_ptr<SplatObjects> splatObjects,
                                     std::shared_ptr<MeshRenderer> meshRenderer,
                                     std::shared_ptr<MeshObjects> meshObjects,
                                     std::shared_ptr<MeshObjects> meshObjects2)
    : mp_camera(std::move(camera)),
      mp_splatRenderer(std::move(splatRenderer)),
      mp_splatObjects(std::move(splatObjects)),
      mp_meshRenderer(std::move(meshRenderer)),
      mp_meshObjects(std::move(meshObjects)),
      mp_meshObjects2(std::move(meshObjects2))
{
    // Everything is switched off before the few needed shaders are switched on. The selection is
    // made here because LoadShaders later calls Initialize on both renderers.
    if (mp_splatRenderer) {
        mp_splatRenderer->SetAllShadersLoad(false);
        for (const char* name : {"billboard", "billboard_depth", "normalize"})
            mp_splatRenderer->SetShaderLoad(name, true);
    }
    if (mp_meshRenderer) {
        mp_meshRenderer->SetAllShadersLoad(false);
        mp_meshRenderer->SetShaderLoad("deferred_mesh", true);
    }
}

OcclusionRenderer::~OcclusionRenderer() = default;

bool OcclusionRenderer::LoadShaders()
{
    if (!locateShaderDirectory())
        return false;
    if (mp_splatRenderer)
        mp_splatRenderer->Initialize();
    if (mp_meshRenderer)
        mp_meshRenderer->Initialize();
    // Attribute locations are fixed from the splat formats, so the program reads centre and normal
    // from the slots that the splat code assigns to them.
    mp_visibilityProgram = loadBoundProgram(
        "SplatRenderer", "points_visibility",
        {{GLuint(splat_attribute_location(SplatAttrCenter)), "Center"},
         {GLuint(splat_attribute_location(SplatAttrNormal)), "Normal"}},
        {{0, "FragData"}});
    // Clearing first keeps a second call from stacking three more layers on the old ones; the
    // stored indices are taken anew to match.
    m_layers.clear();
    m_depthLayer = m_layers.addLayer(GL_TEXTURE0, FBOLayers::Depth32);
    m_colorLayer = m_layers.addLayer(GL_TEXTURE1, FBOLayers::RGBA16F);
    m_normalLayer = m_layers.addLayer(GL_TEXTURE2, FBOLayers::RGBA16FData);
    CreateFramebuffers();
    m_initialized = true;
    return true;
}

// Attaches the current layer textures: colour at attachment 0, normals at attachment 1, with one
// depth texture for both. It has to run again whenever the layers replace their textures, because
// a framebuffer holds on to texture names.
void OcclusionRenderer::CreateFramebuffers()
{
    m_fbo.create();
    m_fbo.attachDepthTexture(m_layers.textureName(m_depthLayer), GL_TEXTURE_2D);
    m_fbo.attachColorTexture(GL_COLOR_ATTACHMENT1, m_layers.textureName(m_normalLayer));
    m_fbo.attachColorTexture(GL_COLOR_ATTACHMENT0, m_layers.textureName(m_colorLayer));
    // Completeness can only be judged once the layers have storage (the first Resize).
    if (m_layers.width() > 0 && m_layers.height() > 0) {
        LOG_DEBUG_STREAM("Checking FBO deferre... ");
        m_fbo.checkStatus();
    }
    m_fbo.release();
}

void OcclusionRenderer::Resize(int width, int height)
{
    if (mp_camera)
        mp_camera->set_viewport(width, height);
    auto* f = glFunctions("OcclusionRenderer::Resize");
    if (!f)
        return;
    // The limit is a pair, width then height, and exceeding either one refuses the resize before
    // the layers are touched. With a limit of 16384 x 16384, a request for 20000 x 100 returns
    // here.
    GLint maximum[2] = {0, 0};
    f->glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maximum);
    if (width > maximum[0] || height > maximum[1]) {
        LOG_ERROR_STREAM("Maximum Viewport size exceeded: " << width << " x " << height << " > " << maximum[0] << " x "
                  << maximum[1] << std::endl);
        return;
    }
    // Size and generation are noted before the resize to tell afterwards whether the attachments
    // are stale. Going from 0 x 0 to 800 x 600 rebuilds the framebuffer and allows the
    // completeness check; a resize that leaves the generation unchanged keeps it.
    const bool hadStorage = m_layers.width() > 0 && m_layers.height() > 0;
    const std::uint64_t generation = m_layers.textureGeneration();
    m_layers.resize(width, height);
    if (m_initialized && (!hadStorage || generation != m_layers.textureGeneration()))
        CreateFramebuffers();
    LOG_DEBUG_STREAM("QGLViewerWidget: OffScreen size updated: " << width << " x " << height << std::endl);
}

// The splat renderer's layers are only needed by the splat passes of RenderSplats: a view
// rendered for its depth alone gives them no storage of its size.
void OcclusionRenderer::resizeSplatRenderer()
{
    SplatRenderer& splats = *mp_splatRenderer;
    // Compared on every call, since Resize changes only this object's own layers and the splat
    // renderer may still have an earlier size.
    if (splats.layers().width() != m_layers.width() || splats.layers().height() != m_layers.height())
        splats.Resize(m_layers.width(), m_layers.height());
}

// Width and height come from the camera's viewport, not from the layers, so the camera has to be
// set up for the current size before a render call.
void OcclusionRenderer::fillRenderCamera()
{
    const GLCamera& c = *mp_camera;
    const Vec2i viewport = c.viewport_size();
    setRenderCamera(m_renderCamera, c.view_matrix(), c.projection_matrix(), viewport[0], viewport[1], c.near_plane(),
                    c.far_plane(), c.fov(), c.vertical_fov(), 0);
}

void OcclusionRenderer::RenderSplats(bool blend)
{
    auto* f = glFunctions("OcclusionRenderer::RenderSplats");
    if (!f || !m_initialized || !mp_camera)
        return;
    fillRenderCamera();
    f->glViewport(0, 0, m_renderCamera.m_width, m_renderCamera.m_height);
    f->glClearDepth(1.0);
    // glClear obeys the depth and colour masks, so both are opened before the clears below; a mask
    // left closed by another pass would keep old contents.
    f->glDepthMask(GL_TRUE);
    f->glDepthFunc(GL_LEQUAL);
    f->glEnable(GL_DEPTH_TEST);
    f->glDisable(GL_BLEND);
    f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    m_fbo.bind();
    // The attachments are cleared one at a time because they need different values: alpha 0 for
    // normals, alpha 1 for colour. Attachment 0 comes last and so stays the selected draw buffer
    // of this framebuffer.
    f->glDrawBuffer(GL_COLOR_ATTACHMENT1);
    f->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    f->glDrawBuffer(GL_COLOR_ATTACHMENT0);
    f->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_fbo.release();

    if (mp_splatRenderer && mp_splatObjects) {
        resizeSplatRenderer();
        mp_splatRenderer->ClearSplatFramebuffer();
        // The pointers are borrowed for the draw call; the splat objects keep ownership.
        std::vector<SplatRenderObject*> clouds;
        for (const auto& [name, object] : mp_splatObjects->objects())
            clouds.push_back(object.get());
        mp_splatRenderer->DrawSplats(blend ? "Billboards Blend" : "Billboards", clouds, m_fbo, m_renderCamera);
    }
    if (mp_meshRenderer) {
        m_fbo.bind();
        mp_meshRenderer->SetForwardRendering(0);
        if (mp_meshObjects) {
            // Culling and front/back colour coding apply to the first mesh set only. Both are
            // switched off again so that they don't carry over to the second set.
            mp_meshRenderer->SetCullFaces(1);
            mp_meshRenderer->SetColorCodeFrontAndBack(true);
            mp_meshRenderer->DrawObjects(mp_meshObjects, "flat", m_renderCamera);
            mp_meshRenderer->SetCullFaces(0);
            mp_meshRenderer->SetColorCodeFrontAndBack(false);
        }
        if (mp_meshObjects2)
            mp_meshRenderer->DrawObjects(mp_meshObjects2, "flat", m_renderCamera);
        m_fbo.release();
    }
    f->glFinish();
}

// Clears depth alone and leaves the splat renderer's layers unsized, which makes it the cheaper
// pass when only getDepth follows.
void OcclusionRenderer::RenderSplatDepth()
{
    auto* f = glFunctions("OcclusionRenderer::RenderSplatDepth");
    if (!f || !m_initialized || !mp_camera)
        return;
    fillRenderCamera();
    f->glViewport(0, 0, m_renderCamera.m_width, m_renderCamera.m_height);
    m_fbo.bind();
    f->glDepthMask(GL_TRUE);
    f->glClearDepth(1.0);
    f->glClear(GL_DEPTH_BUFFER_BIT);
    if (mp_splatRenderer && mp_splatObjects) {
        std::vector<SplatRenderObject*> clouds;
        for (const auto& [name, object] : mp_splatObjects->objects())
            clouds.push_back(object.get());
        // This call is not handed a framebuffer, unlike DrawSplats, so m_fbo has to stay bound
        // around it.
        mp_splatRenderer->DrawDepthOnly(clouds, m_renderCamera);
    }
    // The draw buffer is state of the bound framebuffer, so attachment 0 is selected before the
    // release; afterwards the call would act on another framebuffer.
    f->glDrawBuffer(GL_COLOR_ATTACHMENT0);
    m_fbo.release();
    f->glFinish();
}

// The three outputs after `depth` are optional and derived from the values just read, so they
// agree with it. The camera must still have the planes used for rendering, since they convert the
// stored depth. If nothing is initialized, all outputs keep their contents.
void OcclusionRenderer::getDepth(std::vector<float>& depth, QImage* farMask, QImage* depthImage, BinaryStencil* stencil)
{
    if (!m_initialized || !mp_camera)
        return;
    const float nearPlane = mp_camera->near_plane();
    const float farPlane = mp_camera->far_plane();
    const int w = m_layers.width();
    const int h = m_layers.height();
    m_layers.getDepthData(m_depthLayer, depth, nearPlane, farPlane);
    if (depthImage)
        depthToImage(depth, w, h, *depthImage, nearPlane, farPlane);
    if (farMask)
        farMaskImage(depth, w, h, *farMask, farPlane);
    if (stencil)
        depthToMask(depth, w, h, *stencil, farPlane, 1);
}

// Counterpart of getDepth: takes values in the form that one returns, converted with the camera's
// present near and far planes.
void OcclusionRenderer::setDepth(const std::vector<float>& depth)
{
    if (!m_initialized || !mp_camera)
        return;
    m_layers.setDepthData(m_depthLayer, depth, mp_camera->near_plane(), mp_camera->far_plane());
}

}  // namespace Xol
