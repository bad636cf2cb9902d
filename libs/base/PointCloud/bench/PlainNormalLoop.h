#pragma once
// The reference that normal estimators are measured against: nanoflann k-nearest search, an
// Eigen covariance of the neighbourhood and a self-adjoint eigen decomposition per point,
// written directly. Header-only, for benchmarks.
#include "PointCloud/SplatDataKDTree.h"
#include "Utils/VectorTypes.h"

#include <Eigen/Eigenvalues>

#include <omp.h>

#include <cstdint>
#include <vector>

namespace Xol {

// normals[i] = eigenvector of the smallest eigenvalue of the covariance of the k nearest
// points of pts[i]; `threads` <= 0 uses OpenMP's default.
inline void plain_knn_normals(const SplatDataKDTree& tree, const std::vector<Vec3f>& pts, size_t k,
                              std::vector<Vec3f>& normals, int threads = 0)
{
    normals.resize(pts.size());
    const auto n = static_cast<std::int64_t>(pts.size());
#pragma omp parallel num_threads(threads > 0 ? threads : omp_get_max_threads())
    {
        std::vector<size_t> idx(k);
        std::vector<float> d2(k);
#pragma omp for schedule(dynamic, 32768)
        for (std::int64_t i = 0; i < n; ++i) {
            const size_t found = tree.knn_search(pts[size_t(i)].data(), k, idx.data(), d2.data());
            if (found < 3)
                continue;
            Eigen::Vector3d mean = Eigen::Vector3d::Zero();
            for (size_t j = 0; j < found; ++j)
                mean += Eigen::Vector3f(pts[idx[j]].data()).cast<double>();
            mean /= static_cast<double>(found);
            Eigen::Matrix3d cov = Eigen::Matrix3d::Zero();
            for (size_t j = 0; j < found; ++j) {
                const Eigen::Vector3d d = Eigen::Vector3f(pts[idx[j]].data()).cast<double>() - mean;
                cov += d * d.transpose();
            }
            cov /= static_cast<double>(found - 1);
            Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(cov);
            const Eigen::Vector3d e = solver.eigenvectors().col(0);
            normals[size_t(i)] = Vec3f(float(e[0]), float(e[1]), float(e[2]));
        }
    }
}

}  // namespace Xol
