// The real main window shows a floor-plan entry in the floor-plan editor: the editor is raised
// in place of the 3-D viewer with the HUD over it, Edit > Undo and Redo step through its
// rectification states, and raising the 3-D viewer again lets the plan go.
#include "MainWindowHarness.h"

#include "../../../../libs/base/FloorPlans/tests/FloorPlanDrawingFixture.h"

#include "Control/State.h"
#include "Data/UserLabelObject.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanItems.h"
#include "FloorPlans/FloorPlanObject.h"
#include "Widgets/FloorPlanEditor.h"
#include "Widgets/HudWidget.h"
#include "Widgets/QGLViewerWidget.h"
#include "main/Startup.h"

#include <cmath>

namespace Xol {
namespace {

using Testing::MainWindowRun;

TEST(MainWindowFloorPlanEditor, FloorPlanEntryRaisesTheEditorAndUndoStepsItsRectification)
{
    QTemporaryDir dir;
    MainWindowRun run;
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    Xol::registerObjectKinds();
    AppData& project = AppData::instance();
    ASSERT_TRUE(project.createProject(dir.filePath("editor.tmf")));
    DataObjects& objects = project.data_objects;
    auto* labels = dynamic_cast<UserLabelObject*>(objects.add(objects.createObject(UserLabelObjectType)));
    ASSERT_NE(labels, nullptr);
    objects.setActiveDataObject(UserLabelObjectType, labels->hash_id(), false);
    auto* entry = dynamic_cast<FloorPlanObject*>(objects.add(objects.createObject(FloorPlanObjectType)));
    ASSERT_NE(entry, nullptr);
    FloorPlan* plan = entry->reset_floor_plan();
    plan->m_floorModel = floor_drawing_two_rooms();
    const int index = objects.indexOf(entry->hash_id());

    FloorPlanEditor* editor = window.floorPlanEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(window.floorPlanEditorRaised());
    State::instance().slotShowDataObject(true, index);
    ASSERT_TRUE(window.floorPlanEditorRaised());
    EXPECT_EQ(editor->dataObject(), entry);
    EXPECT_EQ(window.hud()->parentWidget(), editor);
    EXPECT_TRUE(window.hud()->isVisible());
    EXPECT_FALSE(window.glWidget()->isVisible());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(window.hud()->size(), editor->size());

    // A rectification run through the HUD and the editor's view, as the user does it.
    QTest::mouseClick(window.hud()->button_floor_plan_rectify(), Qt::LeftButton);
    ASSERT_EQ(editor->interactionMode(), FloorPlanEditor::Rectification);
    QWidget* view = editor->viewport();
    for (const Vec2d& p : {Vec2d(0, 0), Vec2d(-1.5, -1.5)}) {
        const QPoint at = editor->viewPoint(p);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
    }
    ASSERT_EQ(plan->m_userConstraints.size(), 1u);
    ASSERT_EQ(editor->undoList().size(), 1u);

    // Edit > Undo and Redo step the editor's states, not the project's.
    window.mp_actionEditUndo->trigger();
    EXPECT_TRUE(plan->m_userConstraints.empty());
    window.mp_actionEditRedo->trigger();
    EXPECT_EQ(plan->m_userConstraints.size(), 1u);

    // The 3-D viewer again: the editor lets go of the plan and the HUD moves back.
    window.raiseViewerWidget(0);
    EXPECT_FALSE(window.floorPlanEditorRaised());
    EXPECT_EQ(editor->dataObject(), nullptr);
    EXPECT_EQ(editor->scene(), nullptr);
    EXPECT_EQ(window.hud()->parentWidget(), window.glWidget());
    EXPECT_TRUE(window.glWidget()->isVisible());
    EXPECT_FALSE(editor->isVisible());

    // An entry without a plan model is not shown; the 3-D viewer stays.
    entry->reset_floor_plan();
    EXPECT_FALSE(window.showFloorPlanEditor(entry));
    EXPECT_FALSE(window.floorPlanEditorRaised());
}

}  // namespace
}  // namespace Xol
