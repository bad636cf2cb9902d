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
// x^2 y, x^3: the monomials stay in registers (x^i y^j w as (x^i y^j) w, x^i and y^j by
// repeated multiplication from 1).
__attribute__((target("avx2"))) void accumulate_cubic_normal_equations(const LocalFrame& frame,
                                                                       const std::vector<Vec3d>& positions,
                                                                       const float* weights, double* a, double* b)
{
    const Vec3d o = frame.origin, u = frame.u, v = frame.v, n = frame.n;
    __m256d rhs0 = _mm256_loadu_pd(b), rhs1 = _mm256_loadu_pd(b + 4), rhs2 = _mm256_loadu_pd(b + 8);
    for (size_t p = 0; p < positions.size(); ++p) {
        const Vec3d& q = positions[p];
        const double w = weights[p];
        double x, y, z;
        frame_coordinates(q, o, u, v, n, x, y, z);
        const double x1 = 1.0 * x, x2 = x1 * x, x3 = x2 * x;
        const double y1 = 1.0 * y, y2 = y1 * y, y3 = y2 * y;
        const double m[10] = {(1.0 * 1.0) * w, (1.0 * y1) * w, (1.0 * y2) * w, (1.0 * y3) * w, (x1 * 1.0) * w,
                              (x1 * y1) * w,   (x1 * y2) * w,  (x2 * 1.0) * w, (x2 * y1) * w,  (x3 * 1.0) * w};
        const __m256d v0 = _mm256_setr_pd(m[0], m[1], m[2], m[3]);
        const __m256d v1 = _mm256_setr_pd(m[4], m[5], m[6], m[7]);
        const __m256d v2 = _mm256_setr_pd(m[8], m[9], 0.0, 0.0);
        const __m256d zw = _mm256_set1_pd(z * w);
        rhs0 = _mm256_add_pd(rhs0, _mm256_mul_pd(zw, v0));
        rhs1 = _mm256_add_pd(rhs1, _mm256_mul_pd(zw, v1));
        rhs2 = _mm256_add_pd(rhs2, _mm256_mul_pd(zw, v2));
        // Column c, rows 0 .. c in blocks of four (the rows below the diagonal in the last
        // block are not used).
#pragma GCC unroll 10
        for (int c = 0; c < 10; ++c) {
            double* column = a + size_t(c) * kFastRows;
            const __m256d mc = _mm256_set1_pd(m[c]);
            _mm256_store_pd(column, _mm256_add_pd(_mm256_load_pd(column), _mm256_mul_pd(v0, mc)));
            if (c >= 4)
                _mm256_store_pd(column + 4, _mm256_add_pd(_mm256_load_pd(column + 4), _mm256_mul_pd(v1, mc)));
            if (c >= 8)
                _mm256_store_pd(column + 8, _mm256_add_pd(_mm256_load_pd(column + 8), _mm256_mul_pd(v2, mc)));
        }
    }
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
