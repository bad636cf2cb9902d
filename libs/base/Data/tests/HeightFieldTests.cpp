// Height fields: the lifting rule (radius, heights, normals), the grid of lifted points and
// the fitted surface mesh over a surface element.

#include "Data/HeightField.h"
#include "Data/SurfaceElement.h"
#include "Geometry/Polygon2D.h"
#include "PointCloud/PointData.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Xol {
namespace {

// Member order matters: the test tables and the scan generator fill this by brace initialisation
// as position, then normal.
struct HeightFieldScanPoint {
    Vec3f position;
    Vec3f normal;
};

// Copies the scan into a cloud in the same order, with points and normals both present. An empty
// scan is valid input and gives a cloud of size zero that still has both attributes, which the
// test without scan points relies on.
PointData height_field_cloud(const std::vector<HeightFieldScanPoint>& scan)
{
    PointData cloud;
    cloud.resize(scan.size());
    cloud.request_points();
    cloud.request_normals();
    for (size_t i = 0; i < scan.size(); ++i) {
        (*cloud.points())[i] = scan[i].position;
        (*cloud.normals())[i] = scan[i].normal;
    }
    return cloud;
}

// Plane z = 0 with its origin at the world origin and axes along x and y. The expected heights in
// the lifting table are plain z coordinates, so the frame's normal has to be +z.
PlaneFrame height_field_ground_frame()
{
    PlaneFrame frame;
    frame.set_frame(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 10, 10, true);
    return frame;
}

// Axis-parallel square around the origin, corners counter-clockwise. The point (1, 1) used by the
// lifting test is inside for half = 4 and outside for half = 0.5.
Polygon2D height_field_square(float half)
{
    Polygon2D p;
    for (const Vec2f& v : {Vec2f(-half, -half), Vec2f(half, -half), Vec2f(half, half), Vec2f(-half, half)})
        p.add_point(v);
    return p;
}

Vec3f height_field_tilted(double cosine)
{
    const double s = std::sqrt(1.0 - cosine * cosine);
    return Vec3f(float(s), 0.0f, float(cosine));
}

// The lifting rule at q = (1, 1) with radius 0.25 over the plane z = 0.
TEST(HeightField, LiftRadiusAndHeightTable)
{
    const Vec3f up(0, 0, 1);
    // One row: a scan, the limits passed to build, and the expected outcome. The angle is in
    // degrees. The height is compared only when lifted is true, so the 0 in a rejected row carries
    // no meaning.
    struct Case {
        const char* name;
        std::vector<HeightFieldScanPoint> scan;
        double min_height, max_height, angle;
        bool signed_test;
        bool lifted;
        double height;
    };
    // At the radius, 1.25 and 0.25 are exact in binary, so that row has a distance of precisely r
    // and shows that the radius itself is excluded. For the tilted rows the tangent plane through
    // (0.8, 1, 0.4) is cut by the vertical line at x = 1. With cosine 0.9 the cut is 0.2 / 0.9 =
    // 0.222 away, inside 0.25, at height 0.4 - 0.097 = 0.303. With cosine 0.7 it is 0.286 away and
    // is rejected.
    const std::vector<Case> cases = {
        {"straight above", {{Vec3f(1, 1, 0.4f), up}}, -500, 500, 85, true, true, 0.4},
        {"inside the radius", {{Vec3f(1.2f, 1, 0.4f), up}}, -500, 500, 85, true, true, 0.4},
        {"exactly at the radius", {{Vec3f(1.25f, 1, 0.4f), up}}, -500, 500, 85, true, false, 0},
        {"beyond the radius", {{Vec3f(1.26f, 1, 0.4f), up}}, -500, 500, 85, true, false, 0},
        // Tilted tangent planes: X lies 0.2 / cos away from p, the height rises by 0.2 tan.
        {"tilted, X within r", {{Vec3f(0.8f, 1, 0.4f), height_field_tilted(0.9)}}, -500, 500, 85, true, true,
         0.4 - 0.2 * std::sqrt(1 - 0.81) / 0.9},
        {"tilted, X beyond r", {{Vec3f(0.8f, 1, 0.4f), height_field_tilted(0.7)}}, -500, 500, 85, true, false, 0},
        // An angle of 90 degrees lets a normal almost in the plane through: no intersection.
        {"normal in the plane", {{Vec3f(1, 1, 0.4f), height_field_tilted(0.0005)}}, -500, 500, 90, false, false, 0},
        {"normal just steep enough", {{Vec3f(1, 1, 0.4f), height_field_tilted(0.002)}}, -500, 500, 90, false, true, 0.4},
        // The smallest absolute height wins, whichever comes first.
        {"smallest |height| wins", {{Vec3f(1, 1, 0.3f), up}, {Vec3f(1.1f, 1, -0.2f), up}, {Vec3f(0.9f, 1, 0.5f), up}},
         -500, 500, 85, true, true, -0.2},
        // Signed test: a normal facing away from the plane normal does not count.
        {"opposite normal, signed", {{Vec3f(1, 1, 0.4f), Vec3f(0, 0, -1)}}, -500, 500, 85, true, false, 0},
        {"opposite normal, absolute", {{Vec3f(1, 1, 0.4f), Vec3f(0, 0, -1)}}, -500, 500, 85, false, true, 0.4},
        // Height ranges of the tracing directions: the ends are inside.
        {"above only: below is ignored", {{Vec3f(1, 1, -0.1f), up}}, 0, 500, 85, true, false, 0},
        {"above only: height 0", {{Vec3f(1, 1, 0), up}}, 0, 500, 85, true, true, 0},
        {"above only: height 500", {{Vec3f(1, 1, 500), up}}, 0, 500, 85, true, true, 500},
        {"above only: beyond 500", {{Vec3f(1, 1, 500.1f), up}}, 0, 500, 85, true, false, 0},
        {"below only: above is ignored", {{Vec3f(1, 1, 0.1f), up}}, -500, 0, 85, true, false, 0},
        {"below only: height -500", {{Vec3f(1, 1, -500), up}}, -500, 0, 85, true, true, -500},
        {"below only: mixed", {{Vec3f(1, 1, 0.05f), up}, {Vec3f(1, 1, -0.3f), up}}, -500, 0, 85, true, true, -0.3},
    };
    const PlaneFrame frame = height_field_ground_frame();
    for (const Case& c : cases) {
        PointData cloud = height_field_cloud(c.scan);
        HeightFieldProjection projection;
        projection.build(frame, height_field_square(4.0f), cloud, c.min_height, c.max_height, c.angle, c.signed_test,
                         0.25);
        // The start values match no expected result, so a lift that returns true without writing
        // its outputs fails the comparisons below.
        Vec3d x(9, 9, 9);
        double h = 99;
        EXPECT_EQ(projection.lift(Vec2d(1, 1), x, &h), c.lifted) << c.name;
        // The values are compared only if the lift was expected and did happen. A wrong return
        // value is then reported once, without extra failures from the start values.
        if (c.lifted && projection.lift(Vec2d(1, 1), x, &h)) {
            EXPECT_NEAR(h, c.height, 1e-5) << c.name;
            // x and y are held to 1e-9 because a lift along the normal of z = 0 leaves them at q.
            // The height gets 1e-5, since it comes from float scan coordinates.
            EXPECT_NEAR(x[0], 1.0, 1e-9) << c.name;
            EXPECT_NEAR(x[1], 1.0, 1e-9) << c.name;
            EXPECT_NEAR(x[2], c.height, 1e-5) << c.name;
        }
    }
    // Points outside the element's outline are dropped before any lift.
    PointData cloud = height_field_cloud({{Vec3f(1, 1, 0.4f), up}});
    HeightFieldProjection projection;
    projection.build(frame, height_field_square(0.5f), cloud, -500, 500, 85, true, 0.25);
    Vec3d x;
    EXPECT_EQ(projection.size(), 0u);
    // The height output is optional: this call leaves it out.
    EXPECT_FALSE(projection.lift(Vec2d(1, 1), x));
}

// Flat rectangle in the plane z = 0, already triangulated. The optional hole is a square of side
// 0.6 around the centre, so for the 2 x 2 element it covers 0.7 to 1.3 in both directions.
std::shared_ptr<SurfaceElement> height_field_element(double x0, double y0, double x1, double y1, bool hole)
{
    auto element = std::make_shared<SurfaceElement>(0x10000);
    std::vector<ConstraintVertex> outer = {ConstraintVertex(Vec3d(x0, y0, 0)), ConstraintVertex(Vec3d(x1, y0, 0)),
                                           ConstraintVertex(Vec3d(x1, y1, 0)), ConstraintVertex(Vec3d(x0, y1, 0))};
    // The outline goes in first and the hole after it. The outline runs counter-clockwise, the
    // hole clockwise.
    element->boundaries.emplace_back(outer);
    if (hole) {
        const double cx = 0.5 * (x0 + x1), cy = 0.5 * (y0 + y1);
        std::vector<ConstraintVertex> inner = {
            ConstraintVertex(Vec3d(cx - 0.3, cy - 0.3, 0)), ConstraintVertex(Vec3d(cx - 0.3, cy + 0.3, 0)),
            ConstraintVertex(Vec3d(cx + 0.3, cy + 0.3, 0)), ConstraintVertex(Vec3d(cx + 0.3, cy - 0.3, 0))};
        element->boundaries.emplace_back(inner);
    }
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(element->triangulate());
    return element;
}

// Values stay between 0.2 and 0.4, so the surface lies above the plane z = 0 everywhere. The tests
// for heights below the plane and for the bent outer ring depend on that.
double height_field_surface_z(double x, double y) { return 0.3 + 0.1 * std::sin(1.5 * x) * std::cos(y); }

// A dense scan of z = f(x, y) over [x0, x1] x [y0, y1] with its true normals; points in the
// box `gap` are left out.
PointData height_field_scan(double x0, double y0, double x1, double y1, double step, double gx0 = 1e9,
                            double gy0 = 1e9, double gx1 = -1e9, double gy1 = -1e9)
{
    std::vector<HeightFieldScanPoint> scan;
    // The small addition to the end keeps the last row and column when the repeated addition of
    // step overshoots by rounding.
    for (double y = y0; y <= y1 + 1e-9; y += step)
        for (double x = x0; x <= x1 + 1e-9; x += step) {
            // The default gap is an inverted box, from 1e9 to -1e9, which contains no point, so
            // nothing is left out unless a caller gives a real box. Points on the border of a box
            // are kept.
            if (x > gx0 && x < gx1 && y > gy0 && y < gy1) continue;
            // Partial derivatives of height_field_surface_z, written out by hand; they have to
            // change together with that function. The normal (-fx, -fy, 1) points upwards at each
            // point.
            const double fx = 0.15 * std::cos(1.5 * x) * std::cos(y);
            const double fy = -0.1 * std::sin(1.5 * x) * std::sin(y);
            Vec3d n(-fx, -fy, 1.0);
            n.normalize();
            scan.push_back({Vec3f(float(x), float(y), float(height_field_surface_z(x, y))), Vec3f(n[0], n[1], n[2])});
        }
    return height_field_cloud(scan);
}

TEST(HeightField, GridPointsLieOnTheScan)
{
    const auto element = height_field_element(0, 0, 2, 2, true);
    std::vector<Vec2d> grid;
    // The plain grid at the same spacing is the reference: the height field can have at most these
    // positions, less those without a scan point in reach.
    ASSERT_TRUE(sample_interior_grid(*element, grid, 0.25));
    PlaneFrame frame;
    ASSERT_TRUE(element->get_primary_plane(frame));
    // The element decides which way its primary plane faces, while the scan normals point up. The
    // signed test is therefore switched on only for an upward frame; with a downward one it would
    // reject the whole scan.
    const bool upward = frame.normal()[2] > 0;

    // A gap in the scan around (0.5, 1.5): grid positions there have no candidate.
    const PointData cloud = height_field_scan(-0.2, -0.2, 2.2, 2.2, 0.04, 0.3, 1.3, 0.7, 1.7);
    // Old content must be replaced, not appended to. A leftover (0, 0, 0) would fail the height
    // check below, as the surface is at 0.3 there.
    std::vector<Vec3d> points(3, Vec3d(0, 0, 0));
    ASSERT_TRUE(compute_height_field(*element, cloud, points, 0.25, -500, 500, 85, upward, 0.06));
    EXPECT_LT(points.size(), grid.size());
    EXPECT_GT(points.size(), grid.size() / 2);
    for (const Vec3d& p : points) {
        // A lifted point lies on the tangent plane of a scan point at most 0.06 away. The largest
        // second derivative along x is 0.225, which gives an error of about 0.5 * 0.225 * 0.06^2 =
        // 0.0004, well inside the tolerance.
        EXPECT_NEAR(p[2], height_field_surface_z(p[0], p[1]), 2e-3);
        // The gap from 0.3 to 0.7 and 1.3 to 1.7 is shrunk by the radius 0.06 on each side. Nearer
        // to its edge a position may still reach a scan point.
        EXPECT_FALSE(p[0] > 0.36 && p[0] < 0.64 && p[1] > 1.36 && p[1] < 1.64) << p;
        EXPECT_FALSE(p[0] > 0.7 && p[0] < 1.3 && p[1] > 0.7 && p[1] < 1.3) << "in the hole: " << p;
    }

    // Heights only below the plane: the scan lies above, nothing is lifted.
    EXPECT_TRUE(compute_height_field(*element, cloud, points, 0.25, upward ? -500 : 0, upward ? 0 : 500, 85, false, 0.06));
    // Finding nothing to lift counts as success with an empty result. The height range is mirrored
    // for a downward frame because heights are measured along the frame's normal.
    EXPECT_TRUE(points.empty());

    // Bad input: no boundary, no usable spacing.
    SurfaceElement empty(0x10001);
    // Filled again to show that a failing call also empties the output.
    points.assign(2, Vec3d(0, 0, 0));
    EXPECT_FALSE(compute_height_field(empty, cloud, points, 0.25, -500, 500, 85, true, 0.06));
    EXPECT_TRUE(points.empty());
    EXPECT_FALSE(compute_height_field(*element, cloud, points, 0.0, -500, 500, 85, true, 0.06));
}

// Runs the fit and returns what it printed. The success flag goes out through ok because the
// return value is taken by the log; result may be null.
std::string height_field_run_surface(const SurfaceElement& element, const PointData& cloud, TriMeshd& mesh,
                                     bool volumetric, bool* ok, HeightFieldSurfaceResult* result)
{
    PlaneFrame frame;
    element.get_primary_plane(frame);
    const bool upward = frame.normal()[2] > 0;
    // The capture has to be closed before the function returns, as the test framework allows a
    // single active capture of standard output.
    testing::internal::CaptureStdout();
    *ok = compute_height_field_surface(element, cloud, mesh, 0.1, -500, 500, 85, upward, volumetric, 0.06, result);
    return testing::internal::GetCapturedStdout();
}

// The remesher's parallel loops spin-wait in every thread of the machine; on a busy test
// machine a small mesh then takes seconds per step. Two threads keep these tests quick.
class HeightFieldSurface : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The thread count outlives the test, so the old value is kept here and put back in
        // TearDown, which also runs after a failed ASSERT in the test body.
        m_threads = omp_get_max_threads();
        omp_set_num_threads(2);
    }
    void TearDown() override { omp_set_num_threads(m_threads); }

private:
    int m_threads = 1;
};

TEST_F(HeightFieldSurface, MeshFitsTheScan)
{
    const auto element = height_field_element(0, 0, 1.5, 1.0, false);
    // The scan reaches 0.1 past the outline on each side, so vertices on the edge of the mesh have
    // scan points all around them too.
    const PointData cloud = height_field_scan(-0.1, -0.1, 1.6, 1.1, 0.02);

    for (bool volumetric : {false, true}) {
        SCOPED_TRACE(volumetric);
        TriMeshd mesh;
        bool ok = false;
        HeightFieldSurfaceResult result;
        const std::string log = height_field_run_surface(*element, cloud, mesh, volumetric, &ok, &result);
        ASSERT_TRUE(ok);
        EXPECT_TRUE(result.fitted);
        EXPECT_GT(result.matched_points, 1000);
        EXPECT_NE(log.find("Smooth selected vertices: "), std::string::npos);
        EXPECT_NE(log.find("Ratio: "), std::string::npos);
        EXPECT_NE(log.find(" face constraints.\n"), std::string::npos);
        EXPECT_EQ(log.find("WARNING: Height field"), std::string::npos);
        ASSERT_GT(mesh.n_faces(), 100u);
        int boundary = 0;
        // Without the volumetric option each vertex, including the boundary, must lie on the
        // scanned surface. With it, the boundary is pinned to z = 0 and the ring near it is only
        // bounded, since the surface itself reaches no higher than 0.4.
        for (auto v : mesh.vertices()) {
            const Vec3d p = mesh.point(v);
            if (volumetric && mesh.is_boundary(v)) {
                // The boundary stays on the element's outline.
                EXPECT_NEAR(p[2], 0.0, 1e-9);
                ++boundary;
                continue;
            }
            // In the volumetric mesh the ring next to the pinned outline bends down to it.
            const double margin = std::min({p[0], 1.5 - p[0], p[1], 1.0 - p[1]});
            if (volumetric && margin < 0.15) {
                EXPECT_GT(p[2], 0.0);
                EXPECT_LT(p[2], 0.45);
                continue;
            }
            EXPECT_NEAR(p[2], height_field_surface_z(p[0], p[1]), 0.01) << p;
        }
        if (volumetric) {
            // Makes sure the pinned-boundary branch above was really taken. The log check that
            // follows tells the two modes apart: the volumetric one must add vertices, the other
            // must add none.
            EXPECT_GT(boundary, 20);
            EXPECT_EQ(log.find(" adding 0 vertex"), std::string::npos);
        } else {
            EXPECT_NE(log.find(" adding 0 vertex and "), std::string::npos);
        }
    }
}

// Without scan points the mesh is not fitted: a partial success that says so; an element
// without triangulation gives false and leaves the mesh untouched.
TEST_F(HeightFieldSurface, WithoutScanOrTriangulation)
{
    const auto element = height_field_element(0, 0, 1, 1, false);
    const PointData cloud = height_field_cloud({});
    for (bool volumetric : {false, true}) {
        TriMeshd mesh;
        bool ok = false;
        HeightFieldSurfaceResult result;
        // Preset to the opposite of the expected value, so the call has to write the flag itself.
        result.fitted = true;
        const std::string log = height_field_run_surface(*element, cloud, mesh, volumetric, &ok, &result);
        EXPECT_TRUE(ok);
        EXPECT_FALSE(result.fitted);
        EXPECT_EQ(result.matched_points, 0);
        EXPECT_NE(log.find("Ratio: 0\n"), std::string::npos) << log;
        EXPECT_NE(log.find("WARNING: Height field: the mesh could not be fitted"), std::string::npos);
        for (auto v : mesh.vertices()) EXPECT_NEAR(mesh.point(v)[2], 0.0, 1e-9);
    }

    // This element has a valid outline but triangulate is not called on it, and its mesh is
    // cleared.
    auto flat = std::make_shared<SurfaceElement>(0x10002);
    flat->boundaries.emplace_back(std::vector<ConstraintVertex>{ConstraintVertex(Vec3d(0, 0, 0)),
                                                                ConstraintVertex(Vec3d(1, 0, 0)),
                                                                ConstraintVertex(Vec3d(1, 1, 0))});
    flat->mesh.clear();
    TriMeshd mesh;
    // A marker vertex: if the failing calls cleared or filled the mesh, its count or position
    // would change.
    const auto kept = mesh.add_vertex(TriMeshd::Point(7, 7, 7));
    // Starts as true so that the failure has to be written, not inherited.
    bool ok = true;
    height_field_run_surface(*flat, cloud, mesh, false, &ok, nullptr);
    EXPECT_FALSE(ok);
    ASSERT_EQ(mesh.n_vertices(), 1u);
    EXPECT_EQ(mesh.point(kept), TriMeshd::Point(7, 7, 7));

    SurfaceElement empty(0x10003);
    EXPECT_FALSE(compute_height_field_surface(empty, cloud, mesh, 0.1, -500, 500, 85, true, false, 0.06));
    EXPECT_EQ(mesh.n_vertices(), 1u);
}

}  // namespace
}  // namespace Xol
