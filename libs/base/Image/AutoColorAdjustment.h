#pragma once
// Automatic white balance of linear RGB colours.

#include "Image/WhiteBalance.h"
#include "Utils/VectorTypes.h"

#include <cstddef>
#include <vector>

namespace Xol {

// Iterative robust grey-world estimate in YUV: sets `white_balance` to CAT02 in linear sRGB
// and fills its gains from the colours (at most `max_samples` of them, chosen at random when
// there are more). False only for an empty list (the white balance is reset then).
bool auto_white_balance_robust(const std::vector<Vec3f>& colors, WhiteBalance& white_balance, bool verbose,
                               std::size_t max_samples);

}  // namespace Xol
