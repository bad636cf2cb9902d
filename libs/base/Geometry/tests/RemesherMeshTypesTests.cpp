// The remesher and the nearest-face BSP tree are one implementation for the float and the
// double triangle mesh: the same checks run on both, plus the double-mesh cases of the floor
// model (target length, reuse of one remesher, the "Nastran PIDs" bookkeeping) and the BSP
// tree on a real scanned mesh against a brute-force search.

#include "Geometry/GeneratedMeshes.h"
#include "Geometry/TriangleBSPTree.h"
#include "Geometry/UniformRemesher.h"
#include "Geometry/VectorGeometry.h"
#include "RemesherTestSupport.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <OpenMesh/Core/System/omstream.hh>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <new>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace Xol {
namespace {

template <class Mesh>
Mesh rmt_sphere(int subdivisions) {
    const auto source = make_icosphere(subdivisions, 1.0);
    Mesh out;
    using P = typename Mesh::Point;
    using S = typename Mesh::Scalar;
    for (auto v : source->vertices()) {
        const auto& p = source->point(v);
        out.add_vertex(P(S(p[0]), S(p[1]), S(p[2])));
    }
    for (auto f : source->faces()) {
        std::vector<OpenMesh::VertexHandle> vs;
        for (auto v : source->fv_range(f)) vs.push_back(OpenMesh::VertexHandle(v.idx()));
        out.add_face(vs);
    }
    out.update_normals();
    return out;
}

template <class Mesh>
size_t rmt_folded_on_sphere(const Mesh& mesh) {
    size_t folded = 0;
    for (auto f : mesh.faces())
        if ((mesh.calc_face_normal(f) | mesh.calc_face_centroid(f)) <= 0) ++folded;
    return folded;
}

// The length test throws the exception once the run is under way.
template <class Mesh, class Exception>
class RmtThrowingRemesher : public Remeshing::UniformRemesherT<Mesh> {
public:
    using Remeshing::UniformRemesherT<Mesh>::UniformRemesherT;
    bool too_long(OpenMesh::VertexHandle, OpenMesh::VertexHandle) const override { throw Exception(); }
};

template <class Mesh>
class RemesherMeshTypes : public ::testing::Test {
    RemesherTest::QuietMeshStreams m_quiet;
};

using RmtMeshTypes = ::testing::Types<TriMeshf, TriMeshd>;
TYPED_TEST_SUITE(RemesherMeshTypes, RmtMeshTypes);

TYPED_TEST(RemesherMeshTypes, TargetLengthRunEndsInsideTheBandOnTheSurface) {
    using Mesh = TypeParam;
    Mesh mesh = rmt_sphere<Mesh>(2);
    const double L = 0.1;
    int steps = 0;
    Remeshing::UniformRemesherT<Mesh> remesher(mesh, Remeshing::ProgressStep([&](std::uint64_t n) { steps += int(n); }));
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(remesher.remesh(L, 3, 2, true, 0));
    const std::string out = ::testing::internal::GetCapturedStdout();
    // remesh(L, ...) is the band 0.7 L .. 1.4 L.
    EXPECT_NEAR(double(remesher.min_edge_length()), 0.07, 1e-7);
    EXPECT_NEAR(double(remesher.max_edge_length()), 0.14, 1e-7);
    EXPECT_EQ(steps, 3 + 2);
    EXPECT_NE(out.find("\ninit: "), std::string::npos);
    EXPECT_NE(out.find("RefMesh (v,f,e) = "), std::string::npos);
    EXPECT_NE(out.find("\tsplit       : "), std::string::npos);
    EXPECT_NE(out.find("\nArea iters: 2\n"), std::string::npos);
    size_t inside = 0;
    double hi = 0;
    for (auto e : mesh.edges()) {
        const double l = double(mesh.calc_edge_length(e));
        hi = std::max(hi, l);
        if (l >= 0.7 * L * 0.999 && l <= 1.4 * L * 1.001) ++inside;
    }
    EXPECT_LE(hi, 1.4 * L * 1.001);
    EXPECT_GE(double(inside) / double(mesh.n_edges()), 0.98);
    EXPECT_EQ(rmt_folded_on_sphere(mesh), 0u);
    for (auto v : mesh.vertices()) {
        const double r = double(mesh.point(v).norm());
        EXPECT_LE(r, 1.0 + 1e-5);
        EXPECT_GE(r, 0.95);
        EXPECT_FALSE(mesh.status(v).locked());
        EXPECT_FALSE(mesh.status(v).selected());
    }
    OpenMesh::VPropHandleT<typename Mesh::Scalar> area;
    EXPECT_FALSE(mesh.get_property_handle(area, "Area"));
    EXPECT_EQ(remesher.reference_mesh(), nullptr);
    EXPECT_EQ(remesher.reference_tree(), nullptr);
}

TYPED_TEST(RemesherMeshTypes, OneRemesherServesSeveralRuns) {
    using Mesh = TypeParam;
    Mesh mesh = rmt_sphere<Mesh>(1);
    Remeshing::UniformRemesherT<Mesh> remesher(mesh, nullptr);
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(remesher.remesh(0.25, 2, 0, true, 0));
    const size_t first = mesh.n_vertices();
    // The second run builds its reference from the mesh as the first run left it.
    ASSERT_TRUE(remesher.remesh(0.12, 2, 1, true, 0));
    ::testing::internal::GetCapturedStdout();
    EXPECT_GT(mesh.n_vertices(), first);
    for (auto e : mesh.edges()) EXPECT_LE(double(mesh.calc_edge_length(e)), 0.12 * 1.4 * 1.001);
    EXPECT_EQ(rmt_folded_on_sphere(mesh), 0u);
    for (auto e : mesh.edges()) EXPECT_FALSE(mesh.status(e).locked());
}

TYPED_TEST(RemesherMeshTypes, UnselectedVerticesKeepPositionsAndEdges) {
    using Mesh = TypeParam;
    const int n = 8;
    Mesh mesh = RemesherTest::grid<Mesh>(n, 0.125);
    for (auto v : mesh.vertices()) mesh.status(v).set_selected(mesh.point(v)[0] < 0.5);
    // Per unselected vertex (by position): its valence and the positions of its unselected
    // neighbours.
    using Key = std::pair<double, double>;
    std::map<Key, std::pair<size_t, std::set<Key>>> fixedBefore;
    for (auto v : mesh.vertices()) {
        if (mesh.status(v).selected()) continue;
        std::set<Key> nb;
        for (auto w : mesh.vv_range(v))
            if (!mesh.status(w).selected()) nb.insert({double(mesh.point(w)[0]), double(mesh.point(w)[1])});
        fixedBefore[{double(mesh.point(v)[0]), double(mesh.point(v)[1])}] = {mesh.valence(v), nb};
    }
    Remeshing::UniformRemesherT<Mesh> remesher(mesh, nullptr);
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(remesher.remesh(0.05, 3, 2, true, 0));
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(remesher.selection_was_empty());
    std::map<Key, OpenMesh::VertexHandle> byPosition;
    for (auto v : mesh.vertices()) byPosition[{double(mesh.point(v)[0]), double(mesh.point(v)[1])}] = v;
    for (const auto& [pos, before] : fixedBefore) {
        const auto it = byPosition.find(pos);
        ASSERT_NE(it, byPosition.end()) << pos.first << " " << pos.second;
        const auto v = it->second;
        // No edge at a locked vertex was split, collapsed or flipped (splits next to it may
        // add edges to it).
        EXPECT_GE(mesh.valence(v), before.first) << pos.first << " " << pos.second;
        std::set<Key> nb;
        for (auto w : mesh.vv_range(v))
            if (byPosition.count({double(mesh.point(w)[0]), double(mesh.point(w)[1])}) &&
                fixedBefore.count({double(mesh.point(w)[0]), double(mesh.point(w)[1])}))
                nb.insert({double(mesh.point(w)[0]), double(mesh.point(w)[1])});
        EXPECT_EQ(nb, before.second);
    }
    // The selected half was refined: split vertices carry the selection.
    size_t selected = 0;
    for (auto v : mesh.vertices())
        if (mesh.status(v).selected()) ++selected;
    EXPECT_GT(selected, 150u);
    for (auto v : mesh.vertices()) EXPECT_EQ(double(mesh.point(v)[2]), 0.0);
}

TYPED_TEST(RemesherMeshTypes, NastranPidsFollowSplitsOfTheirFaces) {
    using Mesh = TypeParam;
    const int n = 4;
    Mesh mesh = RemesherTest::grid<Mesh>(n, 0.25);
    // The left half carries id 7, the right half 9; the line x = 0.5 between them is a
    // feature line, so no flip or collapse carries a face across it.
    OpenMesh::FPropHandleT<Remeshing::NastranPid> pids;
    mesh.add_property(pids, Remeshing::kNastranPidsProperty);
    for (auto f : mesh.faces()) mesh.property(pids, f) = mesh.calc_face_centroid(f)[0] < 0.5 ? 7u : 9u;
    mesh.request_edge_status();
    mesh.request_vertex_status();
    for (auto e : mesh.edges()) {
        const auto h = mesh.halfedge_handle(e, 0);
        const auto& a = mesh.point(mesh.to_vertex_handle(h));
        const auto& b = mesh.point(mesh.from_vertex_handle(h));
        if (a[0] == 0.5 && b[0] == 0.5) {
            mesh.status(e).set_feature(true);
            mesh.status(mesh.to_vertex_handle(h)).set_feature(true);
            mesh.status(mesh.from_vertex_handle(h)).set_feature(true);
        }
    }
    const size_t facesBefore = mesh.n_faces();
    Remeshing::UniformRemesherT<Mesh> remesher(mesh, nullptr);
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(remesher.remesh(0.06, 3, 0, true, 0));
    ::testing::internal::GetCapturedStdout();
    ASSERT_GT(mesh.n_faces(), 4 * facesBefore);
    // Faces made by splits would carry 0 without the bookkeeping.
    for (auto f : mesh.faces()) {
        const auto c = mesh.calc_face_centroid(f);
        EXPECT_EQ(mesh.property(pids, f), c[0] < 0.5 ? 7u : 9u) << c[0] << " " << c[1];
    }
}

TYPED_TEST(RemesherMeshTypes, PidPropertyOfAnotherTypeIsNotTouched) {
    using Mesh = TypeParam;
    Mesh mesh = RemesherTest::grid<Mesh>(2, 0.5);
    // The property is looked up by name and type: a signed one is a different property.
    OpenMesh::FPropHandleT<int> signedPids;
    mesh.add_property(signedPids, Remeshing::kNastranPidsProperty);
    for (auto f : mesh.faces()) mesh.property(signedPids, f) = 5;
    Remeshing::UniformRemesherT<Mesh> remesher(mesh, nullptr);
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(remesher.remesh(0.1, 1, 0, true, 0));
    ::testing::internal::GetCapturedStdout();
    size_t untouched = 0;
    for (auto f : mesh.faces())
        if (mesh.property(signedPids, f) == 0) ++untouched;
    EXPECT_GT(untouched, 0u);
}

TYPED_TEST(RemesherMeshTypes, RefusedModeAndOutOfMemory) {
    using Mesh = TypeParam;
    // The refusals are logged as errors.
    std::ostringstream errors;
    const int logId = Logging::add_callback(
        [&errors](const Logging::Message& m) {
            if (m.level == -2) errors << m.text << "\n";
        },
        0);
    {
        Mesh mesh = rmt_sphere<Mesh>(1);
        const Mesh copy = mesh;
        Remeshing::UniformRemesherT<Mesh> remesher(mesh, nullptr);
        EXPECT_FALSE(remesher.remesh(0.1, 2, 0, true, 2));
        EXPECT_EQ(mesh.n_vertices(), copy.n_vertices());
        for (auto v : mesh.vertices()) EXPECT_EQ(mesh.point(v), copy.point(v));
        OpenMesh::VPropHandleT<int> valences;
        EXPECT_FALSE(mesh.get_property_handle(valences, "Valences"));
    }
    {
        Mesh mesh = rmt_sphere<Mesh>(1);
        RmtThrowingRemesher<Mesh, std::bad_alloc> remesher(mesh);
        ::testing::internal::CaptureStdout();
        EXPECT_TRUE(remesher.remesh(0.1, 2, 0, true, 0));
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(mesh.n_vertices(), 0u);
        EXPECT_EQ(mesh.n_faces(), 0u);
        EXPECT_EQ(remesher.reference_mesh(), nullptr);
    }
    Logging::remove_callback(logId);
    EXPECT_NE(errors.str().find("unsupported selection mode 2"), std::string::npos) << errors.str();
    EXPECT_NE(errors.str().find("Remeshig: Out of memory\n"), std::string::npos) << errors.str();
}

// A reference whose vertex normals are zero (a two-sided triangle): every projection reports
// the zero normal, and reports from parallel projections come out as whole lines.
TEST(RemesherZeroNormal, ParallelReportsAreWholeLines) {
    TriMeshd mesh;
    const auto a = mesh.add_vertex({0, 0, 0});
    const auto b = mesh.add_vertex({1, 0, 0});
    const auto c = mesh.add_vertex({0, 1, 0});
    mesh.add_face(a, b, c);
    mesh.add_face(a, c, b);
    const int loose = 6000;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0.0, 0.4);
    for (int i = 0; i < loose; ++i) mesh.add_vertex({u(rng), u(rng), 0.3});
    mesh.update_normals();
    Remeshing::UniformRemesherd remesher(mesh, nullptr);
    remesher.set_edge_lengths(0.1, 0.2);
    ::testing::internal::CaptureStdout();
    remesher.lock_from_vertex_selection();
    const std::string setup = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(remesher.reference_tree(), nullptr);
    ::testing::internal::CaptureStdout();
#pragma omp parallel for num_threads(4) schedule(dynamic, 1)
    for (int i = 3; i < 3 + loose; ++i) remesher.project_to_reference(OpenMesh::VertexHandle(i));
    const std::string out = ::testing::internal::GetCapturedStdout();
    remesher.finish_run();
    std::istringstream lines(out);
    std::string line;
    int reports = 0;
    const std::string head = "project_to_reference. This should not happen. Zero normal (bc, n0, n1, n2 -> n): ";
    while (std::getline(lines, line)) {
        ASSERT_EQ(line.rfind(head, 0), 0u) << line;
        EXPECT_NE(line.find(", 0 0 0, 0 0 0, 0 0 0 -> 0 0 0"), std::string::npos) << line;
        ++reports;
    }
    EXPECT_EQ(reports, loose);
    // Every vertex landed on the triangle with the face normal as its normal.
    for (int i = 3; i < 3 + loose; ++i) {
        const OpenMesh::VertexHandle v(i);
        EXPECT_EQ(mesh.point(v)[2], 0.0);
        EXPECT_NEAR(std::abs(mesh.normal(v)[2]), 1.0, 1e-12);
    }
}

// ------------------------------------------------------------------------------------------
// BSP tree on the scanned fragment (127,229 faces)

template <class Mesh>
bool rmt_read_fragment(Mesh& mesh) {
    return OpenMesh::IO::read_mesh(mesh, XOL_TESTDATA_DIR "/ply/o3d_frag_115.ply");
}

template <class Mesh>
double rmt_brute_force(const Mesh& mesh, const Vec3d& q) {
    double best = std::numeric_limits<double>::infinity();
    for (auto f : mesh.faces()) {
        typename Mesh::Point c[3];
        face_corners(mesh, f, c);
        Vec3d nearest;
        const double d = distPointTriangleSquared(q, to_vec3d(c[0]), to_vec3d(c[1]), to_vec3d(c[2]), nearest, true);
        best = std::min(best, d);
    }
    return best;
}

// Structure of a built tree: inner nodes hold no faces and split along one axis through a
// corner coordinate; each child's faces have a corner on its side; the children's boxes are
// the parent's cut at the split; every registered face reaches a leaf.
template <class Mesh>
void rmt_check_node(const TriangleBSPIndexT<Mesh>& index, const typename TriangleBSPIndexT<Mesh>::Node* node,
                    std::vector<char>& reached, size_t& leaves) {
    using S = typename Mesh::Scalar;
    if (node->is_leaf()) {
        ++leaves;
        for (int f : node->faces) reached[size_t(f)] = 1;
        return;
    }
    ASSERT_TRUE(node->faces.empty());
    ASSERT_TRUE(node->right);
    int axis = -1;
    for (int k = 0; k < 3; ++k)
        if (node->plane[k] == S(1)) axis = k;
    ASSERT_GE(axis, 0);
    const S split = -node->plane[3];
    const auto* pos = node->left.get();
    const auto* neg = node->right.get();
    EXPECT_EQ(pos->parent, node);
    EXPECT_EQ(pos->box_min[axis], split);
    EXPECT_EQ(neg->box_max[axis], split);
    EXPECT_EQ(pos->box_max[axis], node->box_max[axis]);
    EXPECT_EQ(neg->box_min[axis], node->box_min[axis]);
    // The faces directly below each side lie (at least with one corner) on that side.
    if (pos->is_leaf())
        for (int f : pos->faces) {
            typename Mesh::Point c[3];
            face_corners(*index.mesh(), OpenMesh::FaceHandle(f), c);
            EXPECT_TRUE(c[0][axis] > split || c[1][axis] > split || c[2][axis] > split);
        }
    if (neg->is_leaf())
        for (int f : neg->faces) {
            typename Mesh::Point c[3];
            face_corners(*index.mesh(), OpenMesh::FaceHandle(f), c);
            EXPECT_TRUE(c[0][axis] <= split || c[1][axis] <= split || c[2][axis] <= split);
        }
    rmt_check_node(index, pos, reached, leaves);
    rmt_check_node(index, neg, reached, leaves);
}

template <class Mesh>
class TriangleBSPMeshTypes : public ::testing::Test {};
TYPED_TEST_SUITE(TriangleBSPMeshTypes, RmtMeshTypes);

TYPED_TEST(TriangleBSPMeshTypes, ScannedFragmentAgainstBruteForce) {
    using Mesh = TypeParam;
    Mesh mesh;
    ASSERT_TRUE(rmt_read_fragment(mesh));
    ASSERT_EQ(mesh.n_faces(), 127229u);
    TriangleBSPTreeT<Mesh> tree(&mesh);
    // Before build: the runtime error of an unbuilt tree.
    try {
        typename TriangleBSPTreeT<Mesh>::FaceHandle f;
        tree.closest_point(Vec3d(0, 0, 0), f);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "It seems like the BSP hasn't been built, yet. Did you call build(...)?");
    }
    tree.register_all_faces();
    tree.build(10, 100);
    const auto& index = tree.index();
    EXPECT_EQ(index.face_count(), 127229u);
    std::vector<char> reached(mesh.n_faces(), 0);
    size_t leaves = 0;
    rmt_check_node(index, index.root(), reached, leaves);
    EXPECT_EQ(index.node_count(), 2 * leaves - 1);
    EXPECT_EQ(size_t(std::count(reached.begin(), reached.end(), 1)), mesh.n_faces());

    typename Mesh::Point lo, hi;
    Remeshing::mesh_bounding_box(mesh, lo, hi);
    std::mt19937 rng(115);
    const int queries = std::is_same_v<Mesh, TriMeshd> ? 30 : 12;
    for (int i = 0; i < queries; ++i) {
        Vec3d q;
        for (int k = 0; k < 3; ++k) {
            // Points around the box, some of them outside it.
            const double ext = double(hi[k] - lo[k]);
            std::uniform_real_distribution<double> u(double(lo[k]) - 0.1 * ext, double(hi[k]) + 0.1 * ext);
            q[k] = u(rng);
        }
        // Every other query starts on a mesh vertex.
        if (i % 2 == 1) q = to_vec3d(mesh.point(OpenMesh::VertexHandle(int(rng() % mesh.n_vertices()))));
        const double expected = rmt_brute_force(mesh, q);
        typename TriangleBSPTreeT<Mesh>::FaceHandle f;
        Vec3d bc(-1, -1, -1);
        const Vec3d p = tree.closest_point(q, f, bc);
        ASSERT_TRUE(f.is_valid());
        typename Mesh::Point c[3];
        face_corners(mesh, f, c);
        Vec3d nearest;
        const double found = distPointTriangleSquared(q, to_vec3d(c[0]), to_vec3d(c[1]), to_vec3d(c[2]), nearest, true);
        // A float tree searches from the query rounded to float and compares float distances.
        const double tolerance = std::is_same_v<Mesh, TriMeshd> ? 0.0 : 1e-9 + 1e-5 * expected;
        EXPECT_NEAR(found, expected, tolerance) << i;
        EXPECT_NEAR((p - q).sqrnorm(), expected, 1e-9 + 1e-6 * expected) << i;
    }
}

}  // namespace
}  // namespace Xol
