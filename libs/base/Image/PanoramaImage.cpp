/*
 * Models a panorama as six cube sides, each an image with its own pinhole camera, and turns pixels
 * into rays and into neighbours across the cube's edges. The tile size and margin give the
 * projection, the axis table gives each side's orientation, and update_sides combines both into
 * cached matrices that pixel_direction reads. A change of size therefore has to go through
 * set_tile_size, or the cache goes stale. These rays are in panorama coordinates;
 * side_camera_world is where the view matrix joins in.
 */
#include "Image/PanoramaImage.h"

#include "Image/ImageDataBase.h"
#include "Utils/Logger.h"

#include <cmath>
#include <iostream>

namespace Xol {

namespace {

struct SideAxes
{
    Vec3d look;
    Vec3d up;  // OpenGL up of the side camera
};

// Indexed by side number: the sides look along +x, -x, +y, -y, +z, -z, with the up vectors usual
// for OpenGL cube maps. The edge table in neighbor_pixel fits exactly these axes, so the two must
// change together.
const SideAxes kSideAxes[6] = {
    {Vec3d(1, 0, 0), Vec3d(0, -1, 0)},  {Vec3d(-1, 0, 0), Vec3d(0, -1, 0)}, {Vec3d(0, 1, 0), Vec3d(0, 0, 1)},
    {Vec3d(0, -1, 0), Vec3d(0, 0, -1)}, {Vec3d(0, 0, 1), Vec3d(0, -1, 0)},  {Vec3d(0, 0, -1), Vec3d(0, -1, 0)},
};

Vec3d unproject(const Matrix4x4& inverse, const Vec3d& p)
{
    return inverse.transform_point(p);
}

}  // namespace

PanoramaImage::PanoramaImage()
{
    update_sides();
    init_tiles();
}

// Destroys the old tiles with what they hold, so pointers obtained from tile() dangle afterwards.
void PanoramaImage::init_tiles()
{
    tiles.clear();
    tiles.resize(6);
    for (int i = 0; i < 6; ++i) {
        tiles[i] = std::make_unique<Tile>();
        tiles[i]->side = i;
    }
}

PanoramaImage::Tile* PanoramaImage::tile(int index)
{
    if (index < 0 || index >= static_cast<int>(tiles.size()) || !tiles[index]) {
        LOG_WARNING("Tile not initialized?");
        return nullptr;
    }
    return tiles[index].get();
}

const PanoramaImage::Tile* PanoramaImage::tile(int index) const
{
    return const_cast<PanoramaImage*>(this)->tile(index);
}

void PanoramaImage::set_tile_size(std::int32_t size, std::int32_t margin)
{
    tile_size = size;
    tile_margin = margin;
    update_sides();
}

void PanoramaImage::set_view_matrix(const Matrix4x4& matrix)
{
    m_view_matrix = matrix;
    update_sides();
}

Matrix4x4 PanoramaImage::side_frame(int side)
{
    if (side < 0 || side > 5) {
        LOG_WARNING("Unknown side type");
        return Matrix4x4();
    }
    const Vec3d back = -kSideAxes[side].look;
    const Vec3d up = kSideAxes[side].up;
    // An OpenGL camera looks along its negative z axis, hence back. For side 0 back is (-1, 0, 0)
    // and up is (0, -1, 0), so right becomes (0, 0, -1): stepping off that side's right edge lands
    // on NZ.
    const Vec3d right = (up % back).normalized();
    Matrix4x4 camera_to_panorama;
    for (int r = 0; r < 3; ++r) {
        camera_to_panorama(r, 0) = right[r];
        camera_to_panorama(r, 1) = up[r];
        camera_to_panorama(r, 2) = back[r];
    }
    // The columns filled above map camera to panorama; a view matrix needs the opposite direction.
    camera_to_panorama.invert();
    return camera_to_panorama;
}

Matrix4x4 PanoramaImage::get_projection(double near, double far) const
{
    const std::int32_t n = tile_image_size();
    Matrix4x4 p;
    if (n == 0 || tile_size == 0) {
        LOG_ERROR("Unable to get projection from empty image");
        return p;
    }
    // The cotangent of half the opening angle: with n equal to tile_size it is 1, a view of 90
    // degrees. With tile_size 1000 and n 1020 it is about 0.98, a wider view whose central 1000
    // pixels still span the 90 degrees.
    const double f = static_cast<double>(tile_size) / n;
    for (int i = 0; i < 16; ++i)
        p[i] = 0.0;
    p(0, 0) = f;
    p(1, 1) = f;
    p(2, 2) = -(far + near) / (far - near);
    p(2, 3) = -2.0 * far * near / (far - near);
    p(3, 2) = -1.0;
    return p;
}

void PanoramaImage::side_camera(int side, PinholeIntrinsics& k, PinholePose& pose, double near, double far) const
{
    const std::int32_t n = tile_image_size();
    k = intrinsics_from_gl_projection(get_projection(near, far), n, n);
    pose = pose_from_gl_view(side_frame(side));
}

void PanoramaImage::side_camera_world(int side, PinholeIntrinsics& k, PinholePose& pose, double near, double far) const
{
    const std::int32_t n = tile_image_size();
    k = intrinsics_from_gl_projection(get_projection(near, far), n, n);
    // The right factor acts first: the view matrix takes a world point into the panorama, then the
    // side's frame takes it into the camera.
    pose = pose_from_gl_view(side_frame(side) * m_view_matrix);
}

void PanoramaImage::update_sides()
{
    sides.assign(6, Side{});
    const std::int32_t n = tile_image_size();
    for (int s = 0; s < 6; ++s) {
        Side& side = sides[s];
        // Every side asks for the projection (an empty tile reports it once per side).
        const Matrix4x4 projection = get_projection(1.0, 1000.0);
        const PinholeIntrinsics k = intrinsics_from_gl_projection(projection, n, n);
        const Matrix4x4 frame = side_frame(s);
        side.projection = projection * frame;
        Matrix4x4 inverse = side.projection;
        inverse.invert();
        // Two points on the central line of sight, at normalised depths 1 and 0. With near 1 and
        // far 1000 they lie about 1000 and 2 from the eye, so the difference points along the
        // side's look.
        const Vec3d a = unproject(inverse, Vec3d(0, 0, 1)) - unproject(inverse, Vec3d(0, 0, 0));
        const double length = a.norm();
        side.axis = length > 0.0 ? a / length : a;

        // M = K R of the side's pinhole camera; its inverse maps (x, y, 1) onto the ray.
        const PinholePose e = pose_from_gl_view(frame);
        std::array<double, 9> m;
        // Takes only the rotation out of the pose, whose rows are 4 long; a translation has no
        // part in a direction.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[3 * r + c] = k[r * 3 + 0] * e[0 * 4 + c] + k[r * 3 + 1] * e[1 * 4 + c] + k[r * 3 + 2] * e[2 * 4 + c];
        side.image_to_ray = inverse_3x3(m);
    }
}

Vec3d PanoramaImage::pixel_direction(const CubePixel& pixel) const
{
    return unit_ray(sides[static_cast<size_t>(pixel.side)].image_to_ray, pixel.x, pixel.y);
}

// A step changes one coordinate, so from a pixel inside the image it crosses at most one edge; the
// coordinate along that edge is carried over or mirrored. With n = 4, PX (1, 0) and direction 3
// give y = -1 and so NY (3, 2); direction 0 from there leads back to PX (1, 0). Directions follow
// the axes of the pixel's own side, so a walk across an edge may have to change its direction
// number.
CubePixel PanoramaImage::neighbor_pixel(const CubePixel& pixel, int direction) const
{
    const std::int32_t n = tile_image_size();
    const std::int32_t d = n - 1;
    const std::int32_t x0 = pixel.x, y0 = pixel.y;
    std::int32_t x = x0, y = y0;
    switch (direction) {
    case 0: ++x; break;
    case 1: ++y; break;
    case 2: --x; break;
    default: --y; break;
    }
    auto to = [](std::int32_t side, std::int32_t nx, std::int32_t ny) { return CubePixel{side, nx, ny}; };
    switch (pixel.side) {
    case PX:
        if (x >= n) return to(NZ, 0, y);
        if (x < 0) return to(PZ, d, y);
        if (y < 0) return to(NY, d, n - 1 - x0);
        if (y >= n) return to(PY, d, x0);
        break;
    case NX:
        if (x >= n) return to(PZ, 0, y);
        if (x < 0) return to(NZ, d, y);
        if (y < 0) return to(NY, 0, x0);
        if (y >= n) return to(PY, 0, n - 1 - x0);
        break;
    case PY:
        if (x >= n) return to(PX, y0, d);
        if (x < 0) return to(NX, n - 1 - y0, d);
        if (y < 0) return to(PZ, x0, d);
        if (y >= n) return to(NZ, n - 1 - x0, d);
        break;
    case NY:
        if (x >= n) return to(PX, n - 1 - y0, 0);
        if (x < 0) return to(NX, y0, 0);
        if (y < 0) return to(NZ, n - 1 - x0, 0);
        if (y >= n) return to(PZ, x0, 0);
        break;
    case PZ:
        if (x >= n) return to(PX, 0, y);
        if (x < 0) return to(NX, d, y);
        if (y < 0) return to(NY, x0, d);
        if (y >= n) return to(PY, x0, 0);
        break;
    case NZ:
        if (x >= n) return to(NX, 0, y);
        if (x < 0) return to(PX, d, y);
        if (y < 0) return to(NY, n - 1 - x0, 0);
        if (y >= n) return to(PY, n - 1 - x0, d);
        break;
    default:
        break;
    }
    return to(pixel.side, x, y);
}

}  // namespace Xol
