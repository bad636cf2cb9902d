// Fitting doors and windows into the walls: the opening cut into each wall, the new side
// elements with their box sides and door or window properties, the exact fit of the faces on
// the walls, and the complete rollback of a failed integration.
#include "Interaction/ModelingDoorWindow.h"
#include "Interaction/ModelingDoorWindowIntegration.h"
#include "Interaction/tests/ModelingToolScene.h"

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Geometry/Polygon3D.h"
#include "PointCloud/ReferenceFrame.h"
#include "Utils/tests/LogLines.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

using namespace Xol;

namespace {

// Adds an element with the polygon as its primary boundary; returns its id.
int32_t integration_test_add(SurfaceElementMap& map, const std::vector<Vec3d>& polygon)
{
    std::vector<ConstraintVertex> vertices;
    for (const Vec3d& p : polygon) vertices.emplace_back(p);
    return InteractionTest::add_surface_element(map, {vertices});
}

// A vertical wall in the plane y = offset, x from -2 to 2 and z from bottom to top, facing -y;
// extra points are inserted into its bottom edge.
std::vector<Vec3d> integration_test_wall(double y, double bottom = 0.0, double top = 3.0,
                                         const std::vector<double>& bottomXs = {})
{
    std::vector<Vec3d> polygon = {{-2.0, y, bottom}};
    for (double x : bottomXs) polygon.emplace_back(x, y, bottom);
    polygon.insert(polygon.end(), {{2.0, y, bottom}, {2.0, y, top}, {-2.0, y, top}});
    return polygon;
}

ElementInterface integration_test_interface(const SurfaceElementMap& map, int32_t id)
{
    ElementInterface wall;
    wall.surfaceId = id;
    boundary_to_polygon3d(map.get_element(id)->boundaries.front().vertices, wall.polygon);
    return wall;
}

// Everything a rollback must bring back: ids, boundaries, properties and records.
std::string integration_test_dump(const SurfaceElementMap& map)
{
    std::string out;
    for (const auto& [id, element] : map) {
        out += "element " + std::to_string(id) + " type " + std::to_string(element->architectural_info.m_elementType) +
               " side " + std::to_string(element->architectural_info.box_side()) + "\n";
        for (const SurfaceBoundary& b : element->boundaries) {
            out += " boundary";
            for (const ConstraintVertex& v : b.vertices)
                out += " (" + std::to_string(v.position[0]) + "," + std::to_string(v.position[1]) + "," +
                       std::to_string(v.position[2]) + ")";
            out += "\n";
        }
        out += " faces " + std::to_string(element->mesh.n_faces()) + "\n";
    }
    return out;
}

// A door or window picked at the point of the wall(s).
template <class Element>
std::unique_ptr<Element> integration_test_element(const ReferenceFrame& frame, const SurfaceElementMap& map,
                                                  const std::vector<int32_t>& walls, const Vec3d& picked)
{
    auto element = std::make_unique<Element>(nullptr, nullptr, &frame);
    ElementConfigValues values;
    values.doorWalls = values.windowWalls = int(walls.size());
    values.frontRight = true;
    values.windowParts = 2;
    bool changed = false;
    element->applyConfigValues(values, changed);
    element->resetElement();
    for (int32_t id : walls) EXPECT_TRUE(element->addInterface(integration_test_interface(map, id), picked));
    element->updateGeometry();
    if (walls.size() == 2) EXPECT_TRUE(element->fit_back_to_second_interface());
    return element;
}

bool integration_test_has_point(const SurfaceElement& element, const Vec3d& p, double tolerance)
{
    for (const SurfaceBoundary& b : element.boundaries)
        for (const ConstraintVertex& v : b.vertices)
            if ((v.position - p).norm() <= tolerance) return true;
    return false;
}

}  // namespace

TEST(ModelingDoorWindowIntegration, OneWallDoorCutsAHoleAndAddsFiveSides)
{
    ReferenceFrame frame;
    SurfaceElementMap map;
    const int32_t wall = integration_test_add(map, integration_test_wall(0.0));
    auto door = integration_test_element<DoorElement>(frame, map, {wall}, Vec3d(0.5, 0.0, 1.3));

    testing::internal::CaptureStdout();
    ASSERT_TRUE(door->integrate(map));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Found corresponding boundary loop: "), std::string::npos) << log;
    ASSERT_EQ(map.size(), 6u);

    const auto walls = map.get_element(wall);
    ASSERT_EQ(walls->boundaries.size(), 2u);
    EXPECT_EQ(walls->boundaries[1].vertices.size(), 4u);
    const int sides[] = {0, 1, 2, 3, 5};
    int k = 0;
    for (const auto& [id, element] : map) {
        if (id == wall) continue;
        const ArchitecturalElementProperties& info = element->architectural_info;
        EXPECT_EQ(info.box_side(), sides[k++]);
        EXPECT_EQ(info.m_elementType, 2);
        EXPECT_EQ(info.sub_type(), 0);
        EXPECT_EQ(info.attached_flags(), 0x80);
        EXPECT_EQ(info.element_direction(), 8);
        EXPECT_EQ(info.door_opening_angle(), 90.0);
        ASSERT_EQ(element->boundaries.size(), 1u);
        EXPECT_EQ(element->boundaries[0].vertices.size(), 4u);
        EXPECT_GT(element->mesh.n_faces(), 0u);
    }
    // Every corner of the wall's hole is a corner of the reveals.
    for (const ConstraintVertex& v : walls->boundaries[1].vertices) {
        int touching = 0;
        for (const auto& [id, element] : map)
            if (id != wall && integration_test_has_point(*element, v.position, 1e-9)) ++touching;
        EXPECT_EQ(touching, 2) << v.position;
    }
}

TEST(ModelingDoorWindowIntegration, TwoWallDoorCutsBothWallsAndAddsFourSides)
{
    ReferenceFrame frame;
    SurfaceElementMap map;
    const int32_t outer = integration_test_add(map, integration_test_wall(0.0));
    const int32_t inner = integration_test_add(map, integration_test_wall(0.25));
    auto door = integration_test_element<DoorElement>(frame, map, {outer, inner}, Vec3d(0.0, 0.0, 1.2));

    testing::internal::CaptureStdout();
    ASSERT_TRUE(door->integrate(map));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(map.size(), 6u);
    EXPECT_EQ(map.get_element(outer)->boundaries.size(), 2u);
    EXPECT_EQ(map.get_element(inner)->boundaries.size(), 2u);
    int side = 0;
    for (const auto& [id, element] : map) {
        if (id == outer || id == inner) continue;
        EXPECT_EQ(element->architectural_info.box_side(), side++);
        // The reveals span the wall thickness.
        double minY = 1e9, maxY = -1e9;
        for (const ConstraintVertex& v : element->boundaries[0].vertices) {
            minY = std::min(minY, v.position[1]);
            maxY = std::max(maxY, v.position[1]);
        }
        EXPECT_NEAR(minY, 0.0, 1e-6);
        EXPECT_NEAR(maxY, 0.25, 1e-6);
    }
    EXPECT_EQ(side, 4);
}

TEST(ModelingDoorWindowIntegration, WindowSidesCarryTheWindowRecord)
{
    ReferenceFrame frame;
    SurfaceElementMap map;
    const int32_t wall = integration_test_add(map, integration_test_wall(0.0));
    auto window = integration_test_element<WindowElement>(frame, map, {wall}, Vec3d(-1.0, 0.0, 1.5));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(window->integrate(map));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(map.size(), 6u);
    for (const auto& [id, element] : map) {
        if (id == wall) continue;
        EXPECT_EQ(element->architectural_info.m_elementType, 1);
        EXPECT_EQ(element->architectural_info.sub_type(), 0);
        EXPECT_EQ(element->architectural_info.subelement_count(), 2);
    }
}

TEST(ModelingDoorWindowIntegration, FailuresLeaveTheElementsAsTheyWere)
{
    ReferenceFrame frame;
    SurfaceElementMap map;
    const int32_t outer = integration_test_add(map, integration_test_wall(0.0));
    // A strip the door would cut in two: the second wall refuses the cut.
    const int32_t inner = integration_test_add(map, integration_test_wall(0.25, 1.0, 2.0));
    integration_test_add(map, {{-2.0, -4.0, 0.0}, {2.0, -4.0, 0.0}, {2.0, 0.0, 0.0}, {-2.0, 0.0, 0.0}});
    const std::string before = integration_test_dump(map);

    auto door = integration_test_element<DoorElement>(frame, map, {outer, inner}, Vec3d(0.0, 0.0, 1.2));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(door->integrate(map));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Unable to add boundary: 5. rolling back"), std::string::npos) << log;
    EXPECT_EQ(integration_test_dump(map), before);
    // The user is told which sides lie past the wall's edges and what to do.
    EXPECT_EQ(door->integrationProblem().toStdString(),
              "The opening reaches past the wall's edge (Bottom, Top) and would cut the wall apart. Drag that side "
              "onto the opening's frame in the scan (with Control along its normal), then accept again.");
    // The same box on walls that take it: integrated, and no problem is left over.
    SurfaceElementMap roomy;
    const int32_t roomyOuter = integration_test_add(roomy, integration_test_wall(0.0));
    const int32_t roomyInner = integration_test_add(roomy, integration_test_wall(0.25));
    auto fits = integration_test_element<DoorElement>(frame, roomy, {roomyOuter, roomyInner}, Vec3d(0.0, 0.0, 1.2));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(fits->integrate(roomy));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(fits->integrationProblem().isEmpty());

    // An element still missing a wall is refused before anything changes.
    auto incomplete = std::make_unique<DoorElement>(nullptr, nullptr, &frame);
    ASSERT_TRUE(incomplete->addInterface(integration_test_interface(map, outer), Vec3d(0.0, 0.0, 1.2)));
    std::vector<std::shared_ptr<SurfaceElement>> created;
    {
        LogLines errors(-2);
        QString problem;
        EXPECT_FALSE(integrate_element_sides(*incomplete, map, created, &problem));
        EXPECT_TRUE(errors.has("Unable to integrate. Interfaces defined: 1"));
        EXPECT_TRUE(problem.startsWith("Not every wall of the opening is chosen.")) << problem.toStdString();
    }
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(integration_test_dump(map), before);

    // A wall that no longer exists fails the same way.
    ElementInterface gone = integration_test_interface(map, outer);
    gone.surfaceId = 0x20000;
    auto orphan = std::make_unique<WindowElement>(nullptr, nullptr, &frame);
    ASSERT_TRUE(orphan->addInterface(gone, Vec3d(0.0, 0.0, 1.2)));
    EXPECT_FALSE(orphan->integrate(map));
    EXPECT_TRUE(orphan->integrationProblem().startsWith("A chosen wall is no longer in the model."));
    EXPECT_EQ(integration_test_dump(map), before);
}

TEST(ModelingDoorWindowIntegration, CornerOnAWallVertexEndsWelded)
{
    ReferenceFrame frame;
    SurfaceElementMap map;
    // The wall's bottom edge has a vertex where the door's bottom-left corner almost stands;
    // the floor meets the wall along that edge.
    const int32_t wall = integration_test_add(map, integration_test_wall(0.0, 0.0, 3.0, {-0.4}));
    integration_test_add(map, {{-2.0, -4.0, 0.0}, {2.0, -4.0, 0.0}, {2.0, 0.0, 0.0}, {-0.4, 0.0, 0.0},
                               {-2.0, 0.0, 0.0}});
    // The door stands 2 mm right of and 1 mm above the wall's vertex.
    auto door = integration_test_element<DoorElement>(frame, map, {wall}, Vec3d(0.002, 0.0, 1.051));

    std::vector<std::shared_ptr<SurfaceElement>> created;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(integrate_element_sides(*door, map, created));
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(created.size(), 5u);
    EXPECT_NE(log.find("Adapt boundary at interface"), std::string::npos) << log;
    const SurfaceElement& left = *created[0];
    const SurfaceElement& bottom = *created[1];
    const Vec3d welded(-0.4, 0.0, 0.0);
    const Vec3d templateCorner(-0.398, 0.0, 0.001);
    EXPECT_TRUE(integration_test_has_point(left, welded, 1e-9)) << log << integration_test_dump(map);
    EXPECT_TRUE(integration_test_has_point(bottom, welded, 1e-9)) << log;
    EXPECT_FALSE(integration_test_has_point(left, templateCorner, 1e-4));
    EXPECT_FALSE(integration_test_has_point(bottom, templateCorner, 1e-4));
}
