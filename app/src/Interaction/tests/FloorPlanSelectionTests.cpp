// The floor-plan selection tool on the floor-generation fixtures (a box room, the building
// with its stair flight): the selectable filter per mode, mode sets, the model check through
// the real full-model build (success; a missing wall gives its hole and the error shown after
// the click returns), stairs grouped as one, label and area-weight editing, accept, and the
// flags given back when the tool ends.
#include "Interaction/FloorPlanSelection.h"

#include "FloorPlans/FloorModel3D.h"
#include "FloorPlans/tests/GeneratorBox.h"
#include "Interaction/ToolServices.h"
#include "Interaction/testing/ToolDriver.h"
#include "Interaction/testing/ToolFakes.h"
#include "ObjectSelectionScene.h"
#include "ToolPanelRecorder.h"
#include "Utils/tests/TestApp.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <memory>
#include <tuple>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

class FloorPlanFakeWidgets : public FloorPlanSelectionWidgets
{
public:
    void setLabelsVisible(bool v) override { labelsVisible = v; }
    void setCheckedLabels(const std::set<std::string>& keys) override { checked = keys; }
    std::vector<std::string> checkedLabels() const override { return {checked.begin(), checked.end()}; }
    void setBaseConfigVisible(bool v) override { configVisible = v; }
    void setAreaWeight(int w) override { weight = w; }
    int areaWeight() const override { return weight; }
    void setGuidelinesVisible(bool v) override { guidelinesVisible = v; }
    FloorPlanComputeGuideline currentGuideline() const override { return {}; }
    void setOnLabelsChanged(std::function<void()> f) override { onLabels = std::move(f); }
    void setOnAreaWeightChanged(std::function<void()> f) override { onWeight = std::move(f); }

    // The user edits a widget.
    void userChecks(const std::set<std::string>& keys)
    {
        checked = keys;
        if (onLabels) onLabels();
    }
    void userSetsWeight(int w)
    {
        weight = w;
        if (onWeight) onWeight();
    }

    bool labelsVisible = false, configVisible = false, guidelinesVisible = false;
    std::set<std::string> checked;
    int weight = 0;
    std::function<void()> onLabels, onWeight;
};

class FloorPlanSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousDiag = set_diag(sink);
        previousDialogs = set_dialog_provider(dialogs);
        scene.showScene(-1, Vec3f(0, 0, 0), Vec3f(0, 0, 1));
    }
    void TearDown() override
    {
        tool.reset();
        set_dialog_provider(previousDialogs);
        set_diag(previousDiag);
    }
    void make(SurfaceElementMap& elements)
    {
        scene.tree.build_edge_kd_tree(&elements.elements());
        scene.surfacePicking.set_boundary_tree(&scene.tree);
        tool = std::make_unique<FloorPlanSelection>(&scene.view, &scene.surfacePicking, &scene.scenePix.picking(),
                                                    &elements, nullptr, &panel, &widgets);
        driver.setTool(tool.get());
        QObject::connect(tool.get(), &PolygonProject::signalAcceptProjection,
                         [this](Vec3d, Vec3d) { ++accepts; });
        QObject::connect(tool.get(), &FloorPlanSelection::signalSurfaceElementsEdited, [this] { ++edits; });
    }
    void clickOn(const SurfaceElementMap& elements, int id, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Vec3d centroid, normal;
        elements.get_element(id)->fit_plane(&centroid, &normal);
        scene.showSurface(id, Vec3f(centroid), Vec3f(normal));
        const Vec2f f = scene.at(centroid);
        driver.move(f[0], f[1], mods);
        driver.press(mods);
        driver.release(mods);
    }

    // The element sets outlive the tool, which gives their flags back when it ends.
    template <class T, class... Args>
    T& own(Args&&... args)
    {
        auto p = std::make_shared<T>(std::forward<Args>(args)...);
        owned.push_back(p);
        return *p;
    }
    std::vector<std::shared_ptr<void>> owned;
    ObjectSelectionScene scene{320, 240, Vec3d(2, 1.5, 20), Vec3d(2, 1.5, 0), Vec3d(0, 1, 0)};
    std::shared_ptr<RecordingDiag> sink = std::make_shared<RecordingDiag>();
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    std::shared_ptr<Diag> previousDiag;
    std::shared_ptr<DialogProvider> previousDialogs;
    ToolPanelRecorder panel;
    FloorPlanFakeWidgets widgets;
    ToolDriver driver{nullptr, 320, 240};
    std::unique_ptr<FloorPlanSelection> tool;
    int accepts = 0, edits = 0;
};

// The queued messages need an event loop; the application lives as long as the process, as the
// other tests' applications do.
// A 1 x 1 floor tilted about the x axis by the angle, facing up or down.
void fps_add_tilted(GeneratorElements& g, const std::string& role, double degrees, bool down)
{
    const double t = degrees * M_PI / 180.0;
    std::vector<Vec3d> c{{0, 0, 0}, {1, 0, 0}, {1, std::cos(t), std::sin(t)}, {0, std::cos(t), std::sin(t)}};
    if (down) std::reverse(c.begin(), c.end());
    g.add(role, kFPPlain, kFPBoxNone, c);
}

TEST_F(FloorPlanSelectionTest, SelectableElementsPerMode)
{
    GeneratorElements& g = own<GeneratorElements>();
    fps_add_tilted(g, "flat", 0.0, false);
    fps_add_tilted(g, "4.9", 4.9, false);
    fps_add_tilted(g, "5.01", 5.01, false);
    fps_add_tilted(g, "down", 0.0, true);
    g.add("stairs", kFPStairs, kFPBoxNone, {{3, 0, 0.2}, {4, 0, 0.2}, {4, 1, 0.2}, {3, 1, 0.2}});
    g.add("wall", kFPPlain, kFPBoxNone, {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
    make(g.elements);

    const std::set<int> floors{g.ids["flat"], g.ids["4.9"]};
    EXPECT_EQ(tool->selectable(), floors);
    for (const auto& [role, id] : g.ids) {
        const bool on = floors.count(id) > 0;
        EXPECT_EQ(g.element(role)->is_enabled(), on) << role;
        EXPECT_EQ(g.element(role)->is_unpickable(), !on) << role;
    }
    ASSERT_TRUE(panel.click("button_floor_plan_select_stairs"));
    EXPECT_EQ(tool->selectionMode(), FloorPlanSelection::Stairs);
    EXPECT_EQ(tool->selectable(), (std::set<int>{g.ids["stairs"]}));
    EXPECT_TRUE(panel.checked["button_floor_plan_select_stairs"]);
    EXPECT_FALSE(panel.checked["button_floor_plan_select_room"]);
    EXPECT_FALSE(g.element("flat")->is_enabled());
    EXPECT_FALSE(g.element("4.9")->is_enabled());

    // The end of the tool gives every element back.
    tool.reset();
    for (const auto& [role, id] : g.ids) {
        EXPECT_TRUE(g.element(role)->is_enabled()) << role;
        EXPECT_FALSE(g.element(role)->is_unpickable()) << role;
    }
}

TEST_F(FloorPlanSelectionTest, ModelCheckOfTheBoxRoomAndAccept)
{
    GeneratorSingleThread single;
    GeneratorBox& box = own<GeneratorBox>();
    make(box.elements);
    // No rooms: defining the plane emits nothing.
    tool->slotSetProjectionPlane(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    EXPECT_EQ(accepts, 0);
    tool->slotReset();

    clickOn(box.elements, box.ids["floor"]);
    EXPECT_EQ(tool->rooms(), (std::set<int>{box.ids["floor"]}));
    EXPECT_TRUE(tool->holeLoops().empty());
    EXPECT_TRUE(dialogs->asked.empty());
    EXPECT_EQ(panel.hintTexts(), (std::vector<QString>{"Define the projection plane by selecting a construction plane",
                                                       "Define the room label"}));

    // Defining the plane accepts at once and leaves the model for the receiver.
    tool->slotSetProjectionPlane(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    EXPECT_EQ(accepts, 1);
    ASSERT_TRUE(tool->floorModel());
    EXPECT_GT(tool->floorModel()->n_faces(), 0u);
}

// The road of a user who has not named the room yet: the click on the floor stands without an
// error box, each hint names the next step with its keys, Control pressed over the floor picks it
// for naming, an Accept before the name and before the plane says what is missing, and once
// named the plane's definition accepts.
TEST_F(FloorPlanSelectionTest, AnUnnamedRoomIsAStepStillToComeNotAnError)
{
    GeneratorSingleThread single;
    Testing::widget_app();
    GeneratorBoxOptions options;
    options.floorHashes = 0;
    GeneratorBox& box = own<GeneratorBox>(options);
    make(box.elements);
    const int floor = box.ids["floor"];
    const auto hints = [this] {
        std::vector<std::tuple<QString, int, int>> out;
        for (const FakeStatusBar::Hint& h : panel.bar.hints) out.emplace_back(h.text, h.modifier, h.button);
        return out;
    };
    using H = std::tuple<QString, int, int>;
    EXPECT_EQ(hints(), (std::vector<H>{{"Select one or multiple surface boundaries (pick again for un-select)", 0, 1},
                                       {"Define the room label", 2, 1}}));

    clickOn(box.elements, floor);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs->asked.empty()) << dialogs->asked.front().toStdString();
    EXPECT_EQ(tool->rooms(), (std::set<int>{floor}));
    EXPECT_EQ(tool->selection(), (std::set<int>{floor}));
    EXPECT_TRUE(tool->holeLoops().empty());
    EXPECT_EQ(tool->unnamedFloors(), (std::vector<int>{floor}));
    EXPECT_EQ(hints(), (std::vector<H>{{"Define the projection plane by selecting a construction plane", 0, 0},
                                       {"Define the room label", 2, 1}}));

    // Accept before anything else says what is missing, and nothing leaves the tool.
    ASSERT_TRUE(panel.click("button_accept"));
    QCoreApplication::processEvents();
    EXPECT_EQ(accepts, 0);
    EXPECT_TRUE(dialogs->asked.empty());
    ASSERT_FALSE(tool->acceptRefusal().isEmpty());
    EXPECT_TRUE(tool->acceptRefusal().contains("Ctrl")) << tool->acceptRefusal().toStdString();
    EXPECT_EQ(std::get<0>(hints().back()).toStdString(), ("(!) " + tool->acceptRefusal()).toStdString());

    // The plane defined before the name: no accept, no error box, the refusal stays.
    tool->slotSetProjectionPlane(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(accepts, 0);
    EXPECT_TRUE(dialogs->asked.empty());
    EXPECT_TRUE(tool->acceptRefusal().contains("Ctrl"));

    // Pointing at the floor, then pressing Control, then clicking: the floor to name.
    Vec3d centroid, normal;
    box.elements.get_element(floor)->fit_plane(&centroid, &normal);
    const Vec2f at = scene.at(centroid);
    driver.move(at[0], at[1]);
    EXPECT_EQ(tool->labelHover(), -1);
    tool->setModifiers(Qt::ControlModifier);
    EXPECT_EQ(tool->labelHover(), floor);
    driver.press(Qt::ControlModifier);
    driver.release(Qt::ControlModifier);
    EXPECT_EQ(tool->labelElement(), floor);
    EXPECT_TRUE(widgets.labelsVisible);
    // Named: the refusal goes, and Accept hands the model over.
    widgets.userChecks({"kitchen"});
    EXPECT_TRUE(tool->unnamedFloors().empty());
    EXPECT_TRUE(tool->acceptRefusal().isEmpty());
    ASSERT_TRUE(panel.click("button_accept"));
    EXPECT_EQ(accepts, 1);
    ASSERT_TRUE(tool->floorModel());
    EXPECT_TRUE(dialogs->asked.empty());
}

// Accept with nothing selected, then without a plane, says which step is missing; no box.
// A floor with two room labels is no more named than one without: the click stands without an
// error box, and Accept, with the plane defined, is refused with the one-label text.
TEST_F(FloorPlanSelectionTest, AFloorWithTwoLabelsIsNotNamed)
{
    GeneratorSingleThread single;
    Testing::widget_app();
    GeneratorBoxOptions options;
    options.floorHashes = 2;
    GeneratorBox& box = own<GeneratorBox>(options);
    make(box.elements);
    const int floor = box.ids["floor"];
    ASSERT_EQ(box.elements.get_element(floor)->label_hashes.size(), 2u);

    clickOn(box.elements, floor);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs->asked.empty()) << dialogs->asked.front().toStdString();
    EXPECT_EQ(tool->rooms(), (std::set<int>{floor}));
    EXPECT_EQ(tool->unnamedFloors(), (std::vector<int>{floor}));

    tool->slotSetProjectionPlane(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    ASSERT_TRUE(panel.click("button_accept"));
    QCoreApplication::processEvents();
    EXPECT_EQ(accepts, 0);
    EXPECT_TRUE(dialogs->asked.empty());
    EXPECT_TRUE(tool->acceptRefusal().contains("one room label")) << tool->acceptRefusal().toStdString();
}

TEST_F(FloorPlanSelectionTest, AcceptWithoutAPlaneOrRoomsSaysWhatIsMissing)
{
    GeneratorSingleThread single;
    GeneratorBox& box = own<GeneratorBox>();
    make(box.elements);
    ASSERT_TRUE(panel.click("button_accept"));
    EXPECT_EQ(accepts, 0);
    EXPECT_TRUE(tool->acceptRefusal().contains("select")) << tool->acceptRefusal().toStdString();
    clickOn(box.elements, box.ids["floor"]);
    EXPECT_TRUE(tool->acceptRefusal().isEmpty());
    ASSERT_TRUE(panel.click("button_accept"));
    EXPECT_EQ(accepts, 0);
    EXPECT_TRUE(tool->acceptRefusal().contains("Use")) << tool->acceptRefusal().toStdString();
    tool->slotSetProjectionPlane(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    EXPECT_EQ(accepts, 1);
    EXPECT_TRUE(tool->acceptRefusal().isEmpty());
    EXPECT_TRUE(dialogs->asked.empty());
}

TEST_F(FloorPlanSelectionTest, MissingWallShowsItsHoleAfterTheClick)
{
    GeneratorSingleThread single;
    // The queued message needs an event loop; the application lives as long as the process,
    // as the other tests' applications do.
    Testing::widget_app();

    GeneratorBoxOptions options;
    options.skipWall = true;
    GeneratorBox& box = own<GeneratorBox>(options);
    make(box.elements);
    const int floor = box.ids["floor"];
    clickOn(box.elements, floor);

    ASSERT_EQ(tool->holeLoops().size(), 1u);
    EXPECT_NEAR(tool->holeLoops()[0].perimeter, 13.0, 1e-9);
    EXPECT_TRUE(tool->holeLoops()[0].closed);
    // The visible selection is as before the click; the rooms set keeps the click.
    EXPECT_TRUE(tool->selection().empty());
    EXPECT_EQ(tool->rooms(), (std::set<int>{floor}));
    EXPECT_EQ(panel.hintTexts(),
              (std::vector<QString>{"Locate holes and fix them using e.g. move and split operations"}));
    // The message comes once the event that caused it has returned.
    EXPECT_TRUE(dialogs->asked.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs->asked.size(), 1u);
    EXPECT_EQ(dialogs->asked[0], "Floorplan initialization error");

    // Presses are ignored until reset.
    clickOn(box.elements, floor);
    EXPECT_TRUE(tool->selection().empty());
    EXPECT_EQ(tool->hoveredElement(), -1);
    tool->slotReset();
    EXPECT_TRUE(tool->holeLoops().empty());
    EXPECT_TRUE(tool->rooms().empty());
}

TEST_F(FloorPlanSelectionTest, HoleLoopsComeLongestFirst)
{
    GeneratorSingleThread single;
    // Without the wall y = 3 and the ceiling the two gaps join into one longer hole.
    GeneratorBoxOptions options;
    options.skipWall = true;
    GeneratorBox& first = own<GeneratorBox>(options);
    first.elements.remove_element(first.ids["ceiling"]);
    make(first.elements);
    clickOn(first.elements, first.ids["floor"]);
    ASSERT_FALSE(tool->holeLoops().empty());
    for (size_t k = 1; k < tool->holeLoops().size(); ++k)
        EXPECT_GE(tool->holeLoops()[k - 1].perimeter, tool->holeLoops()[k].perimeter);
    EXPECT_GT(tool->holeLoops()[0].perimeter, 13.0);
}

TEST_F(FloorPlanSelectionTest, ModeSetsAndReset)
{
    GeneratorBox& box = own<GeneratorBox>();
    make(box.elements);
    const int floor = box.ids["floor"];
    clickOn(box.elements, floor);
    ASSERT_TRUE(panel.click("button_floor_plan_select_balcony"));
    EXPECT_TRUE(tool->selection().empty());
    EXPECT_EQ(tool->defaultAreaWeight(floor), 100);
    tool->slotReset();
    ASSERT_TRUE(panel.click("button_floor_plan_select_room"));
    EXPECT_EQ(tool->selection(), (std::set<int>{floor}));
    tool->slotReset();
    EXPECT_TRUE(tool->rooms().empty());

    sink->errLines.clear();
    tool->setSelectionMode(FloorPlanSelection::SelectionMode(7));
    EXPECT_FALSE(sink->errLines.empty());
    EXPECT_EQ(sink->errLines[0], "ERROR: selected_surfaces_current_mode: undefined mode 7");
}

TEST_F(FloorPlanSelectionTest, ControlClickEditsLabelsAndAreaWeight)
{
    GeneratorBox& box = own<GeneratorBox>();
    make(box.elements);
    const int floor = box.ids["floor"];
    auto element = box.element("floor");
    clickOn(box.elements, floor, Qt::ControlModifier);
    EXPECT_EQ(tool->labelElement(), floor);
    EXPECT_TRUE(tool->rooms().empty());  // no selection change
    EXPECT_TRUE(widgets.labelsVisible);
    EXPECT_TRUE(widgets.configVisible);
    EXPECT_EQ(widgets.checked, element->label_hashes);
    EXPECT_EQ(widgets.weight, 100);
    std::vector<std::shared_ptr<Polygon3D>> outline;
    tool->getLabelElementPolygons(outline);
    EXPECT_EQ(outline.size(), 1u);

    widgets.userChecks({"a", "b"});
    EXPECT_EQ(element->label_hashes, (std::set<std::string>{"a", "b"}));
    widgets.userSetsWeight(70);
    EXPECT_EQ(element->architectural_info.custom_area_weight(), 70);
    widgets.userSetsWeight(100);
    EXPECT_EQ(element->architectural_info.custom_area_weight(), -1);
    EXPECT_EQ(edits, 3);

    // Opening it again shows the custom weight.
    widgets.userSetsWeight(60);
    clickOn(box.elements, floor, Qt::ControlModifier);
    EXPECT_EQ(tool->labelElement(), -1);
    EXPECT_FALSE(widgets.labelsVisible);
    EXPECT_FALSE(widgets.configVisible);
    widgets.weight = 0;
    clickOn(box.elements, floor, Qt::ControlModifier);
    EXPECT_EQ(widgets.weight, 60);
}

TEST_F(FloorPlanSelectionTest, OneClickChoosesAWholeStair)
{
    GeneratorSingleThread single;
    GeneratorBuilding& building = own<GeneratorBuilding>();
    make(building.elements);
    ASSERT_TRUE(panel.click("button_floor_plan_select_stairs"));
    const std::set<int> flight(building.stairs.begin(), building.stairs.end());
    ASSERT_GT(flight.size(), 2u);
    clickOn(building.elements, building.stairs[2]);
    EXPECT_EQ(tool->stairs(), flight);
    EXPECT_EQ(tool->selection(), flight);
    clickOn(building.elements, building.stairs[4]);
    EXPECT_TRUE(tool->stairs().empty());
}

}  // namespace
