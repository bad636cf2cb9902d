#include "Geometry/UniformRemesher.h"
#include "RemesherTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Xol {
namespace {

using Remeshing::UniformRemesherd;
using Remeshing::UniformRemesherf;



TEST(RemesherSmoothing, FixedVerticesStayAndFeatureVerticesSlideAlongTheirLine) {
    const int n = 6;
    auto mesh = RemesherTest::grid<TriMeshd>(n, 1.0);
    // Feature line along y = 3; vertex (2, 3) pushed off along x and y.
    for (int i = 0; i < n; ++i) {
        const auto e = mesh.edge_handle(
            mesh.find_halfedge(RemesherTest::grid_vertex(n, i, 3), RemesherTest::grid_vertex(n, i + 1, 3)));
        mesh.status(e).set_feature(true);
    }
    const auto onLine = RemesherTest::grid_vertex(n, 2, 3);
    mesh.point(onLine) += TriMeshd::Point(0.3, 0, 0);
    // A vertex with one feature edge does not move; nor does an unselected (locked) one.
    const auto single = RemesherTest::grid_vertex(n, 2, 1);
    mesh.point(single) += TriMeshd::Point(0.2, 0.2, 0);
    mesh.status(mesh.edge_handle(mesh.find_halfedge(single, RemesherTest::grid_vertex(n, 3, 1)))).set_feature(true);
    const auto free = RemesherTest::grid_vertex(n, 4, 5);
    mesh.point(free) += TriMeshd::Point(0.25, -0.2, 0);
    const auto lockedV = RemesherTest::grid_vertex(n, 5, 2);
    mesh.point(lockedV) += TriMeshd::Point(-0.2, 0.1, 0);
    for (auto v : mesh.vertices()) mesh.status(v).set_selected(v != lockedV);
    mesh.update_normals();
    const auto before = mesh;

    UniformRemesherd remesher(mesh);
    remesher.set_edge_lengths(0.5, 2.0);
    remesher.lock_from_vertex_selection();
    remesher.smooth_tangential(false);
    remesher.finish_run();

    for (auto v : mesh.vertices()) {
        const auto& p = before.point(v);
        const bool boundary = before.is_boundary(v);
        if (boundary || v == single || v == lockedV) EXPECT_EQ(mesh.point(v), p) << v.idx();
        EXPECT_EQ(mesh.point(v)[2], 0.0);
        EXPECT_FALSE(mesh.status(v).tagged());
    }
    // The line vertex slid back towards x = 2 and stayed on y = 3.
    EXPECT_EQ(mesh.point(onLine)[1], 3.0);
    EXPECT_LT(std::fabs(mesh.point(onLine)[0] - 2.0), 0.3);
    // The free vertex moved towards its neighbours' centre.
    EXPECT_LT((mesh.point(free) - TriMeshd::Point(4, 5, 0)).norm(),
              (before.point(free) - TriMeshd::Point(4, 5, 0)).norm() * 0.5);
}

TEST(RemesherSmoothing, TurnedFaceUndoesTheStepWithHalfTheDamping) {
    // The centre of a 2 x 2 grid dragged outside its ring: moving it back turns its faces
    // relative to the stored normals, so the step is undone with half the damping until the
    // step is short enough.
    auto mesh = RemesherTest::grid<TriMeshd>(2, 1.0);
    const auto centre = RemesherTest::grid_vertex(2, 1, 1);
    mesh.set_point(centre, {2.5, 1.0, 0});
    mesh.update_face_normals();
    for (auto v : mesh.vertices()) mesh.set_normal(v, {0, 0, 1});
    UniformRemesherd remesher(mesh);
    remesher.set_edge_lengths(0.1, 5.0);
    remesher.lock_from_vertex_selection();
    ::testing::internal::CaptureStdout();
    remesher.smooth_tangential(false);
    const std::string out = ::testing::internal::GetCapturedStdout();
    remesher.finish_run();
    const auto first = out.find("Revert update. Damping = 0.5\n");
    const auto second = out.find("Revert update. Damping = 0.25\n");
    ASSERT_NE(first, std::string::npos) << out;
    ASSERT_NE(second, std::string::npos) << out;
    EXPECT_LT(first, second);
    // An accepted quarter step moved the vertex, and it never crossed back over x = 2.
    EXPECT_LT(mesh.point(centre)[0], 2.5);
    EXPECT_GT(mesh.point(centre)[0], 2.0);
    EXPECT_EQ(mesh.point(centre)[1], 1.0);
}

TEST(RemesherSmoothing, AreaBalancingKeepsTheBorderRingsAndEvensOutAreas) {
    const int n = 8;
    auto mesh = RemesherTest::grid<TriMeshf>(n, 1.0);
    // Shift an inner vertex: its neighbours get uneven areas.
    mesh.point(RemesherTest::grid_vertex(n, 4, 4)) += TriMeshf::Point(0.4f, 0.3f, 0);
    mesh.update_normals();
    const auto before = mesh;
    UniformRemesherf remesher(mesh);
    remesher.set_edge_lengths(0.5f, 2.0f);
    remesher.lock_from_vertex_selection();
    remesher.balance_areas(2, false);
    size_t moved = 0;
    for (auto v : mesh.vertices()) {
        const auto& p = before.point(v);
        bool nearBoundary = before.is_boundary(v);
        for (auto w : before.vv_range(v)) nearBoundary = nearBoundary || before.is_boundary(w);
        if (nearBoundary) {
            EXPECT_EQ(mesh.point(v), p) << v.idx();
            EXPECT_FALSE(mesh.status(v).tagged());
        }
        if (mesh.point(v) != p) ++moved;
        EXPECT_EQ(mesh.point(v)[2], 0.0f);
    }
    EXPECT_GT(moved, 1u);
    // The marks stay on the vertices: tagged = movable, tagged2 = weights computed.
    EXPECT_TRUE(mesh.status(RemesherTest::grid_vertex(n, 4, 4)).tagged());
    EXPECT_TRUE(mesh.status(RemesherTest::grid_vertex(n, 1, 1)).tagged2());
    EXPECT_FALSE(mesh.status(RemesherTest::grid_vertex(n, 0, 0)).tagged2());
    remesher.finish_run();
}

TEST(RemesherSmoothing, VoronoiAreaCases) {
    // Regular hexagon fan of unit edges: the area of the centre is sqrt(3) / 2.
    TriMeshd hex;
    const auto c = hex.add_vertex({0, 0, 0});
    std::vector<OpenMesh::VertexHandle> ring;
    for (int k = 0; k < 6; ++k) ring.push_back(hex.add_vertex({std::cos(k * M_PI / 3), std::sin(k * M_PI / 3), 0}));
    for (int k = 0; k < 6; ++k) hex.add_face(c, ring[size_t(k)], ring[size_t((k + 1) % 6)]);
    EXPECT_NEAR(Remeshing::vertex_voronoi_area(hex, c), std::sqrt(3.0) / 2, 1e-9);
    // A right triangle: half its area at the right angle, a quarter at the other corners.
    TriMeshd tri;
    const auto v = tri.add_vertex({0, 0, 0});
    const auto x = tri.add_vertex({1, 0, 0});
    const auto y = tri.add_vertex({0, 1, 0});
    tri.add_face(v, x, y);
    EXPECT_NEAR(Remeshing::vertex_voronoi_area(tri, v), 0.25, 1e-12);
    EXPECT_NEAR(Remeshing::vertex_voronoi_area(tri, x), 0.125, 1e-12);
    EXPECT_NEAR(Remeshing::mixed_area(tri, y), 0.125, 1e-12);
    // A degenerate triangle (two equal corners) adds nothing.
    tri.set_point(y, tri.point(x));
    EXPECT_EQ(Remeshing::vertex_voronoi_area(tri, v), 0.0);
}

// Two triangles over the edge A-B with apex C at angle `degrees` above it and D below.
struct RemesherCapFixture {
    TriMeshf mesh;
    OpenMesh::VertexHandle a, b, c, d;
    explicit RemesherCapFixture(double degrees) {
        const double h = std::tan((180.0 - degrees) / 2 * M_PI / 180.0);
        a = mesh.add_vertex({-1, 0, 0});
        b = mesh.add_vertex({1, 0, 0});
        c = mesh.add_vertex({0, float(h), 0});
        d = mesh.add_vertex({0, -1, 0});
        mesh.add_face(a, b, c);
        mesh.add_face(b, a, d);
        mesh.update_normals();
    }
    bool has_edge(OpenMesh::VertexHandle p, OpenMesh::VertexHandle q) const {
        return mesh.find_halfedge(p, q).is_valid();
    }
};

TEST(RemesherCaps, CapsAbove170DegreesAreFlipped) {
    struct Row {
        double degrees;
        bool featureEdge, featureApex, flipped;
    };
    for (const Row& r : {Row{169.9, false, false, false}, Row{170.5, false, false, true},
                         Row{175.0, true, true, false}, Row{175.0, true, false, true}}) {
        RemesherCapFixture k(r.degrees);
        OpenMesh::FPropHandleT<Remeshing::NastranPid> pids;
        k.mesh.add_property(pids, Remeshing::kNastranPidsProperty);
        k.mesh.property(pids, OpenMesh::FaceHandle(0)) = 3;
        k.mesh.property(pids, OpenMesh::FaceHandle(1)) = 4;
        const auto e = k.mesh.edge_handle(k.mesh.find_halfedge(k.a, k.b));
        k.mesh.status(e).set_feature(r.featureEdge);
        k.mesh.status(k.c).set_feature(r.featureApex);
        const auto apex = k.mesh.point(k.c);
        UniformRemesherf remesher(k.mesh);
        remesher.flip_caps();
        EXPECT_EQ(k.has_edge(k.c, k.d), r.flipped) << r.degrees;
        EXPECT_EQ(k.has_edge(k.a, k.b), !r.flipped) << r.degrees;
        if (r.flipped) {
            // The apex triangle took the other triangle's id; a feature edge moved the apex
            // onto the edge's midpoint first.
            EXPECT_EQ(k.mesh.property(pids, OpenMesh::FaceHandle(0)), 4u);
            EXPECT_EQ(k.mesh.status(e).feature(), r.featureEdge);
            if (r.featureEdge) EXPECT_EQ(k.mesh.point(k.c), TriMeshf::Point(0, 0, 0));
        } else {
            EXPECT_EQ(k.mesh.point(k.c), apex);
            EXPECT_EQ(k.mesh.property(pids, OpenMesh::FaceHandle(0)), 3u);
        }
    }
}

TEST(RemesherCaps, LockedEdgeIsNotFlipped) {
    RemesherCapFixture k(176.0);
    const auto e = k.mesh.edge_handle(k.mesh.find_halfedge(k.a, k.b));
    k.mesh.status(e).set_locked(true);
    UniformRemesherf remesher(k.mesh);
    remesher.flip_caps();
    EXPECT_TRUE(k.has_edge(k.a, k.b));
}

TEST(RemesherProgress, IterationsAndAreaIterationsAdvanceTheProgress) {
    struct Row {
        unsigned iterations, areaIterations;
        int steps;
    };
    for (const Row& r : {Row{0, 0, 0}, Row{2, 0, 2}, Row{0, 3, 3}, Row{2, 3, 5}}) {
        auto mesh = RemesherTest::grid<TriMeshf>(3, 0.1);
        int steps = 0;
        UniformRemesherf remesher(mesh, Remeshing::ProgressStep([&](std::uint64_t s) { steps += int(s); }));
        remesher.set_edge_lengths(0.07f, 0.15f);
        ::testing::internal::CaptureStdout();
        remesher.remesh(r.iterations, r.areaIterations, true, 0);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(steps, r.steps);
        EXPECT_EQ(out.find("Area iters: ") != std::string::npos, r.areaIterations > 0);
        EXPECT_EQ(out.find("Iter: ") != std::string::npos, r.iterations > 0);
    }
}

}  // namespace
}  // namespace Xol
