/*
 * Exercises FloorModel2D on small plans: which element and area a face or vertex belongs to,
 * access to the plan and section meshes, inserting and walking boundary vertices, and switching
 * between two sets of positions. Elements and areas are numbered separately, since a door is an
 * element without an area record. Most tests look vertices up by coordinates and then query the
 * model by index. Failing calls are checked for their return value, their message and what they
 * leave in the output argument or the mesh.
 */
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorModel2DBuilder.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace Xol;
using OpenMesh::EdgeHandle;
using OpenMesh::FaceHandle;
using OpenMesh::HalfedgeHandle;
using OpenMesh::VertexHandle;

namespace {

// Two rooms side by side (0..4 and 4..8 by 0..3), a balcony below the first (0..4 by -2..0),
// a door element right of the second room (8..9 by 0..3).
std::shared_ptr<FloorModel2D> sample_model()
{
    // The order of the calls fixes the numbers that the tests rely on: areas 0 and 1 are the rooms
    // and 2 is the balcony. The door comes last as element 3 and has no area.
    FloorModel2DBuilder b;
    b.add_room(0, 0, 4, 3);
    b.add_room(4, 0, 8, 3);
    b.add_balcony(0, -2, 4, 0);
    b.add_door(8, 0, 9, 3);
    return b.build();
}

// Compares exactly, without a tolerance. That works because the coordinates looked up here are
// small whole numbers, which floating point stores without rounding. Returns -1 if nothing
// matches.
int find_vertex(const FloorModel2D& model, double x, double y)
{
    for (auto vh : model.mesh().vertices()) {
        const auto [px, py] = model.vertex_position(vh.idx());
        if (px == x && py == y)
            return vh.idx();
    }
    return -1;
}

// The direction matters: from -> to and to -> from are two halfedges with different faces. The
// handle is invalid if no edge joins the two vertices.
HalfedgeHandle halfedge_between(const RectifyableMesh& mesh, int from, int to)
{
    return mesh.find_halfedge(VertexHandle(from), VertexHandle(to));
}

}  // namespace

TEST(FloorModel2D, InitPropertiesIsIdempotent)
{
    FloorModel2D model{PlaneFrame{}};
    RectifyableMesh& mesh = model.mesh();
    const auto a = mesh.add_vertex(Vec3d(0, 0, 0)), b = mesh.add_vertex(Vec3d(1, 0, 0)),
               c = mesh.add_vertex(Vec3d(0, 1, 0));
    // The face exists before the properties do, so init_properties also has to give existing faces
    // and halfedges their defaults.
    const FaceHandle f = mesh.add_face(a, b, c);
    model.init_properties();
    OpenMesh::FPropHandleT<int> info;
    OpenMesh::FPropHandleT<LayerId> layer;
    OpenMesh::HPropHandleT<int> corner;
    ASSERT_TRUE(mesh.get_property_handle(info, "ArchitecturalInfoId"));
    ASSERT_TRUE(mesh.get_property_handle(layer, "LayerId"));
    ASSERT_TRUE(mesh.get_property_handle(corner, "ToElementVertexId"));
    OpenMesh::HPropHandleT<SectionBoundaryInfo> boundary;
    ASSERT_TRUE(mesh.get_property_handle(boundary, "BoundaryInfo"));
    EXPECT_TRUE(mesh.property(boundary).persistent());
    EXPECT_TRUE(mesh.rectified_handle().is_valid());
    EXPECT_EQ(mesh.property(info, f), -1);
    EXPECT_EQ(mesh.property(layer, f), LayerId{0});
    for (auto h : mesh.halfedges())
        EXPECT_EQ(mesh.property(corner, h), -1);
    EXPECT_TRUE(mesh.property(info).persistent());
    EXPECT_TRUE(mesh.property(layer).persistent());

    // A value other than the default makes a second initialisation visible: if it filled the
    // property again, the 3 would turn back into -1.
    mesh.property(info, f) = 3;
    const std::size_t properties = mesh.n_fprops();
    model.init_properties();
    EXPECT_EQ(mesh.property(info, f), 3);
    EXPECT_EQ(mesh.n_fprops(), properties);
    EXPECT_EQ(model.face_area_id(f.idx()), -1);  // element 3 has no record
}

TEST(FloorModel2D, ElementAndAreaQueries)
{
    auto model = sample_model();
    const RectifyableMesh& mesh = model->mesh();
    std::vector<int> faceAreas;
    for (auto f : mesh.faces())
        faceAreas.push_back(model->face_area_id(f.idx()));
    // Each rectangle consists of two triangles, in the order of the builder calls. The door's pair
    // reads -1 because its element has no area.
    EXPECT_EQ(faceAreas, (std::vector<int>{0, 0, 1, 1, 2, 2, -1, -1}));

    // Shared corner (4, 0) touches both rooms and the balcony; (8, 0) the second room and the
    // door (no area).
    std::set<int> areas;
    model->incident_areas(find_vertex(*model, 4, 0), areas);
    EXPECT_EQ(areas, (std::set<int>{0, 1, 2}));
    model->incident_areas(find_vertex(*model, 8, 0), areas);
    EXPECT_EQ(areas, (std::set<int>{1}));
    model->incident_areas({find_vertex(*model, 0, -2), find_vertex(*model, 8, 3)}, areas);
    EXPECT_EQ(areas, (std::set<int>{1, 2}));

    testing::internal::CaptureStderr();
    // The old entry shows that the set is cleared even when the vertex index is rejected.
    areas = {7};
    model->incident_areas(-1, areas);
    EXPECT_TRUE(areas.empty());
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "incedent area: invalid input vh\n");

    // Diagonal inside a room, edge between the rooms, boundary edge.
    const int v00 = find_vertex(*model, 0, 0), v43 = find_vertex(*model, 4, 3), v40 = find_vertex(*model, 4, 0);
    EXPECT_FALSE(model->is_element_boundary(halfedge_between(mesh, v00, v43).idx()));
    EXPECT_TRUE(model->is_element_boundary(halfedge_between(mesh, v40, v43).idx()));
    // This halfedge runs inside the room and has no face on its other side, which counts as an
    // element boundary just like a change of element.
    EXPECT_TRUE(model->is_element_boundary(halfedge_between(mesh, find_vertex(*model, 0, 3), v00).idx()));

    // vertex_layer_id hands out a reference, so the assignment writes into the model and the
    // second call reads it back.
    model->vertex_layer_id(find_vertex(*model, 9, 3)).value = 1;
    EXPECT_EQ(model->vertex_layer_id(find_vertex(*model, 9, 3)).value, 1);
}

// The rows pin the order of the checks. Area -1 means the plan's own mesh and ignores the section,
// even 7. Otherwise the area range comes first, then a negative section, then the type, and last
// the upper section limit. So the balcony (area 2) reports the section for -1 but the type for 0,
// and a room accepts sections 0 to 3.
TEST(FloorModel2D, GetMeshChecksInOrder)
{
    auto model = sample_model();
    const struct {
        int area;
        int section;
        const char* message;  // null: a mesh is returned
    } cases[] = {
        {-1, 7, nullptr},
        {0, 0, nullptr},
        {1, 3, nullptr},
        {3, 0, "getMesh: AreaId out of range\n"},
        {-2, 0, "getMesh: AreaId out of range\n"},
        {2, -1, "getMesh: Expecting sectionId out of range\n"},
        {2, 0, "getMesh: Expecting RoomProperties type\n"},
        {0, 4, "getMesh: Expecting sectionId out of range\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.area) + "/" + std::to_string(c.section));
        testing::internal::CaptureStderr();
        RectifyableMesh* mesh = model->getMesh(c.area, c.section);
        const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        if (c.message) {
            EXPECT_EQ(mesh, nullptr);
            EXPECT_EQ(err, c.message);
        } else {
            EXPECT_NE(mesh, nullptr);
            EXPECT_EQ(err, "");
        }
    }
    EXPECT_EQ(model->getMesh(-1, 0), &model->mesh());
    auto* room = dynamic_cast<FloorRoomProperties*>(model->m_areaProperties[1].get());
    // The address is compared, as callers get the section's own mesh and not a copy; changes made
    // through the pointer reach the model.
    EXPECT_EQ(model->getMesh(1, 2), &room->m_sections[2].projectedMesh);
}

TEST(FloorModel2D, FindOrInsertBoundaryVertex)
{
    auto model = sample_model();
    RectifyableMesh& mesh = model->mesh();
    const std::size_t vertices = mesh.n_vertices(), faces = mesh.n_faces();

    // Close to a vertex: that vertex, mesh unchanged.
    EXPECT_EQ(model->find_or_insert_boundary_vertex(Vec3d(8 + 5e-5, 3, 0)), find_vertex(*model, 8, 3));
    EXPECT_EQ(mesh.n_vertices(), vertices);

    // On the top edge of the first room: a new vertex splitting it and its face, which keeps
    // its element.
    const int v = model->find_or_insert_boundary_vertex(Vec3d(2, 3.001, 0));
    // A new vertex is appended, so its index equals the old vertex count.
    ASSERT_EQ(v, int(vertices));
    // The top edge has a face on one side only, so splitting it turns one triangle into two: one
    // face more.
    EXPECT_EQ(mesh.n_faces(), faces + 1);
    // The vertex keeps the requested position, 0.001 above the edge, and is not moved onto y = 3.
    // The rectified position has to be set as well, or the vertex would jump when positions are
    // switched.
    EXPECT_EQ(mesh.point(VertexHandle(v)), Vec3d(2, 3.001, 0));
    EXPECT_EQ(mesh.property(mesh.rectified_handle(), VertexHandle(v)), Vec3d(2, 3.001, 0));
    std::set<int> areas;
    model->incident_areas(v, areas);
    EXPECT_EQ(areas, (std::set<int>{0}));
    OpenMesh::HPropHandleT<int> corner;
    mesh.get_property_handle(corner, "ToElementVertexId");
    // The corner number sits on halfedges ending at a vertex, hence the opposites of the outgoing
    // ones. A vertex inserted in the middle of an edge must not pass for a marked corner.
    for (auto h : mesh.voh_range(VertexHandle(v)))
        EXPECT_EQ(mesh.property(corner, mesh.opposite_halfedge_handle(h)), -1);

    // Far from every boundary edge: refused with a message, mesh unchanged.
    testing::internal::CaptureStderr();
    // The point is 2 above the nearest edge, so no edge is split.
    EXPECT_EQ(model->find_or_insert_boundary_vertex(Vec3d(2, 5, 0)), -1);
    EXPECT_FALSE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).empty());
    EXPECT_EQ(mesh.n_faces(), faces + 1);

    // Without any edge there is nothing to split; the call has to return -1 here too.
    FloorModel2D empty{PlaneFrame{}};
    empty.init_properties();
    EXPECT_EQ(empty.find_or_insert_boundary_vertex(Vec3d(0, 0, 0)), -1);
}

TEST(FloorModel2D, BoundaryWalkAndElementCorners)
{
    FloorModel2DBuilder b;
    b.add_room(0, 0, 4, 3);
    b.add_door(10, 0, 11, 1);  // a second boundary loop
    auto model = b.build();
    const RectifyableMesh& mesh = model->mesh();
    const int v00 = find_vertex(*model, 0, 0), v40 = find_vertex(*model, 4, 0), v43 = find_vertex(*model, 4, 3),
              v03 = find_vertex(*model, 0, 3);

    // Against the faces' orientation: 0,0 -> 0,3 -> 4,3.
    std::vector<int> path;
    // Boundary halfedges have the empty side on their left, so the walk goes clockwise around the
    // room although its faces are counter-clockwise. The path includes both the start and the
    // target.
    EXPECT_TRUE(model->boundary_next_vertex(v00, v43, path));
    EXPECT_EQ(path, (std::vector<int>{v00, v03, v43}));
    // The target lies on the door's loop, which the walk can never reach. It stops when it is back
    // at the start, so the path then holds the whole loop with the start at both ends.
    EXPECT_FALSE(model->boundary_next_vertex(v00, find_vertex(*model, 10, 0), path));
    EXPECT_EQ(path, (std::vector<int>{v00, v03, v43, v40, v00}));

    // An interior vertex has no boundary halfedge: false, path untouched.
    FloorModel2DBuilder b2;
    // Four unit rooms around (1, 1) leave that vertex without a boundary edge.
    b2.add_room(0, 0, 1, 1);
    b2.add_room(1, 0, 2, 1);
    b2.add_room(0, 1, 1, 2);
    b2.add_room(1, 1, 2, 2);
    auto grid = b2.build();
    path = {42};
    EXPECT_FALSE(grid->boundary_next_vertex(find_vertex(*grid, 1, 1), find_vertex(*grid, 0, 0), path));
    EXPECT_EQ(path, std::vector<int>{42});

    // Corners of the door: the halfedge inside the door ending at corner i gets i.
    const std::vector<int> corners{find_vertex(*model, 10, 0), find_vertex(*model, 11, 0), find_vertex(*model, 11, 1),
                                   find_vertex(*model, 10, 1)};
    model->set_element_vertex_ids(1, corners);
    OpenMesh::HPropHandleT<int> corner;
    mesh.get_property_handle(corner, "ToElementVertexId");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // (i + 3) % 4 is the previous corner without going negative: for i = 0 it gives 3, the
        // halfedge from (10, 1) to (10, 0). The corners run counter-clockwise, so this halfedge
        // belongs to the door's face and not to the rim.
        const HalfedgeHandle inside = halfedge_between(mesh, corners[std::size_t((i + 3) % 4)], corners[std::size_t(i)]);
        ASSERT_TRUE(inside.is_valid());
        EXPECT_EQ(mesh.property(corner, inside), i);
    }
}

TEST(FloorModel2D, RectifiedPositionsSwitchEverywhere)
{
    auto model = sample_model();
    RectifyableMesh& mesh = model->mesh();
    auto* room = dynamic_cast<FloorRoomProperties*>(model->m_areaProperties[0].get());
    RectifyableMesh& section3 = room->m_sections[3].projectedMesh;
    // Eighths and quarters are exact in binary, so the sums below can be compared with EXPECT_EQ.
    const Vec3d shift(0.125, 0.25, 0);
    // Only the rectified set is shifted, while the other one is in use. The two sets then differ,
    // and point() tells which of them is active.
    for (auto vh : mesh.vertices())
        mesh.property(mesh.rectified_handle(), vh) += shift;
    for (auto vh : section3.vertices())
        section3.property(section3.rectified_handle(), vh) += shift;
    const VertexHandle v(find_vertex(*model, 4, 3));

    model->set_use_rectified_positions(true);
    EXPECT_TRUE(model->use_rectified_positions());
    EXPECT_EQ(mesh.point(v), Vec3d(4, 3, 0) + shift);
    // The switch has to reach the section meshes of the areas as well as the plan mesh, or the two
    // would no longer line up.
    EXPECT_EQ(section3.point(VertexHandle(0)), Vec3d(0, 0, 0) + shift);
    model->set_use_rectified_positions(false);
    EXPECT_EQ(mesh.point(v), Vec3d(4, 3, 0));
    EXPECT_EQ(section3.point(VertexHandle(0)), Vec3d(0, 0, 0));
    // Switching on a second time shows that going back did not overwrite the rectified set.
    model->set_use_rectified_positions(true);
    EXPECT_EQ(mesh.point(v), Vec3d(4, 3, 0) + shift);
}

TEST(FloorModel2D, SettingsAreCopied)
{
    FloorModel2D model{PlaneFrame{}};
    EXPECT_EQ(model.settings().name, "");
    FloorPlanComputeGuideline g;
    g.name = "Default";
    g.properties.set_double("WallThickness", 0.2);
    model.set_settings(g);
    // Handing the model its own settings must not lose anything: name and properties have to
    // survive the round trip.
    model.set_settings(model.settings());
    EXPECT_EQ(model.settings().name, "Default");
    EXPECT_TRUE(model.settings().properties.contains("WallThickness"));
}
