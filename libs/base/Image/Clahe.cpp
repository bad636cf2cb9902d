#include "Image/Clahe.h"

#include "Image/ColorImage.h"
#include "Utils/ColorConversion.h"
#include "Utils/Logger.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <new>

namespace Xol {

namespace {

constexpr unsigned kMaxRegions = 16;
constexpr unsigned kGreyLevels = 4096;

using Histogram32 = std::uint32_t;

// Cuts every bin at the clip count and spreads the excess over the bins below it: first an
// equal share for all, then single counts in strides until nothing is left or every bin is full.
void clip_histogram(Histogram32* histogram, unsigned bins, std::uint64_t clip)
{
    std::uint64_t excess = 0;
    for (unsigned i = 0; i < bins; ++i)
        if (histogram[i] > clip)
            excess += histogram[i] - clip;
    const std::uint64_t increment = excess / bins;
    const std::uint64_t upper = clip - std::min(clip, increment);
    for (unsigned i = 0; i < bins; ++i) {
        if (histogram[i] > clip) {
            histogram[i] = static_cast<Histogram32>(clip);
        } else if (histogram[i] > upper) {
            excess -= clip - histogram[i];
            histogram[i] = static_cast<Histogram32>(clip);
        } else {
            excess -= increment;
            histogram[i] += static_cast<Histogram32>(increment);
        }
    }
    while (excess > 0) {
        const std::uint64_t before = excess;
        for (unsigned start = 0; start < bins && excess > 0; ++start) {
            const unsigned step = static_cast<unsigned>(std::max<std::uint64_t>(1, bins / excess));
            for (unsigned i = start; i < bins && excess > 0; i += step)
                if (histogram[i] < clip) {
                    ++histogram[i];
                    --excess;
                }
        }
        // Every bin is at the clip count (possible for limits below 1): the rest is dropped.
        if (excess == before)
            break;
    }
}

// The cumulative histogram scaled onto [min, max].
void map_histogram(Histogram32* histogram, unsigned bins, unsigned min, unsigned max, std::uint64_t pixels)
{
    const float scale = static_cast<float>(max - min) / static_cast<float>(pixels);
    std::uint64_t sum = 0;
    for (unsigned i = 0; i < bins; ++i) {
        sum += histogram[i];
        histogram[i] = static_cast<Histogram32>(std::min<float>(static_cast<float>(min) + sum * scale, max));
    }
}

// One run of pixels between region centres along one axis: its length and the regions on
// its low and high side.
struct Block
{
    unsigned size, low, high;
};

// Block b of 0..regions; the first takes half a region, the last whatever is left.
Block block(unsigned b, unsigned regions, unsigned region_size, unsigned left)
{
    if (b == 0)
        return {region_size / 2, 0, 0};
    if (b == regions)
        return {left, regions - 1, regions - 1};
    return {region_size, b - 1, b};
}

// Bilinear blend of four region mappings over a block of the image starting at `p`.
void interpolate(std::uint16_t* p, unsigned width, const Histogram32* lu, const Histogram32* ru, const Histogram32* lb,
                 const Histogram32* rb, unsigned size_x, unsigned size_y, const std::uint8_t* lut)
{
    const std::uint64_t area = static_cast<std::uint64_t>(size_x) * size_y;
    for (unsigned y = 0; y < size_y; ++y, p += width - size_x) {
        const std::uint64_t yc = y, yi = size_y - y;
        for (unsigned x = 0; x < size_x; ++x, ++p) {
            const std::uint64_t xc = x, xi = size_x - x;
            const unsigned g = lut[*p];
            *p = static_cast<std::uint16_t>((yi * (xi * lu[g] + xc * ru[g]) + yc * (xi * lb[g] + xc * rb[g])) / area);
        }
    }
}

}  // namespace

int clahe_equalize(std::vector<std::uint16_t>& image, unsigned width, unsigned height, std::uint16_t min,
                   std::uint16_t max, unsigned regions_x, unsigned regions_y, unsigned bins, float clip_limit)
{
    if (regions_x > kMaxRegions)
        return -1;
    if (regions_y > kMaxRegions)
        return -2;
    if (regions_x == 0 || width % regions_x)
        return -3;
    if (regions_y == 0 || height % regions_y)
        return -4;
    if (max >= kGreyLevels)
        return -5;
    if (min >= max)
        return -6;
    if (regions_x < 2 || regions_y < 2)
        return -7;
    if (clip_limit == 1.0f)
        return 0;
    if (bins == 0)
        bins = 128;
    std::vector<Histogram32> maps;
    try {
        maps.assign(static_cast<size_t>(regions_x) * regions_y * bins, 0);
    } catch (const std::bad_alloc&) {
        return -8;
    }
    const unsigned size_x = width / regions_x, size_y = height / regions_y;
    const std::uint64_t pixels = static_cast<std::uint64_t>(size_x) * size_y;
    std::uint64_t clip = 1u << 14;
    if (clip_limit > 0.0f)
        clip = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(clip_limit * static_cast<float>(pixels) / bins));

    // Grey value to bin.
    std::uint8_t lut[kGreyLevels] = {};
    const unsigned bin_size = 1 + (max - min) / bins;
    for (unsigned g = min; g <= max; ++g)
        lut[g] = static_cast<std::uint8_t>(std::min(bins - 1, (g - min) / bin_size));

    for (unsigned ry = 0; ry < regions_y; ++ry)
        for (unsigned rx = 0; rx < regions_x; ++rx) {
            Histogram32* h = &maps[static_cast<size_t>(bins) * (ry * regions_x + rx)];
            for (unsigned y = 0; y < size_y; ++y) {
                const std::uint16_t* row = &image[static_cast<size_t>(ry * size_y + y) * width + rx * size_x];
                for (unsigned x = 0; x < size_x; ++x)
                    ++h[lut[std::min<unsigned>(row[x], kGreyLevels - 1)]];
            }
            clip_histogram(h, bins, clip);
            map_histogram(h, bins, min, max, pixels);
        }

    // Blocks between region centres; the border blocks take half a region (the far ones the
    // rest, so odd region sizes leave no row or column unmapped).
    unsigned y0 = 0;
    for (unsigned by = 0; by <= regions_y; ++by) {
        const Block row = block(by, regions_y, size_y, height - y0);
        unsigned x0 = 0;
        for (unsigned bx = 0; bx <= regions_x; ++bx) {
            const Block column = block(bx, regions_x, size_x, width - x0);
            if (column.size > 0 && row.size > 0) {
                const auto map = [&](unsigned rx, unsigned ry) { return &maps[static_cast<size_t>(bins) * (ry * regions_x + rx)]; };
                interpolate(&image[static_cast<size_t>(y0) * width + x0], width, map(column.low, row.low),
                            map(column.high, row.low), map(column.low, row.high), map(column.high, row.high),
                            column.size, row.size, lut);
            }
            x0 += column.size;
        }
        y0 += row.size;
    }
    return 0;
}

bool ColorImage::clahe(float clip_limit)
{
    const unsigned w = static_cast<unsigned>(std::max(m_width, 0)), h = static_cast<unsigned>(std::max(m_height, 0));
    const unsigned pw = (w + 7) / 8 * 8, ph = (h + 7) / 8 * 8;
    std::vector<std::uint16_t> buffer;
    std::vector<float> lum;
    try {
        buffer.assign(static_cast<size_t>(pw) * ph, 0);
        lum.resize(static_cast<size_t>(w) * h);
    } catch (const std::bad_alloc&) {
        LOG_ERROR("Error computing Contrast Limited Adaptive Histogram Equalization: {}", -8);
        return false;
    }
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const float l = luminance(color_at(static_cast<int>(x), static_cast<int>(y)));
            lum[static_cast<size_t>(y) * w + x] = l;
            const float q = std::round(4095.0f * l);
            buffer[static_cast<size_t>(y) * pw + x] = static_cast<std::uint16_t>(q >= 4095.0f ? 4095.0f : (q > 0.0f ? q : 0.0f));
        }
    const int code = clahe_equalize(buffer, pw, ph, 0, 4095, 8, 8, 256, clip_limit);
    if (code != 0) {
        LOG_ERROR("Error computing Contrast Limited Adaptive Histogram Equalization: {}", code);
        return false;
    }
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const float l = lum[static_cast<size_t>(y) * w + x];
            // Black (and anything without a positive luminance) stays as it is.
            if (!(l > 0.0f))
                continue;
            const float scale = (buffer[static_cast<size_t>(y) * pw + x] / 4095.0f) / l;
            set_color(static_cast<int>(x), static_cast<int>(y), color_at(static_cast<int>(x), static_cast<int>(y)) * scale);
        }
    m_color_space = 0;
    return true;
}

}  // namespace Xol
