#pragma once
// Colours a target view from calibrated source images. For every target pixel the surface
// point comes from a target depth texture (linear depth, see OcclusionRenderer); the program
// "image_paralax_blend" (shader folder "Texturizer") projects it into each source image,
// drops it where the source's own depth shows something nearer (parallax) or where it falls
// outside the image or within its border, and adds the source colour with a weight that
// fades over the blend margin. Additive blending into a float framebuffer accumulates
// (colour * weight, weight); the read-back divides.
//
// Per target view: set the target depth texture, blend(), getResult(). Sources are added once
// per resampling (uploadImageTexture) and cleared at its start. Runs on the thread whose
// context is current.
//
// The same blend also runs on the processor (addProcessorSource, blendOnProcessor): it reads
// the photographs in their own 8 or 32 bits per sample and the depths from memory and visits
// only the target pixels with a surface, with no texture uploads and no float framebuffer.

#include "Geometry/Matrix4x4.h"
#include "Geometry/ViewState.h"
#include "Image/ImageDataBase.h"
#include "OpenGL/FBOLayers.h"
#include "OpenGL/GLFramebuffer.h"
#include "OpenGL/GLTexture.h"
#include "OpenGL/ScreenSpaceRenderer.h"

#include <array>
#include <memory>
#include <vector>

namespace Xol {

class BinaryStencil;
class ColorImage;
class GLCamera;
namespace GLSL {
class Program;
}

class ImageParalaxBlender
{
public:
    struct SourceImage
    {
        int width = 0;
        int height = 0;
        std::shared_ptr<Texture2D> colorTexture;    // unit 1
        std::shared_ptr<Texture2D> depthTexture;    // unit 3
        std::shared_ptr<Texture> stencilTexture;    // optional source mask
        GLMatrix4f modelView;                       // world to source camera (x right, y down, z forward)
        GLMatrix4f modelViewProjection;             // world to (u w, v w, w), v from the top row
        Matrix4x4 worldToImage;                     // the same in double precision
    };

    // A source of the blend on the processor. The image is not owned: it has to live until the
    // sources are cleared.
    struct ProcessorSource
    {
        const ColorImage* image = nullptr;   // 8 or 32 bits per sample
        std::vector<float> depth;            // depthWidth x depthHeight, OpenGL row order
        int depthWidth = 0;
        int depthHeight = 0;
        int width = 0;
        int height = 0;
        Matrix4x4 worldToImage;                 // world to (u w, v w, w)
        std::array<float, 12> imageRows{};      // its rows in single precision
        std::array<float, 4> worldToDepth{};    // the row of world to the source camera's z
    };

    // The textures of the sources of the last resampling, kept for the next one: a source of
    // the same size is written into them instead of into new storage.
    struct SpareTextures
    {
        int width = 0;
        int height = 0;
        int depthWidth = 0;
        int depthHeight = 0;
        std::shared_ptr<Texture2D> color;
        std::shared_ptr<Texture2D> depth;
    };

    ImageParalaxBlender() = default;
    ImageParalaxBlender(const ImageParalaxBlender&) = delete;
    ImageParalaxBlender& operator=(const ImageParalaxBlender&) = delete;

    // Loads the program and builds the framebuffer and quad; false without shader folder.
    bool Initialize();
    void CreateFramebuffers();
    // Removes every source; their textures stay as spares for the next sources of their size
    // (those of earlier clears that no source took are released).
    void clearSourceImages();
    // Adds a source of the blend on the processor, like uploadImageTexture (false, with a
    // message, for an image of other than 8 or 32 bits per sample or a depth that does not
    // fit its size). `image` must outlive the sources; the source keeps `depth` (moved in).
    bool addProcessorSource(const ColorImage& image, std::vector<float> depth, int depthWidth, int depthHeight,
                            const PinholeIntrinsics& k, const PinholePose& e, int width, int height);
    // The storage of a cleared processor source's depth (empty when there is none), for the
    // depth of the next source to be written into.
    std::vector<float> spareDepth();
    std::size_t processorSourceCount() const { return m_processorSources.size(); }
    // The blend of the processor sources into the camera's view with `depth` as target depth
    // (eye distances, OpenGL row order, the far plane for none), with the result that blend()
    // and getResult() give for the same sources and depth (up to rounding).
    void blendOnProcessor(const GLCamera& camera, const std::vector<float>& depth, ColorImage& color,
                          BinaryStencil& mask, const BinaryStencil& validDepth) const;
    // The radius of the splats that gave the target and source depths per unit of eye distance
    // (0, the default: no splats). A surface the splats sample is uncertain by about a disc
    // radius along a ray, so the parallax test takes a depth difference up to that share of the
    // distance (and never less than 2 %) for the same surface.
    void setSplatRadiusScaling(float scaling) { m_splatRadiusScaling = scaling; }
    float paralaxRelativeTolerance() const;
    // Releases the spare textures.
    void releaseSpareTextures() { m_spares.clear(); }
    std::size_t spareTextureCount() const { return m_spares.size(); }
    // Renders every source into the blend framebuffer for the camera's view.
    void blend(GLCamera& camera);
    // Colour = accumulated colour / weight (black where none). Mask bits: 32 where the pixel
    // has no valid depth (bit 1 of validDepth) or no source covers it, 128 in addition where
    // it has valid depth but no source covers it.
    void getResult(ColorImage& color, BinaryStencil& mask, const BinaryStencil& validDepth);
    // Limits the next blend to the part of the view each source can reach: `depth` is the
    // target depth of the view (width x height eye distances, OpenGL row order, far = nothing)
    // that the camera's next blend reads. A block of pixels whose surface points all project
    // outside a source's image (or its border) cannot take colour from it, so the source's pass
    // only covers the rectangle of the other blocks (none when there are none). Used by one
    // blend only.
    void limitToTargetDepth(const std::vector<float>& depth, int width, int height, const GLCamera& camera);
    // The rectangles (x, y, width, height) of the sources for the next blend; empty when the
    // blend covers the whole view for every source.
    const std::vector<std::array<int, 4>>& regions() const { return m_regions; }

    Texture* mp_targetDepth = nullptr;   // not owned

    const std::vector<SourceImage>& sources() const { return m_sources; }
    std::vector<SourceImage>& sources() { return m_sources; }
    int border() const { return m_border; }
    int blendMargin() const { return m_blendMargin; }
    bool isInitialized() const { return m_initialized; }
    FBOLayers& layers() { return m_layers; }
    const std::shared_ptr<GLSL::Program>& program() const { return mp_program; }

    // The four shader values of a source's border and blend margin: "Bordertx", "Borderty",
    // "BlendMarginx", "BlendMarginy".
    std::array<float, 4> borderUniforms(const SourceImage& source) const;

private:
    friend bool uploadImageTexture(ImageParalaxBlender&, const ColorImage&, const std::vector<float>&, int, int,
                                   const PinholeIntrinsics&, const PinholePose&, int, int,
                                   const std::shared_ptr<Texture>&);

    ScreenQuad m_quad;
    FBO m_fbo;
    FBOLayers m_layers;
    int m_colorLayer = -1;
    std::shared_ptr<GLSL::Program> mp_program;
    ViewState m_renderCamera;
    std::vector<SourceImage> m_sources;
    std::vector<SpareTextures> m_spares;
    std::vector<ProcessorSource> m_processorSources;
    std::vector<std::vector<float>> m_spareDepths;   // storage of cleared processor sources
    std::vector<std::array<int, 4>> m_regions;   // per source: x, y, width, height of its pass
    std::vector<float> m_readColors;             // read-back buffers kept between blends
    int m_border = 3;
    int m_blendMargin = 100;
    float m_splatRadiusScaling = 0.0f;
    bool m_initialized = false;
};

// The two matrices of a source from its K and pose [R | t] (both row by row, computer-vision
// axes) and its size: [E; 0 0 0 1] and [S K E; 0 0 0 1] with S = [1/w 0 0.5/w; 0 1/h 0.5/h; 0 0 1].
void paralaxSourceMatrices(const PinholeIntrinsics& k, const PinholePose& e, int width, int height,
                           GLMatrix4f& modelView, GLMatrix4f& modelViewProjection);
// World to (u w, v w, w) of a source image: texture coordinates with v from the top row.
Matrix4x4 paralaxSourceProjection(const PinholeIntrinsics& k, const PinholePose& e, int width, int height);

// Adds one source: its colour (32 bits per sample, else "Wrong bps." on standard error and
// false), its linear depths (width x height, OpenGL row order), K, pose and an optional
// stencil texture.
bool uploadImageTexture(ImageParalaxBlender& blender, const ColorImage& image, const std::vector<float>& depth,
                        const PinholeIntrinsics& k, const PinholePose& e, int width, int height,
                        const std::shared_ptr<Texture>& stencil = {});
// The same with a depth of depthWidth x depthHeight values over the image's whole view (the
// parallax test samples it at the same texture coordinates as the colour).
bool uploadImageTexture(ImageParalaxBlender& blender, const ColorImage& image, const std::vector<float>& depth,
                        int depthWidth, int depthHeight, const PinholeIntrinsics& k, const PinholePose& e, int width,
                        int height, const std::shared_ptr<Texture>& stencil = {});

}  // namespace Xol
