// Point clouds for the texturing tests: a square grid of points at one height, all with one
// normal, coloured per point, with its kd-tree built.
#pragma once

#include "PointCloud/PointData.h"

namespace Xol::TexturingTest {

// n x n points from (x0, x0) in steps of `step` at height z.
template <class ColorOf>
void make_grid_cloud(PointData& cloud, double x0, int n, double step, double z, const Vec3f& normal, ColorOf color_of)
{
    cloud.request_points();
    cloud.request_normals();
    cloud.request_colors();
    cloud.resize(size_t(n) * size_t(n));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const size_t k = size_t(j) * size_t(n) + size_t(i);
            const Vec3f p(float(x0 + step * i), float(x0 + step * j), float(z));
            (*cloud.points())[k] = p;
            (*cloud.normals())[k] = normal;
            (*cloud.rgb8())[k] = color_of(p);
        }
    cloud.build_kdtree();
}

} // namespace Xol::TexturingTest
