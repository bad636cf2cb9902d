// Every tool of the real main window on a real project: a scan imported through the import
// page (crop step included), then each tool started from its own tool-bar button, menu action,
// side-panel "+" button or HUD button, driven with mouse clicks and keys on the viewer, and
// checked by what lands in the project (elements, assets, undo steps, files) and by which
// buttons are usable afterwards. One import per run; every test works on its own copy of the
// imported project.
#include "MainWindowHarness.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Control/State.h"
#include "Data/AppData.h"
#include "Data/CleanupAssets.h"
#include "Data/ClipPlanesAsset.h"
#include "Data/MeasurementsObject.h"
#include "Data/ScenePointObject.h"
#include "Data/Sketch2D.h"
#include "Data/SurfaceElementObject.h"
#include "Data/UserLabelObject.h"
#include "Geometry/GLCamera.h"
#include "Interaction/CameraController.h"
#include "Interaction/Cleanup.h"
#include "Interaction/CornerPicker.h"
#include "Interaction/ClipPlanePicker.h"
#include "Interaction/DataCrop.h"
#include "Interaction/ObjectSelection.h"
#include "Interaction/SceneObserver.h"
#include "Sketch/Sketch2DObject.h"
#include "Interaction/RefCoordSystemPicker.h"
#include "Interaction/SketchCutPlanePickers.h"
#include "Geometry/ViewState.h"
#include "RenderObjects/ModelRenderObjects.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/HudElements.h"
#include "Widgets/HudWidget.h"
#include "Widgets/QGLViewerWidget.h"
#include "Widgets/ProcessingPanels.h"
#include "ui_OverlayModelIntersection.h"
#include "Widgets/QIdControls.h"
#include "Widgets/StatusBar.h"
#include "Widgets/UserLabelEditWidget.h"
#include "Widgets/WidgetDialogs.h"
#include "main/Startup.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace Xol;
using namespace Xol::Testing;

namespace {

constexpr int kRwtWaitMs = 60000;

// What the one import of the run left: the project's folder and what was seen on the way.
struct RwtImportedProject
{
    QTemporaryDir dir;
    QString projectFile;
    QString error;
    bool cropSurvivedEscape = false;
};

// The cube scan imported through the import page of a window of its own: read, the crop
// tool's Escape (which must leave the crop tool current), the HUD's Accept, processing. The
// project is saved and the window closed again.
RwtImportedProject& rwtImportedProject()
{
    static RwtImportedProject* imported = [] {
        // As the program's entry does: the model data kinds are known.
        Xol::registerObjectKinds();
        auto* p = new RwtImportedProject;
        const QString folder = p->dir.filePath("project");
        QDir().mkpath(folder);
        const QString scan = p->dir.filePath("cube.e57");
        QFile::copy(XOL_TESTDATA_DIR "/e57/ColouredCubeFloat.e57", scan);
        p->projectFile = folder + "/cube.tmf";
        WindowBoxHooks hooks(p->projectFile);
        MainWindowRun run;
        MainWindow& window = *run.window;
        if (!run.show()) p->error = "window not shown";
        importIntoNewProject(window, {scan});
        if (!QTest::qWaitFor([&] { return qobject_cast<DataCrop*>(window.currentTool()) != nullptr; }, kRwtWaitMs)) {
            p->error = "the crop tool did not come up: " + hooks.errors.join('\n');
            return p;
        }
        QTest::keyClick(window.glWidget(), Qt::Key_Escape);
        QTest::qWait(100);
        p->cropSurvivedEscape = qobject_cast<DataCrop*>(window.currentTool()) != nullptr;
        if (!p->cropSurvivedEscape) return p;
        QTest::mouseClick(window.hud()->button_accept(), Qt::LeftButton);
        if (!QTest::qWaitFor(
                [&] {
                    return !window.isBusy() && window.runningJobs() == 0 &&
                           qobject_cast<ObjectSelection*>(window.currentTool()) != nullptr;
                },
                4 * kRwtWaitMs)) {
            p->error = "processing did not end: " + hooks.errors.join('\n');
            return p;
        }
        if (!hooks.errors.isEmpty()) p->error = hooks.errors.join('\n');
        window.slotSaveProject();
        return p;
    }();
    return *imported;
}

// The project copy of one test, loaded into the window.
void rwtLoadCopy(MainWindow& window, QTemporaryDir& dir, QString& projectFile)
{
    const RwtImportedProject& imported = rwtImportedProject();
    ASSERT_TRUE(imported.error.isEmpty()) << imported.error.toStdString();
    ASSERT_TRUE(copyFolder(QFileInfo(imported.projectFile).absolutePath(), dir.path()));
    projectFile = dir.filePath(QFileInfo(imported.projectFile).fileName());
    window.slotLoadProject(projectFile);
    ASSERT_TRUE(QTest::qWaitFor([] { return AppData::instance().data_objects.active_cloud != nullptr; }, kRwtWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<ObjectSelection*>(window.currentTool()) != nullptr; }, kRwtWaitMs));
}

template <class T>
T* rwtFind(QObject& root, const char* name)
{
    return root.findChild<T*>(QString::fromLatin1(name));
}

class RealWindowTools : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ensureMainApp();
        Xol::registerObjectKinds();
        rwtImportedProject();
        s_run = new MainWindowRun(QString(), QSize(1024, 720));
        s_run->show();
    }
    static void TearDownTestSuite()
    {
        delete s_run;
        s_run = nullptr;
    }

    void SetUp() override
    {
        errors.clear();
        warnings.clear();
        MainWindow::setErrorBoxHook([this](const QString& text, const QString&) { errors << text; });
        MainWindow::setWarningBoxHook([this](QWidget*, const QString& title, const QString& text) {
            warnings << title + ": " + text;
        });
        ASSERT_TRUE(dir.isValid());
        rwtLoadCopy(window(), dir, projectFile);
        frame();
    }

    void TearDown() override
    {
        // Every test leaves the window idle for the next project.
        QTest::keyClick(window().glWidget(), Qt::Key_Escape);
        waitForSwitch();
        MainWindow::setErrorBoxHook(nullptr);
        MainWindow::setWarningBoxHook(nullptr);
        MainWindow::setTextInputDialogHook(nullptr);
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }

    static MainWindow& window() { return *s_run->window; }
    static AppData& project() { return AppData::instance(); }

    // One frame: the viewer draws and refreshes its pick buffers.
    static void frame()
    {
        window().glWidget()->grabFramebuffer();
        QTest::qWait(20);
        window().glWidget()->grabFramebuffer();
    }

    static void waitForSwitch()
    {
        CameraController* camera = window().cameraController();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !State::instance().switchPending() && (!camera || !camera->animator().inProgress()); }, kRwtWaitMs));
        QTest::qWait(20);
    }

    static QAbstractButton* button(const char* name)
    {
        auto* b = rwtFind<QAbstractButton>(window(), name);
        EXPECT_NE(b, nullptr) << name;
        return b;
    }

    static QAction* action(const char* name)
    {
        auto* a = rwtFind<QAction>(window(), name);
        EXPECT_NE(a, nullptr) << name;
        return a;
    }

    static void click(QAbstractButton* b)
    {
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        waitForSwitch();
        frame();
    }

    // The "+" button of a side-panel category.
    static QAbstractButton* addButton(int category)
    {
        AppDataTreeCategoryItem* item = window().findChild<AppDataTree*>()->category(category);
        return item ? item->mp_add_button : nullptr;
    }

    static const char* toolClass() { return window().currentTool() ? window().currentTool()->metaObject()->className() : ""; }

    // A left click on the viewer, the cursor moved there first (with the modifiers held).
    static void clickAt(const QPoint& p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* gl = window().glWidget();
        moveTo(p, modifiers);
        QTest::mousePress(gl, Qt::LeftButton, modifiers, p);
        QTest::mouseRelease(gl, Qt::LeftButton, modifiers, p);
        QTest::qWait(10);
    }

    static void key(int k)
    {
        QTest::keyClick(window().glWidget(), Qt::Key(k));
        QTest::qWait(10);
    }

    static void moveTo(const QPoint& p, Qt::KeyboardModifiers modifiers)
    {
        QWidget* gl = window().glWidget();
        QMouseEvent move(QEvent::MouseMove, QPointF(p), gl->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                         modifiers);
        QApplication::sendEvent(gl, &move);
    }

    // With a corner-picking tool current: the cloud points under a grid of viewer pixels (the
    // tool's own pick with Ctrl held), grouped by the face of the cube they lie on, the
    // largest group first.
    struct Sample
    {
        QPoint pixel;
        Vec3f point;
    };
    static std::vector<std::vector<Sample>> faceSamples()
    {
        std::vector<Sample> samples;
        auto* picker = qobject_cast<CornerPicker*>(window().currentTool());
        if (!picker) return {};
        frame();
        const QWidget* gl = window().glWidget();
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 24; ++x) {
                const QPoint p(int(gl->width() * (x + 0.5) / 24), int(gl->height() * (y + 0.5) / 18));
                moveTo(p, Qt::ControlModifier);
                Vec3f c;
                if (picker->computeCorner(c)) samples.push_back({p, c});
            }
        if (samples.empty()) return {};
        Vec3f lo = samples[0].point, hi = lo;
        for (const Sample& s : samples)
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], s.point[a]);
                hi[a] = std::max(hi[a], s.point[a]);
            }
        std::vector<std::vector<Sample>> faces(6);
        for (const Sample& s : samples)
            for (int a = 0; a < 3; ++a) {
                const float tolerance = 0.02f * (hi[a] - lo[a]);
                if (std::abs(s.point[a] - lo[a]) < tolerance) faces[size_t(2 * a)].push_back(s);
                if (std::abs(s.point[a] - hi[a]) < tolerance) faces[size_t(2 * a + 1)].push_back(s);
            }
        std::sort(faces.begin(), faces.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
        return faces;
    }

    // Three samples of a face spanning a large triangle: one, the farthest from it, and the
    // farthest from the line through both.
    static std::vector<QPoint> triangleOn(const std::vector<Sample>& face)
    {
        if (face.size() < 3) return {};
        const Sample& a = face[0];
        const Sample* b = &face[1];
        for (const Sample& s : face)
            if ((s.point - a.point).norm() > (b->point - a.point).norm()) b = &s;
        const Sample* c = &face[2];
        const auto spread = [&](const Sample& s) { return ((s.point - a.point) % (b->point - a.point)).norm(); };
        for (const Sample& s : face)
            if (spread(s) > spread(*c)) c = &s;
        return {a.pixel, b->pixel, c->pixel};
    }

    // A face's normal from three of its samples, up to its sign.
    static Vec3d faceNormal(const std::vector<Sample>& face)
    {
        std::vector<Vec3d> p;
        for (const QPoint& px : triangleOn(face))
            for (const Sample& s : face)
                if (s.pixel == px) {
                    p.push_back(Vec3d(s.point));
                    break;
                }
        return ((p[1] - p[0]) % (p[2] - p[0])).normalized();
    }

    // Moves the largest face across the first one (normals at right angles) to position 1;
    // false when no face in view stands across it.
    static bool faceAcrossTheFirst(std::vector<std::vector<Sample>>& faces)
    {
        if (faces.empty() || faces[0].size() < 3) return false;
        const Vec3d n0 = faceNormal(faces[0]);
        const auto across = std::find_if(faces.begin() + 1, faces.end(), [&](const std::vector<Sample>& f) {
            return f.size() >= 3 && std::fabs(faceNormal(f) | n0) < 0.05;
        });
        if (across == faces.end()) return false;
        std::swap(faces[1], *across);
        return true;
    }

    // The sample nearest a face's centre, well away from the edges where a pick may take the
    // neighbouring face's plane.
    static Sample centralSample(const std::vector<Sample>& face)
    {
        Vec3d mean(0, 0, 0);
        for (const Sample& s : face) mean += Vec3d(s.point);
        mean /= double(face.size());
        const Sample* best = &face[0];
        for (const Sample& s : face)
            if ((Vec3d(s.point) - mean).norm() < (Vec3d(best->point) - mean).norm()) best = &s;
        return *best;
    }

    static SurfaceElementObject* surfaces()
    {
        return dynamic_cast<SurfaceElementObject*>(project().data_objects.active_surfaces);
    }
    static size_t surfaceCount() { return surfaces() ? surfaces()->elements.size() : 0; }

    // With the surface tool current: a triangle on the face (0 the largest in view), its corners
    // placed with Ctrl-clicks on the cloud, closed with Return.
    static void drawTriangle(size_t face, std::vector<QPoint>* drawn = nullptr)
    {
        const std::vector<std::vector<Sample>> faces = faceSamples();
        ASSERT_GT(faces.size(), face);
        const std::vector<QPoint> corners = triangleOn(faces[face]);
        if (drawn) *drawn = corners;
        ASSERT_EQ(corners.size(), 3u) << "too few cloud points in view on face " << face;
        for (const QPoint& p : corners) clickAt(p, Qt::ControlModifier);
        key(Qt::Key_Return);
        frame();
    }

    // Two surfaces drawn with the surface tool, which is left again.
    static void drawTwoSurfaces(std::vector<QPoint>* first = nullptr)
    {
        click(button("mp_b_surface_add"));
        ASSERT_STREQ(toolClass(), "Xol::ModelingPolygonDefine");
        drawTriangle(0, first);
        drawTriangle(1);
        ASSERT_EQ(surfaceCount(), 2u);
        click(button("mp_b_surface_add"));
    }

    QTemporaryDir dir;
    QString projectFile;
    QStringList errors;
    QStringList warnings;
    static MainWindowRun* s_run;
};

MainWindowRun* RealWindowTools::s_run = nullptr;

}  // namespace

TEST_F(RealWindowTools, ImportCropStepSurvivesEscapeAndGivesAProjectThatOpens)
{
    EXPECT_TRUE(rwtImportedProject().cropSurvivedEscape) << "Escape during the crop step ended the crop tool";
    auto* cloud = dynamic_cast<CloudObject*>(project().data_objects.active_cloud);
    ASSERT_NE(cloud, nullptr);
    ASSERT_NE(cloud->get_splat_data(), nullptr);
    EXPECT_GT(cloud->get_splat_data()->points.size(), 0u);
}

// The surface tool from its button: corners clicked on the cloud, Return closes the polygon.
// Each surface is saved, undoable, and makes the tools that work on surfaces usable at once,
// while the surface tool is still current.
TEST_F(RealWindowTools, AddedSurfacesEnableTheirToolsAtOnce)
{
    const char* const modelling[] = {"mp_b_move_vertex", "mp_b_edge_split", "mp_b_extrude_perpendicular",
                                     "mp_b_modeling_elements", "mp_b_compute_sketch_from_selected_faces",
                                     "mp_b_compute_sketch_from_mesh"};
    for (const char* name : modelling) EXPECT_FALSE(button(name)->isEnabled()) << name;
    click(button("mp_b_surface_add"));
    ASSERT_STREQ(toolClass(), "Xol::ModelingPolygonDefine");
    const size_t undoSteps = project().undo_list.snapshots().size();

    drawTriangle(0);
    ASSERT_EQ(surfaceCount(), 1u) << warnings.join('\n').toStdString();
    EXPECT_STREQ(toolClass(), "Xol::ModelingPolygonDefine") << "the tool stays for the next surface";
    EXPECT_TRUE(button("mp_b_surface_add")->isEnabled() && button("mp_b_surface_add")->isChecked());
    for (const char* name : modelling) EXPECT_TRUE(button(name)->isEnabled()) << name;
    EXPECT_FALSE(button("mp_b_intersect_surface")->isEnabled()) << "one surface: nothing to intersect";
    EXPECT_GT(project().undo_list.snapshots().size(), undoSteps);

    drawTriangle(1);
    ASSERT_EQ(surfaceCount(), 2u);
    EXPECT_TRUE(button("mp_b_intersect_surface")->isEnabled());
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    EXPECT_TRUE(window().grab().save(XOL_TEST_OUTPUT_DIR "/real_window_two_surfaces.png"));

    // Saved: a fresh read of the project file holds both surfaces.
    click(button("mp_b_surface_add"));
    EXPECT_STREQ(toolClass(), "Xol::ObjectSelection");
    window().slotLoadProject(projectFile);
    ASSERT_TRUE(QTest::qWaitFor([] { return surfaceCount() == 2u; }, kRwtWaitMs));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// Every tool starts from its real control and is left again without an error; the model tools
// on a project with two surfaces.
TEST_F(RealWindowTools, EveryToolStartsFromItsControlAndEndsCleanly)
{
    drawTwoSurfaces();
    ASSERT_EQ(surfaceCount(), 2u);
    struct Case
    {
        const char* control;
        bool isAction;
        const char* tool;
    };
    const Case cases[] = {
        {"mp_b_surface_add", false, "Xol::ModelingPolygonDefine"},
        {"mp_b_point_add", false, "Xol::ModelingScenePointDefine"},
        {"mp_b_move_vertex", false, "Xol::ModelingNodeCorrect"},
        {"mp_b_edge_split", false, "Xol::ModelingSplitEdge"},
        {"mp_b_extrude_perpendicular", false, "Xol::ModelingExtrude"},
        {"mp_b_modeling_elements", false, "Xol::ModelingElementsPicker"},
        {"mp_b_intersect_surface", false, "Xol::ModelingIntersect"},
        {"mp_b_compute_sketch_from_selected_faces", false, "Xol::PolygonProject"},
        {"mp_b_compute_sketch_from_mesh", false, "Xol::CutPlanePickerMeshIntersection"},
        {"mp_b_compute_sketch_from_pointcloud", false, "Xol::CutPlanePickerPointProjection"},
        {"mp_b_measurements", false, "Xol::MeasurementsRuler"},
        {"mp_actionEditCoordinateSystem", true, "Xol::RefCoordSystemPicker"},
        {"mp_actionGenerateFloorplan", true, "Xol::FloorPlanSelection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        if (c.isAction) {
            QAction* a = action(c.control);
            ASSERT_NE(a, nullptr);
            EXPECT_TRUE(a->isEnabled());
            a->trigger();
            waitForSwitch();
            frame();
        } else {
            QAbstractButton* b = button(c.control);
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->isEnabled());
            click(b);
            EXPECT_TRUE(b->isChecked());
            EXPECT_TRUE(b->isEnabled()) << "the current tool's button stays usable";
        }
        EXPECT_STREQ(toolClass(), c.tool);
        // The cursor over the model and a key the tools do not use must not disturb them.
        clickAt(QPoint(window().glWidget()->width() / 2, window().glWidget()->height() / 2));
        if (c.isAction) {
            key(Qt::Key_Escape);
        } else {
            click(button(c.control));
            EXPECT_FALSE(button(c.control)->isChecked());
        }
        waitForSwitch();
        EXPECT_STREQ(toolClass(), "Xol::ObjectSelection");
    }
    EXPECT_EQ(surfaceCount(), 2u);

    // The side panel's "+" buttons: tools for constructions, clip planes and cleanups, new
    // entries for the others.
    const MainWindow::CategoryIndex& cat = window().categoryIndex();
    click(static_cast<QAbstractButton*>(addButton(cat.constructions)));
    EXPECT_STREQ(toolClass(), "Xol::ConstructionPlanePicker");
    const int clipSets = project().clip_planes.size();
    click(static_cast<QAbstractButton*>(addButton(cat.clipping)));
    EXPECT_STREQ(toolClass(), "Xol::ClipPlanePicker");
    EXPECT_EQ(project().clip_planes.size(), clipSets + 1);
    const int cleanups = project().cleanups.size();
    click(static_cast<QAbstractButton*>(addButton(cat.cleanups)));
    EXPECT_STREQ(toolClass(), "Xol::Cleanup");
    EXPECT_EQ(project().cleanups.size(), cleanups + 1);
    const int views = project().scene_views.size();
    click(static_cast<QAbstractButton*>(addButton(cat.views)));
    EXPECT_EQ(project().scene_views.size(), views + 1);
    const int objects = project().data_objects.size();
    for (int category : {cat.surfaces, cat.points, cat.measurements})
        click(static_cast<QAbstractButton*>(addButton(category)));
    EXPECT_EQ(project().data_objects.size(), objects + 3);
    waitForSwitch();
    EXPECT_STREQ(toolClass(), "Xol::ObjectSelection");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// The cleanup tool from the side panel's "+": its HUD's Separate asks for a name and writes a
// new cleanup of that name; duplicating that cleanup loads the copy and starts the tool on it.
TEST_F(RealWindowTools, CleanupSeparatesAndADuplicateIsEditedAtOnce)
{
    QStringList asked;
    MainWindow::setTextInputDialogHook(
        [&](QWidget*, const QString& title, const QString& label, const QString& proposed, QString& text) {
            asked << title << label << proposed;
            text = "Kept part";
            return true;
        });
    const MainWindow::CategoryIndex& cat = window().categoryIndex();
    click(static_cast<QAbstractButton*>(addButton(cat.cleanups)));
    ASSERT_STREQ(toolClass(), "Xol::Cleanup");
    const int before = project().cleanups.size();
    HudPushButton* separate = window().hud()->button_cleanup_separate();
    EXPECT_FALSE(separate->isVisible()) << "nothing selected yet";
    // A sphere of points selected with a click on the cloud.
    QTest::mouseClick(window().hud()->button_cleanup_sphere(), Qt::LeftButton);
    frame();
    const QWidget* gl = window().glWidget();
    for (int i = 0; i < 25 && !separate->isVisible(); ++i)
        clickAt(QPoint(gl->width() * (2 + i % 5) / 8, gl->height() * (2 + i / 5) / 8));
    ASSERT_TRUE(separate->isVisible());
    QTest::mouseClick(separate, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(asked, (QStringList{"Enter a new name", "Name:", "Separated Cleanup"}));
    ASSERT_EQ(project().cleanups.size(), before + 1);
    const HashedMiniAssetPtr separated = project().cleanups.at(before);
    ASSERT_NE(separated, nullptr);
    EXPECT_EQ(separated->name, "Kept part");
    EXPECT_TRUE(QFile::exists(cleanup_file_path(*separated, project().cleanups.folder())));
    ASSERT_NE(separated->tree_item, nullptr) << "the side panel shows the new cleanup";

    // A cancelled name adds nothing.
    MainWindow::setTextInputDialogHook([](QWidget*, const QString&, const QString&, const QString&, QString&) {
        return false;
    });
    QTest::mouseClick(window().hud()->button_cleanup_separate(), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(project().cleanups.size(), before + 1);

    // Duplicate from the row's context menu: the copy becomes the active cleanup, loaded, and
    // the cleanup tool works on it.
    key(Qt::Key_Escape);
    waitForSwitch();
    AppDataTree* tree = window().findChild<AppDataTree*>();
    auto* row = dynamic_cast<AppDataTreeIdItem*>(separated->tree_item);
    ASSERT_NE(row, nullptr);
    ASSERT_GT(tree->prepare_context_menu(row), 0);
    AppDataTreeCategoryItem* cleanupsRow = tree->category(cat.cleanups);
    ASSERT_NE(cleanupsRow->mp_action_duplicate, nullptr);
    cleanupsRow->mp_action_duplicate->trigger();
    waitForSwitch();
    ASSERT_EQ(project().cleanups.size(), before + 2);
    EXPECT_EQ(project().cleanups.active_index(), before + 1);
    EXPECT_STREQ(toolClass(), "Xol::Cleanup");
    const HashedMiniAssetPtr copy = project().cleanups.at(before + 1);
    EXPECT_TRUE(QFile::exists(cleanup_file_path(*copy, project().cleanups.folder())));
}

// A clip plane based on a construction plane with its "Use" button and accepted at offset 0
// is stored and saved.
TEST_F(RealWindowTools, ClipPlaneFromAConstructionPlaneAtOffsetZeroIsKept)
{
    const MainWindow::CategoryIndex& cat = window().categoryIndex();
    click(static_cast<QAbstractButton*>(addButton(cat.clipping)));
    ASSERT_STREQ(toolClass(), "Xol::ClipPlanePicker");
    auto set = std::dynamic_pointer_cast<ClipPlanesAsset>(project().clip_planes.active());
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->planes().size(), 0u);
    ASSERT_GT(project().constructions.size(), 0);
    auto* row = dynamic_cast<AppDataTreeIdItem*>(project().constructions.at(0)->tree_item);
    ASSERT_NE(row, nullptr);
    QIdPushButton* use = row->button(4);
    ASSERT_NE(use, nullptr);
    QTest::mouseClick(use, Qt::LeftButton);
    QTest::qWait(20);
    QTest::mouseClick(window().hud()->button_accept(), Qt::LeftButton);
    QTest::qWait(20);
    ASSERT_EQ(set->planes().size(), 1u) << "the accepted plane was dropped";
    EXPECT_STREQ(toolClass(), "Xol::ClipPlanePicker") << "the tool stays for the next plane";
    // Leaving the tool keeps the plane; the saved project holds it.
    key(Qt::Key_Escape);
    waitForSwitch();
    EXPECT_EQ(set->planes().size(), 1u);
    window().slotLoadProject(projectFile);
    ASSERT_TRUE(QTest::qWaitFor([] { return AppData::instance().data_objects.active_cloud != nullptr; }, kRwtWaitMs));
    auto reread = std::dynamic_pointer_cast<ClipPlanesAsset>(project().clip_planes.active());
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->planes().size(), 1u);
}

// Sketch from mesh: the tool started from its button cuts the watertight model of the
// surfaces, so it holds that model from the start.
TEST_F(RealWindowTools, SketchFromMeshWorksOnTheSurfaceModel)
{
    drawTwoSurfaces();
    click(button("mp_b_compute_sketch_from_mesh"));
    auto* tool = qobject_cast<CutPlanePickerMeshIntersection*>(window().currentTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_GT(tool->mesh().n_faces(), 0u);
    click(button("mp_b_compute_sketch_from_mesh"));
}

// The coordinate-system tool from its menu entry, driven on the cube: the origin picked as a
// point with Ctrl, z from one face, x from another. The project's frame then has its origin at
// the picked point, z along the first face's normal and x along the second face (the edge the
// two share), right-handed; the frame is saved with the project and read back.
TEST_F(RealWindowTools, CoordinateSystemFromTwoFacesBecomesTheProjectsFrame)
{
    QAction* entry = action("mp_actionEditCoordinateSystem");
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    waitForSwitch();
    ASSERT_STREQ(toolClass(), "Xol::RefCoordSystemPicker");
    auto* tool = qobject_cast<RefCoordSystemPicker*>(window().currentTool());
    ASSERT_NE(tool, nullptr);
    std::vector<std::vector<Sample>> faces = faceSamples();
    ASSERT_TRUE(faceAcrossTheFirst(faces)) << "no face across the largest one in view";
    const Vec3d n0 = faceNormal(faces[0]), n1 = faceNormal(faces[1]);
    const QPoint first = centralSample(faces[0]).pixel, second = centralSample(faces[1]).pixel;

    // The origin: a point of the first face, picked directly with Ctrl.
    const Sample origin = centralSample(faces[0]);
    clickAt(origin.pixel, Qt::ControlModifier);
    ASSERT_TRUE(tool->originSet());
    EXPECT_LT((tool->origin() - Vec3d(origin.point)).norm(), 1e-3);
    // z from the first face's plane, x from the second's.
    clickAt(first);
    QTest::mouseClick(window().hud()->button_set_as_z_axis(), Qt::LeftButton);
    QTest::qWait(20);
    ASSERT_TRUE(tool->zDefined());
    clickAt(second);
    QTest::mouseClick(window().hud()->button_set_as_x_axis(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return project().reference_frame.is_transformed(); }, kRwtWaitMs));
    waitForSwitch();
    EXPECT_STREQ(toolClass(), "Xol::ObjectSelection") << "the window goes idle once the frame is set";

    const auto check = [&](const ReferenceFrame& frame) {
        EXPECT_LT((frame.origin() - Vec3d(origin.point)).norm(), 1e-3);
        const Vec3d x = frame.axis(0), y = frame.axis(1), z = frame.axis(2);
        EXPECT_GT(std::fabs(z | n0), 0.999) << "z runs along the first face's normal";
        EXPECT_GT(std::fabs(x | (n0 % n1).normalized()), 0.999) << "x runs along the second face (the cube's edge)";
        EXPECT_LT(std::fabs(x | n1), 0.001);
        EXPECT_NEAR(x.norm(), 1.0, 1e-9);
        EXPECT_NEAR(y.norm(), 1.0, 1e-9);
        EXPECT_LT(((x % y) - z).norm(), 1e-6) << "right-handed";
        // Points on the first face's plane lie at height 0 of the new frame.
        for (const Sample& s : faces[0]) EXPECT_NEAR((Vec3d(s.point) - frame.origin()) | z, 0.0, 0.02);
    };
    check(project().reference_frame);
    const ReferenceFrame set = project().reference_frame;
    window().slotLoadProject(projectFile);
    ASSERT_TRUE(QTest::qWaitFor([] { return AppData::instance().data_objects.active_cloud != nullptr; }, kRwtWaitMs));
    EXPECT_TRUE(project().reference_frame.is_transformed()) << "the frame is saved with the project";
    check(project().reference_frame);
    EXPECT_LT((project().reference_frame.origin() - set.origin()).norm(), 1e-9);
}

// Sketch from mesh, driven to its sketch: one triangle drawn on the largest face in view; the
// tool's plane fixed on a face across it and moved, with Ctrl, to a point inside the
// triangle; Return adds that plane and the panel's OK makes the sketch. The sketch holds the
// triangle's chord at that plane: one open polyline whose ends lie on the triangle's edges and
// whose length is the chord's.
TEST_F(RealWindowTools, SketchFromMeshCutsTheSurfaceWhereThePlaneLies)
{
    click(button("mp_b_surface_add"));
    ASSERT_STREQ(toolClass(), "Xol::ModelingPolygonDefine");
    std::vector<std::vector<Sample>> faces = faceSamples();
    ASSERT_TRUE(faceAcrossTheFirst(faces)) << "no face across the largest one in view";
    const Vec3d acrossNormal = faceNormal(faces[1]);
    const QPoint planePixel = centralSample(faces[1]).pixel;
    std::vector<QPoint> corners;
    drawTriangle(0, &corners);
    ASSERT_EQ(surfaceCount(), 1u);
    click(button("mp_b_surface_add"));
    std::vector<Vec3d> triangle;
    for (const auto& [id, element] : surfaces()->elements)
        for (const ConstraintVertex& v : element->boundaries.at(0).vertices) triangle.push_back(v.position);
    ASSERT_EQ(triangle.size(), 3u);
    const QPoint inside((corners[0].x() + corners[1].x() + corners[2].x()) / 3,
                        (corners[0].y() + corners[1].y() + corners[2].y()) / 3);

    click(button("mp_b_compute_sketch_from_mesh"));
    auto* tool = qobject_cast<CutPlanePickerMeshIntersection*>(window().currentTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_GT(tool->mesh().n_faces(), 0u);
    clickAt(planePixel);
    ASSERT_EQ(tool->state(), 2) << "the plane is fixed on the face across";
    EXPECT_GT(std::fabs(tool->planeNormal() | acrossNormal), 0.999);
    moveTo(inside, Qt::ControlModifier);
    QTest::keyPress(window().glWidget(), Qt::Key_Control);
    moveTo(inside, Qt::ControlModifier);
    QTest::keyRelease(window().glWidget(), Qt::Key_Control);
    key(Qt::Key_Return);
    ASSERT_EQ(tool->planeCount(), 1u);
    Plane cut;
    ASSERT_TRUE(tool->getPlane(0, cut));
    DialogModelIntersection* panel = window().modelIntersectionPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->formWidget()->isVisible(); }, kRwtWaitMs));
    const int objects = project().data_objects.size();
    QTest::mouseClick(panel->form().mp_b_ok, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return project().data_objects.size() == objects + 1; }, kRwtWaitMs));
    waitForSwitch();

    // The chord of the triangle at the plane, from its edges.
    std::vector<Vec3d> ends;
    for (int e = 0; e < 3; ++e) {
        const Vec3d& a = triangle[size_t(e)];
        const Vec3d& b = triangle[size_t((e + 1) % 3)];
        const double da = (a - cut.m_point) | cut.m_normal, db = (b - cut.m_point) | cut.m_normal;
        if ((da < 0.0) != (db < 0.0)) ends.push_back(a + (b - a) * (da / (da - db)));
    }
    ASSERT_EQ(ends.size(), 2u) << "the plane crosses the triangle";
    const double chord = (ends[1] - ends[0]).norm();
    ASSERT_GT(chord, 0.05);
    auto* entry = dynamic_cast<Sketch2DObject*>(project().data_objects.at(objects));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->sketch(), nullptr);
    const Sketch2D& sketch = *entry->sketch();
    EXPECT_TRUE(sketch.polygons.empty()) << "a cut through one triangle is open";
    ASSERT_EQ(sketch.polylines.size(), 1u);
    const Polygon2D& line = sketch.polylines[0];
    ASSERT_GE(line.points.size(), 2u);
    double length = 0.0;
    for (size_t i = 1; i < line.points.size(); ++i) length += double((line.points[i] - line.points[i - 1]).norm());
    EXPECT_NEAR(length, chord, 1e-3);
    // Its ends are the chord's ends, seen in the sketch's plane (the panel's default puts the
    // sketch on the tool's base plane).
    PlaneFrame frame;
    sketch.plane_frame(frame);
    const Vec2d e0 = frame.to_local(ends[0]), e1 = frame.to_local(ends[1]);
    const Vec2d first(line.points.front()[0], line.points.front()[1]);
    const Vec2d last(line.points.back()[0], line.points.back()[1]);
    const double direct = std::min((first - e0).norm() + (last - e1).norm(), (first - e1).norm() + (last - e0).norm());
    EXPECT_LT(direct, 2e-3) << "the polyline runs between the chord's ends";
}

// The window goes while a tool is current: the tool ends before the status bar, the HUD and
// the project it touches are gone.
TEST(RealWindowTeardown, ClosingTheWindowWithAToolCurrentIsClean)
{
    ensureMainApp();
    const RwtImportedProject& imported = rwtImportedProject();
    ASSERT_TRUE(imported.error.isEmpty()) << imported.error.toStdString();
    for (const char* which : {"construction", "cleanup", "clip"}) {
        SCOPED_TRACE(which);
        QTemporaryDir dir;
        QString file;
        auto run = std::make_unique<MainWindowRun>(QString(), QSize(800, 600));
        MainWindow& window = *run->window;
        ASSERT_TRUE(run->show());
        rwtLoadCopy(window, dir, file);
        const MainWindow::CategoryIndex& cat = window.categoryIndex();
        const int category = std::string(which) == "construction" ? cat.constructions
                             : std::string(which) == "cleanup"    ? cat.cleanups
                                                                  : cat.clipping;
        QAbstractButton* add = window.findChild<AppDataTree*>()->category(category)->mp_add_button;
        QTest::mouseClick(add, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<ObjectSelection*>(window.currentTool()) == nullptr; },
                                    kRwtWaitMs));
        run.reset();  // must not crash
    }
}

// A measurement taken with the ruler (two points Ctrl-clicked on the cloud, the HUD's Accept)
// is stored, undoable and drawn at once.
TEST_F(RealWindowTools, AMeasurementIsDrawnAsSoonAsItIsAccepted)
{
    click(button("mp_b_measurements"));
    ASSERT_STREQ(toolClass(), "Xol::MeasurementsRuler");
    const std::vector<std::vector<Sample>> faces = faceSamples();
    ASSERT_FALSE(faces.empty());
    const std::vector<QPoint> corners = triangleOn(faces[0]);
    ASSERT_EQ(corners.size(), 3u);
    clickAt(corners[0], Qt::ControlModifier);
    clickAt(corners[1], Qt::ControlModifier);
    const size_t undoSteps = project().undo_list.snapshots().size();
    QTest::mouseClick(window().hud()->button_accept(), Qt::LeftButton);
    QTest::qWait(20);
    auto* object = dynamic_cast<MeasurementsObject*>(project().data_objects.active_measurements);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->measurements.size(), 1u);
    const MeasurementPtr m = object->measurements.begin()->second;
    auto* drawn = dynamic_cast<MeasurementROS*>(m->render_object());
    ASSERT_NE(drawn, nullptr);
    ASSERT_NE(drawn->mp_lines, nullptr) << "the new measurement has nothing to draw";
    EXPECT_FALSE(drawn->mp_lines->vertices().empty());
    EXPECT_GT(project().undo_list.snapshots().size(), undoSteps);
    EXPECT_STREQ(toolClass(), "Xol::MeasurementsRuler") << "the ruler stays for the next measurement";
    click(button("mp_b_measurements"));
}

namespace {

// The action of the window's menu bar menu of that title (its submenus included), null when
// that menu does not hold it.
QAction* rwtMenuAction(MainWindow& window, const QString& menuTitle, const char* name)
{
    const std::function<QAction*(const QMenu*)> inMenu = [&](const QMenu* menu) -> QAction* {
        for (QAction* a : menu->actions()) {
            if (a->objectName() == QLatin1String(name)) return a;
            if (a->menu())
                if (QAction* found = inMenu(a->menu())) return found;
        }
        return nullptr;
    };
    for (QAction* top : window.menuBar()->actions())
        if (top->menu() && top->menu()->title() == menuTitle) return inMenu(top->menu());
    return nullptr;
}

}  // namespace

// Every View menu entry triggered from the View menu: the window's view state follows (a
// checkable entry on and off again), the picture changes where the entry changes what is drawn,
// and nothing reports an error.
TEST_F(RealWindowTools, ViewMenuEntriesChangeTheView)
{
    drawTwoSurfaces();
    QTemporaryDir shots;
    QStringList asked;
    WidgetDialogs::setFileDialog([&](QWidget*, const QString& caption, const QString&, const QString&, bool save) {
        asked << caption;
        return save ? shots.filePath("Shot.png") : QString();
    });
    MainWindow& w = window();
    const auto eye = [&] { return Vec3f(w.sceneObserver()->camera()->position()); };
    Vec3f eyeBefore;
    const auto hinted = [&](const QString& text) {
        for (const StatusBar::Info& info : w.statusBarHints()->infos())
            if (info.text.contains(text)) return true;
        return false;
    };
    struct Case
    {
        const char* action;
        bool changesPicture;
        std::function<bool(bool)> check;  // given whether the entry is now checked
    };
    const Case cases[] = {
        {"mp_actionViewColorsTrueColors", true, [&](bool on) { return on; }},
        {"mp_actionViewColorsPlainWhite", true, [&](bool on) { return on; }},
        {"mp_actionViewColorsPlanarRegions", true, [&](bool on) { return on; }},
        {"mp_actionViewColorsIntensities", false, [&](bool on) { return on; }},
        {"mp_actionViewShowScanPositions", false,
         [&](bool on) { return w.appViewer()->m_scanPositionDisplay.first == (on ? 3 : 0); }},
        {"mp_actionViewShowCoordSystem", false, [&](bool on) { return w.showCoordSystem() == on; }},
        {"mp_actionViewBackfaceCulling", false, [&](bool) { return true; }},
        {"mp_actionViewInspect", false,
         [&](bool on) { return w.renderObjects().mp_openBoundaryLines->m_visible == on; }},
        {"mp_actionViewShowPanoramaInvalidPixels", false,
         [&](bool on) { return !on || hinted("Invalid Pixels are shown"); }},
        {"mp_actionViewProjectionMode", true,
         [&](bool) { return w.sceneObserver()->camera()->projection_mode() == 0; }},
        {"mp_actionViewToggleOverview", true, [&](bool) { return (eye() - eyeBefore).norm() > 1e-4f; }},
        {"mp_actionViewSetSnapshotFileName", false,
         [&](bool) { return asked == QStringList{"Set Snapshot Filename"}; }},
        {"mp_actionViewTakeSnapshot", false,
         [&](bool) { return !QDir(shots.path()).entryList({"*.png"}, QDir::Files).isEmpty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        QAction* a = rwtMenuAction(w, "View", c.action);
        ASSERT_NE(a, nullptr) << "not in the View menu";
        EXPECT_TRUE(a->isEnabled());
        const bool wasChecked = a->isChecked();
        frame();
        const QImage before = w.glWidget()->grabFramebuffer();
        eyeBefore = eye();
        a->trigger();
        waitForSwitch();
        frame();
        EXPECT_TRUE(c.check(a->isChecked()));
        if (c.changesPicture) EXPECT_NE(w.glWidget()->grabFramebuffer(), before) << "the picture did not change";
        if (a->isCheckable() && !a->actionGroup()) {
            EXPECT_NE(a->isChecked(), wasChecked);
            a->trigger();
            waitForSwitch();
            EXPECT_TRUE(c.check(a->isChecked()));
        }
    }
    // The overview and the perspective back as they were (flying into a scan may already have
    // made the camera perspective).
    rwtMenuAction(w, "View", "mp_actionViewToggleOverview")->trigger();
    waitForSwitch();
    if (w.sceneObserver()->camera()->projection_mode() == 0) {
        rwtMenuAction(w, "View", "mp_actionViewProjectionMode")->trigger();
        waitForSwitch();
    }
    EXPECT_EQ(w.sceneObserver()->camera()->projection_mode(), 1);
    WidgetDialogs::setFileDialog([](QWidget*, const QString&, const QString&, const QString&, bool) { return QString(); });
    // The inspection of an open model warns about it; nothing else does.
    for (const QString& warning : warnings) EXPECT_TRUE(warning.contains("closed model")) << warning.toStdString();
    EXPECT_EQ(surfaceCount(), 2u);
}

// Edit's Undo, Redo and Labels and every Generate entry (and the tool bar's Visualize Error)
// started from their real actions on a small model: each is ended (its panel cancelled, or its
// job run to the end) and what it adds lands in the project.
TEST_F(RealWindowTools, EditAndGenerateEntriesLandInTheProject)
{
    drawTwoSurfaces();
    MainWindow& w = window();
    const auto steps = [] { return project().undo_list.snapshots().size(); };
    const auto objects = [] { return project().data_objects.size(); };
    const auto idleAgain = [&] {
        return QTest::qWaitFor([&] { return !w.isBusy() && w.runningJobs() == 0; }, 4 * kRwtWaitMs);
    };
    const auto labels = [] {
        auto* l = dynamic_cast<UserLabelObject*>(project().data_objects.active_user_labels);
        return l ? l->labels.size() : size_t(0);
    };
    size_t surfacesBefore = 0;
    int objectsBefore = 0;
    size_t labelsBefore = 0;
    struct Case
    {
        const char* menu;  // null: a tool-bar button
        const char* control;
        std::function<void()> end;    // ends what the control started
        std::function<bool()> check;  // what landed
    };
    const Case cases[] = {
        {"Edit", "mp_actionEditUndo", [] {}, [&] { return surfaceCount() == surfacesBefore - 1; }},
        {"Edit", "mp_actionEditRedo", [] {}, [&] { return surfaceCount() == surfacesBefore + 1; }},
        {"Edit", "mp_actionEditLabels",
         [&] {
             ASSERT_TRUE(w.labelEditor()->isVisible());
             QTest::mouseClick(w.labelEditor()->addButton(), Qt::LeftButton);
             QTest::mouseClick(w.labelEditor()->closeButton(), Qt::LeftButton);
         },
         [&] { return !w.labelEditor()->isVisible() && labels() == labelsBefore + 1; }},
        {"Generate", "mp_actionGenerateAABB", [] {}, [&] { return surfaceCount() == surfacesBefore + 6; }},
        {"Generate", "mp_actionGenerateSurfaceMesh",
         [&] {
             ASSERT_TRUE(w.meshGenerationPanel()->isVisible());
             QTest::mouseClick(w.meshGenerationPanel()->findChild<QPushButton*>("mp_b_cancel"), Qt::LeftButton);
         },
         [&] { return !w.meshGenerationPanel()->isVisible() && objects() == objectsBefore; }},
        {"Generate", "mp_actionGenerateColoredSurfaces", [&] { ASSERT_TRUE(idleAgain()); },
         [&] { return objects() == objectsBefore + 1; }},
        {nullptr, "mp_b_color_code_error",
         [&] {
             ASSERT_TRUE(w.errorMeshPanel()->isVisible());
             QTest::mouseClick(w.errorMeshPanel()->computeButton(), Qt::LeftButton);
             ASSERT_TRUE(idleAgain());
         },
         [&] { return !w.errorMeshPanel()->isVisible() && objects() == objectsBefore + 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        surfacesBefore = surfaceCount();
        objectsBefore = objects();
        labelsBefore = labels();
        const size_t stepsBefore = steps();
        if (c.menu) {
            QAction* a = rwtMenuAction(w, c.menu, c.control);
            ASSERT_NE(a, nullptr) << "not in its menu";
            EXPECT_TRUE(a->isEnabled());
            a->trigger();
        } else {
            QAbstractButton* b = button(c.control);
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->isEnabled());
            QTest::mouseClick(b, Qt::LeftButton);
        }
        QTest::qWait(20);
        c.end();
        waitForSwitch();
        frame();
        EXPECT_TRUE(c.check());
        EXPECT_STREQ(toolClass(), "Xol::ObjectSelection");
        if (std::string(c.control).find("Generate") != std::string::npos && surfaceCount() > surfacesBefore)
            EXPECT_GT(steps(), stepsBefore) << "no undo step";
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// A surface selected with a click: the status bar shows its measured area in full at the
// window's size, next to the selection tool's hints.
TEST_F(RealWindowTools, TheMeasuredAreaIsShownInFullInTheStatusBar)
{
    std::vector<QPoint> corners;
    drawTwoSurfaces(&corners);
    ASSERT_EQ(corners.size(), 3u);
    ASSERT_STREQ(toolClass(), "Xol::ObjectSelection");
    const QPoint inside((corners[0] + corners[1] + corners[2]) / 3);
    QString shown;
    for (int i = 0; i < 3 && shown.isEmpty(); ++i) {
        clickAt(inside);
        frame();
        for (const StatusBar::Info& info : window().statusBarHints()->infos())
            if (info.text.startsWith("Measure: area")) shown = info.text;
    }
    ASSERT_FALSE(shown.isEmpty()) << "no measured area for the selected surface";
    QStatusBar* bar = window().statusBarHints()->statusBar();
    QApplication::processEvents();
    QLabel* label = nullptr;
    for (QLabel* l : bar->findChildren<QLabel*>())
        if (l->text() == shown) label = l;
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->isVisible());
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(shown)) << shown.toStdString();
    const QRect inBar(label->mapTo(bar, QPoint(0, 0)), label->size());
    EXPECT_TRUE(bar->rect().contains(inBar)) << "the text runs out of the status bar";
    const QRect onScreen(label->mapToGlobal(QPoint(0, 0)), label->size());
    EXPECT_TRUE(window().screen()->geometry().contains(onScreen)) << "the text runs off the screen";
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    EXPECT_TRUE(window().grab().save(XOL_TEST_OUTPUT_DIR "/real_window_measured_area.png"));
}
