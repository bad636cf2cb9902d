#pragma once
// Cube-map panoramas resampled from calibrated photographs with the scan's own point cloud
// as geometry, on the GPU of a job thread:
//   1. the scan's points become a splat cloud (upload_range_data);
//   2. the cloud is rendered from every source image's camera for that image's depth;
//   3. it is rendered into each of the six cube sides for the panorama's depth, whose gaps
//      between splats are closed by a morphological fill;
//   4. the source images are blended into each side with a parallax test against their
//      depths (ImageParalaxBlender, on the processor);
//   5. pixels with depth but no image colour are inpainted with depth-aware weights.
// The stitcher is made once per job and reused for every scan (upload, resample, clear); it
// lives and dies on the job thread with the job's context current.
//
// Depth arrays are linear eye distances in OpenGL row order (row 0 at the bottom: image row
// y is array row height - 1 - y).

#include "Geometry/Matrix4x4.h"
#include "Image/ImageDataBase.h"
#include "Image/PanoramaStitcher.h"
#include "OpenGL/ObjectManager.h"
#include "ProcessingGL/SplatDepthRaster.h"
#include "SurfaceReconstruction/ProcessingParameters.h"

#include <QString>

#include <array>

#include <memory>
#include <vector>

namespace Xol {

class BinaryStencil;
class ColorImage;
class GLCamera;
class ImageParalaxBlender;
class OcclusionRenderer;
class PanoramaImage;
class PointData;
class SplatRenderObject;
class SplatRenderer;

class PanoramaStitcherGL
{
public:
    // Empty pointers; visibility defaults for spacing 0.01.
    PanoramaStitcherGL();
    ~PanoramaStitcherGL();
    PanoramaStitcherGL(const PanoramaStitcherGL&) = delete;
    PanoramaStitcherGL& operator=(const PanoramaStitcherGL&) = delete;

    // Camera (near 0.01), splat renderer and collection, occlusion renderer and blender.
    // False when the shader folder is missing (no blender then). Their programs are left to
    // loadPrograms.
    bool initialize();
    // Compiles the occlusion renderer's and the blender's programs and builds their
    // framebuffers, once; the passes below that draw on the GPU call it themselves. The
    // resampling (resample_to_panorama) draws nothing and needs none of them. False when the
    // occlusion renderer's shaders cannot be loaded.
    bool loadPrograms();
    // Makes the cloud's points and normals the current splat cloud ("splat_cloud"); the
    // camera's far plane becomes 5 x the diagonal of its box.
    bool uploadCloud(const PointData& cloud);
    // Renders the current cloud through the image's camera and reads the view's linear depth,
    // the splats' nearest surface (and bit 1 of `stencil` where nearer than far). With a dump
    // path the depth, the blended splat colours and the stencil are also saved as images
    // beside it.
    bool renderSourceView(const PanoramaStitcher::SingleImage& image, std::vector<float>& depth, double radiusScaling,
                          const QString& dumpPath = QString(), BinaryStencil* stencil = nullptr);
    // The depth alone of the image's whole view rendered at width x height pixels (the
    // splats' nearest surface), as renderSourceView gives it at the image's own size.
    bool renderSourceDepth(const PanoramaStitcher::SingleImage& image, std::vector<float>& depth, double radiusScaling,
                           int width, int height, BinaryStencil* stencil = nullptr);
    // Empties the splat collection and drops the current cloud.
    void clear();
    // The current cloud's depth through the camera at width x height pixels (the camera's
    // viewport is not consulted), rasterised on the processor as the depth-only splat program
    // draws it: the nearest disc's linear distance per pixel, far where none is seen.
    void rasterizeDepth(std::vector<float>& depth, int width, int height);
    // One view of rasterizeDepths: the camera of a cameraWidth x cameraHeight image (as
    // setCamera takes it) rasterised at width x height pixels into `depth`.
    struct DepthView
    {
        PinholeIntrinsics k;
        PinholePose e;
        int cameraWidth = 0, cameraHeight = 0;
        int width = 0, height = 0;
        std::vector<float>* depth = nullptr;
    };
    // rasterizeDepth for every view, the views side by side on the threads, each on one: the
    // same values as one view after the other, without the threads waiting for each other
    // inside a view. Leaves the camera at the last view's.
    void rasterizeDepths(const std::vector<DepthView>& views);

    // Camera of a view of width x height from pinhole values (row by row, computer-vision
    // axes): projection from K with the camera's near and far planes, pose F [E; 0 0 0 1]
    // with F = diag(1, -1, -1, 1).
    void setCamera(const PinholeIntrinsics& k, const PinholePose& e, int width, int height);

    std::shared_ptr<GLCamera> mp_camera;
    std::shared_ptr<SplatRenderObject> mp_cloud;
    std::shared_ptr<ObjectManagerT<SplatRenderObject>> mp_splatObjects;
    std::shared_ptr<SplatRenderer> mp_splatRenderer;
    std::shared_ptr<OcclusionRenderer> mp_occlusionRenderer;
    std::shared_ptr<ImageParalaxBlender> mp_blender;
    VisibilityParameters m_visibility;
    // The current cloud's points for the depth of its views, rasterised on the processor.
    SplatDepthCloud m_depthCloud;
    // Depth arrays of the six sides, kept for the next scan (the sources' depths stay with
    // the blender).
    std::array<std::vector<float>, 6> m_sideDepths;

private:
    // Sets the cloud's drawing values in m_depthCloud; its model matrix.
    Matrix4x4 depthCloudModel();

    bool m_programsLoaded = false;
};

// The OpenGL frustum of a pinhole camera for a width x height image (pixel centres at
// integer positions): left -(cx + 0.5) n / fx, right (w - cx - 0.5) n / fx, bottom
// -(h - cy - 0.5) n / fy, top (cy + 0.5) n / fy.
Matrix4x4 glProjectionFromIntrinsics(const PinholeIntrinsics& k, int width, int height, double nearPlane,
                                     double farPlane);
// F [E; 0 0 0 1]: the world-to-camera matrix of the OpenGL camera (looking along -z, y up).
Matrix4x4 glViewFromPose(const PinholePose& e);

// The scan's points as a cloud of positions and radial normals, uploaded into the stitcher.
// Points with a filter bit in `filterMask` are placed 200 away along their ray (spherical
// scans) or dropped (Cartesian scans); points within 0.1 of the origin are dropped.
bool upload_range_data(const PointData& scan, const std::shared_ptr<PanoramaStitcherGL>& stitcher,
                       unsigned char filterMask);

// Fills colour (32 bits per sample, linear), mask stencil (bits 32 and 128) and valid-depth
// stencil (bit 1) of the six sides from the images and the current cloud.
bool resample_to_panorama(PanoramaStitcherGL& stitcher, const PanoramaStitcher::ImageList& images,
                          double radiusScaling, PanoramaImage& panorama);

// Closes gaps of one side's depth (changed in place): far pixels (above far - 1e-5) within
// 1.5 x iterations of a surface take the nearer surrounding depth through `iterations`
// erosion passes, `iterations` dilation passes give larger far regions back to far, and three
// smoothing passes even out the filled pixels.
void morphologicalFill(std::vector<float>& depth, float farValue, int width, int height, float threshold,
                       int iterations);

// Inpaints the pixels of a side whose mask has bit 128, with couplings 1 / (|depth step| + 1)
// between neighbours; `depth` is the side's depth (OpenGL row order). False when nothing was
// inpainted.
bool inpaintPanoramaSide(ColorImage& color, const BinaryStencil& mask, const std::vector<float>& depth);

}  // namespace Xol
