// The elements tool on two parallel walls W1 (y = 0) and W2 (y = 0.3), both [0, 4] x [0, 3]
// in x and z, and a floor [0, 4] x [-2, 0] at z = 0; the cloud holds one level planar region
// far away. The tool drives a recording box element through scripted hovers, presses, drags, keys,
// panel changes and slots.
#include "Interaction/ModelingElementsPicker.h"

#include "Data/SurfaceElementMap.h"
#include "Interaction/InteractionSettings.h"
#include "Interaction/ModelingDoorWindow.h"
#include "Interaction/OverlayBuild.h"
#include "Interaction/SplatCloudPickingObject.h"
#include "Interaction/SurfaceElementPicking.h"
#include "Interaction/ToolServices.h"
#include "Interaction/testing/PickImageFixture.h"
#include "Interaction/testing/PlanePickingObject.h"
#include "Interaction/testing/RegionGraphFixture.h"
#include "Interaction/testing/ToolDriver.h"
#include "ModelingElementsTestPanel.h"
#include "ModelingToolScene.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

// One size serves the pick images, the camera and the driver, so a cursor given as a fraction of
// the view means the same pixel in each of them.
constexpr int kElemToolW = 160, kElemToolH = 120;

// The corners run counter-clockwise as seen from negative y: (4,0,0) x (0,0,3) points along -y,
// the same normal the pick planes get below and the side hoverWall looks from.
std::vector<ConstraintVertex> elements_tool_wall(double y)
{
    return {ConstraintVertex(Vec3d(0, y, 0)), ConstraintVertex(Vec3d(4, y, 0)), ConstraintVertex(Vec3d(4, y, 3)),
            ConstraintVertex(Vec3d(0, y, 3))};
}

// Owns the whole scene that the tool sees through raw pointers. A test calls make() first, then
// moves the cursor with a hover helper before it presses, because a press acts on what the last
// hover found.
class ElementsToolTest : public ::testing::Test
{
protected:
    ElementsToolTest()
    {
        // Installed before anything else is built, so output from the setup lands in the sink too;
        // the old target is kept for the destructor.
        previousDiag = set_diag(sink);
        idW1 = add_surface_element(elements, {elements_tool_wall(0.0)});
        idW2 = add_surface_element(elements, {elements_tool_wall(0.3)});
        idFloor = add_surface_element(elements, {rectangle_records(0, -2, 4, 0)});
        // The tree is built from the finished element map, so all three surfaces have to be added
        // before this. The ids returned above also serve as the pick object ids below, which lets
        // a picked id be looked up in the element map directly.
        tree.build_edge_kd_tree(&elements.elements());
        surfacePicking.set_boundary_tree(&tree);
        surfacePicking.resize(kElemToolW, kElemToolH);
        surfacePicking.add_object(std::make_shared<PlanePickingObject>(Vec3f(0, 0, 0), Vec3f(0, -1, 0)), idW1);
        surfacePicking.add_object(std::make_shared<PlanePickingObject>(Vec3f(0, 0.3f, 0), Vec3f(0, -1, 0)), idW2);
        surfacePicking.add_object(std::make_shared<PlanePickingObject>(Vec3f(0, 0, 0), Vec3f(0, 0, 1)), idFloor);

        // The region is the first in the graph, index 0, and the cluster carries the same label 0.
        // At x = 20 it lies 16 units beyond the end of the walls, so it cannot be mistaken for one
        // of their planes. The k-d tree comes after the points it indexes.
        graph.add_region(Vec3d(20, 0, 1), Vec3d(0, 0, 1));
        add_labelled_cluster(cloud, &graph, 0, Vec3f(20, 0, 1), Vec3f(0, 0, 1), 100);
        cloud.build_kdtree(10);
        cloudPicking.picking().add_object(std::make_shared<SplatCloudPickingObject>(&cloud), 0);
    }
    ~ElementsToolTest() override
    {
        // The driver lets go of the tool before the tool dies, and the tool dies while the sink is
        // still installed, so nothing it prints on the way out reaches the restored target. The
        // radius setting lives in a shared store that outlasts the fixture; removing it keeps one
        // test's value out of the next.
        driver.setTool(nullptr);
        tool.reset();
        set_diag(previousDiag);
        interactionSettings().remove("RegionPicker.radius");
    }

    // A tool whose factory makes recording elements (doors with two walls, windows with one);
    // `noElements` makes a factory that gives none.
    void make(bool noElements = false)
    {
        // A second make() in one test has to detach the old tool first, since the driver was given
        // a plain pointer to it.
        driver.setTool(nullptr);
        tool.reset();
        auto factory = [this, noElements](int mode, PointData* data, RegionGraphView* g,
                                          const ReferenceFrame* frame) -> std::shared_ptr<ModelingElementBase> {
            // Recorded before the noElements return, so a call that yields no element is still
            // counted. The lambda captures the fixture, which therefore has to outlive the tool.
            factoryModes.push_back(mode);
            if (noElements) return nullptr;
            return std::make_shared<RecordingElement>(mode, data, g, frame, mode == 0 ? 2 : 1, &panel.config);
        };
        tool = std::make_unique<ModelingElementsPicker>(&view, &surfacePicking, &elements, &cloud, &graph,
                                                        &cloudPicking.picking(), nullptr, &panel, factory);
        driver.setTool(tool.get());
    }
    // Gives null when the tool has no element or one of another type. The pointer is borrowed:
    // fetch it again after anything that can replace the element, such as a tab change.
    RecordingElement* element() const { return dynamic_cast<RecordingElement*>(tool->element().get()); }

    // Looks at wall W1 (or W2) from y = -5 at (x, z), the cursor in the middle; `under` is
    // the surface the pick pass shows (-1 nothing).
    void hoverWall(double x, double z, int under, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The view is overwritten in place because the tool holds its address. With the camera at
        // (x, -5, z) looking along +y, the ray through the middle meets W1 at (x, 0, z) and W2 at
        // (x, 0.3, z), so x and z are the same on either wall.
        view = camera_view_state(Vec3d(x, -5, z), Vec3d(x, 0, z), Vec3d(0, 0, 1), 40.0, kElemToolW, kElemToolH);
        fill_pick_images(surfacePicking, under);
        // The cloud image is emptied as well, or a hit left by an earlier hoverCloud would still
        // be there.
        fill_pick_images(cloudPicking.picking(), -1);
        driver.move(0.5f, 0.5f, mods);
    }
    void hoverFloor(double x, double y)
    {
        // Looking straight down, the z axis is parallel to the view direction and cannot serve as
        // up, so y takes its place.
        view = camera_view_state(Vec3d(x, y, 5), Vec3d(x, y, 0), Vec3d(0, 1, 0), 40.0, kElemToolW, kElemToolH);
        fill_pick_images(surfacePicking, idFloor);
        fill_pick_images(cloudPicking.picking(), -1);
        driver.move(0.5f, 0.5f);
    }
    // The cursor on cloud point `index` (nothing of the surfaces under it).
    void hoverCloud(int index, Qt::KeyboardModifiers mods = Qt::NoModifier,
                    Qt::MouseButtons buttons = Qt::NoButton)
    {
        fill_pick_images(surfacePicking, -1);
        // The helper is handed the view and the cloud picking to set up and returns where the
        // point falls in the image, which is where the cursor then goes. Passing a held button
        // turns the move into a drag.
        const Vec2f at = look_down_at_cloud_point(view, cloudPicking, cloud, index);
        driver.move(at[0], at[1], mods, buttons);
    }
    void clickWall(int id)
    {
        // The hover is repeated for each wall because a successful press clears the hovered
        // surface. The point (2, 1) is well inside both walls.
        hoverWall(2.0, 1.0, id);
        driver.press();
        driver.release();
    }
    // Visibility and pickability are two separate flags on the element. Choosing a wall has to
    // clear both and giving it back has to set both, so the tests check them side by side.
    bool isShown(int id) const { return elements.get_element(id)->is_enabled(); }
    bool inPickBuffer(int id) const { return !elements.get_element(id)->is_unpickable(); }

    std::shared_ptr<RecordingDiag> sink = std::make_shared<RecordingDiag>();
    std::shared_ptr<Diag> previousDiag;
    SurfaceElementMap elements;
    SurfaceBoundaryTree tree;
    SurfaceElementPicking surfacePicking;
    PointData cloud;
    RegionGraphFixture graph;
    PickImageFixture cloudPicking{kElemToolW, kElemToolH};
    ViewState view;
    ElementsToolPanel panel;
    ToolDriver driver{nullptr, kElemToolW, kElemToolH};
    // Declared after the scene objects it points to, so it would be destroyed before them even
    // without the explicit reset.
    std::unique_ptr<ModelingElementsPicker> tool;
    std::vector<int> factoryModes;
    int idW1 = 0, idW2 = 0, idFloor = 0;
};

}  // namespace

TEST_F(ElementsToolTest, StartsWithADoorFromTheFirstTabAndItsHud)
{
    make();
    EXPECT_EQ(panel.hudResets, 1);
    EXPECT_TRUE(panel.hudShown);
    EXPECT_EQ(panel.hud.order(), (std::vector<std::string>{"button_reset", "button_accept"}));
    EXPECT_FALSE(panel.visible("button_reset"));
    EXPECT_FALSE(panel.visible("button_accept"));
    EXPECT_TRUE(panel.panelVisible[ModelingElementsPicker::kConfigPanel]);
    // Tab 0 was current already and was still announced: one door, made once.
    EXPECT_EQ(panel.config.currentTab, 0);
    // A start that made one door directly and a second on the tab signal would record {0, 0} here.
    EXPECT_EQ(factoryModes, (std::vector<int>{0}));
    ASSERT_NE(element(), nullptr);
    EXPECT_EQ(element()->mode, 0);
    EXPECT_EQ(element()->requiredInterfaces(), 2);
    EXPECT_EQ(tool->elementMode(), 0);
    EXPECT_GE(element()->applied, 1);
    // Searched for anywhere in the output, so other lines and their order are left open.
    EXPECT_NE(std::find(sink->outLines.begin(), sink->outLines.end(), "setElementMode: 0"), sink->outLines.end());
    EXPECT_NE(std::find(sink->outLines.begin(), sink->outLines.end(), "slotElementConfigChanged"),
              sink->outLines.end());
    // The element's hints are in the status bar.
    EXPECT_EQ(panel.hintTexts(), (std::vector<QString>{"element hint 0"}));
}

TEST_F(ElementsToolTest, TabIndexChoosesTheElementKind)
{
    make();
    // Created after make(), so signals from the start are not counted.
    QSignalSpy selection(tool.get(), &ModelingElementsPicker::signalSelectionChanged);
    // Any tab but the first is the window.
    struct Case
    {
        int tab, mode, walls;
    };
    // Each step changes the kind, in the order 1, 0, 1, 0. Tab 2 shows that the index is mapped
    // and not passed on: the factory receives mode 1 and gives an element for one wall.
    for (const Case& c : {Case{1, 1, 1}, Case{0, 0, 2}, Case{2, 1, 1}, Case{0, 0, 2}}) {
        panel.config.setCurrentTab(c.tab);
        ASSERT_NE(element(), nullptr) << c.tab;
        EXPECT_EQ(tool->elementMode(), c.mode) << c.tab;
        EXPECT_EQ(element()->mode, c.mode) << c.tab;
        EXPECT_EQ(element()->requiredInterfaces(), c.walls) << c.tab;
        EXPECT_TRUE(element()->interfaces().empty()) << c.tab;
    }
    // Four tab changes need at least four signals; further ones are allowed.
    EXPECT_GE(selection.count(), 4);
}

TEST_F(ElementsToolTest, GoingBackToTheDoorTabMakesAFreshDoor)
{
    make();
    clickWall(idW1);
    ASSERT_EQ(element()->interfaces().size(), 1u);
    panel.config.setCurrentTab(1);
    panel.config.setCurrentTab(0);
    // The entries are the door from the start, the window, and a new door. Had the first door been
    // kept, its wall W1 would still be in the interfaces checked below.
    EXPECT_EQ(factoryModes, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(element()->mode, 0);
    EXPECT_TRUE(element()->interfaces().empty());
    // The chosen wall is shown and pickable again.
    EXPECT_TRUE(isShown(idW1));
    EXPECT_TRUE(inPickBuffer(idW1));
}

TEST_F(ElementsToolTest, HoverFindsTheWallAndPressesAddThemUntilComplete)
{
    make();
    QSignalSpy changed(tool.get(), &ModelingElementsPicker::signalChanged);
    QSignalSpy selection(tool.get(), &ModelingElementsPicker::signalSelectionChanged);
    hoverWall(1.5, 2.0, idW1);
    EXPECT_EQ(tool->hoveredSurfaceId(), idW1);
    ASSERT_TRUE(tool->picked());
    EXPECT_NEAR(tool->pickedPoint()[0], 1.5f, 1e-4);
    EXPECT_NEAR(tool->pickedPoint()[1], 0.0f, 1e-4);
    EXPECT_NEAR(tool->pickedPoint()[2], 2.0f, 1e-4);
    // One move gives one change signal, even though hovered id, picked point and ray are all
    // updated by it.
    EXPECT_EQ(changed.count(), 1);

    driver.press();
    driver.release();
    ASSERT_EQ(element()->interfaces().size(), 1u);
    EXPECT_EQ(element()->interfaces()[0].surfaceId, idW1);
    // The wall is handed over with its polygon, here the four corners from elements_tool_wall.
    EXPECT_EQ(element()->interfaces()[0].polygon.size(), 4u);
    // The element frame sits at the picked point.
    EXPECT_LT((element()->interfaces()[0].point - Vec3d(1.5, 0, 2)).norm(), 1e-4);
    // The press drops the hover at once, without waiting for another move, because the wall it
    // referred to has just been hidden.
    EXPECT_EQ(tool->hoveredSurfaceId(), -1);
    EXPECT_FALSE(isShown(idW1));
    EXPECT_FALSE(inPickBuffer(idW1));
    EXPECT_TRUE(isShown(idW2));
    EXPECT_TRUE(inPickBuffer(idW2));
    EXPECT_EQ(selection.count(), 1);
    // The door has one of its two walls, so it cannot be accepted yet. The hint number is the
    // count of chosen walls.
    EXPECT_FALSE(panel.visible("button_accept"));
    EXPECT_EQ(panel.hintTexts(), (std::vector<QString>{"element hint 1"}));

    clickWall(idW2);
    ASSERT_TRUE(element()->is_complete());
    // Interfaces keep the order of the presses, so the second wall is at index 1.
    EXPECT_EQ(element()->interfaces()[1].surfaceId, idW2);
    // With all walls chosen every surface is hidden; the accept button shows.
    for (int id : {idW1, idW2, idFloor}) EXPECT_FALSE(isShown(id)) << id;
    EXPECT_TRUE(panel.visible("button_accept"));
    EXPECT_FALSE(panel.visible("button_reset"));
    EXPECT_EQ(selection.count(), 2);
}

TEST_F(ElementsToolTest, NothingUnderTheCursorOrAHorizontalSurfaceAddsNoWall)
{
    make();
    hoverWall(2.0, 1.0, -1);
    EXPECT_EQ(tool->hoveredSurfaceId(), -1);
    EXPECT_FALSE(tool->picked());
    driver.press();
    driver.release();
    EXPECT_TRUE(element()->interfaces().empty());

    // The floor is hovered like a wall but refused without a message.
    hoverFloor(2.0, -1.0);
    EXPECT_EQ(tool->hoveredSurfaceId(), idFloor);
    // Set up after the hover, so it sees the effect of the press alone. The error count is taken
    // here for the same reason: the final comparison is against this value and not against zero.
    QSignalSpy selection(tool.get(), &ModelingElementsPicker::signalSelectionChanged);
    const std::size_t errors = sink->errLines.size();
    driver.press();
    driver.release();
    EXPECT_TRUE(element()->interfaces().empty());
    EXPECT_TRUE(isShown(idFloor));
    EXPECT_TRUE(inPickBuffer(idFloor));
    EXPECT_EQ(selection.count(), 0);
    EXPECT_EQ(sink->errLines.size(), errors);
}

TEST_F(ElementsToolTest, APressOnACompleteElementOnlyStartsTheDragOfTheMoves)
{
    make();
    clickWall(idW1);
    clickWall(idW2);
    ASSERT_TRUE(element()->is_complete());

    // Hovering the cloud: the element hovers with the pick, its active region cleared first.
    element()->hoverRegion = 3;
    hoverCloud(5, Qt::ControlModifier);
    // The two hovers made by clickWall are missing from this list: until both walls are chosen, a
    // move looks for a wall and does not reach updateHover.
    ASSERT_EQ(element()->hovers.size(), 1u);
    EXPECT_TRUE(element()->hovers.back().picked);
    EXPECT_TRUE(element()->hovers.back().rayValid);
    // The recording element notes the active region before it writes its own, so this is the state
    // the tool left for it, while activeRegion() below gives the 3 set by the hover.
    EXPECT_EQ(element()->activeBeforeHover.back(), -1);
    EXPECT_EQ(element()->hoverModifiers.back(), InteractionBase::ModControl);
    EXPECT_EQ(element()->activeRegion(), 3);
    EXPECT_LE(tool->candidates().size(), 1u);
    EXPECT_EQ(tool->candidates().size(), 1u);

    // The press changes nothing by itself.
    const auto before = element()->mesh().points();
    // A copy is needed because points() refers to the mesh's own storage, which would change along
    // with the mesh and make the comparison pass whatever happened.
    const std::vector<Vec3d> pointsBefore(before, before + element()->mesh().n_vertices());
    driver.press();
    EXPECT_TRUE(tool->dragging());
    EXPECT_TRUE(element()->drags.empty());
    EXPECT_EQ(element()->interfaces().size(), 2u);
    for (std::size_t i = 0; i < pointsBefore.size(); ++i)
        EXPECT_EQ(element()->mesh().point(OpenMesh::VertexHandle(int(i))), pointsBefore[i]);

    // The moves with the button held drag; the release stores the dragged box as backup.
    hoverCloud(7, Qt::ShiftModifier, Qt::LeftButton);
    hoverCloud(9, Qt::ShiftModifier, Qt::LeftButton);
    // Two moves, two drags. The hover list stays at one entry because moves with the button held
    // go to drag() instead of updateHover().
    EXPECT_EQ(element()->drags.size(), 2u);
    EXPECT_EQ(element()->dragModifiers.back(), InteractionBase::ModShift);
    EXPECT_EQ(element()->hovers.size(), 1u);
    // Each recorded drag shifts all vertices by 0.01 in x, so after two the points are 0.02 away
    // from the backup and the count of matches drops. The release copies the points over, and all
    // 8 box corners match again.
    EXPECT_LT(element()->backupEqualsPoints(), 8);
    driver.release();
    EXPECT_FALSE(tool->dragging());
    EXPECT_EQ(element()->backupEqualsPoints(), 8);

    // Off the cloud only the view ray reaches the element.
    fill_pick_images(cloudPicking.picking(), -1);
    // The cloud image is now empty, so there is no point to pick, but the ray comes from the view
    // and the cursor and stays valid.
    driver.move(0.1f, 0.1f);
    EXPECT_FALSE(element()->hovers.back().picked);
    EXPECT_TRUE(element()->hovers.back().rayValid);
    EXPECT_TRUE(tool->candidates().empty());
}

TEST_F(ElementsToolTest, ReturnAcceptsOnlyACompleteElementAndEnterNever)
{
    make();
    QSignalSpy accepted(tool.get(), &ModelingElementsPicker::signalAcceptElement);
    // keyPress and consumesKey have to agree: a key that would do nothing must not be claimed
    // either.
    EXPECT_FALSE(tool->keyPress(Qt::Key_Return));
    EXPECT_FALSE(tool->consumesKey(Qt::Key_Return));
    clickWall(idW1);
    clickWall(idW2);
    ASSERT_TRUE(element()->is_complete());
    // Qt reports the main Return key and the keypad Enter key as different codes, and just the
    // first one accepts.
    EXPECT_FALSE(tool->keyPress(Qt::Key_Enter));
    EXPECT_FALSE(tool->consumesKey(Qt::Key_Enter));
    EXPECT_FALSE(tool->keyPress(Qt::Key_Space));
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(tool->consumesKey(Qt::Key_Return));
    // Sent through the driver this time, so the key takes the route of a real event and not a
    // direct call.
    EXPECT_TRUE(driver.key(Qt::Key_Return));
    EXPECT_EQ(accepted.count(), 1);
    // The accept button does the same.
    EXPECT_TRUE(panel.click("button_accept"));
    EXPECT_EQ(accepted.count(), 2);
}

TEST_F(ElementsToolTest, AWallCountChangeInThePanelKeepsTheChosenWall)
{
    make();
    clickWall(idW1);
    ASSERT_EQ(element()->interfaces().size(), 1u);
    // Taken by value before the wall count changes, since the element may be rebuilt and its frame
    // has to come out exactly equal, not just close.
    const Matrix4x4 frame = element()->elementToWorld();
    // A change that keeps the wall count keeps the walls.
    panel.config.change();
    EXPECT_EQ(element()->interfaces().size(), 1u);
    // From two walls to one: the element is rebuilt on the wall already chosen, complete, its
    // wall still hidden; the hints are the element's for its wall.
    panel.config.walls = 1;
    QSignalSpy changed(tool.get(), &ModelingElementsPicker::signalChanged);
    // The signal makes the tool call applyConfig, where the element takes the wall count 1 from
    // the panel and reports a change. That report triggers the rebuild; the earlier change() left
    // walls at 0, reported nothing and so left the element alone.
    panel.config.change();
    EXPECT_EQ(element()->requiredInterfaces(), 1);
    ASSERT_EQ(element()->interfaces().size(), 1u);
    EXPECT_EQ(element()->interfaces()[0].surfaceId, idW1);
    EXPECT_TRUE(element()->is_complete());
    EXPECT_EQ(element()->elementToWorld(), frame);
    EXPECT_FALSE(isShown(idW1));
    EXPECT_FALSE(inPickBuffer(idW1));
    // The whole rebuild is announced once, although the element, its wall and the buttons are all
    // set anew.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(panel.visible("button_accept"));
    EXPECT_EQ(panel.hintTexts(), (std::vector<QString>{"element hint 1"}));
    // Back to two: the first wall stays, the second is asked for.
    panel.config.walls = 2;
    panel.config.change();
    // One wall of two again, so the element is no longer complete and the accept button has to go
    // away.
    ASSERT_EQ(element()->interfaces().size(), 1u);
    EXPECT_FALSE(element()->is_complete());
    EXPECT_FALSE(isShown(idW1));
    EXPECT_FALSE(panel.visible("button_accept"));
    EXPECT_EQ(panel.hintTexts(), (std::vector<QString>{"element hint 1"}));
}

TEST_F(ElementsToolTest, ResetRestartsTheWallChoice)
{
    make();
    clickWall(idW1);
    clickWall(idW2);
    ASSERT_TRUE(element()->is_complete());
    tool->reset();
    EXPECT_TRUE(element()->interfaces().empty());
    // The floor was not chosen but is checked too, because completing the element had hidden it
    // along with the walls.
    for (int id : {idW1, idW2, idFloor}) {
        EXPECT_TRUE(isShown(id)) << id;
        EXPECT_TRUE(inPickBuffer(id)) << id;
    }
    EXPECT_FALSE(panel.visible("button_accept"));
    EXPECT_EQ(panel.hintTexts(), (std::vector<QString>{"element hint 0"}));
}

TEST_F(ElementsToolTest, LeavingTheViewerClearsTheHover)
{
    make();
    hoverWall(1.0, 1.0, idW1);
    ASSERT_EQ(tool->hoveredSurfaceId(), idW1);
    QSignalSpy changed(tool.get(), &ModelingElementsPicker::signalChanged);
    tool->slotInvalidateMousePosition();
    EXPECT_EQ(tool->hoveredSurfaceId(), -1);
    EXPECT_FALSE(tool->picked());
    EXPECT_FALSE(tool->rayValid());
    EXPECT_TRUE(tool->candidates().empty());
    // The pick result stored in the surface picking is cleared as well; otherwise it would still
    // name the wall the cursor has left.
    EXPECT_EQ(surfacePicking.object_id(), -1);
    EXPECT_EQ(changed.count(), 1);

    // A construction-plane candidate does the same; adding one does nothing.
    hoverWall(1.0, 1.0, idW1);
    tool->slotSetConstructionConstraintCandidate(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    EXPECT_EQ(tool->hoveredSurfaceId(), -1);
    // The three signals are the leave, the second hover and the candidate.
    EXPECT_EQ(changed.count(), 3);
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(tool->constraints().empty());
}

TEST_F(ElementsToolTest, WithoutAnElementMovesSayNothing)
{
    make(true);
    EXPECT_EQ(tool->element(), nullptr);
    QSignalSpy changed(tool.get(), &ModelingElementsPicker::signalChanged);
    // With no element to place, the move is dropped before the hover is updated: the pick image
    // shows W1, yet the hovered id stays -1.
    hoverWall(1.0, 1.0, idW1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(tool->hoveredSurfaceId(), -1);
    QSignalSpy accepted(tool.get(), &ModelingElementsPicker::signalAcceptElement);
    // The slot can be reached without an element, so it has to check for one itself instead of
    // relying on the key handling.
    tool->slotAccept();
    EXPECT_FALSE(tool->keyPress(Qt::Key_Return));
    EXPECT_EQ(accepted.count(), 0);
}

TEST_F(ElementsToolTest, WithoutAPanelTheToolStillMakesADoor)
{
    auto factory = [](int mode, PointData* data, RegionGraphView* g, const ReferenceFrame* frame) {
        return std::make_shared<RecordingElement>(mode, data, g, frame, 2);
    };
    // Neither a driver nor a panel is involved, so no tab signal can ask for the door: the
    // constructor has to make it. The element gets no panel settings either and keeps its two
    // walls.
    ModelingElementsPicker bare(&view, &surfacePicking, &elements, &cloud, &graph, &cloudPicking.picking(), nullptr,
                                nullptr, factory);
    ASSERT_NE(bare.element(), nullptr);
    EXPECT_EQ(bare.elementMode(), 0);
}

TEST_F(ElementsToolTest, ClosingTheToolShowsTheChosenWallsAgain)
{
    make();
    clickWall(idW1);
    clickWall(idW2);
    ASSERT_FALSE(isShown(idFloor));
    // Same order as in the fixture's destructor. The surfaces belong to the fixture and outlive
    // the tool, so whatever the tool hid would stay hidden unless it undoes that on the way out.
    driver.setTool(nullptr);
    tool.reset();
    for (int id : {idW1, idW2, idFloor}) {
        EXPECT_TRUE(isShown(id)) << id;
        EXPECT_TRUE(inPickBuffer(id)) << id;
    }
}

TEST_F(ElementsToolTest, TheProgramsElementsAreADoorWithTwoWallsAndAWindowWithOne)
{
    // With no factory argument the tool falls back on its own, which makes the real door and
    // window classes.
    tool = std::make_unique<ModelingElementsPicker>(&view, &surfacePicking, &elements, &cloud, &graph,
                                                    &cloudPicking.picking(), nullptr, &panel);
    driver.setTool(tool.get());
    auto* door = dynamic_cast<DoorElement*>(tool->element().get());
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->requiredInterfaces(), 2);
    EXPECT_NEAR(door->width(), DoorElement::kDefaultWidth, 1e-12);

    panel.config.setCurrentTab(1);
    // Fetched again after the tab change, which replaces the tool's element; the door pointer must
    // not be used from here on.
    auto* window = dynamic_cast<WindowElement*>(tool->element().get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->requiredInterfaces(), 1);
    clickWall(idW1);
    EXPECT_TRUE(window->is_complete());
    EXPECT_TRUE(panel.visible("button_accept"));
    EXPECT_FALSE(panel.hintTexts().empty());
    EXPECT_FALSE(isShown(idW1));
}

// --- the overlay -----------------------------------------------------------------------------

namespace {

// Counts vertices that match in both colour and size. The colour distance includes alpha, so the
// same hue at 0.7 and at 1.0 counts as two colours.
int elements_overlay_count(const std::vector<RenderVertex>& list, const Vec4f& color, float size)
{
    return int(std::count_if(list.begin(), list.end(), [&](const RenderVertex& v) {
        return (v.color - color).norm() < 1e-6f && v.size == size;
    }));
}

// Starts from an empty build each time, so the counts in the tests belong to one pass and do not
// add up over calls.
OverlayBuild elements_overlay(const ModelingElementsPicker& tool)
{
    OverlayBuild b;
    buildToolOverlay(b, tool);
    return b;
}

}  // namespace

TEST_F(ElementsToolTest, OverlayWhileWallsAreChosen)
{
    make();
    tool->setMousePosition3D(Vec3f(1, 2, 3), true);
    OverlayBuild b = elements_overlay(*tool);
    // Nothing under the cursor: only the cursor sphere at the tool radius.
    EXPECT_TRUE(b.lines.empty() && b.points.empty() && b.plainLines.empty() && b.planes.empty());
    EXPECT_FALSE(b.shadeMesh.set);
    EXPECT_TRUE(b.cursorSphere.visible);
    EXPECT_EQ(b.cursorSphere.position, Vec3f(1, 2, 3));
    EXPECT_FLOAT_EQ(b.cursorSphere.scale, float(tool->radius()));
    EXPECT_FLOAT_EQ(b.depthOffsets.solidPlanes, 0.05f);
    EXPECT_FLOAT_EQ(b.shadeMesh.depthOffset, 0.055f);

    // The wall under the cursor: its first boundary, white.
    hoverWall(2.0, 1.0, idW1);
    b = elements_overlay(*tool);
    const Vec4f white = overlayColor(0, 0.7f);
    // Four corners give 4 points; four edges with two end vertices each give 8 line vertices. The
    // outline counts further down follow the same rule.
    EXPECT_EQ(b.points.size(), 4u);
    EXPECT_EQ(elements_overlay_count(b.points, white, 12.0f), 4);
    EXPECT_EQ(b.lines.size(), 8u);
    EXPECT_EQ(elements_overlay_count(b.lines, white, 8.0f), 8);
    EXPECT_TRUE(b.plainLines.empty());
}

TEST_F(ElementsToolTest, OverlayOfACompleteElement)
{
    make();
    clickWall(idW1);
    clickWall(idW2);
    ASSERT_TRUE(element()->is_complete());
    ASSERT_TRUE(tool->candidates().empty());
    OverlayBuild b = elements_overlay(*tool);
    const Vec4f green = overlayColor(9, 0.7f), blue = overlayColor(8, 0.7f), white = overlayColor(0, 0.7f);
    // No candidate: no quads, no wall outlines. The symbol in green, an arrow into every face
    // (none is placed yet); the five sides the hints name are outlined in the arrows' colour
    // while they are not placed, the front in blue.
    const Vec4f undefined = overlayColor(11, 0.7f);
    EXPECT_TRUE(b.planes.empty() && b.solidPlanes.empty());
    // The symbol of the recording element is a triangle: 3 points and 3 edges, so 6 line vertices.
    EXPECT_EQ(elements_overlay_count(b.points, green, 8.0f), 3);
    EXPECT_EQ(elements_overlay_count(b.lines, green, 4.0f), 6);
    EXPECT_EQ(elements_overlay_count(b.points, blue, 8.0f), 4);
    EXPECT_EQ(elements_overlay_count(b.lines, blue, 4.0f), 8);
    // Five sides with 4 corners and 4 edges each: 20 points and 40 line vertices. With the
    // symbol's 3 points and the front's 4 this makes the total of 27 below.
    EXPECT_EQ(elements_overlay_count(b.points, undefined, 8.0f), 20);
    EXPECT_EQ(elements_overlay_count(b.lines, undefined, 4.0f), 40);
    EXPECT_EQ(b.points.size(), 27u);
    // Six faces with 4 line vertices for each arrow. One vertex per arrow has size 20 at full
    // opacity, hence the 6 counted next.
    EXPECT_EQ(b.plainLines.size(), 24u);
    EXPECT_EQ(elements_overlay_count(b.plainLines, overlayColor(11, 1.0f), 20.0f), 6);

    // Placed faces lose their arrows; an attached side gets its tick at the planar region; the
    // active region is white, and shaded with Control only.
    TemplateMesh& mesh = element()->mesh();
    // Written straight into the mesh, past the tool. The overlay reads the element's state anew on
    // each build, so the next call shows it. Region index 0 is the planar region at (20, 0, 1).
    mesh.m_regionStates[0].kind = ElementRegionState::kAttached;
    mesh.m_regionStates[0].regionIndex = 0;
    mesh.m_regionStates[4].kind = ElementRegionState::kInterface;
    mesh.m_activeRegion = 3;
    b = elements_overlay(*tool);
    // Faces 0 and 4 are placed, which leaves 4 arrows of 4 vertices. The outlines now split into
    // two blue faces, three unplaced and the active one in white: 8 + 12 + 4 points, still six
    // faces.
    EXPECT_EQ(b.plainLines.size(), 16u);
    EXPECT_EQ(elements_overlay_count(b.points, blue, 8.0f), 8);
    EXPECT_EQ(elements_overlay_count(b.points, undefined, 8.0f), 12);
    EXPECT_EQ(elements_overlay_count(b.points, white, 8.0f), 4);
    EXPECT_EQ(elements_overlay_count(b.lines, white, 4.0f), 8);
    const Vec4f tick = elementRegionTickColor(0);
    // The tick is a single line, from the region's centre to 0.1 along its normal: (20, 0, 1) to
    // (20, 0, 1.1). The assertion has to stop the test on a wrong count, because the code below
    // dereferences the found vertex and the one after it.
    ASSERT_EQ(elements_overlay_count(b.lines, tick, 4.0f), 2);
    const auto first = std::find_if(b.lines.begin(), b.lines.end(),
                                    [&](const RenderVertex& v) { return (v.color - tick).norm() < 1e-6f; });
    EXPECT_LT((first->position - Vec3f(20, 0, 1)).norm(), 1e-5f);
    EXPECT_LT(((first + 1)->position - Vec3f(20, 0, 1.1f)).norm(), 1e-5f);
    EXPECT_FALSE(b.shadeMesh.set);

    tool->setModifiers(Qt::ControlModifier);
    b = elements_overlay(*tool);
    ASSERT_TRUE(b.shadeMesh.set);
    // One face as a quad of two triangles.
    EXPECT_EQ(b.shadeMesh.mesh.n_vertices(), 4u);
    EXPECT_EQ(b.shadeMesh.mesh.n_faces(), 2u);
    Vec3d c, n;
    ASSERT_TRUE(element()->get_region_plane(3, c, n));
    // For vectors, | is OpenMesh's dot product, so this is the distance of each shaded vertex from
    // the plane of region 3.
    for (auto vh : b.shadeMesh.mesh.vertices()) EXPECT_NEAR((b.shadeMesh.mesh.point(vh) - c) | n, 0.0, 1e-4);
    EXPECT_EQ(b.shadeMesh.baseColor, Vec4f(0.8f, 0.8f, 0.8f, 1.0f));
}

TEST_F(ElementsToolTest, OverlayWithACandidateOutlinesTheChosenWalls)
{
    make();
    clickWall(idW1);
    clickWall(idW2);
    hoverCloud(5);
    ASSERT_EQ(tool->candidates().size(), 1u);
    // Set by hand, because the cursor sphere checked below follows this position and its flag.
    tool->setMousePosition3D(tool->pickedPoint(), true);
    OverlayBuild b = elements_overlay(*tool);
    ASSERT_EQ(b.planes.size(), 1u);
    EXPECT_TRUE(b.solidPlanes.empty());
    EXPECT_NEAR(b.planes[0].color[3], 0.4f, 1e-6f);
    const Vec4f wall = overlayColor(0, 1.0f);
    // Both walls are outlined although their surfaces are hidden: 2 x 4 corners and 2 x 4 edges
    // with two vertices each.
    EXPECT_EQ(elements_overlay_count(b.points, wall, 6.0f), 8);
    EXPECT_EQ(elements_overlay_count(b.lines, wall, 2.0f), 16);
    EXPECT_TRUE(b.cursorSphere.visible);

    // While dragging the mouse point is a red marker instead of the sphere.
    driver.press();
    // The press alone is enough to swap the sphere for the marker; no drag move is needed.
    b = elements_overlay(*tool);
    EXPECT_FALSE(b.cursorSphere.visible);
    EXPECT_EQ(elements_overlay_count(b.points, overlayColor(5, 0.8f), 6.0f), 1);
    driver.release();
}

// A plain test without the fixture, since the colour depends on the region index alone.
TEST(ElementsToolOverlay, TickColoursAreDistinctHuesAndNeverWhite)
{
    std::vector<Vec4f> colours;
    for (int i : {0, 1, 2, 3, 4, 5, 17, 1000}) {
        const Vec4f c = elementRegionTickColor(i);
        EXPECT_FLOAT_EQ(c[3], 0.7f);
        EXPECT_FALSE(c[0] > 0.95f && c[1] > 0.95f && c[2] > 0.95f) << i;
        // Compared with all earlier colours, so each of the 28 pairs among the 8 indices is
        // covered, neighbours as well as distant ones such as 17 and 1000.
        for (const Vec4f& other : colours) EXPECT_GT((c - other).norm(), 1e-3f) << i;
        colours.push_back(c);
    }
    // The same index has to give the same colour on each call, or a region's tick would change
    // colour from one overlay build to the next.
    EXPECT_EQ(elementRegionTickColor(3), elementRegionTickColor(3));
}
