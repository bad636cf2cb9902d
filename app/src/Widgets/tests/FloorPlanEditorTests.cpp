// The floor-plan editor's plan, modes and undo list, driven through its HUD buttons and real
// mouse events on the view.
#include "FloorPlanEditorHarness.h"

#include "FloorPlans/FloorModel2DSelection.h"
#include "FloorPlans/FloorPlanItems.h"
#include "FloorPlans/RectifierConstraints.h"

#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include <string>

namespace Xol {
namespace {

using EditorTesting::EditorHarness;

// Checked rows are gathered first and unchecked ones after them, and the keys are then sorted.
// texts keeps the gathering order, so texts[i] need not belong to keys[i]; search it by content.
// It is appended to without being cleared, so pass an empty vector.
std::vector<QString> editorListKeys(const MultiSelectBox& list, std::vector<QString>* texts = nullptr)
{
    std::vector<MultiSelectBoxItem*> items, unchecked;
    list.items_with_state(items, Qt::Checked);
    list.items_with_state(unchecked, Qt::Unchecked);
    items.insert(items.end(), unchecked.begin(), unchecked.end());
    std::vector<QString> keys;
    for (MultiSelectBoxItem* item : items) {
        keys.push_back(item->m_key);
        if (texts) texts->push_back(item->mp_checkBox->text());
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

TEST(FloorPlanEditor, ShowingAPlanBuildsTheHudInOrderInVisualizationMode)
{
    EditorHarness h;
    h.show();
    ASSERT_EQ(h.editor.floorPlan(), h.plan);
    EXPECT_EQ(h.editor.scene(), &h.plan->m_scene);
    EXPECT_EQ(h.editor.interactionMode(), FloorPlanEditor::Visualization);
    // The flag is already set once the plan is on display, so a test of a later change has to
    // clear it first.
    EXPECT_TRUE(h.entry.modified);

    HudWidget& hud = *h.hud;
    // The elements are compared by address and position, so adding, removing or moving a HUD
    // button means changing this list too. The rectification buttons belong to it even in
    // Visualization mode, where they exist but stay hidden.
    const std::vector<QWidget*> expected = {
        hud.button_reset(), hud.button_accept(), hud.button_configure(), hud.button_measurements(),
        hud.button_floor_plan_rectify(), hud.multi_select_widget(), hud.button_constraint_point_position(),
        hud.button_constraint_axes(), hud.button_constraint_coincident_lines(), hud.button_constraint_orthogonal(),
        hud.button_constraint_offset(), hud.button_auto_rectification()};
    // This has to stop the test on a mismatch, because the loop below indexes both lists up to
    // expected.size().
    ASSERT_EQ(hud.elements().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(hud.elements()[i]->widget(), expected[i]) << i;

    EXPECT_TRUE(hud.button_configure()->isChecked());
    EXPECT_FALSE(hud.button_measurements()->isChecked());
    EXPECT_FALSE(hud.button_reset()->isVisible());
    EXPECT_FALSE(hud.button_constraint_axes()->isVisible());
    EXPECT_TRUE(hud.multi_select_widget()->isVisible());
    EXPECT_FALSE(hud.multi_select_widget()->form().mHeader->isVisible());
    EXPECT_FALSE(hud.multi_select_widget()->form().mSearchBar->isVisible());
    EXPECT_EQ(hud.multi_select_widget()->form().mTitle->text(), QStringLiteral("Visualization"));
    std::vector<QString> texts;
    const std::vector<QString> keys = editorListKeys(*hud.multi_select_widget(), &texts);
    ASSERT_EQ(keys.size(), 10u);
    // The keys are sorted as text, which agrees with the numeric order only while they have one
    // digit: a key "10" would come between "1" and "2".
    for (int i = 0; i < 10; ++i) EXPECT_EQ(keys[std::size_t(i)], QString::number(i));
    EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("Show measurements")), texts.end());
    EXPECT_TRUE(h.hints().isEmpty());

    // A second plan (here the same one again) starts over: empty undo list, Visualization.
    QTest::mouseClick(hud.button_floor_plan_rectify(), Qt::LeftButton);
    // The run stores one undo state, so that there is something for the second show() to throw
    // away.
    h.editor.rectify(0);
    EXPECT_EQ(h.editor.undoList().size(), 1u);
    h.show();
    EXPECT_EQ(h.editor.undoList().size(), 0u);
    EXPECT_EQ(h.editor.interactionMode(), FloorPlanEditor::Visualization);
    EXPECT_TRUE(h.hud->button_configure()->isChecked());
}

TEST(FloorPlanEditor, ModeButtonsActAsRadioGroupsAndShowTheirHints)
{
    EditorHarness h;
    h.show();
    HudWidget& hud = *h.hud;

    QTest::mouseClick(hud.button_measurements(), Qt::LeftButton);
    EXPECT_EQ(h.editor.interactionMode(), FloorPlanEditor::Measurement);
    EXPECT_TRUE(hud.button_measurements()->isChecked());
    EXPECT_FALSE(hud.button_configure()->isChecked());
    // The two pickers exclude each other: entering Measurement creates this one and leaves the
    // other null, and the switch to Rectification below swaps them. Both are gone again in
    // Visualization.
    ASSERT_TRUE(h.plan->m_measurementPicker);
    EXPECT_FALSE(h.plan->m_rectifyPicker);
    ASSERT_TRUE(h.editor.selection());
    EXPECT_FALSE(h.editor.selection()->vertex_ids().empty());
    EXPECT_FALSE(hud.multi_select_widget()->isVisible());
    EXPECT_EQ(h.hints(), QStringList{QStringLiteral("Define line-to-point and point-to-point measurements")});

    // Unchecking the checked mode button keeps the mode and the button checked.
    QTest::mouseClick(hud.button_measurements(), Qt::LeftButton);
    EXPECT_EQ(h.editor.interactionMode(), FloorPlanEditor::Measurement);
    EXPECT_TRUE(hud.button_measurements()->isChecked());

    QTest::mouseClick(hud.button_floor_plan_rectify(), Qt::LeftButton);
    EXPECT_EQ(h.editor.interactionMode(), FloorPlanEditor::Rectification);
    EXPECT_EQ(h.editor.rectifyMode(), FloorPlanEditor::PointPosition);
    EXPECT_FALSE(hud.button_measurements()->isChecked());
    EXPECT_FALSE(h.plan->m_measurementPicker);
    ASSERT_TRUE(h.plan->m_rectifyPicker);
    // Two vertices or one vertex and one edge are enough for this mode: a point is tied to a
    // position or to a line.
    EXPECT_EQ(h.plan->m_rectifyPicker->m_maxVertices, 2);
    EXPECT_EQ(h.plan->m_rectifyPicker->m_maxEdges, 1);
    EXPECT_TRUE(hud.button_constraint_point_position()->isChecked());
    EXPECT_TRUE(hud.button_constraint_offset()->isVisible());
    EXPECT_FALSE(hud.button_reset()->isVisible());
    EXPECT_FALSE(hud.button_accept()->isVisible());
    EXPECT_TRUE(hud.button_auto_rectification()->isVisible());
    EXPECT_EQ(hud.multi_select_widget()->form().mTitle->text(), QStringLiteral("Selection"));
    std::vector<QString> texts;
    EXPECT_EQ(editorListKeys(*hud.multi_select_widget(), &texts),
              (std::vector<QString>{"0", "2", "3", "4"}));
    EXPECT_EQ(h.hints(), QStringList{QStringLiteral("Constrain a point to a position or line")});

    // Rectify modes: limits and hints by button; unchecking the checked one keeps it.
    struct Case
    {
        HudPushButton* button;
        int mode, maxVertices, maxEdges;
        const char* hint;
    };
    // The order matters. The offset button comes twice so that its second click hits a button that
    // is already checked, and the last row goes back to the mode in which Rectification started.
    const Case cases[] = {
        {hud.button_constraint_axes(), 2, 0, -1, "Select lines to make them follow one direction of a coordinate axis"},
        {hud.button_constraint_coincident_lines(), 3, 0, -1,
         "Select lines to make them coincident to the first selected line"},
        {hud.button_constraint_orthogonal(), 4, 0, 2, "Select two lines to make them orthogonal to each other"},
        {hud.button_constraint_offset(), 5, 0, -1, "Select lines of adjacent walls to make them parallel"},
        {hud.button_constraint_offset(), 5, 0, -1, "Select lines of adjacent walls to make them parallel"},
        {hud.button_constraint_point_position(), 1, 2, 1, "Constrain a point to a position or line"},
    };
    for (const Case& c : cases) {
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(h.editor.rectifyMode(), c.mode);
        EXPECT_TRUE(c.button->isChecked());
        ASSERT_TRUE(h.plan->m_rectifyPicker);
        EXPECT_EQ(h.plan->m_rectifyPicker->m_maxVertices, c.maxVertices) << c.mode;
        EXPECT_EQ(h.plan->m_rectifyPicker->m_maxEdges, c.maxEdges) << c.mode;
        ASSERT_TRUE(h.editor.selection());
        // Vertices can be selected in mode 1 alone. For mode 2 the right side is true and the id
        // set must be empty; for mode 1 it is false and the set must hold something.
        EXPECT_EQ(h.editor.selection()->vertex_ids().empty(), c.mode != 1) << c.mode;
        EXPECT_EQ(h.hints(), QStringList{QString::fromLatin1(c.hint)});
    }

    // Leaving Rectification has to undo everything the mode set up: the rectify mode, the picker,
    // the selection and the visible buttons. Hints go too.
    QTest::mouseClick(hud.button_configure(), Qt::LeftButton);
    EXPECT_EQ(h.editor.interactionMode(), FloorPlanEditor::Visualization);
    EXPECT_EQ(h.editor.rectifyMode(), FloorPlanEditor::None);
    EXPECT_FALSE(h.plan->m_rectifyPicker);
    EXPECT_FALSE(h.editor.selection());
    EXPECT_FALSE(hud.button_constraint_axes()->isVisible());
    EXPECT_TRUE(h.hints().isEmpty());
}

TEST(FloorPlanEditor, CheckListsStoreFlagsAndChooseSelectableLayers)
{
    EditorHarness h;
    // The flag is set before show() because the check boxes take their state from the settings
    // when the list is filled. Key "2" is the row of this flag.
    h.plan->m_planSettings.set_flag(FloorPlanSettings::Show1mArea, false);
    h.show();
    MultiSelectBox& list = *h.hud->multi_select_widget();
    EXPECT_EQ(list.find_item("2")->mp_checkBox->checkState(), Qt::Unchecked);

    // Unchecking "Show measurements" stores the flag and redraws.
    const auto before = h.editor.sceneUpdates();
    list.find_item("9")->mp_checkBox->click();
    EXPECT_FALSE(h.plan->m_planSettings.flag(FloorPlanSettings::ShowMeasurements));
    EXPECT_GT(h.editor.sceneUpdates(), before);

    QTest::mouseClick(h.hud->button_floor_plan_rectify(), Qt::LeftButton);
    // The list widget stays the same object across modes while its rows are replaced, so the
    // reference remains usable but rows must be looked up again. Row "2" is missing here because
    // its layer is switched off in the settings; with that flag on, the list holds "0", "2", "3"
    // and "4".
    EXPECT_EQ(editorListKeys(list), (std::vector<QString>{"0", "3", "4"}));
    // Every receiver of the list is gone but the editor's: a click reselects the layers.
    testing::internal::CaptureStdout();
    // Row "0" stands for the layout, whose vertices have a link with area -1. Unchecking it must
    // take them out of the selection, which the loop at the end checks vertex by vertex.
    list.find_item("0")->mp_checkBox->click();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Selectable models: 12"), std::string::npos) << out;
    // The click changes what can be picked, not what is drawn, so no scene update may be reported.
    EXPECT_EQ(out.find("updateScene"), std::string::npos);
    ASSERT_TRUE(h.editor.selection());
    for (int v : h.editor.selection()->vertex_ids())
        EXPECT_NE(h.editor.mergedModel().vertex_link(OpenMesh::VertexHandle(v)).area, -1);
}

TEST(FloorPlanEditor, WithoutAPlanNothingHappens)
{
    EditorHarness h;
    // No entry, an entry whose plan has no model: not shown.
    h.editor.setDataObject(h.hud, &h.labels, nullptr);
    FloorPlanObject empty(QStringLiteral("emptyplan"));
    // This leaves an entry that is not null but has nothing to draw, a different case from the
    // null entry above. Both must leave the editor without plan, scene and HUD elements.
    empty.reset_floor_plan();
    h.editor.setDataObject(h.hud, &h.labels, &empty);
    EXPECT_EQ(h.editor.floorPlan(), nullptr);
    EXPECT_EQ(h.editor.scene(), nullptr);
    EXPECT_TRUE(h.hud->elements().empty());

    // The output is captured to prove an absence: without a plan, the key handler and the mode
    // switch must return before they print their usual lines. The counters below show that neither
    // a redraw nor an undo state came from these calls.
    testing::internal::CaptureStdout();
    h.click(QPoint(100, 100));
    QTest::mouseDClick(h.viewport(), Qt::LeftButton, {}, QPoint(100, 100));
    h.move(QPoint(120, 130));
    QTest::keyClick(h.viewport(), Qt::Key_Delete);
    h.editor.setInteractionMode(2);
    h.editor.push_state();
    EXPECT_FALSE(h.editor.undo());
    EXPECT_FALSE(h.editor.redo());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("FloorPlanEditor::keyPressEvent"), std::string::npos);
    EXPECT_EQ(out.find("setInteractionMode"), std::string::npos);
    EXPECT_EQ(h.editor.sceneUpdates(), 0u);
    EXPECT_EQ(h.editor.undoList().size(), 0u);

    // Clearing a shown plan drops its items and the scene; the undo list stays.
    h.show();
    QTest::mouseClick(h.hud->button_floor_plan_rectify(), Qt::LeftButton);
    h.editor.rectify(0);
    h.editor.clearDataObject();
    EXPECT_EQ(h.editor.scene(), nullptr);
    // The plan outlives its display. Clearing empties its scene but leaves the plan object itself
    // in place, so it can still be asked here.
    EXPECT_TRUE(h.plan->m_scene.items().isEmpty());
    EXPECT_EQ(h.editor.undoList().size(), 1u);
}

// Picks vertex (x, y) and then a grid point at (gx, gy), far from everything: one positional
// constraint and one rectification run.
void editorPinVertex(EditorHarness& h, double x, double y, double gx, double gy)
{
    // The plan may be turned, so (x, y) serves only to find the vertex, and the click goes to
    // where that vertex really is. Turned by 3 degrees, the corner (4, 3) lies near (3.84, 3.21),
    // too far off for a click at its nominal place.
    const Vec3d p = h.position(h.nearest_vertex(x, y));
    h.pick(p[0], p[1]);
    h.pick(gx, gy);
}

TEST(FloorPlanEditor, RectificationRunsUndoAndRedoWithoutLosingTheNewestState)
{
    EditorHarness h(3.0);
    h.show();
    QTest::mouseClick(h.hud->button_floor_plan_rectify(), Qt::LeftButton);
    const std::vector<Vec3d> measured = h.positions();
    // The index is kept because the vertex moves with each run, while its number stays the same.
    const int v0 = h.nearest_vertex(0, 0);

    // The grid point offered is the mouse position rounded to "GridSize" 0.05.
    const Vec2d mouse = h.editor.planPoint(h.at(-1.024, -1.026));
    const double gx = std::floor(mouse[0] / 0.05 + 0.5) * 0.05, gy = std::floor(mouse[1] / 0.05 + 0.5) * 0.05;
    testing::internal::CaptureStdout();
    editorPinVertex(h, 0, 0, -1.024, -1.026);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("PickPoint valid"), std::string::npos) << out;
    EXPECT_NE(out.find("Adding positional"), std::string::npos);
    ASSERT_EQ(h.plan->m_userConstraints.size(), 1u);
    const auto* positional =
        dynamic_cast<const FloorPlanRectifier::PositionalConstraint*>(h.plan->m_userConstraints[0].get());
    ASSERT_TRUE(positional);
    EXPECT_NEAR(positional->posx, gx, 1e-6);
    EXPECT_NEAR(positional->posy, gy, 1e-6);
    // The constraint stores the grid point itself, hence 1e-6 above; the solved vertex is only
    // expected to come near it.
    EXPECT_NEAR(h.position(v0)[0], gx, 0.02);
    EXPECT_NEAR(h.position(v0)[1], gy, 0.02);
    EXPECT_TRUE(h.hud->button_reset()->isVisible());
    // The picks are gone after the run.
    EXPECT_TRUE(h.plan->m_rectifyPicker->m_vertices.empty());
    EXPECT_EQ(h.editor.undoList().size(), 1u);
    const std::vector<Vec3d> first = h.positions();

    editorPinVertex(h, gx, gy, -2.524, -2.526);
    ASSERT_EQ(h.plan->m_userConstraints.size(), 1u);  // same kind and vertex: replaced
    // Each run stores the state from before it. The list now holds the measured plan and the first
    // result, while the second result exists only in the plan. The first undo must therefore keep
    // that live state as well, or the redo below could not bring it back.
    EXPECT_EQ(h.editor.undoList().size(), 2u);
    const std::vector<Vec3d> second = h.positions();
    // -2.524 rounds to -2.5. One grid step is allowed because the pixel may fall on the other side
    // of a rounding limit.
    EXPECT_NEAR(h.position(v0)[0], -2.5, 0.05);

    // Compares the largest shift of any vertex. The limit of 1e-9 is far below the 0.02 granted to
    // a solved position, so undo and redo have to put back stored coordinates.
    const auto expect_positions = [&](const std::vector<Vec3d>& want, const char* what) {
        const std::vector<Vec3d> now = h.positions();
        ASSERT_EQ(now.size(), want.size());
        double worst = 0;
        for (std::size_t i = 0; i < now.size(); ++i) worst = std::max(worst, (now[i] - want[i]).norm());
        EXPECT_LT(worst, 1e-9) << what;
    };
    // One undo returns to the first result; redo to the newest, then the end of the list.
    EXPECT_TRUE(h.editor.undo());
    expect_positions(first, "undo 1");
    EXPECT_TRUE(h.editor.redo());
    expect_positions(second, "redo 1");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(h.editor.redo());
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("UndoList: end of list reached"), std::string::npos);
    EXPECT_TRUE(h.editor.undo());
    EXPECT_TRUE(h.editor.undo());
    expect_positions(measured, "undo 2");
    // A snapshot carries the constraints along with the positions, and the reset button follows
    // them: with no user constraint left it is hidden.
    EXPECT_TRUE(h.plan->m_userConstraints.empty());
    EXPECT_FALSE(h.hud->button_reset()->isVisible());
    testing::internal::CaptureStdout();
    // The two ends differ: redo at the end returns false, but undo at the beginning returns true
    // and leaves the plan as it is. Callers can't use the result to tell whether anything changed.
    EXPECT_TRUE(h.editor.undo());
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("UndoList: beginning of list reached"), std::string::npos);
    expect_positions(measured, "undo at start");

    // A new run after undo steps discards the redo tail.
    EXPECT_TRUE(h.editor.redo());
    expect_positions(first, "redo to first");
    // This run starts from the first result, with the second one still ahead in the list. Storing
    // a state here must cut that one off, so the redo finds nothing and the plan keeps the new
    // result.
    editorPinVertex(h, gx, gy, 1.024, -2.026);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(h.editor.redo());
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("UndoList: end of list reached"), std::string::npos);

    // Outside Rectification mode the position moves, nothing is restored.
    const std::vector<Vec3d> third = h.positions();
    QTest::mouseClick(h.hud->button_configure(), Qt::LeftButton);
    const std::size_t constraints = h.plan->m_userConstraints.size();
    EXPECT_FALSE(h.editor.undo());
    EXPECT_EQ(h.plan->m_userConstraints.size(), constraints);

    // Reset: no user constraints, the measured positions, and the state before it stored.
    QTest::mouseClick(h.hud->button_floor_plan_rectify(), Qt::LeftButton);
    QTest::mouseClick(h.hud->button_reset(), Qt::LeftButton);
    // The undo in Visualization mode had moved the position back. Storing the state before the
    // reset must leave the position on the last entry again, or the undo below would restore the
    // wrong one.
    EXPECT_EQ(h.editor.undoList().current_index() + 1, int64_t(h.editor.undoList().size()));
    EXPECT_TRUE(h.plan->m_userConstraints.empty());
    expect_positions(measured, "reset");
    EXPECT_FALSE(h.hud->button_reset()->isVisible());
    EXPECT_TRUE(h.editor.undo());
    expect_positions(third, "undo of the reset");
}

TEST(FloorPlanEditor, UndoListWithALimitDropsTheOldestEntry)
{
    // No harness is created here, and a widget such as the editor at the end can't be constructed
    // before the application object exists.
    Xol::Testing::widget_app();
    UndoList<FloorPlanEditor::DataSnapshot> limited(75), unlimited(-1);
    std::string out;
    {
        Testing::StreamCapture capture;
        // 76 pushes are one more than the limit of 75, so exactly one entry has to go. The
        // unlimited list gets the same pushes and keeps them all.
        for (int i = 0; i < 76; ++i) {
            limited.push(std::make_shared<FloorPlanEditor::DataSnapshot>());
            unlimited.push(std::make_shared<FloorPlanEditor::DataSnapshot>());
        }
        out = capture.text();
    }
    EXPECT_NE(out.find("Removing first 1 elements of undo list"), std::string::npos);
    EXPECT_EQ(limited.size(), 75u);
    EXPECT_EQ(unlimited.size(), 76u);
    FloorPlanEditor editor;
    // The editor's own list uses -1, so its undo history isn't cut by length.
    EXPECT_EQ(editor.undoList().max_entries(), -1);
}

TEST(FloorPlanEditor, FitShowsThePlanWithAHalfWidthMargin)
{
    EditorHarness h;
    h.show();
    const QRectF r = h.plan->m_scene.sceneRect();
    const QRectF view = h.editor.sceneRect();
    // Half the plan's width is added on all four sides: the width grows by w to 2w and the height
    // by the same w. A plan of 400 by 300 would give a scene rectangle of 800 by 700.
    EXPECT_NEAR(view.width(), 2 * r.width(), 1e-3 * r.width());
    EXPECT_NEAR(view.height(), r.height() + r.width(), 1e-3 * r.width());
    const QRectF shown = h.editor.mapToScene(h.viewport()->rect()).boundingRect();
    // The view works in whole pixels, so the visible area is widened by one scene unit before it
    // must contain the plan.
    EXPECT_TRUE(shown.adjusted(-1, -1, 1, 1).contains(r)) << shown.width() << " " << r.width();
}

}  // namespace
}  // namespace Xol
