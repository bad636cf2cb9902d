#pragma once
// Renders splat clouds (and optionally meshes) through a GLCamera into an offscreen
// framebuffer of its own and gives the result back as linear depth, valid-depth stencil and
// colour. The panorama resampling renders the scan's cloud from every source camera and every
// cube side with it, writes corrected depth back and lends its depth texture to the image
// blender.
//
// Depth convention: a value d of the depth texture stands for the linear eye distance
// near + (far - near) d along the viewing axis, near and far being the camera's planes at the
// time of reading or writing. Read-backs are in OpenGL row order (bottom row first).
//
// Every operation runs on the thread whose context is current, after LoadShaders().

#include "Geometry/ViewState.h"
#include "OpenGL/FBOLayers.h"
#include "OpenGL/GLFramebuffer.h"
#include "OpenGL/ObjectManager.h"

#include <memory>
#include <vector>

class QImage;

namespace Xol {

class BinaryStencil;
class GLCamera;
class MeshRenderObject;
class MeshRenderer;
class SplatRenderObject;
class SplatRenderer;
namespace GLSL {
class Program;
}

class OcclusionRenderer
{
public:
    using SplatObjects = ObjectManagerT<SplatRenderObject>;
    using MeshObjects = ObjectManagerT<MeshRenderObject>;

    // Stores the arguments (any may be empty but the camera). A splat renderer is limited to
    // "billboard", "billboard_depth" and "normalize", a mesh renderer to "deferred_mesh".
    OcclusionRenderer(std::shared_ptr<GLCamera> camera, std::shared_ptr<SplatRenderer> splatRenderer,
                      std::shared_ptr<SplatObjects> splatObjects, std::shared_ptr<MeshRenderer> meshRenderer = {},
                      std::shared_ptr<MeshObjects> meshObjects = {}, std::shared_ptr<MeshObjects> meshObjects2 = {});
    virtual ~OcclusionRenderer();
    OcclusionRenderer(const OcclusionRenderer&) = delete;
    OcclusionRenderer& operator=(const OcclusionRenderer&) = delete;

    // Initialises the renderers, loads "points_visibility" and builds the framebuffer. False
    // when the shader folder is missing.
    bool LoadShaders();
    void CreateFramebuffers();
    // Sets the camera's viewport; the buffers follow unless the size exceeds
    // GL_MAX_VIEWPORT_DIMS ("Maximum Viewport size exceeded: ..." on standard error). The
    // splat renderer's own layers follow at the next RenderSplats.
    void Resize(int width, int height);
    // The collections through the camera into the framebuffer ("Billboards Blend" when
    // blend, else "Billboards"); ends with glFinish.
    void RenderSplats(bool blend);
    // Only the depth of the splat collection (no meshes): the splats' nearest surface in one
    // pass, colour attachments untouched. Ends with glFinish.
    void RenderSplatDepth();

    // Linear depth of every pixel; optionally a far mask (black at far, image row order), a
    // grey depth image and bit 1 of a stencil for every pixel nearer than far - 1e-5.
    void getDepth(std::vector<float>& depth, QImage* farMask = nullptr, QImage* depthImage = nullptr,
                  BinaryStencil* stencil = nullptr);
    // Writes linear depths (width x height, OpenGL row order) into the depth texture.
    void setDepth(const std::vector<float>& depth);
    // Colour attachment 0 into a colour image (8 bits per sample for this layer).
    template <class ColorImageT>
    void getColorImage(ColorImageT& image)
    {
        m_layers.getColorImage(m_colorLayer, image, -1);
    }

    Texture2D* depthTexture() const { return m_layers.layer(m_depthLayer).texture.get(); }
    FBOLayers& layers() { return m_layers; }
    FBO& framebuffer() { return m_fbo; }
    bool isInitialized() const { return m_initialized; }
    const std::shared_ptr<GLCamera>& camera() const { return mp_camera; }
    const std::shared_ptr<GLSL::Program>& visibilityProgram() const { return mp_visibilityProgram; }

private:
    void fillRenderCamera();
    void resizeSplatRenderer();

    FBO m_fbo;
    FBOLayers m_layers;
    int m_depthLayer = -1;
    int m_normalLayer = -1;
    int m_colorLayer = -1;
    std::shared_ptr<GLCamera> mp_camera;
    ViewState m_renderCamera;
    std::shared_ptr<SplatRenderer> mp_splatRenderer;
    std::shared_ptr<SplatObjects> mp_splatObjects;
    std::shared_ptr<MeshRenderer> mp_meshRenderer;
    std::shared_ptr<MeshObjects> mp_meshObjects;
    std::shared_ptr<MeshObjects> mp_meshObjects2;
    std::shared_ptr<GLSL::Program> mp_visibilityProgram;
    bool m_initialized = false;
};

}  // namespace Xol
