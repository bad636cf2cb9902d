// Colour image: depth and colour-space conversions, lookups, QImage exchange and files.
#include "File/ByteArray.h"
#include "Image/ColorImage.h"
#include "Utils/LittleEndian.h"
#include "Utils/tests/StreamCapture.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

using namespace Xol;

namespace {

// A w x h image of the depth whose pixel (x, y) has the colour f(x, y).
template <class F>
ColorImage make_image(int bits, int space, int w, int h, F f)
{
    // The depth is passed before resize, because resize fills the store that belongs to the
    // current depth. In the space argument 0 is sRGB and 1 is linear.
    ColorImage image(bits, space);
    image.resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.set_color(x, y, f(x, y));
    return image;
}

// Raw samples of a pixel in its own depth's units.
Vec3f raw(const ColorImage& image, int x, int y)
{
    // The stores are row-major: pixel (2, 1) of an image 3 wide is element 5. Nothing here checks
    // the range, so x and y must lie inside the image.
    const size_t i = static_cast<size_t>(x + y * image.width());
    if (image.bits_per_sample() == 32)
        return image.data32()[i];
    // Integer samples are widened without scaling, so full white reads 65535 here and not 1. A
    // float holds each 16-bit value exactly, which lets callers compare with tolerance 0.
    if (image.bits_per_sample() == 16)
        return Vec3f(image.data16()[i][0], image.data16()[i][1], image.data16()[i][2]);
    return Vec3f(image.data8()[i][0], image.data8()[i][1], image.data8()[i][2]);
}

void expect_near(const Vec3f& a, const Vec3f& b, float tolerance, const std::string& what)
{
    // A tolerance of 0 demands equal values. All three channels are reported even if the first one
    // differs.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(a[c], b[c], tolerance) << what << " channel " << c;
}

// Both images of one depth and size with the same stores.
void expect_same_pixels(const ColorImage& a, const ColorImage& b)
{
    // An ASSERT in a helper leaves only the helper. It keeps mismatched images from flooding the
    // log, but the calling test goes on with its next statement.
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    ASSERT_EQ(a.bits_per_sample(), b.bits_per_sample());
    // All three stores are compared, not just the one in use, so a leftover store from another
    // depth shows up as a difference. The colour-space tag is not compared; callers that care
    // check it themselves.
    EXPECT_TRUE(a.data8() == b.data8());
    EXPECT_TRUE(a.data16() == b.data16());
    EXPECT_TRUE(a.data32() == b.data32());
}

std::string saved(const ColorImage& image, const std::string& suffix)
{
    std::ostringstream out;
    // EXPECT rather than ASSERT, since ASSERT needs a function that returns void. After a failed
    // save the bytes written so far are still returned.
    EXPECT_TRUE(image.save_to_stream(out, suffix)) << suffix;
    return out.str();
}

// A float image of high-dynamic-range colours over many magnitudes.
ColorImage hdr_image(int w, int h)
{
    // The fixed seed makes two calls of the same size give the same image within one build. Tests
    // compare against the image itself, not against literal values.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> channel(0.0f, 1.0f), exponent(-10.0f, 10.0f);
    return make_image(32, 1, w, h, [&](int, int) {
        // One scale is drawn per pixel and shared by its channels, so hue stays moderate while
        // brightness runs from about 2^-10 to 2^10. That is well inside the luminance range of
        // y16uv8, whose lowest code stands for 2^-16.
        const float scale = std::exp2(exponent(random));
        return Vec3f(channel(random), channel(random), channel(random)) * scale;
    });
}

// The target for loads that must fail. Its samples become 51, 102 and 153, so neither a cleared
// nor a partly overwritten image can pass for it.
ColorImage marker_image()
{
    ColorImage image(8, 0);
    image.resize(2, 2);
    image.fill(Vec3f(0.2f, 0.4f, 0.6f));
    return image;
}

std::string encode_qimage(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    // The buffer writes into bytes, so bytes must outlive it. It has to be opened before QImage
    // can save to it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality));
    return bytes.toStdString();
}

}  // namespace

// --- conversions -----------------------------------------------------------------------------

TEST(ColorImageConversion, RoundingAndColourSpaceTable)
{
    struct Case
    {
        // The depth also selects the store that must hold all six pixels.
        int bits;
        Vec3f stored;      // raw samples after set_color(1.5, -0.2, 0.5)
        Vec3f linear;      // after conversion to linear
        float tolerance;
    };
    // In 8 bits 1.5 clamps to 255, -0.2 to 0, and 0.5 * 255 = 127.5 rounds up to 128. Linearising
    // starts from the stored 128, not from 0.5: 128 / 255 gives 0.2158, and times 255 that is
    // 55.04, stored as 55. In 16 bits 32768 likewise gives 14027.65, stored as 14028.
    const Case cases[] = {
        {8, Vec3f(255, 0, 128), Vec3f(255, 0, 55), 0.0f},
        {16, Vec3f(65535, 0, 32768), Vec3f(65535, 0, 14028), 0.0f},
        // Float samples are converted without clamping; negatives take the linear branch.
        {32, Vec3f(1.5f, -0.2f, 0.5f), Vec3f(2.5371552f, -0.2f / 12.92f, 0.21404114f), 1e-6f},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.bits) + " bits";
        ColorImage image(c.bits, 0);
        image.resize(3, 2);
        image.set_color(2, 1, Vec3f(1.5f, -0.2f, 0.5f));
        // The 3 x 2 image has 6 pixels; the stores of the two other depths must be empty.
        EXPECT_EQ(image.data8().size(), c.bits == 8 ? 6u : 0u) << what;
        EXPECT_EQ(image.data16().size(), c.bits == 16 ? 6u : 0u) << what;
        EXPECT_EQ(image.data32().size(), c.bits == 32 ? 6u : 0u) << what;
        expect_near(raw(image, 2, 1), c.stored, c.tolerance, what + " stored");

        // The conversion reports itself on stdout, so the capture has to begin before the call. An
        // exact comparison also shows that nothing else is printed.
        testing::internal::CaptureStdout();
        image.set_color_space(1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Converting image to LINEAR color space\n");
        expect_near(raw(image, 2, 1), c.linear, c.tolerance, what + " linear");
        testing::internal::CaptureStdout();
        image.set_color_space(0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Converting image to SRGB color space\n");
        // The way back is exact for integers at this value: 55 / 255 becomes 0.5018 in sRGB, times
        // 255 is 127.95, and rounding restores 128. Floats pass through two power functions, hence
        // the wider 1e-5.
        expect_near(raw(image, 2, 1), c.stored, c.bits == 32 ? 1e-5f : 0.0f, what + " back to sRGB");
        expect_near(raw(image, 0, 0), Vec3f(0, 0, 0), 0.0f, what + " black");
    }
}

// Each depth change moves the samples to the new store and empties the old one. The steps run from
// float down to 8 bits, so each expected value derives from the one already rounded before it.
TEST(ColorImageConversion, DepthChangesKeepOneStore)
{
    // The first pixel exercises both clamps. In the second, 0.25 becomes 16384 in 16 bits, and
    // 16384 / 257 = 63.75 rounds to 64 in 8 bits.
    ColorImage image = make_image(32, 1, 2, 1, [](int x, int) { return x == 0 ? Vec3f(2.0f, -1.0f, 0.5f) : Vec3f(0.25f, 1.0f, 0.0f); });
    image.set_bits_per_sample(16);
    EXPECT_TRUE(image.data32().empty());
    expect_near(raw(image, 0, 0), Vec3f(65535, 0, 32768), 0.0f, "16 from float");
    image.set_bits_per_sample(8);
    EXPECT_TRUE(image.data16().empty());
    expect_near(raw(image, 0, 0), Vec3f(255, 0, 128), 0.0f, "8 from 16");
    expect_near(raw(image, 1, 0), Vec3f(64, 255, 0), 0.0f, "8 from 16");
    // Changing the depth leaves the colour-space tag alone.
    EXPECT_EQ(image.color_space(), 1);

    // One capture spans both calls, so the single expected message also proves that asking for the
    // current depth logs nothing.
    testing::internal::CaptureStderr();
    image.set_bits_per_sample(8);  // the current depth: nothing happens
    image.set_bits_per_sample(12);
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "unsupported bps: 12\n");
    EXPECT_EQ(image.bits_per_sample(), 8);

    // Unknown colour space: stored, not converted; a later change converts again.
    ColorImage linear = make_image(32, 1, 1, 1, [](int, int) { return Vec3f(0.5f, 0.5f, 0.5f); });
    testing::internal::CaptureStderr();
    linear.set_color_space(2);
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Unknown color space requested. NO CONVERSION.\n");
    EXPECT_EQ(linear.color_space(), 2);
    EXPECT_EQ(linear.color_at(0, 0)[0], 0.5f);
    // The conversion message is captured only to keep it out of the test output.
    testing::internal::CaptureStdout();
    linear.set_color_space(0);
    testing::internal::GetCapturedStdout();
    // Leaving the unknown space 2 for sRGB applies the linear-to-sRGB curve, taking 0.5 to about
    // 0.735.
    EXPECT_NEAR(linear.color_at(0, 0)[0], 1.055 * std::pow(0.5, 1 / 2.4) - 0.055, 1e-6);
}

// set_color hands over to the writer of the image's depth, and the message names that writer. The
// 16-bit text has a colon where the other two have a full stop.
TEST(ColorImageConversion, OutOfRangeWritesAreReported)
{
    struct Case
    {
        int bits;
        const char* message;
    };
    for (const Case& c : {Case{8, "set_color_8(): Pixel out of range.3, -1\n"},
                          Case{16, "set_color_16(): Pixel out of range:3, -1\n"},
                          Case{32, "set_color_32(): Pixel out of range.3, -1\n"}}) {
        ColorImage image(c.bits, 0);
        image.resize(3, 2);
        testing::internal::CaptureStdout();
        // Both coordinates are outside, yet x + y * width = 3 - 3 = 0 would be a valid index. A
        // write without the range check would therefore land on pixel (0, 0), which the loop below
        // would find.
        image.set_color(3, -1, Vec3f(1, 1, 1));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(image.color_at(x, y), Vec3f(0, 0, 0));
    }
}

TEST(ColorImageConversion, PixelRefAddressesTheClampedFloatPixel)
{
    ColorImage image(32, 1);
    image.resize(3, 2);
    // The reference must point into the image's own store: the assignment through it is read back
    // with color_at.
    image.pixel_ref(7, -4) = Vec3f(1, 2, 3);  // clamped to (2, 0)
    EXPECT_EQ(image.color_at(2, 0), Vec3f(1, 2, 3));
}

// --- lookups ---------------------------------------------------------------------------------

TEST(ColorImageLookup, BilinearAndBicubicTable)
{
    // Red rises by 10 per column from 1, green by 50 per row; raw values in every depth.
    auto ramp = [](int bits) {
        const float top = bits == 8 ? 255.0f : (bits == 16 ? 65535.0f : 1.0f);
        // Dividing by top makes the stored raw numbers the same in all depths: red is 1, 11, 21,
        // 31 along a row and green 0, 50, 100 down the rows.
        return make_image(bits, 0, 4, 3, [top](int x, int y) { return Vec3f(10.0f * x + 1, 50.0f * y, 0) / top; });
    };
    struct Case
    {
        const char* what;
        bool bicubic;
        double x, y;
        float red_float, red_int;  // red in raw units for float and for 8/16-bit images
        float green;
    };
    // Samples sit at whole coordinates. At x = 1.25 red is 0.75 * 11 + 0.25 * 21 = 13.5, truncated
    // to 13 in integer depths. At x = 3.5 the cubic sees 21, 31, 31, 31 and gives (-21 + 9 * 31 +
    // 9 * 31 - 31) / 16 = 31.625.
    const Case cases[] = {
        // Interior: both reproduce the linear ramp; integer depths truncate the sum.
        {"bilinear interior", false, 1.25, 0.5, 13.5f, 13.0f, 25.0f},
        {"bicubic interior", true, 1.25, 1.0, 13.5f, 13.0f, 50.0f},
        // Right of the last column: the border value.
        {"bilinear outside right", false, 9.0, 1.0, 31.0f, 31.0f, 50.0f},
        {"bicubic outside right", true, 9.0, 1.0, 31.0f, 31.0f, 50.0f},
        // Inside the last pixel the cubic overshoots the clamped neighbours.
        {"bicubic last pixel", true, 3.5, 0.0, 31.625f, 31.0f, 0.0f},
        // Left of the first column the offset is measured from column 0 and becomes
        // negative: the cubic extrapolates (below 0 for floats, clamped for integers).
        {"bicubic outside left", true, -0.5, 2.0, -0.875f, 0.0f, 100.0f},
        {"bilinear outside left", false, -0.5, 2.0, 1.0f, 1.0f, 100.0f},
        {"bilinear far outside", false, -1e9, 1e9, 1.0f, 1.0f, 100.0f},
        // Edge between two rows.
        {"bilinear bottom edge", false, 0.0, 1.75, 1.0f, 1.0f, 87.5f},
    };
    for (int bits : {8, 16, 32}) {
        const ColorImage image = ramp(bits);
        const float top = bits == 8 ? 255.0f : (bits == 16 ? 65535.0f : 1.0f);
        for (const Case& c : cases) {
            // Lookups return fractions of full scale, so the result is multiplied back into raw
            // units before it is compared.
            const Vec3f v = (c.bicubic ? image.interpolate_bicubic(c.x, c.y) : image.interpolate(c.x, c.y)) * top;
            const std::string what = std::string(c.what) + " " + std::to_string(bits);
            if (bits == 32) {
                EXPECT_NEAR(v[0], c.red_float, 1e-4f) << what;
                EXPECT_NEAR(v[1], c.green, 1e-4f) << what;
            } else {
                // Quantised: whole raw steps.
                EXPECT_NEAR(v[0], c.red_int, 1e-3f * top / 255.0f) << what;
                // The only green value that truncation changes is 87.5, which becomes 87. The
                // tolerance is 0.001 of a step in 8 bits and 0.257 of a step in 16 bits, so a
                // neighbouring step still fails.
                EXPECT_NEAR(v[1], std::trunc(c.green), 1e-3f * top / 255.0f) << what;
            }
        }
    }
}

// --- QImage exchange ---------------------------------------------------------------------------

TEST(ColorImageQImage, ToQImageRoundsEveryDepth)
{
    ColorImage sixteen(16, 1);
    sixteen.resize(2, 1);
    sixteen.set_color_16(0, 0, Vec3us(65535, 32768, 0));
    // These values lie around the rounding point of a division by 257: 128 / 257 = 0.498 gives 0,
    // 129 / 257 = 0.502 gives 1, and 257 gives exactly 1.
    sixteen.set_color_16(1, 0, Vec3us(128, 129, 257));
    QImage q;
    testing::internal::CaptureStderr();
    sixteen.to_qimage(q);
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()),
              "WARNING: Loosing precision when converting a 16/32 bit image to QImage\n");
    EXPECT_EQ(q.format(), QImage::Format_RGB32);
    EXPECT_EQ(q.pixel(0, 0), qRgb(255, 128, 0));
    EXPECT_EQ(q.pixel(1, 0), qRgb(0, 1, 1));

    // Floats outside 0 to 1 are clamped before rounding, and 0.5 rounds up to 128 as in set_color.
    const ColorImage floats = make_image(32, 1, 1, 1, [](int, int) { return Vec3f(1.5f, -1.0f, 0.5f); });
    testing::internal::CaptureStderr();
    floats.to_qimage(q);
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_EQ(q.pixel(0, 0), qRgb(255, 0, 128));

    ColorImage eight(8, 0);
    eight.resize(1, 1);
    eight.set_color_8(0, 0, Vec3uc(1, 2, 3));
    // An 8-bit image loses nothing in a QImage, so the log must stay empty.
    testing::internal::CaptureStderr();
    eight.to_qimage(q);
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "");
    EXPECT_EQ(q.pixel(0, 0), qRgb(1, 2, 3));

    // from_qimage keeps the tag, whatever the pixels hold.
    ColorImage linear(32, 1);
    linear.from_qimage(q);
    // The float image takes on the 8-bit depth of its source.
    EXPECT_EQ(linear.bits_per_sample(), 8);
    EXPECT_EQ(linear.color_space(), 1);
    EXPECT_EQ(linear.data8()[0], Vec3uc(1, 2, 3));
}

// --- own formats -----------------------------------------------------------------------------

TEST(ColorImageFiles, Y16uv8GoldenLayout)
{
    // White checks the codes themselves. The second pixel has luminance 0.299 - 0.2935 = 0.0055,
    // so its red share is about 54 and must saturate. The other four pixels are black.
    const ColorImage image = make_image(32, 1, 3, 2, [](int x, int y) {
        return x == 0 && y == 0 ? Vec3f(1, 1, 1) : (x == 1 && y == 0 ? Vec3f(1, -0.5f, 0) : Vec3f(0, 0, 0));
    });
    const std::string bytes = saved(image, "y16uv8");
    ASSERT_GE(bytes.size(), 12u);
    // Three little-endian 32-bit integers: format tag 0, width 3, height 2.
    const unsigned char header[12] = {0, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), header, 12), 0);

    std::istringstream in(bytes);
    in.seekg(12);
    // One 16-bit luminance code per pixel, then two chroma bytes per pixel, blue share before red
    // share. Green is not stored; it follows from the luminance and the two shares.
    std::uint16_t codes[6];
    std::uint8_t chroma[12];
    ASSERT_TRUE(read_byte_array(in, codes, sizeof codes, ByteArraySnappy));
    ASSERT_TRUE(read_byte_array(in, chroma, sizeof chroma, ByteArraySnappy));
    // Nothing may follow the second block.
    EXPECT_EQ(in.peek(), std::char_traits<char>::eof());
    // White: Y = 1 is code 32768, blue share 0.114 and red share 0.299.
    EXPECT_EQ(load_le<std::uint16_t>(&codes[0]), 32768);
    // 0.114 * 255 = 29.07 is stored as 29, and 0.299 * 255 = 76.2 as 76.
    EXPECT_EQ(chroma[0], 29);
    EXPECT_EQ(chroma[1], 76);
    // A red share above 1 is stored as 255.
    EXPECT_EQ(chroma[3], 255);
    // Black: code 0, no shares.
    EXPECT_EQ(load_le<std::uint16_t>(&codes[5]), 0);
    EXPECT_EQ(chroma[10], 0);
    EXPECT_EQ(chroma[11], 0);

    // A negative luminance gets code 0.
    const ColorImage negative = make_image(32, 1, 1, 1, [](int, int) { return Vec3f(-1, -1, -1); });
    std::istringstream neg(saved(negative, "y16uv8"));
    neg.seekg(12);
    ASSERT_TRUE(read_byte_array(neg, codes, 2, ByteArraySnappy));
    // Zero reads the same in either byte order, so no load_le is needed here.
    EXPECT_EQ(codes[0], 0);
}

TEST(ColorImageFiles, Y16uv8RoundTripWithinTheCodePrecision)
{
    ColorImage image = hdr_image(37, 23);
    image.set_color(0, 0, Vec3f(0, 0, 0));
    image.set_color(1, 0, Vec3f(1, 1, 1));
    std::istringstream in(saved(image, "y16uv8"));
    // The target starts with another depth and tag, so both must come from the load.
    ColorImage back(8, 0);
    ASSERT_TRUE(back.load_from_stream(in, "y16uv8"));
    EXPECT_EQ(back.bits_per_sample(), 32);
    EXPECT_EQ(back.color_space(), 1);
    ASSERT_EQ(back.width(), 37);
    ASSERT_EQ(back.height(), 23);
    // Black comes back as the lowest luminance, all of it in green.
    expect_near(back.color_at(0, 0), Vec3f(0, std::ldexp(1.0f, -16) / 0.587f, 0), 1e-11f, "black");
    // Blue has the smallest weight and so the largest error: half a share code is 1 / 510, and
    // divided by 0.114 that is 0.017 of the luminance.
    expect_near(back.color_at(1, 0), Vec3f(1, 1, 1), 0.02f, "white");
    // Starting at column 2 leaves out the black pixel, whose ya of 0 would be the divisor below.
    for (int y = 0; y < 23; ++y)
        for (int x = 2; x < 37; ++x) {
            // The channel tolerance of 0.04 times the luminance covers a whole share code in blue,
            // 1 / 255 / 0.114 = 0.034. It scales with ya because shares are relative to the
            // luminance.
            const Vec3f a = image.color_at(x, y), b = back.color_at(x, y);
            const double ya = 0.299 * a[0] + 0.587 * a[1] + 0.114 * a[2];
            const double yb = 0.299 * b[0] + 0.587 * b[1] + 0.114 * b[2];
            // One luminance code is 2^(32 / 65535) - 1 = 3.4e-4 relative; a share code
            // 1 / 255 of the luminance.
            ASSERT_NEAR(yb / ya, 1.0, 4e-4) << x << ", " << y;
            expect_near(b, a, static_cast<float>(0.04 * ya), "pixel");
        }
}

TEST(ColorImageFiles, Y16uv8RefusesOtherDepthsAndWarnsOnSrgb)
{
    ColorImage eight(8, 0);
    eight.resize(1, 1);
    std::ostringstream out;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(eight.save_to_stream(out, "y16uv8"));
    EXPECT_FALSE(eight.save_to_stream(out, "rgb32"));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()),
              "Error: should be 32 bit float image\nError: should be 32 bit float image\n");
    // The depth is checked before the header goes out, so a refused save leaves the stream empty.
    EXPECT_TRUE(out.str().empty());

    const ColorImage srgb = make_image(32, 0, 1, 1, [](int, int) { return Vec3f(0.5f, 0.5f, 0.5f); });
    testing::internal::CaptureStderr();
    // The save runs while stderr is captured; the warning does not stop it, and the bytes are used
    // for the load below.
    std::istringstream in(saved(srgb, "y16uv8"));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "WARNING: y16uv8 should be saved in linear color space.\n");
    ColorImage back;
    ASSERT_TRUE(back.load_from_stream(in, "y16uv8"));
    EXPECT_EQ(back.color_space(), 1);  // the samples as written, tagged linear
    expect_near(back.color_at(0, 0), Vec3f(0.5f, 0.5f, 0.5f), 0.01f, "grey");
}

TEST(ColorImageFiles, Rgb32RoundTripIsExact)
{
    const ColorImage image = hdr_image(19, 11);
    std::istringstream in(saved(image, "rgb32"));
    // A 16-bit sRGB target: the load has to switch the store as well as the tag.
    ColorImage back(16, 0);
    ASSERT_TRUE(back.load_from_stream(in, "rgb32"));
    EXPECT_EQ(back.color_space(), 1);
    expect_same_pixels(back, image);

    // An empty image: the header and a block that holds nothing.
    const ColorImage empty(32, 1);
    const std::string bytes = saved(empty, "rgb32");
    // The 12-byte header, the block's 8-byte size field and one byte of Snappy data, which states
    // a raw length of 0.
    EXPECT_EQ(bytes.size(), 12u + 8u + 1u);
    std::istringstream empty_in(bytes);
    // Starting from a filled 2 x 2 image shows that loading an empty one replaces the old pixels.
    ColorImage empty_back = marker_image();
    ASSERT_TRUE(empty_back.load_from_stream(empty_in, "rgb32"));
    EXPECT_EQ(empty_back.width(), 0);
    EXPECT_EQ(empty_back.height(), 0);
    EXPECT_EQ(empty_back.bits_per_sample(), 32);
}

TEST(ColorImageFiles, DamagedFilesAreRefusedAndChangeNothing)
{
    const ColorImage source = hdr_image(5, 4);
    for (const std::string format : {"y16uv8", "rgb32"}) {
        const std::string good = saved(source, format);
        std::uint64_t first_block = 0;
        // The first block begins after the 12-byte header with its compressed size in 8 bytes. The
        // cut positions below are computed from it.
        std::memcpy(&first_block, good.data() + 12, 8);
        std::vector<std::pair<std::string, std::string>> cases;
        // The cuts fall inside the header, after it, inside the size field, after that field,
        // inside the first block, at its end and inside the next size field. The rgb32 file has
        // one block only, so the positions at or past its end are dropped by the length test.
        for (size_t length : {size_t(0), size_t(6), size_t(12), size_t(16), size_t(20), size_t(20 + first_block / 2),
                              size_t(20 + first_block), size_t(20 + first_block + 4), good.size() - 1})
            if (length < good.size())
                cases.emplace_back("truncated to " + std::to_string(length), good.substr(0, length));
        // Replaces the three header fields in a copy and leaves the blocks as they were, for a 5 x
        // 4 image.
        auto with_header = [&](std::int32_t tag, std::int32_t w, std::int32_t h) {
            std::string bytes = good;
            store_le(&bytes[0], tag);
            store_le(&bytes[4], w);
            store_le(&bytes[8], h);
            return bytes;
        };
        cases.emplace_back("format tag 1", with_header(1, 5, 4));
        cases.emplace_back("negative width", with_header(0, -5, 4));
        // 65536 * 32768 is 2^31, one more than a signed 32-bit integer can hold.
        cases.emplace_back("2^31 pixels", with_header(0, 1 << 16, 1 << 15));
        // 2^30 pixels still fit in an int, but the blocks hold data for only 20.
        cases.emplace_back("large size, small blocks", with_header(0, 1 << 15, 1 << 15));
        // 4 x 6 is 24 pixels against the 20 stored, a small mismatch with plausible sides.
        cases.emplace_back("size of other blocks", with_header(0, 4, 5 + 1));
        std::string wrong_length = good;
        // Byte 20 follows the size field, so the compressed size stays right while the raw length
        // is off by one: 40 becomes 41 for y16uv8, and 240 becomes 241 for rgb32.
        wrong_length[12 + 8] ^= 0x01;  // the block's stated raw length
        cases.emplace_back("stated length", wrong_length);

        for (const auto& [what, bytes] : cases) {
            std::istringstream in(bytes);
            // A fresh target for each case, so damage done by one load cannot hide in the next.
            ColorImage image = marker_image();
            testing::internal::CaptureStderr();
            EXPECT_FALSE(image.load_from_stream(in, format)) << format << ": " << what;
            const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
            if (what == "format tag 1")
                EXPECT_EQ(err, "Unsupported filetype " + format + "\n");
            expect_same_pixels(image, marker_image());
            // expect_same_pixels does not look at the tag, so it is checked here.
            EXPECT_EQ(image.color_space(), 0) << what;
        }
    }
}

// --- files through Qt and file names -----------------------------------------------------------

TEST(ColorImageFiles, JpegQualityNinetyOnlyForJpg)
{
    // The uneven blue channel gives the encoder fine detail, so that different qualities produce
    // different bytes.
    const ColorImage image = make_image(8, 0, 32, 16, [](int x, int y) { return Vec3f(x / 31.0f, y / 15.0f, (x * y % 7) / 6.0f); });
    QImage q;
    image.to_qimage(q);
    const std::string jpg = saved(image, "jpg");
    const std::string jpeg = saved(image, "jpeg");
    EXPECT_EQ(jpg, encode_qimage(q, "jpg", 90));
    EXPECT_EQ(jpeg, encode_qimage(q, "jpeg", -1));
    // Without this difference the two comparisons above could not tell quality 90 from Qt's
    // default.
    EXPECT_NE(jpg, jpeg);
}

TEST(ColorImageFiles, SuffixesAndMessages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path() + "/image";
    const ColorImage image = hdr_image(8, 6);
    struct Refused
    {
        const char* suffix;
        bool saving;
        std::string message;
    };
    // Both letter cases must reach the same refusal. The TIFF messages differ between saving and
    // loading; the OpenEXR ones do not.
    for (const Refused& r : {Refused{"TIFF", true, "libtiff not supported\n"},
                             Refused{"tif", true, "libtiff not supported\n"},
                             Refused{"TIF", false, "libtiff is not supported by this system.\n"},
                             Refused{"tiff", false, "libtiff is not supported by this system.\n"},
                             Refused{"exr", true, "OpenEXR not supported\n"},
                             Refused{"EXR", false, "OpenEXR not supported\n"}}) {
        const QString path = base + "." + r.suffix;
        ColorImage target = marker_image();
        testing::internal::CaptureStderr();
        // The load cases name files that do not exist, yet the message is about the format: these
        // suffixes are turned down before the file is opened.
        EXPECT_FALSE(r.saving ? image.save(path) : target.load(path)) << r.suffix;
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), r.message) << r.suffix;
        EXPECT_FALSE(QFile::exists(path));
        expect_same_pixels(target, marker_image());
    }

    // An unknown format: nothing is written.
    const QString unknown = base + ".abc";
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(marker_image().save(unknown));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()),
              "Unsupported format: abc\nCannot save file: " + unknown.toStdString() + "\n");
    // rfind with position 0 tests for a prefix. The list of formats depends on the Qt plugins
    // installed, so only its start and the png entry are checked.
    EXPECT_EQ(out.rfind("Supported formates of QImage: ", 0), 0u) << out;
    EXPECT_NE(out.find("png "), std::string::npos) << out;
    EXPECT_FALSE(QFile::exists(unknown));

    testing::internal::CaptureStderr();
    ColorImage target = marker_image();
    EXPECT_FALSE(target.load(unknown));
    // Unlike tif and exr, an unknown suffix is not refused by name, so the missing file is what
    // gets reported.
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Cannot open file: " + unknown.toStdString() + "\n");

    // Upper-case own suffixes are lower-cased by save and load, but not by the stream
    // functions, which hand the bytes to Qt.
    const QString upper = base + ".Y16UV8";
    testing::internal::CaptureStdout();
    ASSERT_TRUE(image.save(upper, true));
    const std::string verbose = testing::internal::GetCapturedStdout();
    // Only the text up to the time is compared, since the time varies from run to run.
    EXPECT_EQ(verbose.rfind("\tfile       : " + upper.toStdString() + "\n\tsuffix     : y16uv8\n\tresolution : 8 x 6\n\ttime       : ", 0), 0u)
        << verbose;
    ColorImage back;
    ASSERT_TRUE(back.load(upper));
    EXPECT_EQ(back.width(), 8);
    {
        std::ifstream in(upper.toStdString(), std::ios::binary);
        ColorImage qt = marker_image();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(qt.load_from_stream(in, "Y16UV8"));
        EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("QImage::load failed. Supported formates: ", 0), 0u);
        expect_same_pixels(qt, marker_image());
    }

    // A failed save leaves the file that was there.
    QFile before(upper);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray old_bytes = before.readAll();
    // Closed before the next save, which may have to replace the file.
    before.close();
    testing::internal::CaptureStderr();
    // The marker is an 8-bit image, which y16uv8 refuses; this is how the save is made to fail.
    EXPECT_FALSE(marker_image().save(upper));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()),
              "Error: should be 32 bit float image\nCannot save file: " + upper.toStdString() + "\n");
    QFile after(upper);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), old_bytes);
    // The directory must hold just the first saved file: no temporary file and nothing from the
    // refused saves.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    // A file that is not an image of its suffix.
    const QString fake = base + ".png";
    {
        // The inner scope closes the file, so its text is on disk before the load reads it.
        QFile f(fake);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    target = marker_image();
    EXPECT_FALSE(target.load(fake));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Cannot load file: " + fake.toStdString() + "\n");
    expect_same_pixels(target, marker_image());
}

TEST(ColorImageFiles, QtFormatsLoadAsEightBitSrgb)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A 16-bit PNG comes back as 8-bit red, green and blue, tagged sRGB.
    QImage deep(3, 2, QImage::Format_RGBX64);
    // 32896 is 128 * 257, so it narrows to exactly 128 and the check does not depend on rounding.
    deep.fill(QColor::fromRgba64(65535, 32896, 0));
    const QString png16 = dir.path() + "/deep.png";
    ASSERT_TRUE(deep.save(png16));
    ColorImage image(32, 1);
    ASSERT_TRUE(image.load(png16));
    EXPECT_EQ(image.bits_per_sample(), 8);
    EXPECT_EQ(image.color_space(), 0);
    EXPECT_EQ(image.width(), 3);
    // Element 5 is the last pixel of the 3 x 2 image.
    EXPECT_EQ(image.data8()[5], Vec3uc(255, 128, 0));

    // PNG is lossless for 8-bit images.
    const ColorImage source = make_image(8, 0, 17, 9, [](int x, int y) { return Vec3f(x / 16.0f, y / 8.0f, 0.3f); });
    // The upper-case suffix must still select PNG for both saving and loading.
    const QString png = dir.path() + "/flat.PNG";
    testing::internal::CaptureStderr();
    ASSERT_TRUE(source.save(png));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "");
    ColorImage back(16, 1);
    ASSERT_TRUE(back.load(png));
    expect_same_pixels(back, source);
}
