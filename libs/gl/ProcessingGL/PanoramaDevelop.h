#pragma once
// The finished cube-map panorama of a scan position: its calibrated images are loaded and
// resampled onto the scan's point cloud (developPanorama, on the job thread with its context
// current), then the high-dynamic-range result is graded into a displayable 8-bit panorama
// (stitchAndDevelop, no OpenGL) with optional automatic white balance, exposure and contrast.

#include "Image/PanoramaStitcher.h"
#include "Image/ColorGrading.h"
#include "ScanProject/ScanProjectAccessor.h"

#include <QString>

#include <memory>

namespace Xol {

class PanoramaImage;
class PanoramaStitcherGL;

class PanoramaDevelopOptions : public ColorGrading
{
public:
    // High dynamic range: automatic white balance and exposure, saturation 1.1; otherwise the
    // "Gamma" operator and no automatic step. Device codes 2 and 3 tune the HDR look; codes
    // other than 0 to 3 print "Unknown device. No specialized PanoramaDevelopOptions".
    PanoramaDevelopOptions(int device, bool highDynamicRange);

    bool m_autoWhiteBalance = false;
    bool m_autoContrast = false;
    bool m_autoExposure = false;
};

// Loads the scan position's calibrated images (ScanProjectAccessor::num_images of them) and
// resamples them into the panorama (sides of tileSize pixels, margin 0). False when the
// position has no images or none could be loaded.
bool developPanorama(const ScanProjectAccessor::Project& project, unsigned position, double radiusScaling,
                     PanoramaImage& panorama, const std::shared_ptr<PanoramaStitcherGL>& stitcher,
                     int tileSize = 2048);
// Image `index` of the position into slot `index` (left empty when its file cannot be loaded:
// "Unable to load file: " + name). Linear colour; 8-bit images are widened to 32 bits.
void loadPanoramaSourceImage(const ScanProjectAccessor::Project& project, unsigned position, unsigned index,
                             PanoramaStitcher::ImageList& imageSlots);
// Grades the panorama in place; `grading` receives the grading that was applied. The sides end
// as 8-bit sRGB. With a debug path, spherical pictures of the stages are written beside it.
bool stitchAndDevelop(PanoramaImage& panorama, ColorGrading& grading, const PanoramaDevelopOptions& options,
                      const QString& debugPath);
// Contrast-limited adaptive equalisation of the six sides (clip limit 1.6) on sides enlarged
// by 32 pixels of their neighbours, blended back over the seams. Needs 32-bit sides
// ("Expexting bps 32" on standard error otherwise).
bool autoContrastPanorama(PanoramaImage& panorama);

}  // namespace Xol
