#include "SurfaceReconstruction/BivariatePolynomial.h"
#include "SurfaceReconstruction/PlaneFinder.h"
#include "Geometry/PlaneIntersection.h"
#include "Geometry/VectorGeometry.h"
#include "SurfaceReconstruction/ProcessingParameters.h"
#include "PointCloud/PointData.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <sstream>

namespace Xol {
namespace {

NormalAndClipline msac_params(float threshold, int iterations)
{
    NormalAndClipline p;
    p.inlier_threshold = threshold;
    p.msac_iterations = iterations;
    return p;
}

std::vector<std::uint64_t> all_positions(size_t n)
{
    std::vector<std::uint64_t> list(n);
    std::iota(list.begin(), list.end(), 0);
    return list;
}

// A square sheet of n x n points in the plane z = z0, 1 cm apart.
void add_sheet(PlaneFinder& f, int n, double z0, const Vec3d& view)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            f.points.emplace_back(0.01 * i, 0.01 * j, z0);
            f.view_vectors.push_back(view);
        }
}

using Testing::StreamCapture;

TEST(PlaneFinderDraw, BoundedDrawsStayInRangeAndCoverIt)
{
    std::mt19937 engine(7);
    for (const std::uint32_t n : {1u, 3u, 7u, 1000u, 0xFFFFFFFFu}) {
        std::uint32_t seen_low = n, seen_high = 0;
        for (int k = 0; k < 2000; ++k) {
            const std::uint32_t v = uniform_below(engine, n);
            ASSERT_LT(v, n);
            seen_low = std::min(seen_low, v);
            seen_high = std::max(seen_high, v);
        }
        if (n <= 7) {
            EXPECT_EQ(seen_low, 0u);
            EXPECT_EQ(seen_high, n - 1);
        }
    }
}

// The plane finder's engine draws what std::mt19937 draws from the same seed, over several
// renewals of its state, and again after a new seed in the middle of a state.
TEST(PlaneFinderDraw, EngineDrawsTheStandardTwisterSequence)
{
    for (const std::uint32_t seed : {0u, 1u, 5u, 5489u, 0x9908B0DFu, 0xFFFFFFFFu}) {
        PlaneFinderEngine engine(seed);
        std::mt19937 standard(seed);
        for (int k = 0; k < 3 * 624 + 5; ++k)
            ASSERT_EQ(engine(), std::uint32_t(standard())) << seed << " " << k;
        engine.seed(seed ^ 77u);
        standard.seed(seed ^ 77u);
        for (int k = 0; k < 2 * 624; ++k)
            ASSERT_EQ(engine(), std::uint32_t(standard())) << seed << " reseeded " << k;
    }
    EXPECT_EQ(PlaneFinderEngine()(), std::uint32_t(std::mt19937()()));
}

// A restart takes effect at the next use of the engine, the last of several restarts before it
// counting, and only once: the draws after it are those of a fresh engine with that seed.
TEST(PlaneFinderDraw, RestartAppliesAtTheNextUse)
{
    plane_finder_restart(11);
    plane_finder_restart(42);
    std::mt19937 fresh(42);
    PlaneFinderEngine& engine = plane_finder_engine();
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(engine(), fresh()) << k;
    // No restart pending: the engine goes on where it was.
    PlaneFinderEngine& again = plane_finder_engine();
    EXPECT_EQ(&again, &engine);
    EXPECT_EQ(again(), fresh());
}

TEST(PlaneFinderMsac, ThinWallKeepsTheMajoritySheetFacingItsScanner)
{
    // Two sheets 5 mm apart seen from opposite scanners; the upper sheet has more points.
    for (int run = 0; run < 5; ++run) {
        PlaneFinder f;
        add_sheet(f, 12, 0.005, Vec3d(0, 0, 3));   // 144 points seen from above
        add_sheet(f, 10, 0.0, Vec3d(0, 0, -3));    // 100 points seen from below
        Vec3d normal, centroid;
        ASSERT_TRUE(f.find_plane_msac(all_positions(f.points.size()), normal, centroid, msac_params(0.015f, 50)));
        EXPECT_NEAR(normal[2], 1.0, 1e-9);
        EXPECT_NEAR(centroid[2], 0.005, 1e-9);
        for (size_t i = 0; i < f.points.size(); ++i) EXPECT_EQ(f.inlier_flags[i], i < 144) << i;
    }
}

TEST(PlaneFinderMsac, EqualScannerSidesKeepTheBackSet)
{
    // Equal counts: the back set wins and the normal is negated relative to the hypothesis,
    // so it faces the scanner of the kept points.
    PlaneFinder f;
    add_sheet(f, 6, 0.0, Vec3d(0, 0, 3));
    add_sheet(f, 6, 0.0, Vec3d(0, 0, -3));
    Vec3d normal, centroid;
    ASSERT_TRUE(f.find_plane_msac(all_positions(f.points.size()), normal, centroid, msac_params(0.015f, 20)));
    EXPECT_EQ(std::count(f.inlier_flags.begin(), f.inlier_flags.end(), true), 36);
    // The kept side is exactly one sheet, and the normal faces that sheet's scanner.
    const bool upper = f.inlier_flags[0];
    for (size_t i = 0; i < 36; ++i) EXPECT_EQ(f.inlier_flags[i], upper);
    for (size_t i = 36; i < 72; ++i) EXPECT_EQ(f.inlier_flags[i], !upper);
    EXPECT_NEAR(normal[2], upper ? 1.0 : -1.0, 1e-9);
}

// The search against a plain one written out here on the same draws (a fresh engine of the
// restart's seed, three distinct positions sorted by insertion): the first hypothesis of least
// truncated cost summed in list order, its inliers refitted. Two crossing sheets with noise, a
// short list, a long one with a remainder after the scoring blocks, a list that skips points,
// and single iterations of many seeds (whose result is that of their one sample); sheets far
// from the origin (where single precision is coarse), and exact sheets without noise, whose
// hypotheses of one sheet have exactly equal costs (the first of them wins), and a list whose
// first point is not a number.
TEST(PlaneFinderMsac, SearchIsThePlainSearchOfTheSameDraws)
{
    struct Case
    {
        size_t points;
        size_t step;
        std::uint32_t first_seed;
        std::uint32_t seeds;
        int iterations;
        double offset = 0.0;  // added to every coordinate
        double noise = 1.0;   // scale of the noise
        bool lost_first = false;  // the first point not a number
    };
    const Case cases[] = {{40, 1, 3, 1, 50},           {517, 1, 8, 1, 50},
                          {300, 3, 21, 1, 50},         {12, 1, 100, 40, 1},
                          {90, 2, 200, 20, 2},         {517, 1, 300, 4, 50, 4096.0},
                          {260, 1, 310, 4, 50, -1e6},  {517, 1, 320, 4, 50, 0.0, 0.0},
                          {133, 1, 330, 4, 50, 100.0, 0.0}, {200, 1, 340, 4, 50, 0.0, 1.0, true}};
    for (const Case& c : cases)
        for (std::uint32_t seed = c.first_seed; seed < c.first_seed + c.seeds; ++seed) {
            std::mt19937 shape(seed);
            std::uniform_real_distribution<double> unit(-0.05, 0.05);
            std::normal_distribution<double> noise(0.0, 0.002);
            PlaneFinder f;
            for (size_t i = 0; i < c.points; ++i)
                f.points.push_back((i % 5 < 3 ? Vec3d(unit(shape), unit(shape), c.noise * noise(shape))
                                              : Vec3d(c.noise * noise(shape), unit(shape), unit(shape))) +
                                   Vec3d(c.offset, c.offset, c.offset));
            if (c.lost_first) {
                const double lost = std::numeric_limits<double>::quiet_NaN();
                f.points[0] = Vec3d(lost, lost, lost);
            }
            std::vector<std::uint64_t> list;
            for (size_t i = 0; i < c.points; i += c.step)
                list.push_back(i);
            const NormalAndClipline params = msac_params(0.004f, c.iterations);
            const double t = double(params.inlier_threshold);
            plane_finder_restart(seed);
            Vec3d normal, centroid;
            const bool found = f.find_plane_msac(list, normal, centroid, params);

            std::mt19937 engine(seed);
            const std::uint32_t n = std::uint32_t(list.size());
            double best = std::numeric_limits<double>::infinity();
            Vec3d best_normal, best_anchor;
            for (int it = 0; it < params.msac_iterations; ++it) {
                std::vector<std::uint64_t> picked;
                while (picked.size() < 3) {
                    const std::uint64_t v = uniform_below(engine, n);
                    const auto at = std::lower_bound(picked.begin(), picked.end(), v);
                    if (at != picked.end() && *at == v)
                        continue;
                    picked.insert(at, v);
                }
                Vec3d hypothesis;
                if (!f.plane_from_sample(list[picked[0]], list[picked[1]], list[picked[2]], hypothesis))
                    continue;
                const Vec3d anchor = f.points[list[picked[0]]];
                double cost = 0.0;
                for (const std::uint64_t e : list) {
                    const double d = std::fabs(hypothesis | (f.points[e] - anchor));
                    cost += d < t ? d : t;
                }
                if (cost < best) {
                    best = cost;
                    best_normal = hypothesis;
                    best_anchor = anchor;
                }
            }
            ASSERT_EQ(found, best < std::numeric_limits<double>::infinity()) << c.points << " " << seed;
            if (!found)
                continue;
            std::vector<Vec3d> inliers;
            ASSERT_EQ(f.best_costs.size(), list.size());
            for (size_t j = 0; j < list.size(); ++j) {
                const double d = std::fabs(best_normal | (f.points[list[j]] - best_anchor));
                const bool inside = d < t;
                EXPECT_EQ(f.inlier_flags[j], inside) << c.points << " " << j;
                // The winner's point costs, bit for bit: the same hypothesis to the last bit.
                EXPECT_EQ(std::bit_cast<std::uint64_t>(f.best_costs[j]), std::bit_cast<std::uint64_t>(inside ? d : t))
                    << c.points << " " << seed << " " << j;
                if (inside)
                    inliers.push_back(f.points[list[j]]);
            }
            Matrix3x3d cov{};
            Vec3d mean;
            ASSERT_TRUE(point_moments(inliers.data(), inliers.size(), cov, mean));
            Vec3d refined;
            ASSERT_TRUE(plane_from_point_covariance_matrix(Eigen::Map<const Eigen::Matrix3d>(cov.data()), refined, 1.0, 0.0));
            if ((best_normal | refined) < 0.0)
                refined = -refined;
            EXPECT_EQ(normal, refined) << c.points << " " << seed;
            EXPECT_EQ(centroid, mean) << c.points << " " << seed;
        }
}

TEST(PlaneFinderMsac, RefusedInputs)
{
    PlaneFinder f;
    f.points = {Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(2, 0, 0), Vec3d(0, 1, 0)};
    Vec3d normal(9, 9, 9), centroid(9, 9, 9);
    {
        StreamCapture c;
        EXPECT_FALSE(f.find_plane_msac({0, 1}, normal, centroid, msac_params(0.01f, 10)));
        EXPECT_EQ(c.text(), "find_plane_msac: no points\n");
    }
    // Three collinear points: every sample is degenerate, so there is no hypothesis.
    EXPECT_FALSE(f.find_plane_msac({0, 1, 2}, normal, centroid, msac_params(0.01f, 10)));
    // No iterations.
    EXPECT_FALSE(f.find_plane_msac({0, 1, 3}, normal, centroid, msac_params(0.01f, 0)));
    EXPECT_FALSE(f.find_plane_msac({0, 1, 3}, normal, centroid, msac_params(0.01f, -3)));
    EXPECT_EQ(normal, Vec3d(9, 9, 9));
    EXPECT_TRUE(f.find_plane_msac({0, 1, 3}, normal, centroid, msac_params(0.01f, 1)));
    EXPECT_NEAR(std::fabs(normal[2]), 1.0, 1e-12);
}

TEST(PlaneFinderExtract, SplitsInliersFromRestAndRefusesShortLists)
{
    PlaneFinder f;
    add_sheet(f, 6, 0.0, Vec3d(0, 0, 1));
    f.view_vectors.clear();
    f.points.emplace_back(0.02, 0.02, 0.5);  // one outlier
    std::vector<std::uint64_t> rest = {42};
    const auto params = msac_params(0.01f, 30);
    EXPECT_EQ(f.extract_plane({0, 1}, rest, params), nullptr);
    EXPECT_TRUE(rest.empty());
    auto plane = f.extract_plane(all_positions(f.points.size()), rest, params);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->members.size(), 36u);
    EXPECT_EQ(rest, std::vector<std::uint64_t>{36});
    EXPECT_EQ(plane->value, -1.0);
    EXPECT_EQ(plane->reserved, 0u);
}

// Two planes tilted by +-angle/2 about the y axis, meeting along it. Their points lie close
// to the line (x up to 3.6 cm) and spread along it (y up to 40 cm), so every point lies within
// the threshold of the joint plane; `outliers` points (split over the two planes) are lifted
// 2 cm off it, alternately up and down.
struct MergeCase
{
    const char* name;
    double angle_deg;
    int outliers;  // of 100 points
    bool view_vectors;
    bool flip_second;
    size_t expected_planes;
};

TEST(PlaneFinderMerge, Table)
{
    const MergeCase cases[] = {
        {"14 degrees, 96 % explained", 14.0, 4, false, false, 1},
        {"14 degrees, exactly 95 % explained", 14.0, 5, false, false, 2},
        {"16 degrees", 16.0, 0, false, false, 2},
        {"170 degrees folded without view vectors", 10.0, 0, false, true, 1},
        {"170 degrees with view vectors", 10.0, 0, true, true, 2},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlaneFinder f;
        CellPlanes planes;
        const double h = c.angle_deg * 3.14159265358979323846 / 360.0;
        int lifted = 0;
        for (int k = 0; k < 2; ++k) {
            const double a = k == 0 ? h : -h;
            const Vec3d dir(std::cos(a), 0.0, std::sin(a));
            auto plane = std::make_unique<CellPlane>();
            plane->normal = Vec3d(-std::sin(a), 0.0, std::cos(a));
            if (k == 1 && c.flip_second) plane->normal = -plane->normal;
            const int mine = k == 0 ? (c.outliers + 1) / 2 : c.outliers / 2;
            for (int i = 0; i < 50; ++i) {
                Vec3d p = dir * (0.004 * (i % 10)) + Vec3d(0, 0.1 * (i / 10), 0);
                if (i < mine) p[2] += (lifted++ % 2 ? -0.02 : 0.02);
                plane->members.push_back(f.points.size());
                f.points.push_back(p);
                if (c.view_vectors) f.view_vectors.push_back(Vec3d(0, 0, 1));
            }
            planes.push_back(std::move(plane));
        }
        f.merge_similar_planes(planes, msac_params(0.01f, 10));
        ASSERT_EQ(planes.size(), c.expected_planes);
        if (c.expected_planes == 1) {
            EXPECT_EQ(planes[0]->members.size(), 100u);
            EXPECT_EQ(planes[0]->members.front(), 0u);
            EXPECT_EQ(planes[0]->members.back(), 99u);
            EXPECT_GT(planes[0]->normal[2], 0.99);
        }
    }
}

TEST(PlaneFinderMerge, MergedPlaneGoesLastAndTheRestKeepTheirOrder)
{
    PlaneFinder f;
    CellPlanes planes;
    const Vec3d normals[] = {Vec3d(1, 0, 0), Vec3d(0, 0, 1), Vec3d(0, 1, 0), Vec3d(0, 0, 1)};
    const double offsets[] = {5.0, 0.0, 5.0, 0.0};
    for (int k = 0; k < 4; ++k) {
        auto plane = std::make_unique<CellPlane>();
        plane->normal = normals[k];
        for (int i = 0; i < 20; ++i) {
            const double u = 0.1 * (i % 5) + (k == 3 ? 1.0 : 0.0), v = 0.1 * (i / 5);
            Vec3d p = normals[k][0] == 1 ? Vec3d(offsets[k], u, v)
                    : normals[k][1] == 1 ? Vec3d(u, offsets[k], v)
                                         : Vec3d(u, v, offsets[k]);
            plane->members.push_back(f.points.size());
            f.points.push_back(p);
        }
        plane->value = k;
        planes.push_back(std::move(plane));
    }
    f.merge_similar_planes(planes, msac_params(0.01f, 10));
    ASSERT_EQ(planes.size(), 3u);
    EXPECT_EQ(planes[0]->value, 0.0);
    EXPECT_EQ(planes[1]->value, 2.0);
    EXPECT_EQ(planes[2]->value, -1.0);
    EXPECT_EQ(planes[2]->members.size(), 40u);
    EXPECT_EQ(planes[2]->members.front(), 20u);
}

TEST(PlaneFinderFits, LeastSquaresFacingAndPositions)
{
    PlaneFinder f;
    add_sheet(f, 5, 1.0, Vec3d(0, 0, 1));
    for (size_t i = 0; i < 5; ++i) f.view_vectors[i] = Vec3d(0, 0, -1);
    Vec3d ratios(-1, -1, -1);
    CellPlane plane;
    f.fit_plane_to_points(ratios, plane);
    EXPECT_NEAR(std::fabs(plane.normal[2]), 1.0, 1e-12);
    EXPECT_NEAR(plane.centroid[2], 1.0, 1e-12);
    EXPECT_NEAR(ratios[0], 0.5, 1e-9);
    EXPECT_NEAR(ratios[2], 0.0, 1e-9);

    CellPlane facing;
    std::vector<std::uint64_t> rest;
    ASSERT_TRUE(f.fit_plane_facing(all_positions(25), rest, Vec3d(0, 0, 1), facing));
    EXPECT_EQ(rest, (std::vector<std::uint64_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(facing.members.size(), 20u);
    EXPECT_NEAR(facing.normal[2], 1.0, 1e-12);
    CellPlane down;
    EXPECT_FALSE(f.fit_plane_facing({0, 1, 5}, rest, Vec3d(0, 0, -1), down));

    CellPlane positions;
    EXPECT_FALSE(f.fit_plane_to_positions({0, 1}, positions));
    EXPECT_TRUE(f.fit_plane_to_positions({0, 1, 5, 6}, positions));
    EXPECT_TRUE(positions.members.empty());

    PlaneFinder same;
    same.points.assign(4, Vec3d(1, 2, 3));
    StreamCapture c;
    same.fit_plane_to_points(ratios, plane);
    EXPECT_NE(c.text().find(" fit_plane_to_points [WARNING]: Could not normalize, division by zero. "),
              std::string::npos);
}

// The covariance decomposition written out for three rows gives the self-adjoint solver's
// eigenvalues and eigenvectors bit for bit: point covariances of flat, thin, round and
// degenerate neighbourhoods at several scales, matrices already tridiagonal or diagonal, with
// equal eigenvalues, zero, and entries that are not finite.
TEST(PlaneFinderFits, CovarianceDecompositionIsTheSolversBitForBit)
{
    const auto same = [](const SymmetricEigen3& a, const SymmetricEigen3& b) {
        for (int i = 0; i < 3; ++i) {
            if (std::bit_cast<std::uint64_t>(a.values[i]) != std::bit_cast<std::uint64_t>(b.values[i])) return false;
            for (int j = 0; j < 3; ++j)
                if (std::bit_cast<std::uint64_t>(a.vectors(i, j)) != std::bit_cast<std::uint64_t>(b.vectors(i, j)))
                    return false;
        }
        return true;
    };
    const auto check = [&](const Matrix3x3d& cov, const std::string& name) {
        const SymmetricEigen3 solver = symmetric_eigen_decomposition(Eigen::Map<const Eigen::Matrix3d>(cov.data()));
        EXPECT_TRUE(same(decompose_covariance(cov), solver)) << name;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<const char*, Matrix3x3d> fixed[] = {
        {"zero", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"diagonal", {3, 0, 0, 0, 1, 0, 0, 0, 2}},
        {"tridiagonal", {2, 1, 0, 1, 2, 1, 0, 1, 2}},
        {"two equal", {2, 1, 1, 1, 2, 1, 1, 1, 2}},
        {"one entry", {0, 0, 0, 0, 0, 0, 0, 0, 1e-300}},
        {"subnormal corner", {1, 0.5, 1e-170, 0.5, 1, 0.25, 1e-170, 0.25, 1}},
        {"negative", {-1, 0.2, 0.3, 0.2, -2, 0.1, 0.3, 0.1, -0.5}},
        {"not a number", {1, 0, nan, 0, 1, 0, nan, 0, 1}},
        {"infinite", {inf, 0, 0, 0, 1, 0, 0, 0, 1}},
    };
    for (const auto& [name, cov] : fixed)
        check(cov, name);
    // Covariances of point sets: flat sheets (the usual case), thin lines, round blobs, a few
    // points, at scales from millimetres to kilometres, tilted every way.
    std::mt19937 engine(13);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double spreads[][3] = {{1, 1, 1e-3}, {1, 1, 0}, {1, 1e-3, 1e-3}, {1, 1, 1}, {1, 0.5, 0.1}, {1, 1, 1e-8}};
    for (int trial = 0; trial < 3000; ++trial) {
        const double* spread = spreads[trial % 6];
        const double scale = std::pow(10.0, double(trial % 7) - 3.0);
        const Vec3d a = Vec3d(unit(engine), unit(engine), unit(engine)).normalized();
        Vec3d b = a % Vec3d(unit(engine), unit(engine), unit(engine));
        b.normalize();
        const Vec3d c = a % b;
        std::vector<Vec3d> points;
        const int count = 3 + trial % 40;
        for (int k = 0; k < count; ++k)
            points.push_back(Vec3d(5.0, -2.0, 1.0) + scale * (spread[0] * unit(engine) * a + spread[1] * unit(engine) * b +
                                                           spread[2] * unit(engine) * c));
        Matrix3x3d cov{};
        Vec3d mean;
        point_moments(points.data(), points.size(), cov, mean);
        check(cov, "points " + std::to_string(trial));
    }
}

// The fit from given moments orders the decomposition as principal_axes_from_covariance does,
// ties by index (equal eigenvalues keep their order), and with values that are not numbers.
TEST(PlaneFinderFits, MomentsFitOrdersTheAxesAsThePrincipalAxes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        Matrix3x3d cov;  // column-major, symmetric
    };
    const Case cases[] = {
        {"isotropic", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"two smallest equal", {1, 0, 0, 0, 1, 0, 0, 0, 4}},
        {"two smallest equal, largest first", {4, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"outer ones equal", {2, 0, 0, 0, 3, 0, 0, 0, 2}},
        {"two largest equal", {5, 0, 0, 0, 0.5, 0, 0, 0, 5}},
        {"general", {2.0, 0.3, -0.1, 0.3, 1.0, 0.2, -0.1, 0.2, 0.01}},
        {"flat and tilted", {1e-4, 2e-5, 3e-6, 2e-5, 1e-4, 1e-6, 3e-6, 1e-6, 1e-9}},
        {"zero", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"not a number", {1, 0, 0, 0, nan, 0, 0, 0, 2}},
        {"infinite", {inf, 0, 0, 0, 1, 0, 0, 0, 2}},
    };
    const auto same = [](const Vec3d& a, const Vec3d& b) {
        for (int c = 0; c < 3; ++c)
            if (std::bit_cast<std::uint64_t>(a[c]) != std::bit_cast<std::uint64_t>(b[c])) return false;
        return true;
    };
    StreamCapture quiet;  // the warnings of the fits without spread
    for (const Case& c : cases) {
        Vec3d values, axes[3];
        principal_axes_from_covariance(Eigen::Map<const Eigen::Matrix3d>(c.cov.data()), values, axes);
        Vec3d expected_ratios(-1.0, -1.0, -1.0);
        Vec3d expected_normal = axes[0];
        const double length = axes[0].norm();
        const double sum = values[0] + values[1] + values[2];
        if (!(length < 1e-10 || !(sum > 0.0))) {
            expected_normal = axes[0] / length;
            expected_ratios = Vec3d(values[2] / sum, values[1] / sum, values[0] / sum);
        }
        Vec3d ratios(-1.0, -1.0, -1.0);
        CellPlane plane;
        PointsFit fit;
        PlaneFinder().fit_plane_to_moments(c.cov, Vec3d(1, 2, 3), true, ratios, plane, &fit);
        EXPECT_TRUE(same(plane.normal, expected_normal)) << c.name << ": " << plane.normal << " " << expected_normal;
        EXPECT_TRUE(same(ratios, expected_ratios)) << c.name << ": " << ratios << " " << expected_ratios;
        EXPECT_EQ(plane.centroid, Vec3d(1, 2, 3)) << c.name;
    }
}

// A facing fit handed the fit of all points gives exactly what it accumulates itself, both
// when every point faces (the shared fit serves) and when some do not (it must not serve).
TEST(PlaneFinderFits, FacingFitWithTheFitOfAllPointsEqualsItsOwn)
{
    PlaneFinder f;
    add_sheet(f, 6, 0.5, Vec3d(0.2, -0.1, 1));
    for (size_t i = 0; i < f.points.size(); ++i) f.points[i][2] += 0.001 * double((i * 7) % 5) + 0.0003 * double(i % 3);
    Vec3d ratios;
    CellPlane principal;
    PointsFit all;
    f.fit_plane_to_points(ratios, principal, &all);
    ASSERT_TRUE(all.valid);
    EXPECT_EQ(all.mean, principal.centroid);
    const std::vector<std::uint64_t> every = all_positions(f.points.size());
    for (const bool some_away : {false, true}) {
        if (some_away)
            for (size_t i = 0; i < 4; ++i) f.view_vectors[i] = Vec3d(0, 0, -1);
        CellPlane own, shared;
        std::vector<std::uint64_t> rest_own, rest_shared;
        ASSERT_TRUE(f.fit_plane_facing(every, rest_own, principal.normal[2] > 0 ? principal.normal : -principal.normal,
                                       own));
        ASSERT_TRUE(f.fit_plane_facing(every, rest_shared,
                                       principal.normal[2] > 0 ? principal.normal : -principal.normal, shared, &all));
        EXPECT_EQ(own.centroid, shared.centroid) << some_away;
        EXPECT_EQ(own.normal, shared.normal) << some_away;
        EXPECT_EQ(own.members, shared.members) << some_away;
        EXPECT_EQ(rest_own, rest_shared) << some_away;
        EXPECT_EQ(rest_own.size(), some_away ? 4u : 0u);
        // The form over all points without member lists gives the same plane.
        for (const PointsFit* fit : {static_cast<const PointsFit*>(nullptr), static_cast<const PointsFit*>(&all)}) {
            CellPlane quick;
            ASSERT_TRUE(f.fit_plane_facing_all(principal.normal[2] > 0 ? principal.normal : -principal.normal, quick,
                                               fit));
            EXPECT_EQ(quick.centroid, own.centroid) << some_away;
            EXPECT_EQ(quick.normal, own.normal) << some_away;
            EXPECT_TRUE(quick.members.empty());
        }
    }
}

// The facing fit over all points with one point seen from behind, in every lane of a block
// of four and after the last block: the plane of fit_plane_facing.
TEST(PlaneFinderFits, FacingFitOverAllPointsWithOnePointBehind)
{
    PlaneFinder f;
    add_sheet(f, 6, 0.5, Vec3d(0.2, -0.1, 1));
    for (size_t i = 0; i < f.points.size(); ++i) f.points[i][2] += 0.0007 * double((i * 5) % 7);
    Vec3d ratios;
    CellPlane principal;
    PointsFit all;
    f.fit_plane_to_points(ratios, principal, &all);
    const Vec3d up = principal.normal[2] > 0 ? principal.normal : -principal.normal;
    const std::vector<std::uint64_t> every = all_positions(f.points.size());
    for (const size_t behind : {0u, 1u, 2u, 3u, 5u, 13u, 34u, 35u}) {
        PlaneFinder g = f;
        g.view_vectors[behind] = Vec3d(0.1, 0.0, -1.0);
        CellPlane own, quick;
        std::vector<std::uint64_t> rest;
        ASSERT_TRUE(g.fit_plane_facing(every, rest, up, own, &all));
        ASSERT_TRUE(g.fit_plane_facing_all(up, quick, &all));
        EXPECT_EQ(rest, std::vector<std::uint64_t>{behind});
        EXPECT_EQ(quick.centroid, own.centroid) << behind;
        EXPECT_EQ(quick.normal, own.normal) << behind;
    }
}

// The mean and covariance of every count of points around the block size of four, far from
// the origin: the vector form gives the values of the scalar form bit for bit, and both agree
// with the running (Welford) accumulation to rounding; no points give false and zeros, one
// point itself and a zero covariance.
TEST(PlaneFinderFits, PointMomentsMatchTheScalarFormAndTheRunningAccumulation)
{
    std::mt19937 engine(11);
    std::uniform_real_distribution<double> spread(-0.05, 0.05);
    const Vec3d offset(35120.25, -8123.5, 412.75);
    for (const size_t count : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 12u, 13u, 255u, 512u}) {
        std::vector<Vec3d> points;
        for (size_t k = 0; k < count; ++k)
            points.push_back(offset + Vec3d(spread(engine), spread(engine), 0.01 * spread(engine)));
        Matrix3x3d fast{}, plain{};
        Vec3d fast_mean, plain_mean;
        const bool fast_ok = point_moments(points.data(), count, fast, fast_mean);
        const bool plain_ok = point_moments_scalar(points.data(), count, plain, plain_mean);
        EXPECT_EQ(fast_ok, count > 0) << count;
        EXPECT_EQ(plain_ok, count > 0) << count;
        EXPECT_EQ(fast_mean, plain_mean) << count;
        EXPECT_EQ(fast, plain) << count;
        if (count == 0) {
            EXPECT_EQ(fast_mean, Vec3d(0, 0, 0));
            EXPECT_EQ(fast, Matrix3x3d{});
            continue;
        }
        if (count == 1) {
            EXPECT_EQ(fast_mean, points[0]);
            EXPECT_EQ(fast, Matrix3x3d{});
            continue;
        }
        CovarianceAccumulator running;
        for (const Vec3d& p : points) running.add_point(p);
        const Matrix3x3d expected = running.covariance();
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(fast_mean[c], running.mean()[c], 1e-9) << count;
        double scale = 0.0;
        for (const double v : expected) scale = std::max(scale, std::fabs(v));
        for (int i = 0; i < 9; ++i) {
            EXPECT_NEAR(fast[size_t(i)], expected[size_t(i)], 1e-9 * scale + 1e-18) << count << " " << i;
            EXPECT_EQ(fast[size_t(i)], fast[size_t(3 * (i % 3) + i / 3)]) << "symmetric " << count;
        }
    }
}

// Points given in float (the listed cloud points, in list order): set_points makes the points
// and view vectors the cloud gives, and the least-squares fit, the moments and the facing fit
// over all points are those of the doubles bit for bit. Without views, with one pose (no pose
// indices), with poses changing within blocks of four, in runs, and with points seen from
// behind at block edges; near and far from the origin; counts around the block size.
TEST(PlaneFinderFits, FloatPointsGiveTheFitsOfTheirDoubles)
{
    struct Case
    {
        const char* name;
        size_t count;
        int poses;      // 0: no view vectors, 1: one pose without pose indices, 3: three poses
        int run;        // with three poses: points per run of one pose (1: a new pose every point)
        double offset;  // of the sheet from the origin
        std::vector<size_t> behind;  // positions whose pose lies behind the sheet
    };
    const Case cases[] = {
        {"no views", 37, 0, 0, 0.0, {}},
        {"one pose", 512, 1, 0, 0.0, {}},
        {"one pose far", 510, 1, 0, 52000.0, {}},
        {"one pose few", 3, 1, 0, 10.0, {}},
        {"poses in runs", 255, 3, 5, 0.0, {}},
        {"poses per point far", 512, 3, 1, 8000.0, {}},
        {"behind at block edges", 255, 3, 4, 0.0, {0, 3, 4, 9, 250, 254}},
        {"behind everywhere far", 509, 3, 1, 3000.0, {}},
        {"all but two behind", 7, 3, 1, 0.0, {0, 1, 2, 3, 4}},
        {"one point", 1, 3, 1, 0.0, {}},
        {"no points", 0, 1, 0, 0.0, {}},
    };
    StreamCapture quiet;  // the warnings of the fits of fewer than two points
    for (const Case& c : cases) {
        std::mt19937 engine(5);
        std::uniform_real_distribution<float> unit(-0.05f, 0.05f);
        PointData cloud;
        cloud.request_points();
        const size_t total = 2 * c.count + 3;
        cloud.resize(total);
        const float o = float(c.offset);
        for (size_t i = 0; i < total; ++i)
            (*cloud.points())[i] = Vec3f(o + unit(engine), -0.5f * o + unit(engine), 0.25f * o + 0.02f * unit(engine));
        // Poses 0 and 2 above the sheet, pose 1 below it.
        cloud.trajectory().resize(c.poses == 0 ? 1 : size_t(c.poses));
        const Vec3d above(c.offset + 0.3, -0.5 * c.offset + 0.1, 0.25 * c.offset + 1.5);
        cloud.trajectory()[0].position = above;
        if (c.poses == 3) {
            cloud.trajectory()[1].position = Vec3d(c.offset - 0.2, -0.5 * c.offset, 0.25 * c.offset - 1.0);
            cloud.trajectory()[2].position = above + Vec3d(-0.7, 0.4, 0.2);
            cloud.ensure_pose_indices();
        }
        // The listed points: every other cloud point, backwards.
        std::vector<std::uint64_t> listed;
        for (size_t k = 0; k < c.count; ++k)
            listed.push_back(total - 1 - 2 * k);
        const bool everywhere = std::string(c.name) == "behind everywhere far";
        for (size_t k = 0; k < c.count && c.poses == 3; ++k) {
            const bool back = everywhere ? k % 3 == 1
                                         : std::find(c.behind.begin(), c.behind.end(), k) != c.behind.end();
            (*cloud.pose_indices())[listed[k]] = back ? 1u : std::uint32_t(2 * ((k / size_t(c.run)) % 2));
        }
        std::vector<float> xs, ys, zs;
        for (const std::uint64_t i : listed) {
            xs.push_back((*cloud.points())[i][0]);
            ys.push_back((*cloud.points())[i][1]);
            zs.push_back((*cloud.points())[i][2]);
        }
        // The pose table by list entry as a copy would hold it, read through the entries.
        std::vector<std::uint32_t> entries(c.count), poses(c.count);
        for (size_t k = 0; k < c.count; ++k) {
            entries[k] = std::uint32_t(c.count - 1 - k);
            poses[entries[k]] = c.poses == 3 ? (*cloud.pose_indices())[listed[k]] : 0u;
        }
        FloatPoints source;
        source.x = xs.data();
        source.y = ys.data();
        source.z = zs.data();
        source.count = c.count;
        if (c.poses > 0) {
            source.origins = &cloud.trajectory()[0].position;
            source.origin_bytes = sizeof(cloud.trajectory()[0]);
            if (c.poses == 3) {
                source.poses = poses.data();
                source.entries = entries.data();
            }
        }
        PlaneFinder eager, pending;
        eager.set_points(cloud, listed, c.poses > 0);
        pending.set_points(source);
        ASSERT_EQ(pending.points, eager.points) << c.name;
        ASSERT_EQ(pending.view_vectors, eager.view_vectors) << c.name;

        Matrix3x3d cov_d{}, cov_f{}, cov_s{};
        Vec3d mean_d, mean_f, mean_s;
        const bool ok_d = point_moments(eager.points.data(), c.count, cov_d, mean_d);
        EXPECT_EQ(point_moments(source, cov_f, mean_f), ok_d) << c.name;
        EXPECT_EQ(point_moments_scalar(source, cov_s, mean_s), ok_d) << c.name;
        EXPECT_EQ(mean_f, mean_d) << c.name;
        EXPECT_EQ(cov_f, cov_d) << c.name;
        EXPECT_EQ(mean_s, mean_d) << c.name;
        EXPECT_EQ(cov_s, cov_d) << c.name;

        PlaneFinder fresh;  // no doubles at all
        Vec3d ratios_d(0, 0, 1), ratios_f(0, 0, 1);
        CellPlane plane_d, plane_f;
        PointsFit all_d, all_f;
        eager.fit_plane_to_points(ratios_d, plane_d, &all_d);
        fresh.fit_plane_to_points(source, ratios_f, plane_f, &all_f);
        EXPECT_EQ(ratios_f, ratios_d) << c.name;
        EXPECT_EQ(plane_f.centroid, plane_d.centroid) << c.name;
        EXPECT_EQ(plane_f.normal, plane_d.normal) << c.name;
        EXPECT_EQ(all_f.valid, all_d.valid) << c.name;
        EXPECT_EQ(all_f.mean, all_d.mean) << c.name;
        EXPECT_TRUE(all_f.eigen.values == all_d.eigen.values && all_f.eigen.vectors == all_d.eigen.vectors) << c.name;

        // The facing fits, also with the view vectors rounded to float at hand.
        std::vector<float> vx, vy, vz;
        for (const Vec3d& v : eager.view_vectors) {
            vx.push_back(float(v[0]));
            vy.push_back(float(v[1]));
            vz.push_back(float(v[2]));
        }
        FloatPoints rounded = source;
        rounded.view_x = vx.data();
        rounded.view_y = vy.data();
        rounded.view_z = vz.data();
        const Vec3d up = plane_d.normal[2] >= 0.0 ? plane_d.normal : -plane_d.normal;
        for (const Vec3d& reference : {up, -up, Vec3d(0.3, -0.9, 0.01)})
            for (const PointsFit* fit : {static_cast<const PointsFit*>(nullptr), static_cast<const PointsFit*>(&all_d)})
                for (const FloatPoints* given : {&source, &rounded}) {
                    if (given == &rounded && c.poses == 0)
                        continue;
                    CellPlane front_d, front_f;
                    const bool done_d = eager.fit_plane_facing_all(reference, front_d, fit);
                    EXPECT_EQ(fresh.fit_plane_facing_all(*given, reference, front_f, fit), done_d) << c.name;
                    EXPECT_EQ(front_f.centroid, front_d.centroid) << c.name;
                    EXPECT_EQ(front_f.normal, front_d.normal) << c.name;
                }
    }
}

// Views whose rounding to float hides on which side they lie (the float components of two
// views that differ by 2^-30 in double are equal): the doubles decide, in every lane of a
// block and after the last block, so the facing fit is that of the doubles.
TEST(PlaneFinderFits, RoundedViewsLeaveTheUnsettledFacingTestsToTheDoubles)
{
    const Vec3d origins[2] = {Vec3d(1.0 + 0x1p-30, 1.0, 0.5), Vec3d(1.0, 1.0 + 0x1p-30, 0.5)};
    const Vec3d reference(1.0, -1.0, 0.0);  // faces the first origin only, by 2^-30
    for (const size_t count : {9u, 16u, 23u}) {
        std::vector<float> xs, ys, zs, vx, vy, vz;
        std::vector<std::uint32_t> poses, entries;
        PlaneFinder eager;
        for (size_t k = 0; k < count; ++k) {
            const float x = 0.0f, y = 0.0f, z = 0.01f * float(k);
            xs.push_back(x);
            ys.push_back(y);
            zs.push_back(z);
            // Mostly the first origin, the second at a few places within and after the blocks.
            poses.push_back(k % 3 == 1 || k == count - 1 ? 1u : 0u);
            entries.push_back(std::uint32_t(k));
            const Vec3d& o = origins[poses.back()];
            const Vec3d view(o[0] - double(x), o[1] - double(y), o[2] - double(z));
            eager.points.push_back(Vec3d(x, y, z));
            eager.view_vectors.push_back(view);
            vx.push_back(float(view[0]));
            vy.push_back(float(view[1]));
            vz.push_back(float(view[2]));
        }
        ASSERT_EQ(vx[0], vy[0]);  // the rounding alone cannot tell
        FloatPoints source;
        source.x = xs.data();
        source.y = ys.data();
        source.z = zs.data();
        source.count = count;
        source.origins = origins;
        source.poses = poses.data();
        source.entries = entries.data();
        source.view_x = vx.data();
        source.view_y = vy.data();
        source.view_z = vz.data();
        for (const Vec3d& r : {reference, -reference}) {
            CellPlane front_d, front_f;
            const bool done_d = eager.fit_plane_facing_all(r, front_d);
            ASSERT_TRUE(done_d) << count;
            EXPECT_EQ(PlaneFinder().fit_plane_facing_all(source, r, front_f), done_d) << count;
            EXPECT_EQ(front_f.centroid, front_d.centroid) << count;
            EXPECT_EQ(front_f.normal, front_d.normal) << count;
        }
        // The facing points are those of the first origin.
        CellPlane front;
        ASSERT_TRUE(PlaneFinder().fit_plane_facing_all(source, reference, front));
        double mean_z = 0.0;
        size_t facing = 0;
        for (size_t k = 0; k < count; ++k)
            if (poses[k] == 0) {
                mean_z += double(zs[k]);
                ++facing;
            }
        EXPECT_NEAR(front.centroid[2], mean_z / double(facing), 1e-12) << count;
    }
}

// Views nearly orthogonal to the reference whose dot product with it, in float from the views
// and the reference rounded to float, is above zero while that of the doubles is not: only
// the doubles may decide them, wherever they lie in the blocks, and the facing fit is that
// of the doubles.
TEST(PlaneFinderFits, FloatDotProductsDoNotDecideNearlyOrthogonalViews)
{
    // The double dot product summed as the facing test sums it. Near zero another order or an
    // inlined library form can round to the other side, so every decision here uses this one.
    const auto facing_dot = [](const Vec3d& r, const Vec3d& v) { return (r[0] * v[0] + r[1] * v[1]) + r[2] * v[2]; };
    const Vec3d reference = Vec3d(0.3, -0.7, 0.2).normalized();
    const float rx = float(reference[0]), ry = float(reference[1]), rz = float(reference[2]);
    // Which of 40 points have deceptive views (the others face clearly).
    const std::vector<size_t> cases[] = {{0}, {5}, {7}, {8, 9}, {13, 30}, {31}, {33, 39}, {39}};
    std::mt19937 engine(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (const std::vector<size_t>& deceptive : cases) {
        constexpr size_t kCount = 40;
        std::vector<float> xs, ys, zs, vx, vy, vz;
        std::vector<std::uint32_t> poses, entries;
        std::vector<Vec3d> origins;
        std::vector<bool> facing;
        PlaneFinder eager;
        for (size_t k = 0; k < kCount; ++k) {
            xs.push_back(float(0.05 * unit(engine)));
            ys.push_back(float(0.05 * unit(engine)));
            zs.push_back(float(0.002 * unit(engine)));
            // The point in double from the stored floats, the very values the float source
            // converts: a float point made from double expressions was seen to reach its double
            // form unrounded in some builds, which moved the views off those of the source.
            const Vec3d p(double(xs[k]), double(ys[k]), double(zs[k]));
            const bool odd = std::find(deceptive.begin(), deceptive.end(), k) != deceptive.end();
            Vec3d origin, view;
            for (int attempt = 0;; ++attempt) {
                ASSERT_LT(attempt, 100000);
                Vec3d w(unit(engine), unit(engine), unit(engine));
                if (odd)
                    w -= (w | reference) * reference;  // orthogonal up to rounding
                else
                    w += 2.0 * reference;
                origin = p + w;
                view = Vec3d(origin[0] - p[0], origin[1] - p[1], origin[2] - p[2]);
                if (!odd)
                    break;
                const float cx = float(view[0]), cy = float(view[1]), cz = float(view[2]);
                const float rounded = (rx * cx + ry * cy) + rz * cz;
                if (rounded > 0.0f && !(facing_dot(reference, view) > 0.0))
                    break;
            }
            facing.push_back(facing_dot(reference, view) > 0.0);
            ASSERT_EQ(facing.back(), !odd) << k;
            origins.push_back(origin);
            poses.push_back(std::uint32_t(k));
            entries.push_back(std::uint32_t(k));
            vx.push_back(float(view[0]));
            vy.push_back(float(view[1]));
            vz.push_back(float(view[2]));
            eager.points.push_back(p);
            eager.view_vectors.push_back(view);
        }
        FloatPoints source;
        source.x = xs.data();
        source.y = ys.data();
        source.z = zs.data();
        source.count = kCount;
        source.origins = origins.data();
        source.poses = poses.data();
        source.entries = entries.data();
        source.view_x = vx.data();
        source.view_y = vy.data();
        source.view_z = vz.data();
        CellPlane front_d, front_f;
        ASSERT_TRUE(eager.fit_plane_facing_all(reference, front_d)) << deceptive[0];
        ASSERT_TRUE(PlaneFinder().fit_plane_facing_all(source, reference, front_f)) << deceptive[0];
        EXPECT_EQ(front_f.centroid, front_d.centroid) << deceptive[0];
        EXPECT_EQ(front_f.normal, front_d.normal) << deceptive[0];
        // The deceptive points are left out.
        double mean_x = 0.0;
        for (size_t k = 0; k < kCount; ++k)
            if (facing[k])
                mean_x += double(xs[k]);
        EXPECT_NEAR(front_f.centroid[0], mean_x / double(kCount - deceptive.size()), 1e-12) << deceptive[0];
    }
}

TEST(PlaneFinderFits, FarthestPointsNeedAStrictlyGreaterDistance)
{
    PlaneFinder f;
    // Floor z = 0 and wall x = 0 meet along the y axis.
    f.points = {Vec3d(1, 0, 0), Vec3d(3, 1, 0), Vec3d(3, 2, 0), Vec3d(0, 0, 2), Vec3d(0, 5, 0)};
    CellPlanes planes;
    planes.push_back(std::make_unique<CellPlane>());
    planes.push_back(std::make_unique<CellPlane>());
    planes[0]->normal = Vec3d(0, 0, 1);
    planes[0]->members = {0, 1, 2};
    planes[1]->normal = Vec3d(1, 0, 0);
    planes[1]->members = {4, 3};
    planes[1]->farthest_point = Vec3d(7, 7, 7);
    ASSERT_TRUE(f.farthest_points_from_intersection(planes));
    EXPECT_EQ(planes[0]->farthest_point, Vec3d(3, 1, 0));  // the first of the equal distances
    EXPECT_EQ(planes[1]->farthest_point, Vec3d(0, 0, 2));

    CellPlanes parallel;
    parallel.push_back(std::make_unique<CellPlane>(*planes[0]));
    parallel.push_back(std::make_unique<CellPlane>(*planes[0]));
    EXPECT_FALSE(f.farthest_points_from_intersection(parallel));
    parallel.pop_back();
    EXPECT_FALSE(f.farthest_points_from_intersection(parallel));
}

// Many members, a few at a time and after the last block of four: the farthest point is the
// one a scan with distPointInfiniteLine keeps, and of equal distances in different lanes the
// first in list order.
TEST(PlaneFinderFits, FarthestPointsAgreeWithThePointLineDistanceScan)
{
    PlaneFinder f;
    std::mt19937 engine(17);
    std::uniform_real_distribution<double> coordinate(-0.08, 0.08);
    for (int k = 0; k < 600; ++k) f.points.emplace_back(coordinate(engine), coordinate(engine), coordinate(engine));
    CellPlanes planes;
    planes.push_back(std::make_unique<CellPlane>());
    planes.push_back(std::make_unique<CellPlane>());
    planes[0]->normal = Vec3d(0.1, 0.2, 0.97).normalize();
    planes[0]->centroid = Vec3d(0.01, -0.02, 0.005);
    planes[1]->normal = Vec3d(0.95, -0.1, 0.2).normalize();
    planes[1]->centroid = Vec3d(-0.01, 0.0, 0.02);
    Vec3d origin, direction;
    ASSERT_TRUE(plane_plane_intersection(planes[0]->centroid, planes[0]->normal, planes[1]->centroid,
                                         planes[1]->normal, origin, direction));
    for (size_t count : {4u, 5u, 7u, 8u, 13u, 301u, 600u}) {
        for (int k = 0; k < 2; ++k) {
            planes[size_t(k)]->members.clear();
            for (size_t j = 0; j < count; ++j) planes[size_t(k)]->members.push_back((j * 7 + size_t(k) * 3) % 600);
        }
        ASSERT_TRUE(f.farthest_points_from_intersection(planes));
        for (int k = 0; k < 2; ++k) {
            double best = 0.0;
            Vec3d expected(0.0, 0.0, 0.0);
            for (const std::uint64_t p : planes[size_t(k)]->members) {
                const double d = distPointInfiniteLine(f.points[p], origin, direction);
                if (d > best) {
                    best = d;
                    expected = f.points[p];
                }
            }
            EXPECT_EQ(planes[size_t(k)]->farthest_point, expected) << count << " " << k;
        }
    }
    // Floor z = 0 and wall x = 0: (3, 2, 0) in lane 1 of the first block and (3, 1, 0) in lane 0
    // of the second lie equally far from the y axis; the first in list order wins.
    PlaneFinder g;
    g.points = {Vec3d(1, 0, 0), Vec3d(3, 2, 0), Vec3d(2, 0, 0), Vec3d(0, 0, 1), Vec3d(3, 1, 0), Vec3d(1, 1, 0)};
    CellPlanes edge;
    edge.push_back(std::make_unique<CellPlane>());
    edge.push_back(std::make_unique<CellPlane>());
    edge[0]->normal = Vec3d(0, 0, 1);
    edge[0]->members = {0, 1, 2, 5, 4, 0};
    edge[1]->normal = Vec3d(1, 0, 0);
    edge[1]->members = {3, 3, 3, 3};
    ASSERT_TRUE(g.farthest_points_from_intersection(edge));
    EXPECT_EQ(edge[0]->farthest_point, Vec3d(3, 2, 0));
    EXPECT_EQ(edge[1]->farthest_point, Vec3d(0, 0, 1));
}

TEST(BivariatePolynomialTest, IndexOrderValuesAndNormals)
{
    BivariatePolynomial p3(3);
    EXPECT_EQ(p3.coefficient_count, 10u);
    const std::pair<int, int> order[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {3, 0}};
    for (size_t k = 0; k < 10; ++k) EXPECT_EQ(p3.coefficient_index(order[k].first, order[k].second), k);

    BivariatePolynomial p0(0);
    p0.set_coefficient(0, 2.5);
    double n[3];
    EXPECT_EQ(p0.evaluate(3, 4), 2.5);
    EXPECT_EQ(p0.derivative_x(3, 4), 0.0);
    EXPECT_EQ(p0.normal(3, 4, n), 1.0);
    EXPECT_EQ(n[2], 1.0);

    BivariatePolynomial px(3);
    px.set_coefficient(px.coefficient_index(1, 0), 1.0);
    EXPECT_DOUBLE_EQ(px.normal(0.3, -2.0, n), std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(n[0], -1.0 / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(n[1], 0.0);
    EXPECT_DOUBLE_EQ(n[2], 1.0 / std::sqrt(2.0));

    // p = 1 + 2y + 3x^2 y - x^3: value and both derivatives at (2, -1).
    BivariatePolynomial q(3);
    q.set_coefficient(q.coefficient_index(0, 0), 1);
    q.set_coefficient(q.coefficient_index(0, 1), 2);
    q.set_coefficient(q.coefficient_index(2, 1), 3);
    q.set_coefficient(q.coefficient_index(3, 0), -1);
    EXPECT_DOUBLE_EQ(q.evaluate(2, -1), 1 - 2 - 12 - 8);
    EXPECT_DOUBLE_EQ(q.derivative_x(2, -1), 6 * 2 * -1 - 3 * 4);
    EXPECT_DOUBLE_EQ(q.derivative_y(2, -1), 2 + 3 * 4);
}

}  // namespace
}  // namespace Xol
