/*
 * Stores an RGB raster in one of three flat vectors, chosen by the bits per sample, and converts
 * it between depths, colour spaces and QImage. Resizing goes through one routine that grows the
 * current store and frees the others, so the size, the depth and the filled store agree. Depth
 * changes and imports build new pixel data in a store whose new pixels start out uninitialised,
 * and therefore must write each pixel. Lookups clamp their coordinates to the border, whereas the
 * set_color family rejects those outside. Conversions split the work over threads by pixel or row,
 * each iteration writing its own pixels.
 */
#include "Image/ColorImage.h"

#include "Utils/ColorConversion.h"
#include "Utils/LogStream.h"
#include "Utils/MemoryInfo.h"

#include <QImage>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <iostream>
#include <type_traits>

namespace Xol {

namespace {

// Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
template <typename T>
void release(std::vector<T>& v)
{
    std::vector<T>().swap(v);
}

// Resizes a store; the new pixels are zeroed (on all threads, so that large stores are
// first touched in parallel) or, for callers that write every pixel next, left as they are.
template <typename T>
void grow(std::vector<T>& v, size_t n, bool zero_new)
{
    // The old pixels are moved with memcpy, which is valid for trivially copyable types alone.
    static_assert(std::is_trivially_copyable_v<T>);
    const size_t old = v.size();
    if (n > v.capacity()) {
        // New storage of picture size: huge pages before anything touches it.
        std::vector<T> fresh;
        // reserve() allocates without touching the pages, so the advice still precedes the first
        // write; the resize to the old count then makes room for the copy.
        fresh.reserve(n);
        advise_huge_pages(fresh.data(), n * sizeof(T));
        fresh.resize(old);
        if (old > 0)
            std::memcpy(static_cast<void*>(fresh.data()), v.data(), old * sizeof(T));
        v.swap(fresh);
    }
    v.resize(n);  // the vector types leave their elements uninitialised
    // Pixels below the old size are kept. After a shrink, growing again within the capacity zeroes
    // the regained part too, because the count starts from the current size.
    if (!zero_new || n <= old)
        return;
    T* data = v.data();
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(n - old);
#pragma omp parallel for schedule(static) if (count > 65536)
    for (std::ptrdiff_t i = 0; i < count; ++i)
        data[old + static_cast<size_t>(i)] = T(0, 0, 0);
}

Vec3f convert(const Vec3f& c, bool linear)
{
    return linear ? srgb_to_linear(c) : linear_to_srgb(c);
}

// The transfer curve of every 8-bit (or 16-bit) sample value, quantised back to that depth:
// a colour-space change of an integer image is a lookup per channel instead of a power.
template <typename Sample>
std::vector<Sample> transfer_table(bool linear)
{
    // 256 levels for 8-bit samples and 65536 for 16-bit ones, so the table can be indexed by every
    // sample value without a range check.
    constexpr size_t levels = size_t(1) << (8 * sizeof(Sample));
    constexpr double top = double(levels - 1);
    std::vector<Sample> table(levels);
    for (size_t v = 0; v < levels; ++v) {
        const float x = float(double(v) / top);
        const float y = linear ? srgb_to_linear(x) : linear_to_srgb(x);
        // Adding 0.5 before the truncating cast rounds to the nearest level: y = 0.5 at 8 bits
        // gives 127.5 + 0.5 = 128. Because of this rounding, converting to linear and back need
        // not restore the original samples.
        table[v] = static_cast<Sample>(ColorDetail::clamp01(y) * top + 0.5);
    }
    return table;
}

// Both tables are built on the first call for a sample type and live until the program ends.
// Initialisation of function-local statics is thread-safe, so concurrent first calls are fine.
template <typename Sample>
const std::vector<Sample>& cached_transfer_table(bool linear)
{
    static const std::vector<Sample> to_linear = transfer_table<Sample>(true);
    static const std::vector<Sample> to_srgb = transfer_table<Sample>(false);
    return linear ? to_linear : to_srgb;
}

// The sample type is deduced from the pixel type, which selects the table of matching depth. The
// table is fetched before the parallel loop, so the threads just read it.
template <typename Pixel>
void apply_transfer_table(std::vector<Pixel>& pixels, bool linear)
{
    using Sample = std::remove_reference_t<decltype(pixels[0][0])>;
    const std::vector<Sample>& table = cached_transfer_table<Sample>(linear);
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(pixels.size());
#pragma omp parallel for schedule(static) if (n > 65536)
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        Pixel& p = pixels[static_cast<size_t>(i)];
        p = Pixel(table[p[0]], table[p[1]], table[p[2]]);
    }
}

}  // namespace

ColorImage::ColorImage(int bits_per_sample, int color_space)
    : m_bits_per_sample(bits_per_sample), m_color_space(color_space)
{
}

void ColorImage::resize(std::int32_t width, std::int32_t height) { resize_store(width, height, true); }

void ColorImage::resize_store(std::int32_t width, std::int32_t height, bool zero_new)
{
    // A negative size counts as 0. The product is taken in size_t because 50000 x 50000 would
    // already overflow a 32-bit int.
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    const size_t n = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    if (m_bits_per_sample == 32) {
        // The store is resized as a flat array without moving rows: when the width changes from 4
        // to 2, the pixel that was at (0, 1), flat index 4, is afterwards found at (0, 2).
        grow(m_data32, n, zero_new);
        release(m_data16);
        release(m_data8);
    } else if (m_bits_per_sample == 16) {
        grow(m_data16, n, zero_new);
        release(m_data32);
        release(m_data8);
    } else {
        grow(m_data8, n, zero_new);
        release(m_data32);
        release(m_data16);
    }
}

// Fills a second image and moves it over this one at the end, so the source stays readable
// throughout. The colour-space tag is carried over and the samples are not converted between
// colour spaces.
void ColorImage::set_bits_per_sample(int bits)
{
    if (bits == m_bits_per_sample)
        return;
    if (bits != 8 && bits != 16 && bits != 32) {
        LOG_WARNING("unsupported bps: {}", bits);
        return;
    }
    ColorImage converted(bits, m_color_space);
    // The new pixels start uninitialised; each of the three paths below writes all of them.
    converted.resize_store(m_width, m_height, false);
    if (m_bits_per_sample == 8 && bits == 32) {
        // c / 255 per channel, from a table of the 256 values.
        float values[256];
        for (int v = 0; v < 256; ++v)
            values[v] = float(v / 255.0);
        const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(m_data8.size());
#pragma omp parallel for schedule(static)
        for (std::ptrdiff_t i = 0; i < n; ++i) {
            const Vec3uc& c = m_data8[static_cast<size_t>(i)];
            converted.m_data32[static_cast<size_t>(i)] = Vec3f(values[c[0]], values[c[1]], values[c[2]]);
        }
        *this = std::move(converted);
        return;
    }
    if (m_bits_per_sample == 32 && bits == 8) {
        const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(m_data32.size());
#pragma omp parallel for schedule(static)
        for (std::ptrdiff_t i = 0; i < n; ++i)
            converted.m_data8[static_cast<size_t>(i)] = float_to_rgb8(m_data32[static_cast<size_t>(i)]);
        *this = std::move(converted);
        return;
    }
    // The remaining depth pairs go through a 0..1 float colour: 8-bit 128 becomes 128 / 255 and
    // then 32896 at 16 bits. Both images have the same width, so an index computed here fits the
    // other one too.
    const int h = m_height;
#pragma omp parallel for schedule(static)
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < m_width; ++x)
            converted.put(index(x, y), color_at(x, y));
    *this = std::move(converted);
}

void ColorImage::set_color_space(int space)
{
    if (space == m_color_space)
        return;
    // The tag is stored before the check, so an unknown value is kept although no pixel changes.
    m_color_space = space;
    if (space != 0 && space != 1) {
        LOG_WARNING("Unknown color space requested. NO CONVERSION.");
        return;
    }
    // The direction follows from the target alone; the previous tag matters just for the equality
    // test above.
    const bool linear = space == 1;
    LOG_DEBUG_STREAM((linear ? "Converting image to LINEAR color space" : "Converting image to SRGB color space")
              << std::endl);
    if (m_bits_per_sample == 16) {
        apply_transfer_table(m_data16, linear);
        return;
    }
    if (m_bits_per_sample != 32) {
        apply_transfer_table(m_data8, linear);
        return;
    }
    // Float pixels have no finite set of levels to tabulate, so the curve is evaluated for each of
    // them, without quantising the result.
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(m_data32.size());
#pragma omp parallel for schedule(static)
    for (std::ptrdiff_t i = 0; i < n; ++i)
        m_data32[static_cast<size_t>(i)] = convert(m_data32[static_cast<size_t>(i)], linear);
}

void ColorImage::set_color_8(int x, int y, const Vec3uc& color)
{
    // The empty check catches images of another depth: their coordinates may be in range while
    // this store holds nothing to write to.
    if (!in_range(x, y) || m_data8.empty()) {
        LOG_DEBUG_STREAM("set_color_8(): Pixel out of range." << x << ", " << y << std::endl);
        return;
    }
    m_data8[index(x, y)] = color;
}

void ColorImage::set_color_16(int x, int y, const Vec3us& color)
{
    if (!in_range(x, y) || m_data16.empty()) {
        LOG_DEBUG_STREAM("set_color_16(): Pixel out of range:" << x << ", " << y << std::endl);
        return;
    }
    m_data16[index(x, y)] = color;
}

void ColorImage::set_color_32(int x, int y, const Vec3f& color)
{
    if (!in_range(x, y) || m_data32.empty()) {
        LOG_DEBUG_STREAM("set_color_32(): Pixel out of range." << x << ", " << y << std::endl);
        return;
    }
    m_data32[index(x, y)] = color;
}

// Does no range check, unlike set_color(): the index must lie below the pixel count. Calls for
// different indices touch different pixels and may run in parallel.
void ColorImage::put(size_t i, const Vec3f& color)
{
    if (m_bits_per_sample == 32)
        m_data32[i] = color;
    else if (m_bits_per_sample == 16)
        m_data16[i] = float_to_rgb16(color);
    else
        m_data8[i] = float_to_rgb8(color);
}

// The setter for the current depth checks the range, so a coordinate outside is logged and
// ignored.
void ColorImage::set_color(int x, int y, const Vec3f& color)
{
    if (m_bits_per_sample == 32)
        set_color_32(x, y, color);
    else if (m_bits_per_sample == 16)
        set_color_16(x, y, float_to_rgb16(color));
    else
        set_color_8(x, y, float_to_rgb8(color));
}

void ColorImage::fill(const Vec3f& color)
{
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            set_color(x, y, color);
}

Vec3f ColorImage::color_at(int x, int y) const
{
    // An empty image yields black. The test must come first, as std::clamp requires an upper bound
    // no smaller than the lower one, and width - 1 would be -1.
    if (m_width <= 0 || m_height <= 0)
        return Vec3f(0.0f, 0.0f, 0.0f);
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    const size_t i = index(x, y);
    if (m_bits_per_sample == 32)
        return m_data32[i];
    if (m_bits_per_sample == 16)
        return rgb16_to_float(m_data16[i]);
    return rgb8_to_float(m_data8[i]);
}

// Raw sample values (0..255, 0..65535 or float) of a pixel clamped into the image.
Vec3f ColorImage::raw_at(int x, int y) const
{
    // Needs a non-empty image; both interpolation methods check that before they call it.
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    const size_t i = index(x, y);
    if (m_bits_per_sample == 32)
        return m_data32[i];
    if (m_bits_per_sample == 16)
        return Vec3f(m_data16[i][0], m_data16[i][1], m_data16[i][2]);
    return Vec3f(m_data8[i][0], m_data8[i][1], m_data8[i][2]);
}

// A raw sum back to a 0..1 colour: integer depths are truncated and clamped first.
Vec3f ColorImage::from_raw(const Vec3f& v) const
{
    // Float results pass unclamped, so values above 1 and bicubic overshoot survive. At 8 bits a
    // raw sum of 127.9 is cut to 127 and returned as 127 / 255.
    if (m_bits_per_sample == 32)
        return v;
    const float top = m_bits_per_sample == 16 ? 65535.0f : 255.0f;
    Vec3f r;
    for (int c = 0; c < 3; ++c)
        r[c] = std::clamp(std::trunc(v[c]), 0.0f, top) / top;
    return r;
}

// Whole coordinates fall exactly on pixels. At x = 2.25 and whole y, pixels 2 and 3 weigh 0.75 and
// 0.25: raw 8-bit samples 100 and 201 sum to 125.25, and the result is 125 / 255.
Vec3f ColorImage::interpolate(double x, double y) const
{
    if (m_width <= 0 || m_height <= 0)
        return Vec3f(0.0f, 0.0f, 0.0f);
    // NaN and infinity cannot be converted to a pixel index, so they give the top left pixel.
    if (!std::isfinite(x) || !std::isfinite(y))
        return color_at(0, 0);
    const double xf = std::floor(x), yf = std::floor(y);
    // Far outside the image every sample is the border pixel.
    const int x0 = static_cast<int>(std::clamp(xf, -1.0, static_cast<double>(m_width)));
    // Clamping happens while the value is still a double, since casting one beyond the int range
    // is undefined. The fractions below use the unclamped floor and so stay within 0..1; at -1 or
    // at the full size both neighbours are the border pixel.
    const int y0 = static_cast<int>(std::clamp(yf, -1.0, static_cast<double>(m_height)));
    const float fx = static_cast<float>(x - xf), fy = static_cast<float>(y - yf);
    const Vec3f p00 = raw_at(x0, y0), p10 = raw_at(x0 + 1, y0), p01 = raw_at(x0, y0 + 1), p11 = raw_at(x0 + 1, y0 + 1);
    return from_raw((1 - fx) * (1 - fy) * p00 + fx * (1 - fy) * p10 + (1 - fx) * fy * p01 + fx * fy * p11);
}

Vec3f ColorImage::interpolate_bicubic(double x, double y) const
{
    if (m_width <= 0 || m_height <= 0)
        return Vec3f(0.0f, 0.0f, 0.0f);
    if (!std::isfinite(x) || !std::isfinite(y))
        return color_at(0, 0);
    // The limits lie far enough out that all four samples of an axis are the border pixel: floor
    // -2 reads columns -3 to 0, and width + 1 reads columns from the width upwards. The curve
    // returns the common value of four equal samples for any parameter.
    const double xf = std::clamp(std::floor(x), -2.0, static_cast<double>(m_width) + 1.0);
    const double yf = std::clamp(std::floor(y), -2.0, static_cast<double>(m_height) + 1.0);
    const int xi = static_cast<int>(xf), yi = static_cast<int>(yf);
    const float s = static_cast<float>(x - std::clamp(xi, 0, m_width - 1));
    const float t = static_cast<float>(y - std::clamp(yi, 0, m_height - 1));
    // Passes through its inner points: u = 0 gives p1 and u = 1 gives p2, with p0 and p3 shaping
    // the slopes. It can overshoot: samples 0, 1, 1, 0 give 1.125 at u = 0.5, which from_raw()
    // clamps for integer depths.
    auto cubic = [](const Vec3f& p0, const Vec3f& p1, const Vec3f& p2, const Vec3f& p3, float u) {
        return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * (u * u) +
                       (3.0f * p1 - p0 - 3.0f * p2 + p3) * (u * u * u));
    };
    // Interpolates four columns vertically and then their results horizontally, reading 16 pixels.
    // The sums stay in raw sample units until from_raw(), so quantising happens once, at the end.
    Vec3f column[4];
    for (int a = 0; a < 4; ++a) {
        const int cx = xi - 1 + a;
        column[a] = cubic(raw_at(cx, yi - 1), raw_at(cx, yi), raw_at(cx, yi + 1), raw_at(cx, yi + 2), t);
    }
    return from_raw(cubic(column[0], column[1], column[2], column[3], s));
}

// The assert vanishes in builds with NDEBUG, so the caller must make sure the image is 32-bit and
// not empty. The reference dies with the store, for example on a resize that reallocates or a
// change of depth.
Vec3f& ColorImage::pixel_ref(int x, int y)
{
    assert(m_bits_per_sample == 32 && !m_data32.empty());
    return m_data32[index(std::clamp(x, 0, m_width - 1), std::clamp(y, 0, m_height - 1))];
}

void ColorImage::to_qimage(QImage& image) const
{
    if (m_bits_per_sample != 8)
        LOG_WARNING("WARNING: Loosing precision when converting a 16/32 bit image to QImage");
    image = QImage(m_width, m_height, QImage::Format_RGB32);
    for (int y = 0; y < m_height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < m_width; ++x) {
            const size_t i = index(x, y);
            Vec3uc c;
            if (m_bits_per_sample == 32)
                c = float_to_rgb8(m_data32[i]);
            else if (m_bits_per_sample == 16)
                c = rgb16_to_rgb8(m_data16[i]);
            else
                c = m_data8[i];
            // qRgb() sets the alpha to 255, which makes the pixel opaque.
            line[x] = qRgb(c[0], c[1], c[2]);
        }
    }
}

void ColorImage::from_qimage(const QImage& image)
{
    // Saved first because assigning a new image below resets the tag. Pixels are taken as they
    // are, without conversion to that colour space.
    const int space = m_color_space;
    if (image.format() == QImage::Format_RGB32) {
        // The usual decoder output of opaque pictures: the channels are taken straight from
        // the 32-bit pixels, without an intermediate 24-bit copy of the picture.
        *this = ColorImage(8, space);
        resize_store(image.width(), image.height(), false);  // every pixel is written below
        const int h = m_height, w = m_width;
#pragma omp parallel for schedule(static) if (static_cast<std::int64_t>(w) * h > 65536)
        for (int y = 0; y < h; ++y) {
            // constScanLine() never detaches the shared pixel data, so the threads can read their
            // rows without triggering a deep copy.
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            Vec3uc* out = m_data8.data() + index(0, y);
            for (int x = 0; x < w; ++x)
                out[x] = Vec3uc(static_cast<unsigned char>(qRed(line[x])), static_cast<unsigned char>(qGreen(line[x])),
                                static_cast<unsigned char>(qBlue(line[x])));
        }
        return;
    }
    // Other formats are brought to 24-bit RGB first, which drops alpha. A null QImage stays null
    // in the conversion and ends as a 0 x 0 image.
    const QImage rgb = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    *this = ColorImage(8, space);
    resize_store(rgb.width(), rgb.height(), false);  // every row is copied below
    for (int y = 0; y < m_height; ++y) {
        const uchar* line = rgb.constScanLine(y);
        // Copied row by row because QImage pads its rows to 4-byte boundaries: a row of 5 pixels
        // has 15 bytes of data but takes 16. The store has no such gaps, and the copy relies on
        // Vec3uc being exactly three bytes.
        std::memcpy(reinterpret_cast<unsigned char*>(m_data8.data() + index(0, y)), line, static_cast<size_t>(m_width) * 3);
    }
}

}  // namespace Xol
