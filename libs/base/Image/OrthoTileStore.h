#pragma once
// The square image tiles of an ortho photo in a sketch plane: their grid, each tile's
// rendered picture while it is being made, and each tile's texture pyramid in DXT1, ready
// for upload as a compressed OpenGL texture.
//
// Grid: tile (x, y) covers the square of side tile size centred at (x, y) * tile size in the
// plane's 2-D coordinates; a plane position (u, v) belongs to the tile
// (floor(u / size + 0.5), floor(v / size + 0.5)) in single precision. Tile dimension is the
// number of pixels per tile side at level 0 (0: the store is empty); tile size is the side in
// metres (tile dimension times the pixel size).
//
// Byte form (little-endian), written by serialize and read by read_from_byte_array:
//   u64 H | H bytes: CBOR of the JSON object {"version": 0, "tile_size": number,
//                    "tile_dimension": "<decimal>", "num_tiles": "<decimal>"}
//   per tile: i32 x | i32 y | i32 channels | i32 compression | u32 level count L |
//             L times (u64 byte count m | m bytes)
// Records follow in the map's iteration order, which carries no meaning.
//
// Level k of a compressed tile is the picture scaled to (dimension / 2^k) pixels per side,
// encoded as DXT1 with one-bit alpha from its RGBA bytes without colour conversion, pixel
// rows taken from the bottom of the picture up (an OpenGL texture's origin is lower left).
//
// Picture files: <base>_opt_<x>_<y>.png, the base chosen by the caller.
//
// Threads: compress_tile_images and save_original_images work on the tiles in parallel, one
// tile per thread; no other method may run on the store meanwhile.

#include "Utils/InfSparseGrid.h"
#include "Utils/VectorTypes.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QImage;

namespace Xol {

class ProgressBase;

struct OrthoTile
{
    std::int32_t channels = 0;     // bytes per source pixel of the levels: 4 (RGBA), 3 (RGB)
    std::int32_t compression = 0;  // 1 when the levels hold DXT1 data
    std::vector<std::vector<std::uint8_t>> levels;  // level 0 first
    // The rendered picture (tile dimension pixels square); released after compression,
    // absent after loading.
    std::shared_ptr<QImage> image;
    Vec2i index{0, 0};  // a copy of the tile's key
};

class OrthoTileStore
{
public:
    using TileMap = CellMap2<OrthoTile>;

    // Removes all tiles; tile dimension, tile size and margin become 0.
    void clear();
    // Removes all tiles and sets both values; false when the margin is more than half the
    // tile size (the values are set all the same).
    bool set_tile_size(float tile_size, float margin);
    void set_tile_dimension(int dimension) { m_tile_dimension = dimension; }
    // The tile at that index, created empty (key copy set) when absent. References stay
    // valid until the next insertion.
    OrthoTile& insert_tile(const Vec2i& index);
    // The tile at that index or null.
    OrthoTile* tile(const Vec2i& index);
    const OrthoTile* tile(const Vec2i& index) const;

    // Compresses the tile's picture into `levels` DXT1 levels and releases the picture. A
    // level whose size is not a multiple of 4 in both directions fails the tile: a line in
    // the log, the levels removed, the picture kept. A tile without picture or a level
    // count below 1 fails as well (with a line).
    static bool compress_tiles(OrthoTile& tile, int levels);
    // Every tile in parallel; after the first failure the tiles not yet started are
    // skipped. True when no tile failed.
    bool compress_tile_images(int levels, ProgressBase* progress);
    // Writes every tile's picture to base + tile_filename + ".png" (each under a temporary
    // name first, then renamed); after the first failed write later tiles are skipped. True
    // when every write succeeded.
    bool save_original_images(const QString& base, ProgressBase* progress) const;
    // Deletes the picture file of every tile; missing files are ignored. Always true.
    bool remove_tile_files(const QString& base) const;

    // Appends the byte form. Always true.
    bool serialize(std::vector<std::uint8_t>& out) const;
    // Reads the byte form at position and advances it. A missing header member, a version
    // other than 0 or an undecodable header: false, store unchanged. Afterwards (tiles
    // removed, tile size set): an unparsable tile dimension, or a record, level count or
    // byte count that does not fit the bytes left (checked before allocating), gives false
    // and keeps the tiles read so far.
    bool read_from_byte_array(const std::vector<std::uint8_t>& data, std::uint64_t& position);

    // "_opt_<x>_<y>".
    static QString tile_filename(const Vec2i& index);
    bool is_empty() const { return m_tile_dimension == 0; }
    // Tile size / tile dimension in double; 0 while the dimension is 0.
    double pixel_size() const;
    // The lower left corner of a tile in plane coordinates: (x s - s/2, y s - s/2).
    Vec2d tile_origin(const Vec2i& index) const;

    int tile_dimension() const { return m_tile_dimension; }
    float tile_size() const { return m_tile_size; }
    float margin() const { return m_margin; }
    const TileMap& tiles() const { return m_tiles; }
    TileMap& tiles() { return m_tiles; }

private:
    std::int32_t m_tile_dimension = 0;
    float m_tile_size = 0.0f;
    float m_margin = 0.0f;
    TileMap m_tiles;
};

}  // namespace Xol
