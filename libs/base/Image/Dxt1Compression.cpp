/*
 * Cuts an image into 4 x 4 blocks and has squish encode each one as 8 bytes of DXT1. The pixels of
 * a block are gathered as RGBA, passed through a linear-to-sRGB table on request, and the result
 * goes to the block's own offset in the output.
 */
#include "Image/Dxt1Compression.h"

#include "Utils/ColorConversion.h"

#include <squish.h>

#include <array>
#include <cstring>

namespace Xol {

namespace {

const std::array<std::uint8_t, 256>& linear_to_srgb_table()
{
    // Built on the first call and shared by later ones, so the conversion costs one lookup per
    // byte.
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = ColorDetail::to_byte(linear_to_srgb(float(i / 255.0)));
        return t;
    }();
    return table;
}

}  // namespace

bool compressImage(const std::uint8_t* pixels, int width, int height, std::vector<std::uint8_t>& out,
                   int& padded_width, int& padded_height, bool to_srgb, int channels)
{
    // Rounds up to a multiple of 4: 5 becomes 8, while 8 stays 8. A side of 0 or less gives 0,
    // hence no blocks and an empty `out`.
    padded_width = width > 0 ? (width + 3) / 4 * 4 : 0;
    padded_height = height > 0 ? (height + 3) / 4 * 4 : 0;
    if (channels < 3)
        return false;
    const std::size_t blocks_x = std::size_t(padded_width) / 4, blocks_y = std::size_t(padded_height) / 4;
    out.assign(blocks_x * blocks_y * 8, 0);
    if (channels > 4)
        return true;

    const auto& srgb = linear_to_srgb_table();
    // Range fit: a small loss in quality against cluster fit for a large gain in speed.
    const int flags = squish::kDxt1 | squish::kColourRangeFit;
    std::uint8_t rgba[16 * 4];
    for (std::size_t by = 0; by < blocks_y; ++by) {
        for (std::size_t bx = 0; bx < blocks_x; ++bx) {
            for (int j = 0; j < 4; ++j) {
                for (int i = 0; i < 4; ++i) {
                    std::uint8_t* p = rgba + 4 * (4 * j + i);
                    const std::size_t x = 4 * bx + i, y = 4 * by + j;
                    if (x >= std::size_t(width) || y >= std::size_t(height)) {
                        // Padding is black; with an alpha channel it is zero as well.
                        p[0] = p[1] = p[2] = 0;
                        p[3] = channels == 4 ? 0 : 255;
                        continue;
                    }
                    const std::uint8_t* s = pixels + (y * std::size_t(width) + x) * std::size_t(channels);
                    for (int c = 0; c < 3; ++c)
                        p[c] = to_srgb ? srgb[s[c]] : s[c];
                    // Alpha bypasses the sRGB table, which applies to colour only.
                    p[3] = channels == 4 ? s[3] : 255;
                }
            }
            // With 5 blocks per row, block 1 of block row 2 starts at byte (2 * 5 + 1) * 8 = 88.
            squish::Compress(rgba, out.data() + (by * blocks_x + bx) * 8, flags);
        }
    }
    return true;
}

}  // namespace Xol
