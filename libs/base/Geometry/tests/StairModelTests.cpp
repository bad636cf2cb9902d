#include "Geometry/PlaneIntersection.h"
#include "Geometry/StairModel.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Xol;

namespace {

// A triangulated polygon (fan from vertex 0) with the given corners in order.
TriMeshd polygon_mesh(const std::vector<Vec3d>& corners) {
    TriMeshd mesh;
    std::vector<OpenMesh::VertexHandle> v;
    for (const Vec3d& c : corners) v.push_back(mesh.add_vertex(c));
    for (size_t i = 1; i + 1 < v.size(); ++i) mesh.add_face(v[0], v[i], v[i + 1]);
    return mesh;
}

// An inclined ramp of width 1 rising by `rise` over a run of 2 along y, with an extra corner
// on each side at a third of the way up so both sides have two edges.
TriMeshd ramp(double rise) {
    auto at = [&](double x, double f) { return Vec3d(x, 2.0 * f, rise * f); };
    return polygon_mesh({at(0, 0), at(1, 0), at(1, 1.0 / 3.0), at(1, 1), at(0, 1), at(0, 1.0 / 3.0)});
}

}  // namespace

TEST(StairModel, StepCountRangeFollowsTheRise) {
    struct Case {
        double rise;
        int nmin, nmax;
    };
    for (const Case& c : std::vector<Case>{{3.0, 13, 30}, {1.0, 5, 10}, {0.16, 2, 2}}) {
        int nmin = 0, nmax = 0;
        StairModel::step_count_range(c.rise, nmin, nmax);
        EXPECT_EQ(nmin, c.nmin) << c.rise;
        EXPECT_EQ(nmax, c.nmax) << c.rise;
        EXPECT_GE(StairModel::best_step_count(c.rise, {0.0, c.rise}), c.nmin);
    }
    for (double rise : {0.04, 0.13}) {
        int nmin = 0, nmax = 0;
        StairModel::step_count_range(rise, nmin, nmax);
        EXPECT_LT(nmax, nmin) << rise;
        EXPECT_EQ(StairModel::best_step_count(rise, {0.0, rise}), -1) << rise;
    }
    EXPECT_EQ(StairModel::best_step_count(0.16, {0.0, 0.16}), 2);
    // A plane at half the rise: odd counts miss it by half a step, even ones hit it up to
    // rounding. A plane at a third: only multiples of three hit it.
    const int half = StairModel::best_step_count(1.0, {0.0, 1.0, 0.5});
    EXPECT_EQ(half % 2, 0) << half;
    const int third = StairModel::best_step_count(3.0, {0.0, 3.0, 1.0});
    EXPECT_EQ(third % 3, 0) << third;
    EXPECT_GE(third, 15);
}

TEST(StairModel, BuildsTreadsAndRisersBetweenBottomAndTop) {
    StairModel model;
    model.set_reference_frame(Vec3d(0, 0, -1), Vec3d(0, 0, 1));  // heights measured from z = -1
    ASSERT_TRUE(model.extract(ramp(1.0)));
    EXPECT_EQ(model.side_halfedges()[0].size(), 3u);
    EXPECT_EQ(model.side_halfedges()[1].size(), 3u);
    EXPECT_NEAR(model.edge_heights()[0], 1.0, 1e-12);
    EXPECT_NEAR(model.edge_heights()[1], 2.0, 1e-12);

    // Planes at half the rise (counts) and below the bottom (ignored).
    ASSERT_TRUE(model.extrapolate({Vec3d(5, 5, 0.5), Vec3d(0, 0, -0.5)}));
    const int n = static_cast<int>(model.horizontal_polygons().size());
    EXPECT_TRUE(n >= 6 && n <= 10 && n % 2 == 0) << n;
    ASSERT_EQ(model.vertical_polygons().size(), static_cast<size_t>(n + 1));
    ASSERT_EQ(model.side_points()[0].size(), static_cast<size_t>(n + 1));
    const double step = 1.0 / n;
    for (int k = 0; k < 2; ++k) {
        for (int j = 0; j <= n; ++j) {
            const Vec3d& p = model.side_points()[k][j];
            EXPECT_NEAR(p[2], j * step, 1e-9) << k << " " << j;
            EXPECT_NEAR(p[1], 2.0 * j * step, 1e-9);  // on the ramp's side line
        }
    }
    for (int u = 0; u < n; ++u) {
        const auto& tread = model.horizontal_polygons()[u];
        ASSERT_EQ(tread.size(), 4u);
        for (const Vec3d& p : tread) EXPECT_NEAR(p[2], u * step, 1e-9);
        const auto& riser = model.vertical_polygons()[u + 1];
        EXPECT_NEAR(riser[0][2], u * step, 1e-9);
        EXPECT_NEAR(riser[2][2], (u + 1) * step, 1e-9);
        EXPECT_NEAR(riser[0][1], riser[3][1], 1e-9);  // vertical
    }
    // The first riser hangs one step below the bottom edge.
    EXPECT_NEAR(model.vertical_polygons()[0][0][2], -step, 1e-9);
    EXPECT_NEAR(model.vertical_polygons()[0][3][2], 0.0, 1e-9);
}

TEST(StairModel, ReportsOutlinesItCannotUse) {
    struct Case {
        const char* name;
        std::vector<Vec3d> corners;
        std::string message;
    };
    const std::vector<Case> cases{
        {"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}}, "Invalid loop size: 3"},
        {"lowest not adjacent", {{0, 0, 0}, {1, 0, 1}, {1, 1, 0.1}, {0, 1, 2}}, "Bottom not found"},
        {"highest not adjacent", {{0, 0, 0}, {1, 0, 0.1}, {1, 1, 2}, {0, 1, 1}, {-1, 1, 2.5}}, "Top not found"},
    };
    for (const Case& c : cases) {
        StairModel model;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(model.extract(polygon_mesh(c.corners))) << c.name;
        EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find(c.message), std::string::npos) << c.name;
    }
    {
        StairModel model;
        TriMeshd twoPieces = polygon_mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 1}});
        std::vector<OpenMesh::VertexHandle> v;
        for (const Vec3d& p : {Vec3d(5, 0, 0), Vec3d(6, 0, 0), Vec3d(6, 1, 0)}) v.push_back(twoPieces.add_vertex(p));
        twoPieces.add_face(v[0], v[1], v[2]);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(model.extract(twoPieces));
        EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find("Expect single loop"), std::string::npos);
    }
    {
        StairModel model;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(model.extract(polygon_mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("Zero height difference"), std::string::npos);
    }
    {
        // A rise too small for any step count.
        StairModel model;
        ASSERT_TRUE(model.extract(ramp(0.13)));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(model.extrapolate({}));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("Unable to find stairs model"), std::string::npos);
        EXPECT_TRUE(model.horizontal_polygons().empty());
    }
}

TEST(StairModel, HorizontalPlanesWithinSevenDegrees) {
    StairModel model;
    const double r = 3.141592653589793 / 180.0;
    EXPECT_TRUE(model.is_horizontal(Vec3d(0, 0, -1)));
    EXPECT_TRUE(model.is_horizontal(Vec3d(std::sin(6.9 * r), 0, std::cos(6.9 * r))));
    EXPECT_FALSE(model.is_horizontal(Vec3d(std::sin(7.1 * r), 0, std::cos(7.1 * r))));
}

TEST(PlaneIntersection, LineOfTwoPlanes) {
    Vec3d point, direction;
    // z = 1 and x = 2 meet in the line through (2, *, 1) along y.
    ASSERT_TRUE(intersect_two_planes(Vec3d(0, 0, 1), Vec3d(0, 0, 1), Vec3d(2, 0, 0), Vec3d(1, 0, 0), point, direction));
    EXPECT_NEAR(point[0], 2.0, 1e-12);
    EXPECT_NEAR(point[2], 1.0, 1e-12);
    EXPECT_NEAR(std::abs(direction[1]), 1.0, 1e-12);
    // An oblique pair: the point lies on both planes, the direction in both.
    const Vec3d n = Vec3d(1, 1, 0).normalize(), m = Vec3d(0, 1, 1).normalize();
    const Vec3d p(1, 0, 0), q(0, 0, 3);
    ASSERT_TRUE(intersect_plane_plane(p, n, q, m, point, direction));
    EXPECT_NEAR(OpenMesh::dot(point - p, n), 0.0, 1e-12);
    EXPECT_NEAR(OpenMesh::dot(point - q, m), 0.0, 1e-12);
    EXPECT_NEAR(OpenMesh::dot(direction, n), 0.0, 1e-12);
    EXPECT_NEAR(OpenMesh::dot(direction, m), 0.0, 1e-12);
    EXPECT_NEAR(direction.norm(), 1.0, 1e-12);
    // Parallel planes: no line, outputs untouched.
    point = Vec3d(7, 7, 7);
    EXPECT_FALSE(plane_plane_intersection(Vec3d(0, 0, 0), Vec3d(0, 0, 1), Vec3d(0, 0, 5), Vec3d(0, 0, -1), point,
                                          direction));
    EXPECT_EQ(point, Vec3d(7, 7, 7));
}
