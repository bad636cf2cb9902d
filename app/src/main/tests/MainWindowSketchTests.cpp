// End to end: a project with a sketch (ortho-photo tiles, points, an outline) opens in the
// real main window; "Show" on its row draws the tiles over the scene, the HUD's density
// filter sets its threshold, and "Save as" writes the four ortho-photo drawings.
#include "MainWindowHarness.h"
#include "TestProject.h"
#include "Interaction/CameraController.h"

#include "Data/DataUiScripted.h"
#include "Data/Sketch2D.h"
#include "RenderObjects/SketchRenderObjects.h"
#include "Sketch/Sketch2DObject.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/AppRenderObjects.h"
#include "Widgets/AppViewerWidget.h"
#include "Widgets/HudElements.h"
#include "Widgets/HudWidget.h"
#include "Widgets/QGLViewerWidget.h"
#include "Widgets/QIdControls.h"
#include "main/Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef XOL_TEST_OUTPUT_DIR
// Used only when the build does not define the folder. The path is relative, so the pictures then
// land under the directory the test is run from.
#define XOL_TEST_OUTPUT_DIR "test-output"
#endif

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Pixels where blue clearly dominates (the blue tiles; the pump cloud has none).
int sketchBluePixels(const QImage& image)
{
    int n = 0;
    // Every second row and column is read, so the result is about a quarter of the true pixel
    // count: a margin of 500 below stands for roughly 2,000 pixels of the frame.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            // The three conditions drop dark pixels, greys and cyan tones. For example (20, 70,
            // 100) counts, since 100 > 60, 100 > 40 and 100 > 90, while (50, 50, 100) does not,
            // because 100 is not greater than 2 * 50.
            if (c.blue() > 60 && c.blue() > 2 * c.red() && c.blue() > c.green() + 20) ++n;
        }
    return n;
}

}  // namespace

// One continuous scenario: each stage builds on the state the former left. The entry's index, its
// render set and the blue count taken before showing are reused to the end, so stages cannot be
// reordered or dropped on their own.
TEST(MainWindowSketch, ShownSketchDrawsItsTilesAndExportsFromItsRow)
{
    ensureMainApp();
    Xol::registerObjectKinds();
    QTemporaryDir dir;
    const QString path = dir.path() + "/sketch.tmf";
    QString error;
    ::testing::internal::CaptureStdout();
    const bool made = makeSketchTestProject(XOL_TESTDATA_DIR "/e57/pumpAVisualReferenceImage.e57", path, &error);
    ::testing::internal::GetCapturedStdout();
    // Checked only after the capture has ended: a failed ASSERT returns from the test at once, and
    // GoogleTest allows just one standard output capture at a time.
    ASSERT_TRUE(made) << error.toStdString();

    // The fixed window size matters to the pixel margins below, which are absolute counts and not
    // shares of the frame.
    MainWindowRun run(path, QSize(1280, 800));
    ASSERT_TRUE(run.show());
    ASSERT_TRUE(run.waitForCloud());
    hideReferenceFrame(*run.window);
    AppData& data = AppData::instance();
    // Stays -1 when the project holds no sketch, which the ASSERT after the loop catches before
    // the index is used.
    int index = -1;
    for (int i = 0; i < data.data_objects.size(); ++i)
        if (data.data_objects.at(i)->type() == Sketch2DObjectType) index = i;
    ASSERT_GE(index, 0);
    auto* entry = dynamic_cast<Sketch2DObject*>(data.data_objects.at(index));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->sketch(), nullptr) << "loaded on first use";
    auto* row = dynamic_cast<AppDataTreeIdItem*>(entry->tree_item);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->button(1), nullptr);
    ASSERT_NE(row->button(3), nullptr);

    AppViewerWidget* viewer = run.window->appViewer();
    QGLViewerWidget* widget = run.window->glWidget();
    viewer->slotRedrawAll();
    widget->update();
    // qWait runs the event loop, so the repaint requested above can happen before the frame is
    // read back.
    QTest::qWait(300);
    const QImage before = widget->grabFramebuffer();

    ::testing::internal::CaptureStdout();
    row->button(1)->click();  // Show
    const std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(entry->sketch(), nullptr);
    const std::size_t tiles = entry->sketch()->ortho_tiles.tiles().size();
    ASSERT_GT(tiles, 0u);
    EXPECT_NE(log.find(std::to_string(tiles) + " tiles uploaded"), std::string::npos) << log;
    // This pointer is compared again when the row is hovered, so hiding the sketch must keep its
    // render set and not make a new one.
    auto* set = dynamic_cast<Sketch2DROS*>(entry->sketch()->render_object());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->m_tiles.size(), tiles);
    EXPECT_EQ(run.window->renderObjects().mp_shownSketch, set);
    viewer->slotRedrawAll();
    widget->update();
    QTest::qWait(300);
    const QImage shown = widget->grabFramebuffer();
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    shown.save(QString(XOL_TEST_OUTPUT_DIR) + "/mainwindow_sketch.png");
    const int blueBefore = sketchBluePixels(before), blueShown = sketchBluePixels(shown);
    EXPECT_GT(blueShown, blueBefore + 500) << blueBefore << " -> " << blueShown;

    // The HUD's density filter drives the threshold (position 46 ~ 8.974).
    HudFilterWidget* filter = run.window->hud()->density_point_filter_widget();
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(filter->isVisible());
    filter->set_value(46);
    // The slot receives only the entry's index, so the new threshold has to come from the filter's
    // position set just before.
    run.window->slotDensityPointsThresholdChanged(index);
    EXPECT_NEAR(entry->sketch()->density_threshold, 8.974, 1e-3);
    EXPECT_TRUE(entry->modified);
    // Compared without a tolerance: the renderer must hold the very value stored in the sketch,
    // not one computed a second time.
    EXPECT_EQ(set->mp_valuePoints->m_thresholds[0], entry->sketch()->density_threshold);

    // "Save as" with the ortho-photo type writes the four drawings and the tile pictures.
    QDir(dir.path()).mkdir("export");
    // Shared with the factory's caller so that the request can still be inspected after the export
    // has finished with the dialog.
    std::shared_ptr<ScriptedExportDialog> made_dialog;
    set_export_dialog_factory([&](const ExportDialogRequest& request) {
        made_dialog = std::make_shared<ScriptedExportDialog>(request);
        // The chosen name has no extension; the export derives its file names from the stem
        // "plan".
        made_dialog->files = {dir.path() + "/export/plan"};
        made_dialog->name_filter = "Orthophoto as Drawing Interchange File (*.dxf)";
        return made_dialog;
    });
    row->button(3)->click();
    // The factory's lambda refers to locals of this test, so it must be removed before they go out
    // of scope.
    set_export_dialog_factory(nullptr);
    ASSERT_TRUE(made_dialog);
    EXPECT_EQ(made_dialog->request.caption, "Export Sketch");
    const QStringList files = QDir(dir.path() + "/export").entryList({"*.dxf"}, QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"plan_R13.dxf", "plan_R13_absolute.dxf", "plan_R14.dxf", "plan_R14_absolute.dxf"}));
    EXPECT_EQ(std::size_t(QDir(dir.path() + "/export").entryList({"plan_opt_*.png"}, QDir::Files).size()), tiles);
    // The entry records the chosen name with .dxf added, although the drawings themselves carry
    // the _R13 and _R14 suffixes.
    EXPECT_EQ(entry->exported_to, dir.path() + "/export/plan.dxf");

    // Hiding removes the sketch from the view (once the flight onto it has ended: a toggle
    // during a flight is dropped).
    QTest::qWaitFor([&] { return !run.window->cameraController()->animator().inProgress(); }, 3000);
    run.window->slotShowSketch(false, index);
    EXPECT_EQ(run.window->renderObjects().mp_shownSketch, nullptr);
    viewer->slotRedrawAll();
    widget->update();
    QTest::qWait(300);
    EXPECT_LT(sketchBluePixels(widget->grabFramebuffer()), blueBefore + 100);

    // Back in the orbit view, the pointer on the row's "Show" draws the sketch over the scene
    // until it leaves; other entries and -1 draw none.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return run.window->cameraController()->orbitAttached() && !run.window->cameraController()->animator().inProgress(); },
        5000));
    // The row is fetched from the entry again, since the tree can make its rows anew and an
    // earlier pointer may then be stale.
    auto* shownRow = dynamic_cast<AppDataTreeIdItem*>(entry->tree_item);
    ASSERT_NE(shownRow, nullptr);
    QIdPushButton* show = shownRow->button(1);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    // sendEvent delivers the event before it returns, so the highlight can be checked without
    // waiting; only the drawing needs the event loop.
    QCoreApplication::sendEvent(show, &enter);
    EXPECT_EQ(run.window->renderObjects().mp_highlightedSketch, set);
    viewer->slotRedrawAll();
    widget->update();
    QTest::qWait(300);
    const QImage hovered = widget->grabFramebuffer();
    hovered.save(QString(XOL_TEST_OUTPUT_DIR) + "/mainwindow_sketch_hovered.png");
    EXPECT_GT(sketchBluePixels(hovered), blueBefore + 500);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(show, &leave);
    EXPECT_EQ(run.window->renderObjects().mp_highlightedSketch, nullptr);
    viewer->slotRedrawAll();
    widget->update();
    QTest::qWait(300);
    EXPECT_LT(sketchBluePixels(widget->grabFramebuffer()), blueBefore + 100);
    for (int i = 0; i < data.data_objects.size(); ++i) {
        if (i == index) continue;
        run.window->slotHighlightSketch2D(i);
        EXPECT_EQ(run.window->renderObjects().mp_highlightedSketch, nullptr) << "entry " << i << " is no sketch";
    }
    // Sets the highlight again so that the scene update below has one to drop.
    run.window->slotHighlightSketch2D(index);
    EXPECT_EQ(run.window->renderObjects().mp_highlightedSketch, set);
    run.window->slotUpdateSceneWidget();
    EXPECT_EQ(run.window->renderObjects().mp_highlightedSketch, nullptr) << "rows made anew drop the highlight";
}
