/*
 * Moves depth values between a file and `depth_image`, reversing the row order with the same
 * mapping in both directions, so a saved layer loads back in its original orientation. Both
 * methods work with the projection's `width` and `height` and refuse data that do not match them.
 * Loading fills a local vector first, and `depth_image` changes only after the checks have passed.
 */
#include "Image/DepthData.h"

#include "File/FileTools.h"
#include "Utils/LogStream.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <iostream>

namespace Xol {

bool DepthData::load(const QString& path)
{
    // No layer has more than 2^30 pixels; a larger file is refused before it is read.
    if (QFileInfo(path).size() > 8 + 4 * (std::int64_t(1) << 30)) {
        LOG_WARNING("Depth file too large: {}", path.toStdString());
        return false;
    }
    std::vector<float> values;
    std::int32_t file_width = 0, file_height = 0;
    if (!read_buffer(path, values, file_width, file_height))
        return false;
    // Negative sides are tested first because the cast to size_t would turn them into huge
    // numbers.
    if (width < 0 || height < 0 || values.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        LOG_WARNING("Buffer size mismatch. Did you forget to call set_projection? {} x {} vs {}",
                    width, height, values.size());
        return false;
    }
    depth_image.resize(width, height);
    std::vector<float>& pixels = depth_image.data();
    const size_t w = static_cast<size_t>(width);
    // With a height of 3, image rows 0, 1 and 2 come from file rows 2, 1 and 0.
    for (size_t r = 0; r < static_cast<size_t>(height); ++r)
        std::copy_n(values.begin() + static_cast<std::ptrdiff_t>((height - 1 - r) * w), w,
                    pixels.begin() + static_cast<std::ptrdiff_t>(r * w));
    return true;
}

bool DepthData::save(const QString& path) const
{
    // Equal sizes guarantee that the row copies below stay inside both vectors.
    if (depth_image.width() != width || depth_image.height() != height) {
        LOG_DEBUG_STREAM("write_buffer: size mismatch: " << width << " x " << height << " = "
                  << std::int64_t(width) * height << " vs "
                  << std::int64_t(depth_image.width()) * depth_image.height() << std::endl);
        return false;
    }
    const std::vector<float>& pixels = depth_image.data();
    std::vector<float> values(pixels.size());
    const size_t w = static_cast<size_t>(width);
    for (size_t r = 0; r < static_cast<size_t>(height); ++r)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(r * w), w,
                    values.begin() + static_cast<std::ptrdiff_t>((height - 1 - r) * w));
    return write_buffer(values, width, height, path);
}

}  // namespace Xol
