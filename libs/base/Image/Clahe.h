#pragma once
// Contrast-limited adaptive histogram equalisation of a grey raster (Zuiderveld's form):
// the raster is cut into regions; each region's histogram is clipped, the excess spread over
// the bins, and its cumulative sum maps the grey range; every pixel is mapped by the bilinear
// blend of the mappings of the four regions around it.

#include <cstdint>
#include <vector>

namespace Xol {

// Equalises `image` (width x height, row by row) in place. Grey values lie in [min, max]
// (max at most 4095); regions_x x regions_y regions (2 to 16 each, dividing the size);
// `bins` histogram bins (0 means 128). The clip limit is relative to the mean bin count of a
// region: clip count = max(1, trunc(clip_limit * region pixels / bins)), 16384 for a limit of
// 0 or less; a limit of exactly 1 returns at once. 0 on success, otherwise
// -1 / -2 too many regions across / down, -3 / -4 size not a multiple of the regions,
// -5 max above 4095, -6 min not below max, -7 fewer than 2 regions, -8 no memory.
int clahe_equalize(std::vector<std::uint16_t>& image, unsigned width, unsigned height, std::uint16_t min,
                   std::uint16_t max, unsigned regions_x, unsigned regions_y, unsigned bins, float clip_limit);

}  // namespace Xol
