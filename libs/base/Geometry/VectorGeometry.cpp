/*
 * Computes point statistics and the distances and intersections of points, lines, segments, planes
 * and triangles, with no state kept between calls. Mean and covariance come from one accumulator
 * fed point by point, so the list is walked once. The squared segment distance is the shared base:
 * the plain segment distance takes its root, and the triangle distance falls back on it when the
 * triangle has no usable normal. Thresholds are absolute numbers, so the special cases for
 * near-parallel or collapsed input depend on the scale of the coordinates.
 */
#include "Geometry/VectorGeometry.h"

#include "Utils/Logger.h"

#include <cmath>
#include <cstdio>

namespace Xol {

namespace {
// Smallest normalised single-precision value, 2^-126.
constexpr double kFloatMin = 1.1754943508222875e-38;
}  // namespace

Vec3d CovarianceAccumulator::mean() const {
    if (count == 0) return Vec3d(0.0, 0.0, 0.0);
    return meanValue;
}

Matrix3x3d CovarianceAccumulator::covariance() const {
    Matrix3x3d cov{};
    // One point would make the divisor zero, and with no point the unsigned count - 1 would wrap
    // to a huge value.
    if (count < 2) return cov;
    const double div = static_cast<double>(count - 1);
    // Points (0,0,0) and (2,0,0) leave scatter[0] = 2 * 1 = 2; with div = 1 the x variance is 2.
    for (int i = 0; i < 9; ++i) cov[i] = scatter[i] / div;
    return cov;
}

bool compute_mean_and_covariance(const std::vector<Vec3d>& points, Matrix3x3d& covariance, Vec3d& mean) {
    if (points.empty()) return false;
    CovarianceAccumulator acc;
    for (const Vec3d& p : points) acc.add_point(p);
    mean = acc.mean();
    covariance = acc.covariance();
    return true;
}

double safe_acos(double x) {
    // The negated test also catches NaN, for which x < -1.0 would be false and let it through to
    // acos.
    if (!(x > -1.0)) x = -1.0;
    if (x > 1.0) x = 1.0;
    return std::acos(x);
}

bool intersect_segment_plane(const Vec3d& a, const Vec3d& b, const Vec3d& q, const Vec3d& n, Vec3d& out) {
    const double da = (a - q) | n;
    const double db = (b - q) | n;
    if (!((da < 0.0 && db > 0.0) || (da > 0.0 && db < 0.0))) return false;
    const double s = std::fabs(da) + std::fabs(db);
    // Both ends all but touch the plane, so the ratio below would be mostly rounding error. The
    // midpoint is dropped onto the plane instead, which is exact only for a unit normal.
    if (s < 1e-10) {
        const Vec3d m = (a + b) * 0.5;
        out = m - n * ((m - q) | n);
        return true;
    }
    // With da = 1 and db = -3, s is 4 and t is 0.25: the point lies a quarter of the way from a to
    // b.
    const double t = std::fabs(da) / s;
    out = a * (1.0 - t) + b * t;
    return true;
}

bool intersect_line_plane(const Vec3d& o, const Vec3d& d, const Vec3d& q, const Vec3d& n, Vec3d& out) {
    const double den = n | d;
    if (std::fabs(den) < 0.001) return false;
    const double t = ((n | q) - (n | o)) / den;
    out = o + d * t;
    return true;
}

double distPointLineSquared(const Vec3d& p, const Vec3d& a, const Vec3d& b, Vec3d* nearest) {
    const Vec3d d1 = p - a;
    const Vec3d d2 = b - a;
    // t is left unscaled and compared with l, so the end cases need no division. For a = (0,0,0),
    // b = (4,0,0), p = (1,2,0): t = 4, l = 16, the nearest point is (1,0,0) and the result 4.
    const double t = d1 | d2;
    const double l = d2 | d2;
    Vec3d np;
    if (t > l)
        np = b;
    else if (t > 0.0 && l > kFloatMin)
        np = a + (d2 * t) / l;
    else
        np = a;
    if (nearest) *nearest = np;
    return (p - np).sqrnorm();
}

double distPointLine(const Vec3d& p, const Vec3d& a, const Vec3d& b, Vec3d* nearest) {
    return std::sqrt(distPointLineSquared(p, a, b, nearest));
}

double distPointInfiniteLine(const Vec3d& p, const Vec3d& o, const Vec3d& d, Vec3d* foot) {
    const double length = d.norm();
    if (length < 1e-8) return (p - o).norm();
    const Vec3d u = d / length;
    const Vec3d f = o + ((p - o) | u) * u;
    if (foot) *foot = f;
    return (p - f).norm();
}

double closest_points_between_lines(const Vec3d& p1, const Vec3d& d1, const Vec3d& p2, const Vec3d& d2, Vec3d* c1,
                                    Vec3d* c2) {
    const Vec3d w = p2 - p1;
    const double a = d1 | d1;
    const double b = d1 | d2;
    const double c = d2 | d2;
    const double e = d1 | w;
    const double f = d2 | w;
    // Equals minus the squared length of d1 x d2, hence zero for parallel lines. The test on c is
    // separate because t divides by c.
    const double den = b * b - c * a;
    if (std::fabs(den) < 1e-8 || std::fabs(c) < 1e-8) {
        if (c1) *c1 = p1;
        if (c2) *c2 = p2;
        return (p1 - p2).norm();
    }
    const double s = (b * f - c * e) / den;
    const double t = (b * s - f) / c;
    const Vec3d q1 = p1 + d1 * s;
    const Vec3d q2 = p2 + d2 * t;
    if (c1) *c1 = q1;
    if (c2) *c2 = q2;
    return (q1 - q2).norm();
}

double distPointTriangleSquared(const Vec3d& p, const Vec3d& A, const Vec3d& B, const Vec3d& C, Vec3d& nearest,
                                bool stable) {
    const Vec3d eAB = B - A;
    const Vec3d eAC = C - A;
    const Vec3d n = eAB % eAC;
    const double D = n | n;

    if (D > -kFloatMin && D < kFloatMin) {
        if (!stable) {
            LOG_WARNING("distPointTriangleSquared: Degenerated triangle: {:g} {:g} {:g} - {:g} {:g} {:g} - {:g} {:g} {:g}",
                        A[0], A[1], A[2], B[0], B[1], B[2], C[0], C[1], C[2]);
            return -1.0;
        }
        const double lAB = eAB.sqrnorm();
        const double lAC = eAC.sqrnorm();
        const double lBC = (C - B).sqrnorm();
        if (lAB > lAC && lAB > lBC) return distPointLineSquared(p, A, B, &nearest);
        if (lAC > lAB && lAC > lBC) return distPointLineSquared(p, A, C, &nearest);
        return distPointLineSquared(p, B, C, &nearest);
    }

    const double invD = 1.0 / D;
    const Vec3d eBC = C - B;
    const Vec3d ap = p - A;
    // alpha and beta are the weights of B and C in the projection of p onto the plane; A has the
    // rest. Any offset of p along n drops out.
    const Vec3d t = ap % n;
    const double alpha = -(t | eAC) * invD;
    const double beta = (t | eAB) * invD;

    auto sAB = [&] { return (eAB | (p - A)) * (1.0 / eAB.sqrnorm()); };
    auto sAC = [&] { return (eAC | (p - A)) * (1.0 / eAC.sqrnorm()); };
    auto sBC = [&] { return (eBC | (p - B)) * (1.0 / eBC.sqrnorm()); };
    auto onAB = [&](double s) { return s <= 0.0 ? A : (s >= 1.0 ? B : Vec3d(A + eAB * s)); };
    auto onAC = [&](double s) { return s <= 0.0 ? A : (s >= 1.0 ? C : Vec3d(A + eAC * s)); };
    auto onBC = [&](double s) { return s <= 0.0 ? B : (s >= 1.0 ? C : Vec3d(B + eBC * s)); };

    Vec3d np;
    // A negative alpha puts p beyond edge AC. When its projection runs past an end of AC, the
    // nearest point may lie on the edge adjoining that end, so that edge is searched with
    // clamping. The next two branches do the same for AB and BC.
    if (alpha < 0.0) {
        const double s = sAC();
        if (s < 0.0)
            np = onAB(sAB());
        else if (s > 1.0)
            np = onBC(sBC());
        else
            np = A + eAC * s;
    } else if (beta < 0.0) {
        const double s = sAB();
        if (s < 0.0)
            np = onAC(sAC());
        else if (s > 1.0)
            np = onBC(sBC());
        else
            np = A + eAB * s;
    } else if (alpha + beta > 1.0) {
        const double s = sBC();
        if (s >= 1.0)
            np = onAC(sAC());
        else if (s <= 0.0)
            np = onAB(sAB());
        else
            np = B + eBC * s;
    } else {
        // n is not normalised, so the step along it is divided by its squared length through invD.
        np = p - n * ((n | ap) * invD);
    }
    nearest = np;
    return (np - p).sqrnorm();
}

}  // namespace Xol
