// The construction-plane picker on the synthetic room corner (floor z = 0, walls x = 0 and
// y = 0): the point fit of N_POINTS, the normal rules of REGIONS_AND_BASE, offset, flipped
// axis, constraint removal, keys before a plane and the reset.
#include "Interaction/ConstructionPlanePicker.h"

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

// Exercises both ways the construction-plane picker defines a plane: a fit through selected cloud
// points, and a base point followed by constraints that give the normal. Input comes as clicks and
// keys through the driver, as button clicks on the panel recorder, or as direct calls that feed
// exact normals. The selection is kept in the cloud as status 4, so tests can set it by hand and
// count it after the tool is gone. Results are read from the tool's getters and, after an accept,
// from the values its signal delivered.
constexpr int kPlaneW = 320, kPlaneH = 240;

// Gives a unit vector in the xz plane tilted by deg from +z towards +x: 0 gives (0, 0, 1) and 30
// gives about (0.5, 0, 0.866). The angle between two such vectors is the difference of their
// arguments.
Vec3d plane_test_deg(double deg)
{
    const double r = deg * 3.141592653589793 / 180.0;
    return Vec3d(std::sin(r), 0.0, std::cos(r));
}

class ConstructionPlanePickerTest : public ::testing::Test
{
protected:
    void SetUp() override { previousDiag = set_diag(sink); }
    void TearDown() override
    {
        set_diag(previousDiag);
        interactionSettings().remove("RegionPicker.radius");
    }
    PointData& cloud() { return room.scene.cloud(); }
    // May be called repeatedly in one test. The new tool is built before the assignment destroys
    // the old one, whose destructor clears its selection, so select points only after this call.
    // The counter and the last position and normal are kept from one tool to the next.
    void make()
    {
        tool = std::make_unique<ConstructionPlanePicker>(&room.view, &cloud(), &room.graph, &room.fixture.picking(),
                                                         &panel);
        // Copies the signal's arguments into the fixture so that a test can compare them after the
        // key or click that caused the accept.
        QObject::connect(tool.get(), &ConstructionPlanePicker::signalPlaneDefined, [this](Vec3d p, Vec3d n) {
            ++defined;
            position = p;
            normal = n;
        });
        driver.setTool(tool.get());
    }
    void pressOn(int index, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const Vec2f p = room.at(index);
        driver.move(p[0], p[1], mods);
        driver.click(p[0], p[1], mods);
    }
    std::size_t selectedCount()
    {
        std::size_t n = 0;
        // Scans the whole cloud rather than asking the tool, so it also works once the tool is
        // destroyed.
        for (std::size_t i = 0; i < cloud().size(); ++i) n += cloud().test_status(i, 4) ? 1 : 0;
        return n;
    }
    // REGIONS_AND_BASE with the room corner as base point.
    void baseAtCorner()
    {
        tool->slotSetMode(ConstructionPlanePicker::REGIONS_AND_BASE);
        // One press at the corner is enough to fix the base point, whereas a press far out on the
        // floor adds a single constraint and leaves the base point open, as RemoveLastConstraint
        // shows.
        pressOn(PickerScene::kFloorCorner);
        ASSERT_TRUE(tool->basePointSet());
        ASSERT_TRUE(tool->constraints().empty()) << "the normal phase starts without constraints";
    }

    PickerScene room{kPlaneW, kPlaneH};
    ToolPanelRecorder panel;
    std::shared_ptr<RecordingDiag> sink = std::make_shared<RecordingDiag>();
    std::shared_ptr<Diag> previousDiag;
    ToolDriver driver{nullptr, kPlaneW, kPlaneH};
    // Declared after the room, the panel and the driver, so it is destroyed before them; its
    // destructor still writes to the cloud's status.
    std::unique_ptr<ConstructionPlanePicker> tool;
    int defined = 0;
    Vec3d position{0, 0, 0}, normal{0, 0, 0};
};

}  // namespace

TEST_F(ConstructionPlanePickerTest, HudAndMethodChoice)
{
    make();
    EXPECT_EQ(panel.hud.order(),
              (std::vector<std::string>{"button_reset", "button_accept", "button_construction_by_points",
                                        "button_construction_by_region_and_base", "button_remove_plane_constraint",
                                        "button_remove_line_constraint", "button_negate_axis"}));
    EXPECT_EQ(panel.hintTexts(), std::vector<QString>{"Select a method to define a plane"});
    EXPECT_TRUE(panel.visible("button_construction_by_points"));
    EXPECT_FALSE(panel.visible("button_reset"));
    EXPECT_FALSE(driver.key(Qt::Key_1)) << "no keys before a plane";
    // The button is made visible by hand so that the click tests the tool's own refusal and not
    // just the hidden button.
    panel.hud.setVisible("button_accept", true);
    EXPECT_TRUE(panel.click("button_accept"));
    EXPECT_EQ(defined, 0) << "no accept before a plane";

    ASSERT_TRUE(panel.click("button_construction_by_points"));
    EXPECT_EQ(tool->mode(), ConstructionPlanePicker::N_POINTS);
    EXPECT_EQ(panel.hintTexts(), (std::vector<QString>{"Select n points to define a plane",
                                                       "Restrict radius of point-selection",
                                                       "Use mousewheel to change selection radius"}));
    EXPECT_FALSE(panel.visible("button_construction_by_points"));
    EXPECT_TRUE(panel.visible("button_reset"));
}

TEST_F(ConstructionPlanePickerTest, PointFitTable)
{
    struct Row
    {
        const char* name;
        // Set by hand as status flags, so an index given three times marks one point: the row of
        // equal points really offers the fit a single point.
        std::vector<int> indices;  // cloud points to select (-1: all floor points by a press)
        bool valid;
    };
    const Row rows[] = {
        {"two points: no plane", {PickerScene::kFloorFar, PickerScene::kWallXFar}, false},
        {"three points", {PickerScene::kFloorFar, PickerScene::kWallXFar, PickerScene::kWallYFar}, true},
        {"three equal points: no plane", {PickerScene::kFloorFar, PickerScene::kFloorFar, PickerScene::kFloorFar}, false},
        {"floor region by a press", {-1}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A row without a plane leaves the loop body early, so its tool and selection go here,
        // when the next row's tool replaces it.
        make();
        tool->slotSetMode(ConstructionPlanePicker::N_POINTS);
        if (row.indices == std::vector<int>{-1}) {
            pressOn(PickerScene::kFloorFar);
            EXPECT_GT(selectedCount(), 10u);
        } else {
            for (int i : row.indices) cloud().set_status(std::size_t(i), 4, true);
            // Setting the status directly bypasses the tool's input handling, so the fit has to be
            // started by hand. The press in the other branch does this by itself.
            tool->update_plane();
        }
        EXPECT_EQ(tool->planeValid(), row.valid);
        // In this mode the base point comes from the fit, so it is set exactly when the plane is
        // valid.
        EXPECT_EQ(tool->basePointSet(), row.valid);
        if (!row.valid) continue;
        // Through the centroid, along the points' mean normal.
        Vec3d centroid(0, 0, 0), meanNormal(0, 0, 0);
        std::size_t n = 0;
        for (std::size_t i = 0; i < cloud().size(); ++i) {
            if (!cloud().test_status(i, 4)) continue;
            const Vec3f& p = (*cloud().points())[i];
            const Vec3f& q = (*cloud().normals())[i];
            centroid += Vec3d(p[0], p[1], p[2]);
            // The sum is not normalised because just the sign of its dot product with the fitted
            // normal is used, to check which way the plane faces.
            meanNormal += Vec3d(q[0], q[1], q[2]);
            ++n;
        }
        centroid /= double(n);
        // The reference centroid is summed in double from the same float points, which allows a
        // tight tolerance here. The distances of the points from the fitted plane get a wider one
        // below.
        EXPECT_NEAR((tool->basePoint() - centroid).norm(), 0.0, 1e-9);
        EXPECT_NEAR(tool->normal().norm(), 1.0, 1e-9);
        EXPECT_GT(OpenMesh::dot(tool->normal(), meanNormal), 0.0);
        for (std::size_t i = 0; i < cloud().size(); ++i) {
            if (!cloud().test_status(i, 4)) continue;
            const Vec3f& p = (*cloud().points())[i];
            EXPECT_NEAR(OpenMesh::dot(Vec3d(p[0], p[1], p[2]) - centroid, tool->normal()), 0.0, 1e-3);
        }
        tool.reset();
        // The cloud belongs to the room and outlives the tool, so marks left behind would show up
        // here.
        EXPECT_EQ(selectedCount(), 0u) << "the tool clears its selection when it goes";
    }
}

TEST_F(ConstructionPlanePickerTest, LineOfPointsGivesNoPlane)
{
    make();
    tool->slotSetMode(ConstructionPlanePicker::N_POINTS);
    // Points on one line: pick cloud points with equal y and z.
    std::vector<std::size_t> line;
    const auto& pts = *cloud().points();
    // Point 0 matches itself, so the list starts with it, and the search stops at four. The exact
    // float comparison takes just points that share y and z with it and so differ in x alone.
    for (std::size_t i = 0; i < pts.size() && line.size() < 4; ++i)
        if (pts[i][1] == pts[0][1] && pts[i][2] == pts[0][2]) line.push_back(i);
    // Two points fail for being too few, as the point-fit table shows; three or more are needed to
    // test the collinear case itself.
    ASSERT_GE(line.size(), 3u);
    for (std::size_t i : line) cloud().set_status(i, 4, true);
    tool->update_plane();
    // Infinitely many planes contain one line, so the fit has no unique normal and must report no
    // plane.
    EXPECT_FALSE(tool->planeValid());
}

TEST_F(ConstructionPlanePickerTest, RegionNormalTable)
{
    struct Row
    {
        const char* name;
        std::vector<Vec3d> normals;
        Vec3d expected;  // zero: no plane
    };
    // Normals 20 degrees apart are averaged, which gives a direction 10 degrees from z. At 30
    // degrees the cross product is taken instead: (0, 0, 1) with (0.5, 0, 0.866) gives (0, 0.5,
    // 0), normalised to (0, 1, 0). The picker's switch between the two rules therefore lies
    // between these angles.
    const Vec3d a = plane_test_deg(0), b20 = plane_test_deg(20), b30 = plane_test_deg(30);
    // Before averaging, a normal pointing against the first must be turned round: a + (-b20) would
    // otherwise nearly cancel. Facing walls are the extreme case, as (1, 0, 0) and (-1, 0, 0) have
    // both a zero sum and a zero cross product, so the first normal is expected.
    const Row rows[] = {
        {"one plane: its normalised normal", {Vec3d(0, 0, 2)}, Vec3d(0, 0, 1)},
        {"20 degrees: oriented mean", {a, b20}, (a + b20).normalized()},
        {"20 degrees, second reversed: oriented mean", {a, -b20}, (a + b20).normalized()},
        {"30 degrees: cross product", {a, b30}, OpenMesh::cross(a, b30).normalized()},
        {"facing walls: the first wall's normal", {Vec3d(1, 0, 0), Vec3d(-1, 0, 0)}, Vec3d(1, 0, 0)},
        {"three planes: oriented mean", {Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1)},
         Vec3d(1, 1, 1).normalized()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        make();
        baseAtCorner();
        // The constraints lie at (3, 3, 3), away from the base point, so the base point check
        // below would fail if the plane were placed by a constraint's position.
        for (const Vec3d& n : row.normals) tool->slotAddConstructionConstraint(Vec3d(3, 3, 3), n);
        ASSERT_TRUE(tool->planeValid());
        EXPECT_NEAR((tool->normal() - row.expected).norm(), 0.0, 1e-9);
        EXPECT_NEAR(tool->basePoint().norm(), 0.0, 1e-5) << "the plane passes through the base point";
        EXPECT_TRUE(panel.visible("button_accept"));
        const FakeStatusBar::Hint* value = panel.hintWithKey("Type plane offset");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->width, 36);
    }
}

TEST_F(ConstructionPlanePickerTest, OffsetFlippedAxisAndAccept)
{
    make();
    baseAtCorner();
    EXPECT_EQ(panel.hintTexts().front(), "Pick regions to define the plane normal");
    pressOn(PickerScene::kWallXFar);
    ASSERT_TRUE(tool->planeValid());
    EXPECT_GT(selectedCount(), 10u) << "the wall's points are selected";
    const Vec3d n = tool->normal();
    // Tests the axis alone; the sign is left open and the later checks are relative to n.
    EXPECT_NEAR(std::abs(n[0]), 1.0, 1e-6);

    EXPECT_TRUE(driver.key(Qt::Key_0));
    EXPECT_TRUE(driver.key(Qt::Key_Period));
    EXPECT_TRUE(driver.key(Qt::Key_5));
    EXPECT_DOUBLE_EQ(tool->offset(), 0.5);
    ASSERT_TRUE(panel.click("button_negate_axis"));
    ASSERT_TRUE(panel.click("button_negate_axis"));
    EXPECT_EQ(tool->axisSign(), 1.0) << "two flips restore the orientation";
    ASSERT_TRUE(panel.click("button_negate_axis"));
    ASSERT_TRUE(driver.key(Qt::Key_Return));
    ASSERT_EQ(defined, 1);
    EXPECT_NEAR((normal + n).norm(), 0.0, 1e-12);
    // The offset is applied along the flipped axis, so one flip also moves the plane to the other
    // side of the base point: with n = (1, 0, 0) and the base at the origin, 0.5 gives (-0.5, 0,
    // 0).
    EXPECT_NEAR((position - (tool->basePoint() - 0.5 * n)).norm(), 0.0, 1e-12);
    EXPECT_TRUE(tool->planeValid()) << "the main window resets the tool, not the tool itself";

    ASSERT_TRUE(panel.click("button_reset"));
    EXPECT_EQ(selectedCount(), 0u);
    EXPECT_EQ(tool->mode(), ConstructionPlanePicker::NONE);
    EXPECT_TRUE(panel.visible("button_construction_by_points"));
    EXPECT_TRUE(panel.visible("button_construction_by_region_and_base"));
    EXPECT_FALSE(driver.key(Qt::Key_1));
}

TEST_F(ConstructionPlanePickerTest, RemoveLastConstraint)
{
    make();
    tool->slotSetMode(ConstructionPlanePicker::REGIONS_AND_BASE);
    // Far from the corner a press yields the floor plane alone, so the base point stays open and
    // the constraints can be counted one by one.
    pressOn(PickerScene::kFloorFar);
    ASSERT_EQ(tool->constraints().size(), 1u);
    EXPECT_FALSE(tool->basePointSet());
    EXPECT_TRUE(panel.visible("button_remove_plane_constraint"));
    EXPECT_FALSE(panel.visible("button_remove_line_constraint"));
    pressOn(PickerScene::kWallXFar);
    ASSERT_EQ(tool->constraints().size(), 2u);
    // Two planes that are not parallel meet in a line, so from the second constraint on the line
    // button is the one on offer. Either button takes off the constraint added last.
    EXPECT_TRUE(panel.visible("button_remove_line_constraint"));
    ASSERT_TRUE(panel.click("button_remove_line_constraint"));
    EXPECT_EQ(tool->constraints().size(), 1u);
    ASSERT_TRUE(panel.click("button_remove_plane_constraint"));
    EXPECT_TRUE(tool->constraints().empty());

    // In the normal phase: three planes, the third removed alone.
    make();
    baseAtCorner();
    for (const Vec3d& n : {Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1)})
        tool->slotAddConstructionConstraint(Vec3d(0, 0, 0), n);
    ASSERT_EQ(tool->constraints().size(), 3u);
    tool->slotRemoveLastConstraint();
    ASSERT_EQ(tool->constraints().size(), 2u);
    // The second normal is still in place, so the constraint removed was the last one added, and
    // the base point phase was not touched.
    EXPECT_EQ(tool->constraints()[1]->normal(), Vec3d(0, 1, 0));
}
