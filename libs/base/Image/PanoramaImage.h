#pragma once
// A cube-map panorama of one scan position: six square tiles (one per cube side) with their
// image layers, and the geometry of the sides.
//
// Sides (index, name, looks along, image right, image down):
//   0 PX +X -Z +Y   1 NX -X +Z +Y   2 PY +Y +X -Z   3 NY -Y +X +Z   4 PZ +Z +X +Y   5 NZ -Z -X +Y
// A tile image has n = tile_size + 2 tile_margin pixels per edge; pixels are addressed in image
// coordinates (x right, y down, row 0 at the top).

#include "Geometry/BinaryStencil.h"
#include "Geometry/Matrix4x4.h"
#include "Image/ColorImage.h"
#include "Image/DepthData.h"
#include "Image/ImageDataBase.h"
#include "Utils/VectorTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QImage;
class QString;

namespace Xol {

class ProgressBase;

// A pixel of the cube: side index and image coordinates in that side's tile.
struct CubePixel
{
    std::int32_t side = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const CubePixel& o) const { return side == o.side && x == o.x && y == o.y; }
};

class PanoramaImage
{
public:
    enum SideIndex : int { PX = 0, NX = 1, PY = 2, NY = 3, PZ = 4, NZ = 5 };

    // The DXT1 levels of one tile (only level 0 is made; any count is read).
    struct CompressedDXT1Data
    {
        std::vector<std::vector<std::uint8_t>> levels;
    };

    // One tile per side; every layer is null when absent.
    struct Tile
    {
        std::int32_t side = 0;
        std::shared_ptr<ColorImage> color;
        std::shared_ptr<DepthData> depth;
        std::shared_ptr<QImage> normals;
        std::shared_ptr<BinaryStencil> mask;
        std::shared_ptr<CompressedDXT1Data> compressed;
        std::shared_ptr<BinaryStencil> stencil;
        std::shared_ptr<BinaryStencil> render_stencil;
    };

    // Per-side geometry, derived from tile size and margin.
    struct Side
    {
        Vec3d axis{0.0, 0.0, 0.0};  // unit viewing direction in the panorama frame
        Matrix4x4 projection;       // get_projection(1, 1000) * side_frame(side)
        // (K R)^-1 of the side's pinhole camera, row by row: image position to viewing ray.
        std::array<double, 9> image_to_ray{};
    };

    PanoramaImage();
    PanoramaImage(const PanoramaImage&) = delete;
    PanoramaImage& operator=(const PanoramaImage&) = delete;

    // Exactly six fresh tiles without layers.
    void init_tiles();
    void update_sides();
    // The tile of a side; null with "Tile not initialized?" in the log when missing.
    Tile* tile(int index);
    const Tile* tile(int index) const;

    // Stores both and recomputes the sides; existing layers keep their sizes.
    void set_tile_size(std::int32_t size, std::int32_t margin);
    void set_view_matrix(const Matrix4x4& matrix);
    const Matrix4x4& view_matrix() const { return m_view_matrix; }
    // Edge of a tile image in pixels.
    std::int32_t tile_image_size() const { return tile_size + 2 * tile_margin; }

    // The rotation from the panorama frame into the OpenGL camera frame of a side.
    static Matrix4x4 side_frame(int side);
    // The perspective projection of one side (identity, with a message, for an empty tile).
    Matrix4x4 get_projection(double near, double far) const;
    // The pinhole camera of a side for its n x n tile image: intrinsics K and pose [R | t]
    // from the panorama frame (side_camera) or from world coordinates through the view matrix
    // (side_camera_world).
    void side_camera(int side, PinholeIntrinsics& k, PinholePose& pose, double near, double far) const;
    void side_camera_world(int side, PinholeIntrinsics& k, PinholePose& pose, double near, double far) const;

    // The adjacent pixel in direction 0 (x + 1), 1 (y + 1), 2 (x - 1) or 3 (y - 1), continued
    // onto the neighbouring side when the step leaves the tile.
    CubePixel neighbor_pixel(const CubePixel& pixel, int direction) const;
    // The unit viewing direction of a pixel in the panorama frame.
    Vec3d pixel_direction(const CubePixel& pixel) const;

    // Projection coordinates (u right, v up from the bottom edge, 0..n) of a direction in the
    // panorama frame on the side whose axis is closest (the lowest side wins ties). False,
    // with a message, for a direction shorter than 1e-6.
    bool project(const Vec3d& direction, int& side, Vec2d& uv) const;
    // Every side, in index order, in front of the point whose extended tile holds it (bounds
    // inclusive). False when there is none.
    bool project_to_sides(const Vec3d& point, std::vector<int>& sides_out, std::vector<Vec2d>& uvs) const;
    // The colour seen in a direction: Catmull-Rom over the 4 x 4 pixels around the projection,
    // clamped below at 0; black when the direction cannot be projected or the side has no colour.
    Vec3f sample(const Vec3d& direction) const;
    // Renders the cube into a width x height equirectangular image of tile 0's depth and colour
    // space: row i looks at polar angle i pi / height from +Y, column j at azimuth j 2 pi / width
    // from +X towards +Z, both turned by the upper 3 x 3 block of view_matrix() * matrix
    // (use_view) or of matrix. Nothing happens when tile 0 has no colour layer.
    void to_sphere_map(ColorImage& image, std::int32_t width, std::int32_t height, const Matrix4x4& matrix, bool use_view) const;
    // Replaces the tiles by six tiles whose colour layers (n x n, the image's depth and colour
    // space) are bilinear samples of an equirectangular image, each pixel's direction turned by
    // the upper 3 x 3 block of `matrix`. An empty image leaves the fresh tiles without colour
    // (false).
    bool resample_from_sphere_map(const ColorImage& image, const Matrix4x4& matrix);
    // Gives every tile a new n x n colour layer of that depth and colour space whose pixel is
    // colour(its unit viewing direction in the panorama frame); the rows of all six sides are
    // shared out over the threads, and `progress` (may be null) is told the running row count
    // (from a critical section). The other layers stay. False, changing nothing, when a tile
    // is missing.
    bool fill_color_from_directions(int bits_per_sample, int color_space,
                                    const std::function<Vec3f(const Vec3d&)>& colour, ProgressBase* progress = nullptr);
    // Appends the inner tile_size x tile_size area of a side's colour as 8-bit RGB, rows from
    // the bottom up; nothing for a side without colour.
    void tile_rgb8(int side, std::vector<std::uint8_t>& bytes) const;

    // The file set of a panorama. Every name is built from the ".pano" path P: its folder D,
    // its base name B (file name without the last suffix) and the upper-case side name S, as
    // D/<prefix>BS.<ext> with the prefixes C (colour), D (depth ".buf"), N (normals ".png"),
    // M (mask ".mask") and F (features ".2dfeatures"); the header is D/B.pano.
    // "PX" ... "NZ" (lower case on request); another index gives "" with "Unknown side type".
    static QString side_name(int side, bool upper_case = true);
    static QString header_filename(const QString& path);
    // D/B.glbin, the GPU data file of the set.
    static QString gl_data_filename(const QString& path);
    static QString layer_filename(const QString& path, char prefix, int side, const QString& extension);

    // Writes the header (keys in alphabetical order, the view matrix row by row).
    bool save_header(const QString& path) const;
    // Reads the header at `path` itself; missing keys read as 0. False when the file cannot be
    // read or the tile image edge is below 1 or above 16384 (the panorama is left unchanged).
    bool load_header(const QString& path);
    // Header, then fresh tiles, then colour, depth, normals and masks; stops at the first failure.
    bool load(const QString& path);
    // Header, then every tile's present layers; `suffix` (no dot) is the colour file format.
    // Every file is written under a temporary name and renamed when complete.
    bool save(const QString& path, const QString& suffix) const;
    // One layer of every tile. Colour is required (".png" before ".jpg"); depth, normals and
    // masks are skipped for sides without a file.
    bool load_color(const QString& path);
    bool load_depth(const QString& path);
    bool load_normals(const QString& path);
    bool load_mask(const QString& path);
    // Copies / deletes every existing file of a set; both need the suffix "pano".
    static bool copy_files(const QString& source, const QString& target, bool overwrite);
    static bool remove_files(const QString& path);

    // GPU data. compress_dxt1 encodes every tile's colour (rows from the bottom up, linear
    // colour converted to sRGB, padded with black to multiples of 4) into one DXT1 level;
    // other mip counts are warned about. False, changing nothing, when a tile or its colour
    // is missing.
    bool compress_dxt1(int mip_levels = 1);
    bool has_compressed_dxt1() const;
    // The ".glbin" file: u32 version 0, then per side a u64 level count and per level a u64
    // byte count and the bytes (little-endian). Saving needs all six compressed layers and
    // replaces the file only when complete; loading refuses another version, a truncated file
    // and counts the file cannot hold.
    bool save_gl_data(const QString& path) const;
    bool load_compressed_dxt1(const QString& path);

    std::int32_t tile_size = 32;
    std::int32_t tile_margin = 0;
    double time_stamp = 0.0;
    std::vector<std::unique_ptr<Tile>> tiles;
    std::vector<Side> sides;

private:
    Matrix4x4 m_view_matrix;
};

// (azimuth in [0, 2 pi) from +X towards +Z, polar angle in [0, pi] from +Y) of a direction.
void direction_to_angles(const Vec3d& direction, double& azimuth, double& polar);

}  // namespace Xol
