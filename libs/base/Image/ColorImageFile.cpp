// Files of the colour image: the two own formats for float data and Qt's image formats.
#include "Image/ColorImage.h"
#include "Utils/LogStream.h"

#include "File/ByteArray.h"
#include "File/FileTools.h"
#include "Image/ImageReaderLimit.h"
#include "Utils/ColorConversion.h"
#include "Utils/ColorHDR.h"
#include "Utils/LittleEndian.h"
#include "Utils/StopWatch.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QString>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace Xol {

namespace {

// load_rgb32 and save_rgb32 hand the memory of the store directly to the block functions, counted
// as n * sizeof(Vec3f) bytes. Padding inside Vec3f would therefore change the layout of the file.
static_assert(sizeof(Vec3f) == 12, "the float store is written as packed R, G, B floats");

// The file streams of the standard library take 8-bit names, so the path is converted to the
// encoding Qt uses for file names.
std::string local_path(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Writes the tag 0, then width and height, as little-endian values whatever the byte order of the
// machine. read_header expects exactly this order.
void write_header(std::ostream& out, std::int32_t width, std::int32_t height)
{
    char bytes[12];
    store_le<std::int32_t>(bytes, 0);
    store_le<std::int32_t>(bytes + 4, width);
    store_le<std::int32_t>(bytes + 8, height);
    out.write(bytes, sizeof bytes);
}

// A size read from a file: both sides non-negative and at most ColorImage::max_file_pixels
// pixels in all.
bool size_acceptable(const char* format, std::int32_t width, std::int32_t height)
{
    // The width is widened before the multiplication: 65536 x 65536 gives 4294967296 here, where a
    // 32-bit product would overflow. A side of 0 is accepted and describes an empty image.
    if (width >= 0 && height >= 0 && std::int64_t(width) * height <= ColorImage::max_file_pixels)
        return true;
    LOG_WARNING("Bad image size in {} file: {} x {}", format, width, height);
    return false;
}

// The 12-byte header of both own formats: false when the stream ends before it, the format
// tag is not 0 ("Unsupported filetype <format>") or the size is not acceptable.
bool read_header(std::istream& in, const char* format, std::int32_t& width, std::int32_t& height)
{
    char bytes[12];
    in.read(bytes, sizeof bytes);
    // A short read sets the fail bit, while reading exactly 12 bytes leaves the stream good even
    // if nothing follows. Width and height keep the caller's values on this path.
    if (!in.good() || in.gcount() != static_cast<std::streamsize>(sizeof bytes))
        return false;
    if (load_le<std::int32_t>(bytes) != 0) {
        LOG_WARNING("Unsupported filetype {}", format);
        return false;
    }
    width = load_le<std::int32_t>(bytes + 4);
    height = load_le<std::int32_t>(bytes + 8);
    return size_acceptable(format, width, height);
}

// Checks the next block of `len` raw bytes against the bytes left before the caller
// allocates its destination.
bool block_fits(std::istream& in, std::uint64_t len, const char* format)
{
    if (snappy_block_fits(in, len))
        return true;
    LOG_ERROR("Damaged or truncated data block in {} file", format);
    return false;
}

// Reads one compressed block of `len` raw bytes. The destination must already have room for them,
// which is why callers run block_fits, then resize, then call this.
bool read_block(std::istream& in, void* destination, std::uint64_t len)
{
    return read_byte_array(in, destination, len, ByteArraySnappy) && in.good();
}

// The names of image formats, each followed by a space.
std::string format_list(const QList<QByteArray>& formats)
{
    std::string text;
    for (const QByteArray& format : formats)
        text += format.toStdString() + " ";
    return text;
}

void print_file_info(const QString& path, const std::string& suffix, int width, int height, StopWatch& timer)
{
    LOG_DEBUG_STREAM("\tfile       : " << path.toStdString() << "\n");
    LOG_DEBUG_STREAM("\tsuffix     : " << suffix << "\n");
    LOG_DEBUG_STREAM("\tresolution : " << width << " x " << height << "\n");
    LOG_DEBUG_STREAM("\ttime       : " << timer.elapsedMs() / 1000.0 << "s" << std::endl);
}

// The luminance of a code; code 0 stands for the lowest luminance, 2^-16.
float decode_luminance(std::uint16_t code)
{
    // Code 0 is handled apart from decode_log_luminance16, so it decodes to about 0.0000153 and
    // not to zero.
    return code == 0 ? std::ldexp(1.0f, -16) : decode_log_luminance16(code);
}

// `prefix` followed by the whole rest of the stream; false when it cannot be read.
bool read_rest(std::istream& in, const std::string& prefix, QByteArray& bytes)
{
    if (!in.good())
        return false;
    const qsizetype head = static_cast<qsizetype>(prefix.size());
    // A negative result is taken as an unknown length and leads to the slower path below, which
    // collects the stream piece by piece.
    const std::int64_t size = stream_remaining(in);
    if (size >= 0) {
        // The array needs no zeroing because the prefix and the stream fill it completely. With a
        // prefix of 8 bytes and 100 bytes left it gets 108 bytes, and the read starts at offset 8.
        bytes = QByteArray(head + static_cast<qsizetype>(size), Qt::Uninitialized);
        std::memcpy(bytes.data(), prefix.data(), prefix.size());
        if (size == 0)
            return true;
        in.read(bytes.data() + head, static_cast<std::streamsize>(size));
        // Fewer bytes than announced count as a failure, so the decoder is not given uninitialised
        // bytes at the end.
        return !in.bad() && in.gcount() == size;
    }
    std::ostringstream all;
    // Inserting an empty buffer sets the fail bit of `all`, not of `in`. Only `in` is tested, so
    // an empty rest still succeeds and yields the prefix alone.
    all << in.rdbuf();
    if (in.bad())
        return false;
    const std::string text = prefix + all.str();
    bytes = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    return true;
}

}  // namespace

// Chooses the decoder by exact comparison, so the suffix has to be in lower case, as load passes
// it. Whatever is not matched here is left to Qt, with the suffix as the format name.
bool ColorImage::load_from_stream(std::istream& in, const std::string& suffix)
{
    if (suffix == "y16uv8")
        return load_y16uv8(in);
    if (suffix == "rgb32")
        return load_rgb32(in);
    if (suffix == "png")
        return load_png(in);
    return load_qt(in, suffix);
}

// Mirrors load_from_stream except for png, which has a reader of its own but is written through Qt
// like the other ordinary formats.
bool ColorImage::save_to_stream(std::ostream& out, const std::string& suffix) const
{
    if (suffix == "y16uv8")
        return save_y16uv8(out);
    if (suffix == "rgb32")
        return save_rgb32(out);
    return save_qt(out, suffix);
}

// The header is followed by two compressed blocks: a 16-bit luminance code per pixel, then a blue
// and a red share of one byte each. The picture is built in a local image and moved into this one
// at the end, so a failed load leaves the current image as it was.
bool ColorImage::load_y16uv8(std::istream& in)
{
    std::int32_t width = 0, height = 0;
    if (!read_header(in, "y16uv8", width, height))
        return false;
    // read_header has already ruled out negative sides and limited the product, so neither the
    // casts nor the byte counts derived from n can go wrong through the sign.
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Both blocks are read whole before the image is built (no zeroing: every byte is read).
    ScratchBuffer luminance, chroma;
    if (!block_fits(in, n * 2, "y16uv8"))
        return false;
    luminance.resize(2 * n);
    if (!read_block(in, luminance.data(), n * 2))
        return false;
    if (!block_fits(in, n * 2, "y16uv8"))
        return false;
    chroma.resize(2 * n);
    if (!read_block(in, chroma.data(), n * 2))
        return false;

    // The decoded values are linear floats, hence 32 bits per sample and colour space 1, the value
    // save_y16uv8 expects.
    ColorImage result(32, 1);
    result.resize_store(width, height, false);
#pragma omp parallel for schedule(dynamic, 1)
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = result.index(x, y);
            // Both buffers hold two bytes per pixel. Pixel 3 takes its code from luminance bytes 6
            // and 7, its blue share from chroma byte 6 and its red share from chroma byte 7.
            const float lum = decode_luminance(load_le<std::uint16_t>(&luminance[2 * i]));
            // The cast to an unsigned byte matters where char is signed: a stored 200 would
            // otherwise be read as -56 and give a negative share. Dividing by 255 maps the byte to
            // 0..1.
            const float blue = static_cast<std::uint8_t>(chroma[2 * i].value) / 255.0f;
            const float red = static_cast<std::uint8_t>(chroma[2 * i + 1].value) / 255.0f;
            result.m_data32[i] = luma_chroma_to_rgb(Vec3f(lum, blue, red));
        }
    *this = std::move(result);
    return true;
}

// Packs each float pixel into a code and two colour shares, which loses precision; save_rgb32
// keeps the floats as they are.
bool ColorImage::save_y16uv8(std::ostream& out) const
{
    if (m_bits_per_sample != 32) {
        LOG_ERROR("Error: should be 32 bit float image");
        return false;
    }
    // Another colour space only causes a warning. The values are still written without conversion,
    // and load_y16uv8 will label them as linear.
    if (m_color_space != 1)
        LOG_WARNING("WARNING: y16uv8 should be saved in linear color space.");
    write_header(out, m_width, m_height);
    if (!out.good())
        return false;
    // The loader derives the block lengths from width x height in the header, so the store has to
    // hold exactly that many pixels.
    const size_t n = m_data32.size();
    ScratchBuffer luminance(2 * n), chroma(2 * n);  // every byte is written below
    const int height = m_height;
#pragma omp parallel for schedule(dynamic, 1)
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const size_t i = index(x, y);
            // Code in bits 16..31, blue share in bits 8..15, red share in bits 0..7.
            const std::uint32_t packed = pack_log_luminance_color(m_data32[i]);
            // A packed value of 0x1234ABCD puts the bytes 34 12 into the luminance block and AB,
            // CD into the chroma block. Each pixel writes only its own bytes, so the rows can run
            // in parallel.
            store_le<std::uint16_t>(&luminance[2 * i], static_cast<std::uint16_t>(packed >> 16));
            chroma[2 * i].value = static_cast<char>((packed >> 8) & 0xFFu);
            chroma[2 * i + 1].value = static_cast<char>(packed & 0xFFu);
        }
    // The luminance block must come first because load_y16uv8 reads in that order. If it fails,
    // the chroma block is not attempted.
    const bool written = write_byte_array(out, luminance.data(), n * 2, ByteArraySnappy) != 0 &&
                         write_byte_array(out, chroma.data(), n * 2, ByteArraySnappy) != 0;
    return written && out.good();
}

// The block is unpacked straight into the float store of a local image, 12 bytes per pixel, so 100
// x 50 pixels need 60000 raw bytes. This image is replaced only after the whole block has been
// read.
bool ColorImage::load_rgb32(std::istream& in)
{
    std::int32_t width = 0, height = 0;
    if (!read_header(in, "rgb32", width, height))
        return false;
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (!block_fits(in, n * sizeof(Vec3f), "rgb32"))
        return false;
    ColorImage result(32, 1);
    result.resize_store(width, height, false);
    if (!read_block(in, result.m_data32.data(), n * sizeof(Vec3f)))
        return false;
    *this = std::move(result);
    return true;
}

// Writes the store as a single block without any quantisation, so the float values come back bit
// for bit in load_rgb32.
bool ColorImage::save_rgb32(std::ostream& out) const
{
    if (m_bits_per_sample != 32) {
        LOG_ERROR("Error: should be 32 bit float image");
        return false;
    }
    write_header(out, m_width, m_height);
    if (!out.good())
        return false;
    const bool written = write_byte_array(out, m_data32.data(), m_data32.size() * sizeof(Vec3f), ByteArraySnappy) != 0;
    return written && out.good();
}

// `prefix` holds bytes already taken from the stream, as load_png does while it examines the
// header. Joined with the rest, they let Qt see the file from its first byte.
bool ColorImage::load_qt(std::istream& in, const std::string& suffix, const std::string& prefix)
{
    QByteArray bytes;
    if (!read_rest(in, prefix, bytes))
        return false;
    QImage image;
    bool loaded = false;
    {
        // The inner block ends the life of this object right after decoding, so it does not cover
        // the conversion below.
        const AllocationLimitRaise raise;
        loaded = image.loadFromData(bytes, suffix.c_str());
    }
    if (!loaded) {
        LOG_DEBUG_STREAM("QImage::load failed. Supported formates: " << format_list(QImageReader::supportedImageFormats())
                                                                           << std::endl);
        return false;
    }
    // The current image is touched only from here on, after decoding has succeeded. Colour space 0
    // is also what load_png gives its 8-bit images.
    from_qimage(image);
    m_color_space = 0;
    return true;
}

// Encodes into memory first. `out` receives its first byte only after Qt has succeeded, so an
// unsupported format writes nothing to it.
bool ColorImage::save_qt(std::ostream& out, const std::string& suffix) const
{
    QImage image;
    to_qimage(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 90 applies to the suffix jpg; -1 asks Qt for the default of the format.
    if (!image.save(&buffer, suffix.c_str(), suffix == "jpg" ? 90 : -1)) {
        LOG_WARNING("Unsupported format: {}", suffix);
        LOG_DEBUG_STREAM("Supported formates of QImage: " << format_list(QImageWriter::supportedImageFormats())
                                                             << std::endl);
        return false;
    }
    out.write(bytes.constData(), bytes.size());
    return out.good();
}

bool ColorImage::load(const QString& path, bool verbose)
{
    // Only the part after the last dot counts, in lower case: `view.old.PNG` gives `png`.
    const std::string suffix = QFileInfo(path).suffix().toLower().toStdString();
    // These suffixes are refused before the file is opened; otherwise load_from_stream would pass
    // them on to Qt.
    if (suffix == "tif" || suffix == "tiff") {
        LOG_WARNING("libtiff is not supported by this system.");
        return false;
    }
    if (suffix == "exr") {
        LOG_WARNING("OpenEXR not supported");
        return false;
    }
    // Started before the file is opened, so the printed time covers opening, reading and decoding.
    StopWatch timer;
    // Binary mode keeps Windows from translating line ends inside the image data.
    std::ifstream in(local_path(path), std::ios::binary);
    if (!in.is_open()) {
        LOG_ERROR("Cannot open file: {}", path.toStdString());
        return false;
    }
    if (!load_from_stream(in, suffix)) {
        LOG_ERROR("Cannot load file: {}", path.toStdString());
        return false;
    }
    if (verbose)
        print_file_info(path, suffix, m_width, m_height, timer);
    return true;
}

bool ColorImage::save(const QString& path, bool verbose) const
{
    const std::string suffix = QFileInfo(path).suffix().toLower().toStdString();
    if (suffix == "tif" || suffix == "tiff") {
        LOG_WARNING("libtiff not supported");
        return false;
    }
    if (suffix == "exr") {
        LOG_WARNING("OpenEXR not supported");
        return false;
    }
    StopWatch timer;
    // The image goes to a temporary file first; an existing file is replaced only by a
    // complete one.
    bool opened = false, encoded = false;
    // The callback reports whether encoding succeeded, and a false result makes the save count as
    // failed. `opened` is set as soon as the callback runs, which lets the code below tell a file
    // that could not be opened from one that could not be written.
    const bool saved = write_file_replacing(local_path(path), [&](std::ostream& out) {
        opened = true;
        encoded = save_to_stream(out, suffix);
        return encoded;
    });
    if (!opened) {
        LOG_ERROR("Cannot open file: {}", path.toStdString());
        return false;
    }
    if (!saved) {
        LOG_ERROR("Cannot save file: {}", path.toStdString());
        return false;
    }
    if (verbose)
        print_file_info(path, suffix, m_width, m_height, timer);
    return true;
}

}  // namespace Xol
