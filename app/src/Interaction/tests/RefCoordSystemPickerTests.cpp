// The reference-frame picker on the synthetic room corner (floor z = 0, walls x = 0 and
// y = 0): the frame from the room corner, the axis rules, the sign, identity, a direction
// along z refused with a hint, and the HUD.
#include "Interaction/RefCoordSystemPicker.h"

#include "Interaction/InteractionSettings.h"
#include "Interaction/testing/PickerScene.h"
#include "Interaction/testing/ToolDriver.h"
#include "ToolPanelRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

// The scene and the driver are both built with this one size, because pressOn takes a position
// from the scene and hands it to the driver.
constexpr int kFrameW = 320, kFrameH = 240;

// The normal goes in exactly as given. The table passes (0, 0, 3) and expects (0, 0, 1), so unit
// length has to come from the code under test.
RegionPicker::ConstraintPtr ref_frame_plane(const Vec3d& p, const Vec3d& n)
{
    return std::make_shared<RegionPicker::ConstructionConstraint>(p, n);
}

// A unit vector in the xz plane, tilted from z towards x: 0 gives (0, 0, 1), 30 gives about (0.5,
// 0, 0.866). The angle between two of them is therefore the difference of their arguments.
Vec3d ref_frame_deg(double deg)
{
    const double r = deg * 3.141592653589793 / 180.0;
    return Vec3d(std::sin(r), 0.0, std::cos(r));
}

// Drives the tool as a user would: the driver moves and clicks in the view, the recorder clicks
// buttons and holds the hints, and the signal handler stores the emitted frame. Tests that need a
// tool call make() first; the axis table runs on a static function and does without one.
class RefCoordSystemPickerTest : public ::testing::Test
{
protected:
    // set_diag hands back the sink it replaces, which TearDown puts back so that later tests do
    // not write into this one.
    void SetUp() override { previousDiag = set_diag(sink); }
    void TearDown() override
    {
        set_diag(previousDiag);
        // The settings outlive the fixture, so a radius left here would carry over into the next
        // test.
        interactionSettings().remove("RegionPicker.radius");
    }
    void make()
    {
        tool = std::make_unique<RefCoordSystemPicker>(&room.view, &room.scene.cloud(), &room.graph,
                                                      &room.fixture.picking(), &panel);
        // Each emission overwrites the last frame and raises the counter. Check the counter first:
        // without an emission, last is not a result.
        QObject::connect(tool.get(), &RefCoordSystemPicker::signalCoordinateSystemDefined,
                         [this](RefCoordSystemPicker::CoordSystem s) {
                             ++records;
                             last = s;
                         });
        driver.setTool(tool.get());
    }
    void pressOn(int index, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const Vec2f p = room.at(index);
        // The move comes before the click so that the tool has already tracked the position, and
        // it carries the same modifiers because free mode follows those of the move.
        driver.move(p[0], p[1], mods);
        driver.click(p[0], p[1], mods);
    }

    PickerScene room{kFrameW, kFrameH};
    ToolPanelRecorder panel;
    std::shared_ptr<RecordingDiag> sink = std::make_shared<RecordingDiag>();
    std::shared_ptr<Diag> previousDiag;
    ToolDriver driver{nullptr, kFrameW, kFrameH};
    // Declared after the room, the panel and the driver, so it is destroyed before them; it was
    // given pointers into the room and to the panel.
    std::unique_ptr<RefCoordSystemPicker> tool;
    int records = 0;
    RefCoordSystemPicker::CoordSystem last;
};

}  // namespace

TEST_F(RefCoordSystemPickerTest, ComputeAxesTable)
{
    struct Row
    {
        const char* name;
        std::vector<Vec3d> normals;
        double sign;
        bool found;
        Vec3d expected;
    };
    // The pairs lie on either side of the limit between the two rules. At 30 degrees the result is
    // the common line of the planes, here (0, 1, 0); at 20 degrees it is the mean normal, tilted
    // 10 degrees from z. A flipped second normal must be turned round before averaging.
    const Vec3d a = ref_frame_deg(0), b20 = ref_frame_deg(20), b30 = ref_frame_deg(30);
    const Row rows[] = {
        {"no planes", {}, 1.0, false, {}},
        {"one plane", {Vec3d(0, 0, 3)}, 1.0, true, Vec3d(0, 0, 1)},
        {"one plane, negated", {Vec3d(0, 0, 1)}, -1.0, true, Vec3d(0, 0, -1)},
        {"30 degrees: common line", {a, b30}, 1.0, true, OpenMesh::cross(a, b30).normalized()},
        {"20 degrees: averaged", {a, b20}, 1.0, true, (a + b20).normalized()},
        {"20 degrees, second flipped: averaged", {a, -b20}, 1.0, true, (a + b20).normalized()},
        {"opposite parallel planes: the first normal", {Vec3d(1, 0, 0), Vec3d(-1, 0, 0)}, 1.0, true, Vec3d(1, 0, 0)},
        {"three planes", {Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1)}, 1.0, true, Vec3d(1, 1, 1).normalized()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RegionPicker::ConstraintList planes;
        // Plane i sits at x = i, so the mean is (n - 1) / 2: 0 for one plane, 0.5 for two, 1 for
        // three.
        for (std::size_t i = 0; i < row.normals.size(); ++i)
            planes.push_back(ref_frame_plane(Vec3d(double(i), 0, 0), row.normals[i]));
        // Start values that no row expects, so an output that was written to shows up.
        Vec3d point(7, 7, 7), d(7, 7, 7);
        ASSERT_EQ(RefCoordSystemPicker::computeAxes(planes, row.sign, point, d), row.found);
        if (!row.found) {
            EXPECT_EQ(d, Vec3d(7, 7, 7)) << "outputs untouched";
            continue;
        }
        EXPECT_NEAR((d - row.expected).norm(), 0.0, 1e-12);
        EXPECT_NEAR(point[0], double(planes.size() - 1) / 2.0, 1e-12) << "the mean of the positions";
    }
}

TEST_F(RefCoordSystemPickerTest, FrameFromTheRoomCorner)
{
    make();
    EXPECT_EQ(panel.hud.order(),
              (std::vector<std::string>{"button_reset", "button_set_identiy", "button_set_as_x_axis",
                                        "button_set_as_y_axis", "button_set_as_z_axis", "button_negate_axis",
                                        "button_remove_plane_constraint", "button_remove_line_constraint"}));
    EXPECT_EQ(panel.hintTexts(), (std::vector<QString>{"Use mousewheel to change selection radius",
                                                       "Define origin of coordinate system",
                                                       "Enable direct point picking"}));
    EXPECT_FALSE(panel.enabled("button_reset"));
    EXPECT_TRUE(panel.enabled("button_set_identiy"));

    // The origin: the corner of the three regions in one press.
    pressOn(PickerScene::kFloorCorner);
    ASSERT_TRUE(tool->originSet());
    EXPECT_NEAR(tool->origin().norm(), 0.0, 1e-5);
    EXPECT_EQ(panel.hintTexts()[1], "Select planes to define z-axis. Currently 0 plane(s) selected");
    EXPECT_FALSE(panel.enabled("button_set_as_z_axis"));

    // Modifiers are ignored in the plane phase.
    driver.move(0.5f, 0.5f, Qt::ControlModifier);
    EXPECT_FALSE(tool->freeMode());

    // z from the floor, negated once: the sign flips z, then returns to 1.
    pressOn(PickerScene::kFloorFar);
    EXPECT_EQ(panel.hintTexts()[1], "Select planes to define z-axis. Currently 1 plane(s) selected");
    // The two clicks cancel out, 1 to -1 and back to 1, so z is expected along +z.
    ASSERT_TRUE(panel.click("button_negate_axis"));
    ASSERT_TRUE(panel.click("button_negate_axis"));
    ASSERT_TRUE(panel.click("button_set_as_z_axis"));
    ASSERT_TRUE(tool->zDefined());
    EXPECT_NEAR((tool->zAxis() - Vec3d(0, 0, 1)).norm(), 0.0, 1e-6);
    EXPECT_EQ(tool->sign(), 1.0);
    EXPECT_EQ(records, 0) << "z alone emits nothing";
    EXPECT_EQ(panel.hintTexts()[1], "Select planes to define x or y-axis. Currently 0 planes selected");

    // A press over nothing leaves the selection.
    driver.click(0.99f, 0.01f);
    // Setting z had already emptied the list, as the hint with 0 planes shows; the press must not
    // add to it.
    EXPECT_TRUE(tool->constraints().empty());

    // x from the wall x = 0: along the wall.
    pressOn(PickerScene::kWallXFar);
    ASSERT_EQ(tool->constraints().size(), 1u);
    ASSERT_TRUE(panel.click("button_set_as_x_axis"));
    ASSERT_EQ(records, 1);
    // The normal is read back from the picked constraint, as its direction is not assumed. For n =
    // (1, 0, 0), x = z x n = (0, 1, 0) and y = z x x = (-1, 0, 0).
    const Vec3d n = tool->constraints()[0]->normal();
    EXPECT_NEAR((last.xAxis - OpenMesh::cross(Vec3d(0, 0, 1), n).normalized()).norm(), 0.0, 1e-9);
    EXPECT_NEAR(OpenMesh::dot(last.xAxis, last.yAxis), 0.0, 1e-9);
    EXPECT_NEAR((OpenMesh::cross(last.xAxis, last.yAxis) - last.zAxis).norm(), 0.0, 1e-9) << "right-handed";
    EXPECT_NEAR(last.origin.norm(), 0.0, 1e-5);

    // y from the same wall: x = y x z.
    ASSERT_TRUE(panel.click("button_set_as_y_axis"));
    // Setting x kept the wall selected, so no second press is needed. With n = (1, 0, 0), y is now
    // (0, 1, 0) and x is (1, 0, 0).
    ASSERT_EQ(records, 2);
    EXPECT_NEAR((last.yAxis - OpenMesh::cross(Vec3d(0, 0, 1), n).normalized()).norm(), 0.0, 1e-9);
    EXPECT_NEAR((last.xAxis - OpenMesh::cross(last.yAxis, last.zAxis)).norm(), 0.0, 1e-9);
}

TEST_F(RefCoordSystemPickerTest, DirectionAlongZIsRefusedWithAHint)
{
    make();
    pressOn(PickerScene::kFloorCorner);
    ASSERT_TRUE(tool->originSet());
    pressOn(PickerScene::kFloorFar);
    ASSERT_TRUE(panel.click("button_set_as_z_axis"));
    // The floor again for x: its normal runs along z.
    pressOn(PickerScene::kFloorFar);
    ASSERT_TRUE(panel.click("button_set_as_x_axis"));
    ASSERT_TRUE(panel.click("button_set_as_y_axis"));
    // With the normal parallel to z, the cross product z x n vanishes and has no direction to
    // normalise, so neither button may emit.
    EXPECT_EQ(records, 0) << "no record with undefined axes";
    EXPECT_TRUE(tool->axisAlongZ());
    EXPECT_EQ(panel.hintTexts().back(),
              "The selected planes give a direction along the z-axis: select other planes");
}

TEST_F(RefCoordSystemPickerTest, IdentityResetAndRemoval)
{
    make();
    // Identity in any phase, the state untouched.
    ASSERT_TRUE(panel.click("button_set_identiy"));
    ASSERT_EQ(records, 1);
    EXPECT_EQ(last.origin, Vec3d(0, 0, 0));
    EXPECT_EQ(last.xAxis, Vec3d(1, 0, 0));
    EXPECT_EQ(last.yAxis, Vec3d(0, 1, 0));
    EXPECT_EQ(last.zAxis, Vec3d(0, 0, 1));

    // Origin phase: Control switches free mode, removal of one and two constraints.
    driver.move(0.5f, 0.5f, Qt::ControlModifier);
    EXPECT_TRUE(tool->freeMode());
    // A move without the modifier is enough to leave free mode.
    driver.move(0.5f, 0.5f);
    EXPECT_FALSE(tool->freeMode());
    pressOn(PickerScene::kFloorFar);
    ASSERT_EQ(tool->constraints().size(), 1u);
    EXPECT_TRUE(panel.enabled("button_remove_plane_constraint"));
    pressOn(PickerScene::kWallXFar);
    ASSERT_EQ(tool->constraints().size(), 2u);
    EXPECT_TRUE(panel.enabled("button_remove_line_constraint"));
    ASSERT_TRUE(panel.click("button_remove_line_constraint"));
    EXPECT_EQ(tool->constraints().size(), 1u);

    // Plane phase, then reset back to the origin phase.
    tool->reset();
    // The reset before this press drops the plane still selected, so the corner is picked from an
    // empty list.
    pressOn(PickerScene::kFloorCorner);
    ASSERT_TRUE(tool->originSet());
    ASSERT_TRUE(panel.click("button_set_identiy"));
    EXPECT_TRUE(tool->originSet()) << "identity leaves the tool as it was";
    ASSERT_TRUE(panel.click("button_reset"));
    EXPECT_FALSE(tool->originSet());
    EXPECT_FALSE(tool->zDefined());
    // Three planes fix a point, so the origin phase accepts up to three, and reset must bring that
    // limit back.
    EXPECT_EQ(tool->maxConstraints(), 3u);
}
