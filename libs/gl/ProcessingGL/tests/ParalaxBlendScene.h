#pragma once
// A scene for the blend on the processor that needs no renderer: a box room with a pillar and
// a skylight (no surface), six 8-bit photographs of its textured walls taken along the cube
// axes from just beside the origin (about 100 by 83 degrees, as a panorama head takes them),
// their depths at the size the resampling gives them and the depths of the cube sides, all
// traced analytically.

#include "Geometry/BinaryStencil.h"
#include "Geometry/GLCamera.h"
#include "Image/ColorImage.h"
#include "Image/PanoramaImage.h"
#include "OpenGL/FBOLayers.h"
#include "ProcessingGL/ImageParalaxBlender.h"
#include "ProcessingGL/PanoramaStitcherGL.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace Xol::Testing {

struct ParalaxBlendScene
{
    struct Photo
    {
        ColorImage image{8, 1};
        PinholeIntrinsics k{};
        PinholePose pose{};
        int width = 0, height = 0;
        std::vector<float> depth;   // depthWidth x depthHeight camera z, OpenGL row order
        int depthWidth = 0, depthHeight = 0;
    };

    Vec3d lo{-3.0, -2.5, -1.5}, hi{3.5, 3.0, 1.8};
    Vec3d pillarLo{1.2, 0.5, -1.5}, pillarHi{1.6, 0.9, 1.8};
    float nearPlane = 0.01f, farPlane = 50.0f;
    int side = 0;
    std::vector<Photo> photos;

    // Photographs of photoWidth x 3/4 of it for sides of `sideSize` pixels.
    ParalaxBlendScene(int photoWidth, int sideSize) : side(sideSize)
    {
        static const std::array<Vec3d, 6> forward{Vec3d(1, 0, 0), Vec3d(-1, 0, 0), Vec3d(0, 1, 0),
                                                  Vec3d(0, -1, 0), Vec3d(0, 0, 1), Vec3d(0, 0, -1)};
        for (int p = 0; p < 6; ++p) {
            Photo photo;
            photo.width = photoWidth;
            photo.height = photoWidth * 3 / 4;
            const double f = 0.42 * photoWidth;
            photo.k = {f, 0, 0.5 * (photo.width - 1), 0, f, 0.5 * (photo.height - 1), 0, 0, 1};
            const Vec3d z = forward[std::size_t(p)];
            const Vec3d y = p < 4 ? Vec3d(0, 0, -1) : Vec3d(0, 1, 0);
            const Vec3d x = y % z;
            const Vec3d center = z * 0.04 + Vec3d(0.01 * p, -0.005 * p, 0.02);   // the lens beside the axis
            const std::array<Vec3d, 3> rows{x, y, z};
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c)
                    photo.pose[std::size_t(r * 4 + c)] = rows[std::size_t(r)][c];
                photo.pose[std::size_t(r * 4 + 3)] = -(rows[std::size_t(r)] | center);
            }
            photo.image.resize(photo.width, photo.height);
            for (int py = 0; py < photo.height; ++py)
                for (int px = 0; px < photo.width; ++px) {
                    const Vec3d ray = viewRay(photo.k, photo.pose, px, py);
                    const double t = distanceAlong(center, ray);
                    Vec3uc c(0, 0, 0);
                    if (t < std::numeric_limits<double>::max()) {
                        const Vec3d q = center + ray * t;
                        for (int k = 0; k < 3; ++k)
                            c[k] = static_cast<unsigned char>(
                                127.5 + 127.0 * std::sin(7.0 * q[k] + 3.0 * q[(k + 1) % 3] + 1.3 * px * 0.01 * k));
                    }
                    photo.image.set_color_8(px, py, c);
                }
            // The depth as the resampling sizes it: its pixels about as wide as the sides'.
            const double scale = std::min(1.0, 0.5 * double(side) / f);
            photo.depthWidth = std::max(1, int(std::ceil(photo.width * scale)));
            photo.depthHeight = std::max(1, int(std::ceil(photo.height * scale)));
            photo.depth.resize(std::size_t(photo.depthWidth) * std::size_t(photo.depthHeight));
            for (int r = 0; r < photo.depthHeight; ++r)
                for (int c = 0; c < photo.depthWidth; ++c) {
                    const double u = (c + 0.5) / photo.depthWidth, v = 1.0 - (r + 0.5) / photo.depthHeight;
                    const double t =
                        distanceAlong(center, viewRay(photo.k, photo.pose, u * photo.width - 0.5, v * photo.height - 0.5));
                    photo.depth[std::size_t(r) * std::size_t(photo.depthWidth) + std::size_t(c)] =
                        t < double(farPlane) ? float(t) : farPlane;
                }
            photos.push_back(std::move(photo));
        }
    }

    // A blender with the photographs as its processor sources.
    void addSources(ImageParalaxBlender& blender) const
    {
        for (const Photo& photo : photos)
            blender.addProcessorSource(photo.image, photo.depth, photo.depthWidth, photo.depthHeight, photo.k,
                                       photo.pose, photo.width, photo.height);
    }

    // The camera of cube side `s` with the viewport of a side, its depth (camera z, OpenGL row
    // order, the far plane where the skylight shows nothing) and valid-depth stencil (bit 1).
    void sideView(int s, GLCamera& camera, std::vector<float>& depth, BinaryStencil& valid) const
    {
        PanoramaImage panorama;
        panorama.set_tile_size(side, 0);
        PinholeIntrinsics k;
        PinholePose e;
        panorama.side_camera(s, k, e, 1.0, 1000.0);
        camera.set_near(nearPlane);
        camera.set_far(farPlane);
        camera.set_viewport(side, side);
        camera.set_projection_matrix(glProjectionFromIntrinsics(k, side, side, nearPlane, farPlane));
        camera.set_pose(glViewFromPose(e));
        const Vec3d center = cameraCenter(e);
        depth.resize(std::size_t(side) * std::size_t(side));
        for (int r = 0; r < side; ++r)
            for (int x = 0; x < side; ++x) {
                const double t = distanceAlong(center, viewRay(k, e, x, side - 1 - r));
                depth[std::size_t(r) * std::size_t(side) + std::size_t(x)] = t < double(farPlane) ? float(t) : farPlane;
            }
        depthToMask(depth, side, side, valid, farPlane, 1);
    }

    // The world direction of image position (px, py) with camera z 1.
    static Vec3d viewRay(const PinholeIntrinsics& k, const PinholePose& e, double px, double py)
    {
        const double cy = (py - k[5]) / k[4];
        const double cx = (px - k[2] - k[1] * cy) / k[0];
        Vec3d ray;
        for (int i = 0; i < 3; ++i)
            ray[i] = e[std::size_t(i)] * cx + e[std::size_t(4 + i)] * cy + e[std::size_t(8 + i)];
        return ray;
    }

    static Vec3d cameraCenter(const PinholePose& e)
    {
        Vec3d c;
        for (int i = 0; i < 3; ++i)
            c[i] = -(e[std::size_t(i)] * e[3] + e[std::size_t(4 + i)] * e[7] + e[std::size_t(8 + i)] * e[11]);
        return c;
    }

    // The ray parameter of the first surface along origin + t ray (max: none).
    double distanceAlong(const Vec3d& origin, const Vec3d& ray) const
    {
        double best = std::numeric_limits<double>::max();
        for (int axis = 0; axis < 3; ++axis) {
            if (std::abs(ray[axis]) < 1e-12)
                continue;
            const double t = ((ray[axis] > 0 ? hi[axis] : lo[axis]) - origin[axis]) / ray[axis];
            if (t > 0 && t < best)
                best = t;
        }
        const Vec3d wall = origin + ray * best;
        if (wall[2] >= hi[2] - 1e-9 && wall[0] > -1.0 && wall[0] < 0.0 && wall[1] > -1.0 && wall[1] < 0.0)
            best = std::numeric_limits<double>::max();   // the skylight
        // The pillar: the slabs' overlap.
        double enter = 0.0, leave = std::numeric_limits<double>::max();
        for (int axis = 0; axis < 3 && enter <= leave; ++axis) {
            if (std::abs(ray[axis]) < 1e-12) {
                if (origin[axis] < pillarLo[axis] || origin[axis] > pillarHi[axis])
                    leave = -1.0;
                continue;
            }
            double a = (pillarLo[axis] - origin[axis]) / ray[axis], b = (pillarHi[axis] - origin[axis]) / ray[axis];
            if (a > b)
                std::swap(a, b);
            enter = std::max(enter, a);
            leave = std::min(leave, b);
        }
        if (enter <= leave && enter > 0.0)
            best = std::min(best, enter);
        return best;
    }
};

}  // namespace Xol::Testing
