/*
 * Checks a 3D polygon: box upkeep, triangulation into a mesh, its plane, and turning it away from
 * a viewer, plus moving a point to another depth in a projection. The point order carries the
 * normal by the right-hand rule, so reversing the list flips it, and several tests rely on this.
 * Failures are checked for their message, the stream it goes to and what they leave untouched.
 */
#include "Geometry/Polygon3D.h"
#include "Geometry/ScreenProjection.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

using namespace Xol;

namespace {

Polygon3D make_polygon3d(const std::vector<Vec3f>& pts) {
    Polygon3D p;
    for (const Vec3f& v : pts) p.add_point(v);
    return p;
}

// Counter-clockwise seen from +z, so the normal is +z.
Polygon3D unit_square3d(float z = 0.0f) { return make_polygon3d({{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}}); }

Polygon3D reversed3d(const Polygon3D& p) {
    return make_polygon3d(std::vector<Vec3f>(p.points.rbegin(), p.points.rend()));
}

}  // namespace

TEST(Polygon3D, BoxEditing) {
    Polygon3D p;
    EXPECT_TRUE(p.closed);
    EXPECT_EQ(p.bb_min[2], Polygon3D::kResetMin);
    p.add_point(Vec3f(1, 2, 3));
    p.add_point(Vec3f(-1, 5, 0));
    EXPECT_EQ(p.bb_min, Vec3f(-1, 2, 0));
    EXPECT_EQ(p.bb_max, Vec3f(1, 5, 3));
    p.set_point(1, Vec3f(0, 0, 0));
    EXPECT_EQ(p.bb_min, Vec3f(0, 0, 0));
    EXPECT_EQ(p.bb_max, Vec3f(1, 2, 3));
    p.set_point(4, Vec3f(9, 9, 9));
    EXPECT_EQ(p.bb_max, Vec3f(1, 2, 3));
    // Points written directly bypass the box, so update_bbox() has to follow.
    p.points[0] = Vec3f(7, 7, 7);
    p.update_bbox();
    EXPECT_EQ(p.bb_max, Vec3f(7, 7, 7));
    p.clear();
    EXPECT_TRUE(p.points.empty());
    EXPECT_EQ(p.bb_max[0], Polygon3D::kResetMax);
}

TEST(Polygon3D, TriangulateSquare) {
    TriMeshd mesh;
    ASSERT_TRUE(unit_square3d().triangulate(mesh));
    EXPECT_EQ(mesh.n_vertices(), 4u);
    EXPECT_EQ(mesh.n_faces(), 2u);
    for (const auto fh : mesh.faces()) {
        EXPECT_NEAR(mesh.normal(fh)[2], 1.0, 1e-12);
    }
    // Vertices keep the order of the points, so handle 2 is the third point.
    EXPECT_EQ(mesh.point(OpenMesh::VertexHandle(2)), Vec3d(1, 1, 0));
}

TEST(Polygon3D, TriangulateFailures) {
    TriMeshd mesh;
    ASSERT_TRUE(unit_square3d().triangulate(mesh));

    // The mesh still holds the square from before, so its 2 faces show that the failed call wrote
    // nothing.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(make_polygon3d({{0, 0, 0}, {1, 0, 0}}).triangulate(mesh));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Failed to triangulate polygon\n");
    EXPECT_EQ(mesh.n_faces(), 2u);  // untouched

    // Three collinear points are enough in number but have no normal; this message goes to stdout,
    // the one above to stderr.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(make_polygon3d({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}).triangulate(mesh));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "triangulate(): degenerated normal (1)\n");
}

TEST(Polygon3D, FlatEarsOfNearlyCollinearPointsAreNoFlip) {
    // A wall with two ground-level openings, its outline in single precision turned off the
    // axes: the ear clipper cuts flat ears from points on one line (the openings' heads), whose
    // normals are rounding noise.
    const double outline[][2] = {{0, 0},     {0.5, 0}, {0.5, 0.8}, {1.5, 0.8}, {1.5, 0}, {2.5, 0},
                                 {2.5, 0.8}, {3.5, 0.8}, {3.5, 0}, {4, 0},     {4, 2.5}, {0, 2.5}};
    for (const double degrees : {0.0, 2.0, 17.0, 45.0}) {
        SCOPED_TRACE(degrees);
        const double a = degrees * M_PI / 180.0;
        Polygon3D wall;
        for (const auto& p : outline)
            wall.add_point(Vec3f(float(std::cos(a) * p[0] - std::sin(a) * 3.0), float(std::sin(a) * p[0] + std::cos(a) * 3.0),
                                 float(p[1])));
        TriMeshd mesh;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(wall.triangulate(mesh));
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "");
        // 12 points make 12 - 2 = 10 triangles, the flat ones included.
        EXPECT_EQ(mesh.n_faces(), 10u);
        // Areas are summed without sign, so a triangle across an opening or over another one
        // pushes the total above 10 - 1.6 = 8.4.
        double area = 0.0;
        for (const auto fh : mesh.faces()) {
            auto fv = mesh.cfv_iter(fh);
            // Each declarator is a full expression, so the increments run in order and give the
            // three corners in turn.
            const Vec3d p0 = mesh.point(*fv), p1 = mesh.point(*++fv), p2 = mesh.point(*++fv);
            area += 0.5 * OpenMesh::cross(p1 - p0, p2 - p0).norm();
        }
        EXPECT_NEAR(area, 4 * 2.5 - 2 * 0.8, 1e-5);
    }
}

TEST(Polygon3D, GetPlane) {
    Vec3d point, normal;
    ASSERT_TRUE(unit_square3d().get_plane(point, normal));
    EXPECT_NEAR((point - Vec3d(0.5, 0.5, 0)).norm(), 0.0, 1e-12);
    EXPECT_NEAR((normal - Vec3d(0, 0, 1)).norm(), 0.0, 1e-12);

    ASSERT_TRUE(reversed3d(unit_square3d()).get_plane(point, normal));
    EXPECT_NEAR((normal - Vec3d(0, 0, -1)).norm(), 0.0, 1e-12);

    // A tilted L-shape (several reflex-free ears) keeps its right-hand normal.
    const Polygon3D l = make_polygon3d({{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}, {1, 0, 2}, {0, 0, 2}});
    // The outline runs along +x and then +z, and x cross z is -y.
    ASSERT_TRUE(l.get_plane(point, normal));
    EXPECT_NEAR((normal - Vec3d(0, -1, 0)).norm(), 0.0, 1e-12);

    // Two points fail without a message here, although triangulate() logs for them; the preset 9s
    // show that the output is left alone.
    point = Vec3d(9, 9, 9);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(make_polygon3d({{0, 0, 0}, {1, 0, 0}}).get_plane(point, normal));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "");
    EXPECT_EQ(point, Vec3d(9, 9, 9));

    testing::internal::CaptureStdout();
    EXPECT_FALSE(make_polygon3d({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}).get_plane(point, normal));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "triangulate(): degenerated normal (1)\n");
}

TEST(Polygon3D, OrientAwayFromViewer) {
    // Identity projection: the viewer looks along +z.
    const ScreenProjection projection;
    Polygon3D facing = reversed3d(unit_square3d(5.0f));  // normal -z: towards the viewer
    const std::vector<Vec3f> before = facing.points;
    bool flipped = false;
    ASSERT_TRUE(facing.orient_away_from_viewer(projection, &flipped));
    EXPECT_TRUE(flipped);
    EXPECT_EQ(facing.points, std::vector<Vec3f>(before.rbegin(), before.rend()));
    // The first call already reversed the points, so a second one finds nothing to turn.
    ASSERT_TRUE(facing.orient_away_from_viewer(projection, &flipped));
    EXPECT_FALSE(flipped);
    EXPECT_TRUE(facing.orient_away_from_viewer(projection));

    Polygon3D two = make_polygon3d({{0, 0, 0}, {1, 0, 0}});
    // Preset to true so that a failed call is seen to clear it.
    flipped = true;
    EXPECT_FALSE(two.orient_away_from_viewer(projection, &flipped));
    EXPECT_FALSE(flipped);
}

TEST(Polygon3D, OrientFailsWhenThePointDoesNotProject) {
    // w = z: the plane point on z = 0 lies on the eye plane.
    Matrix4x4 m;
    m(3, 3) = 0.0;
    m(3, 2) = 1.0;
    // Without this entry the z and w rows would both be (0, 0, 1, 0) and the matrix could not be
    // inverted.
    m(2, 3) = 1.0;
    const ScreenProjection projection(m);
    ASSERT_TRUE(projection.valid());
    // The reversed order is the one the previous test flips, so unchanged points show that the
    // failure came before any edit.
    Polygon3D p = reversed3d(unit_square3d(0.0f));
    const std::vector<Vec3f> before = p.points;
    EXPECT_FALSE(p.orient_away_from_viewer(projection));
    EXPECT_EQ(p.points, before);
}

TEST(ScreenProjection, ReprojectToDepth) {
    Matrix4x4 m;
    m(3, 3) = 0.0;
    m(3, 2) = 1.0;
    m(2, 3) = 1.0;
    const ScreenProjection projection(m);
    Vec3f out(7, 7, 7);
    // w is 0 at z = 0, so there is nothing to divide by, and out keeps its 7s.
    EXPECT_FALSE(reproject_to_depth(projection, Vec3f(1, 1, 0), 0.0f, out));
    EXPECT_EQ(out, Vec3f(7, 7, 7));
    // A point reprojected onto its own depth is the point itself.
    const Vec3f p(0.5f, -0.25f, 2.0f);
    const float cz = 3.0f, cw = 2.0f;  // clip z = z + 1, clip w = z
    // The point's own depth is 3 / 2 = 1.5, so projecting and mapping back must cancel, up to
    // float rounding.
    ASSERT_TRUE(reproject_to_depth(projection, p, cz / cw, out));
    EXPECT_NEAR((out - p).norm(), 0.0f, 1e-5f);
}
