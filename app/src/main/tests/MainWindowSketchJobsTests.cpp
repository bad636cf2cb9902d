// Sketches and floor plans from the cut-plane and floor-plan tools: the area labels of closed
// outlines, the polylines of a model intersection in the sketch's plane, a new floor plan from
// a modelled building, the height levels of a shown sketch, and the results of the long jobs
// (scripted jobs that append what the real ones append) taken into the window.
#include "MainWindowHarness.h"

#include "Data/MeshObjects.h"
#include "Data/ScenePointObject.h"
#include "Data/Sketch2D.h"
#include "Data/UserLabelObject.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorModel3D.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanGenerator.h"
#include "FloorPlans/FloorPlanObject.h"
#include "Geometry/MeshMeasures.h"
#include "Geometry/Plane.h"
#include "Geometry/Polygon3D.h"
#include "Interaction/SketchCutPlanePickers.h"
#include "Processing/Worker.h"
#include "Sketch/Sketch2DObject.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/HudElements.h"
#include "Widgets/HudWidget.h"
#include "Widgets/QIdControls.h"
#include "main/SketchFromPolylines.h"

#include "FloorPlans/tests/GeneratorBox.h"
#include "main/Startup.h"

#include <QCheckBox>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

using namespace Xol;
using namespace Xol::Testing;

namespace {

Polygon2D sketchJobsOutline(std::initializer_list<Vec2f> points)
{
    Polygon2D polygon;
    for (const Vec2f& p : points) polygon.add_point(p);
    return polygon;
}

std::shared_ptr<PolyLine3f> sketchJobsPolyline(std::initializer_list<Vec3f> points, bool closed)
{
    auto line = std::make_shared<PolyLine3f>();
    for (const Vec3f& p : points) line->add_point(p);
    line->closed = closed;
    return line;
}

bool sketchJobsFileHolds(const QString& path, const QString& text)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(text.toUtf8());
}

}  // namespace

// A unit square's label: area 1, radius the square root of the in-radius of its right
// triangles (0.2929, so 0.5412), placed at the centroid of the first triangle.
TEST(MainWindowSketchJobs, UnitSquareLabelHasAreaRadiusAndFirstTriangleCentroid)
{
    const Polygon2D square = sketchJobsOutline({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const VariantEntryMap label = sketch_outline_label(square);
    double area = 0.0, radius = 0.0;
    std::int64_t type = 0;
    ASSERT_TRUE(label.get_double("numeric_value", area));
    ASSERT_TRUE(label.get_double("radius", radius));
    ASSERT_TRUE(label.get_int("type", type));
    EXPECT_NEAR(area, 1.0, 1e-12);
    EXPECT_EQ(type, 1);
    const double inradius = (2.0 - std::sqrt(2.0)) / 2.0;
    EXPECT_NEAR(radius, std::sqrt(inradius), 1e-9);
    EXPECT_NEAR(radius, 0.5412, 1e-4);

    // The first face of the same triangulation carries the label (both faces are equal).
    Polygon3D planar;
    for (const Vec2f& p : square.points) planar.add_point(Vec3f(p[0], p[1], 0.0f));
    TriMeshd mesh;
    ASSERT_TRUE(planar.triangulate(mesh));
    ASSERT_EQ(mesh.n_faces(), 2u);
    Vec3d centroid(0, 0, 0);
    for (const auto v : mesh.fv_range(*mesh.faces().begin())) centroid += mesh.point(v) / 3.0;
    double position[2] = {0.0, 0.0};
    ASSERT_TRUE(label.get_fixed_array("position", position, 2));
    EXPECT_NEAR(position[0], centroid[0], 1e-9);
    EXPECT_NEAR(position[1], centroid[1], 1e-9);
}

// Outlines that yield no triangle keep the type only; an L shape's label lies in its largest
// triangle and sums the whole area.
TEST(MainWindowSketchJobs, OutlineLabelTable)
{
    struct Case
    {
        const char* name;
        Polygon2D outline;
        double area;       // 0: no "numeric_value"
        bool positioned;   // "position" and "radius" present
    };
    const Case cases[] = {
        {"collinear points", sketchJobsOutline({{0, 0}, {1, 0}, {2, 0}, {3, 0}}), 0.0, false},
        {"two points", sketchJobsOutline({{0, 0}, {1, 1}}), 0.0, false},
        {"empty", Polygon2D(), 0.0, false},
        {"2 x 1 rectangle", sketchJobsOutline({{0, 0}, {2, 0}, {2, 1}, {0, 1}}), 2.0, true},
        {"L shape", sketchJobsOutline({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}), 5.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VariantEntryMap label = sketch_outline_label(c.outline);
        std::int64_t type = 0;
        EXPECT_TRUE(label.get_int("type", type));
        EXPECT_EQ(type, 1);
        double area = 0.0;
        EXPECT_EQ(label.get_double("numeric_value", area), c.area != 0.0);
        if (c.area != 0.0) EXPECT_NEAR(area, c.area, 1e-9);
        double position[2] = {0.0, 0.0};
        double radius = 0.0;
        EXPECT_EQ(label.get_fixed_array("position", position, 2), c.positioned);
        EXPECT_EQ(label.get_double("radius", radius), c.positioned);
        if (c.positioned) {
            EXPECT_TRUE(std::isfinite(radius));
            EXPECT_GT(radius, 0.0);
        }
    }
}

// Three closed and two open polylines in a frame at (1, 2, 3) with axes y and z: three
// outlines with one label each and two polylines, all in the frame's coordinates.
TEST(MainWindowSketchJobs, PolylinesLandInTheSketchFrame)
{
    PlaneFrame frame;
    ASSERT_TRUE(frame.set_frame_from_axes({1, 2, 3}, {0, 1, 0}, {0, 0, 1}, false));
    std::vector<std::shared_ptr<PolyLine3f>> lines;
    for (int k = 0; k < 3; ++k) {
        const float x = 5.0f + k;   // the height above the plane is dropped
        const float y0 = 2.0f + 3.0f * k;
        lines.push_back(sketchJobsPolyline({{x, y0, 3}, {x, y0 + 2, 3}, {x, y0 + 2, 4}, {x, y0, 4}}, true));
    }
    lines.push_back(sketchJobsPolyline({{1, 2, 3}, {1, 4, 3}}, false));
    lines.push_back(sketchJobsPolyline({{1, 2, 5}, {1, 3, 6}, {1, 4, 5}}, false));
    Sketch2D sketch;
    EXPECT_EQ(append_sketch_polylines(sketch, frame, lines), 3);
    ASSERT_EQ(sketch.polygons.size(), 3u);
    ASSERT_EQ(sketch.labels.size(), 3u);
    ASSERT_EQ(sketch.polylines.size(), 2u);
    EXPECT_TRUE(sketch.polygons[1].closed);
    EXPECT_FALSE(sketch.polylines[0].closed);
    EXPECT_EQ(sketch.polygons[1].points[0], Vec2f(3.0f, 0.0f));
    EXPECT_EQ(sketch.polygons[1].points[2], Vec2f(5.0f, 1.0f));
    EXPECT_EQ(sketch.polylines[1].points[1], Vec2f(1.0f, 3.0f));
    for (const VariantEntryMap& label : sketch.labels) {
        double area = 0.0;
        ASSERT_TRUE(label.get_double("numeric_value", area));
        EXPECT_NEAR(area, 2.0, 1e-6);
    }
}

// Without their tools the sketch and floor-plan slots make nothing; the floor-plan slot says
// why, and a point-projection config asks for intensities as colour mode 2.
TEST(MainWindowSketchJobs, SlotsWithoutTheirToolMakeNothing)
{
    MainWindowRun run;
    MainWindow& window = *run.window;
    const int before = AppData::instance().data_objects.size();
    EXPECT_FALSE(window.sketchFromIntersection(0));
    MainWindow::SketchProjectionRequest request;
    EXPECT_FALSE(window.sketchFromProjection(request));
    window.slotStartNewFloorplan(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    EXPECT_FALSE(window.startNewFloorPlan(nullptr, Vec3d(0, 0, 0), Vec3d(0, 0, 1)));
    EXPECT_EQ(AppData::instance().data_objects.size(), before);
    EXPECT_EQ(window.runningJobs(), 0);
    EXPECT_EQ(MainWindow::orthoPhotoColorMode(1), 2);
    EXPECT_EQ(MainWindow::orthoPhotoColorMode(0), 1);
    EXPECT_EQ(MainWindow::kOrthoPhotoTileDimension, 2048);
}

// The modelled building of the floor-plan tests becomes a new floor-plan entry: rooms, doors,
// windows and stairs in the plan, its automatic measurements made, the contour job started.
TEST(MainWindowSketchJobs, NewFloorPlanFromTheModelledBuilding)
{
    QTemporaryDir dir;
    MainWindowRun run;
    MainWindow& window = *run.window;
    Xol::registerObjectKinds();
    ASSERT_TRUE(AppData::instance().createProject(dir.filePath("plan.tmf")));
    GeneratorBuilding building;
    auto full = std::make_shared<FloorModel3D>(&building.elements);
    int code = -1;
    ::testing::internal::CaptureStdout();
    const bool built = init_full_model(*full, building.rooms(), building.balconies(), building.stairs, code);
    FloorPlanObject* created = nullptr;
    const bool started = built && window.startNewFloorPlan(full, Vec3d(0, 0, 0), Vec3d(0, 0, 1), &created);
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(built);
    ASSERT_TRUE(started);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(AppData::instance().data_objects.last(), created);
    EXPECT_NE(out.find("slotStartNewFloorplan. Center: 0 0 0 axes: "), std::string::npos) << out;
    EXPECT_NE(out.find("auto_measurements: "), std::string::npos);
    FloorPlan* plan = created->get_floor_plan();
    ASSERT_NE(plan, nullptr);
    ASSERT_TRUE(plan->m_floorModel);
    // Rooms and balcony (type 0), the door (2), windows (1) and the stair steps (3).
    std::set<int> types;
    for (const auto& element : plan->m_floorModel->m_architecturalInfos) types.insert(element.m_elementType);
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(window.runningJobs(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0; }, 20000));
    QTest::qWait(20);

    // Later plans of the same building are told apart in the data tree by a number; a number
    // the user gave a plan already is not given again.
    EXPECT_EQ(created->type_name(), QStringLiteral("Floorplan"));
    QStringList names;
    for (const char* userName : {"", "4", ""}) {
        FloorPlanObject* next = nullptr;
        ::testing::internal::CaptureStdout();
        const bool again = window.startNewFloorPlan(full, Vec3d(0, 0, 0), Vec3d(0, 0, 1), &next);
        ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(again);
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0; }, 20000));
        if (*userName) next->name = QString::fromLatin1(userName);
        names << next->type_name();
    }
    EXPECT_EQ(names, (QStringList{"Floorplan - 2", "Floorplan - 4", "Floorplan - 3"}));
    QTest::qWait(20);
}

// Height levels follow the checked entries of the HUD's label list; an unchanged choice does
// not save, an index that is not a sketch changes nothing.
TEST(MainWindowSketchJobs, HeightLevelsFollowTheCheckedLabels)
{
    QTemporaryDir dir;
    MainWindowRun run;
    MainWindow& window = *run.window;
    Xol::registerObjectKinds();
    const QString projectFile = dir.filePath("levels.tmf");
    AppData& project = AppData::instance();
    ASSERT_TRUE(project.createProject(projectFile));
    DataObjects& objects = project.data_objects;
    auto* labels = dynamic_cast<UserLabelObject*>(objects.add(objects.createObject(UserLabelObjectType)));
    auto* points = dynamic_cast<ScenePointObject*>(objects.add(objects.createObject(ScenePointObjectType)));
    ASSERT_NE(labels, nullptr);
    ASSERT_NE(points, nullptr);
    for (const char* key : {"b-key", "a-key", "c-key"}) {
        auto label = std::make_shared<UserLabel>();
        label->set_label(QString(key).toUpper().toStdString());
        labels->labels.insert(key, label);
    }
    auto* entry = dynamic_cast<Sketch2DObject*>(objects.add(objects.createObject(Sketch2DObjectType)));
    ASSERT_NE(entry, nullptr);
    Sketch2D* sketch = entry->create_sketch();
    objects.setActiveDataObject(UserLabelObjectType, labels->hash_id(), false);
    objects.setActiveDataObject(ScenePointObjectType, points->hash_id(), false);
    ASSERT_EQ(objects.active_scene_points, points);
    ASSERT_EQ(objects.active_user_labels, labels);
    const int index = objects.indexOf(entry->hash_id());
    window.hud()->update_user_labels(labels->labels);
    HudMultiSelectWidget* list = window.hud()->user_labels_widget();
    list->set_checked({"c-key", "a-key"});

    const auto update = [&window](int id) {
        ::testing::internal::CaptureStdout();
        window.slotUpdateHeightLevels(id);
        return ::testing::internal::GetCapturedStdout();
    };
    const std::string out = update(index);
    EXPECT_NE(out.find("slotUpdateHeightLevels: " + std::to_string(index)), std::string::npos) << out;
    EXPECT_EQ(sketch->height_level_hashes, (std::vector<std::string>{"a-key", "c-key"}));
    EXPECT_TRUE(QFileInfo(projectFile).isFile());
    EXPECT_FALSE(entry->modified) << "saved";
    // Unchanged: no save.
    QFile::remove(projectFile);
    update(index);
    EXPECT_FALSE(QFileInfo(projectFile).exists());
    EXPECT_EQ(sketch->height_level_hashes, (std::vector<std::string>{"a-key", "c-key"}));
    // Not a sketch, or no object: nothing changes.
    list->set_checked({"b-key"});
    update(objects.indexOf(points->hash_id()));
    update(999);
    EXPECT_FALSE(QFileInfo(projectFile).exists());
    EXPECT_EQ(sketch->height_level_hashes, (std::vector<std::string>{"a-key", "c-key"}));
    // A new choice is taken and saved.
    update(index);
    EXPECT_EQ(sketch->height_level_hashes, (std::vector<std::string>{"b-key"}));
    EXPECT_TRUE(QFileInfo(projectFile).isFile());
}

namespace {

struct SketchJobsResultCase
{
    const char* name;
    int result;
    int type;      // the object the scripted job appends (0: none)
    bool taken;    // saved with its row's "Show" checked
};

// Appends a small object of the type as the real jobs do (on the job's thread).
void sketchJobsAppend(int type, QString& id)
{
    DataObjects& objects = AppData::instance().data_objects;
    std::unique_ptr<DataObject> created = objects.createObject(type);
    if (auto* mesh = dynamic_cast<MeshObject*>(created.get())) {
        TriMeshf& triangles = mesh->create_mesh_drawable()->mesh;
        const auto a = triangles.add_vertex(TriMeshf::Point(0.0f, 0.0f, 0.0f));
        const auto b = triangles.add_vertex(TriMeshf::Point(1.0f, 0.0f, 0.0f));
        const auto c = triangles.add_vertex(TriMeshf::Point(0.0f, 1.0f, 0.0f));
        triangles.add_face(a, b, c);
    } else if (auto* textured = dynamic_cast<TexturedMeshObject*>(created.get())) {
        textured->create_textured_mesh_drawable();
    } else if (auto* sketch = dynamic_cast<Sketch2DObject*>(created.get())) {
        Sketch2D* s = sketch->create_sketch();
        s->polygons.push_back(sketchJobsOutline({{0, 0}, {1, 0}, {1, 1}}));
    } else if (auto* plan = dynamic_cast<FloorPlanObject*>(created.get())) {
        PlaneFrame ground;
        ground.set_frame_from_axes({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true);
        plan->reset_floor_plan()->m_floorModel = std::make_shared<FloorModel2D>(ground);
    }
    id = created->hash_id();
    objects.add(std::move(created));
}

}  // namespace

// Results 5 to 8 take the appended object: saved with the project, its row's "Show" checked,
// the window idle; 9 and unknown codes change nothing.
TEST(MainWindowSketchJobs, ResultCodesTakeTheAppendedObject)
{
    Xol::registerObjectKinds();
    const SketchJobsResultCase cases[] = {
        {"surface mesh", 5, MeshObjectType, true},
        {"textured mesh", 6, TexturedMeshObjectType, true},
        {"sketch", 7, Sketch2DObjectType, true},
        {"floor plan", 8, FloorPlanObjectType, true},
        {"mesh reported as sketch", 7, MeshObjectType, false},
        {"height fields", 9, MeshObjectType, false},
        {"unknown", 12, 0, false},
    };
    for (const SketchJobsResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        WindowBoxHooks boxes{QString()};
        MainWindowRun run;
        MainWindow& window = *run.window;
        ASSERT_TRUE(run.show());
        const QString projectFile = dir.filePath("results.tmf");
        ASSERT_TRUE(AppData::instance().createProject(projectFile));
        window.slotUpdateSceneWidget();
        const int type = c.type, code = c.result;
        QString id;
        QPointer<QThread> thread = window.launchJob(
            [type, code, &id](Worker& w) {
                if (type) sketchJobsAppend(type, id);
                w.finishWithResult(code);
            },
            MainWindow::JobLaunch::Plain);
        ASSERT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 5000));
        QTest::qWait(20);
        EXPECT_TRUE(boxes.errors.isEmpty());
        EXPECT_FALSE(window.isBusy());
        EXPECT_EQ(QFileInfo(projectFile).isFile(), c.taken) << "saved only for a taken object";
        if (!c.type) continue;
        DataObject* object = AppData::instance().data_objects.last();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->hash_id(), id);
        auto* row = dynamic_cast<AppDataTreeIdItem*>(object->tree_item);
        if (c.taken) {
            EXPECT_TRUE(sketchJobsFileHolds(projectFile, id));
            EXPECT_FALSE(object->modified) << "written by the save";
            ASSERT_NE(row, nullptr);
            ASSERT_NE(row->button(1), nullptr);
            EXPECT_TRUE(row->button(1)->isChecked());
        } else {
            EXPECT_TRUE(row == nullptr || !row->button(1) || !row->button(1)->isChecked());
        }
    }
}

// Result 3 starts the region job on a thread of its own; its (scripted) result 4 ends the
// chain with the window idle.
TEST(MainWindowSketchJobs, ProcessingResultStartsTheRegionJob)
{
    WindowBoxHooks boxes{QString()};
    MainWindowRun run;
    MainWindow& window = *run.window;
    std::atomic<int> regionRuns{0};
    std::atomic<bool> ownThread{false};
    QThread* gui = QThread::currentThread();
    window.setRegionJob([&regionRuns, &ownThread, gui](Worker& w) {
        ownThread = QThread::currentThread() != gui;
        ++regionRuns;
        w.finishWithResult(4);
    });
    QPointer<QThread> thread =
        window.launchJob([](Worker& w) { w.finishWithResult(3); }, MainWindow::JobLaunch::ChainedStage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.isNull() && regionRuns == 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0 && !window.isBusy(); }, 5000));
    QTest::qWait(20);
    EXPECT_TRUE(ownThread);
    EXPECT_EQ(regionRuns, 1);
    EXPECT_TRUE(boxes.errors.isEmpty());
}

namespace {

// The closed unit cube [0, 1]^3 as twelve outward triangles.
TriMeshd sketchJobsCube()
{
    TriMeshd mesh;
    TriMeshd::VertexHandle v[8];
    for (int i = 0; i < 8; ++i) v[i] = mesh.add_vertex(TriMeshd::Point(i & 1, (i >> 1) & 1, (i >> 2) & 1));
    const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                              {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : faces) mesh.add_face(v[f[0]], v[f[1]], v[f[2]]);
    return mesh;
}

}  // namespace

// The mesh-intersection tool cuts the cube at z = 0.35 (base plane z = 0.25, offset 0.1): a
// new sketch with the square and its label, framed at the base plane or at the cut plane with
// the same 2-D coordinates; the sketch is saved, listed and shown.
TEST(MainWindowSketchJobs, ModelIntersectionSketchFramedAtBaseOrCutPlane)
{
    Xol::registerObjectKinds();
    std::vector<Vec2f> firstPoints;
    for (const int projectTo : {0, 1}) {
        SCOPED_TRACE(projectTo);
        QTemporaryDir dir;
        MainWindowRun run;
        MainWindow& window = *run.window;
        ASSERT_TRUE(run.show());
        const QString projectFile = dir.filePath("cut.tmf");
        ASSERT_TRUE(AppData::instance().createProject(projectFile));
        auto* tool = new CutPlanePickerMeshIntersection(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        tool->setMesh(sketchJobsCube());
        tool->slotAddConstructionConstraint(Vec3d(0.5, 0.5, 0.25), Vec3d(0, 0, 1));
        ASSERT_TRUE(QMetaObject::invokeMethod(tool, "slotOffsetValueAccepted", Qt::DirectConnection, Q_ARG(double, 0.1)));
        window.setCurrentTool(tool);

        ::testing::internal::CaptureStdout();
        const bool made = window.sketchFromIntersection(projectTo);
        const std::string out = ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(made);
        EXPECT_NE(out.find("Added: 1 closed polylines. 1 total"), std::string::npos) << out;
        auto* entry = dynamic_cast<Sketch2DObject*>(AppData::instance().data_objects.last());
        ASSERT_NE(entry, nullptr);
        Sketch2D* sketch = entry->sketch();
        ASSERT_NE(sketch, nullptr);
        EXPECT_NEAR(sketch->origin[2], projectTo == 0 ? 0.25f : 0.35f, 1e-6f);
        ASSERT_EQ(sketch->polygons.size(), 1u);
        ASSERT_EQ(sketch->labels.size(), 1u);
        EXPECT_TRUE(sketch->polylines.empty());
        double area = 0.0;
        ASSERT_TRUE(sketch->labels[0].get_double("numeric_value", area));
        EXPECT_NEAR(area, 1.0, 1e-5);
        if (firstPoints.empty())
            firstPoints = sketch->polygons[0].points;
        else
            EXPECT_EQ(sketch->polygons[0].points, firstPoints) << "only the frame moves";
        EXPECT_TRUE(sketchJobsFileHolds(projectFile, entry->hash_id()));
        auto* row = dynamic_cast<AppDataTreeIdItem*>(entry->tree_item);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->button(1)->isChecked());
        EXPECT_EQ(qobject_cast<CutPlanePickerMeshIntersection*>(window.currentTool()), nullptr) << "idle";
    }
}

// The point-projection tool's slab goes to the projection, line and ortho-photo jobs; the
// panel is hidden once the slab stands. An unknown mode, or a tool with one plane, launches
// nothing.
TEST(MainWindowSketchJobs, PointProjectionLaunchesTheJobOfItsMode)
{
    WindowBoxHooks boxes{QString()};
    MainWindowRun run;
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    struct Case
    {
        int mode;
        int planes;
        bool launched;
    };
    for (const Case& c : {Case{1, 2, true}, Case{2, 2, true}, Case{0, 2, true}, Case{7, 2, false}, Case{1, 1, false}}) {
        SCOPED_TRACE(c.mode * 10 + c.planes);
        auto* tool = new CutPlanePickerPointProjection(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        tool->slotAddConstructionConstraint(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
        for (int k = 0; k < c.planes; ++k)
            ASSERT_TRUE(QMetaObject::invokeMethod(tool, "slotOffsetValueAccepted", Qt::DirectConnection,
                                                  Q_ARG(double, 0.5 * (k + 1))));
        window.setCurrentTool(tool);
        window.orthoPhotoPanel()->slotShow();
        MainWindow::SketchProjectionRequest request;
        request.mode = c.mode;
        request.coloring = 1;
        EXPECT_EQ(window.sketchFromProjection(request), c.launched);
        // A slab hides the panel whatever the mode; a tool without its two planes leaves it.
        EXPECT_EQ(window.orthoPhotoPanel()->isVisible(), c.planes < 2);
        // Without a project cloud every job ends at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0 && !window.isBusy(); }, 20000));
        QTest::qWait(20);
        window.setCurrentTool(nullptr);
    }
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('\n').toStdString();
}
