// The main window's floor-plan editor: the second page of the viewer stack, raised in place of
// the 3-D viewer for a floor-plan entry, with the HUD moved over it and its mouse and wheel
// events handed on to it.
#include "main/MainWindow.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Control/State.h"
#include "Data/AppData.h"
#include "Data/UserLabelObject.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanObject.h"
#include "Widgets/FloorPlanEditor.h"
#include "Widgets/HudWidget.h"
#include "Widgets/QGLViewerWidget.h"
#include "Utils/LogStream.h"

#include <QMouseEvent>
#include <QStackedWidget>
#include <QWheelEvent>

#include <iostream>

namespace Xol {

void MainWindow::setupFloorPlanEditor()
{
    if (!mp_viewerStack || mp_floorPlanEditor) return;
    mp_floorPlanEditor = new FloorPlanEditor(mp_viewerStack);
    mp_viewerStack->addWidget(mp_floorPlanEditor);
    mp_floorPlanEditor->hide();
}

bool MainWindow::floorPlanEditorRaised() const
{
    return mp_viewerStack && mp_floorPlanEditor && mp_viewerStack->currentWidget() == mp_floorPlanEditor;
}

void MainWindow::raiseViewerWidget(int which)
{
    LOG_DEBUG_STREAM("Raise viewer widget: " << which << std::endl);
    if (!mp_viewerStack || !mp_floorPlanEditor || !mp_hud) return;
    for (const QMetaObject::Connection& c : m_floorPlanEditorConnections) disconnect(c);
    m_floorPlanEditorConnections.clear();
    if (which != 0) {
        FloorPlanEditor* editor = mp_floorPlanEditor;
        m_floorPlanEditorConnections = {
            connect(mp_hud, &CustomizableHud::signalMouseDoubleClickEvent, editor,
                    &GraphicsViewerWidget::slotMouseDoubleClickEvent),
            connect(mp_hud, &CustomizableHud::signalMousePressEvent, editor, &GraphicsViewerWidget::slotMousePressEvent),
            connect(mp_hud, &CustomizableHud::signalMouseReleaseEvent, editor,
                    &GraphicsViewerWidget::slotMouseReleaseEvent),
            connect(mp_hud, &CustomizableHud::signalMouseMoveEvent, editor, &GraphicsViewerWidget::slotMouseMoveEvent),
            connect(mp_hud, &CustomizableHud::signalWheelEvent, editor, &GraphicsViewerWidget::slotWheelEvent),
            // The HUD covers the editor while it lies over it.
            connect(editor, &GraphicsViewerWidget::signalResized, mp_hud, &CustomizableHud::slotParentResized),
        };
        if (!floorPlanEditorRaised()) {
            m_undoEnabledBeforeEditor = mp_actionEditUndo->isEnabled();
            m_redoEnabledBeforeEditor = mp_actionEditRedo->isEnabled();
        }
        // The state's button update disables the Edit menu without a cloud; while the editor is
        // raised its two steps stay available.
        for (QAction* action : {mp_actionEditUndo, mp_actionEditRedo}) {
            action->setEnabled(true);
            m_floorPlanEditorConnections.push_back(connect(action, &QAction::changed, this, [this, action] {
                if (floorPlanEditorRaised() && !action->isEnabled()) action->setEnabled(true);
            }));
        }
        const bool shown = mp_hud->isVisible();
        mp_hud->setParent(editor);
        mp_glWidget->hide();
        mp_viewerStack->setCurrentIndex(1);
        editor->show_over_parent();
        if (shown) mp_hud->show_over_parent();
    } else {
        if (floorPlanEditorRaised()) {
            mp_actionEditUndo->setEnabled(m_undoEnabledBeforeEditor);
            mp_actionEditRedo->setEnabled(m_redoEnabledBeforeEditor);
        }
        mp_floorPlanEditor->clearDataObject();
        const bool shown = mp_hud->isVisible();
        mp_hud->setParent(mp_glWidget);
        mp_floorPlanEditor->hide();
        mp_viewerStack->setCurrentIndex(0);
        mp_glWidget->show();
        if (shown) mp_hud->show_over_parent();
    }
}

void MainWindow::slotShowFloorPlan(bool show, int index)
{
    if (m_stateHost) State::instance().slotShowDataObject(show, index);
}

void MainWindow::refreshFloorPlanBounds(FloorPlan& plan)
{
    auto* cloud = dynamic_cast<CloudObject*>(AppData::instance().data_objects.active_cloud);
    DrawableSplatData* splats = cloud ? cloud->get_splat_data() : nullptr;
    if (splats && splats->points.size() > 0) plan.update_bounds_from_points(splats->points);
}

void MainWindow::refreshFloorPlanDrawing(FloorPlan& plan)
{
    refreshFloorPlanBounds(plan);
    auto* labels = dynamic_cast<UserLabelObject*>(AppData::instance().data_objects.active_user_labels);
    // Exports draw the plan without the paper sheet and its shadow.
    plan.updateMeasurementItems(labels ? &labels->labels : nullptr, false);
}

bool MainWindow::showFloorPlanEditor(DataObject* entry)
{
    auto* plan = dynamic_cast<FloorPlanObject*>(entry);
    auto* labels = dynamic_cast<UserLabelObject*>(AppData::instance().data_objects.active_user_labels);
    if (!plan || !labels || !mp_floorPlanEditor || !mp_hud) return false;
    FloorPlan* floorPlan = plan->get_floor_plan();
    if (!floorPlan) return false;
    // The paper and the drawing area follow the project's cloud.
    refreshFloorPlanBounds(*floorPlan);
    raiseViewerWidget(1);
    mp_hud->multi_select_widget()->set_new_item_bar_visible(false);
    mp_floorPlanEditor->setDataObject(mp_hud, labels, plan);
    if (mp_floorPlanEditor->dataObject() != entry) {
        // A plan without its floor model is not shown: back to the 3-D viewer.
        raiseViewerWidget(0);
        return false;
    }
    return true;
}

}  // namespace Xol
