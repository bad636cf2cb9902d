#pragma once
// The ortho-photo job (Worker::computeOrthoPhoto) and its grey colouring of intensities.

#include <cstddef>

namespace Xol {

class PointData;

// The exposure search of the grey colouring sees at most this many intensity samples.
inline constexpr std::size_t kOrthoPhotoExposureSamples = 1000000;

// Colours every point grey from its 8-bit intensity: a ReinhardJodie grading whose exposure
// bias is searched over 0 to 10 in steps of 0.2 (from at most kOrthoPhotoExposureSamples
// intensities, drawn at random from larger clouds) grades (i, i, i) for i = intensity / 255,
// and the Rec. 709 luminance of the result, clamped to 0..1, becomes the grey value. Points
// become white when the cloud has no intensities or no points or the search fails. Adds
// "RGB8" when missing. Returns whether the grading was found.
bool ortho_photo_grey_from_intensities(PointData& points);

}  // namespace Xol
