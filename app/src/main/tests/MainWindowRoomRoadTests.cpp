// The main road through the real window at 1366 x 768 on a scanned room whose truth is known
// (RoomScanGenerator.h: 6.00 x 4.00 x 2.60 m inside, 0.20 m walls, a 0.90 x 2.10 m door and a
// 1.20 x 1.00 m window with scanned reveals): the two PTX scans dropped onto the import page,
// the crop accepted, processed; two measurements and the floor polygon placed on plane
// corners with clicks; the floor extruded to the ceiling; a one-wall door and a window dragged
// into their openings; Generate > Floorplan with a room named through the HUD; the plan's
// SVG, DXF, CSV and xlsx and the cloud exported; saved, the window closed and the project
// opened again. Every length is checked to 5 mm against the room's truth, and so are the
// scans' intensities in the cloud and its export, the workbook's values as stored, the
// drawing's layer table and the SVG's size. The phases run in order on one window in one test;
// a phase that cannot go on ends the road.
#include "MainWindowHarness.h"
#include "RoomRoadSteps.h"
#include "RoomScanGenerator.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Control/State.h"
#include "Data/ConstructionAssets.h"
#include "Data/DataUiScripted.h"
#include "Data/MeasurementsObject.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementObject.h"
#include "Data/UserLabelObject.h"
#include "FloorPlans/FloorAreaProperties.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanObject.h"
#include "Interaction/CameraController.h"
#include "Interaction/CameraModifierPositionTarget.h"
#include "Interaction/CornerPicker.h"
#include "Interaction/DataCrop.h"
#include "Interaction/FloorPlanSelection.h"
#include "Interaction/ModelingDoorWindow.h"
#include "Interaction/ModelingElementsPicker.h"
#include "Interaction/ModelingExtrude.h"
#include "Interaction/ObjectSelection.h"
#include "Interaction/RegionGraphView.h"
#include "Interaction/SceneObserver.h"
#include "Interaction/ToolServices.h"
#include "PointCloud/PointData.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/AppViewerWidget.h"
#include "Widgets/HudElements.h"
#include "Widgets/HudWidget.h"
#include "Widgets/QGLViewerWidget.h"
#include "Widgets/QIdControls.h"
#include "Widgets/StatusBar.h"
#include "Widgets/WidgetDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

using namespace Xol;
using namespace Xol::Testing;
using namespace Xol::Testing::RoomRoad;

namespace {

constexpr double kRoadTolerance = 0.005;  // every length to 5 mm
constexpr int kRoadWaitMs = 120000;
constexpr double kRoadIntensityStep = 1.0 / 255.0;  // the store keeps 8-bit intensities
const QString kRoadRoomName = QString::fromUtf8("Salle \u00e0 manger \u0394");

using T = RoomTruth;

// What the phases share: the folder, the one window and what the earlier phases made.
struct RoadState
{
    QTemporaryDir dir;
    QString project;
    std::unique_ptr<MainWindowRun> run;
    std::unique_ptr<WindowBoxHooks> hooks;
    QStringList warnings;
    int floorId = -1;
    int doorWallId = -1, windowWallId = -1;
    double doorWidth = 0.0, windowWidth = 0.0, windowHeight = 0.0;
};

RoadState& road()
{
    static RoadState* state = new RoadState;
    return *state;
}

// The steps act on the road's one window.
void useRoadWindow() { roomRoadWindow() = []() -> MainWindow& { return *road().run->window; }; }

// A room corner placed as the intersection of its three planes: a point of each plane near
// the corner (inside the room) is clicked in turn.
bool clickCorner(const Vec3d& corner)
{
    const double L = T::kLength, W = T::kWidth, H = T::kHeight;
    const Vec3d into(corner[0] < 0.5 * L ? 1 : -1, corner[1] < 0.5 * W ? 1 : -1, corner[2] < 0.5 * H ? 1 : -1);
    const double a = 0.35;
    const Vec3d onZ = corner + Vec3d(a * into[0], a * into[1], 0);
    const Vec3d onY = corner + Vec3d(a * into[0], 0, a * into[2]);
    const Vec3d onX = corner + Vec3d(0, a * into[1], a * into[2]);
    return clickPlaneAt(onZ, Vec3d(0, 0, 1)) && clickPlaneAt(onY, Vec3d(0, 1, 0)) && clickPlaneAt(onX, Vec3d(1, 0, 0));
}

// The row of the data object in the side panel, null when it has none.
AppDataTreeIdItem* treeRow(DataObject* object) { return object ? dynamic_cast<AppDataTreeIdItem*>(object->tree_item) : nullptr; }

// The object's row is in the side panel and on screen, with its name, now.
void expectRowShown(DataObject* object)
{
    ASSERT_NE(object, nullptr);
    AppDataTree* tree = win().findChild<AppDataTree*>();
    ASSERT_NE(tree, nullptr);
    AppDataTreeIdItem* row = treeRow(object);
    ASSERT_NE(row, nullptr) << "no row for " << object->name.toStdString();
    ASSERT_NE(row->QTreeWidgetItem::parent(), nullptr);
    EXPECT_FALSE(row->QTreeWidgetItem::parent()->isHidden());
    EXPECT_TRUE(row->QTreeWidgetItem::parent()->isExpanded());
    const QRect rect = tree->visualItemRect(row);
    EXPECT_TRUE(rect.isValid() && tree->viewport()->rect().intersects(rect))
        << "row at " << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
    // Its buttons are placed and shown in the row's cells.
    QCoreApplication::processEvents();
    for (int column = 1; column <= 3; ++column) {
        QWidget* cell = tree->itemWidget(row, column);
        EXPECT_TRUE(cell && cell->isVisible() && rect.intersects(cell->geometry()))
            << "column " << column << " cell " << cell << " shown " << (cell ? cell->isVisible() : false);
    }
}


class MainWindowRoomRoad : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ensureMainApp();
        AppData::register_kinds();
        FloorPlanObject::register_kind();
        useRoadWindow();
    }
    static void TearDownTestSuite()
    {
        MainWindow::setWarningBoxHook(nullptr);
        ::testing::internal::CaptureStdout();
        road().run.reset();
        road().hooks.reset();
        ::testing::internal::GetCapturedStdout();
    }
};

void roadPhase1_ImportOfTheTwoScans()
{
    RoadState& s = road();
    ASSERT_TRUE(s.dir.isValid());
    const QStringList scans = writeRoomScans(s.dir.path());
    ASSERT_EQ(scans.size(), 2);
    QDir().mkpath(s.dir.filePath("project"));
    s.project = s.dir.filePath("project/room.tmf");
    s.hooks = std::make_unique<WindowBoxHooks>(s.project);
    MainWindow::setWarningBoxHook([](QWidget*, const QString& title, const QString& text) {
        road().warnings << title + ": " + text;
    });
    s.run = std::make_unique<MainWindowRun>(QString(), QSize(1366, 768));
    ASSERT_TRUE(s.run->show());
    ::testing::internal::CaptureStdout();
    importIntoNewProject(win(), scans);
    const bool cropping =
        QTest::qWaitFor([] { return current<DataCrop>() != nullptr || !road().hooks->errors.isEmpty(); }, kRoadWaitMs);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(cropping && s.hooks->errors.isEmpty()) << s.hooks->errors.join('\n').toStdString();
    ::testing::internal::CaptureStdout();
    QTest::mouseClick(win().hud()->button_accept(), Qt::LeftButton);
    const bool processed = QTest::qWaitFor(
        [] {
            return (!win().isBusy() && win().runningJobs() == 0 && current<ObjectSelection>() != nullptr) ||
                   !road().hooks->errors.isEmpty();
        },
        4 * kRoadWaitMs);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(processed && s.hooks->errors.isEmpty()) << s.hooks->errors.join('\n').toStdString();
    ASSERT_TRUE(waitIdle());

    // The cloud: inside the walls' outer faces and reaching every inner face.
    auto* cloud = dynamic_cast<CloudObject*>(project().data_objects.active_cloud);
    ASSERT_NE(cloud, nullptr);
    const PointData& points = cloud->get_splat_data()->points;
    ASSERT_GT(points.size(), 10000u);
    Vec3d lo(1e9, 1e9, 1e9), hi(-1e9, -1e9, -1e9);
    for (size_t i = 0; i < points.size(); ++i)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], double((*points.points())[i][a]));
            hi[a] = std::max(hi[a], double((*points.points())[i][a]));
        }
    EXPECT_NEAR(lo[0], 0.0, kRoadTolerance);
    EXPECT_NEAR(hi[0], T::kLength, kRoadTolerance);
    EXPECT_NEAR(lo[1], -T::kWall, kRoadTolerance);
    EXPECT_NEAR(hi[1], T::kWidth + T::kWall, kRoadTolerance);
    EXPECT_NEAR(lo[2], 0.0, kRoadTolerance);
    EXPECT_NEAR(hi[2], T::kHeight, kRoadTolerance);

    // The scans' intensities (0.30 to 0.90, one per surface) are in the cloud, to the store's
    // 8-bit step.
    ASSERT_TRUE(points.has_intensities());
    float iLo = 1.0f, iHi = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        iLo = std::min(iLo, points.intensity(i));
        iHi = std::max(iHi, points.intensity(i));
    }
    EXPECT_NEAR(iLo, 0.30, kRoadIntensityStep);
    EXPECT_NEAR(iHi, 0.90, kRoadIntensityStep);
}

void roadPhase2_MeasuredLengthAndHeight()
{
    clickButton(toolButton("mp_b_measurements"));
    ASSERT_NE(current<CornerPicker>(), nullptr);
    lookFrom(Vec3d(3.0, 3.9, 1.5), Vec3d(3.0, 0.0, 1.2));
    struct Case
    {
        Vec3d a, b;
        double length;
    };
    const Case cases[] = {{Vec3d(0, 0, 0), Vec3d(T::kLength, 0, 0), T::kLength},
                          {Vec3d(0, 0, 0), Vec3d(0, 0, T::kHeight), T::kHeight}};
    for (const Case& c : cases) {
        ASSERT_TRUE(clickCorner(c.a));
        ASSERT_TRUE(clickCorner(c.b));
        QCoreApplication::processEvents();
        ASSERT_TRUE(win().hud()->button_accept()->isVisible());
        QTest::mouseClick(win().hud()->button_accept(), Qt::LeftButton);
        auto* measured = dynamic_cast<MeasurementsObject*>(project().data_objects.active_measurements);
        ASSERT_NE(measured, nullptr);
        // The new entry's row is in the side panel at once, before any camera move.
        expectRowShown(measured);
    }
    auto* measured = dynamic_cast<MeasurementsObject*>(project().data_objects.active_measurements);
    ASSERT_EQ(measured->measurements.size(), 2u);
    std::vector<double> lengths;
    for (const auto& [id, m] : measured->measurements)
        if (auto* pp = dynamic_cast<MeasurementPointPoint*>(m.get())) lengths.push_back((pp->point_2 - pp->point_1).norm());
    std::sort(lengths.begin(), lengths.end());
    ASSERT_EQ(lengths.size(), 2u);
    EXPECT_NEAR(lengths[0], T::kHeight, kRoadTolerance);
    EXPECT_NEAR(lengths[1], T::kLength, kRoadTolerance);
    clickButton(toolButton("mp_b_measurements"));
}

void roadPhase3_FloorPolygonAndExtrusion()
{
    clickButton(toolButton("mp_b_surface_add"));
    ASSERT_NE(current<CornerPicker>(), nullptr);
    lookFrom(Vec3d(3.0, 3.9, 1.5), Vec3d(3.0, 0.0, 1.2));
    ASSERT_TRUE(clickCorner(Vec3d(0, 0, 0)));
    ASSERT_TRUE(clickCorner(Vec3d(T::kLength, 0, 0)));
    lookFrom(Vec3d(3.0, 0.1, 1.5), Vec3d(3.0, 4.0, 1.2));
    ASSERT_TRUE(clickCorner(Vec3d(T::kLength, T::kWidth, 0)));
    ASSERT_TRUE(clickCorner(Vec3d(0, T::kWidth, 0)));
    key(Qt::Key_Return);
    ASSERT_NE(surfaces(), nullptr);
    ASSERT_EQ(surfaces()->elements.size(), 1u) << road().warnings.join('\n').toStdString();
    // The new surface model's row is in the side panel at once.
    expectRowShown(surfaces());
    const auto floor = surfaces()->elements.begin()->second;
    road().floorId = surfaces()->elements.begin()->first;
    ASSERT_EQ(floor->boundaries.size(), 1u);
    const auto& corners = floor->boundaries.front().vertices;
    ASSERT_EQ(corners.size(), 4u);
    for (const auto& v : corners) {
        const Vec3d p = v.position;
        EXPECT_NEAR(p[2], 0.0, kRoadTolerance);
        EXPECT_NEAR(std::min(p[0], T::kLength - p[0]), 0.0, kRoadTolerance);
        EXPECT_NEAR(std::min(p[1], T::kWidth - p[1]), 0.0, kRoadTolerance);
    }
    clickButton(toolButton("mp_b_surface_add"));

    // The floor extruded up to the ceiling's plane: walls and ceiling as surfaces.
    clickButton(toolButton("mp_b_extrude_perpendicular"));
    extrudeFloorToCeiling(Vec3d(3.0, 2.0, 0.0), 2.4, 0.5, T::kHeight);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_EQ(surfaces()->elements.size(), 6u) << road().warnings.join('\n').toStdString();
    for (const auto& [id, element] : surfaces()->elements) {
        Vec3d c, n;
        ASSERT_TRUE(element->fit_plane(&c, &n));
        if (std::abs(n[1]) > 0.99 && std::abs(c[1]) < 0.1) road().doorWallId = id;
        if (std::abs(n[1]) > 0.99 && std::abs(c[1] - T::kWidth) < 0.1) road().windowWallId = id;
        if (std::abs(n[2]) > 0.99 && c[2] > 1.0) EXPECT_NEAR(c[2], T::kHeight, kRoadTolerance);
    }
    EXPECT_NE(road().doorWallId, -1);
    EXPECT_NE(road().windowWallId, -1);
    clickButton(toolButton("mp_b_extrude_perpendicular"));
}

void roadPhase4_DoorAndWindowFillTheirOpenings()
{
    clickButton(toolButton("mp_b_modeling_elements"));
    auto* tool = current<ModelingElementsPicker>();
    ASSERT_NE(tool, nullptr);
    HudWidget* hud = win().hud();
    QSpinBox* walls = hud->elements_config_widget()->form().mp_sb_door_walls;
    ASSERT_TRUE(walls->isVisible());
    ASSERT_EQ(walls->value(), 2);
    // The inner face chosen; then one wall only, as a scan from inside the room shows: the
    // chosen wall stays and the door is complete.
    lookFrom(Vec3d(3.0, 3.6, 1.3), Vec3d(3.0, 0.0, 1.1));
    const Vec3d onDoorWall(3.25, 0.0, 1.3);
    chooseWall(onDoorWall, road().doorWallId);
    ASSERT_FALSE(tool->element()->is_complete());
    walls->setFocus();
    QTest::keyClick(walls, Qt::Key_Down);
    ASSERT_EQ(tool->element()->requiredInterfaces(), 1);
    ASSERT_EQ(tool->element()->interfaces().size(), 1u);
    placeElement(onDoorWall, Vec3d(3.0, 0.0, 0.5 * T::kDoorHeight));
    auto* door = dynamic_cast<DoorElement*>(tool->element().get());
    ASSERT_NE(door, nullptr);
    const TemplateMesh& mesh = door->mesh();
    for (int r : {ModelingElementBase::kLeft, ModelingElementBase::kRight, ModelingElementBase::kTop,
                  ModelingElementBase::kBottom, ModelingElementBase::kBack})
        EXPECT_NE(mesh.m_regionStates[size_t(r)].kind, ElementRegionState::kUndefined) << "door side " << r;
    double width, height, depth;
    elementBox(*door, width, height, depth);
    EXPECT_NEAR(width, T::doorWidth(), kRoadTolerance);
    EXPECT_NEAR(height, T::kDoorHeight, kRoadTolerance);
    EXPECT_NEAR(depth, T::kWall, kRoadTolerance);
    road().doorWidth = width;
    QImage shot = win().grab().toImage();
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    shot.save(XOL_TEST_OUTPUT_DIR "/room_road_door_placed.png");
    const size_t before = surfaces()->elements.size();
    QTest::mouseClick(hud->button_accept(), Qt::LeftButton);
    ASSERT_TRUE(waitIdle());
    EXPECT_GT(surfaces()->elements.size(), before) << road().warnings.join('\n').toStdString();

    // The window: its tab, one wall.
    QTabWidget* tabs = hud->elements_config_widget()->findChild<QTabWidget*>("mTabWidget");
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(1).center());
    ASSERT_NE(dynamic_cast<WindowElement*>(tool->element().get()), nullptr);
    const Vec3d windowCentre(0.5 * (T::kWindowLeft + T::kWindowRight), T::kWidth, 0.5 * (T::kSill + T::kHead));
    lookFrom(Vec3d(2.0, 1.0, 1.4), windowCentre);
    chooseWall(windowCentre + Vec3d(0.2, 0, 0.1), road().windowWallId);
    placeElement(windowCentre + Vec3d(0.2, 0, 0.1), windowCentre);
    auto* window = dynamic_cast<WindowElement*>(tool->element().get());
    ASSERT_NE(window, nullptr);
    for (int r : {ModelingElementBase::kLeft, ModelingElementBase::kRight, ModelingElementBase::kTop,
                  ModelingElementBase::kBottom, ModelingElementBase::kBack})
        EXPECT_NE(window->mesh().m_regionStates[size_t(r)].kind, ElementRegionState::kUndefined) << "window side " << r;
    elementBox(*window, width, height, depth);
    EXPECT_NEAR(width, T::windowWidth(), kRoadTolerance);
    EXPECT_NEAR(height, T::windowHeight(), kRoadTolerance);
    EXPECT_NEAR(depth, T::kWall, kRoadTolerance);
    road().windowWidth = width;
    road().windowHeight = height;
    win().grab().toImage().save(XOL_TEST_OUTPUT_DIR "/room_road_window_placed.png");
    const size_t beforeWindow = surfaces()->elements.size();
    QTest::mouseClick(hud->button_accept(), Qt::LeftButton);
    ASSERT_TRUE(waitIdle());
    EXPECT_GT(surfaces()->elements.size(), beforeWindow) << road().warnings.join('\n').toStdString();
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitIdle());
}

// The modal boxes of the tools, recorded instead of shown.
class RoadDialogs : public DialogProvider
{
public:
    void information(QWidget*, const QString& title, const QString& text) override { boxes << title + ": " + text; }
    QStringList boxes;
};

int roadRowOf(int type)
{
    const DataObjects& objects = project().data_objects;
    for (int i = 0; i < objects.size(); ++i)
        if (objects.at(i)->type() == type) return i;
    return -1;
}

FloorPlanObject* roadPlanEntry()
{
    const int row = roadRowOf(FloorPlanObjectType);
    return row < 0 ? nullptr : dynamic_cast<FloorPlanObject*>(project().data_objects.at(row));
}

QStringList statusHints()
{
    QStringList out;
    for (const StatusBar::Info& info : win().statusBarHints()->infos()) out << info.text;
    return out;
}

double roomVolume()
{
    return T::kLength * T::kWidth * T::kHeight + T::doorWidth() * T::kDoorHeight * T::kWall +
           T::windowWidth() * T::windowHeight() * T::kWall;
}

void roadPhase5_FloorPlanOfTheNamedRoom()
{
    auto dialogs = std::make_shared<RoadDialogs>();
    const std::shared_ptr<DialogProvider> previous = set_dialog_provider(dialogs);
    struct Restore
    {
        std::shared_ptr<DialogProvider> previous;
        ~Restore() { set_dialog_provider(previous); }
    } restore{previous};

    ASSERT_TRUE(win().mp_actionGenerateFloorplan->isEnabled());
    win().mp_actionGenerateFloorplan->trigger();
    ASSERT_TRUE(waitIdle());
    auto* tool = current<FloorPlanSelection>();
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(tool->selectable().count(road().floorId));
    lookFrom(Vec3d(3.0, 2.0, 2.5), Vec3d(3.0, 2.05, 0.0));
    const QPoint floorAt = seen(Vec3d(2.0, 1.5, 0.0));

    // As a new user does: the floor clicked first. No box; the hints name the next steps.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            moveTo(floorAt);
            return tool->hoveredElement() == road().floorId;
        },
        5000));
    clickAt(floorAt);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs->boxes.isEmpty()) << dialogs->boxes.join('\n').toStdString();
    EXPECT_EQ(tool->rooms(), (std::set<int>{road().floorId}));
    QStringList hints = statusHints();
    EXPECT_TRUE(hints.contains("Define the room label")) << hints.join(" | ").toStdString();
    // The naming hint says its keys: Ctrl with the left mouse button.
    for (const StatusBar::Info& info : win().statusBarHints()->infos())
        if (info.text == "Define the room label") {
            EXPECT_EQ(info.modifier, 2);
            EXPECT_EQ(info.mouse_button, 1);
        }
    EXPECT_TRUE(hints.contains("Define the projection plane by selecting a construction plane"))
        << hints.join(" | ").toStdString();
    // Accept before the name says what is missing.
    QTest::mouseClick(win().hud()->button_accept(), Qt::LeftButton);
    hints = statusHints();
    EXPECT_TRUE(std::any_of(hints.begin(), hints.end(),
                            [](const QString& h) { return h.startsWith("(!)") && h.contains("Ctrl"); }))
        << hints.join(" | ").toStdString();
    EXPECT_EQ(roadPlanEntry(), nullptr);

    // Named: Control held over the floor, a click, the name typed into the list's new bar.
    moveTo(floorAt, Qt::ControlModifier);
    clickAt(floorAt, Qt::ControlModifier);
    ASSERT_EQ(tool->labelElement(), road().floorId);
    HudMultiSelectWidget* labels = win().hud()->user_labels_widget();
    ASSERT_TRUE(labels->isVisible());
    QLineEdit* newBar = labels->form().mNewBar;
    ASSERT_TRUE(newBar && newBar->isVisible());
    newBar->setFocus();
    typeText(newBar, kRoadRoomName);
    QTest::keyClick(newBar, Qt::Key_Return);
    const auto floor = surfaces()->elements.get_element(road().floorId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return floor->label_hashes.size() == 1; }, 5000));
    hints = statusHints();
    EXPECT_FALSE(std::any_of(hints.begin(), hints.end(), [](const QString& h) { return h.startsWith("(!)"); }))
        << hints.join(" | ").toStdString();

    // The plane from the xy construction plane's "Use" in the side panel: the plan.
    int xyPlane = -1;
    for (int m = 0; m < project().constructions.size(); ++m)
        if (auto* plane = dynamic_cast<ConstructionDefaultPlane*>(project().constructions.at(m).get());
            plane && plane->axis() == 2)
            xyPlane = m;
    ASSERT_GE(xyPlane, 0);
    auto* planeRow = dynamic_cast<AppDataTreeIdItem*>(project().constructions.at(xyPlane)->tree_item);
    ASSERT_NE(planeRow, nullptr);
    ::testing::internal::CaptureStdout();
    QTest::mouseClick(planeRow->button(4), Qt::LeftButton);
    const bool made = QTest::qWaitFor([] { return roadPlanEntry() != nullptr; }, kRoadWaitMs) && waitIdle();
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(made);
    EXPECT_TRUE(dialogs->boxes.isEmpty()) << dialogs->boxes.join('\n').toStdString();
    EXPECT_TRUE(road().hooks->errors.isEmpty()) << road().hooks->errors.join('\n').toStdString();
    FloorPlan* plan = roadPlanEntry()->get_floor_plan();
    ASSERT_NE(plan, nullptr);
    ASSERT_TRUE(plan->m_floorModel);
    ASSERT_EQ(plan->m_floorModel->m_areaProperties.size(), 1u);
    const FloorAreaProperties& area = *plan->m_floorModel->m_areaProperties.front();
    // The room with the niches of the door and the window, each as wide and high as its
    // opening and as deep as the wall.
    EXPECT_NEAR(FloorAreaProperties::volume(area), roomVolume(), 6 * T::kHeight * kRoadTolerance);
    win().grab().toImage().save(XOL_TEST_OUTPUT_DIR "/room_road_floor_plan.png");
}


// What the independent readers found in the exports (empty without them).
QJsonObject roadReadExports(const QString& stem, const QString& cloud)
{
#ifdef XOL_PYTHON
    QProcess reader;
    reader.start(XOL_PYTHON, {XOL_ROOM_ROAD_READER_SCRIPT, stem, cloud});
    if (!reader.waitForFinished(kRoadWaitMs)) return {};
    const QByteArray out = reader.readAllStandardOutput();
    if (reader.exitCode() != 0) {
        if (reader.exitCode() != 2) ADD_FAILURE() << "reader: " << out.toStdString() << reader.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(out).object();
#else
    (void)stem;
    (void)cloud;
    return {};
#endif
}

// The exports against the room's truth: the room's name and values in the CSV and the
// workbook (also as stored), the door and the window in the drawing with its layer table, the
// SVG's size, the cloud's points, extents and intensities.
void roadCheckExports(const QJsonObject& read)
{
    if (read.isEmpty()) {
        GTEST_SKIP() << "python3 with ezdxf and openpyxl is not available";
        return;
    }
    const double area = T::kLength * T::kWidth, areaTolerance = 2 * (T::kLength + T::kWidth) * kRoadTolerance;
    const QJsonArray csv = read["csv"].toArray();
    ASSERT_GE(csv.size(), 2);
    const QJsonArray csvRoom = csv[1].toArray();
    ASSERT_GE(csvRoom.size(), 8);
    EXPECT_EQ(csvRoom[0].toString(), kRoadRoomName);
    EXPECT_NEAR(csvRoom[1].toString().toDouble(), area, areaTolerance);
    EXPECT_NEAR(csvRoom[7].toString().toDouble(), roomVolume(), 6 * T::kHeight * kRoadTolerance);
    const QJsonArray xlsx = read["xlsx"].toArray();
    ASSERT_GE(xlsx.size(), 2);
    const QJsonArray xlsxRoom = xlsx[1].toArray();
    ASSERT_GE(xlsxRoom.size(), 8);
    EXPECT_EQ(xlsxRoom[0].toString(), kRoadRoomName);
    EXPECT_NEAR(xlsxRoom[1].toDouble(), area, areaTolerance);
    EXPECT_NEAR(xlsxRoom[7].toDouble(), roomVolume(), 6 * T::kHeight * kRoadTolerance);
    // As a reader that does not recalculate sees the workbook: the room's "Total Area" and the
    // Total row hold their values, not 0.
    const QJsonArray stored = read["xlsx_stored"].toArray();
    ASSERT_GE(stored.size(), 3);
    const QJsonArray storedRoom = stored[1].toArray(), storedTotal = stored[2].toArray();
    ASSERT_GE(storedRoom.size(), 8);
    ASSERT_GE(storedTotal.size(), 8);
    EXPECT_EQ(storedTotal[0].toString(), "Total");
    EXPECT_NEAR(storedRoom[3].toDouble(), area, areaTolerance);
    EXPECT_NEAR(storedTotal[1].toDouble(), area, areaTolerance);
    EXPECT_NEAR(storedTotal[3].toDouble(), area, areaTolerance);
    EXPECT_NEAR(storedTotal[7].toDouble(), roomVolume(), 6 * T::kHeight * kRoadTolerance);

    // The drawing in metres: the window's outline spans its opening; the door's leaf swings
    // from its jamb with the door's width as its radius.
    const QJsonObject dxf = read["dxf"].toObject();
    EXPECT_EQ(dxf["audit_errors"].toInt(), 0);
    const QJsonObject layers = dxf["layers"].toObject();
    const auto extent = [&](const char* layer, int axis, bool max) {
        return layers[layer].toObject()[max ? "max" : "min"].toArray()[axis].toDouble();
    };
    ASSERT_TRUE(layers.contains("Doors") && layers.contains("Windows")) << QJsonDocument(layers).toJson().toStdString();
    // Every layer the entities use is declared in the drawing's layer table.
    QStringList declared;
    for (const QJsonValue& v : dxf["table_layers"].toArray()) declared << v.toString();
    for (const QString& layer : layers.keys()) EXPECT_TRUE(declared.contains(layer)) << layer.toStdString();
    EXPECT_NEAR(extent("Windows", 0, false), T::kWindowLeft, kRoadTolerance);
    EXPECT_NEAR(extent("Windows", 0, true), T::kWindowRight, kRoadTolerance);
    EXPECT_NEAR(extent("Doors", 0, false), T::kDoorLeft, kRoadTolerance);
    EXPECT_NEAR(extent("Doors", 1, true), T::doorWidth(), kRoadTolerance);
    EXPECT_NEAR(extent("Doors", 0, true) - T::kDoorRight, T::doorWidth(), kRoadTolerance);

    // The SVG: the drawing without the paper sheet, at 1:100 a little larger than the room with
    // its walls (the A4 sheet with its margin would be 262.5 x 371.2 mm).
    const QJsonObject svg = read["svg"].toObject();
    const double svgWidth = svg["width"].toString().chopped(2).toDouble(), svgHeight = svg["height"].toString().chopped(2).toDouble();
    EXPECT_TRUE(svg["width"].toString().endsWith("mm") && svg["height"].toString().endsWith("mm"));
    EXPECT_GE(svgWidth, 10 * (T::kLength + 2 * T::kWall));
    EXPECT_GE(svgHeight, 10 * (T::kWidth + 2 * T::kWall));
    EXPECT_LT(svgWidth, 150.0);
    EXPECT_LT(svgHeight, 150.0);
    EXPECT_EQ(svg["title"].toString(), QStringLiteral("Floorplan - plan"));
    // The room's name of two scripts is one text element, which every renderer sets whole.
    const QJsonArray texts = svg["texts"].toArray();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QJsonValue(kRoadRoomName)), 1)
        << QJsonDocument(svg["texts"].toArray()).toJson().toStdString();

    // The cloud: every point, within the walls' faces, with the scans' intensities.
    const QJsonObject cloud = read["cloud"].toObject();
    auto* object = dynamic_cast<CloudObject*>(project().data_objects.active_cloud);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(cloud["points"].toInt(), int(object->get_splat_data()->points.size()));
    const Vec3d lo(0, -T::kWall, 0), hi(T::kLength, T::kWidth + T::kWall, T::kHeight);
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(cloud["min"].toArray()[a].toDouble(), lo[a], kRoadTolerance) << "axis " << a;
        EXPECT_NEAR(cloud["max"].toArray()[a].toDouble(), hi[a], kRoadTolerance) << "axis " << a;
    }
    EXPECT_NEAR(cloud["intensity"].toArray()[0].toDouble(), 0.30, kRoadIntensityStep);
    EXPECT_NEAR(cloud["intensity"].toArray()[1].toDouble(), 0.90, kRoadIntensityStep);
}

void roadPhase6_ExportsOfThePlanAndTheCloud()
{
    FloorPlanObject* entry = roadPlanEntry();
    ASSERT_NE(entry, nullptr);
    AppDataTreeIdItem* row = treeRow(entry);
    ASSERT_NE(row, nullptr);
    const QString stem = road().dir.filePath("plan");
    for (const auto& [filter, suffix] : kFloorPlanExportFormats) {
        saveRowAs(*treeRow(entry), stem, filter);
        EXPECT_TRUE(QFile::exists(stem + "." + suffix)) << suffix << ": " << road().warnings.join('\n').toStdString();
    }
    const QString cloud = road().dir.filePath("cloud.pts");
    withScriptedExport(cloud, "Text file (*.pts)", [] { win().findChild<QAction*>("mp_actionFileSavePointCloud")->trigger(); });
    ASSERT_TRUE(QFile::exists(cloud)) << road().warnings.join('\n').toStdString();
    ASSERT_TRUE(waitIdle());

    roadCheckExports(roadReadExports(stem, cloud));
}


// What the reopened project must show again, read before the window closes.
struct RoadSnapshot
{
    std::size_t surfaces = 0;
    std::vector<double> measured;
    double doorWidth = 0.0, windowWidth = 0.0;
    bool intensities = false;
};

// The widths of the door's and the window's openings as the integration left them in the
// model: the distance between the planes of their left and right side surfaces.
void openingWidths(double& door, double& window)
{
    door = window = 0.0;
    std::map<int, std::vector<std::pair<Vec3d, Vec3d>>> sides;  // element type -> side planes
    for (const auto& [id, element] : surfaces()->elements) {
        const int type = element->architectural_info.m_elementType;
        if (type != 1 && type != 2) continue;
        Vec3d c, n;
        if (!element->fit_plane(&c, &n) || std::abs(n[2]) > 0.5) continue;
        // The sides across the opening: normals along the wall (x for both walls here).
        if (std::abs(n[0]) > 0.99) sides[type].emplace_back(c, n);
    }
    const auto width = [&](int type) {
        const auto& planes = sides[type];
        double lo = 1e9, hi = -1e9;
        for (const auto& [c, n] : planes) lo = std::min(lo, c[0]), hi = std::max(hi, c[0]);
        return planes.size() >= 2 ? hi - lo : 0.0;
    };
    door = width(2);
    window = width(1);
}

RoadSnapshot roadSnapshot()
{
    RoadSnapshot s;
    s.surfaces = surfaces() ? surfaces()->elements.size() : 0;
    if (auto* m = dynamic_cast<MeasurementsObject*>(project().data_objects.active_measurements))
        for (const auto& [id, measurement] : m->measurements)
            if (auto* pp = dynamic_cast<MeasurementPointPoint*>(measurement.get()))
                s.measured.push_back((pp->point_2 - pp->point_1).norm());
    if (surfaces()) openingWidths(s.doorWidth, s.windowWidth);
    s.intensities = win().findChild<QAction*>("mp_actionViewColorsIntensities")->isChecked();
    return s;
}

void roadPhase7_SavedClosedAndOpenedAgain()
{
    RoadState& s = road();
    // A view option that the project keeps: the cloud coloured by intensity.
    QAction* intensities = win().findChild<QAction*>("mp_actionViewColorsIntensities");
    ASSERT_NE(intensities, nullptr);
    intensities->trigger();
    ASSERT_TRUE(intensities->isChecked());
    const RoadSnapshot before = roadSnapshot();
    EXPECT_NEAR(before.doorWidth, T::doorWidth(), kRoadTolerance);
    EXPECT_NEAR(before.windowWidth, T::windowWidth(), kRoadTolerance);
    ASSERT_EQ(before.measured.size(), 2u);

    ::testing::internal::CaptureStdout();
    // The program saves after every change; quitting saves once more.
    EXPECT_TRUE(win().slotSaveProject());
    win().close();
    s.run.reset();
    s.run = std::make_unique<MainWindowRun>(s.project, QSize(1366, 768));
    const bool opened = s.run->show() && s.run->waitForCloud(kRoadWaitMs) && waitIdle();
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(opened);
    ASSERT_TRUE(QTest::qWaitFor([] { return surfaces() != nullptr && roadPlanEntry() != nullptr; }, kRoadWaitMs));

    const RoadSnapshot after = roadSnapshot();
    EXPECT_EQ(after.surfaces, before.surfaces);
    ASSERT_EQ(after.measured.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(after.measured[i], before.measured[i], 1e-9);
    EXPECT_NEAR(after.doorWidth, T::doorWidth(), kRoadTolerance);
    EXPECT_NEAR(after.windowWidth, T::windowWidth(), kRoadTolerance);
    EXPECT_TRUE(after.intensities) << "the project's view option is lost";
    for (DataObject* object : {project().data_objects.active_measurements, project().data_objects.active_surfaces,
                               static_cast<DataObject*>(roadPlanEntry())})
        expectRowShown(object);

    // The reopened plan exports the same values.
    const QString stem = s.dir.filePath("reopened");
    saveRowAs(*treeRow(roadPlanEntry()), stem + ".csv", "Comma-separated values (*.csv)");
    QFile first(s.dir.filePath("plan.csv")), second(stem + ".csv");
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), second.readAll());
    EXPECT_TRUE(s.hooks->errors.isEmpty()) << s.hooks->errors.join('\n').toStdString();
    EXPECT_TRUE(s.warnings.isEmpty()) << s.warnings.join('\n').toStdString();
}


// The phases in order in one process (ctest runs each test in a process of its own, and each
// phase goes on from where the one before left the window); a fatal failure ends the road,
// any other failure is counted and the road goes on.
TEST_F(MainWindowRoomRoad, TheWholeRoad)
{
    const std::pair<const char*, void (*)()> phases[] = {
        {"Phase1_ImportOfTheTwoScans", roadPhase1_ImportOfTheTwoScans},
        {"Phase2_MeasuredLengthAndHeight", roadPhase2_MeasuredLengthAndHeight},
        {"Phase3_FloorPolygonAndExtrusion", roadPhase3_FloorPolygonAndExtrusion},
        {"Phase4_DoorAndWindowFillTheirOpenings", roadPhase4_DoorAndWindowFillTheirOpenings},
        {"Phase5_FloorPlanOfTheNamedRoom", roadPhase5_FloorPlanOfTheNamedRoom},
        {"Phase6_ExportsOfThePlanAndTheCloud", roadPhase6_ExportsOfThePlanAndTheCloud},
        {"Phase7_SavedClosedAndOpenedAgain", roadPhase7_SavedClosedAndOpenedAgain},
    };
    for (const auto& [name, phase] : phases) {
        SCOPED_TRACE(name);
        phase();
        if (HasFatalFailure()) return;
    }
}

}  // namespace
