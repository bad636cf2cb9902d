// The real main window shows a floor-plan entry in the floor-plan editor: the editor is raised
// in place of the 3-D viewer with the HUD over it, Edit > Undo and Redo step through its
// rectification states, and raising the 3-D viewer again lets the plan go.
#include "MainWindowHarness.h"

#include "../../../../libs/base/FloorPlans/tests/FloorPlanDrawingFixture.h"

#include "Control/State.h"
#include "Data/DataUiScripted.h"
#include "Data/SurfaceElementObject.h"
#include "Data/UserLabelObject.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanItems.h"
#include "FloorPlans/FloorPlanObject.h"
#include "Widgets/FloorPlanEditor.h"
#include "Widgets/HudWidget.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/QGLViewerWidget.h"
#include "main/Startup.h"
#include "Utils/Logger.h"

#include <QFile>
#include <QXmlStreamReader>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace Xol {
namespace {

using Testing::MainWindowRun;

// A new project at `file` with active user labels and a floor-plan entry of the two-room
// drawing; null when it cannot be made.
FloorPlanObject* twoRoomPlanProject(const QString& file)
{
    Xol::registerObjectKinds();
    AppData& project = AppData::instance();
    if (!project.createProject(file)) return nullptr;
    DataObjects& objects = project.data_objects;
    auto* labels = dynamic_cast<UserLabelObject*>(objects.add(objects.createObject(UserLabelObjectType)));
    if (!labels) return nullptr;
    objects.setActiveDataObject(UserLabelObjectType, labels->hash_id(), false);
    auto* entry = dynamic_cast<FloorPlanObject*>(objects.add(objects.createObject(FloorPlanObjectType)));
    if (!entry) return nullptr;
    entry->reset_floor_plan()->m_floorModel = floor_drawing_two_rooms();
    return entry;
}

TEST(MainWindowFloorPlanEditor, FloorPlanEntryRaisesTheEditorAndUndoStepsItsRectification)
{
    QTemporaryDir dir;
    MainWindowRun run;
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    FloorPlanObject* entry = twoRoomPlanProject(dir.filePath("editor.tmf"));
    ASSERT_NE(entry, nullptr);
    FloorPlan* plan = entry->get_floor_plan();
    DataObjects& objects = AppData::instance().data_objects;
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

// The HUD's "Toggle between rectified and measured layout" works both ways: a click shows the
// rectification (its button checked, the dark drawing), a second click goes back to the mode it
// came from (the button unchecked, the white sheet, a line in the log), and a third shows the
// rectification again; so after automatic constraints, after Reset and from Measurement mode.
TEST(MainWindowFloorPlanEditor, RectifyButtonTogglesBothWays)
{
    QTemporaryDir dir;
    MainWindowRun run;
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    FloorPlanObject* entry = twoRoomPlanProject(dir.filePath("toggle.tmf"));
    ASSERT_NE(entry, nullptr);
    FloorPlan* plan = entry->get_floor_plan();
    State::instance().slotShowDataObject(true, AppData::instance().data_objects.indexOf(entry->hash_id()));
    ASSERT_TRUE(window.floorPlanEditorRaised());
    FloorPlanEditor* editor = window.floorPlanEditor();
    HudWidget& hud = *window.hud();
    HudPushButton* rectify = hud.button_floor_plan_rectify();
    std::vector<std::string> lines;
    const int logId = Logging::add_callback([&](const Logging::Message& m) { lines.push_back(m.text); }, 0);

    struct Case
    {
        const char* what;
        int from;
        std::function<void()> inRectification;
    };
    const Case cases[] = {
        {"plain", FloorPlanEditor::Visualization, [] {}},
        {"after automatic constraints", FloorPlanEditor::Visualization,
         [&] {
             QTest::mouseClick(hud.button_auto_rectification(), Qt::LeftButton);
             EXPECT_FALSE(plan->m_userConstraints.empty());
         }},
        {"after Reset", FloorPlanEditor::Visualization,
         [&] {
             ASSERT_TRUE(hud.button_reset()->isVisible());
             QTest::mouseClick(hud.button_reset(), Qt::LeftButton);
             EXPECT_TRUE(plan->m_userConstraints.empty());
         }},
        {"from Measurement", FloorPlanEditor::Measurement, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.from == FloorPlanEditor::Measurement) QTest::mouseClick(hud.button_measurements(), Qt::LeftButton);
        ASSERT_EQ(editor->interactionMode(), c.from);
        QTest::mouseClick(rectify, Qt::LeftButton);
        ASSERT_EQ(editor->interactionMode(), FloorPlanEditor::Rectification);
        EXPECT_TRUE(rectify->isChecked());
        EXPECT_NE(editor->backgroundBrush().color(), QColor(Qt::white));
        c.inRectification();
        ASSERT_EQ(editor->interactionMode(), FloorPlanEditor::Rectification);
        EXPECT_TRUE(rectify->isChecked());

        lines.clear();
        QTest::mouseClick(rectify, Qt::LeftButton);
        EXPECT_EQ(editor->interactionMode(), c.from) << "the second click does not come back";
        EXPECT_FALSE(rectify->isChecked());
        EXPECT_EQ(hud.button_configure()->isChecked(), c.from == FloorPlanEditor::Visualization);
        EXPECT_EQ(hud.button_measurements()->isChecked(), c.from == FloorPlanEditor::Measurement);
        EXPECT_FALSE(hud.button_constraint_axes()->isVisible());
        EXPECT_EQ(editor->backgroundBrush().color(), QColor(Qt::white));
        EXPECT_FALSE(lines.empty()) << "nothing logged";

        QTest::mouseClick(rectify, Qt::LeftButton);
        EXPECT_EQ(editor->interactionMode(), FloorPlanEditor::Rectification);
        EXPECT_TRUE(rectify->isChecked());
        QTest::mouseClick(rectify, Qt::LeftButton);
        EXPECT_EQ(editor->interactionMode(), c.from);
        if (c.from == FloorPlanEditor::Measurement) QTest::mouseClick(hud.button_configure(), Qt::LeftButton);
    }
    Logging::remove_callback(logId);
    window.raiseViewerWidget(0);
}

// "Save as" on a floor plan's row as SVG: the drawing without the paper sheet and its shadow,
// as large as the plan's drawing with its scale bar; an export into a folder that does not
// exist names the file and the reason, for a plan and for a surface model alike.
TEST(MainWindowFloorPlanEditor, RowExportsDrawThePlanWithoutTheSheetAndNameWhyTheyFailed)
{
    QTemporaryDir dir;
    MainWindowRun run;
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    FloorPlanObject* entry = twoRoomPlanProject(dir.filePath("export.tmf"));
    ASSERT_NE(entry, nullptr);
    DataObjects& objects = AppData::instance().data_objects;
    window.slotUpdateSceneWidget();
    auto* row = dynamic_cast<AppDataTreeIdItem*>(entry->tree_item);
    ASSERT_NE(row, nullptr);
    QStringList warnings;
    MainWindow::setWarningBoxHook([&warnings](QWidget*, const QString&, const QString& text) { warnings << text; });
    const auto saveAs = [](AppDataTreeIdItem* item, const QString& stem, const char* filter) {
        Testing::saveRowAs(*item, stem, filter);
    };

    saveAs(row, dir.filePath("plan"), "Scalable Vector Graphics (*.svg)");
    ASSERT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    QFile file(dir.filePath("plan.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader svg(&file);
    QString width, height;
    QList<QSizeF> rects;
    while (!svg.atEnd())
        if (svg.readNext() == QXmlStreamReader::StartElement) {
            if (svg.name() == QLatin1String("svg")) {
                width = svg.attributes().value("width").toString();
                height = svg.attributes().value("height").toString();
            } else if (svg.name() == QLatin1String("rect")) {
                rects << QSizeF(svg.attributes().value("width").toDouble(), svg.attributes().value("height").toDouble());
            }
        }
    ASSERT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    // 254 dots per inch: ten scene units per millimetre. The two rooms span 7.2 x 3.2 m at
    // 1:100: the drawing is 1.75 times that wide (126 mm) and as high as 1.75 times the depth
    // (56 mm) plus the scale bar 2 m below the rooms; an A4 sheet would give 262.5 x 371.2 mm.
    ASSERT_TRUE(width.endsWith("mm")) << width.toStdString();
    EXPECT_NEAR(width.chopped(2).toDouble(), 126.0, 0.2);
    const double h = height.chopped(2).toDouble();
    EXPECT_GT(h, 56.0 + 5.0) << "the scale bar is in the drawing";
    EXPECT_LT(h, 56.0 + 30.0);
    // No sheet (2100 x 2970 scene units) nor its shadow among the rectangles.
    for (const QSizeF& r : rects) EXPECT_LT(r.width(), 1500.0) << r.width() << " x " << r.height();

    // Into a missing folder: the file and the reason, for the plan and for a surface model.
    const QString missing = dir.filePath("gone/plan");
    saveAs(row, missing, "Scalable Vector Graphics (*.svg)");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QDir::toNativeSeparators(missing + ".svg"))) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains("does not exist")) << warnings[0].toStdString();

    window.slotAddNewSurface({ConstraintVertex(Vec3d(0, 0, 0)), ConstraintVertex(Vec3d(1, 0, 0)),
                              ConstraintVertex(Vec3d(1, 1, 0)), ConstraintVertex(Vec3d(0, 1, 0))});
    auto* surfaces = dynamic_cast<SurfaceElementObject*>(objects.active_surfaces);
    ASSERT_NE(surfaces, nullptr);
    window.slotUpdateSceneWidget();
    auto* surfaceRow = dynamic_cast<AppDataTreeIdItem*>(surfaces->tree_item);
    ASSERT_NE(surfaceRow, nullptr);
    saveAs(surfaceRow, dir.filePath("gone/model"), "Alias / Wavefront (*.obj)");
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[1].startsWith("Could not save generated data to " +
                                       QDir::toNativeSeparators(dir.filePath("gone/model.obj")) + ": "))
        << warnings[1].toStdString();
    EXPECT_TRUE(warnings[1].contains("does not exist")) << warnings[1].toStdString();
    MainWindow::setWarningBoxHook(nullptr);
}

}  // namespace
}  // namespace Xol
