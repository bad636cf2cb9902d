/*
 * Derives plane normals and principal axes from 3 x 3 point covariance matrices, and unit vectors
 * orthogonal to a given one. A covariance is first decomposed, by the Eigen library or by the
 * solver written out in decompose_covariance(), into values and vector columns with matching
 * indices. The plane and axis functions read that result and order the values themselves, so they
 * do not depend on a sorted decomposition.
 */
#include "Geometry/NormalGeometry.h"

#include "Utils/LogStream.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>
#include <limits>
#include <iostream>

namespace Xol {

// Spread of the eigenvalues around their mean relative to their size: three equal values give 0, a
// single non-zero one gives 1, and 0, 1, 1 gives 0.707. The factor 1000 cancels in the ratio and
// matters only for the cutoff, which returns 1 for values whose norm is under about 3.2e-5.
double fractional_anisotropy(double l0, double l1, double l2)
{
    const double a = l0 * 1000.0, b = l1 * 1000.0, c = l2 * 1000.0;
    const double s = a * a + b * b + c * c;
    if (s < 0.001)
        return 1.0;
    const double m = (a + b + c) / 3.0;
    const double d = (a - m) * (a - m) + (b - m) * (b - m) + (c - m) * (c - m);
    return std::sqrt(1.5) * std::sqrt(d) / std::sqrt(s);
}

// The solver reads the lower triangle only and returns ascending values with unit vectors as
// columns.
SymmetricEigen3 symmetric_eigen_decomposition(const Eigen::Matrix3d& covariance)
{
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(covariance, Eigen::ComputeEigenvectors);
    SymmetricEigen3 eigen;
    eigen.values = solver.eigenvalues();
    eigen.vectors = solver.eigenvectors();
    return eigen;
}

namespace {

// The scaled tridiagonal form's eigen problem as the self-adjoint solver goes about it: implicit
// QR steps with Wilkinson shifts on the diagonal and the subdiagonal, the rotations gathered
// into q (column-major).
inline void givens(double p, double q, double& c, double& s)
{
    // Finds c and s with s * p + c * q = 0 and c * p - s * q not negative: p = 3, q = 4 gives c =
    // 0.6, s = -0.8 and the length 5. Dividing the smaller by the larger keeps t within [-1, 1],
    // so its square cannot overflow.
    if (q == 0.0) {
        c = p < 0.0 ? -1.0 : 1.0;
        s = 0.0;
    } else if (p == 0.0) {
        c = 0.0;
        s = q < 0.0 ? 1.0 : -1.0;
    } else if (std::fabs(p) > std::fabs(q)) {
        const double t = q / p;
        double u = std::sqrt(1.0 + t * t);
        if (p < 0.0) u = -u;
        c = 1.0 / u;
        s = -t * c;
    } else {
        const double t = p / q;
        double u = std::sqrt(1.0 + t * t);
        if (q < 0.0) u = -u;
        s = -1.0 / u;
        c = -t * s;
    }
}

inline double solver_hypot(double a, double b)
{
    const double x = std::fabs(a), y = std::fabs(b);
    if (std::isinf(x) || std::isinf(y)) return std::numeric_limits<double>::infinity();
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
    // Factoring out the larger value keeps the squares from overflowing: 3 and 4 give 4 * sqrt(1 +
    // 0.75 * 0.75) = 5.
    const double p = std::max(x, y);
    if (p == 0.0) return 0.0;
    const double r = std::min(y, x) / p;
    return p * std::sqrt(1.0 + r * r);
}

inline void tridiagonal_step(double* diag, double* sub, int start, int end, double* q)
{
    // The shift mu is the eigenvalue of the block's last 2 x 2 part nearer to diag[end], which
    // speeds convergence: diagonal 3, -3 with e = 4 gives h = 5 and mu = -3 - 16 / 8 = -5. h takes
    // the sign of td so that their sum cannot cancel.
    const double td = (diag[end - 1] - diag[end]) * 0.5;
    const double e = sub[end - 1];
    double mu = diag[end];
    if (td == 0.0) {
        mu -= std::fabs(e);
    } else if (e != 0.0) {
        const double e2 = e * e;
        const double h = solver_hypot(td, e);
        if (e2 == 0.0)
            mu -= e / ((td + (td > 0.0 ? h : -h)) / e);
        else
            mu -= e2 / (td + (td > 0.0 ? h : -h));
    }
    double x = diag[start] - mu;
    double z = sub[start];
    for (int k = start; k < end && z != 0.0; ++k) {
        double c, s;
        givens(x, z, c, s);
        // Taken before diag and sub are overwritten below; diag[k] likewise has to be set before
        // diag[k + 1] and sub[k], whose old values it reads.
        const double sdk = s * diag[k] + c * sub[k];
        const double dkp1 = s * sub[k] + c * diag[k + 1];
        diag[k] = c * (c * diag[k] - s * sub[k]) - s * (c * sub[k] - s * diag[k + 1]);
        diag[k + 1] = s * sdk + c * dkp1;
        sub[k] = c * sdk - s * dkp1;
        if (k > start) sub[k - 1] = c * sub[k - 1] - s * z;
        x = sub[k];
        if (k < end - 1) {
            // The rotation creates an entry outside the tridiagonal form; z carries it to the next
            // rotation, which moves it on or removes it.
            z = -s * sub[k + 1];
            sub[k + 1] = c * sub[k + 1];
        }
        // q = q G on columns k and k + 1 (nothing to do for the identity).
        if (c == 1.0 && -s == 0.0) continue;
        double* a = q + 3 * k;
        double* b = a + 3;
        for (int i = 0; i < 3; ++i) {
            const double ai = a[i], bi = b[i];
            a[i] = c * ai + -s * bi;
            b[i] = s * ai + c * bi;
        }
    }
}

}  // namespace

SymmetricEigen3 decompose_covariance(const std::array<double, 9>& covariance)
{
    double a00 = covariance[0], a10 = covariance[1], a20 = covariance[2];
    double a11 = covariance[4], a21 = covariance[5], a22 = covariance[8];
    // NaN or infinity would spoil the scaling and the comparisons below, so such input is left to
    // the library.
    if (!(std::isfinite(a00) && std::isfinite(a10) && std::isfinite(a20) && std::isfinite(a11) &&
          std::isfinite(a21) && std::isfinite(a22)))
        return symmetric_eigen_decomposition(Eigen::Map<const Eigen::Matrix3d>(covariance.data()));
    // Into [-1, 1] against over- and underflow.
    double scale = std::max({std::fabs(a00), std::fabs(a10), std::fabs(a20), std::fabs(a11), std::fabs(a21),
                             std::fabs(a22)});
    // Avoids 0 / 0 for a zero matrix, which comes out with zero values and the identity as
    // vectors.
    if (scale == 0.0) scale = 1.0;
    a00 /= scale, a10 /= scale, a20 /= scale, a11 /= scale, a21 /= scale, a22 /= scale;
    // The tridiagonal form by one Householder reflection, q its orthogonal factor.
    double diag[3], sub[2];
    double q[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    diag[0] = a00;
    const double v1norm2 = a20 * a20;
    if (v1norm2 <= std::numeric_limits<double>::min()) {
        diag[1] = a11;
        diag[2] = a22;
        sub[0] = a10;
        sub[1] = a21;
    } else {
        // The reflection turns (a10, a20) into (beta, 0): 0.3 and 0.4 give beta = 0.5, m01 = 0.6
        // and m02 = 0.8. The sum of diag[1] and diag[2] stays a11 + a22.
        const double beta = std::sqrt(a10 * a10 + v1norm2);
        const double inverse = 1.0 / beta;
        const double m01 = a10 * inverse;
        const double m02 = a20 * inverse;
        const double h = 2.0 * m01 * a21 + m02 * (a22 - a11);
        diag[1] = a11 + m02 * h;
        diag[2] = a22 - m02 * h;
        sub[0] = beta;
        sub[1] = a21 - m01 * h;
        q[4] = m01, q[5] = m02, q[7] = m02, q[8] = -m01;
    }
    int end = 2, start = 0, iterations = 0;
    const double tiny = std::numeric_limits<double>::min();
    const double precision_inverse = 1.0 / std::numeric_limits<double>::epsilon();
    while (end > 0) {
        for (int i = start; i < end; ++i) {
            if (std::fabs(sub[i]) < tiny) {
                sub[i] = 0.0;
            } else {
                const double scaled = precision_inverse * sub[i];
                // An off-diagonal entry counts as zero once it is at most epsilon times the root
                // of its neighbours' summed magnitudes; scaling it up first keeps the square from
                // underflowing.
                if (scaled * scaled <= (std::fabs(diag[i]) + std::fabs(diag[i + 1]))) sub[i] = 0.0;
            }
        }
        while (end > 0 && sub[end - 1] == 0.0) --end;
        if (end <= 0) break;
        // After 90 steps the loop gives up; the sort is then skipped and the values are returned
        // in no particular order.
        if (++iterations > 30 * 3) break;
        // Walks back to the nearest zero entry, so a step works on an unbroken block: sub = {0,
        // 0.3} gives rows 1 and 2.
        start = end - 1;
        while (start > 0 && sub[start - 1] != 0.0) --start;
        tridiagonal_step(diag, sub, start, end, q);
    }
    if (iterations <= 30 * 3) {
        // Ascending, each smallest of the rest swapped forward (the first of equal ones).
        for (int i = 0; i < 2; ++i) {
            int k = i;
            for (int j = i + 1; j < 3; ++j)
                if (diag[j] < diag[k]) k = j;
            if (k > i) {
                std::swap(diag[i], diag[k]);
                for (int r = 0; r < 3; ++r) std::swap(q[3 * i + r], q[3 * k + r]);
            }
        }
    }
    SymmetricEigen3 eigen;
    eigen.values = Eigen::Vector3d(diag[0] * scale, diag[1] * scale, diag[2] * scale);
    eigen.vectors = Eigen::Map<const Eigen::Matrix3d>(q);
    return eigen;
}

bool plane_from_point_covariance_matrix(const Eigen::Matrix3d& covariance, Vec3d& normal, double max_ratio,
                                        double min_spread, double* anisotropy)
{
    return plane_from_eigen_decomposition(symmetric_eigen_decomposition(covariance), normal, max_ratio, min_spread,
                                          anisotropy);
}

bool plane_from_eigen_decomposition(const SymmetricEigen3& eigen, Vec3d& normal, double max_ratio, double min_spread,
                                    double* anisotropy)
{
    const Eigen::Vector3d& l = eigen.values;
    // Magnitudes are compared because rounding can make the smallest variance slightly negative.
    // Its vector becomes the normal.
    int i = 0;
    for (int t = 1; t < 3; ++t)
        if (std::fabs(l[t]) < std::fabs(l[i]))
            i = t;
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    // In-plane variances that are not positive describe no plane, and a ratio that is not a
    // number must not pass the ratio test.
    if (!(l[j] > 0.0) || !(l[k] > 0.0))
        return false;
    const double rj = l[i] / l[j], rk = l[i] / l[k];
    if (!std::isfinite(rj) || !std::isfinite(rk) || rj > max_ratio || rk > max_ratio)
        return false;
    // min_spread is a length and the values are variances, hence the square: 0.1 demands at least
    // 0.01.
    const double spread2 = min_spread * min_spread;
    if (spread2 > l[j] || spread2 > l[k])
        return false;
    // Reached once the plane tests have passed; on the returns above, both anisotropy and normal
    // are left untouched.
    if (anisotropy)
        *anisotropy = fractional_anisotropy(l[0], l[1], l[2]);
    const Eigen::Vector3d e = eigen.vectors.col(i);
    const double length = e.norm();
    if (length < 1e-10) {
        normal = Vec3d(e[0], e[1], e[2]);
        LOG_WARNING_STREAM(" plane_from_point_covariance_matrxi [WARNING]: Could not normalize, division by zero. "
                  << std::endl);
        return false;
    }
    normal = Vec3d(e[0] / length, e[1] / length, e[2] / length);
    return true;
}

void principal_axes_from_covariance(const Eigen::Matrix3d& covariance, Vec3d& eigenvalues, Vec3d axes[3])
{
    principal_axes_from_eigen_decomposition(symmetric_eigen_decomposition(covariance), eigenvalues, axes);
}

void principal_axes_from_eigen_decomposition(const SymmetricEigen3& eigen, Vec3d& eigenvalues, Vec3d axes[3])
{
    const Eigen::Vector3d& l = eigen.values;
    // Ascending by value, ties by index.
    int order[3] = {0, 1, 2};
    // Signed values are compared here, unlike the magnitudes used for the plane normal.
    std::stable_sort(order, order + 3, [&](int a, int b) { return l[a] < l[b]; });
    for (int n = 0; n < 3; ++n) {
        const int i = order[n];
        eigenvalues[n] = l[i];
        const Eigen::Vector3d e = eigen.vectors.col(i);
        axes[n] = Vec3d(e[0], e[1], e[2]);
    }
}

namespace {

// q must have unit length for the result to be orthogonal to it. The axis of q's smallest
// component is chosen; that component is at most 0.577, so v is at least 0.816 long before it is
// normalized. q = (0, 0, 1) gives (0, 1, 0).
template <class Vec>
Vec orthogonal_unit(const Vec& q)
{
    using T = typename Vec::value_type;
    const T ax = std::fabs(q[0]), ay = std::fabs(q[1]), az = std::fabs(q[2]);
    Vec e(T(0), T(0), T(0));
    if (ay > ax)
        e[ax < az ? 0 : 2] = T(1);
    else
        e[ay < az ? 1 : 2] = T(1);
    Vec v = e - (q | e) * q;
    const T n = v.norm();
    if (n > T(0))
        v /= n;
    return v;
}

}  // namespace

Vec3f any_orthogonal(const Vec3f& q)
{
    return orthogonal_unit(q);
}

Vec3d any_orthogonal(const Vec3d& q)
{
    return orthogonal_unit(q);
}

}  // namespace Xol
