#pragma once
// The depth layer of a panorama side: one depth value per pixel of a calibrated pinhole image.
//
// Depth file: i32 width and i32 height, big-endian, then width x height little-endian float32
// values, rows from the bottom row of the image up (value (height - 1 - row) * width + col is
// pixel (col, row)).

#include "Image/Image.h"
#include "Image/ImageDataBase.h"

class QString;

namespace Xol {

class DepthData : public ImageDataBase
{
public:
    ~DepthData() override = default;

    // Reads a depth file into `depth_image`, which becomes width x height of the projection
    // (set beforehand). A file that cannot be read, is truncated or holds another number of
    // values gives false and leaves `depth_image` as it was; a wrong count is reported as
    // "Buffer size mismatch. Did you forget to call set_projection? W x H vs N".
    bool load(const QString& path);
    // Writes `depth_image` (of the projection's size) as a depth file, replacing an existing
    // file only when complete.
    bool save(const QString& path) const;

    Image depth_image;
};

}  // namespace Xol
