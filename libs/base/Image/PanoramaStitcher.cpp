/*
 * Fills the colour layers of a cube panorama from a list of images with known cameras. For each
 * tile pixel it takes the viewing ray, picks the image whose optical axis is closest to it and
 * samples that image where a far point on the ray projects. The stencil layer marks the pixels
 * that received a colour. The panorama needs its tile size, view matrix and six tiles before
 * resampling starts.
 */
#include "Image/PanoramaStitcher.h"

#include "Geometry/BinaryStencil.h"
#include "Image/PanoramaImage.h"
#include "Image/ProgressBase.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <iostream>
#include <string>

namespace Xol {

// Keeps only pointers to both arguments, so the list and the panorama must outlive the stitcher. A
// zero tile size is reported but not refused.
PanoramaStitcher::PanoramaStitcher(const ImageList& images, PanoramaImage& panorama)
    : m_images(&images), m_panorama(&panorama)
{
    if (panorama.tile_size == 0) LOG_WARNING("WARNING: forgot to set tilesize for panorama image?");
}

bool PanoramaStitcher::resample_to_panorama(int mode)
{
    const ImageList& images = *m_images;
    PanoramaImage& panorama = *m_panorama;
    if (images.empty()) return false;
    // The tiles take the largest bit depth in the list, so 8-bit and 16-bit images together give
    // 16-bit tiles. Entries must not be null.
    int bits = images.front()->image.bits_per_sample();
    const int space = images.front()->image.color_space();
    for (const auto& image : images) {
        bits = std::max(bits, image->image.bits_per_sample());
        if (image->image.color_space() != space) {
            LOG_WARNING("Expecting all images in same color space");
            return false;
        }
    }
    bool all_tiles = panorama.tiles.size() == 6;
    for (const auto& tile : panorama.tiles) all_tiles = all_tiles && tile != nullptr;
    if (!all_tiles) {
        LOG_WARNING("PanoramaStitcher: the panorama has no tiles");
        return false;
    }

    const std::int32_t d = panorama.tile_image_size();
    for (int s = 0; s < 6; ++s) {
        PanoramaImage::Tile* tile = panorama.tile(s);
        auto color = std::make_shared<ColorImage>(bits, space);
        color->resize(d, d);
        // White remains wherever no image faces the pixel; the stencil tells it apart from white
        // that was sampled.
        color->fill(Vec3f(1.0f, 1.0f, 1.0f));
        tile->color = color;
        tile->stencil = std::make_shared<BinaryStencil>(d, d);
    }
    LOG_DEBUG_STREAM("resample_to_panorama(): from " << images.size() << " images. Mode: "
              << (mode == 1 ? "Bicubic" : "Bilinear") << " Tile size: " << panorama.tile_size << std::endl);
    ProgressBase progress;
    progress.start(6, 1, "Panorama stitching");

    const auto count = static_cast<std::int64_t>(d) * d;
    for (int s = 0; s < 6; ++s) {
        PinholeIntrinsics k;
        PinholePose e;
        panorama.side_camera_world(s, k, e, 1.0, 1000.0);
        ImageDataBase side;
        side.set_projection(k, e, d, d);
        const Vec3d centre = side.center;
        const auto& mi = side.inverse_m;
        ColorImage& color = *panorama.tile(s)->color;
        BinaryStencil& stencil = *panorama.tile(s)->stencil;
        // Pixels no image faces: counted on the worker threads, reported once per side below.
        std::int64_t unseen = 0;
        // Starts one past the last index so that the minimum works from the first hit. With d =
        // 32, index 70 is reported as x = 6, y = 2.
        std::int64_t firstUnseen = count;
#pragma omp parallel for schedule(static) reduction(+ : unseen) reduction(min : firstUnseen)
        for (std::int64_t i = 0; i < count; ++i) {
            const auto x = static_cast<std::int32_t>(i % d), y = static_cast<std::int32_t>(i / d);
            const Vec3d v = unit_ray(mi, x, y);
            // The scene depth is unknown, so a point 1000 units away stands for the ray. Camera
            // centres that differ by 1 unit then change the direction by only about 0.001 radians.
            const Vec3d world = centre + v * 1000.0;
            const SingleImage* best = nullptr;
            // Starting at 0 admits only images whose axis is less than 90 degrees from the ray. On
            // equal values the earlier image wins.
            double best_dot = 0.0;
            for (const auto& image : images) {
                const double dot = v | image->optical_axis;
                if (dot > best_dot) {
                    best_dot = dot;
                    best = image.get();
                }
            }
            if (!best) {
                ++unseen;
                firstUnseen = std::min(firstUnseen, i);
                continue;
            }
            double u = 0.0, w = 0.0;
            project_point(best->projection_matrix, world, u, w);
            color.set_color(x, y, mode == 1 ? best->image.interpolate_bicubic(u, w) : best->image.interpolate(u, w));
            stencil.set_bits(x, y, true, 1);
        }
        if (unseen > 0)
            LOG_WARNING("Could not get viewing direction: {}, {}{}", firstUnseen % d, firstUnseen / d,
                        unseen > 1 ? fmt::format(" and {} more pixels of side {}", unseen - 1, s) : std::string());
        progress.advance(1);
    }
    return true;
}

}  // namespace Xol
