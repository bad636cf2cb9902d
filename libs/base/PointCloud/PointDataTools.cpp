#include "PointCloud/PointDataTools.h"

#include "Geometry/NormalGeometry.h"
#include "Geometry/VectorGeometry.h"
#include "Image/AutoColorAdjustment.h"
#include "Image/PanoramaImage.h"
#include "Image/ProgressBase.h"
#include "Utils/InfSparseGrid.h"
#include "PointCloud/NormalCompression.h"
#include "PointCloud/SplatDataKDTree.h"
#include "Image/ColorGrading.h"
#include "PointCloud/PointFilterMask.h"
#include "Utils/ColorConversion.h"
#include "Utils/ColorHDR.h"
#include "Utils/Logger.h"
#include "Utils/LogStream.h"

#include <Eigen/Core>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>

namespace Xol {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kLargestFloat = 3.4028234663852886e38;

// The points a skip mask leaves in: all of them without "StatusBits" or with mask 0.
struct SkipTest
{
    const std::vector<unsigned char>* status = nullptr;
    unsigned char mask = 0;

    SkipTest(const PointData& cloud, unsigned char m) : status(m != 0 ? cloud.status_bits() : nullptr), mask(m) {}
    bool skip(size_t i) const { return status && i < status->size() && ((*status)[i] & mask) != 0; }
};

bool bbox_impl(const PointData& cloud, const Matrix4x4* frame, Vec3d& mn, Vec3d& mx, double margin,
               unsigned char mask)
{
    mn = Vec3d(kLargestFloat, kLargestFloat, kLargestFloat);
    mx = -mn;
    size_t taken = 0;
    if (const auto* pts = cloud.points()) {
        const SkipTest test(cloud, mask);
        const size_t n = std::min<size_t>(pts->size(), cloud.size());
        for (size_t i = 0; i < n; ++i) {
            if (test.skip(i))
                continue;
            const Vec3f& f = (*pts)[i];
            Vec3d p(f[0], f[1], f[2]);
            if (frame)
                p = frame->transform_point(p);
            for (int c = 0; c < 3; ++c) {
                if (p[c] < mn[c])
                    mn[c] = p[c];
                if (p[c] > mx[c])
                    mx[c] = p[c];
            }
            ++taken;
        }
    }
    if (taken == 0) {
        mn = mx = Vec3d(0.0, 0.0, 0.0);
        return false;
    }
    if (margin == 0.0)
        return true;
    const Vec3d c = (mn + mx) / 2.0;
    const Vec3d h = mx - c;
    const float length = static_cast<float>(h.norm());
    if (!(length > 0.001f))
        return true;
    const Vec3d d = h / static_cast<double>(length);
    mn -= margin * d;
    mx += margin * d;
    return true;
}

// Tangent basis of a normal after its two-byte quantisation: the basis the clip lines of a
// point are expressed in.
void tangent_basis(const Vec3f& normal, Vec3f& t0, Vec3f& t1)
{
    unsigned char code[2];
    compress_normal_to_bytes(normal, code);
    const Vec3f q = decompress_normal_from_bytes(code[0], code[1]);
    t0 = any_orthogonal(q);
    t1 = q % t0;
    const float n = t1.norm();
    if (n > 0.0f)
        t1 /= n;
}

}  // namespace

// --- bounding volumes ----------------------------------------------------------------------

bool PointData::compute_bbox(Vec3d& min, Vec3d& max, double margin, unsigned char skip_mask) const
{
    return bbox_impl(*this, nullptr, min, max, margin, skip_mask);
}

bool PointData::compute_bbox_in_frame(const Matrix4x4& frame, Vec3d& min, Vec3d& max, double margin,
                                      unsigned char skip_mask) const
{
    return bbox_impl(*this, &frame, min, max, margin, skip_mask);
}

bool PointData::compute_bounding_sphere(Vec3d& centre, double& radius, unsigned char skip_mask) const
{
    centre = Vec3d(0.0, 0.0, 0.0);
    radius = 0.0;
    const auto* pts = points();
    if (!pts)
        return false;
    const SkipTest test(*this, skip_mask);
    const size_t n = std::min<size_t>(pts->size(), size());
    auto at = [&](size_t i) { return Vec3d((*pts)[i][0], (*pts)[i][1], (*pts)[i][2]); };
    size_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        if (test.skip(i))
            continue;
        if (!any) {
            for (int c = 0; c < 3; ++c)
                lo[c] = hi[c] = i;
            any = true;
            continue;
        }
        const Vec3f& p = (*pts)[i];
        for (int c = 0; c < 3; ++c) {
            if (p[c] < (*pts)[lo[c]][c])
                lo[c] = i;
            if (p[c] > (*pts)[hi[c]][c])
                hi[c] = i;
        }
    }
    if (!any)
        return false;
    Vec3d a = at(lo[0]), b = at(hi[0]);
    for (int c = 1; c < 3; ++c) {
        const Vec3d a2 = at(lo[c]), b2 = at(hi[c]);
        if ((b2 - a2).sqrnorm() > (b - a).sqrnorm()) {
            a = a2;
            b = b2;
        }
    }
    centre = (a + b) / 2.0;
    radius = (b - a).norm() / 2.0;
    for (size_t i = 0; i < n; ++i) {
        if (test.skip(i))
            continue;
        const Vec3d p = at(i);
        const double d2 = (p - centre).sqrnorm();
        if (d2 > radius * radius) {
            const double d = std::sqrt(d2);
            const double r = (radius + d) / 2.0;
            centre = (centre * r + p * (d - r)) / d;
            radius = r;
        }
    }
    return true;
}

Vec3d PointData::center_of_mass() const
{
    Vec3d sum(0.0, 0.0, 0.0);
    const auto* pts = points();
    if (!pts || pts->empty())
        return sum;
    for (const Vec3f& p : *pts)
        sum += Vec3d(p[0], p[1], p[2]);
    return sum / static_cast<double>(pts->size());
}

// --- colours -------------------------------------------------------------------------------

Vec3uc PointData::rgb8_color(size_t i) const
{
    if (const auto* p = rgb8())
        return p->at(i);
    if (const auto* p = rgb16())
        return rgb16_to_rgb8(p->at(i));
    return float_to_rgb8(hdr_color(i));
}

bool PointData::color_code_intensities(const ColorGrading* grading)
{
    if (!has_intensities())
        return false;
    request_colors();
    std::vector<Vec3uc>& rgb = *rgb8();
    const std::vector<float>* i32 = intensities32();
    const std::vector<unsigned char>* i8 = intensities8();
    const auto n = static_cast<std::int64_t>(size());
#pragma omp parallel for schedule(static)
    for (std::int64_t i = 0; i < n; ++i) {
        float v = i32 ? (*i32)[i] : static_cast<float>((*i8)[i]) / 255.0f;
        if (grading)
            v = luminance(grading->apply(Vec3f(v, v, v)));
        const float g = v > 0.0f ? v : 0.0f;
        const auto g8 = static_cast<unsigned char>(std::min(g, 1.0f) * 255.0f + 0.5f);
        rgb[i] = Vec3uc(g8, g8, g8);
    }
    LOG_INFO("Intensities color coded");
    return true;
}

bool PointData::colors_from_hdr(const ColorGrading& grading, bool write_back)
{
    if (!has_hdr_colors())
        return false;
    request_colors();
    std::vector<Vec3uc>& rgb = *rgb8();
    std::vector<Vec3f>* c32 = rgb32();
    std::vector<unsigned int>* packed = y16uv8();
    const auto n = static_cast<std::int64_t>(size());
#pragma omp parallel for schedule(static)
    for (std::int64_t i = 0; i < n; ++i) {
        const Vec3f c = c32 ? (*c32)[i] : unpack_log_luminance_color((*packed)[i]);
        const Vec3f g = grading.apply(c);
        rgb[i] = float_to_rgb8(g);
        if (write_back) {
            if (c32)
                (*c32)[i] = g;
            else
                (*packed)[i] = pack_log_luminance_color(g);
        }
    }
    return true;
}

bool PointData::white_balance(ColorGrading& grading, double cell_size)
{
    if (!has_hdr_colors()) {
        LOG_WARNING("White balance needs hdr colors... skip");
        return false;
    }
    const auto* pts = points();
    if (!pts && !has_sphericals()) {
        LOG_WARNING("White balance needs point coordinates... skip");
        return false;
    }
    struct Cell
    {
        Vec3f color{0.0f, 0.0f, 0.0f};
        float count = 0.0f;
    };
    CellMap3<Cell> cells;
    const auto* filter = filter_bits();
    const float cell = static_cast<float>(cell_size);
    const size_t n = size();
    for (size_t i = 0; i < n; ++i) {
        if (filter && ((*filter)[i] & 127) != 0)
            continue;
        Vec3d p;
        if (pts) {
            const Vec3f& f = (*pts)[i];
            p = Vec3d(f[0], f[1], f[2]);
        } else {
            const Vec3f f = spherical_to_cartesian(spherical(i));
            p = Vec3d(f[0], f[1], f[2]);
        }
        const double length = p.norm();
        if (length < 0.001)
            continue;
        const Vec3d dd = p / length;
        const Vec3f d(static_cast<float>(dd[0]), static_cast<float>(dd[1]), static_cast<float>(dd[2]));
        Vec3i key;
        if (!cell_key(d, cell, key))
            continue;
        Cell& c = cells[key];
        c.color = (c.color * c.count + hdr_color(i)) / (c.count + 1.0f);
        c.count += 1.0f;
    }
    std::vector<Vec3f> colors;
    std::vector<float> luminances;
    colors.reserve(cells.size());
    luminances.reserve(cells.size());
    for (const auto& entry : cells) {
        colors.push_back(entry.second.color);
        luminances.push_back(luminance(entry.second.color));
    }
    ColorFilter filter_estimate(5, 1);
    auto_white_balance_robust(colors, filter_estimate, false, 2000000);
    grading = ColorGrading();
    grading.active_operator_index = grading.operator_index("ReinhardJodie");
    grading.set_white_balance(filter_estimate);
    return adapt_exposure_bias_histogram_based(luminances, 65536, 0.01f, 0.95f, 0.47f, grading, false, -15.0, 15.0,
                                               0.1);
}

void PointData::white_balance_default(ColorGrading& grading)
{
    grading = ColorGrading();
    grading.active_operator_index = grading.operator_index("ReinhardJodie");
    grading.set_exposure_bias(1.25f);
}

// --- derived properties --------------------------------------------------------------------

Vec3f spherical_to_cartesian(const Vec3f& s)
{
    const auto a = static_cast<float>(static_cast<double>(s[1]) * (kPi / 180.0));
    const auto e = static_cast<float>(static_cast<double>(s[2]) * (kPi / 180.0));
    const float r = s[0];
    const float se = std::sin(e);
    return Vec3f(r * se * std::cos(a), r * se * std::sin(a), r * std::cos(e));
}

bool PointData::compute_cartesian_from_sphericals()
{
    if (!has_sphericals())
        return false;
    request_points();
    std::vector<Vec3f>& pts = *points();
    const auto n = static_cast<std::int64_t>(size());
#pragma omp parallel for schedule(static)
    for (std::int64_t i = 0; i < n; ++i)
        pts[i] = spherical_to_cartesian(spherical(static_cast<size_t>(i)));
    return true;
}

bool PointData::ensure_intensities8()
{
    const auto* i32 = intensities32();
    if (!i32)
        return false;
    add_intensities8();
    std::vector<unsigned char>& i8 = *intensities8();
    const auto n = static_cast<std::int64_t>(size());
#pragma omp parallel for schedule(static)
    for (std::int64_t i = 0; i < n; ++i) {
        const float v = (*i32)[i] * 255.0f + 0.5f;
        i8[i] = !(v > 0.0f) ? 0 : (v >= 255.0f ? 255 : static_cast<unsigned char>(v));
    }
    return true;
}

bool PointData::set_filter_from_mask(const PointFilterMask& mask)
{
    if (mask.size() != size()) {
        LOG_WARNING("Filter mask size mismatch: {}, {}", mask.size(), size());
        return false;
    }
    ensure_filter_bits();
    std::vector<unsigned char>& bits = *filter_bits();
    const size_t n = size();
    for (size_t i = 0; i < n; ++i) {
        if (mask.test(i, 0xFFFF))
            bits[i] |= PointFilterMasked;
        else
            bits[i] &= static_cast<unsigned char>(~PointFilterMasked);
    }
    return true;
}

// --- transforms ----------------------------------------------------------------------------

void PointData::transform(const Matrix4x4& m)
{
    std::vector<Vec3f>* pts = points();
    std::vector<Vec3f>* nrm = normals();
    // Clip lines live in the tangent basis of their normal; without normals they stay.
    std::vector<Vec3f>* clip = nrm ? cliplines() : nullptr;
    const size_t n = size();
    for (size_t i = 0; i < n; ++i) {
        if (pts && i < pts->size()) {
            const Vec3f& p = (*pts)[i];
            const Vec3d q = m.transform_point(Vec3d(p[0], p[1], p[2]));
            (*pts)[i] = Vec3f(static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]));
        }
        if (!nrm || i >= nrm->size())
            continue;
        const Vec3f old_normal = (*nrm)[i];
        const Vec3d t = m.transform_vector(Vec3d(old_normal[0], old_normal[1], old_normal[2]));
        Vec3f new_normal(static_cast<float>(t[0]), static_cast<float>(t[1]), static_cast<float>(t[2]));
        const float length = new_normal.norm();
        if (length > 0.0f)
            new_normal /= length;
        (*nrm)[i] = new_normal;
        if (clip && i < clip->size()) {
            Vec3f& line = (*clip)[i];
            Vec3f t0, t1;
            tangent_basis(old_normal, t0, t1);
            const Vec3f d = line[0] * t0 + line[1] * t1;
            const Vec3d dt = m.transform_vector(Vec3d(d[0], d[1], d[2]));
            const Vec3f d2(static_cast<float>(dt[0]), static_cast<float>(dt[1]), static_cast<float>(dt[2]));
            tangent_basis(new_normal, t0, t1);
            line[0] = d2 | t0;
            line[1] = d2 | t1;
        }
    }
    m_trajectory.transform(m);
    invalidate_acceleration();
}

void PointData::scale(double s)
{
    Matrix4x4 m;
    m.multiply_right(Matrix4x4::scaling(Vec3d(s, s, s)));
    transform(m);
}

void PointData::orient_normals_towards_scanner()
{
    std::vector<Vec3f>* nrm = normals();
    if (!nrm || !points())
        return;
    const size_t n = std::min<size_t>(size(), nrm->size());
    for (size_t i = 0; i < n; ++i) {
        const Vec3d v = vector_to_capture_origin(i);
        Vec3f& normal = (*nrm)[i];
        if (normal[0] * v[0] + normal[1] * v[1] + normal[2] * v[2] < 0.0)
            normal = -normal;
    }
}

// --- scan-grid parameters ------------------------------------------------------------------

std::int64_t PointData::num_columns(const VariantEntryMap& map)
{
    std::int64_t v = -1;
    return map.get_int("numColumns", v) ? v : -1;
}

std::int64_t PointData::num_rows(const VariantEntryMap& map)
{
    std::int64_t v = -1;
    return map.get_int("numRows", v) ? v : -1;
}

void PointData::set_num_columns(VariantEntryMap& map, std::int64_t n)
{
    if (n == -1)
        map.remove("numColumns");
    else
        map.set_int("numColumns", n);
}

void PointData::set_num_rows(VariantEntryMap& map, std::int64_t n)
{
    if (n == -1)
        map.remove("numRows");
    else
        map.set_int("numRows", n);
}

bool PointData::panorama_grid_parameters(double& dAngle) const
{
    const VariantEntryMap& map = m_cloud_properties;
    if (map.contains("dAzimuth") && map.contains("dElevation") && map.contains("numColumns") &&
        map.contains("numRows")) {
        double e = 0.0, a = 0.0;
        if (!map.get_double("dElevation", e))
            e = 0.0;
        if (!map.get_double("dAzimuth", a))
            a = 0.0;
        const double grid = static_cast<double>(std::min(num_columns(map), num_rows(map)));
        if (grid * e > 12.566370614359172) {
            LOG_WARNING("dAzimuth, dElevation seem given in degree. rescale to radiance");
            a *= 0.017453292519943295;
            e *= 0.017453292519943295;
        }
        dAngle = e;
        LOG_DEBUG_STREAM("dAngle = " << dAngle << " ( azimuth = " << a << ", elevation = " << e << " )" << std::endl);
        return true;
    }
    const double n = static_cast<double>(size());
    dAngle = 376.99111843077515 / (180.0 * std::sqrt(n / 3.0));
    LOG_DEBUG_STREAM("dAngle = " << dAngle << " ( estimated from number of points )" << std::endl);
    return true;
}

// --- normal estimation ---------------------------------------------------------------------

void estimate_normals(PointData& cloud, float radius, int k, bool verbose)
{
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    if (verbose) {
        LOG_DEBUG_STREAM("Estimate normals: " << std::endl);
        LOG_DEBUG_STREAM("\tRadius: " << radius << std::endl);
    }
    cloud.request_normals();
    if (!cloud.has_kdtree())
        cloud.build_kdtree(10, false);
    if (verbose)
        LOG_DEBUG_STREAM("\tkd-tree computed" << std::endl);
    const SplatDataKDTree* tree = cloud.kdtree();
    const std::vector<Vec3f>* pts = cloud.points();
    std::vector<Vec3f>& normals = *cloud.normals();
    // An empty cloud (or one whose kd-tree could not be built) runs no chunk, but a verbose
    // caller still sees the progress run and the closing time.
    const size_t n = (tree && pts) ? cloud.size() : 0;
    const auto chunks = static_cast<std::int64_t>((n + kNormalEstimationChunk - 1) / kNormalEstimationChunk);
    ProgressBase progress;
    if (verbose)
        progress.start(static_cast<std::uint64_t>(chunks), 1, QT_TRANSLATE_NOOP("Progress", "Normal estimate"));
    const float squared_radius = radius * radius;
    const Vec3f default_normal(0.0f, 0.0f, -1.0f);
    // The points are visited in the tree's order: each search then starts near the previous
    // one, in nodes and points already in cache, which in the order of the cloud (a scan's
    // own or any) lie anywhere in memory. Every point is still searched and written on its
    // own, so the normals do not depend on the order.
    const std::vector<size_t>* order = nullptr;
    if (n > 0 && tree->index() && tree->index()->vAcc.size() == n)
        order = &tree->index()->vAcc;

#pragma omp parallel
    {
        std::vector<SplatDataKDTree::Match> within;
        std::vector<size_t> nearest;
        std::vector<float> nearest_d2;
#pragma omp for schedule(dynamic, 1)
        for (std::int64_t c = 0; c < chunks; ++c) {
            const size_t first = static_cast<size_t>(c) * kNormalEstimationChunk;
            const size_t last = std::min(first + kNormalEstimationChunk, n);
            for (size_t visit = first; visit < last; ++visit) {
                const size_t i = order ? (*order)[visit] : visit;
                const Vec3f& p = (*pts)[i];
                size_t m = 0;
                if (radius > 0.0f)
                    m = tree->radius_search(p, squared_radius, within);
                else
                    within.clear();
                CovarianceAccumulator acc;
                if (k != -1 && m < static_cast<size_t>(std::max(k, 0))) {
                    tree->knn_search(p, static_cast<size_t>(k), nearest, nearest_d2);
                    for (size_t j : nearest) {
                        const Vec3f& q = (*pts)[j];
                        acc.add_point(Vec3d(q[0], q[1], q[2]));
                    }
                } else {
                    for (const auto& match : within) {
                        const Vec3f& q = (*pts)[match.first];
                        acc.add_point(Vec3d(q[0], q[1], q[2]));
                    }
                }
                Vec3f result = default_normal;
                if (acc.count >= 2) {
                    const Matrix3x3d cov = acc.covariance();
                    const Eigen::Map<const Eigen::Matrix3d> matrix(cov.data());
                    Vec3d normal;
                    if (plane_from_point_covariance_matrix(matrix, normal, 1.0, 0.0, nullptr))
                        result = Vec3f(static_cast<float>(normal[0]), static_cast<float>(normal[1]), static_cast<float>(normal[2]));
                }
                normals[i] = result;
            }
            if (verbose) {
#pragma omp critical(normal_estimation_progress)
                progress.advance(1);
            }
        }
    }
    if (verbose)
        LOG_DEBUG_STREAM("Done after: "
                  << std::chrono::duration<double, std::milli>(Clock::now() - started).count() << std::endl);
}

// --- panorama conversion -------------------------------------------------------------------

namespace {

constexpr size_t kPanoramaNeighbours = 8;

// A pixel's unit viewing direction and its size (the distance to the next pixel in x), both in
// single precision.
void panorama_pixel(const PanoramaImage& panorama, const CubePixel& pixel, Vec3f& q, float& pixel_size)
{
    const Vec3d qd = panorama.pixel_direction(pixel);
    const Vec3d qn = panorama.pixel_direction(panorama.neighbor_pixel(pixel, 0));
    q = Vec3f(static_cast<float>(qd[0]), static_cast<float>(qd[1]), static_cast<float>(qd[2]));
    const Vec3f q2(static_cast<float>(qn[0]), static_cast<float>(qn[1]), static_cast<float>(qn[2]));
    pixel_size = (q - q2).norm();
}

// The same neighbours as the per-pixel search, found for a block of pixels at once: the 8 nearest
// directions of the block's centre c (the farthest at d) lie within d + r of every pixel of the
// block (r: the block's largest pixel distance from c), so each pixel's 8 nearest lie within
// d + 2r of c. One radius search there gives the candidates; each pixel then ranks them with the
// tree's own squared-distance arithmetic. A pixel whose ranking has equal distances among its 9
// nearest (where the tree's order of visit decides) asks the tree itself; a block whose candidate
// radius would be dominated by its own size is split, down to single pixels.
struct PanoramaBlockSearch
{
    const PanoramaImage& panorama;
    int side;
    const SplatDataKDTree& tree;
    const std::vector<Vec3f>& directions;
    std::int32_t size;

    std::vector<Vec3f> q;
    std::vector<float> pixel_size;
    std::vector<SplatDataKDTree::Match> candidates;
    std::vector<size_t> neighbours;
    std::vector<float> distances;
    std::vector<float> cx, cy, cz, squared_to;

    template <class Shade>
    void per_pixel(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, Shade& shade)
    {
        for (std::int32_t y = y0; y < y1; ++y)
            for (std::int32_t x = x0; x < x1; ++x) {
                Vec3f d;
                float ps = 0.0f;
                panorama_pixel(panorama, CubePixel{side, x, y}, d, ps);
                const size_t found = tree.knn_distances(d, neighbours, distances, kPanoramaNeighbours);
                shade(x, y, ps, found, neighbours.data(), distances.data());
            }
    }

    template <class Shade>
    void block(std::int32_t x0, std::int32_t y0, std::int32_t extent, Shade& shade)
    {
        const std::int32_t x1 = std::min(x0 + extent, size), y1 = std::min(y0 + extent, size);
        if (x0 >= x1 || y0 >= y1)
            return;
        if (extent <= 1 || directions.size() <= kPanoramaNeighbours) {
            per_pixel(x0, y0, x1, y1, shade);
            return;
        }
        const auto width = static_cast<size_t>(x1 - x0);
        const size_t count = width * static_cast<size_t>(y1 - y0);
        q.resize(count);
        pixel_size.resize(count);
        Vec3d sum(0.0, 0.0, 0.0);
        for (std::int32_t y = y0; y < y1; ++y) {
            // A pixel's size is its distance to the next pixel in x: the next one in the row, or
            // across the block's (or tile's) right edge.
            const size_t row = static_cast<size_t>(y - y0) * width;
            for (std::int32_t x = x0; x < x1; ++x) {
                const Vec3d d = panorama.pixel_direction(CubePixel{side, x, y});
                Vec3f& p = q[row + static_cast<size_t>(x - x0)];
                p = Vec3f(static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2]));
                sum += Vec3d(p[0], p[1], p[2]);
            }
            for (size_t i = 0; i + 1 < width; ++i)
                pixel_size[row + i] = (q[row + i] - q[row + i + 1]).norm();
            Vec3f last;
            panorama_pixel(panorama, CubePixel{side, x1 - 1, y}, last, pixel_size[row + width - 1]);
        }
        const Vec3d cd = sum / sum.norm();
        const Vec3f c(static_cast<float>(cd[0]), static_cast<float>(cd[1]), static_cast<float>(cd[2]));
        double r = 0.0;
        for (const Vec3f& p : q)
            r = std::max(r, (Vec3d(p[0], p[1], p[2]) - Vec3d(c[0], c[1], c[2])).norm());
        size_t nearest[kPanoramaNeighbours];
        float squared[kPanoramaNeighbours];
        if (tree.knn_search(c.data(), kPanoramaNeighbours, nearest, squared) < kPanoramaNeighbours) {
            per_pixel(x0, y0, x1, y1, shade);
            return;
        }
        const double d = std::sqrt(static_cast<double>(squared[kPanoramaNeighbours - 1]));
        if (2.0 * r > d) {
            const std::int32_t half = extent / 2;
            block(x0, y0, half, shade);
            block(x0 + half, y0, half, shade);
            block(x0, y0 + half, half, shade);
            block(x0 + half, y0 + half, half, shade);
            return;
        }
        // A margin far above the rounding of single-precision distances near 1.
        const double radius = (d + 2.0 * r) * (1.0 + 1e-4) + 1e-6;
        tree.radius_search(c, static_cast<float>(radius * radius), candidates);

        const size_t n = candidates.size();
        cx.resize(n);
        cy.resize(n);
        cz.resize(n);
        squared_to.resize(n);
        for (size_t j = 0; j < n; ++j) {
            const Vec3f& v = directions[candidates[j].first];
            cx[j] = v[0];
            cy[j] = v[1];
            cz[j] = v[2];
        }

        constexpr size_t kRanked = kPanoramaNeighbours + 1;
        size_t index[kRanked];
        float dist[kRanked];
        for (std::int32_t y = y0; y < y1; ++y)
            for (std::int32_t x = x0; x < x1; ++x) {
                const size_t i = static_cast<size_t>(y - y0) * width + static_cast<size_t>(x - x0);
                const Vec3f& p = q[i];
                // As the tree's metric: ((0 + dx^2) + dy^2) + dz^2 in single precision.
                const float px = p[0], py = p[1], pz = p[2];
                float* sq = squared_to.data();
                for (size_t j = 0; j < n; ++j) {
                    const float dx = px - cx[j], dy = py - cy[j], dz = pz - cz[j];
                    float sd = dx * dx;
                    sd += dy * dy;
                    sd += dz * dz;
                    sq[j] = sd;
                }
                size_t ranked = 0;
                for (size_t j = 0; j < n; ++j) {
                    const float sd = sq[j];
                    if (ranked == kRanked && !(sd <= dist[kRanked - 1]))
                        continue;
                    size_t k = ranked < kRanked ? ranked++ : kRanked - 1;
                    for (; k > 0 && dist[k - 1] > sd; --k) {
                        dist[k] = dist[k - 1];
                        index[k] = index[k - 1];
                    }
                    dist[k] = sd;
                    index[k] = candidates[j].first;
                }
                bool tied = ranked < kPanoramaNeighbours;
                for (size_t k = 1; k < ranked && !tied; ++k)
                    tied = dist[k] == dist[k - 1];
                if (tied) {
                    const size_t found = tree.knn_distances(p, neighbours, distances, kPanoramaNeighbours);
                    shade(x, y, pixel_size[i], found, neighbours.data(), distances.data());
                    continue;
                }
                float euclidean[kPanoramaNeighbours];
                for (size_t k = 0; k < kPanoramaNeighbours; ++k)
                    euclidean[k] = std::sqrt(dist[k]);
                shade(x, y, pixel_size[i], kPanoramaNeighbours, index, euclidean);
            }
    }
};

// Every pixel of side s searches the tree for its 8 nearest directions; rows are handed out one
// at a time.
template <class Shade>
void fill_tile_by_pixels(const PanoramaImage& panorama, int s, const SplatDataKDTree& tree,
                         const std::vector<Vec3f>& directions, Shade& shade)
{
    const std::int32_t size = panorama.tile_image_size();
#pragma omp parallel
    {
        PanoramaBlockSearch search{panorama, s, tree, directions, size, {}, {}, {}, {}, {}, {}, {}, {}, {}};
#pragma omp for schedule(dynamic, 1)
        for (std::int32_t y = 0; y < size; ++y)
            search.per_pixel(0, y, size, y + 1, shade);
    }
}

template <class Shade>
void fill_tile_by_blocks(const PanoramaImage& panorama, int s, const SplatDataKDTree& tree,
                         const std::vector<Vec3f>& directions, Shade& shade)
{
    constexpr std::int32_t kBlock = 8;
    const std::int32_t size = panorama.tile_image_size();
    const std::int32_t rows = (size + kBlock - 1) / kBlock;
#pragma omp parallel
    {
        PanoramaBlockSearch search{panorama, s, tree, directions, size, {}, {}, {}, {}, {}, {}, {}, {}, {}};
#pragma omp for schedule(dynamic, 1)
        for (std::int32_t row = 0; row < rows; ++row)
            for (std::int32_t x0 = 0; x0 < size; x0 += kBlock)
                search.block(x0, row * kBlock, kBlock, shade);
    }
}

}  // namespace

bool convert_to_panorama_image(const PointData& cloud, PanoramaImage& panorama, bool block_search)
{
    const bool hdr = cloud.has_hdr_colors();
    LOG_DEBUG_STREAM("Has hdr: " << (hdr ? 1 : 0) << std::endl);
    const std::vector<Vec3uc>* rgb = cloud.rgb8();
    if (!hdr && !rgb) {
        LOG_ERROR("convert_to_panorama_image: unsupported color format");
        return false;
    }
    if (panorama.tile_size <= 0) {
        LOG_WARNING("convert_to_panorma_image: no pre-defined tilesize found");
        return false;
    }
    for (int s = 0; s < 6; ++s)
        if (!panorama.tile(s))
            return false;

    // Unit directions of the points seen from the cloud's origin.
    const bool spherical = cloud.has_sphericals();
    const std::vector<Vec3f>* pts = cloud.points();
    PointData directions;
    directions.resize(spherical || pts ? cloud.size() : 0);
    directions.request_status_bits();
    int index_handle = -1;
    directions.add_property<int>(index_handle, "Indices32");
    directions.request_points();
    {
        std::vector<unsigned char>& status = *directions.status_bits();
        std::vector<int>& source = directions.property<int>(index_handle);
        std::vector<Vec3f>& dir = *directions.points();
        const auto n = static_cast<std::int64_t>(directions.size());
#pragma omp parallel for schedule(static)
        for (std::int64_t i = 0; i < n; ++i) {
            source[i] = static_cast<int>(i);
            if (spherical) {
                const Vec3f s = cloud.spherical(static_cast<size_t>(i));
                if (s[0] < 0.001f)
                    status[i] |= PointStatusDeleted;
                dir[i] = spherical_to_cartesian(Vec3f(1.0f, s[1], s[2]));
            } else {
                const Vec3f& f = (*pts)[i];
                const Vec3d p(f[0], f[1], f[2]);
                const double length = p.norm();
                if (length < 0.001) {
                    status[i] |= PointStatusDeleted;
                } else {
                    const Vec3d d = p / length;
                    dir[i] = Vec3f(static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2]));
                }
            }
        }
    }
    directions.remove_deleted_points();
    if (directions.empty()) {
        LOG_WARNING("Unable to compute panoramic images from empty point cloud");
        return false;
    }
    directions.build_kdtree(10, false);
    const SplatDataKDTree* tree = directions.kdtree();
    if (!tree)
        return false;
    int source_handle = -1;
    directions.find_property<int>(source_handle, "Indices32");
    const std::vector<int>& source = directions.property<int>(source_handle);
    const std::vector<Vec3f>* c32 = cloud.rgb32();
    const std::vector<unsigned int>* packed = cloud.y16uv8();

    // A margin widens the tile images; the pixels then cover the whole image.
    const std::int32_t size = panorama.tile_image_size();
    for (int s = 0; s < 6; ++s) {
        PanoramaImage::Tile* tile = panorama.tile(s);
        auto color = std::make_shared<ColorImage>(8, 0);
        if (hdr) {
            color->set_bits_per_sample(32);
            color->set_color_space(1);
        }
        color->resize(size, size);
        auto mask = std::make_shared<BinaryStencil>(0, 0);
        mask->resize(size, size);
        tile->color = color;
        tile->mask = mask;

        // One pixel: the inverse-distance weighted colour of its neighbours, given in ascending
        // distance; those within twice the pixel size when there are any.
        auto shade = [&](std::int32_t x, std::int32_t y, float pixel_size, size_t found, const size_t* neighbours,
                         const float* distances) {
            const double near = 2.0 * static_cast<double>(pixel_size);
            Vec3f total(0.0f, 0.0f, 0.0f), near_sum(0.0f, 0.0f, 0.0f);
            double total_weight = 0.0, near_weight = 0.0;
            for (size_t j = 0; j < found; ++j) {
                const double w = 1.0 / (1.0 + static_cast<double>(distances[j]));
                const auto src = static_cast<size_t>(source[neighbours[j]]);
                Vec3f c;
                if (!hdr)
                    c = rgb8_to_float((*rgb)[src]);
                else if (c32)
                    c = (*c32)[src];
                else
                    c = unpack_log_luminance_color((*packed)[src]);
                const Vec3f wc = static_cast<float>(w) * c;
                total += wc;
                total_weight += w;
                if (static_cast<double>(distances[j]) <= near) {
                    near_sum += wc;
                    near_weight += w;
                }
            }
            Vec3f out;
            if (near_weight > 0.0) {
                out = near_sum / static_cast<float>(near_weight);
            } else {
                out = total_weight > 0.0 ? total / static_cast<float>(total_weight) : total;
                mask->set_bits(x, y, true, kPanoramaFallbackMaskBit);
            }
            color->set_color(x, y, out);
        };
        if (block_search)
            fill_tile_by_blocks(panorama, s, *tree, *directions.points(), shade);
        else
            fill_tile_by_pixels(panorama, s, *tree, *directions.points(), shade);
    }
    return true;
}

}  // namespace Xol
