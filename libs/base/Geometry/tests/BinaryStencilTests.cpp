/*
 * Checks a grid of byte cells whose bits are set and tested through masks, along with its
 * resizing, conversion to an image and file format. The file tests save a valid grid to a
 * temporary folder, then compare its leading bytes or damage them one field at a time before
 * loading.
 */
#include "Geometry/BinaryStencil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <fstream>
#include <vector>

using namespace Xol;

namespace {

std::vector<unsigned char> file_bytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    return std::vector<unsigned char>(b.begin(), b.end());
}

// ASSERT_TRUE returns from this helper only; the calling test would carry on after a failed open.
void write_bytes(const QString& path, const std::vector<unsigned char>& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

}  // namespace

TEST(BinaryStencil, BitsTestAndClamping)
{
    BinaryStencil m(3, 2);
    ASSERT_EQ(m.cells().size(), 6u);
    for (auto c : m.cells())
        EXPECT_EQ(c, 0);
    m.set_bits(2, 1, true, 0x04);
    // Cells are stored row by row, so (2, 1) in a grid of width 3 is index 1 * 3 + 2 = 5.
    EXPECT_EQ(m.cells()[5], 0x04);
    EXPECT_TRUE(m.test(2, 1, 0x04));
    EXPECT_FALSE(m.test(2, 1, 0x01));
    // Reading outside the grid gives false, whereas writing outside it is clamped to the nearest
    // cell.
    EXPECT_FALSE(m.test(3, 1, 0x04));
    EXPECT_FALSE(m.test(-1, 0, 0xFF));

    m.set_bits(5, -7, true, 0x01);  // clamped to (2, 0)
    EXPECT_TRUE(m.test(2, 0, 0x01));
    m.set_bits(2, 1, false, 0x04);
    EXPECT_FALSE(m.test(2, 1, 0x04));

    m.set_bits_all(true, 0x81);
    for (auto c : m.cells())
        EXPECT_EQ(c & 0x81, 0x81);
    m.set_bits_all(false, 0xFF);
    for (auto c : m.cells())
        EXPECT_EQ(c, 0);
}

TEST(BinaryStencil, ResizeKeepsListOrder)
{
    BinaryStencil m(2, 2);
    m.cells() = {1, 2, 3, 4};
    // The flat list is kept and padded with zeros, so values change position in the grid: 3 was at
    // (0, 1) and is now at (2, 0).
    m.resize(3, 2);
    EXPECT_EQ(m.width(), 3);
    EXPECT_EQ(m.height(), 2);
    EXPECT_EQ(m.cells(), (std::vector<std::uint8_t>{1, 2, 3, 4, 0, 0}));
}

TEST(BinaryStencil, ToImagePaintsMatchingCellsWhite)
{
    BinaryStencil m(2, 1);
    m.set_bits(0, 0, true, 0x02);
    QImage image;
    // With false as the last argument, the cell that has the bit turns black and the one without
    // it white.
    m.to_image(image, 0x02, false);
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(image.pixel(1, 0), 0xFFFFFFFFu);
}

TEST(BinaryStencil, SaveLoadRoundTripAndHeader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.mask");
    BinaryStencil m(3, 2);
    m.set_bits(0, 0, true, 0x20);
    m.set_bits(2, 1, true, 0x81);
    ASSERT_TRUE(m.save(path));
    const auto bytes = file_bytes(path);
    // Three little-endian 32-bit integers: 1, width 3, height 2.
    const std::vector<unsigned char> header = {1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0};
    ASSERT_GE(bytes.size(), 20u);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));

    BinaryStencil back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back, m);
}

TEST(BinaryStencil, LoadRefusesBadFiles)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.mask");
    BinaryStencil m(64, 64);
    m.set_bits(10, 10, true, 1);
    ASSERT_TRUE(m.save(good));
    const auto bytes = file_bytes(good);

    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    auto v2 = bytes;
    // Byte 0 is the low byte of the first header integer.
    v2[0] = 2;
    cases.push_back({"version 2", v2});
    // 12 bytes is exactly the header, with nothing of the cell data left.
    cases.push_back({"header only", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 12)});
    cases.push_back({"cut block", std::vector<unsigned char>(bytes.begin(), bytes.end() - 3)});
    auto huge = bytes;  // 65536 x 65536 cells: the product overflows 32 bits
    // Little-endian 00 00 01 00 is 65536; the product 2^32 would wrap to 0.
    huge[4] = 0; huge[5] = 0; huge[6] = 1; huge[7] = 0;
    huge[8] = 0; huge[9] = 0; huge[10] = 1; huge[11] = 0;
    cases.push_back({"size overflow", huge});
    auto big = bytes;  // 30000 x 30000 fits in 32 bits but cannot come from so short a block
    // 0x7530 is 30000, giving 900 million cells.
    big[4] = 0x30; big[5] = 0x75; big[6] = 0; big[7] = 0;
    big[8] = 0x30; big[9] = 0x75; big[10] = 0; big[11] = 0;
    cases.push_back({"size beyond block", big});
    auto negative = bytes;
    // Byte 7 is the top byte of the width, so 0x80 sets its sign bit.
    negative[7] = 0x80;
    cases.push_back({"negative width", negative});
    auto wrong = bytes;  // another size than the one packed
    // The header now claims 63 * 64 = 4032 cells, while 4096 were packed.
    wrong[4] = 63;
    cases.push_back({"size mismatch", wrong});

    for (const Case& c : cases) {
        const QString path = dir.filePath(QString("bad_%1.mask").arg(c.name));
        write_bytes(path, c.bytes);
        BinaryStencil back;
        EXPECT_FALSE(back.load(path)) << c.name;
    }
    BinaryStencil missing;
    EXPECT_FALSE(missing.load(dir.filePath("none.mask")));
}

TEST(BinaryStencil, SaveToUnwritablePathFails)
{
    BinaryStencil m(2, 2);
    EXPECT_FALSE(m.save("/nonexistent-folder/x.mask"));
}
