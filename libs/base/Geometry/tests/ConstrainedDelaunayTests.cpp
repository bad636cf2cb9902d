/*
 * Tests the triangulation of a polygon with holes, from input rings to the finished mesh. A test
 * sets the boundary, adds holes, may call prepare() to look for crossing edges, and calls
 * triangulate(), which also works without prepare(). Points closer together than the tolerance are
 * switched off inside the object and stay off for later calls, so the id lists map each input
 * point to a mesh vertex or to -1. Results are checked by vertex count, face count and signed
 * area, since the order of faces is not fixed. Messages are compared by capturing the output
 * streams.
 */
#include "Geometry/ConstrainedDelaunay.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace Xol;

namespace {

// Corners run counterclockwise when x0 < x1 and y0 < y1; the closing point is not repeated.
std::vector<Vec2d> square_ring(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

std::vector<Vec2d> reversed_ring(std::vector<Vec2d> p) {
    std::reverse(p.begin(), p.end());
    return p;
}

// Sum of the signed face areas in the xy plane.
double mesh_area(const TriMeshd& mesh) {
    // Clockwise faces count as negative, so a flipped face lowers the sum instead of going
    // unnoticed.
    double a = 0.0;
    for (const auto fh : mesh.faces()) {
        auto fv = mesh.cfv_iter(fh);
        const Vec3d p0 = mesh.point(*fv++);
        const Vec3d p1 = mesh.point(*fv++);
        const Vec3d p2 = mesh.point(*fv);
        a += 0.5 * ((p1[0] - p0[0]) * (p2[1] - p0[1]) - (p1[1] - p0[1]) * (p2[0] - p0[0]));
    }
    return a;
}

// Faces as sets of vertex ids (the triangulator's face order is not fixed).
std::set<std::set<int>> face_sets(const TriMeshd& mesh) {
    // A set of sets ignores both face order and the vertex each face starts at, but it would also
    // merge two faces with the same three vertices.
    std::set<std::set<int>> faces;
    for (const auto fh : mesh.faces()) {
        std::set<int> f;
        for (const auto vh : mesh.fv_range(fh)) f.insert(vh.idx());
        faces.insert(f);
    }
    return faces;
}

// Returns n points counterclockwise from angle 0, without repeating the first. The result is an
// inscribed polygon, so its area is a little below pi * r^2.
std::vector<Vec2d> circle(size_t n, double r, double cx = 0.0, double cy = 0.0) {
    std::vector<Vec2d> p;
    for (size_t i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n);
        p.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return p;
}

}  // namespace

TEST(ConstrainedDelaunay, Square) {
    ConstrainedDelaunay cdt;
    cdt.set_boundary(square_ring(0, 0, 1, 1));
    ASSERT_TRUE(cdt.prepare());
    TriMeshd mesh;
    ASSERT_TRUE(cdt.triangulate(mesh, 0.001));
    EXPECT_EQ(mesh.n_vertices(), 4u);
    EXPECT_EQ(mesh.n_faces(), 2u);
    // Mesh vertices follow the input order, so vertex 2 is the third corner, lifted to z = 0.
    EXPECT_EQ(mesh.point(OpenMesh::VertexHandle(2)), Vec3d(1, 1, 0));
    EXPECT_NEAR(mesh_area(mesh), 1.0, 1e-12);
    std::vector<int32_t> ids;
    // The return value counts the entries; entry i holds the mesh vertex of boundary point i.
    EXPECT_EQ(cdt.vertex_ids(ids), 4u);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(ConstrainedDelaunay, ConcaveBoundaryStaysInside) {
    // A U shape: the notch must stay empty.
    const std::vector<Vec2d> u{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    // Both directions must give the same positive area, so the winding of the input ring must not
    // carry over to the faces.
    for (const auto& ring : {u, reversed_ring(u)}) {
        ConstrainedDelaunay cdt;
        cdt.set_boundary(ring);
        TriMeshd mesh;
        ASSERT_TRUE(cdt.triangulate(mesh, 0.001));
        // A simple polygon with 8 vertices has 8 - 2 = 6 triangles.
        EXPECT_EQ(mesh.n_faces(), 6u);
        // The 3 x 3 square less the 1 x 2 notch.
        EXPECT_NEAR(mesh_area(mesh), 9.0 - 2.0, 1e-12);
    }
}

TEST(ConstrainedDelaunay, HoleIdsContinueAfterTheBoundary) {
    ConstrainedDelaunay cdt;
    cdt.set_boundary(square_ring(0, 0, 10, 10));
    cdt.add_hole({{4, 4}, {6, 4}, {5, 6}});
    ASSERT_TRUE(cdt.prepare());
    TriMeshd mesh;
    ASSERT_TRUE(cdt.triangulate(mesh, 0.001));
    std::vector<int32_t> ids;
    // The boundary takes ids 0 to 3, so the first hole starts at 4.
    EXPECT_EQ(cdt.vertex_ids_of_hole(ids, 0), 3u);
    EXPECT_EQ(ids, (std::vector<int32_t>{4, 5, 6}));
    EXPECT_EQ(mesh.n_vertices(), 7u);
    EXPECT_EQ(mesh.n_faces(), 7u);  // V + 2 h - 2 with V = 7 points and h = 1 hole
    // The hole has base 2 and height 2, hence area 2.
    EXPECT_NEAR(mesh_area(mesh), 100.0 - 2.0, 1e-9);
    for (const auto fh : mesh.faces()) {
        std::set<int> f;
        for (const auto vh : mesh.fv_range(fh)) f.insert(vh.idx());
        EXPECT_NE(f, (std::set<int>{4, 5, 6})) << "the hole is not filled";
    }
    // An index past the last hole returns 0 and empties the list, so ids from the previous call
    // don't linger.
    EXPECT_EQ(cdt.vertex_ids_of_hole(ids, 1), 0u);
    EXPECT_TRUE(ids.empty());
}

TEST(ConstrainedDelaunay, FacesAsSetsForAPentagonWithAHole) {
    ConstrainedDelaunay cdt;
    cdt.set_boundary(square_ring(0, 0, 4, 4));
    cdt.add_hole(square_ring(1, 1, 3, 3));
    TriMeshd mesh;
    ASSERT_TRUE(cdt.triangulate(mesh, 0.001));
    const auto faces = face_sets(mesh);
    // With 8 points and one hole, V + 2 h - 2 = 8 + 2 - 2 = 8.
    EXPECT_EQ(faces.size(), 8u);
    // Each face joins boundary and hole (no face uses only one ring's three vertices).
    for (const auto& f : faces) {
        int outer = 0;
        // Boundary ids are 0 to 3 and hole ids 4 to 7, so v < 4 picks out the boundary.
        for (int v : f) outer += v < 4 ? 1 : 0;
        EXPECT_TRUE(outer == 1 || outer == 2);
    }
    EXPECT_NEAR(mesh_area(mesh), 16.0 - 4.0, 1e-12);
}

TEST(ConstrainedDelaunay, DuplicatesAreLeftOut) {
    ConstrainedDelaunay cdt;
    // Points 1 and 2 are 0.0005 apart, within the tolerance of 0.001. Both are dropped, not just
    // the second.
    cdt.set_boundary({{0, 0}, {1, 0}, {1.0005, 0}, {1, 1}, {0, 1}});
    TriMeshd mesh;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(cdt.triangulate(mesh, 0.001));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    // Each point of the pair reports the other, which gives two lines and a duplicate count of 2.
    EXPECT_EQ(out, "Duplicated point: 1, 0 vs 1.0005, 0\nDuplicated point: 1.0005, 0 vs 1, 0\n");
    // The radius printed is the squared tolerance: 0.001^2 = 1e-06.
    EXPECT_EQ(err, "Invalid points: (duplicated = 2, collinear = 0) / 5 search radius = 1e-06\n");
    std::vector<int32_t> ids;
    cdt.vertex_ids(ids);
    // Dropped points get -1 and the rest are numbered without gaps, so input point 3 becomes
    // vertex 1.
    EXPECT_EQ(ids, (std::vector<int32_t>{0, -1, -1, 1, 2}));
    EXPECT_EQ(mesh.n_vertices(), 3u);
    EXPECT_EQ(mesh.n_faces(), 1u);
    // The point stays in the stored boundary and is only marked inactive.
    EXPECT_FALSE(cdt.boundary()[1].active);

    // 0.002 apart: both kept, no message.
    ConstrainedDelaunay apart;
    apart.set_boundary({{0, 0}, {1, 0}, {1.002, 0}, {1, 1}, {0, 1}});
    testing::internal::CaptureStdout();
    ASSERT_TRUE(apart.triangulate(mesh, 0.001));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(mesh.n_vertices(), 5u);
}

TEST(ConstrainedDelaunay, TriangleLosingAPairFails) {
    ConstrainedDelaunay cdt;
    // The last two points are 0.0001 apart; losing both leaves a single point, too few for a
    // triangle.
    cdt.set_boundary({{0, 0}, {1, 0}, {1, 0.0001}});
    TriMeshd mesh;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(cdt.triangulate(mesh, 0.001));
    // Position 0 means the output starts with this text.
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("Duplicated point: "), 0u);
    const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_EQ(err.rfind("Invalid points: (duplicated = 2", 0), 0u);
    // The only line break is the final character, so exactly one line was logged.
    EXPECT_EQ(err.find('\n'), err.size() - 1);  // no further message
}

TEST(ConstrainedDelaunay, CrossingEdges) {
    struct Case {
        std::vector<Vec2d> boundary;
        std::vector<std::vector<Vec2d>> holes;
        bool ok;
        const char* name;
    };
    // Rings may touch at a corner, or with a vertex on another ring's edge; only real crossings
    // make prepare() fail. Having no points at all also passes here, although triangulate()
    // refuses an unset boundary.
    const Case cases[] = {
        {square_ring(0, 0, 4, 4), {square_ring(1, 1, 2, 2)}, true, "hole inside"},
        {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, {}, false, "bow-tie"},
        {square_ring(0, 0, 4, 4), {square_ring(3, 1, 5, 2)}, false, "hole crossing the boundary"},
        {square_ring(0, 0, 4, 4), {square_ring(1, 1, 2, 2), square_ring(1.5, 1.5, 3, 3)}, false, "crossing holes"},
        {square_ring(0, 0, 4, 4), {{{0, 0}, {1, 1}, {1, 0.5}}}, true, "hole touching at a corner"},
        {square_ring(0, 0, 4, 4), {{{2, 0}, {3, 1}, {1, 1}}}, true, "hole vertex on a boundary edge"},
        {{}, {}, true, "empty"},
    };
    for (const Case& c : cases) {
        ConstrainedDelaunay cdt;
        cdt.set_boundary(c.boundary);
        for (const auto& h : c.holes) cdt.add_hole(h);
        EXPECT_EQ(cdt.prepare(), c.ok) << c.name;
    }
}

TEST(ConstrainedDelaunay, PrepareAgreesWithThePairwiseTestOnManyEdges) {
    // A 2000-gon (prepare sweeps, it must still find a single crossing anywhere).
    std::vector<Vec2d> ring = circle(2000, 10.0);
    ConstrainedDelaunay ok;
    ok.set_boundary(ring);
    // The hole reaches x = 4 at most, well inside the radius of 10.
    ok.add_hole(circle(100, 1.0, 3.0, 0.0));
    EXPECT_TRUE(ok.prepare());

    // The ring now runs 499, 501, 500, 502, so the edges 499-501 and 500-502 cross.
    std::swap(ring[500], ring[501]);  // two neighbouring edges now cross
    ConstrainedDelaunay bad;
    bad.set_boundary(ring);
    EXPECT_FALSE(bad.prepare());
}

TEST(ConstrainedDelaunay, BadInput) {
    TriMeshd mesh;
    {
        ConstrainedDelaunay cdt;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(cdt.triangulate(mesh, 0.001));
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Primary boundary not set.\n");
        // Filled beforehand to show that the call empties the list even when no boundary exists.
        std::vector<int32_t> ids{1, 2};
        EXPECT_EQ(cdt.vertex_ids(ids), 0u);
        EXPECT_TRUE(ids.empty());
    }
    {
        ConstrainedDelaunay cdt;
        cdt.set_boundary(square_ring(0, 0, 4, 4));
        // A hole of two points makes the call fail without any message on either stream.
        cdt.add_hole({{1, 1}, {2, 2}});
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(cdt.triangulate(mesh, 0.001));
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
    {
        // Crossing constraints reach the triangulator: false, never an exception.
        ConstrainedDelaunay cdt;
        // prepare() is skipped on purpose here, so triangulate() has to cope with the crossing by
        // itself.
        cdt.set_boundary({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
        testing::internal::CaptureStderr();
        EXPECT_FALSE(cdt.triangulate(mesh, 0.001));
        EXPECT_FALSE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).empty());
    }
    {
        ConstrainedDelaunay cdt;
        cdt.set_boundary(square_ring(0, 0, 4, 4));
        cdt.add_hole(square_ring(3, 1, 5, 2));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(cdt.triangulate(mesh, 0.001));
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    }
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        ConstrainedDelaunay cdt;
        // prepare() accepts the NaN point because it reports crossings only; triangulate() is what
        // rejects it, with a message.
        cdt.set_boundary({{0, 0}, {1, 0}, {nan, 0.5}, {1, 1}, {0, 1}});
        EXPECT_TRUE(cdt.prepare());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(cdt.triangulate(mesh, 0.001));
        EXPECT_FALSE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).empty());
    }
    // None of these values compares greater than zero.
    for (double tolerance : {0.0, -0.001, std::numeric_limits<double>::quiet_NaN()}) {
        // No duplicate search: exact duplicates reach the triangulator and are refused.
        ConstrainedDelaunay cdt;
        cdt.set_boundary({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}});
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(cdt.triangulate(mesh, tolerance));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_FALSE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).empty());

        ConstrainedDelaunay clean;
        clean.set_boundary(square_ring(0, 0, 1, 1));
        // The same tolerances must still accept a ring without duplicates, so the failure above
        // comes from the repeated point.
        EXPECT_TRUE(clean.triangulate(mesh, tolerance));
        EXPECT_EQ(mesh.n_faces(), 2u);
    }
}

TEST(ConstrainedDelaunay, RepeatedTriangulationKeepsInactivePoints) {
    ConstrainedDelaunay cdt;
    cdt.set_boundary({{0, 0}, {1, 0}, {1.0005, 0}, {1, 1}, {0.5, 1.2}, {0, 1}});
    TriMeshd mesh;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(cdt.triangulate(mesh, 0.001));
    // Tolerance 0 runs no duplicate search, yet the pair dropped by the first call must stay out.
    // Were it active again, the ids would run from 0 to 5 without any -1.
    ASSERT_TRUE(cdt.triangulate(mesh, 0.0));
    testing::internal::GetCapturedStdout();
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    std::vector<int32_t> ids;
    cdt.vertex_ids(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, -1, -1, 1, 2, 3}));
    cdt.clear();
    EXPECT_TRUE(cdt.boundary().empty());
    EXPECT_TRUE(cdt.holes().empty());
}

TEST(ConstrainedDelaunay, ManyPointsWithHoles) {
    ConstrainedDelaunay cdt;
    // Neighbouring points are about 2 * pi * 100 / 5000 = 0.126 apart, far above the tolerance of
    // 0.001, so none are dropped as duplicates.
    cdt.set_boundary(circle(5000, 100.0));
    double holeArea = 0.0;
    for (int i = 0; i < 10; ++i) {
        // Centres run from x = -50 to 40 in steps of 10; with radius 2 the holes stay 6 apart.
        const auto hole = circle(50, 2.0, -50.0 + 10.0 * i, 0.0);
        cdt.add_hole(hole);
        double a = 0.0;
        for (size_t k = 0; k < hole.size(); ++k) {
            const Vec2d& p = hole[k];
            const Vec2d& q = hole[(k + 1) % hole.size()];
            // Shoelace formula; the modulo joins the last point to the first. The sum is positive
            // because circle() runs counterclockwise.
            a += 0.5 * (p[0] * q[1] - q[0] * p[1]);
        }
        holeArea += a;
    }
    ASSERT_TRUE(cdt.prepare());
    TriMeshd mesh;
    ASSERT_TRUE(cdt.triangulate(mesh, 0.001));
    // 5000 boundary points and 10 * 50 hole points.
    EXPECT_EQ(mesh.n_vertices(), 5500u);
    // Triangles of a polygon with h holes and V vertices: V + 2 h - 2.
    EXPECT_EQ(mesh.n_faces(), 5500u + 20u - 2u);
    // Exact area of the inscribed 5000-gon, made of 5000 triangles with two sides of 100. Using pi
    // * r^2 instead would miss the 1e-6 limit below.
    const double outer = 0.5 * 5000 * 100.0 * 100.0 * std::sin(2.0 * M_PI / 5000);
    EXPECT_NEAR(mesh_area(mesh), outer - holeArea, 1e-6);
    std::vector<int32_t> ids;
    cdt.vertex_ids_of_hole(ids, 9);
    // Ids run on through the holes in the order they were added: nine earlier holes of 50 points
    // put the last one's first id at 5450.
    EXPECT_EQ(ids.front(), 5000 + 9 * 50);
}
