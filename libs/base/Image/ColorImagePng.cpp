// PNG files read with libpng straight into the 8-bit store, row by row. Only the kinds whose
// pixels come out of Qt's reader and the conversion to 8-bit RGB unchanged are read here:
// 8-bit RGB and gray, with or without an alpha channel (alpha is dropped, as from_qimage
// drops it), interlaced or not, without a transparency chunk. Every other kind, and every
// file whose header libpng refuses, goes to Qt with the bytes read so far.
#include "Image/ColorImage.h"

#include "Image/ImageReaderLimit.h"
#include "Utils/Logger.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <istream>
#include <new>
#include <string>
#include <vector>

namespace Xol {

namespace {

static_assert(sizeof(Vec3uc) == 3, "the 8-bit store is rows of packed R, G, B bytes");

// What libpng reads from: the stream, the bytes kept for Qt while the header decides who
// decodes, and the messages of that time (logged only when the file stays here).
struct PngSource
{
    std::istream* in = nullptr;
    bool recording = true;
    std::string recorded;
    std::vector<std::string> warnings;
    bool reading_end = false;  // past the image rows: the chunks up to IEND
    std::string error;
};

extern "C" void png_source_read(png_structp png, png_bytep data, size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    source->in->read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(length));
    const auto got = static_cast<size_t>(source->in->gcount());
    if (source->recording)
        source->recorded.append(reinterpret_cast<const char*>(data), got);
    if (got == length)
        return;
    if (source->reading_end && length == 4) {
        // A file that ends inside the final checksum: Qt's reader takes IEND's checksum in its
        // place, and so does this one.
        static const png_byte end_crc[4] = {0xae, 0x42, 0x60, 0x82};
        std::memcpy(data, end_crc, sizeof end_crc);
        return;
    }
    png_error(png, "Read Error");
}

extern "C" [[noreturn]] void png_source_error(png_structp png, png_const_charp message)
{
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    source->error = message ? message : "";
    png_longjmp(png, 1);
}

extern "C" void png_source_warning(png_structp png, png_const_charp message)
{
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    const std::string text = message ? message : "";
    if (source->recording)
        source->warnings.push_back(text);
    else
        LOG_WARNING("libpng warning: {}", text);
}

// The libpng read state; destroyed with the reader.
struct PngReader
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop end_info = nullptr;

    explicit PngReader(PngSource& source)
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, png_source_error, png_source_warning);
        if (!png)
            return;
        info = png_create_info_struct(png);
        end_info = png_create_info_struct(png);
        // Accepts the streams with a too small window size in their zlib header, as Qt does.
        png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
        png_set_read_fn(png, &source, png_source_read);
    }
    ~PngReader() { png_destroy_read_struct(&png, &info, &end_info); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool valid() const { return png && info && end_info; }
};

struct PngLayout
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int passes = 1;
    bool direct = false;      // decoded here; otherwise by Qt
    std::int64_t qt_bytes = 0;  // what Qt's reader would allocate for the picture
};

// Reads the chunks up to the image data and, for the kinds read here, sets up libpng to give
// 8-bit RGB rows. False when libpng refuses the header. No C++ object lives in this frame:
// libpng's errors jump back into it.
bool read_png_header(png_structp png, png_infop info, PngLayout& layout)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    int depth = 0, color = 0;
    png_get_IHDR(png, info, &layout.width, &layout.height, &depth, &color, nullptr, nullptr, nullptr);
    const bool kind = color == PNG_COLOR_TYPE_RGB || color == PNG_COLOR_TYPE_RGB_ALPHA ||
                      color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA;
    layout.direct = kind && depth == 8 && !png_get_valid(png, info, PNG_INFO_tRNS);
    if (!layout.direct)
        return true;
    // Qt reads 8-bit gray into one byte per pixel (rows padded to 4 bytes), the others into
    // four.
    const std::int64_t row_bytes = color == PNG_COLOR_TYPE_GRAY ? (std::int64_t(layout.width) + 3) / 4 * 4
                                                                : std::int64_t(layout.width) * 4;
    layout.qt_bytes = row_bytes * layout.height;
    if (!(color & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    if (color & PNG_COLOR_MASK_ALPHA)
        png_set_strip_alpha(png);
    layout.passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    layout.direct = png_get_rowbytes(png, info) == size_t(layout.width) * 3;
    return true;
}

// Decodes every pass of every row into `pixels` (rows of width * 3 bytes) and reads the
// chunks after the image data. False, with libpng's message in the source, on any error.
bool read_png_rows(png_structp png, png_infop end_info, const PngLayout& layout, unsigned char* pixels,
                   PngSource& source)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const size_t row_bytes = size_t(layout.width) * 3;
    for (int pass = 0; pass < layout.passes; ++pass)
        for (png_uint_32 y = 0; y < layout.height; ++y)
            png_read_row(png, pixels + size_t(y) * row_bytes, nullptr);
    source.reading_end = true;
    png_read_end(png, end_info);
    return true;
}

}  // namespace

bool ColorImage::load_png(std::istream& in)
{
    PngSource source;
    source.in = &in;
    PngLayout layout;
    {
        PngReader reader(source);
        if (!reader.valid()) {
            LOG_ERROR("Cannot set up the PNG decoder");
            return false;
        }
        if (read_png_header(reader.png, reader.info, layout) && layout.direct) {
            source.recording = false;
            std::string().swap(source.recorded);
            for (const std::string& warning : source.warnings)
                LOG_WARNING("libpng warning: {}", warning);
            if (layout.qt_bytes > (std::int64_t(AllocationLimitRaise::limit_mb) << 20)) {
                LOG_ERROR("PNG image of {} x {} pixels exceeds the decoder's limit of {} MB", layout.width, layout.height,
                          AllocationLimitRaise::limit_mb);
                return false;
            }
            ColorImage result(8, 0);
            try {
                result.resize_store(std::int32_t(layout.width), std::int32_t(layout.height), false);
            } catch (const std::bad_alloc&) {
                LOG_ERROR("Not enough memory for a PNG image of {} x {}", layout.width, layout.height);
                return false;
            }
            if (!read_png_rows(reader.png, reader.end_info, layout, reinterpret_cast<unsigned char*>(result.m_data8.data()),
                               source)) {
                LOG_ERROR("Damaged or truncated PNG data: {}", source.error);
                return false;
            }
            *this = std::move(result);
            return true;
        }
    }
    if (in.eof() && !in.bad())
        in.clear();  // a file shorter than its header: Qt gets the bytes there are
    return load_qt(in, "png", source.recorded);
}

}  // namespace Xol
