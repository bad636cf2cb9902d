// Cotangent Laplacian (float and double meshes) and Laplacian mesh editing.

#include "Geometry/CotanLaplace.h"
#include "Geometry/GeneratedMeshes.h"
#include "Geometry/MeshEditing.h"
#include "Geometry/TriangleMeshHelpers.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace Xol {
namespace {

// A (n + 1) x (n + 1) vertex grid of spacing h in the xy plane, each square split along the
// diagonal from (i, j) to (i + 1, j + 1); z = bump(x, y). Vertex index = j (n + 1) + i.
template <class Mesh, class Bump>
Mesh editing_grid(int n, double h, Bump bump) {
    Mesh mesh;
    using P = typename Mesh::Point;
    using S = typename P::value_type;
    // Rows are the outer loop because v(i, j) below computes handles from the index formula alone;
    // another insertion order would connect the wrong vertices.
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            mesh.add_vertex(P(S(i * h), S(j * h), S(bump(i * h, j * h))));
    auto v = [n](int i, int j) { return OpenMesh::VertexHandle(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Both triangles run counter-clockwise and use the diagonal in opposite directions, as
            // OpenMesh needs for two faces to share an edge.
            mesh.add_face(v(i, j), v(i + 1, j), v(i + 1, j + 1));
            mesh.add_face(v(i, j), v(i + 1, j + 1), v(i, j + 1));
        }
    return mesh;
}

template <class Mesh>
Mesh editing_flat_grid(int n, double h) {
    return editing_grid<Mesh>(n, h, [](double, double) { return 0.0; });
}

TriMeshd editing_bumpy_grid(int n) {
    return editing_grid<TriMeshd>(n, 0.25, [](double x, double y) { return 0.3 * std::sin(2.0 * x) * std::cos(1.5 * y); });
}

// The classical cotangent weight of an edge from the angles opposite it.
template <class Mesh>
double editing_classical_weight(const Mesh& mesh, OpenMesh::EdgeHandle e) {
    double w = 0.0;
    // Each side with a face adds the cotangent of the angle at the corner c opposite the edge: (u
    // | v) is the dot product and (u % v).norm() the length of the cross product, so their ratio
    // is cos / sin. Two 45 degree angles give -0.5 * (1 + 1) = -1; a border edge has one such side
    // and gives -0.5.
    for (int s = 0; s < 2; ++s) {
        const auto h = mesh.halfedge_handle(e, s);
        if (mesh.is_boundary(h)) continue;
        const Vec3d a = to_vec3d(mesh.point(mesh.from_vertex_handle(h)));
        const Vec3d b = to_vec3d(mesh.point(mesh.to_vertex_handle(h)));
        const Vec3d c = to_vec3d(mesh.point(mesh.to_vertex_handle(mesh.next_halfedge_handle(h))));
        const Vec3d u = a - c, v = b - c;
        w += (u | v) / (u % v).norm();
    }
    return -0.5 * w;
}

// The empty fixture lets each typed test run once with float and once with double points.
template <class Mesh>
class CotanLaplaceTyped : public ::testing::Test {};
using CotanLaplaceMeshTypes = ::testing::Types<TriMeshf, TriMeshd>;
TYPED_TEST_SUITE(CotanLaplaceTyped, CotanLaplaceMeshTypes);

// A regular right-triangle grid: axis edges inside weigh -1 (two 45 degree angles), on the
// border -1/2, diagonals 0 (right angles); rows sum to 0; the spacing does not matter.
TYPED_TEST(CotanLaplaceTyped, RegularGridMatchesClosedForm) {
    for (double h : {1.0, 0.05}) {
        const int n = 4;
        const TypeParam mesh = editing_flat_grid<TypeParam>(n, h);
        const SparseMatrixd L = cotan_laplace_matrix(mesh);
        ASSERT_EQ(L.rows(), 25);
        const double tol = std::is_same_v<TypeParam, TriMeshf> ? 2e-5 : 1e-12;
        for (auto e : mesh.edges()) {
            const int a = mesh.to_vertex_handle(mesh.halfedge_handle(e, 0)).idx();
            const int b = mesh.from_vertex_handle(mesh.halfedge_handle(e, 0)).idx();
            // With 5 vertices per row, index % 5 is the column and index / 5 the row: 0 and 6
            // differ in both, so they are joined by a diagonal.
            const bool diagonal = (a % 5 != b % 5) && (a / 5 != b / 5);
            const double expected = diagonal ? 0.0 : (mesh.is_boundary(e) ? -0.5 : -1.0);
            EXPECT_NEAR(L.coeff(a, b), expected, tol) << "edge " << a << "-" << b << " h " << h;
            EXPECT_NEAR(L.coeff(b, a), expected, tol);
        }
        for (int i = 0; i < 25; ++i) {
            EXPECT_NEAR(L.row(i).sum(), 0.0, tol);
            const int x = i % 5, y = i / 5;
            // Four axis neighbours at -1 each and a row sum of 0 leave 4 on the diagonal entry.
            if (x > 0 && x < 4 && y > 0 && y < 4) EXPECT_NEAR(L.coeff(i, i), 4.0, tol);
        }
        // Vertices sharing no face: no entry.
        EXPECT_EQ(L.coeff(0, 2), 0.0);
        EXPECT_EQ(L.coeff(1, 5), 0.0);
    }
}

// An irregular surface against the angle formula, edge by edge.
TYPED_TEST(CotanLaplaceTyped, CurvedMeshMatchesAngleFormula) {
    const auto sphere = make_icosphere(2, 1.5);
    TypeParam mesh;
    for (auto v : sphere->vertices()) {
        const auto p = sphere->point(v);
        // Unequal scaling per axis distorts the sphere, so the angles vary from face to face;
        // vertices are added in the source order, which lets the source's vertex handles be reused
        // for the faces below.
        mesh.add_vertex(typename TypeParam::Point(p[0] * 1.0, p[1] * 0.7, p[2] * 1.3));
    }
    for (auto f : sphere->faces()) {
        OpenMesh::VertexHandle v[3];
        face_corner_vertices(*sphere, f, v);
        mesh.add_face(v[0], v[1], v[2]);
    }
    bool ok = false;
    const SparseMatrixd L = cotan_laplace_matrix(mesh, &ok);
    ASSERT_TRUE(ok);
    const double tol = std::is_same_v<TypeParam, TriMeshf> ? 1e-4 : 1e-10;
    for (auto e : mesh.edges()) {
        const int a = mesh.to_vertex_handle(mesh.halfedge_handle(e, 0)).idx();
        const int b = mesh.from_vertex_handle(mesh.halfedge_handle(e, 0)).idx();
        EXPECT_NEAR(L.coeff(a, b), editing_classical_weight(mesh, e), tol);
    }
    for (int i = 0; i < L.rows(); ++i) EXPECT_NEAR(L.row(i).sum(), 0.0, tol);
}

TEST(CotanLaplace, DegenerateAndDeletedFaces) {
    TriMeshd mesh;
    const auto a = mesh.add_vertex({0, 0, 0});
    const auto b = mesh.add_vertex({1, 0, 0});
    const auto c = mesh.add_vertex({2, 0, 0});  // collinear: zero area
    const auto d = mesh.add_vertex({0, 1, 0});
    mesh.add_face(a, b, c);
    // The order b, a, d runs the shared edge against the first face; a, b, d would be refused,
    // hence the validity check.
    ASSERT_TRUE(mesh.add_face(b, a, d).is_valid());
    testing::internal::CaptureStdout();
    SparseMatrixd M;
    ASSERT_TRUE(face_area_matrix(mesh, M));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "WARNING: Degenerated face\n");
    // Each face takes three diagonal entries, so face 1 owns 3 to 5 with its area 0.5. The zero
    // area of face 0 is replaced by 1e-12, and the call still succeeds after printing the warning.
    EXPECT_DOUBLE_EQ(M.coeff(0, 0), 1e-12);
    EXPECT_DOUBLE_EQ(M.coeff(5, 5), 0.5);

    // A deleted face leaves its gradient rows empty.
    mesh.delete_face(OpenMesh::FaceHandle(1), false);
    SparseMatrixd G;
    face_gradient_matrix(mesh, G);
    // Deletion only marks the face until garbage collection, so it still counts: 2 faces times 3
    // rows.
    ASSERT_EQ(G.rows(), 6);
    EXPECT_EQ(SparseMatrixd(G.middleRows(3, 3)).nonZeros(), 0);
}

TEST(CotanLaplace, NotANumberAreaReturnsFalse) {
    TriMeshf mesh = editing_flat_grid<TriMeshf>(2, 1.0);
    mesh.set_point(OpenMesh::VertexHandle(4), TriMeshf::Point(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    testing::internal::CaptureStderr();
    // Starts as true so the later check proves that the failure is written. The matrix keeps its 9
    // rows but holds no entries, so a caller must look at the flag and not at the size.
    bool ok = true;
    const SparseMatrixd L = cotan_laplace_matrix(mesh, &ok);
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Area not a number\n");
    EXPECT_FALSE(ok);
    EXPECT_EQ(L.rows(), 9);
    EXPECT_EQ(L.nonZeros(), 0);
}

// The return value is the captured text, so the outcome of compute() goes through result. Callers
// preset it to the opposite of what they expect, which shows that it was written.
std::string editing_run(MeshEditing& editing, TriMeshd& mesh, bool timing, bool* result) {
    testing::internal::CaptureStdout();
    *result = editing.compute(mesh, timing);
    return testing::internal::GetCapturedStdout();
}

// One vertex constraint, whatever its weight: the whole mesh moves rigidly so that the
// vertex lands on its target.
TEST(MeshEditing, SingleVertexConstraintTranslatesMesh) {
    const TriMeshd original = editing_bumpy_grid(8);
    for (double weight : {0.1, 1.0, 250.0}) {
        SCOPED_TRACE(weight);
        MeshEditing editing;
        ASSERT_TRUE(editing.init(original, 1.0));
        EXPECT_EQ(editing.n_vertices, 81);
        EXPECT_EQ(editing.n_faces, 128);
        // There is one slot per vertex and one per face, all -1 while no constraint has been
        // added; the counts are 9 * 9 vertices and 8 * 8 * 2 faces.
        EXPECT_EQ(editing.constraint_index, std::vector<int>(81 + 128, -1));
        const Vec3d shift(0.4, -1.25, 2.0);
        const int k = 30;
        // The shape term sees only differences between vertices, so moving all of them by one
        // shift costs it nothing and meets the target whatever the weight.
        editing.vertex_constraints.push_back({k, original.point(OpenMesh::VertexHandle(k)) + shift, weight});
        TriMeshd mesh = original;
        bool ok = false;
        const std::string log = editing_run(editing, mesh, false, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(log, " adding 1 vertex and 0 face constraints.\n");
        for (auto v : mesh.vertices()) {
            const Vec3d d = mesh.point(v) - (original.point(v) + shift);
            EXPECT_LT(d.norm(), 1e-5) << v.idx();
        }
    }
}

// A face constraint at a face's centre: the same rigid move; the timing lines come in order.
TEST(MeshEditing, FaceConstraintAndTimingLines) {
    const TriMeshd original = editing_bumpy_grid(6);
    MeshEditing editing;
    ASSERT_TRUE(editing.init(original, 1.0));
    // Squares add two faces each, 12 per row here, so 17 = 12 + 2 * 2 + 1 is the second triangle
    // of the third square in the second row.
    const int f = 17;
    Vec3d p[3];
    {
        TriMeshd::Point q[3];
        face_corners(original, OpenMesh::FaceHandle(f), q);
        for (int i = 0; i < 3; ++i) p[i] = q[i];
    }
    // The weights are positive and sum to 1, so the point lies inside the face, and adding shift
    // to it gives a target that a pure translation reaches.
    const std::array<double, 3> b{0.2, 0.3, 0.5};
    const Vec3d point = b[0] * p[0] + b[1] * p[1] + b[2] * p[2];
    const Vec3d shift(0.0, 0.0, -0.75);
    editing.face_constraints.push_back({f, b, point + shift, 1.0});
    TriMeshd mesh = original;
    bool ok = false;
    const std::string log = editing_run(editing, mesh, true, &ok);
    ASSERT_TRUE(ok);
    for (auto v : mesh.vertices()) EXPECT_LT((mesh.point(v) - original.point(v) - shift).norm(), 1e-5);
    const char* order[] = {" adding 0 vertex and 1 face constraints.\n", "MeshEditing::calc_system() ",
                           "MeshEditing::setup_right_side() ", "MeshEditing::solve() ", "MeshEditing::solve_system() "};
    size_t at = 0;
    for (const char* s : order) {
        // Each search starts one past the last hit, so the lines must come in this order while
        // other text, such as the measured times, may stand between them.
        const size_t found = log.find(s, at);
        ASSERT_NE(found, std::string::npos) << s << " in " << log;
        at = found + 1;
    }
    EXPECT_NE(log.find(" ms.\n"), std::string::npos);
}

// Two constraints pulling apart: the shape term resists (weight w scales it by w^2), and
// with w = 0 the constrained vertices reach their targets exactly.
TEST(MeshEditing, LaplacianWeightAndNonConvexBarycentricWarning) {
    const TriMeshd original = editing_bumpy_grid(4);
    const Vec3d p0 = original.point(OpenMesh::VertexHandle(0));
    const Vec3d p24 = original.point(OpenMesh::VertexHandle(24));
    // Returns how far vertex 0 ends up from its target. Vertices 0 and 24 are opposite corners of
    // the 5 x 5 grid and are pulled by 1 in opposite x directions, so no translation satisfies
    // both and the shape term has to give way.
    auto stretch = [&](double w) {
        MeshEditing editing;
        EXPECT_TRUE(editing.init(original, w));
        editing.vertex_constraints.push_back({0, p0 - Vec3d(1, 0, 0), 1.0});
        editing.vertex_constraints.push_back({24, p24 + Vec3d(1, 0, 0), 1.0});
        TriMeshd mesh = original;
        bool ok = false;
        editing_run(editing, mesh, false, &ok);
        EXPECT_TRUE(ok);
        return (mesh.point(OpenMesh::VertexHandle(0)) - (p0 - Vec3d(1, 0, 0))).norm();
    };
    const double stiff = stretch(10.0), soft = stretch(0.1), none = stretch(0.0);
    EXPECT_GT(stiff, soft);
    EXPECT_GT(stiff, 0.1);
    EXPECT_LT(none, 1e-6);

    MeshEditing editing;
    ASSERT_TRUE(editing.init(original, 1.0));
    // The coordinates sum to 1.5, which draws a warning but does not stop the solve.
    editing.face_constraints.push_back({3, {0.5, 0.5, 0.5}, Vec3d(0, 0, 0), 1.0});
    TriMeshd mesh = original;
    bool ok = false;
    const std::string log = editing_run(editing, mesh, false, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NE(log.find("Barycentric coordinates not convec: 0.5 0.5 0.5\n"), std::string::npos) << log;
}

// A part without constraints keeps its shape; only the regularisation fixes it, so its mean
// moves to the origin.
TEST(MeshEditing, UnconstrainedComponentMovesToOrigin) {
    TriMeshd original = editing_bumpy_grid(3);
    // Taken before the second part is added: the first part's 16 vertices are the offset that
    // turns vertex 5 of the copy into vertex 21 of the joint mesh.
    const int n0 = static_cast<int>(original.n_vertices());
    const TriMeshd second = editing_bumpy_grid(3);
    for (auto v : second.vertices()) original.add_vertex(second.point(v) + Vec3d(10, 20, 30));
    for (auto f : second.faces()) {
        OpenMesh::VertexHandle v[3];
        face_corner_vertices(second, f, v);
        original.add_face(OpenMesh::VertexHandle(v[0].idx() + n0), OpenMesh::VertexHandle(v[1].idx() + n0),
                          OpenMesh::VertexHandle(v[2].idx() + n0));
    }
    MeshEditing editing;
    ASSERT_TRUE(editing.init(original, 1.0));
    // Pinning vertex 5 at its own position holds the first part in place; no edge leads to the
    // second part, so nothing carries the constraint over.
    editing.vertex_constraints.push_back({5, original.point(OpenMesh::VertexHandle(5)), 1.0});
    TriMeshd mesh = original;
    bool ok = false;
    editing_run(editing, mesh, false, &ok);
    ASSERT_TRUE(ok);
    Vec3d mean(0, 0, 0), originalMean(0, 0, 0);
    for (int i = n0; i < static_cast<int>(mesh.n_vertices()); ++i) {
        mean += mesh.point(OpenMesh::VertexHandle(i));
        originalMean += original.point(OpenMesh::VertexHandle(i));
    }
    mean /= double(n0);
    originalMean /= double(n0);
    EXPECT_LT(mean.norm(), 1e-4);
    for (int i = n0; i < static_cast<int>(mesh.n_vertices()); ++i) {
        // The shape is kept if each vertex equals its original position minus the original mean,
        // that is, a move without any turning or scaling.
        const Vec3d expected = original.point(OpenMesh::VertexHandle(i)) - originalMean;
        EXPECT_LT((mesh.point(OpenMesh::VertexHandle(i)) - expected).norm(), 1e-4);
    }
    for (int i = 0; i < n0; ++i)
        EXPECT_LT((mesh.point(OpenMesh::VertexHandle(i)) - original.point(OpenMesh::VertexHandle(i))).norm(), 1e-5);
}

// Bad input: each case returns false and leaves the mesh untouched.
TEST(MeshEditing, FailuresLeaveMeshUntouched) {
    const TriMeshd original = editing_bumpy_grid(3);
    {
        MeshEditing editing;
        ASSERT_TRUE(editing.init(original, 1.0));
        TriMeshd mesh = original;
        bool ok = true;
        const std::string log = editing_run(editing, mesh, false, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(log,
                  " *add_constraints_to_system(): No constraints setted. \n"
                  "[ERROR] MeshEditing(): Could not compute llt factorization. Error: NumericalIssue\n");
        for (auto v : mesh.vertices()) EXPECT_EQ(mesh.point(v), original.point(v));
    }
    {
        MeshEditing editing;
        ASSERT_TRUE(editing.init(original, 1.0));
        editing.vertex_constraints.push_back({0, Vec3d(5, 5, 5), 1.0});
        // init saw 4 * 4 = 16 vertices and this mesh has 3 * 3 = 9. The mismatch line is the whole
        // log, so it is found before constraints are added.
        TriMeshd mesh = editing_bumpy_grid(2);
        const TriMeshd before = mesh;
        bool ok = true;
        EXPECT_EQ(editing_run(editing, mesh, false, &ok), "Mesh size mismatch: 16, 9\n");
        EXPECT_FALSE(ok);
        for (auto v : mesh.vertices()) EXPECT_EQ(mesh.point(v), before.point(v));
    }
    {
        // A face area that is not a number: init and compute refuse, the process goes on.
        TriMeshd bad = original;
        bad.set_point(OpenMesh::VertexHandle(6), TriMeshd::Point(0, std::nan(""), 0));
        MeshEditing editing;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(editing.init(bad, 1.0));
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Area not a number\n");
        // With a constraint present and a good mesh passed in, the failed init is what makes
        // compute() return false.
        editing.vertex_constraints.push_back({0, Vec3d(5, 5, 5), 1.0});
        TriMeshd mesh = original;
        bool ok = true;
        editing_run(editing, mesh, false, &ok);
        EXPECT_FALSE(ok);
        for (auto v : mesh.vertices()) EXPECT_EQ(mesh.point(v), original.point(v));
    }
}

}  // namespace
}  // namespace Xol
