#pragma once
// The DXT1 (BC1) encoder step shared by the panorama GPU data and the ortho-photo tiles.

#include <cstdint>
#include <vector>

namespace Xol {

// Encodes `width` x `height` pixels of `channels` bytes each (row by row) as DXT1 blocks into
// `out`: the image is padded with zero bytes to multiples of 4 (reported in padded_width and
// padded_height), 8 bytes per 4 x 4 block, blocks left to right, block rows in buffer order.
// `to_srgb` converts the first three bytes of every pixel from linear to sRGB first. Three
// channels give opaque blocks; four give one-bit alpha (transparent below 128); more channels
// leave `out` zero. False, with `out` untouched, for fewer than three channels.
bool compressImage(const std::uint8_t* pixels, int width, int height, std::vector<std::uint8_t>& out,
                   int& padded_width, int& padded_height, bool to_srgb, int channels);

}  // namespace Xol
