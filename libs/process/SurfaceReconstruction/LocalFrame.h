#pragma once
// The local frame of a cell of the grid normal estimation and the weighted least-squares fit
// of a bivariate polynomial height field in it.

#include "Utils/VectorTypes.h"

#include <vector>

namespace Xol {

class BivariatePolynomial;

// An orthonormal right-handed frame (u, v, n) at the origin o, with n the surface normal,
// u = any_orthogonal(n) and v = n x u; h is the bandwidth of the fit's Gaussian weights.
struct LocalFrame
{
    double bandwidth = 0.0;
    Vec3d origin{0.0, 0.0, 0.0};
    Vec3d u{1.0, 0.0, 0.0};
    Vec3d v{0.0, 1.0, 0.0};
    Vec3d n{0.0, 0.0, 1.0};

    void set(double h, const Vec3d& o, const Vec3d& normal);
    Vec3d to_local(const Vec3d& p) const;
    // A local direction (along u, v, n) in world coordinates.
    Vec3d to_world_direction(const Vec3d& d) const { return u * d[0] + v * d[1] + n * d[2]; }
};

// Fits the height z over (x, y) in the frame by least squares with the weights w^2, where
// w = exp(-|p - o|^2 / h^2). False for fewer positions than coefficients, a rank-deficient
// system or a relative residual above 1e-10 (0/0, from points all on the frame's plane,
// counts as a fit with all coefficients 0).
bool fit_local_polynomial(const LocalFrame& frame, const std::vector<Vec3d>& positions, BivariatePolynomial& poly);

}  // namespace Xol
