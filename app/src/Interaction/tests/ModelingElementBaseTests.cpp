// The opening box of the door and window elements: its template tables, the region
// boundaries, planes and vertex rays, moving a region onto a plane, the wall check, the hover
// test and the search for planar regions of a labelled cloud.
#include "Interaction/ModelingElementBase.h"

#include "Interaction/testing/RegionGraphFixture.h"
#include "PointCloud/PointData.h"
#include "PointCloud/ReferenceFrame.h"
#include "Utils/tests/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

// Checks a box-shaped opening element: its mesh tables, its placement on walls, moving one of its
// faces, the hover test and the search for planar regions in a point cloud. A small subclass
// supplies fixed dimensions and empty interaction methods, so the tests can call the base class
// directly. Building an element creates the topology, then the vertex positions, then a backup,
// and the later steps rely on that order. In element coordinates the front lies at z = 0 and the
// back at z = -0.2; faces are numbered 0 left, 1 bottom, 2 right, 3 top, 4 front and 5 back, and
// their normals point into the box.
constexpr double kOpeningW = 1.0, kOpeningH = 2.0, kOpeningD = 0.2;
constexpr double kOpeningPi = 3.14159265358979323846;

// A plain box element with fixed dimensions.
class OpeningTestElement : public ModelingElementBase
{
public:
    // The last argument is the number of walls after which the element counts as complete and
    // refuses more; most tests need none or one, the back fitting test two.
    OpeningTestElement(PointData* cloud = nullptr, RegionGraphView* graph = nullptr,
                       const ReferenceFrame* frame = nullptr, int walls = 1)
        : ModelingElementBase(cloud, graph, frame, walls)
    {
        // Called from this constructor because a virtual call made while the base is being
        // constructed would not reach the override below.
        initializeGeometry();
    }
    void initializeGeometry() override
    {
        // The vertices have to exist before updateGeometry() can position them.
        build_template_topology(m_mesh);
        updateGeometry();
    }
    void updateGeometry() override
    {
        set_box_geometry(m_mesh, kOpeningW, kOpeningH, kOpeningD);
        // Stored after the box has its dimensions, so that restoreBackup() returns to this shape;
        // stored earlier, it would hold the positions from before the sizing.
        storeBackup();
    }
    void updateHover(const ElementPick&, int) override {}
    void drag(const ElementPick&, int) override {}
    bool integrate(SurfaceElementMap&) override { return false; }
    void updateHelpText(ToolPanel*) override {}
};

// Returns copies in vertex index order, so an entry can be addressed by its vertex number and a
// list taken before a change still holds the old positions afterwards.
std::vector<Vec3d> opening_points(const TemplateMesh& mesh)
{
    std::vector<Vec3d> out;
    for (auto vh : mesh.vertices()) out.push_back(mesh.point(vh));
    return out;
}

// A unit square wall centred at the origin whose normal lies `tiltDeg` from the z axis.
ElementInterface opening_wall(double tiltDeg, int id = 7, const Vec3d& offset = Vec3d(0, 0, 0))
{
    const double t = tiltDeg * kOpeningPi / 180.0;
    // A tilt of 0 gives the normal (0, 0, 1), a horizontal wall; 90 gives (0, 1, 0), an upright
    // wall in the plane y = 0.
    const Vec3d n(0.0, std::sin(t), std::cos(t));
    const Vec3d e1(1.0, 0.0, 0.0);
    // The cross product gives (0, cos t, -sin t), perpendicular to both. With e1, e2 and n
    // right-handed, the corner order below runs counter-clockwise about n, so the ring's own
    // normal is n and not its opposite.
    const Vec3d e2 = n % e1;
    ElementInterface wall;
    wall.surfaceId = id;
    for (const auto& [s, r] : {std::pair{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}}) {
        const Vec3d p = offset + e1 * s + e2 * r;
        wall.polygon.add_point(Vec3f(float(p[0]), float(p[1]), float(p[2])));
    }
    return wall;
}

}  // namespace

// With the given dimensions x runs over -0.5..0.5, y over -1..1 and z from 0 to -0.2. Vertices 0
// to 3 form the front, and 4 to 7 lie behind them in the same order.
TEST(ModelingElementTemplate, VertexAndTriangleTablesWithInwardNormals)
{
    OpeningTestElement element;
    const TemplateMesh& mesh = element.mesh();
    ASSERT_EQ(mesh.n_vertices(), 8u);
    ASSERT_EQ(mesh.n_faces(), 12u);
    const double w = 0.5, h = 1.0, d = 0.2;
    const std::vector<Vec3d> expected = {{-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0},
                                         {-w, -h, -d}, {-w, h, -d}, {w, h, -d}, {w, -h, -d}};
    const auto points = opening_points(mesh);
    for (int i = 0; i < 8; ++i) EXPECT_LT((points[i] - expected[i]).norm(), 1e-12) << "vertex " << i;

    // Each row holds three vertex indices followed by the region number. Row 0 (1, 4, 5) spans the
    // edges (0, -2, -0.2) and (0, 0, -0.2), whose cross product (0.4, 0, 0) points along +x, into
    // the box from the left side.
    const int triangles[12][4] = {{1, 4, 5, 0}, {1, 0, 4, 0}, {3, 4, 0, 1}, {3, 7, 4, 1},
                                  {2, 6, 3, 2}, {6, 7, 3, 2}, {5, 6, 1, 3}, {6, 2, 1, 3},
                                  {1, 2, 0, 4}, {2, 3, 0, 4}, {6, 4, 7, 5}, {5, 4, 6, 5}};
    const Vec3d inward[6] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int f = 0; f < 12; ++f) {
        const auto fh = OpenMesh::FaceHandle(f);
        std::vector<int> vs;
        for (auto vh : mesh.fv_range(fh)) vs.push_back(vh.idx());
        // The face keeps the table's cyclic order.
        auto it = std::find(vs.begin(), vs.end(), triangles[f][0]);
        ASSERT_NE(it, vs.end());
        // The mesh may start a face at any of its vertices, so the table's first one is rotated to
        // the front. Vertices 4, 5, 1 become 1, 4, 5 and match; a reversed face 1, 5, 4 would
        // still differ, so the winding is checked too.
        std::rotate(vs.begin(), it, vs.end());
        EXPECT_EQ(vs, (std::vector<int>{triangles[f][0], triangles[f][1], triangles[f][2]})) << "face " << f;
        EXPECT_EQ(mesh.region(fh), triangles[f][3]);
        EXPECT_GT(mesh.normal(fh) | inward[triangles[f][3]], 0.999) << "face " << f;
    }
    ASSERT_EQ(mesh.m_regionStates.size(), 6u);
    for (const auto& s : mesh.m_regionStates) {
        EXPECT_EQ(s.kind, ElementRegionState::kUndefined);
        // The value -1 means that no cloud region is assigned; the active region uses the same
        // marker for none.
        EXPECT_EQ(s.regionIndex, -1);
    }
    EXPECT_EQ(mesh.m_activeRegion, -1);
}

// Each region's boundary, plane and corner rays must agree with one another, because moving a
// region slides its corners along these rays. On a box the edges leaving a face are perpendicular
// to it, so each ray equals the inward normal.
TEST(ModelingElementTemplate, EveryRegionHasFourCornersAndARayAtEach)
{
    OpeningTestElement element;
    const Vec3d inward[6] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int region = 0; region < 6; ++region) {
        std::vector<OpenMesh::VertexHandle> corners;
        ASSERT_TRUE(element.get_region_boundary(region, corners)) << region;
        ASSERT_EQ(corners.size(), 4u) << region;
        // The corners all lie on the region's face and run counter-clockwise about its normal.
        Vec3d point, normal;
        ASSERT_TRUE(element.get_region_plane(region, point, normal));
        EXPECT_GT(normal | inward[region], 0.999) << region;
        for (auto vh : corners) {
            Vec3d direction;
            ASSERT_TRUE(element.get_region_vertex_ray(region, vh, direction)) << region << " " << vh.idx();
            // On the box the ray runs along the region normal.
            EXPECT_GT(direction | inward[region], 0.999) << region << " " << vh.idx();
        }
    }
}

TEST(ModelingElementTemplate, MissingRegionHasNoBoundary)
{
    OpeningTestElement element;
    // The two values lie just outside the valid range 0..5, one on each side.
    for (int region : {-1, 6}) {
        std::vector<OpenMesh::VertexHandle> corners;
        // Has to exist before the call so that the message logged by it is captured.
        LogLines errors(-2);
        EXPECT_FALSE(element.get_region_boundary(region, corners));
        EXPECT_TRUE(errors.has("get_region_boundary: Unable to find first halfedge handle"));
        EXPECT_TRUE(corners.empty());
    }
}

// The tilt is the angle between wall normal and up. Rows 4.999 and 5.0 place the limit at 5
// degrees with 5.0 itself accepted, and 175.1, which is 4.9 from straight down, shows that a
// normal facing downwards is refused as well.
TEST(ModelingElementTemplate, WallsNearHorizontalAreRefused)
{
    ReferenceFrame frame;  // identity: up is +z
    struct Case {
        double tiltDeg;
        bool accepted;
    };
    for (const Case& c : {Case{0.0, false}, Case{4.9, false}, Case{4.999, false}, Case{5.0, true}, Case{30.0, true}, Case{90.0, true},
                          Case{175.1, false}}) {
        // A new element for each row, because one accepted wall already completes it and a further
        // wall would be refused whatever its tilt.
        OpeningTestElement element(nullptr, nullptr, &frame, 1);
        EXPECT_EQ(element.addInterface(opening_wall(c.tiltDeg), Vec3d(0.2, 0.1, 0.3)), c.accepted) << c.tiltDeg;
        EXPECT_EQ(element.interfaces().size(), c.accepted ? 1u : 0u);
        // A refused wall must not leave a half-set placement behind.
        if (!c.accepted) EXPECT_EQ(element.elementToWorld(), Matrix4x4::identity());
    }
}

TEST(ModelingElementTemplate, FirstWallFixesTheFrameAndCompleteElementRefusesMore)
{
    ReferenceFrame frame;
    OpeningTestElement element(nullptr, nullptr, &frame, 1);
    ASSERT_TRUE(element.addInterface(opening_wall(90.0, 3), Vec3d(0.25, 2.0, 0.5)));
    // Refers to the element's own entry, so it may be used only until resetElement() empties the
    // list.
    const ElementInterface& wall = element.interfaces()[0];
    EXPECT_EQ(wall.surfaceId, 3);
    // The wall is y = 0 with normal +y (the ring's right-hand normal); the picked point drops
    // onto it.
    EXPECT_LT((wall.normal - Vec3d(0, 1, 0)).norm(), 1e-6);
    EXPECT_LT((wall.point - Vec3d(0.25, 0.0, 0.5)).norm(), 1e-6);
    EXPECT_LT((wall.xAxis - Vec3d(-1, 0, 0)).norm(), 1e-6);  // up x normal
    EXPECT_LT((wall.yAxis - Vec3d(0, 0, 1)).norm(), 1e-6);  // normal x xAxis
    const Matrix4x4& m = element.elementToWorld();
    // The element's origin sits at the dropped point and its z axis follows the wall normal, so
    // the box, which extends to negative z, lies behind the wall.
    EXPECT_LT((m.transform_point(Vec3d(0, 0, 0)) - wall.point).norm(), 1e-9);
    EXPECT_LT((m.transform_vector(Vec3d(0, 0, 1)) - wall.normal).norm(), 1e-9);
    EXPECT_LT((element.worldToElement().transform_point(wall.point)).norm(), 1e-9);
    EXPECT_TRUE(element.is_complete());
    // A tilt of 60 degrees would be acceptable by itself; the refusal comes from the element
    // already having its single wall.
    EXPECT_FALSE(element.addInterface(opening_wall(60.0), Vec3d(0, 0, 0)));
    EXPECT_EQ(element.interfaces().size(), 1u);

    element.resetElement();
    EXPECT_TRUE(element.interfaces().empty());
    EXPECT_FALSE(element.is_complete());
}

// The left side first moves outwards from x = -0.5 to -0.8, then the back is placed on a sloping
// plane. Corners slide along the edges that leave their face, which keeps the neighbouring faces
// in their planes.
TEST(ModelingElementProjection, MovesARegionAlongItsVertexRays)
{
    OpeningTestElement element;
    ASSERT_TRUE(element.project_region(ModelingElementBase::kLeft, Vec3d(-0.8, 0, 0), Vec3d(1, 0, 0)));
    const auto points = opening_points(element.mesh());
    for (int i : {0, 1, 4, 5}) EXPECT_NEAR(points[i][0], -0.8, 1e-9) << i;
    for (int i : {2, 3, 6, 7}) EXPECT_NEAR(points[i][0], 0.5, 1e-12) << i;
    // The corners kept their height and depth: the adjacent faces stay in their planes.
    EXPECT_NEAR(points[0][1], -1.0, 1e-9);
    EXPECT_NEAR(points[5][2], -0.2, 1e-9);

    // A tilted back plane: each back corner moves along z only.
    const Vec3d n = Vec3d(0.0, 0.2, 1.0).normalized();
    ASSERT_TRUE(element.project_region(ModelingElementBase::kBack, Vec3d(0, 0, -0.3), n));
    // The plane satisfies z = -0.3 - 0.2 y, so the back corners at y = 1 land at z = -0.5 and
    // those at y = -1 at z = -0.1, both still behind the front at z = 0.
    for (int i : {4, 5, 6, 7}) {
        const Vec3d p = element.mesh().point(OpenMesh::VertexHandle(i));
        EXPECT_NEAR((p - Vec3d(0, 0, -0.3)) | n, 0.0, 1e-9) << i;
        EXPECT_NEAR(p[0], points[i][0], 1e-9);
        EXPECT_NEAR(p[1], points[i][1], 1e-9);
    }
}

TEST(ModelingElementProjection, FailuresLeaveTheTemplateUnchanged)
{
    struct Case {
        const char* name;
        int region;
        Vec3d point, normal;
        const char* log;
    };
    // The first plane contains the direction of the left side's rays, so they never meet it. The
    // second would carry the left corners to x = 0.7, past the right side at 0.5; the third would
    // put the back at z = 0.1, ahead of the front at z = 0. Either would turn adjacent faces over.
    const Case cases[] = {
        {"plane parallel to the rays", ModelingElementBase::kLeft, Vec3d(0, 0, 0), Vec3d(0, 1, 0), ""},
        {"behind the opposite face", ModelingElementBase::kLeft, Vec3d(0.7, 0, 0), Vec3d(1, 0, 0),
         "project region failed: face flip. Region: 0"},
        {"back in front of the front", ModelingElementBase::kBack, Vec3d(0, 0, 0.1), Vec3d(0, 0, 1),
         "project region failed: face flip. Region: 5"},
        {"no such region", 6, Vec3d(0, 0, 0), Vec3d(1, 0, 0),
         "get_region_boundary: Unable to find first halfedge handle"},
    };
    for (const Case& c : cases) {
        OpeningTestElement element;
        const auto before = opening_points(element.mesh());
        LogLines errors(-2);
        EXPECT_FALSE(element.project_region(c.region, c.point, c.normal)) << c.name;
        if (*c.log)
            EXPECT_TRUE(errors.has(c.log)) << c.name;
        // Compared exactly and not within a tolerance: after a failure each coordinate must hold
        // the very value it had before.
        EXPECT_EQ(opening_points(element.mesh()), before) << c.name;
    }
}

TEST(ModelingElementProjection, BackupRestoresTheDragStart)
{
    OpeningTestElement element;
    const auto start = opening_points(element.mesh());
    // Raises the top from y = 1 to 1.4. Moving a region does not renew the backup, which is why
    // the restore below brings back the original box.
    ASSERT_TRUE(element.project_region(ModelingElementBase::kTop, Vec3d(0, 1.4, 0), Vec3d(0, -1, 0)));
    EXPECT_NE(opening_points(element.mesh()), start);
    element.restoreBackup();
    EXPECT_EQ(opening_points(element.mesh()), start);
}

TEST(ModelingElementHover, RegionsByTheFrontBands)
{
    struct Case {
        const char* name;
        double x, y;
        bool allSides;
        int region;
    };
    const Case cases[] = {
        {"centre, sides open", 0.0, 0.0, false, 4},   {"centre, all sides", 0.0, 0.0, true, 5},
        {"left band", -0.4, 0.0, false, 0},           {"right band", 0.4, 0.1, false, 2},
        {"bottom band", 0.1, -0.8, false, 1},         {"top band", -0.1, 0.8, true, 3},
        {"beyond the left side", -0.7, 0.0, false, 0},
    };
    for (const Case& c : cases) {
        OpeningTestElement element;
        TemplateMesh& mesh = element.mesh();
        // Attaches regions 0 to 3, the four sides; front and back keep their initial state.
        if (c.allSides)
            for (int r = 0; r < 4; ++r) mesh.m_regionStates[r].kind = ElementRegionState::kAttached;
        find_hover_region(mesh, Vec3d(c.x, c.y, 3.0), Vec3d(0, 0, -1));
        EXPECT_EQ(mesh.m_activeRegion, c.region) << c.name;
        EXPECT_LT((mesh.m_activePoint - Vec3d(c.x, c.y, 0.0)).norm(), 1e-9) << c.name;
    }
    // Seen from behind the wall the middle is the back.
    OpeningTestElement behind;
    // The sides are open here too, yet the answer is the back and not the front, so the viewing
    // side matters as well.
    find_hover_region(behind.mesh(), Vec3d(0.0, 0.0, -3.0), Vec3d(0, 0, 1));
    EXPECT_EQ(behind.mesh().m_activeRegion, 5);
}

TEST(ModelingElementHover, DegenerateCasesGiveNoRegion)
{
    OpeningTestElement element;
    TemplateMesh& mesh = element.mesh();
    // Set to a valid region beforehand, so that the -1 below proves the value was cleared and not
    // merely never set.
    mesh.m_activeRegion = 2;
    // A ray parallel to the front.
    find_hover_region(mesh, Vec3d(0.0, 0.0, 1.0), Vec3d(1, 0, 0));
    EXPECT_EQ(mesh.m_activeRegion, -1);

    double u = 7.0, v = 7.0;
    std::vector<Vec2d> coefficients;
    // A folded quad and a point whose inverse is not real (negative discriminant).
    ASSERT_TRUE(bilinear_coefficients({{-0.4, 0.2}, {0.8, 0.7}, {0.0, 0.2}, {-0.9, -0.5}}, coefficients));
    // Eliminating u leaves 0.31 v² - 0.42 v + 1.4 = 0, whose discriminant 0.1764 - 1.736 is
    // negative, so no real v exists.
    EXPECT_FALSE(invert_bilinear(coefficients, 1.2, -0.3, u, v));
    // A quad collapsed to a point: every denominator vanishes.
    ASSERT_TRUE(bilinear_coefficients({{0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}}, coefficients));
    EXPECT_FALSE(invert_bilinear(coefficients, 0.5, 0.5, u, v));
    // Three corners do not describe a quad, and the function reports that instead of reading a
    // fourth.
    EXPECT_FALSE(bilinear_coefficients({{0, 0}, {1, 0}, {1, 1}}, coefficients));

    // A skewed quad inverts exactly.
    ASSERT_TRUE(bilinear_coefficients({{0, 0}, {2, 0}, {3, 2}, {0, 1}}, coefficients));
    // Coefficients of 1, u, v and uv for x and for y, worked out by hand from the corners. For x
    // the last one is 0 - 2 + 3 - 0 = 1. At u = 0.3, v = 0.6 this gives x = 0.6 + 0.18 = 0.78 and
    // y = 0.6 + 0.18 = 0.78.
    const double a[4] = {0, 2, 0, 1}, b[4] = {0, 0, 1, 1};
    const double su = 0.3, sv = 0.6;
    const double x = a[0] + a[1] * su + a[2] * sv + a[3] * su * sv;
    const double y = b[0] + b[1] * su + b[2] * sv + b[3] * su * sv;
    ASSERT_TRUE(invert_bilinear(coefficients, x, y, u, v));
    EXPECT_NEAR(u, su, 1e-9);
    EXPECT_NEAR(v, sv, 1e-9);
}

// Region b holds 60 of the 120 labelled points, a share of 0.5, which passes 0.4 but not 0.6. The
// 50 unlabelled points must not count, since 60 of 170 would be just 0.35.
TEST(ModelingElementCloudSearch, DominantRegionByShare)
{
    PointData cloud;
    RegionGraphFixture graph;
    const int a = graph.add_region(Vec3d(0, 0, 0), Vec3d(1, 0, 0));
    const int b = graph.add_region(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    const int c = graph.add_region(Vec3d(0, 0, 0), Vec3d(1, 0, 0));
    add_labelled_cluster(cloud, &graph, a, Vec3f(0, 0, 0), Vec3f(1, 0, 0), 30);
    add_labelled_cluster(cloud, &graph, b, Vec3f(0, 0, 0), Vec3f(0, 0, 1), 60);
    add_labelled_cluster(cloud, &graph, c, Vec3f(0, 0, 0), Vec3f(1, 0, 0), 30);
    add_labelled_cluster(cloud, nullptr, -1, Vec3f(0, 0, 0), Vec3f(1, 0, 0), 50);
    // Built after the last cluster has been added, because the tree indexes the points present at
    // that moment.
    cloud.build_kdtree();
    OpeningTestElement element(&cloud, &graph);

    struct Case {
        const char* name;
        double minShare;
        std::optional<Vec3d> direction;
        int region;
    };
    // A direction also narrows the total: along x, a and c have 30 of 60 points each, so both just
    // reach 0.5 and the lower index wins. Along -z b has 60 of 60, although its normal is +z, so
    // the sign of the direction does not matter.
    const Case cases[] = {
        {"largest share", 0.4, std::nullopt, b},
        {"share too small", 0.6, std::nullopt, -1},
        {"tie goes to the lower region", 0.5, Vec3d(1, 0, 0), a},
        {"direction of the lone region", 1.0, Vec3d(0, 0, -1), b},
    };
    for (const Case& k : cases)
        EXPECT_EQ(element.find_dominant_region(Vec3d(0.005, 0.005, 0.0), 0.05, k.minShare, 10.0, k.direction),
                  k.region)
            << k.name;
    // No points lie near this position. Even a required share of 0.0 must then give -1 and not
    // some region.
    EXPECT_EQ(element.find_dominant_region(Vec3d(5, 5, 5), 0.05, 0.0, 10.0, std::nullopt), -1);
}

// The near cluster is 0.3 ahead of the start with 20 points, the far one 0.5 behind it with 100.
// The near one must win, so distance counts before the number of points.
TEST(ModelingElementCloudSearch, LineSearchPrefersTheNearestHit)
{
    PointData cloud;
    RegionGraphFixture graph;
    const int nearRegion = graph.add_region(Vec3d(0, 0, 0.3), Vec3d(0, 0, 1));
    const int farRegion = graph.add_region(Vec3d(0, 0, -0.5), Vec3d(0, 0, 1));
    add_labelled_cluster(cloud, &graph, nearRegion, Vec3f(0, 0, 0.3f), Vec3f(0, 0, 1), 20);
    add_labelled_cluster(cloud, &graph, farRegion, Vec3f(0, 0, -0.5f), Vec3f(0, 0, 1), 100);
    cloud.build_kdtree();
    OpeningTestElement element(&cloud, &graph);
    EXPECT_EQ(element.search_region_along_line(Vec3d(0.005, 0.005, 0), Vec3d(0, 0, 1), 10.0, 1.0, 1.0, 0.05, 0.03,
                                               0.5),
              nearRegion);
    // Only the far cluster lies within reach behind the start.
    EXPECT_EQ(element.search_region_along_line(Vec3d(0.005, 0.005, 0), Vec3d(0, 0, 1), 10.0, 1.0, 0.2, 0.05, 0.03,
                                               0.5),
              farRegion);
    // The line along x stays at z = 0, away from both clusters, and both region normals are
    // perpendicular to it, so there is nothing to find.
    EXPECT_EQ(element.search_region_along_line(Vec3d(0.005, 0.005, 0), Vec3d(1, 0, 0), 10.0, 1.0, 1.0, 0.05, 0.03,
                                               0.5),
              -1);
}

TEST(ModelingElementProjection, BackFitsOntoTheSecondWall)
{
    ReferenceFrame frame;
    OpeningTestElement element(nullptr, nullptr, &frame, 2);
    ASSERT_TRUE(element.addInterface(opening_wall(90.0, 1), Vec3d(0, 0, 0)));
    const auto before = opening_points(element.mesh());
    EXPECT_FALSE(element.fit_back_to_second_interface());  // one wall only
    EXPECT_EQ(opening_points(element.mesh()), before);

    // The second wall runs parallel 0.3 behind the first (world y = -0.3, element z = -0.3).
    ASSERT_TRUE(element.addInterface(opening_wall(90.0, 2, Vec3d(0, -0.3, 0)), Vec3d(0, -0.3, 0)));
    ASSERT_TRUE(element.fit_back_to_second_interface());
    const auto after = opening_points(element.mesh());
    for (int i : {4, 5, 6, 7}) {
        EXPECT_NEAR(after[i][2], -0.3, 1e-6) << i;
        EXPECT_NEAR(after[i][0], before[i][0], 1e-6) << i;
        EXPECT_NEAR(after[i][1], before[i][1], 1e-6) << i;
    }
    // The front vertices take no part in the fit and must be exactly equal, whereas the back is
    // checked to 1e-6 because the wall corners are stored as floats.
    for (int i : {0, 1, 2, 3}) EXPECT_EQ(after[i], before[i]) << i;
}

// For each edge between consecutive front corners the function names the side region that meets
// the front there. The last check swaps two corners so that the first pair, corners 0 and 2, is a
// diagonal; these share the front but no side.
TEST(ModelingElementTemplate, FrontEdgesNameTheSideRegions)
{
    OpeningTestElement element;
    std::vector<OpenMesh::VertexHandle> corners;
    ASSERT_TRUE(element.get_region_boundary(ModelingElementBase::kFront, corners));
    std::vector<int> neighbours;
    ASSERT_TRUE(front_edge_neighbours(element.mesh(), corners, ModelingElementBase::kFront, neighbours));
    ASSERT_EQ(neighbours.size(), 4u);
    // Each side once, opposite sides two edges apart.
    std::vector<int> sorted = neighbours;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3}));
    // Opposite sides differ by 2 in number, left 0 and right 2, bottom 1 and top 3, so the sum
    // modulo 4 holds whichever corner the boundary starts from.
    EXPECT_EQ((neighbours[0] + 2) % 4, neighbours[2]);
    EXPECT_EQ((neighbours[1] + 2) % 4, neighbours[3]);
    // Corners that share no side region fail.
    EXPECT_FALSE(front_edge_neighbours(element.mesh(), {corners[0], corners[2], corners[1], corners[3]},
                                       ModelingElementBase::kFront, neighbours));
}
