/*
 * Finds the common point of several planes by writing one linear equation per plane and solving
 * the system after a rank check.
 */
#include "Geometry/CornerGeometry.h"

#include <Eigen/Dense>

#include <cfloat>

namespace Xol {

bool intersect_planes(const std::vector<Vec3d>& normals, const std::vector<Vec3d>& points, Vec3d& out)
{
    out = Vec3d(FLT_MAX, FLT_MAX, FLT_MAX);
    const std::size_t m = normals.size();
    if (m != points.size() || m < 3) return false;
    Eigen::MatrixXd n(static_cast<Eigen::Index>(m), 3);
    Eigen::VectorXd b(static_cast<Eigen::Index>(m));
    for (std::size_t i = 0; i < m; ++i) {
        const Eigen::Index r = Eigen::Index(i);
        n(r, 0) = normals[i][0];
        n(r, 1) = normals[i][1];
        n(r, 2) = normals[i][2];
        // A plane with normal (0, 0, 1) through (5, 7, 2) becomes the row z = 2.
        b(r) = OpenMesh::dot(normals[i], points[i]);
    }
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(n);
    qr.setThreshold(1e-12);
    if (qr.rank() < 3) return false;
    const Eigen::Vector3d x = qr.solve(b);
    if (!x.allFinite()) return false;
    // Written only after every check, so a false return leaves the FLT_MAX marker in place.
    out = Vec3d(x[0], x[1], x[2]);
    return true;
}

}  // namespace Xol
