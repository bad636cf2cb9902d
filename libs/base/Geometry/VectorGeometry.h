#pragma once
// Free geometric functions on double 3-vectors: running mean and covariance, a clamped arc
// cosine, segment/line-plane intersection, point-segment, point-line and point-triangle
// distances and the closest points of two lines. Pure computations; safe in parallel loops.

#include "Utils/VectorTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Xol {

// A 3 x 3 double matrix, nine values in column order.
using Matrix3x3d = std::array<double, 9>;

// Running mean and scatter of 3-D points (Welford's update).
struct CovarianceAccumulator {
    uint64_t count = 0;
    Vec3d meanValue{0.0, 0.0, 0.0};
    // Working storage of the last update: new mean and the two difference vectors.
    Vec3d newMean{0.0, 0.0, 0.0};
    Vec3d diffOld{0.0, 0.0, 0.0};
    Vec3d diffNew{0.0, 0.0, 0.0};
    // Running sum of outer products of deviations, column order.
    Matrix3x3d scatter{};

    // Defined here: it runs for every neighbour of every normal estimate, and a call per
    // point costs a good part of the update.
    void add_point(const Vec3d& p) {
        count += 1;
        if (count == 1) {
            meanValue = p;
            scatter.fill(0.0);
            return;
        }
        // Written out per coordinate (the same operations in the same order as the vector form).
        const double n = static_cast<double>(count);
        double before[3], after[3];
        for (int r = 0; r < 3; ++r) {
            before[r] = p[r] - meanValue[r];
            newMean[r] = meanValue[r] + before[r] / n;
            after[r] = p[r] - newMean[r];
        }
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) scatter[3 * c + r] += before[r] * after[c];
        diffOld = Vec3d(before[0], before[1], before[2]);
        diffNew = Vec3d(after[0], after[1], after[2]);
        meanValue = newMean;
    }
    // The zero vector while no point was added.
    Vec3d mean() const;
    // scatter / (count - 1); the zero matrix for fewer than two points.
    Matrix3x3d covariance() const;
};

// Mean and sample covariance (divisor n - 1, zero for one point). False for an empty list,
// outputs untouched.
bool compute_mean_and_covariance(const std::vector<Vec3d>& points, Matrix3x3d& covariance, Vec3d& mean);

// Arc cosine in radians of x clamped to [-1, 1]; NaN gives pi.
double safe_acos(double x);

// True with out set when segment a-b crosses the plane through q with normal n. An end
// exactly on the plane gives false.
bool intersect_segment_plane(const Vec3d& a, const Vec3d& b, const Vec3d& q, const Vec3d& n, Vec3d& out);

// True with out set unless the line o + t d runs parallel to the plane (|n . d| < 0.001).
bool intersect_line_plane(const Vec3d& o, const Vec3d& d, const Vec3d& q, const Vec3d& n, Vec3d& out);

// Squared distance from p to the closed segment a-b; the nearest point goes to *nearest
// when given. A segment with squared length at most 2^-126 yields a.
double distPointLineSquared(const Vec3d& p, const Vec3d& a, const Vec3d& b, Vec3d* nearest = nullptr);
double distPointLine(const Vec3d& p, const Vec3d& a, const Vec3d& b, Vec3d* nearest = nullptr);

// Distance from p to the infinite line through o along d. With u the normalised direction
// the foot is o + ((p - o) . u) u, written to *foot when given. A direction shorter than 1e-8
// gives |p - o| and leaves *foot unwritten.
double distPointInfiniteLine(const Vec3d& p, const Vec3d& o, const Vec3d& d, Vec3d* foot = nullptr);

// Distance between the closest points of the infinite lines p1 + s d1 and p2 + t d2, with
// the points in *c1 and *c2 when given. Parallel lines (or a zero direction) give p1, p2.
double closest_points_between_lines(const Vec3d& p1, const Vec3d& d1, const Vec3d& p2, const Vec3d& d2,
                                    Vec3d* c1 = nullptr, Vec3d* c2 = nullptr);

// Squared distance from p to triangle ABC with the nearest point in `nearest`. A degenerate
// triangle is measured against its longest edge when stable is true; otherwise a message
// goes to the log and -1 is returned with nearest untouched.
double distPointTriangleSquared(const Vec3d& p, const Vec3d& A, const Vec3d& B, const Vec3d& C, Vec3d& nearest,
                                bool stable = true);

}  // namespace Xol
