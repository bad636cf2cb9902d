#include "Geometry/MeshBoundaryLoops.h"
#include "Geometry/MeshPlaneCut.h"
#include "Geometry/MeshTypes.h"
#include "Geometry/TriangleMeshHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Xol;

namespace {

using CutVH = OpenMesh::VertexHandle;

// A strip of 2 x 1 unit quads in the plane z = 0 (x from 0 to 2), each quad two triangles.
TriMeshd strip() {
    TriMeshd m;
    CutVH v[6];
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) v[j * 3 + i] = m.add_vertex(Vec3d(i, j, 0));
    m.add_face(v[0], v[1], v[4]);
    m.add_face(v[0], v[4], v[3]);
    m.add_face(v[1], v[2], v[5]);
    m.add_face(v[1], v[5], v[4]);
    return m;
}

TriMeshd tetrahedron() {
    TriMeshd m;
    CutVH v[4] = {m.add_vertex(Vec3d(0, 0, 0)), m.add_vertex(Vec3d(1, 0, 0)), m.add_vertex(Vec3d(0, 1, 0)),
               m.add_vertex(Vec3d(0, 0, 1))};
    m.add_face(v[0], v[2], v[1]);
    m.add_face(v[0], v[1], v[3]);
    m.add_face(v[1], v[2], v[3]);
    m.add_face(v[2], v[0], v[3]);
    return m;
}

bool flag(const TriMeshd& m, CutVH v) {
    OpenMesh::VPropHandleT<bool> h;
    EXPECT_TRUE(m.get_property_handle(h, kCutVertexProperty));
    return m.property(h, v);
}

double max_coordinate(const TriMeshd& m, int axis) {
    double r = -1e300;
    for (auto v : m.vertices()) r = std::max(r, m.point(v)[axis]);
    return r;
}
double min_coordinate(const TriMeshd& m, int axis) {
    double r = 1e300;
    for (auto v : m.vertices()) r = std::min(r, m.point(v)[axis]);
    return r;
}

}  // namespace

TEST(MeshPlaneCut, CutAndSplitTable) {
    struct Case {
        const char* name;
        double x;       // plane x = const, normal +x
        double t;       // tolerance
        size_t vertices, faces;                  // of the cut mesh
        size_t lowerV, lowerF, upperV, upperF;   // of the split
        double lowerArea, upperArea;
    };
    const Case cases[] = {
        // Vertices on the plane land in both outputs; edges ending on the plane are not split.
        {"vertex on plane", 1.0, 1e-6, 6, 4, 4, 2, 4, 2, 1.0, 1.0},
        // Three crossing edges (bottom, diagonal, top): one or two triangles split each.
        {"crossing", 0.5, 1e-6, 9, 8, 5, 3, 7, 5, 0.5, 1.5},
        // Crossings within the tolerance of an end snap to it: no vertex is added.
        {"snap to ends", 0.01, 0.05, 6, 4, 2, 0, 6, 4, 0.0, 2.0},
        // A plane missing the mesh: one side is everything, the other nothing.
        {"below the mesh", -1.0, 1e-6, 6, 4, 0, 0, 6, 4, 0.0, 2.0},
        {"above the mesh", 3.0, 1e-6, 6, 4, 6, 4, 0, 0, 2.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3d o(c.x, 0, 0), n(1, 0, 0);
        TriMeshd cut = strip();
        cut_mesh_along_plane(cut, o, n, c.t);
        EXPECT_EQ(cut.n_vertices(), c.vertices);
        EXPECT_EQ(cut.n_faces(), c.faces);
        EXPECT_NEAR(mesh_surface_area(cut), 2.0, 1e-12);
        // Flags: exactly the vertices within the tolerance of the plane.
        for (auto v : cut.vertices())
            EXPECT_EQ(flag(cut, v), std::fabs(cut.point(v)[0] - c.x) < c.t) << cut.point(v);

        TriMeshd lower, upper;
        split_mesh_by_plane(strip(), lower, upper, o, n, c.t);
        EXPECT_EQ(lower.n_vertices(), c.lowerV);
        EXPECT_EQ(lower.n_faces(), c.lowerF);
        EXPECT_EQ(upper.n_vertices(), c.upperV);
        EXPECT_EQ(upper.n_faces(), c.upperF);
        EXPECT_NEAR(mesh_surface_area(lower), c.lowerArea, 1e-12);
        EXPECT_NEAR(mesh_surface_area(upper), c.upperArea, 1e-12);
        if (lower.n_vertices()) EXPECT_LE(max_coordinate(lower, 0), c.x + c.t);
        if (upper.n_vertices()) EXPECT_GE(min_coordinate(upper, 0), c.x - c.t);
    }
}

TEST(MeshPlaneCut, PiecesOfASplitFaceKeepItsProperties) {
    // Faces 1..4 of the strip carry their number; the cut at x = 0.5 and the cut at y = 0.25
    // split faces, and every piece tells which face it came from.
    TriMeshd m = strip();
    OpenMesh::FPropHandleT<unsigned char> number;
    m.add_property(number, "FaceNumber");
    for (auto f : m.faces()) m.property(number, f) = static_cast<unsigned char>(f.idx() + 1);
    cut_mesh_along_plane(m, Vec3d(0.5, 0, 0), Vec3d(1, 0, 0), 0.01);
    cut_mesh_along_plane(m, Vec3d(0, 0.25, 0), Vec3d(0, 1, 0), 0.01);
    EXPECT_GT(m.n_faces(), 8u);
    for (auto f : m.faces()) {
        Vec3d c(0, 0, 0);
        for (auto v : m.fv_range(f)) c += m.point(v) / 3.0;
        // Below or above the diagonal of the quad the piece lies in.
        const double x = c[0] < 1 ? c[0] : c[0] - 1;
        const int expected = (c[0] < 1 ? 1 : 3) + (c[1] < x ? 0 : 1);
        EXPECT_EQ(m.property(number, f), expected) << c;
    }
}

TEST(MeshPlaneCut, CutVertexMarksOnlyTheBand) {
    // Vertices far below the plane are not cut vertices, so the upper part is not the whole
    // mesh; the lower part still holds everything below the plane.
    TriMeshd m = strip();
    cut_mesh_along_plane(m, Vec3d(1.5, 0, 0), Vec3d(1, 0, 0), 0.01);
    for (auto v : m.vertices()) {
        const double d = m.point(v)[0] - 1.5;
        EXPECT_EQ(flag(m, v), std::fabs(d) < 0.01) << m.point(v);
    }
    // An existing flag property is reused and rewritten.
    cut_mesh_along_plane(m, Vec3d(-5, 0, 0), Vec3d(1, 0, 0), 0.01);
    for (auto v : m.vertices()) EXPECT_FALSE(flag(m, v));
}

TEST(MeshPlaneCut, SnapPrefersFirstEnd) {
    // One short edge whose crossing lies within the tolerance of both ends. With a normal of
    // length 10 the ends' signed distances exceed the tolerance, so only the snap flags one.
    TriMeshd m;
    CutVH a = m.add_vertex(Vec3d(0, 0, 0)), b = m.add_vertex(Vec3d(0, 0, 0)), c = m.add_vertex(Vec3d(-0.01, 1, 0));
    m.add_face(a, b, c);
    // Find the edge between a and b and its first end A = target of halfedge 2e.
    int edge = -1;
    for (auto e : m.edges()) {
        const CutVH p = m.to_vertex_handle(m.halfedge_handle(e, 0)), q = m.to_vertex_handle(m.halfedge_handle(e, 1));
        if ((p == a && q == b) || (p == b && q == a)) edge = e.idx();
    }
    ASSERT_GE(edge, 0);
    const CutVH A = m.to_vertex_handle(OpenMesh::HalfedgeHandle(2 * edge));
    const CutVH B = m.to_vertex_handle(OpenMesh::HalfedgeHandle(2 * edge + 1));
    m.set_point(A, Vec3d(-0.01, 0, 0));
    m.set_point(B, Vec3d(0.01, 0, 0));
    cut_mesh_along_plane(m, Vec3d(0, 0, 0), Vec3d(10, 0, 0), 0.05);
    EXPECT_TRUE(flag(m, A));
    EXPECT_FALSE(flag(m, B));
    // The long edge B-c gets a vertex; A-c does not cross.
    EXPECT_EQ(m.n_vertices(), 4u);
    EXPECT_EQ(m.n_faces(), 2u);
}

TEST(MeshPlaneCut, TextureCoordinatesAlongTheEdge) {
    TriMeshd m;
    m.request_vertex_texcoords2D();
    CutVH a = m.add_vertex(Vec3d(0, 0, 0)), b = m.add_vertex(Vec3d(4, 0, 0)), c = m.add_vertex(Vec3d(0, 4, 0));
    m.set_texcoord2D(a, OpenMesh::Vec2f(0, 0));
    m.set_texcoord2D(b, OpenMesh::Vec2f(1, 0));
    m.set_texcoord2D(c, OpenMesh::Vec2f(0, 1));
    m.add_face(a, b, c);
    // Plane x = 1: crosses a-b at a quarter of its length and b-c at three quarters.
    TriMeshd lower, upper;
    split_mesh_by_plane(m, lower, upper, Vec3d(1, 0, 0), Vec3d(1, 0, 0), 1e-6);
    ASSERT_TRUE(lower.has_vertex_texcoords2D());
    ASSERT_TRUE(upper.has_vertex_texcoords2D());
    // Texture coordinates follow the positions linearly, (x / 4, y / 4), also at the new
    // vertices (1, 0) and (1, 3); a ratio of squared distances would give 0.1 at (1, 0).
    for (const TriMeshd* part : {&lower, &upper})
        for (auto v : part->vertices()) {
            const Vec3d p = part->point(v);
            const auto tc = part->texcoord2D(v);
            EXPECT_NEAR(tc[0], p[0] / 4, 1e-6) << p;
            EXPECT_NEAR(tc[1], p[1] / 4, 1e-6) << p;
        }
    EXPECT_EQ(upper.n_vertices(), 3u);
    EXPECT_EQ(lower.n_vertices(), 4u);
    EXPECT_EQ(lower.n_faces(), 2u);
    EXPECT_EQ(upper.n_faces(), 1u);
}

TEST(MeshPlaneCut, SplitClearsOutputsAndEmptyInput) {
    TriMeshd lower = strip(), upper = strip();
    OpenMesh::VPropHandleT<int> keep;
    lower.add_property(keep, "keep");
    split_mesh_by_plane(TriMeshd(), lower, upper, Vec3d(0, 0, 0), Vec3d(0, 0, 1), 1e-6);
    EXPECT_EQ(lower.n_vertices(), 0u);
    EXPECT_EQ(lower.n_faces(), 0u);
    EXPECT_EQ(upper.n_vertices(), 0u);
    OpenMesh::VPropHandleT<int> found;
    EXPECT_TRUE(lower.get_property_handle(found, "keep"));
    // The input is not changed.
    const TriMeshd in = strip();
    split_mesh_by_plane(in, lower, upper, Vec3d(0.5, 0, 0), Vec3d(1, 0, 0), 1e-6);
    EXPECT_EQ(in.n_vertices(), 6u);
    OpenMesh::VPropHandleT<bool> cut;
    EXPECT_FALSE(in.get_property_handle(cut, kCutVertexProperty));
}

TEST(MeshPlaneCut, BoundaryLoopsAsIndices) {
    std::vector<std::vector<int>> loops;
    get_boundary_loops(tetrahedron(), loops);
    EXPECT_TRUE(loops.empty());

    TriMeshd one;
    one.add_face(one.add_vertex(Vec3d(0, 0, 0)), one.add_vertex(Vec3d(1, 0, 0)), one.add_vertex(Vec3d(0, 1, 0)));
    get_boundary_loops(one, loops);
    ASSERT_EQ(loops.size(), 1u);
    ASSERT_EQ(loops[0].size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const OpenMesh::HalfedgeHandle h(loops[0][i]), next(loops[0][(i + 1) % 3]);
        EXPECT_TRUE(one.is_boundary(h));
        EXPECT_EQ(one.to_vertex_handle(h), one.from_vertex_handle(next));
        EXPECT_LE(loops[0][0], loops[0][i]);
    }

    // The strip: one loop of six, the same as the handle form.
    std::vector<std::vector<int>> ints;
    std::vector<std::vector<OpenMesh::HalfedgeHandle>> handles;
    get_boundary_loops(strip(), ints);
    get_boundary_loops(strip(), handles);
    ASSERT_EQ(ints.size(), 1u);
    ASSERT_EQ(handles.size(), 1u);
    ASSERT_EQ(ints[0].size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(ints[0][i], handles[0][i].idx());
}

TEST(MeshPlaneCut, BoundaryLoopBadStartVertexIsSkipped) {
    TriMeshd m;
    m.add_face(m.add_vertex(Vec3d(0, 0, 0)), m.add_vertex(Vec3d(1, 0, 0)), m.add_vertex(Vec3d(0, 1, 0)));
    // Corrupt the start vertex of the lowest boundary halfedge.
    OpenMesh::HalfedgeHandle first;
    for (auto h : m.halfedges())
        if (m.is_boundary(h)) {
            first = h;
            break;
        }
    ASSERT_TRUE(first.is_valid());
    m.set_vertex_handle(m.opposite_halfedge_handle(first), CutVH());
    std::vector<std::vector<int>> loops;
    testing::internal::CaptureStdout();
    get_boundary_loops(m, loops);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "This should not happen. Invalid start vh.\n");
    for (const auto& loop : loops) EXPECT_NE(loop.front(), first.idx());
}

TEST(MeshPlaneCut, ConnectedParts) {
    // Two triangles sharing only a vertex are two parts.
    TriMeshd bowtie;
    CutVH c = bowtie.add_vertex(Vec3d(0, 0, 0));
    bowtie.add_face(c, bowtie.add_vertex(Vec3d(1, 0, 0)), bowtie.add_vertex(Vec3d(1, 1, 0)));
    bowtie.add_face(c, bowtie.add_vertex(Vec3d(-1, 0, 0)), bowtie.add_vertex(Vec3d(-1, -1, 0)));
    std::vector<std::vector<int>> parts;
    get_connected_parts(bowtie, parts);
    EXPECT_EQ(parts, (std::vector<std::vector<int>>{{0}, {1}}));

    // No faces: no parts.
    parts.clear();
    get_connected_parts(TriMeshd(), parts);
    EXPECT_TRUE(parts.empty());

    // A strip and a separate triangle whose index lies between the strip's faces: parts in
    // the order of their lowest face, each breadth-first from it; appended to the list.
    TriMeshd m;
    CutVH v[6];
    for (int i = 0; i < 6; ++i) v[i] = m.add_vertex(Vec3d(i % 3, i / 3, 0));
    m.add_face(v[0], v[1], v[4]);  // 0
    m.add_face(m.add_vertex(Vec3d(9, 9, 0)), m.add_vertex(Vec3d(10, 9, 0)), m.add_vertex(Vec3d(9, 10, 0)));  // 1
    m.add_face(v[1], v[5], v[4]);  // 2
    m.add_face(v[0], v[4], v[3]);  // 3
    m.add_face(v[1], v[2], v[5]);  // 4
    parts.assign(1, std::vector<int>{42});
    get_connected_parts(m, parts);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], std::vector<int>{42});
    EXPECT_EQ(parts[2], std::vector<int>{1});
    // Face 0 first, then its edge neighbours in halfedge order, then theirs.
    ASSERT_EQ(parts[1].size(), 4u);
    EXPECT_EQ(parts[1][0], 0);
    EXPECT_EQ(parts[1].back(), 4);
    std::vector<int> second(parts[1].begin() + 1, parts[1].begin() + 3);
    std::sort(second.begin(), second.end());
    EXPECT_EQ(second, (std::vector<int>{2, 3}));
}
