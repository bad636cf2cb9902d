// Directions and the cube: projection onto the sides, colour lookup, conversion to and from
// equirectangular images and the GPU bytes of a side.

#include "Image/PanoramaImage.h"
#include "Utils/Logger.h"

#include "Image/ProgressBase.h"
#include "Utils/ColorConversion.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <numbers>

namespace Xol {

namespace {

// Square of the shortest accepted length 1e-6, compared with squared norms so that no root is
// needed.
constexpr double kMinSquaredLength = 1e-12;

// Projection coordinates of a direction through a side's view-projection.
Vec2d side_uv(const Matrix4x4& q, const Vec3d& direction, std::int32_t n)
{
    // Maps the range -1..1 of the projected position to 0..n. With n = 36, a direction along the
    // side's axis has p = 0 and lands at 18, the middle of the tile.
    const Vec3d p = q.transform_point(direction);
    return Vec2d((p[0] + 1.0) * n * 0.5, (p[1] + 1.0) * n * 0.5);
}

bool far_enough(const Vec3d& direction)
{
    if (direction.sqrnorm() < kMinSquaredLength) {
        LOG_WARNING("Point to close to camera center");
        return false;
    }
    return true;
}

}  // namespace

// A zero vector is not divided and gives azimuth 0 and polar angle pi / 2. Other lengths do not
// matter, as the direction is normalised first.
void direction_to_angles(const Vec3d& direction, double& azimuth, double& polar)
{
    const double length = direction.norm();
    const Vec3d d = length > 0.0 ? direction / length : direction;
    // Rounding can push a component of a unit vector slightly beyond 1, where acos would return
    // NaN; the clamp prevents that.
    polar = std::acos(std::clamp(d[1], -1.0, 1.0));
    const double h = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    // Straight up or down the azimuth is undefined and d[0] / h would divide by nearly zero, so 0
    // is used.
    if (std::abs(h) < 1e-12) {
        azimuth = 0.0;
        return;
    }
    // acos covers only 0..pi, the half with z >= 0. The other half is mirrored: (0, 0, -1) first
    // gives pi / 2 and then 2 pi - pi / 2 = 3 pi / 2.
    azimuth = std::acos(std::clamp(d[0] / h, -1.0, 1.0));
    if (d[2] < 0.0)
        azimuth = 2.0 * std::numbers::pi - azimuth;
}

bool PanoramaImage::project(const Vec3d& direction, int& side, Vec2d& uv) const
{
    if (!far_enough(direction))
        return false;
    int best = -1;
    double best_dot = -std::numeric_limits<double>::infinity();
    for (int s = 0; s < static_cast<int>(sides.size()); ++s) {
        const double d = sides[static_cast<size_t>(s)].axis | direction;
        // The strict comparison keeps the lowest side on ties, so (1, 1, 0) goes to side 0 and not
        // to side 2. The direction need not be normalised, because its length scales all the dot
        // products alike.
        if (d > best_dot) {
            best_dot = d;
            best = s;
        }
    }
    // Reached when there are no sides, or when the direction contains NaN and no comparison
    // succeeds.
    if (best < 0)
        return false;
    side = best;
    uv = side_uv(sides[static_cast<size_t>(best)].projection, direction, tile_image_size());
    return true;
}

bool PanoramaImage::project_to_sides(const Vec3d& point, std::vector<int>& sides_out, std::vector<Vec2d>& uvs) const
{
    sides_out.clear();
    uvs.clear();
    if (!far_enough(point))
        return false;
    const double n = tile_image_size();
    for (int s = 0; s < static_cast<int>(sides.size()); ++s) {
        // A perspective projection also maps points behind the camera into the tile, mirrored, so
        // they must be sorted out first. The negated form rejects NaN as well.
        if (!((sides[static_cast<size_t>(s)].axis | point) > 0.0))
            continue;
        const Vec2d uv = side_uv(sides[static_cast<size_t>(s)].projection, point, tile_image_size());
        // The margin makes neighbouring tiles overlap, so a point near a cube edge can be reported
        // for two sides and one near a corner for three.
        if (uv[0] >= 0.0 && uv[0] <= n && uv[1] >= 0.0 && uv[1] <= n) {
            sides_out.push_back(s);
            uvs.push_back(uv);
        }
    }
    return !sides_out.empty();
}

Vec3f PanoramaImage::sample(const Vec3d& direction) const
{
    int side = 0;
    Vec2d uv;
    if (!project(direction, side, uv))
        return Vec3f(0.0f, 0.0f, 0.0f);
    // Sides and tiles are separate vectors, so a valid side does not imply a tile or a colour
    // layer.
    if (side >= static_cast<int>(tiles.size()) || !tiles[static_cast<size_t>(side)] ||
        !tiles[static_cast<size_t>(side)]->color)
        return Vec3f(0.0f, 0.0f, 0.0f);
    const ColorImage& color = *tiles[static_cast<size_t>(side)]->color;
    const std::int32_t n = tile_image_size();
    const auto clamp_index = [n](double value) {
        return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(n - 1)));
    };
    const double fu = std::floor(uv[0]), fv = std::floor(uv[1]);
    // First of the four columns. With n = 32 and u = 10.3, fu is 10, the columns are 9..12 and tu
    // is 0.3, between the middle two. Clamping before the cast keeps the conversion to int in
    // range.
    const int i0 = static_cast<int>(std::clamp(fu, -2.0, static_cast<double>(n))) - 1;
    const int j0 = static_cast<int>(std::clamp(fv, -2.0, static_cast<double>(n))) - 1;
    const float tu = static_cast<float>(uv[0] - clamp_index(fu));
    const float tv = static_cast<float>(uv[1] - clamp_index(fv));
    Vec3f columns[4];
    for (int a = 0; a < 4; ++a) {
        // Columns beyond the tile repeat the edge pixel: u = 0.4 asks for -1..2 and reads 0, 0, 1,
        // 2. Neighbouring sides are not consulted.
        const int i = std::clamp(i0 + a, 0, n - 1);
        Vec3f p[4];
        for (int b = 0; b < 4; ++b)
            p[b] = color.color_at(i, n - 1 - std::clamp(j0 + b, 0, n - 1));
        columns[a] = catmull_rom_color(tv, p[0], p[1], p[2], p[3]);
    }
    Vec3f c = catmull_rom_color(tu, columns[0], columns[1], columns[2], columns[3]);
    // Catmull-Rom weights can be negative, so strong contrast may undershoot 0. Values above the
    // input range are kept.
    for (int k = 0; k < 3; ++k)
        c[k] = std::max(c[k], 0.0f);
    return c;
}

void PanoramaImage::to_sphere_map(ColorImage& image, std::int32_t width, std::int32_t height, const Matrix4x4& matrix,
                                  bool use_view) const
{
    const Tile* first = tiles.empty() ? nullptr : tiles.front().get();
    if (!first || !first->color)
        return;
    // The caller's image is replaced, together with its former format and size.
    image = ColorImage(first->color->bits_per_sample(), first->color->color_space());
    image.resize(width, height);
    const Matrix4x4 r = use_view ? m_view_matrix * matrix : matrix;
    const double pi = std::numbers::pi;
#pragma omp parallel for schedule(static)
    for (std::int32_t i = 0; i < height; ++i) {
        // Row 0 looks exactly along +Y and the last row stays one step short of -Y. For height 4
        // the angles are 0, pi / 4, pi / 2 and 3 pi / 4.
        const double p = i * pi / height;
        for (std::int32_t j = 0; j < width; ++j) {
            const double z = j * 2.0 * pi / width;
            const Vec3d d = Vec3d(std::cos(z) * std::sin(p), std::cos(p), std::sin(z) * std::sin(p)).normalized();
            image.set_color(j, i, sample(r.transform_vector(d)));
        }
    }
}

bool PanoramaImage::fill_color_from_directions(int bits_per_sample, int color_space,
                                              const std::function<Vec3f(const Vec3d&)>& colour, ProgressBase* progress)
{
    // All tiles are checked before anything is built, so a failure leaves every layer as it was.
    for (int s = 0; s < 6; ++s)
        if (!tile(s))
            return false;
    const std::int32_t n = tile_image_size();
    std::shared_ptr<ColorImage> layers[6];
    for (auto& layer : layers)
        layer = std::make_shared<ColorImage>(bits_per_sample, color_space);
#pragma omp parallel for schedule(static)
    for (int s = 0; s < 6; ++s)
        layers[s]->resize(n, n);
    std::uint64_t rows_done = 0;
    // Every side is computed on its own from the same inputs; the rows of all six sides are
    // shared out so that a busy core does not hold up a whole side.
#pragma omp parallel for collapse(2) schedule(dynamic, 16)
    for (int s = 0; s < 6; ++s)
        for (std::int32_t y = 0; y < n; ++y) {
            // (K E)^-1 of the side camera in the panorama frame, computed once per side.
            const std::array<double, 9>& m = sides[static_cast<size_t>(s)].image_to_ray;
            // `colour` is called from several threads at once and must allow that. It may still
            // read this panorama's old colour, which stays in the tiles until the last loop.
            ColorImage& layer = *layers[s];
            for (std::int32_t x = 0; x < n; ++x)
                layer.set_color(x, y, colour(unit_ray(m, x, y)));
            if (progress) {
#pragma omp critical(panorama_fill_progress)
                // The counter is touched only inside the critical section. It reports 0 to 6n - 1,
                // which matches the total that resample_from_sphere_map passes to start().
                progress->set_value(rows_done++);
            }
        }
    for (int s = 0; s < 6; ++s)
        tiles[static_cast<size_t>(s)]->color = layers[s];
    return true;
}

bool PanoramaImage::resample_from_sphere_map(const ColorImage& image, const Matrix4x4& matrix)
{
    const std::int32_t n = tile_image_size();
    ProgressBase progress;
    // For n = 0 the total would be -1 and wrap to a huge unsigned number, so it is held at 0.
    progress.start(static_cast<std::uint64_t>(std::max<std::int64_t>(6 * std::int64_t(n) - 1, 0)), 100,
                   "Resample from sphere map");
    // The old layers are dropped even if the image turns out to be empty. `image` must therefore
    // not be a colour layer owned only by this panorama's tiles.
    init_tiles();
    if (image.width() <= 0 || image.height() <= 0)
        return false;
    const double width = image.width(), height = image.height();
    const double two_pi = 2.0 * std::numbers::pi;
    return fill_color_from_directions(
        image.bits_per_sample(), image.color_space(),
        [&](const Vec3d& r) {
            double azimuth = 0.0, polar = 0.0;
            direction_to_angles(matrix.transform_vector(r), azimuth, polar);
            // Inverse of the layout in to_sphere_map: for a 4096 x 2048 image, azimuth pi and
            // polar angle pi / 2 give position (2048, 1024).
            return image.interpolate(width * azimuth / two_pi, height * polar / std::numbers::pi);
        },
        &progress);
}

void PanoramaImage::tile_rgb8(int side, std::vector<std::uint8_t>& bytes) const
{
    const Tile* t = tile(side);
    if (!t || !t->color)
        return;
    const ColorImage& color = *t->color;
    const std::int32_t n = tile_image_size();
    // Existing bytes are kept, so several sides can be collected in one buffer by successive
    // calls.
    bytes.reserve(bytes.size() + static_cast<size_t>(tile_size) * static_cast<size_t>(tile_size) * 3);
    for (std::int32_t r = 0; r < tile_size; ++r)
        for (std::int32_t c = 0; c < tile_size; ++c) {
            // With tile_size 32 and margin 2, n is 36: r = 0 reads image row 33 and r = 31 reads
            // row 2, which leaves out the margin on both ends.
            const Vec3f v = color.color_at(tile_margin + c, n - tile_margin - 1 - r);
            // Adding 0.5 rounds to the nearest value: 0.5 becomes 128, and 1.0 becomes 255.5,
            // which is cut to 255.
            for (int k = 0; k < 3; ++k)
                bytes.push_back(static_cast<std::uint8_t>(std::clamp(v[k], 0.0f, 1.0f) * 255.0f + 0.5f));
        }
}

}  // namespace Xol
