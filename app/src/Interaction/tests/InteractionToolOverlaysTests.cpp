// The overlays of the clip-plane picker and the object selection without OpenGL: what each
// state draws, in which lists, colours and sizes, and the dispatch by tool class.
#include "Interaction/InteractionToolOverlays.h"

#include "Geometry/ClipPlaneList.h"
#include "Interaction/ClipPlanePicker.h"
#include "Interaction/InteractionSettings.h"
#include "Interaction/ObjectSelection.h"
#include "Interaction/ToolOverlays.h"
#include "Interaction/ViewStateProjection.h"
#include "Interaction/testing/PickImageFixture.h"
#include "Interaction/testing/PickerScene.h"
#include "Interaction/testing/ToolDriver.h"
#include "ToolPanelRecorder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

// The scene and the driver are both built with this size, so a position from `room.at()` refers to
// the same pixel when it is handed to `driver.move()`.
constexpr int kIoverlayW = 320, kIoverlayH = 240;

// The mean of the four corners is the centre of a rectangle whatever order the corners come in.
Vec3d interaction_overlay_centre(const PlaneQuad& quad)
{
    Vec3d sum(0, 0, 0);
    for (const Vec3d& c : quad.corners()) sum += c;
    return sum / 4.0;
}

// Covers geometry and the cursor sphere only; labels and depth offsets do not count. `moved` is
// checked as well as `visible`, because a builder can reposition the sphere and still keep it
// hidden.
bool interaction_overlay_empty(const OverlayBuild& b)
{
    return b.lines.empty() && b.plainLines.empty() && b.points.empty() && b.planes.empty() &&
           b.solidPlanes.empty() && !b.shadeMesh.set && !b.cursorSphere.visible && !b.cursorSphere.moved;
}

class InteractionOverlayClipTest : public ::testing::Test
{
protected:
    // `set_diag` hands back the sink it replaces; it is kept so that TearDown can reinstall it and
    // later tests do not write into this fixture's recorder.
    void SetUp() override { previousDiag = set_diag(sink); }
    void TearDown() override
    {
        set_diag(previousDiag);
        // Drops the stored radius so that a value written during one test cannot change the pick
        // radius of the next.
        interactionSettings().remove("RegionPicker.radius");
    }
    // The tool keeps pointers to the fixture's members and the driver gets a raw pointer to the
    // tool. The caller owns the tool and must keep it alive for as long as it sends events through
    // `driver`.
    std::unique_ptr<ClipPlanePicker> make()
    {
        auto tool = std::make_unique<ClipPlanePicker>(&room.view, &room.scene.cloud(), &room.graph,
                                                      &room.fixture.picking(), &frame, &set, &panel);
        driver.setTool(tool.get());
        return tool;
    }

    PickerScene room{kIoverlayW, kIoverlayH};
    ReferenceFrame frame;
    ClipPlaneList set;
    ToolPanelRecorder panel;
    std::shared_ptr<RecordingDiag> sink = std::make_shared<RecordingDiag>();
    std::shared_ptr<Diag> previousDiag;
    // Starts without a tool; `make()` has to run before any event is sent.
    ToolDriver driver{nullptr, kIoverlayW, kIoverlayH};
};

}  // namespace

TEST_F(InteractionOverlayClipTest, StatesDrawTheirPlanes)
{
    auto tool = make();
    // The solid and the see-through quad are expected in this same colour; what tells them apart
    // is the list they are put in.
    const Vec4f c = overlayColor(1, 0.4f);

    // State 0 without a candidate: nothing, not even the sphere.
    OverlayBuild none;
    buildToolOverlay(none, *tool);
    EXPECT_TRUE(interaction_overlay_empty(none));

    // A construction-plane candidate is a solid quad; nothing is picked, so no sphere.
    tool->slotSetConstructionConstraintCandidate(Vec3d(1, 2, 3), Vec3d(0, 0, 1));
    // Offering a candidate does not advance the tool, so the quad below is still a preview of
    // state 0.
    ASSERT_EQ(tool->state(), 0);
    OverlayBuild construction;
    buildToolOverlay(construction, *tool);
    ASSERT_EQ(construction.solidPlanes.size(), 1u);
    EXPECT_TRUE(construction.planes.empty());
    EXPECT_EQ(construction.solidPlanes[0].color, c);
    EXPECT_NEAR((interaction_overlay_centre(construction.solidPlanes[0]) - Vec3d(1, 2, 3)).norm(), 0.0, 1e-9);
    // Corners 0 and 1 are neighbours, so this is the edge length of 20; a diagonal would be about
    // 28.3.
    EXPECT_NEAR((construction.solidPlanes[0].corners()[0] - construction.solidPlanes[0].corners()[1]).norm(), 20.0,
                1e-9);
    EXPECT_FALSE(construction.cursorSphere.visible);
    EXPECT_FLOAT_EQ(construction.depthOffsets.solidPlanes, 0.05f);

    // A region under the cursor: a see-through quad on it and the sphere at the picked point.
    tool->reset();
    // The reset comes first so that the quad seen next stems from the region under the cursor and
    // not from the construction plane offered above.
    const Vec2f p = room.at(PickerScene::kFloorFar);
    driver.move(p[0], p[1]);
    ASSERT_TRUE(tool->picked());
    ASSERT_FALSE(tool->candidates().empty());
    OverlayBuild region;
    buildToolOverlay(region, *tool);
    ASSERT_EQ(region.planes.size(), 1u);
    EXPECT_TRUE(region.solidPlanes.empty());
    EXPECT_EQ(region.planes[0].color, c);
    EXPECT_TRUE(region.cursorSphere.visible);
    EXPECT_EQ(region.cursorSphere.position, tool->pickedPoint());
    EXPECT_FLOAT_EQ(region.cursorSphere.scale, float(tool->radius()));

    // State 2: the solid quad at the current offset, even before any plane was placed, and
    // the cut-plane arrows.
    driver.click(p[0], p[1]);
    ASSERT_EQ(tool->state(), 2);
    // The first pass types nothing and checks the plane as the click left it. The second types 0,
    // period and 5 on the same tool, which gives the offset of 0.5 checked after the loop.
    for (const char* offset : {"", "0.5"}) {
        // The digit keys have consecutive codes in Qt, so '5' becomes `Qt::Key_0 + 5`; the period
        // has its own code and needs the separate branch.
        for (const char* k = offset; *k; ++k) driver.key(*k == '.' ? Qt::Key_Period : Qt::Key_0 + (*k - '0'));
        OverlayBuild placing;
        buildToolOverlay(placing, *tool);
        ASSERT_EQ(placing.solidPlanes.size(), 1u) << offset;
        EXPECT_TRUE(placing.planes.empty());
        // Built from the tool's own origin, normal and offset, so this checks only that the quad
        // follows the tool; the typed value is checked separately.
        const Vec3d expected = tool->planeOrigin() + tool->planeNormal() * tool->currentOffset();
        EXPECT_NEAR((interaction_overlay_centre(placing.solidPlanes[0]) - expected).norm(), 0.0, 1e-9) << offset;
        // Accepts the arrows in any of the three lists, so the test does not depend on which
        // primitives they are made of.
        EXPECT_FALSE(placing.lines.empty() && placing.points.empty() && placing.plainLines.empty()) << offset;
    }
    EXPECT_NEAR(tool->currentOffset(), 0.5, 1e-9);

    // The dispatch finds the builder.
    OverlayBuild dispatched;
    EXPECT_TRUE(buildOverlayForTool(dispatched, tool.get()));
    // One solid quad matches the direct build in state 2, which shows that the dispatch really ran
    // this tool's builder.
    EXPECT_EQ(dispatched.solidPlanes.size(), 1u);
}

TEST(InteractionOverlaySelection, RectangleFollowsDragAndShift)
{
    // The tool holds a pointer to this view, and the same view converts the expected corners
    // below, so both sides use one camera.
    ViewState view = camera_view_state(Vec3d(0, 0, 10), Vec3d(0, 0, 0), Vec3d(0, 1, 0), 60.0, 320, 240);
    ObjectSelection tool(&view);
    ToolDriver driver(&tool, 320, 240);

    // Moving without a button: nothing.
    driver.move(0.25f, 0.25f);
    OverlayBuild idle;
    buildToolOverlay(idle, tool);
    EXPECT_TRUE(interaction_overlay_empty(idle));
    EXPECT_FLOAT_EQ(idle.depthOffsets.lines, 0.0f);

    struct Row
    {
        Vec2f to;
        Qt::KeyboardModifiers mods;
        int palette;
    };
    // All rows belong to one drag. The second changes only the modifier, so the colour has to
    // follow Shift as it is now, not as it was at the press; the third returns to the start point.
    const Row rows[] = {
        {Vec2f(0.75f, 0.5f), Qt::NoModifier, 5},
        {Vec2f(0.75f, 0.5f), Qt::ShiftModifier, 9},
        {Vec2f(0.25f, 0.25f), Qt::NoModifier, 5},  // zero size: four zero-length segments
    };
    // Presses where the last move left the cursor, which fixes (0.25, 0.25) as the corner that
    // stays put for all rows.
    driver.press();
    for (const Row& row : rows) {
        driver.move(row.to[0], row.to[1], row.mods);
        OverlayBuild b;
        ASSERT_TRUE(buildOverlayForTool(b, &tool));
        ASSERT_EQ(b.lines.size(), 8u);
        // Walks round from the cursor's corner: for the first row (0.75, 0.5), (0.25, 0.5), (0.25,
        // 0.25), (0.75, 0.25). Segment i joins corner i to corner i + 1, and the modulo closes the
        // outline from corner 3 back to corner 0.
        const Vec2f corners[4] = {row.to, Vec2f(0.25f, row.to[1]), Vec2f(0.25f, 0.25f), Vec2f(row.to[0], 0.25f)};
        for (std::size_t i = 0; i < 4; ++i) {
            const Vec3f a = screen_to_world(view, corners[i][0], corners[i][1], 0.1f);
            const Vec3f e = screen_to_world(view, corners[(i + 1) % 4][0], corners[(i + 1) % 4][1], 0.1f);
            EXPECT_LT((b.lines[2 * i].position - a).norm(), 1e-5f) << i;
            EXPECT_LT((b.lines[2 * i + 1].position - e).norm(), 1e-5f) << i;
        }
        for (const RenderVertex& v : b.lines) {
            EXPECT_EQ(v.color, overlayColor(row.palette, 1.0f));
            EXPECT_FLOAT_EQ(v.size, 2.0f);
        }
        EXPECT_TRUE(b.points.empty() && b.planes.empty() && !b.cursorSphere.visible);
    }

    // Releasing removes the rectangle at the next rebuild.
    driver.release();
    OverlayBuild after;
    buildToolOverlay(after, tool);
    EXPECT_TRUE(after.lines.empty());
}
