#include "LocalFrame.h"

#include "BivariatePolynomial.h"
#include "Geometry/NormalGeometry.h"

#include <Eigen/Dense>

#include <cmath>

#include <emmintrin.h>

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

bool fit_local_polynomial(const LocalFrame& frame, const std::vector<Vec3d>& positions, BivariatePolynomial& poly)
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
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(a);
    if (qr.rank() < m)
        return false;
    const Eigen::VectorXd c = qr.solve(b);
    for (Eigen::Index k = 0; k < m; ++k)
        poly.set_coefficient(static_cast<std::uint64_t>(k), c[k]);
    const double residual = (a * c - b).norm() / b.norm();
    // A quotient that is not a number (0/0) counts as small enough.
    return !(residual > 1e-10);
}

}  // namespace Xol
