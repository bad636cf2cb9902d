// The clip-plane picker on the synthetic room corner: the candidate as the set's last plane,
// reset and tool switch dropping it, accepted planes staying, the flip, the hints and the full
// set refusing a ninth plane.
#include "Interaction/ClipPlanePicker.h"

#include "Geometry/ClipPlaneList.h"
#include "Interaction/InteractionSettings.h"
#include "Interaction/testing/PickerScene.h"
#include "Interaction/testing/ToolDriver.h"
#include "ToolPanelRecorder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

// Drives the clip-plane picker with simulated mouse and key input on a small view and checks the
// shared ClipPlaneList after the steps. The open candidate lives in the same list as the accepted
// planes, so comparing the list's size with committedCount() tells whether one is shown. A test
// fills the set, builds the tool, clicks a base point, types an offset, and then accepts, resets
// or destroys the tool. Hints and buttons are read back from the panel recorder, and accepted
// planes are counted through the tool's signal.
constexpr int kClipW = 320, kClipH = 240;

// The tool is a local of the test body, so it goes before the fixture members whose addresses it
// was given. Keep it that way: its destruction still changes the set when a candidate is open.
class ClipPlanePickerTest : public ::testing::Test
{
protected:
    // The sink that was active is kept so that TearDown can put it back for whatever test runs
    // next.
    void SetUp() override { previousDiag = set_diag(sink); }
    void TearDown() override
    {
        set_diag(previousDiag);
        // Removes the stored radius so that a value left by one test cannot change how much a
        // click selects in the next.
        interactionSettings().remove("RegionPicker.radius");
    }
    // A set of n planes z = -1 - i (final before the tool starts).
    void fillSet(std::size_t n)
    {
        // With n = 3 the planes lie at z = -1, -2 and -3, all below the floor at z = 0, so a
        // candidate picked on the floor cannot be mistaken for one of them.
        for (std::size_t i = 0; i < n; ++i) set.add_plane(Plane(Vec3d(0, 0, -1.0 - double(i)), Vec3d(0, 0, 1)));
    }
    // Call fillSet() first: the planes in the set at this moment are the ones the tool reports as
    // committed, 3 after fillSet(3). The driver gets a raw pointer while the caller owns the tool,
    // so input may be sent only while the returned pointer lives.
    std::unique_ptr<ClipPlanePicker> make()
    {
        auto tool = std::make_unique<ClipPlanePicker>(&room.view, &room.scene.cloud(), &room.graph,
                                                      &room.fixture.picking(), &frame, &set, &panel);
        QObject::connect(tool.get(), &ClipPlanePicker::signalPlaneSelected, [this] { ++selected; });
        driver.setTool(tool.get());
        return tool;
    }
    // Fixes the base plane with a click on a cloud point.
    void pickBase(int index)
    {
        const Vec2f p = room.at(index);
        // The cursor goes to the point before the button does, as with a real mouse, so the tool
        // has already had a move event there when the click arrives.
        driver.move(p[0], p[1]);
        driver.click(p[0], p[1]);
    }
    void typeOffset(const char* text)
    {
        // Qt numbers the digit keys consecutively, so '3' becomes Qt::Key_0 + 3, which is
        // Qt::Key_3. The result of key() is dropped, so callers check the effect of the typed
        // offset instead.
        for (const char* c = text; *c; ++c) driver.key(*c == '.' ? Qt::Key_Period : Qt::Key_0 + (*c - '0'));
    }

    PickerScene room{kClipW, kClipH};
    ReferenceFrame frame;
    ClipPlaneList set;
    ToolPanelRecorder panel;
    std::shared_ptr<RecordingDiag> sink = std::make_shared<RecordingDiag>();
    std::shared_ptr<Diag> previousDiag;
    ToolDriver driver{nullptr, kClipW, kClipH};
    // Counts signalPlaneSelected over all tools a test builds; make() does not set it back.
    int selected = 0;
};

}  // namespace

TEST_F(ClipPlanePickerTest, HudOrderHintsAndCandidateAsLastPlane)
{
    fillSet(3);
    auto tool = make();
    EXPECT_EQ(panel.hud.order(), (std::vector<std::string>{"button_reset", "button_accept", "button_negate_axis"}));
    EXPECT_TRUE(panel.hudShown);
    EXPECT_EQ(tool->committedCount(), 3u);
    EXPECT_EQ(panel.hintTexts(), std::vector<QString>{"Select a base plane"});
    EXPECT_FALSE(panel.visible("button_reset"));
    EXPECT_FALSE(panel.visible("button_accept"));
    EXPECT_FALSE(driver.key(Qt::Key_1)) << "no keys before a plane";

    pickBase(PickerScene::kFloorFar);
    ASSERT_EQ(tool->state(), 2);
    ASSERT_EQ(set.planes().size(), 4u) << "the candidate is the fourth plane";
    // A zero distance from the origin puts the candidate on the floor whichever way its normal
    // points.
    EXPECT_NEAR(set.planes()[3].signed_distance(Vec3d(0, 0, 0)), 0.0, 1e-6);
    EXPECT_TRUE(panel.visible("button_reset"));
    EXPECT_TRUE(panel.visible("button_accept"));
    EXPECT_TRUE(panel.visible("button_negate_axis"));
    ASSERT_EQ(panel.bar.hints.size(), 3u);
    EXPECT_EQ(panel.bar.hints[0].text, "Offset the plane by dragging it or enter an offset value");
    EXPECT_EQ(panel.bar.hints[1].modifier, 2);
    const FakeStatusBar::Hint* value = panel.hintWithKey("Plane offset");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->width, 42);
    EXPECT_EQ(value->placement, 1);

    typeOffset("0.3");
    ASSERT_EQ(set.planes().size(), 4u) << "the typed offset moves the candidate, it adds none";
    // The offset runs along the plane's normal: from z = 0, 0.3 along an upward normal gives z =
    // 0.3. A floor normal pointing down would give -0.3 and fail here.
    EXPECT_NEAR(set.planes()[3].point()[2], 0.3, 1e-9);
    EXPECT_TRUE(panel.hintWithKey("Plane offset")->text.contains("0.3"));

    EXPECT_TRUE(panel.click("button_reset"));
    EXPECT_EQ(set.planes().size(), 3u) << "reset leaves exactly the final planes";
    EXPECT_EQ(tool->state(), 0);
    EXPECT_EQ(selected, 0);
}

TEST_F(ClipPlanePickerTest, AcceptFlipAndToolSwitch)
{
    struct Row
    {
        const char* name;
        int flips;
        bool byButton;
        // The expected factor on the base normal: -1 for an odd number of flips, 1 for an even
        // one.
        double normalSign;
    };
    const Row rows[] = {{"return, no flip", 0, false, 1.0},
                        {"accept button, one flip", 1, true, -1.0},
                        {"return, two flips give the first orientation", 2, false, 1.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The row before leaves three planes behind, so the set has to be emptied for the counts
        // below to hold.
        set.clear();
        fillSet(1);
        selected = 0;
        {
            auto tool = make();
            pickBase(PickerScene::kFloorFar);
            ASSERT_EQ(tool->state(), 2);
            // Read before the offset and the flips, as both change the candidate that these values
            // serve to check.
            const Vec3d n = tool->planeNormal(), o = tool->planeOrigin();
            typeOffset("0.2");
            for (int i = 0; i < row.flips; ++i) ASSERT_TRUE(panel.click("button_negate_axis"));
            if (row.byButton)
                ASSERT_TRUE(panel.click("button_accept"));
            else
                ASSERT_TRUE(driver.key(Qt::Key_Return));
            EXPECT_EQ(selected, 1);
            EXPECT_EQ(tool->committedCount(), 2u);
            EXPECT_EQ(tool->state(), 0) << "back to picking a base plane";
            ASSERT_EQ(set.planes().size(), 2u);
            const Plane& p = set.planes()[1];
            // A flip after typing reverses the normal but leaves the plane where it is: the row
            // with one flip also expects the point at o + 0.2 * n.
            EXPECT_NEAR((p.point() - (o + 0.2 * n)).norm(), 0.0, 1e-9);
            EXPECT_NEAR((p.normal() - row.normalSign * n).norm(), 0.0, 1e-9);

            // A second plane while the tool stays, then a candidate left open.
            pickBase(PickerScene::kWallXFar);
            ASSERT_TRUE(driver.key(Qt::Key_Enter));
            EXPECT_EQ(set.planes().size(), 3u);
            pickBase(PickerScene::kWallYFar);
            EXPECT_EQ(set.planes().size(), 4u);
        }
        // One filled plane and two accepted ones make 3; the fourth was the candidate, removed
        // when the tool was destroyed at the end of the inner block.
        EXPECT_EQ(set.planes().size(), 3u) << "switching tools drops the candidate and keeps n + 2 planes";
        EXPECT_EQ(selected, 2);
    }
}

TEST_F(ClipPlanePickerTest, FullSetRefusesTheNinthPlane)
{
    // Seven planes leave one place, so the eighth can still be shown as a candidate and accepted.
    fillSet(7);
    auto tool = make();
    pickBase(PickerScene::kFloorFar);
    ASSERT_EQ(set.planes().size(), 8u);
    ASSERT_TRUE(driver.key(Qt::Key_Return));
    EXPECT_EQ(tool->committedCount(), 8u);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(panel.hintTexts().back(), "The clip-plane set is full: no further plane can be added");

    // The ninth: no candidate is shown, Return and Accept change nothing.
    const std::vector<Plane> before = set.planes();
    pickBase(PickerScene::kWallXFar);
    ASSERT_EQ(tool->state(), 2);
    EXPECT_FALSE(tool->candidateShown());
    EXPECT_EQ(set.planes().size(), 8u);
    // The key counts as handled although nothing is accepted; the unchanged counts below show the
    // refusal.
    EXPECT_TRUE(driver.key(Qt::Key_Return));
    EXPECT_TRUE(panel.click("button_accept"));
    EXPECT_EQ(set.planes().size(), 8u);
    EXPECT_EQ(tool->committedCount(), 8u);
    EXPECT_EQ(tool->planeCount(), 0u);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(tool->state(), 2) << "the user can still reset or switch tools";
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(set.planes()[i].equation(), before[i].equation());
    EXPECT_EQ(panel.hintTexts().back(), "The clip-plane set is full: no further plane can be added");
    // With no candidate shown, the destructor must leave the last plane alone. Dropping it
    // regardless would lose a committed plane and leave 7.
    tool.reset();
    EXPECT_EQ(set.planes().size(), 8u);
}

TEST_F(ClipPlanePickerTest, NoSetMeansNoCandidate)
{
    // Built by hand because make() passes the fixture's set and panel, while here both pointers
    // are null. Picking must still reach state 2, and Return must be handled without a set to add
    // to.
    auto tool = std::make_unique<ClipPlanePicker>(&room.view, &room.scene.cloud(), &room.graph,
                                                  &room.fixture.picking(), &frame, nullptr, nullptr);
    driver.setTool(tool.get());
    pickBase(PickerScene::kFloorFar);
    EXPECT_EQ(tool->state(), 2);
    EXPECT_FALSE(tool->candidateShown());
    EXPECT_TRUE(driver.key(Qt::Key_Return));
    EXPECT_EQ(tool->committedCount(), 0u);
}
