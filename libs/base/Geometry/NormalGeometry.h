#pragma once
// Normals from point covariances and tangent directions of normals.

#include "Utils/VectorTypes.h"

#include <Eigen/Core>

#include <array>

namespace Xol {

// Eigen-decomposes the symmetric covariance (self-adjoint solver). With i the eigenvalue of
// smallest magnitude (first on ties) and j, k the two others (i + 1, i + 2 modulo 3), fails
// when lambda_i / lambda_j or lambda_i / lambda_k exceeds max_ratio or when min_spread^2
// exceeds lambda_j or lambda_k (a NaN ratio passes). Otherwise the fractional anisotropy goes
// to *anisotropy (when given) and the unit eigenvector of lambda_i to normal; when that vector
// is shorter than 1e-10 it is written unnormalised with a warning in the log, and the
// result is false.
bool plane_from_point_covariance_matrix(const Eigen::Matrix3d& covariance, Vec3d& normal, double max_ratio,
                                        double min_spread, double* anisotropy = nullptr);

// The self-adjoint solver's eigenvalues and eigenvectors (columns) of a symmetric 3 x 3
// matrix, as the two functions above and below compute them; a fit that needs both the plane
// and the axes of one covariance decomposes it once.
struct SymmetricEigen3
{
    Eigen::Vector3d values = Eigen::Vector3d::Zero();
    Eigen::Matrix3d vectors = Eigen::Matrix3d::Zero();
};
SymmetricEigen3 symmetric_eigen_decomposition(const Eigen::Matrix3d& covariance);
// symmetric_eigen_decomposition of a symmetric covariance (column-major, its lower triangle
// read), the same values to the bit: the self-adjoint solver's steps written out for three
// rows, without its set-up, for the plane search's millions of small fits. Entries that are not
// finite take the solver itself. Tests hold the two together (PlaneFinderTest).
SymmetricEigen3 decompose_covariance(const std::array<double, 9>& covariance);
// plane_from_point_covariance_matrix and principal_axes_from_covariance on a decomposition.
bool plane_from_eigen_decomposition(const SymmetricEigen3& eigen, Vec3d& normal, double max_ratio, double min_spread,
                                    double* anisotropy = nullptr);
void principal_axes_from_eigen_decomposition(const SymmetricEigen3& eigen, Vec3d& eigenvalues, Vec3d axes[3]);

// Eigen-decomposition of a symmetric 3 x 3 matrix: eigenvalues ascending, the eigenvectors
// (unit length) in the same order, so axes[2] belongs to the largest eigenvalue.
void principal_axes_from_covariance(const Eigen::Matrix3d& covariance, Vec3d& eigenvalues, Vec3d axes[3]);

// Fractional anisotropy of three eigenvalues: 0 for equal values, 1 for a single non-zero one
// (and for values that are all about 0).
double fractional_anisotropy(double l0, double l1, double l2);

// A unit vector orthogonal to the unit normal q: the coordinate axis along which q has its
// smallest magnitude (ties: z before y before x), with its q part removed, normalised (the
// zero vector stays zero).
Vec3f any_orthogonal(const Vec3f& q);
Vec3d any_orthogonal(const Vec3d& q);

}  // namespace Xol
