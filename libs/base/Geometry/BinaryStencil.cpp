/*
 * Keeps a grid of flag bytes, edits it, draws it as an image and moves it to and from a compressed
 * file. The constructor and load both size the grid through resize, which matches the number of
 * bytes to width times height, and the index arithmetic relies on that match. save and load agree
 * on the order version, width, height, cell block. load compares the header with the real file
 * length before it touches the grid, so a file refused by those checks leaves the old contents in
 * place.
 */
#include "Geometry/BinaryStencil.h"

#include "File/ByteArray.h"
#include "File/FileTools.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <limits>

namespace Xol {

namespace {

constexpr std::int32_t kMaskVersion = 1;
// Snappy never expands more than 64 bytes from a 3-byte copy element, so a block of L bytes
// unpacks to at most 22 L bytes (plus a few bytes of rounding).
constexpr std::uint64_t kSnappyMaxExpansion = 22;

void put_i32(std::ostream& out, std::int32_t v)
{
    // The lowest byte goes first whatever the host's byte order: 300 is written as 2C 01 00 00.
    // Going through unsigned lets negative values shift like any other.
    unsigned char b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    out.write(reinterpret_cast<const char*>(b), 4);
}

bool get_bytes(std::istream& in, unsigned char* b, std::streamsize n)
{
    in.read(reinterpret_cast<char*>(b), n);
    // Fewer bytes than asked for means the file ended early, which the callers treat as failure.
    return in.gcount() == n;
}

bool get_i32(std::istream& in, std::int32_t& v)
{
    unsigned char b[4];
    if (!get_bytes(in, b, 4))
        return false;
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= std::uint32_t(b[i]) << (8 * i);
    v = static_cast<std::int32_t>(u);
    return true;
}

bool get_u64(std::istream& in, std::uint64_t& v)
{
    unsigned char b[8];
    if (!get_bytes(in, b, 8))
        return false;
    v = 0;
    // The byte is widened before the shift, since shifts of up to 56 bits do not fit a 32-bit int.
    for (int i = 0; i < 8; ++i)
        v |= std::uint64_t(b[i]) << (8 * i);
    return true;
}

}  // namespace

BinaryStencil::BinaryStencil(std::int32_t width, std::int32_t height)
{
    resize(width, height);
}

void BinaryStencil::resize(std::int32_t width, std::int32_t height)
{
    // Multiplied in 64 bits, because 65536 * 65536 would overflow 32. The signs are tested
    // separately, as two negative sizes have a positive product.
    const std::int64_t cells = static_cast<std::int64_t>(width) * height;
    if (width < 0 || height < 0 || cells > INT_MAX) {
        width = 0;
        height = 0;
    }
    m_width = width;
    m_height = height;
    // Bytes stay at their list index, not at their cell: going from 2 x 2 to 3 x 2, the byte of
    // cell (0, 1) at index 2 becomes cell (2, 0).
    m_cells.resize(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    m_cells.shrink_to_fit();
}

void BinaryStencil::set_bits(std::int32_t x, std::int32_t y, bool set, unsigned int bits)
{
    // Must come before the clamping, whose upper limit would be -1 for a zero width or height.
    if (m_cells.empty())
        return;
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    std::uint8_t& c = m_cells[static_cast<size_t>(x) + static_cast<size_t>(y) * m_width];
    // Only the low eight bits count, so 0x101 acts like 0x01.
    const auto b = static_cast<std::uint8_t>(bits & 0xFFu);
    if (set)
        c |= b;
    else
        c &= static_cast<std::uint8_t>(~b);
}

void BinaryStencil::set_bits_all(bool set, unsigned int bits)
{
    const auto b = static_cast<std::uint8_t>(bits & 0xFFu);
    if (set)
        for (auto& c : m_cells)
            c |= b;
    else
        for (auto& c : m_cells)
            c &= static_cast<std::uint8_t>(~b);
}

void BinaryStencil::to_image(QImage& image, unsigned int bits, bool value) const
{
    image = QImage(m_width, m_height, QImage::Format_RGB32);
    for (std::int32_t y = 0; y < m_height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // With several bits, value true paints cells having any of them white, and value false
        // paints those having none.
        for (std::int32_t x = 0; x < m_width; ++x)
            line[x] = (test(x, y, bits) == value) ? 0xFFFFFFFFu : 0xFF000000u;
    }
}

bool BinaryStencil::save(const QString& path) const
{
    // Written beside the old file, which it replaces only when complete: a failed write (full
    // disk, lost device) is reported and leaves the old file whole.
    return write_file_replacing(QFile::encodeName(path).toStdString(), [&](std::ostream& out) {
        put_i32(out, kMaskVersion);
        put_i32(out, m_width);
        put_i32(out, m_height);
        return write_byte_array(out, m_cells.data(), m_cells.size(), ByteArraySnappy) != 0;
    });
}

bool BinaryStencil::load(const QString& path)
{
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    if (!in.is_open())
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff file_size = in.tellg();
    in.seekg(0, std::ios::beg);

    std::int32_t version = 0, width = 0, height = 0;
    if (!get_i32(in, version) || version != kMaskVersion)
        return false;
    if (!get_i32(in, width) || !get_i32(in, height))
        return false;
    // The size comes from the file: checked before anything is allocated.
    const std::int64_t cells = static_cast<std::int64_t>(width) * height;
    if (width < 0 || height < 0 || cells > INT_MAX)
        return false;
    const std::streamoff block_start = in.tellg();
    std::uint64_t compressed = 0;
    if (!get_u64(in, compressed))
        return false;
    // The 8 is the length field just read. In a file of 100 bytes the block starts at 12, which
    // leaves 80 bytes for the data.
    const std::uint64_t available = static_cast<std::uint64_t>(file_size - block_start - 8);
    // The length is held against the file first, which also keeps the product from overflowing. A
    // length of 10 then admits at most 22 * 10 + 32 = 252 cells.
    if (compressed > available || static_cast<std::uint64_t>(cells) > kSnappyMaxExpansion * compressed + 32)
        return false;
    // The length was only read ahead for the checks; the block reader expects to start at it.
    in.seekg(block_start);

    resize(width, height);
    return read_byte_array(in, m_cells.data(), m_cells.size(), ByteArraySnappy);
}

}  // namespace Xol
