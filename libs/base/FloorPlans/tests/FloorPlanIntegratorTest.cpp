// Stage two of the floor-plan generation on the modelled box room: the plan's areas with their
// values, then doors, windows and stairs cut into it, and the rollback of an opening that
// cannot be placed.

#include "GeneratorBox.h"

#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorModel3D.h"
#include "FloorPlans/FloorPlanGenerator.h"
#include "FloorPlans/FloorPlanIntegrator.h"
#include "Geometry/TriangleMeshHelpers.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Xol {
namespace {

PlaneFrame integrator_ground_plane()
{
    PlaneFrame base;
    base.set_frame_from_axes({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true);
    return base;
}

// The full model of the selection and a plan on the ground plane with its areas.
struct IntegratorRun {
    FloorModel3D full;
    FloorModel2D plan{integrator_ground_plane()};

    GeneratorSingleThread singleThread;

    IntegratorRun(GeneratorElements& elements, const std::vector<int>& rooms, const std::vector<int>& balconies = {},
                  const std::vector<int>& stairs = {}, double minRoomHeight = -1)
        : full(&elements.elements)
    {
        // The full model is set up first because the plan is built from it. It receives the
        // address of the builder's element list, and each test declares its builder before the
        // run, so the list is still alive when the run is destroyed.
        int code = -1;
        built = init_full_model(full, rooms, balconies, stairs, code);
        // The default of -1 leaves the plan's own settings in place. A positive value has to be
        // stored before init_floor_model, so that the areas are built with the required height.
        if (minRoomHeight > 0) {
            FloorPlanComputeGuideline guideline;
            guideline.set_min_room_height(minRoomHeight);
            plan.set_settings(guideline);
        }
        // The flag carries the result of both stages: the plan is not attempted when the full
        // model failed. Tests assert it before they read an area, since a failed run may have
        // none.
        if (built)
            built = FloorPlanIntegrator(&full, &plan).init_floor_model();
    }

    // A cast to a reference throws on a balcony and at() throws on a bad index, so a wrong
    // assumption ends the test with an exception instead of reading through a null pointer.
    FloorRoomProperties& room(size_t u) { return dynamic_cast<FloorRoomProperties&>(*plan.m_areaProperties.at(u)); }

    // Total area and count of the plan's faces of one element.
    double element_area(int element, size_t* count = nullptr) const
    {
        // The tag of a face is found by its property name and holds an index into
        // m_architecturalInfos. In a plan with one room, element 0 is therefore the floor and
        // element 1 is the first opening or step cut into it.
        OpenMesh::FPropHandleT<int> info;
        const auto& mesh = plan.mesh();
        EXPECT_TRUE(mesh.get_property_handle(info, "ArchitecturalInfoId"));
        double sum = 0;
        size_t n = 0;
        for (auto f : mesh.faces())
            if (mesh.property(info, f) == element) {
                sum += mesh_triangle_area(mesh, f);
                ++n;
            }
        // The count is optional because most callers compare the area alone. It is needed where
        // the number of triangles matters, for example two for a step's quad.
        if (count)
            *count = n;
        return sum;
    }

    bool built = false;
};

// The key is part of the failure message, since one test reads many keys through this helper.
// EXPECT is used because the ASSERT macros return without a value and do not compile in a function
// that returns one; a missing key gives -1.
double integrator_value(const FloorAreaProperties& area, const char* key)
{
    double value = -1;
    EXPECT_TRUE(area.m_properties.get_double(key, value)) << key;
    return value;
}

int64_t integrator_int(const FloorAreaProperties& area, const char* key)
{
    int64_t value = -1;
    EXPECT_TRUE(area.m_properties.get_int(key, value)) << key;
    return value;
}

// The room measures 4 by 3 and is 2.5 high, from which the expected numbers follow: a base area of
// 4 * 3 = 12, a volume of 12 * 2.5 = 30 and a label near the middle at (2, 1.5).
TEST(FloorPlanIntegratorTest, BoxRoomBecomesOneAreaWithItsValues)
{
    GeneratorBox box;
    IntegratorRun run(box, {box.ids["floor"]});
    ASSERT_TRUE(run.built);
    const FloorModel2D& plan = run.plan;

    // One element record per area; the plan keeps only the floor's faces, flattened.
    ASSERT_EQ(plan.m_architecturalInfos.size(), 1u);
    EXPECT_EQ(plan.m_architecturalInfos[0].m_elementType, 0);
    EXPECT_EQ(plan.m_architecturalInfos[0].area_id(), 0);
    size_t faces = 0;
    EXPECT_NEAR(run.element_area(0, &faces), 12.0, 1e-9);
    // Equal counts prove that each face of the plan belongs to the floor, so no wall or ceiling
    // triangle was taken over.
    EXPECT_EQ(faces, plan.mesh().n_faces());
    for (auto v : plan.mesh().vertices())
        EXPECT_EQ(plan.mesh().point(v)[2], 0.0);

    ASSERT_EQ(plan.m_areaProperties.size(), 1u);
    FloorRoomProperties& room = run.room(0);
    EXPECT_EQ(room.label_hash(), "room-0");
    // A weight that was not set leaves no key behind, which keeps "not set" distinct from a stored
    // number such as 0.
    EXPECT_FALSE(room.m_properties.contains("AreaCustomWeight"));
    EXPECT_NEAR(integrator_value(room, "FloorHeight"), 0.0, 1e-12);
    EXPECT_NEAR(integrator_value(room, "BaseArea"), 12.0, 1e-9);
    EXPECT_NEAR(mesh_surface_area(room.m_baseMesh), 12.0, 1e-9);
    double anchor[2] = {-1, -1};
    ASSERT_TRUE(room.m_properties.get_fixed_array("LabelAnchor", anchor, 2));
    // Half a unit of tolerance on each axis accepts a label point near the centre without fixing
    // how it is chosen.
    EXPECT_NEAR(anchor[0], 2.0, 0.5);
    EXPECT_NEAR(anchor[1], 1.5, 0.5);

    ASSERT_EQ(room.m_sections.size(), 4u);
    // The sections are not sorted by height: 1.5 comes last, after 2.2. Code that picks a section
    // by index depends on this order, as the low-room test does when it reads index 2 as the
    // section at 2.2.
    const double heights[4] = {1.0, 2.0, 2.2, 1.5};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(room.m_sections[k].height, heights[k]);
        // The walls are upright and all four planes lie below the ceiling at 2.5, so each cut has
        // the full floor area. The tolerance is wider than for the base area because the section
        // is a computed cut.
        EXPECT_NEAR(room.m_sections[k].area, 12.0, 1e-6) << k;
        EXPECT_NEAR(room.m_sections[k].sectionPlane.origin()[2], heights[k], 1e-12);
    }
    EXPECT_NEAR(integrator_value(room, "ReducedBaseArea"), 12.0, 1e-6);
    EXPECT_NEAR(integrator_value(room, "Volume"), 30.0, 1e-9);
    EXPECT_EQ(integrator_int(room, "IsAttic"), 0);
    EXPECT_NEAR(integrator_value(room, "CeilingHeight"), 2.5, 1e-9);
    EXPECT_NEAR(integrator_value(room, "WindowArea"), 0.0, 1e-12);
    EXPECT_FALSE(room.has_warnings());
    // Rows: the window area is stored, the flat ceiling gives a height row.
    EXPECT_EQ(room.report_items().size(), 7u);

    // The last step stores both positions of every vertex.
    FloorPlanIntegrator(&run.full, &run.plan).init_point_positions();
    const RectifyableMesh& mesh = run.plan.mesh();
    // The handles are checked before the loop because reading a property through an invalid handle
    // is undefined. Nothing has moved a vertex yet, so both stored positions equal the current
    // point exactly and need no tolerance.
    ASSERT_TRUE(mesh.unrectified_handle().is_valid());
    for (auto v : mesh.vertices()) {
        EXPECT_EQ(mesh.property(mesh.unrectified_handle(), v), mesh.point(v));
        EXPECT_EQ(mesh.property(mesh.rectified_handle(), v), mesh.point(v));
    }
}

// The section at 2.2 and the warning are separate results. At 2.10 the plane at 2.2 passes above
// the ceiling, so its area is 0 and the default limit warns. At 2.30 with 2.5 required the room
// warns too, although the section still covers 12, because the guideline changes the limit and not
// the section heights.
TEST(FloorPlanIntegratorTest, LowRoomsGetTheWarningsFlag)
{
    struct Case {
        const char* name;
        double height;
        double minRoomHeight;  // -1: the default 2.2
        bool warned;
        double sectionAt22;
    };
    const Case cases[] = {
        {"2.10 high", 2.10, -1, true, 0.0},
        {"2.30 high", 2.30, -1, false, 12.0},
        {"2.30 high, 2.5 required", 2.30, 2.5, true, 12.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GeneratorBox box(GeneratorBoxOptions{.height = c.height});
        IntegratorRun run(box, {box.ids["floor"]}, {}, {}, c.minRoomHeight);
        ASSERT_TRUE(run.built);
        FloorRoomProperties& room = run.room(0);
        // A ceiling that is merely low does not make an attic: the value stays 0 in all three
        // cases, even where the room warns.
        EXPECT_EQ(integrator_int(room, "IsAttic"), 0);
        EXPECT_NEAR(integrator_value(room, "CeilingHeight"), c.height, 1e-9);
        EXPECT_NEAR(room.m_sections[2].area, c.sectionAt22, 1e-6);
        EXPECT_NEAR(integrator_value(room, "Volume"), 12.0 * c.height, 1e-9);
        EXPECT_EQ(room.has_warnings(), c.warned);
    }
}

TEST(FloorPlanIntegratorTest, WeightsNamesAndBalconyValues)
{
    GeneratorBox box(GeneratorBoxOptions{.extras = true});
    // The weight goes onto the floor element before the run is created, because the constructor
    // already copies it into the room's values.
    box.element("floor")->architectural_info.set_custom_area_weight(80);
    IntegratorRun run(box, {box.ids["floor"]}, {box.ids["balcony"]});
    ASSERT_TRUE(run.built);
    ASSERT_EQ(run.plan.m_areaProperties.size(), 2u);
    ASSERT_EQ(run.plan.m_architecturalInfos.size(), 2u);
    // Rooms come before balconies, so with one of each the room has area id 0 and the balcony has
    // area id 1, and the same numbers index m_areaProperties.
    EXPECT_EQ(run.plan.m_architecturalInfos[1].area_id(), 1);
    EXPECT_EQ(integrator_int(run.room(0), "AreaCustomWeight"), 80);
    EXPECT_NEAR(run.element_area(1), 3.0, 1e-9);

    // The pointer form of the cast gives null for another kind of area, and the assertion below
    // stops the test before it is used.
    auto* balcony = dynamic_cast<FloorBalconyProperties*>(run.plan.m_areaProperties[1].get());
    ASSERT_NE(balcony, nullptr);
    EXPECT_EQ(balcony->label_hash(), "balcony");
    EXPECT_NEAR(integrator_value(*balcony, "BaseArea"), 3.0, 1e-9);
    EXPECT_NEAR(integrator_value(*balcony, "FloorHeight"), 0.0, 1e-12);
    double anchor[2] = {-1, -1};
    ASSERT_TRUE(balcony->m_properties.get_fixed_array("LabelAnchor", anchor, 2));
    EXPECT_NEAR(anchor[0], 6.0, 0.5);
    EXPECT_NEAR(anchor[1], 0.75, 0.5);
    // A balcony stores nothing of a room's values.
    for (const char* key : {"AreaCustomWeight", "ReducedBaseArea", "Volume", "IsAttic", "CeilingHeight", "WindowArea"})
        EXPECT_FALSE(balcony->m_properties.contains(key)) << key;
    EXPECT_EQ(balcony->report_items().size(), 3u);
}

TEST(FloorPlanIntegratorTest, AreaOfAnotherKindKeepsItsFacesButGetsNoRecord)
{
    // An area that is neither a room nor a balcony, so building the plan finds no matching kind of
    // record for it.
    struct IntegratorOtherArea : FPAreaBase {
    };
    GeneratorBox box;
    FloorModel3D full(&box.elements);
    int code = -1;
    ASSERT_TRUE(init_full_model(full, {box.ids["floor"]}, {}, {}, code));
    auto other = std::make_shared<IntegratorOtherArea>();
    // The room's element is taken over before the list is replaced, so the foreign area brings
    // real floor faces with it and the flattening has something to work on.
    other->element = full.areas[0]->element;
    other->name = "other";
    full.areas = {other};
    FloorModel2D plan(integrator_ground_plane());
    ::testing::internal::CaptureStderr();
    // An unknown kind is logged but does not fail the build. Its faces and element record stay in
    // the plan, so area id 0 then has no entry in m_areaProperties, and code that goes from a
    // record to its area has to expect that.
    EXPECT_TRUE(FloorPlanIntegrator(&full, &plan).init_floor_model());
    EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find("Failed to cast FPAreaBase. Not handled yet. implement"),
              std::string::npos);
    EXPECT_TRUE(plan.m_areaProperties.empty());
    ASSERT_EQ(plan.m_architecturalInfos.size(), 1u);
    EXPECT_EQ(plan.m_architecturalInfos[0].area_id(), 0);
    EXPECT_NEAR(mesh_surface_area(plan.mesh()), 12.0, 1e-9);
    // Without both models nothing runs.
    EXPECT_FALSE(FloorPlanIntegrator(&full, nullptr).init_floor_model());
    EXPECT_FALSE(FloorPlanIntegrator(nullptr, &plan).init_floor_model());
}

// Clearing is done through the setters: -1 removes the weight and an empty text removes the label,
// so the keys are gone and not stored as markers. A weight of 0 is a real value and has to stay.
TEST(FloorPlanIntegratorTest, WeightAndNameSettersRemoveTheirDefaults)
{
    FloorRoomProperties room;
    room.set_custom_area_weight(70);
    EXPECT_EQ(room.custom_area_weight(), 70);
    room.set_custom_area_weight(-1);
    EXPECT_FALSE(room.m_properties.contains("AreaCustomWeight"));
    room.set_custom_area_weight(0);
    EXPECT_EQ(integrator_int(room, "AreaCustomWeight"), 0);
    room.set_label_hash("kitchen");
    EXPECT_EQ(room.label_hash(), "kitchen");
    room.set_label_hash("");
    EXPECT_FALSE(room.m_properties.contains("LabelHash"));
}

// The plan vertex at (x, y); -1 when there is none.
int integrator_vertex(const FloorModel2D& plan, double x, double y)
{
    // Vertices added to the outline have computed coordinates, hence the small tolerance instead
    // of equality. Height is ignored because the plan is flat.
    for (auto v : plan.mesh().vertices()) {
        const Vec3d& p = plan.mesh().point(v);
        if (std::abs(p[0] - x) < 1e-9 && std::abs(p[1] - y) < 1e-9)
            return v.idx();
    }
    return -1;
}

// The element's corners (by their corner marks) as (x, y) points.
std::vector<Vec2d> integrator_rectangle(const FloorModel2D& plan, int element)
{
    // An element without a full set of corner marks gives an empty list, so callers assert a size
    // of four before they index it. The order of the marks is kept, and the tests compare corner
    // by corner in that order.
    std::vector<int> corners;
    std::vector<Vec2d> points;
    if (!plan.element_rectangle(element, corners))
        return points;
    for (int v : corners) {
        const Vec3d& p = plan.mesh().point(OpenMesh::VertexHandle(v));
        points.emplace_back(p[0], p[1]);
    }
    return points;
}

// An edge shared by two faces is not counted. If an opening lay beside the room without sharing
// its vertices, the common edge would count twice, once for each side, which is how a crack shows
// up in the total.
size_t integrator_boundary_edges(const TriMeshd& mesh)
{
    size_t n = 0;
    for (auto e : mesh.edges())
        n += mesh.is_boundary(e) ? 1 : 0;
    return n;
}

TEST(FloorPlanIntegratorTest, DoorNicheIsCutBetweenTheRoomOutlineAndItsBack)
{
    struct Case {
        const char* name;
        double angle;
        bool angleStored;
    };
    // An angle of 90 is the default and leaves no key, while 120 is stored. The getter returns the
    // right angle in both cases, so readers should ask it and not look for the key.
    const Case cases[] = {{"square swing", 90.0, false}, {"wide swing", 120.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GeneratorBox box(GeneratorBoxOptions{.door = true});
        // The properties are changed on the model's element before the run. The integrator has to
        // carry the angle, the flags and the sub type over to the new record in the plan.
        auto& door = box.element("door bottom")->architectural_info;
        door.set_door_opening_angle(c.angle);
        door.set_attached_flags(ArchitecturalElementProperties::kOpensLeftFront);
        door.set_sub_type(2);
        IntegratorRun run(box, {box.ids["floor"]});
        ASSERT_TRUE(run.built);
        FloorPlanIntegrator integrator(&run.full, &run.plan);
        ::testing::internal::CaptureStdout();
        integrator.integrate_doors();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Found door bottom element: " + std::to_string(box.ids["door bottom"])), std::string::npos);

        ASSERT_EQ(run.plan.m_architecturalInfos.size(), 2u);
        const ArchitecturalElementProperties& info = run.plan.m_architecturalInfos[1];
        EXPECT_EQ(info.m_elementType, kFPDoor);
        EXPECT_EQ(info.m_properties.contains("DoorOpeningAngle"), c.angleStored);
        EXPECT_DOUBLE_EQ(info.door_opening_angle(), c.angle);
        EXPECT_EQ(info.attached_flags(), ArchitecturalElementProperties::kOpensLeftFront);
        EXPECT_EQ(info.sub_type(), 2);
        EXPECT_FALSE(info.m_properties.contains("SubElements"));
        // A door belongs to no area, which -1 stands for. Only the records of areas, here record
        // 0, point to an entry in m_areaProperties.
        EXPECT_EQ(info.area_id(), -1);

        // The footprint spans the niche from the room's outline to its back; the room keeps its
        // floor, and the corners are marked back right, back left, room left, room right.
        EXPECT_NEAR(run.element_area(1), 0.2, 1e-9);
        // The niche is 1 wide and 0.2 deep and lies outside the outline, from x = 4 to x = 4.2.
        // The room's area therefore stays 12 and does not shrink by the door's 0.2.
        EXPECT_NEAR(run.element_area(0), 12.0, 1e-9);
        const std::vector<Vec2d> expected = {{4.2, 1}, {4.2, 2}, {4, 2}, {4, 1}};
        const std::vector<Vec2d> corners = integrator_rectangle(run.plan, 1);
        ASSERT_EQ(corners.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR((corners[i] - expected[i]).norm(), 0.0, 1e-9) << i;
    }
}

TEST(FloorPlanIntegratorTest, WallAndGroundWindowsAreCutIntoTheOutline)
{
    struct Case {
        const char* name;
        double sill;
        double depth;
    };
    const Case cases[] = {
        {"wall window traced down to the floor", 1.1, 0.2},
        {"shallow ground window", 0.0, 0.10},
        {"deep ground window", 0.0, 0.20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GeneratorBox box(GeneratorBoxOptions{.windowSill = c.sill, .windowDepth = c.depth});
        // A count of three is set so that the record in the plan can be told from one with a
        // default value.
        box.element("window bottom")->architectural_info.set_subelement_count(3);
        IntegratorRun run(box, {box.ids["floor"]});
        ASSERT_TRUE(run.built);
        // The wall window's room corners are not on the floor: the outline gets them.
        EXPECT_EQ(integrator_vertex(run.plan, 1, 0) >= 0, c.sill == 0.0);
        FloorPlanIntegrator integrator(&run.full, &run.plan);
        // Doors are integrated first on a box that has none, which must leave the single room
        // record alone. The window then gets record 1, the index the checks below use.
        integrator.integrate_doors();
        ASSERT_EQ(run.plan.m_architecturalInfos.size(), 1u) << "no door";
        integrator.integrate_windows();
        ASSERT_EQ(run.plan.m_architecturalInfos.size(), 2u);
        const ArchitecturalElementProperties& info = run.plan.m_architecturalInfos[1];
        EXPECT_EQ(info.m_elementType, kFPWindow);
        EXPECT_EQ(info.subelement_count(), 3);
        EXPECT_EQ(info.layer_id(), 0);
        EXPECT_NEAR(run.element_area(1), 1.0 * c.depth, 1e-9);
        EXPECT_NEAR(run.element_area(0), 12.0, 1e-9);
        // Corners: room left, room right, back right, back left.
        const std::vector<Vec2d> expected = {{2, 0}, {1, 0}, {1, -c.depth}, {2, -c.depth}};
        // The order differs from that of a door: a window starts with the room's side and ends at
        // the back, whereas a door starts at the back. Code that reads corners by index has to
        // know which kind it has.
        const std::vector<Vec2d> corners = integrator_rectangle(run.plan, 1);
        ASSERT_EQ(corners.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR((corners[i] - expected[i]).norm(), 0.0, 1e-9) << i;
        // Area and window faces form one outline without cracks: the room's edges beside the
        // window, its three other sides and the window's three outer edges.
        EXPECT_EQ(integrator_boundary_edges(run.plan.mesh()), 2u + 3u + 3u);
    }
}

TEST(FloorPlanIntegratorTest, WindowsWithoutUpVerticesOrOfSubTypeOneTakeTheWallRoad)
{
    {
        // The niche's top is a plain surface: no up vertex, a wall window after the message.
        GeneratorBox box(GeneratorBoxOptions{.windowSill = 1.1});
        // The top loses both its window type and its side before the run, so none of the niche's
        // corners can be recognised as an upper one.
        auto& top = box.element("window top")->architectural_info;
        top.m_elementType = kFPPlain;
        top.set_box_side(kFPBoxNone);
        IntegratorRun run(box, {box.ids["floor"]});
        ASSERT_TRUE(run.built);
        FloorPlanIntegrator integrator(&run.full, &run.plan);
        ::testing::internal::CaptureStdout();
        integrator.integrate_windows();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Could not find front, left, up vertex. This should not happen."), std::string::npos);
        ASSERT_EQ(run.plan.m_architecturalInfos.size(), 2u);
        EXPECT_EQ(run.plan.m_architecturalInfos[1].layer_id(), 0);
        EXPECT_NEAR(run.element_area(1), 0.2, 1e-9);
    }
    {
        // A roof window of SubType 1 is cut like a wall window, never as a roof quad.
        GeneratorBuilding building;
        // The sub type is read from the bottom element, so setting it there is enough to choose
        // how the window is cut.
        building.element("roof window bottom")->architectural_info.set_sub_type(1);
        IntegratorRun run(building, building.rooms(), building.balconies());
        ASSERT_TRUE(run.built);
        FloorPlanIntegrator integrator(&run.full, &run.plan);
        integrator.integrate_windows();
        ASSERT_EQ(run.plan.m_architecturalInfos.size(), 3u + 4u) << "three areas and four windows";
        // The records of the three areas come first, so the windows start at index 3. Layer 0 is
        // the layer of the floor faces.
        for (size_t i = 3; i < run.plan.m_architecturalInfos.size(); ++i) {
            EXPECT_EQ(run.plan.m_architecturalInfos[i].m_elementType, kFPWindow);
            EXPECT_EQ(run.plan.m_architecturalInfos[i].layer_id(), 0) << i;
        }
    }
}

TEST(FloorPlanIntegratorTest, FailedOpeningTakesBackTheVerticesItAdded)
{
    struct Case {
        const char* name;
        bool breakLastTrace;  // the last traced corner names no room: its earlier split is undone
        const char* message;
    };
    const Case cases[] = {
        {"corner in no room after a split", true, "Expectinc incident area to be a room"},
        {"corners without area, no boundary path", false, "Unable to trace"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GeneratorBox box(GeneratorBoxOptions{.windowSill = 1.1});
        IntegratorRun run(box, {box.ids["floor"]});
        ASSERT_TRUE(run.built);
        FloorPlanIntegrator integrator(&run.full, &run.plan);
        // The corners are requested directly here and not through integrate_windows, so the test
        // builds the maps between the full model and the plan itself before it asks for them.
        run.plan.build_full_mesh_maps(run.full);
        std::vector<CornerPoint> corners;
        ASSERT_TRUE(integrator.corner_points(box.ids["window bottom"], corners));
        // Window order: the left corner whose successor is a right one leads.
        for (size_t i = 0; i < 4; ++i)
            if (corners[i].sides.count(kFPBoxLeft) && corners[(i + 1) % 4].sides.count(kFPBoxRight)) {
                // Rotating changes which corner leads but keeps the order around the opening, as
                // sorting would not.
                std::rotate(corners.begin(), corners.begin() + std::ptrdiff_t(i), corners.end());
                break;
            }
        std::vector<size_t> traced;
        // Corners that name an area and lie on exactly two sides are the ones on the room's side
        // of the niche. There must be two of them, because the first case breaks the later one and
        // leaves the earlier one intact.
        for (size_t i = 0; i < 4; ++i)
            if (corners[i].area >= 0 && corners[i].sides.size() == 2)
                traced.push_back(i);
        ASSERT_EQ(traced.size(), 2u);
        // The plan has a single area with id 0, so 99 names nothing. Only the last corner is
        // changed, which lets the outline be split at the first one before the failure. In the
        // other case both corners lose their area, so they have to be found along the boundary.
        if (c.breakLastTrace)
            corners[traced.back()].area = 99;
        else
            for (size_t i : traced)
                corners[i].area = -1;

        // This is a copy of the whole mesh, taken before the attempt, while the later name is a
        // reference to the plan's own mesh. Two references would compare the mesh with itself.
        const RectifyableMesh before = run.plan.mesh();
        std::vector<int> vertices, faces;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(integrator.integrate_opening(corners, vertices, faces, 2, kFPWindow));
        EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find(c.message), std::string::npos);
        EXPECT_TRUE(faces.empty());
        const RectifyableMesh& after = run.plan.mesh();
        EXPECT_EQ(after.n_vertices(), before.n_vertices());
        EXPECT_EQ(after.n_faces(), before.n_faces());
        EXPECT_EQ(integrator_boundary_edges(after), integrator_boundary_edges(before));
        EXPECT_NEAR(run.element_area(0), 12.0, 1e-9);
        // A vertex left behind without a face would not show in the area or in the boundary count,
        // so it is looked for separately.
        for (auto v : after.vertices())
            EXPECT_FALSE(after.is_isolated(v));
        // A successful cut of this window puts a corner at (2, 0) into the outline, so finding no
        // vertex there shows that the split was undone.
        EXPECT_EQ(integrator_vertex(run.plan, 2, 0), -1);
        EXPECT_EQ(run.plan.m_architecturalInfos.size(), 1u);
    }
}

TEST(FloorPlanIntegratorTest, OneStepStairsBecomesOneQuadInLayerOne)
{
    GeneratorBox box(GeneratorBoxOptions{.extras = true});
    const std::vector<int> flight = box.add_stairs("flight", {1, 1, 0}, 1.0, 0.3, 0.2, 1);
    std::vector<int> stairs = flight;
    stairs.push_back(box.ids["stairs"]);  // a plate without risers: no steps
    std::sort(stairs.begin(), stairs.end());
    IntegratorRun run(box, {box.ids["floor"]}, {}, stairs);
    ASSERT_TRUE(run.built);
    // The flight and the plate are separate stairs in the full model, so a failure to split one of
    // them can be told apart from the other.
    ASSERT_EQ(run.full.stairs.size(), 2u);
    FloorPlanIntegrator integrator(&run.full, &run.plan);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    integrator.integrate_stairs();
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_NE(out.find("Got stairs: 3\nGot steps: 2\n"), std::string::npos) << out;
    EXPECT_NE(err.find("Unable to split stairs into steps: no bottom edge"), std::string::npos);

    // The plate is reported and skipped without stopping the loop, so the only new record is the
    // flight's single step.
    ASSERT_EQ(run.plan.m_architecturalInfos.size(), 2u);
    const ArchitecturalElementProperties& step = run.plan.m_architecturalInfos[1];
    EXPECT_EQ(step.m_elementType, kFPStairs);
    EXPECT_EQ(step.sub_id(), 0);
    EXPECT_EQ(step.layer_id(), 1);
    size_t faces = 0;
    EXPECT_NEAR(run.element_area(1, &faces), 0.3 * 1.0, 1e-9);
    EXPECT_EQ(faces, 2u);
    OpenMesh::FPropHandleT<LayerId> layer;
    ASSERT_TRUE(run.plan.mesh().get_property_handle(layer, "LayerId"));
    OpenMesh::FPropHandleT<int> info;
    ASSERT_TRUE(run.plan.mesh().get_property_handle(info, "ArchitecturalInfoId"));
    for (auto f : run.plan.mesh().faces())
        EXPECT_EQ(run.plan.mesh().property(layer, f).value, run.plan.mesh().property(info, f) == 1 ? 1 : 0);
    // Corners from the bottom edge up: a0, b0, b1, a1.
    const std::vector<Vec2d> corners = integrator_rectangle(run.plan, 1);
    // The step starts at x = 1 and is 0.3 deep, so the two corners on the bottom edge lie at 1.0
    // and the two beyond it at 1.3. A reversed order would swap these pairs.
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_NEAR(corners[0][0], 1.0, 1e-9);
    EXPECT_NEAR(corners[1][0], 1.0, 1e-9);
    EXPECT_NEAR(corners[2][0], 1.3, 1e-9);
    EXPECT_NEAR(corners[3][0], 1.3, 1e-9);
}

}  // namespace
}  // namespace Xol
