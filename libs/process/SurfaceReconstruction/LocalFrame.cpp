#include "LocalFrame.h"

#include "BivariatePolynomial.h"
#include "GaussianWeights.h"
#include "Geometry/NormalGeometry.h"
#include "Utils/CpuFeatures.h"

#include <Eigen/Dense>

#include <cmath>

#include <immintrin.h>

namespace Xol {

void LocalFrame::set(double h, const Vec3d& o, const Vec3d& normal)
{
    bandwidth = h;
    origin = o;
    Vec3d a = any_orthogonal(normal);
    Vec3d b = normal % a;
    Vec3d c = normal;
    u = a.normalize_cond();
    v = b.normalize_cond();
    n = c.normalize_cond();
}

Vec3d LocalFrame::to_local(const Vec3d& p) const
{
    const Vec3d d = p - origin;
    return Vec3d(d.dot(u), d.dot(v), d.dot(n));
}

namespace {

// The coefficients from the full normal equations a c = b by Eigen's QR; false when a is
// rank-deficient or the solution leaves a residual above 1e-10 of |b|.
bool solve_normal_equations(const Eigen::MatrixXd& a, const Eigen::VectorXd& b, BivariatePolynomial& poly)
{
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(a);
    if (qr.rank() < a.rows())
        return false;
    const Eigen::VectorXd c = qr.solve(b);
    for (Eigen::Index k = 0; k < a.rows(); ++k)
        poly.set_coefficient(static_cast<std::uint64_t>(k), c[k]);
    const double residual = (a * c - b).norm() / b.norm();
    // A quotient that is not a number (0/0) counts as small enough.
    return !(residual > 1e-10);
}

bool fit_local_polynomial_generic(const LocalFrame& frame, const std::vector<Vec3d>& positions, BivariatePolynomial& poly)
{
    const auto m = static_cast<Eigen::Index>(poly.coefficient_count);
    const auto degree = static_cast<size_t>(poly.degree);
    if (positions.size() < static_cast<size_t>(m))
        return false;
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(m, m);
    Eigen::VectorXd b = Eigen::VectorXd::Zero(m);
    std::vector<double> xs(degree + 1), ys(degree + 1);
    Eigen::VectorXd monomials(m);
    const double h2 = frame.bandwidth * frame.bandwidth;
    for (const Vec3d& p : positions) {
        const double w = std::exp(static_cast<float>(-(p - frame.origin).sqrnorm() / h2));
        const Vec3d l = frame.to_local(p);
        xs[0] = ys[0] = 1.0;
        for (size_t k = 1; k <= degree; ++k) {
            xs[k] = xs[k - 1] * l[0];
            ys[k] = ys[k - 1] * l[1];
        }
        for (size_t i = 0; i <= degree; ++i)
            for (size_t j = 0; i + j <= degree; ++j)
                monomials[static_cast<Eigen::Index>(poly.coefficient_index(i, j))] = xs[i] * ys[j] * w;
        for (Eigen::Index r = 0; r < m; ++r)
            b[r] += l[2] * w * monomials[r];
        // The upper triangle column by column (contiguous in memory); every entry adds the
        // same product in the same point order as row by row.
        const double* row = monomials.data();
        for (Eigen::Index c = 0; c < m; ++c) {
            const double mc = monomials[c];
            const __m128d vc = _mm_set1_pd(mc);
            double* column = a.data() + c * m;
            Eigen::Index r = 0;
            for (; r + 1 <= c; r += 2)
                _mm_storeu_pd(column + r, _mm_add_pd(_mm_loadu_pd(column + r), _mm_mul_pd(_mm_loadu_pd(row + r), vc)));
            for (; r <= c; ++r)
                column[r] += row[r] * mc;
        }
    }
    a.triangularView<Eigen::StrictlyLower>() = a.transpose().triangularView<Eigen::StrictlyLower>();
    return solve_normal_equations(a, b, poly);
}

// Room for the fast form: up to 12 coefficients (degree 3), columns of 12 rows.
constexpr size_t kFastRows = 12;

// The normal equations' upper triangle (column by column, kFastRows rows per column, the rows
// below the diagonal left over) and right-hand side of the points, in point order: for every
// entry the same products added in the same order as fit_local_polynomial_generic. `m` is the
// number of coefficients, `monomial` the monomials' indices in (i, j) order with their
// exponents, weights the points' Gaussian weights.
struct Term
{
    int i, j, index;
};

// The coordinates of q in the frame (origin o, axes u, v, n), each sum in x, y, z order.
inline void frame_coordinates(const Vec3d& q, const Vec3d& o, const Vec3d& u, const Vec3d& v, const Vec3d& n,
                              double& x, double& y, double& z)
{
    const double dx = q[0] - o[0], dy = q[1] - o[1], dz = q[2] - o[2];
    x = (dx * u[0] + dy * u[1]) + dz * u[2];
    y = (dx * v[0] + dy * v[1]) + dz * v[2];
    z = (dx * n[0] + dy * n[1]) + dz * n[2];
}

__attribute__((target("avx2"))) void accumulate_normal_equations(const LocalFrame& frame,
                                                                 const std::vector<Vec3d>& positions,
                                                                 const float* weights, size_t m, size_t degree,
                                                                 const Term* terms, size_t term_count, double* a,
                                                                 double* b)
{
    alignas(32) double monomials[kFastRows] = {};
    double xs[kFastRows], ys[kFastRows];
    const Vec3d o = frame.origin, u = frame.u, v = frame.v, n = frame.n;
    const size_t blocks = (m + 3) / 4;
    __m256d rhs[kFastRows / 4];
    for (size_t k = 0; k < blocks; ++k)
        rhs[k] = _mm256_loadu_pd(b + 4 * k);
    for (size_t p = 0; p < positions.size(); ++p) {
        const Vec3d& q = positions[p];
        const double w = weights[p];
        double x, y, z;
        frame_coordinates(q, o, u, v, n, x, y, z);
        xs[0] = ys[0] = 1.0;
        for (size_t k = 1; k <= degree; ++k) {
            xs[k] = xs[k - 1] * x;
            ys[k] = ys[k - 1] * y;
        }
        for (size_t t = 0; t < term_count; ++t)
            monomials[terms[t].index] = xs[terms[t].i] * ys[terms[t].j] * w;
        const __m256d zw = _mm256_set1_pd(z * w);
        for (size_t k = 0; k < blocks; ++k)
            rhs[k] = _mm256_add_pd(rhs[k], _mm256_mul_pd(zw, _mm256_load_pd(monomials + 4 * k)));
        // Column c, rows 0 .. c in blocks of four (the rows below the diagonal in the last
        // block are not used).
        for (size_t c = 0; c < m; ++c) {
            const __m256d mc = _mm256_set1_pd(monomials[c]);
            double* column = a + c * kFastRows;
            for (size_t r = 0; r <= c; r += 4)
                _mm256_storeu_pd(column + r, _mm256_add_pd(_mm256_loadu_pd(column + r),
                                                           _mm256_mul_pd(_mm256_load_pd(monomials + r), mc)));
        }
    }
    for (size_t k = 0; k < blocks; ++k)
        _mm256_storeu_pd(b + 4 * k, rhs[k]);
}

// The same for degree 3 with the coefficients in the order 1, y, y^2, y^3, x, xy, xy^2, x^2,
// x^2 y, x^3 (x^i y^j w as (x^i y^j) w, x^i and y^j by repeated multiplication from 1, of
// which the factors 1 change nothing). The frame coordinates and monomials of four points at
// a time are formed lane by lane with the same operations, then each point's products are
// added in point order; the sums stay in registers or on the stack, away from the points.
__attribute__((target("avx2"))) void accumulate_cubic_normal_equations(const LocalFrame& frame,
                                                                       const std::vector<Vec3d>& positions,
                                                                       const float* weights, double* a, double* b)
{
    const Vec3d o = frame.origin, u = frame.u, v = frame.v, n = frame.n;
    // Column c, rows 0 .. c in blocks of four (the rows below the diagonal in the last block
    // are not used): columns 0-3 one block, 4-7 two, 8-9 three.
#define XOL_CUBIC_COLUMNS(apply)                                                                                       \
    apply(c0, 0) apply(c1, 12) apply(c2, 24) apply(c3, 36) apply(c4a, 48) apply(c4b, 52) apply(c5a, 60)               \
    apply(c5b, 64) apply(c6a, 72) apply(c6b, 76) apply(c7a, 84) apply(c7b, 88) apply(c8a, 96) apply(c8b, 100)          \
    apply(c8c, 104) apply(c9a, 108) apply(c9b, 112) apply(c9c, 116)
#define XOL_CUBIC_LOAD(name, at) __m256d name = _mm256_loadu_pd(a + (at));
#define XOL_CUBIC_STORE(name, at) _mm256_storeu_pd(a + (at), name);
    XOL_CUBIC_COLUMNS(XOL_CUBIC_LOAD)
    __m256d rhs0 = _mm256_loadu_pd(b), rhs1 = _mm256_loadu_pd(b + 4), rhs2 = _mm256_loadu_pd(b + 8);
    // One point: its monomials m[0 .. 9] as v0 = m[0 .. 3], v1 = m[4 .. 7], v2 = (m[8], m[9], 0, 0),
    // m[c] at m + c * stride and z w at m + 10 * stride.
    const auto add = [&](__m256d v0, __m256d v1, __m256d v2, const double* m, size_t stride)
                         __attribute__((target("avx2"), always_inline)) {
        const __m256d vzw = _mm256_broadcast_sd(m + 10 * stride);
        rhs0 = _mm256_add_pd(rhs0, _mm256_mul_pd(vzw, v0));
        rhs1 = _mm256_add_pd(rhs1, _mm256_mul_pd(vzw, v1));
        rhs2 = _mm256_add_pd(rhs2, _mm256_mul_pd(vzw, v2));
        __m256d mc = _mm256_broadcast_sd(m + 0 * stride);
        c0 = _mm256_add_pd(c0, _mm256_mul_pd(v0, mc));
        mc = _mm256_broadcast_sd(m + 1 * stride);
        c1 = _mm256_add_pd(c1, _mm256_mul_pd(v0, mc));
        mc = _mm256_broadcast_sd(m + 2 * stride);
        c2 = _mm256_add_pd(c2, _mm256_mul_pd(v0, mc));
        mc = _mm256_broadcast_sd(m + 3 * stride);
        c3 = _mm256_add_pd(c3, _mm256_mul_pd(v0, mc));
        mc = _mm256_broadcast_sd(m + 4 * stride);
        c4a = _mm256_add_pd(c4a, _mm256_mul_pd(v0, mc));
        c4b = _mm256_add_pd(c4b, _mm256_mul_pd(v1, mc));
        mc = _mm256_broadcast_sd(m + 5 * stride);
        c5a = _mm256_add_pd(c5a, _mm256_mul_pd(v0, mc));
        c5b = _mm256_add_pd(c5b, _mm256_mul_pd(v1, mc));
        mc = _mm256_broadcast_sd(m + 6 * stride);
        c6a = _mm256_add_pd(c6a, _mm256_mul_pd(v0, mc));
        c6b = _mm256_add_pd(c6b, _mm256_mul_pd(v1, mc));
        mc = _mm256_broadcast_sd(m + 7 * stride);
        c7a = _mm256_add_pd(c7a, _mm256_mul_pd(v0, mc));
        c7b = _mm256_add_pd(c7b, _mm256_mul_pd(v1, mc));
        mc = _mm256_broadcast_sd(m + 8 * stride);
        c8a = _mm256_add_pd(c8a, _mm256_mul_pd(v0, mc));
        c8b = _mm256_add_pd(c8b, _mm256_mul_pd(v1, mc));
        c8c = _mm256_add_pd(c8c, _mm256_mul_pd(v2, mc));
        mc = _mm256_broadcast_sd(m + 9 * stride);
        c9a = _mm256_add_pd(c9a, _mm256_mul_pd(v0, mc));
        c9b = _mm256_add_pd(c9b, _mm256_mul_pd(v1, mc));
        c9c = _mm256_add_pd(c9c, _mm256_mul_pd(v2, mc));
    };
    const size_t count = positions.size();
    const double* flat = positions.empty() ? nullptr : positions[0].data();
    const __m256d ox = _mm256_set1_pd(o[0]), oy = _mm256_set1_pd(o[1]), oz = _mm256_set1_pd(o[2]);
    const __m256d u0 = _mm256_set1_pd(u[0]), u1 = _mm256_set1_pd(u[1]), u2 = _mm256_set1_pd(u[2]);
    const __m256d w0 = _mm256_set1_pd(v[0]), w1 = _mm256_set1_pd(v[1]), w2 = _mm256_set1_pd(v[2]);
    const __m256d n0 = _mm256_set1_pd(n[0]), n1 = _mm256_set1_pd(n[1]), n2 = _mm256_set1_pd(n[2]);
    size_t p = 0;
    for (; p + 4 <= count; p += 4) {
        // Points p .. p + 3 as x, y, z lanes.
        const double* at = flat + 3 * p;
        const __m256d l0 = _mm256_loadu_pd(at), l1 = _mm256_loadu_pd(at + 4), l2 = _mm256_loadu_pd(at + 8);
        const __m256d xy = _mm256_blend_pd(l0, l1, 0b1100);
        const __m256d zx = _mm256_permute2f128_pd(l0, l2, 0x21);
        const __m256d yz = _mm256_blend_pd(l1, l2, 0b1100);
        const __m256d dx = _mm256_sub_pd(_mm256_shuffle_pd(xy, zx, 0b1010), ox);
        const __m256d dy = _mm256_sub_pd(_mm256_shuffle_pd(xy, yz, 0b0101), oy);
        const __m256d dz = _mm256_sub_pd(_mm256_shuffle_pd(zx, yz, 0b1010), oz);
        const __m256d x = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, u0), _mm256_mul_pd(dy, u1)), _mm256_mul_pd(dz, u2));
        const __m256d y = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, w0), _mm256_mul_pd(dy, w1)), _mm256_mul_pd(dz, w2));
        const __m256d z = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, n0), _mm256_mul_pd(dy, n1)), _mm256_mul_pd(dz, n2));
        const __m256d w = _mm256_cvtps_pd(_mm_loadu_ps(weights + p));
        const __m256d x2 = _mm256_mul_pd(x, x), x3 = _mm256_mul_pd(x2, x);
        const __m256d y2 = _mm256_mul_pd(y, y), y3 = _mm256_mul_pd(y2, y);
        // The monomials lane by lane, m[c] of point p + l at lanes[c][l], z w at lanes[10][l].
        const __m256d m0 = w, m1 = _mm256_mul_pd(y, w), m2 = _mm256_mul_pd(y2, w), m3 = _mm256_mul_pd(y3, w);
        const __m256d m4 = _mm256_mul_pd(x, w), m5 = _mm256_mul_pd(_mm256_mul_pd(x, y), w);
        const __m256d m6 = _mm256_mul_pd(_mm256_mul_pd(x, y2), w), m7 = _mm256_mul_pd(x2, w);
        const __m256d m8 = _mm256_mul_pd(_mm256_mul_pd(x2, y), w), m9 = _mm256_mul_pd(x3, w);
        alignas(32) double lanes[11][4];
        _mm256_store_pd(lanes[0], m0);
        _mm256_store_pd(lanes[1], m1);
        _mm256_store_pd(lanes[2], m2);
        _mm256_store_pd(lanes[3], m3);
        _mm256_store_pd(lanes[4], m4);
        _mm256_store_pd(lanes[5], m5);
        _mm256_store_pd(lanes[6], m6);
        _mm256_store_pd(lanes[7], m7);
        _mm256_store_pd(lanes[8], m8);
        _mm256_store_pd(lanes[9], m9);
        _mm256_store_pd(lanes[10], _mm256_mul_pd(z, w));
        // Each point's m[0 .. 3] and m[4 .. 7]: two 4 x 4 transposes; m[8], m[9] in pairs.
        const __m256d a01 = _mm256_unpacklo_pd(m0, m1), b01 = _mm256_unpackhi_pd(m0, m1);
        const __m256d a23 = _mm256_unpacklo_pd(m2, m3), b23 = _mm256_unpackhi_pd(m2, m3);
        const __m256d a45 = _mm256_unpacklo_pd(m4, m5), b45 = _mm256_unpackhi_pd(m4, m5);
        const __m256d a67 = _mm256_unpacklo_pd(m6, m7), b67 = _mm256_unpackhi_pd(m6, m7);
        const __m256d a89 = _mm256_unpacklo_pd(m8, m9), b89 = _mm256_unpackhi_pd(m8, m9);
        const __m256d zero = _mm256_setzero_pd();
        add(_mm256_permute2f128_pd(a01, a23, 0x20), _mm256_permute2f128_pd(a45, a67, 0x20),
            _mm256_permute2f128_pd(a89, zero, 0x20), &lanes[0][0], 4);
        add(_mm256_permute2f128_pd(b01, b23, 0x20), _mm256_permute2f128_pd(b45, b67, 0x20),
            _mm256_permute2f128_pd(b89, zero, 0x20), &lanes[0][1], 4);
        add(_mm256_permute2f128_pd(a01, a23, 0x31), _mm256_permute2f128_pd(a45, a67, 0x31),
            _mm256_permute2f128_pd(a89, zero, 0x31), &lanes[0][2], 4);
        add(_mm256_permute2f128_pd(b01, b23, 0x31), _mm256_permute2f128_pd(b45, b67, 0x31),
            _mm256_permute2f128_pd(b89, zero, 0x31), &lanes[0][3], 4);
    }
    for (; p < count; ++p) {
        const Vec3d& q = positions[p];
        const double w = weights[p];
        double x, y, z;
        frame_coordinates(q, o, u, v, n, x, y, z);
        const double x2 = x * x, x3 = x2 * x;
        const double y2 = y * y, y3 = y2 * y;
        const double m[11] = {w,      y * w,       y2 * w, y3 * w,       x * w, (x * y) * w,
                              (x * y2) * w, x2 * w, (x2 * y) * w, x3 * w, z * w};
        add(_mm256_setr_pd(m[0], m[1], m[2], m[3]), _mm256_setr_pd(m[4], m[5], m[6], m[7]),
            _mm256_setr_pd(m[8], m[9], 0.0, 0.0), m, 1);
    }
    XOL_CUBIC_COLUMNS(XOL_CUBIC_STORE)
#undef XOL_CUBIC_STORE
#undef XOL_CUBIC_LOAD
#undef XOL_CUBIC_COLUMNS
    _mm256_storeu_pd(b, rhs0);
    _mm256_storeu_pd(b + 4, rhs1);
    _mm256_storeu_pd(b + 8, rhs2);
}

}  // namespace

bool fit_local_polynomial(const LocalFrame& frame, const std::vector<Vec3d>& positions, BivariatePolynomial& poly)
{
    const size_t m = static_cast<size_t>(poly.coefficient_count);
    const size_t degree = static_cast<size_t>(poly.degree);
    if (m > kFastRows || !cpu_has_avx2())
        return fit_local_polynomial_generic(frame, positions, poly);
    if (positions.size() < m)
        return false;
    // The weights of all points first, four exponentials at a time.
    thread_local std::vector<double> squared;
    thread_local std::vector<float> weights;
    const size_t count = positions.size();
    squared.resize(count);
    weights.resize(count);
    const Vec3d o = frame.origin;
    for (size_t p = 0; p < count; ++p) {
        const double dx = positions[p][0] - o[0], dy = positions[p][1] - o[1], dz = positions[p][2] - o[2];
        squared[p] = (dx * dx + dy * dy) + dz * dz;
    }
    gaussian_weights(squared.data(), count, frame.bandwidth * frame.bandwidth, weights.data());
    Term terms[kFastRows];
    size_t term_count = 0;
    for (size_t i = 0; i <= degree; ++i)
        for (size_t j = 0; i + j <= degree; ++j)
            terms[term_count++] = Term{int(i), int(j), int(poly.coefficient_index(i, j))};
    alignas(32) double a[kFastRows * kFastRows] = {};
    alignas(32) double rhs[kFastRows] = {};
    static constexpr int kCubic[10][3] = {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {1, 0, 4},
                                          {1, 1, 5}, {1, 2, 6}, {2, 0, 7}, {2, 1, 8}, {3, 0, 9}};
    bool cubic = degree == 3 && term_count == 10;
    for (size_t t = 0; t < term_count && cubic; ++t)
        cubic = terms[t].i == kCubic[t][0] && terms[t].j == kCubic[t][1] && terms[t].index == kCubic[t][2];
    if (cubic)
        accumulate_cubic_normal_equations(frame, positions, weights.data(), a, rhs);
    else
        accumulate_normal_equations(frame, positions, weights.data(), m, degree, terms, term_count, a, rhs);
    const auto size = static_cast<Eigen::Index>(m);
    Eigen::MatrixXd matrix(size, size);
    Eigen::VectorXd b(size);
    for (Eigen::Index c = 0; c < size; ++c) {
        b[c] = rhs[c];
        for (Eigen::Index r = 0; r <= c; ++r) {
            const double value = a[size_t(c) * kFastRows + size_t(r)];
            matrix(r, c) = value;
            matrix(c, r) = value;
        }
    }
    return solve_normal_equations(matrix, b, poly);
}

}  // namespace Xol
