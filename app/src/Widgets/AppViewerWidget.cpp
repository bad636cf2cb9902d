#include "Widgets/AppViewerWidget.h"
#include "Widgets/ViewCubePanel.h"

#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/ClipPlanesAsset.h"
#include "Geometry/GLCamera.h"
#include "Interaction/CameraModifierPositionTarget.h"
#include "Interaction/InteractionBase.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/SceneObserver.h"
#include "Interaction/SplatCloudPickingObject.h"
#include "Interaction/ViewerInputRouter.h"
#include "OpenGL/GLContextMap.h"
#include "OpenGL/GLFunctions.h"
#include "OpenGL/MeshRenderer.h"
#include "RenderObjects/PanoramaImageRenderer.h"
#include "RenderObjects/PrimitiveRenderers.h"
#include "OpenGL/ScreenSpaceRenderer.h"
#include "OpenGL/SplatRenderObject.h"
#include "OpenGL/SplatRenderer.h"
#include "OpenGL/TextRenderObject.h"
#include "OpenGL/MeshRenderObject.h"
#include "RenderObjects/PanoramaRenderObjects.h"
#include "RenderObjects/PrimitiveRenderObjects.h"
#include "Utils/ColorConversion.h"
#include "Utils/ColorPalette.h"
#include "Utils/Logger.h"
#include "Widgets/AppRenderObjects.h"
#include "Widgets/ParameterImpl.h"
#include "Utils/LogStream.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QSettings>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <iostream>
#include <limits>

namespace Xol {

namespace {

QOpenGLFunctions_4_3_Core* gl() { return glFunctions("AppViewerWidget"); }

struct LayerSpec
{
    GLenum unit;
    std::int32_t format;
};

// In the order of the handles: scene, mesh, viewport, output, pick.
constexpr std::array<LayerSpec, AppViewerWidget::LayerCount> kLayers{{
    {GL_TEXTURE0, FBOLayers::Depth32}, {GL_TEXTURE1, FBOLayers::RGBA16F}, {GL_TEXTURE2, FBOLayers::RGBA16FData},
    {GL_TEXTURE0, FBOLayers::Depth32}, {GL_TEXTURE1, FBOLayers::RGBA16F}, {GL_TEXTURE2, FBOLayers::RGBA16FData},
    {GL_TEXTURE0, FBOLayers::Depth32}, {GL_TEXTURE1, FBOLayers::RGBA16F},
    {GL_TEXTURE1, FBOLayers::RGBA16F},
    {GL_TEXTURE0, FBOLayers::Depth32}, {GL_TEXTURE1, FBOLayers::RGBA8}, {GL_TEXTURE2, FBOLayers::RGBA8},
}};

Vec4f backgroundColor()
{
    const Vec3f c = srgb_to_linear(rgb8_to_float(ColorPalette::instance().m_fixedColors[3]));
    return Vec4f(c[0], c[1], c[2], 1.0f);
}

void clearColor(const Vec4f& c, float alpha) { gl()->glClearColor(c[0], c[1], c[2], alpha); }

void blendAlpha()
{
    gl()->glEnable(GL_BLEND);
    gl()->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void unbindFramebuffer() { gl()->glBindFramebuffer(GL_FRAMEBUFFER, 0); }

// What only the widget can do for the input router.
class InputHost : public ViewerInputHost
{
public:
    explicit InputHost(AppViewerWidget* viewer) : mp_viewer(viewer) {}
    void toolOverlayChanged() override { mp_viewer->slotUpdatePickerRenderObjects(); }
    void refreshPickBuffer() override { mp_viewer->slotUpdatePickBuffer(); }
    void refreshPickBufferSoon() override { mp_viewer->slotUpdatePickBufferSoon(); }
    void toolRadiusChanged(double radius) override { mp_viewer->toolRadiusChanged(radius); }
    void controlWheel(QWheelEvent* event) override { mp_viewer->controlWheel(event); }
    void takeFocus() override
    {
        if (QOpenGLWidget* w = mp_viewer->widget(); w && QApplication::focusWidget() != w)
            w->setFocus(Qt::OtherFocusReason);
    }
    void repaint() override
    {
        if (QOpenGLWidget* w = mp_viewer->widget()) w->update();
    }

private:
    AppViewerWidget* mp_viewer;
};

}  // namespace

AppViewerWidget::AppViewerWidget(std::shared_ptr<SceneObserver> observer, ColorPickerSet* pickers,
                                 RendererSet* renderers, AppRenderObjects* objects, InteractionBase** currentTool,
                                 QOpenGLWidget* widget)
    : ViewerBase(widget),
      mp_observer(std::move(observer)),
      mp_pickers(pickers),
      mp_renderers(renderers),
      mp_objects(objects),
      mp_currentTool(currentTool)
{
    mp_viewCube = std::make_unique<ViewCubePanel>();
    mp_inputHost = std::make_unique<InputHost>(this);
    mp_router = std::make_unique<ViewerInputRouter>(mp_observer.get(), mp_currentTool, mp_inputHost.get());
    if (mp_objects)
        mp_objects->app_data().gui_parameters.push_back(
            std::make_shared<ParameterImpl<float>>("m_splat_size_offset", "General", false, &m_splatSizeOffset));
    setMouseMode(MouseMode::Pick);
    if (mp_renderers && mp_renderers->m_splatRenderer) {
        auto& splats = *mp_renderers->m_splatRenderer;
        splats.SetAllShadersLoad(false);
        for (const char* name : {"points", "points_one_color", "billboard_color_table_simple_shaded", "billboard",
                                 "billboard_one_color", "billboard_depth", "billboard_pick", "normalize"})
            splats.SetShaderLoad(name, true);
    }
    if (mp_renderers && mp_renderers->m_meshRenderer) {
        auto& meshes = *mp_renderers->m_meshRenderer;
        meshes.SetAllShadersLoad(false);
        for (const char* name : {"deferred_mesh_textured", "deferred_textured_screen_icon", "deferred_mesh_colored",
                                 "deferred_mesh", "forward_mesh", "mesh_triangle_pick", "mesh_screen_icon_pick"})
            meshes.SetShaderLoad(name, true);
    }
    if (mp_renderers) {
        const ClipPlaneList* clip = &mp_renderers->m_clipPlanes;
        for (Renderer* r : std::initializer_list<Renderer*>{
                 mp_renderers->m_splatRenderer.get(), mp_renderers->m_meshRenderer.get(),
                 mp_renderers->m_lineRenderer.get(), mp_renderers->m_vertexRenderer.get(),
                 mp_renderers->m_planeRenderer.get(), mp_renderers->m_panoramaRenderer.get()})
            if (r) r->SetClipPlaneState(clip);
    }
}

AppViewerWidget::~AppViewerWidget()
{
    delete mp_pickTimer;
    mp_pickTimer = nullptr;
    mp_observer.reset();
    if (m_initialized && mp_widget && mp_widget->context()) {
        mp_widget->makeCurrent();
        m_sceneFBO.destroy();
        m_meshFBO.destroy();
        m_viewportFBO.destroy();
        m_outputFBO.destroy();
        m_pickFBO.destroy();
        mp_viewCube.reset();
    }
}

Texture2D& AppViewerWidget::layerTexture(int index) { return *m_layers.layer(m_layerHandles[std::size_t(index)]).texture; }

int AppViewerWidget::offscreenWidth() const { return int(float(std::max(m_width, 0)) * m_offscreenScaleX); }

int AppViewerWidget::offscreenHeight() const { return int(float(std::max(m_height, 0)) * m_offscreenScaleY); }

void AppViewerWidget::initialize()
{
    RendererSet& r = *mp_renderers;
    r.m_splatRenderer->Initialize();
    r.m_meshRenderer->Initialize();
    r.m_screenSpaceRenderer->Initialize();
    r.m_screenSpaceRenderer->SetSsaoResolutionScale(0.5f);
    r.m_lineRenderer->Initialize();
    r.m_vertexRenderer->Initialize();
    r.m_planeRenderer->Initialize();
    r.m_textRenderer->Initialize();
    if (r.m_panoramaRenderer) r.m_panoramaRenderer->Initialize();

    for (int i = 0; i < LayerCount; ++i) m_layerHandles[std::size_t(i)] = m_layers.addLayer(kLayers[i].unit, kLayers[i].format);
    mp_viewCube->initializeGL();
    mp_viewCube->setFromSetting(QSettings().value("Navigation/ViewCubeVisualization", "Normal").toString());
    createFramebuffers();

    if (mp_objects) {
        const auto& palette = ColorPalette::instance();
        mp_objects->mp_cursorSphere->makeMarkerSphere();
        const Vec3f sphere = rgb8_to_float(palette.m_fixedColors[9]);
        mp_objects->mp_cursorSphere->m_baseColor = Vec4f(sphere[0], sphere[1], sphere[2], 0.5f);
        auto& marker = *mp_objects->mp_targetMarker;
        const Vec3f target = rgb8_to_float(palette.m_fixedColors[7]);
        marker.m_baseColor = Vec4f(target[0], target[1], target[2], 0.8f);
        marker.m_depthOffset = 0.05f;
        marker.m_visible = false;
        marker.clear();
        marker.addVertex(RenderVertex(Vec3f(0.0f, 0.0f, 0.0f), Vec4f(1.0f, 1.0f, 1.0f, 1.0f), 6.0f));
        marker.upload();
        for (RenderObjectProperties* p : std::initializer_list<RenderObjectProperties*>{
                 mp_objects->mp_openBoundaryLines.get(), mp_objects->mp_openBoundaryPoints.get()}) {
            p->m_depthOffset = 0.05f;
            p->m_visible = false;
        }
    }
    m_initialized = true;
    // A size that arrived before the context existed gets its buffers now.
    if (m_width > 0 && m_height > 0) updateOffscreenSize(offscreenWidth(), offscreenHeight());
}

void AppViewerWidget::createFramebuffers()
{
    struct Spec
    {
        FBO* fbo;
        int depth;
        int color0;
        int color1;
        const char* message;
    };
    const std::array<Spec, 5> specs{{
        {&m_sceneFBO, SceneDepth, SceneColor, SceneNormals, "Checking FBO deferre... "},
        {&m_meshFBO, MeshDepth, MeshColor, MeshNormals, "Checking FBO deferre... "},
        {&m_viewportFBO, ViewportDepth, ViewportColor, -1, "Checking Left Offscreen FBO... "},
        {&m_outputFBO, -1, OutputColor, -1, "Checking Offscreen FBO... "},
        {&m_pickFBO, PickDepth, PickPrimitiveIds, PickObjectIds, "Checking Pick FBO... "},
    }};
    bool first = true;
    for (const Spec& s : specs) {
        if (!first) unbindFramebuffer();
        first = false;
        s.fbo->create();
        if (s.depth >= 0) s.fbo->attachDepthTexture(m_layers.textureName(m_layerHandles[std::size_t(s.depth)]));
        s.fbo->attachColorTexture(GL_COLOR_ATTACHMENT0, m_layers.textureName(m_layerHandles[std::size_t(s.color0)]));
        if (s.color1 >= 0)
            s.fbo->attachColorTexture(GL_COLOR_ATTACHMENT1, m_layers.textureName(m_layerHandles[std::size_t(s.color1)]));
        // Completeness is checked once the layers have storage (the first size change
        // builds the framebuffers again).
        if (m_layers.width() > 0 && m_layers.height() > 0) {
            LOG_DEBUG_STREAM(s.message);
            s.fbo->checkStatus();
        }
    }
    unbindFramebuffer();
}

void AppViewerWidget::resize(int width, int height)
{
    m_width = width;
    m_height = height;
    mp_router->setSize(width, height);
    if (width > kMaxOffscreenWidth && height > 0) {
        m_offscreenScaleX = float(kMaxOffscreenWidth) / float(width);
        m_offscreenScaleY = float(double(kMaxOffscreenWidth) / ((double(width) / double(height)) * double(height)));
    }
    const int w = offscreenWidth(), h = offscreenHeight();
    updateOffscreenSize(w, h);
    if (mp_pickers)
        for (auto& picker : *mp_pickers)
            if (picker) picker->resize(w, h);
    if (mp_observer) mp_observer->invalidatePose();
    if (mp_widget) mp_widget->update();
}

void AppViewerWidget::updateOffscreenSize(int width, int height)
{
    if (!m_initialized) return;
    // Buffers of at least one pixel: a collapsed widget keeps valid (tiny) targets.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (mp_observer && mp_observer->m_camera) mp_observer->m_camera->set_viewport(width, height);
    GLint dims[2] = {0, 0};
    gl()->glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    if (width > dims[0] || height > dims[1])
        LOG_ERROR("Maximum Viewport size exceeded: {} x {} > {} x {}", width, height, dims[0], dims[1]);
    const bool hadStorage = m_layers.width() > 0 && m_layers.height() > 0;
    m_layers.resize(width, height);
    if (!hadStorage) createFramebuffers();
    mp_renderers->m_screenSpaceRenderer->Resize(width, height);
    mp_renderers->m_splatRenderer->Resize(width, height);
    LOG_DEBUG_STREAM("QGLViewerWidget: OffScreen size updated: " << width << " x " << height << std::endl);
    slotUpdatePickBufferSoon();
}

void AppViewerWidget::reloadShaders()
{
    RendererSet& r = *mp_renderers;
    r.m_splatRenderer->LoadShaders();
    r.m_screenSpaceRenderer->LoadShaders();
    r.m_meshRenderer->LoadShaders();
    r.m_lineRenderer->LoadShaders();
    r.m_vertexRenderer->LoadShaders();
    r.m_planeRenderer->LoadShaders();
    r.m_textRenderer->LoadShaders();
    if (r.m_panoramaRenderer) r.m_panoramaRenderer->LoadShaders();
}

void AppViewerWidget::setSplatSizeOffset(float base)
{
    m_splatSizeBase = base;
    m_splatSizeOffset = 0.0f;
    if (mp_renderers && mp_renderers->m_splatRenderer) mp_renderers->m_splatRenderer->SetRadiusBaseFactor(base);
}

void AppViewerWidget::setViewMode(int style)
{
    m_cloudDisplay = {style, 0};
    m_surfaceDisplay = m_scenePointDisplay = m_measurementDisplay = {3, 2};
    if (mp_observer) mp_observer->invalidatePose();
}

void AppViewerWidget::setAlternateViewMode()
{
    m_cloudDisplay = {0, 0};
    m_surfaceDisplay = {4, 0};
    m_scenePointDisplay = m_measurementDisplay = {0, 2};
    if (mp_observer) mp_observer->invalidatePose();
}

void AppViewerWidget::setDefaultViewMode()
{
    m_cloudDisplay = {3, 0};
    m_surfaceDisplay = m_scenePointDisplay = m_measurementDisplay = {3, 2};
    if (mp_observer) mp_observer->invalidatePose();
}

void AppViewerWidget::setSketchViewMode()
{
    m_cloudDisplay = {0, 0};
    m_surfaceDisplay = {0, 2};
    m_scenePointDisplay = m_measurementDisplay = {0, 2};
    m_scanPositionDisplay = {0, 0};
    if (mp_observer) mp_observer->invalidatePose();
}

double AppViewerWidget::sampleDepthBuffer()
{
    if (!m_initialized || !mp_observer || !mp_observer->m_camera) return -1.0;
    const GLCamera& camera = *mp_observer->m_camera;
    std::vector<float> depths;
    m_layers.getDepthData(m_layerHandles[ViewportDepth], depths, camera.near_plane(), camera.far_plane());
    const Vec2i size = camera.viewport_size();
    return weightedCenterDepth(depths, size[0], size[1], camera.far_plane());
}

void AppViewerWidget::syncClipPlanes()
{
    ClipPlaneList& clip = mp_renderers->m_clipPlanes;
    clip.set_enabled(false);
    clip.clear();
    if (!mp_objects) return;
    auto active = std::dynamic_pointer_cast<ClipPlanesAsset>(mp_objects->app_data().clip_planes.active());
    if (!active) return;
    for (const Plane& plane : active->planes()) clip.add_plane(plane);
    clip.set_enabled(true);
}

float AppViewerWidget::panoramaDistance(const ViewState& vs) const
{
    const auto& panorama = mp_objects ? mp_objects->mp_currentPanorama : nullptr;
    if (!panorama || !panorama->hasTexture()) return std::numeric_limits<float>::max();
    const Vec3d eye(vs.m_eyePosition[0], vs.m_eyePosition[1], vs.m_eyePosition[2]);
    return float((eye - panorama->position()).norm());
}

float AppViewerWidget::panoramaAlpha(float distance)
{
    return distance < 0.8f ? 1.0f : 1.0f - (distance - 0.8f) / 0.19999999f;
}

std::string AppViewerWidget::splatDrawModeName(int style, float panoramaDistance)
{
    switch (style) {
    case 1: return "Billboards One Color";
    case 2: return panoramaDistance >= 0.8f ? "Billboards Blend" : "Billboards";
    case 3: return "Billboards Color Table Simple Shaded";
    default: return std::string();
    }
}

double AppViewerWidget::wheelRadius(double radius, double sceneRadius, double angleDeltaX)
{
    return ViewerInputRouter::wheelRadius(radius, sceneRadius, angleDeltaX);
}

float AppViewerWidget::wheelSplatSizeOffset(float offset, float base, double angleDeltaY)
{
    const float grown = offset + float(angleDeltaY * 0.001 / 120.0);
    return std::clamp(grown, -0.75f * base, 0.5f * base);
}

// ---------------------------------------------------------------------------------------------
// Frame

void AppViewerWidget::paint()
{
    if (!m_initialized || !mp_observer) return;
    const Vec4f background = backgroundColor();
    mp_observer->update(0.0);
    mp_renderers->m_splatRenderer->SetRadiusBaseFactor(m_splatSizeBase + m_splatSizeOffset);
    // A sparse cloud seen from afar shows its points in the viewer.
    mp_renderers->m_splatRenderer->SetGrowSubPixelSplats(true);
    syncClipPlanes();

    auto& marker = *mp_objects->mp_targetMarker;
    marker.m_visible = false;
    if (auto* target = dynamic_cast<CameraModifierPositionTarget*>(mp_observer->m_cameraModifier.get())) {
        if (auto position = target->shownTarget()) {
            marker.updatePositions({Vec3f(float((*position)[0]), float((*position)[1]), float((*position)[2]))});
            marker.m_visible = true;
        }
    }

    const ViewState& vs = mp_observer->m_viewState;
    auto* f = gl();
    f->glViewport(0, 0, vs.m_width, vs.m_height);
    f->glClearDepth(1.0);
    f->glDepthMask(GL_TRUE);
    m_viewportFBO.bind();
    clearColor(background, 0.0f);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    unbindFramebuffer();

    if (m_redrawAll || mp_observer->emitIfPoseChanged()) {
        m_redrawAll = false;
        drawCachedScene(background);
    }
    drawOverlays();
    compose(background);
}

void AppViewerWidget::drawCachedScene(const Vec4f& background)
{
    ++m_scenePassCount;
    const ViewState& vs = mp_observer->m_viewState;
    RendererSet& r = *mp_renderers;
    auto* f = gl();

    f->glDepthMask(GL_TRUE);
    f->glEnable(GL_DEPTH_TEST);
    m_sceneFBO.bind();
    f->glDrawBuffer(GL_COLOR_ATTACHMENT1);
    f->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    f->glDrawBuffer(GL_COLOR_ATTACHMENT0);
    clearColor(background, 1.0f);
    f->glClear(GL_COLOR_BUFFER_BIT);
    unbindFramebuffer();

    auto ambientOcclusion = [&](float radius) {
        Texture2D& occlusion =
            r.m_screenSpaceRenderer->ComputeSsao(radius, layerTexture(SceneNormals), layerTexture(SceneDepth), vs);
        f->glEnable(GL_BLEND);
        f->glBlendFunc(GL_ZERO, GL_SRC_ALPHA);
        r.m_screenSpaceRenderer->CopyColor(m_sceneFBO.id(), vs.m_width, vs.m_height, occlusion, 1.0f);
    };

    SplatRenderObject* cloud = mp_objects->active_cloud_splats();
    if (cloud && m_cloudDisplay.second == 0 && m_cloudDisplay.first != 0) {
        r.m_splatRenderer->ClearSplatFramebuffer();
        cloud->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 1.0f);
        const std::shared_ptr<PanoramaImageRenderObject>& panorama = mp_objects->mp_currentPanorama;
        const float distance = panoramaDistance(vs);
        r.m_splatRenderer->SetHighlightStatus(4);
        r.m_splatRenderer->DrawSplatObject(splatDrawModeName(m_cloudDisplay.first, distance), cloud, m_sceneFBO, vs);
        ++m_splatDrawCount;
        r.m_splatRenderer->SetHighlightStatus(0);
        ambientOcclusion(0.5f);

        const std::shared_ptr<GLCamera>& camera = mp_observer->camera();
        if (m_cloudDisplay.first == 2 && distance < 1.0f && r.m_panoramaRenderer && camera &&
            camera->projection_mode() == 1) {
            // Standing in the panorama it covers the splats; it fades out over the last 0.2.
            f->glDepthMask(GL_FALSE);
            f->glDisable(GL_DEPTH_TEST);
            blendAlpha();
            m_sceneFBO.bind();
            // The pass writes colour only: the normals attachment is left out for it.
            GLint drawBuffers[2] = {GL_NONE, GL_NONE};
            f->glGetIntegerv(GL_DRAW_BUFFER0, &drawBuffers[0]);
            f->glGetIntegerv(GL_DRAW_BUFFER1, &drawBuffers[1]);
            f->glDrawBuffer(GL_COLOR_ATTACHMENT0);
            panorama->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, panoramaAlpha(distance));
            r.m_panoramaRenderer->BindPanoramaProgram("PanoramaParalax", panorama, vs, &layerTexture(SceneDepth));
            const GLenum restored[2] = {GLenum(drawBuffers[0]), GLenum(drawBuffers[1])};
            f->glDrawBuffers(2, restored);
            unbindFramebuffer();
            f->glDepthMask(GL_TRUE);
            f->glEnable(GL_DEPTH_TEST);
        }
    }

    if (mp_objects->mp_extraSplats) {
        r.m_splatRenderer->ClearSplatFramebuffer();
        mp_objects->mp_extraSplats->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 1.0f);
        r.m_splatRenderer->DrawSplatObject("Points", mp_objects->mp_extraSplats.get(), m_sceneFBO, vs);
        ++m_splatDrawCount;
    }

    const ModelElements elements = collectModelElements();
    drawShadedSurfaces(elements);

    if (m_scanPositionDisplay.second == 0 && m_scanPositionDisplay.first != 0 && mp_objects->mp_scanPosIcons &&
        mp_objects->mp_scanPosIcons->vertexCount() > 0) {
        auto& icons = mp_objects->mp_scanPosIcons;
        m_sceneFBO.bind();
        blendAlpha();
        r.m_meshRenderer->SetForwardRendering(0);
        r.m_meshRenderer->Bind("textured_screen_icon", vs);
        f->glDepthMask(GL_FALSE);
        f->glDisable(GL_DEPTH_TEST);
        icons->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 0.05f);
        r.m_meshRenderer->DrawMeshObject(icons, vs);
        f->glDepthMask(GL_TRUE);
        f->glEnable(GL_DEPTH_TEST);
        icons->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 0.95f);
        r.m_meshRenderer->DrawMeshObject(icons, vs);
        r.m_meshRenderer->Release();
        unbindFramebuffer();
    }

    m_meshFBO.bind();
    f->glDepthMask(GL_TRUE);
    f->glEnable(GL_DEPTH_TEST);
    f->glDrawBuffer(GL_COLOR_ATTACHMENT1);
    f->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    f->glDrawBuffer(GL_COLOR_ATTACHMENT0);
    clearColor(background, 0.0f);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const GLenum both[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    f->glDrawBuffers(2, both);
    unbindFramebuffer();
    f->glDisable(GL_BLEND);
    r.m_meshRenderer->SetForwardRendering(0);
    drawShownMeshes();

    mp_observer->clearPoseChanged();
}

void AppViewerWidget::drawOverlays()
{
    const ViewState& vs = mp_observer->m_viewState;
    RendererSet& r = *mp_renderers;
    ClipPlaneList& clip = r.m_clipPlanes;
    const bool clipping = clip.enabled();
    auto* f = gl();

    f->glDepthMask(GL_TRUE);
    f->glEnable(GL_DEPTH_TEST);
    blendAlpha();
    r.m_screenSpaceRenderer->CopyColorAndDepth(m_viewportFBO.id(), vs.m_width, vs.m_height, layerTexture(SceneColor),
                                              layerTexture(SceneDepth), 1.0f);
    m_viewportFBO.bind();
    f->glViewport(0, 0, vs.m_width, vs.m_height);
    f->glDrawBuffer(GL_COLOR_ATTACHMENT0);
    f->glDepthMask(GL_FALSE);
    f->glDepthFunc(GL_LEQUAL);
    blendAlpha();

    AppRenderObjects& o = *mp_objects;
    if (o.m_showCoordinateSystem) {
        clip.set_enabled(false);
        f->glDisable(GL_DEPTH_TEST);
        r.m_planeRenderer->Bind("plane", vs);
        o.mp_coordPlane->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 0.15f);
        r.m_planeRenderer->DrawPlane(o.mp_coordPlane, vs);
        layerTexture(SceneDepth).bind();
        layerTexture(SceneNormals).bind();
        o.mp_coordPlane->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 1.0f);
        r.m_planeRenderer->Bind("plane_depth_clamped", vs);
        o.mp_coordPlane->m_depthOffset = 0.0f;
        r.m_planeRenderer->DrawPlane(o.mp_coordPlane, vs);
        layerTexture(SceneNormals).release();
        layerTexture(SceneDepth).release();
        f->glActiveTexture(GL_TEXTURE0);
        f->glEnable(GL_DEPTH_TEST);
        r.m_planeRenderer->Release();
        r.m_lineRenderer->Bind("lines", vs);
        f->glDepthFunc(GL_GEQUAL);
        o.mp_coordLines->m_dashDistance = -1.0f;
        o.mp_coordLines->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 0.3f);
        r.m_lineRenderer->DrawLines(o.mp_coordLines, vs);
        f->glDepthFunc(GL_LEQUAL);
        o.mp_coordLines->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 1.0f);
        r.m_lineRenderer->DrawLines(o.mp_coordLines, vs);
        r.m_lineRenderer->Release();
        f->glDisable(GL_DEPTH_TEST);
        r.m_vertexRenderer->Bind("vertex", vs);
        r.m_vertexRenderer->DrawVertices(o.mp_coordVertices, vs);
        r.m_vertexRenderer->Release();
        clip.set_enabled(clipping);
    }

    if (o.mp_highlightedConstruction) {
        clip.set_enabled(false);
        f->glDisable(GL_DEPTH_TEST);
        r.m_planeRenderer->Bind("plane", vs);
        o.mp_highlightedConstruction->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 0.2f);
        r.m_planeRenderer->DrawPlane(o.mp_highlightedConstruction, vs);
        f->glEnable(GL_DEPTH_TEST);
        o.mp_highlightedConstruction->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 1.0f);
        r.m_planeRenderer->DrawPlane(o.mp_highlightedConstruction, vs);
        r.m_planeRenderer->Release();
        clip.set_enabled(clipping);
    }

    drawModelOverlays(collectModelElements());

    // The closure inspection: open edges of the model and the places it could not close.
    if (o.mp_openBoundaryLines->m_visible || o.mp_openBoundaryPoints->m_visible) {
        clip.set_enabled(false);
        f->glEnable(GL_DEPTH_TEST);
        r.m_lineRenderer->Bind("lines", vs);
        r.m_lineRenderer->DrawLines(o.mp_openBoundaryLines, vs);
        r.m_lineRenderer->Release();
        r.m_vertexRenderer->Bind("vertex", vs);
        r.m_vertexRenderer->DrawVertices(o.mp_openBoundaryPoints, vs);
        r.m_vertexRenderer->Release();
        clip.set_enabled(clipping);
    }

    // The active tool's overlay with its cursor sphere.
    drawToolOverlay();

    f->glEnable(GL_DEPTH_TEST);
    if (o.mp_targetMarker->m_visible) {
        r.m_vertexRenderer->Bind("vertex", vs);
        r.m_vertexRenderer->DrawVertices(o.mp_targetMarker, vs);
        r.m_vertexRenderer->Release();
    }
    drawShownSketch();
    unbindFramebuffer();
}

void AppViewerWidget::compose(const Vec4f& background)
{
    const ViewState& vs = mp_observer->m_viewState;
    RendererSet& r = *mp_renderers;
    auto* f = gl();

    f->glDepthMask(GL_FALSE);
    f->glDisable(GL_DEPTH_TEST);
    blendAlpha();
    r.m_screenSpaceRenderer->CopyColor(m_viewportFBO.id(), vs.m_width, vs.m_height, layerTexture(MeshColor), 1.0f);
    mp_viewCube->draw(m_viewportFBO, r.m_meshRenderer, r.m_lineRenderer, vs);

    f->glViewport(0, 0, vs.m_width, vs.m_height);
    r.m_screenSpaceRenderer->DrawWithFxaa(vs.m_width, vs.m_height, m_viewportFBO.id(), layerTexture(ViewportColor),
                                          m_outputFBO.id(), layerTexture(OutputColor), false);

    f->glBindFramebuffer(GL_FRAMEBUFFER, mp_widget->defaultFramebufferObject());
    clearColor(background, 0.0f);
    f->glDepthMask(GL_TRUE);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const double ratio = mp_widget->devicePixelRatioF();
    const int targetW = int(double(mp_widget->width()) * ratio + 0.5);
    const int targetH = int(double(mp_widget->height()) * ratio + 0.5);
    r.m_screenSpaceRenderer->DrawToViewport(targetW, targetH, std::max(m_width, 1), std::max(m_height, 1),
                                            layerTexture(ViewportColor), 1.0f, false);
}

// ---------------------------------------------------------------------------------------------
// Pick buffer

void AppViewerWidget::slotRedrawAll()
{
    m_redrawAll = true;
    if (mp_widget) mp_widget->update();
    slotUpdatePickBufferSoon();
}

void AppViewerWidget::slotUpdatePickBufferSoon()
{
    if (mp_pickTimer) mp_pickTimer->stop();
    auto* timer = new QTimer(this);
    delete mp_pickTimer;
    mp_pickTimer = timer;
    timer->setInterval(150);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &AppViewerWidget::slotUpdatePickBuffer);
    timer->start();
}

void AppViewerWidget::slotUpdatePickBuffer()
{
    if (!m_initialized || !mp_observer || !mp_widget) return;
    mp_widget->makeCurrent();
    ++m_pickBufferUpdates;
    auto* f = gl();
    f->glFinish();
    syncClipPlanes();
    mp_observer->update(0.0);
    std::string report = "slotUpdatePickBuffer: ";
    const ViewState& vs = mp_observer->m_viewState;
    f->glViewport(0, 0, vs.m_width, vs.m_height);
    m_pickFBO.clear();
    ObjectPrimitiveColorPicking* picker = mp_pickers ? (*mp_pickers)[0].get() : nullptr;
    if (picker) picker->clear();
    DrawableSplatData* data = mp_objects->active_cloud_data();
    if (data && m_cloudDisplay.first != 0) {
        SplatRenderObject* splats = mp_objects->active_cloud_splats();
        if (picker)
            picker->add_object(std::make_shared<SplatCloudPickingObject>(&data->points, Matrix4x4()), splats->m_pickId);
        mp_renderers->m_splatRenderer->RenderPickIds(*splats, m_pickFBO, vs);
        report += "Splats ";
    }
    renderModelPickIds(picker, report);
    f->glFinish();
    if (picker)
        m_layers.getPickImages(m_layerHandles[PickPrimitiveIds], m_layerHandles[PickObjectIds],
                               picker->primitive_id_image(), picker->object_id_image());

    // Surface elements into picker 2, scan-position icons into picker 3.
    m_pickFBO.clear();
    ObjectPrimitiveColorPicking* surfaces = mp_pickers ? (*mp_pickers)[1].get() : nullptr;
    if (surfaces) surfaces->clear();
    renderSurfacePickIds(surfaces, report);
    f->glFinish();
    if (surfaces)
        m_layers.getPickImages(m_layerHandles[PickPrimitiveIds], m_layerHandles[PickObjectIds],
                               surfaces->primitive_id_image(), surfaces->object_id_image());
    m_pickFBO.clear();
    ObjectPrimitiveColorPicking* icons = mp_pickers ? (*mp_pickers)[2].get() : nullptr;
    if (icons) icons->clear();
    renderScanPositionPickIds(icons, report);
    LOG_DEBUG_STREAM(report << std::endl);
    if (icons)
        m_layers.getPickImages(m_layerHandles[PickPrimitiveIds], m_layerHandles[PickObjectIds],
                               icons->primitive_id_image(), icons->object_id_image());
    mp_viewCube->renderPickIds(mp_renderers->m_meshRenderer, vs);
}

// ---------------------------------------------------------------------------------------------
// Input

ViewerInputRouter& AppViewerWidget::router()
{
    mp_router->setMouseMode(m_mouseMode == MouseMode::View ? ViewerInputRouter::View : ViewerInputRouter::Pick);
    return *mp_router;
}

void AppViewerWidget::toolRadiusChanged(double radius)
{
    if (mp_objects) mp_objects->mp_cursorSphere->setScale(float(radius));
}

void AppViewerWidget::controlWheel(QWheelEvent* event)
{
    m_splatSizeOffset = wheelSplatSizeOffset(m_splatSizeOffset, m_splatSizeBase, event->angleDelta().y());
    m_redrawAll = true;
}

void AppViewerWidget::mousePress(QMouseEvent* event)
{
    // A right press on the view cube is its click; elsewhere it goes on to the camera.
    if (event->button() == Qt::RightButton && m_width > 0 && m_height > 0 &&
        mp_viewCube->containsPoint(float(event->position().x() / m_width), float(event->position().y() / m_height))) {
        mp_viewCube->handleClick();
        return;
    }
    router().mousePress(event);
}

void AppViewerWidget::mouseMove(QMouseEvent* event)
{
    if (m_width > 0 && m_height > 0) {
        const Vec4f before = mp_viewCube->homeColor(), turn0 = mp_viewCube->turnColor(0), turn1 = mp_viewCube->turnColor(1);
        mp_viewCube->containsPoint(float(event->position().x() / m_width), float(event->position().y() / m_height));
        if (before != mp_viewCube->homeColor() || turn0 != mp_viewCube->turnColor(0) ||
            turn1 != mp_viewCube->turnColor(1))
            if (mp_widget) mp_widget->update();
    }
    router().mouseMove(event);
}

void AppViewerWidget::mouseRelease(QMouseEvent* event)
{
    // Also the release of a right click on the view cube reaches the camera, which then
    // refreshes the pick buffer for the cube's new view.
    router().mouseRelease(event);
}

void AppViewerWidget::mouseDoubleClick(QMouseEvent* event) { router().mouseDoubleClick(event); }

void AppViewerWidget::wheel(QWheelEvent* event) { router().wheel(event); }

bool AppViewerWidget::keyPress(QKeyEvent* event) { return router().keyPress(event); }

bool AppViewerWidget::keyRelease(QKeyEvent* event) { return router().keyRelease(event); }

bool AppViewerWidget::wantsKey(QKeyEvent* event) const { return mp_router->wantsKey(event->key()); }

}  // namespace Xol
