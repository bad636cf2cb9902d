/*
 * Builds each generated mesh and checks its vertex and face counts, its positions and the
 * direction its faces point. The solids (octahedron, sphere, view cube) must be closed and face
 * away from the origin, while the flat icons and buttons must face +z. Many checks address
 * vertices or faces by fixed index, so the order in which the generators add them is part of what
 * is tested. The view cube also carries a direction per face in a named mesh property.
 */
#include "Geometry/GeneratedMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

using namespace Xol;

namespace {

// Every edge has two faces and the faces' normals point away from the origin.
void expect_closed_and_outward(const TriMeshd& mesh) {
    for (auto e : mesh.edges()) EXPECT_FALSE(mesh.is_boundary(e));
    for (auto f : mesh.faces()) {
        // The sum of the three corners points the same way as the face centre, so its sign against
        // the normal is enough and no division is needed. The test assumes a solid around the
        // origin.
        Vec3d c(0, 0, 0);
        for (auto v : mesh.fv_range(f)) c += mesh.point(v);
        EXPECT_GT(mesh.normal(f) | c, 0.0) << "face " << f.idx();
    }
}

void expect_faces_face_plus_z(const TriMeshd& mesh) {
    for (auto f : mesh.faces()) EXPECT_NEAR(mesh.normal(f)[2], 1.0, 1e-9) << "face " << f.idx();
}

}  // namespace

TEST(GeneratedMeshes, Octahedron) {
    auto m = make_octahedron(2.0f);
    ASSERT_EQ(m->n_vertices(), 6u);
    ASSERT_EQ(m->n_faces(), 8u);
    // With radius 2 the first vertex is at (-sqrt 2, -sqrt 2, 0): the square around the middle has
    // its corners on the diagonals, not on the x and y axes.
    EXPECT_NEAR(m->point(TriMeshd::VertexHandle(0))[0], -std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(m->point(TriMeshd::VertexHandle(0))[1], -std::sqrt(2.0), 1e-12);
    for (auto v : m->vertices()) EXPECT_NEAR(m->point(v).norm(), 2.0, 1e-12);
    expect_closed_and_outward(*m);
}

TEST(GeneratedMeshes, Sphere) {
    // Each level splits a triangle into four, giving 8 * 4^n faces and 4^(n+1) + 2 vertices: level
    // 3 has 512 and 258. A negative level is treated as level 0.
    struct Case {
        int n;
        float r;
        size_t vertices, faces;
    } cases[] = {{0, 3.0f, 6, 8}, {1, 1.0f, 18, 32}, {3, 1.0f, 258, 512}, {-2, 1.0f, 6, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        auto m = make_sphere(c.n, c.r);
        EXPECT_EQ(m->n_vertices(), c.vertices);
        EXPECT_EQ(m->n_faces(), c.faces);
        for (auto v : m->vertices()) {
            EXPECT_NEAR(m->point(v).norm(), c.r, 1e-9);
            EXPECT_NEAR(m->normal(v).norm(), 1.0, 1e-9);
        }
        expect_closed_and_outward(*m);
    }
    // Level 0 is the octahedron scaled to the radius.
    auto s = make_sphere(0, 3.0f);
    auto o = make_octahedron(3.0f);
    for (auto v : s->vertices())
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(s->point(v)[k], o->point(v)[k], 1e-12);
}

TEST(GeneratedMeshes, ViewCube) {
    auto m = make_view_cube_mesh();
    ASSERT_EQ(m->n_vertices(), 48u);
    // Six plates of 8 vertices share their corners with the bevels. The faces are 6 plates * 6 +
    // 12 bevels * 2 + 8 corners * 4 = 92.
    ASSERT_EQ(m->n_faces(), 92u);
    expect_closed_and_outward(*m);
    OpenMesh::FPropHandleT<Vec3i> dirs;
    ASSERT_TRUE(m->get_property_handle(dirs, kViewCubeDirectionsProperty));

    std::set<std::tuple<int, int, int>> seen;
    int plates = 0, bevels = 0, corners = 0;
    for (auto f : m->faces()) {
        const Vec3i d = m->property(dirs, f);
        seen.insert({d[0], d[1], d[2]});
        // The components are -1, 0 or 1, so this sum counts the axes involved: 1 for a plate, 2
        // for a bevel between two plates, 3 for a corner. (1, 0, -1) is a bevel.
        const int k = std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2]);
        plates += k == 1;
        bevels += k == 2;
        corners += k == 3;
        // Each triangle lies on the side its direction names.
        Vec3d c(0, 0, 0);
        for (auto v : m->fv_range(f)) c += m->point(v) / 3.0;
        for (int a = 0; a < 3; ++a) {
            if (d[a] != 0) EXPECT_GT(c[a] * d[a], 0.45) << "face " << f.idx();
            if (d[a] == 0) EXPECT_LT(std::fabs(c[a]), 0.75) << "face " << f.idx();
        }
        // The face normal leans towards its direction.
        EXPECT_GT(m->normal(f) | Vec3d(d[0], d[1], d[2]), 0.0);
    }
    EXPECT_EQ(plates, 36);
    EXPECT_EQ(bevels, 24);
    EXPECT_EQ(corners, 32);
    // Three values on three axes give 27 combinations; without (0, 0, 0), which names no side, 26
    // remain and each must occur.
    EXPECT_EQ(seen.size(), 26u);
    EXPECT_EQ(seen.count({0, 0, 0}), 0u);

    // The plate in z = +1 is plate 1 (faces 6..11), its direction (0, 0, 1).
    for (int i = 6; i < 12; ++i) EXPECT_EQ(m->property(dirs, TriMeshd::FaceHandle(i)), Vec3i(0, 0, 1));
    // Vertex layout: plate 2 lies in x = -1.
    for (int i = 16; i < 24; ++i) EXPECT_EQ(m->point(TriMeshd::VertexHandle(i))[0], -1.0);
    // Straight sides at 0.7, cut corners on lines at 0.75.
    const Vec3d v8 = m->point(TriMeshd::VertexHandle(8));
    // Vertex 8 is the first of plate 1. The cut is the line x - y = 0.75 * sqrt 2 = 1.0607, so at
    // x = 0.7 it has y = -0.3607.
    EXPECT_NEAR(v8[0], 0.7, 1e-12);
    EXPECT_NEAR(v8[1], -(0.75 * std::sqrt(2.0) - 0.7), 1e-12);
    EXPECT_EQ(v8[2], 1.0);
}

TEST(GeneratedMeshes, HomeIcon) {
    auto m = make_view_cube_home_icon(0.6, Vec3uc(45, 45, 45));
    ASSERT_EQ(m->n_vertices(), 18u);
    ASSERT_EQ(m->n_faces(), 19u);
    ASSERT_TRUE(m->has_face_colors());
    // The bounds start inverted and far outside, so the first vertex replaces both.
    Vec3d lo(1e9, 1e9, 1e9), hi(-1e9, -1e9, -1e9);
    for (auto v : m->vertices()) {
        lo.minimize(m->point(v));
        hi.maximize(m->point(v));
    }
    EXPECT_NEAR(lo[0], -0.3943, 1e-4);
    EXPECT_NEAR(hi[0], 0.3943, 1e-4);
    EXPECT_NEAR(lo[1], -0.3857, 1e-4);
    EXPECT_NEAR(hi[1], 0.3771, 1e-4);
    EXPECT_NEAR(m->point(TriMeshd::VertexHandle(14))[1], hi[1], 1e-12);  // (50, 6) on top
    int white = 0, band = 0;
    for (auto f : m->faces()) {
        const auto c = m->color(f);
        white += c == TriMeshd::Color(255, 255, 255);
        band += c == TriMeshd::Color(45, 45, 45);
    }
    // 7 + 12 = 19, so no face is left with a third colour.
    EXPECT_EQ(white, 7);
    EXPECT_EQ(band, 12);
    expect_faces_face_plus_z(*m);
}

TEST(GeneratedMeshes, HomeIconUsesPaletteColour) {
    auto m = make_view_cube_home_icon(0.6);
    // Without a colour argument the band takes 0x2D, which is 45, the same grey that the test
    // above passes explicitly.
    EXPECT_EQ(m->color(TriMeshd::FaceHandle(7)), TriMeshd::Color(0x2D, 0x2D, 0x2D));
}

TEST(GeneratedMeshes, TurnArrows) {
    // The sign selects one of two mirrored arrows. Both must still face +z although mirroring
    // alone would reverse the winding of their triangles.
    for (double s : {-1.0, 1.0}) {
        SCOPED_TRACE(s);
        auto m = make_view_cube_turn_mesh(0.38, 0.3, 1.4, s);
        ASSERT_EQ(m->n_vertices(), 25u);
        ASSERT_EQ(m->n_faces(), 23u);
        expect_faces_face_plus_z(*m);
        // Every shaft vertex lies on the quarter ring about the arc centre.
        const Vec3d centre = s < 0 ? Vec3d(0.98995, 0.98995, 0) : Vec3d(-0.98995, 0.98995, 0);
        // Vertices 0 to 2 belong to the head, so the shaft starts at 3.
        for (int i = 3; i < 25; ++i) {
            const double r = (m->point(TriMeshd::VertexHandle(i)) - centre).norm();
            // The shaft is 0.38 / 3 wide, so its vertices alternate between radius 0.3633 and
            // 0.2367. Odd indices are the outer ones for s = -1 and the inner ones for s = 1. The
            // tolerance allows for the centre being rounded to five decimals.
            EXPECT_NEAR(r, 0.3 + ((i % 2 == 1) == (s < 0) ? 0.38 / 6 : -0.38 / 6), 1e-4) << i;
        }
    }
    // s = -1: the head sits at the arc's start and points along -y before placement.
    auto m = make_view_cube_turn_mesh(0.38, 0.3, 1.4, -1);
    const Vec3d apex = m->point(TriMeshd::VertexHandle(0));
    const double o = 1.4 / std::sqrt(2.0);
    // Placement moves the arrow by o = 0.98995 along x and y, so the apex ends at about (1.28995,
    // 0.73662).
    EXPECT_NEAR(apex[0], 0.3 + o, 1e-12);
    EXPECT_NEAR(apex[1], -2.0 * 0.38 / 3.0 + o, 1e-12);
}

TEST(GeneratedMeshes, SideButtons) {
    // The index k runs counterclockwise from +x, a quarter turn per step.
    const Vec3d centres[4] = {{1.4, 0, 0}, {0, 1.4, 0}, {-1.4, 0, 0}, {0, -1.4, 0}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        auto m = make_view_cube_side_mesh(0.2, 1.4, k);
        ASSERT_EQ(m->n_vertices(), 8u);
        // An octagon without a middle vertex needs 8 - 2 = 6 triangles.
        ASSERT_EQ(m->n_faces(), 6u);
        Vec3d c(0, 0, 0);
        // The corners of a regular polygon average to its centre. The size 0.2 is the distance
        // from there to a side, so the corners lie further out, at 0.2 / cos 22.5 = 0.2165.
        for (auto v : m->vertices()) c += m->point(v) / 8.0;
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(c[a], centres[k][a], 1e-12);
        // Regular octagon: all corners at the same distance from the centre.
        for (auto v : m->vertices()) EXPECT_NEAR((m->point(v) - c).norm(), 0.2 / std::cos(M_PI / 8), 1e-12);
        expect_faces_face_plus_z(*m);
    }
}
