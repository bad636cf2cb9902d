#include "Geometry/HoleFiller.h"
#include "Geometry/MeshBoundaryLoops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace Xol;
using VH = OpenMesh::VertexHandle;

namespace {

// Tetrahedron with the faces listed by index into (A, B, C, D); the others are holes.
TriMeshd tetrahedron_with_faces(const std::vector<std::array<int, 3>>& faces) {
    TriMeshd mesh;
    const std::vector<Vec3d> p{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::vector<VH> v;
    for (const Vec3d& q : p) v.push_back(mesh.add_vertex(q));
    for (const auto& f : faces) mesh.add_face(v[f[0]], v[f[1]], v[f[2]]);
    return mesh;
}

// The four faces of the tetrahedron_with_faces, oriented outwards.
const std::array<int, 3> kF0{0, 2, 1}, kF1{0, 1, 3}, kF2{1, 2, 3}, kF3{0, 3, 2};

OpenMesh::EdgeHandle first_boundary_edge(const TriMeshd& mesh) {
    for (auto e : mesh.edges())
        if (mesh.is_boundary(e)) return e;
    return OpenMesh::EdgeHandle();
}

size_t count_boundary_edges(const TriMeshd& mesh) {
    size_t n = 0;
    for (auto e : mesh.edges()) n += mesh.is_boundary(e) ? 1 : 0;
    return n;
}

// A 4 x 4 vertex grid over [0, 3]^2 without the centre quad (1..2)^2. Every quad is split along
// its (i, j)-(i+1, j+1) diagonal, so with z = -a (x - y) for x >= y and z = -b (y - x) below it
// each triangle lies in one of the two planes that meet in the ridge x = y.
TriMeshd ridge_with_square_hole(double a, double b, std::vector<VH>& grid) {
    TriMeshd mesh;
    grid.clear();
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const double d = i - j;
            const double z = d >= 0 ? -a * d : b * d;
            grid.push_back(mesh.add_vertex(Vec3d(i, j, z)));
        }
    auto at = [&](int i, int j) { return grid[j * 4 + i]; };
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1) continue;
            mesh.add_face(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            mesh.add_face(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    return mesh;
}

// Cube of side 1 without its top face (two triangles per side).
TriMeshd open_box() {
    TriMeshd mesh;
    std::vector<VH> v;
    for (int k = 0; k < 8; ++k) v.push_back(mesh.add_vertex(Vec3d(k & 1, (k >> 1) & 1, (k >> 2) & 1)));
    auto quad = [&](int a, int b, int c, int d) {
        mesh.add_face(v[a], v[b], v[c]);
        mesh.add_face(v[a], v[c], v[d]);
    };
    quad(0, 2, 3, 1);  // bottom, facing -z
    quad(0, 1, 5, 4);  // y = 0
    quad(1, 3, 7, 5);  // x = 1
    quad(3, 2, 6, 7);  // y = 1
    quad(2, 0, 4, 6);  // x = 0
    return mesh;
}

// Flat annulus: an outer ring of radius r and an inner ring of radius 1, n vertices each,
// joined by 2n triangles.
TriMeshd annulus(int n, double r = 2.0) {
    TriMeshd mesh;
    std::vector<VH> outer, inner;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * M_PI * i / n;
        outer.push_back(mesh.add_vertex(Vec3d(r * std::cos(t), r * std::sin(t), 0.0)));
        inner.push_back(mesh.add_vertex(Vec3d(std::cos(t), std::sin(t), 0.0)));
    }
    for (int i = 0; i < n; ++i) {
        const int k = (i + 1) % n;
        mesh.add_face(inner[i], outer[i], outer[k]);
        mesh.add_face(inner[i], outer[k], inner[k]);
    }
    return mesh;
}

}  // namespace

TEST(HoleFiller, TriangleHoleGetsExactlyOneFace) {
    TriMeshd mesh = tetrahedron_with_faces({kF1, kF2, kF3});
    MeshHoleFiller filler(mesh);
    ASSERT_TRUE(filler.fill_hole(first_boundary_edge(mesh), 1));
    EXPECT_EQ(filler.hole_triangles().size(), 1u);
    EXPECT_EQ(mesh.n_faces(), 4u);
    EXPECT_EQ(mesh.n_vertices(), 4u);
    EXPECT_EQ(count_boundary_edges(mesh), 0u);
    // The new face continues the orientation of its neighbours (outward normal -z).
    mesh.update_face_normals();
    EXPECT_LT(mesh.normal(filler.hole_triangles()[0])[2], -0.99);
}

TEST(HoleFiller, SquareHoleTakesTheDiagonalAlongTheRidge) {
    // Along the ridge both new triangles continue their neighbours' planes; across it they
    // fold against every neighbour. With unequal slopes the ridge diagonal is strictly better.
    std::vector<VH> grid;
    TriMeshd mesh = ridge_with_square_hole(0.5, 0.1, grid);
    const VH v11 = grid[5], v21 = grid[6], v12 = grid[9], v22 = grid[10];
    const auto e = mesh.edge_handle(mesh.find_halfedge(v11, v21));
    MeshHoleFiller filler(mesh);
    ASSERT_TRUE(filler.fill_hole(e, 1));
    EXPECT_EQ(filler.hole_triangles().size(), 2u);
    EXPECT_TRUE(mesh.find_halfedge(v11, v22).is_valid());
    EXPECT_FALSE(mesh.find_halfedge(v21, v12).is_valid());
    // Only the outer rim stays open.
    EXPECT_EQ(count_boundary_edges(mesh), 12u);
}

TEST(HoleFiller, CandidateOnAnExistingInnerEdgeIsRejected) {
    // Without faces 0 and 2 the hole is the loop A-B-D-C, and its diagonal A-D is an edge with
    // faces on both sides (faces 1 and 3).
    TriMeshd mesh = tetrahedron_with_faces({kF1, kF3});
    const VH A(0), B(1), C(2), D(3);
    ASSERT_FALSE(mesh.is_boundary(mesh.edge_handle(mesh.find_halfedge(A, D))));
    MeshHoleFiller filler(mesh);
    ASSERT_TRUE(filler.fill_hole(first_boundary_edge(mesh), 1));
    EXPECT_EQ(mesh.n_faces(), 4u);
    EXPECT_EQ(count_boundary_edges(mesh), 0u);
    // The filling used the free diagonal B-C; A-D still has exactly its two old faces.
    EXPECT_TRUE(mesh.find_halfedge(B, C).is_valid());
    for (auto f : filler.hole_triangles()) {
        std::set<int> corners;
        for (auto v : mesh.fv_range(f)) corners.insert(v.idx());
        EXPECT_FALSE(corners.count(A.idx()) && corners.count(D.idx()));
    }
}

TEST(HoleFiller, RefusesEdgesWithoutHoleAndLeavesClosedMeshesAlone) {
    TriMeshd mesh = tetrahedron_with_faces({kF0, kF1, kF2, kF3});
    MeshHoleFiller filler(mesh);
    EXPECT_FALSE(filler.fill_hole(OpenMesh::EdgeHandle(0), 1));
    EXPECT_FALSE(filler.fill_hole(OpenMesh::EdgeHandle(), 1));
    EXPECT_FALSE(filler.fill_hole(OpenMesh::EdgeHandle(99), 1));
    EXPECT_TRUE(filler.fill_all_holes(1));
    EXPECT_EQ(mesh.n_faces(), 4u);
    EXPECT_EQ(mesh.n_vertices(), 4u);
    EXPECT_EQ(mesh.point(VH(3)), Vec3d(0, 0, 1));
}

TEST(HoleFiller, OnlyItsOwnPropertiesAreRemoved) {
    TriMeshd mesh = tetrahedron_with_faces({kF1, kF2, kF3});
    OpenMesh::VPropHandleT<double> scale;
    mesh.add_property(scale, "scale");
    for (auto v : mesh.vertices()) mesh.property(scale, v) = 0.0;
    mesh.property(scale, VH(2)) = 7.5;
    {
        MeshHoleFiller filler(mesh);
        ASSERT_TRUE(filler.fill_all_holes(2));
    }
    OpenMesh::VPropHandleT<double> again;
    ASSERT_TRUE(mesh.get_property_handle(again, "scale"));
    EXPECT_EQ(mesh.property(again, VH(2)), 7.5);
    EXPECT_EQ(mesh.property(again, VH(3)), 0.0);
    OpenMesh::EPropHandleT<bool> edgeProp;
    OpenMesh::VPropHandleT<bool> vertexProp;
    OpenMesh::FPropHandleT<bool> faceProp, orderProp;
    EXPECT_FALSE(mesh.get_property_handle(edgeProp, "edgeProp"));
    EXPECT_FALSE(mesh.get_property_handle(vertexProp, "vertexProp"));
    EXPECT_FALSE(mesh.get_property_handle(faceProp, "faceProp"));
    EXPECT_FALSE(mesh.get_property_handle(orderProp, "orderProp"));
}

TEST(HoleFiller, StagesTwoAndThreeRefineAndSmoothTheFilling) {
    // Stage 1 alone adds no vertex; stage 2 refines a filling that is coarser than its rim;
    // stage 3 smooths and keeps the mesh closed.
    {
        TriMeshd mesh = open_box();
        MeshHoleFiller filler(mesh);
        ASSERT_TRUE(filler.fill_all_holes(1));
        EXPECT_EQ(mesh.n_vertices(), 8u);
        EXPECT_EQ(mesh.n_faces(), 12u);
    }
    {
        // Inner ring of 24 vertices (edges ~0.26) inside a rim of width 0.1: the filling of
        // the unit disc is far coarser than its rim.
        TriMeshd mesh = annulus(24, 1.1);
        MeshHoleFiller filler(mesh);
        OpenMesh::EdgeHandle innerEdge;
        for (auto e : mesh.edges()) {
            const auto h = mesh.halfedge_handle(e, 0);
            if (mesh.is_boundary(e) && mesh.point(mesh.to_vertex_handle(h)).norm() < 1.05) innerEdge = e;
        }
        ASSERT_TRUE(innerEdge.is_valid());
        ASSERT_TRUE(filler.fill_hole(innerEdge, 2));
        EXPECT_GT(mesh.n_vertices(), 48u);
        size_t selected = 0;
        for (auto v : mesh.vertices()) {
            if (v.idx() >= 48) {
                EXPECT_TRUE(mesh.status(v).selected());
                EXPECT_LT(mesh.point(v).norm(), 1.0);
                EXPECT_NEAR(mesh.point(v)[2], 0.0, 1e-12);
                ++selected;
            }
        }
        EXPECT_EQ(selected, mesh.n_vertices() - 48);
        // 22 triangles from stage 1; each centroid split turns one triangle into three.
        EXPECT_EQ(filler.hole_triangles().size(), 22u + 2u * selected);
        // Every face still faces +z (flips kept the filling planar and consistent).
        mesh.update_face_normals();
        for (auto f : mesh.faces()) EXPECT_GT(mesh.normal(f)[2], 0.99);
    }
    {
        TriMeshd mesh = open_box();
        mesh.point(VH(7))[2] = 1.5;
        MeshHoleFiller filler(mesh);
        ASSERT_TRUE(filler.fill_all_holes(3));
        EXPECT_EQ(count_boundary_edges(mesh), 0u);
        for (auto v : mesh.vertices()) EXPECT_TRUE(std::isfinite(mesh.point(v)[2]));
    }
}

TEST(HoleFiller, LoopsAboveTheCapAreRefusedWithoutChange) {
    const int n = static_cast<int>(MeshHoleFiller::kMaxHoleVertices) + 1;
    TriMeshd mesh = annulus(n);
    MeshHoleFiller filler(mesh);
    EXPECT_FALSE(filler.fill_all_holes(1));
    EXPECT_EQ(mesh.n_faces(), static_cast<size_t>(2 * n));
}

TEST(HoleFiller, NormalAngleAndCircumsphere) {
    struct Case {
        const char* name;
        Vec3d u, v, a, b;
        double expected;
    };
    const std::vector<Case> cases{
        {"flat", {0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -1, 0}, 0.0},
        {"right angle", {0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, 0, -1}, 90.0},
        {"folded back", {0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, 1, 0}, 180.0},
        {"degenerate is worst", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0.5, -1, 0}, 180.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(MeshHoleFiller::normal_angle(c.u, c.v, c.a, c.b), c.expected, 1e-9) << c.name;

    const Vec3d a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);  // circumcentre (1, 1, 0), radius sqrt 2
    EXPECT_TRUE(MeshHoleFiller::lies_in_circumsphere(Vec3d(1.5, 1.5, 0), a, b, c));
    EXPECT_FALSE(MeshHoleFiller::lies_in_circumsphere(Vec3d(2, 2, 0), a, b, c));  // on the sphere
    EXPECT_TRUE(MeshHoleFiller::lies_in_circumsphere(Vec3d(1, 1, 1.4), a, b, c));
    EXPECT_FALSE(MeshHoleFiller::lies_in_circumsphere(Vec3d(0.5, 0, 0), a, b, Vec3d(4, 0, 0)));  // collinear
}

TEST(HoleFiller, WeightsCompareByAngleThenArea) {
    EXPECT_LT(HoleWeight(10, 5), HoleWeight(20, 1));
    EXPECT_LT(HoleWeight(10, 1), HoleWeight(10, 5));
    EXPECT_FALSE(HoleWeight(10, 5) < HoleWeight(10, 5));
    const HoleWeight sum = HoleWeight(10, 1) + HoleWeight(30, 2);
    EXPECT_EQ(sum.angle, 30);
    EXPECT_EQ(sum.area, 3);
    EXPECT_EQ(HoleWeight().angle, 180.0);
    EXPECT_EQ(HoleWeight().area, 3.4028234663852886e38);
}

TEST(HoleFiller, ClosesTheHolesOfAScannedFragment) {
    // A scanned room fragment with 16 boundary loops of 3 to 1,418 vertices.
    TriMeshd mesh;
    mesh.request_vertex_colors();
    OpenMesh::IO::Options options = OpenMesh::IO::Options::VertexColor;
    const std::string path = std::string(XOL_TESTDATA_DIR) + "/ply/o3d_frag_115.ply";
    ASSERT_TRUE(OpenMesh::IO::read_mesh(mesh, path, options)) << path;
    ASSERT_TRUE(options.check(OpenMesh::IO::Options::VertexColor));
    ASSERT_EQ(mesh.n_vertices(), 64365u);
    const size_t facesBefore = mesh.n_faces();
    const auto colour = mesh.color(VH(1234));
    mesh.update_face_normals();

    {
        // Under a cap of 100 every hole but the fragment's outer border (1,418 vertices,
        // tens of seconds of stage 1) is closed; the border is refused untouched.
        MeshHoleFiller filler(mesh);
        filler.set_max_hole_vertices(100);
        EXPECT_FALSE(filler.fill_all_holes(1));
    }
    EXPECT_EQ(mesh.n_vertices(), 64365u);
    EXPECT_GT(mesh.n_faces(), facesBefore);
    std::vector<std::vector<OpenMesh::HalfedgeHandle>> loops;
    get_boundary_loops(mesh, loops);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 1418u);
    ASSERT_TRUE(mesh.has_vertex_colors());
    EXPECT_EQ(mesh.color(VH(1234)), colour);
    // The fragment also holds islands of one to three triangles; closing those gives their
    // back faces, which look "flipped" by design. On the surface proper (components of ten
    // faces and more) no filling face may turn against its neighbours or repeat a face.
    std::vector<int> componentSize(facesBefore, 0);
    {
        std::vector<int> component(facesBefore, -1);
        std::vector<int> sizes;
        for (size_t s = 0; s < facesBefore; ++s) {
            if (component[s] >= 0) continue;
            const int id = static_cast<int>(sizes.size());
            sizes.push_back(0);
            std::vector<OpenMesh::FaceHandle> queue{OpenMesh::FaceHandle(static_cast<int>(s))};
            component[s] = id;
            while (!queue.empty()) {
                const auto f = queue.back();
                queue.pop_back();
                ++sizes[id];
                for (auto g : mesh.ff_range(f)) {
                    if (static_cast<size_t>(g.idx()) < facesBefore && component[g.idx()] < 0) {
                        component[g.idx()] = id;
                        queue.push_back(g);
                    }
                }
            }
        }
        for (size_t f = 0; f < facesBefore; ++f) componentSize[f] = sizes[component[f]];
    }
    mesh.update_face_normals();
    std::multiset<std::array<int, 3>> corners;
    for (auto f : mesh.faces()) {
        std::array<int, 3> c{};
        int i = 0;
        for (auto v : mesh.fv_range(f)) c[i++] = v.idx();
        std::sort(c.begin(), c.end());
        corners.insert(c);
    }
    size_t checked = 0;
    for (auto f : mesh.faces()) {
        if (static_cast<size_t>(f.idx()) < facesBefore) continue;
        bool onSurface = true;
        double agreement = 0.0;
        for (auto g : mesh.ff_range(f)) {
            if (static_cast<size_t>(g.idx()) < facesBefore && componentSize[g.idx()] < 10) onSurface = false;
            agreement += OpenMesh::dot(mesh.normal(f), mesh.normal(g));
        }
        if (!onSurface) continue;
        ++checked;
        EXPECT_GT(agreement, 0.0) << "filling face " << f.idx() << " is flipped";
        std::array<int, 3> c{};
        int i = 0;
        for (auto v : mesh.fv_range(f)) c[i++] = v.idx();
        std::sort(c.begin(), c.end());
        EXPECT_EQ(corners.count(c), 1u) << "filling face " << f.idx() << " repeats a face";
    }
    EXPECT_GE(checked, 20u);
    for (auto v : mesh.vertices()) ASSERT_FALSE(mesh.status(v).deleted());
}

TEST(HoleFiller, ALoopThatCannotBeTriangulatedLeavesTheMeshAsItWas) {
    // Two flat triangles touching at one vertex: their common boundary is one loop that passes
    // that vertex twice, and every way of closing it repeats an edge or the vertex.
    TriMeshd mesh;
    const VH v = mesh.add_vertex(Vec3d(0, 0, 0));
    const VH a = mesh.add_vertex(Vec3d(1, 0, 0)), b = mesh.add_vertex(Vec3d(1, 1, 0));
    const VH c = mesh.add_vertex(Vec3d(-1, 0, 0)), d = mesh.add_vertex(Vec3d(-1, -1, 0));
    mesh.add_face(v, a, b);
    mesh.add_face(v, c, d);
    std::vector<std::vector<OpenMesh::HalfedgeHandle>> before;
    get_boundary_loops(mesh, before);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(before[0].size(), 6u);

    MeshHoleFiller filler(mesh);
    EXPECT_FALSE(filler.fill_hole(mesh.edge_handle(mesh.find_halfedge(v, a)), 1));
    size_t live = 0;
    for (auto f : mesh.faces()) live += f.is_valid() ? 1 : 0;
    EXPECT_EQ(live, 2u);
    std::vector<std::vector<OpenMesh::HalfedgeHandle>> after;
    get_boundary_loops(mesh, after);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].size(), 6u);
}
