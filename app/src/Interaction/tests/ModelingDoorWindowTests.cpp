// Doors and windows: their defaults and box, the configuration panel, the hover rules, the
// status-bar hints, the door leaf symbols and the dormer window's vertical back.
#include "Interaction/ModelingDoorWindow.h"

#include "Interaction/tests/ToolPanelRecorder.h"
#include "PointCloud/ReferenceFrame.h"
#include "QtWidgets/LengthSpinBox.h"
#include "Utils/tests/TestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

#include <cmath>
#include <string>
#include <vector>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

constexpr double kDoorTestPi = 3.14159265358979323846;

// A 4 x 3 m vertical wall in the plane y = 0 facing -y (its normal), or, with tiltDeg, a wall
// whose normal lies tiltDeg from the up axis (z) and leans towards -y.
ElementInterface door_test_wall(int id = 0x10000, double y = 0.0, double tiltDeg = 90.0)
{
    // With t = 90 degrees the normal is (0, -1, 0) and e2 = n x e1 is (0, 0, 1), so the wall
    // stands upright from z = 0 to z = 3. At 140 degrees the normal becomes (0, -0.643, -0.766), a
    // face that looks obliquely downwards.
    const double t = tiltDeg * kDoorTestPi / 180.0;
    const Vec3d n(0.0, -std::sin(t), std::cos(t));
    const Vec3d e1(1.0, 0.0, 0.0);
    const Vec3d e2 = n % e1;
    ElementInterface wall;
    wall.surfaceId = id;
    const Vec3d centre(0.0, y, 1.5);
    // The corner order runs counter-clockwise seen from the side n points to, because e1 x e2 = n.
    // Reversing it would turn the polygon's winding against the intended normal.
    for (const auto& [s, r] : {std::pair{-2.0, -1.5}, {2.0, -1.5}, {2.0, 1.5}, {-2.0, 1.5}}) {
        const Vec3d p = centre + e1 * s + e2 * r;
        wall.polygon.add_point(Vec3f(float(p[0]), float(p[1]), float(p[2])));
    }
    return wall;
}

// A new recorder for each call keeps hints from an earlier state of the element out of the
// returned list, so the tests can compare whole vectors.
std::vector<QString> door_test_hints(ModelingElementBase& element)
{
    ToolPanelRecorder panel;
    element.updateHelpText(&panel);
    return panel.hintTexts();
}

// Qt needs an application object before the first QWidget is constructed, so a test that builds a
// panel calls this first; tests that only work on elements do without it.
void door_test_app()
{
    Testing::widget_app();
}

// Takes a world point back into the element's own axes, where the box is centred on x and y with
// its front at z = 0. The leaf tests can then compare plain box numbers, wherever the wall stands.
Vec3d door_test_local(const ModelingElementBase& element, const Vec3f& p)
{
    return element.worldToElement().transform_point(Vec3d(p[0], p[1], p[2]));
}

}  // namespace

TEST(ModelingDoorWindow, DefaultsAndTheirBox)
{
    ReferenceFrame frame;
    struct Case
    {
        // The sizes are full extents, while the box corners lie at half the width and height.
        // backKind is the expected state of the back before any wall has been added.
        std::string name;
        std::shared_ptr<OpeningElement> element;
        double w, h, d;
        int walls;
        int backKind;
    };
    // Shared pointers are used because a vector filled from a braced list copies its items, which
    // unique pointers would not allow.
    const std::vector<Case> cases = {
        {"door", std::make_shared<DoorElement>(nullptr, nullptr, &frame), 0.8, 2.1, 0.15, 2,
         ElementRegionState::kInterface},
        {"window", std::make_shared<WindowElement>(nullptr, nullptr, &frame), 0.5, 1.0, 0.15, 1,
         ElementRegionState::kUndefined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OpeningElement& e = *c.element;
        EXPECT_EQ(e.width(), c.w);
        EXPECT_EQ(e.height(), c.h);
        EXPECT_EQ(e.depth(), c.d);
        EXPECT_EQ(e.requiredInterfaces(), c.walls);
        EXPECT_FALSE(e.fixDepth());
        EXPECT_FALSE(e.fixWidth());
        EXPECT_EQ(e.subType(), 0);
        // Stops the test here if the box has no eight corners, since vertex 6 is read next.
        ASSERT_EQ(e.mesh().n_vertices(), 8u);
        // Vertex 6 is the right, top, back corner: for the door (0.4, 1.05, -0.15), from 0.8 / 2,
        // 2.1 / 2 and the negative depth.
        const Vec3d v6 = e.mesh().point(OpenMesh::VertexHandle(6));
        EXPECT_NEAR(v6[0], c.w / 2, 1e-12);
        EXPECT_NEAR(v6[1], c.h / 2, 1e-12);
        EXPECT_NEAR(v6[2], -c.d, 1e-12);
        const auto& states = e.mesh().m_regionStates;
        EXPECT_EQ(states[ModelingElementBase::kFront].kind, ElementRegionState::kInterface);
        // The back follows the number of walls: a door starts with two, so its back belongs to an
        // interface, while a one-wall window has nothing yet to define it.
        EXPECT_EQ(states[ModelingElementBase::kBack].kind, c.backKind);
        // Regions 0 to 3 are the left, bottom, right and top sides; no wall defines them, so they
        // start undefined.
        for (int r = 0; r < 4; ++r) EXPECT_EQ(states[r].kind, ElementRegionState::kUndefined);
        // The backup holds the fresh box.
        EXPECT_EQ(e.mesh().property(e.mesh().m_backupPointsProperty, OpenMesh::VertexHandle(6)), v6);
    }
    DoorElement door(nullptr, nullptr, &frame);
    EXPECT_EQ(door.openingAngle(), 90.0);
    EXPECT_EQ(door.attachedFlags(), 0u);
    // Direction 0 is neither of the values 7 (inwards) and 8 (outwards) that a configuration sets,
    // so an unconfigured door can be told apart.
    EXPECT_EQ(door.elementDirection(), 0);
    WindowElement window(nullptr, nullptr, &frame);
    EXPECT_EQ(window.subElements(), 1);
    std::vector<Polygon3D> symbols;
    window.getSymbolPolygons(symbols);
    EXPECT_TRUE(symbols.empty());
}

TEST(ModelingDoorWindow, DoorConfiguration)
{
    ReferenceFrame frame;
    struct Case
    {
        // The changed field expects true only where the wall count differs from a fresh door's 2.
        // Type, leaves, direction and angle also change in the other rows and still report false.
        int doorType;
        bool inwards;
        int walls;
        int subType;
        std::uint64_t flags;
        int direction;
        bool changed;
    };
    // Every leaf button is pressed; the type decides which of them count.
    const Case cases[] = {
        {0, false, 2, DoorElement::kHinged, 0x40 | 0x80 | 0x400 | 0x800, 8, false},
        {1, true, 1, DoorElement::kSliding, 0x4 | 0x8, 7, true},
        {2, false, 2, DoorElement::kLiftingSliding, 0x4 | 0x8, 8, false},
        {3, true, 2, DoorElement::kGarage, 0, 7, false},
        {9, false, 2, DoorElement::kHinged, 0, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doorType);
        // A new door for each row keeps flags and sub type from leaking between rows, and makes
        // the wall count compare with the default of 2 every time.
        DoorElement door(nullptr, nullptr, &frame);
        ElementConfigValues v;
        v.doorType = c.doorType;
        // With all six leaf buttons down, the hinged type takes the four front and back ones, the
        // sliding types take left and right, and the garage and the unknown index 9 take none.
        v.frontLeft = v.frontRight = v.backLeft = v.backRight = v.left = v.right = true;
        v.inwards = c.inwards;
        v.doorWalls = c.walls;
        v.openingAngle = 75.0;
        v.doorDepth = 0.3;
        v.doorWidth = 1.2;
        // Starts at the opposite of the expected value, so the check passes only if the call
        // writes the flag itself.
        bool changed = !c.changed;
        door.applyConfigValues(v, changed);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(door.requiredInterfaces(), c.walls);
        EXPECT_EQ(door.subType(), c.subType);
        EXPECT_EQ(door.attachedFlags(), c.flags);
        EXPECT_EQ(door.elementDirection(), c.direction);
        EXPECT_EQ(door.openingAngle(), 75.0);
        // Values of unticked fix boxes are not taken.
        EXPECT_EQ(door.depth(), 0.15);
        EXPECT_EQ(door.width(), 0.8);
    }

    // The second half ticks both fix boxes, so the entered 0.3 and 1.2 replace the defaults. Since
    // changed starts true and must end false, new sizes alone do not count as a change.
    DoorElement door(nullptr, nullptr, &frame);
    ElementConfigValues v;
    v.doorFixDepth = v.doorFixWidth = true;
    v.doorDepth = 0.3;
    v.doorWidth = 1.2;
    bool changed = true;
    door.applyConfigValues(v, changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(door.depth(), 0.3);
    EXPECT_EQ(door.width(), 1.2);
    // The box follows only at the next geometry update.
    EXPECT_NEAR(door.mesh().point(OpenMesh::VertexHandle(6))[0], 0.4, 1e-12);
    // Only this call rebuilds the corners: x of vertex 6 goes from 0.8 / 2 = 0.4 to 1.2 / 2 = 0.6.
    // Code that reads the mesh after a configuration has to update first.
    door.updateGeometry();
    EXPECT_NEAR(door.mesh().point(OpenMesh::VertexHandle(6))[0], 0.6, 1e-12);
    EXPECT_NEAR(door.mesh().point(OpenMesh::VertexHandle(6))[2], -0.3, 1e-12);
}

TEST(ModelingDoorWindow, WindowConfiguration)
{
    ReferenceFrame frame;
    WindowElement window(nullptr, nullptr, &frame);
    ElementConfigValues v;
    v.windowType = 1;
    v.windowParts = 3;
    v.windowWalls = 2;
    v.windowFixWidth = true;
    v.windowWidth = 0.9;
    // The depth is entered without its fix box, unlike the width, so 0.4 is ignored and the depth
    // stays 0.15.
    v.windowDepth = 0.4;
    bool changed = false;
    window.applyConfigValues(v, changed);
    // True because the wall count goes from the window's default of 1 to 2.
    EXPECT_TRUE(changed);
    EXPECT_EQ(window.requiredInterfaces(), 2);
    EXPECT_EQ(window.subType(), WindowElement::kDormer);
    EXPECT_EQ(window.subElements(), 3);
    EXPECT_EQ(window.width(), 0.9);
    EXPECT_EQ(window.depth(), 0.15);
    // With two walls the back lies on the second one.
    window.updateGeometry();
    EXPECT_EQ(window.mesh().m_regionStates[ModelingElementBase::kBack].kind, ElementRegionState::kInterface);
    // An unknown type index keeps the sub type.
    v.windowType = 5;
    // The flag still holds true from the first call, so the false below shows that it is
    // rewritten; the wall count is 2 both times.
    window.applyConfigValues(v, changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(window.subType(), WindowElement::kDormer);
}

TEST(ModelingDoorWindow, PanelControlsAreReadByName)
{
    door_test_app();
    QWidget panel;
    // The parent makes the panel own the control and lets it be found among the panel's children
    // by object name. Returning the pointer with its concrete type allows setters such as setValue
    // to be chained.
    auto named = [&panel](auto* w, const char* name) {
        w->setParent(&panel);
        w->setObjectName(name);
        return w;
    };
    auto* doorType = named(new QComboBox, "mp_cb_door_type");
    // The items must come first, as a combo box can only select an index that exists.
    doorType->addItems({"a", "b", "c", "d"});
    doorType->setCurrentIndex(2);
    for (const char* name : {"mp_pb_front_left", "mp_pb_front_right", "mp_pb_back_left", "mp_pb_back_right",
                             "mp_pb_left", "mp_pb_right"}) {
        auto* b = named(new QPushButton, name);
        // A button ignores setChecked until it is checkable, so this order matters.
        b->setCheckable(true);
        b->setChecked(std::string(name) == "mp_pb_right");
    }
    named(new QCheckBox, "mp_cb_door_inwards")->setChecked(true);
    auto* angle = named(new QDoubleSpinBox, "mp_sb_door_opening_angle");
    // The default range of a QDoubleSpinBox ends at 99.99 and would clamp the 110 set next.
    angle->setRange(0, 180);
    angle->setValue(110);
    named(new QSpinBox, "mp_sb_door_walls")->setValue(1);
    named(new QCheckBox, "mp_cb_door_fix_depth")->setChecked(true);
    named(new LengthSpinBox, "mp_sb_door_depth")->setValue(0.25);
    // Left unticked on purpose: the 1.1 in the width box must not reach the door, which keeps 0.8,
    // while the ticked depth does arrive as 0.25.
    named(new QCheckBox, "mp_cb_door_fix_width");
    named(new LengthSpinBox, "mp_sb_door_width")->setValue(1.1);
    auto* windowType = named(new QComboBox, "mp_cb_window_type");
    windowType->addItems({"a", "b"});
    named(new QSpinBox, "mp_sb_window_walls")->setValue(1);
    named(new QSpinBox, "mp_sb_window_parts")->setValue(2);
    named(new QCheckBox, "mp_cb_window_fix_depth");
    named(new LengthSpinBox, "mp_sb_window_depth");
    named(new QCheckBox, "mp_cb_window_fix_width");
    named(new LengthSpinBox, "mp_sb_window_width");

    ReferenceFrame frame;
    DoorElement door(nullptr, nullptr, &frame);
    bool changed = false;
    door.applyConfig(&panel, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(door.requiredInterfaces(), 1);
    EXPECT_EQ(door.subType(), DoorElement::kLiftingSliding);
    // Only the right button is checked, and the lifting-sliding type counts the left and right
    // leaves, so exactly one flag remains.
    EXPECT_EQ(door.attachedFlags(), DoorElement::kRightLeaf);
    EXPECT_EQ(door.elementDirection(), DoorElement::kInwards);
    EXPECT_EQ(door.openingAngle(), 110.0);
    EXPECT_NEAR(door.depth(), 0.25, 1e-9);
    EXPECT_EQ(door.width(), 0.8);

    // A panel without the controls changes nothing.
    QWidget empty;
    DoorElement other(nullptr, nullptr, &frame);
    changed = true;
    other.applyConfig(&empty, changed);
    // The flag was preset to true, so it is cleared even when no control is found. The direction
    // stays 0 too: a missing inwards box is not read as outwards.
    EXPECT_FALSE(changed);
    EXPECT_EQ(other.requiredInterfaces(), 2);
    EXPECT_EQ(other.elementDirection(), 0);
}

TEST(ModelingDoorWindow, HintsFollowTheWallsAndTheDefinedSides)
{
    ReferenceFrame frame;
    DoorElement door(nullptr, nullptr, &frame);
    EXPECT_EQ(door_test_hints(door), std::vector<QString>{"Select 2 wall(s) adjacent to the door"});
    // The hint counts the walls still to be picked, required minus added, so it goes from 2 to 1
    // here.
    ASSERT_TRUE(door.addInterface(door_test_wall(), Vec3d(0.5, 0.0, 1.0)));
    EXPECT_EQ(door_test_hints(door), std::vector<QString>{"Select 1 wall(s) adjacent to the door"});
    ASSERT_TRUE(door.addInterface(door_test_wall(0x10001, 0.2), Vec3d(0.5, 0.2, 1.0)));
    door.updateGeometry();
    // Front and back lie on the walls: two regions are defined.
    const std::vector<QString> drag = {"Drag a side and move it to a planar region", "Drag free in polygon direction",
                                       "Drag free in direction orthogonal to interface"};
    std::vector<QString> expected = drag;
    // The names are listed in region order. Front and back are absent because the two walls
    // already define them.
    expected.push_back("(!) Undefined sides: Left, Bottom, Right, Top");
    EXPECT_EQ(door_test_hints(door), expected);
    // Attached and free both count as defined, so the bottom and top drop out of the warning
    // although their kinds differ.
    door.mesh().m_regionStates[ModelingElementBase::kBottom].kind = ElementRegionState::kAttached;
    door.mesh().m_regionStates[ModelingElementBase::kTop].kind = ElementRegionState::kFree;
    expected.back() = "(!) Undefined sides: Left, Right";
    EXPECT_EQ(door_test_hints(door), expected);
    // With no undefined region left, the warning line disappears entirely instead of ending in an
    // empty list.
    for (int r = 0; r < 4; ++r) door.mesh().m_regionStates[r].kind = ElementRegionState::kAttached;
    EXPECT_EQ(door_test_hints(door), drag);
    {
        ToolPanelRecorder panel;
        door.updateHelpText(&panel);
        ASSERT_EQ(panel.bar.hints.size(), 3u);
        EXPECT_EQ(panel.bar.hints[0].modifier, 0);
        EXPECT_EQ(panel.bar.hints[1].modifier, 2);
        EXPECT_EQ(panel.bar.hints[2].modifier, 1);
    }

    WindowElement window(nullptr, nullptr, &frame);
    EXPECT_EQ(door_test_hints(window), std::vector<QString>{"Select a wall adjacent to the window"});
    ASSERT_TRUE(window.addInterface(door_test_wall(), Vec3d(0.0, 0.0, 1.0)));
    // A one-wall window with only its front defined gets a single hint to drag that front. As soon
    // as one side is attached, the general drag hints take over, and the back is listed as
    // undefined because no second wall holds it.
    window.updateGeometry();
    EXPECT_EQ(door_test_hints(window),
              std::vector<QString>{"Drag the front-facing side close to a window-frame and drop it"});
    window.mesh().m_regionStates[ModelingElementBase::kLeft].kind = ElementRegionState::kAttached;
    expected = drag;
    expected.push_back("(!) Undefined sides: Bottom, Right, Top, Back");
    EXPECT_EQ(door_test_hints(window), expected);
}

TEST(ModelingDoorWindow, HoverRefusesTheFixedBackOfAOneWallElement)
{
    ReferenceFrame frame;
    WindowElement window(nullptr, nullptr, &frame);
    ElementPick pick;
    pick.rayValid = true;
    // No wall yet: nothing is hovered.
    pick.rayOrigin = Vec3f(0.0f, -5.0f, 1.0f);
    pick.rayDirection = Vec3f(0.0f, 1.0f, 0.0f);
    window.updateHover(pick, 0);
    EXPECT_EQ(window.activeRegion(), -1);

    ASSERT_TRUE(window.addInterface(door_test_wall(), Vec3d(0.0, 0.0, 1.0)));
    window.updateGeometry();
    // The wall faces -y; from inside the room (y > 0, looking along -y) the middle is the
    // back, from outside the front.
    struct Case
    {
        float fromY, dirY;
        bool fixDepth;
        int expected;
    };
    // Region 4 is the front and 5 the back. A fixed depth ties the back of a one-wall window to
    // its front, so the back cannot be hovered, while the front still can.
    for (const Case& c : {Case{-5.0f, 1.0f, false, 4}, Case{5.0f, -1.0f, false, 5}, Case{5.0f, -1.0f, true, -1},
                          Case{-5.0f, 1.0f, true, 4}}) {
        // Fresh values in each round also untick the fixed depth again, so a row does not depend
        // on the one before it.
        ElementConfigValues v;
        v.windowFixDepth = c.fixDepth;
        bool changed;
        window.applyConfigValues(v, changed);
        pick.rayOrigin = Vec3f(0.0f, c.fromY, 1.0f);
        pick.rayDirection = Vec3f(0.0f, c.dirY, 0.0f);
        window.updateHover(pick, 0);
        EXPECT_EQ(window.activeRegion(), c.expected) << c.fromY << " " << c.fixDepth;
    }
    // Near the left edge band the left side is hovered; an invalid ray hovers nothing.
    pick.rayOrigin = Vec3f(-0.22f, -5.0f, 1.0f);
    pick.rayDirection = Vec3f(0.0f, 1.0f, 0.0f);
    window.updateHover(pick, 0);
    EXPECT_EQ(window.activeRegion(), ModelingElementBase::kLeft);
    // The left side is still active from the previous call, so -1 shows that an invalid ray clears
    // the hover and does not just leave it alone.
    pick.rayValid = false;
    window.updateHover(pick, 0);
    EXPECT_EQ(window.activeRegion(), -1);
}

TEST(ModelingDoorWindow, HingedLeavesSwingByTheDirection)
{
    ReferenceFrame frame;
    struct Case
    {
        std::uint64_t flag;
        bool inwards;
        double expectedZ;  // element z of the leaf's free edge after the swing
    };
    // Half the default width and the depth. With s = 0.8 * 0.7071 = 0.566, a front leaf's free
    // edge ends at z = 0.566 or -0.566, and a back leaf's at -0.716 or 0.416.
    const double w = 0.4, d = 0.15;
    // The free edge sits 2w from the hinge; a 45-degree turn takes it 2w sin 45 off its face.
    const double s = 2 * w * std::sqrt(0.5);
    // Opening outwards turns the front leaves to +z and the back leaves to -z.
    const Case cases[] = {
        {DoorElement::kFrontRight, false, s},    {DoorElement::kFrontRight, true, -s},
        {DoorElement::kFrontLeft, false, s},     {DoorElement::kFrontLeft, true, -s},
        {DoorElement::kBackLeft, false, -d - s}, {DoorElement::kBackRight, false, -d - s},
        {DoorElement::kBackLeft, true, -d + s},  {DoorElement::kBackRight, true, -d + s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flag << " " << c.inwards);
        DoorElement door(nullptr, nullptr, &frame);
        ASSERT_TRUE(door.addInterface(door_test_wall(), Vec3d(0.5, 0.0, 1.0)));
        ElementConfigValues v;
        v.doorWalls = 1;
        v.inwards = c.inwards;
        // Exactly one leaf is pressed per row, which is why a single four-cornered polygon is
        // expected below.
        v.frontLeft = c.flag == DoorElement::kFrontLeft;
        v.frontRight = c.flag == DoorElement::kFrontRight;
        v.backLeft = c.flag == DoorElement::kBackLeft;
        v.backRight = c.flag == DoorElement::kBackRight;
        bool changed;
        door.applyConfigValues(v, changed);
        door.updateGeometry();
        std::vector<Polygon3D> polygons;
        door.getSymbolPolygons(polygons);
        ASSERT_EQ(polygons.size(), 1u);
        ASSERT_EQ(polygons[0].size(), 4u);
        EXPECT_TRUE(polygons[0].closed);
        // The leaf corner farthest off its face is on the free edge.
        const double faceZ = (c.flag == DoorElement::kFrontLeft || c.flag == DoorElement::kFrontRight) ? 0.0 : -d;
        // The hinge corners stay on the face, so the search starts there and keeps the signed z of
        // the farthest corner. Keeping the sign lets the check tell an outward swing from an
        // inward one.
        double farZ = faceZ;
        for (const Vec3f& p : polygons[0].points) {
            const double z = door_test_local(door, p)[2];
            if (std::abs(z - faceZ) > std::abs(farZ - faceZ)) farZ = z;
        }
        // The polygon points are floats and pass through a transform, so the tolerance is wider
        // than for the box corners.
        EXPECT_NEAR(farZ, c.expectedZ, 1e-5);
    }
}

TEST(ModelingDoorWindow, SlidingLeavesAndGarageSymbols)
{
    ReferenceFrame frame;
    DoorElement door(nullptr, nullptr, &frame);
    ASSERT_TRUE(door.addInterface(door_test_wall(), Vec3d(0.5, 0.0, 1.0)));
    ElementConfigValues v;
    v.doorWalls = 1;
    v.doorType = 1;
    v.left = v.right = true;
    bool changed;
    door.applyConfigValues(v, changed);
    std::vector<Polygon3D> polygons;
    door.getSymbolPolygons(polygons);
    ASSERT_EQ(polygons.size(), 2u);
    // Mid-depth leaves: the left spans 0.4 of the width from the left, the right 0.4 from the
    // right; both run the full height.
    const double w = 0.4, h = 1.05, zm = -0.075;
    // Each leaf is 0.4 * 0.8 = 0.32 wide: the left from x = -0.4 to -0.08, the right from 0.08 to
    // 0.4, which leaves 0.16 open between them.
    const std::vector<Vec3d> left = {{-w, -h, zm}, {-w, h, zm}, {-w + 0.8 * 0.4, h, zm}, {-w + 0.8 * 0.4, -h, zm}};
    const std::vector<Vec3d> right = {{w - 0.8 * 0.4, -h, zm}, {w - 0.8 * 0.4, h, zm}, {w, h, zm}, {w, -h, zm}};
    // Corners are compared index by index, so the test also fixes their order, from the bottom
    // left up and around, and that the left leaf comes first.
    for (int k = 0; k < 4; ++k) {
        EXPECT_LT((door_test_local(door, polygons[0].points[k]) - left[k]).norm(), 1e-5) << k;
        EXPECT_LT((door_test_local(door, polygons[1].points[k]) - right[k]).norm(), 1e-5) << k;
    }
    // A garage door has neither leaves nor symbols.
    v.doorType = 3;
    // The left and right buttons are still pressed in v; the garage type drops them and clears the
    // flags of the sliding door.
    door.applyConfigValues(v, changed);
    EXPECT_EQ(door.attachedFlags(), 0u);
    polygons.clear();
    door.getSymbolPolygons(polygons);
    EXPECT_TRUE(polygons.empty());
}

TEST(ModelingDoorWindow, DormerWindowHasAVerticalBack)
{
    ReferenceFrame frame;
    WindowElement window(nullptr, nullptr, &frame);
    // A roof face seen from below: its normal lies 40 degrees from the down axis.
    ASSERT_TRUE(window.addInterface(door_test_wall(0x10000, 0.0, 140.0), Vec3d(0.0, 0.0, 1.5)));
    ElementConfigValues v;
    v.windowType = 1;
    bool changed;
    window.applyConfigValues(v, changed);
    // The back is tilted upright only when the box is rebuilt, so the planes are read after this
    // update.
    window.updateGeometry();
    Vec3d point, normal, frontPoint, frontNormal;
    ASSERT_TRUE(window.get_region_plane(ModelingElementBase::kBack, point, normal));
    ASSERT_TRUE(window.get_region_plane(ModelingElementBase::kFront, frontPoint, frontNormal));
    // Vertical, facing against the horizontal part of the front normal.
    EXPECT_NEAR(normal[2], 0.0, 1e-6);
    Vec3d horizontal(frontNormal[0], frontNormal[1], 0.0);
    EXPECT_GT(std::abs(normal | horizontal.normalized()), 0.9999);
    // It stands depth behind the front's bottom edge (measured horizontally).
    const Vec3d v0 = window.elementToWorld().transform_point(window.mesh().point(OpenMesh::VertexHandle(0)));
    // The front normal is 0.643 long horizontally, so going 0.15 back along it moves a point 0.15
    // * 0.643 = 0.096 sideways. The vertical back stands at that distance from the front's bottom
    // edge.
    EXPECT_NEAR(std::abs((v0 - point) | normal), 0.15 * horizontal.norm(), 1e-5);

    // A plain window's back stays parallel to the front.
    v.windowType = 0;
    window.applyConfigValues(v, changed);
    window.updateGeometry();
    ASSERT_TRUE(window.get_region_plane(ModelingElementBase::kBack, point, normal));
    // No absolute value here: the back must be parallel to the front and also face the opposite
    // way. Reusing the window shows that the upright back is undone by a change of type and an
    // update.
    EXPECT_GT(normal | -frontNormal, 0.999999);
}
