#pragma once
// Stitching calibrated photographs taken from one place into the six cube sides of a
// panorama, on the processor. Every panorama pixel takes its colour from the one photograph
// whose optical axis is closest to the pixel's viewing direction (the earlier photograph on
// ties); there is no blending.

#include "Image/ColorImage.h"
#include "Image/ImageDataBase.h"

#include <memory>
#include <vector>

namespace Xol {

class PanoramaImage;

class PanoramaStitcher
{
public:
    // One calibrated photograph: its projection (base class) and its pixels.
    class SingleImage : public ImageDataBase
    {
    public:
        ColorImage image{8, 0};
        std::int32_t id = -1;
        double weight = 0.0;
    };
    using ImageList = std::vector<std::shared_ptr<SingleImage>>;

    // Keeps both (not owned); the panorama's tile size must be set before.
    PanoramaStitcher(const ImageList& images, PanoramaImage& panorama);
    PanoramaStitcher(const PanoramaStitcher&) = delete;
    PanoramaStitcher& operator=(const PanoramaStitcher&) = delete;

    // Fills the colour layer and the stencil (bit 1 where coloured) of all six tiles. Mode 1
    // samples bicubically, any other mode bilinearly. False, with nothing changed, for an
    // empty list, photographs in different colour spaces or a panorama without its tiles.
    bool resample_to_panorama(int mode);

private:
    const ImageList* m_images;
    PanoramaImage* m_panorama;
};

}  // namespace Xol
