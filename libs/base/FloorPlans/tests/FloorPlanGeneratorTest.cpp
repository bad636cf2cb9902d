// Stage one of the floor-plan generation on a small box room built from surface elements and
// glued by the watertight conversion: the room's closed volume, its living space without a
// door niche, and the selections the model cannot be built from.

#include "GeneratorBox.h"

#include "FloorPlans/FPAreas.h"
#include "FloorPlans/FloorModel3D.h"
#include "FloorPlans/FloorPlanGenerator.h"
#include "Utils/ColorPalette.h"
#include "Utils/tests/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace Xol {
namespace {

TEST(FloorPlanGeneratorTest, BoxRoomGetsItsClosedVolumeAndLabelledFaces)
{
    // The box is declared before the model, which receives the address of its elements, so it is
    // destroyed after the model. Keep this order in new tests.
    GeneratorBox box;
    FloorModel3D model(&box.elements);
    int code = -1;
    // The three id lists select the rooms, the balconies and the stairs, in this order. The
    // outcome arrives twice, as the return value and as the code.
    ASSERT_TRUE(init_full_model(model, {box.ids["floor"]}, {}, {}, code));
    EXPECT_EQ(code, kFPIntegrationOk);
    ASSERT_EQ(model.areas.size(), 1u);
    EXPECT_TRUE(model.stairs.empty());
    auto room = std::dynamic_pointer_cast<FPAreaRoom>(model.areas[0]);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->name, "room-0");

    // Every face bounds the room; the floor's faces carry the room flag and the pastel colour.
    ASSERT_GT(model.n_faces(), 0u);
    const auto& pastel = ColorPalette::instance().m_pastelColors;
    for (auto f : model.faces()) {
        // The area id is the index into model.areas, so the only room has 0.
        EXPECT_EQ(model.property(model.area_id_property, f), 0);
        const bool isFloor = model.face_element_id(f.idx()) == box.ids["floor"];
        EXPECT_EQ(model.face_has_flags(f.idx(), kFPRoomFloorFace), isFloor);
        EXPECT_FALSE(model.face_has_flags(f.idx(), kFPSeparatorFace | kFPStairsFace));
        // The colour check runs for the walls and the ceiling as well as the floor: with one room
        // and no doors or windows, the whole model has the first pastel colour.
        const auto c = model.color(f);
        EXPECT_EQ(Vec3uc(c[0], c[1], c[2]), pastel[0]);
    }

    // A single room takes in the whole model, so its part has the same number of faces. There is
    // no niche to cut off either, which is why room_mesh matches in face count and volume below.
    EXPECT_EQ(room->sub_model.mesh().n_faces(), model.n_faces());
    EXPECT_TRUE(generator_closed(room->sub_model.mesh()));
    EXPECT_NEAR(generator_volume(room->sub_model.mesh()), 30.0, 1e-9);
    EXPECT_EQ(room->room_mesh.n_faces(), model.n_faces());
    EXPECT_NEAR(generator_volume(room->room_mesh), 30.0, 1e-9);
    // Links back into the full model.
    for (auto f : model.faces())
        EXPECT_GE(room->sub_model.m_fullToSubFace.at(size_t(f.idx())), 0);

    // A second run rebuilds rather than appends.
    const size_t faces = model.n_faces();
    // Runs on the same model object on purpose: faces and areas left from the first run would
    // double both counts.
    ASSERT_TRUE(init_full_model(model, {box.ids["floor"]}, {}, {}, code));
    EXPECT_EQ(model.n_faces(), faces);
    EXPECT_EQ(model.areas.size(), 1u);
}

TEST(FloorPlanGeneratorTest, DoorNicheStaysInTheRoomVolumeAndLeavesTheLivingSpace)
{
    GeneratorBox box(GeneratorBoxOptions{.door = true});
    FloorModel3D model(&box.elements);
    int code = -1;
    ASSERT_TRUE(init_full_model(model, {box.ids["floor"]}, {}, {}, code));
    EXPECT_EQ(code, kFPIntegrationOk);
    auto room = std::dynamic_pointer_cast<FPAreaRoom>(model.areas.at(0));
    ASSERT_TRUE(room);
    for (auto f : model.faces())
        if (FloorModel3D::element_type(model.element_of_id(model.face_element_id(f.idx()))) == kFPDoor) {
            // Door faces are red, taking precedence over the pastel colour of the room they belong
            // to.
            const auto c = model.color(f);
            EXPECT_EQ(Vec3uc(c[0], c[1], c[2]), Vec3uc(255, 0, 0));
        }
    EXPECT_TRUE(generator_closed(room->sub_model.mesh()));
    // The door niche is 0.2 m deep, 1 m wide and 2 m high and adds 0.4, so the full room volume is
    // 30.4 cubic metres while the living space below stays at 30.
    EXPECT_NEAR(generator_volume(room->sub_model.mesh()), 30.0 + 0.2 * 1.0 * 2.0, 1e-9);
    // Cutting the niche off would leave an opening in the wall; the living space has to be closed
    // again, or its volume would mean nothing.
    EXPECT_TRUE(generator_closed(room->room_mesh));
    EXPECT_NEAR(generator_volume(room->room_mesh), 30.0, 1e-9);
    EXPECT_LT(room->room_mesh.n_faces(), room->sub_model.mesh().n_faces());
}

TEST(FloorPlanGeneratorTest, WindowNichesLeaveTheLivingSpaceUnlessDeepEnoughAtTheGround)
{
    struct Case {
        const char* name;
        double sill;
        double depth;
        // Whether the niche still counts as living space in room_mesh. It is part of sub_model in
        // every row.
        bool kept;
    };
    // The first and last rows share a depth of 0.2 and differ only in the sill, so depth alone is
    // not enough. The last two both start at the ground and differ only in depth, which places the
    // limit somewhere between 0.10 and 0.20.
    const Case cases[] = {
        {"wall window", 1.0, 0.2, false},
        {"shallow ground window", 0.0, 0.10, false},
        {"deep ground window", 0.0, 0.20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GeneratorBox box(GeneratorBoxOptions{.windowSill = c.sill, .windowDepth = c.depth});
        FloorModel3D model(&box.elements);
        int code = -1;
        ASSERT_TRUE(init_full_model(model, {box.ids["floor"]}, {}, {}, code));
        auto room = std::dynamic_pointer_cast<FPAreaRoom>(model.areas.at(0));
        ASSERT_TRUE(room);
        // The window is 1 m by 1 m, so a depth of 0.20 adds 0.2 cubic metres and the deep ground
        // window gives 30.2 for both meshes.
        const double niche = 1.0 * 1.0 * c.depth;
        EXPECT_TRUE(generator_closed(room->sub_model.mesh()));
        EXPECT_NEAR(generator_volume(room->sub_model.mesh()), 30.0 + niche, 1e-9);
        EXPECT_TRUE(generator_closed(room->room_mesh));
        EXPECT_NEAR(generator_volume(room->room_mesh), c.kept ? 30.0 + niche : 30.0, 1e-9);
        for (auto f : model.faces())
            if (FloorModel3D::element_type(model.element_of_id(model.face_element_id(f.idx()))) == kFPWindow) {
                // Window faces are green whether or not their niche was kept.
                const auto col = model.color(f);
                EXPECT_EQ(Vec3uc(col[0], col[1], col[2]), Vec3uc(0, 255, 0));
            }
    }
}

TEST(FloorPlanGeneratorTest, StairsPiecesAndBalconyPatches)
{
    GeneratorBox box(GeneratorBoxOptions{.extras = true});
    const int stairsId = box.ids["stairs"];
    const int balconyId = box.ids["balcony"];
    // Counts the model's faces that come from one element, by the element id stored with the face.
    const auto facesOf = [](const FloorModel3D& model, int id) {
        size_t n = 0;
        for (auto f : model.faces())
            n += model.face_element_id(f.idx()) == id ? 1 : 0;
        return n;
    };
    {
        FloorModel3D model(&box.elements);
        int code = -1;
        ASSERT_TRUE(init_full_model(model, {box.ids["floor"]}, {balconyId}, {stairsId}, code));
        EXPECT_EQ(code, kFPIntegrationOk);
        // Rooms come before balconies in the list, and the stairs are kept apart in model.stairs.
        // The area ids checked below depend on this order: 0 for the room, 1 for the balcony.
        ASSERT_EQ(model.areas.size(), 2u);
        EXPECT_TRUE(std::dynamic_pointer_cast<FPAreaRoom>(model.areas[0]));
        auto balcony = std::dynamic_pointer_cast<FPAreaBalcony>(model.areas[1]);
        ASSERT_TRUE(balcony);
        EXPECT_EQ(balcony->name, "balcony");

        // The balcony floor is in the model once, as its own patch, and is the balcony's area.
        const size_t balconyFaces = facesOf(model, balconyId);
        // Equal counts mean that the patch went in once and unsplit. Had it been converted with
        // the room and then added again, there would be more faces.
        EXPECT_EQ(balconyFaces, box.elements.get_element(balconyId)->mesh.n_faces());
        EXPECT_EQ(balcony->sub_model.mesh().n_faces(), balconyFaces);
        for (auto f : model.faces())
            if (model.face_element_id(f.idx()) == balconyId)
                EXPECT_EQ(model.property(model.area_id_property, f), 1);

        // The stairs plate: flagged, blue, in no area, and one stairs piece of its faces.
        const size_t stairsFaces = facesOf(model, stairsId);
        // Without this the loop below would have nothing to check and the stairs piece could match
        // with zero faces.
        ASSERT_GT(stairsFaces, 0u);
        for (auto f : model.faces())
            if (model.face_element_id(f.idx()) == stairsId) {
                EXPECT_TRUE(model.face_has_flags(f.idx(), kFPStairsFace));
                // -1 marks a face that belongs to no area.
                EXPECT_EQ(model.property(model.area_id_property, f), -1);
                const auto c = model.color(f);
                EXPECT_EQ(Vec3uc(c[0], c[1], c[2]), Vec3uc(0, 0, 255));
            }
        ASSERT_EQ(model.stairs.size(), 1u);
        EXPECT_EQ(model.stairs[0]->sub_model.mesh().n_faces(), stairsFaces);
        // The room's volume is untouched by the plate.
        auto room = std::dynamic_pointer_cast<FPAreaRoom>(model.areas[0]);
        EXPECT_NEAR(generator_volume(room->room_mesh), 30.0, 1e-9);
    }
    {
        // Stairs not selected, or a selected element that is not of the stairs kind: no piece.
        FloorModel3D model(&box.elements);
        int code = -1;
        ASSERT_TRUE(init_full_model(model, {box.ids["floor"]}, {}, {}, code));
        EXPECT_TRUE(model.stairs.empty());
        // An element of the wrong kind in the stairs list is passed over and the build still
        // succeeds. This differs from the room list, where the failure table below expects an
        // error for an unsuitable element.
        ASSERT_TRUE(init_full_model(model, {box.ids["floor"]}, {}, {box.ids["ceiling"]}, code));
        EXPECT_TRUE(model.stairs.empty());
        for (auto f : model.faces())
            EXPECT_FALSE(model.face_has_flags(f.idx(), kFPStairsFace));
        // An unselected balcony element is converted with the rest and belongs to no area.
        EXPECT_EQ(facesOf(model, balconyId), box.elements.get_element(balconyId)->mesh.n_faces());
    }
}

TEST(FloorPlanGeneratorTest, SelectionsTheModelCannotBeBuiltFrom)
{
    struct Case {
        const char* name;
        GeneratorBoxOptions options;
        std::vector<std::string> rooms;
        // Kept apart from the role names because box.ids has no entry for an element that does not
        // exist.
        int missingRoomId;  // an extra selected id naming no element (0: none)
        int code;
        size_t holeLoops;
        int level;  // at which the reason is logged: a missing name is a step still to come
    };
    // Both floor rows expect the same code, since a floor needs exactly one name: none is refused
    // just like two. Only the missing wall leaves a border in the mesh, so it is the only row with
    // a hole loop.
    const std::vector<Case> cases = {
        {"floor without a name", GeneratorBoxOptions{.floorHashes = 0}, {"floor"}, 0, kFPOneNamePerFloorElement, 0, 0},
        {"floor with two names", GeneratorBoxOptions{.floorHashes = 2}, {"floor"}, 0, kFPOneNamePerFloorElement, 0, 0},
        {"missing wall", GeneratorBoxOptions{.skipWall = true}, {"floor"}, 0, kFPInputModelWithHoles, 1, -2},
        {"floor and ceiling touch", GeneratorBoxOptions{.ceilingHash = true}, {"floor", "ceiling"}, 0,
         kFPRoomsDirectlyConnected, 0, -2},
        {"room of the stairs kind has no faces", GeneratorBoxOptions{.extras = true}, {"floor", "stairs"}, 0,
         kFPDegeneratedAreaModel, 0, -2},
        {"id naming no element", GeneratorBoxOptions{}, {"floor"}, 0x7fff0000, kFPDegeneratedAreaModel, 0, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GeneratorBox box(c.options);
        FloorModel3D model(&box.elements);
        std::vector<int> rooms;
        for (const auto& role : c.rooms)
            rooms.push_back(box.ids.at(role));
        if (c.missingRoomId)
            rooms.push_back(c.missingRoomId);
        // The box hands out the ids, so the order of the role names says nothing about their
        // numeric order. Sorting gives the function an ascending list in every row.
        std::sort(rooms.begin(), rooms.end());
        int code = -1;
        std::list<std::vector<int>> holes;
        // One listener per level, set up before the call that logs. The two checks below demand
        // the reason at the expected level and its absence at the other, so logging it at both
        // fails as well.
        LogLines info(0), errors(-2);
        EXPECT_FALSE(init_full_model(model, rooms, {}, {}, code, &holes));
        EXPECT_EQ(code, c.code);
        const std::string reason = fp_integration_error_text(code).toStdString();
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(info.has(reason), c.level == 0);
        EXPECT_EQ(errors.has(reason), c.level == -2);
        ASSERT_EQ(holes.size(), c.holeLoops);
        for (const auto& loop : holes) {
            // A closed chain of border halfedges of the full model: 4 m along the floor, 2.5 m
            // up each side and 4 m along the ceiling.
            ASSERT_GE(loop.size(), 4u);
            double length = 0;
            for (size_t k = 0; k < loop.size(); ++k) {
                const auto h = OpenMesh::HalfedgeHandle(loop[k]);
                // The modulo pairs the last halfedge with the first, so the vertex check also
                // proves that the loop closes and not just that it is connected.
                const auto next = OpenMesh::HalfedgeHandle(loop[(k + 1) % loop.size()]);
                ASSERT_TRUE(h.is_valid());
                EXPECT_EQ(model.to_vertex_handle(h), model.from_vertex_handle(next));
                length += model.calc_edge_length(h);
            }
            // 4 + 2.5 + 4 + 2.5 = 13, the outline of the missing wall.
            EXPECT_NEAR(length, 13.0, 1e-9);
        }
        // Without a hole list the same failure does not crash.
        EXPECT_FALSE(init_full_model(model, rooms, {}, {}, code));
        // The reason code must still be set when the caller passes no hole list.
        EXPECT_EQ(code, c.code);
    }
}

TEST(FloorPlanGeneratorTest, WindowSlopeIsMeasuredAgainstTheVertical)
{
    // The mesh gets vertices but no faces, because the slope test takes just two vertex indices.
    // With the first vertex at the origin, the second one's position is the direction being
    // tested.
    FloorModel3D mesh;
    const auto a = mesh.add_vertex({0, 0, 0});
    // The limit lies between 6.9 and 7.1 degrees from the vertical. The 7.1 degree row points
    // downwards, so the direction of the edge must not matter. The last row is horizontal, 90
    // degrees off, and is still no slope because an edge of 1e-7 gives no dependable direction.
    const std::vector<std::pair<Vec3d, bool>> table = {
        {{0, 0, 1}, false},                                            // vertical
        {{std::sin(6.9 * M_PI / 180), 0, std::cos(6.9 * M_PI / 180)}, false},
        {{std::sin(7.1 * M_PI / 180), 0, -std::cos(7.1 * M_PI / 180)}, true},
        {{1, 0, 1}, true},                                             // 45 degrees
        {{1e-7, 0, 0}, false},                                         // too short to tell
    };
    for (const auto& [p, slope] : table) {
        const auto b = mesh.add_vertex(p);
        EXPECT_EQ(mesh.is_window_at_slope(a.idx(), b.idx()), slope) << p;
    }
}

}  // namespace
}  // namespace Xol
