// Records of the 3-D floor model and its topology queries and base-point tracing on small
// box-room models.

#include "FloorModel3DFixture.h"
#include "FloorPlans/FloorPlanIntegrator.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include <algorithm>
#include <set>
#include <string>

namespace Xol {
namespace {

using FloorModel3DTest::Builder;
using FloorModel3DTest::Options;

Vec3d fm3q_point(const Builder& b, int v) { return b.model->point(OpenMesh::VertexHandle(v)); }

// Prefixes every text of one context, so that a test sees which texts were translated.
class Fm3qMarkingTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        if (QString::fromLatin1(context) == QLatin1String("FPIntegrationErrors"))
            return QStringLiteral("T:") + QString::fromLatin1(source);
        // A null string tells Qt there is no translation here, so it goes on to other translators
        // and finally to the source text.
        return QString();
    }
    // A translator with nothing loaded counts as empty, and installTranslator returns false for an
    // empty one, which would stop the test at its ASSERT_TRUE.
    bool isEmpty() const override { return false; }
};

// Without a translator the plain texts must come back, so the table is checked before the marking
// one is installed; the array index is the code.
TEST(FloorModel3DRecords, ErrorTextsAndTheirTranslation)
{
    const char* texts[] = {"Ok",
                           "Expecting one name for each floor element",
                           "Unable to handle input model with holes",
                           "Degenerated area model",
                           "Unable to handle room model with holes",
                           "Unable to handle living-space model with holes",
                           "Rooms directly connected"};
    for (int code = 0; code <= 6; ++code)
        EXPECT_EQ(fp_integration_error_text(code), QString::fromLatin1(texts[code])) << code;
    // One past each end of the table: unknown codes give an empty text.
    EXPECT_TRUE(fp_integration_error_text(7).isEmpty());
    EXPECT_TRUE(fp_integration_error_text(-1).isEmpty());

    int argc = 1;
    char name[] = "fm3q";
    // QCoreApplication takes argc by reference and keeps using argv, so these locals are declared
    // first and outlive the application made below.
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    // A process can hold only one application object, so one made elsewhere is reused.
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    Fm3qMarkingTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    // Code 0 is never translated; the others are, in their own context.
    EXPECT_EQ(fp_integration_error_text(0), QStringLiteral("Ok"));
    EXPECT_EQ(fp_integration_error_text(6), QStringLiteral("T:Rooms directly connected"));
    EXPECT_EQ(fp_integration_error_text(1), QStringLiteral("T:Expecting one name for each floor element"));
    QCoreApplication::removeTranslator(&translator);
}

TEST(FloorModel3DRecords, FreshRecordsAndAreaKinds)
{
    FPAreaRoom room;
    EXPECT_EQ(room.sub_model.mesh().n_vertices(), 0u);
    EXPECT_EQ(room.room_mesh.n_vertices(), 0u);
    EXPECT_FALSE(room.element);
    EXPECT_TRUE(room.name.empty());
    EXPECT_TRUE(room.sub_model.m_fullToSubVertex.empty());

    std::vector<std::shared_ptr<FPAreaBase>> areas{std::make_shared<FPAreaRoom>(), std::make_shared<FPAreaBalcony>()};
    EXPECT_NE(std::dynamic_pointer_cast<FPAreaRoom>(areas[0]), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<FPAreaRoom>(areas[1]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<FPAreaBalcony>(areas[1]), nullptr);

    FloorModel3D model(nullptr);
    // Handles stay invalid until init_properties has run; the fixture calls it, this bare model
    // does not.
    EXPECT_FALSE(model.area_id_property.is_valid());
    EXPECT_FALSE(model.boundary_ids_property.is_valid());
    EXPECT_FALSE(model.face_flags_property.is_valid());
    EXPECT_TRUE(model.areas.empty());
    EXPECT_TRUE(model.stairs.empty());
    FPStairs stairs;
    EXPECT_EQ(stairs.sub_model.mesh().n_faces(), 0u);
    CornerPoint corner;
    EXPECT_EQ(corner.area, -1);
    EXPECT_EQ(corner.vertex, -1);
    EXPECT_TRUE(corner.sides.empty());

    FloorModel2D* plan = nullptr;
    FloorPlanIntegrator integrator(&model, plan);
    EXPECT_EQ(integrator.full_model(), &model);
    EXPECT_EQ(integrator.floor_model(), nullptr);
}

TEST(FloorModel3DQueries, DirectReads)
{
    Builder b(Options{false, true, false, 0.0});
    const FloorModel3D& m = *b.model;
    // The lookup goes by an area's own element, here the floor. The ceiling's faces carry area id
    // 0 too, but its element is not the room's, so the answer is -1.
    EXPECT_EQ(m.area_index(b.floor), 0);
    EXPECT_EQ(m.area_index(b.elements.get_element(b.ids.at("ceiling"))), -1);
    EXPECT_EQ(m.area_index(nullptr), -1);

    const int floorFace = b.first_face("floor");
    EXPECT_EQ(m.face_element_id(floorFace), b.ids.at("floor"));
    EXPECT_EQ(m.face_element_id(-1), -1);
    EXPECT_TRUE(m.face_has_flags(floorFace, kFPRoomFloorFace));
    EXPECT_FALSE(m.face_has_flags(floorFace, kFPSeparatorFace | kFPStairsFace));
    b.model->set_face_flags(floorFace, kFPStairsFace, true);
    EXPECT_TRUE(m.face_has_flags(floorFace, kFPStairsFace));
    b.model->set_face_flags(floorFace, kFPRoomFloorFace | kFPStairsFace, false);
    // The floor flag came from the fixture and the stairs flag from this test; with both cleared,
    // no bit of the byte may remain.
    EXPECT_FALSE(m.face_has_flags(floorFace, 0xff));

    // The window's lower left back corner touches its back, left and bottom sides.
    const int corner = b.vertex_at({1, -0.2, 1}).idx();
    // The stray 42 must be gone afterwards: the call replaces the set's content rather than adding
    // to it.
    std::set<int> sides{42};
    m.vertex_box_sides(corner, sides);
    EXPECT_EQ(sides, (std::set<int>{kFPBoxLeft, kFPBoxBottom, kFPBoxBack}));
    EXPECT_TRUE(m.vertex_touches_element(corner, kFPWindow, kFPBoxBack));
    // Type and side must match together: the corner lies on the window's back, yet neither the
    // window's right nor the door's back will do.
    EXPECT_FALSE(m.vertex_touches_element(corner, kFPWindow, kFPBoxRight));
    EXPECT_FALSE(m.vertex_touches_element(corner, kFPDoor, kFPBoxBack));
    // Plain elements have no box side.
    m.vertex_box_sides(b.vertex_at({2, 1.5, 0}).idx(), sides);
    EXPECT_TRUE(sides.empty());
}

TEST(FloorModel3DQueries, ElementTypeRegion)
{
    Builder b(Options{false, true, true, 0.0});
    const FloorModel3D& m = *b.model;
    // Filled beforehand, to show that a failed call empties the list as well.
    std::vector<int> faces{1, 2};
    // A plain element: no region.
    EXPECT_FALSE(m.element_type_region(b.first_face("floor"), faces));
    EXPECT_TRUE(faces.empty());
    // All faces of the window box (back and four sides, two triangles each), none of the door.
    ASSERT_TRUE(m.element_type_region(b.first_face("window back"), faces));
    EXPECT_EQ(faces.size(), 10u);
    // Duplicates would shrink the set, so equal sizes prove that each face is listed once.
    std::set<int> unique(faces.begin(), faces.end());
    EXPECT_EQ(unique.size(), faces.size());
    for (int f : faces) EXPECT_EQ(FloorModel3D::element_type(m.element_of_id(m.face_element_id(f))), kFPWindow);
    ASSERT_TRUE(m.element_type_region(b.first_face("door top"), faces));
    // Cells of back, bottom, top, left and right give 8 + 2 + 2 + 4 + 4 = 20, two triangles each,
    // so 40. The start on the top side must reach all of them.
    EXPECT_EQ(faces.size(), 2u * (8 + 2 + 2 + 4 + 4));
}

TEST(FloorModel3DQueries, SurfaceBoundaryLoops)
{
    Builder b(Options{false, true, false, 0.0});
    const FloorModel3D& m = *b.model;
    std::vector<int> loop;
    // The window back: four halfedges around the single cell, closing at the start vertex.
    ASSERT_TRUE(get_surface_boundary_full_mesh(m, b.ids.at("window back"), 0, loop));
    ASSERT_EQ(loop.size(), 4u);
    // Position 0 starts at the corner the fixture passes as o, which fixes where the loop begins.
    const auto first = m.from_vertex_handle(OpenMesh::HalfedgeHandle(loop[0]));
    EXPECT_EQ(first, b.vertex_at({1, -0.2, 1}));
    for (size_t k = 0; k < loop.size(); ++k) {
        const OpenMesh::HalfedgeHandle h(loop[k]);
        EXPECT_EQ(m.halfedge_element_id(h.idx()), b.ids.at("window back"));
        EXPECT_NE(m.halfedge_element_id(m.opposite_halfedge_handle(h).idx()), b.ids.at("window back"));
        EXPECT_EQ(m.to_vertex_handle(h), m.from_vertex_handle(OpenMesh::HalfedgeHandle(loop[(k + 1) % loop.size()])));
    }
    std::vector<int> vertices;
    ASSERT_TRUE(m.surface_boundary_vertices(b.ids.at("floor"), 0, vertices));
    // One vertex per halfedge, namely its end. The outline from (0, 0, 0) therefore starts with
    // (0.5, 0, 0) and closes with (0, 0, 0), and the 8 x 6 floor gives 28 of them.
    EXPECT_EQ(vertices.size(), 2u * (8 + 6));
    EXPECT_EQ(vertices.back(), b.vertex_at({0, 0, 0}).idx());
    EXPECT_EQ(vertices.front(), b.vertex_at({0.5, 0, 0}).idx());

    ::testing::internal::CaptureStderr();
    // No element has this id. The 28 vertices from the successful call have to be cleared.
    EXPECT_FALSE(m.surface_boundary_vertices(0x7777, 0, vertices));
    EXPECT_TRUE(vertices.empty());
    // The fixture numbers its boundaries 0 only, so boundary 3 has no first halfedge.
    EXPECT_FALSE(get_surface_boundary_full_mesh(m, b.ids.at("floor"), 3, loop));
    const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_NE(err.find("get_surface_boundary_full_mesh: Unable to find first halfedge handle"), std::string::npos);
}

TEST(FloorModel3DQueries, IncidentArea)
{
    Builder b;
    FloorModel3D& m = *b.model;
    const auto v = b.vertex_at({2, 1.5, 0});
    int area = -5;
    ASSERT_TRUE(m.incident_area(v.idx(), area));
    EXPECT_EQ(area, 0);

    struct Case {
        const char* name;
        int areaOfOneFace;  // -2: leave the faces alone
        int allFaces;       // -2: leave
        // A value of 0 or more stands for the floor vertex u picked below, not for the mesh vertex
        // of that index.
        int vertex;         // -1: the invalid vertex
        const char* message;
    };
    const Case cases[] = {
        {"two rooms", 1, -2, 0, "This should not happen. Incident to no multiple rooms."},
        {"no area", -2, -1, 0, "incedent area: idset empty"},
        {"invalid vertex", -2, -2, -1, "incedent area: invalid input vh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases overwrite face properties, so each gets its own model.
        Builder fresh;
        FloorModel3D& model = *fresh.model;
        const auto u = fresh.vertex_at({2, 1.5, 0});
        // Area id -1 belongs to no area, so with it on all faces around the vertex no candidate
        // remains.
        if (c.allFaces != -2)
            for (auto f : model.vf_range(u)) model.property(model.area_id_property, f) = c.allFaces;
        // One face in area 1 while its neighbours keep 0 makes the vertex border two areas, which
        // the query refuses rather than picking one.
        if (c.areaOfOneFace != -2)
            model.property(model.area_id_property, *model.vf_range(u).begin()) = c.areaOfOneFace;
        int out = 17;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(model.incident_area(c.vertex < 0 ? -1 : u.idx(), out));
        // Compares the whole log, so a second message would also fail the case.
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), std::string(c.message) + "\n");
        EXPECT_EQ(out, 17);
    }
}

// The third argument names the side whose border is followed, the fourth the side the neighbour
// has to touch. From this corner the back's border leads to (1.5, -0.2, 1) and (1, -0.2, 1.5);
// there is an answer only if exactly one neighbour qualifies.
TEST(FloorModel3DQueries, NeighbourCornerOfABox)
{
    Builder b(Options{false, true, false, 0.0});
    const FloorModel3D& m = *b.model;
    const int corner = b.vertex_at({1, -0.2, 1}).idx();
    // Along the back side's border to the corner that also lies on the right side.
    EXPECT_EQ(m.to_vertex_incident_to_architectural_elements(corner, kFPWindow, kFPBoxBack, kFPBoxRight),
              b.vertex_at({1.5, -0.2, 1}).idx());
    EXPECT_EQ(m.to_vertex_incident_to_architectural_elements(corner, kFPWindow, kFPBoxBack, kFPBoxTop),
              b.vertex_at({1, -0.2, 1.5}).idx());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(m.to_vertex_incident_to_architectural_elements(corner, kFPWindow, kFPBoxBack, kFPBoxFront), -1);
    // Along the bottom's border into the wall plane.
    EXPECT_EQ(m.to_vertex_incident_to_architectural_elements(corner, kFPWindow, kFPBoxBottom, kFPBoxLeft),
              b.vertex_at({1, 0, 1}).idx());
    // Both neighbours along the bottom's borders touch the bottom: not one.
    EXPECT_EQ(m.to_vertex_incident_to_architectural_elements(corner, kFPWindow, kFPBoxBottom, kFPBoxBottom), -1);
    const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    // The bracketed number counts the matching neighbours: 0 for the front, 2 when the bottom is
    // asked for along the bottom's own border.
    EXPECT_NE(err.find("to_vertex_incident_to_architectural_elements: Unable to find to_vertex: 5, 4 (0)\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("Unable to find to_vertex: 1, 1 (2)\n"), std::string::npos) << err;
}

// --- base-point tracing ------------------------------------------------------------------------

struct Fm3qTrace {
    bool ok = false;
    Vec3d point{0, 0, 0};
    std::string out;
    std::string err;
};

// Both streams are captured around the one call and released before returning, since the tests
// check progress on stdout and failures on stderr. A start where the model has no vertex passes
// index -1, which the trace refuses.
Fm3qTrace fm3q_trace(const Builder& b, const FPAreaBase& area, const Vec3d& start, const Vec3d& normal, int excluded)
{
    Fm3qTrace r;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The index is looked up in the full model but used in the area's sub-model, which works
    // because the fixture hands the whole model to the room.
    r.ok = trace_to_base_point(area, b.vertex_at(start).idx(), normal, r.point, *b.model, excluded);
    r.err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    r.out = ::testing::internal::GetCapturedStdout();
    return r;
}

TEST(FloorModel3DTrace, WindowCornerDownTheWall)
{
    Builder b(Options{false, true, false, 0.0});
    // The window's own side (kind 1) is parallel to the plane x = 1 but excluded: no offset.
    auto r = fm3q_trace(b, *b.room, {1, 0, 1}, {1, 0, 0}, kFPWindow);
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.point, Vec3d(1, 0, 0));
    // The start at z = 1 drops straight down the wall to z = 0, hence distance 1.
    EXPECT_NE(r.out.find("Found foot at distance: 1\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Found incident wall"), std::string::npos);

    // Not excluded, the window's left side is the one parallel wall: it is moved by its whole
    // unit normal before the cut, and the result snaps back onto the uncut sub-model.
    r = fm3q_trace(b, *b.room, {1, 0, 1}, {1, 0, 0}, kFPDoor);
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.point, Vec3d(1, 0, 0));
    EXPECT_NE(r.out.find("Found incident wall orthogonal to window element. Compute wall offset to avoid "
                         "topological error.\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Found base point in original mesh\n"), std::string::npos) << r.out;

    // A start on the floor's border is its own foot.
    r = fm3q_trace(b, *b.room, {2, 0, 0}, {1, 0, 0}, kFPWindow);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.point, Vec3d(2, 0, 0));
    EXPECT_NE(r.out.find("Found foot at distance: 0\n"), std::string::npos) << r.out;

    // A cut plane between grid lines: the foot is a vertex the cut inserted on the floor edge.
    r = fm3q_trace(b, *b.room, {3, 3, 1.5}, {1, 0, 0}, kFPWindow);
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR((r.point - Vec3d(3, 3, 0)).norm(), 0.0, 1e-12);
}

TEST(FloorModel3DTrace, Failures)
{
    Builder b;
    Vec3d point(7, 7, 7);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(trace_to_base_point(*b.room, -1, {1, 0, 0}, point, *b.model, kFPWindow));
    EXPECT_FALSE(trace_to_base_point(*b.room, int(b.room->sub_model.mesh().n_vertices()), {1, 0, 0}, point, *b.model,
                                     kFPWindow));
    ::testing::internal::GetCapturedStdout();
    // Bad indices are refused without a message, unlike the two failures below.
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "");

    // No floor face below the wall.
    {
        Builder noFloor;
        auto& sub = noFloor.room->sub_model.mesh();
        OpenMesh::FPropHandleT<unsigned char> flags;
        // The flags are looked up by name in the room's sub-model, the mesh whose flags the trace
        // reads; the full model keeps its floor flags and the trace still fails.
        ASSERT_TRUE(sub.get_property_handle(flags, FloorModel3D::kFaceFlagsProperty));
        for (auto f : sub.faces()) sub.property(flags, f) = 0;
        const auto r = fm3q_trace(noFloor, *noFloor.room, {1, 0, 1}, {1, 0, 0}, kFPWindow);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.err, "trace_to_base_point: foot_vh invalid\n");
    }
    // A sub-model without flags.
    {
        Builder noFlags;
        auto& sub = noFlags.room->sub_model.mesh();
        OpenMesh::FPropHandleT<unsigned char> flags;
        ASSERT_TRUE(sub.get_property_handle(flags, FloorModel3D::kFaceFlagsProperty));
        // Clearing the values as above is not enough here: the property itself has to go, so that
        // the lookup by name fails.
        sub.remove_property(flags);
        const auto r = fm3q_trace(noFlags, *noFlags.room, {1, 0, 1}, {1, 0, 0}, kFPWindow);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.err, "trace_to_base_point: expecting FaceHandleFlags property\n");
    }
}

}  // namespace
}  // namespace Xol
