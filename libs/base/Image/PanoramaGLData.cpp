// The DXT1 GPU data of a panorama and its ".glbin" file.

#include "Image/PanoramaImage.h"
#include "Utils/LogStream.h"

#include "File/FileTools.h"
#include "Image/Dxt1Compression.h"
#include "Utils/ColorConversion.h"

#include <QFile>

#include <cstring>
#include <iostream>

namespace Xol {

namespace {

// Shifts out the lowest byte first, so the file is little-endian whatever the machine: 258 becomes
// 02 01 and six zero bytes.
void append_u64(std::string& buffer, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        buffer.push_back(char((value >> (8 * i)) & 0xFF));
}

// Little-endian reads that never run past the end of the data.
struct Reader
{
    // Only a reference, so the byte array has to outlive the reader.
    const QByteArray& data;
    std::size_t pos = 0;

    // Holds only while pos does not exceed the size, or the subtraction wraps. read_u64 and
    // load_compressed_dxt1 keep to this by checking before they advance pos.
    std::size_t remaining() const { return std::size_t(data.size()) - pos; }
    bool read_u64(std::uint64_t& value)
    {
        if (remaining() < 8)
            return false;
        value = 0;
        // The cast to uint8_t comes first because char may be signed: a byte 0xFF would otherwise
        // widen to all ones and spoil the higher bytes.
        for (int i = 0; i < 8; ++i)
            value |= std::uint64_t(std::uint8_t(data[qsizetype(pos + i)])) << (8 * i);
        pos += 8;
        return true;
    }
};

// The tile's colour as 8-bit RGB, rows from the bottom row of the image up.
std::vector<std::uint8_t> bottom_up_rgb8(const ColorImage& color)
{
    const int w = color.width(), h = color.height();
    std::vector<std::uint8_t> buffer(std::size_t(w) * std::size_t(h) * 3);
    for (int r = 0; r < h; ++r) {
        std::uint8_t* row = buffer.data() + std::size_t(r) * std::size_t(w) * 3;
        const int y = h - 1 - r;
        // 8-bit samples are copied unchanged, a whole row at once; the source offset counts pixels
        // while the length counts bytes, three per pixel. Other depths go through float_to_rgb8
        // pixel by pixel.
        if (color.bits_per_sample() == 8) {
            std::memcpy(row, color.data8().data() + std::size_t(y) * std::size_t(w), std::size_t(w) * 3);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const Vec3uc c = float_to_rgb8(color.color_at(x, y));
            for (int k = 0; k < 3; ++k)
                row[3 * x + k] = c[k];
        }
    }
    return buffer;
}

}  // namespace

bool PanoramaImage::compress_dxt1(int mip_levels)
{
    if (mip_levels != 1)
        LOG_WARNING_STREAM("WARNING: currently only miplevels = 1 supported" << std::endl);
    // Checked before the parallel loop, which cannot be returned from, and before the first write,
    // so a missing tile or colour leaves all sides as they were.
    for (int i = 0; i < 6; ++i) {
        const Tile* t = tile(i);
        if (!t)
            return false;
        if (!t->color) {
            LOG_WARNING("compress_dxt1: tile {} has no colour", i);
            return false;
        }
    }
    bool ok = true;
#pragma omp parallel for schedule(dynamic, 1)
    for (int i = 0; i < 6; ++i) {
        Tile& t = *tiles[i];
        // A new object for each run: whoever still holds a side's earlier data keeps it unchanged.
        auto data = std::make_shared<CompressedDXT1Data>();
        const std::vector<std::uint8_t> rgb = bottom_up_rgb8(*t.color);
        std::vector<std::uint8_t> level;
        int padded_width = 0, padded_height = 0;
        if (!compressImage(rgb.data(), t.color->width(), t.color->height(), level, padded_width, padded_height,
                           t.color->color_space() == 1, 3)) {
#pragma omp atomic write
            // Threads write nothing but false here, so an atomic write is enough and their order
            // does not matter.
            ok = false;
        }
        data->levels.push_back(std::move(level));
        t.compressed = std::move(data);
    }
    return ok;
}

bool PanoramaImage::has_compressed_dxt1() const
{
    for (int i = 0; i < 6; ++i) {
        const Tile* t = tile(i);
        if (!t || !t->compressed)
            return false;
    }
    return true;
}

// Builds the whole content in memory first, so a side without compressed data returns false before
// the file is touched. After the four version bytes each side has its level count, then per level
// a byte count and the data, all counts in 64 bits. Six sides with one level of 8 bytes make 4 + 6
// * (8 + 8 + 8) = 148 bytes.
bool PanoramaImage::save_gl_data(const QString& path) const
{
    std::string buffer(4, '\0');  // version 0
    for (int i = 0; i < 6; ++i) {
        if (i >= static_cast<int>(tiles.size()) || !tiles[i] || !tiles[i]->compressed)
            return false;
        const auto& levels = tiles[i]->compressed->levels;
        append_u64(buffer, levels.size());
        for (const auto& level : levels) {
            append_u64(buffer, level.size());
            buffer.append(reinterpret_cast<const char*>(level.data()), level.size());
        }
    }
    return write_file_replacing(gl_data_filename(path).toStdString(), [&](std::ostream& out) {
        out.write(buffer.data(), std::streamsize(buffer.size()));
        // The stream's state carries a failed write back to write_file_replacing.
        return bool(out);
    });
}

// Fills tiles that exist already and creates none. Sides are replaced one after another, so when
// one is broken the sides before it stay loaded, it holds the levels read so far and the later
// ones are as they were.
bool PanoramaImage::load_compressed_dxt1(const QString& path)
{
    QFile file(gl_data_filename(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (data.size() < 4 || data[0] != 0 || data[1] != 0 || data[2] != 0 || data[3] != 0)
        return false;
    Reader reader{data, 4};
    std::uint64_t total = 0;
    for (int i = 0; i < 6; ++i) {
        if (i >= static_cast<int>(tiles.size()) || !tiles[i])
            return false;
        auto compressed = std::make_shared<CompressedDXT1Data>();
        tiles[i]->compressed = compressed;
        std::uint64_t count = 0;
        // Every level needs at least its 8-byte size, so the count is bounded by the data.
        if (!reader.read_u64(count) || count > reader.remaining() / 8)
            return false;
        for (std::uint64_t l = 0; l < count; ++l) {
            std::uint64_t size = 0;
            if (!reader.read_u64(size) || size > reader.remaining())
                return false;
            // The size was checked against the rest of the data, so begin + size stays inside the
            // array; emplace_back copies the range.
            const auto* begin = reinterpret_cast<const std::uint8_t*>(data.constData()) + reader.pos;
            compressed->levels.emplace_back(begin, begin + size);
            reader.pos += size;
            total += size;
        }
    }
    LOG_DEBUG_STREAM("load_compressed_dxt1: " << total / 1048576 << " MB" << std::endl);
    return true;
}

}  // namespace Xol
