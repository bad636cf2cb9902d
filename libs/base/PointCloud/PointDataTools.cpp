/*
 * Implements the bulk operations of a point cloud: bounds, colours, derived properties,
 * transforms, normals and the conversion to a six-sided panorama. The PointData methods first
 * check which optional per-point arrays exist, request the ones they write, then loop over the
 * points, in parallel where the work per point is independent. Normal estimation and the panorama
 * conversion both rest on a kd-tree, which has to match the point coordinates, so transform ends
 * by invalidating the acceleration data. The conversion builds a second cloud of unit directions,
 * searches it per pixel or per block of pixels, and hands the neighbours found to one shading
 * function.
 */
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
    // Stays null when the mask is 0, which lets skip() answer without reading any status byte. A
    // point whose index lies past the end of the status array counts as not skipped.
    const std::vector<unsigned char>* status = nullptr;
    unsigned char mask = 0;

    SkipTest(const PointData& cloud, unsigned char m) : status(m != 0 ? cloud.status_bits() : nullptr), mask(m) {}
    bool skip(size_t i) const { return status && i < status->size() && ((*status)[i] & mask) != 0; }
};

// Shared by both bounding box methods; a null frame means the cloud's own axes. It returns false
// with both corners at the origin when no point is taken, so a caller has to look at the result to
// tell an empty cloud from a point at zero.
bool bbox_impl(const PointData& cloud, const Matrix4x4* frame, Vec3d& mn, Vec3d& mx, double margin,
               unsigned char mask)
{
    // The box starts inside out, so the first point taken replaces both corners. The two
    // comparisons further down are independent for the same reason: one point may have to set the
    // minimum and the maximum of an axis.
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
    // The margin is a length along the box diagonal, not an amount per axis. For a half diagonal h
    // = (3, 4, 0) the length is 5 and d = (0.6, 0.8, 0), so a margin of 1 moves each x face out by
    // 0.6 and each y face by 0.8, while the flat z extent stays flat.
    const Vec3d c = (mn + mx) / 2.0;
    const Vec3d h = mx - c;
    const float length = static_cast<float>(h.norm());
    // A box with a half diagonal of 0.001 or less keeps its size whatever the margin, since the
    // division below would have no usable direction. The negated comparison also sends a NaN
    // length this way.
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
    // The normal is packed and unpacked before use, so all normals that share the same two bytes
    // get the same basis. Code that reads or writes clip lines has to go through this rounding, or
    // the two coordinates refer to different axes.
    unsigned char code[2];
    compress_normal_to_bytes(normal, code);
    const Vec3f q = decompress_normal_from_bytes(code[0], code[1]);
    t0 = any_orthogonal(q);
    // The cross product of two perpendicular vectors is perpendicular to both. It is scaled to
    // unit length unless it is zero, in which case t1 stays the zero vector.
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

// Each point is moved into the frame before it is compared, which gives the box along the frame's
// axes directly. Boxing first and transforming the corners afterwards would give a looser box. The
// returned corners and the margin are in the frame's coordinates.
bool PointData::compute_bbox_in_frame(const Matrix4x4& frame, Vec3d& min, Vec3d& max, double margin,
                                      unsigned char skip_mask) const
{
    return bbox_impl(*this, &frame, min, max, margin, skip_mask);
}

// Builds an enclosing sphere in two passes: a first guess from the extreme points of the axes,
// then growth for each point still outside. The result encloses the points up to rounding but need
// not be the smallest such sphere. Centre and radius are zeroed first, so a false return leaves a
// zero sphere.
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
    // Indices of the points with the smallest and largest value on each axis. They are set from
    // the first point that is not skipped; starting from index 0 could let a skipped point take
    // part.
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
    // Of the three extreme pairs, the one with the greatest distance in space becomes the first
    // diameter. The full distance is compared, not the extent along the pair's own axis. With a
    // single point all pairs coincide and the radius starts at 0.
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
        // The new sphere spans from the far side of the old one to p, so it still contains the old
        // sphere. With centre 0, radius 1 and p at 3 on an axis, d = 3, r = 2 and the centre moves
        // to (0 * 2 + 3 * 1) / 3 = 1, covering -1 to 3. Since d exceeds the radius here, the
        // division by d cannot be by zero.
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
    // The sum runs in double precision to limit the error that single precision would build up
    // over many points. Every stored point has the same weight, with no skip mask applied, and an
    // absent or empty array yields the origin.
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
    // Stored 8-bit colours win over 16-bit ones, and hdr colours are converted last. The index is
    // range checked by at() for the first two.
    if (const auto* p = rgb8())
        return p->at(i);
    if (const auto* p = rgb16())
        return rgb16_to_rgb8(p->at(i));
    return float_to_rgb8(hdr_color(i));
}

// Overwrites the 8-bit colours with a grey level from the intensities. The optional grading is
// applied to a grey colour and reduced to its luminance, so the result stays grey even if the
// grading tints.
bool PointData::color_code_intensities(const ColorGrading* grading)
{
    if (!has_intensities())
        return false;
    // The request has to come before rgb8() is dereferenced, because a cloud may hold intensities
    // without any colour array.
    request_colors();
    std::vector<Vec3uc>& rgb = *rgb8();
    const std::vector<float>* i32 = intensities32();
    const std::vector<unsigned char>* i8 = intensities8();
    const auto n = static_cast<std::int64_t>(size());
#pragma omp parallel for schedule(static)
    for (std::int64_t i = 0; i < n; ++i) {
        // The 32-bit intensities take precedence; 8-bit ones are brought to the range 0 to 1
        // first, so the grading sees the same scale from both.
        float v = i32 ? (*i32)[i] : static_cast<float>((*i8)[i]) / 255.0f;
        if (grading)
            v = luminance(grading->apply(Vec3f(v, v, v)));
        // Negative values and NaN become 0 here, and the minimum below caps at 1, which keeps the
        // conversion to a byte in range. A value of 0.5 gives 127.5 + 0.5 = 128.
        const float g = v > 0.0f ? v : 0.0f;
        const auto g8 = static_cast<unsigned char>(std::min(g, 1.0f) * 255.0f + 0.5f);
        rgb[i] = Vec3uc(g8, g8, g8);
    }
    LOG_INFO("Intensities color coded");
    return true;
}

// Derives the 8-bit colours from the hdr colours through the grading. With write_back the graded
// colour also replaces the hdr source in the format it came from, so a second call with write_back
// grades the already graded values again.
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

// Estimates white balance and exposure from colours averaged per viewing direction instead of per
// point. The early false returns leave the caller's grading untouched; past them it is replaced
// completely.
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
    // Running mean of the colours that fall into one cell of directions, with the number of
    // samples behind it.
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
        // Any of the low seven filter bits takes the point out of the estimate; the highest bit
        // alone does not.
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
        // A point this close to the origin has no reliable direction, and at zero length the
        // division below would fail.
        if (length < 0.001)
            continue;
        const Vec3d dd = p / length;
        const Vec3f d(static_cast<float>(dd[0]), static_cast<float>(dd[1]), static_cast<float>(dd[2]));
        Vec3i key;
        if (!cell_key(d, cell, key))
            continue;
        Cell& c = cells[key];
        // Updates the mean without keeping a sum: a mean of 0.2 over 3 samples joined by 0.6
        // becomes (0.2 * 3 + 0.6) / 4 = 0.3. The count must be raised after this line, as both
        // factors use the old value.
        c.color = (c.color * c.count + hdr_color(i)) / (c.count + 1.0f);
        c.count += 1.0f;
    }
    std::vector<Vec3f> colors;
    std::vector<float> luminances;
    colors.reserve(cells.size());
    luminances.reserve(cells.size());
    // Each occupied cell adds one colour and one luminance whatever its number of points, so a
    // densely sampled direction weighs no more than a sparse one.
    for (const auto& entry : cells) {
        colors.push_back(entry.second.color);
        luminances.push_back(luminance(entry.second.color));
    }
    ColorFilter filter_estimate(5, 1);
    auto_white_balance_robust(colors, filter_estimate, false, 2000000);
    // Resetting comes first, as the assignment would otherwise wipe the operator and the white
    // balance set below. The exposure step then adapts this same grading, so it runs last.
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
    // The input is range, azimuth and polar angle, both angles in degrees. The last angle is
    // measured from the z axis, not from the horizon: (2, 90, 90) gives (0, 2, 0) up to rounding,
    // and (2, any azimuth, 0) gives (0, 0, 2).
    const auto a = static_cast<float>(static_cast<double>(s[1]) * (kPi / 180.0));
    const auto e = static_cast<float>(static_cast<double>(s[2]) * (kPi / 180.0));
    const float r = s[0];
    const float se = std::sin(e);
    return Vec3f(r * se * std::cos(a), r * se * std::sin(a), r * std::cos(e));
}

bool PointData::compute_cartesian_from_sphericals()
{
    // Without spherical coordinates nothing is allocated or changed. Otherwise existing cartesian
    // points are overwritten.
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

// Rebuilds the 8-bit intensities from the 32-bit ones, overwriting any already there. It returns
// false when there are no 32-bit intensities, even if 8-bit ones exist.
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
        // Rounds to nearest and clamps before the cast, since converting an out-of-range float to
        // an unsigned char is undefined. An intensity of 0.5 gives 128, 1.2 gives 306.5 and is
        // capped to 255, and a NaN fails the first test and becomes 0.
        const float v = (*i32)[i] * 255.0f + 0.5f;
        i8[i] = !(v > 0.0f) ? 0 : (v >= 255.0f ? 255 : static_cast<unsigned char>(v));
    }
    return true;
}

// Makes the masked bit of every point follow the mask, clearing it as well as setting it, while
// the other filter bits keep their values. On a size mismatch nothing is changed.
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
    // Applies the matrix in place to points, normals and the trajectory, and carries the clip
    // lines over to the basis of the new normals. Arrays that are absent are passed over, and so
    // are entries beyond the end of a shorter one.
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
        // A copy, not a reference: the entry is overwritten below, yet the clip line still has to
        // be read in the basis of the old normal.
        const Vec3f old_normal = (*nrm)[i];
        const Vec3d t = m.transform_vector(Vec3d(old_normal[0], old_normal[1], old_normal[2]));
        Vec3f new_normal(static_cast<float>(t[0]), static_cast<float>(t[1]), static_cast<float>(t[2]));
        // The matrix may scale, so the normal is brought back to unit length. One that has become
        // zero is stored as zero.
        const float length = new_normal.norm();
        if (length > 0.0f)
            new_normal /= length;
        (*nrm)[i] = new_normal;
        if (clip && i < clip->size()) {
            Vec3f& line = (*clip)[i];
            Vec3f t0, t1;
            tangent_basis(old_normal, t0, t1);
            // Turns the two coordinates into a direction in space, moves it with the matrix and
            // measures it along the tangents of the new normal. Any part along the new normal is
            // lost by this projection. The direction is not normalised, so a scaling matrix
            // changes the length of the line too.
            const Vec3f d = line[0] * t0 + line[1] * t1;
            const Vec3d dt = m.transform_vector(Vec3d(d[0], d[1], d[2]));
            const Vec3f d2(static_cast<float>(dt[0]), static_cast<float>(dt[1]), static_cast<float>(dt[2]));
            tangent_basis(new_normal, t0, t1);
            line[0] = d2 | t0;
            line[1] = d2 | t1;
        }
    }
    m_trajectory.transform(m);
    // Search structures built from the old coordinates would answer with stale neighbours, so they
    // are dropped after every transform.
    invalidate_acceleration();
}

void PointData::scale(double s)
{
    // Scales about the origin by way of transform, so the trajectory follows, the normals are
    // normalised again and the acceleration data is invalidated.
    Matrix4x4 m;
    m.multiply_right(Matrix4x4::scaling(Vec3d(s, s, s)));
    transform(m);
}

// Flips each normal whose angle to the direction towards its capture origin exceeds 90 degrees. A
// normal exactly perpendicular to that direction is left as it is. Nothing happens without both
// normals and points.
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
    // The value -1 stands for a missing or unreadable entry, here and in num_rows.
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
    // Setting -1 removes the entry instead of storing it, so the getter reports -1 again
    // afterwards. The same pairing holds for the rows.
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

// Finds the angular step between neighbouring grid points in radians, from the stored steps or,
// when any of the four entries is missing, from the number of points. Both ways return true. The
// azimuth step is rescaled and logged, but the result is the elevation step.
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
        // Tells degrees from radians by the angle the grid would span. The limit is 4 pi: 1000
        // rows of 0.18 span 180, so the step is taken as degrees and becomes about 0.00314, while
        // 1000 rows of 0.00314 span 3.14 and are kept. A grid size of -1 makes the product
        // negative for a positive step, which also keeps it.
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
    // The constant divided by 180 is 2 pi / 3, so the estimate shrinks with the square root of the
    // point count: 30000 points give 2.094 / 100, about 0.021 radians.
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
    // An existing tree is reused, so it must have been built from the current coordinates.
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
    // Rounds up so the last, shorter chunk is counted: 10 points in chunks of 4 would give 3
    // chunks.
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
    // The tree's order is used only when it lists as many points as the cloud has. Otherwise the
    // loop falls back to the cloud's order, which costs speed but gives the same normals.
    if (n > 0 && tree->index() && tree->index()->vAcc.size() == n)
        order = &tree->index()->vAcc;

#pragma omp parallel
    {
        // The buffers are declared inside the parallel region, so each thread has its own and
        // reuses the memory from one point to the next.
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
                // The maximum with 0 keeps a negative k from turning into a huge unsigned count.
                // With k = 10 and 7 points in the radius the 10 nearest are used; with 12 in the
                // radius those 12 are kept.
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
                // Remains in place when fewer than two neighbours were found or when the plane fit
                // fails, so every visited point ends up with a defined normal.
                Vec3f result = default_normal;
                if (acc.count >= 2) {
                    const Matrix3x3d cov = acc.covariance();
                    // Eigen reads the nine values in column order. A covariance matrix is
                    // symmetric, so the storage order of the source makes no difference.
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

// Which points can be among the 8 nearest directions of some pixel of a block: the pixels lie
// within r of the direction c, and y are the 8 nearest points of c. For a pixel p and points x,
// y: |p - x|^2 - |p - y|^2 = |x|^2 - |y|^2 + 2 p.(y - x) >= |x|^2 - |y|^2 + 2 c.(y - x) -
// 2 r |y - x|. Where that bound exceeds the rounding of single-precision distances for all 8
// of y, x is farther than each of them from every pixel of the block: it is neither among a
// pixel's 8 nearest nor equally far as its 8th. The bound is linear in x but for the last term,
// so a box of points can be ruled out at once; far from a tight cluster of directions (a cloud
// seen from far away) it rules out all but the cluster's rim.
struct PanoramaExclusion
{
    // Rules a point out only when the bound clears this margin. Raising it keeps more candidates
    // and costs time; lowering it towards the rounding error could drop a true neighbour.
    static constexpr double kMargin = 1e-5;  // far above the rounding of float distances below 4
    // Everything here is held in double precision, although the inputs are floats, to keep the
    // bound's own rounding far below the margin.
    double c[3];
    double r;
    double y[kPanoramaNeighbours][3];
    double offset[kPanoramaNeighbours];  // 2 c.y - |y|^2

    PanoramaExclusion(const Vec3f& centre, double radius, const Vec3f* nearest) : r(radius)
    {
        for (int a = 0; a < 3; ++a)
            c[a] = static_cast<double>(centre[a]);
        for (size_t k = 0; k < kPanoramaNeighbours; ++k) {
            double cy = 0.0, yy = 0.0;
            for (int a = 0; a < 3; ++a) {
                y[k][a] = static_cast<double>(nearest[k][a]);
                cy += c[a] * y[k][a];
                yy += y[k][a] * y[k][a];
            }
            offset[k] = 2.0 * cy - yy;
        }
    }

    // True when the point is provably farther than all eight y from every pixel of the block. Take
    // c = y = (1, 0, 0) and point (0, 1, 0): xx = 1, cx = 0 and offset = 1, so with r = 0.1 the
    // bound is 2 - 0.2 * 1.414 = 1.72 and this y rules it out. With r = 0.8 it is 2 - 1.6 * 1.414
    // = -0.26, and the point is kept.
    bool excludes(const Vec3f& point) const
    {
        const double x[3] = {point[0], point[1], point[2]};
        const double xx = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
        const double cx = c[0] * x[0] + c[1] * x[1] + c[2] * x[2];
        for (size_t k = 0; k < kPanoramaNeighbours; ++k) {
            const double d0 = y[k][0] - x[0], d1 = y[k][1] - x[1], d2 = y[k][2] - x[2];
            const double bound = xx - 2.0 * cx + offset[k] - 2.0 * r * std::sqrt(d0 * d0 + d1 * d1 + d2 * d2);
            // Failing for one y is enough to keep the point. Written as a negation, the test also
            // keeps a point whose bound is NaN.
            if (!(bound > kMargin))
                return false;
        }
        return true;
    }

    // Every point of the box [lo, hi] is ruled out.
    bool excludes_box(const double* lo, const double* hi) const
    {
        // Each term takes its worst value over the box on its own: the smallest |x|^2, the largest
        // c.x and, below, the largest distance to y. The bound may therefore be lower than that of
        // any real point, which costs an extra visit but never loses a neighbour. On one axis, the
        // range 0.5 to 0.7 adds 0.25 to xx, and a range that spans zero adds nothing.
        double xx = 0.0, cx = 0.0;
        for (int a = 0; a < 3; ++a) {
            if (lo[a] > 0.0)
                xx += lo[a] * lo[a];
            else if (hi[a] < 0.0)
                xx += hi[a] * hi[a];
            cx += std::max(c[a] * lo[a], c[a] * hi[a]);
        }
        for (size_t k = 0; k < kPanoramaNeighbours; ++k) {
            double far = 0.0;
            for (int a = 0; a < 3; ++a) {
                const double d = std::max(std::abs(y[k][a] - lo[a]), std::abs(y[k][a] - hi[a]));
                far += d * d;
            }
            const double bound = xx - 2.0 * cx + offset[k] - 2.0 * r * std::sqrt(far);
            if (!(bound > kMargin))
                return false;
        }
        return true;
    }
};

// The same neighbours as the per-pixel search, found for blocks of pixels at once. A block
// (64 pixels wide at the top, halved down to 8) asks the tree for the 8 nearest directions of
// its centre c (the farthest at d); where the block is large next to d (points denser than the
// block) it is split without further work, down to single pixels. Otherwise the block's
// candidates are the points that the exclusion above keeps: from the tree for the first such
// block, then from the parent's candidates for each quarter, down to blocks of 8 pixels, where
// each pixel ranks the candidates with the tree's own squared-distance arithmetic. A pixel
// whose ranking has equal distances among its 9 nearest (where the tree's order of visit
// decides) asks the tree itself.
struct PanoramaBlockSearch
{
    // The depths follow from these sizes: extents 64, 32, 16, 8, 4, 2 and 1 are depths 0 to 6.
    // Raising the top block means raising kDepths with it, or the smallest blocks are handed to
    // the per-pixel search earlier.
    static constexpr std::int32_t kTopBlock = 64;
    static constexpr std::int32_t kLeafBlock = 8;
    static constexpr int kDepths = 8;

    // The references are not owned, so the panorama, the tree and the directions must outlive the
    // search. The fill functions initialise the members by position, which makes their order part
    // of the interface.
    const PanoramaImage& panorama;
    int side;
    const SplatDataKDTree& tree;
    const std::vector<Vec3f>& directions;
    std::int32_t size;

    // Scratch memory that later blocks overwrite; the object therefore belongs to a single thread.
    // q and pixel_size describe the latest leaf block, row by row.
    std::vector<Vec3f> q;
    std::vector<float> pixel_size;
    std::vector<size_t> neighbours;
    std::vector<float> distances;
    // One candidate list per depth, because a parent's list is still being read for its remaining
    // quarters while a child fills its own.
    std::vector<size_t> lists[kDepths];
    std::vector<float> cx, cy, cz, squared_to;
    PanoramaSearchCounts counts;

    template <class Shade>
    void per_pixel(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, Shade& shade)
    {
        // Asks the tree for every pixel of the rectangle. This is the reference result that the
        // block search has to reproduce, and also its fallback. The number found is passed on, as
        // a small cloud may have fewer than eight points.
        for (std::int32_t y = y0; y < y1; ++y)
            for (std::int32_t x = x0; x < x1; ++x) {
                Vec3f d;
                float ps = 0.0f;
                panorama_pixel(panorama, CubePixel{side, x, y}, d, ps);
                const size_t found = tree.knn_distances(d, neighbours, distances, kPanoramaNeighbours);
                ++counts.tree_searches;
                shade(x, y, ps, found, neighbours.data(), distances.data());
            }
    }

    Vec3f direction(std::int32_t x, std::int32_t y) const
    {
        const Vec3d d = panorama.pixel_direction(CubePixel{side, x, y});
        return Vec3f(static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2]));
    }

    static Vec3f unit(const Vec3d& sum)
    {
        // The sum must not be zero. That holds for the directions of one block, as they all belong
        // to the same side of the cube.
        const Vec3d d = sum / sum.norm();
        return Vec3f(static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2]));
    }

    static double distance(const Vec3f& a, const Vec3f& b)
    {
        return (Vec3d(a[0], a[1], a[2]) - Vec3d(b[0], b[1], b[2])).norm();
    }

    // The 8 nearest points of c among the list, by the tree's squared-distance arithmetic.
    void nearest_in_list(const std::vector<size_t>& list, const Vec3f& c, size_t* nearest, float* squared) const
    {
        // Insertion into a short sorted array, nearest first. The list must hold at least eight
        // entries, otherwise the tail of the output stays unset. Of equal distances the earlier
        // entry stays in front.
        size_t ranked = 0;
        for (size_t j : list) {
            const Vec3f& v = directions[j];
            const float dx = c[0] - v[0], dy = c[1] - v[1], dz = c[2] - v[2];
            float sd = dx * dx;
            sd += dy * dy;
            sd += dz * dz;
            if (ranked == kPanoramaNeighbours && !(sd < squared[kPanoramaNeighbours - 1]))
                continue;
            size_t k = ranked < kPanoramaNeighbours ? ranked++ : kPanoramaNeighbours - 1;
            for (; k > 0 && squared[k - 1] > sd; --k) {
                squared[k] = squared[k - 1];
                nearest[k] = nearest[k - 1];
            }
            squared[k] = sd;
            nearest[k] = j;
        }
    }

    // The points of the tree that the exclusion keeps, walking the tree's boxes.
    void collect(const PanoramaExclusion& exclusion, std::vector<size_t>& out)
    {
        // Walks the tree from the root with an explicit stack and drops whole subtrees whose box
        // is ruled out. Points in the remaining leaves are tested one by one. The previous content
        // of the output is discarded.
        out.clear();
        const SplatDataKDTree::Index* index = tree.index();
        if (!index || !index->root_node)
            return;
        struct Entry
        {
            const SplatDataKDTree::Node* node;
            double lo[3], hi[3];
        };
        Entry stack[128];
        int top = 0;
        Entry& root = stack[top++];
        root.node = index->root_node;
        for (int a = 0; a < 3; ++a) {
            root.lo[a] = index->root_bbox[a].low;
            root.hi[a] = index->root_bbox[a].high;
        }
        while (top > 0) {
            // Taken by value, since the pushes below reuse this very slot of the stack.
            const Entry e = stack[--top];
            ++counts.boxes;
            if (exclusion.excludes_box(e.lo, e.hi))
                continue;
            const SplatDataKDTree::Node* node = e.node;
            // A node without children is a leaf, and its points are the entries left up to, but
            // not including, right of the tree's index array.
            if (!node->child1 && !node->child2) {
                for (size_t i = node->node_type.lr.left; i < node->node_type.lr.right; ++i) {
                    const size_t j = index->vAcc[i];
                    ++counts.tested;
                    if (!exclusion.excludes(directions[j]))
                        out.push_back(j);
                }
                continue;
            }
            // Both children's boxes follow from the split; a tree too deep for the stack is
            // searched box by box from here.
            const int axis = node->node_type.sub.divfeat;
            if (top + 2 > 128) {
                collect_subtree(node, exclusion, out);
                continue;
            }
            if (node->child2) {
                // A child's box is the parent's box cut along the split axis: the second child
                // starts at divhigh and the first ends at divlow. The gap between the two values
                // belongs to neither, which makes the boxes tighter.
                Entry& right = stack[top++];
                right = e;
                right.node = node->child2;
                right.lo[axis] = node->node_type.sub.divhigh;
            }
            if (node->child1) {
                Entry& left = stack[top++];
                left = e;
                left.node = node->child1;
                left.hi[axis] = node->node_type.sub.divlow;
            }
        }
    }

    void collect_subtree(const SplatDataKDTree::Node* node, const PanoramaExclusion& exclusion, std::vector<size_t>& out)
    {
        // Tests each point below the node without any box test. The result is the same, as boxes
        // only save work.
        if (!node->child1 && !node->child2) {
            const SplatDataKDTree::Index* index = tree.index();
            for (size_t i = node->node_type.lr.left; i < node->node_type.lr.right; ++i) {
                const size_t j = index->vAcc[i];
                ++counts.tested;
                if (!exclusion.excludes(directions[j]))
                    out.push_back(j);
            }
            return;
        }
        if (node->child1)
            collect_subtree(node->child1, exclusion, out);
        if (node->child2)
            collect_subtree(node->child2, exclusion, out);
    }

    template <class Shade>
    void block(std::int32_t x0, std::int32_t y0, std::int32_t extent, Shade& shade)
    {
        region(x0, y0, extent, nullptr, 0, shade);
    }

    // A block of pixels [x0, x0 + extent) x [y0, y0 + extent), cut at the tile's edge; `list`
    // holds the parent's candidates, or is null where the tree is asked.
    template <class Shade>
    void region(std::int32_t x0, std::int32_t y0, std::int32_t extent, const std::vector<size_t>* list, int depth,
                Shade& shade)
    {
        // Blocks at the right and bottom edges are cut here, and quarters that lie wholly outside
        // the tile return at once.
        const std::int32_t x1 = std::min(x0 + extent, size), y1 = std::min(y0 + extent, size);
        if (x0 >= x1 || y0 >= y1)
            return;
        // Cases for the plain search: a single pixel without a list, a cloud of at most eight
        // directions, where nothing can be ruled out, and the end of the depth range, which
        // protects the indexing of lists.
        if ((extent <= 1 && !list) || directions.size() <= kPanoramaNeighbours || depth + 1 >= kDepths) {
            per_pixel(x0, y0, x1, y1, shade);
            return;
        }
        const bool leaf = extent <= kLeafBlock;
        Vec3f c;
        double r = 0.0;
        if (leaf) {
            // Every pixel's direction and size (its distance to the next pixel in x: the next
            // one in the row, or across the block's or the tile's right edge).
            const auto width = static_cast<size_t>(x1 - x0);
            const size_t count = width * static_cast<size_t>(y1 - y0);
            q.resize(count);
            pixel_size.resize(count);
            Vec3d sum(0.0, 0.0, 0.0);
            for (std::int32_t y = y0; y < y1; ++y) {
                const size_t row = static_cast<size_t>(y - y0) * width;
                for (std::int32_t x = x0; x < x1; ++x) {
                    Vec3f& p = q[row + static_cast<size_t>(x - x0)];
                    p = direction(x, y);
                    sum += Vec3d(p[0], p[1], p[2]);
                }
                for (size_t i = 0; i + 1 < width; ++i)
                    pixel_size[row + i] = (q[row + i] - q[row + i + 1]).norm();
                Vec3f last;
                // The last pixel of a row has its next pixel outside the block, so its size comes
                // from the panorama; the direction returned alongside is not needed.
                panorama_pixel(panorama, CubePixel{side, x1 - 1, y}, last, pixel_size[row + width - 1]);
            }
            c = unit(sum);
            // The radius covers the actual direction of each pixel in the block, since the
            // exclusion holds only for pixels within r of c.
            for (const Vec3f& p : q)
                r = std::max(r, distance(p, c));
        } else {
            // The pixels' directions lie on the image of the block's rectangle on a cube side:
            // the farthest from c is a corner (the directions within an angle of c form a convex
            // set there). The margin covers the rounding to single precision.
            const Vec3f corners[4] = {direction(x0, y0), direction(x1 - 1, y0), direction(x0, y1 - 1),
                                      direction(x1 - 1, y1 - 1)};
            Vec3d sum(0.0, 0.0, 0.0);
            for (const Vec3f& p : corners)
                sum += Vec3d(p[0], p[1], p[2]);
            c = unit(sum);
            for (const Vec3f& p : corners)
                r = std::max(r, distance(p, c));
            r = r * (1.0 + 1e-6) + 1e-6;
        }

        size_t nearest[kPanoramaNeighbours];
        float squared[kPanoramaNeighbours];
        if (!list) {
            ++counts.tree_searches;
            if (tree.knn_search(c.data(), kPanoramaNeighbours, nearest, squared) < kPanoramaNeighbours) {
                per_pixel(x0, y0, x1, y1, shade);
                return;
            }
            const double d = std::sqrt(static_cast<double>(squared[kPanoramaNeighbours - 1]));
            // Compares the block's diameter with the distance to its eighth neighbour. With r =
            // 0.02 and d = 0.03 the block is split; a quarter has a radius near 0.01, and 0.02 no
            // longer exceeds a similar d, so candidates are collected there.
            if (2.0 * r > d) {
                // The points are dense next to the block: quarters, down to single pixels.
                const std::int32_t half = std::max<std::int32_t>(extent / 2, 1);
                region(x0, y0, half, nullptr, depth + 1, shade);
                region(x0 + half, y0, half, nullptr, depth + 1, shade);
                region(x0, y0 + half, half, nullptr, depth + 1, shade);
                region(x0 + half, y0 + half, half, nullptr, depth + 1, shade);
                return;
            }
        } else {
            // The parent's list always has enough entries: for x equal to one of the parent's
            // eight y, the bound of that y is 0, which is below the margin, so all eight were
            // kept.
            nearest_in_list(*list, c, nearest, squared);
        }
        Vec3f y[kPanoramaNeighbours];
        for (size_t k = 0; k < kPanoramaNeighbours; ++k)
            y[k] = directions[nearest[k]];
        const PanoramaExclusion exclusion(c, r, y);
        // This list must stay unchanged until all four quarters have returned. They write to
        // deeper lists, as each call raises the depth by one.
        std::vector<size_t>& kept = lists[depth];
        if (!list) {
            collect(exclusion, kept);
        } else {
            // Filters the parent's candidates instead of walking the tree again. Nothing is lost,
            // because each quarter lies inside the parent's block, and a point too far from all
            // pixels of the block is too far from those of a quarter.
            kept.clear();
            counts.tested += list->size();
            for (size_t j : *list)
                if (!exclusion.excludes(directions[j]))
                    kept.push_back(j);
        }
        if (!leaf) {
            const std::int32_t half = extent / 2;
            region(x0, y0, half, &kept, depth + 1, shade);
            region(x0 + half, y0, half, &kept, depth + 1, shade);
            region(x0, y0 + half, half, &kept, depth + 1, shade);
            region(x0 + half, y0 + half, half, &kept, depth + 1, shade);
            return;
        }
        rank(x0, y0, x1, y1, kept, shade);
    }

    // Each pixel of a leaf block (directions and sizes in q and pixel_size) ranks the
    // candidates.
    template <class Shade>
    void rank(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, const std::vector<size_t>& candidates,
              Shade& shade)
    {
        // Copies the candidates' coordinates into separate arrays, so the distance loop below runs
        // over contiguous floats.
        const auto width = static_cast<size_t>(x1 - x0);
        const size_t n = candidates.size();
        cx.resize(n);
        cy.resize(n);
        cz.resize(n);
        squared_to.resize(n);
        for (size_t j = 0; j < n; ++j) {
            const Vec3f& v = directions[candidates[j]];
            cx[j] = v[0];
            cy[j] = v[1];
            cz[j] = v[2];
        }

        // One more than needed: the ninth distance shows whether the eighth place is contested.
        constexpr size_t kRanked = kPanoramaNeighbours + 1;
        size_t index[kRanked];
        float dist[kRanked];
        for (std::int32_t y = y0; y < y1; ++y)
            for (std::int32_t x = x0; x < x1; ++x) {
                const size_t i = static_cast<size_t>(y - y0) * width + static_cast<size_t>(x - x0);
                const Vec3f& p = q[i];
                counts.ranked += n;
                // As the tree's metric: ((0 + dx^2) + dy^2) + dz^2 in single precision.
                const float px = p[0], py = p[1], pz = p[2];
                float* sq = squared_to.data();
                for (size_t j = 0; j < n; ++j) {
                    // The order of these additions matters. Another order, or double precision,
                    // could round differently and change which points rank as nearest or as tied
                    // compared with the tree.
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
                    index[k] = candidates[j];
                }
                // Equal distances anywhere among the nine make the choice or the order ambiguous,
                // for example when the eighth and the ninth are both 0.04. If only eight
                // candidates exist there is no ninth to compare, and none is needed: the exclusion
                // removes only points strictly farther than the eighth.
                bool tied = ranked < kPanoramaNeighbours;
                for (size_t k = 1; k < ranked && !tied; ++k)
                    tied = dist[k] == dist[k - 1];
                if (tied) {
                    const size_t found = tree.knn_distances(p, neighbours, distances, kPanoramaNeighbours);
                    ++counts.tree_searches;
                    shade(x, y, pixel_size[i], found, neighbours.data(), distances.data());
                    continue;
                }
                // Ranking works on squared distances, while the shading expects plain ones, as
                // knn_distances supplies in the other branch.
                float euclidean[kPanoramaNeighbours];
                for (size_t k = 0; k < kPanoramaNeighbours; ++k)
                    euclidean[k] = std::sqrt(dist[k]);
                shade(x, y, pixel_size[i], kPanoramaNeighbours, index, euclidean);
            }
    }
};

void add_counts(PanoramaSearchCounts* total, const PanoramaSearchCounts& part)
{
    // Counting is optional. Each thread counts in its own search object and adds its totals once
    // at the end, so the inner loops need no synchronisation.
    if (!total)
        return;
#pragma omp critical(panorama_search_counts)
    {
        total->tree_searches += part.tree_searches;
        total->boxes += part.boxes;
        total->tested += part.tested;
        total->ranked += part.ranked;
    }
}

// Every pixel of side s searches the tree for its 8 nearest directions; rows are handed out one
// at a time.
template <class Shade>
void fill_tile_by_pixels(const PanoramaImage& panorama, int s, const SplatDataKDTree& tree,
                         const std::vector<Vec3f>& directions, Shade& shade, PanoramaSearchCounts* counts)
{
    // A row is searched as a rectangle of height 1. The shading function is shared by the threads,
    // but each pixel belongs to one row and is shaded once.
    const std::int32_t size = panorama.tile_image_size();
#pragma omp parallel
    {
        PanoramaBlockSearch search{panorama, s, tree, directions, size, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
#pragma omp for schedule(dynamic, 1)
        for (std::int32_t y = 0; y < size; ++y)
            search.per_pixel(0, y, size, y + 1, shade);
        add_counts(counts, search.counts);
    }
}

// The top blocks of side s are handed out one at a time.
template <class Shade>
void fill_tile_by_blocks(const PanoramaImage& panorama, int s, const SplatDataKDTree& tree,
                         const std::vector<Vec3f>& directions, Shade& shade, PanoramaSearchCounts* counts)
{
    constexpr std::int32_t kBlock = PanoramaBlockSearch::kTopBlock;
    const std::int32_t size = panorama.tile_image_size();
    // Rounds up so the blocks cover the whole tile. A size of 100 gives 2 blocks per row and 4 in
    // all; block 3 starts at (64, 64) and is cut to 36 by 36 pixels.
    const std::int32_t per_row = (size + kBlock - 1) / kBlock;
    const std::int32_t blocks = per_row * per_row;
#pragma omp parallel
    {
        PanoramaBlockSearch search{panorama, s, tree, directions, size, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
#pragma omp for schedule(dynamic, 1)
        for (std::int32_t b = 0; b < blocks; ++b)
            search.block((b % per_row) * kBlock, (b / per_row) * kBlock, kBlock, shade);
        add_counts(counts, search.counts);
    }
}

}  // namespace

// Renders the cloud into the six sides of the panorama, each pixel coloured from the points
// nearest to its viewing direction. The panorama needs a tile size and all six tiles beforehand.
// These checks, and those on the directions, come before any tile is changed. block_search selects
// the faster way to find the neighbours and is meant to give the same image.
bool convert_to_panorama_image(const PointData& cloud, PanoramaImage& panorama, bool block_search,
                               PanoramaSearchCounts* counts)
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
    // Spherical coordinates take precedence over cartesian points. With neither, the size is 0 and
    // the function ends at the check for an empty cloud.
    directions.resize(spherical || pts ? cloud.size() : 0);
    directions.request_status_bits();
    int index_handle = -1;
    // Remembers each direction's index in the original cloud. Removing points shifts the
    // positions, and without this property the tree's results could not be traced back to their
    // colours.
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
                // Points closer than 0.001 to the origin have no usable direction and are marked
                // for removal. The range is replaced by 1 afterwards, as only the direction
                // matters for the search.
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
    // Must run before the tree is built, because the tree's indices refer to the positions that
    // remain.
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
            // Twice the pixel size is the reach within which a point counts as seen by the pixel.
            // With a pixel size of 0.001 a neighbour at 0.0015 counts and one at 0.003 does not;
            // the colour then comes from the first alone.
            const double near = 2.0 * static_cast<double>(pixel_size);
            Vec3f total(0.0f, 0.0f, 0.0f), near_sum(0.0f, 0.0f, 0.0f);
            double total_weight = 0.0, near_weight = 0.0;
            for (size_t j = 0; j < found; ++j) {
                // The weight falls from 1 at distance 0 to 0.5 at distance 1; adding 1 avoids a
                // division by zero when a point lies exactly on the pixel's direction.
                const double w = 1.0 / (1.0 + static_cast<double>(distances[j]));
                // Goes from the position in the reduced cloud of directions back to the point's
                // index in the original cloud, where the colours are.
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
            // Without a neighbour in reach the pixel is filled from all those found and flagged in
            // the mask, so filled pixels can be told from covered ones.
            if (near_weight > 0.0) {
                out = near_sum / static_cast<float>(near_weight);
            } else {
                out = total_weight > 0.0 ? total / static_cast<float>(total_weight) : total;
                mask->set_bits(x, y, true, kPanoramaFallbackMaskBit);
            }
            color->set_color(x, y, out);
        };
        if (block_search)
            fill_tile_by_blocks(panorama, s, *tree, *directions.points(), shade, counts);
        else
            fill_tile_by_pixels(panorama, s, *tree, *directions.points(), shade, counts);
    }
    return true;
}

}  // namespace Xol
