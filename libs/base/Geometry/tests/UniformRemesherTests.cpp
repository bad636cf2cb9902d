#include "Geometry/GeneratedMeshes.h"
#include "Geometry/UniformRemesher.h"
#include "RemesherTestSupport.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <OpenMesh/Core/System/omstream.hh>

#include <cmath>
#include <array>
#include <map>
#include <set>
#include <new>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace Xol {
namespace {

using Remeshing::UniformRemesherd;
using Remeshing::UniformRemesherf;

// Copies a double mesh into a float mesh (vertices and faces in order, normals recomputed).
TriMeshf remesher_test_to_float(const TriMeshd& in) {
    TriMeshf out;
    for (auto v : in.vertices()) {
        const auto& p = in.point(v);
        out.add_vertex(TriMeshf::Point(float(p[0]), float(p[1]), float(p[2])));
    }
    for (auto f : in.faces()) {
        std::vector<OpenMesh::VertexHandle> vs;
        for (auto v : in.fv_range(f)) vs.push_back(OpenMesh::VertexHandle(v.idx()));
        out.add_face(vs);
    }
    out.update_normals();
    return out;
}

TriMeshf remesher_test_sphere(int subdivisions) {
    return remesher_test_to_float(*make_icosphere(subdivisions, 1.0));
}


template <class Mesh>
void remesher_test_edge_range(const Mesh& mesh, double& lo, double& hi) {
    lo = 1e30;
    hi = 0;
    for (auto e : mesh.edges()) {
        const double l = mesh.calc_edge_length(e);
        lo = std::min(lo, l);
        hi = std::max(hi, l);
    }
}

// Faces whose normal points against the outward direction of the unit sphere.
size_t remesher_test_folded_on_sphere(const TriMeshf& mesh) {
    size_t folded = 0;
    for (auto f : mesh.faces()) {
        const auto n = mesh.calc_face_normal(f);
        if ((n | mesh.calc_face_centroid(f)) <= 0) ++folded;
    }
    return folded;
}

class RemesherQuietStreams : public ::testing::Test {
    RemesherTest::QuietMeshStreams m_quiet;
};

using UniformRemesherTest = RemesherQuietStreams;

TEST_F(UniformRemesherTest, SphereEdgesEndInsideTheBandWithoutFolds) {
    TriMeshf mesh = remesher_test_sphere(2);  // edges about 0.3
    const double L = 0.1;
    int steps = 0;
    UniformRemesherf remesher(mesh, Remeshing::ProgressStep([&](std::uint64_t n) { steps += int(n); }));
    remesher.set_edge_lengths(float(0.7 * L), float(1.4 * L));
    ASSERT_TRUE(remesher.remesh(5, 0, true, 0));
    EXPECT_EQ(steps, 5);
    EXPECT_GT(mesh.n_faces(), 1000u);
    double lo = 0, hi = 0;
    remesher_test_edge_range(mesh, lo, hi);
    size_t inside = 0;
    for (auto e : mesh.edges()) {
        const double l = mesh.calc_edge_length(e);
        if (l >= 0.7 * L * 0.999 && l <= 1.4 * L * 1.001) ++inside;
    }
    // Splits and collapses leave every edge inside the band; the flips and the smoothing
    // that follow them may shorten a few edges a little below the minimum.
    EXPECT_GE(double(inside) / double(mesh.n_edges()), 0.99);
    EXPECT_GE(lo, 0.5 * L);
    EXPECT_LE(hi, 1.4 * L * 1.001);
    EXPECT_EQ(remesher_test_folded_on_sphere(mesh), 0u);
    // Every vertex stays on the input surface (the icosphere of radius 1: chords lie inside).
    for (auto v : mesh.vertices()) {
        const double r = mesh.point(v).norm();
        EXPECT_LE(r, 1.0 + 1e-5);
        EXPECT_GE(r, 0.95);
        EXPECT_NEAR(mesh.normal(v).norm(), 1.0, 1e-5);
    }
    // Valences close to 6, no selection or lock left behind, no properties left.
    size_t six = 0;
    for (auto v : mesh.vertices()) {
        if (mesh.valence(v) >= 5 && mesh.valence(v) <= 7) ++six;
        EXPECT_FALSE(mesh.status(v).selected());
        EXPECT_FALSE(mesh.status(v).locked());
    }
    EXPECT_GT(double(six) / double(mesh.n_vertices()), 0.95);
    OpenMesh::VPropHandleT<int> valences;
    EXPECT_FALSE(mesh.get_property_handle(valences, "Valences"));
    EXPECT_EQ(remesher.reference_mesh(), nullptr);
}

TEST_F(UniformRemesherTest, LockedRegionStaysBitIdentical) {
    TriMeshf mesh = remesher_test_sphere(2);
    // Select the upper half: the lower half is locked.
    for (auto v : mesh.vertices()) mesh.status(v).set_selected(mesh.point(v)[2] > 0.1f);
    std::map<int, TriMeshf::Point> locked;
    for (auto v : mesh.vertices())
        if (!mesh.status(v).selected()) locked[v.idx()] = mesh.point(v);
    std::vector<std::array<int, 3>> lockedFaces;
    for (auto f : mesh.faces()) {
        std::array<int, 3> c{};
        int k = 0;
        bool all = true;
        for (auto v : mesh.fv_range(f)) {
            c[size_t(k++)] = v.idx();
            all = all && !mesh.status(v).selected();
        }
        if (all) lockedFaces.push_back(c);
    }
    UniformRemesherf remesher(mesh, nullptr);
    remesher.set_edge_lengths(0.07f, 0.14f);
    ASSERT_TRUE(remesher.remesh(3, 1, true, 0));
    EXPECT_FALSE(remesher.nothing_selected());
    for (const auto& [idx, p] : locked) {
        const OpenMesh::VertexHandle v(idx);
        ASSERT_LT(size_t(idx), mesh.n_vertices());
        EXPECT_FALSE(mesh.status(v).deleted());
        EXPECT_EQ(mesh.point(v)[0], p[0]);
        EXPECT_EQ(mesh.point(v)[1], p[1]);
        EXPECT_EQ(mesh.point(v)[2], p[2]);
    }
    // Locked vertices keep their indices (collected vertices are removed from the end) and
    // the triangles among them stay.
    for (const auto& c : lockedFaces) {
        const OpenMesh::VertexHandle a(c[0]), b(c[1]), d(c[2]);
        const auto h = mesh.find_halfedge(a, b);
        ASSERT_TRUE(h.is_valid());
        EXPECT_EQ(mesh.to_vertex_handle(mesh.next_halfedge_handle(h)), d);
    }
    // The selected part was remeshed: new vertices, selected, on the sphere.
    size_t selectedNew = 0;
    for (auto v : mesh.vertices())
        if (mesh.status(v).selected() && !locked.count(v.idx())) ++selectedNew;
    EXPECT_GT(selectedNew, 200u);
    EXPECT_EQ(remesher_test_folded_on_sphere(mesh), 0u);
}

TEST_F(UniformRemesherTest, FaceSelectionLocksTheUnselectedFaces) {
    auto mesh = RemesherTest::grid<TriMeshd>(4, 0.25);
    // Select the left half of the faces.
    for (auto f : mesh.faces()) mesh.status(f).set_selected(mesh.calc_face_centroid(f)[0] < 0.5);
    std::map<int, TriMeshd::Point> before;
    for (auto v : mesh.vertices()) before[v.idx()] = mesh.point(v);
    UniformRemesherd remesher(mesh);
    ASSERT_TRUE(remesher.remesh(0.1, 3, 0, true, 1));
    // Vertices of unselected faces (x >= 0.5) and on the border did not move.
    for (const auto& [idx, p] : before)
        if (p[0] >= 0.5 || p[0] == 0 || p[1] == 0 || p[1] == 1) {
            EXPECT_EQ(mesh.point(OpenMesh::VertexHandle(idx)), p) << idx;
        }
    for (auto v : mesh.vertices()) EXPECT_EQ(mesh.point(v)[2], 0.0);
    EXPECT_GT(mesh.n_vertices(), before.size());
}

TEST_F(UniformRemesherTest, FloorCaseWithTargetLengthFiveCentimetres) {
    // A room floor of 1 m x 0.8 m in two triangles, remeshed with L = 0.05 as the 3-D floor
    // model does: band 0.035 .. 0.07.
    TriMeshd mesh;
    const auto a = mesh.add_vertex({0, 0, 2});
    const auto b = mesh.add_vertex({1, 0, 2});
    const auto c = mesh.add_vertex({1, 0.8, 2});
    const auto d = mesh.add_vertex({0, 0.8, 2});
    mesh.add_face(a, b, c);
    mesh.add_face(a, c, d);
    mesh.update_normals();
    UniformRemesherd remesher(mesh, nullptr);
    ASSERT_TRUE(remesher.remesh(0.05, 5, 5, true, 0));
    EXPECT_DOUBLE_EQ(remesher.max_edge_length(), 0.07);
    EXPECT_DOUBLE_EQ(remesher.min_edge_length(), 0.035);
    EXPECT_NEAR(remesher.max_edge_length2(), 0.0049, 1e-15);
    EXPECT_NEAR(remesher.min_edge_length2(), 0.001225, 1e-15);
    double lo = 0, hi = 0;
    remesher_test_edge_range(mesh, lo, hi);
    EXPECT_LE(hi, 0.07 * 1.001);
    EXPECT_GE(lo, 0.035 * 0.5);  // area balancing and cap flips may shorten a few edges
    double area = 0;
    for (auto f : mesh.faces()) {
        area += mesh.calc_face_area(f);
        EXPECT_GT(mesh.calc_face_normal(f)[2], 0.99);
    }
    EXPECT_NEAR(area, 0.8, 1e-9);
    for (auto v : mesh.vertices()) {
        const auto& p = mesh.point(v);
        EXPECT_NEAR(p[2], 2.0, 1e-12);
        EXPECT_GE(p[0], -1e-12);
        EXPECT_LE(p[0], 1 + 1e-12);
        EXPECT_GE(p[1], -1e-12);
        EXPECT_LE(p[1], 0.8 + 1e-12);
    }
    EXPECT_GT(mesh.n_vertices(), 250u);
}

// The split of the mesh library creates the continuation edge (new vertex to B) first: it is
// the edge with index count - 3 after splitting an interior edge, count - 2 after a boundary
// edge. The feature bookkeeping of the split step relies on this order.
TEST(UniformRemesherSplitOrder, ContinuationEdgeIndexAfterSplit) {
    struct Case {
        bool boundary;
        int offset;
    };
    for (const Case& k : {Case{false, 3}, Case{true, 2}}) {
        TriMeshf mesh;
        const auto v0 = mesh.add_vertex({0, 0, 0});
        const auto v1 = mesh.add_vertex({1, 0, 0});
        const auto v2 = mesh.add_vertex({0, 1, 0});
        const auto v3 = mesh.add_vertex({1, 1, 0});
        mesh.add_face(v0, v1, v2);
        mesh.add_face(v1, v3, v2);
        OpenMesh::EdgeHandle e = mesh.edge_handle(mesh.find_halfedge(v1, v2));
        if (k.boundary) e = mesh.edge_handle(mesh.find_halfedge(v0, v1));
        ASSERT_EQ(mesh.is_boundary(e), k.boundary);
        const auto h0 = mesh.halfedge_handle(e, 0);
        const auto A = mesh.to_vertex_handle(h0);
        const auto B = mesh.from_vertex_handle(h0);
        const auto m = mesh.add_vertex((mesh.point(A) + mesh.point(B)) * 0.5f);
        mesh.split(e, m);
        const OpenMesh::EdgeHandle cont(int(mesh.n_edges()) - k.offset);
        const auto hc = mesh.halfedge_handle(cont, 0);
        const std::set<int> ends{mesh.to_vertex_handle(hc).idx(), mesh.from_vertex_handle(hc).idx()};
        EXPECT_EQ(ends, (std::set<int>{m.idx(), B.idx()})) << "boundary " << k.boundary;
        // The split edge keeps the half towards A.
        const auto hs = mesh.halfedge_handle(e, 0);
        const std::set<int> kept{mesh.to_vertex_handle(hs).idx(), mesh.from_vertex_handle(hs).idx()};
        EXPECT_EQ(kept, (std::set<int>{m.idx(), A.idx()}));
    }
}

TEST_F(UniformRemesherTest, SplitFeatureEdgeStaysAFeatureLineAndPidsFollow) {
    TriMeshf mesh = RemesherTest::grid<TriMeshf>(1, 1.0);  // two triangles, diagonal (0,0)-(1,1)
    mesh.request_vertex_status();
    OpenMesh::FPropHandleT<Remeshing::NastranPid> pids;
    mesh.add_property(pids, Remeshing::kNastranPidsProperty);
    mesh.property(pids, OpenMesh::FaceHandle(0)) = 7;
    mesh.property(pids, OpenMesh::FaceHandle(1)) = 9;
    const auto diag = mesh.edge_handle(mesh.find_halfedge(OpenMesh::VertexHandle(0), OpenMesh::VertexHandle(3)));
    mesh.status(diag).set_feature(true);
    UniformRemesherf remesher(mesh);
    remesher.set_edge_lengths(0.1f, 0.4f);
    remesher.lock_from_vertex_selection();
    remesher.split_long_edges();
    // The diagonal is now a chain of feature edges from (0,0) to (1,1).
    double featureLength = 0;
    size_t features = 0;
    for (auto e : mesh.edges())
        if (mesh.status(e).feature()) {
            ++features;
            featureLength += mesh.calc_edge_length(e);
            const auto h = mesh.halfedge_handle(e, 0);
            const auto p = mesh.point(mesh.to_vertex_handle(h));
            const auto q = mesh.point(mesh.from_vertex_handle(h));
            EXPECT_FLOAT_EQ(p[0], p[1]);
            EXPECT_FLOAT_EQ(q[0], q[1]);
        }
    EXPECT_GE(features, 4u);
    EXPECT_NEAR(featureLength, std::sqrt(2.0), 1e-5);
    // Faces below the diagonal (y < x) came from face 0, the others from face 1.
    for (auto f : mesh.faces()) {
        const auto c = mesh.calc_face_centroid(f);
        EXPECT_EQ(mesh.property(pids, f), c[1] < c[0] ? 7u : 9u);
    }
    remesher.finish_run();
}

TEST_F(UniformRemesherTest, SelectionModeTwoIsRejectedAndTheMeshUntouched) {
    TriMeshf mesh = remesher_test_sphere(1);
    const TriMeshf copy = mesh;
    UniformRemesherf remesher(mesh);
    remesher.set_edge_lengths(0.01f, 0.02f);
    std::ostringstream err;
    EXPECT_FALSE(remesher.remesh(2, 0, true, 2));
    EXPECT_EQ(mesh.n_vertices(), copy.n_vertices());
    EXPECT_EQ(mesh.n_faces(), copy.n_faces());
    for (auto v : mesh.vertices()) {
        EXPECT_EQ(mesh.point(v), copy.point(OpenMesh::VertexHandle(v.idx())));
        EXPECT_FALSE(mesh.status(v).selected());
    }
}

TEST(UniformRemesherBand, LengthTestsCompareSquaresStrictly) {
    TriMeshf mesh;
    const auto a = mesh.add_vertex({0, 0, 0});
    const auto b = mesh.add_vertex({1, 0, 0});
    struct Row {
        float minimum, maximum;
        bool tooLong, tooShort;
    };
    for (const Row& r : {Row{0.5f, 1.0f, false, false}, Row{0.5f, 0.999f, true, false},
                         Row{1.0f, 2.0f, false, false}, Row{1.001f, 2.0f, false, true}}) {
        UniformRemesherf remesher(mesh);
        remesher.set_edge_lengths(r.minimum, r.maximum);
        EXPECT_EQ(remesher.too_long(a, b), r.tooLong) << r.maximum;
        EXPECT_EQ(remesher.too_short(a, b), r.tooShort) << r.minimum;
        EXPECT_EQ(remesher.is_too_long(a, b), r.tooLong);
    }
}

TEST(UniformRemesherCollapse, CollapseThatTurnsANeighbourOverIsRefused) {
    // A fan around R = (0, 0); collapsing R into T = (2, 0) turns triangle (R, U, V) over when
    // U = (1, 0.3), not when U = (1, 1).
    for (const auto& [uy, flips] : {std::pair{0.3f, true}, std::pair{1.0f, false}}) {
        TriMeshf mesh;
        const auto r = mesh.add_vertex({0, 0, 0});
        const auto t = mesh.add_vertex({2, 0, 0});
        const auto u = mesh.add_vertex({1, uy, 0});
        const auto v = mesh.add_vertex({-1, 1, 0});
        const auto w = mesh.add_vertex({-1, -1, 0});
        const auto z = mesh.add_vertex({1, -1, 0});
        mesh.add_face(r, t, u);
        mesh.add_face(r, u, v);
        mesh.add_face(r, v, w);
        mesh.add_face(r, w, z);
        mesh.add_face(r, z, t);
        UniformRemesherf remesher(mesh);
        const auto before = mesh.point(r);
        EXPECT_EQ(remesher.collapse_flips_normals(mesh.find_halfedge(r, t)), flips) << uy;
        EXPECT_EQ(mesh.point(r), before);
    }
}

TEST(UniformRemesherFlip, FoldTestAndValenceGain) {
    // A convex quad flips freely; a concave (arrow) quad would fold.
    TriMeshf mesh;
    const auto a = mesh.add_vertex({0, 0, 0});
    const auto b = mesh.add_vertex({2, 0, 0});
    const auto c = mesh.add_vertex({1, 1, 0});
    const auto d = mesh.add_vertex({1, -1, 0});
    mesh.add_face(a, b, c);
    mesh.add_face(b, a, d);
    UniformRemesherf remesher(mesh);
    const auto e = mesh.edge_handle(mesh.find_halfedge(a, b));
    EXPECT_FALSE(remesher.flip_folds_triangles(e));
    mesh.set_point(d, {1.9f, 0.2f, 0});  // D inside the angle at B: the flip would fold
    EXPECT_TRUE(remesher.flip_folds_triangles(e));
    const auto boundary = mesh.edge_handle(mesh.find_halfedge(b, c));
    EXPECT_TRUE(remesher.flip_folds_triangles(boundary));
}

TEST_F(UniformRemesherTest, MeshAlreadyInsideTheBandKeepsItsVertices) {
    auto mesh = RemesherTest::grid<TriMeshd>(5, 0.1);  // edges 0.1 and 0.141
    const size_t nv = mesh.n_vertices();
    UniformRemesherd remesher(mesh);
    remesher.set_edge_lengths(0.09, 0.15);
    ASSERT_TRUE(remesher.remesh(2, 0, true, 0));
    EXPECT_EQ(mesh.n_vertices(), nv);
    for (auto v : mesh.vertices()) EXPECT_EQ(mesh.point(v)[2], 0.0);
}

TEST_F(UniformRemesherTest, DegenerateFacesDoNotCrash) {
    TriMeshf mesh = RemesherTest::grid<TriMeshf>(4, 0.25);
    // Squash one row of vertices onto the next: zero-area faces and zero-length edges.
    for (auto v : mesh.vertices())
        if (std::fabs(mesh.point(v)[1] - 0.5f) < 1e-6f) mesh.point(v)[1] = 0.25f;
    mesh.update_normals();
    UniformRemesherf remesher(mesh);
    remesher.set_edge_lengths(0.1f, 0.2f);
    EXPECT_TRUE(remesher.remesh(2, 1, true, 0));
    for (auto v : mesh.vertices()) {
        const auto& p = mesh.point(v);
        EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
    }
}

TEST(UniformRemesherStatistics, BlockFormat) {
    TriMeshd mesh;
    std::ostringstream out;
    Remeshing::print_mesh_statistics(mesh, "", out);
    EXPECT_NE(out.str().find("Mesh (v,f,e) = 0, 0, 0\n"), std::string::npos);
    EXPECT_NE(out.str().find("\tbounding box : 0 0 0, 0 0 0 (0)\n"), std::string::npos);
    mesh = RemesherTest::grid<TriMeshd>(1, 2.0);
    out.str("");
    Remeshing::print_mesh_statistics(mesh, "RefMesh", out);
    EXPECT_NE(out.str().find("RefMesh (v,f,e) = 4, 2, 5\n"), std::string::npos);
    EXPECT_NE(out.str().find("\tmin/max edge : 4, 8\n"), std::string::npos);
    EXPECT_NE(out.str().find("\tmin/max area : 2, 2\n"), std::string::npos);
}

}  // namespace
}  // namespace Xol

namespace Xol {
namespace {

// A remesher whose length test throws the given exception once the run is under way.
template <class Exception>
class RemesherThrowingT : public Remeshing::UniformRemesherf {
public:
    using Remeshing::UniformRemesherf::UniformRemesherf;
    bool too_long(OpenMesh::VertexHandle, OpenMesh::VertexHandle) const override { throw Exception(); }
};

struct RemesherRuntimeFailure : std::runtime_error {
    RemesherRuntimeFailure() : std::runtime_error("scripted failure") {}
};

TEST(UniformRemesherFailures, OutOfMemoryEmptiesTheMeshOtherExceptionsKeepIt) {
    // The failures are logged as errors.
    std::ostringstream errors;
    const int logId = Logging::add_callback(
        [&errors](const Logging::Message& m) {
            if (m.level == -2) errors << m.text << "\n";
        },
        0);
    {
        TriMeshf mesh = remesher_test_sphere(1);
        RemesherThrowingT<std::bad_alloc> remesher(mesh);
        remesher.set_edge_lengths(0.1f, 0.2f);
        ::testing::internal::CaptureStdout();
        EXPECT_TRUE(remesher.remesh(2, 0, true, 0));
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(mesh.n_vertices(), 0u);
        EXPECT_EQ(mesh.n_faces(), 0u);
        EXPECT_NE(errors.str().find("Remeshig: Out of memory\n"), std::string::npos) << errors.str();
        EXPECT_EQ(remesher.reference_mesh(), nullptr);
    }
    {
        TriMeshf mesh = remesher_test_sphere(1);
        const size_t faces = mesh.n_faces();
        RemesherThrowingT<RemesherRuntimeFailure> remesher(mesh);
        remesher.set_edge_lengths(0.1f, 0.2f);
        ::testing::internal::CaptureStdout();
        EXPECT_TRUE(remesher.remesh(2, 0, true, 0));
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(mesh.n_faces(), faces);
        EXPECT_NE(errors.str().find("Exception: scripted failure\n"), std::string::npos) << errors.str();
        // The run still ended cleanly: no lock and no temporary property left.
        for (auto v : mesh.vertices()) EXPECT_FALSE(mesh.status(v).locked());
        OpenMesh::VPropHandleT<typename TriMeshf::Point> update;
        EXPECT_FALSE(mesh.get_property_handle(update, "Update"));
    }
    Logging::remove_callback(logId);
}

}  // namespace
}  // namespace Xol
