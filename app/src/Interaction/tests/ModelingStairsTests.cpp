// The stairs tool on a ramp rising by 1 over 2 along y (bottom edge at z = 0, top edge at
// z = 1) and a low ramp rising by 0.13. The cloud holds, far from the ramps, horizontal regions
// at z = 0.5 and z = 0.3 and regions tilted by 10 and by 5 degrees. Scripted hovers, clicks,
// Ctrl clicks and construction planes against the accepted planes and the stair model.
#include "Interaction/ModelingStairs.h"

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Interaction/InteractionSettings.h"
#include "Interaction/OverlayBuild.h"
#include "Interaction/SplatCloudPickingObject.h"
#include "Interaction/ToolOverlays.h"
#include "Interaction/ToolServices.h"
#include "Interaction/testing/PickImageFixture.h"
#include "Interaction/testing/RegionGraphFixture.h"
#include "Interaction/testing/ToolDriver.h"
#include "ModelingToolScene.h"
#include "PointCloud/ReferenceFrame.h"
#include "ToolPanelRecorder.h"
#include "Utils/tests/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

constexpr int kStairsW = 160, kStairsH = 120;

// Wraps bare positions as vertices without constraint planes or labels, the form the boundary
// merge takes.
std::vector<ConstraintVertex> stairs_records(const std::vector<Vec3d>& points)
{
    std::vector<ConstraintVertex> out;
    for (const Vec3d& p : points) out.emplace_back(p);
    return out;
}

// Holds two ramps to extract from and a labelled cloud whose regions serve as step planes. Each
// region has 100 points, so the index constants below are multiples of 100 and depend on the order
// in which the constructor adds the regions.
class StairsToolTest : public ::testing::Test
{
protected:
    // First cloud point of each region.
    static constexpr int kFlat05 = 0, kTilted10 = 100, kTilted5 = 200, kFlat03 = 300;

    StairsToolTest()
    {
        // Installed before the rest of the scene is built, so its messages go to the recorder as
        // well.
        previousDiag = set_diag(sink);
        elements.create_element(ramp);
        EXPECT_TRUE(
            merge_boundaries(*ramp, stairs_records({{0, 0, 0}, {1, 0, 0}, {1, 2, 1}, {0, 2, 1}}), nullptr, nullptr));
        elements.create_element(lowRamp);
        EXPECT_TRUE(merge_boundaries(*lowRamp, stairs_records({{5, 0, 0}, {6, 0, 0}, {6, 1, 0.13}, {5, 1, 0.13}}),
                                     nullptr, nullptr));
        // Marks the outline of the steep ramp as the selected one. Extraction looks for this mark,
        // and tests that want the other ramp must clear it here first.
        ramp->boundaries[0].set_all_state_bit2(true);

        // The tilted normals lean in the x-z plane and have length 1, as sine and cosine of the
        // same angle. The 5 and 10 degree regions lie on either side of the tool's limit for
        // horizontal.
        const double a10 = 10.0 * M_PI / 180.0, a5 = 5.0 * M_PI / 180.0;
        const Vec3d n10(std::sin(a10), 0, std::cos(a10)), n5(std::sin(a5), 0, std::cos(a5));
        // Adds a region to the graph and its points to the cloud under the label the graph
        // returned. Both must agree, as a picked point leads to its plane through that label.
        const auto region = [&](const Vec3d& at, const Vec3d& n) {
            const int label = graph.add_region(at, n);
            add_labelled_cluster(cloud, &graph, label, Vec3f(float(at[0]), float(at[1]), float(at[2])),
                                 Vec3f(float(n[0]), float(n[1]), float(n[2])), 100);
        };
        region(Vec3d(10, 0, 0.5), Vec3d(0, 0, 1));
        region(Vec3d(20, 0, 0.3), n10);
        region(Vec3d(30, 0, 0.3), n5);
        region(Vec3d(40, 0, 0.3), Vec3d(0, 0, 1));
        // The search tree is built after the last cluster, so that it covers all 400 points.
        cloud.build_kdtree(10);
        // Registered as object 0, the id that look_down_at_cloud_point paints into the image.
        cloudPicking.picking().add_object(std::make_shared<SplatCloudPickingObject>(&cloud), 0);
    }
    // Runs while the members are still alive, so the previous sink is back before the recorder is
    // released.
    ~StairsToolTest() override
    {
        set_diag(previousDiag);
        interactionSettings().remove("RegionPicker.radius");
    }

    void make()
    {
        // The driver is detached first, because the assignment below destroys the old tool and
        // would leave the driver with a dangling pointer.
        driver.setTool(nullptr);
        tool = std::make_unique<ModelingStairs>(&view, &cloud, &graph, &cloudPicking.picking(), &frame, &panel);
        QObject::connect(tool.get(), &ModelingStairs::signalAccept, [this](int id) { accepted.push_back(id); });
        driver.setTool(tool.get());
    }
    // Moves the camera over the point, paints it into the cleared images and puts the mouse on
    // that pixel. The view changes with each hover, so an earlier mouse position no longer shows
    // the same place.
    void hoverCloud(int index, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const Vec2f at = look_down_at_cloud_point(view, cloudPicking, cloud, index);
        driver.move(at[0], at[1], mods);
    }
    void hoverEmpty(Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // With the images cleared, the mouse is over nothing wherever it stands, so the pixel
        // chosen below does not matter.
        fill_pick_images(cloudPicking.picking(), -1);
        driver.move(0.5f, 0.5f, mods);
    }
    // Presses and releases without moving, so the click acts on whatever the last hover found.
    // Both events carry the same modifiers.
    void pressHere(Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        driver.press(mods);
        driver.release(mods);
    }
    // Heights of the treads, rounded to micrometres.
    std::set<long> treadHeights() const
    {
        std::set<long> out;
        // One corner per tread is enough, as a tread is level. Rounding to whole numbers allows
        // exact comparison: a height of 1/6 becomes 166667. Treads at equal height would merge in
        // the set.
        for (const auto& t : tool->horizontalPolygons()) out.insert(std::lround(t[0].position[2] * 1e6));
        return out;
    }

    std::shared_ptr<RecordingDiag> sink = std::make_shared<RecordingDiag>();
    std::shared_ptr<Diag> previousDiag;
    SurfaceElementMap elements;
    std::shared_ptr<SurfaceElement> ramp, lowRamp;
    PointData cloud;
    RegionGraphFixture graph;
    PickImageFixture cloudPicking{kStairsW, kStairsH};
    ViewState view;
    ReferenceFrame frame;
    ToolPanelRecorder panel;
    ToolDriver driver{nullptr, kStairsW, kStairsH};
    std::unique_ptr<ModelingStairs> tool;
    std::vector<int> accepted;
};

}  // namespace

TEST_F(StairsToolTest, ExtractionNeedsTheOneSelectedStairOutline)
{
    make();
    EXPECT_EQ(panel.hud.order(), (std::vector<std::string>{"button_reset", "button_accept"}));
    EXPECT_TRUE(panel.hudShown);
    EXPECT_FALSE(panel.visible("button_reset"));
    EXPECT_FALSE(panel.visible("button_accept"));
    ASSERT_EQ(panel.bar.hints.size(), 2u);
    EXPECT_EQ(panel.bar.hints[0].text, "Use mousewheel to change selection radius");
    EXPECT_EQ(panel.bar.hints[0].modifier, 4);
    EXPECT_EQ(panel.bar.hints[1].text, "Enable direct point picking");
    EXPECT_EQ(panel.bar.hints[1].modifier, 2);
    EXPECT_EQ(tool->maxConstraints(), 1u);

    // Without a marked outline, extraction must refuse and warn. The mark is set again afterwards
    // for the successful call.
    ramp->boundaries[0].set_all_state_bit2(false);
    {
        LogLines warnings(-1);
        EXPECT_FALSE(tool->extractStairPolygon(elements));
        EXPECT_TRUE(warnings.has("Invalid selection"));
    }
    ramp->boundaries[0].set_all_state_bit2(true);
    // Extraction prints to standard output; capturing it keeps the test log readable.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(tool->extractStairPolygon(elements));
    testing::internal::GetCapturedStdout();
    // Compares the pointers, so the tool must hold the very element from the map.
    EXPECT_EQ(tool->surface(), ramp);
}

TEST_F(StairsToolTest, ScriptedPlanesChooseTheSteps)
{
    // Hover and Click are separate steps because a candidate must exist before a click can accept
    // it. Add and Candidate call the construction plane slots directly and involve no mouse.
    enum Kind { Hover, Click, CtrlClick, CtrlClickEmpty, Add, Candidate };
    struct Step
    {
        Kind kind;
        int point = 0;
        Vec3d normal{0, 0, 1};
        double z = 0.0;
    };
    struct Row
    {
        const char* name;
        std::vector<Step> steps;
        // Expected counts after the last step: planes still offered, planes accepted, and treads
        // of the model.
        std::size_t candidates, planes, treads;
        unsigned long long limit;
    };
    const Vec3d tilted10(std::sin(10.0 * M_PI / 180.0), 0, std::cos(10.0 * M_PI / 180.0));
    // The step count must put a tread at each accepted height. On a rise of 1, a plane at 0.5
    // gives six steps, as 3/6 = 0.5, and 0.3 gives ten, as 3/10 = 0.3. Ten also fits both planes
    // together, since 5/10 = 0.5. The limit starts at 1 and grows by one with each accepting
    // click, whereas a plane added through the slot leaves it unchanged.
    const std::vector<Row> rows = {
        {"no plane, no model", {{Hover, kFlat05}}, 1, 0, 0, 1},
        {"a horizontal region accepted at half the rise: an even count", {{Hover, kFlat05}, {Click}}, 0, 1, 6, 2},
        {"a plane at 0.3 of the rise: ten steps", {{Hover, kFlat03}, {Click}}, 0, 1, 10, 2},
        {"a 10 degree region is never offered", {{Hover, kTilted10}, {Click}}, 0, 0, 0, 1},
        {"a 5 degree region is offered", {{Hover, kTilted5}}, 1, 0, 0, 1},
        {"the raised limit offers one more plane", {{Hover, kFlat05}, {Click}, {Hover, kFlat03}}, 1, 1, 6, 2},
        {"two planes accepted", {{Hover, kFlat05}, {Click}, {Hover, kFlat03}, {Click}}, 0, 2, 10, 3},
        {"a Ctrl click places a horizontal plane at a tilted region's point", {{CtrlClick, kTilted10}}, 0, 1, 10, 2},
        {"a Ctrl click on empty space accepts nothing and keeps the model",
         {{Hover, kFlat05}, {Click}, {CtrlClickEmpty}},
         0,
         1,
         6,
         2},
        {"a tilted construction plane is refused", {{Add, 0, tilted10, 0.5}, {Candidate, 0, tilted10, 0.5}}, 0, 0, 0, 1},
        {"a horizontal construction plane: the model follows at the next click",
         {{Add, 0, Vec3d(0, 0, 1), 0.5}},
         0,
         1,
         0,
         1},
        {"a construction plane facing down counts; a Ctrl click on empty space builds the model", {{Add, 0, Vec3d(0, 0, -1), 0.5}, {Hover, kFlat05}, {Candidate, 0, Vec3d(0, 0, 1), 0.3}, {CtrlClickEmpty}}, 0, 1, 6, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new tool per row resets the planes and the limit; the ramps and the cloud are shared
        // by all rows.
        make();
        testing::internal::CaptureStdout();
        ASSERT_TRUE(tool->extractStairPolygon(elements));
        for (const Step& s : row.steps) {
            switch (s.kind) {
            case Hover: hoverCloud(s.point); break;
            case Click: pressHere(); break;
            case CtrlClick:
                // Ctrl is held during the hover too, so the tool is already in direct point
                // picking when the press arrives.
                hoverCloud(s.point, Qt::ControlModifier);
                pressHere(Qt::ControlModifier);
                break;
            case CtrlClickEmpty:
                hoverEmpty(Qt::ControlModifier);
                pressHere(Qt::ControlModifier);
                break;
            // The slot accepts the plane but builds no model, which is why a row ending here
            // expects one plane and no treads.
            case Add: tool->slotAddConstructionConstraint(Vec3d(0, 0, s.z), s.normal); break;
            case Candidate: tool->slotSetConstructionConstraintCandidate(Vec3d(0, 0, s.z), s.normal); break;
            }
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(tool->candidates().size(), row.candidates);
        EXPECT_EQ(tool->constraints().size(), row.planes);
        EXPECT_EQ(tool->horizontalPolygons().size(), row.treads);
        // A flight of N treads has N + 1 risers, the last one leading up to the top edge: 6 treads
        // go with 7 risers. Each side has one corner point per riser.
        EXPECT_EQ(tool->verticalPolygons().size(), row.treads == 0 ? 0 : row.treads + 1);
        EXPECT_EQ(tool->sidePoints()[0].size(), row.treads == 0 ? 0 : row.treads + 1);
        EXPECT_EQ(tool->maxConstraints(), row.limit);
        // Whatever way a plane came in, by click, Ctrl click or slot, it must pass the tool's own
        // test for horizontal.
        for (const auto& c : tool->constraints()) EXPECT_TRUE(tool->isHorizontalConstraint(c->normal()));
        EXPECT_EQ(panel.visible("button_accept"), row.planes > 0);
        if (row.treads > 0) {
            // Treads at every step height from the bottom edge up.
            std::set<long> expected;
            // For six treads this gives 0, 166667, 333333, 500000, 666667 and 833333. The top edge
            // at 1000000 is missing, because the last riser ends there without a tread.
            for (std::size_t u = 0; u < row.treads; ++u) expected.insert(std::lround(double(u) / double(row.treads) * 1e6));
            EXPECT_EQ(treadHeights(), expected);
        }
    }
}

TEST_F(StairsToolTest, ARiseWithoutAModelLeavesNoPolygons)
{
    // Moves the mark from the steep ramp to the low one, so that one selected outline exists.
    ramp->boundaries[0].set_all_state_bit2(false);
    lowRamp->boundaries[0].set_all_state_bit2(true);
    make();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(tool->extractStairPolygon(elements));
    // The height 0.05 is 5/13 of the rise of 0.13. Equal steps that meet it exactly would number
    // at least 13 and be just 0.01 high.
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 0.05), Vec3d(0, 0, 1));
    // The slot alone does not build the model. The click that follows does, and over empty space
    // it adds no second plane.
    hoverEmpty();
    pressHere();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(tool->horizontalPolygons().empty());
    EXPECT_TRUE(tool->verticalPolygons().empty());
    EXPECT_TRUE(tool->sidePoints()[0].empty());
    EXPECT_NE(std::find(sink->outLines.begin(), sink->outLines.end(), "Unable to find stairs model"),
              sink->outLines.end());

    // Accepting then creates no surface: the lists the main window reads stay empty.
    EXPECT_FALSE(driver.key(Qt::Key_Return));
    // The id is emitted even without a model, so a receiver cannot take the signal as proof that
    // there are polygons.
    EXPECT_EQ(accepted, std::vector<int>{lowRamp->id});
}

TEST_F(StairsToolTest, AcceptAndResetKeepTheSurface)
{
    make();
    EXPECT_FALSE(driver.key(Qt::Key_Return)) << "never consumed";
    // Before extraction there is no surface and so no id to send; the key press has no effect.
    EXPECT_TRUE(accepted.empty()) << "no surface yet";
    testing::internal::CaptureStdout();
    ASSERT_TRUE(tool->extractStairPolygon(elements));
    hoverCloud(kFlat05);
    pressHere();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(tool->horizontalPolygons().size(), 6u);

    EXPECT_FALSE(driver.key(Qt::Key_Return)) << "never consumed, even when it accepts";
    ASSERT_TRUE(panel.click("button_accept"));
    // Two entries, one from Return and one from the button: both take the same route, and
    // accepting once does not block accepting again.
    EXPECT_EQ(accepted, (std::vector<int>{ramp->id, ramp->id}));

    ASSERT_TRUE(panel.click("button_reset"));
    EXPECT_TRUE(tool->constraints().empty());
    EXPECT_TRUE(tool->horizontalPolygons().empty());
    EXPECT_TRUE(tool->verticalPolygons().empty());
    EXPECT_TRUE(tool->sidePoints()[0].empty() && tool->sidePoints()[1].empty());
    // The limit returns to its starting value, so after a reset one plane can be offered again, as
    // for a new tool.
    EXPECT_EQ(tool->maxConstraints(), 1u);
    EXPECT_EQ(tool->surface(), ramp);
    EXPECT_FALSE(panel.visible("button_accept"));
    // The surface stays: a new plane gives a model again.
    testing::internal::CaptureStdout();
    // No second extraction is made. The kept surface is enough, and 0.3 leads to ten steps,
    // without influence from the earlier plane at 0.5.
    hoverCloud(kFlat03);
    pressHere();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(tool->horizontalPolygons().size(), 10u);
}

TEST_F(StairsToolTest, OverlayShowsPlanesSidesAndSteps)
{
    make();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(tool->extractStairPolygon(elements));
    // Sets the cursor by hand, so the expected sphere position does not depend on a pick.
    tool->setMousePosition3D(Vec3f(1, 2, 3), true);

    OverlayBuild none;
    buildToolOverlay(none, *tool);
    EXPECT_TRUE(none.points.empty() && none.lines.empty() && none.planes.empty());
    EXPECT_TRUE(none.cursorSphere.visible) << "without a model: the cursor sphere only";
    EXPECT_EQ(none.cursorSphere.position, Vec3f(1, 2, 3));

    hoverCloud(kFlat05);
    pressHere();
    // A candidate set through the slot is drawn differently from a region accepted from the cloud,
    // so the overlay below holds one of each.
    tool->slotSetConstructionConstraintCandidate(Vec3d(0, 0, 0.3), Vec3d(0, 0, 1));
    testing::internal::GetCapturedStdout();
    // Set again because the hover in between moved the mouse.
    tool->setMousePosition3D(Vec3f(1, 2, 3), true);
    OverlayBuild b;
    buildToolOverlay(b, *tool);
    EXPECT_EQ(b.planes.size(), 1u) << "the accepted region";
    EXPECT_EQ(b.solidPlanes.size(), 1u) << "the construction candidate";
    EXPECT_FLOAT_EQ(b.depthOffsets.solidPlanes, 0.0f);
    EXPECT_FLOAT_EQ(b.depthOffsets.planes, 0.05f);
    // 7 step corners per side, then 13 quads of 4 corners.
    ASSERT_EQ(b.points.size(), 14u + 52u);
    EXPECT_EQ(b.points[0].color, overlayColor(8, 0.8f));
    EXPECT_EQ(b.points[0].size, 6.0f);
    // Index 7 is the first corner of the second side, which has a colour of its own.
    EXPECT_EQ(b.points[7].color, overlayColor(11, 0.8f));
    EXPECT_EQ(b.points[14].color, overlayColor(9, 0.8f));
    EXPECT_EQ(b.points[14].size, 12.0f);
    // Each of the 13 quads has 4 edges with 2 end points each: 13 * 4 * 2 = 104.
    ASSERT_EQ(b.lines.size(), 104u);
    EXPECT_EQ(b.lines[0].size, 8.0f);
    EXPECT_TRUE(b.cursorSphere.visible);

    // Ctrl held: no cursor sphere.
    hoverEmpty(Qt::ControlModifier);
    OverlayBuild direct;
    buildToolOverlay(direct, *tool);
    EXPECT_FALSE(direct.cursorSphere.visible);
    // The viewer's dispatch finds the builder.
    OverlayBuild dispatched;
    ASSERT_TRUE(buildOverlayForTool(dispatched, tool.get()));
    // The same tool state goes through both routes, so equal point counts show that the dispatch
    // reached the stairs builder.
    EXPECT_EQ(dispatched.points.size(), direct.points.size());
}
