/*
 * Checks DXT1 compression by decoding the blocks again with squish, then the file that stores the
 * compressed sides of a panorama. The first part covers padding to whole 4 x 4 blocks, channel
 * counts, transparency and the conversion from linear to sRGB. The second part compresses six
 * coloured tiles, saves and reloads them, and feeds the loader damaged copies of a full-size file.
 * Expected sizes follow from 8 bytes per block and the file's own length fields.
 */
#include "Image/Dxt1Compression.h"
#include "Image/PanoramaImage.h"
#include "PanoramaTestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <squish.h>

#include <cstdlib>

using namespace Xol;

namespace {

// Expects the padded size, since the blocks cover whole 4 x 4 squares. The result has four
// channels whatever the input had, so callers index it with 4 * (y * width + x) + channel.
std::vector<std::uint8_t> decode(const std::vector<std::uint8_t>& blocks, int width, int height)
{
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    squish::DecompressImage(rgba.data(), width, height, blocks.data(), squish::kDxt1);
    return rgba;
}

using PanoramaTest::read_all;

void write_bytes(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(PanoramaTest::write_all(path, bytes));
}

}  // namespace

// Sizes round up to a multiple of 4 and each block takes 8 bytes: 6 x 6 becomes 8 x 8, which is 4
// blocks or 32 bytes, and 2050 becomes 2052, with 513 * 513 * 8 = 2105352 bytes.
TEST(Dxt1Compression, SizesAndChannelTable)
{
    struct Case
    {
        int width, height, channels;
        bool ok;
        int padded_width, padded_height;
        std::size_t bytes;
    } cases[] = {
        {6, 6, 4, true, 8, 8, 32},  {6, 6, 3, true, 8, 8, 32},     {8, 4, 3, true, 8, 4, 16},
        {6, 6, 2, false, 8, 8, 3},  {5, 1, 5, true, 8, 4, 16},     {2050, 2050, 3, true, 2052, 2052, 2105352},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> pixels(std::size_t(c.width) * c.height * c.channels, 200);
        // Three filler bytes show that a refused channel count leaves the output at its old size,
        // although the padded size is still reported.
        std::vector<std::uint8_t> out(3, 7);
        int pw = 0, ph = 0;
        EXPECT_EQ(compressImage(pixels.data(), c.width, c.height, out, pw, ph, false, c.channels), c.ok) << c.width;
        EXPECT_EQ(pw, c.padded_width);
        EXPECT_EQ(ph, c.padded_height);
        EXPECT_EQ(out.size(), c.bytes) << c.width;
        if (c.channels > 4)
            EXPECT_EQ(out, std::vector<std::uint8_t>(c.bytes, 0));
    }
}

TEST(Dxt1Compression, DecodesWithinEightPerChannel)
{
    // A colour ramp along x: every block's colours lie on a line, as DXT1 needs.
    const int w = 12, h = 8;
    std::vector<std::uint8_t> rgb(w * h * 3), rgba(w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                // Red ends at 8 * 11 + 7 = 95 and green at 106, so nothing overflows the byte.
                const std::uint8_t v = std::uint8_t(c == 0 ? 8 * x + y : c == 1 ? 6 * x + 40 : 90);
                rgb[3 * (y * w + x) + c] = v;
                rgba[4 * (y * w + x) + c] = v;
                // Alpha 0 covers exactly the first column of blocks, so no block mixes opaque and
                // transparent pixels. DXT1 has one bit of alpha, hence 200 comes back as 255.
                rgba[4 * (y * w + x) + 3] = x < 4 ? 0 : 200;
            }
    for (int channels : {3, 4}) {
        std::vector<std::uint8_t> out;
        int pw = 0, ph = 0;
        ASSERT_TRUE(compressImage(channels == 3 ? rgb.data() : rgba.data(), w, h, out, pw, ph, false, channels));
        const std::vector<std::uint8_t> decoded = decode(out, pw, ph);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* d = &decoded[4 * (y * pw + x)];
                const bool transparent = channels == 4 && x < 4;
                EXPECT_EQ(d[3], transparent ? 0 : 255) << x << "," << y;
                // A transparent DXT1 pixel does not keep its colour, so there is nothing to
                // compare.
                if (transparent)
                    continue;
                for (int c = 0; c < 3; ++c)
                    EXPECT_LE(std::abs(int(d[c]) - int(rgb[3 * (y * w + x) + c])), 8) << channels << " " << x << "," << y;
            }
    }
}

TEST(Dxt1Compression, LinearInputIsConvertedToSrgb)
{
    std::vector<std::uint8_t> pixels(4 * 4 * 3, 128), out;
    int pw = 0, ph = 0;
    ASSERT_TRUE(compressImage(pixels.data(), 4, 4, out, pw, ph, true, 3));
    // Red is stored in five bits, in steps of about 8, which explains the tolerance.
    EXPECT_NEAR(decode(out, 4, 4)[0], 188, 8);  // sRGB of linear 128/255
    // The output vector is reused; finding 128 at its start shows that the earlier blocks were
    // replaced, not appended to.
    ASSERT_TRUE(compressImage(pixels.data(), 4, 4, out, pw, ph, false, 3));
    EXPECT_NEAR(decode(out, 4, 4)[0], 128, 8);
}

TEST(PanoramaGLData, CompressesBottomUpAndRoundTripsTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("g.pano");
    PanoramaImage pano;
    pano.set_tile_size(8, 0);
    EXPECT_FALSE(pano.compress_dxt1());  // no colour
    EXPECT_FALSE(pano.has_compressed_dxt1());
    for (int s = 0; s < 6; ++s) {
        // Side 5 uses 32-bit samples, so both sample formats pass through the compression.
        auto color = std::make_shared<ColorImage>(s == 5 ? 32 : 8, 0);
        color->resize(8, 8);
        color->fill(Vec3f(0, 0, 1));
        // The colour changes at row 4, a block border. Each block then holds a single colour and
        // decodes close to 255.
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 4; ++y)
                color->set_color(x, y, Vec3f(1, 0, 0));  // the top half is red
        pano.tile(s)->color = color;
    }
    // Saving without compressed data has to fail before a file is created.
    EXPECT_FALSE(pano.save_gl_data(path));
    EXPECT_FALSE(QFileInfo::exists(PanoramaImage::gl_data_filename(path)));

    ASSERT_TRUE(pano.compress_dxt1(3));
    ASSERT_TRUE(pano.has_compressed_dxt1());
    for (int s = 0; s < 6; ++s) {
        ASSERT_EQ(pano.tile(s)->compressed->levels.size(), 1u);
        const std::vector<std::uint8_t> decoded = decode(pano.tile(s)->compressed->levels[0], 8, 8);
        EXPECT_GE(decoded[2], 247) << s;                       // buffer row 0 = image bottom: blue
        EXPECT_GE(decoded[4 * (7 * 8)], 247) << s;             // last buffer row = image top: red
    }
    ASSERT_TRUE(pano.save_gl_data(path));
    // Four leading bytes, then for each side an 8-byte level count, an 8-byte level size and 32
    // bytes for the four blocks of an 8 x 8 tile: 292 in total.
    EXPECT_EQ(read_all(PanoramaImage::gl_data_filename(path)).size(), 4 + 6 * (8 + 8 + 32));

    PanoramaImage loaded;
    ASSERT_TRUE(loaded.load_compressed_dxt1(path));
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ(loaded.tile(s)->compressed->levels, pano.tile(s)->compressed->levels);
}

TEST(PanoramaGLData, FileSizeForFullTilesAndDamagedFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.pano");
    PanoramaImage pano;
    pano.set_tile_size(2048, 0);
    for (int s = 0; s < 6; ++s) {
        pano.tile(s)->compressed = std::make_shared<PanoramaImage::CompressedDXT1Data>();
        // A 2048 x 2048 tile has 512 * 512 blocks of 8 bytes, or 2097152. Filling each side with
        // its own number reveals exchanged sides after loading.
        pano.tile(s)->compressed->levels.assign(1, std::vector<std::uint8_t>(2097152, std::uint8_t(s)));
    }
    ASSERT_TRUE(pano.save_gl_data(path));
    const QString glbin = PanoramaImage::gl_data_filename(path);
    const QByteArray bytes = read_all(glbin);
    // 4 + 6 * (8 + 8 + 2097152) = 12583012.
    ASSERT_EQ(bytes.size(), 12583012);
    testing::internal::CaptureStdout();
    PanoramaImage loaded;
    ASSERT_TRUE(loaded.load_compressed_dxt1(path));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("load_compressed_dxt1: 12 MB"), std::string::npos);
    EXPECT_EQ(loaded.tile(5)->compressed->levels[0][100], 5);

    QByteArray version = bytes;
    version[0] = 1;
    // The eight bytes are the largest signed 64-bit number in little-endian order. Here they
    // replace the level count of the first side, and in the next case its level size; the loader
    // has to return false for them, not throw.
    QByteArray huge_count = bytes.left(4) + QByteArray("\xff\xff\xff\xff\xff\xff\xff\x7f", 8);
    QByteArray huge_level = bytes.left(12) + QByteArray("\xff\xff\xff\xff\xff\xff\xff\x7f", 8);
    // The first two cases cut the file: one lacks the final byte of the last level, the other ends
    // within the four leading bytes.
    for (const QByteArray& damaged : {bytes.left(bytes.size() - 1), bytes.left(3), version, huge_count, huge_level}) {
        write_bytes(glbin, damaged);
        PanoramaImage p;
        EXPECT_FALSE(p.load_compressed_dxt1(path)) << damaged.size();
    }
    QFile::remove(glbin);
    // An object that already holds loaded data still has to report a missing file.
    EXPECT_FALSE(loaded.load_compressed_dxt1(path));
}

// A white 5 x 5 image grows to 8 x 8. Pixel (4, 4) is the last one of the image and stays white,
// while (6, 6) and (5, 2) lie in the padding and decode as black but opaque.
TEST(Dxt1Compression, PaddingIsBlack)
{
    std::vector<std::uint8_t> pixels(5 * 5 * 3, 255), out;
    int pw = 0, ph = 0;
    ASSERT_TRUE(compressImage(pixels.data(), 5, 5, out, pw, ph, false, 3));
    const std::vector<std::uint8_t> decoded = decode(out, pw, ph);
    EXPECT_EQ(decoded[4 * (4 * 8 + 4)], 255);
    EXPECT_EQ(decoded[4 * (6 * 8 + 6)], 0);
    EXPECT_EQ(decoded[4 * (2 * 8 + 5) + 1], 0);
    EXPECT_EQ(decoded[4 * (6 * 8 + 6) + 3], 255);
}
