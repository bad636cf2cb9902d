#include "Processing/OrthoPhotoRenderer.h"

#include "Geometry/GLCamera.h"
#include "Geometry/Matrix4x4.h"
#include "Geometry/Plane.h"
#include "OpenGL/GLFunctions.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/ScreenSpaceRenderer.h"
#include "OpenGL/SplatLOD.h"
#include "OpenGL/SplatRenderObject.h"
#include "OpenGL/SplatRenderer.h"
#include "Geometry/ViewState.h"
#include "PointCloud/PointData.h"
#include "Utils/Logger.h"
#include "Utils/LogStream.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace Xol {

OrthoPhotoRenderer::OrthoPhotoRenderer(std::shared_ptr<OffscreenContext> context)
    : RenderWorkerBase(std::move(context))
{
}

OrthoPhotoRenderer::~OrthoPhotoRenderer()
{
    const bool held = m_splatObject || m_splatRenderer || m_screenSpaceRenderer || m_deferredFbo.id() != 0 ||
                      m_finalFbo.id() != 0 || m_deferredLayers.layerCount() > 0 || m_finalLayers.layerCount() > 0;
    if (!held)
        return;
    // The GL names belong to the job thread's context.
    const bool current = makeCurrent();
    releaseGpuState();
    if (current)
        doneCurrent();
}

bool OrthoPhotoRenderer::initialize(double pixelSize, int tileDimension, double splatRadius)
{
    m_initialized = false;
    if (!makeCurrent()) {
        LOG_ERROR("OrthoPhotoRenderer: no OpenGL context");
        return false;
    }
    if (!locateShaderDirectory())
        return false;
    if (!(pixelSize > 0.0) || !std::isfinite(pixelSize) || tileDimension < 1 || !(splatRadius > 0.0) ||
        !std::isfinite(splatRadius) || splatRadius / pixelSize > 64.0) {
        LOG_ERROR("OrthoPhotoRenderer: unusable tile: pixel size {:g}, dimension {}", pixelSize, tileDimension);
        return false;
    }
    // A second initialisation starts from nothing.
    releaseGpuState();
    m_tileDimension = tileDimension;
    // Splats are drawn as points, and a point whose centre lies outside the viewport is not
    // drawn at all: the splats of points just beyond a tile's edge would be missing from its
    // border pixels (a seam at every tile border, and a point on the border drawn in neither
    // tile). The tile is therefore drawn with a guard band of the splat radius (plus a pixel)
    // around it and cut out of the middle.
    m_guardBand = int(std::ceil(splatRadius / pixelSize)) + 1;
    const int b = tileDimension + 2 * m_guardBand;

    m_camera = std::make_shared<GLCamera>();
    m_camera->set_viewport(b, b);
    const double extent = pixelSize * double(b);
    m_camera->set_ortho_size(Vec2d(extent, extent));
    m_camera->set_projection_mode(GLCamera::Orthographic);

    m_splatRenderer = std::make_shared<SplatRenderer>();
    m_splatRenderer->SetAllShadersLoad(false);
    m_splatRenderer->SetShaderLoad("billboard_one_color_intersect", false);
    for (const char* name : {"billboard", "billboard_depth", "normalize"})
        m_splatRenderer->SetShaderLoad(name, true);
    m_splatRenderer->Initialize();
    m_splatRenderer->Resize(b, b);
    m_splatRenderer->SetRadiusBaseFactor(float(splatRadius));
    m_splatRenderer->SetDepthOffsetBias(0.03f);
    m_splatRenderer->SetSplatClipping(false);

    m_screenSpaceRenderer = std::make_shared<ScreenSpaceRenderer>();
    m_screenSpaceRenderer->Initialize();
    m_screenSpaceRenderer->SetSsaoResolutionScale(0.5f);
    m_screenSpaceRenderer->Resize(b, b);

    m_depthLayer = m_deferredLayers.addLayer(GL_TEXTURE0, FBOLayers::Depth32);
    m_colorLayer0 = m_deferredLayers.addLayer(GL_TEXTURE1, FBOLayers::RGBA16F);
    m_colorLayer1 = m_deferredLayers.addLayer(GL_TEXTURE2, FBOLayers::RGBA16FData);
    m_deferredLayers.resize(b, b);
    m_finalColorLayer = m_finalLayers.addLayer(GL_TEXTURE1, FBOLayers::RGBA16F);
    m_finalLayers.resize(b, b);

    auto* f = glFunctions("OrthoPhotoRenderer::initialize");
    if (!f)
        return false;
    m_deferredFbo.create();
    m_deferredFbo.attachDepthTexture(m_deferredLayers.textureName(m_depthLayer), GL_TEXTURE_2D);
    m_deferredFbo.attachColorTexture(GL_COLOR_ATTACHMENT1, m_deferredLayers.textureName(m_colorLayer1));
    m_deferredFbo.attachColorTexture(GL_COLOR_ATTACHMENT0, m_deferredLayers.textureName(m_colorLayer0));
    LOG_DEBUG_STREAM("Checking FBO deferre... ");
    m_deferredFbo.checkStatus();
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);

    m_finalFbo.create();
    m_finalFbo.attachColorTexture(GL_COLOR_ATTACHMENT0, m_finalLayers.textureName(m_finalColorLayer));
    LOG_DEBUG_STREAM("Checking FBO final... ");
    m_finalFbo.checkStatus();
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);

    m_initialized = true;
    LOG_INFO("OrthoPhotoRenderer: initialized");
    return true;
}

void OrthoPhotoRenderer::uploadPoints(PointData& points)
{
    if (!m_initialized)
        return;
    LODSettings settings;
    settings.reset(2);
    settings.m_lodEnabled = false;
    settings.m_occlusionCulling = false;
    settings.m_frustumCulling = false;

    // The depth range holds every point wherever the tile lies. A diagonal below a metre (a
    // single point has none) is taken as a metre: a range without depth has no projection.
    Vec3d lo, hi;
    const float diagonal = points.compute_bbox(lo, hi) ? float((hi - lo).norm()) : 0.0f;
    const float reach = std::max(diagonal, 1.0f);
    m_camera->set_near(-5.0f * reach);
    m_camera->set_far(5.0f * reach);

    m_splatObject.reset();
    if (points.size() == 0)
        return;
    m_splatObject = std::make_shared<SplatRenderObject>();
    m_splatObject->createLODData(settings);
    m_splatObject->m_lodData->uploadPointData(points, true, -1);
}

void OrthoPhotoRenderer::renderTile(const Vec2f& lower, const Vec2f& upper, const PlaneFrame& frame, QImage& image)
{
    auto* f = m_initialized ? glFunctions("OrthoPhotoRenderer::renderTile") : nullptr;
    if (!f) {
        image = QImage(m_tileDimension, m_tileDimension, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        return;
    }
    const Vec2d m = (Vec2d(lower) + Vec2d(upper)) * 0.5;
    const Vec3d& u = frame.x_axis();
    const Vec3d& v = frame.y_axis();
    const Vec3d& n = frame.normal();
    const Vec3d P = frame.origin() + m[0] * u + m[1] * v;
    Matrix4x4 pose;
    const double values[16] = {u[0], u[1], u[2], 0.0, v[0], v[1], v[2], 0.0,
                               n[0], n[1], n[2], 0.0, P[0], P[1], P[2], 1.0};
    for (int k = 0; k < 16; ++k)
        pose[k] = values[k];
    pose.invert();
    m_camera->set_pose(pose);

    ViewState state;
    const Vec2i viewport = m_camera->viewport_size();
    setRenderCamera(state, m_camera->view_matrix(), m_camera->projection_matrix(), viewport[0], viewport[1],
                    m_camera->near_plane(), m_camera->far_plane(), m_camera->fov(), m_camera->vertical_fov(), 0);

    f->glViewport(0, 0, viewport[0], viewport[1]);
    f->glClearDepth(1.0);
    f->glDepthMask(GL_TRUE);
    f->glEnable(GL_DEPTH_TEST);
    f->glDepthFunc(GL_LEQUAL);
    f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    m_deferredFbo.bind();
    f->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    f->glDrawBuffer(GL_COLOR_ATTACHMENT1);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    f->glDrawBuffer(GL_COLOR_ATTACHMENT0);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);

    if (m_splatRenderer && m_splatObject) {
        m_splatRenderer->ClearSplatFramebuffer();
        m_splatRenderer->DrawSplatObject("Billboards Blend", m_splatObject.get(), m_deferredFbo, state);
    }

    m_finalFbo.bind();
    f->glDrawBuffer(GL_COLOR_ATTACHMENT0);
    f->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_screenSpaceRenderer->DrawToViewport(viewport[0], viewport[1], viewport[0], viewport[1],
                                          *m_deferredLayers.layer(m_colorLayer0).texture, 1.0f, true);
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    f->glFinish();

    QImage drawn;
    m_finalLayers.getColorImage(m_finalColorLayer, drawn, 2);
    image = drawn.copy(m_guardBand, m_guardBand, m_tileDimension, m_tileDimension);
}

void OrthoPhotoRenderer::finish()
{
    const bool current = makeCurrent();
    LOG_DEBUG_STREAM("Reset OrthoPhotoRenderer" << std::endl);
    releaseGpuState();
    if (current)
        doneCurrent();
    LOG_INFO("OrthoPhotoRenderer: finished");
}

void OrthoPhotoRenderer::releaseGpuState()
{
    m_initialized = false;
    m_splatObject.reset();
    m_splatRenderer.reset();
    m_screenSpaceRenderer.reset();
    // New layer sets: their textures go now, and the next resize gives the new ones storage
    // even at the same size.
    m_deferredLayers = FBOLayers();
    m_finalLayers = FBOLayers();
    m_depthLayer = m_colorLayer0 = m_colorLayer1 = m_finalColorLayer = -1;
    m_deferredFbo.destroy();
    m_finalFbo.destroy();
}

}  // namespace Xol
