// PNG files: the 8-bit image the loader gives is the one Qt's reader gives, pixel for pixel,
// for every kind of file; damaged files and absurd sizes are refused.
#include "Image/ColorImage.h"
#include "Utils/tests/StreamCapture.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace Xol;

namespace {

std::string png_by_qt(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "png"));
    return bytes.toStdString();
}

// libpng calls this through a C function pointer, possibly many times per file, so it appends. The
// pointer it gets back is the string handed to png_set_write_fn.
extern "C" void append_to_string(png_structp png, png_bytep data, size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Passing no flush function would select libpng's default, which treats the output pointer as a
// FILE.
extern "C" void flush_nothing(png_structp) {}

// A w x h 8-bit PNG written by libpng (for the kinds Qt does not write): channel c of pixel
// (x, y) is sample(x, y, c); `transparent` adds a tRNS chunk naming that colour.
std::string png_by_libpng(int w, int h, int color_type, bool interlaced,
                          const std::function<int(int, int, int)>& sample, const png_color_16* transparent = nullptr)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The output has to be set before anything is written, and out must stay in place until
    // png_write_png returns.
    png_set_write_fn(png, &out, append_to_string, flush_nothing);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, color_type,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The transparent colour is set after the header, because libpng reads it according to the
    // colour type. The cast only satisfies the parameter type.
    if (transparent)
        png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16*>(transparent));
    // The channel count follows from the colour type: 1 for gray, 2 with alpha, 3 for RGB, 4 with
    // alpha.
    const int channels = png_get_channels(png, info);
    std::vector<std::vector<png_byte>> rows(size_t(h), std::vector<png_byte>(size_t(w * channels)));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                rows[size_t(y)][size_t(x * channels + c)] = png_byte(sample(x, y, c));
        // The addresses stay valid because rows already has its final size.
        pointers.push_back(rows[size_t(y)].data());
    }
    // libpng keeps these pointers without copying the samples, so rows and pointers must live
    // until the file is written. Rows are given whole even for interlaced files; libpng splits
    // them into passes.
    png_set_rows(png, info, pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Qt's reading of a PNG file, as the loader did it before it decoded PNG itself.
bool load_through_qt(const std::string& file, ColorImage& image)
{
    QImage q;
    if (!q.loadFromData(QByteArray::fromStdString(file), "png"))
        return false;
    // from_qimage keeps the tag of its target, so a fresh sRGB image is needed for the expected
    // result. On failure the caller's image is left untouched.
    image = ColorImage(8, 0);
    image.from_qimage(q);
    return true;
}

// The product term keeps neighbouring rows from being shifted copies, so swapped rows, columns or
// channels show. The mask wraps the sum to 0..255: pattern(1, 1, 1) is 188, and larger sums start
// again from 0.
int pattern(int x, int y, int c) { return (x * 37 + y * 91 + c * 53 + x * y * 7) & 255; }

QImage qt_pattern(int w, int h, QImage::Format format, bool with_alpha)
{
    // Colours are set in ARGB32 and converted afterwards, because setPixel means something else in
    // other formats. With alpha, pixel (0, 0) is fully transparent and the next one has alpha 41.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(pattern(x, y, 0), pattern(x, y, 1), pattern(x, y, 2),
                                       with_alpha ? (x + y) * 41 % 256 : 255));
    return image.convertToFormat(format);
}

QImage qt_palette(int w, int h, bool with_alpha)
{
    QImage image(w, h, QImage::Format_Indexed8);
    // With alpha, entry 1 is fully transparent and entry 2 partly so, which covers both cases
    // beside opaque entries.
    image.setColorTable({qRgba(250, 10, 20, 255), qRgba(0, 128, 255, with_alpha ? 0 : 255), qRgba(7, 7, 7, with_alpha ? 100 : 255),
                         qRgba(200, 200, 3, 255), qRgba(33, 99, 160, 255)});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, uint((x + 2 * y) % 5));
    return image;
}

QImage qt_deep(int w, int h, QImage::Format format)
{
    QImage image(w, h, format);
    // The factors 255 and 256 and the added x and y give samples that are not plain multiples of
    // 257, so narrowing to 8 bits has something to round. The quint16 casts wrap: 255 * 257 + 12 =
    // 65547 becomes 11.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, QColor::fromRgba64(quint16(pattern(x, y, 0) * 257 + x), quint16(pattern(x, y, 1) * 255),
                                                         quint16(pattern(x, y, 2) * 256 + y), quint16(65535 - x * 999)));
    return image;
}

std::uint32_t crc32_of(const std::string& bytes)
{
    // The bitwise CRC-32 that PNG chunks use: start with all ones, complement at the end.
    // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the polynomial is
    // applied only when that bit is set.
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string big_endian(std::uint32_t v)
{
    // Built from a list of characters, so zero bytes count as content: 300 gives 0, 0, 1, 44.
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The chunk of that type and data, with its length and checksum.
std::string png_chunk(const std::string& type, const std::string& data)
{
    // The length counts the data only, while the checksum covers type and data.
    return big_endian(std::uint32_t(data.size())) + type + data + big_endian(crc32_of(type + data));
}

std::uint32_t read_big_endian(const std::string& bytes, size_t at)
{
    // Four bytes must be present from at onwards. The cast to an unsigned byte prevents a negative
    // char from spreading its sign bits over the result.
    std::uint32_t v = 0;
    for (size_t i = at; i < at + 4; ++i)
        v = (v << 8) | std::uint8_t(bytes[i]);
    return v;
}

// Offset of the first chunk of that type in a PNG file.
size_t chunk_at(const std::string& file, const std::string& type)
{
    // Chunks start after the 8-byte signature. Each step skips the data and 12 bytes of length,
    // type and checksum; the loop condition guarantees that length and type can be read.
    size_t at = 8;
    while (at + 8 <= file.size()) {
        if (file.compare(at + 4, 4, type) == 0)
            return at;
        at += 12 + read_big_endian(file, at);
    }
    return std::string::npos;
}

ColorImage png_marker()
{
    // Samples 51, 102 and 153 in a 2 x 1 image, so a load that touches its target before failing
    // is noticed.
    ColorImage image(8, 0);
    image.resize(2, 1);
    image.fill(Vec3f(0.2f, 0.4f, 0.6f));
    return image;
}

void expect_same_image(const ColorImage& a, const ColorImage& b, const std::string& what)
{
    ASSERT_EQ(a.width(), b.width()) << what;
    ASSERT_EQ(a.height(), b.height()) << what;
    EXPECT_EQ(a.bits_per_sample(), b.bits_per_sample()) << what;
    EXPECT_EQ(a.color_space(), b.color_space()) << what;
    EXPECT_TRUE(a.data8() == b.data8()) << what;
    // A load that leaves samples in a wider store fails here even if the 8-bit pixels agree.
    EXPECT_TRUE(a.data16().empty() && b.data16().empty() && a.data32().empty() && b.data32().empty()) << what;
}

}  // namespace

TEST(ColorImagePng, EveryKindLoadsAsQtReadsIt)
{
    // The fields are palette index, red, green, blue and gray, so the keys are the colour (250,
    // 10, 20) and the gray value 77.
    const png_color_16 red_key{0, 250, 10, 20, 0};
    const png_color_16 gray_key{0, 0, 0, 0, 77};
    const auto gray_sample = [](int x, int y, int c) { return c == 0 ? pattern(x, y, 0) : (x * 29 + y) & 255; };
    struct Kind
    {
        const char* name;
        std::string file;
        bool decoded_without_qt;
    };
    // The last member is true for 8-bit gray and RGB files, with or without an alpha channel,
    // interlaced or not. Palette, one-bit and 16-bit files and those with a transparent colour go
    // through Qt. In the last two kinds each pixel whose x + y is divisible by 3 has exactly the
    // key colour.
    const std::vector<Kind> kinds = {
        {"rgb", png_by_qt(qt_pattern(13, 7, QImage::Format_RGB32, false)), true},
        {"rgb, one pixel", png_by_qt(qt_pattern(1, 1, QImage::Format_RGB888, false)), true},
        {"rgba, opaque", png_by_qt(qt_pattern(13, 7, QImage::Format_ARGB32, false)), true},
        {"rgba", png_by_qt(qt_pattern(13, 7, QImage::Format_ARGB32, true)), true},
        {"rgba, premultiplied", png_by_qt(qt_pattern(13, 7, QImage::Format_ARGB32_Premultiplied, true)), true},
        {"gray", png_by_qt(qt_pattern(13, 7, QImage::Format_Grayscale8, false)), true},
        {"gray, width 1", png_by_qt(qt_pattern(1, 5, QImage::Format_Grayscale8, false)), true},
        {"palette", png_by_qt(qt_palette(13, 7, false)), false},
        {"palette with alpha", png_by_qt(qt_palette(13, 7, true)), false},
        {"mono", png_by_qt(qt_pattern(13, 7, QImage::Format_Mono, false)), false},
        {"rgb 16-bit", png_by_qt(qt_deep(13, 7, QImage::Format_RGBX64)), false},
        {"rgba 16-bit", png_by_qt(qt_deep(13, 7, QImage::Format_RGBA64)), false},
        {"gray 16-bit", png_by_qt(qt_deep(13, 7, QImage::Format_Grayscale16)), false},
        {"gray with alpha", png_by_libpng(13, 7, PNG_COLOR_TYPE_GRAY_ALPHA, false, gray_sample), true},
        {"interlaced rgb", png_by_libpng(13, 7, PNG_COLOR_TYPE_RGB, true, pattern), true},
        {"interlaced rgba", png_by_libpng(13, 7, PNG_COLOR_TYPE_RGB_ALPHA, true, pattern), true},
        {"interlaced gray", png_by_libpng(13, 7, PNG_COLOR_TYPE_GRAY, true, pattern), true},
        {"interlaced gray with alpha", png_by_libpng(3, 2, PNG_COLOR_TYPE_GRAY_ALPHA, true, gray_sample), true},
        {"interlaced, one pixel", png_by_libpng(1, 1, PNG_COLOR_TYPE_RGB, true, pattern), true},
        {"rgb with a transparent colour", png_by_libpng(13, 7, PNG_COLOR_TYPE_RGB, false,
                                                        [](int x, int y, int c) { return (x + y) % 3 ? pattern(x, y, c) : c ? c * 10 : 250; },
                                                        &red_key), false},
        {"gray with a transparent value", png_by_libpng(13, 7, PNG_COLOR_TYPE_GRAY, false,
                                                        [](int x, int y, int) { return (x + y) % 3 ? pattern(x, y, 0) : 77; }, &gray_key),
         false},
    };
    for (const Kind& kind : kinds) {
        ColorImage expected;
        ASSERT_TRUE(load_through_qt(kind.file, expected)) << kind.name;
        // Bytes after the last chunk: Qt ignores them; a file decoded without Qt is read only
        // up to its last chunk.
        std::istringstream in(kind.file + "trailing bytes");
        // The target starts as linear float, so depth and tag must both be set by the load.
        ColorImage image(32, 1);
        testing::internal::CaptureStderr();
        ASSERT_TRUE(image.load_from_stream(in, "png")) << kind.name;
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "") << kind.name;
        expect_same_image(image, expected, kind.name);
        // Two truth values are compared, so a kind meant for Qt fails if its stream stops at the
        // last chunk, just as the others fail if it does not.
        EXPECT_EQ(in.tellg() == std::streampos(std::streamoff(kind.file.size())), kind.decoded_without_qt) << kind.name;
    }

    // Through a file, as the panorama import loads its photographs.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + "/photo.PNG";
    ASSERT_TRUE(qt_pattern(40, 30, QImage::Format_RGB32, false).save(path));
    ColorImage expected, image(16, 1);
    ASSERT_TRUE(load_through_qt(png_by_qt(qt_pattern(40, 30, QImage::Format_RGB32, false)), expected));
    ASSERT_TRUE(image.load(path));
    expect_same_image(image, expected, "file");
}

TEST(ColorImagePng, DamagedFilesAreRefusedAsQtRefusesThem)
{
    // Large enough for several data chunks when written with small ones.
    const std::string good = png_by_qt(qt_pattern(300, 200, QImage::Format_RGB32, false));
    const size_t idat = chunk_at(good, "IDAT");
    const size_t iend = chunk_at(good, "IEND");
    ASSERT_NE(idat, std::string::npos);
    // IEND has no data and so takes 12 bytes. The cuts below count on it being the last chunk.
    ASSERT_EQ(iend + 12, good.size());
    struct Case
    {
        std::string what;
        std::string file;
        bool loads;
    };
    std::vector<Case> cases;
    // 8 keeps just the signature and 33 ends after the 25-byte header chunk. The cuts at idat fall
    // after the length, after the type and inside the data; iend - 1 lacks one checksum byte of
    // the last data chunk, and iend + 4 ends before the type of IEND.
    for (size_t length : {size_t(0), size_t(5), size_t(8), size_t(20), size_t(33), idat + 4, idat + 8, idat + 100,
                          (idat + iend) / 2, iend - 1, iend, iend + 4})
        cases.push_back({"truncated to " + std::to_string(length), good.substr(0, length), false});
    // Qt's reader accepts a file cut inside IEND's checksum.
    for (size_t cut : {size_t(1), size_t(4)})
        cases.push_back({"without " + std::to_string(cut) + " checksum bytes", good.substr(0, good.size() - cut), true});
    std::string flipped = good;
    // Skips length and type and changes byte 50 of the data, leaving the stored checksum as it
    // was, so the two disagree.
    flipped[idat + 8 + 50] ^= 0x10;
    cases.push_back({"data byte changed", flipped, false});
    std::string flipped_crc = good;
    flipped_crc[iend - 1] ^= 0x01;  // the checksum of the last data chunk
    cases.push_back({"data checksum changed", flipped_crc, false});
    // Damaged compressed data under a matching checksum: the decompressor refuses it.
    const std::uint32_t idat_length = read_big_endian(good, idat);
    std::string data = good.substr(idat + 8, idat_length);
    // Starting at 2 keeps the two-byte zlib header intact, so the damage is met in the compressed
    // data itself.
    for (size_t i = 2; i < data.size(); i += 7)
        data[i] = char(data[i] ^ 0x5a);
    // png_chunk computes a new checksum for the damaged data. The rest of the file resumes after
    // the original chunk, at its 12 bytes of framing plus its data.
    cases.push_back({"compressed data damaged", good.substr(0, idat) + png_chunk("IDAT", data) + good.substr(idat + 12 + idat_length),
                     false});
    std::string header_crc = good;
    // Byte 29 is the first of the header's checksum: 8 of signature, 8 of length and type, 13 of
    // data.
    header_crc[29] ^= 0x01;
    cases.push_back({"header checksum changed", header_crc, false});

    for (const Case& c : cases) {
        ColorImage through_qt;
        testing::internal::CaptureStderr();  // libpng's own messages under Qt
        // Qt's verdict is tested along with the loader's, so the expected outcome in the table is
        // tied to what Qt really does.
        EXPECT_EQ(load_through_qt(c.file, through_qt), c.loads) << c.what;
        testing::internal::GetCapturedStderr();
        std::istringstream in(c.file);
        ColorImage image = png_marker();
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_EQ(image.load_from_stream(in, "png"), c.loads) << c.what;
        testing::internal::GetCapturedStdout();
        const std::string log = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        if (c.loads) {
            expect_same_image(image, through_qt, c.what);
            continue;
        }
        // A refused load must leave size, tag and pixels of the marker as they were, even if rows
        // had been decoded before the damage was met.
        expect_same_image(image, png_marker(), c.what);
        // Past the header the decoder is this program's: it names the damage.
        if (c.file.size() > idat + 8 && c.what != "header checksum changed")
            EXPECT_EQ(log.rfind("Damaged or truncated PNG data: ", 0), 0u) << c.what << ": " << log;
    }
}

TEST(ColorImagePng, AbsurdSizesAreRefusedBeforeAnyAllocation)
{
    // Qt's reader refuses pictures over its allocation limit (1024 MB, four bytes a pixel for
    // colour, one for gray); so does the loader, from the header alone.
    struct Case
    {
        std::uint32_t width, height;
        std::uint8_t color_type;
    };
    // 16384 x 16384 at four bytes is exactly 1024 MB, so one more row or column is just over;
    // 32768 x 32769 does the same at one byte. A million squared also overflows 32-bit arithmetic.
    for (const Case& c : {Case{16384, 16385, PNG_COLOR_TYPE_RGB}, Case{16385, 16384, PNG_COLOR_TYPE_RGB_ALPHA},
                          Case{32768, 32769, PNG_COLOR_TYPE_GRAY}, Case{1000000, 1000000, PNG_COLOR_TYPE_GRAY_ALPHA}}) {
        // After the two sides come bit depth 8, the colour type, and zeros for compression, filter
        // and interlacing. The list form keeps those zeros in the string.
        const std::string header = big_endian(c.width) + big_endian(c.height) + std::string{char(8), char(c.color_type), 0, 0, 0};
        // The explicit lengths matter for data with zero bytes, where a plain C string would end
        // early. All checksums are right, so size is the only ground for refusal.
        const std::string file = std::string("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", header) +
                                 png_chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + png_chunk("IEND", "");
        const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height);
        std::istringstream in(file);
        ColorImage image = png_marker();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(image.load_from_stream(in, "png")) << what;
        // Matching the whole message shows that the size check refused the file, and not a later
        // complaint about damaged data.
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()),
                  "PNG image of " + what + " pixels exceeds the decoder's limit of 1024 MB\n");
        expect_same_image(image, png_marker(), what);
    }
}
