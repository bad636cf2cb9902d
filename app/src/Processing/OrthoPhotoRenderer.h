#pragma once
// The render worker of the ortho-photo job: draws a clipped point cloud as splats facing the
// viewer, straight along the normal of a sketch plane with an orthographic camera, one square
// tile at a time, on the job thread's offscreen context.
//
// initialize() builds the camera, the splat renderer (programs "billboard", "billboard_depth"
// and "normalize"), the screen-space renderer and two framebuffers: the deferred one (depth,
// colour 0 and colour 1) into which the splats are blended, and the final one (colour 0) that
// receives colour 0 with display gamma. Both cover the tile and a guard band of the splat
// radius (plus one pixel) on every side, so that splats of points just outside the tile reach
// its border pixels. renderTile() reads the tile's part of the final colour back into an
// ARGB32 image (first image row = top of the tile, u to the right and v upwards, transparent
// black where no splat was drawn). finish() releases every GL object on the job thread.

#include "ProcessingGL/GLWorker.h"
#include "OpenGL/FBOLayers.h"
#include "OpenGL/GLFramebuffer.h"
#include "Utils/VectorTypes.h"

#include <memory>

class QImage;

namespace Xol {

class GLCamera;
class PlaneFrame;
class PointData;
class ScreenSpaceRenderer;
class SplatRenderer;
class SplatRenderObject;

class OrthoPhotoRenderer : public RenderWorkerBase
{
    Q_OBJECT
public:
    // Moves to the context's thread; nothing is built until initialize().
    explicit OrthoPhotoRenderer(std::shared_ptr<OffscreenContext> context);
    // Releases what finish() has not released yet (with the context current).
    ~OrthoPhotoRenderer() override;

    // Makes the context current and builds the GPU state for tiles of tileDimension pixels of
    // pixelSize metres; splats get the radius splatRadius (metres). False when the context
    // cannot be made current, the shader folder is missing or the values are unusable (not
    // positive, or a splat radius above 64 pixels); the renderer then draws nothing.
    bool initialize(double pixelSize, int tileDimension, double splatRadius);
    bool isInitialized() const { return m_initialized; }
    // Uploads the points (every point drawn: no level of detail, no culling); the camera's
    // near and far planes become -/+ 5 times the diagonal of their bounding box (at least a
    // metre). The cloud gets a space partition when it has none (its points are reordered
    // then). An empty cloud leaves nothing to draw.
    void uploadPoints(PointData& points);
    // Draws the tile between the plane corners lower and upper (plane coordinates of the
    // frame) into image (tile dimension squared, ARGB32). An image of that size left
    // transparent when the renderer is not initialised.
    void renderTile(const Vec2f& lower, const Vec2f& upper, const PlaneFrame& frame, QImage& image);
    // Releases the splat data, the renderers, the layers and the framebuffers and releases
    // the context. Nothing is drawn afterwards until initialize() runs again.
    void finish() override;

    const std::shared_ptr<GLCamera>& camera() const { return m_camera; }

private:
    void releaseGpuState();

    std::shared_ptr<GLCamera> m_camera;
    FBO m_deferredFbo;
    FBO m_finalFbo;
    FBOLayers m_deferredLayers;
    FBOLayers m_finalLayers;
    int m_depthLayer = -1;
    int m_colorLayer1 = -1;
    int m_colorLayer0 = -1;
    int m_finalColorLayer = -1;
    std::shared_ptr<SplatRenderObject> m_splatObject;
    std::shared_ptr<SplatRenderer> m_splatRenderer;
    std::shared_ptr<ScreenSpaceRenderer> m_screenSpaceRenderer;
    int m_tileDimension = 0;
    int m_guardBand = 0;  // pixels drawn around the tile on every side
    bool m_initialized = false;
};

}  // namespace Xol
