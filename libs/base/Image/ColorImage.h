#pragma once
// The RGB raster: 8-bit, 16-bit or 32-bit float samples per channel with a colour-space tag
// (0 sRGB-encoded, 1 linear light). Only the store of the current depth is filled; pixels are
// row by row from the top, (x, y) at x + y * width.
//
// Files: every format of Qt's image plug-ins (8-bit, sRGB) and two formats of its own for
// 32-bit images, all integers little-endian, "block" being one Snappy byte-array block
// (u64 compressed size, then the compressed bytes):
//   "y16uv8": i32 0, i32 width, i32 height; block of one u16 log-luminance code per pixel;
//             block of two bytes per pixel (blue share, red share), pixel order.
//   "rgb32":  i32 0, i32 width, i32 height; block of the float store (R, G, B per pixel).

#include "Image/Image.h"
#include "Utils/VectorTypes.h"

#include <iosfwd>
#include <string>
#include <vector>

class QImage;
class QString;

namespace Xol {

class ColorImage : public ImageBase
{
public:
    // An empty (0 x 0) image of that depth (8, 16 or 32) and tag (0 sRGB, 1 linear).
    explicit ColorImage(int bits_per_sample = 8, int color_space = 0);
    ColorImage(const ColorImage&) = default;
    ColorImage& operator=(const ColorImage&) = default;
    ColorImage(ColorImage&&) noexcept = default;
    ColorImage& operator=(ColorImage&&) noexcept = default;
    ~ColorImage() override = default;

    void copy_from(const ColorImage& other) { *this = other; }

    // Sets the size; the current store keeps its flat content (new pixels 0), the other two
    // stores are released.
    void resize(std::int32_t width, std::int32_t height) override;
    // As resize, but new pixels are left uninitialised: for a caller that writes every pixel
    // next.
    void resize_for_overwrite(std::int32_t width, std::int32_t height) { resize_store(width, height, false); }

    int bits_per_sample() const { return m_bits_per_sample; }
    int color_space() const { return m_color_space; }

    // Converts the pixels to 8, 16 or 32 bits per sample; any other value is refused with a
    // message and changes nothing.
    void set_bits_per_sample(int bits);
    // Converts the pixels between sRGB (0) and linear (1); another value is stored without
    // converting (with a message).
    void set_color_space(int space);
    // Changes only the tag (0 sRGB, 1 linear); the pixel values stay as they are.
    void tag_color_space(int space) { m_color_space = space; }

    // Write one pixel of the matching store; out-of-range coordinates are reported and
    // nothing is written.
    void set_color_8(int x, int y, const Vec3uc& color);
    void set_color_16(int x, int y, const Vec3us& color);
    void set_color_32(int x, int y, const Vec3f& color);
    // Converts a 0..1 colour to the current depth (8 and 16 bits: clamped, rounded).
    void set_color(int x, int y, const Vec3f& color);
    void fill(const Vec3f& color);

    // Contrast-limited adaptive histogram equalisation of the luminance (12 bits, 8 x 8 regions
    // over the size padded with black to multiples of 8, 256 bins, relative clip limit: 1
    // changes nothing, 0 or less clips at 16384); each colour is scaled by new over old
    // luminance (black stays black) and the image is tagged sRGB. False, with the error code in
    // the log and the image unchanged, when the equalisation fails.
    bool clahe(float clip_limit);

    // The pixel at the coordinates clamped into the image, as float.
    Vec3f color_at(int x, int y) const;
    // Bilinear and bicubic (Catmull-Rom) lookups; positions are clamped into the image, and
    // 8-bit and 16-bit results are quantised to the image's depth.
    Vec3f interpolate(double x, double y) const;
    Vec3f interpolate_bicubic(double x, double y) const;

    // The float-store pixel at the clamped coordinates; for 32-bit images only.
    Vec3f& pixel_ref(int x, int y);

    // Becomes an 8-bit image of the QImage's size and colours (alpha dropped); the colour-space
    // tag stays.
    void from_qimage(const QImage& image);
    // An opaque RGB32 image of the 8-bit form of the pixels (16-bit v * 255 / 65535 rounded,
    // float clamped and rounded); the tag is ignored. 16 and 32-bit images warn first.
    void to_qimage(QImage& image) const;

    // Reads or writes a file in the format of its suffix (after the last dot, lower-cased).
    // TIFF and EXR are refused before the file is touched. A failed load leaves the image as
    // it was; a save goes to a temporary file that replaces `path` only when complete.
    bool load(const QString& path, bool verbose = false);
    bool save(const QString& path, bool verbose = false) const;
    // One image at the stream's position; the suffix is taken as it is ("y16uv8", "rgb32",
    // otherwise a Qt format name). A Qt format reads the stream to its end, except "png"
    // files of the kinds decoded without Qt (8-bit RGB and gray), which are read up to their
    // last chunk. The own formats need a seekable stream: every size is checked against the
    // bytes left before anything is allocated.
    bool load_from_stream(std::istream& in, const std::string& suffix);
    bool save_to_stream(std::ostream& out, const std::string& suffix) const;

    // Largest pixel count a file may announce.
    static constexpr std::int64_t max_file_pixels = std::int64_t(1) << 30;

    const std::vector<Vec3f>& data32() const { return m_data32; }
    const std::vector<Vec3us>& data16() const { return m_data16; }
    const std::vector<Vec3uc>& data8() const { return m_data8; }

private:
    bool load_y16uv8(std::istream& in);
    bool load_rgb32(std::istream& in);
    // `prefix`: bytes of the file already taken from the stream.
    bool load_qt(std::istream& in, const std::string& suffix, const std::string& prefix = {});
    // libpng for the kinds whose 8-bit RGB pixels it gives as Qt would, Qt for the others.
    bool load_png(std::istream& in);
    bool save_y16uv8(std::ostream& out) const;
    bool save_rgb32(std::ostream& out) const;
    bool save_qt(std::ostream& out, const std::string& suffix) const;

    // As resize; with `zero_new` false new pixels are left uninitialised for a caller that
    // writes every pixel next.
    void resize_store(std::int32_t width, std::int32_t height, bool zero_new);
    // Writes a 0..1 colour at a flat index, converted to the current depth.
    void put(size_t i, const Vec3f& color);
    Vec3f raw_at(int x, int y) const;
    Vec3f from_raw(const Vec3f& v) const;
    size_t index(int x, int y) const { return static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_width); }
    bool in_range(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    std::vector<Vec3f> m_data32;
    std::vector<Vec3us> m_data16;
    std::vector<Vec3uc> m_data8;
    int m_bits_per_sample = 8;
    int m_color_space = 0;
};

}  // namespace Xol
