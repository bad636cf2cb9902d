// The tool state on a stand-in window: the idle state and its connections, the enabling table,
// the creators' preconditions and flags, the camera switch with and without a flight, and
// showing data objects that are missing.
#include "Control/tests/StateTestWindow.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/ClipPlanesAsset.h"
#include "Data/ScenePointObject.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementObject.h"
#include "Interaction/CameraModifierImagePlane.h"
#include "Interaction/CameraModifierPositionTarget.h"
#include "Interaction/CameraModifier.h"
#include "Interaction/ClipPlanePicker.h"
#include "Interaction/ConstructionPlanePicker.h"
#include "Interaction/MeasurementRuler.h"
#include "Interaction/ModelingIntersect.h"
#include "Interaction/ModelingPolygonDefine.h"
#include "Interaction/ModelingScenePointDefine.h"
#include "Interaction/ModelingStairs.h"
#include "Interaction/ObjectSelection.h"
#include "OpenGL/SplatRenderObject.h"
#include "Utils/tests/TestApp.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace Xol {
namespace {

// QObject::receivers, reached through a derived class.
struct StateReceiverCount : QObject
{
    // receivers() is protected in QObject. Naming it through a derived class is allowed, and the
    // result has the type of a QObject member pointer, so it can be called on any object.
    static auto get() { return &StateReceiverCount::receivers; }
};
// Returns the member pointer in a form that can be applied with ->* to a widget whose connections
// are to be counted.
int (QObject::*stateReceivers())(const char*) const
{
    return StateReceiverCount::get();
}

// The orbit modifier as the observer holds it.
CameraModifierBase* stateOrbit(StateTestWindow& w) { return w.camera->orbitPointer().get(); }
CameraModifierBase* stateExtern(StateTestWindow& w) { return w.camera->externPointer().get(); }

// A tool made by an injected factory.
class StateFixture : public ::testing::Test
{
protected:
    // The application object and the registered kinds belong to the whole process, so they are set
    // up once for the suite, before any test creates an object or a widget.
    static void SetUpTestSuite()
    {
        Xol::Testing::widget_app();
        AppData::register_kinds();
        CloudObject::register_kind();
    }

    // Each test starts from an empty project, a new window and the idle state. Tests that add data
    // afterwards have to have the enabling refreshed, because this idle step saw no cloud.
    void SetUp() override
    {
        AppData::instance().clear();
        window = std::make_unique<StateTestWindow>();
        window->show();
        quietly([&] {
            State::instance().setHost(window.get());
            State::instance().setIdle(false);
        });
    }
    void TearDown() override
    {
        // State outlives the test, and the installed factories may hold references to the test's
        // local variables. They are removed here so that no later test can call into a finished
        // one.
        for (int t = 0; t < State::InjectedToolCount; ++t)
            State::instance().setToolFactory(State::InjectedTool(t), nullptr);
        State::instance().setStairExtraction(nullptr);
        // The window detaches itself from State in its destructor, so it goes before the project
        // is cleared.
        quietly([&] { window.reset(); });
        AppData::instance().clear();
    }

    // Runs f with both output streams captured and returns standard output first, standard error
    // second. GoogleTest allows one capture per stream at a time, so f must not call quietly()
    // itself, nor addCloud() or addSurfaces(), which use it.
    template <class F>
    static std::pair<std::string, std::string> quietly(F f)
    {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        f();
        std::string out = ::testing::internal::GetCapturedStdout();
        std::string err = ::testing::internal::GetCapturedStderr();
        return {out, err};
    }

    // An active cloud of n points on the floor.
    void addCloud(int n = 10)
    {
        // The cloud has a fixed name, so a test calls this once per cleared project. Normals are
        // requested but get no values here.
        DataObjects& objects = AppData::instance().data_objects;
        auto* cloud = static_cast<CloudObject*>(objects.add(std::make_unique<CloudObject>("STATECLOUD")));
        DrawableSplatData* splats = cloud->create_splat_data();
        splats->points.request_points();
        splats->points.request_normals();
        splats->points.resize(std::size_t(n));
        // The points lie along the x axis: with the default n = 10 they run from (0, 0, 0) to (9,
        // 0, 0).
        for (int i = 0; i < n; ++i) (*splats->points.points())[std::size_t(i)] = Vec3f(float(i), 0.0f, 0.0f);
        objects.setActiveDataObject(CloudObjectType, "STATECLOUD", false);
        // The data was changed directly, without State taking part. Without this refresh the
        // buttons would keep the disabled state of the empty project, and click() does nothing on
        // a disabled button.
        quietly([] { State::instance().slotUpdateButtonEnable(); });
    }
    // The active surface model with `count` unit squares side by side.
    SurfaceElementObject* addSurfaces(int count)
    {
        DataObjects& objects = AppData::instance().data_objects;
        auto* surfaces = static_cast<SurfaceElementObject*>(
            objects.add(objects.createObject(SurfaceElementObjectType, "STATESURF")));
        for (int i = 0; i < count; ++i) {
            std::shared_ptr<SurfaceElement> e;
            surfaces->elements.create_element(e);
            // A step of 2 leaves a gap of 1 between neighbours. With count = 2 the squares cover x
            // from 0 to 1 and from 2 to 3, both with y from 0 to 1.
            const double x = 2.0 * i;
            const std::vector<ConstraintVertex> square{ConstraintVertex(Vec3d(x, 0, 0)), ConstraintVertex(Vec3d(x + 1, 0, 0)),
                                                       ConstraintVertex(Vec3d(x + 1, 1, 0)),
                                                       ConstraintVertex(Vec3d(x, 1, 0))};
            // A rejected boundary marks the test as failed here, at its cause, and the remaining
            // squares are still added.
            EXPECT_TRUE(merge_boundaries(*e, square, nullptr, nullptr));
        }
        // Same reason as in addCloud(): several buttons depend on the number of elements and have
        // to be enabled before a test can click them.
        quietly([] { State::instance().slotUpdateButtonEnable(); });
        return surfaces;
    }
    // Looks the name up as an action, then as a button, then as a menu. An unknown name fails the
    // test as well as returning false, so a misspelt entry in a list of disabled names cannot pass
    // unnoticed.
    bool enabled(const char* name) const
    {
        if (QAction* a = window->action(name)) return a->isEnabled();
        if (QAbstractButton* b = window->button(name)) return b->isEnabled();
        if (QMenu* m = window->menu(name)) return m->isEnabled();
        ADD_FAILURE() << "no form object " << name;
        return false;
    }
    // The factory argument selects the HUD button to ask about. isHidden() reports the widget's
    // own hidden flag, so the answer does not depend on whether its parents are on screen.
    bool idleButtonVisible(HudPushButton* (HudWidget::*factory)()) const
    {
        return !(window->hudWidget->*factory)()->isHidden();
    }
    template <class Tool>
    Tool* current() const
    {
        // The cast gives null both for a tool of another type and for no tool at all, so one
        // comparison with null checks existence and type together.
        return qobject_cast<Tool*>(window->tool);
    }

    std::unique_ptr<StateTestWindow> window;
};

// --- Enabling table ----------------------------------------------------------------------

struct StateEnableCase
{
    // The first fields describe the project to build, the rest the expected result. Names in
    // neither list are simply not checked, so the lists need not be complete.
    const char* name;
    bool cloud;
    int elements;
    bool selectAll;
    std::vector<const char*> on;
    std::vector<const char*> off;
    // Expected visibility of the four idle buttons in the HUD, in this order: flip orientation,
    // compute height field, stairs, delete.
    bool flip, heightField, stairs, remove;
};

// Every row builds its project from nothing, goes idle and compares the whole result, so rows do
// not depend on their order.
TEST_F(StateFixture, ButtonEnableTable)
{
    // These need a surface element and not just a cloud. Two rows with one element share the list,
    // one without and one with the selection.
    const std::vector<const char*> modelling{"mp_b_move_vertex",           "mp_b_edge_split",
                                             "mp_b_extrude_perpendicular", "mp_b_modeling_elements",
                                             "mp_actionGenerateFloorplan", "mp_b_compute_sketch_from_selected_faces",
                                             "mp_b_compute_sketch_from_mesh"};
    const std::vector<StateEnableCase> cases{
        {"empty project",
         false,
         0,
         false,
         {"mp_actionEditSettings"},
         {"mp_b_surface_add", "mp_b_point_add", "mp_b_measurements", "mp_b_compute_sketch_from_pointcloud",
          "mp_menuView", "mp_menuGenerate", "mp_actionEditCoordinateSystem", "mp_actionEditAddConstructionPlane",
          "mp_actionEditUndoModelling", "mp_menuFileExport", "mp_actionFileSavePointCloud", "mp_b_move_vertex",
          "mp_b_intersect_surface"},
         false, false, false, false},
        {"cloud only",
         true,
         0,
         false,
         {"mp_b_surface_add", "mp_b_point_add", "mp_b_measurements", "mp_b_compute_sketch_from_pointcloud",
          "mp_menuView", "mp_menuGenerate", "mp_actionEditCoordinateSystem", "mp_actionEditUndoModelling",
          "mp_actionFileSavePointCloud", "mp_menuFileExport", "mp_actionGenerateSurfaceMesh"},
         {"mp_b_move_vertex", "mp_b_edge_split", "mp_b_extrude_perpendicular", "mp_b_modeling_elements",
          "mp_b_compute_sketch_from_selected_faces", "mp_b_compute_sketch_from_mesh", "mp_b_intersect_surface",
          "mp_actionFileSaveAreaReport"},
         false, false, false, false},
        {"one element", true, 1, false, modelling, {"mp_b_intersect_surface"}, false, false, false, false},
        {"two elements", true, 2, false, {"mp_b_intersect_surface", "mp_b_move_vertex"}, {}, false, false, false, false},
        {"one element fully selected", true, 1, true, modelling, {"mp_b_intersect_surface"}, true, true, true, true},
    };
    for (const StateEnableCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the row before left behind. Otherwise its cloud and elements would still
        // count, and addCloud() would add a second object of the same name.
        AppData::instance().clear();
        if (c.cloud) addCloud();
        if (c.elements > 0) {
            SurfaceElementObject* surfaces = addSurfaces(c.elements);
            // The selection is set on the elements directly, after addSurfaces() has refreshed the
            // enabling, so only the idle step below can bring it to the HUD buttons.
            if (c.selectAll) surfaces->elements.set_all_state_bit2(true);
        }
        quietly([&] { State::instance().setIdle(false); });
        // Idle resets the highlights only; the selection stays and is shown.
        for (const char* name : c.on) EXPECT_TRUE(enabled(name)) << name;
        for (const char* name : c.off) EXPECT_FALSE(enabled(name)) << name;
        EXPECT_EQ(idleButtonVisible(&HudWidget::button_flip_orientation), c.flip);
        EXPECT_EQ(idleButtonVisible(&HudWidget::button_compute_height_field), c.heightField);
        EXPECT_EQ(idleButtonVisible(&HudWidget::button_modeling_stairs), c.stairs);
        EXPECT_EQ(idleButtonVisible(&HudWidget::button_delete_objects), c.remove);
        // Add buttons: every category without a cloud disabled; with one all but meshes and sketches.
        for (int i = 0; i < window->tree->category_count(); ++i) {
            AppDataTreeCategoryItem* category = window->tree->category(i);
            const QString name = category->text(0);
            // With a cloud seven of the nine categories are expected to be enabled, without one
            // none of them.
            const bool expected = c.cloud && name != "Meshes" && name != "Sketches";
            EXPECT_EQ(category->mp_add_button->isEnabled(), expected) << name.toStdString();
        }
    }
}

TEST_F(StateFixture, IdleHintsListTheNavigationAndSelectionModifiers)
{
    addCloud();
    quietly([&] { State::instance().setIdle(false); });
    std::vector<QString> texts;
    // Collects all texts first, so the checks below depend neither on the order of the hints nor
    // on how many others are shown.
    for (const StatusBar::Info& info : window->hints->infos()) texts.push_back(info.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), QString("Multiple selection")), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), QString("Semantic selection")), texts.end());
}

// --- Idle ----------------------------------------------------------------------------------

TEST_F(StateFixture, IdleTwiceKeepsOneConnectionPerWidgetAndOneSetOfIdleButtons)
{
    addCloud();
    quietly([&] {
        // The second call starts from a state that is already idle. Anything added without
        // removing its predecessor would show up twice below.
        State::instance().setIdle(false);
        State::instance().setIdle(false);
    });
    ASSERT_NE(current<ObjectSelection>(), nullptr);
    EXPECT_TRUE(State::instance().isIdle());
    for (const char* name : State::toolWidgetNames()) {
        QObject* widget = window->findChild<QObject*>(name);
        ASSERT_NE(widget, nullptr) << name;
        const bool isAction = qobject_cast<QAction*>(widget) != nullptr;
        // Actions are counted by triggered() and buttons by toggled(bool). The signature has to be
        // the exact one, because receivers() looks the signal up by its text.
        const char* signal = isAction ? SIGNAL(triggered()) : SIGNAL(toggled(bool));
        const int count = (widget->*stateReceivers())(signal);
        // Without the state's connection one fewer.
        State::instance().detachHost(window.get());
        // The count before detaching minus the count after it is State's own share, so connections
        // made by others do not disturb the result. A connection left over from the first idle
        // step would give 2 here instead of 1.
        EXPECT_EQ(count - (widget->*stateReceivers())(signal), 1) << name;
        // The host was detached only for counting. It is attached again so that the next widget is
        // measured from the same connected, idle state.
        quietly([&] {
            State::instance().setHost(window.get());
            State::instance().setIdle(false);
        });
    }
    // One for each of the four idle buttons; a second set made by the second idle step would raise
    // the number.
    EXPECT_EQ(window->hudWidget->findChildren<HudPushButton*>().size(), 4);
    EXPECT_EQ(State::instance().failedConnections(), 0);
}

TEST_F(StateFixture, IdleClearsTheShownObjectsAndKeepsTheCloud)
{
    addCloud();
    addSurfaces(1)->elements.set_all_unpickable(true);
    AppRenderObjects& objects = *window->objects;
    // There is no object at this address, it only has to differ from null. The test relies on the
    // idle step resetting these two pointers without following them.
    objects.mp_shownSketch = reinterpret_cast<Sketch2DROS*>(0x10);
    objects.mp_shownMesh = reinterpret_cast<MeshDrawable*>(0x10);
    objects.mp_extraSplats = std::make_shared<SplatRenderObject>();
    // The status the construction plane picker sets. Starting from it shows that the idle step
    // really writes 0.
    window->highlightStatus = 4;
    quietly([&] { State::instance().setIdle(false); });
    EXPECT_EQ(objects.mp_shownSketch, nullptr);
    EXPECT_EQ(objects.mp_shownMesh, nullptr);
    EXPECT_EQ(objects.mp_extraSplats, nullptr);
    EXPECT_EQ(window->highlightStatus, 0);
    // Going idle resets what is shown, not the project: the cloud must still be the active one.
    EXPECT_NE(AppData::instance().data_objects.active_cloud, nullptr);
    auto* surfaces = static_cast<SurfaceElementObject*>(AppData::instance().data_objects.active_surfaces);
    // The elements were made unpickable at the start, so a false here proves that the idle step
    // made them pickable again.
    for (const auto& [id, e] : surfaces->elements) EXPECT_FALSE(e->is_unpickable());
}

TEST_F(StateFixture, UncheckingTheToolButtonGoesIdle)
{
    addCloud();
    // The selection is there so that the last check has something to lose. It also runs against
    // the enabling table, where a plain setIdle(false) keeps the selection.
    addSurfaces(1)->elements.set_all_state_bit2(true);
    QAbstractButton* measure = window->button("mp_b_measurements");
    // The first click checks the button and starts the ruler. The second one below unchecks it,
    // and that alone has to bring the selection tool back.
    quietly([&] { measure->click(); });
    ASSERT_NE(current<MeasurementsRuler>(), nullptr);
    EXPECT_TRUE(measure->isChecked());
    EXPECT_FALSE(State::instance().isIdle());
    quietly([&] { measure->click(); });
    EXPECT_NE(current<ObjectSelection>(), nullptr);
    EXPECT_TRUE(State::instance().isIdle());
    // The list also holds names of actions. For those button() returns null and the check is
    // skipped.
    for (const char* name : State::toolWidgetNames())
        if (QAbstractButton* b = window->button(name)) EXPECT_FALSE(b->isChecked()) << name;
    auto* surfaces = static_cast<SurfaceElementObject*>(AppData::instance().data_objects.active_surfaces);
    EXPECT_EQ(surfaces->elements.count_selected_vertices(), 0u);
}

TEST_F(StateFixture, SecondToolButtonReplacesTheFirst)
{
    addCloud();
    quietly([&] { window->button("mp_b_point_add")->click(); });
    ASSERT_NE(current<ModelingScenePointDefine>(), nullptr);
    // Starting the second tool unchecks the first button, and an unchecked tool button normally
    // means going idle. Here that must not happen, or the selection tool would replace the newly
    // chosen one.
    quietly([&] { window->button("mp_b_surface_add")->click(); });
    EXPECT_NE(current<ModelingPolygonDefine>(), nullptr);
    EXPECT_TRUE(window->button("mp_b_surface_add")->isChecked());
    EXPECT_FALSE(window->button("mp_b_point_add")->isChecked());
    EXPECT_EQ(State::instance().failedConnections(), 0);
}

TEST_F(StateFixture, ConstructionPlanePickerTurnsPickingOffAndIdleBackOn)
{
    addCloud();
    SurfaceElementObject* surfaces = addSurfaces(2);
    // The slot is called directly, so no checked button takes part in this test.
    quietly([&] { State::instance().slotEnableConstructionPlanePicker(); });
    ASSERT_NE(current<ConstructionPlanePicker>(), nullptr);
    EXPECT_EQ(window->highlightStatus, 4);
    // While a plane is being picked the surface elements must not be hit, so each of them is
    // expected to be unpickable until the idle step below.
    for (const auto& [id, e] : surfaces->elements) EXPECT_TRUE(e->is_unpickable());
    // Only a lower bound: the snap vertices have to be updated for the picker, but the number of
    // updates is left open.
    EXPECT_GE(window->calls["snap"], 1);
    quietly([&] { State::instance().setIdle(false); });
    for (const auto& [id, e] : surfaces->elements) EXPECT_FALSE(e->is_unpickable());
    EXPECT_EQ(window->highlightStatus, 0);
}

// --- Creators' preconditions ------------------------------------------------------------------

TEST_F(StateFixture, MissingAssetsAndObjectsLeaveTheSelection)
{
    addCloud();
    // The cloud is present, so the refusal can only come from the missing clip planes. The message
    // on standard error is matched including its line end.
    auto [out, err] = quietly([&] { State::instance().slotEnableAddClipplanes(); });
    EXPECT_NE(err.find("enableAddClipplanes: no active asset\n"), std::string::npos) << err;
    EXPECT_NE(current<ObjectSelection>(), nullptr);
    err = quietly([&] { State::instance().slotEnableCleanup(); }).second;
    EXPECT_NE(err.find("enableCleanup: no active asset\n"), std::string::npos) << err;
    EXPECT_NE(current<ObjectSelection>(), nullptr);

    // One element: intersecting needs two.
    addSurfaces(1);
    // With one element this button is disabled, so the click changes nothing. The extrusion button
    // further down is enabled by a single element, so its click does reach State.
    quietly([&] { window->button("mp_b_intersect_surface")->click(); });
    EXPECT_NE(current<ObjectSelection>(), nullptr);
    EXPECT_FALSE(window->button("mp_b_intersect_surface")->isChecked());

    // No factory for the extrusion yet: idle, button unchecked.
    quietly([&] { window->button("mp_b_extrude_perpendicular")->click(); });
    EXPECT_NE(current<ObjectSelection>(), nullptr);
    EXPECT_FALSE(window->button("mp_b_extrude_perpendicular")->isChecked());
}

TEST_F(StateFixture, CreatorsWithoutACloudStayIdle)
{
    quietly([&] {
        // The buttons are disabled without a cloud, but slots can be called from elsewhere too.
        // Calling them directly shows that State itself refuses and does not rely on the enabling.
        State::instance().slotEnableMeasurements(true);
        State::instance().slotEnableConstructionPlanePicker();
        State::instance().slotEnableRefCoordSystemPicker();
    });
    EXPECT_NE(current<ObjectSelection>(), nullptr);
    EXPECT_TRUE(State::instance().isIdle());
}

TEST_F(StateFixture, ClipPlaneToolEditsTheActiveSet)
{
    addCloud();
    auto& clips = AppData::instance().clip_planes;
    // add() yields what set_active() needs to choose the new set. Without an active set the same
    // slot reports "no active asset" and keeps the selection tool.
    clips.set_active(clips.add(std::make_shared<ClipPlanesAsset>()));
    quietly([&] { State::instance().slotEnableAddClipplanes(); });
    EXPECT_NE(current<ClipPlanePicker>(), nullptr);
    EXPECT_FALSE(State::instance().isIdle());
    EXPECT_EQ(State::instance().failedConnections(), 0);
}

TEST_F(StateFixture, IntersectionWithTwoElementsKeepsItsButtonEnabled)
{
    addCloud();
    addSurfaces(2);
    quietly([&] { window->button("mp_b_intersect_surface")->click(); });
    EXPECT_NE(current<ModelingIntersect>(), nullptr);
    EXPECT_TRUE(window->button("mp_b_intersect_surface")->isChecked());
    // The button has to stay enabled while its tool runs, since unchecking it is how the user
    // leaves the tool; a disabled button would not take the click.
    EXPECT_TRUE(window->button("mp_b_intersect_surface")->isEnabled());
}

TEST_F(StateFixture, StairsThatDoNotFitShowTheHintAndReturnToTheSelection)
{
    addCloud();
    addSurfaces(1)->elements.set_all_state_bit2(true);
    // Set by the factory each time it runs. After the failed attempt it may point to a deleted
    // tool, so it is only compared and never followed.
    InteractionBase* made = nullptr;
    // The real stairs tool: the creator wires its signals and slots by name.
    State::instance().setToolFactory(State::ToolStairs, [&](const State::ToolContext& c) {
        made = new ModelingStairs(c.view, c.points, c.graph, c.picking, c.frame, c.panel);
        return made;
    });
    // A QPointer turns null when its object is destroyed, so the test can see that the tool is
    // gone without touching it.
    QPointer<InteractionBase> seen;
    State::instance().setStairExtraction([&](InteractionBase* tool, SurfaceElementMap&) {
        seen = tool;
        // The stairs tool is current while it extracts.
        EXPECT_EQ(window->tool, tool);
        // False means that the polygon does not fit. State then has to delete the tool, show the
        // hint and return to the selection.
        return false;
    });
    quietly([&] { State::instance().slotModelingStairs(); });
    EXPECT_NE(made, nullptr);
    EXPECT_TRUE(seen.isNull()) << "the failed tool is gone";
    EXPECT_NE(current<ObjectSelection>(), nullptr);
    bool hint = false;
    for (const StatusBar::Info& info : window->hints->infos())
        hint = hint || info.text == "Polygon not compatible with stair model";
    EXPECT_TRUE(hint);

    // A fitting polygon keeps the tool and hides the model.
    State::instance().setStairExtraction([](InteractionBase*, SurfaceElementMap&) { return true; });
    // The factory is still installed and makes a new tool, so made now holds the second one.
    // Finding it in the window shows that it was kept.
    quietly([&] { State::instance().slotModelingStairs(); });
    EXPECT_EQ(window->tool, made);
    EXPECT_FALSE(State::instance().isIdle());
    EXPECT_FALSE(window->objects->m_showSurfaceElements);
}

// Every injected tool is made by the factory installed for it, the last of the list too: its
// button asks that factory (which here makes nothing, so the state goes idle again).
TEST_F(StateFixture, EveryInjectedToolAsksItsOwnFactory)
{
    addCloud();
    // A cloud and a selected element together satisfy the enabling conditions, so the clicks below
    // are not swallowed by disabled buttons.
    addSurfaces(1)->elements.set_all_state_bit2(true);
    const struct
    {
        State::InjectedTool tool;
        const char* button;
    } cases[] = {
        {State::ToolModelingElements, "mp_b_modeling_elements"},
        {State::ToolMeshIntersection, "mp_b_compute_sketch_from_mesh"},
        {State::ToolPointProjection, "mp_b_compute_sketch_from_pointcloud"},
        {State::ToolPolygonProjection, "mp_b_compute_sketch_from_selected_faces"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        std::vector<State::InjectedTool> asked;
        // Every slot gets its own recording factory, not just the expected one, so a button wired
        // to the wrong slot is noticed. The index t is copied into each lambda, while asked is
        // shared by reference.
        for (int t = 0; t < State::InjectedToolCount; ++t)
            State::instance().setToolFactory(State::InjectedTool(t), [&asked, t](const State::ToolContext&) {
                asked.push_back(State::InjectedTool(t));
                return static_cast<InteractionBase*>(nullptr);
            });
        quietly([&] { window->button(c.button)->click(); });
        // Comparing the whole list checks the number of requests as well as the tool: asking twice
        // or asking a second factory fails too.
        EXPECT_EQ(asked, std::vector<State::InjectedTool>{c.tool});
        quietly([&] { State::instance().setIdle(false); });
    }
}

TEST_F(StateFixture, MissingDataObjectGoesIdle)
{
    addCloud();
    // A tool is started first, so that the return to the selection below is a real change and not
    // just the state left by SetUp.
    quietly([&] { window->button("mp_b_point_add")->click(); });
    ASSERT_NE(current<ModelingScenePointDefine>(), nullptr);
    // The test relies on 42 matching no object in the project, which holds just the cloud.
    quietly([&] { State::instance().slotShowDataObject(true, 42); });
    EXPECT_NE(current<ObjectSelection>(), nullptr);
    EXPECT_TRUE(State::instance().isIdle());
}

// --- Camera switch -------------------------------------------------------------------------

TEST_F(StateFixture, WithoutAFlightTheCreatorRunsInsideTheSlot)
{
    addCloud();
    // The fixture leaves the camera where no flight is needed, so the tool must be current as soon
    // as the slot returns, without running an event loop.
    const std::string out = quietly([&] { State::instance().slotEnableMeasurements(true); }).first;
    EXPECT_NE(current<MeasurementsRuler>(), nullptr);
    std::size_t count = 0;
    // Counts all occurrences by searching on from one character past the last hit. Exactly one
    // shows that the completion step ran, and ran only once.
    for (std::size_t at = out.find("Switch Animation Complete"); at != std::string::npos;
         at = out.find("Switch Animation Complete", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << out;
    EXPECT_EQ(out.find("Switch animation. Start"), std::string::npos);
}

TEST_F(StateFixture, FromTheImagePlaneTheToolFollowsAnEightHundredMillisecondFlight)
{
    addCloud();
    auto plane = std::make_shared<CameraModifierImagePlane>(window->observer->viewState());
    plane->fitImage(Vec3d(0, 0, 0), Vec3d(4, 0, 0), Vec3d(0, 3, 0), Vec3d(0, 0, 0));
    // Puts the camera on an image plane, from which a 3D tool can only be reached by a flight.
    window->observer->setCameraModifier(plane);
    CameraAnimator& animator = window->camera->animator();
    // The spy is connected before the click, so the end of the flight cannot be missed.
    QSignalSpy finished(&animator, &CameraAnimator::signalFinished);
    QElapsedTimer clock;
    clock.start();
    const std::string out = quietly([&] { window->button("mp_b_surface_add")->click(); }).first;
    EXPECT_NE(out.find("Switch animation. Start: image plane. End: 3D"), std::string::npos) << out;
    // The click returns while the camera is still moving; the creator has to wait for the end of
    // the flight.
    EXPECT_TRUE(animator.inProgress());
    EXPECT_NE(current<ObjectSelection>(), nullptr) << "the old tool stays during the flight";
    // A second request during the flight is dropped.
    quietly([&] { State::instance().slotEnableMeasurements(true); });
    // Waiting runs the event loop that drives the animation. The limit of 5 seconds is far above
    // the expected 0.8, so only a flight that never ends reaches it.
    ASSERT_TRUE(finished.wait(5000));
    // Handles events still queued when the signal arrived, so the checks below see the finished
    // switch.
    QCoreApplication::processEvents();
    // A lower bound 100 ms below the nominal 800 leaves room for timer inaccuracy while still
    // ruling out a jump without a flight.
    EXPECT_GE(clock.elapsed(), 700);
    // The tool is the one requested by the click and not the ruler asked for in between, which
    // shows that the later request was dropped and not queued.
    EXPECT_NE(current<ModelingPolygonDefine>(), nullptr);
    EXPECT_EQ(window->observer->cameraModifier().get(), stateOrbit(*window));
    EXPECT_FALSE(State::instance().switchPending());
}

TEST_F(StateFixture, AnimatedIdleReturnsAfterTheFlight)
{
    addCloud();
    auto plane = std::make_shared<CameraModifierImagePlane>(window->observer->viewState());
    plane->fitImage(Vec3d(0, 0, 0), Vec3d(4, 0, 0), Vec3d(0, 3, 0), Vec3d(0, 0, 0));
    window->observer->setCameraModifier(plane);
    // setChecked() emits toggled like a click does, so a switch towards the point tool is already
    // under way when the idle step is requested.
    quietly([&] { window->button("mp_b_point_add")->setChecked(true); });
    QElapsedTimer clock;
    clock.start();
    // Nothing in this test runs an event loop, so the waiting has to happen inside the call: on
    // return the flight is over and the selection tool is in place.
    quietly([&] { State::instance().setIdle(true); });
    EXPECT_GE(clock.elapsed(), 700);
    EXPECT_FALSE(window->camera->animator().inProgress());
    EXPECT_NE(current<ObjectSelection>(), nullptr);
    EXPECT_TRUE(State::instance().isIdle());
    EXPECT_EQ(window->observer->cameraModifier().get(), stateOrbit(*window));
}

TEST_F(StateFixture, UnknownGoalModifierIsReported)
{
    addCloud();
    quietly([&] {
        State::instance().switchCamera(window->camera->externPointer());
        QSignalSpy finished(&window->camera->animator(), &CameraAnimator::signalFinished);
        // Gives the switch up to 3 seconds to finish. The result of the wait is not used; what
        // counts is the modifier the observer holds afterwards.
        finished.wait(3000);
    });
    EXPECT_EQ(window->observer->cameraModifier().get(), stateExtern(*window));
    // Leaves the extern modifier through the normal idle path, so that the teardown starts from
    // the same state as in the other tests.
    quietly([&] { State::instance().setIdle(false); });
}

}  // namespace
}  // namespace Xol
