/*
 * Fills, compresses, stores and restores the picture tiles of an orthophoto, held in one map keyed
 * by grid index. A caller sets the tile size, inserts tiles and gives each a picture;
 * save_original_images needs those pictures, so it has to run before compress_tile_images, which
 * trades each picture for its DXT1 levels. serialize writes the levels to a byte buffer and
 * read_from_byte_array rebuilds the map from one, without pictures. The two parallel jobs share
 * one loop that starts no more work after a failure, and the map must keep its shape while they
 * hold pointers into it.
 */
#include "Image/OrthoTileStore.h"

#include "File/ByteArray.h"
#include "Image/Dxt1Compression.h"
#include "Image/ProgressBase.h"
#include "Utils/LogStream.h"
#include "Utils/StringTools.h"

#include <QCborMap>
#include <QCborValue>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QJsonObject>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace Xol {

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Copies the value as it lies in memory, so the little-endian byte form rests on a little-endian
// machine. Callers name T, which fixes the width written even where the argument is a size_t.
template <typename T>
void append_value(std::vector<std::uint8_t>& out, T value)
{
    append_bytes(out, &value, sizeof(T));
}

// The type of the variable decides how many bytes are taken, so it has to match the type that
// serialize wrote at the same place.
template <typename T>
bool read_value(const std::vector<std::uint8_t>& data, std::uint64_t& position, T& value)
{
    return read_bytes(data, position, &value, sizeof(T));
}

// A position at or past the end gives 0; a plain unsigned subtraction would wrap, with size 10 and
// position 12, to a huge count.
std::uint64_t remaining(const std::vector<std::uint8_t>& data, std::uint64_t position)
{
    return position < data.size() ? data.size() - position : 0;
}

std::string orthophoto_caption(const char* text)
{
    return QCoreApplication::translate("Orthophoto", text).toStdString();
}

// The picture's RGBA bytes, rows from the bottom of the picture up.
std::vector<std::uint8_t> bottom_up_rgba(const QImage& picture)
{
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    const int w = rgba.width(), h = rgba.height();
    const std::size_t row_bytes = std::size_t(w) * 4;
    std::vector<std::uint8_t> buffer(row_bytes * std::size_t(h));
    // Buffer row 0 takes the last scan line: with h = 4 the lines are read in the order 3, 2, 1,
    // 0.
    for (int r = 0; r < h; ++r)
        std::memcpy(buffer.data() + std::size_t(r) * row_bytes, rgba.constScanLine(h - 1 - r), row_bytes);
    return buffer;
}

}  // namespace

// Zeroing the dimension is what makes is_empty true; set_tile_size removes the tiles as well but
// keeps the dimension.
void OrthoTileStore::clear()
{
    m_tiles.clear();
    m_tile_dimension = 0;
    m_tile_size = 0.0f;
    m_margin = 0.0f;
}

bool OrthoTileStore::set_tile_size(float tile_size, float margin)
{
    m_tiles.clear();
    m_tile_size = tile_size;
    m_margin = margin;
    // Exactly half is still accepted: size 10 allows margin 5, while 5.5 gives false.
    return !(static_cast<double>(margin) > static_cast<double>(tile_size) * 0.5);
}

OrthoTile& OrthoTileStore::insert_tile(const Vec2i& index)
{
    // try_emplace leaves a tile already at this index as it is, so a repeated insertion returns it
    // with its levels and picture.
    auto [it, fresh] = m_tiles.try_emplace(index);
    if (fresh)
        it->second.index = index;
    return it->second;
}

OrthoTile* OrthoTileStore::tile(const Vec2i& index)
{
    auto it = m_tiles.find(index);
    return it == m_tiles.end() ? nullptr : &it->second;
}

const OrthoTile* OrthoTileStore::tile(const Vec2i& index) const
{
    auto it = m_tiles.find(index);
    return it == m_tiles.end() ? nullptr : &it->second;
}

bool OrthoTileStore::compress_tiles(OrthoTile& tile, int levels)
{
    if (levels < 1 || !tile.image || tile.image->isNull()) {
        LOG_WARNING("compress_tiles: tile {} {}{}",
                    tile.index[0], tile.index[1], (levels < 1 ? " needs at least one level" : " has no picture"));
        tile.levels.clear();
        return false;
    }
    tile.channels = 4;
    tile.compression = 1;
    tile.levels.assign(static_cast<std::size_t>(levels), {});
    // QImage shares its pixels until one copy is changed, so this is cheap and tile.image stays
    // whole for the failure returns.
    QImage picture = *tile.image;
    // Each level is scaled from the one before. A tile of 1024 pixels passes 1024, 512, 256 and so
    // on, and 9 levels end at 4 x 4; a tenth would be 2 x 2, which no longer fills a DXT1 block,
    // so the padded size differs and the tile fails.
    for (int k = 0; k < levels; ++k) {
        const int w = picture.width(), h = picture.height();
        const std::vector<std::uint8_t> pixels = bottom_up_rgba(picture);
        int padded_w = 0, padded_h = 0;
        const bool ok = w > 0 && h > 0 &&
                        compressImage(pixels.data(), w, h, tile.levels[std::size_t(k)], padded_w, padded_h, false, 4);
        if (!ok || padded_w != w || padded_h != h) {
            LOG_ERROR("compressImage failed for resolution: {} x {} vs {} x {}", w, h, padded_w, padded_h);
            tile.levels.clear();
            return false;
        }
        if (k + 1 < levels)
            picture = picture.scaled(w / 2, h / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Reached only after every level succeeded; another holder of the shared pointer keeps the
    // picture alive.
    tile.image.reset();
    return true;
}

namespace {

// Runs work(tile) for every tile on parallel threads (static split), one tile per thread;
// after the first failure the tiles not yet started are skipped. The sink advances after
// every attempted tile. True when no tile failed.
template <class Tile, class Work>
bool for_each_tile(const std::vector<Tile*>& list, ProgressBase* progress, const char* caption, Work&& work)
{
    // The total is announced before the threads start. Skipped tiles do not advance the sink, so
    // after a failure it can stop short of that total.
    if (progress)
        progress->start(list.size(), 1, orthophoto_caption(caption));
    std::atomic<bool> failed{false};
    const std::int64_t count = static_cast<std::int64_t>(list.size());
#pragma omp parallel for schedule(static)
    for (std::int64_t i = 0; i < count; ++i) {
        // An OpenMP loop cannot be left with break, so the remaining passes run empty.
        if (failed.load())
            continue;
        if (!work(*list[std::size_t(i)]))
            failed.store(true);
        if (progress) {
#pragma omp critical(xol_ortho_tile_progress)
            // The threads share the sink, so they advance it one at a time; the section's name
            // keeps it from waiting on unrelated critical sections.
            progress->advance(1);
        }
    }
    return !failed.load();
}

}  // namespace

bool OrthoTileStore::compress_tile_images(int levels, ProgressBase* progress)
{
    const auto started = Clock::now();
    // The parallel loop picks tiles by number, so their addresses are gathered first; they hold
    // only while nothing is inserted.
    std::vector<OrthoTile*> list;
    list.reserve(m_tiles.size());
    for (auto& entry : m_tiles)
        list.push_back(&entry.second);
    const bool ok =
        for_each_tile(list, progress, "Compress image data", [levels](OrthoTile& tile) { return compress_tiles(tile, levels); });
    LOG_DEBUG_STREAM("compressTileImages after " << seconds_since(started) << "s" << std::endl);
    return ok;
}

bool OrthoTileStore::save_original_images(const QString& base, ProgressBase* progress) const
{
    const auto started = Clock::now();
    std::vector<const OrthoTile*> list;
    list.reserve(m_tiles.size());
    for (const auto& entry : m_tiles)
        list.push_back(&entry.second);
    const bool ok = for_each_tile(list, progress, "Store image data", [&base](const OrthoTile& tile) {
        const QString path = base + tile_filename(tile.index) + ".png";
        // A crash while writing must not leave a truncated picture under the final name.
        const QString temporary = path + ".part";
        // The format is named because the suffix .part would not tell QImage to write PNG. A tile
        // without a picture counts as a failed write.
        bool written = tile.image && !tile.image->isNull() && tile.image->save(temporary, "PNG");
        if (written) {
            std::error_code error;
            std::filesystem::rename(temporary.toStdString(), path.toStdString(), error);
            written = !error;
        }
        if (!written)
            QFile::remove(temporary);
        return written;
    });
    LOG_DEBUG_STREAM("saveOriginalImages after " << seconds_since(started) << "s" << std::endl);
    return ok;
}

bool OrthoTileStore::remove_tile_files(const QString& base) const
{
    for (const auto& entry : m_tiles)
        QFile::remove(base + tile_filename(entry.second.index) + ".png");
    return true;
}

bool OrthoTileStore::serialize(std::vector<std::uint8_t>& out) const
{
    const auto started = Clock::now();
    // The margin is not part of the byte form; reading sets it to 0.
    QJsonObject header;
    header.insert("version", 0);
    header.insert("tile_size", static_cast<double>(m_tile_size));
    header.insert("tile_dimension", QString::number(m_tile_dimension));
    header.insert("num_tiles", QString::number(static_cast<qulonglong>(m_tiles.size())));
    const QByteArray cbor = QCborValue::fromJsonValue(header).toCbor();
    append_value<std::uint64_t>(out, static_cast<std::uint64_t>(cbor.size()));
    append_bytes(out, cbor.constData(), static_cast<std::size_t>(cbor.size()));

    // Adds up the tile records so that one reserve covers them: 20 bytes for the five 4-byte
    // fields, then per level 8 for its byte count plus its data. A tile with one level of 8 bytes
    // takes 20 + 8 + 8 = 36.
    std::uint64_t total = 0;
    for (const auto& entry : m_tiles) {
        total += 20 + 8 * entry.second.levels.size();
        for (const auto& level : entry.second.levels)
            total += level.size();
    }
    LOG_DEBUG_STREAM("serialize: total size: " << total / 1048576 << " MB" << std::endl);
    out.reserve(out.size() + total);

    for (const auto& entry : m_tiles) {
        const OrthoTile& tile = entry.second;
        append_value<std::int32_t>(out, tile.index[0]);
        append_value<std::int32_t>(out, tile.index[1]);
        append_value<std::int32_t>(out, tile.channels);
        append_value<std::int32_t>(out, tile.compression);
        append_value<std::uint32_t>(out, static_cast<std::uint32_t>(tile.levels.size()));
        for (const auto& level : tile.levels) {
            append_value<std::uint64_t>(out, level.size());
            append_bytes(out, level.data(), level.size());
        }
    }
    LOG_DEBUG_STREAM("\nserialize after " << seconds_since(started) << "s" << std::endl);
    return true;
}

bool OrthoTileStore::read_from_byte_array(const std::vector<std::uint8_t>& data, std::uint64_t& position)
{
    const auto started = Clock::now();
    std::uint64_t header_length = 0;
    // The length is checked before the cast to the signed qsizetype and before the copy, so a
    // damaged one cannot reach beyond the data.
    if (!read_value(data, position, header_length) || header_length > remaining(data, position))
        return false;
    const QByteArray cbor(reinterpret_cast<const char*>(data.data() + position), qsizetype(header_length));
    position += header_length;
    const QCborValue value = QCborValue::fromCbor(cbor);
    if (!value.isMap())
        return false;
    const QJsonObject header = value.toMap().toJsonObject();
    const QJsonValue version = header.value("version");
    if (!version.isDouble() || version.toDouble() != 0.0 || !header.contains("tile_size") ||
        !header.contains("tile_dimension") || !header.contains("num_tiles"))
        return false;

    // From here the former tiles are gone, so the header checks that must leave the store
    // unchanged come before this line.
    set_tile_size(static_cast<float>(header.value("tile_size").toDouble()), 0.0f);
    bool whole = false;
    const std::string dimension = header.value("tile_dimension").toString().toStdString();
    const int parsed_dimension = to_int(dimension, &whole);
    if (!whole)
        return false;
    m_tile_dimension = parsed_dimension;
    const std::int64_t num_tiles = to_int64(header.value("num_tiles").toString().toStdString());

    // The tile count needs no bound of its own, as the first record that runs out of data ends the
    // loop. Zero or less reads no record. An index met twice refills the same tile, the later
    // record winning.
    for (std::int64_t t = 0; t < num_tiles; ++t) {
        Vec2i index(0, 0);
        if (!read_value(data, position, index[0]) || !read_value(data, position, index[1]))
            return false;
        OrthoTile& tile = insert_tile(index);
        std::uint32_t level_count = 0;
        if (!read_value(data, position, tile.channels) || !read_value(data, position, tile.compression) ||
            !read_value(data, position, level_count))
            return false;
        // Every level needs at least its byte count: a count the data cannot hold is refused
        // before the level list is sized.
        if (std::uint64_t(level_count) * 8 > remaining(data, position))
            return false;
        tile.levels.assign(level_count, {});
        for (auto& level : tile.levels) {
            std::uint64_t bytes = 0;
            if (!read_value(data, position, bytes) || bytes > remaining(data, position))
                return false;
            // The count is at most what remains, so position + bytes can neither pass the end nor
            // overflow.
            level.assign(data.begin() + std::ptrdiff_t(position), data.begin() + std::ptrdiff_t(position + bytes));
            position += bytes;
        }
    }
    LOG_DEBUG_STREAM("read_from_byte_array after " << seconds_since(started) << "s" << std::endl);
    return true;
}

QString OrthoTileStore::tile_filename(const Vec2i& index)
{
    // Negative indices keep their sign: (-1, 2) gives _opt_-1_2.
    return QString::asprintf("_opt_%d_%d", index[0], index[1]);
}

double OrthoTileStore::pixel_size() const
{
    if (m_tile_dimension == 0)
        return 0.0;
    return static_cast<double>(m_tile_size) / static_cast<double>(m_tile_dimension);
}

Vec2d OrthoTileStore::tile_origin(const Vec2i& index) const
{
    const double s = m_tile_size;
    // The products are taken in double. With s = 10, index (2, 0) gives (15, -5), half a side left
    // of and below the centre (20, 0).
    return Vec2d(index[0] * s - s / 2.0, index[1] * s - s / 2.0);
}

}  // namespace Xol
