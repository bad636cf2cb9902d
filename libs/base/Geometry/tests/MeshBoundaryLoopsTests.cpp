/*
 * Checks that boundary halfedges of a triangle mesh are gathered into closed, ordered loops, one
 * per border. The order inside a loop, its starting halfedge and appending to a filled list are
 * checked on an open mesh, and a tetrahedron covers a mesh with no border and one with a face
 * removed.
 */
#include "Geometry/MeshBoundaryLoops.h"
#include "Geometry/MeshTypes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Xol;

namespace {

std::unique_ptr<TriMeshd> open_tetrahedron() {
    auto m = std::make_unique<TriMeshd>();
    TriMeshd::VertexHandle v[4] = {m->add_vertex(Vec3d(0, 0, 0)), m->add_vertex(Vec3d(1, 0, 0)),
                                   m->add_vertex(Vec3d(0, 1, 0)), m->add_vertex(Vec3d(0, 0, 1))};
    // The four faces use each of the six edges once in both directions, so the result is closed
    // until a caller deletes a face.
    m->add_face(v[0], v[2], v[1]);
    m->add_face(v[0], v[1], v[3]);
    m->add_face(v[1], v[2], v[3]);
    m->add_face(v[2], v[0], v[3]);
    return m;
}

}  // namespace

TEST(MeshBoundaryLoops, LoopsInOrder) {
    // Two separate triangles and one quad strip: three loops.
    TriMeshd m;
    auto a = m.add_vertex(Vec3d(0, 0, 0)), b = m.add_vertex(Vec3d(1, 0, 0)), c = m.add_vertex(Vec3d(0, 1, 0));
    m.add_face(a, b, c);
    auto d = m.add_vertex(Vec3d(5, 0, 0)), e = m.add_vertex(Vec3d(6, 0, 0)), f = m.add_vertex(Vec3d(6, 1, 0)),
         g = m.add_vertex(Vec3d(5, 1, 0));
    m.add_face(d, e, f);
    m.add_face(d, f, g);
    std::vector<std::vector<OpenMesh::HalfedgeHandle>> loops;
    get_boundary_loops(m, loops);
    ASSERT_EQ(loops.size(), 2u);
    // The diagonal d-f has a face on both sides, so it is no border and the quad counts 4
    // halfedges, not 6.
    EXPECT_EQ(loops[0].size(), 3u);
    EXPECT_EQ(loops[1].size(), 4u);
    for (const auto& loop : loops) {
        for (size_t i = 0; i < loop.size(); ++i) {
            EXPECT_TRUE(m.is_boundary(loop[i]));
            EXPECT_EQ(m.to_vertex_handle(loop[i]), m.from_vertex_handle(loop[(i + 1) % loop.size()]));
        }
        // Starts at the lowest-index boundary halfedge of its loop.
        for (auto h : loop) EXPECT_LE(loop[0].idx(), h.idx());
    }
    // Appends to what the list held.
    get_boundary_loops(m, loops);
    EXPECT_EQ(loops.size(), 4u);

    // A closed mesh has none.
    std::vector<std::vector<OpenMesh::HalfedgeHandle>> none;
    get_boundary_loops(*open_tetrahedron(), none);
    EXPECT_TRUE(none.empty());
}

TEST(MeshBoundaryLoops, SkipsDeletedHalfedges) {
    auto m = open_tetrahedron();
    m->delete_face(TriMeshd::FaceHandle(0), false);
    std::vector<std::vector<OpenMesh::HalfedgeHandle>> loops;
    get_boundary_loops(*m, loops);
    ASSERT_EQ(loops.size(), 1u);
    // Face 0 had three neighbours, so its removal opens one loop of three halfedges.
    EXPECT_EQ(loops[0].size(), 3u);
}
