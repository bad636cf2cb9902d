#include "SurfaceReconstruction/PlaneFinder.h"

#include "Geometry/NormalGeometry.h"
#include "Geometry/PlaneIntersection.h"
#include "Geometry/VectorGeometry.h"
#include "PointCloud/PointData.h"
#include "SurfaceReconstruction/ProcessingParameters.h"
#include "Utils/CpuFeatures.h"
#include "Utils/LogStream.h"

#include <Eigen/Core>

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

namespace Xol {

namespace {

// Four consecutive double points (x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3) as their x, y and z
// lanes.
__attribute__((target("avx2"))) inline void load_four_points(const double* at, __m256d& x, __m256d& y, __m256d& z)
{
    const __m256d a = _mm256_loadu_pd(at);
    const __m256d b = _mm256_loadu_pd(at + 4);
    const __m256d c = _mm256_loadu_pd(at + 8);
    const __m256d xy = _mm256_blend_pd(a, b, 0b1100);       // x0 y0 x2 y2
    const __m256d zx = _mm256_permute2f128_pd(a, c, 0x21);  // z0 x1 z2 x3
    const __m256d yz = _mm256_blend_pd(b, c, 0b1100);       // y1 z1 y3 z3
    x = _mm256_shuffle_pd(xy, zx, 0b1010);
    y = _mm256_shuffle_pd(xy, yz, 0b0101);
    z = _mm256_shuffle_pd(zx, yz, 0b1010);
}

// Covariance plane of the accumulated points (ratio 1, spread 0 as every point-processing
// caller uses it).
bool covariance_plane(const CovarianceAccumulator& acc, Vec3d& centroid, Vec3d& normal)
{
    centroid = acc.mean();
    return plane_from_eigen_decomposition(decompose_covariance(acc.covariance()), normal, 1.0, 0.0);
}

// The cost of one MSAC hypothesis over the listed points (coordinates xs, ys, zs): the point
// costs min(|h . (p - anchor)|, t) into costs (the dot product summed x, y, z as operator|
// does) and a partial sum of the costs in blocks of 16. A point is an inlier exactly when its
// cost is below t, so the best hypothesis' inliers are read off its costs afterwards. Scoring stops after the first block whose partial sum,
// less `slack` times itself, reaches `bound` (beaten: the cost in any order is then not below
// the bound); every position of a scored block is written.
struct MsacScore
{
    bool beaten = false;
    double partial = 0.0;
};

constexpr std::uint64_t kMsacBlock = 16;

// How many points the costs of a hypothesis take at least to reach `bound` (each cost is at
// most t), less a little: before that no partial sum can tell that it is beaten, and the
// scoring and the screening skip their checks. All of m when the bound is out of reach.
inline std::uint64_t points_below_reach(std::uint64_t m, double t, double bound)
{
    const double reach = bound / t * (1.0 - 0x1p-20);
    return reach < double(m) ? std::uint64_t(std::max(reach, 0.0)) : m;
}

// The points [j, last) of a block one at a time, after the vector lanes.
inline void score_tail(const double* xs, const double* ys, const double* zs, std::uint64_t j, std::uint64_t last,
                       const Vec3d& anchor, const Vec3d& hypothesis, double t, double* costs,
                       double& tail)
{
    for (; j < last; ++j) {
        const double d = std::fabs(hypothesis | (Vec3d(xs[j], ys[j], zs[j]) - anchor));
        const bool inside = d < t;
        costs[j] = inside ? d : t;
        tail += costs[j];
    }
}

MsacScore score_hypothesis_sse2(const double* xs, const double* ys, const double* zs, std::uint64_t m,
                                const Vec3d& anchor, const Vec3d& hypothesis, double t, double bound, double slack,
                                double* costs)
{
    const __m128d vt = _mm_set1_pd(t);
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d ax = _mm_set1_pd(anchor[0]), ay = _mm_set1_pd(anchor[1]), az = _mm_set1_pd(anchor[2]);
    const __m128d hx = _mm_set1_pd(hypothesis[0]), hy = _mm_set1_pd(hypothesis[1]), hz = _mm_set1_pd(hypothesis[2]);
    MsacScore score;
    __m128d sum0 = _mm_setzero_pd(), sum1 = _mm_setzero_pd();
    double tail = 0.0;
    const std::uint64_t quiet = points_below_reach(m, t, bound);
#define XOL_MSAC_SCORE_PAIR(at, sum)                                                                                  \
    {                                                                                                                  \
        const __m128d dx = _mm_sub_pd(_mm_loadu_pd(xs + (at)), ax);                                                    \
        const __m128d dy = _mm_sub_pd(_mm_loadu_pd(ys + (at)), ay);                                                    \
        const __m128d dz = _mm_sub_pd(_mm_loadu_pd(zs + (at)), az);                                                    \
        const __m128d dot = _mm_add_pd(_mm_add_pd(_mm_mul_pd(hx, dx), _mm_mul_pd(hy, dy)), _mm_mul_pd(hz, dz));        \
        const __m128d d = _mm_andnot_pd(sign, dot);                                                                    \
        const __m128d inside = _mm_cmplt_pd(d, vt);                                                                    \
        const __m128d add = _mm_or_pd(_mm_and_pd(inside, d), _mm_andnot_pd(inside, vt));                              \
        _mm_storeu_pd(costs + (at), add);                                                                              \
        sum = _mm_add_pd(sum, add);                                                                                    \
    }
    for (std::uint64_t first = 0; first < m && !score.beaten; first += kMsacBlock) {
        const std::uint64_t last = std::min(m, first + kMsacBlock);
        std::uint64_t j = first;
        for (; j + 4 <= last; j += 4) {
            XOL_MSAC_SCORE_PAIR(j, sum0)
            XOL_MSAC_SCORE_PAIR(j + 2, sum1)
        }
        for (; j + 2 <= last; j += 2)
            XOL_MSAC_SCORE_PAIR(j, sum0)
        score_tail(xs, ys, zs, j, last, anchor, hypothesis, t, costs, tail);
        if (last < quiet)
            continue;
        const __m128d both = _mm_add_pd(sum0, sum1);
        score.partial = (_mm_cvtsd_f64(both) + _mm_cvtsd_f64(_mm_unpackhi_pd(both, both))) + tail;
        score.beaten = score.partial - score.partial * slack >= bound;
    }
#undef XOL_MSAC_SCORE_PAIR
    return score;
}

// The same four points at a time, with the same operations per point (no fused multiply-add).
__attribute__((target("avx2"))) MsacScore score_hypothesis_avx2(const double* xs, const double* ys,
                                                                const double* zs, std::uint64_t m,
                                                                const Vec3d& anchor, const Vec3d& hypothesis,
                                                                double t, double bound, double slack,
                                                                double* costs)
{
    const __m256d vt = _mm256_set1_pd(t);
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d ax = _mm256_set1_pd(anchor[0]), ay = _mm256_set1_pd(anchor[1]), az = _mm256_set1_pd(anchor[2]);
    const __m256d hx = _mm256_set1_pd(hypothesis[0]), hy = _mm256_set1_pd(hypothesis[1]),
                  hz = _mm256_set1_pd(hypothesis[2]);
    MsacScore score;
    __m256d sum0 = _mm256_setzero_pd(), sum1 = _mm256_setzero_pd();
    double tail = 0.0;
    const std::uint64_t quiet = points_below_reach(m, t, bound);
#define XOL_MSAC_SCORE_QUAD(at, sum)                                                                                  \
    {                                                                                                                  \
        const __m256d dx = _mm256_sub_pd(_mm256_loadu_pd(xs + (at)), ax);                                              \
        const __m256d dy = _mm256_sub_pd(_mm256_loadu_pd(ys + (at)), ay);                                              \
        const __m256d dz = _mm256_sub_pd(_mm256_loadu_pd(zs + (at)), az);                                              \
        const __m256d dot =                                                                                            \
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(hx, dx), _mm256_mul_pd(hy, dy)), _mm256_mul_pd(hz, dz));         \
        const __m256d d = _mm256_andnot_pd(sign, dot);                                                                 \
        const __m256d inside = _mm256_cmp_pd(d, vt, _CMP_LT_OQ);                                                       \
        const __m256d add = _mm256_blendv_pd(vt, d, inside);                                                           \
        _mm256_storeu_pd(costs + (at), add);                                                                           \
        sum = _mm256_add_pd(sum, add);                                                                                 \
    }
    for (std::uint64_t first = 0; first < m && !score.beaten; first += kMsacBlock) {
        const std::uint64_t last = std::min(m, first + kMsacBlock);
        std::uint64_t j = first;
        for (; j + 8 <= last; j += 8) {
            XOL_MSAC_SCORE_QUAD(j, sum0)
            XOL_MSAC_SCORE_QUAD(j + 4, sum1)
        }
        for (; j + 4 <= last; j += 4)
            XOL_MSAC_SCORE_QUAD(j, sum0)
        score_tail(xs, ys, zs, j, last, anchor, hypothesis, t, costs, tail);
        if (last < quiet)
            continue;
        const __m256d both = _mm256_add_pd(sum0, sum1);
        const __m128d half = _mm_add_pd(_mm256_castpd256_pd128(both), _mm256_extractf128_pd(both, 1));
        score.partial = (_mm_cvtsd_f64(half) + _mm_cvtsd_f64(_mm_unpackhi_pd(half, half))) + tail;
        score.beaten = score.partial - score.partial * slack >= bound;
    }
#undef XOL_MSAC_SCORE_QUAD
    return score;
}

// A screening of an MSAC hypothesis in single precision: the point costs min(|h . (p - a)|, t)
// from coordinates relative to a point o of the list (xs, ys, zs: p - o rounded to float) and
// the anchor's (a - o), the points of whole vectors of 8 only, their sum checked after every
// block of 32. Each float cost lies within `point_error` of the double cost of the scoring
// above, and the float sum of k costs within (k / 16 + 8) units in the last place of their
// exact sum, so the sum less these errors is a lower bound of the double costs of the points
// seen. True (beaten) once that bound, less `slack` times itself, reaches `bound`: the cost
// in list order is then not below the bound. False when it cannot tell.
struct ScreenQuery
{
    __m256 t, magnitude, ax, ay, az, hx, hy, hz;
};

__attribute__((target("avx2"), always_inline)) inline __m256 screen_costs(const ScreenQuery& q, const float* xs,
                                                                         const float* ys, const float* zs,
                                                                         std::uint64_t at)
{
    const __m256 dx = _mm256_sub_ps(_mm256_loadu_ps(xs + at), q.ax);
    const __m256 dy = _mm256_sub_ps(_mm256_loadu_ps(ys + at), q.ay);
    const __m256 dz = _mm256_sub_ps(_mm256_loadu_ps(zs + at), q.az);
    const __m256 dot =
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(q.hx, dx), _mm256_mul_ps(q.hy, dy)), _mm256_mul_ps(q.hz, dz));
    return _mm256_min_ps(_mm256_and_ps(dot, q.magnitude), q.t);
}

// Whether the float sums of `seen` costs tell that the hypothesis is beaten.
__attribute__((target("avx2"), always_inline)) inline bool screen_beaten(__m256 sum0, __m256 sum1, std::uint64_t seen,
                                                                        double point_error, double bound,
                                                                        double slack)
{
    constexpr double unit = 1.0 / 16777216.0;  // 2^-24
    const __m256 both = _mm256_add_ps(sum0, sum1);
    __m128 half = _mm_add_ps(_mm256_castps256_ps128(both), _mm256_extractf128_ps(both, 1));
    half = _mm_add_ps(half, _mm_movehl_ps(half, half));
    half = _mm_add_ss(half, _mm_movehdup_ps(half));
    const double partial = double(_mm_cvtss_f32(half));
    const double low = partial - partial * (double(seen / 16 + 8) * unit) - double(seen) * point_error;
    return low - low * slack >= bound;
}

__attribute__((target("avx2"))) bool screen_hypothesis_avx2(const float* xs, const float* ys, const float* zs,
                                                           std::uint64_t m, const float* anchor,
                                                           const float* hypothesis, float t, double point_error,
                                                           double bound, double slack)
{
    ScreenQuery q;
    q.t = _mm256_set1_ps(t);
    q.magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    q.ax = _mm256_set1_ps(anchor[0]);
    q.ay = _mm256_set1_ps(anchor[1]);
    q.az = _mm256_set1_ps(anchor[2]);
    q.hx = _mm256_set1_ps(hypothesis[0]);
    q.hy = _mm256_set1_ps(hypothesis[1]);
    q.hz = _mm256_set1_ps(hypothesis[2]);
    __m256 sum0 = _mm256_setzero_ps(), sum1 = _mm256_setzero_ps();
    const std::uint64_t quiet = points_below_reach(m, double(t), bound);
    std::uint64_t j = 0;
    for (; j + 32 <= m; j += 32) {
        sum0 = _mm256_add_ps(sum0, screen_costs(q, xs, ys, zs, j));
        sum1 = _mm256_add_ps(sum1, screen_costs(q, xs, ys, zs, j + 8));
        sum0 = _mm256_add_ps(sum0, screen_costs(q, xs, ys, zs, j + 16));
        sum1 = _mm256_add_ps(sum1, screen_costs(q, xs, ys, zs, j + 24));
        if (j + 32 >= quiet && screen_beaten(sum0, sum1, j + 32, point_error, bound, slack))
            return true;
    }
    if (j + 8 > m)
        return false;
    for (; j + 8 <= m; j += 8)
        sum0 = _mm256_add_ps(sum0, screen_costs(q, xs, ys, zs, j));
    return screen_beaten(sum0, sum1, j, point_error, bound, slack);
}

// The listed points' coordinates into xs, ys, zs, and relative to `origin` in float into fx,
// fy, fz; the greatest sum of the float offsets' magnitudes (in double) is returned. A point
// with a coordinate that is not a number is passed over there: its cost is t in either
// precision.
double copy_listed_scalar(const Vec3d* points, const std::uint64_t* list, std::uint64_t first, std::uint64_t m,
                          const Vec3d& origin, double* xs, double* ys, double* zs, float* fx, float* fy, float* fz,
                          double extent)
{
    for (std::uint64_t j = first; j < m; ++j) {
        const Vec3d& p = points[list[j]];
        xs[j] = p[0];
        ys[j] = p[1];
        zs[j] = p[2];
        fx[j] = float(p[0] - origin[0]);
        fy[j] = float(p[1] - origin[1]);
        fz[j] = float(p[2] - origin[2]);
        extent = std::max(extent, (std::fabs(double(fx[j])) + std::fabs(double(fy[j]))) + std::fabs(double(fz[j])));
    }
    return extent;
}

// The same four points at a time (the same values; the maximum of the lanes is the maximum).
__attribute__((target("avx2"))) double copy_listed_avx2(const Vec3d* points, const std::uint64_t* list,
                                                       std::uint64_t m, const Vec3d& origin, double* xs, double* ys,
                                                       double* zs, float* fx, float* fy, float* fz)
{
    const double* base = points[0].data();
    const __m256d ox = _mm256_set1_pd(origin[0]), oy = _mm256_set1_pd(origin[1]), oz = _mm256_set1_pd(origin[2]);
    const __m256d sign = _mm256_set1_pd(-0.0);
    __m256d widest = _mm256_setzero_pd();
    std::uint64_t j = 0;
    for (; j + 4 <= m; j += 4) {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(list + j));
        const __m256i offset = _mm256_add_epi64(at, _mm256_slli_epi64(at, 1));  // 3 per point
        const __m256d x = _mm256_i64gather_pd(base, offset, 8);
        const __m256d y = _mm256_i64gather_pd(base + 1, offset, 8);
        const __m256d z = _mm256_i64gather_pd(base + 2, offset, 8);
        _mm256_storeu_pd(xs + j, x);
        _mm256_storeu_pd(ys + j, y);
        _mm256_storeu_pd(zs + j, z);
        const __m128 rx = _mm256_cvtpd_ps(_mm256_sub_pd(x, ox));
        const __m128 ry = _mm256_cvtpd_ps(_mm256_sub_pd(y, oy));
        const __m128 rz = _mm256_cvtpd_ps(_mm256_sub_pd(z, oz));
        _mm_storeu_ps(fx + j, rx);
        _mm_storeu_ps(fy + j, ry);
        _mm_storeu_ps(fz + j, rz);
        const __m256d sum = _mm256_add_pd(_mm256_add_pd(_mm256_andnot_pd(sign, _mm256_cvtps_pd(rx)),
                                                        _mm256_andnot_pd(sign, _mm256_cvtps_pd(ry))),
                                          _mm256_andnot_pd(sign, _mm256_cvtps_pd(rz)));
        // As std::max(widest, sum): a sum that is not a number is passed over.
        widest = _mm256_max_pd(sum, widest);
    }
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, widest);
    const double extent = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
    return copy_listed_scalar(points, list, j, m, origin, xs, ys, zs, fx, fy, fz, extent);
}

// The positions j in [first, m) whose cost is below t, appended at out[found]; their number
// with the `found` before them.
std::uint64_t inliers_below_scalar(const double* costs, std::uint64_t first, std::uint64_t m, double t,
                                   std::uint64_t* out, std::uint64_t found)
{
    for (std::uint64_t j = first; j < m; ++j) {
        out[found] = j;
        found += costs[j] < t ? 1u : 0u;
    }
    return found;
}

// The same four at a time, the positions of a block packed to the front (room for four past
// the last one found).
__attribute__((target("avx2,popcnt"))) std::uint64_t inliers_below_avx2(const double* costs, std::uint64_t m,
                                                                       double t, std::uint64_t* out)
{
    // Per 4-bit mask the dword pairs of its set lanes, lowest first.
    static const struct PairTable
    {
        std::int32_t order[16][8];
        PairTable()
        {
            for (int mask = 0; mask < 16; ++mask) {
                int at = 0;
                for (int lane = 0; lane < 4; ++lane)
                    if (mask & (1 << lane)) {
                        order[mask][2 * at] = 2 * lane;
                        order[mask][2 * at + 1] = 2 * lane + 1;
                        ++at;
                    }
                for (; at < 4; ++at)
                    order[mask][2 * at] = order[mask][2 * at + 1] = 0;
            }
        }
    } table;
    const __m256d vt = _mm256_set1_pd(t);
    __m256i positions = _mm256_setr_epi64x(0, 1, 2, 3);
    const __m256i four = _mm256_set1_epi64x(4);
    std::uint64_t found = 0;
    std::uint64_t j = 0;
    for (; j + 4 <= m; j += 4) {
        const unsigned mask = unsigned(_mm256_movemask_pd(_mm256_cmp_pd(_mm256_loadu_pd(costs + j), vt, _CMP_LT_OQ)));
        const __m256i order = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table.order[mask]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + found), _mm256_permutevar8x32_epi32(positions, order));
        found += std::uint64_t(__builtin_popcount(mask));
        positions = _mm256_add_epi64(positions, four);
    }
    return inliers_below_scalar(costs, j, m, t, out, found);
}

double ordered_sum(const double* values, std::uint64_t count)
{
    double sum = 0.0;
    for (std::uint64_t j = 0; j < count; ++j)
        sum += values[j];
    return sum;
}

// PlaneFinder::plane_from_sample on the point and view vector arrays (views null without view
// vectors), written out per coordinate with the operations of the vector form.
inline bool sample_plane(const Vec3d* points, const Vec3d* views, std::uint64_t a, std::uint64_t b, std::uint64_t c,
                         Vec3d& normal)
{
    const Vec3d& pa = points[a];
    const Vec3d& pb = points[b];
    const Vec3d& pc = points[c];
    const double u0 = 100.0 * (pb[0] - pa[0]), u1 = 100.0 * (pb[1] - pa[1]), u2 = 100.0 * (pb[2] - pa[2]);
    const double w0 = 100.0 * (pc[0] - pa[0]), w1 = 100.0 * (pc[1] - pa[1]), w2 = 100.0 * (pc[2] - pa[2]);
    double n0 = u1 * w2 - u2 * w1;
    double n1 = u2 * w0 - u0 * w2;
    double n2 = u0 * w1 - u1 * w0;
    const double squared = (n0 * n0 + n1 * n1) + n2 * n2;
    if (squared < 1e-12) return false;
    const double length = std::sqrt(squared);
    n0 /= length;
    n1 /= length;
    n2 /= length;
    if (views) {
        const Vec3d& view = views[a];
        if ((view[0] * n0 + view[1] * n1) + view[2] * n2 < 0.0) {
            n0 = -n0;
            n1 = -n1;
            n2 = -n2;
        }
    }
    normal = Vec3d(n0, n1, n2);
    return true;
}

// sample_plane of four samples at once (positions in the point array, anchors first), with the
// same operations per sample: the normals into normals[0 .. 3], and whether each sample is not
// degenerate into valid[0 .. 3].
__attribute__((target("avx2"), always_inline)) inline __m256d coordinate_lanes(const Vec3d* points,
                                                                              const std::uint64_t* at,
                                                                              int coordinate)
{
    return _mm256_setr_pd(points[at[0]][coordinate], points[at[1]][coordinate], points[at[2]][coordinate],
                          points[at[3]][coordinate]);
}

__attribute__((target("avx2"))) void sample_planes_avx2(const Vec3d* points, const Vec3d* views,
                                                       const std::uint64_t* a, const std::uint64_t* b,
                                                       const std::uint64_t* c, Vec3d* normals, bool* valid)
{
    const __m256d hundred = _mm256_set1_pd(100.0);
    const __m256d ax = coordinate_lanes(points, a, 0), ay = coordinate_lanes(points, a, 1), az = coordinate_lanes(points, a, 2);
    const __m256d u0 = _mm256_mul_pd(hundred, _mm256_sub_pd(coordinate_lanes(points, b, 0), ax));
    const __m256d u1 = _mm256_mul_pd(hundred, _mm256_sub_pd(coordinate_lanes(points, b, 1), ay));
    const __m256d u2 = _mm256_mul_pd(hundred, _mm256_sub_pd(coordinate_lanes(points, b, 2), az));
    const __m256d w0 = _mm256_mul_pd(hundred, _mm256_sub_pd(coordinate_lanes(points, c, 0), ax));
    const __m256d w1 = _mm256_mul_pd(hundred, _mm256_sub_pd(coordinate_lanes(points, c, 1), ay));
    const __m256d w2 = _mm256_mul_pd(hundred, _mm256_sub_pd(coordinate_lanes(points, c, 2), az));
    __m256d n0 = _mm256_sub_pd(_mm256_mul_pd(u1, w2), _mm256_mul_pd(u2, w1));
    __m256d n1 = _mm256_sub_pd(_mm256_mul_pd(u2, w0), _mm256_mul_pd(u0, w2));
    __m256d n2 = _mm256_sub_pd(_mm256_mul_pd(u0, w1), _mm256_mul_pd(u1, w0));
    const __m256d squared =
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(n0, n0), _mm256_mul_pd(n1, n1)), _mm256_mul_pd(n2, n2));
    // Not below 1e-12 (a sum that is not a number included, as in the scalar test).
    const int usable = _mm256_movemask_pd(_mm256_cmp_pd(squared, _mm256_set1_pd(1e-12), _CMP_NLT_UQ));
    const __m256d length = _mm256_sqrt_pd(squared);
    n0 = _mm256_div_pd(n0, length);
    n1 = _mm256_div_pd(n1, length);
    n2 = _mm256_div_pd(n2, length);
    if (views) {
        const __m256d dot = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(coordinate_lanes(views, a, 0), n0),
                                                        _mm256_mul_pd(coordinate_lanes(views, a, 1), n1)),
                                          _mm256_mul_pd(coordinate_lanes(views, a, 2), n2));
        const __m256d flip = _mm256_and_pd(_mm256_cmp_pd(dot, _mm256_setzero_pd(), _CMP_LT_OQ), _mm256_set1_pd(-0.0));
        n0 = _mm256_xor_pd(n0, flip);
        n1 = _mm256_xor_pd(n1, flip);
        n2 = _mm256_xor_pd(n2, flip);
    }
    alignas(32) double x[4], y[4], z[4];
    _mm256_store_pd(x, n0);
    _mm256_store_pd(y, n1);
    _mm256_store_pd(z, n2);
    for (int k = 0; k < 4; ++k) {
        valid[k] = (usable >> k) & 1;
        normals[k] = Vec3d(x[k], y[k], z[k]);
    }
}

// Splits `count` entries into those whose flag is set and the others, each in order, without
// branches: every entry is written to both lists, each list moves on only for its own. Both
// lists need room for count + 1 entries; returns the two lengths.
template <class Entry, class Flag>
inline std::pair<size_t, size_t> split_by_flag(size_t count, Entry entry, Flag flag, std::uint64_t* yes,
                                               std::uint64_t* no)
{
    size_t taken = 0, left = 0;
    for (size_t k = 0; k < count; ++k) {
        const std::uint64_t e = entry(k);
        const bool f = flag(k, e);
        yes[taken] = e;
        no[left] = e;
        taken += f ? 1u : 0u;
        left += f ? 0u : 1u;
    }
    return {taken, left};
}

}  // namespace

namespace {

// The moments of point_moments from its sums: the four lanes of a block sum of coordinate c
// sit at the flat positions c, c + 3, c + 6 and c + 9 of the twelve, added in that order.
inline double lane_total(const double* lanes, int c)
{
    return ((lanes[c] + lanes[c + 3]) + lanes[c + 6]) + lanes[c + 9];
}

// Scatter entries in the order xx, xy, xz, yy, yz, zz, each from four lanes.
constexpr int kPairs[6][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 2}};

// The last step of point_moments: the scatter of the points after the blocks added to the
// lanes' totals, the covariance filled symmetrically.
// `points` is a Vec3d array or a FloatPoints, point(points, k) point k in double.
inline const Vec3d& point(const Vec3d* points, size_t k)
{
    return points[k];
}

inline Vec3d point(const FloatPoints& points, size_t k)
{
    return points.point(k);
}

template <class Points>
inline __attribute__((always_inline)) void finish_moments(const Points& points, size_t count, size_t first,
                                                          const double (*lanes)[4], const Vec3d& mean,
                                                          Matrix3x3d& covariance)
{
    double scatter[6];
    for (int e = 0; e < 6; ++e)
        scatter[e] = ((lanes[e][0] + lanes[e][1]) + lanes[e][2]) + lanes[e][3];
    for (size_t k = first; k < count; ++k) {
        const Vec3d p = point(points, k);
        const double d[3] = {p[0] - mean[0], p[1] - mean[1], p[2] - mean[2]};
        for (int e = 0; e < 6; ++e)
            scatter[e] += d[kPairs[e][0]] * d[kPairs[e][1]];
    }
    covariance = Matrix3x3d{};
    if (count < 2)
        return;
    const double div = static_cast<double>(count - 1);
    for (int e = 0; e < 6; ++e) {
        const double value = scatter[e] / div;
        covariance[size_t(3 * kPairs[e][1] + kPairs[e][0])] = value;
        covariance[size_t(3 * kPairs[e][0] + kPairs[e][1])] = value;
    }
}

// The mean of point_moments from the twelve lanes of the block sums and the points after them.
template <class Points>
inline __attribute__((always_inline)) Vec3d moments_mean(const Points& points, size_t count, size_t first,
                                                         const double* lanes)
{
    double sum[3] = {lane_total(lanes, 0), lane_total(lanes, 1), lane_total(lanes, 2)};
    for (size_t k = first; k < count; ++k) {
        const Vec3d p = point(points, k);
        for (int c = 0; c < 3; ++c)
            sum[c] += p[c];
    }
    const double n = static_cast<double>(count);
    return Vec3d(sum[0] / n, sum[1] / n, sum[2] / n);
}

// The lane sums of the products of the centred coordinates of `blocks` blocks of four points
// (load(b, x, y, z) gives block b) as finish_moments takes them: xx, xy, xz, yy, yz, zz.
template <class Load>
__attribute__((target("avx2"), always_inline)) inline void centred_products_avx2(size_t blocks, const Vec3d& mean,
                                                                                 const Load& load,
                                                                                 double (&scatter)[6][4])
{
    const __m256d mx = _mm256_set1_pd(mean[0]), my = _mm256_set1_pd(mean[1]), mz = _mm256_set1_pd(mean[2]);
    __m256d xx = _mm256_setzero_pd(), xy = xx, xz = xx, yy = xx, yz = xx, zz = xx;
    for (size_t b = 0; b < blocks; ++b) {
        __m256d px, py, pz;
        load(b, px, py, pz);
        const __m256d dx = _mm256_sub_pd(px, mx);
        const __m256d dy = _mm256_sub_pd(py, my);
        const __m256d dz = _mm256_sub_pd(pz, mz);
        xx = _mm256_add_pd(xx, _mm256_mul_pd(dx, dx));
        xy = _mm256_add_pd(xy, _mm256_mul_pd(dx, dy));
        xz = _mm256_add_pd(xz, _mm256_mul_pd(dx, dz));
        yy = _mm256_add_pd(yy, _mm256_mul_pd(dy, dy));
        yz = _mm256_add_pd(yz, _mm256_mul_pd(dy, dz));
        zz = _mm256_add_pd(zz, _mm256_mul_pd(dz, dz));
    }
    _mm256_store_pd(scatter[0], xx);
    _mm256_store_pd(scatter[1], xy);
    _mm256_store_pd(scatter[2], xz);
    _mm256_store_pd(scatter[3], yy);
    _mm256_store_pd(scatter[4], yz);
    _mm256_store_pd(scatter[5], zz);
}

// point_moments with AVX: the blocks of four points as twelve contiguous doubles for the
// sums, turned into x, y and z vectors for the scatter (no fused multiply-add, which would
// round differently from the scalar form).
__attribute__((target("avx2"))) bool point_moments_avx2(const Vec3d* points, size_t count, Matrix3x3d& covariance,
                                                        Vec3d& mean)
{
    static_assert(sizeof(Vec3d) == 3 * sizeof(double));
    const size_t blocks = count / 4;
    const double* flat = points[0].data();
    __m256d s0 = _mm256_setzero_pd(), s1 = _mm256_setzero_pd(), s2 = _mm256_setzero_pd();
    for (size_t b = 0; b < blocks; ++b) {
        const double* f = flat + 12 * b;
        s0 = _mm256_add_pd(s0, _mm256_loadu_pd(f));
        s1 = _mm256_add_pd(s1, _mm256_loadu_pd(f + 4));
        s2 = _mm256_add_pd(s2, _mm256_loadu_pd(f + 8));
    }
    alignas(32) double lanes[12];
    _mm256_store_pd(lanes, s0);
    _mm256_store_pd(lanes + 4, s1);
    _mm256_store_pd(lanes + 8, s2);
    mean = moments_mean(points, count, 4 * blocks, lanes);
    alignas(32) double scatter[6][4];
    centred_products_avx2(blocks, mean, [flat](size_t b, __m256d& x, __m256d& y, __m256d& z)
                              __attribute__((target("avx2"), always_inline)) { load_four_points(flat + 12 * b, x, y, z); },
                          scatter);
    finish_moments(points, count, 4 * blocks, scatter, mean, covariance);
    return true;
}

}  // namespace

namespace {

// point_moments_scalar of a Vec3d array or of float points (point(points, k) in double).
template <class Points>
bool scalar_moments(const Points& points, size_t count, Matrix3x3d& covariance, Vec3d& mean)
{
    mean = Vec3d(0.0, 0.0, 0.0);
    covariance = Matrix3x3d{};
    if (count == 0)
        return false;
    const size_t blocks = count / 4;
    double lanes[12] = {};
    for (size_t b = 0; b < blocks; ++b)
        for (int l = 0; l < 4; ++l) {
            const Vec3d p = point(points, 4 * b + size_t(l));
            for (int c = 0; c < 3; ++c)
                lanes[3 * l + c] += p[c];
        }
    mean = moments_mean(points, count, 4 * blocks, lanes);
    double scatter[6][4] = {};
    for (size_t b = 0; b < blocks; ++b)
        for (int l = 0; l < 4; ++l) {
            const Vec3d p = point(points, 4 * b + size_t(l));
            const double d[3] = {p[0] - mean[0], p[1] - mean[1], p[2] - mean[2]};
            for (int e = 0; e < 6; ++e)
                scatter[e][l] += d[kPairs[e][0]] * d[kPairs[e][1]];
        }
    finish_moments(points, count, 4 * blocks, scatter, mean, covariance);
    return true;
}

}  // namespace

bool point_moments_scalar(const Vec3d* points, size_t count, Matrix3x3d& covariance, Vec3d& mean)
{
    return scalar_moments(points, count, covariance, mean);
}

bool point_moments(const Vec3d* points, size_t count, Matrix3x3d& covariance, Vec3d& mean)
{
    if (count == 0 || !cpu_has_avx2())
        return point_moments_scalar(points, count, covariance, mean);
    return point_moments_avx2(points, count, covariance, mean);
}

namespace {

// point_moments_avx2 of the float points: block b's point 4 b + l in lane l as there, read as
// four floats per coordinate and converted.
__attribute__((target("avx2"))) bool point_moments_avx2(const FloatPoints& points, Matrix3x3d& covariance,
                                                        Vec3d& mean)
{
    const size_t count = points.count;
    const size_t blocks = count / 4;
    const float* const xs = points.x;
    const float* const ys = points.y;
    const float* const zs = points.z;
    __m256d sx = _mm256_setzero_pd(), sy = sx, sz = sx;
    for (size_t b = 0; b < blocks; ++b) {
        sx = _mm256_add_pd(sx, _mm256_cvtps_pd(_mm_loadu_ps(xs + 4 * b)));
        sy = _mm256_add_pd(sy, _mm256_cvtps_pd(_mm_loadu_ps(ys + 4 * b)));
        sz = _mm256_add_pd(sz, _mm256_cvtps_pd(_mm_loadu_ps(zs + 4 * b)));
    }
    alignas(32) double by_coordinate[3][4];
    _mm256_store_pd(by_coordinate[0], sx);
    _mm256_store_pd(by_coordinate[1], sy);
    _mm256_store_pd(by_coordinate[2], sz);
    // The lanes as the interleaved sums of point_moments_avx2 hold them.
    double lanes[12];
    for (int l = 0; l < 4; ++l)
        for (int c = 0; c < 3; ++c)
            lanes[3 * l + c] = by_coordinate[c][l];
    mean = moments_mean(points, count, 4 * blocks, lanes);
    alignas(32) double scatter[6][4];
    centred_products_avx2(blocks, mean, [xs, ys, zs](size_t b, __m256d& x, __m256d& y, __m256d& z)
                              __attribute__((target("avx2"), always_inline)) {
                                  x = _mm256_cvtps_pd(_mm_loadu_ps(xs + 4 * b));
                                  y = _mm256_cvtps_pd(_mm_loadu_ps(ys + 4 * b));
                                  z = _mm256_cvtps_pd(_mm_loadu_ps(zs + 4 * b));
                              },
                          scatter);
    finish_moments(points, count, 4 * blocks, scatter, mean, covariance);
    return true;
}

}  // namespace

bool point_moments_scalar(const FloatPoints& points, Matrix3x3d& covariance, Vec3d& mean)
{
    return scalar_moments(points, points.count, covariance, mean);
}

bool point_moments(const FloatPoints& points, Matrix3x3d& covariance, Vec3d& mean)
{
    if (points.count == 0 || !cpu_has_avx2())
        return point_moments_scalar(points, covariance, mean);
    return point_moments_avx2(points, covariance, mean);
}

void PlaneFinder::set_points(const PointData& cloud, const std::vector<std::uint64_t>& indices, bool with_view_vectors)
{
    const std::vector<Vec3f>& p = *cloud.points();
    const size_t n = indices.size();
    const size_t size = p.size();
    for (size_t i = 0; i < n; ++i)
        if (indices[i] >= size) throw std::out_of_range("PlaneFinder::set_points: index beyond the cloud");
    points.resize(n);
    const Vec3f* pts = p.data();
    for (size_t i = 0; i < n; ++i) { const Vec3f& q = pts[indices[i]]; points[i] = Vec3d(q[0], q[1], q[2]); }
    view_vectors.clear();
    if (with_view_vectors) {
        // PointData::vector_to_capture_origin, without its look-ups per point: the capture
        // position of the point's pose (the first pose for an index naming none) minus the point.
        view_vectors.resize(n);
        const auto& trajectory = cloud.trajectory();
        const auto* poses = cloud.pose_indices();
        const Vec3d first = trajectory.empty() ? Vec3d(0.0, 0.0, 0.0) : trajectory[0].position;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = indices[i];
            const Vec3f& v = pts[j];
            const Vec3d* origin = &first;
            if (poses && j < poses->size() && (*poses)[j] < trajectory.size()) origin = &trajectory[(*poses)[j]].position;
            view_vectors[i] = Vec3d((*origin)[0] - v[0], (*origin)[1] - v[1], (*origin)[2] - v[2]);
        }
    }
}

void PlaneFinder::set_points(const FloatPoints& source)
{
    const size_t n = source.count;
    points.resize(n);
    for (size_t k = 0; k < n; ++k)
        points[k] = source.point(k);
    view_vectors.resize(source.origins ? n : 0);
    if (!source.origins)
        return;
    if (!source.poses) {
        const Vec3d o = source.origin(0);
        for (size_t k = 0; k < n; ++k)
            view_vectors[k] = Vec3d(o[0] - points[k][0], o[1] - points[k][1], o[2] - points[k][2]);
        return;
    }
    for (size_t k = 0; k < n; ++k) {
        const Vec3d& o = source.origin(k);
        view_vectors[k] = Vec3d(o[0] - points[k][0], o[1] - points[k][1], o[2] - points[k][2]);
    }
}

void PlaneFinder::fit_plane_to_points(const FloatPoints& source, Vec3d& ratios, CellPlane& plane,
                                      PointsFit* fit) const
{
    Matrix3x3d cov{};
    Vec3d mean(0.0, 0.0, 0.0);
    const bool accumulated = point_moments(source, cov, mean);
    fit_plane_to_moments(cov, mean, accumulated, ratios, plane, fit);
}

void PlaneFinder::fit_plane_to_points(Vec3d& ratios, CellPlane& plane, PointsFit* fit) const
{
    Matrix3x3d cov{};
    Vec3d mean(0.0, 0.0, 0.0);
    const bool accumulated = point_moments(points.data(), points.size(), cov, mean);
    fit_plane_to_moments(cov, mean, accumulated, ratios, plane, fit);
}

namespace {

// principal_axes_from_eigen_decomposition without the scratch buffer of its stable sort: for
// eigenvalues that are all numbers the order ascending by value, ties by index, is the one
// any stable sort gives. Values that are not numbers take the plain form.
void principal_axes(const SymmetricEigen3& eigen, Vec3d& values, Vec3d axes[3])
{
    const Eigen::Vector3d& l = eigen.values;
    if (std::isnan(l[0]) || std::isnan(l[1]) || std::isnan(l[2])) {
        principal_axes_from_eigen_decomposition(eigen, values, axes);
        return;
    }
    int order[3] = {0, 1, 2};
    for (int i = 1; i < 3; ++i) {
        const int moved = order[i];
        int at = i;
        for (; at > 0 && l[moved] < l[order[at - 1]]; --at)
            order[at] = order[at - 1];
        order[at] = moved;
    }
    for (int n = 0; n < 3; ++n) {
        const int i = order[n];
        values[n] = l[i];
        axes[n] = Vec3d(eigen.vectors(0, i), eigen.vectors(1, i), eigen.vectors(2, i));
    }
}

}  // namespace

void PlaneFinder::fit_plane_to_moments(const Matrix3x3d& cov, const Vec3d& mean, bool accumulated, Vec3d& ratios,
                                       CellPlane& plane, PointsFit* fit) const
{
    plane.centroid = mean;
    Vec3d values;
    Vec3d axes[3];
    const SymmetricEigen3 eigen = decompose_covariance(cov);
    principal_axes(eigen, values, axes);
    if (fit) {
        fit->mean = mean;
        fit->eigen = eigen;
        fit->valid = accumulated;
    }
    plane.normal = axes[0];
    const double length = axes[0].norm();
    const double sum = values[0] + values[1] + values[2];
    // Coincident points have no spread at all; their "plane" is as undefined as a zero vector.
    if (length < 1e-10 || !(sum > 0.0)) {
        LOG_DEBUG_STREAM(" fit_plane_to_points [WARNING]: Could not normalize, division by zero. " << std::endl);
        return;
    }
    plane.normal = axes[0] / length;
    ratios = Vec3d(values[2] / sum, values[1] / sum, values[0] / sum);
}

bool PlaneFinder::plane_from_sample(std::uint64_t a, std::uint64_t b, std::uint64_t c, Vec3d& normal) const
{
    return sample_plane(points.data(), view_vectors.empty() ? nullptr : view_vectors.data(), a, b, c, normal);
}

bool PlaneFinder::find_plane_msac(const std::vector<std::uint64_t>& list, Vec3d& normal, Vec3d& centroid,
                                  const NormalAndClipline& params)
{
    const std::uint64_t m = list.size();
    if (m < 3) {
        LOG_DEBUG_STREAM("find_plane_msac: no points" << std::endl);
        return false;
    }
    const double t = double(params.inlier_threshold);
    const std::int64_t iterations = params.msac_iterations;
    Vec3d best_normal(0.0, 0.0, 0.0);
    bool have_hypothesis = false;
    // The listed points in list order, so the scoring loop reads them contiguously.
    // Coordinate by coordinate, so that several points are scored per vector operation.
    thread_local std::vector<double> lx, ly, lz;
    // And in single precision relative to the first listed point, for the screening.
    thread_local std::vector<float> fx, fy, fz;
    lx.resize(m);
    ly.resize(m);
    lz.resize(m);
    fx.resize(m);
    fy.resize(m);
    fz.resize(m);
    const Vec3d origin = points[list[0]];
    const double extent =
        cpu_has_avx2()
            ? copy_listed_avx2(points.data(), list.data(), m, origin, lx.data(), ly.data(), lz.data(), fx.data(),
                               fy.data(), fz.data())
            : copy_listed_scalar(points.data(), list.data(), 0, m, origin, lx.data(), ly.data(), lz.data(), fx.data(),
                                 fy.data(), fz.data(), 0.0);
    // The current hypothesis' and the best one's point costs; a new best swaps them.
    point_costs.resize(m);
    best_costs.resize(m);
    // Bound of the relative difference of two sums of the m non-negative point costs in
    // different orders (each within (m + 4) eps of the exact sum), with room to spare.
    const double relative_slack = 4.0 * double(m + 4) * std::numeric_limits<double>::epsilon();
    // The cost is the sum of the point costs in list order. It is known of the best hypothesis
    // only within [best_low, best_high] until a close call needs it exactly; a hypothesis
    // whose partial sum (in another order) tells that its cost is not below the best's is
    // dropped, one that tells that it is below becomes the best, and only where the partial
    // sum cannot tell are the ordered sums formed and compared (the first of equal costs kept).
    double best_low = std::numeric_limits<double>::max();
    double best_high = best_low;
    bool best_exact = true;
    PlaneFinderEngine& engine = plane_finder_engine();
    const std::uint32_t n = m > 0xFFFFFFFFull ? 0xFFFFFFFFu : std::uint32_t(m);
    const bool vectorised = cpu_has_avx2();
    // A float cost is within 13 units in the last place (of float) of `extent` of the double
    // cost: the offsets' rounding, the differences, the products and the sums, each at most
    // half a unit of terms bounded by the extent of the anchor plus that of the point; the
    // bound taken here is 2.5 times that. Without a finite extent there is no screening.
    const double point_error = extent * (32.0 / 16777216.0);
    // Without a finite first point the offsets tell nothing either.
    const bool screened = vectorised && std::isfinite(extent) && extent < 1e30 && std::isfinite(origin[0]) &&
                          std::isfinite(origin[1]) && std::isfinite(origin[2]);
    const Vec3d* views = view_vectors.empty() ? nullptr : view_vectors.data();
    // The draws do not depend on the scores: all samples first (as cloud positions, the anchor
    // first), then their planes, four at a time where the processor allows it.
    thread_local std::vector<std::uint64_t> first_draw, second_draw, third_draw, anchors;
    thread_local std::vector<Vec3d> hypotheses;
    thread_local std::vector<char> usable;
    const size_t draw_count = iterations > 0 ? size_t(iterations) : 0;
    const size_t draw_room = (draw_count + 3) & ~size_t(3);
    first_draw.resize(draw_room);
    second_draw.resize(draw_room);
    third_draw.resize(draw_room);
    anchors.resize(draw_room);
    hypotheses.resize(draw_room);
    usable.resize(draw_room);
    for (size_t it = 0; it < draw_count; ++it) {
        // Three distinct draws (a repeated draw is drawn again), in ascending order.
        const std::uint64_t a = uniform_below(engine, n);
        std::uint64_t b = uniform_below(engine, n);
        while (b == a) b = uniform_below(engine, n);
        std::uint64_t c = uniform_below(engine, n);
        while (c == a || c == b) c = uniform_below(engine, n);
        const std::uint64_t smaller = std::min(a, b), larger = std::max(a, b);
        anchors[it] = std::min(smaller, c);
        first_draw[it] = list[anchors[it]];
        second_draw[it] = list[std::max(smaller, std::min(larger, c))];
        third_draw[it] = list[std::max(larger, c)];
    }
    size_t planned = 0;
    if (vectorised) {
        for (; planned + 4 <= draw_count; planned += 4) {
            bool valid[4];
            sample_planes_avx2(points.data(), views, first_draw.data() + planned, second_draw.data() + planned,
                               third_draw.data() + planned, hypotheses.data() + planned, valid);
            for (int k = 0; k < 4; ++k)
                usable[planned + size_t(k)] = valid[k];
        }
    }
    for (; planned < draw_count; ++planned)
        usable[planned] = sample_plane(points.data(), views, first_draw[planned], second_draw[planned],
                                       third_draw[planned], hypotheses[planned]);
    for (size_t it = 0; it < draw_count; ++it) {
        if (!usable[it]) continue;
        const Vec3d& hypothesis = hypotheses[it];
        const std::uint64_t k0 = anchors[it];
        const Vec3d anchor = points[list[k0]];
        // Most hypotheses lose clearly to the best one so far: the single-precision screening
        // tells them apart at half the work.
        if (screened && best_high < std::numeric_limits<double>::max()) {
            const float a[3] = {fx[k0], fy[k0], fz[k0]};
            const float h[3] = {float(hypothesis[0]), float(hypothesis[1]), float(hypothesis[2])};
            if (screen_hypothesis_avx2(fx.data(), fy.data(), fz.data(), m, a, h, float(t), point_error, best_high,
                                       relative_slack))
                continue;
        }
        // The cost only grows, so a hypothesis beaten after a block cannot win.
        const MsacScore score =
            vectorised ? score_hypothesis_avx2(lx.data(), ly.data(), lz.data(), m, anchor, hypothesis, t, best_high,
                                               relative_slack, point_costs.data())
                       : score_hypothesis_sse2(lx.data(), ly.data(), lz.data(), m, anchor, hypothesis, t, best_high,
                                               relative_slack, point_costs.data());
        if (score.beaten)
            continue;
        const double partial = score.partial;
        double low = partial - partial * relative_slack;
        double high = partial + partial * relative_slack;
        bool exact = false;
        if (!(high < best_low)) {
            // Too close to tell: the costs in list order.
            const double cost = ordered_sum(point_costs.data(), m);
            if (!best_exact) {
                best_low = best_high = ordered_sum(best_costs.data(), m);
                best_exact = true;
            }
            if (!(cost < best_low))
                continue;
            low = high = cost;
            exact = true;
        }
        point_costs.swap(best_costs);
        best_low = low;
        best_high = high;
        best_exact = exact;
        best_normal = hypothesis;
        have_hypothesis = true;
    }
    // The best hypothesis' inliers in list order: the positions whose cost is below t.
    // Room for four positions past the last one found.
    best_inliers.resize(have_hypothesis ? m + 4 : 0);
    if (have_hypothesis) {
        const std::uint64_t found = vectorised ? inliers_below_avx2(best_costs.data(), m, t, best_inliers.data())
                                               : inliers_below_scalar(best_costs.data(), 0, m, t, best_inliers.data(), 0);
        best_inliers.resize(found);
    }
    // No hypothesis (no iterations, or only degenerate samples): there is no plane to report.
    if (!have_hypothesis) return false;

    const std::vector<std::uint64_t>* selected = &best_inliers;
    if (!view_vectors.empty()) {
        // The inliers on the scanner's side of the plane and the others.
        const size_t count = best_inliers.size();
        front_inliers.resize(count + 1);
        back_inliers.resize(count + 1);
        const auto [facing, behind] = split_by_flag(
            count, [this](size_t k) { return best_inliers[k]; },
            [&](size_t, std::uint64_t j) { return (best_normal | views[list[j]]) > 0.0; }, front_inliers.data(),
            back_inliers.data());
        front_inliers.resize(facing);
        back_inliers.resize(behind);
        if (front_inliers.size() > back_inliers.size()) {
            selected = &front_inliers;
        } else {
            best_normal = -best_normal;
            selected = &back_inliers;
        }
    }
    inlier_flags.assign(m, false);
    m_inlier_points.resize(selected->size());
    Vec3d* gathered = m_inlier_points.data();
    for (const std::uint64_t j : *selected) {
        inlier_flags[j] = true;
        *gathered++ = points[list[j]];
    }
    // The refit: the inliers' mean and covariance in two passes (no division per point).
    Matrix3x3d cov{};
    point_moments(m_inlier_points.data(), m_inlier_points.size(), cov, centroid);
    Vec3d refined;
    if (!plane_from_eigen_decomposition(decompose_covariance(cov), refined, 1.0, 0.0))
        return false;
    if ((best_normal | refined) < 0.0) refined = -refined;
    normal = refined;
    return true;
}

std::unique_ptr<CellPlane> PlaneFinder::extract_plane(const std::vector<std::uint64_t>& list,
                                                      std::vector<std::uint64_t>& rest,
                                                      const NormalAndClipline& params)
{
    rest.clear();
    if (list.size() < 3) return nullptr;
    Vec3d normal, centroid;
    if (!find_plane_msac(list, normal, centroid, params)) return nullptr;
    auto plane = std::make_unique<CellPlane>();
    plane->normal = normal;
    plane->centroid = centroid;
    // The scratch lists only grow, so they are not cleared from call to call.
    const size_t count = list.size();
    if (m_inside.size() < count + 1) {
        m_inside.resize(count + 1);
        m_outside.resize(count + 1);
    }
    const auto [inside, outside] = split_by_flag(
        count, [&list](size_t j) { return list[j]; }, [this](size_t j, std::uint64_t) { return bool(inlier_flags[j]); },
        m_inside.data(), m_outside.data());
    plane->members.assign(m_inside.data(), m_inside.data() + inside);
    rest.assign(m_outside.data(), m_outside.data() + outside);
    return plane;
}

void PlaneFinder::merge_similar_planes(CellPlanes& planes, const NormalAndClipline& params) const
{
    const double t = double(params.inlier_threshold);
    constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < planes.size() && !merged; ++i) {
            for (size_t j = i + 1; j < planes.size() && !merged; ++j) {
                const CellPlane& a = *planes[i];
                const CellPlane& b = *planes[j];
                double angle = std::atan2((a.normal % b.normal).norm(), a.normal | b.normal) * kRadToDeg;
                if (view_vectors.empty() && angle > 90.0) angle = 180.0 - angle;
                if (angle > 15.0) continue;
                CovarianceAccumulator acc;
                for (const std::uint64_t p : a.members) acc.add_point(points[p]);
                for (const std::uint64_t p : b.members) acc.add_point(points[p]);
                Vec3d centroid, normal;
                if (!covariance_plane(acc, centroid, normal)) continue;
                if ((normal | a.normal) < 0.0) normal = -normal;
                std::uint64_t count = 0;
                for (const auto* members : {&a.members, &b.members})
                    for (const std::uint64_t p : *members)
                        if (std::fabs(normal | (points[p] - centroid)) < t) ++count;
                const double total = double(a.members.size() + b.members.size());
                if (!(double(count) / total > 0.95)) continue;
                auto joined = std::make_unique<CellPlane>();
                joined->centroid = centroid;
                joined->normal = normal;
                joined->members = a.members;
                joined->members.insert(joined->members.end(), b.members.begin(), b.members.end());
                planes.erase(planes.begin() + std::ptrdiff_t(j));
                planes.erase(planes.begin() + std::ptrdiff_t(i));
                planes.push_back(std::move(joined));
                merged = true;
            }
        }
    }
}

namespace {

// The plane of a cell's facing points: from the fit over all points when `facing` is null (the
// facing points are all points, in order), else from their own mean and covariance; its
// normal turned towards `reference`.
void facing_plane(const std::vector<Vec3d>* facing, const PointsFit* all, const Vec3d& reference, CellPlane& plane)
{
    if (!facing) {
        plane.centroid = all->mean;
        plane_from_eigen_decomposition(all->eigen, plane.normal, 1.0, 0.0);
    } else {
        Matrix3x3d cov{};
        point_moments(facing->data(), facing->size(), cov, plane.centroid);
        plane_from_eigen_decomposition(decompose_covariance(cov), plane.normal, 1.0, 0.0);
    }
    if (!((plane.normal | reference) > 0.0)) plane.normal = -plane.normal;
}

}  // namespace

bool PlaneFinder::fit_plane_facing(const std::vector<std::uint64_t>& list, std::vector<std::uint64_t>& rest,
                                   const Vec3d& reference, CellPlane& plane, const PointsFit* all) const
{
    if (view_vectors.empty()) return false;
    rest.clear();
    const size_t first = plane.members.size();
    // Whether the facing points are all points in their order: their mean and covariance are
    // then those of the given fit over all points.
    bool all_in_order = all && all->valid && list.size() == points.size();
    const size_t count = list.size();
    const Vec3d* views = view_vectors.data();
    // Mostly every point faces: then the members are the list as it is.
    bool every = true;
    for (size_t k = 0; k < count; ++k)
        every &= (reference | views[list[k]]) > 0.0;
    if (every) {
        plane.members.insert(plane.members.end(), list.begin(), list.end());
        for (size_t k = 0; k < count && all_in_order; ++k)
            all_in_order = list[k] == k;
    } else {
        // Every entry is written to both lists, each list moves on only for its own entries.
        plane.members.resize(first + count + 1);
        rest.resize(count + 1);
        std::uint64_t* members = plane.members.data() + first;
        std::uint64_t* others = rest.data();
        size_t facing = 0, behind = 0;
        for (size_t k = 0; k < count; ++k) {
            const std::uint64_t e = list[k];
            const bool front = (reference | views[e]) > 0.0;
            members[facing] = e;
            others[behind] = e;
            facing += front ? 1u : 0u;
            behind += front ? 0u : 1u;
        }
        plane.members.resize(first + facing);
        rest.resize(behind);
        all_in_order = false;
    }
    if (plane.members.size() - first <= 2) return false;
    std::vector<Vec3d>& local = m_facing;
    local.clear();
    if (!all_in_order)
        for (size_t k = first; k < plane.members.size(); ++k) local.push_back(points[plane.members[k]]);
    facing_plane(all_in_order ? nullptr : &local, all, reference, plane);
    return true;
}

namespace {

// Distance of p to the line through o along the unit direction u as distPointInfiniteLine
// computes it: f = o + ((p - o) . u) u, then |p - f|, each sum in x, y, z order.
inline double line_distance(const Vec3d& p, const Vec3d& o, const Vec3d& u)
{
    const double dx = p[0] - o[0], dy = p[1] - o[1], dz = p[2] - o[2];
    const double t = (dx * u[0] + dy * u[1]) + dz * u[2];
    const double ex = p[0] - (o[0] + t * u[0]);
    const double ey = p[1] - (o[1] + t * u[1]);
    const double ez = p[2] - (o[2] + t * u[2]);
    return std::sqrt((ex * ex + ey * ey) + ez * ez);
}

// The first listed point with the greatest distance to the line, when that distance is above
// zero (a strictly greater distance replaces the kept one): its list position, or -1.
std::int64_t farthest_scalar(const Vec3d* points, const std::uint64_t* list, size_t first, size_t count,
                             const Vec3d& o, const Vec3d& u, double& best)
{
    std::int64_t at = -1;
    for (size_t k = first; k < count; ++k) {
        const double d = line_distance(points[list[k]], o, u);
        if (d > best) {
            best = d;
            at = std::int64_t(k);
        }
    }
    return at;
}

// The same four points at a time with the same operations per point (no fused multiply-add):
// every lane keeps its first greatest distance, and of the lanes' greatest the first in list
// order wins.
__attribute__((target("avx2"))) std::int64_t farthest_avx2(const Vec3d* points, const std::uint64_t* list,
                                                           size_t count, const Vec3d& o, const Vec3d& u,
                                                           double& best_out)
{
    const __m256d ox = _mm256_set1_pd(o[0]), oy = _mm256_set1_pd(o[1]), oz = _mm256_set1_pd(o[2]);
    const __m256d ux = _mm256_set1_pd(u[0]), uy = _mm256_set1_pd(u[1]), uz = _mm256_set1_pd(u[2]);
    __m256d best = _mm256_setzero_pd();
    __m256i best_at = _mm256_set1_epi64x(-1);
    __m256i at = _mm256_setr_epi64x(0, 1, 2, 3);
    const __m256i four = _mm256_set1_epi64x(4);
    size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const Vec3d& a = points[list[k]];
        const Vec3d& b = points[list[k + 1]];
        const Vec3d& c = points[list[k + 2]];
        const Vec3d& d = points[list[k + 3]];
        const __m256d px = _mm256_setr_pd(a[0], b[0], c[0], d[0]);
        const __m256d py = _mm256_setr_pd(a[1], b[1], c[1], d[1]);
        const __m256d pz = _mm256_setr_pd(a[2], b[2], c[2], d[2]);
        const __m256d dx = _mm256_sub_pd(px, ox), dy = _mm256_sub_pd(py, oy), dz = _mm256_sub_pd(pz, oz);
        const __m256d t = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, ux), _mm256_mul_pd(dy, uy)), _mm256_mul_pd(dz, uz));
        const __m256d ex = _mm256_sub_pd(px, _mm256_add_pd(ox, _mm256_mul_pd(t, ux)));
        const __m256d ey = _mm256_sub_pd(py, _mm256_add_pd(oy, _mm256_mul_pd(t, uy)));
        const __m256d ez = _mm256_sub_pd(pz, _mm256_add_pd(oz, _mm256_mul_pd(t, uz)));
        const __m256d dist = _mm256_sqrt_pd(
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(ex, ex), _mm256_mul_pd(ey, ey)), _mm256_mul_pd(ez, ez)));
        const __m256d greater = _mm256_cmp_pd(dist, best, _CMP_GT_OQ);
        best = _mm256_blendv_pd(best, dist, greater);
        best_at = _mm256_castpd_si256(
            _mm256_blendv_pd(_mm256_castsi256_pd(best_at), _mm256_castsi256_pd(at), greater));
        at = _mm256_add_epi64(at, four);
    }
    alignas(32) double lane_best[4];
    alignas(32) std::int64_t lane_at[4];
    _mm256_store_pd(lane_best, best);
    _mm256_store_si256(reinterpret_cast<__m256i*>(lane_at), best_at);
    double top = 0.0;
    std::int64_t found = -1;
    for (int lane = 0; lane < 4; ++lane) {
        if (lane_at[lane] < 0)
            continue;
        if (found < 0 || lane_best[lane] > top || (lane_best[lane] == top && lane_at[lane] < found)) {
            top = lane_best[lane];
            found = lane_at[lane];
        }
    }
    // The points after the last full block come after every block's point in list order.
    double tail_best = top;
    const std::int64_t tail = farthest_scalar(points, list, k, count, o, u, tail_best);
    if (tail >= 0) {
        top = tail_best;
        found = tail;
    }
    best_out = top;
    return found;
}

// The first of the count vectors whose dot product with r (summed x, y, z as operator|
// does) is not above zero; count when there is none. Four at a time: three loads of the
// interleaved coordinates, turned into one vector per coordinate.
size_t first_not_facing_scalar(const Vec3d& r, const Vec3d* views, size_t first, size_t count)
{
    for (size_t k = first; k < count; ++k)
        if (!((r | views[k]) > 0.0)) return k;
    return count;
}

__attribute__((target("avx2"))) size_t first_not_facing_avx2(const Vec3d& r, const Vec3d* views, size_t count)
{
    const __m256d r0 = _mm256_set1_pd(r[0]), r1 = _mm256_set1_pd(r[1]), r2 = _mm256_set1_pd(r[2]);
    const __m256d zero = _mm256_setzero_pd();
    size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        __m256d x, y, z;
        load_four_points(views[k].data(), x, y, z);
        const __m256d dot = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(r0, x), _mm256_mul_pd(r1, y)), _mm256_mul_pd(r2, z));
        const unsigned facing = unsigned(_mm256_movemask_pd(_mm256_cmp_pd(dot, zero, _CMP_GT_OQ)));
        if (facing != 0xFu) return k + size_t(__builtin_ctz(~facing & 0xFu));
    }
    return first_not_facing_scalar(r, views, k, count);
}

}  // namespace

bool PlaneFinder::fit_plane_facing_all(const Vec3d& reference, CellPlane& plane, const PointsFit* all) const
{
    if (view_vectors.empty()) return false;
    const size_t count = points.size();
    const Vec3d* views = view_vectors.data();
    // Mostly every point faces; the first that does not tells otherwise.
    const size_t first_behind = cpu_has_avx2() ? first_not_facing_avx2(reference, views, count)
                                                    : first_not_facing_scalar(reference, views, 0, count);
    const bool every = first_behind == count;
    std::vector<Vec3d>& local = m_facing;
    if (!every) {
        local.assign(points.begin(), points.begin() + std::ptrdiff_t(first_behind));
        for (size_t k = first_behind + 1; k < count; ++k)
            if ((reference | views[k]) > 0.0) local.push_back(points[k]);
    }
    const size_t facing = every ? count : local.size();
    if (facing <= 2) return false;
    facing_plane(every && all && all->valid ? nullptr : every ? &points : &local, all, reference, plane);
    return true;
}

namespace {

// first_not_facing over the view vectors of the float points.
// The view vectors rounded to float settle whether a view faces r where their dot product
// with r (in double) exceeds this share of the sum of the products' magnitudes (plus a margin
// for float subnormals): the rounding moves each component by at most 2^-24 of it, far less,
// and so the dot product of the view in double (rounded itself within 3 * 2^-53 of that sum)
// is above zero as well. Elsewhere the view in double decides.
constexpr double kRoundedShare = 0x1p-22;
constexpr double kRoundedMargin = 0x1p-100;

// Whether the view vector of point k faces r: (r | view) > 0 with the view in double.
inline bool faces(const Vec3d& r, const FloatPoints& source, size_t k)
{
    if (source.view_x) {
        const double cx = source.view_x[k], cy = source.view_y[k], cz = source.view_z[k];
        const double dot = (r[0] * cx + r[1] * cy) + r[2] * cz;
        const double size =
            (std::fabs(r[0]) * std::fabs(cx) + std::fabs(r[1]) * std::fabs(cy)) + std::fabs(r[2]) * std::fabs(cz);
        if (dot > size * kRoundedShare + kRoundedMargin) return true;
    }
    return (r | source.view(k)) > 0.0;
}

size_t first_not_facing_scalar(const Vec3d& r, const FloatPoints& source, size_t first)
{
    for (size_t k = first; k < source.count; ++k)
        if (!faces(r, source, k)) return k;
    return source.count;
}

// The same test in single precision on eight rounded views at once settles them where the
// float dot product exceeds this share of the float sum of the products' magnitudes (plus a
// margin for float subnormals): r rounded to float and the float products and sums move the
// dot product by at most about 5 * 2^-24 of that sum, the double form's own rounding far less.
constexpr float kFloatRoundedShare = 0x1p-20f;
constexpr float kFloatRoundedMargin = 0x1p-100f;

// The facing test of four points at a time from k on, in double: the rounded views first,
// then the views from the origins. Keeps the origin of the last block whose points had one
// pose.
struct FacingBlocks
{
    const FloatPoints& source;
    __m256d r0, r1, r2, a0, a1, a2;
    std::int64_t pose = -1;
    __m256d ox, oy, oz;

    __attribute__((target("avx2"))) FacingBlocks(const Vec3d& r, const FloatPoints& points) : source(points)
    {
        const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
        r0 = _mm256_set1_pd(r[0]), r1 = _mm256_set1_pd(r[1]), r2 = _mm256_set1_pd(r[2]);
        a0 = _mm256_and_pd(r0, magnitude), a1 = _mm256_and_pd(r1, magnitude), a2 = _mm256_and_pd(r2, magnitude);
        ox = oy = oz = _mm256_setzero_pd();
        if (!source.poses) {
            const Vec3d& o = source.origin(0);
            ox = _mm256_set1_pd(o[0]), oy = _mm256_set1_pd(o[1]), oz = _mm256_set1_pd(o[2]);
            pose = 0;
        }
    }

    // The lanes of the four points from k that do not face, as a mask.
    __attribute__((target("avx2"), always_inline)) inline unsigned behind(size_t k)
    {
        if (source.view_x) {
            // Blocks whose rounded views all face for sure need no origins.
            const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
            const __m256d cx = _mm256_cvtps_pd(_mm_loadu_ps(source.view_x + k));
            const __m256d cy = _mm256_cvtps_pd(_mm_loadu_ps(source.view_y + k));
            const __m256d cz = _mm256_cvtps_pd(_mm_loadu_ps(source.view_z + k));
            const __m256d dot =
                _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(r0, cx), _mm256_mul_pd(r1, cy)), _mm256_mul_pd(r2, cz));
            const __m256d size = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(a0, _mm256_and_pd(cx, magnitude)),
                                                             _mm256_mul_pd(a1, _mm256_and_pd(cy, magnitude))),
                                               _mm256_mul_pd(a2, _mm256_and_pd(cz, magnitude)));
            const __m256d bound =
                _mm256_add_pd(_mm256_mul_pd(size, _mm256_set1_pd(kRoundedShare)), _mm256_set1_pd(kRoundedMargin));
            if (_mm256_movemask_pd(_mm256_cmp_pd(dot, bound, _CMP_GT_OQ)) == 0xF) return 0u;
        }
        __m256d bx = ox, by = oy, bz = oz;
        if (source.poses) {
            const std::uint32_t* entries = source.entries + k;
            const std::uint32_t p0 = source.poses[entries[0]], p1 = source.poses[entries[1]];
            const std::uint32_t p2 = source.poses[entries[2]], p3 = source.poses[entries[3]];
            if (!(std::int64_t(p0) == pose && p1 == p0 && p2 == p0 && p3 == p0)) {
                const Vec3d& a = source.origin(k);
                const Vec3d& b = source.origin(k + 1);
                const Vec3d& c = source.origin(k + 2);
                const Vec3d& d = source.origin(k + 3);
                bx = _mm256_setr_pd(a[0], b[0], c[0], d[0]);
                by = _mm256_setr_pd(a[1], b[1], c[1], d[1]);
                bz = _mm256_setr_pd(a[2], b[2], c[2], d[2]);
                if (p1 == p0 && p2 == p0 && p3 == p0) {
                    pose = p0;
                    ox = bx, oy = by, oz = bz;
                }
            }
        }
        const __m256d x = _mm256_sub_pd(bx, _mm256_cvtps_pd(_mm_loadu_ps(source.x + k)));
        const __m256d y = _mm256_sub_pd(by, _mm256_cvtps_pd(_mm_loadu_ps(source.y + k)));
        const __m256d z = _mm256_sub_pd(bz, _mm256_cvtps_pd(_mm_loadu_ps(source.z + k)));
        const __m256d dot = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(r0, x), _mm256_mul_pd(r1, y)), _mm256_mul_pd(r2, z));
        return ~unsigned(_mm256_movemask_pd(_mm256_cmp_pd(dot, _mm256_setzero_pd(), _CMP_GT_OQ))) & 0xFu;
    }
};

__attribute__((target("avx2"))) size_t first_not_facing_avx2(const Vec3d& r, const FloatPoints& source)
{
    const size_t count = source.count;
    FacingBlocks blocks(r, source);
    size_t k = 0;
    // The bound holds for components of r that round to float within 2^-24 of themselves and
    // whose products with a view's float rounding error stay below the margin.
    const auto in_range = [](double c) { return c == 0.0 || (std::fabs(c) >= 0x1p-60 && std::fabs(c) <= 0x1p40); };
    if (source.view_x && in_range(r[0]) && in_range(r[1]) && in_range(r[2])) {
        const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
        const __m256 f0 = _mm256_set1_ps(float(r[0])), f1 = _mm256_set1_ps(float(r[1])), f2 = _mm256_set1_ps(float(r[2]));
        const __m256 g0 = _mm256_and_ps(f0, magnitude), g1 = _mm256_and_ps(f1, magnitude),
                     g2 = _mm256_and_ps(f2, magnitude);
        const __m256 share = _mm256_set1_ps(kFloatRoundedShare), margin = _mm256_set1_ps(kFloatRoundedMargin);
        for (; k + 8 <= count; k += 8) {
            const __m256 cx = _mm256_loadu_ps(source.view_x + k);
            const __m256 cy = _mm256_loadu_ps(source.view_y + k);
            const __m256 cz = _mm256_loadu_ps(source.view_z + k);
            const __m256 dot =
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(f0, cx), _mm256_mul_ps(f1, cy)), _mm256_mul_ps(f2, cz));
            const __m256 size = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(g0, _mm256_and_ps(cx, magnitude)),
                                                            _mm256_mul_ps(g1, _mm256_and_ps(cy, magnitude))),
                                              _mm256_mul_ps(g2, _mm256_and_ps(cz, magnitude)));
            const __m256 bound = _mm256_add_ps(_mm256_mul_ps(size, share), margin);
            if (_mm256_movemask_ps(_mm256_cmp_ps(dot, bound, _CMP_GT_OQ)) == 0xFF) continue;
            // Unsettled: the two halves in double.
            for (const size_t at : {k, k + 4})
                if (const unsigned behind = blocks.behind(at)) return at + size_t(__builtin_ctz(behind));
        }
    }
    for (; k + 4 <= count; k += 4)
        if (const unsigned behind = blocks.behind(k)) return k + size_t(__builtin_ctz(behind));
    return first_not_facing_scalar(r, source, k);
}

}  // namespace

bool PlaneFinder::fit_plane_facing_all(const FloatPoints& source, const Vec3d& reference, CellPlane& plane,
                                       const PointsFit* all) const
{
    if (!source.origins || source.count == 0) return false;
    const size_t count = source.count;
    const size_t first_behind =
        cpu_has_avx2() ? first_not_facing_avx2(reference, source) : first_not_facing_scalar(reference, source, 0);
    const bool every = first_behind == count;
    const bool whole_fit = every && all && all->valid;
    std::vector<Vec3d>& local = m_facing;
    if (!whole_fit) {
        local.clear();
        for (size_t k = 0; k < first_behind; ++k) local.push_back(source.point(k));
        for (size_t k = first_behind + 1; k < count; ++k)
            if (faces(reference, source, k)) local.push_back(source.point(k));
    }
    const size_t facing = every ? count : local.size();
    if (facing <= 2) return false;
    facing_plane(whole_fit ? nullptr : &local, all, reference, plane);
    return true;
}

bool PlaneFinder::fit_plane_to_positions(const std::vector<std::uint64_t>& list, CellPlane& plane) const
{
    if (list.size() <= 2) return false;
    CovarianceAccumulator acc;
    for (const std::uint64_t e : list) acc.add_point(points[e]);
    covariance_plane(acc, plane.centroid, plane.normal);
    return true;
}

bool PlaneFinder::farthest_points_from_intersection(const CellPlanes& planes) const
{
    if (planes.size() < 2) return false;
    Vec3d origin, direction;
    if (!plane_plane_intersection(planes[0]->centroid, planes[0]->normal, planes[1]->centroid, planes[1]->normal, origin,
                                  direction))
        return false;
    const double length = direction.norm();
    const Vec3d unit = direction / length;
    const bool vectorised = cpu_has_avx2();
    for (int k = 0; k < 2; ++k) {
        CellPlane& plane = *planes[k];
        if (length < 1e-8) {
            // distPointInfiniteLine's measure for a direction too short to normalise.
            double best = 0.0;
            for (const std::uint64_t p : plane.members) {
                const double d = distPointInfiniteLine(points[p], origin, direction);
                if (d > best) {
                    best = d;
                    plane.farthest_point = points[p];
                }
            }
            continue;
        }
        double best = 0.0;
        const std::int64_t at =
            vectorised ? farthest_avx2(points.data(), plane.members.data(), plane.members.size(), origin, unit, best)
                       : farthest_scalar(points.data(), plane.members.data(), 0, plane.members.size(), origin, unit,
                                         best);
        if (at >= 0)
            plane.farthest_point = points[plane.members[size_t(at)]];
    }
    return true;
}

}  // namespace Xol
