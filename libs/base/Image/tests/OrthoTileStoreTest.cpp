/*
 * Checks the ortho tile store from naming and sizing through its byte form to texture compression
 * and picture files. Helpers build byte streams by hand, so the reader is tested against a fixed
 * layout as well as against the store's own writer. That layout is an 8-byte header length, a CBOR
 * header, and then one record after another. The failure tests also pin down what remains in the
 * store after a refused read or compression, since callers may go on using it. Setting the tile
 * size drops the tiles, so the tests size a store before they insert anything.
 */
#include "Image/OrthoTileStore.h"

#include "Image/ProgressBase.h"
#include "StreamCapture.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QCborMap>
#include <QCborValue>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>

#include <squish.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Xol;

namespace {

using Bytes = std::vector<std::uint8_t>;

using ImageTest::Capture;

// A picture whose bottom half is blue and top half red, with a transparent pixel column.
std::shared_ptr<QImage> two_colour_picture(int size)
{
    auto picture = std::make_shared<QImage>(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            picture->setPixel(x, y, x == 0 ? qRgba(0, 0, 0, 0) : (y < size / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255)));
    return picture;
}

// The byte form of a header object followed by raw record bytes.
Bytes byte_form(const QJsonObject& header, const Bytes& records = {})
{
    // The length counts only the CBOR bytes and is copied in the machine's own byte order, as are
    // the numbers inside the records.
    const QByteArray cbor = QCborValue::fromJsonValue(header).toCbor();
    Bytes bytes(8);
    const std::uint64_t n = static_cast<std::uint64_t>(cbor.size());
    std::memcpy(bytes.data(), &n, 8);
    bytes.insert(bytes.end(), cbor.begin(), cbor.end());
    bytes.insert(bytes.end(), records.begin(), records.end());
    return bytes;
}

// Dimension and count are text in this format, so callers can pass malformed numbers such as
// "64px". The tile size is a real number.
QJsonObject header(const char* dimension, const char* count)
{
    QJsonObject h;
    h.insert("version", 0);
    h.insert("tile_size", 5.12);
    h.insert("tile_dimension", dimension);
    h.insert("num_tiles", count);
    return h;
}

// Appends the raw bytes of the value. Callers name T explicitly because it fixes the field width:
// a plain literal passed as std::uint64_t must take 8 bytes, not 4.
template <typename T>
void put(Bytes& bytes, T value)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

// A tile record with one level of the given bytes.
Bytes record(int x, int y, const Bytes& level)
{
    // Field offsets are x at 0, y at 4, the values 4 and 1 at 8 and 12, the level count at 16, the
    // level's byte count at 20 and its data from 28. Tests that damage a record overwrite it at
    // these offsets, so they must change together.
    Bytes r;
    put<std::int32_t>(r, x);
    put<std::int32_t>(r, y);
    put<std::int32_t>(r, 4);
    put<std::int32_t>(r, 1);
    put<std::uint32_t>(r, 1);
    put<std::uint64_t>(r, level.size());
    r.insert(r.end(), level.begin(), level.end());
    return r;
}

// A store with one tile (1, 1) of tile size 2 and dimension 64.
OrthoTileStore store_with_one_tile()
{
    OrthoTileStore store;
    // The size has to be set before the tile is inserted, because setting it removes all tiles.
    store.set_tile_size(2.0f, 0.0f);
    store.set_tile_dimension(64);
    store.insert_tile(Vec2i(1, 1)).levels = {{1, 2, 3}};
    return store;
}

bool read(OrthoTileStore& store, const Bytes& bytes, std::uint64_t& position)
{
    // Keeps the reader's timing message out of the test output. The position is passed by
    // reference, so the caller sees how far the reader got.
    Capture out(std::cout);
    return store.read_from_byte_array(bytes, position);
}

}  // namespace

TEST(OrthoTileStoreTest, NamesSizesAndOrigins)
{
    EXPECT_EQ(OrthoTileStore::tile_filename(Vec2i(3, -2)), QString("_opt_3_-2"));
    OrthoTileStore store;
    EXPECT_TRUE(store.is_empty());
    // The pixel size is 0 as long as neither size nor dimension is set.
    EXPECT_EQ(store.pixel_size(), 0.0);
    store.set_tile_dimension(256);
    EXPECT_TRUE(store.set_tile_size(5.12f, 0.0f));
    EXPECT_FALSE(store.is_empty());
    // The size is kept as a float, so the exact comparison must start from 5.12f widened to
    // double; 5.12 itself would differ in the last digits.
    EXPECT_DOUBLE_EQ(store.pixel_size(), double(5.12f) / 256.0);
    EXPECT_NEAR(store.pixel_size(), 0.02, 1e-8);
    // A tile is centred on index times size, and its origin lies half a tile lower on both axes: 3
    // * 5.12 - 2.56 = 12.8 and -2 * 5.12 - 2.56 = -12.8.
    const Vec2d origin = store.tile_origin(Vec2i(3, -2));
    EXPECT_DOUBLE_EQ(origin[0], 3 * double(5.12f) - double(5.12f) / 2);
    EXPECT_DOUBLE_EQ(origin[1], -2 * double(5.12f) - double(5.12f) / 2);

    OrthoTile& tile = store.insert_tile(Vec2i(3, -2));
    EXPECT_EQ(tile.index, Vec2i(3, -2));
    EXPECT_EQ(tile.channels, 0);
    tile.channels = 4;
    EXPECT_EQ(store.insert_tile(Vec2i(3, -2)).channels, 4);  // an existing tile is kept
    EXPECT_EQ(store.tiles().size(), 1u);

    // A margin above half the tile size is reported; the values are set all the same, and the
    // tiles are gone either way.
    EXPECT_FALSE(store.set_tile_size(2.0f, 1.5f));
    EXPECT_EQ(store.margin(), 1.5f);
    EXPECT_TRUE(store.tiles().empty());
    store.clear();
    EXPECT_TRUE(store.is_empty());
    EXPECT_EQ(store.tile_size(), 0.0f);
}

TEST(OrthoTileStoreTest, EmptyStoreSerialisesToItsHeader)
{
    OrthoTileStore store;
    store.set_tile_dimension(256);
    store.set_tile_size(5.12f, 0.0f);
    // The extra first byte shifts everything by one: the length is at offset 1 and the header at
    // offset 9. Code that assumed an empty buffer would fail.
    Bytes bytes = {9};  // serialize appends
    {
        Capture out(std::cout);
        ASSERT_TRUE(store.serialize(bytes));
        // rfind with position 0 tests for a prefix. The rest of the message is a measured time and
        // cannot be compared.
        EXPECT_EQ(out.text().rfind("serialize: total size: 0 MB\n\nserialize after ", 0), 0u);
    }
    std::uint64_t length = 0;
    std::memcpy(&length, bytes.data() + 1, 8);
    ASSERT_EQ(bytes.size(), 9 + length);
    const QCborValue value =
        QCborValue::fromCbor(QByteArray(reinterpret_cast<const char*>(bytes.data() + 9), qsizetype(length)));
    ASSERT_TRUE(value.isMap());
    const QCborMap map = value.toMap();
    // The types matter as much as the values: version is an integer, dimension and count are
    // strings, and the tile size is a double.
    EXPECT_TRUE(map.value(QString("version")).isInteger());
    EXPECT_EQ(map.value(QString("version")).toInteger(), 0);
    EXPECT_EQ(map.value(QString("tile_dimension")).toString(), QString("256"));
    EXPECT_EQ(map.value(QString("num_tiles")).toString(), QString("0"));
    EXPECT_EQ(map.value(QString("tile_size")).toDouble(), double(5.12f));

    // The target already holds a tile, so the read also has to prove that it replaces old
    // contents. Position starts after the extra byte and must end at the end of the data.
    OrthoTileStore back = store_with_one_tile();
    std::uint64_t position = 1;
    {
        Capture out(std::cout);
        ASSERT_TRUE(back.read_from_byte_array(bytes, position));
        EXPECT_EQ(out.text().rfind("read_from_byte_array after ", 0), 0u);
    }
    EXPECT_EQ(position, bytes.size());
    EXPECT_TRUE(back.tiles().empty());
    EXPECT_EQ(back.tile_dimension(), 256);
    EXPECT_EQ(back.tile_size(), 5.12f);
}

TEST(OrthoTileStoreTest, TilesRoundTrip)
{
    OrthoTileStore store;
    store.set_tile_dimension(8);
    store.set_tile_size(0.4f, 0.0f);
    for (int i = 0; i < 5; ++i) {
        OrthoTile& tile = store.insert_tile(Vec2i(i, -i));
        tile.channels = 4;
        tile.compression = 1;
        // The contents differ from tile to tile, so swapped records would be noticed. The empty
        // third level checks that a byte count of 0 survives the trip.
        tile.levels = {Bytes(32, std::uint8_t(i)), Bytes(8, std::uint8_t(i + 100)), {}};
    }
    Bytes bytes;
    {
        Capture out(std::cout);
        store.serialize(bytes);
    }
    OrthoTileStore back;
    std::uint64_t position = 0;
    ASSERT_TRUE(read(back, bytes, position));
    ASSERT_EQ(back.tiles().size(), 5u);
    // Tiles are looked up by key, so the test does not depend on the order in which they were
    // written.
    for (const auto& [key, tile] : store.tiles()) {
        const OrthoTile* copy = back.tile(key);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->index, key);
        EXPECT_EQ(copy->channels, 4);
        EXPECT_EQ(copy->compression, 1);
        EXPECT_EQ(copy->levels, tile.levels);
        // The byte form carries only the compressed levels, so a tile that was read has no picture
        // and cannot be compressed again.
        EXPECT_FALSE(copy->image);
    }
}

TEST(OrthoTileStoreTest, HeaderRules)
{
    struct Case
    {
        const char* name;
        QJsonObject header;
        bool ok;
        bool unchanged;     // the store keeps its old tile and size
        size_t tiles;       // tiles afterwards when changed
    };
    QJsonObject v1 = header("64", "0");
    v1.insert("version", 1);
    QJsonObject no_version = header("64", "0");
    no_version.remove("version");
    QJsonObject no_size = header("64", "0");
    no_size.remove("tile_size");
    QJsonObject no_count = header("64", "0");
    no_count.remove("num_tiles");
    // Neither index equals the (1, 1) of the prepared store, so finding that tile afterwards can
    // only mean that the old contents were kept.
    const Bytes two_records = [] {
        Bytes r = record(4, 5, {1, 2});
        const Bytes s = record(-1, 0, {3});
        r.insert(r.end(), s.begin(), s.end());
        return r;
    }();
    // A missing field or another version is refused before the store is touched. A bad dimension
    // also fails, but only after the old tiles and size have been replaced. The count is read
    // leniently: "2 tiles" gives 2, while "many" and "-3" give no tiles. A count of 3 with two
    // records fails and keeps the two that were read.
    const Case cases[] = {
        {"version 1", v1, false, true, 0},
        {"no version", no_version, false, true, 0},
        {"no tile size", no_size, false, true, 0},
        {"no tile count", no_count, false, true, 0},
        {"dimension with trailing characters", header("64px", "2"), false, false, 0},
        {"count with trailing characters", header("64", "2 tiles"), true, false, 2},
        {"count without digits", header("64", "many"), true, false, 0},
        {"negative count", header("64", "-3"), true, false, 0},
        {"count beyond the records", header("64", "3"), false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old tile size of 2 differs from the 5.12 in every header that has one, so the size
        // shows whether the header was applied.
        OrthoTileStore store = store_with_one_tile();
        const Bytes bytes = byte_form(c.header, two_records);
        std::uint64_t position = 0;
        EXPECT_EQ(read(store, bytes, position), c.ok);
        if (c.unchanged) {
            EXPECT_EQ(store.tiles().size(), 1u);
            EXPECT_NE(store.tile(Vec2i(1, 1)), nullptr);
            EXPECT_EQ(store.tile_size(), 2.0f);
            EXPECT_EQ(store.tile_dimension(), 64);
        } else {
            EXPECT_EQ(store.tile(Vec2i(1, 1)), nullptr);
            EXPECT_EQ(store.tile_size(), 5.12f);
            EXPECT_EQ(store.tiles().size(), c.tiles);
        }
    }
}

TEST(OrthoTileStoreTest, DamagedBytesAreRefusedBeforeAllocating)
{
    const Bytes good = record(2, 3, Bytes(16, 7));
    struct Case
    {
        const char* name;
        Bytes records;
        size_t tiles;  // kept tiles
    };
    Bytes huge_levels = good;
    const std::uint32_t many = 0xFFFFFFFFu;
    // Offset 16 is the level count. Reserving room for that many levels before comparing with the
    // remaining bytes would exhaust memory.
    std::memcpy(huge_levels.data() + 16, &many, 4);
    Bytes huge_level = good;
    const std::uint64_t lots = std::uint64_t(1) << 60;
    // Offset 20 is the byte count of the level, set here to 2^60.
    std::memcpy(huge_level.data() + 20, &lots, 8);
    Bytes truncated = good;
    truncated.resize(truncated.size() - 1);
    Bytes good_then_cut = good;
    // Ten bytes end inside the third field of the second record, so the cut falls in the fixed
    // part and not in the level data.
    good_then_cut.insert(good_then_cut.end(), good.begin(), good.begin() + 10);
    const Case cases[] = {
        {"level count beyond the data", huge_levels, 1},
        {"byte count beyond the data", huge_level, 1},
        {"truncated level", truncated, 1},
        {"second record cut", good_then_cut, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrthoTileStore store;
        const Bytes bytes = byte_form(header("8", "2"), c.records);
        std::uint64_t position = 0;
        EXPECT_FALSE(read(store, bytes, position));
        // A failed read still leaves one tile behind, even when the first record itself is
        // damaged. Callers must go by the return value and not by whether the store holds tiles.
        EXPECT_EQ(store.tiles().size(), c.tiles);
    }

    // A header length beyond the data and a header that is no map leave the store alone.
    OrthoTileStore store = store_with_one_tile();
    // Eight 0xFF bytes claim a header of 2^64 - 1 bytes with nothing behind them.
    Bytes bytes(8, 0xFF);
    std::uint64_t position = 0;
    EXPECT_FALSE(read(store, bytes, position));
    // This header is valid CBOR and its length is right, so only the check for a map can refuse
    // it.
    const QByteArray text = QCborValue(QString("tiles")).toCbor();
    bytes = Bytes(8);
    const std::uint64_t n = static_cast<std::uint64_t>(text.size());
    std::memcpy(bytes.data(), &n, 8);
    bytes.insert(bytes.end(), text.begin(), text.end());
    position = 0;
    EXPECT_FALSE(read(store, bytes, position));
    EXPECT_EQ(store.tiles().size(), 1u);
    EXPECT_EQ(store.tile_size(), 2.0f);
}

TEST(OrthoTileStoreTest, FiveLevelsByHalving)
{
    OrthoTile tile;
    tile.image = two_colour_picture(256);
    ASSERT_TRUE(OrthoTileStore::compress_tiles(tile, 5));
    EXPECT_EQ(tile.channels, 4);
    EXPECT_EQ(tile.compression, 1);
    EXPECT_FALSE(tile.image);
    ASSERT_EQ(tile.levels.size(), 5u);
    // DXT1 stores each 4x4 block in 8 bytes, so 256 pixels take 64 * 64 * 8 = 32768 bytes. Halving
    // the edge quarters that, down to 4 * 4 * 8 = 128 bytes for 16 pixels.
    const size_t sizes[] = {32768, 8192, 2048, 512, 128};
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(tile.levels[k].size(), sizes[k]) << k;

    // Level 0 decoded: the first rows are the picture's bottom (blue), the last its top (red);
    // the transparent column has alpha 0, the rest alpha 255.
    const int n = 256;
    std::vector<std::uint8_t> rgba(std::size_t(n) * n * 4);
    squish::DecompressImage(rgba.data(), n, n, tile.levels[0].data(), squish::kDxt1);
    // Gives the four RGBA bytes of a pixel. The row counts in texture order, which is upside down
    // compared with QImage.
    auto pixel = [&](int x, int row) { return rgba.data() + (std::size_t(row) * n + x) * 4; };
    EXPECT_EQ(pixel(10, 0)[2], 255);
    EXPECT_EQ(pixel(10, 0)[0], 0);
    EXPECT_EQ(pixel(10, n - 1)[0], 255);
    EXPECT_EQ(pixel(10, n - 1)[2], 0);
    EXPECT_EQ(pixel(10, 5)[3], 255);
    EXPECT_EQ(pixel(0, 5)[3], 0);

    // Level 4 (16 pixels) still shows both halves in the same order.
    std::vector<std::uint8_t> small(16 * 16 * 4);
    squish::DecompressImage(small.data(), 16, 16, tile.levels[4].data(), squish::kDxt1);
    // Column 8 of row 1 is read in blue (offset 2), and of row 14 in red (offset 0). The bound of
    // 200 leaves room for losses from scaling and compression.
    EXPECT_GT(int(small[(1 * 16 + 8) * 4 + 2]), 200);
    EXPECT_GT(int(small[(14 * 16 + 8) * 4 + 0]), 200);
}

TEST(OrthoTileStoreTest, LevelsNotMultipleOfFourFailTheTile)
{
    OrthoTile tile;
    // 100 is a multiple of 4, so the first level passes. The second is 50 wide and would need 52
    // to fill whole blocks, which is the pair named in the warning.
    tile.image = two_colour_picture(100);
    // A leftover level is planted here to show that a failure clears the list and leaves neither
    // old nor partial levels.
    tile.levels = {{1}};
    Xol::Testing::WarningCapture err;
    EXPECT_FALSE(OrthoTileStore::compress_tiles(tile, 5));
    EXPECT_EQ(err.text(), "compressImage failed for resolution: 50 x 50 vs 52 x 52\n");
    EXPECT_TRUE(tile.levels.empty());
    ASSERT_TRUE(tile.image);
    // The picture must come back in its original size, not as the halved copy that failed.
    EXPECT_EQ(tile.image->width(), 100);

    // No picture (a loaded tile) or no level fails as well, without a crash.
    OrthoTile loaded;
    EXPECT_FALSE(OrthoTileStore::compress_tiles(loaded, 5));
    OrthoTile none;
    none.image = two_colour_picture(64);
    EXPECT_FALSE(OrthoTileStore::compress_tiles(none, 0));
    EXPECT_TRUE(none.image);
}

TEST(OrthoTileStoreTest, CompressAllTilesStopsAfterAFailure)
{
    OrthoTileStore store;
    store.set_tile_dimension(64);
    store.set_tile_size(1.0f, 0.0f);
    // 64 pixels allow five levels, 64, 32, 16, 8 and 4, and the last is exactly one block.
    for (int i = 0; i < 6; ++i)
        store.insert_tile(Vec2i(i, 0)).image = two_colour_picture(64);

    ProgressBase progress;
    {
        Capture out(std::cout);
        EXPECT_TRUE(store.compress_tile_images(5, &progress));
        EXPECT_NE(out.text().find("compressTileImages after "), std::string::npos);
    }
    EXPECT_EQ(progress.caption(), "Compress image data");
    // Progress counts tiles and not levels, so both total and current end at 6.
    EXPECT_EQ(progress.total(), 6u);
    EXPECT_EQ(progress.current(), 6u);
    for (const auto& entry : store.tiles()) {
        EXPECT_EQ(entry.second.levels.size(), 5u);
        EXPECT_FALSE(entry.second.image);
    }

    // The first run released the pictures, so each tile needs a new one. Only tile 3 gets a width
    // that fails at its second level.
    for (auto& entry : store.tiles())
        entry.second.image = two_colour_picture(entry.first[0] == 3 ? 100 : 64);
    Capture out(std::cout);
    Xol::Testing::WarningCapture err;
    // The progress object is optional. After the failure only tile 3 is examined: it keeps its
    // picture and loses the levels from the first run.
    EXPECT_FALSE(store.compress_tile_images(5, nullptr));
    EXPECT_NE(store.tile(Vec2i(3, 0))->image, nullptr);
    EXPECT_TRUE(store.tile(Vec2i(3, 0))->levels.empty());
}

TEST(OrthoTileStoreTest, PicturesSavedAndRemovedByName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The base is a path prefix and not a folder; each file name is the base, the tile's name and
    // ".png".
    const QString base = dir.path() + "/photo";
    OrthoTileStore store;
    store.set_tile_dimension(16);
    store.set_tile_size(1.0f, 0.0f);
    store.insert_tile(Vec2i(3, -2)).image = two_colour_picture(16);
    store.insert_tile(Vec2i(0, 0)).image = two_colour_picture(16);
    ProgressBase progress;
    {
        Capture out(std::cout);
        ASSERT_TRUE(store.save_original_images(base, &progress));
        EXPECT_NE(out.text().find("saveOriginalImages after "), std::string::npos);
    }
    EXPECT_EQ(progress.caption(), "Store image data");
    QImage back(base + "_opt_3_-2.png");
    ASSERT_FALSE(back.isNull());
    // Row 15 is the bottom row and is blue, so saved files stay upright, unlike the compressed
    // levels.
    EXPECT_EQ(back.pixel(5, 15), qRgb(0, 0, 255));
    EXPECT_TRUE(QFile::exists(base + "_opt_0_0.png"));
    // No ".part" file may remain next to a finished picture.
    EXPECT_FALSE(QFile::exists(base + "_opt_0_0.png.part"));

    // A tile without picture fails the save.
    store.insert_tile(Vec2i(9, 9));
    {
        Capture out(std::cout);
        EXPECT_FALSE(store.save_original_images(base, nullptr));
    }
    EXPECT_TRUE(store.remove_tile_files(base));
    EXPECT_FALSE(QFile::exists(base + "_opt_3_-2.png"));
    EXPECT_FALSE(QFile::exists(base + "_opt_0_0.png"));
    EXPECT_TRUE(store.remove_tile_files(base));  // missing files are ignored
}
