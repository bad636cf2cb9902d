// The cleanup tool's gestures: click records and double clicks, lasso, brush, flat regions,
// Shift, keys, camera moves, construction and destruction.
#include "Interaction/tests/CleanupTestData.h"

#include "Interaction/InteractionSettings.h"
#include "Interaction/ViewStateProjection.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace Xol::CleanupTest {
namespace {

// Sends mouse and key events through the Rig's driver to a cleanup tool and compares the outcome
// with values worked out from the grid, the view and the manual clock. A gesture passes from the
// click records to an operation in the current list of each selectable cloud, and from there to
// the selected bit of its points, so the tests look at these stages separately. Since a list
// starts with one operation, a size of one means that no gesture is recorded. Every test builds
// its own Rig, but the stored radius outlives it.
constexpr unsigned char kGestureSelected = 4;

// Number of points of cloud i whose world position projects into the pixel polygon (y up).
size_t gesture_points_in_pixels(const Rig& rig, size_t i, const Polygon2D& pixels)
{
    size_t n = 0;
    for (size_t k = 0; k < rig.data->clouds[i]->size(); ++k) {
        const Vec3f d = rig.view.m_viewProjection.transform_point(rig.data->world(i, k));
        n += pixels.contains_point(Vec2f((d[0] + 1.0f) * kWidth / 2.0f, (d[1] + 1.0f) * kHeight / 2.0f)) ? 1 : 0;
    }
    return n;
}

TEST(CleanupGestures, ConstructionCallsSetupAppliesModeZeroAndReadsRadius)
{
    // The radius is kept in settings shared by all tools of the process, so the default of 0.5
    // shows only after clearing them.
    interactionSettings().clear();
    Rig rig;
    Cleanup& tool = rig.make();
    ASSERT_GE(hud_calls().size(), 2u);
    EXPECT_EQ(hud_calls()[0], "setup");
    EXPECT_EQ(hud_calls()[1], "update 0");
    EXPECT_TRUE(rig.logged("CleanupMode: 0"));
    EXPECT_TRUE(rig.logged("reset"));
    EXPECT_DOUBLE_EQ(tool.radius(), 0.5);

    tool.setRadius(0.8);
    // Destroys the tool, after which the reference `tool` must not be used. By now the radius has
    // to be in the settings, where the next tool reads it.
    rig.tool.reset();
    double stored = 0.0;
    ASSERT_TRUE(interactionSettings().get_double("Cleanup.radius", stored));
    EXPECT_DOUBLE_EQ(stored, 0.8);
    Cleanup& second = rig.make();
    EXPECT_DOUBLE_EQ(second.radius(), 0.8);
    // Keeps the 0.8 from becoming the starting radius of tools in later tests.
    interactionSettings().clear();
}

TEST(CleanupGestures, DestructionClearsTheCurrentSelectionOfEnabledClouds)
{
    Rig rig;
    Cleanup& tool = rig.make();
    tool.slotSetSelectionMode(Cleanup::SphereMode);
    rig.driver.move(rig.at(Vec3f(0.5f, 0.5f, 0.0f))[0], rig.at(Vec3f(0.5f, 0.5f, 0.0f))[1]);
    rig.driver.press();
    rig.driver.release();
    ASSERT_GT(rig.data->count(0, kGestureSelected), 0u);
    // The data outlives the tool here, so bits left behind would stay visible on the clouds. Both
    // the bits and the operations have to go, or a later replay would bring the selection back.
    rig.tool.reset();
    EXPECT_EQ(rig.data->count(0, kGestureSelected), 0u);
    EXPECT_EQ(rig.data->current_ops(0).operations.size(), 1u);
}

struct DoubleClickCase
{
    // Time from the first press to the second. The clock moves only by this amount between them.
    std::int64_t ms;
    int pixels;
    bool expected;
    // The complete log line, including the reason for a refusal, so a case fails if the right
    // verdict comes from the wrong test.
    const char* line;
};

TEST(CleanupGestures, DoubleClickNeedsUnder500MsAndAtMost10Pixels)
{
    // Each limit is tried from both sides while the other is well met: the time is exclusive (499
    // passes, 500 does not), the distance inclusive (10 passes, 11 does not).
    const DoubleClickCase cases[] = {
        {499, 0, true, "double click true"},
        {500, 0, false, "double click false: long interval"},
        {100, 10, true, "double click true"},
        {100, 11, false, "double click false: pixels far"},
    };
    for (const DoubleClickCase& c : cases) {
        Rig rig;
        Cleanup& tool = rig.make();
        const float x0 = 100.0f / kWidth, y = 200.0f / kHeight;
        rig.driver.move(x0, y);
        rig.driver.press();
        rig.driver.release();
        rig.clock->advance(c.ms);
        // Drops the lines of the first click, which gets a verdict of its own and could otherwise
        // satisfy the check.
        rig.lines->outLines.clear();
        rig.driver.move(x0 + float(c.pixels) / kWidth, y);
        rig.driver.press();
        rig.driver.release();
        ASSERT_FALSE(rig.lines->outLines.empty());
        EXPECT_TRUE(rig.logged(c.line)) << c.ms << " ms, " << c.pixels << " px";
        (void)tool;
    }
}

TEST(CleanupGestures, AMoveWhileTheButtonIsHeldNeverStartsADoubleClick)
{
    Rig rig;
    rig.make();
    rig.driver.move(0.2f, 0.2f);
    rig.driver.press();
    // The position does not change, so it is the move event with the button down, not a distance,
    // that voids the click record.
    rig.driver.move(0.2f, 0.2f, Qt::NoModifier, Qt::LeftButton);
    rig.driver.release();
    EXPECT_EQ(rig.tool->lastClick().pressTime, -1);
    rig.clock->advance(50);
    rig.lines->outLines.clear();
    rig.driver.move(0.2f, 0.2f);
    rig.driver.press();
    rig.driver.release();
    // Only 50 ms have passed at the same spot, yet the interval counts as long: with the record
    // reset to -1 there is no earlier press to pair with.
    EXPECT_TRUE(rig.logged("double click false: long interval"));
}

TEST(CleanupGestures, LassoOfThreeCornersSelectsThroughEachCloudsTransform)
{
    Rig rig;
    Cleanup& tool = rig.make();
    QSignalSpy status(&tool, &Cleanup::signalStatusChanged);
    // A triangle over the left part of cloud 0 and the lower part of cloud 1.
    const Vec2f a = rig.at(Vec3f(-0.2f, -0.2f, 0.0f));
    const Vec2f b = rig.at(Vec3f(2.8f, -0.2f, 0.0f));
    const Vec2f c = rig.at(Vec3f(-0.2f, 1.2f, 0.0f));
    rig.click(a);
    rig.click(b);
    EXPECT_EQ(tool.lasso().size(), 1u);  // a point enters only with the next click
    // The first press of the double click enters b, the second enters c and closes the polygon,
    // which gives the three corners logged below.
    rig.doubleClick(c);
    EXPECT_TRUE(tool.lasso().empty());
    EXPECT_EQ(status.count(), 1);
    EXPECT_TRUE(rig.logged("screen_lasso_selection with: 3"));

    for (size_t i = 0; i < 2; ++i) {
        const auto* lasso = dynamic_cast<const ScreenLassoSelection*>(rig.data->current_ops(i).operations.back().get());
        ASSERT_NE(lasso, nullptr);
        // Pixels (x W, H - y H - 1) of the clicked fractions.
        EXPECT_NEAR(lasso->screen_polygon().points[0][0], a[0] * kWidth, 1.0f);
        // Viewport fractions run downwards and the stored polygon upwards. A fraction of 0.25
        // becomes 480 - 120 - 1 = 359.
        EXPECT_NEAR(lasso->screen_polygon().points[0][1], kHeight - a[1] * kHeight - 1.0f, 1.0f);
        // The expectation is counted from the stored polygon, so rounding of the corners does not
        // matter; the tolerance of one point below covers points on the border.
        const size_t expected = gesture_points_in_pixels(rig, i, lasso->screen_polygon());
        EXPECT_GT(expected, 0u);
        EXPECT_LT(expected, rig.data->clouds[i]->size());
        EXPECT_NEAR(double(rig.data->count(i, kGestureSelected)), double(expected), 1.0) << "cloud " << i;
        ASSERT_EQ(rig.data->current_ops(i).operations.size(), 2u);
        EXPECT_EQ(rig.data->current_ops(i).operations.back()->type(), SelectionBase::ScreenLassoType);
    }
}

TEST(CleanupGestures, LassoOfTwoCornersStaysOpen)
{
    Rig rig;
    Cleanup& tool = rig.make();
    rig.click(Vec2f(0.1f, 0.1f));
    rig.doubleClick(Vec2f(0.9f, 0.1f));
    // Both corners are kept, as two points enclose no area; the lasso waits for more clicks and
    // nothing is selected yet.
    EXPECT_EQ(tool.lasso().size(), 2u);
    EXPECT_EQ(rig.data->count(0, kGestureSelected), 0u);
    EXPECT_EQ(rig.data->current_ops(0).operations.size(), 1u);
}

TEST(CleanupGestures, BrushPlacesSpheresHalfARadiusApartWithinOnePress)
{
    Rig rig;
    Cleanup& tool = rig.make();
    tool.slotSetSelectionMode(Cleanup::SphereMode);
    tool.setRadius(0.2);
    const Vec2f start = rig.at(Vec3f(0.3f, 0.5f, 0.0f));
    rig.driver.move(start[0], start[1]);
    rig.driver.press();
    EXPECT_EQ(tool.strokeCentres().size(), 1u);
    const Vec2f near = rig.at(Vec3f(0.38f, 0.5f, 0.0f));  // 0.08 < r / 2
    // The left button is passed with the move, because only a move with it held continues the
    // stroke.
    rig.driver.move(near[0], near[1], Qt::NoModifier, Qt::LeftButton);
    EXPECT_EQ(tool.strokeCentres().size(), 1u);
    const Vec2f far = rig.at(Vec3f(0.42f, 0.5f, 0.0f));  // 0.12 > r / 2
    rig.driver.move(far[0], far[1], Qt::NoModifier, Qt::LeftButton);
    // The distance counts from the last centre placed, at 0.30, not from the last cursor position
    // at 0.38, which is only 0.04 away. Slow strokes therefore still place spheres.
    EXPECT_EQ(tool.strokeCentres().size(), 2u);
    rig.driver.release();
    // The initial operation plus one sphere per centre.
    EXPECT_EQ(rig.data->current_ops(0).operations.size(), 3u);
    // Every point within the radius of a centre, and no other, is selected.
    size_t expected = 0;
    // The centres the tool reports are used instead of the nominal ones, since a position read
    // back through the pick image can be slightly off. The limit 0.04 is the radius 0.2 squared.
    // The centres are still available after the release.
    for (size_t k = 0; k < rig.data->clouds[0]->size(); ++k) {
        const Vec3f p = rig.data->world(0, k);
        bool inside = false;
        for (const Vec3f& centre : tool.strokeCentres())
            inside = inside || (p - centre).sqrnorm() <= 0.04f;
        expected += inside ? 1 : 0;
        EXPECT_EQ(inside, rig.data->has(0, k, kGestureSelected)) << k;
    }
    EXPECT_GT(expected, 10u);
    EXPECT_EQ(rig.data->count(1, kGestureSelected), 0u);

    rig.driver.move(near[0], near[1]);
    rig.driver.press();
    EXPECT_EQ(tool.strokeCentres().size(), 1u);  // a new press forgets the stroke
    rig.driver.release();
}

TEST(CleanupGestures, BrushCentreGoesIntoTheTransformedCloudsFrame)
{
    Rig rig;
    Cleanup& tool = rig.make();
    tool.slotSetSelectionMode(Cleanup::SphereMode);
    tool.setRadius(0.12);
    // Row 10, column 10: (0.5, 0.5) in the cloud's own frame and (2.0, 0.5) in the world. A centre
    // left in world coordinates would lie outside the grid, which ends at 1, and select nothing.
    const Vec3f world = rig.data->world(1, 10 * 21 + 10);  // centre of cloud 1
    const Vec2f p = rig.at(world);
    rig.driver.move(p[0], p[1]);
    rig.driver.press();
    rig.driver.release();
    EXPECT_TRUE(rig.data->has(1, 10 * 21 + 10, kGestureSelected));
    EXPECT_EQ(rig.data->count(0, kGestureSelected), 0u);
    const auto* sphere = dynamic_cast<const SphereSelection*>(rig.data->current_ops(1).operations.back().get());
    ASSERT_NE(sphere, nullptr);
    // The operation stores its centre in the cloud's frame, so the expected values are the local
    // ones; the tolerance leaves room for pixel rounding.
    EXPECT_NEAR(sphere->centre()[0], 0.5f, 0.01f);
    EXPECT_NEAR(sphere->centre()[1], 0.5f, 0.01f);
}

TEST(CleanupGestures, ShiftRemovesPointsInEveryGesture)
{
    Rig rig;
    Cleanup& tool = rig.make();
    tool.slotSetSelectionMode(Cleanup::FlatRegionMode);
    // Flat region: label 0 of both clouds.
    const Vec2f left = rig.at(Vec3f(0.2f, 0.5f, 0.0f));
    rig.click(left);
    const size_t labelled = rig.data->count(0, kGestureSelected);
    // Label 0 covers columns 0 to 9 of 21 rows, 210 points. The click is over cloud 0, but the
    // label value is applied to both clouds.
    EXPECT_EQ(labelled, 10u * 21u);
    EXPECT_EQ(rig.data->count(1, kGestureSelected), 10u * 21u);
    EXPECT_TRUE(rig.logged("label_selection"));

    // A Shift brush stroke removes the points under it.
    tool.slotSetSelectionMode(Cleanup::SphereMode);
    tool.setRadius(0.1);
    rig.driver.move(left[0], left[1], Qt::ShiftModifier);
    rig.driver.press(Qt::ShiftModifier);
    rig.driver.release(Qt::ShiftModifier);
    const auto& op = rig.data->current_ops(0).operations.back();
    // Removal is expressed as keeping what lies outside the shape: the sphere is marked as not
    // inside and intersected with the selection so far. A point under the brush fails that test
    // and drops out, and no point can be added.
    EXPECT_FALSE(op->inside());
    EXPECT_EQ(op->selection_operator(), SelectionBase::Intersection);
    const size_t afterBrush = rig.data->count(0, kGestureSelected);
    EXPECT_LT(afterBrush, labelled);

    // A Shift lasso around everything removes the rest.
    tool.slotSetSelectionMode(Cleanup::ScreenLassoMode);
    // The four corners enclose both clouds, which together span x from 0 to 2.5 and y from 0 to 1,
    // so no point lies outside and the intersection is empty.
    rig.click(rig.at(Vec3f(-1.0f, -1.0f, 0.0f)), Qt::ShiftModifier);
    rig.click(rig.at(Vec3f(3.5f, -1.0f, 0.0f)), Qt::ShiftModifier);
    rig.click(rig.at(Vec3f(3.5f, 2.0f, 0.0f)), Qt::ShiftModifier);
    rig.doubleClick(rig.at(Vec3f(-1.0f, 2.0f, 0.0f)), Qt::ShiftModifier);
    EXPECT_FALSE(rig.data->current_ops(1).operations.back()->inside());
    EXPECT_EQ(rig.data->count(0, kGestureSelected), 0u);
    EXPECT_EQ(rig.data->count(1, kGestureSelected), 0u);
}

TEST(CleanupGestures, HoveredLabelComesFromTheCloudWhosePointsWerePicked)
{
    Rig rig;
    Cleanup& tool = rig.make();
    // Cloud 1 is registered under id 2, primitive 20 (label 1); cloud 0 under id 1, point 0.
    rig.driver.move(0.75f, 0.5f);
    // Point 20 ends the first row at x = 20 * 0.05 = 1.0, hence label 1; point 0 at x = 0 has
    // label 0.
    EXPECT_EQ(tool.hoveredLabel(), 1);
    rig.driver.move(0.25f, 0.5f);
    EXPECT_EQ(tool.hoveredLabel(), 0);
    tool.slotInvalidateMousePosition();
    EXPECT_FALSE(tool.currentClick().valid2D);
    EXPECT_TRUE(rig.logged("slotInvalidateMousePosition"));
}

struct ReturnCase
{
    int mode;
    bool clears;
};

TEST(CleanupGestures, ReturnPerMode)
{
    // Mode 5 is the exception, where Return accepts instead of clearing.
    const ReturnCase cases[] = {{0, true}, {1, true}, {2, true}, {3, true}, {4, true}, {6, true}, {5, false}};
    for (const ReturnCase& c : cases) {
        Rig rig;
        Cleanup& tool = rig.make();
        // The selection is made before the mode under test is set, because changing the mode keeps
        // it; so each case starts with something to clear.
        tool.slotSetSelectionMode(Cleanup::FlatRegionMode);
        rig.click(rig.at(Vec3f(0.2f, 0.5f, 0.0f)));
        ASSERT_GT(rig.data->count(0, kGestureSelected), 0u);
        tool.slotSetSelectionMode(c.mode);
        const size_t before = rig.data->count(0, kGestureSelected);
        EXPECT_TRUE(rig.driver.key(Qt::Key_Return)) << c.mode;
        if (c.clears) {
            EXPECT_EQ(rig.data->count(0, kGestureSelected), 0u) << c.mode;
            EXPECT_EQ(rig.data->current_ops(0).operations.size(), 1u) << c.mode;
            EXPECT_EQ(tool.selection_mode(), c.mode);
        } else {
            // Mode 5 accepts and returns to mode 0.
            EXPECT_EQ(tool.selection_mode(), 0);
            (void)before;
        }
    }
}

TEST(CleanupGestures, KeyTable)
{
    Rig rig;
    Cleanup& tool = rig.make();
    // An unknown key returns false, which tells the caller that the tool did not handle it.
    EXPECT_FALSE(rig.driver.key(Qt::Key_X));
    EXPECT_TRUE(tool.consumesKey(Qt::Key_C));
    EXPECT_TRUE(tool.consumesKey(Qt::Key_I));
    EXPECT_FALSE(tool.consumesKey(Qt::Key_A));
    // I selects everything (inverted empty selection), C clears.
    EXPECT_TRUE(rig.driver.key(Qt::Key_I));
    EXPECT_EQ(rig.data->count(0, kGestureSelected), rig.data->clouds[0]->size());
    EXPECT_TRUE(rig.driver.key(Qt::Key_C));
    EXPECT_EQ(rig.data->count(0, kGestureSelected), 0u);
    // Delete makes a step of the selection.
    rig.driver.key(Qt::Key_I);
    QSignalSpy performed(&tool, &Cleanup::signalCleanupPerformed);
    EXPECT_TRUE(rig.driver.key(Qt::Key_Delete));
    EXPECT_EQ(performed.count(), 1);
    EXPECT_EQ(rig.data->steps[0].lists.size(), 1u);
}

TEST(CleanupGestures, CameraMoveDropsScreenStateExceptThe3DClicksOfModes3And4)
{
    {
        Rig rig;
        Cleanup& tool = rig.make();
        rig.click(Vec2f(0.1f, 0.1f));
        rig.click(Vec2f(0.5f, 0.1f));
        ASSERT_EQ(tool.lasso().size(), 1u);
        QSignalSpy changed(&tool, &InteractionBase::signalChanged);
        // Lasso corners are screen positions and would enclose other points after a camera move,
        // so they are dropped together with the last click.
        tool.slotResetForNewCameraPose();
        EXPECT_TRUE(tool.lasso().empty());
        EXPECT_FALSE(tool.lastClick().valid2D);
        EXPECT_EQ(changed.count(), 1);
        tool.slotResetForNewCameraPose();
        // The signal reports a change, so a repeated reset with no screen state left stays silent.
        EXPECT_EQ(changed.count(), 1);  // nothing was left to drop
    }
    {
        Rig rig;
        Cleanup& tool = rig.make();
        tool.slotSetSelectionMode(Cleanup::ExtrudedPolygonMode);
        rig.click(rig.at(Vec3f(0.2f, 0.2f, 0.0f)));
        ASSERT_TRUE(tool.lastClick().valid3D);
        tool.slotResetForNewCameraPose();
        // A click with a 3-D position marks a place in the world, which stays right from any
        // viewpoint, so a polygon can be continued after turning the camera.
        EXPECT_TRUE(tool.lastClick().valid3D);
    }
}

TEST(CleanupGestures, LeavingStepRemovalReappliesTheCommittedSteps)
{
    Rig rig;
    Cleanup& tool = rig.make();
    rig.driver.key(Qt::Key_I);
    rig.driver.key(Qt::Key_Delete);
    ASSERT_EQ(rig.data->count(0, 1), rig.data->clouds[0]->size());
    tool.slotSetSelectionMode(Cleanup::RemoveStepsMode);
    EXPECT_EQ(rig.data->count(0, 1), 0u);  // nothing hidden, everything shown selected
    EXPECT_EQ(rig.data->count(0, kGestureSelected), rig.data->clouds[0]->size());
    // One edit list per cloud exists while the mode is active; they are gone again once it is
    // left.
    EXPECT_EQ(tool.stepEditLists().size(), 2u);
    tool.slotSetSelectionMode(Cleanup::SphereMode);
    EXPECT_EQ(rig.data->count(0, 1), rig.data->clouds[0]->size());
    EXPECT_TRUE(tool.stepEditLists().empty());
}

TEST(CleanupGestures, NoCloudsOnlyEmitsTheTwoSignals)
{
    // Without clouds the pick image holds no objects. A lasso needs only screen positions, so it
    // can still be drawn and closed.
    Rig rig(false, 0);
    Cleanup& tool = rig.make();
    QSignalSpy status(&tool, &Cleanup::signalStatusChanged);
    QSignalSpy performed(&tool, &Cleanup::signalCleanupPerformed);
    rig.click(Vec2f(0.1f, 0.1f));
    rig.click(Vec2f(0.5f, 0.1f));
    rig.doubleClick(Vec2f(0.5f, 0.5f));
    // Closing the lasso reports once even though no cloud received it, while the delete below has
    // nothing to commit and stays silent.
    EXPECT_EQ(status.count(), 1);
    tool.slotSelectionDelete();
    EXPECT_EQ(performed.count(), 0);
    EXPECT_FALSE(tool.has_selection());
}

TEST(CleanupGestures, DisabledCloudGetsNoOperation)
{
    Rig rig;
    Cleanup& tool = rig.make();
    // Switched off after the tool was built, so the flag has to be asked at each gesture rather
    // than remembered from construction.
    rig.data->enabledFlags[1] = false;
    rig.driver.key(Qt::Key_I);
    tool.slotSetSelectionMode(Cleanup::FlatRegionMode);
    rig.click(rig.at(Vec3f(0.2f, 0.5f, 0.0f)));
    EXPECT_EQ(rig.data->current_ops(1).operations.size(), 1u);
    EXPECT_EQ(rig.data->count(1, kGestureSelected), 0u);
    // Counts from the creation of the data, so building the tool must not update the cloud either.
    EXPECT_EQ(rig.data->updates[1], 0);
}

}  // namespace
}  // namespace Xol::CleanupTest
