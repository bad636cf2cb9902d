// The surface intersection tool on three surfaces in the plane z = 0, seen from straight above
// the point under the cursor: P [0, 4]^2, Q [5, 6] x [0, 1] and H [8, 12] x [0, 4] with the
// hole [9, 10] x [1, 2]. Scripted hovers and clicks against what is offered, chosen and emitted.
#include "Interaction/ModelingIntersect.h"
#include "Interaction/ToolOverlays.h"

#include "Interaction/OverlayBuild.h"

#include "Data/SurfaceElementMap.h"
#include "Interaction/SurfaceElementPicking.h"
#include "Interaction/testing/PickImageFixture.h"
#include "Interaction/testing/PlanePickingObject.h"
#include "Interaction/testing/ToolDriver.h"
#include "ModelingToolScene.h"
#include "ToolPanelRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

using IntersectBoundary = ToolRecords::SurfaceBoundary;

// Holds three surfaces and records what the tool emits. The constructor builds the scene; make()
// adds the tool and can be called again for a new one on the same scene.
class IntersectToolTest : public ::testing::Test
{
protected:
    // The pick image, the cameras and the driver share this square size, so (0.5, 0.5) is the
    // middle in each of them.
    static constexpr int kSize = 64;

    IntersectToolTest()
    {
        idP = add_surface_element(elements, {rectangle_records(0, 0, 4, 4)});
        idQ = add_surface_element(elements, {rectangle_records(5, 0, 6, 1)});
        // The outline is boundary 0 and the hole is boundary 1, in the order of the records.
        idH = add_surface_element(elements, {rectangle_records(8, 0, 12, 4), rectangle_records(9, 1, 10, 2)});
        // Built after the elements are added, because the tree takes its edges from them.
        tree.build_edge_kd_tree(&elements.elements());
        picking.set_boundary_tree(&tree);
        picking.resize(kSize, kSize);
        for (int id : {idP, idQ, idH})
            picking.add_object(std::make_shared<PlanePickingObject>(Vec3f(0, 0, 0), Vec3f(0, 0, 1)), id);
        view = camera_view_state(Vec3d(2, 2, 5), Vec3d(2, 2, 0), Vec3d(0, 1, 0), 40.0, kSize, kSize);
    }

    void make()
    {
        tool = std::make_unique<ModelingIntersect>(&view, &picking, &elements, &panel);
        // Stores each emitted pair by value, so the record stays readable even after the tool is
        // gone.
        QObject::connect(tool.get(), &ModelingIntersect::signalIntersectSurfaces,
                         [this](const IntersectBoundary& p, const IntersectBoundary& h) { emitted.emplace_back(p, h); });
        QObject::connect(tool.get(), &ModelingIntersect::signalSelectionChanged, [this] { ++selectionChanges; });
        driver.setTool(tool.get());
    }

    // Looks straight down at (x, y), which the pick image shows as `under` (-1: nothing), and
    // moves the cursor there (the middle of the viewport).
    void hover(double x, double y, int under)
    {
        // Looking straight down puts (x, y, 0) in the middle of the viewport. The tool holds the
        // address of this view and sees the change with the move below.
        view = camera_view_state(Vec3d(x, y, 5), Vec3d(x, y, 0), Vec3d(0, 1, 0), 40.0, kSize, kSize);
        fill_pick_images(picking, under);
        driver.move(0.5f, 0.5f);
    }
    void click(double x, double y, int under)
    {
        hover(x, y, under);
        driver.press();
        driver.release();
    }

    SurfaceElementMap elements;
    SurfaceBoundaryTree tree;
    SurfaceElementPicking picking;
    ViewState view;
    ToolPanelRecorder panel;
    ToolDriver driver{nullptr, kSize, kSize};
    // Declared after the elements, the picking, the view and the panel, so it is destroyed before
    // them.
    std::unique_ptr<ModelingIntersect> tool;
    std::vector<std::pair<IntersectBoundary, IntersectBoundary>> emitted;
    int selectionChanges = 0;
    int idP = 0, idQ = 0, idH = 0;
};

}  // namespace

// A new tool starts with nothing chosen and makes surfaces pickable again that were excluded
// before it existed.
TEST_F(IntersectToolTest, ConstructionClearsExclusionsAndAsksForThePrimary)
{
    elements.get_element(idQ)->set_unpickable(true);
    make();
    EXPECT_FALSE(elements.get_element(idQ)->is_unpickable());
    EXPECT_TRUE(tool->primary().is_none());
    EXPECT_TRUE(tool->candidate().is_none());
    EXPECT_TRUE(panel.hudShown);
    EXPECT_FALSE(panel.visible("button_reset"));
    EXPECT_EQ(panel.hintTexts(), std::vector<QString>{"Select primary surface"});
}

// The first accepted click sets the primary. Later clicks on another surface without holes emit
// the pair and leave the primary in place.
TEST_F(IntersectToolTest, ScriptedHoversAndClicks)
{
    // One step: hover (or click) at (x, y) over `under`; then the offered candidate.
    struct Step
    {
        double x, y;
        char under;  // 'P', 'Q', 'H' or '-' (nothing)
        bool press;
        char candidate;  // '-' none
    };
    struct Row
    {
        const char* name;
        std::vector<Step> steps;
        char primary;
        std::vector<std::pair<char, char>> emitted;
    };
    // At (10.05, 1.5) the cursor is 0.05 outside the hole's edge x = 10, nearer to it than to the
    // outline, so nothing is offered. At (11.5, 3.5) the outline is 0.5 away and the hole about
    // 2.1, so H can become the primary, but it is not offered as the second surface.
    const std::vector<Row> rows = {
        {"primary chosen by a click inside", {{2, 2, 'P', false, 'P'}, {2, 2, 'P', true, '-'}}, 'P', {}},
        {"a hole edge under the cursor offers nothing", {{10.05, 1.5, 'H', false, '-'}, {10.05, 1.5, 'H', true, '-'}}, '-', {}},
        {"inside the hole, its boundary nearest", {{9.5, 1.5, 'H', true, '-'}}, '-', {}},
        {"a surface with holes may be the primary", {{11.5, 3.5, 'H', true, '-'}, {5.5, 0.5, 'Q', true, 'Q'}}, 'H', {{'H', 'Q'}}},
        {"the primary itself is not offered", {{2, 2, 'P', true, '-'}, {3, 3, 'P', true, '-'}}, 'P', {}},
        {"a surface with holes is not offered", {{2, 2, 'P', true, '-'}, {11.5, 3.5, 'H', true, '-'}}, 'P', {}},
        {"each click on another surface emits; the primary stays",
         {{2, 2, 'P', true, '-'}, {5.5, 0.5, 'Q', true, 'Q'}, {5.5, 0.5, 'Q', true, 'Q'}},
         'P',
         {{'P', 'Q'}, {'P', 'Q'}}},
        {"empty space emits nothing and keeps the primary", {{2, 2, 'P', true, '-'}, {20, 20, '-', true, '-'}}, 'P', {}},
        {"nothing chosen from empty space", {{20, 20, '-', true, '-'}}, '-', {}},
    };
    auto idOf = [this](char c) { return c == 'P' ? idP : c == 'Q' ? idQ : c == 'H' ? idH : -1; };
    // The tool deals in outlines here, hence boundary index 0; '-' gives the default value, which
    // means none.
    auto boundaryOf = [&](char c) { return c == '-' ? IntersectBoundary{} : IntersectBoundary{idOf(c), 0}; };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The list belongs to the fixture and would otherwise carry pairs over from the previous
        // row.
        emitted.clear();
        make();
        for (const Step& s : row.steps) {
            if (s.press)
                click(s.x, s.y, idOf(s.under));
            else
                hover(s.x, s.y, idOf(s.under));
            // The pick is valid wherever a surface lies under the cursor, even if that surface is
            // not offered.
            EXPECT_EQ(tool->pickedValid(), s.under != '-');
            EXPECT_EQ(tool->candidate(), boundaryOf(s.candidate));
        }
        EXPECT_EQ(tool->primary(), boundaryOf(row.primary));
        std::vector<std::pair<IntersectBoundary, IntersectBoundary>> expected;
        for (const auto& [p, h] : row.emitted) expected.emplace_back(boundaryOf(p), boundaryOf(h));
        EXPECT_EQ(emitted, expected);
        EXPECT_EQ(panel.visible("button_reset"), row.primary != '-');
        EXPECT_EQ(panel.hintTexts(), std::vector<QString>{row.primary != '-' ? "Select intersecting surface"
                                                                              : "Select primary surface"});
    }
}

// Covers three ways in which a choice ends: an invalidated cursor drops the candidate, the reset
// button drops the primary, and a receiver may delete the tool.
TEST_F(IntersectToolTest, ResetButtonAndInvalidatedCursorForgetTheChoice)
{
    make();
    click(2, 2, idP);
    EXPECT_EQ(selectionChanges, 1);  // the chosen primary
    hover(5.5, 0.5, idQ);
    ASSERT_EQ(tool->candidate(), (IntersectBoundary{idQ, 0}));

    int changes = 0;
    // Connected after the hover, so the count covers the invalidation alone.
    QObject::connect(tool.get(), &InteractionBase::signalChanged, [&] { ++changes; });
    tool->slotInvalidateMousePosition();
    EXPECT_TRUE(tool->candidate().is_none());
    EXPECT_FALSE(tool->pickedValid());
    EXPECT_EQ(changes, 1);
    // Presses without a move. Although Q was just under the cursor, the invalidated position
    // leaves nothing to emit.
    driver.press();
    driver.release();
    EXPECT_TRUE(emitted.empty());

    // Excluded while the tool is running, to show that reset clears exclusions as the constructor
    // does.
    elements.get_element(idH)->set_unpickable(true);
    ASSERT_TRUE(panel.click("button_reset"));
    EXPECT_TRUE(tool->primary().is_none());
    EXPECT_FALSE(elements.get_element(idH)->is_unpickable());
    // One change for the primary and one for the reset; the hover, the invalidation and the press
    // in between added none.
    EXPECT_EQ(selectionChanges, 2);
    EXPECT_FALSE(panel.visible("button_reset"));

    // A receiver that deletes the tool on the emitted pair ends the click safely.
    click(2, 2, idP);
    // Qt calls receivers in the order of connection, so the recorder from make() stores the pair
    // before this one deletes the tool. The driver lets go first, as click() still uses it
    // afterwards.
    QObject::connect(tool.get(), &ModelingIntersect::signalIntersectSurfaces, [this] {
        driver.setTool(nullptr);
        tool.reset();
    });
    click(5.5, 0.5, idQ);
    EXPECT_EQ(emitted.size(), 1u);
    EXPECT_EQ(tool, nullptr);
}

// The overlay draws the boundary of the primary, then that of the candidate, and leaves out a
// boundary whose element no longer exists.
TEST_F(IntersectToolTest, OverlayDrawsPrimaryThenCandidateAndSkipsMissingElements)
{
    make();
    // A square boundary gives 4 markers and 4 segments (8 line vertices).
    OverlayBuild none;
    // Set beforehand so that the builder has to switch the sphere off itself.
    none.cursorSphere.visible = true;
    buildToolOverlay(none, *tool);
    EXPECT_TRUE(none.lines.empty());
    EXPECT_TRUE(none.points.empty());
    EXPECT_FALSE(none.cursorSphere.visible);

    click(2, 2, idP);
    hover(5.5, 0.5, idQ);
    OverlayBuild both;
    buildToolOverlay(both, *tool);
    ASSERT_EQ(both.points.size(), 8u);
    ASSERT_EQ(both.lines.size(), 16u);
    EXPECT_EQ(both.points[0].position, Vec3f(0, 0, 0));   // the primary first
    EXPECT_EQ(both.points[4].position, Vec3f(5, 0, 0));   // then the candidate
    // Segment i uses entries 2i and 2i + 1, so entries 6 and 7 are the fourth side, from the last
    // corner back to the first.
    EXPECT_EQ(both.lines[6].position, Vec3f(0, 4, 0));    // the closing segment of the primary
    EXPECT_EQ(both.lines[7].position, Vec3f(0, 0, 0));
    EXPECT_EQ(both.points[0].color, overlayColor(9, 0.8f));
    EXPECT_EQ(both.points[0].size, 20.0f);
    EXPECT_EQ(both.lines[0].color, overlayColor(9, 1.0f));
    EXPECT_EQ(both.lines[0].size, 8.0f);
    EXPECT_FLOAT_EQ(both.depthOffsets.lines, 0.1f);
    EXPECT_FLOAT_EQ(both.depthOffsets.points, 0.06f);
    // The viewer's dispatch finds the same builder for the tool.
    OverlayBuild dispatched;
    ASSERT_TRUE(buildOverlayForTool(dispatched, tool.get()));
    EXPECT_EQ(dispatched.points.size(), both.points.size());
    EXPECT_EQ(dispatched.lines.size(), both.lines.size());

    // The candidate's element removed from the project: only the primary is drawn.
    elements.remove_element(idQ);
    OverlayBuild primaryOnly;
    buildToolOverlay(primaryOnly, *tool);
    EXPECT_EQ(primaryOnly.points.size(), 4u);
    EXPECT_EQ(primaryOnly.lines.size(), 8u);
}
