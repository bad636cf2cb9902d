#pragma once
// Plane fitting for the grid normal estimation: a per-cell context holding the neighbourhood
// points (double precision) and, optionally, each point's vector to the scanner that captured
// it. It fits least-squares planes, searches a robust plane by MSAC over random minimal samples
// (telling the two faces of a thin wall apart by the scanner side), extracts one plane from a
// candidate list, merges near-parallel planes and finds the points of two planes farthest
// from their line of intersection.
//
// Random draws come from one Mersenne Twister per thread, seeded once from the platform's
// random device. Tests may fix the seed by setting XOL_PLANE_FINDER_SEED (read once per
// process) before the first search.

#include "SurfaceReconstruction/PlaneFinderEngine.h"
#include "Geometry/NormalGeometry.h"
#include "Geometry/VectorGeometry.h"
#include "Utils/VectorTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace Xol {

class PointData;
struct NormalAndClipline;

// One plane of a cell, owned by the normal estimation.
struct CellPlane
{
    Vec3d centroid{0.0, 0.0, 0.0};
    Vec3d normal{0.0, 0.0, 0.0};
    Vec3d farthest_point{0.0, 0.0, 0.0};  // set only by farthest_points_from_intersection
    double value = -1.0;
    std::uint64_t reserved = 0;
    std::vector<std::uint64_t> members;  // positions in PlaneFinder::points
};

using CellPlanes = std::vector<std::unique_ptr<CellPlane>>;

// Points in float, one array per coordinate, and optionally where each was captured from: the
// position of pose poses[entries[k]] (or of the first pose for all points without poses) in a
// table of poses that starts at `origins` and moves on by `origin_bytes` per pose. In double a
// point is its floats converted and its view vector the origin less that point, as
// PlaneFinder::set_points makes them from the cloud.
struct FloatPoints
{
    const float* x = nullptr;
    const float* y = nullptr;
    const float* z = nullptr;
    size_t count = 0;
    const Vec3d* origins = nullptr;  // null: no view vectors
    size_t origin_bytes = sizeof(Vec3d);
    const std::uint32_t* poses = nullptr;  // per entry its pose; null: the first pose for all
    const std::uint32_t* entries = nullptr;  // per point its entry in poses
    // Optional, with origins: every view vector's components rounded to the nearest float, which
    // settle most facing tests without the origins (the same results).
    const float* view_x = nullptr;
    const float* view_y = nullptr;
    const float* view_z = nullptr;

    Vec3d point(size_t k) const { return Vec3d(double(x[k]), double(y[k]), double(z[k])); }
    const Vec3d& origin(size_t k) const
    {
        const size_t pose = poses ? poses[entries[k]] : 0;
        return *reinterpret_cast<const Vec3d*>(reinterpret_cast<const char*>(origins) + pose * origin_bytes);
    }
    Vec3d view(size_t k) const
    {
        const Vec3d& o = origin(k);
        return Vec3d(o[0] - double(x[k]), o[1] - double(y[k]), o[2] - double(z[k]));
    }
};

// The mean and covariance (scatter over count - 1, zero for one point) of `count` points,
// in two passes: the mean from the coordinate sums, then the scatter about it. Points are
// taken in blocks of four, point k in lane k mod 4, the lanes added last and the points
// after the last whole block after them. False (all zero) for no points.
bool point_moments(const Vec3d* points, size_t count, Matrix3x3d& covariance, Vec3d& mean);
// The same without vector instructions: the same operations, so the same values.
bool point_moments_scalar(const Vec3d* points, size_t count, Matrix3x3d& covariance, Vec3d& mean);
// point_moments of the points in double (the same values), converted as they are read.
bool point_moments(const FloatPoints& points, Matrix3x3d& covariance, Vec3d& mean);
bool point_moments_scalar(const FloatPoints& points, Matrix3x3d& covariance, Vec3d& mean);


// The mean and the decomposed covariance of a fit over all points of a PlaneFinder.
struct PointsFit
{
    Vec3d mean{0.0, 0.0, 0.0};
    SymmetricEigen3 eigen;
    bool valid = false;
};

class PlaneFinder
{
public:
    // Positions (indices into points) of the listed cloud points, and with `view_vectors` their
    // vectors to the capture origin; otherwise view_vectors is emptied.
    void set_points(const PointData& cloud, const std::vector<std::uint64_t>& indices, bool with_view_vectors);
    // The points in double, with view vectors when `source` has origins (else none).
    void set_points(const FloatPoints& source);

    // Least-squares plane through all points: centroid = mean, normal = eigenvector of the
    // smallest eigenvalue; ratios = (largest, middle, smallest) / sum. A normal shorter than
    // 1e-10 is left unnormalised with a warning, the ratios untouched.
    // With `fit` its mean and decomposition go there as well.
    void fit_plane_to_points(Vec3d& ratios, CellPlane& plane, PointsFit* fit = nullptr) const;
    // The same fit of the points of `source` (as after set_points(source), which it leaves undone).
    void fit_plane_to_points(const FloatPoints& source, Vec3d& ratios, CellPlane& plane, PointsFit* fit = nullptr) const;
    // The same from the points' mean and covariance (point_moments, whose result is
    // `accumulated`), accumulated elsewhere.
    void fit_plane_to_moments(const Matrix3x3d& cov, const Vec3d& mean, bool accumulated, Vec3d& ratios,
                              CellPlane& plane, PointsFit* fit = nullptr) const;

    // Plane through the points at positions a (anchor), b, c; false for a degenerate sample.
    // With view vectors the normal faces the anchor's scanner.
    bool plane_from_sample(std::uint64_t a, std::uint64_t b, std::uint64_t c, Vec3d& normal) const;

    // Robust plane through the points at the listed positions: exactly msac_iterations random
    // minimal samples (a degenerate one uses up its iteration), truncated absolute distance
    // cost, the first of equal costs kept; with view vectors only the majority scanner side of
    // the inliers (the back side on ties, normal negated); refined by a covariance fit keeping
    // the hypothesis' orientation. inlier_flags gets one flag per list entry. False for fewer
    // than three entries, no iterations, no hypothesis or a failing refit.
    bool find_plane_msac(const std::vector<std::uint64_t>& list, Vec3d& normal, Vec3d& centroid,
                         const NormalAndClipline& params);

    // find_plane_msac on the list; a new plane of its inliers (list order), everything else in
    // rest (list order). Null for fewer than three entries or a failed search; rest is always
    // emptied first.
    std::unique_ptr<CellPlane> extract_plane(const std::vector<std::uint64_t>& list, std::vector<std::uint64_t>& rest,
                                             const NormalAndClipline& params);

    // Merges pairs within 15 degrees (folded to 90 without view vectors) whose joint fit has
    // strictly more than 95 % of their points within inlier_threshold; restarts after every
    // merge. The merged plane goes to the end, the two old ones are destroyed.
    void merge_similar_planes(CellPlanes& planes, const NormalAndClipline& params) const;

    // Covariance plane of the listed points whose scanner lies on the side of `reference`;
    // the others go to rest. False without view vectors or with at most two such points.
    // `all`, when given, is the fit_plane_to_points fit of the current points: a list of every
    // position in order whose points all face takes its mean and decomposition instead of
    // accumulating them again (the same values).
    bool fit_plane_facing(const std::vector<std::uint64_t>& list, std::vector<std::uint64_t>& rest,
                          const Vec3d& reference, CellPlane& plane, const PointsFit* all = nullptr) const;
    // fit_plane_facing of every position in order, with plane.members and rest left as they
    // are: the same plane and result.
    bool fit_plane_facing_all(const Vec3d& reference, CellPlane& plane, const PointsFit* all = nullptr) const;
    // The same over the points of `source` (as after set_points(source), which it leaves undone).
    bool fit_plane_facing_all(const FloatPoints& source, const Vec3d& reference, CellPlane& plane,
                              const PointsFit* all = nullptr) const;
    // Covariance plane of the listed points (members untouched); false for at most two.
    bool fit_plane_to_positions(const std::vector<std::uint64_t>& list, CellPlane& plane) const;

    // For planes 0 and 1: the member farthest from their line of intersection (strictly
    // greater distance wins). False for fewer than two planes or parallel planes.
    bool farthest_points_from_intersection(const CellPlanes& planes) const;

    std::vector<Vec3d> points;
    std::vector<Vec3d> view_vectors;
    std::vector<bool> inlier_flags;
    std::vector<std::uint64_t> front_inliers;
    std::vector<std::uint64_t> back_inliers;
    std::vector<std::uint64_t> best_inliers;
    std::vector<double> point_costs;  // of the current hypothesis, per list entry
    std::vector<double> best_costs;   // of the best one

private:
    // Points of a facing fit that leaves some out.
    mutable std::vector<Vec3d> m_facing;
    // The inliers and the rest of a plane extraction before they are copied out.
    std::vector<std::uint64_t> m_inside, m_outside;
    // The positions of the search's inliers, for their refit.
    std::vector<Vec3d> m_inlier_points;
};

}  // namespace Xol
