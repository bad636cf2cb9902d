// Cleanup steps: deleting with clip planes, step removal under the cursor, accepting,
// clipboard, inverting and separating.
#include "Interaction/tests/CleanupTestData.h"

#include "Geometry/ClipPlaneList.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace Xol::CleanupTest {
namespace {

constexpr unsigned char kStepDeleted = 1;
constexpr unsigned char kStepSelected = 4;

// Selects the points of both clouds within the radius of the world point (a brush click).
void steps_brush(Rig& rig, const Vec3f& world, double radius)
{
    Cleanup& tool = *rig.tool;
    const int mode = tool.selection_mode();
    if (mode != Cleanup::SphereMode)
        tool.slotSetSelectionMode(Cleanup::SphereMode);
    // A new tool starts with the radius an earlier tool stored, so the radius is set for each
    // brush instead of relying on a default.
    tool.setRadius(radius);
    const Vec2f p = rig.at(world);
    // press() carries no position; the move before it decides where the sphere is placed.
    rig.driver.move(p[0], p[1]);
    rig.driver.press();
    rig.driver.release();
}

TEST(CleanupSteps, DeleteMakesOneStepPerCloudWithStrictlyIncreasingStamps)
{
    Rig rig;
    Cleanup& tool = rig.make();
    QSignalSpy performed(&tool, &Cleanup::signalCleanupPerformed);
    steps_brush(rig, Vec3f(0.2f, 0.2f, 0.0f), 0.1);
    const size_t selected = rig.data->count(0, kStepSelected);
    ASSERT_GT(selected, 0u);
    tool.slotSelectionDelete();
    EXPECT_EQ(performed.count(), 1);
    ASSERT_EQ(rig.data->steps[0].lists.size(), 1u);
    EXPECT_TRUE(rig.data->steps[0].modified);
    EXPECT_TRUE(rig.data->steps[1].lists.empty());  // nothing of cloud 1 was selected
    // The bits change over: the points that carried the selected bit now carry the deleted bit,
    // and the current list falls back to the single operation it starts with.
    EXPECT_EQ(rig.data->count(0, kStepDeleted), selected);
    EXPECT_EQ(rig.data->count(0, kStepSelected), 0u);
    EXPECT_EQ(rig.data->current_ops(0).operations.size(), 1u);
    // logged() compares whole lines, so the space at the end is part of the expected text.
    EXPECT_TRUE(rig.logged("Adding SelectionOps: "));

    // Two deletions within the same millisecond stay two steps with different stamps.
    steps_brush(rig, Vec3f(0.8f, 0.8f, 0.0f), 0.1);
    tool.slotSelectionDelete();
    steps_brush(rig, Vec3f(0.8f, 0.2f, 0.0f), 0.1);
    tool.slotSelectionDelete();
    ASSERT_EQ(rig.data->steps[0].lists.size(), 3u);
    // The first stamp only has to be non-negative; each later one must exceed the one before. As
    // the manual clock stands still here, stamps taken from it unchanged would be equal and fail.
    std::int64_t last = -1;
    for (const SelectionOps& step : rig.data->steps[0].lists) {
        EXPECT_GT(step.timestamp, last);
        last = step.timestamp;
    }

    // Nothing selected: no step, no signal.
    tool.slotSelectionDelete();
    EXPECT_EQ(rig.data->steps[0].lists.size(), 3u);
    EXPECT_EQ(performed.count(), 3);
}

TEST(CleanupSteps, ClipPlanesJoinTheStepAndProtectTheClippedSide)
{
    Rig rig;
    auto planes = std::make_shared<ClipPlaneList>();
    planes->add_plane(Plane(Vec3d(0.5, 0.0, 0.0), Vec3d(1.0, 0.0, 0.0)));  // x > 0.5 is clipped
    planes->set_enabled(true);
    Cleanup& tool = rig.make(planes);
    rig.driver.key(Qt::Key_I);  // everything
    tool.slotSelectionDelete();
    ASSERT_EQ(rig.data->steps[0].lists.size(), 1u);
    const SelectionOps& step = rig.data->steps[0].lists.front();
    // The clip planes are stored as the last operation of the step itself, so replaying the step
    // later gives the same points without asking the tool's plane list.
    EXPECT_EQ(step.operations.back()->type(), SelectionBase::ClipPlaneType);
    for (size_t k = 0; k < rig.data->clouds[0]->size(); ++k) {
        // True on the side the plane leaves visible, which is the side that gets deleted. Columns
        // 0 to 9 (x up to 0.45) go, 210 points; column 10 lies exactly on x = 0.5 and stays with
        // the rest.
        const bool kept = rig.data->world(0, k)[0] < 0.5f;
        EXPECT_EQ(rig.data->has(0, k, kStepDeleted), kept) << k;
    }
    // Cloud 1 lies entirely beyond x = 0.5 in the world: nothing of it is deleted.
    EXPECT_EQ(rig.data->count(1, kStepDeleted), 0u);
    EXPECT_TRUE(rig.data->steps[1].lists.empty());
}

TEST(CleanupSteps, StepRemovalDropsTheFirstStepUnderTheCursorInEveryCloud)
{
    Rig rig;
    Cleanup& tool = rig.make();
    // Step A: a region of cloud 0 and all of cloud 1 (one deletion, one stamp).
    steps_brush(rig, Vec3f(0.2f, 0.2f, 0.0f), 0.15);
    tool.slotSetSelectionMode(Cleanup::FlatRegionMode);
    rig.click(Vec2f(0.75f, 0.5f));  // label 1 of both clouds
    tool.slotSelectionDelete();
    // Step B: another region of cloud 0.
    steps_brush(rig, Vec3f(0.25f, 0.8f, 0.0f), 0.15);
    tool.slotSelectionDelete();
    ASSERT_EQ(rig.data->steps[0].lists.size(), 2u);
    ASSERT_EQ(rig.data->steps[1].lists.size(), 1u);
    const size_t deletedBefore = rig.data->count(0, kStepDeleted);

    tool.slotSetSelectionMode(Cleanup::RemoveStepsMode);
    // In this mode the deleted points are shown as selected instead of hidden, so the same number
    // moves from one bit to the other.
    EXPECT_EQ(rig.data->count(0, kStepDeleted), 0u);
    EXPECT_EQ(rig.data->count(0, kStepSelected), deletedBefore);

    // A click where nothing was removed changes nothing.
    tool.setRadius(0.05);
    // With radius 0.05 the sphere reaches x = 0.40 at most, short of label 1 at x = 0.5, and it is
    // more than 0.3 away from both brush centres.
    const Vec2f untouched = rig.at(Vec3f(0.35f, 0.5f, 0.0f));
    rig.click(untouched);
    EXPECT_EQ(tool.stepEditLists()[0]->lists.size(), 2u);

    // A click on the region of step A drops A from cloud 0 and from cloud 1.
    QSignalSpy performed(&tool, &Cleanup::signalCleanupPerformed);
    rig.click(rig.at(Vec3f(0.2f, 0.2f, 0.0f)));
    EXPECT_EQ(tool.stepEditLists()[0]->lists.size(), 1u);
    // Cloud 1 starts at x = 1.5, far from the cursor. Its step goes because it came from the same
    // deletion as step A, not because it was hit.
    EXPECT_EQ(tool.stepEditLists()[1]->lists.size(), 0u);
    EXPECT_EQ(rig.data->steps[0].lists.size(), 2u);  // committed only by accepting
    EXPECT_LT(rig.data->count(0, kStepSelected), deletedBefore);

    tool.slotAcceptCleanupDeletion();
    // The spy was created before the removing click, so a count of one also shows that editing
    // alone does not emit the signal.
    EXPECT_EQ(performed.count(), 1);
    EXPECT_EQ(tool.selection_mode(), 0);
    EXPECT_EQ(rig.data->steps[0].lists.size(), 1u);
    EXPECT_TRUE(rig.data->steps[1].lists.empty());
    EXPECT_EQ(rig.data->count(1, kStepDeleted), 0u);
    const Vec3f a = Vec3f(0.2f, 0.2f, 0.0f);
    for (size_t k = 0; k < rig.data->clouds[0]->size(); ++k)
        if ((rig.data->world(0, k) - a).norm() < 0.05f)
            EXPECT_FALSE(rig.data->has(0, k, kStepDeleted)) << k;
}

TEST(CleanupSteps, LeavingStepRemovalWithoutAcceptingRestoresEveryStep)
{
    Rig rig;
    Cleanup& tool = rig.make();
    steps_brush(rig, Vec3f(0.2f, 0.2f, 0.0f), 0.15);
    tool.slotSelectionDelete();
    const size_t deleted = rig.data->count(0, kStepDeleted);
    tool.slotSetSelectionMode(Cleanup::RemoveStepsMode);
    tool.setRadius(0.05);
    rig.click(rig.at(Vec3f(0.2f, 0.2f, 0.0f)));
    // Only the edit list is empty at this point; leaving the mode discards it and sets the deleted
    // bits again from the untouched committed steps.
    EXPECT_TRUE(tool.stepEditLists()[0]->lists.empty());
    tool.slotSetSelectionMode(Cleanup::SphereMode);
    EXPECT_EQ(rig.data->steps[0].lists.size(), 1u);
    EXPECT_EQ(rig.data->count(0, kStepDeleted), deleted);
    EXPECT_EQ(rig.data->count(0, kStepSelected), 0u);
}

TEST(CleanupSteps, CopyPasteReplaysTheGesturesAndRefusesAMismatchedClipboard)
{
    Rig rig;
    Cleanup& tool = rig.make();
    steps_brush(rig, Vec3f(0.2f, 0.2f, 0.0f), 0.15);
    const size_t selected = rig.data->count(0, kStepSelected);
    tool.slotSelectionCopySelection();
    // One entry per cloud, including cloud 1 where nothing was selected; pasting relies on this
    // match by index.
    ASSERT_EQ(rig.clipboard->size(), 2u);
    EXPECT_TRUE(tool.clipboard_has_content());
    // Without clearing first, the count after pasting would be right even if the paste did
    // nothing.
    tool.slotSelectionClear();
    EXPECT_EQ(rig.data->count(0, kStepSelected), 0u);

    QSignalSpy status(&tool, &Cleanup::signalStatusChanged);
    tool.slotSelectionPasteSelection();
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(rig.data->count(0, kStepSelected), selected);
    // The pasted operations are copies, not the clipboard's own objects.
    EXPECT_NE(rig.data->current_ops(0).operations.back().get(), rig.clipboard->at(0).operations.back().get());

    tool.slotSelectionClear();
    // The tool shares this clipboard object, so it now sees one entry for two clouds and must
    // refuse the paste as a whole, without a status signal.
    rig.clipboard->resize(1);
    status.clear();
    tool.slotSelectionPasteSelection();
    EXPECT_EQ(status.count(), 0);
    EXPECT_EQ(rig.data->count(0, kStepSelected), 0u);
    EXPECT_FALSE(tool.clipboard_has_content());
}

TEST(CleanupSteps, InvertFlipsOperationsAndBits)
{
    Rig rig;
    Cleanup& tool = rig.make();
    steps_brush(rig, Vec3f(0.2f, 0.2f, 0.0f), 0.15);
    const size_t selected = rig.data->count(0, kStepSelected);
    tool.slotSelectionInvert();
    EXPECT_EQ(rig.data->count(0, kStepSelected), rig.data->clouds[0]->size() - selected);
    EXPECT_EQ(rig.data->count(1, kStepSelected), rig.data->clouds[1]->size());
    // Replaying the inverted operations gives the same bits.
    SplatDataSelection check(rig.data->clouds[0].get());
    // Replays into bit 64, apart from the deleted (1) and selected (4) bits on the same points, so
    // the replay can be counted without disturbing the tool's own result.
    check.apply_selection_ops_list(rig.data->current_ops(0), 64);
    size_t replayed = 0;
    for (unsigned char b : *rig.data->clouds[0]->status_bits())
        replayed += (b & 64) ? 1 : 0;
    EXPECT_EQ(replayed, rig.data->clouds[0]->size() - selected);
}

TEST(CleanupSteps, SeparateWritesTheKeptPointsAndDeletesThemHere)
{
    Rig rig;
    Cleanup& tool = rig.make();
    steps_brush(rig, Vec3f(0.2f, 0.2f, 0.0f), 0.15);
    const size_t selected = rig.data->count(0, kStepSelected);
    QSignalSpy performed(&tool, &Cleanup::signalCleanupPerformed);
    // The data interface saves its own step lists, so the tool has to put the complement of the
    // selection there for the save and afterwards bring back the real steps plus the new deletion.
    // The test data copies the lists at the moment of the save, which makes both states visible.
    EXPECT_TRUE(tool.separateSelection("/tmp/separated.3dedit"));
    ASSERT_EQ(rig.data->saved.size(), 2u);
    // The new cleanup removes everything except the selection.
    ASSERT_EQ(rig.data->saved[0].lists.size(), 1u);
    SplatDataSelection check(rig.data->clouds[0].get());
    check.apply_selection_ops_list(rig.data->saved[0].lists.front(), 64);
    size_t removedThere = 0;
    for (unsigned char b : *rig.data->clouds[0]->status_bits())
        removedThere += (b & 64) ? 1 : 0;
    EXPECT_EQ(removedThere, rig.data->clouds[0]->size() - selected);
    ASSERT_EQ(rig.data->saved[1].lists.size(), 1u);  // cloud 1: everything removed there
    // Here the selection became a deletion step.
    EXPECT_EQ(performed.count(), 1);
    ASSERT_EQ(rig.data->steps[0].lists.size(), 1u);
    EXPECT_TRUE(rig.data->steps[1].lists.empty());
    EXPECT_EQ(rig.data->count(0, kStepDeleted), selected);
}

TEST(CleanupSteps, SeparateWithAnEmptySelectionKeepsTheCurrentCleanup)
{
    Rig rig;
    Cleanup& tool = rig.make();
    QSignalSpy performed(&tool, &Cleanup::signalCleanupPerformed);
    EXPECT_TRUE(tool.separateSelection("/tmp/empty.3dedit"));
    ASSERT_EQ(rig.data->saved.size(), 2u);
    EXPECT_EQ(rig.data->saved[0].lists.size(), 1u);  // removes every point there
    // The save still succeeds, but with nothing selected there is nothing to delete here, so
    // neither a step nor a signal follows.
    EXPECT_EQ(performed.count(), 0);
    EXPECT_TRUE(rig.data->steps[0].lists.empty());
    EXPECT_EQ(rig.data->count(0, kStepDeleted), 0u);
}

TEST(CleanupSteps, SeparateWhoseSaveFailsLosesNothing)
{
    Rig rig;
    Cleanup& tool = rig.make();
    steps_brush(rig, Vec3f(0.8f, 0.8f, 0.0f), 0.15);
    tool.slotSelectionDelete();  // one committed step, saved as modified
    // The deletion had set the flag. It is lowered so that the check after the failed save can
    // tell whether the tool restored the old value or left the list marked as changed.
    rig.data->steps[0].modified = false;
    steps_brush(rig, Vec3f(0.2f, 0.2f, 0.0f), 0.15);
    const size_t selected = rig.data->count(0, kStepSelected);
    const size_t deleted = rig.data->count(0, kStepDeleted);
    rig.data->failSave = true;
    QSignalSpy performed(&tool, &Cleanup::signalCleanupPerformed);
    EXPECT_FALSE(tool.separateSelection("/nowhere/separated.3dedit"));
    ASSERT_FALSE(rig.lines->errLines.empty());
    EXPECT_EQ(rig.lines->errLines.back(), "Could not save file: /nowhere/separated.3dedit");
    EXPECT_EQ(performed.count(), 0);
    EXPECT_EQ(rig.data->steps[0].lists.size(), 1u);
    // The failing save leaves the flags alone, so false here must come from the tool putting the
    // previous state back.
    EXPECT_FALSE(rig.data->steps[0].modified);
    EXPECT_EQ(rig.data->count(0, kStepSelected), selected);
    EXPECT_EQ(rig.data->count(0, kStepDeleted), deleted);
    // The initial operation and the sphere of the second brush: the selection can still be edited
    // or separated again after the failure.
    EXPECT_EQ(rig.data->current_ops(0).operations.size(), 2u);
}

}  // namespace
}  // namespace Xol::CleanupTest
