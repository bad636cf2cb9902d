// The scene point tool: accepting tags every pending point with the checked labels, emits
// even an empty list and keeps the list; keys and HUD.
#include "Interaction/ModelingScenePointDefine.h"

#include "Interaction/InteractionSettings.h"
#include "Interaction/testing/ToolFakes.h"
#include "ToolPanelRecorder.h"

#include <gtest/gtest.h>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

// Runs the tool without a view, cloud or pick images: the first four arguments are null. The tests
// therefore stay with signals, slots, keys and panel clicks, which need no scene.
class ScenePointToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousDiag = set_diag(sink);
        // Built after the sink is installed, so messages from the constructor are recorded too.
        // The panel is declared before the tool and so outlives it.
        tool = std::make_unique<ModelingScenePointDefine>(nullptr, nullptr, nullptr, nullptr, &panel);
        QObject::connect(tool.get(), &ModelingScenePointDefine::signalScenePointsAccepted,
                         [this](const std::vector<ConstraintVertex>& p) { accepted.push_back(p); });
    }
    void TearDown() override
    {
        set_diag(previousDiag);
        // The radius is a shared setting and would otherwise carry over into later tests.
        interactionSettings().remove("RegionPicker.radius");
    }
    ToolPanelRecorder panel;
    std::shared_ptr<RecordingDiag> sink = std::make_shared<RecordingDiag>();
    std::shared_ptr<Diag> previousDiag;
    std::unique_ptr<ModelingScenePointDefine> tool;
    std::vector<std::vector<ConstraintVertex>> accepted;
};

}  // namespace

TEST_F(ScenePointToolTest, AcceptTagsEveryPendingPointAndKeepsTheList)
{
    EXPECT_EQ(panel.hintTexts(), (std::vector<QString>{"Use mousewheel to change selection radius",
                                                       "Add scene points with specified label(s)",
                                                       "Enable direct point picking"}));
    EXPECT_FALSE(panel.visible("button_scene_point_accept"));

    // Return with no point emits an empty list.
    EXPECT_FALSE(tool->keyPress(Qt::Key_Return));
    // Return is passed on as not consumed, yet it has emitted, so a receiver must cope with an
    // empty list.
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_TRUE(accepted[0].empty());

    ConstraintVertex a(Vec3d(1, 2, 3));
    // A label set before accepting shows below whether tagging replaces labels or adds to them.
    a.label_hashes = {"old"};
    emit tool->signalCornerSet(a);
    emit tool->signalCornerSet(ConstraintVertex(Vec3d(4, 5, 6)));
    EXPECT_EQ(tool->points().size(), 2u);
    EXPECT_TRUE(panel.visible("button_scene_point_accept"));
    EXPECT_TRUE(panel.visible("button_reset"));

    // No checked label: the points keep their labels.
    EXPECT_TRUE(panel.click("button_scene_point_accept"));
    // Assertion, because the next lines index into this emission. Accepting did not empty the
    // list, so the same two points are emitted again further down.
    ASSERT_EQ(accepted.size(), 2u);
    EXPECT_EQ(accepted[1][0].label_hashes, (std::set<std::string>{"old"}));
    EXPECT_TRUE(accepted[1][1].label_hashes.empty());

    // The labels come from a callback, so the tool can ask for the current choice when accepting.
    tool->setCheckedLabels([] { return std::vector<std::string>{"k1", "k2"}; });
    testing::internal::CaptureStdout();
    EXPECT_TRUE(panel.click("button_scene_point_accept"));
    const std::string printed = testing::internal::GetCapturedStdout();
    // The printed order shows the nesting: the outer loop runs over the labels and the inner one
    // over the points, so k1 is printed for both points before k2.
    EXPECT_EQ(printed, "Insert tag: k1\nInsert tag: k1\nInsert tag: k2\nInsert tag: k2\n");
    ASSERT_EQ(accepted.size(), 3u);
    // The labels are a set, so the new ones join the old one and the result does not depend on
    // insertion order.
    EXPECT_EQ(accepted[2][0].label_hashes, (std::set<std::string>{"k1", "k2", "old"}));
    EXPECT_EQ(accepted[2][1].label_hashes, (std::set<std::string>{"k1", "k2"}));
    EXPECT_EQ(tool->points().size(), 2u);  // the receiver resets the tool

    EXPECT_TRUE(panel.click("button_reset"));
    EXPECT_TRUE(tool->points().empty());
}

TEST_F(ScenePointToolTest, KeyTable)
{
    EXPECT_EQ(panel.hud.order(),
              (std::vector<std::string>{"button_reset", "button_scene_point_accept", "button_remove_plane_constraint",
                                        "button_remove_line_constraint", "user_labels_widget"}));
    // Backspace without a constraint is consumed and changes nothing.
    EXPECT_TRUE(tool->keyPress(Qt::Key_Backspace));
    // Two planes leave a line and no point, so both stay as constraints for Backspace to remove
    // one at a time.
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 0), Vec3d(1, 0, 0));
    EXPECT_TRUE(panel.visible("button_remove_line_constraint"));
    EXPECT_TRUE(tool->keyPress(Qt::Key_Backspace));
    EXPECT_EQ(tool->constraints().size(), 1u);
    EXPECT_TRUE(panel.visible("button_remove_plane_constraint"));
    EXPECT_TRUE(tool->keyPress(Qt::Key_Backspace));
    EXPECT_TRUE(tool->constraints().empty());
    EXPECT_FALSE(tool->keyPress(Qt::Key_A));
    EXPECT_FALSE(tool->keyPress(Qt::Key_Return));

    // A corner of three planes becomes a pending point and the constraints are dropped.
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 1), Vec3d(0, 0, 1));
    tool->slotAddConstructionConstraint(Vec3d(2, 0, 0), Vec3d(1, 0, 0));
    // The planes z = 1, x = 2 and y = 3 meet at (2, 3, 1). The third one completes the corner, so
    // the point appears without a click.
    tool->slotAddConstructionConstraint(Vec3d(0, 3, 0), Vec3d(0, 1, 0));
    ASSERT_EQ(tool->points().size(), 1u);
    EXPECT_NEAR((tool->points()[0].position - Vec3d(2, 3, 1)).norm(), 0.0, 1e-9);
    EXPECT_TRUE(tool->constraints().empty());
}
