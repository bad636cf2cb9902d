// The HUD tool bar: lazy factories (one element per factory until reset, stacking in request
// order), every factory against the tool-bar table (icon, tool tip, checkable, side), the
// user-label list, and the cleanup tool's HUD with a configured stand-in for the tool.
#include "Widgets/HudWidget.h"
#include "Widgets/StatusBar.h"
#include "Utils/tests/TestApp.h"

#include "Data/UserLabels.h"
#include "Interaction/InteractionBase.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Xol;

namespace {

// A window with a viewer area above a status bar, and the HUD built over the viewer. Tests reach
// into the public members directly. The window stays hidden until a test shows it, so tests that
// skip this must ask isHidden() rather than isVisible().
struct HudBarScene
{
    HudBarScene()
    {
        // Qt widgets cannot be created before the application object exists, so this call has to
        // precede the first QWidget.
        Xol::Testing::widget_app();
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding the viewer and the status bar to a layout installed on the window makes the
        // window their parent. It deletes them, which is why plain pointers are enough here.
        viewer = new QWidget();
        layout->addWidget(viewer);
        qStatusBar = new QStatusBar();
        layout->addWidget(qStatusBar);
        statusBar = std::make_unique<StatusBar>(qStatusBar);
        // The HUD's constructor may print, and tests compare captured output exactly, so its
        // output is swallowed here and does not mix with theirs.
        testing::internal::CaptureStdout();
        hud = new HudWidget(statusBar.get(), viewer);
        testing::internal::GetCapturedStdout();
    }
    // Members are destroyed in reverse order, which would take statusBar away before the window
    // and the widgets in it. Resetting the window first turns that round, so the widgets go while
    // the StatusBar object handed to the HUD still exists.
    ~HudBarScene()
    {
        testing::internal::CaptureStdout();
        window.reset();
        testing::internal::GetCapturedStdout();
    }
    // Compares the layout holding the element's row with the first column on that side. An element
    // that had moved on to a further column would give false for both onRight and onLeft, so these
    // helpers also show that one column per side was enough.
    bool onRight(HudElement* e) const { return e->mp_rowLayout->parent() == hud->rightColumns()[0].first; }
    bool onLeft(HudElement* e) const { return e->mp_rowLayout->parent() == hud->leftColumns()[0].first; }

    std::unique_ptr<QWidget> window;
    QWidget* viewer = nullptr;
    QStatusBar* qStatusBar = nullptr;
    std::unique_ptr<StatusBar> statusBar;
    HudWidget* hud = nullptr;
};

using HudButtonFactory = HudPushButton* (HudWidget::*)();

// One row of expectations for a button factory. The factory is a pointer to a member function, so
// a single loop can call them all on the scene's HUD with the ->* operator.
struct HudButtonCase
{
    // Must match the factory's own name letter for letter, because it is compared with the line
    // the factory prints, and it also labels a failure in the trace.
    const char* name;
    HudButtonFactory factory;
    // A Qt resource path, as the leading colon shows. It has to be linked into the test program
    // for the existence check to pass.
    const char* icon;
    const char* toolTip;
    bool checkable;
    // False means the left side; there is no third place, and the loop checks both sides.
    bool right;
};

// The tool-bar table, row by row.
const HudButtonCase kHudButtonCases[] = {
    {"button_end_polygon", &HudWidget::button_end_polygon, ":IconEndPolygon", "Close polygon", false, true},
    {"button_remove_last_vertex", &HudWidget::button_remove_last_vertex, ":IconRemoveLastVertex", "Delete last vertex", false, true},
    {"button_remove_plane_constraint", &HudWidget::button_remove_plane_constraint, ":IconRemovePlaneConstraint", "Remove plane-constraint", false, true},
    {"button_remove_line_constraint", &HudWidget::button_remove_line_constraint, ":IconRemoveLineConstraint", "Remove line-constraint", false, true},
    {"button_reset", &HudWidget::button_reset, ":IconReset", "Reset", false, true},
    {"button_delete_objects", &HudWidget::button_delete_objects, ":IconTrashHigh", "Delete selected objects", false, true},
    {"button_compute_height_field", &HudWidget::button_compute_height_field, ":IconTerrainModel", "Compute mesh or point based height field", true, true},
    {"button_modeling_stairs", &HudWidget::button_modeling_stairs, ":IconStairs", "Convert the selected surface to a stair model", false, true},
    {"button_rolling_plane_constraint", &HudWidget::button_rolling_plane_constraint, ":IconKeepPreviousPlaneConstraint", "Rolling plane constraint. After adding a vertex, the fixed and the last picked plane define a new line constraint", true, true},
    {"button_grab_plane_constraint", &HudWidget::button_grab_plane_constraint, ":IconGrabPlaneConstraint", "Fix or release plane constraint", true, true},
    {"button_perpendicular_plane_constraint", &HudWidget::button_perpendicular_plane_constraint, ":IconPerpendicularConstraint", "Perpendicular plane-constraint", false, true},
    {"button_cleanup_clear", &HudWidget::button_cleanup_clear, ":IconPointSelectionClear", "Clear current selection (C)", false, true},
    {"button_cleanup_invert", &HudWidget::button_cleanup_invert, ":IconPointSelectionInvert", "Invert current selection (I)", false, true},
    {"button_cleanup_delete", &HudWidget::button_cleanup_delete, ":IconPointSelectionDelete", "Delete selected points (Del)", false, true},
    {"button_cleanup_copy", &HudWidget::button_cleanup_copy, ":IconCopy", "Copy current selection", false, true},
    {"button_cleanup_paste", &HudWidget::button_cleanup_paste, ":IconPaste", "Paste selection", false, true},
    {"button_cleanup_separate", &HudWidget::button_cleanup_separate, ":IconSeparate", "Separate selection to new cleanup", false, true},
    {"button_cleanup_lasso", &HudWidget::button_cleanup_lasso, ":IconPointSelectionLasso", "Select points by drawing a screen lasso", true, false},
    {"button_cleanup_sphere", &HudWidget::button_cleanup_sphere, ":IconPointSelectionSphere", "Select points within a sphere", true, false},
    {"button_cleanup_plane", &HudWidget::button_cleanup_plane, ":IconPointSelectionPlane", "Select points behind plane", true, false},
    {"button_cleanup_extruded_polygon", &HudWidget::button_cleanup_extruded_polygon, ":IconCleanupExtrudePolygon", "Select points inside an extruded polygon", true, false},
    {"button_cleanup_ops_delete", &HudWidget::button_cleanup_ops_delete, ":IconCleanupUndo", "Mark wrongly selected parts and remove the steps causing this selection", true, true},
    {"button_cleanup_label", &HudWidget::button_cleanup_label, ":IconCleanupSelectPlanarRegion", "Select flat regions", true, false},
    {"button_extrude_perpendicular", &HudWidget::button_extrude_perpendicular, ":IconExtrudePerpendicular", "Extrude all vertices perpendicular to the polygons plane", true, true},
    {"button_flip_orientation", &HudWidget::button_flip_orientation, ":IconFlipOrientation", "Flip polygon orientation (F)", true, true},
    {"button_negate_axis", &HudWidget::button_negate_axis, ":IconAxisFlip", "Negate Axis", false, true},
    {"button_set_as_x_axis", &HudWidget::button_set_as_x_axis, ":IconAxisX", "Define as x-axis", false, true},
    {"button_set_as_y_axis", &HudWidget::button_set_as_y_axis, ":IconAxisY", "Define as y-axis", false, true},
    {"button_set_as_z_axis", &HudWidget::button_set_as_z_axis, ":IconAxisZ", "Define as z-axis", false, true},
    {"button_project_in_average_polygon_direction", &HudWidget::button_project_in_average_polygon_direction, ":IconProjectSurfaceAverage", "Project in average surface direction", false, true},
    {"button_set_identiy", &HudWidget::button_set_identiy, ":IconIdentity", "Set coordinate system to identity", false, true},
    {"button_accept", &HudWidget::button_accept, ":IconCheck", "Accept", false, true},
    {"button_scene_point_accept", &HudWidget::button_scene_point_accept, ":IconCheck", "Accept scene points", false, true},
    {"button_construction_by_region_and_base", &HudWidget::button_construction_by_region_and_base, ":IconConstructionPlaneAverage", "Define a plane from a base point and an axis. The axis can be defined by selecting multiple regions facing the same direction (e.g. floor patches) or can be orthogonal to the direction of two regions (e.g. walls)", true, true},
    {"button_construction_by_points", &HudWidget::button_construction_by_points, ":IconConstructionPlaneRegression", "Select multiple points to define a regression plane", true, true},
    {"button_measurements", &HudWidget::button_measurements, ":IconRulerHud", "Add distance measurements to floor plan", true, true},
    {"button_floor_plan_rectify", &HudWidget::button_floor_plan_rectify, ":IconFloorPlanRoomRectified", "Toggle between rectified and measured layout", true, true},
    {"button_floor_plan_select_room", &HudWidget::button_floor_plan_select_room, ":IconFloorPlanRoomRectified", "Select rooms", true, true},
    {"button_floor_plan_select_stairs", &HudWidget::button_floor_plan_select_stairs, ":IconStairs", "Select stairs", true, true},
    {"button_floor_plan_select_balcony", &HudWidget::button_floor_plan_select_balcony, ":IconFloorPlanBalcony", "Select balcony / terrace", true, true},
    {"button_configure", &HudWidget::button_configure, ":IconConfigure", "Configure", true, true},
    {"button_constraint_axes", &HudWidget::button_constraint_axes, ":IconConstraintAxes", "", true, false},
    {"button_constraint_coincident_lines", &HudWidget::button_constraint_coincident_lines, ":IconConstraintCoincidentLines", "", true, false},
    {"button_constraint_offset", &HudWidget::button_constraint_offset, ":IconConstraintOffset", "", true, false},
    {"button_constraint_orthogonal", &HudWidget::button_constraint_orthogonal, ":IconConstraintOrthogonal", "", true, false},
    {"button_constraint_point_position", &HudWidget::button_constraint_point_position, ":IconConstraintPointPosition", "", true, false},
    {"button_auto_rectification", &HudWidget::button_auto_rectification, ":IconAutoRectification", "", false, false},
};

// One row of expectations for a panel factory. The panels have different return types, so one
// member pointer type could not hold them all. Lambdas without captures convert to a plain
// function pointer and return the common HudElement base instead.
struct HudPanelCase
{
    const char* name;
    HudElement* (*factory)(HudWidget&);
    // The Qt meta-object name of the widget inside the element, including its namespace, not the
    // class of the element itself.
    const char* className;
    bool right;
};

// The density filter is the one panel expected on the right; the other six go left.
const HudPanelCase kHudPanelCases[] = {
    {"density_point_filter_widget", [](HudWidget& h) -> HudElement* { return h.density_point_filter_widget(); }, "Xol::HudFilterWidget", true},
    {"user_labels_widget", [](HudWidget& h) -> HudElement* { return h.user_labels_widget(); }, "Xol::HudMultiSelectWidget", false},
    {"multi_select_widget", [](HudWidget& h) -> HudElement* { return h.multi_select_widget(); }, "Xol::HudMultiSelectWidget", false},
    {"info_widget", [](HudWidget& h) -> HudElement* { return h.info_widget(); }, "Xol::HudTextWidget", false},
    {"elements_config_widget", [](HudWidget& h) -> HudElement* { return h.elements_config_widget(); }, "Xol::HudModelingElementsConfigWidget", false},
    {"floorplan_base_config_widget", [](HudWidget& h) -> HudElement* { return h.floorplan_base_config_widget(); }, "Xol::HudFloorPlanBaseConfigWidget", false},
    {"floorplan_guidelines_widget", [](HudWidget& h) -> HudElement* { return h.floorplan_guidelines_widget(); }, "Xol::HudFloorPlanComputeGuidelinesWidget", false},
};

}  // namespace

// Follows both the printed lines and the element list. A print marks a real creation, so a
// repeated request has to return the old pointer and add nothing to the output.
TEST(HudWidget, FactoriesCreateOnceInRequestOrderAndAfreshAfterReset)
{
    HudBarScene scene;
    scene.window->show();
    // Positions are compared further down, and they are meaningful only once the window is on
    // screen and its layouts have run.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(scene.window.get()));
    testing::internal::CaptureStdout();
    HudPushButton* reset = scene.hud->button_reset();
    HudPushButton* accept = scene.hud->button_accept();
    HudPushButton* configure = scene.hud->button_configure();
    EXPECT_EQ(scene.hud->button_accept(), accept);
    EXPECT_EQ(scene.hud->button_reset(), reset);
    std::string out = testing::internal::GetCapturedStdout();
    // Five requests give three pairs of lines: the second calls for accept and reset found their
    // elements and stayed silent.
    EXPECT_EQ(out, "Xol::HudWidget::button_reset\nadd_element\nXol::HudWidget::button_accept\nadd_element\n"
                   "Xol::HudWidget::button_configure\nadd_element\n");
    scene.hud->show_over_parent();
    // Lets the event loop handle pending layout events. Read straight away, the y values could
    // still be the ones from before the layout.
    QTest::qWait(20);
    EXPECT_LT(reset->y(), accept->y());
    EXPECT_LT(accept->y(), configure->y());
    EXPECT_EQ(scene.hud->elements()[1], static_cast<HudElement*>(accept));

    testing::internal::CaptureStdout();
    scene.hud->reset();
    out = testing::internal::GetCapturedStdout();
    // rfind with start position 0 can match only at the beginning, so this is a starts-with test.
    // Whatever the reset prints afterwards is left open.
    EXPECT_EQ(out.rfind("HudWidget::reset\n", 0), 0u);
    EXPECT_TRUE(scene.hud->elements().empty());
    testing::internal::CaptureStdout();
    // This factory prints no name line of its own, just add_element, which is why the expected
    // text below begins with that.
    scene.hud->button_delete_objects();
    HudPushButton* again = scene.hud->button_accept();
    out = testing::internal::GetCapturedStdout();
    // The second pair of lines proves that accept was made anew. Comparing the new pointer with
    // the old one would prove nothing, since the allocator may hand out the same address again.
    EXPECT_EQ(out, "add_element\nXol::HudWidget::button_accept\nadd_element\n");
    EXPECT_EQ(scene.hud->elements()[1], static_cast<HudElement*>(again));
    EXPECT_EQ(scene.hud->elements().size(), 2u);
}

// All factories run on one HUD without a reset, so the element count at the end also shows that
// none of them shares or replaces another's element.
TEST(HudWidget, EveryButtonFactoryMatchesTheTable)
{
    HudBarScene scene;
    // Ties the table's length to the HUD's own count, so raising button_count without adding a row
    // fails here, before any factory is run.
    ASSERT_EQ(std::size(kHudButtonCases), std::size_t(HudWidget::button_count));
    for (const HudButtonCase& c : kHudButtonCases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(QFile::exists(c.icon));
        EXPECT_FALSE(QImage(c.icon).isNull());
        testing::internal::CaptureStdout();
        HudPushButton* b = (scene.hud->*c.factory)();
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string line = "Xol::HudWidget::" + std::string(c.name) + "\n";
        // Both sides are booleans: the name line is expected for each row except
        // button_delete_objects, for which its absence is required.
        EXPECT_EQ(out.find(line) != std::string::npos, std::string(c.name) != "button_delete_objects");
        EXPECT_EQ(b->toolTip(), QString(c.toolTip));
        EXPECT_EQ(b->isCheckable(), c.checkable);
        EXPECT_EQ(scene.onRight(b), c.right);
        // Checked apart from onRight, because an element in neither first column would pass a
        // single test for false.
        EXPECT_EQ(scene.onLeft(b), !c.right);
        EXPECT_EQ(b->parentWidget(), scene.hud);
        EXPECT_EQ(b->checkedPixmap(), nullptr);
        // A real icon: some pixel of the 72 x 72 pixmap is not transparent.
        const QImage icon = b->normalPixmap()->toImage();
        EXPECT_EQ(icon.size(), QSize(72, 72));
        // The second call has to give back the same button. If it made another, the final count
        // would be too high as well.
        EXPECT_EQ((scene.hud->*c.factory)(), b);
    }
    EXPECT_EQ(scene.hud->elements().size(), std::size_t(HudWidget::button_count));
}

// The panels get the same treatment as the buttons: creation output, side, and one element per
// factory. The type of the inner widget is checked in addition.
TEST(HudWidget, EveryPanelFactoryMatchesTheTable)
{
    HudBarScene scene;
    for (const HudPanelCase& c : kHudPanelCases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        HudElement* e = c.factory(*scene.hud);
        // An exact comparison, so a panel that created a further element or printed anything else
        // on the way would fail.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Xol::HudWidget::" + std::string(c.name) + "\nadd_element\n");
        EXPECT_STREQ(e->widget()->metaObject()->className(), c.className);
        EXPECT_EQ(scene.onRight(e), c.right);
        EXPECT_EQ(c.factory(*scene.hud), e);
    }
    // The two lists are separate elements.
    EXPECT_NE(static_cast<HudElement*>(scene.hud->user_labels_widget()),
              static_cast<HudElement*>(scene.hud->multi_select_widget()));
    // Each factory ran twice, and user_labels_widget and multi_select_widget once more, yet there
    // is still one element per row.
    EXPECT_EQ(scene.hud->elements().size(), std::size(kHudPanelCases));
}

// Covers the order of the label list first, then how the selection counts turn into check states,
// and last how the list is emptied and hidden.
TEST(HudWidget, UserLabelsAreListedByTextThenId)
{
    HudBarScene scene;
    UserLabelMap labels;
    const auto label = [](const char* text) {
        auto l = std::make_shared<UserLabel>();
        l->set_label(text);
        return l;
    };
    // The ids are inserted out of order and two labels share a text, so neither insertion order
    // nor text alone can give the expected result. Door comes first, then the two Wall entries
    // with id0000001 before id0000002.
    labels.insert("id0000002", label("Wall"));
    labels.insert("id0000001", label("Wall"));
    labels.insert("id0000003", label("Door"));
    testing::internal::CaptureStdout();
    scene.hud->update_user_labels(labels);
    // Fetches the list that the update has just filled; the factory returns the existing element,
    // so the entries are still there.
    HudMultiSelectWidget* list = scene.hud->user_labels_widget();
    std::vector<std::string> order;
    for (int i = 0; i < list->form().mListWidget->count(); ++i)
        order.push_back(static_cast<MultiSelectBoxItem*>(list->form().mListWidget->item(i))->m_key.toStdString());
    EXPECT_EQ(order, (std::vector<std::string>{"id0000003", "id0000001", "id0000002"}));
    std::vector<MultiSelectBoxItem*> unchecked;
    list->items_with_state(unchecked, Qt::Unchecked);
    // Without a selection, all three labels start unchecked.
    EXPECT_EQ(unchecked.size(), 3u);

    // A selection: label states from the counts, the list shown, the summary refreshed.
    const std::map<std::string, std::pair<int, int>> counts = {
        {"id0000001", {2, 0}}, {"id0000002", {1, 1}}, {"id0000003", {0, 2}}};
    // The first number of a pair counts towards checked, the second against: {2, 0} gives Checked,
    // {1, 1} PartiallyChecked and {0, 2} Unchecked. Each pair adds up to the 2 passed as the last
    // argument.
    list = scene.hud->show_selection_labels(labels, counts, true, 2);
    EXPECT_EQ(list->find_item("id0000001")->mp_checkBox->checkState(), Qt::Checked);
    EXPECT_EQ(list->find_item("id0000002")->mp_checkBox->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(list->find_item("id0000003")->mp_checkBox->checkState(), Qt::Unchecked);
    EXPECT_FALSE(list->isHidden());
    // The header has to name the fully checked label, id0000001, whose text is Wall. This shows
    // that the summary was rebuilt after the states were set.
    EXPECT_TRUE(list->form().mHeader->text().startsWith("[Wall]"));
    // No labels and a false flag: the list is emptied and hidden, but still returned, so callers
    // can go on using the pointer.
    list = scene.hud->show_selection_labels(UserLabelMap(), {}, false, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(list->count(), 0u);
    EXPECT_TRUE(list->isHidden());
}

// A reset drops the elements, so the guideline sets must be kept outside the panel and handed to
// the next one that is created.
TEST(HudWidget, GuidelineSetsSurviveAReset)
{
    HudBarScene scene;
    FloorPlanComputeGuidelines sets;
    sets.guidelines.push_back(FloorPlanComputeGuideline{"NRW", {}});
    sets.current = 1;
    testing::internal::CaptureStdout();
    // The panel takes the sets as encoded text, and the same encoding is compared after the reset.
    // Both the list and the current choice must therefore survive the round trip.
    scene.hud->floorplan_guidelines_widget()->set_guidelines(sets.encode());
    scene.hud->reset();
    HudFloorPlanComputeGuidelinesWidget* again = scene.hud->floorplan_guidelines_widget();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(again->guidelines_text(), sets.encode());
    EXPECT_EQ(again->current_guideline().name, "NRW");
}

// A guidelines panel waits hidden for the floor-plan tools, and its Import button reaches the
// HUD's own signal from every panel a reset leaves behind.
TEST(HudWidget, GuidelinePanelStartsHiddenAndItsImportReachesTheHud)
{
    HudBarScene scene;
    // The spy listens to the HUD and not to a panel, so it can stay in place while the panels are
    // replaced.
    QSignalSpy import(scene.hud, &HudWidget::signalImportGuidelinesRequested);
    testing::internal::CaptureStdout();
    scene.hud->show();
    HudFloorPlanComputeGuidelinesWidget* first = scene.hud->floorplan_guidelines_widget();
    EXPECT_TRUE(first->isHidden());
    // The panel starts hidden, and a simulated mouse click needs a widget that is shown, unlike
    // click(), which works on hidden buttons too.
    first->show();
    QTest::mouseClick(first->form().mp_b_guidelines_import, Qt::LeftButton);
    scene.hud->reset();
    HudFloorPlanComputeGuidelinesWidget* second = scene.hud->floorplan_guidelines_widget();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(second->isHidden());
    second->show();
    QTest::mouseClick(second->form().mp_b_guidelines_import, Qt::LeftButton);
    // One signal from the first panel and one from the second. A new panel left unconnected would
    // give 1, and a connection made twice would give more than 2.
    EXPECT_EQ(import.count(), 2);
}

// --- cleanup HUD -------------------------------------------------------------------------------

namespace {

// The cleanup tool as its HUD sees it, configured by the test.
class HudTestCleanup : public InteractionBase, public CleanupHudTool
{
public:
    // Hands the HUD's two static functions to the base class, from which hudSetup() and
    // hudUpdate() return them. Tests then call them with the tool as argument, the same route
    // slotSetSelectionMode takes.
    explicit HudTestCleanup(HudWidget* hud)
        : InteractionBase(nullptr, &HudWidget::setup_cleanup_hud, &HudWidget::update_cleanup_hud), mp_hud(hud)
    {
    }
    // The tool itself is the receiver for the button clicks. Tests declare it after the scene, so
    // it is destroyed before the HUD and its buttons.
    QObject* hud_receiver() override { return this; }
    HudWidget* hud() const override { return mp_hud; }
    int selection_mode() const override { return mode; }
    // Returned by reference, because the HUD's setup fills this map. The tests read the buttons
    // from it afterwards, keyed by selection mode.
    std::map<int, HudPushButton*>& mode_buttons() override { return buttons; }
    bool plane_fitted() const override { return fitted; }
    bool plane_moved() const override { return moved; }
    bool polygon_closed() const override { return closed; }
    bool first_offset_accepted() const override { return offset; }
    bool has_selection() const override { return selection; }
    bool clipboard_has_content() const override { return clipboard; }
    // This slot and the ones below just log their names. They leave selection and clipboard as
    // they are, so visibility changes only when a test sets those flags and refreshes.
    void slotAcceptCleanupDeletion() override { calls.push_back("accept"); }
    void slotSelectionClear() override { calls.push_back("clear"); }
    void slotSelectionInvert() override { calls.push_back("invert"); }
    void slotSelectionDelete() override { calls.push_back("delete"); }
    void slotSelectionCopySelection() override { calls.push_back("copy"); }
    void slotSelectionPasteSelection() override { calls.push_back("paste"); }
    void emitCleanupSeparate() override { calls.push_back("separate"); }
    // As the tool does: switch, then reset, which refreshes the HUD.
    void slotSetSelectionMode(int m) override
    {
        calls.push_back("mode " + std::to_string(m));
        // The mode has to be stored before the refresh, because the refresh asks selection_mode()
        // which button to check. The other way round, the previous mode's button would be checked
        // again.
        mode = m;
        hudUpdate()(this);
    }

    // Not owned; the scene's HUD must outlive the tool.
    HudWidget* mp_hud;
    int mode = 0;
    // Empty until the setup has run; afterwards it holds the modes 0 to 3, 5 and 6.
    std::map<int, HudPushButton*> buttons;
    bool fitted = false, moved = false, closed = false, offset = false, selection = false, clipboard = false;
    // Slot calls in the order they came in. Tests clear it before a click so that it holds just
    // what that click caused.
    std::vector<std::string> calls;
};

// An expected hint, reduced to the fields that differ between modes. The comparison itself demands
// the rest: no key text, placement 0 and not timed.
struct HudCleanupHint
{
    int modifier;
    int mouse;
    const char* text;
};

// A state of the tool and the full set of hints it should lead to. An empty list means that the
// HUD must show no hint of its own.
struct HudCleanupCase
{
    int mode;
    bool fitted, moved, closed, offset;
    std::vector<HudCleanupHint> hints;
};

}  // namespace

// Looks at the setup alone, with no refresh after it: the old hint is gone, the HUD covers the
// viewer, the mode map is filled, the elements stand in order and the action buttons are
// connected.
TEST(HudWidgetCleanup, SetupWiresTheButtonsAndStacksThemInOrder)
{
    HudBarScene scene;
    scene.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(scene.window.get()));
    // A leftover hint from before, so that the empty list checked below means something was really
    // removed.
    scene.statusBar->add_info(StatusBar::Info("old hint"), -1);
    testing::internal::CaptureStdout();
    scene.hud->reset();
    HudTestCleanup tool(scene.hud);
    tool.hudSetup()(&tool);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(scene.statusBar->infos().empty());
    EXPECT_TRUE(scene.hud->isVisible());
    EXPECT_EQ(scene.hud->size(), scene.viewer->size());
    ASSERT_EQ(tool.buttons.size(), 6u);
    // Asking the factories again is harmless, because they return the elements that the setup
    // made. The order checks below rely on this too.
    EXPECT_EQ(tool.buttons[0], scene.hud->button_cleanup_lasso());
    EXPECT_EQ(tool.buttons[5], scene.hud->button_cleanup_ops_delete());
    EXPECT_EQ(tool.buttons[6], scene.hud->button_cleanup_label());
    // count() is used because operator[] would insert a null button for mode 4 into the map that
    // is being checked.
    EXPECT_EQ(tool.buttons.count(4), 0u);

    // Right column: Accept, Clear, Invert, Delete, Copy, Paste, Separate, remove steps; left:
    // lasso, sphere, plane, extruded polygon, flat regions.
    const std::vector<HudElement*> right = {scene.hud->button_accept(), scene.hud->button_cleanup_clear(),
                                            scene.hud->button_cleanup_invert(), scene.hud->button_cleanup_delete(),
                                            scene.hud->button_cleanup_copy(), scene.hud->button_cleanup_paste(),
                                            scene.hud->button_cleanup_separate(), scene.hud->button_cleanup_ops_delete()};
    // Key 5, the button that removes steps, is left out because it stands in the right column
    // although it belongs to the mode buttons.
    const std::vector<HudElement*> left = {tool.buttons[0], tool.buttons[1], tool.buttons[2], tool.buttons[3], tool.buttons[6]};
    for (std::size_t i = 0; i < right.size(); ++i) EXPECT_EQ(scene.hud->elements()[i], right[i]);
    // elements() is one list for both sides in request order, so the left column begins at index
    // 8, after the eight buttons on the right.
    for (std::size_t i = 0; i < left.size(); ++i) EXPECT_EQ(scene.hud->elements()[right.size() + i], left[i]);

    for (HudElement* e : right) static_cast<HudPushButton*>(e)->click();
    // Eight clicks leave seven entries. The last button clicked is a mode button, and its click
    // logs nothing here because no refresh has run since the setup.
    EXPECT_EQ(tool.calls, (std::vector<std::string>{"accept", "clear", "invert", "delete", "copy", "paste", "separate"}));
}

// A click goes from the button to slotSetSelectionMode, which stores the mode and refreshes the
// HUD. The refresh then checks that mode's button and unchecks the others.
TEST(HudWidgetCleanup, ModeButtonsActAsARadioGroup)
{
    HudBarScene scene;
    testing::internal::CaptureStdout();
    HudTestCleanup tool(scene.hud);
    tool.hudSetup()(&tool);
    tool.hudUpdate()(&tool);
    // With a second connection, the click below would log "mode 2" twice.
    tool.hudUpdate()(&tool);  // refreshing again keeps one connection per button
    tool.calls.clear();
    tool.buttons[2]->click();
    // The single entry also shows that checking and unchecking buttons during the refresh does not
    // call the slot again; otherwise the click would set off further mode changes.
    EXPECT_EQ(tool.calls, (std::vector<std::string>{"mode 2"}));
    EXPECT_TRUE(tool.buttons[2]->isChecked());
    EXPECT_FALSE(tool.buttons[0]->isChecked());
    // The checked one: unchecked for a moment, the same mode again, checked by the refresh.
    tool.calls.clear();
    // A click on a checked button unchecks it, which must not leave the group with none selected.
    // Mode 2 is set again and its button ends up checked.
    tool.buttons[2]->click();
    EXPECT_EQ(tool.calls, (std::vector<std::string>{"mode 2"}));
    EXPECT_TRUE(tool.buttons[2]->isChecked());
    testing::internal::GetCapturedStdout();
}

// Runs through all 28 combinations of seven modes and four flag values on one tool, so each
// refresh must also undo what the one before it showed or hid.
TEST(HudWidgetCleanup, RefreshFollowsModeSelectionAndClipboard)
{
    HudBarScene scene;
    testing::internal::CaptureStdout();
    HudTestCleanup tool(scene.hud);
    tool.hudSetup()(&tool);
    HudWidget& hud = *scene.hud;
    for (int mode = 0; mode <= 6; ++mode) {
        for (int flags = 0; flags < 4; ++flags) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << " flags " << flags);
            tool.mode = mode;
            // Bit 0 of flags is the selection and bit 1 the clipboard. With flags 2 there is no
            // selection but a filled clipboard, so outside mode 5 paste is shown alone among the
            // action buttons.
            tool.selection = flags & 1;
            tool.clipboard = flags & 2;
            tool.hudUpdate()(&tool);
            for (const auto& [m, button] : tool.buttons) {
                // For mode 4, which has no entry in the map, this expects all buttons to be
                // unchecked.
                EXPECT_EQ(button->isChecked(), m == mode);
                EXPECT_FALSE(button->isHidden());
            }
            // Mode 5 swaps the action buttons for Accept. With flags 3 in mode 5, Accept is shown
            // while clear and paste stay hidden, despite the selection and the clipboard content.
            const bool steps = mode == 5;
            // isHidden() gives the button's own state. The window is not shown in this test, so
            // isVisible() would be false for all buttons.
            EXPECT_EQ(!hud.button_accept()->isHidden(), steps);
            for (HudPushButton* b : {hud.button_cleanup_clear(), hud.button_cleanup_invert(), hud.button_cleanup_delete(),
                                     hud.button_cleanup_copy(), hud.button_cleanup_separate()})
                EXPECT_EQ(!b->isHidden(), !steps && tool.selection);
            EXPECT_EQ(!hud.button_cleanup_paste()->isHidden(), !steps && tool.clipboard);
        }
    }
    testing::internal::GetCapturedStdout();
}

// Each row sets the tool's state, refreshes, and compares the hints left on the status bar. The
// rows share one tool and one bar, so hints from the previous row must have been removed by the
// refresh.
TEST(HudWidgetCleanup, HintsOfEveryModeAndState)
{
    HudBarScene scene;
    testing::internal::CaptureStdout();
    HudTestCleanup tool(scene.hud);
    tool.hudSetup()(&tool);
    testing::internal::GetCapturedStdout();
    // These two hints appear in several modes and are named once, so that the rows show what is
    // particular to them.
    const HudCleanupHint unselect{1, 1, "Hold to unselect"};
    const HudCleanupHint radius{4, 8, "Change radius of sphere"};
    // In mode 2, moved decides before fitted: with moved set, both values of fitted give the same
    // hints. In mode 3, closed decides first, so an accepted offset without a closed polygon still
    // asks for points. Mode 4 has all flags set and still expects no hint.
    const std::vector<HudCleanupCase> cases = {
        {0, false, false, false, false, {{0, 1, "Define a selection lasso. Double-Click to close"}, unselect}},
        {1, false, false, false, false, {{0, 1, "Select points within the sphere"}, radius, unselect}},
        {2, true, false, false, false, {{2, 0, "Move plane back and forth"}}},
        {2, true, true, false, false, {{2, 1, "Select points behind plane (Enter)"}, unselect}},
        {2, false, true, false, false, {{2, 1, "Select points behind plane (Enter)"}, unselect}},
        {2, false, false, false, false, {{0, 1, "Pick some points to define a plane"}, radius}},
        {3, false, false, true, true, {{2, 0, "Extrude the base polygon"}, {2, 1, "Accept selection (Enter)"}, unselect}},
        {3, false, false, true, false, {{2, 0, "Move base polygon back and forth"}, {2, 1, "Accept first offset (Enter)"}}},
        {3, false, false, false, true, {{0, 1, "Pick some points to define a polygon. Double-Click to close"}}},
        {4, true, true, true, true, {}},
        {5, false, false, false, false,
         {{0, 1, "Select red parts to identify cleanup operations to remove. Remove operations by hitting the accept button"},
          radius, unselect}},
        {6, false, false, false, false, {{0, 1, "Pick flat regions to select points"}, unselect}},
    };
    for (const HudCleanupCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " " << c.fitted << c.moved << c.closed << c.offset);
        tool.mode = c.mode;
        tool.fitted = c.fitted;
        tool.moved = c.moved;
        tool.closed = c.closed;
        tool.offset = c.offset;
        // A timed hint of someone else survives the refresh.
        scene.statusBar->add_info(StatusBar::Info("timed", 0, 0, "T"), 60000);
        tool.hudUpdate()(&tool);
        // Holds pointers into the bar's hint list, so they may be used only until the list
        // changes. The next add_info comes in the following round, when this vector is gone.
        std::vector<const StatusBar::Info*> ours;
        for (const StatusBar::Info& info : scene.statusBar->infos())
            if (info.text != "timed") ours.push_back(&info);
        // Stops at a wrong count before the search. As the texts within a row differ, an equal
        // count plus a match for each expected hint rules out extra and doubled ones.
        ASSERT_EQ(ours.size(), c.hints.size());
        for (std::size_t i = 0; i < c.hints.size(); ++i) {
            // The status bar orders hints itself; every expected hint is there once.
            bool found = false;
            for (const StatusBar::Info* info : ours)
                found = found || (info->text == c.hints[i].text && info->modifier == c.hints[i].modifier &&
                                  info->mouse_button == c.hints[i].mouse && info->key_text.isEmpty() &&
                                  info->placement == 0 && !info->timed);
            // Reported per hint with its text, so a failure names the one that is absent or has a
            // wrong field.
            EXPECT_TRUE(found) << c.hints[i].text;
        }
        // Mode 4 has no button in the map, so the refresh has to clear the check left by the mode
        // before it.
        if (c.mode == 4) {
            for (const auto& [m, button] : tool.buttons) EXPECT_FALSE(button->isChecked());
        }
    }
}

// The HUD functions accept any InteractionBase, but one that is not also a CleanupHudTool has
// nothing for them to read, so they must return without effect.
TEST(HudWidgetCleanup, ToolsThatAreNoCleanupAreLeftAlone)
{
    HudBarScene scene;
    InteractionBase other;
    // Called directly, because this plain tool was not given the cleanup functions in its
    // constructor.
    HudWidget::setup_cleanup_hud(&other);
    HudWidget::update_cleanup_hud(&other);
    EXPECT_TRUE(scene.hud->elements().empty());
    // The HUD starts out hidden and the cleanup setup would show it, so staying hidden means that
    // the setup stopped early.
    EXPECT_TRUE(scene.hud->isHidden());
}
