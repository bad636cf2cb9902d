// End to end: the side panel beside the 3-D viewer lists the open project's categories,
// assets and data objects with their buttons; its "Show" buttons switch the surface model on
// and off in the viewer; "+" on Views stores the camera in a new view whose "Fly to" starts a
// flight there; a polygon sent to slotAddNewSurface is drawn as a new element. The rebuild is
// also checked row by row on a fixture project (names, buttons, activation during rebuild),
// and rows reused by later rebuilds show and act on their current objects.
#include "MainWindowHarness.h"
#include "TestProject.h"

#include "Data/CleanupAssets.h"
#include "Data/ClipPlanesAsset.h"
#include "Data/ConstructionAssets.h"
#include "Data/DataUiScripted.h"
#include "Data/RenderObjectFactory.h"
#include "Data/SceneViewAsset.h"
#include "Data/SurfaceElementObject.h"
#include "Geometry/GLCamera.h"
#include "Interaction/CameraAnimation.h"
#include "Interaction/CameraModifierPositionTarget.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/SceneObserver.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/AppViewerWidget.h"
#include "Widgets/QGLViewerWidget.h"
#include "Widgets/QIdControls.h"
#include "main/Startup.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#ifndef XOL_TEST_OUTPUT_DIR
#define XOL_TEST_OUTPUT_DIR "test-output"
#endif

using namespace Xol;
using namespace Xol::Testing;

namespace {

struct StRowShape
{
    QString text;
    bool buttons[4];      // columns 1..4
    bool checkable;       // column 1
    bool editable;
};

StRowShape st_shape(const AppDataTreeIdItem* row)
{
    StRowShape s;
    s.text = row->text();
    for (int c = 1; c <= 4; ++c) s.buttons[c - 1] = row->button(c) != nullptr;
    s.checkable = row->button(1) && row->button(1)->isCheckable();
    s.editable = row->flags() & Qt::ItemIsEditable;
    return s;
}

AppDataTreeIdItem* st_row(AppDataTree* tree, int category, int i)
{
    AppDataTreeCategoryItem* c = tree->category(category);
    if (!c || i >= c->childCount()) return nullptr;
    return dynamic_cast<AppDataTreeIdItem*>(c->child(i));
}

// The project of the model end-to-end test: the pump scan and a box of six faces around the
// middle of its cloud.
QString st_project(const QTemporaryDir& dir)
{
    const QString path = dir.path() + "/tree.tmf";
    QString error;
    testing::internal::CaptureStdout();
    const bool made = makeTestProject(XOL_TESTDATA_DIR "/e57/pumpAVisualReferenceImage.e57", path, &error);
    testing::internal::GetCapturedStdout();
    if (!made) {
        ADD_FAILURE() << error.toStdString();
        return QString();
    }
    return path;
}

// The window on the pump project, shown, with the project's cloud loaded.
struct StOpenProject
{
    StOpenProject()
    {
        ensureMainApp();
        Xol::registerObjectKinds();
        const QString file = st_project(dir);
        if (file.isEmpty()) return;
        run = std::make_unique<MainWindowRun>(file, QSize(1280, 800));
        ready = run->show() && run->waitForCloud();
    }

    QTemporaryDir dir;
    std::unique_ptr<MainWindowRun> run;
    bool ready = false;
};

int st_surface_hits(ColorPickerSet* pickers, int32_t lo, int32_t hi)
{
    int n = 0;
    for (int j = 1; j < 40; ++j)
        for (int i = 1; i < 40; ++i) {
            (*pickers)[1]->pick(i / 40.0f, j / 40.0f);
            const int id = (*pickers)[1]->object_id();
            if (id >= lo && id < hi) ++n;
        }
    return n;
}

}  // namespace

TEST(MainWindowSceneTree, RebuildListsAssetsAndObjectsWithTheirButtons)
{
    ensureMainApp();
    Xol::registerObjectKinds();
    MainWindowRun run(QString(), QSize(1200, 800));
    ASSERT_TRUE(run.show());
    MainWindow& w = *run.window;
    AppDataTree* tree = w.mp_app_data_tree;
    const MainWindow::CategoryIndex& ci = w.categoryIndex();

    // Nine categories in order, add buttons on the first seven, merge on three.
    const QStringList titles = {"Constructions", "Views",        "Clipping", "Cleanups", "Surface Models",
                                "Points",        "Measurements", "Meshes",   "Sketches"};
    ASSERT_EQ(tree->category_count(), 9);
    for (int i = 0; i < 9; ++i) {
        AppDataTreeCategoryItem* c = tree->category(i);
        EXPECT_EQ(c->QTreeWidgetItem::text(0), titles[i]);
        EXPECT_EQ(c->mp_add_button != nullptr, i < 7) << i;
        EXPECT_NE(c->mp_action_rename, nullptr);
        EXPECT_EQ(c->mp_action_merge != nullptr, i >= 4 && i <= 6) << i;
    }

    // Empty project: three default planes, not editable, Show and Use only; the data
    // categories hidden.
    for (int i = 0; i < 3; ++i) {
        const StRowShape s = st_shape(st_row(tree, ci.constructions, i));
        EXPECT_TRUE(s.buttons[0] && !s.buttons[1] && !s.buttons[2] && s.buttons[3]) << i;
        EXPECT_TRUE(s.checkable);
        EXPECT_FALSE(s.editable);
    }
    for (int c : {ci.surfaces, ci.points, ci.measurements, ci.meshes, ci.sketches})
        EXPECT_TRUE(tree->category(c)->isHidden()) << c;
    for (int c : {ci.views, ci.clipping, ci.cleanups}) EXPECT_FALSE(tree->category(c)->isHidden()) << c;

    // Fixture: a user plane, two clip-plane sets (one named), two cleanups (the second
    // active), a view, a surface model (active) and a second one, user labels (no row).
    AppData& project = AppData::instance();
    auto plane = std::make_shared<ConstructionPlane>();
    project.constructions.add(plane);
    project.clip_planes.add(std::make_shared<ClipPlanesAsset>());
    project.clip_planes.add(std::make_shared<ClipPlanesAsset>(QString(), "Facade"));
    project.cleanups.add(std::make_shared<AppDataCleanupAsset>());
    project.cleanups.add(std::make_shared<AppDataCleanupAsset>());
    project.cleanups.set_active(1);
    project.scene_views.add(std::make_shared<SceneViewAsset>());
    project.data_objects.add(project.data_objects.createObject(UserLabelObjectType));
    auto* first = project.data_objects.add(project.data_objects.createObject(SurfaceElementObjectType));
    first->name = "Walls";
    project.data_objects.add(project.data_objects.createObject(SurfaceElementObjectType));
    project.data_objects.setActiveDataObject(SurfaceElementObjectType, first->hash_id(), false);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    w.slotUpdateSceneWidget();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // User labels have no row: a debug line of the logger (the test program's trace).
    EXPECT_NE(out.find("Unhandled data_object type: 6"), std::string::npos);
    EXPECT_EQ(err.find("Unhandled data_object type"), std::string::npos);
    // The active cleanup's button is checked after its connection exists: activated once.
    EXPECT_NE(out.find("slotActivateCleanup: 1, 1"), std::string::npos) << out;
    EXPECT_EQ(out.find("slotActivateCleanup: 1, 0"), std::string::npos);
    EXPECT_EQ(project.cleanups.active_index(), 1);

    const StRowShape userPlane = st_shape(st_row(tree, ci.constructions, 3));
    EXPECT_EQ(userPlane.text, "Plane");
    EXPECT_TRUE(userPlane.buttons[0] && userPlane.buttons[1] && !userPlane.buttons[2] && userPlane.buttons[3]);
    EXPECT_TRUE(userPlane.editable);

    EXPECT_EQ(st_row(tree, ci.clipping, 0)->text(), "Clipplanes-00");
    EXPECT_EQ(st_row(tree, ci.clipping, 1)->text(), "Facade");
    EXPECT_EQ(st_row(tree, ci.cleanups, 0)->text(), "Cleanup-00");
    EXPECT_FALSE(st_row(tree, ci.cleanups, 0)->button(1)->isChecked());
    EXPECT_TRUE(st_row(tree, ci.cleanups, 1)->button(1)->isChecked());
    const StRowShape view = st_shape(st_row(tree, ci.views, 0));
    EXPECT_EQ(view.text, "View-00");
    EXPECT_TRUE(view.buttons[0] && view.buttons[1] && !view.buttons[2] && view.buttons[3]);
    EXPECT_FALSE(view.checkable);
    EXPECT_EQ(st_row(tree, ci.views, 0)->button(1)->toolTip(), "Fly to");

    EXPECT_FALSE(tree->category(ci.surfaces)->isHidden());
    EXPECT_TRUE(tree->category(ci.points)->isHidden());
    ASSERT_EQ(tree->category(ci.surfaces)->childCount(), 2);
    AppDataTreeIdItem* walls = st_row(tree, ci.surfaces, 0);
    const StRowShape model = st_shape(walls);
    EXPECT_EQ(model.text, "Walls");
    EXPECT_TRUE(model.buttons[0] && model.buttons[1] && model.buttons[2] && !model.buttons[3]);
    EXPECT_EQ(walls->id(), project.data_objects.indexOf(first->hash_id()));
    EXPECT_TRUE(walls->button(1)->isChecked());
    EXPECT_FALSE(st_row(tree, ci.surfaces, 1)->button(1)->isChecked());
    EXPECT_EQ(st_row(tree, ci.surfaces, 1)->text(), "Surface Model");

    // Renaming rows: an asset through slotTextChangedMiniAsset, an object as its name.
    st_row(tree, ci.clipping, 0)->QTreeWidgetItem::setText(0, "Roof cut");
    EXPECT_EQ(project.clip_planes.at(0)->name, "Roof cut");
    walls->QTreeWidgetItem::setText(0, "Outer walls");
    EXPECT_EQ(first->name, "Outer walls");

    // Switching the second model on through its button makes it the active one.
    testing::internal::CaptureStdout();
    st_row(tree, ci.surfaces, 1)->button(1)->click();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(project.data_objects.activeHashId(SurfaceElementObjectType), project.data_objects.at(2)->hash_id());
    EXPECT_FALSE(walls->button(1)->isChecked());
}

TEST(MainWindowSceneTree, PanelShowsTheProjectAndItsButtonsChangeTheView)
{
    StOpenProject opened;
    ASSERT_TRUE(opened.ready);
    MainWindow& w = *opened.run->window;
    AppData& project = AppData::instance();
    AppDataTree* tree = w.mp_app_data_tree;
    const MainWindow::CategoryIndex& ci = w.categoryIndex();
    EXPECT_EQ(tree->category(ci.constructions)->childCount(), 3);

    // A surface model through the slot: a new object and row, an element the pickers see.
    Vec3d lo, hi;
    const ConstraintVertexVec square = squareOverActiveCloud(lo, hi);
    testing::internal::CaptureStdout();
    w.slotAddNewSurface(square);
    testing::internal::GetCapturedStdout();
    auto* model = dynamic_cast<SurfaceElementObject*>(project.data_objects.active_surfaces);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->elements.size(), 1u);
    ASSERT_EQ(tree->category(ci.surfaces)->childCount(), 1);
    AppDataTreeIdItem* row = st_row(tree, ci.surfaces, 0);
    EXPECT_TRUE(row->button(1)->isChecked());

    // A view from above so that the square covers the middle of the frame.
    w.frameScene(Vec3f(lo), Vec3f(hi), 0.0);
    AppViewerWidget* viewer = w.appViewer();
    viewer->slotRedrawAll();
    QTest::qWait(300);
    viewer->slotUpdatePickBuffer();
    const int shown = st_surface_hits(viewer->pickers(), 0x10000, 0x10001);
    EXPECT_GT(shown, 20) << "the new element is drawn and pickable";
    const QImage withModel = w.glWidget()->grabFramebuffer();

    // "Show" off: the model leaves the viewer.
    testing::internal::CaptureStdout();
    row->button(1)->click();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(project.data_objects.active_surfaces, nullptr);
    viewer->slotRedrawAll();
    QTest::qWait(300);
    viewer->slotUpdatePickBuffer();
    EXPECT_EQ(st_surface_hits(viewer->pickers(), 0x10000, 0x10001), 0);
    const QImage without = w.glWidget()->grabFramebuffer();
    int changed = 0;
    for (int y = 0; y < without.height(); y += 4)
        for (int x = 0; x < without.width(); x += 4)
            if (without.pixel(x, y) != withModel.pixel(x, y)) ++changed;
    EXPECT_GT(changed, 50) << "hiding the surface model changes its pixels";
    testing::internal::CaptureStdout();
    row->button(1)->click();
    testing::internal::GetCapturedStdout();
    EXPECT_NE(project.data_objects.active_surfaces, nullptr);

    // "+" on Views: a new row holding the camera; after moving away, "Fly to" starts a
    // flight back to it.
    auto* orbit = dynamic_cast<CameraModifierPositionTarget*>(w.sceneObserver()->cameraModifier().get());
    ASSERT_NE(orbit, nullptr);
    const Vec3d stored = orbit->position();
    testing::internal::CaptureStdout();
    tree->category(ci.views)->mp_add_button->click();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(tree->category(ci.views)->childCount(), 1);
    AppDataTreeIdItem* viewRow = st_row(tree, ci.views, 0);
    EXPECT_EQ(viewRow->text(), "View-00");
    w.frameScene(Vec3f(lo), Vec3f(hi), 60.0);
    QSignalSpy flights(orbit, &CameraModifierPositionTarget::signalFly);
    viewRow->button(1)->click();
    ASSERT_EQ(flights.count(), 1);
    const auto path = flights.at(0).at(0).value<CameraAnimationPath>();
    EXPECT_LT((path.goal.position - stored).norm(), 1e-6);
    EXPECT_EQ(path.duration, 400);
    // The window's animator flies the camera there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (orbit->position() - stored).norm() < 1e-3; }, 5000))
        << "camera still " << (orbit->position() - stored).norm() << " from the view";

    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    const QImage panel = tree->grab().toImage();
    EXPECT_FALSE(panel.isNull());
    panel.save(QString(XOL_TEST_OUTPUT_DIR) + "/mainwindow_side_panel.png");
    w.grab().save(QString(XOL_TEST_OUTPUT_DIR) + "/mainwindow_side_panel_window.png");
}

// The panel's rows are reused from one rebuild to the next: after deleting, renaming and
// hiding objects, each row shows its current object (name, Show state, buttons) and its
// buttons act on that object, whichever object the row showed before.
TEST(MainWindowSceneTree, RebuiltRowsShowAndActOnTheirCurrentObjects)
{
    StOpenProject opened;
    ASSERT_TRUE(opened.ready);
    MainWindow& w = *opened.run->window;
    AppData& project = AppData::instance();
    DataObjects& objects = project.data_objects;
    AppDataTree* tree = w.mp_app_data_tree;
    const MainWindow::CategoryIndex& ci = w.categoryIndex();
    auto prompt = std::make_shared<ScriptedUserPrompt>();
    const auto previousPrompt = set_user_prompt(prompt);

    const auto click = [&](QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        testing::internal::CaptureStdout();
        QTest::mouseClick(button, Qt::LeftButton);
        testing::internal::GetCapturedStdout();
    };
    const auto rowButton = [&](int category, int row, int column) -> QAbstractButton* {
        AppDataTreeIdItem* item = st_row(tree, category, row);
        if (!item) return nullptr;
        tree->scrollToItem(item);
        return item->button(column);
    };
    // Renaming as the row's editor does when it closes: the new text of column 0.
    const auto rename = [&](int category, int row, const QString& name) {
        AppDataTreeIdItem* item = st_row(tree, category, row);
        ASSERT_NE(item, nullptr);
        testing::internal::CaptureStdout();
        item->QTreeWidgetItem::setText(0, name);
        testing::internal::GetCapturedStdout();
    };

    // Three surface models and two views through "+", named through their rows.
    for (int i = 0; i < 3; ++i) click(tree->category(ci.surfaces)->mp_add_button);
    for (int i = 0; i < 2; ++i) click(tree->category(ci.views)->mp_add_button);
    ASSERT_EQ(tree->category(ci.surfaces)->childCount(), 3);
    ASSERT_EQ(tree->category(ci.views)->childCount(), 2);
    const QStringList names = {"North", "East", "South"};
    for (int i = 0; i < 3; ++i) rename(ci.surfaces, i, names[i]);
    rename(ci.views, 0, "Front");
    rename(ci.views, 1, "Back");

    struct Step
    {
        const char* what;
        std::function<void()> act;
        QStringList surfaces;  // the rows' names in order
        QString active;        // the surface model shown (its row's Show on), empty for none
        QStringList views;
    };
    const std::vector<Step> steps = {
        {"nothing changed", [&] { w.slotUpdateSceneWidget(); }, {"North", "East", "South"}, "South", {"Front", "Back"}},
        {"the first model deleted through its row",
         [&] {
             prompt->answers = {true};
             click(rowButton(ci.surfaces, 0, 2));
         },
         {"East", "South"}, "South", {"Front", "Back"}},
        {"Show of the first row, which showed the deleted model, shows its model now",
         [&] { click(rowButton(ci.surfaces, 0, 1)); }, {"East", "South"}, "East", {"Front", "Back"}},
        {"hidden again through the same row", [&] { click(rowButton(ci.surfaces, 0, 1)); }, {"East", "South"}, "",
         {"Front", "Back"}},
        {"the second row renamed, then a rebuild", [&] {
             rename(ci.surfaces, 1, "West");
             w.slotUpdateSceneWidget();
         },
         {"East", "West"}, "", {"Front", "Back"}},
        {"the first view deleted: its row shows the second", [&] { click(rowButton(ci.views, 0, 2)); },
         {"East", "West"}, "", {"Back"}},
        {"the second model deleted through the row that showed the third",
         [&] {
             prompt->answers = {true};
             click(rowButton(ci.surfaces, 1, 2));
         },
         {"East"}, "", {"Back"}},
        {"a new model through \"+\": a row more, shown", [&] { click(tree->category(ci.surfaces)->mp_add_button); },
         {"East", "Surface Model"}, "Surface Model", {"Back"}},
        {"the reused row's Delete removes its current view", [&] { click(rowButton(ci.views, 0, 2)); },
         {"East", "Surface Model"}, "Surface Model", {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Surface models: one row per model in project order, each the model's own row.
        ASSERT_EQ(tree->category(ci.surfaces)->childCount(), step.surfaces.size());
        for (int r = 0; r < int(step.surfaces.size()); ++r) {
            AppDataTreeIdItem* row = st_row(tree, ci.surfaces, r);
            const int index = [&] {
                for (int i = 0; i < objects.size(); ++i)
                    if (objects.at(i)->tree_item == row) return i;
                return -1;
            }();
            ASSERT_GE(index, 0) << r;
            DataObject* object = objects.at(index);
            EXPECT_EQ(row->text(), step.surfaces[r]) << r;
            EXPECT_EQ(object->type_name(), step.surfaces[r]) << r;
            EXPECT_EQ(row->id(), index) << r;
            const StRowShape shape = st_shape(row);
            EXPECT_TRUE(shape.buttons[0] && shape.buttons[1] && shape.buttons[2] && !shape.buttons[3]) << r;
            EXPECT_TRUE(shape.checkable && shape.editable) << r;
            for (int c = 1; c <= 3; ++c) EXPECT_EQ(row->button(c)->id(), index) << r << " column " << c;
            EXPECT_EQ(row->button(2)->toolTip(), "Delete");
            EXPECT_EQ(row->button(1)->isChecked(), step.surfaces[r] == step.active) << r;
            EXPECT_TRUE(row->button(1)->isVisible()) << r;
        }
        const DataObject* active = objects.active_surfaces;
        EXPECT_EQ(active ? active->type_name() : QString(), step.active);
        ASSERT_EQ(tree->category(ci.views)->childCount(), step.views.size());
        for (int r = 0; r < int(step.views.size()); ++r) {
            AppDataTreeIdItem* row = st_row(tree, ci.views, r);
            EXPECT_EQ(row->text(), step.views[r]) << r;
            EXPECT_EQ(project.scene_views.at(r)->name, step.views[r]) << r;
            EXPECT_EQ(project.scene_views.at(r)->tree_item, row) << r;
            EXPECT_FALSE(row->button(1)->isCheckable());
            EXPECT_EQ(row->button(1)->toolTip(), "Fly to");
            for (int c : {1, 2, 4}) EXPECT_EQ(row->button(c)->id(), r) << r << " column " << c;
        }
    }
    // The surface deletes asked once each; the views ask nothing.
    EXPECT_EQ(prompt->asked.size(), 2u);
    set_user_prompt(previousPrompt);
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    tree->grab().save(QString(XOL_TEST_OUTPUT_DIR) + "/mainwindow_side_panel_rebuilt.png");
}
