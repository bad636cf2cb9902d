#pragma once
// A synthetic box room for the resampling tests and benchmarks: a scan at the origin with
// points on the six walls, and calibrated photographs of the room rendered analytically
// (each wall has its own colour; the +X wall is red above z = 0 and yellow below).

#include "Image/ColorImage.h"
#include "Image/PanoramaStitcher.h"
#include "PointCloud/PointData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace Xol::Testing {

struct PanoramaRoom
{
    Vec3d lo{-2.0, -2.0, -1.2};
    Vec3d hi{2.0, 2.0, 1.8};

    // A box standing in the room, seen in one colour from every side.
    struct Box
    {
        Vec3d lo, hi;
        Vec3f color;
    };
    std::vector<Box> boxes;   // none unless a scene sets them

    // The distance along the unit `direction` from `origin` to the first surface (wall or box),
    // and its linear colour; false when nothing lies ahead.
    bool firstHit(const Vec3d& origin, const Vec3d& direction, double& distance, Vec3f& color) const
    {
        double best = std::numeric_limits<double>::max();
        int wall = -1;
        for (int axis = 0; axis < 3; ++axis) {
            if (std::abs(direction[axis]) < 1e-12)
                continue;
            const double plane = direction[axis] > 0 ? hi[axis] : lo[axis];
            const double t = (plane - origin[axis]) / direction[axis];
            if (t > 0 && t < best) {
                best = t;
                wall = 2 * axis + (direction[axis] > 0 ? 0 : 1);
            }
        }
        if (wall < 0)
            return false;
        const Vec3d p = origin + best * direction;
        switch (wall) {
        case 0: color = p[2] > 0.0 ? Vec3f(0.8f, 0.1f, 0.1f) : Vec3f(0.8f, 0.8f, 0.1f); break;
        case 1: color = Vec3f(0.1f, 0.1f, 0.8f); break;
        case 2: color = Vec3f(0.1f, 0.6f, 0.3f); break;
        case 3: color = Vec3f(0.5f, 0.5f, 0.5f); break;
        case 4: color = Vec3f(0.9f, 0.9f, 0.9f); break;
        default: color = Vec3f(0.3f, 0.2f, 0.1f); break;
        }
        for (const Box& box : boxes) {
            // Slabs: the ray's entry into the box, when it enters ahead of the origin.
            double enter = -std::numeric_limits<double>::max(), leave = std::numeric_limits<double>::max();
            bool missed = false;
            for (int axis = 0; axis < 3 && !missed; ++axis) {
                if (std::abs(direction[axis]) < 1e-12) {
                    missed = origin[axis] < box.lo[axis] || origin[axis] > box.hi[axis];
                    continue;
                }
                double t0 = (box.lo[axis] - origin[axis]) / direction[axis];
                double t1 = (box.hi[axis] - origin[axis]) / direction[axis];
                if (t0 > t1)
                    std::swap(t0, t1);
                enter = std::max(enter, t0);
                leave = std::min(leave, t1);
            }
            if (!missed && enter <= leave && enter > 0 && enter < best) {
                best = enter;
                color = box.color;
            }
        }
        distance = best;
        return true;
    }

    // The linear colour of the surface a ray from `origin` along `direction` hits first.
    Vec3f colorAlong(const Vec3d& origin, const Vec3d& direction) const
    {
        double distance = 0.0;
        Vec3f color(0.0f, 0.0f, 0.0f);
        firstHit(origin, direction, distance, color);
        return color;
    }

    // Points on the walls, `spacing` apart, Cartesian.
    std::shared_ptr<PointData> scan(double spacing) const
    {
        std::vector<Vec3f> points;
        for (int axis = 0; axis < 3; ++axis) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const int nu = int((hi[u] - lo[u]) / spacing), nv = int((hi[v] - lo[v]) / spacing);
            for (int side = 0; side < 2; ++side)
                for (int i = 0; i <= nu; ++i)
                    for (int j = 0; j <= nv; ++j) {
                        Vec3d p;
                        p[axis] = side ? hi[axis] : lo[axis];
                        p[u] = std::min(hi[u], lo[u] + i * spacing);
                        p[v] = std::min(hi[v], lo[v] + j * spacing);
                        points.push_back(Vec3f(float(p[0]), float(p[1]), float(p[2])));
                    }
        }
        for (const Box& box : boxes)
            for (int axis = 0; axis < 3; ++axis) {
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                const int nu = int((box.hi[u] - box.lo[u]) / spacing), nv = int((box.hi[v] - box.lo[v]) / spacing);
                for (int side = 0; side < 2; ++side)
                    for (int i = 0; i <= nu; ++i)
                        for (int j = 0; j <= nv; ++j) {
                            Vec3d p;
                            p[axis] = side ? box.hi[axis] : box.lo[axis];
                            p[u] = std::min(box.hi[u], box.lo[u] + i * spacing);
                            p[v] = std::min(box.hi[v], box.lo[v] + j * spacing);
                            points.push_back(Vec3f(float(p[0]), float(p[1]), float(p[2])));
                        }
            }
        if (!boxes.empty()) {
            // A scanner at the origin sees no point behind a box.
            std::vector<Vec3f> seen;
            for (const Vec3f& p : points) {
                const Vec3d q(p[0], p[1], p[2]);
                double distance = 0.0;
                Vec3f color;
                if (q.norm() > 1e-9 && firstHit(Vec3d(0, 0, 0), q.normalized(), distance, color) &&
                    distance > q.norm() - 1e-6 * (1.0 + q.norm()))
                    seen.push_back(p);
            }
            points = std::move(seen);
        }
        auto cloud = std::make_shared<PointData>();
        cloud->resize(points.size());
        cloud->request_points();
        *cloud->points() = points;
        return cloud;
    }

    // A size x size photograph with the horizontal and vertical field of view `fovDegrees`,
    // taken at `center` looking along `forward` with `down` as image down.
    std::shared_ptr<PanoramaStitcher::SingleImage> photo(const Vec3d& center, const Vec3d& forward, const Vec3d& down,
                                                         int size, double fovDegrees) const
    {
        const Vec3d z = forward.normalized();
        const Vec3d y = down.normalized();
        const Vec3d x = y % z;
        const double f = 0.5 * size / std::tan(0.5 * fovDegrees * M_PI / 180.0);
        const double c = 0.5 * (size - 1);
        PinholeIntrinsics k{f, 0, c, 0, f, c, 0, 0, 1};
        PinholePose pose{};
        const std::array<Vec3d, 3> rows{x, y, z};
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 3; ++col)
                pose[std::size_t(r * 4 + col)] = rows[std::size_t(r)][col];
            pose[std::size_t(r * 4 + 3)] = -(rows[std::size_t(r)] | center);
        }
        auto image = std::make_shared<PanoramaStitcher::SingleImage>();
        image->set_projection(k, pose, size, size);
        image->image = ColorImage(32, 1);
        image->image.resize(size, size);
        for (int py = 0; py < size; ++py)
            for (int px = 0; px < size; ++px) {
                const Vec3d ray = x * ((px - c) / f) + y * ((py - c) / f) + z;
                image->image.set_color(px, py, colorAlong(center, ray.normalized()));
            }
        return image;
    }

    // Two photographs looking along +X and -X from just beside the origin, 120 degrees wide.
    PanoramaStitcher::ImageList photos(int size) const
    {
        return {photo(Vec3d(0.1, 0.0, 0.0), Vec3d(1, 0, 0), Vec3d(0, 0, -1), size, 120.0),
                photo(Vec3d(-0.1, 0.05, 0.0), Vec3d(-1, 0, 0), Vec3d(0, 0, -1), size, 120.0)};
    }
};

}  // namespace Xol::Testing
