/*
 * Checks that meshes appended to a merged model are copied without joining them, and that links
 * and maps lead both ways between a merged item and its source. The first test walks from each
 * merged vertex and edge back to its source mesh and forward again through the lookup. The second
 * appends one mesh twice under the same link to fix which copy the lookup returns.
 */
#include "FloorPlans/FPMergedModel.h"

#include <gtest/gtest.h>

using namespace Xol;

namespace {

// A unit square of two triangles at x offset dx whose rectified positions are the points
// moved up by 1 in y.
RectifyableMesh square(double dx)
{
    RectifyableMesh m;
    m.init_point_positions();
    const auto a = m.add_vertex(Vec3d(dx, 0, 0)), b = m.add_vertex(Vec3d(dx + 1, 0, 0)),
               c = m.add_vertex(Vec3d(dx + 1, 1, 0)), d = m.add_vertex(Vec3d(dx, 1, 0));
    // The two triangles share the diagonal a-c, so a square has 4 vertices, 5 edges and 2 faces;
    // the counts expected below are twice these.
    m.add_face(a, b, c);
    m.add_face(a, c, d);
    for (auto vh : m.vertices()) {
        m.property(m.unrectified_handle(), vh) = m.point(vh);
        // The shift makes the rectified position differ from the point, so a merge that filled it
        // from the point would fail the comparison.
        m.property(m.rectified_handle(), vh) = m.point(vh) + Vec3d(0, 1, 0);
    }
    return m;
}

}  // namespace

TEST(FPMergedModel, AppendedMeshesStayDisjointAndLinkBack)
{
    FPMergedModel model;
    EXPECT_TRUE(model.rectified_handle().is_valid());
    const RectifyableMesh floor = square(0), room = square(5);
    model.append_mesh(floor, -1, -1);
    model.append_mesh(room, 3, 1);
    ASSERT_EQ(model.n_vertices(), 8u);
    ASSERT_EQ(model.n_faces(), 4u);
    ASSERT_EQ(model.n_edges(), 10u);

    for (auto vh : model.vertices()) {
        const auto& link = model.vertex_link(vh);
        const RectifyableMesh& source = link.area == -1 ? floor : room;
        const OpenMesh::VertexHandle sv(link.index);
        EXPECT_EQ(model.point(vh), source.point(sv));
        EXPECT_EQ(model.property(model.rectified_handle(), vh), source.property(source.rectified_handle(), sv));
        EXPECT_EQ(model.find_section_vertex(link.area, link.section, link.index), vh.idx());
    }
    // The floor takes vertices 0 to 3, so merged vertex 6 is the room's vertex 2.
    EXPECT_EQ(model.vertex_link(OpenMesh::VertexHandle(6)), (FPMergedModel::VertexLink{3, 1, 2}));

    // Every merged edge joins the copies of its source edge's two vertices.
    for (auto eh : model.edges()) {
        const auto& link = model.edge_link(eh);
        ASSERT_GE(link.index, 0);
        const RectifyableMesh& source = link.area == -1 ? floor : room;
        const auto sh = source.halfedge_handle(OpenMesh::EdgeHandle(link.index), 0);
        const auto mh = model.halfedge_handle(eh, 0);
        const int s = source.from_vertex_handle(sh).idx(), t = source.to_vertex_handle(sh).idx();
        const int a = model.vertex_link(model.from_vertex_handle(mh)).index;
        const int b = model.vertex_link(model.to_vertex_handle(mh)).index;
        // Either direction passes, since halfedge 0 of the merged edge may run opposite to that of
        // the source.
        EXPECT_TRUE((a == s && b == t) || (a == t && b == s)) << eh.idx();
        EXPECT_EQ(model.m_edgeMap.at({link.area, link.section, link.index}), eh.idx());
    }
    // Together with the lookups in the loop, the size shows that the map has no stray entries.
    EXPECT_EQ(model.m_edgeMap.size(), 10u);

    // Known area and section, vertex never merged; unknown section.
    EXPECT_EQ(model.find_section_vertex(3, 1, 4), -1);
    EXPECT_EQ(model.find_section_vertex(3, 0, 0), -1);
}

TEST(FPMergedModel, SameLinkTwicePointsTheMapsAtTheSecondCopy)
{
    FPMergedModel model;
    const RectifyableMesh room = square(0);
    model.append_mesh(room, 0, 0);
    model.append_mesh(room, 0, 0);
    // The copies coincide in position and still give 8 vertices: appending does not weld.
    EXPECT_EQ(model.n_vertices(), 8u);
    EXPECT_EQ(model.n_faces(), 4u);
    EXPECT_EQ(model.m_vertexMap.size(), 4u);
    for (int l = 0; l < 4; ++l)
        EXPECT_EQ(model.find_section_vertex(0, 0, l), 4 + l);
    // The first copy made edges 0 to 4, so an entry below 5 would still point at it.
    for (const auto& [key, edge] : model.m_edgeMap)
        EXPECT_GE(edge, 5) << std::get<2>(key);
}
