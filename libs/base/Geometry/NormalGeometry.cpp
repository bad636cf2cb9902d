#include "Geometry/NormalGeometry.h"

#include "Utils/LogStream.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace Xol {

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

SymmetricEigen3 symmetric_eigen_decomposition(const Eigen::Matrix3d& covariance)
{
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(covariance, Eigen::ComputeEigenvectors);
    SymmetricEigen3 eigen;
    eigen.values = solver.eigenvalues();
    eigen.vectors = solver.eigenvectors();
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
    const double spread2 = min_spread * min_spread;
    if (spread2 > l[j] || spread2 > l[k])
        return false;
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
    std::stable_sort(order, order + 3, [&](int a, int b) { return l[a] < l[b]; });
    for (int n = 0; n < 3; ++n) {
        const int i = order[n];
        eigenvalues[n] = l[i];
        const Eigen::Vector3d e = eigen.vectors.col(i);
        axes[n] = Vec3d(e[0], e[1], e[2]);
    }
}

namespace {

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
