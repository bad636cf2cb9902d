#include "PointCloud/IO/ReCap/SphereMapResample.h"

#include "Geometry/Matrix4x4.h"
#include "Image/ColorImage.h"
#include "Image/PanoramaImage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace Xol {

void direction_to_sphere_angles(double x, double y, double z, double& azimuth, double& polar)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length > 0.0) {
        x /= length;
        y /= length;
        z /= length;
    }
    polar = std::acos(std::clamp(y, -1.0, 1.0));
    const double h = std::sqrt(x * x + z * z);
    if (std::abs(h) < 1e-12) {
        azimuth = 0.0;
        return;
    }
    azimuth = std::acos(std::clamp(x / h, -1.0, 1.0));
    if (z < 0.0) azimuth = 2.0 * std::numbers::pi - azimuth;
}

namespace {

// Bilinear sample with pixel centres at integer positions; neighbours clamped to the image.
Vec3f sample_bilinear(const ColorImage& image, double x, double y)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const double wx = x - fx, wy = y - fy;
    const int x0 = static_cast<int>(std::clamp(fx, -1.0, double(image.width())));
    const int y0 = static_cast<int>(std::clamp(fy, -1.0, double(image.height())));
    const Vec3f c00 = image.color_at(x0, y0), c10 = image.color_at(x0 + 1, y0);
    const Vec3f c01 = image.color_at(x0, y0 + 1), c11 = image.color_at(x0 + 1, y0 + 1);
    const float ax = static_cast<float>(wx), ay = static_cast<float>(wy);
    return (c00 * (1.0f - ax) + c10 * ax) * (1.0f - ay) + (c01 * (1.0f - ax) + c11 * ax) * ay;
}

}  // namespace

void resample_panorama_from_sphere_map(PanoramaImage& panorama, const ColorImage& image, const Matrix4x4& orientation)
{
    panorama.init_tiles();
    if (image.width() <= 0 || image.height() <= 0) return;
    const std::int32_t n = panorama.tile_image_size();
    const double width = image.width(), height = image.height();
    const double two_pi = 2.0 * std::numbers::pi;
    for (int side = 0; side < 6; ++side) {
        auto layer = std::make_shared<ColorImage>(image.bits_per_sample(), image.color_space());
        layer->resize(n, n);
        for (std::int32_t i = 0; i < n; ++i) {
            for (std::int32_t j = 0; j < n; ++j) {
                const Vec3d r = panorama.pixel_direction(CubePixel{side, j, i});
                const Vec3d q = orientation.transform_vector(r);
                double azimuth = 0.0, polar = 0.0;
                direction_to_sphere_angles(q[0], q[1], q[2], azimuth, polar);
                layer->set_color(j, i, sample_bilinear(image, width * azimuth / two_pi, height * polar / std::numbers::pi));
            }
        }
        panorama.tiles[static_cast<size_t>(side)]->color = std::move(layer);
    }
}

}  // namespace Xol
