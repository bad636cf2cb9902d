#include "Data/SurfaceElement.h"
#include "Geometry/Plane.h"
#include "Geometry/Polygon2D.h"
#include "Geometry/Polygon3D.h"
#include "SurfaceElementTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

using namespace Xol;
using namespace surface_test;

namespace {

// Boundary vertex id -> mesh position, for every mesh vertex.
std::map<std::pair<int, int>, Vec3d> labelled_positions(const SurfaceElement& e)
{
    std::map<std::pair<int, int>, Vec3d> out;
    OpenMesh::VPropHandleT<BoundaryVertexId> ids;
    if (!e.mesh.get_property_handle(ids, kBoundaryVertexIdsProperty))
        return out;
    for (const auto vh : e.mesh.vertices()) {
        const BoundaryVertexId& b = e.mesh.property(ids, vh);
        out[{b[0], b[1]}] = e.mesh.point(vh);
    }
    return out;
}

void expect_vec_near(const Vec3d& a, const Vec3d& b, double tol = 1e-12)
{
    EXPECT_NEAR(a[0], b[0], tol);
    EXPECT_NEAR(a[1], b[1], tol);
    EXPECT_NEAR(a[2], b[2], tol);
}

}  // namespace

TEST(SurfaceElementPlane, AxisChoiceOfThePlaneFrame)
{
    struct Case {
        const char* name;
        std::vector<ConstraintVertex> polygon;
        Vec3d normal, u, v;
    };
    const std::vector<Case> cases = {
        // n = (0, 0, 1): the y axis is least aligned with n (z preferred to x and y only on ties).
        {"floor", rect(0, 0, 1, 1), {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        // n = (1, 0, 0): the z axis.
        {"wall x", {vtx(2, 0, 0), vtx(2, 1, 0), vtx(2, 1, 1), vtx(2, 0, 1)}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        // n = (0, -1, 0): |n.y| > |n.x| and |n.x| < |n.z| does not hold: z.
        {"wall y", {vtx(0, 3, 0), vtx(1, 3, 0), vtx(1, 3, 1), vtx(0, 3, 1)}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        SurfaceElement e(0);
        e.boundaries.emplace_back(c.polygon);
        PlaneFrame frame;
        ASSERT_TRUE(e.get_primary_plane(frame)) << c.name;
        expect_vec_near(frame.normal(), c.normal);
        expect_vec_near(frame.x_axis(), c.u);
        expect_vec_near(frame.y_axis(), c.v);
    }

    ErrorLogCapture log;
    SurfaceElement empty(0);
    PlaneFrame frame;
    EXPECT_FALSE(empty.get_primary_plane(frame));
    EXPECT_TRUE(log.has("Could not get primary polygon plane."));
}

TEST(SurfaceElementTriangulation, UnitSquare)
{
    SurfaceElement e(0x10000);
    e.boundaries.emplace_back(rect(0, 0, 1, 1));
    ASSERT_TRUE(e.update_triangulation());
    EXPECT_EQ(e.mesh.n_faces(), 2u);
    EXPECT_EQ(e.mesh.n_vertices(), 4u);
    EXPECT_DOUBLE_EQ(e.area, 1.0);
    const auto labelled = labelled_positions(e);
    ASSERT_EQ(labelled.size(), 4u);
    for (int j = 0; j < 4; ++j) {
        ASSERT_TRUE(labelled.count({0, j})) << j;
        EXPECT_EQ(labelled.at({0, j}), e.boundaries[0].vertices[static_cast<size_t>(j)].position);
    }
    // Face normals point along the plane normal.
    for (const auto fh : e.mesh.faces())
        EXPECT_NEAR(std::abs(e.mesh.normal(fh)[2]), 1.0, 1e-12);
}

TEST(SurfaceElementTriangulation, HoleGetsExactPositionsBack)
{
    // A tilted square of side 4 with a square hole of side 2 in its middle, off the grid.
    const Vec3d o(0.12345, -7.00049, 3.3333);
    const Vec3d a(0.6, 0.0, 0.8), b(0.0, 1.0, 0.0);
    auto at = [&](double s, double t) { return ConstraintVertex(o + s * a + t * b); };
    SurfaceElement e(0x10000);
    e.boundaries.emplace_back(std::vector<ConstraintVertex>{at(0, 0), at(4, 0), at(4, 4), at(0, 4)});
    e.boundaries.emplace_back(std::vector<ConstraintVertex>{at(1, 1), at(1, 3), at(3, 3), at(3, 1)});
    ASSERT_TRUE(e.update_triangulation());
    EXPECT_EQ(e.mesh.n_vertices(), 8u);
    EXPECT_EQ(e.mesh.n_faces(), 8u);
    EXPECT_NEAR(e.area, 12.0, 1e-9);
    const auto labelled = labelled_positions(e);
    ASSERT_EQ(labelled.size(), 8u);
    for (int b = 0; b < 2; ++b)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(labelled.at({b, j}), e.boundaries[static_cast<size_t>(b)].vertices[static_cast<size_t>(j)].position);
}

TEST(SurfaceElementTriangulation, FailuresKeepOrLeaveTheMeshAsSpecified)
{
    SurfaceElement e(0x10000);
    {
        ErrorLogCapture log;
        EXPECT_FALSE(e.update_triangulation());
        EXPECT_TRUE(log.has("triangulate: Boundaries empty"));
    }
    e.boundaries.emplace_back(rect(0, 0, 4, 4));
    ASSERT_TRUE(e.update_triangulation());
    const size_t faces = e.mesh.n_faces();

    // A hole across the outline: the previous mesh and area stay.
    e.boundaries.emplace_back(rect(3, 1, 5, 2));
    {
        ErrorLogCapture log;
        EXPECT_FALSE(e.update_triangulation());
        EXPECT_TRUE(log.has("triangulate: Holes intersecting with boundary"));
    }
    EXPECT_EQ(e.mesh.n_faces(), faces);
    EXPECT_DOUBLE_EQ(e.area, 16.0);

    // A hole of two points cannot be triangulated.
    e.boundaries[1].set_vertices({vtx(1, 1), vtx(2, 2)});
    {
        ErrorLogCapture log;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(e.update_triangulation());
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        EXPECT_TRUE(log.has("triangulate: Could not get cdt mesh"));
    }
    EXPECT_DOUBLE_EQ(e.area, 16.0);

    // Two outline vertices on one grid point are both left out by the triangulation.
    SurfaceElement doubled(0x10001);
    doubled.boundaries.emplace_back(std::vector<ConstraintVertex>{vtx(0, 0), vtx(4, 0), vtx(4.0001, 0), vtx(4, 4), vtx(0, 4)});
    {
        ErrorLogCapture log;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(doubled.update_triangulation());
        testing::internal::GetCapturedStdout();
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        EXPECT_TRUE(log.has("triangulate: unexpected vertex in primary polygon."));
    }
}

TEST(SurfaceElementTriangulation, HoleTouchingTheOutlineIsMovedInside)
{
    // The hole shares part of the outline's left edge; moving it one grid unit keeps the
    // constraints from overlapping.
    SurfaceElement e(0x10000);
    e.boundaries.emplace_back(rect(0, 0, 4, 4));
    e.boundaries.emplace_back(reversed(rect(0, 1, 1, 2)));
    ASSERT_TRUE(e.update_triangulation());
    EXPECT_NEAR(e.area, 15.0, 1e-9);
}

TEST(SurfaceElementPlane, FitPlaneFollowsThePrimaryNormal)
{
    for (const bool flipped : {false, true}) {
        SurfaceElement e(0);
        auto outline = rect(0, 0, 2, 3, 1.5);
        if (flipped)
            outline = reversed(outline);
        e.boundaries.emplace_back(outline);
        Vec3d centroid, normal;
        ASSERT_TRUE(e.fit_plane(&centroid, &normal));
        expect_vec_near(centroid, Vec3d(1.0, 1.5, 1.5));
        expect_vec_near(normal, Vec3d(0, 0, flipped ? -1.0 : 1.0), 1e-9);
    }
    SurfaceElement empty(0);
    Vec3d c, n;
    ErrorLogCapture log;
    EXPECT_FALSE(empty.fit_plane(&c, &n));
}

TEST(SurfaceElementPlane, BoundaryPolygonsAndPlaneOfAList)
{
    SurfaceElement e(0);
    e.boundaries.emplace_back(rect(0, 0, 2, 3, 1.0));
    Polygon2D polygon;
    ASSERT_TRUE(e.boundary_polygon_2d(polygon, 0));
    ASSERT_EQ(polygon.size(), 4u);
    // u = (0, 1, 0), v = (-1, 0, 0) from the plane point (1, 1.5, 1).
    EXPECT_FLOAT_EQ(polygon.points[1][0], -1.5f);
    EXPECT_FLOAT_EQ(polygon.points[1][1], -1.0f);

    Vec3d point, normal;
    ASSERT_TRUE(surface_plane_from_boundary(rect(0, 0, 2, 3, 1.0), &point, &normal));
    expect_vec_near(point, Vec3d(1, 1.5, 1));
    expect_vec_near(normal, Vec3d(0, 0, 1));
    EXPECT_FALSE(surface_plane_from_boundary({vtx(0, 0), vtx(1, 1)}, &point, &normal));

    Polygon3D p3;
    e.boundaries[0].to_polygon3d(p3);
    EXPECT_EQ(p3.size(), 4u);
    EXPECT_EQ(p3.bb_max, Vec3f(2, 3, 1));
}

TEST(SurfaceElementPlane, InteriorGrid)
{
    SurfaceElement e(0);
    e.boundaries.emplace_back(rect(0, 0, 4, 4));
    e.boundaries.emplace_back(reversed(rect(1, 1, 3, 3)));
    std::vector<Vec2d> grid;
    ASSERT_TRUE(sample_interior_grid(e, grid, 1.0));
    // Plane coordinates run from -2 to 2 on both axes; the hole covers [-1, 1) in each.
    for (const auto& p : grid) {
        EXPECT_GE(p[0], -2.0);
        EXPECT_LT(p[0], 2.0);
        EXPECT_FALSE(p[0] >= -1.0 && p[0] < 1.0 && p[1] >= -1.0 && p[1] < 1.0);
    }
    EXPECT_EQ(grid.size(), 12u);  // 16 lattice points of the outline, 4 in the hole
    // Rows come out with y ascending, x ascending within a row.
    for (size_t i = 1; i < grid.size(); ++i)
        EXPECT_TRUE(grid[i][1] > grid[i - 1][1] || (grid[i][1] == grid[i - 1][1] && grid[i][0] > grid[i - 1][0]));

    // A hole covering everything leaves nothing; so does a spacing that cannot advance.
    e.boundaries[1].set_vertices(rect(-1, -1, 5, 5));
    EXPECT_FALSE(sample_interior_grid(e, grid, 1.0));
    EXPECT_TRUE(grid.empty());
    e.boundaries.pop_back();
    EXPECT_FALSE(sample_interior_grid(e, grid, 0.0));
    EXPECT_FALSE(sample_interior_grid(e, grid, std::nan("")));
    EXPECT_FALSE(sample_interior_grid(e, grid, -1.0));
    // Positive, but lost when added to the plane coordinates: refused instead of scanning forever.
    EXPECT_FALSE(sample_interior_grid(e, grid, 1e-30));
    EXPECT_TRUE(grid.empty());
}

TEST(SurfaceElementPlane, ClosestBoundary)
{
    SurfaceElement e(0);
    double d = 0.0;
    EXPECT_EQ(e.closest_boundary(Vec3d(0, 0, 0), &d), -1);
    EXPECT_DOUBLE_EQ(d, std::sqrt(std::numeric_limits<double>::max()));

    e.boundaries.emplace_back(rect(0, 0, 10, 10));
    e.boundaries.emplace_back(rect(4, 4, 6, 6));
    EXPECT_EQ(e.closest_boundary(Vec3d(5, 3, 0), &d), 1);
    EXPECT_DOUBLE_EQ(d, 1.0);
    EXPECT_EQ(e.closest_boundary(Vec3d(5, 1, 2), &d), 0);
    EXPECT_DOUBLE_EQ(d, std::sqrt(5.0));
    // Equal distances: the first boundary keeps it.
    EXPECT_EQ(e.closest_boundary(Vec3d(5, 2, 0), nullptr), 0);
}
