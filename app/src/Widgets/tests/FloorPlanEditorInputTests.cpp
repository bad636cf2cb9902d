// The floor-plan editor's mouse and key input: measurements drawn, dragged with snapping and
// deleted; rectification picks and the constraints they build; area labels dragged; the
// legend and area-stamp dialogs opened by double-click and through the context menu.
#include "FloorPlanEditorHarness.h"

#include "Data/DataUiScripted.h"
#include "Data/DialogPrompt.h"
#include "FloorPlans/FloorModel2DSelection.h"
#include "FloorPlans/FloorPlanItems.h"
#include "FloorPlans/RectifierConstraints.h"
#include "Widgets/FloorPlanDialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>

#include <string>

namespace Xol {
namespace {

using EditorTesting::EditorHarness;

// The centre of an item in view coordinates.
QPoint inputItemCentre(EditorHarness& h, const QGraphicsItem* item)
{
    return h.editor.mapFromScene(item->sceneBoundingRect().center());
}

// Sends a key to the editor and tells whether it stayed accepted.
bool inputKeyAccepted(EditorHarness& h, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&h.editor, &event);
    return event.isAccepted();
}

TEST(FloorPlanEditorInput, MeasurementIsDrawnDraggedWithSnappingAndDeleted)
{
    EditorHarness h;
    h.show();
    QTest::mouseClick(h.hud->button_measurements(), Qt::LeftButton);
    h.editor.scale(3, 3);
    h.editor.centerOn(h.plan->m_sceneToSvg.to_svg(Vec2f(2.0f, 3.0f)));

    h.pick(0, 3);
    ASSERT_TRUE(h.plan->m_measurementPicker);
    EXPECT_EQ(h.plan->m_measurementPicker->m_vertices.size(), 1u);
    // Clicking the picked vertex again removes it; a third click picks it again.
    h.pick(0, 3);
    EXPECT_TRUE(h.plan->m_measurementPicker->m_vertices.empty());
    h.pick(0, 3);
    h.pick(4, 3);
    ASSERT_TRUE(h.plan->m_measurementPicker->m_preview);
    h.entry.modified = false;
    h.move(h.at(2, 3.5));
    h.click(h.at(2, 3.5));
    ASSERT_EQ(h.plan->m_measurements.size(), 1u);
    EXPECT_TRUE(h.entry.modified);
    ASSERT_TRUE(h.plan->m_measurementPicker);
    EXPECT_FALSE(h.plan->m_measurementPicker->m_preview);

    FloorPlan::MeasurementBase& m = *h.plan->m_measurements.front();
    FloorPlan::MeasurementGeometry g;
    ASSERT_TRUE(m.compute_geometry(*h.plan->m_floorModel, g));
    const Vec3d mid = (g.start + g.end) * 0.5;
    struct Case
    {
        double distance, offset;
    };
    for (const Case c : {Case{0.05, 0.2}, Case{0.35, 0.4}, Case{-0.55, -0.6}}) {
        ASSERT_FALSE(m.m_shapeItems.empty());
        const Vec3d target = mid + g.normal * c.distance;
        h.drag(inputItemCentre(h, m.m_shapeItems.front()), h.at(target[0], target[1]));
        EXPECT_NEAR(m.m_offset, c.offset, 1e-9) << c.distance;
    }

    // Delete removes the selected measurement in Measurement mode only.
    ASSERT_FALSE(m.m_shapeItems.empty());
    m.m_shapeItems.front()->setSelected(true);
    QTest::mouseClick(h.hud->button_configure(), Qt::LeftButton);
    h.plan->m_measurements.front()->m_shapeItems.front()->setSelected(true);
    EXPECT_TRUE(inputKeyAccepted(h, Qt::Key_Delete));
    EXPECT_EQ(h.plan->m_measurements.size(), 1u);
    QTest::mouseClick(h.hud->button_measurements(), Qt::LeftButton);
    h.plan->m_measurements.front()->m_shapeItems.front()->setSelected(true);
    h.entry.modified = false;
    EXPECT_TRUE(inputKeyAccepted(h, Qt::Key_Delete));
    EXPECT_TRUE(h.plan->m_measurements.empty());
    EXPECT_TRUE(h.entry.modified);

    // Return in Measurement mode only refreshes the hint and travels on; other keys too.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(inputKeyAccepted(h, Qt::Key_Return));
    EXPECT_FALSE(inputKeyAccepted(h, Qt::Key_A));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("FloorPlanEditor::keyPressEvent"), std::string::npos);
    EXPECT_EQ(h.hints(), QStringList{QStringLiteral("Define line-to-point and point-to-point measurements")});
}

TEST(FloorPlanEditorInput, MeasurementHoverOffersOnlyAVertexAfterAnEdge)
{
    EditorHarness h;
    h.show();
    QTest::mouseClick(h.hud->button_measurements(), Qt::LeftButton);
    FloorPlan::MeasurementPickItems* picker = h.plan->m_measurementPicker.get();
    ASSERT_TRUE(picker);
    h.move(h.at(2, 3.02));
    EXPECT_GE(picker->m_candidateEdge, 0);
    h.click(h.at(2, 3.02));
    ASSERT_EQ(picker->m_edges.size(), 1u);
    h.move(h.at(0.02, 1.5));
    EXPECT_EQ(picker->m_candidateEdge, -1);
    EXPECT_EQ(picker->m_candidateVertex, -1);
    h.move(h.at(0.02, 0.02));
    EXPECT_GE(picker->m_candidateVertex, 0);
    h.click(h.at(0.02, 0.02));
    ASSERT_TRUE(picker->m_preview);
    EXPECT_EQ(picker->m_preview->type(), FloorPlan::MeasurementBase::PointLine);
}

TEST(FloorPlanEditorInput, PointPositionOffersCompatibleSecondPicksAndMovesDoNotRebuild)
{
    EditorHarness h;
    h.show();
    QTest::mouseClick(h.hud->button_floor_plan_rectify(), Qt::LeftButton);
    MultiSelectBox& list = *h.hud->multi_select_widget();
    const auto only = [&](const char* key) {
        for (const char* k : {"0", "2", "3", "4"}) {
            QCheckBox* box = list.find_item(k)->mp_checkBox;
            if ((box->checkState() == Qt::Checked) != (std::string(k) == key)) box->click();
        }
    };
    FloorPlan::RectifyPickItems* picker = h.plan->m_rectifyPicker.get();
    ASSERT_TRUE(picker);
    const FPMergedModel& merged = h.editor.mergedModel();
    const auto link = [&](int v) { return merged.vertex_link(OpenMesh::VertexHandle(v)); };

    // First pick: a corner of room 0's 2 m section.
    only("3");
    const auto updates = h.editor.sceneUpdates();
    h.move(h.at(0, 0));
    ASSERT_GE(picker->m_candidateVertex, 0);
    EXPECT_EQ(link(picker->m_candidateVertex).section, 1);
    h.click(h.at(0, 0));
    ASSERT_EQ(picker->m_vertices.size(), 1u);

    // A 1 m section vertex is no second pick for it, a layout vertex is.
    only("2");
    h.move(h.at(4, 3));
    EXPECT_EQ(picker->m_candidateVertex, -1);
    only("0");
    h.move(h.at(4, 3));
    ASSERT_GE(picker->m_candidateVertex, 0);
    EXPECT_EQ(link(picker->m_candidateVertex).area, -1);
    // Far from everything the grid point is offered.
    h.move(h.at(-2.0, -2.0));
    EXPECT_TRUE(picker->m_candidatePointValid);
    EXPECT_EQ(picker->m_candidateVertex, -1);
    // Hovering rebuilt nothing.
    EXPECT_EQ(h.editor.sceneUpdates(), updates);
}

TEST(FloorPlanEditorInput, GridPointIsTheMousePositionRoundedToTheGrid)
{
    EditorHarness h;
    h.show();
    QTest::mouseClick(h.hud->button_floor_plan_rectify(), Qt::LeftButton);
    h.pick(0, 0);
    // Zoomed in far enough that a pixel is well below a millimetre.
    h.editor.scale(60, 60);
    h.editor.centerOn(h.plan->m_sceneToSvg.to_svg(Vec2f(1.024f, 2.026f)));
    h.move(h.at(1.024, 2.026));
    FloorPlan::RectifyPickItems* picker = h.plan->m_rectifyPicker.get();
    ASSERT_TRUE(picker->m_candidatePointValid);
    EXPECT_NEAR(picker->m_candidatePoint[0], 1.0, 1e-6);
    EXPECT_NEAR(picker->m_candidatePoint[1], 2.05, 1e-6);
}

TEST(FloorPlanEditorInput, LineModesBuildTheirConstraintsOnClickAcceptAndReturn)
{
    EditorHarness h(3.0);
    h.show();
    QTest::mouseClick(h.hud->button_floor_plan_rectify(), Qt::LeftButton);
    // The top wall of room 0 and its left wall, turned with the plan.
    const auto turned = [](double x, double y) {
        const double a = 3.0 * 3.14159265358979323846 / 180.0;
        return Vec2d(std::cos(a) * x - std::sin(a) * y, std::sin(a) * x + std::cos(a) * y);
    };
    const auto pickEdge = [&](double x, double y) {
        const Vec2d p = turned(x, y);
        h.pick(p[0], p[1]);
    };

    // Orthogonal: one edge adds nothing, the second adds the constraint at once.
    QTest::mouseClick(h.hud->button_constraint_orthogonal(), Qt::LeftButton);
    pickEdge(2, 3);
    EXPECT_EQ(h.plan->m_rectifyPicker->m_edges.size(), 1u);
    EXPECT_TRUE(h.plan->m_userConstraints.empty());
    pickEdge(0, 1.5);
    ASSERT_EQ(h.plan->m_userConstraints.size(), 1u);
    EXPECT_TRUE(dynamic_cast<FloorPlanRectifier::OrthogonalConstraint*>(h.plan->m_userConstraints[0].get()));
    EXPECT_TRUE(h.plan->m_rectifyPicker->m_edges.empty());
    EXPECT_EQ(h.editor.rectifyMode(), FloorPlanEditor::Orthogonal);

    // Axes: Accept appears with the first edge; its click adds a direction.
    QTest::mouseClick(h.hud->button_constraint_axes(), Qt::LeftButton);
    EXPECT_FALSE(h.hud->button_accept()->isVisible());
    pickEdge(2, 3);
    EXPECT_TRUE(h.hud->button_accept()->isVisible());
    QTest::mouseClick(h.hud->button_accept(), Qt::LeftButton);
    ASSERT_EQ(h.plan->m_userConstraints.size(), 2u);
    EXPECT_TRUE(dynamic_cast<FloorPlanRectifier::DirectionConstraint*>(h.plan->m_userConstraints[1].get()));
    EXPECT_EQ(h.editor.undoList().size(), 2u);

    // Coincident lines: Accept only from two edges; Return accepts and travels on.
    QTest::mouseClick(h.hud->button_constraint_coincident_lines(), Qt::LeftButton);
    pickEdge(2, 3);
    EXPECT_FALSE(h.hud->button_accept()->isVisible());
    EXPECT_FALSE(h.editor.acceptSelection());
    pickEdge(5.7, 3);
    EXPECT_TRUE(h.hud->button_accept()->isVisible());
    const std::size_t before = h.plan->m_userConstraints.size();
    EXPECT_FALSE(inputKeyAccepted(h, Qt::Key_Return));
    EXPECT_GT(h.plan->m_userConstraints.size(), before);

    // Offset with nothing picked: the error box, no constraint.
    auto prompt = std::make_shared<ScriptedDialogPrompt>();
    auto previous = set_dialog_prompt(prompt);
    QTest::mouseClick(h.hud->button_constraint_offset(), Qt::LeftButton);
    const std::size_t count = h.plan->m_userConstraints.size();
    EXPECT_FALSE(inputKeyAccepted(h, Qt::Key_Return));
    set_dialog_prompt(previous);
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_EQ(prompt->messages[0].text, QStringLiteral("Expecting two anti-parallel polyline clusters."));
    EXPECT_EQ(h.plan->m_userConstraints.size(), count);

    // The automatic rectification adds its proposals as one more undo step.
    const auto states = h.editor.undoList().size();
    QTest::mouseClick(h.hud->button_auto_rectification(), Qt::LeftButton);
    EXPECT_GT(h.plan->m_userConstraints.size(), count);
    EXPECT_EQ(h.editor.undoList().size(), states + 1);
    EXPECT_TRUE(h.plan->m_rectifyPicker->m_edges.empty());
    EXPECT_TRUE(h.editor.undo());
    EXPECT_EQ(h.plan->m_userConstraints.size(), count);

    // Delete does nothing outside Measurement mode.
    EXPECT_TRUE(inputKeyAccepted(h, Qt::Key_Delete));
    EXPECT_EQ(h.plan->m_userConstraints.size(), count);
}

// The title item of an area's label.
QGraphicsTextItem* inputAreaTitle(EditorHarness& h, int area)
{
    const auto& stamp = h.plan->m_textStamps.at(std::size_t(area));
    return stamp && !stamp->m_textItems.empty() ? stamp->m_textItems.front() : nullptr;
}

TEST(FloorPlanEditorInput, AreaLabelFollowsTheMouseInPlanCoordinates)
{
    EditorHarness h;
    h.show();
    QGraphicsTextItem* title = inputAreaTitle(h, 0);
    ASSERT_TRUE(title);
    FloorAreaProperties& area = *h.plan->m_floorModel->m_areaProperties[0];
    double start[2] = {0, 0};
    ASSERT_TRUE(area.m_properties.get_fixed_array("LabelAnchor", start, 2));
    const QPoint from = inputItemCentre(h, title);
    const QPoint to = from + QPoint(60, -40);
    h.drag(from, to, 3);
    const Vec2d a = h.editor.planPoint(from), b = h.editor.planPoint(to);
    double anchor[2] = {0, 0};
    ASSERT_TRUE(area.m_properties.get_fixed_array("LabelAnchor", anchor, 2));
    EXPECT_NEAR(anchor[0], start[0] + float(b[0] - a[0]), 1e-5);
    EXPECT_NEAR(anchor[1], start[1] + float(b[1] - a[1]), 1e-5);
    // The rebuilt label is where the mouse let go.
    title = inputAreaTitle(h, 0);
    ASSERT_TRUE(title);
    EXPECT_LT((QPointF(inputItemCentre(h, title)) - QPointF(to)).manhattanLength(), 3.0);
}

TEST(FloorPlanEditorInput, DoubleClicksOpenTheLegendOrTheAreaStampDialog)
{
    EditorHarness h;
    h.show();
    QGraphicsItem* legend = nullptr;
    for (QGraphicsItem* item : h.plan->m_paperItems.m_textItems)
        if (item->data(FloorPlan::kLegendItemDataKey).toInt() == 1) legend = item;
    ASSERT_TRUE(legend);

    int legendRuns = 0;
    EditorTesting::on_modal<LegendConfigDialog>([&](LegendConfigDialog* dialog) {
        ++legendRuns;
        dialog->mp_scale->setValue(50);
        dialog->accept();
    });
    h.entry.modified = false;
    h.double_click(inputItemCentre(h, legend));
    EXPECT_EQ(legendRuns, 1);
    EXPECT_NEAR(h.plan->m_sceneToSvg.scale_denominator(), 50.0, 1e-9);
    EXPECT_TRUE(h.entry.modified);

    // One area: the dialog with its name row; OK renames the area's user label.
    int areaRuns = 0;
    EditorTesting::on_modal<AreaStampDialog>([&](AreaStampDialog* dialog) {
        ++areaRuns;
        EXPECT_EQ(dialog->m_areas.size(), 1u);
        ASSERT_TRUE(dialog->mp_name);
        EXPECT_EQ(dialog->mp_name->text(), QStringLiteral("Living"));
        dialog->mp_name->setText(QStringLiteral("Salon"));
        dialog->accept();
    });
    h.double_click(inputItemCentre(h, inputAreaTitle(h, 0)));
    EXPECT_EQ(areaRuns, 1);
    EXPECT_EQ(h.labels.labels.find("label0")->get_label(), "Salon");
    EXPECT_TRUE(h.labels.modified);

    // The legend and an area label selected: the area-stamp dialog, for the area.
    h.plan->m_scene.clearSelection();
    inputAreaTitle(h, 1)->setSelected(true);
    for (QGraphicsItem* item : h.plan->m_paperItems.m_textItems)
        if (item->data(FloorPlan::kLegendItemDataKey).toInt() == 1) item->setSelected(true);
    EditorTesting::on_modal<AreaStampDialog>([&](AreaStampDialog* dialog) {
        ++areaRuns;
        EXPECT_EQ(dialog->m_areas.size(), 1u);
        dialog->reject();
    });
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(h.viewport()->mapToGlobal(QPoint(5, 5))),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.viewport(), &dbl);
    EXPECT_EQ(areaRuns, 2);
    EXPECT_EQ(legendRuns, 1);
}

TEST(FloorPlanEditorInput, RightClickOnTwoSelectedLabelsConfiguresBoth)
{
    EditorHarness h;
    h.show();
    inputAreaTitle(h, 0)->setSelected(true);
    inputAreaTitle(h, 1)->setSelected(true);

    int runs = 0;
    QTimer menuTimer;
    menuTimer.setInterval(20);
    QObject::connect(&menuTimer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        menuTimer.stop();
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Configure"));
        EditorTesting::on_modal<AreaStampDialog>([&](AreaStampDialog* dialog) {
            ++runs;
            EXPECT_EQ(dialog->m_areas.size(), 2u);
            EXPECT_FALSE(dialog->mp_name);
            dialog->accept();
        });
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    menuTimer.start();
    // Ctrl keeps the selection when the press lands beside the labels.
    QTest::mousePress(h.viewport(), Qt::RightButton, Qt::ControlModifier, QPoint(5, 5));
    EXPECT_EQ(runs, 1);
    // The panning the press started has ended.
    EXPECT_EQ(h.editor.dragMode(), QGraphicsView::RubberBandDrag);
    QTest::mouseRelease(h.viewport(), Qt::RightButton, Qt::ControlModifier, QPoint(5, 5));
}

}  // namespace
}  // namespace Xol
