// The whole floor-plan road through the real window: a scan imported and processed, a room
// modelled on it, Generate > Floorplan with the room named through the tool's own HUD widgets,
// the plan opened in the editor from its tree row, rectified, closed, and exported as SVG, DXF,
// CSV and xlsx from the row; then the project reopened and exported again. The files are read
// back with independent readers (an XML parser, ezdxf, csv, openpyxl).
#include "MainWindowHarness.h"

#include "CloudObject/DrawableSplatData.h"
#include "Control/State.h"
#include "Data/ConstructionAssets.h"
#include "Data/DataUiScripted.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementObject.h"
#include "Data/UserLabelObject.h"
#include "FloorPlans/FloorAreaProperties.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanObject.h"
#include "Interaction/FloorPlanSelection.h"
#include "Interaction/SceneObserver.h"
#include "PointCloud/PointData.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/AppViewerWidget.h"
#include "Widgets/FloorPlanEditor.h"
#include "Widgets/HudElements.h"
#include "Widgets/HudWidget.h"
#include "Widgets/QGLViewerWidget.h"
#include "Widgets/QIdControls.h"
#include "Widgets/WidgetDialogs.h"
#include "main/Startup.h"

#include <QCheckBox>
#include <QDir>
#include <QSpinBox>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// The room's name: one character of the drawing's code page beyond ASCII, one beyond it.
const QString kRoadRoomName = QString::fromUtf8("Caf\u00e9 \u03a9");

int road_row_of(int type)
{
    const DataObjects& objects = AppData::instance().data_objects;
    for (int i = 0; i < objects.size(); ++i)
        if (objects.at(i)->type() == type) return i;
    return -1;
}

QIdPushButton* road_row_button(DataObject* object, int column)
{
    auto* row = object ? dynamic_cast<AppDataTreeIdItem*>(object->tree_item) : nullptr;
    return row ? row->button(column) : nullptr;
}

// Exports the entry through its row's "Save as" to stem.<suffix> for the four plan formats;
// the window's error texts come back.
QStringList road_export_all(FloorPlanObject* entry, const QString& stem)
{
    QStringList warnings;
    MainWindow::setWarningBoxHook([&warnings](QWidget*, const QString&, const QString& text) { warnings << text; });
    for (const auto& [filter, suffix] : kFloorPlanExportFormats) {
        if (auto* row = entry ? dynamic_cast<AppDataTreeIdItem*>(entry->tree_item) : nullptr)
            saveRowAs(*row, stem, filter);
        if (!QFile::exists(stem + "." + suffix)) warnings << QString("no file ") + suffix;
    }
    MainWindow::setWarningBoxHook(nullptr);
    return warnings;
}

// What the independent readers found in stem.svg/.dxf/.csv/.xlsx (empty without the readers).
QJsonObject road_read_exports(const QString& stem)
{
#ifdef XOL_PYTHON
    QProcess reader;
    reader.start(XOL_PYTHON, {XOL_FLOOR_PLAN_READER_SCRIPT, stem});
    if (!reader.waitForFinished(120000)) return {};
    const QByteArray out = reader.readAllStandardOutput();
    if (reader.exitCode() != 0) {
        ADD_FAILURE() << "reader: " << out.toStdString() << reader.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(out).object();
#else
    (void)stem;
    return {};
#endif
}

QStringList road_strings(const QJsonValue& array)
{
    QStringList out;
    for (const QJsonValue& v : array.toArray()) out << v.toString();
    return out;
}

void road_screenshot(MainWindow& window, const char* name)
{
    QTest::qWait(200);
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    EXPECT_TRUE(window.grab().toImage().save(QString(XOL_TEST_OUTPUT_DIR) + "/" + name));
}

// The checks of one set of exports against the plan it came from.
void road_check_exports(const QJsonObject& read, FloorPlan& plan)
{
    if (read.isEmpty()) {
        GTEST_SKIP() << "python3 with ezdxf and openpyxl is not available";
        return;
    }
    ASSERT_TRUE(plan.m_floorModel);
    ASSERT_EQ(plan.m_floorModel->m_areaProperties.size(), 1u);
    const auto& area = *plan.m_floorModel->m_areaProperties.front();

    // SVG: the drawing's size without the paper sheet (1.25 times an A4 sheet at 1:100 would be
    // 2625 units wide), and the drawing's items in it.
    const QJsonObject svg = read["svg"].toObject();
    const QRectF rect = plan.m_scene.sceneRect();
    EXPECT_GT(rect.width(), 100.0);
    EXPECT_LT(rect.width(), 2000.0);
    // 254 dots per inch: ten scene units per millimetre, the size truncated to whole units.
    EXPECT_EQ(svg["width"].toString(), QString::number(int(rect.width()) / 10.0) + "mm");
    EXPECT_EQ(svg["height"].toString(), QString::number(int(rect.height()) / 10.0) + "mm");
    EXPECT_EQ(svg["viewBox"].toString().split(' ').size(), 4);
    EXPECT_GT(svg["elements"].toInt(), 30);

    // DXF: clean audit, the walls and the stamp with the room's exact name.
    const QJsonObject dxf = read["dxf"].toObject();
    EXPECT_EQ(dxf["encoding"].toString(), "cp1252");
    EXPECT_EQ(dxf["audit_errors"].toInt(), 0);
    EXPECT_EQ(dxf["audit_fixes"].toInt(), 0);
    const QStringList layers = road_strings(dxf["layers"]);
    for (const char* layer : {"Walls", "Measurements", "Area stamps"})
        EXPECT_TRUE(layers.contains(layer)) << layer << ": " << layers.join(", ").toStdString();
    const QStringList texts = road_strings(dxf["texts"]);
    EXPECT_TRUE(texts.contains(kRoadRoomName)) << texts.join(" | ").toStdString();

    // CSV and workbook: the name and the plan's values to the printed precision.
    const QJsonArray csv = read["csv"].toArray();
    ASSERT_GE(csv.size(), 3);
    EXPECT_EQ(csv[1].toArray()[0].toString(), kRoadRoomName);
    const QJsonArray xlsx = read["xlsx"].toArray();
    ASSERT_GE(xlsx.size(), 3);
    const QJsonArray row = xlsx[1].toArray();
    EXPECT_EQ(row[0].toString(), kRoadRoomName);
    const double usable = FloorAreaProperties::usable_area(area);
    const double volume = FloorAreaProperties::volume(area);
    EXPECT_GT(usable, 0.5);
    EXPECT_NEAR(row[2].toDouble(), usable, 1e-12);
    EXPECT_NEAR(row[7].toDouble(), volume, 1e-12);
    EXPECT_NEAR(csv[1].toArray()[2].toString().toDouble(), usable, 0.5e-4);
    EXPECT_NEAR(csv[1].toArray()[7].toString().toDouble(), volume, 0.5e-4);
}

class MainWindowFloorPlanRoad : public testing::Test
{
protected:
    void SetUp() override
    {
        ensureMainApp();
        Xol::registerObjectKinds();
        ASSERT_TRUE(m_dir.isValid());
        m_project = m_dir.filePath("road.tmf");
    }
    void TearDown() override
    {
        ::testing::internal::CaptureStdout();
        m_run.reset();
        ::testing::internal::GetCapturedStdout();
    }

    MainWindow& window() { return *m_run->window; }
    QWidget* gl() { return window().glWidget(); }

    // Where the world point is seen in the 3-D view's widget.
    QPoint seen(const Vec3d& p)
    {
        const ViewState& vs = *window().sceneObserver()->viewState();
        const Vec3f ndc = vs.m_viewProjection.transform_point(Vec3f(float(p[0]), float(p[1]), float(p[2])));
        return QPoint(int(std::lround((ndc[0] + 1.0f) * 0.5f * float(gl()->width()))),
                      int(std::lround((1.0f - ndc[1]) * 0.5f * float(gl()->height()))));
    }
    void settle()
    {
        window().appViewer()->slotRedrawAll();
        gl()->update();
        QTest::qWait(300);
        window().appViewer()->slotUpdatePickBuffer();
    }
    void moveTo(const QPoint& at, Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), gl()->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                         modifiers);
        QCoreApplication::sendEvent(gl(), &move);
        QTest::qWait(50);
    }
    void clickAt(const QPoint& at, Qt::KeyboardModifiers modifiers)
    {
        moveTo(at, modifiers);
        QTest::mouseClick(gl(), Qt::LeftButton, modifiers, at);
        QTest::qWait(50);
    }

    QTemporaryDir m_dir;
    QString m_project;
    std::unique_ptr<MainWindowRun> m_run;
};

TEST_F(MainWindowFloorPlanRoad, NamedRoomEditedInTheEditorAndExportedBeforeAndAfterReopening)
{
    // A project from the real import of the cube scan, processed.
    const QString scan = m_dir.filePath("cube.e57");
    ASSERT_TRUE(QFile::copy(XOL_TESTDATA_DIR "/e57/ColouredCubeFloat.e57", scan));
    WindowBoxHooks hooks(m_project);
    m_run = std::make_unique<MainWindowRun>();
    ASSERT_TRUE(m_run->show());
    ::testing::internal::CaptureStdout();
    importIntoNewProject(window(), {scan});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window().isBusy(); }, 60000));
    ASSERT_TRUE(QMetaObject::invokeMethod(window().currentTool(), "slotCropAccept"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window().isBusy() || !hooks.errors.isEmpty(); }, 240000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().runningJobs() == 0; }, 10000));
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(hooks.errors.isEmpty()) << hooks.errors.join('\n').toStdString();
    AppData& project = AppData::instance();
    ASSERT_NE(project.data_objects.active_cloud, nullptr);

    // The room: the six sides of the cloud's box, facing in, added as the modelling tools add
    // a surface.
    Vec3d lo, hi;
    project.data_objects.active_cloud->get_bounding_box(lo, hi);
    const auto P = [&](int x, int y, int z) { return Vec3d(x ? hi[0] : lo[0], y ? hi[1] : lo[1], z ? hi[2] : lo[2]); };
    const std::vector<std::vector<Vec3d>> sides = {
        {P(0, 0, 0), P(1, 0, 0), P(1, 1, 0), P(0, 1, 0)},  // floor
        {P(0, 0, 1), P(0, 1, 1), P(1, 1, 1), P(1, 0, 1)},  // ceiling
        {P(0, 0, 0), P(0, 0, 1), P(1, 0, 1), P(1, 0, 0)},  // y = lo
        {P(0, 1, 0), P(1, 1, 0), P(1, 1, 1), P(0, 1, 1)},  // y = hi
        {P(0, 0, 0), P(0, 1, 0), P(0, 1, 1), P(0, 0, 1)},  // x = lo
        {P(1, 0, 0), P(1, 0, 1), P(1, 1, 1), P(1, 1, 0)},  // x = hi
    };
    ::testing::internal::CaptureStdout();
    for (const auto& side : sides) {
        ConstraintVertexVec polygon;
        for (const Vec3d& p : side) polygon.emplace_back(p);
        window().slotAddNewSurface(polygon);
    }
    window().frameScene(Vec3f(lo), Vec3f(hi), 0.0);
    // As after the modelling tool: back to idle, the window's actions follow the project.
    State::instance().setIdle(false);
    ::testing::internal::GetCapturedStdout();
    auto* surfaces = dynamic_cast<SurfaceElementObject*>(project.data_objects.active_surfaces);
    ASSERT_NE(surfaces, nullptr);
    ASSERT_EQ(surfaces->elements.size(), 6u);
    const int floorId = surfaces->elements.begin()->first;

    // Generate > Floorplan: the tool with its mode buttons and guidelines in the HUD.
    ASSERT_TRUE(window().mp_actionGenerateFloorplan->isEnabled());
    ::testing::internal::CaptureStdout();
    window().mp_actionGenerateFloorplan->trigger();
    ::testing::internal::GetCapturedStdout();
    auto* tool = qobject_cast<FloorPlanSelection*>(window().currentTool());
    ASSERT_NE(tool, nullptr);
    HudWidget* hud = window().hud();
    EXPECT_TRUE(hud->button_floor_plan_select_room()->isVisible());
    EXPECT_TRUE(hud->button_floor_plan_select_room()->isChecked());
    EXPECT_TRUE(hud->button_floor_plan_select_balcony()->isVisible());
    EXPECT_TRUE(hud->button_floor_plan_select_stairs()->isVisible());
    EXPECT_TRUE(hud->floorplan_guidelines_widget()->isVisible());
    // The balcony button switches the mode, the rooms button brings it back.
    QTest::mouseClick(hud->button_floor_plan_select_balcony(), Qt::LeftButton);
    EXPECT_EQ(tool->selectionMode(), FloorPlanSelection::Balcony);
    QTest::mouseClick(hud->button_floor_plan_select_room(), Qt::LeftButton);
    EXPECT_EQ(tool->selectionMode(), FloorPlanSelection::Rooms);
    ASSERT_EQ(tool->selectable(), (std::set<int>{floorId}));

    // Ctrl+click on the floor (seen from above): its labels and area weight in the HUD.
    settle();
    // As a user does: the mouse moved over the floor, with Ctrl held, until the floor (not the
    // cloud's points above it) is under the cursor.
    QPoint floorAt;
    for (double fx = 0.1; fx < 0.95 && floorAt.isNull(); fx += 0.2)
        for (double fy = 0.1; fy < 0.95 && floorAt.isNull(); fy += 0.2) {
            const QPoint at = seen(Vec3d(lo[0] + fx * (hi[0] - lo[0]), lo[1] + fy * (hi[1] - lo[1]), lo[2]));
            moveTo(at, Qt::ControlModifier);
            if (tool->labelHover() == floorId) floorAt = at;
        }
    ASSERT_FALSE(floorAt.isNull()) << "the floor is nowhere under the cursor";
    ::testing::internal::CaptureStdout();
    clickAt(floorAt, Qt::ControlModifier);
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(tool->labelElement(), floorId);
    HudMultiSelectWidget* labels = hud->user_labels_widget();
    ASSERT_TRUE(labels->isVisible());
    EXPECT_TRUE(hud->floorplan_base_config_widget()->isVisible());
    int weight = 0;
    hud->floorplan_base_config_widget()->area_weight(weight);
    EXPECT_EQ(weight, 100);
    // A new label typed into the list names the floor.
    QLineEdit* newBar = labels->form().mNewBar;
    ASSERT_NE(newBar, nullptr);
    ASSERT_TRUE(newBar->isVisible());
    ::testing::internal::CaptureStdout();
    newBar->setFocus();
    typeText(newBar, kRoadRoomName);
    EXPECT_EQ(newBar->text(), kRoadRoomName);
    QTest::keyClick(newBar, Qt::Key_Return);
    ::testing::internal::GetCapturedStdout();
    auto* userLabels = dynamic_cast<UserLabelObject*>(project.data_objects.active_user_labels);
    ASSERT_NE(userLabels, nullptr);
    ASSERT_EQ(userLabels->labels.size(), 1u);
    const std::string key = userLabels->labels.begin()->first;
    EXPECT_EQ(userLabels->labels.begin()->second->get_label(), kRoadRoomName.toStdString());
    const auto floor = surfaces->elements.get_element(floorId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return floor->label_hashes.size() == 1; }, 5000));
    road_screenshot(window(), "mainwindow_floor_plan_tool_named_room.png");
    EXPECT_EQ(*floor->label_hashes.begin(), key);
    // Unchecking and checking the label in the list takes it off and puts it back.
    QCheckBox* box = labels->find_item(QString::fromStdString(key))->mp_checkBox;
    box->click();
    EXPECT_TRUE(floor->label_hashes.empty());
    box->click();
    EXPECT_EQ(floor->label_hashes, (std::set<std::string>{key}));
    // The area weight spin box gives the floor a weight of its own; the default removes it.
    QSpinBox* areaWeight = hud->floorplan_base_config_widget()->form().mp_sb_area_weight;
    areaWeight->setValue(75);
    EXPECT_EQ(floor->architectural_info.custom_area_weight(), 75);
    areaWeight->setValue(100);
    EXPECT_EQ(floor->architectural_info.custom_area_weight(), -1);

    // The floor selected (the model builds with the named room), the plan's plane from the
    // xy construction plane's "Use": a new floor-plan entry.
    ::testing::internal::CaptureStdout();
    clickAt(floorAt, Qt::NoModifier);
    EXPECT_EQ(tool->rooms(), (std::set<int>{floorId}));
    EXPECT_TRUE(tool->holeLoops().empty());
    int xyPlane = -1;
    for (int m = 0; m < project.constructions.size(); ++m)
        if (auto* plane = dynamic_cast<ConstructionDefaultPlane*>(project.constructions.at(m).get());
            plane && plane->axis() == 2)
            xyPlane = m;
    ASSERT_GE(xyPlane, 0);
    auto* planeRow = dynamic_cast<AppDataTreeIdItem*>(project.constructions.at(xyPlane)->tree_item);
    ASSERT_NE(planeRow, nullptr);
    planeRow->button(4)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return road_row_of(FloorPlanObjectType) >= 0; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().runningJobs() == 0 && !window().isBusy(); }, 60000));
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(hooks.errors.isEmpty()) << hooks.errors.join('\n').toStdString();
    window().slotUpdateSceneWidget();
    auto* entry = dynamic_cast<FloorPlanObject*>(project.data_objects.at(road_row_of(FloorPlanObjectType)));
    ASSERT_NE(entry, nullptr);
    FloorPlan* plan = entry->get_floor_plan();
    ASSERT_NE(plan, nullptr);
    ASSERT_TRUE(plan->m_floorModel);
    ASSERT_EQ(plan->m_floorModel->m_areaProperties.size(), 1u);
    EXPECT_EQ(plan->m_floorModel->m_areaProperties.front()->label_hash(), key);
    // A closed box without openings: the room's volume is the box's.
    const Vec3d size = hi - lo;
    EXPECT_NEAR(FloorAreaProperties::volume(*plan->m_floorModel->m_areaProperties.front()), size[0] * size[1] * size[2],
                1e-6);

    // The new plan comes up in the editor with its row's "Show" checked; "Show" closes it and
    // opens it again, with the plan's bounds from the cloud.
    FloorPlanEditor* editor = window().floorPlanEditor();
    ASSERT_TRUE(window().floorPlanEditorRaised());
    EXPECT_EQ(editor->dataObject(), entry);
    QIdPushButton* show = road_row_button(entry, 1);
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(show->isChecked());
    ::testing::internal::CaptureStdout();
    show->click();
    ::testing::internal::GetCapturedStdout();
    ASSERT_FALSE(window().floorPlanEditorRaised());
    EXPECT_EQ(editor->dataObject(), nullptr);
    plan->update_bounds_from_points(PointData());
    ::testing::internal::CaptureStdout();
    road_row_button(entry, 1)->click();
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(window().floorPlanEditorRaised());
    ASSERT_EQ(editor->dataObject(), entry);
    Vec3d boxMin, boxMax;
    plan->bounds(boxMin, boxMax, false);
    EXPECT_NEAR(boxMax[0] - boxMin[0], hi[0] - lo[0], 1e-3);
    EXPECT_NEAR(boxMax[1] - boxMin[1], hi[1] - lo[1], 1e-3);
    // The plan's model is flat: the height range is that of the cloud's points.
    const PointData& points = dynamic_cast<CloudObject*>(project.data_objects.active_cloud)->get_splat_data()->points;
    float zMin = 1e30f, zMax = -1e30f;
    for (size_t i = 0; i < points.size(); ++i) {
        zMin = std::min(zMin, (*points.points())[i][2]);
        zMax = std::max(zMax, (*points.points())[i][2]);
    }
    ASSERT_LT(zMin, zMax);
    EXPECT_NEAR(boxMax[2] - boxMin[2], double(zMax - zMin), 1e-4);

    road_screenshot(window(), "mainwindow_floor_plan_editor_from_row.png");

    // Rectified through the HUD: the rectification mode and its automatic proposal.
    ::testing::internal::CaptureStdout();
    QTest::mouseClick(hud->button_floor_plan_rectify(), Qt::LeftButton);
    ASSERT_EQ(editor->interactionMode(), FloorPlanEditor::Rectification);
    QTest::mouseClick(hud->button_auto_rectification(), Qt::LeftButton);
    ::testing::internal::GetCapturedStdout();
    EXPECT_GE(editor->undoList().size(), 1u);
    EXPECT_FALSE(plan->m_userConstraints.empty());

    // "Show" again closes it: the 3-D viewer is back and the editor let the plan go.
    ::testing::internal::CaptureStdout();
    road_row_button(entry, 1)->click();
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(window().floorPlanEditorRaised());
    EXPECT_EQ(editor->dataObject(), nullptr);

    // Exports after the editor: the drawing is rebuilt for them.
    const QString first = m_dir.filePath("first");
    EXPECT_EQ(road_export_all(entry, first), QStringList());
    road_check_exports(road_read_exports(first), *plan);
    if (HasFatalFailure() || IsSkipped()) return;

    // Reopened: the plan loads without any drawing, and the exports are whole again.
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(window().slotSaveProject());
    m_run.reset();
    m_run = std::make_unique<MainWindowRun>(m_project);
    ASSERT_TRUE(m_run->show());
    ASSERT_TRUE(m_run->waitForCloud());
    ::testing::internal::GetCapturedStdout();
    auto* reopened = dynamic_cast<FloorPlanObject*>(project.data_objects.at(road_row_of(FloorPlanObjectType)));
    ASSERT_NE(reopened, nullptr);
    FloorPlan* loaded = reopened->get_floor_plan();
    ASSERT_NE(loaded, nullptr);
    const QString second = m_dir.filePath("second");
    EXPECT_EQ(road_export_all(reopened, second), QStringList());
    road_check_exports(road_read_exports(second), *loaded);
}

}  // namespace
