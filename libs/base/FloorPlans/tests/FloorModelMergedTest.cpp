/*
 * Checks FPMergedModel, a single mesh put together from the model mesh and the first three
 * sections of each room, and the links that lead from its edges back to their sources. The sources
 * are keyed by area, section and index, with -1, -1 standing for the model mesh. Building fills
 * the vertex and edge maps, and the later queries and position updates go through those maps and
 * the live model. The merged mesh is a snapshot, so it can still hold parts whose source has since
 * been removed, and several checks are about that state.
 */
#include "FloorPlans/FloorModel2DBuilder.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

using namespace Xol;

namespace {

// Room 0 (0..4 x 0..3) and room 1 (4..7 x 0..3) share an edge; a balcony above room 0; a
// door (no area) to the right of room 1.
std::shared_ptr<FloorModel2D> merged_sample()
{
    // The door spans the full height of room 1, from y = 0 to 3, so the two meet in one whole edge
    // from (7,0) to (7,3).
    FloorModel2DBuilder builder;
    builder.add_room(0, 0, 4, 3);
    builder.add_room(4, 0, 7, 3);
    builder.add_balcony(0, 3, 4, 5);
    builder.add_door(7, 0, 7.5, 3);
    return builder.build();
}

// The merged edge copied from the model-mesh edge between the two points, or -1.
int merged_model_edge(const FloorModel2D& model, const FPMergedModel& merged, Vec3d a, Vec3d b)
{
    const RectifyableMesh& mesh = model.mesh();
    for (auto eh : mesh.edges()) {
        const auto hh = mesh.halfedge_handle(eh, 0);
        const Vec3d p = mesh.point(mesh.from_vertex_handle(hh)), q = mesh.point(mesh.to_vertex_handle(hh));
        // The edge may be stored in either direction, so both orders of the end points count as a
        // match. The points are compared exactly, as the builder was given the same numbers.
        if ((p == a && q == b) || (p == b && q == a)) {
            const auto it = merged.m_edgeMap.find({-1, -1, eh.idx()});
            return it == merged.m_edgeMap.end() ? -1 : it->second;
        }
    }
    return -1;
}

}  // namespace

// Checks the counts and numbering of a build, the way back from each merged halfedge to its
// source, and that building again into the same object leaves nothing of the earlier content.
TEST(FloorModelMerged, BuildsFromModelAndThreeSectionsOfEveryRoom)
{
    auto model = merged_sample();
    FPMergedModel merged;
    merged.add_vertex(Vec3d(9, 9, 9));  // left over from an earlier build
    model->build_merged_model(merged);

    // Model mesh plus sections 0..2 of two rooms, 4 vertices and 2 faces each.
    EXPECT_EQ(merged.n_vertices(), model->mesh().n_vertices() + 6 * 4);
    EXPECT_EQ(merged.n_faces(), model->mesh().n_faces() + 6 * 2);
    EXPECT_EQ(merged.find_section_vertex(-1, -1, 0), 0);
    // Vertices are numbered source by source: the model mesh, then sections 0 to 2 of room 0, then
    // those of room 1. Section 2 of room 1 has five sections before it, so its vertex 3 sits 5 * 4
    // + 3 = 23 after the model mesh.
    EXPECT_EQ(merged.find_section_vertex(1, 2, 3), int(model->mesh().n_vertices()) + 5 * 4 + 3);
    EXPECT_EQ(merged.find_section_vertex(1, 3, 0), -1);  // section 3 is never merged
    EXPECT_EQ(merged.find_section_vertex(2, 0, 0), -1);  // nor is a balcony

    // Every merged halfedge maps back onto the source halfedge with the same end points.
    for (auto hh : merged.halfedges()) {
        // The result is only an index. The mesh it belongs to comes from the edge link, so the two
        // have to be used together.
        const int sh = model->source_halfedge(merged, hh.idx());
        ASSERT_GE(sh, 0) << hh.idx();
        const auto& link = merged.edge_link(merged.edge_handle(hh));
        const RectifyableMesh* source = model->getMesh(link);
        ASSERT_TRUE(source);
        const OpenMesh::HalfedgeHandle s(sh);
        EXPECT_EQ(source->point(source->to_vertex_handle(s)), merged.point(merged.to_vertex_handle(hh)));
        EXPECT_EQ(source->point(source->from_vertex_handle(s)), merged.point(merged.from_vertex_handle(hh)));
    }
    // A rebuild (which reuses the storage and map nodes of this one) gives the same model, also
    // after the model lost a room's sections.
    const auto vertexMap = merged.m_vertexMap;
    const auto edgeMap = merged.m_edgeMap;
    const std::size_t vertices = merged.n_vertices(), faces = merged.n_faces();
    model->build_merged_model(merged);
    EXPECT_EQ(merged.m_vertexMap, vertexMap);
    EXPECT_EQ(merged.m_edgeMap, edgeMap);
    EXPECT_EQ(merged.n_vertices(), vertices);
    EXPECT_EQ(merged.n_faces(), faces);
    // Room 0 now contributes nothing, which removes 3 * 4 = 12 vertices, and the first section of
    // room 1 moves up to directly follow the model mesh.
    dynamic_cast<FloorRoomProperties&>(*model->m_areaProperties[0]).m_sections.clear();
    model->build_merged_model(merged);
    EXPECT_EQ(merged.n_vertices(), vertices - 3 * 4);
    EXPECT_EQ(merged.find_section_vertex(0, 0, 0), -1);
    EXPECT_EQ(merged.find_section_vertex(1, 0, 0), int(model->mesh().n_vertices()));
    model->build_merged_model(merged);
    // A section is a rectangle of two triangles with four sides and a diagonal, so three lost
    // sections take 3 * 5 = 15 edges with them.
    EXPECT_EQ(merged.m_edgeMap.size() + 3 * 5, edgeMap.size());
    EXPECT_EQ(model->source_halfedge(merged, -1), -1);
    EXPECT_EQ(model->source_halfedge(merged, int(merged.n_halfedges())), -1);
}

// Moves points in the sources after the build and expects a pull to carry them over without
// renumbering anything.
TEST(FloorModelMerged, PullsPositionsFromTheSources)
{
    auto model = merged_sample();
    FPMergedModel merged;
    model->build_merged_model(merged);

    auto* room = dynamic_cast<FloorRoomProperties*>(model->m_areaProperties[1].get());
    RectifyableMesh& section = room->m_sections[1].projectedMesh;
    section.set_point(OpenMesh::VertexHandle(2), Vec3d(7.1, 3.2, 0));
    // The shown and the rectified position get different values, so a pull that copies one into
    // both is noticed.
    section.property(section.rectified_handle(), OpenMesh::VertexHandle(2)) = Vec3d(7, 3.05, 0);
    RectifyableMesh& mesh = model->mesh();
    mesh.set_point(OpenMesh::VertexHandle(0), Vec3d(-0.1, 0, 0));
    mesh.property(mesh.rectified_handle(), OpenMesh::VertexHandle(0)) = Vec3d(0, -0.2, 0);
    // A room that lost its sections leaves its merged vertices alone.
    auto* first = dynamic_cast<FloorRoomProperties*>(model->m_areaProperties[0].get());
    // Index and point are taken while section 2 of room 0 still exists. Shrinking the list to two
    // sections then leaves this merged vertex without a source.
    const int stale = merged.find_section_vertex(0, 2, 1);
    const Vec3d stalePoint = merged.point(OpenMesh::VertexHandle(stale));
    first->m_sections.resize(2);

    testing::internal::CaptureStderr();
    model->pull_merged_positions(merged);
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    const OpenMesh::VertexHandle moved(merged.find_section_vertex(1, 1, 2));
    EXPECT_EQ(merged.point(moved), Vec3d(7.1, 3.2, 0));
    EXPECT_EQ(merged.property(merged.rectified_handle(), moved), Vec3d(7, 3.05, 0));
    EXPECT_EQ(merged.point(OpenMesh::VertexHandle(0)), Vec3d(-0.1, 0, 0));
    EXPECT_EQ(merged.property(merged.rectified_handle(), OpenMesh::VertexHandle(0)), Vec3d(0, -0.2, 0));
    EXPECT_EQ(merged.point(OpenMesh::VertexHandle(stale)), stalePoint);
}

// Compares edges by what lies on their two sides. An edge between two areas is a boundary but has
// no outer halfedge; one with an area on a single side has both.
TEST(FloorModelMerged, BoundaryAndOuterHalfedges)
{
    auto model = merged_sample();
    FPMergedModel merged;
    model->build_merged_model(merged);
    const auto& m = *model;

    struct Case
    {
        const char* name;
        Vec3d a, b;
        bool boundary;
        int outerFace;  // -1 no outer halfedge, 0 the outer one lies on the mesh boundary,
                        // 1 it lies in the door (a face of no area)
    };
    const Case cases[] = {
        {"outer wall of room 0", {0, 0, 0}, {4, 0, 0}, true, 0},
        {"room 0 diagonal", {0, 0, 0}, {4, 3, 0}, false, -1},
        {"between the two rooms", {4, 0, 0}, {4, 3, 0}, true, -1},
        {"between room 0 and balcony", {0, 3, 0}, {4, 3, 0}, true, -1},
        {"between room 1 and door", {7, 0, 0}, {7, 3, 0}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int edge = merged_model_edge(m, merged, c.a, c.b);
        // Also guards the diagonal case, which holds only if room 0 is split from (0,0) to (4,3).
        // With another split the lookup gives -1 and stops here.
        ASSERT_GE(edge, 0);
        EXPECT_EQ(m.is_boundary_edge(merged, edge), c.boundary);
        // OpenMesh numbers the halfedges of edge e as 2e and 2e + 1, so edge 5 owns 10 and 11.
        // Both must give the same answer as the edge.
        EXPECT_EQ(m.is_boundary_halfedge(merged, 2 * edge), c.boundary);
        EXPECT_EQ(m.is_boundary_halfedge(merged, 2 * edge + 1), c.boundary);
        const int outer = m.outer_halfedge(merged, edge);
        if (c.outerFace < 0) {
            EXPECT_EQ(outer, -1);
            continue;
        }
        ASSERT_TRUE(outer == 2 * edge || outer == 2 * edge + 1) << outer;
        const auto face = merged.face_handle(OpenMesh::HalfedgeHandle(outer));
        if (c.outerFace == 0) {
            EXPECT_FALSE(face.is_valid());
        } else {
            ASSERT_TRUE(face.is_valid());
            // The door does have a face in the mesh, so the outer side is recognised through the
            // source face, whose area number is -1.
            const int source = m.source_halfedge(merged, outer);
            ASSERT_GE(source, 0);
            EXPECT_EQ(m.face_area_id(m.mesh().face_handle(OpenMesh::HalfedgeHandle(source)).idx()), -1);
        }
    }

    // Section edges: the rectangle's sides bound it, its diagonal does not.
    const int base = merged.find_section_vertex(0, 1, 0);
    ASSERT_GE(base, 0);
    int sides = 0, inner = 0;
    for (auto eh : merged.edges()) {
        const auto& link = merged.edge_link(eh);
        if (link.area != 0 || link.section != 1)
            continue;
        const bool boundary = m.is_boundary_edge(merged, eh.idx());
        (boundary ? sides : inner) += 1;
        const int outer = m.outer_halfedge(merged, eh.idx());
        if (boundary) {
            // A section mesh stands alone, so there is no face on the far side of its rectangle,
            // unlike the model mesh where a neighbour may follow.
            ASSERT_GE(outer, 0);
            EXPECT_FALSE(merged.face_handle(OpenMesh::HalfedgeHandle(outer)).is_valid());
        } else {
            EXPECT_EQ(outer, -1);
        }
    }
    EXPECT_EQ(sides, 4);
    EXPECT_EQ(inner, 1);

    // No source: false and -1.
    auto* room = dynamic_cast<FloorRoomProperties*>(model->m_areaProperties[0].get());
    // Looked up before the sections go. The merged edge and its link remain, but the link now
    // points to a section that the room no longer has.
    const int sectionEdge = merged.m_edgeMap.at({0, 1, 0});
    room->m_sections.clear();
    EXPECT_FALSE(m.is_boundary_edge(merged, sectionEdge));
    EXPECT_FALSE(m.is_boundary_halfedge(merged, 2 * sectionEdge));
    EXPECT_EQ(m.outer_halfedge(merged, sectionEdge), -1);
    EXPECT_EQ(m.source_halfedge(merged, 2 * sectionEdge), -1);
}

TEST(FloorModelMerged, SourceWithDeletedFacesIsCopiedFaceByFace)
{
    // Two triangles, one deleted but not yet collected: only the live one is copied, and its
    // edges link back to their source edges.
    RectifyableMesh source;
    source.init_point_positions();
    const auto a = source.add_vertex(Vec3d(0, 0, 0)), b = source.add_vertex(Vec3d(1, 0, 0)),
               c = source.add_vertex(Vec3d(1, 1, 0)), d = source.add_vertex(Vec3d(0, 1, 0));
    source.add_face(a, b, c);
    const auto gone = source.add_face(a, c, d);
    // Passing false keeps vertices that lose their last face, so d stays in the source although no
    // live face uses it.
    source.delete_face(gone, false);

    FPMergedModel merged;
    merged.add_vertex(Vec3d(5, 5, 5));
    merged.append_mesh(source, 0, 1);
    // One vertex was there before and four are added, d included. Source vertex 3 therefore
    // becomes 1 + 3 = 4, while only the three edges of the live triangle are copied.
    EXPECT_EQ(merged.n_vertices(), 5u);
    EXPECT_EQ(merged.n_faces(), 1u);
    EXPECT_EQ(merged.n_edges(), 3u);
    for (auto eh : merged.edges()) {
        const auto& link = merged.edge_link(eh);
        EXPECT_EQ(link.area, 0);
        EXPECT_EQ(link.section, 1);
        const auto sh = source.halfedge_handle(OpenMesh::EdgeHandle(link.index), 0);
        const auto mh = merged.halfedge_handle(eh, 0);
        const Vec3d s0 = source.point(source.from_vertex_handle(sh)), s1 = source.point(source.to_vertex_handle(sh));
        const Vec3d m0 = merged.point(merged.from_vertex_handle(mh)), m1 = merged.point(merged.to_vertex_handle(mh));
        // The copied edge may run the other way from its source, so either pairing of the end
        // points is accepted.
        EXPECT_TRUE((s0 == m0 && s1 == m1) || (s0 == m1 && s1 == m0));
        // The map must be the inverse of the link: the key made from the link leads back to the
        // same merged edge.
        EXPECT_EQ(merged.m_edgeMap.at({0, 1, link.index}), eh.idx());
    }
    EXPECT_EQ(merged.find_section_vertex(0, 1, 3), 4);
}
