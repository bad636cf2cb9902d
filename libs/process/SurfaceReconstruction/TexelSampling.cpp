// Texel values of a texture patch taken from the point cloud: signed distances to the cloud's
// local surface and colours averaged around the projected texel.
#include "SurfaceReconstruction/TexturePatch.h"

#include "Image/Image.h"
#include "PointCloud/PointData.h"
#include "PointCloud/SplatDataKDTree.h"
#include "Utils/ColorConversion.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace Xol {

namespace {

constexpr double kTexelRadToDeg = 57.295779513082320876798;

// The cloud parts every texel pass needs, or false.
bool texel_cloud_ready(const PointData& cloud)
{
    return cloud.points() && cloud.normals() && cloud.kdtree() && cloud.kdtree()->is_built() &&
           cloud.normals()->size() == cloud.points()->size() && !cloud.points()->empty();
}

} // namespace

// Fits a plane to the cloud around the point nearest to the position and intersects it with the
// line through the position along N. False leaves the projected point untouched, but the neighbour
// list may already be filled by then, so callers must go by the result.
bool TexturePatch::project_to_cloud(const PointData& cloud, const Vec3d& position, const Vec3d& N, float radius,
                                    float max_angle, Vec3d& projected, std::vector<size_t>* neighbours)
{
    // Cleared before any early return, so a list reused from texel to texel never shows the
    // neighbours of the previous one.
    if (neighbours)
        neighbours->clear();
    if (!texel_cloud_ready(cloud))
        return false;
    const SplatDataKDTree& tree = *cloud.kdtree();
    const std::vector<Vec3f>& points = *cloud.points();
    const std::vector<Vec3f>& normals = *cloud.normals();

    const Vec3f q{float(position[0]), float(position[1]), float(position[2])};
    size_t nearest = 0;
    float nearest_d2 = 0.0f;
    if (tree.knn_search(q.data(), 1, &nearest, &nearest_d2) < 1)
        return false;
    // The search is centred on the nearest cloud point, not on the position, so the radius limits
    // the size of the fitted patch and not the distance from the texel to the cloud. The tree
    // takes the squared radius: 0.5 is passed as 0.25.
    std::vector<SplatDataKDTree::Match> matches;
    tree.radius_search(points[nearest], radius * radius, matches);

    Vec3d c(0.0, 0.0, 0.0), m(0.0, 0.0, 0.0);
    size_t kept = 0;
    for (const auto& match : matches) {
        const Vec3f& nf = normals[match.first];
        const Vec3d n(nf[0], nf[1], nf[2]);
        const double angle = std::acos(std::clamp(n | N, -1.0, 1.0)) * kTexelRadToDeg;
        // Written as a negated comparison so that a NaN angle, from a broken normal, is rejected
        // too.
        if (!(angle < double(max_angle)))
            continue;
        if (neighbours)
            neighbours->push_back(match.first);
        const Vec3f& p = points[match.first];
        c += Vec3d(p[0], p[1], p[2]);
        m += n;
        ++kept;
    }
    if (kept == 0)
        return false;
    c /= double(kept);
    const double len = m.norm();
    // The normals are summed, so opposing ones cancel; a sum this short gives no usable plane
    // direction.
    if (!(len >= 0.001))
        return false;
    m /= len;
    const double d = m | N;
    // With the plane normal almost perpendicular to N, the line runs nearly parallel to the plane
    // and the division below would throw the hit far away.
    if (!(std::fabs(d) >= 0.001))
        return false;
    // Solves (position + s N - c) . m = 0 for s. With c . m = 5, position . m = 3 and d = 0.5 the
    // step is s = 4 along N.
    const double s = ((c | m) - (position | m)) / d;
    projected = position + N * s;
    return true;
}

void TexturePatch::compute_distances(const PointData& cloud, float radius, std::vector<TexelDistance>& out) const
{
    // One entry per raster point, in the same order; a texel that cannot be projected keeps its
    // default entry.
    out.assign(raster_points_.size(), TexelDistance{});
    const Vec3d N = m_frame.normal();
    Vec3d J;
    for (size_t k = 0; k < raster_points_.size(); ++k) {
        const Vec3d& P = raster_points_[k].position;
        if (!project_to_cloud(cloud, P, N, radius, 180.0f, J, nullptr))
            continue;
        const Vec3d v = J - P;
        const double len = v.norm();
        // The distance is positive when the surface lies on the side N points to: a hit 2 units
        // behind the patch plane gives -2.
        out[k].value = (v | N) < 0.0 ? -len : len;
        out[k].valid = true;
    }
}

size_t TexturePatch::compute_colors(const PointData& cloud, float radius, std::vector<Vec3uc>& out) const
{
    const Image kernel = Image::gaussian_kernel_1d(65, 32.0f / 3.0f);
    out.assign(raster_points_.size(), Vec3uc(128, 128, 128));
    std::vector<char> valid(raster_points_.size(), 0);
    const std::vector<Vec3f>* points = cloud.points();
    const std::vector<Vec3uc>* colors = cloud.rgb8();
    const bool has_colors = points && colors && colors->size() == points->size();
    const Vec3d N = m_frame.normal();
    size_t count = 0;
    Vec3d J;
    std::vector<size_t> list;
    // Without one colour per point the loop does not run at all, so every texel stays grey 128 and
    // the result is 0.
    for (size_t k = 0; k < raster_points_.size() && has_colors; ++k) {
        if (!project_to_cloud(cloud, raster_points_[k].position, N, radius, 180.0f, J, &list) || list.empty())
            continue;
        Vec3d sum(0.0, 0.0, 0.0);
        double wsum = 0.0;
        for (size_t i : list) {
            const Vec3f& p = (*points)[i];
            const double t = (J - Vec3d(p[0], p[1], p[2])).norm();
            // Scales the distance from the projected point so that the radius corresponds to 32
            // kernel steps; a neighbour at half the radius is looked up at 16.
            const double w = kernel.kernel_value_1d(float(32.0 * t / radius));
            const Vec3f c = rgb8_to_float((*colors)[i]);
            sum += Vec3d(c[0], c[1], c[2]) * w;
            wsum += w;
        }
        // Neighbours with next to no weight would make the division meaningless, so the texel
        // counts as not coloured.
        if (!(wsum > 1e-6))
            continue;
        sum /= wsum;
        out[k] = float_to_rgb8(Vec3f(float(sum[0]), float(sum[1]), float(sum[2])));
        valid[k] = 1;
        ++count;
    }
    LOG_DEBUG_STREAM("Valid projections: " << count << " / " << raster_points_.size() << std::endl);
    // Texels without a colour get the mean of the coloured ones in this patch, which hides holes
    // better than a fixed grey: red values of 100 and 200 fill with about 150. The mean needs the
    // complete first pass, and the count guards its division by zero.
    if (count > 0) {
        Vec3d mean(0.0, 0.0, 0.0);
        for (size_t k = 0; k < out.size(); ++k)
            if (valid[k])
                mean += Vec3d(out[k][0] / 255.0, out[k][1] / 255.0, out[k][2] / 255.0);
        mean /= double(count);
        const Vec3uc fill = float_to_rgb8(Vec3f(float(mean[0]), float(mean[1]), float(mean[2])));
        for (size_t k = 0; k < out.size(); ++k)
            if (!valid[k])
                out[k] = fill;
    }
    return count;
}

} // namespace Xol
