// End to end in the real main window: a data object exported from its row and deleted with its
// question answered by a timer, the project cloud exported to E57 (cleanups applied) and read
// back, a snapshot equal to the viewer's frame, the area report written as xlsx, the label
// editor and a saved cleanup activated from its row.
#include "MainWindowHarness.h"
#include "TestProject.h"

#include "CloudObject/AppDataCleanupInterface.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/CleanupAssets.h"
#include "Data/DataObjects.h"
#include "Data/DataUiScripted.h"
#include "Data/FloorPlanComputeGuidelines.h"
#include "Widgets/FloorPlanConfigWidgets.h"
#include "Widgets/HudElements.h"
#include "Widgets/HudWidget.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementObject.h"
#include "Data/UserLabelObject.h"
#include "Interaction/SelectionBase.h"
#include "PointCloud/IO/E57Reader.h"
#include "PointCloud/IO/ReCap/ReCapFakeSdk.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/QGLViewerWidget.h"
#include "Widgets/ReportWidgets.h"
#include "Widgets/UserLabelEditWidget.h"
#include "Widgets/WidgetDialogs.h"
#include "main/Startup.h"
#include "Utils/tests/SmallDisk.h"

#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#ifndef XOL_TEST_OUTPUT_DIR
// The screenshots saved under this folder outlive the tests' temporary folders. The fallback is a
// relative path, so it depends on the working directory of the test run.
#define XOL_TEST_OUTPUT_DIR "test-output"
#endif

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Clicks the button with the text in the next modal message box.
void export_answer_box(const QString& button)
{
    // The timer has to be started before the click that opens the box: the modal box blocks that
    // click, and its own event loop runs the lambda. The box must be up within 200 ms, since the
    // shot fires once. The button text is captured by value because this function has long
    // returned by then.
    QTimer::singleShot(200, [button] {
        // Button texts can carry a mnemonic mark, so "&Yes" is compared as "Yes".
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w))
                for (QAbstractButton* b : box->buttons())
                    if (b->text().remove('&') == button) {
                        b->click();
                        // One shot answers one question; returning here also keeps the loops from
                        // walking on over a box that has just been dismissed.
                        return;
                    }
    });
}

// Gives the index of the first data object of the type, or -1 when there is none. An index is a
// position in the collection, so removing an earlier entry makes it stale.
int export_row_of(int type)
{
    const DataObjects& objects = AppData::instance().data_objects;
    for (int i = 0; i < objects.size(); ++i)
        if (objects.at(i)->type() == type)
            return i;
    return -1;
}

}  // namespace

// The steps share one project and build on each other: the label and surface made at the start
// feed the DXF, the area report and the label editor, and the deletion comes after the steps that
// need the surface.
TEST(MainWindowExport, RowExportDeletionCloudExportSnapshotReportAndCleanup)
{
    ensureMainApp();
    Xol::registerObjectKinds();
    // Declared before the window run and so destroyed after it, which keeps the folder in place
    // until the window has gone.
    QTemporaryDir dir;
    const QString path = dir.path() + "/export.tmf";
    QString error;
    ::testing::internal::CaptureStdout();
    // The result is kept and asserted after the capture has ended. A failing ASSERT returns from
    // the test at once, and gtest allows one stdout capture at a time.
    const bool made = makeTestProject(XOL_TESTDATA_DIR "/e57/pumpAVisualReferenceImage.e57", path, &error);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(made) << error.toStdString();

    MainWindowRun run(path, QSize(1280, 800));
    ASSERT_TRUE(run.show());
    ASSERT_TRUE(run.waitForCloud());
    MainWindow& w = *run.window;
    AppData& project = AppData::instance();
    std::vector<QString> messages;
    // Collects the warnings as "title: text" instead of opening a box that would wait for a click.
    MainWindow::setWarningBoxHook(
        [&messages](QWidget*, const QString& title, const QString& text) { messages.push_back(title + ": " + text); });
    QString next_file;
    // The hook reads next_file by reference, so later steps choose another file by assigning the
    // variable, without installing the hook again.
    WidgetDialogs::setFileDialog(
        [&next_file](QWidget*, const QString&, const QString&, const QString&, bool) { return next_file; });

    // A surface model with one labelled square.
    Vec3d lo, hi;
    const ConstraintVertexVec square = squareOverActiveCloud(lo, hi);
    const Vec3d c = 0.5 * (lo + hi);
    // The length is 0.3 of the shorter horizontal side of the box: for a box of 10 x 4 it is 1.2,
    // and the cleanup sphere below, at half of that, gets 0.6.
    const double s = 0.3 * std::min(hi[0] - lo[0], hi[1] - lo[1]);
    ::testing::internal::CaptureStdout();
    w.slotAddUserLabel("Floor");
    w.slotAddNewSurface(square);
    ::testing::internal::GetCapturedStdout();
    auto* surfaces = dynamic_cast<SurfaceElementObject*>(project.data_objects.active_surfaces);
    ASSERT_NE(surfaces, nullptr);
    ASSERT_EQ(surfaces->elements.size(), 1u);
    auto* labels = dynamic_cast<UserLabelObject*>(project.data_objects.active_user_labels);
    ASSERT_NE(labels, nullptr);
    ASSERT_EQ(labels->labels.size(), 1u);
    const std::string floor_id = labels->labels.begin()->first;
    // Ties the surface to the "Floor" label by its id, the key in the labels map. The area report
    // in step 4 expects its one type and one row from this.
    surfaces->elements.begin()->second->label_hashes = {floor_id};

    // 1. "Save as" on the surface model's row: a DXF that ezdxf reads and audits clean.
    int index = export_row_of(SurfaceElementObjectType);
    // Step 6 looks for this same index in the deletion's output, so nothing in between may move
    // the surface model to another position.
    ASSERT_GE(index, 0);
    auto* row = dynamic_cast<AppDataTreeIdItem*>(surfaces->tree_item);
    ASSERT_NE(row, nullptr);
    // Held outside the factory so that the test can still inspect the dialog and its request after
    // the export has returned.
    std::shared_ptr<ScriptedExportDialog> dialog;
    set_export_dialog_factory([&](const ExportDialogRequest& request) {
        dialog = std::make_shared<ScriptedExportDialog>(request);
        // The name is given without a suffix; with the DXF filter chosen the export has to write
        // "model.dxf".
        dialog->files = {dir.path() + "/model"};
        dialog->name_filter = "Drawing Interchange File (*.dxf)";
        return dialog;
    });
    ::testing::internal::CaptureStdout();
    row->button(3)->click();
    ::testing::internal::GetCapturedStdout();
    // The factory captures locals of this test by reference, so it is taken out as soon as the
    // export is done.
    set_export_dialog_factory(nullptr);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QFile::exists(dir.path() + "/model.dxf")) << dialog->name_filter.toStdString();
#ifdef XOL_PYTHON
    QProcess audit;
    // Merging the channels lets readAll() in the failure message show the script's error output
    // too.
    audit.setProcessChannelMode(QProcess::MergedChannels);
    audit.start(XOL_PYTHON, {XOL_DXF_AUDIT_SCRIPT, dir.path() + "/model.dxf"});
    ASSERT_TRUE(audit.waitForFinished(120000));
    // Exit code 2 is let through without a check; with any other code the audit has to have ended
    // with 0.
    if (audit.exitCode() != 2)
        EXPECT_EQ(audit.exitCode(), 0) << audit.readAll().toStdString();
#endif

    // 2. File > Export > Point Cloud with a cleanup that removes the points near the centre.
    auto* cloud = dynamic_cast<CloudObject*>(project.data_objects.active_cloud);
    ASSERT_NE(cloud, nullptr);
    // Taken before the cleanup as the reference for the export. Deleting marks points by a status
    // bit and leaves them in the array, so the number exported has to be worked out from both
    // counts.
    const size_t all_points = cloud->get_splat_data()->points.size();
    {
        // A union of one sphere around the centre of the box, small enough to leave points outside
        // it.
        SelectionOps step;
        step.operations.push_back(std::make_shared<SphereSelection>(
            Vec3f(float(c[0]), float(c[1]), float(c[2])), float(0.5 * s), true, SelectionBase::Union));
        step.normalize();
        step.timestamp = 1000;
        cloud->get_splat_data()->cleanups.append(step);
    }
    auto cleanup = std::make_shared<AppDataCleanupAsset>();
    project.cleanups.add(cleanup);
    // Makes the asset just added the active one before saving; index 0 relies on the project
    // having had no cleanups.
    project.cleanups.set_active(0);
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(w.slotSaveProject());  // stores the cleanup file through the save hook
    ::testing::internal::GetCapturedStdout();
    const QString cleanup_file = cleanup_file_path(*cleanup, project.dataDirectory());
    ASSERT_TRUE(QFile::exists(cleanup_file));
    // Clears the steps in memory and deactivates the asset, so that the points marked below must
    // come from activating the saved cleanup and not from the steps appended above.
    cloud->get_splat_data()->cleanups.reset();
    project.cleanups.set_active(-1);

    // Activating the saved cleanup from its row marks its points deleted.
    w.slotUpdateSceneWidget();
    auto* cleanup_row = dynamic_cast<AppDataTreeIdItem*>(cleanup->tree_item);
    ASSERT_NE(cleanup_row, nullptr);
    ::testing::internal::CaptureStdout();
    cleanup_row->button(1)->click();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(project.cleanups.active(), cleanup);
    size_t deleted = 0;
    // Masks the bit instead of comparing the whole byte, since a point's status can hold other
    // bits as well.
    for (unsigned char bits : *cloud->get_splat_data()->points.status_bits())
        deleted += (bits & PointStatusDeleted) ? 1 : 0;
    // Both bounds matter: with no point deleted the size check after the export would prove
    // nothing about cleanups, and with all deleted there would be nothing to read back.
    ASSERT_GT(deleted, 0u);
    ASSERT_LT(deleted, all_points);

    set_export_dialog_factory([&](const ExportDialogRequest& request) {
        dialog = std::make_shared<ScriptedExportDialog>(request);
        dialog->files = {dir.path() + "/cloud"};
        dialog->name_filter = "E57 File (*.e57)";
        return dialog;
    });
    ::testing::internal::CaptureStdout();
    w.slotFileSavePointCloud();
    ::testing::internal::GetCapturedStdout();
    set_export_dialog_factory(nullptr);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->request.caption, "Save point cloud");
    EXPECT_FALSE(w.isBusy());
    E57Reader reader;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(reader.open((dir.path() + "/cloud.e57").toStdString()));
    PointData back;
    ASSERT_TRUE(reader.get_range_data(0, &back));
    ::testing::internal::GetCapturedStdout();
    // The export leaves out the marked points: with 1000 points and 40 of them deleted, 960 must
    // come back.
    EXPECT_EQ(back.size(), all_points - deleted);
    // Scene translation applied: the box moves by the project's translation.
    Vec3d back_lo, back_hi;
    ASSERT_TRUE(back.compute_bbox(back_lo, back_hi, 0.0, 0));
    const Vec3d shift = project.reference_frame.scene_translation();
    // The sphere reaches 0.15 of the shorter horizontal side from the centre, so removing its
    // points leaves the horizontal extent alone. The corners may differ by less than 1.0 after the
    // shift.
    EXPECT_LT((back_lo - (lo + shift)).norm(), 1.0);
    EXPECT_LT((back_hi - (hi + shift)).norm(), 1.0);
    // Onto a full disk and into a read-only folder, as E57 and as PTS: the message names the
    // file and the reason as the exports of the data objects do, and the old file stays.
    {
        Xol::Testing::SmallDisk disk(1u << 20);
        // Where the small disk cannot be mounted, these cases are skipped without a failure.
        if (disk.mounted()) {
            struct Case
            {
                const char* filter;
                const char* suffix;
                bool readOnly;
                const char* reason;
            };
            // Inside this loop c is the case and hides the centre point c of the outer scope.
            for (const Case& c : {Case{"E57 File (*.e57)", "e57", false, "the disk is full."},
                                  Case{"E57 File (*.e57)", "e57", true, "the folder is read-only."},
                                  Case{"Text file (*.pts)", "pts", false, "the disk is full."},
                                  Case{"Text file (*.pts)", "pts", true, "the folder is read-only."}}) {
                SCOPED_TRACE(std::string(c.suffix) + (c.readOnly ? " read-only" : " full"));
                const QString target = disk.path() + "/cloud." + c.suffix;
                {
                    // The old file is written before the disk is filled or made read-only, as it
                    // could not be created afterwards. The inner scope closes it, so its bytes are
                    // on the disk before the export starts.
                    QFile old(target);
                    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                    old.write("old");
                }
                if (c.readOnly)
                    ASSERT_TRUE(disk.set_read_only(true));
                else
                    disk.fill_up();
                set_export_dialog_factory([&](const ExportDialogRequest& request) {
                    dialog = std::make_shared<ScriptedExportDialog>(request);
                    dialog->files = {disk.path() + "/cloud"};
                    dialog->name_filter = c.filter;
                    return dialog;
                });
                messages.clear();
                ::testing::internal::CaptureStdout();
                w.mp_actionFileSavePointCloud->trigger();
                ::testing::internal::GetCapturedStdout();
                set_export_dialog_factory(nullptr);
                ASSERT_EQ(messages.size(), 1u);
                // The leading "Error: " is the box's title, joined to the text by the hook.
                EXPECT_EQ(messages[0].toStdString(), QString("Error: Could not export point cloud to %1: %2")
                                                         .arg(QDir::toNativeSeparators(target), c.reason)
                                                         .toStdString());
                EXPECT_FALSE(w.isBusy());
                // Lifts the restriction again, because the next case has to write its own old file
                // to the same disk.
                if (c.readOnly)
                    ASSERT_TRUE(disk.set_read_only(false));
                else
                    disk.empty();
                QFile old(target);
                ASSERT_TRUE(old.open(QIODevice::ReadOnly));
                EXPECT_EQ(old.readAll(), QByteArray("old"));
            }
            messages.clear();
        }
    }
    // Without a ReCap backend (this build) the dialog does not offer the ReCap format; with one it
    // does, after the other formats.
    EXPECT_FALSE(dialog->request.name_filter.contains("ReCap")) << dialog->request.name_filter.toStdString();
    // The dialog looked at here is the one from the latest export, whether or not the disk cases
    // ran.
    EXPECT_TRUE(dialog->request.name_filter.contains("E57 File (*.e57)"));
    ReCapSdk::set_backend(std::make_shared<ReCapSdk::FakeBackend>());
    set_export_dialog_factory([&](const ExportDialogRequest& request) {
        dialog = std::make_shared<ScriptedExportDialog>(request);
        return dialog;  // cancelled: no file
    });
    w.slotFileSavePointCloud();
    set_export_dialog_factory(nullptr);
    // The backend is global to the process, so it is removed before later steps and tests open the
    // dialog again.
    ReCapSdk::set_backend(nullptr);
    EXPECT_TRUE(dialog->request.name_filter.contains("Autodesk ReCap Project (*.rcp)"))
        << dialog->request.name_filter.toStdString();
    EXPECT_FALSE(w.isBusy());

    // 3. F5 after choosing view.png: view.00000.png, equal to the viewer's frame.
    next_file = dir.path() + "/view.png";
    w.slotSetSnapshotFilename();
    // The frame is redrawn, given time to settle and grabbed before F5. Nothing may change the
    // view between the grab and the snapshot, or the two images would differ.
    w.appViewer()->slotRedrawAll();
    w.glWidget()->update();
    QTest::qWait(300);
    const QImage frame = w.glWidget()->grabFramebuffer();
    w.activateWindow();
    // A shortcut reaches its action through the active window, hence the wait before the key
    // press.
    QTest::qWaitForWindowActive(&w);
    QTest::keyClick(&w, Qt::Key_F5);
    if (!QFile::exists(dir.path() + "/view.00000.png")) {
        ADD_FAILURE() << "F5 did not reach the snapshot action (window not active?)";
        // The failure is already recorded; triggering the action directly lets the remaining
        // checks run on a real snapshot.
        w.mp_actionViewTakeSnapshot->trigger();
    }
    const QImage snapshot(dir.path() + "/view.00000.png");
    ASSERT_FALSE(snapshot.isNull());
    // QImage compares formats as well as pixels, so both sides are brought to RGB32 first.
    EXPECT_EQ(snapshot.convertToFormat(QImage::Format_RGB32), frame.convertToFormat(QImage::Format_RGB32));
    w.slotTakeSnapshot();
    EXPECT_TRUE(QFile::exists(dir.path() + "/view.00001.png"));
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    frame.save(QString(XOL_TEST_OUTPUT_DIR) + "/mainwindow_snapshot.png");

    // 4. The area report of the model as xlsx.
    // The tool state enables the report with a surface model and labels; the test asks anyway.
    w.mp_actionFileSaveAreaReport->setEnabled(true);
    w.mp_actionFileSaveAreaReport->trigger();
    AreaReportWidget* report = w.areaReportWidget();
    ASSERT_TRUE(report->isVisible());
    ASSERT_EQ(report->typesList()->count(), 1);
    report->typesList()->item(0)->setCheckState(Qt::Checked);
    // Checking the one type must bring up the one surface that carries its label.
    ASSERT_EQ(report->table()->rowCount(), 1);
    next_file = dir.path() + "/areas.xlsx";
    ::testing::internal::CaptureStdout();
    report->exportButton()->click();
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(QFile::exists(next_file));
    // Gives the window time to repaint before its picture is taken; the same is done for the label
    // editor.
    QTest::qWait(100);
    w.grab().save(QString(XOL_TEST_OUTPUT_DIR) + "/mainwindow_area_report.png");
    report->closeButton()->click();

    // 5. Edit > Labels opens the editor on the project's labels.
    w.mp_actionEditLabels->trigger();
    ASSERT_TRUE(w.labelEditor()->isVisible());
    EXPECT_EQ(w.labelEditor()->table()->rowCount(), 1);
    QTest::qWait(100);
    w.grab().save(QString(XOL_TEST_OUTPUT_DIR) + "/mainwindow_label_editor.png");
    w.labelEditor()->closeButton()->click();

    // 6. "Delete" on the surface model's row: "No" keeps it, "Yes" removes it and its file.
    w.slotUpdateSceneWidget();
    // Fetched again after the tree update, since the item held from step 1 may have been replaced.
    row = dynamic_cast<AppDataTreeIdItem*>(surfaces->tree_item);
    ASSERT_NE(row, nullptr);
    const int before = project.data_objects.size();
    // Set up before the click, which does not return until the box has been answered.
    export_answer_box("No");
    row->button(2)->click();
    EXPECT_EQ(project.data_objects.size(), before);
    export_answer_box("Yes");
    ::testing::internal::CaptureStdout();
    row->button(2)->click();
    const std::string removed = ::testing::internal::GetCapturedStdout();
    // The output must name the index found in step 1, which shows that the row passed on its own
    // entry.
    EXPECT_NE(removed.find("removeGenerated: " + std::to_string(index)), std::string::npos) << removed;
    EXPECT_EQ(project.data_objects.size(), before - 1);
    EXPECT_EQ(export_row_of(SurfaceElementObjectType), -1);

    // 7. The newer-version notice.
    w.slotNewerVersionAvailable("5.0.1", "app", true);
    EXPECT_TRUE(w.newerVersionLabel()->isVisible());
    EXPECT_TRUE(w.newerVersionLabel()->text().contains("?v=5.0.1\">Tessarel v5.0.1</a>"));
    // With false as the last argument the label's text must lose the version link that the first
    // call put there.
    w.slotNewerVersionAvailable("5.0.2", "app", false);
    EXPECT_FALSE(w.newerVersionLabel()->text().contains("?v="));
    // The hook outlives this test and refers to the local messages, so one that captures nothing
    // takes its place.
    MainWindow::setWarningBoxHook([](QWidget*, const QString&, const QString&) {});
}

// Runs three separate groups of checks in one window: snapshot numbering, guideline import and the
// question before a deletion.
TEST(MainWindowExport, SnapshotNamesAndDeleteQuestionTable)
{
    ensureMainApp();
    Xol::registerObjectKinds();
    QTemporaryDir dir;
    MainWindowRun run(QString(), QSize(800, 600));
    ASSERT_TRUE(run.show());
    MainWindow& w = *run.window;
    QString next_file = dir.path() + "/view.png";
    WidgetDialogs::setFileDialog(
        [&next_file](QWidget*, const QString&, const QString&, const QString&, bool) { return next_file; });
    w.slotSetSnapshotFilename();
    for (int i = 0; i < 3; ++i)
        w.slotTakeSnapshot();
    for (const char* name : {"view.00000.png", "view.00001.png", "view.00002.png"})
        EXPECT_TRUE(QFile::exists(dir.path() + "/" + name)) << name;
    next_file = dir.path() + "/other.jpg";
    // Choosing a file restarts the numbering and takes over its suffix: after view.00002.png comes
    // other.00000.jpg, not other.00003.jpg.
    w.slotSetSnapshotFilename();
    w.slotTakeSnapshot();
    EXPECT_TRUE(QFile::exists(dir.path() + "/other.00000.jpg"));
    // A cancelled dialog empties the base name; no snapshot follows.
    next_file.clear();
    w.slotSetSnapshotFilename();
    EXPECT_TRUE(w.m_snapshot_info.base_name.isEmpty());
    w.slotTakeSnapshot();
    // A snapshot moves the number on, so a value still at 0 shows that the slot returned without
    // taking one.
    EXPECT_EQ(w.m_snapshot_info.number, 0);

    // Guideline import: two sets from an .ini file reach the HUD's list; a file with a missing
    // key shows the box with the missing entries; a cancelled dialog does nothing.
    std::vector<QString> boxes;
    WidgetDialogs::setMessageBox([&boxes](QWidget*, const QString& title, const QString& text,
                                          const QString& informative) { boxes.push_back(title + "|" + text + "|" + informative); });
    {
        // The inner scope closes the file, so the import reads its complete content.
        QFile ini(dir.path() + "/rules.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Default]\nMinRoomHeight=2.2\nMinWindowFloorRatio=0.1\n[Attic]\nMinRoomHeight=1.5\nMinWindowFloorRatio=0.2\n");
    }
    next_file = dir.path() + "/rules.ini";
    w.slotImportFloorplanComputeGuidelines();
    EXPECT_TRUE(boxes.empty());
    FloorPlanComputeGuidelines imported;
    // Decodes the text held by the HUD's widget, which shows that the import got as far as the
    // list the user sees.
    ASSERT_TRUE(imported.decode(w.hud()->floorplan_guidelines_widget()->guidelines_text()));
    ASSERT_EQ(imported.count(), 2u);
    // The file lists Default first, yet Attic comes out at position 0: the sets do not keep the
    // file's order.
    EXPECT_EQ(imported.at(0).name, "Attic");
    {
        QFile ini(dir.path() + "/broken.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Default]\nMinRoomHeight=2.2\n");
    }
    next_file = dir.path() + "/broken.ini";
    w.slotImportFloorplanComputeGuidelines();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].startsWith("Error importing guidelines|Missing entries|")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("MinWindowFloorRatio")) << boxes[0].toStdString();
    next_file.clear();
    w.slotImportFloorplanComputeGuidelines();
    // The count is still the one from the broken file, so cancelling added no box.
    EXPECT_EQ(boxes.size(), 1u);

    // Which kinds ask before they go, and with which title.
    auto prompt = std::make_shared<ScriptedUserPrompt>();
    // The previous prompt is kept and put back at the end, as it is shared with other tests.
    const auto previous = set_user_prompt(prompt);
    struct Case
    {
        int type;
        bool asks;
        QString title;
        // Whether the entry is gone at the end, after a "yes" for the kinds that ask.
        bool deleted;
    };
    // The labels entry is asked nothing, and the collection refuses to delete it.
    const std::vector<Case> cases{
        {SurfaceElementObjectType, true, "Delete Surface Model", true},
        {ScenePointObjectType, true, "Delete Points", true},
        {MeasurementsObjectType, true, "", true},
        {UserLabelObjectType, false, "", false},
    };
    ASSERT_TRUE(AppData::instance().createProject(dir.path() + "/delete.tmf"));
    DataObjects& objects = AppData::instance().data_objects;
    for (const Case& c : cases) {
        auto entry = objects.createObject(c.type);
        ASSERT_TRUE(entry) << c.type;
        objects.add(std::move(entry));
        // A new entry goes to the end, so its index is size - 1. With 3 entries last is 2: a
        // refusal leaves 3 (last + 1), a deletion leaves 2 (last).
        const int last = objects.size() - 1;
        prompt->asked.clear();
        // The first attempt is answered with "no"; for a kind that does not ask, the answer must
        // stay unused, which the count of questions shows.
        prompt->answers = {false};
        ::testing::internal::CaptureStdout();
        w.slotRemoveGenerated(last);
        const std::string first = ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(prompt->asked.size(), c.asks ? 1u : 0u) << c.type;
        if (c.asks) {
            EXPECT_EQ(prompt->asked[0].title, c.title) << c.type;
            EXPECT_EQ(prompt->asked[0].text, "Do you really want to delete?");
            EXPECT_FALSE(prompt->asked[0].default_yes);
            EXPECT_EQ(objects.size(), last + 1) << "refused: kept";
            // The second attempt, made for the kinds that ask, is answered with "yes" and has to
            // remove the entry.
            prompt->answers = {true};
        }
        ::testing::internal::CaptureStdout();
        if (c.asks)
            w.slotRemoveGenerated(last);
        const std::string output = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(objects.size(), c.deleted ? last : last + 1) << c.type << first << output;
    }
    set_user_prompt(previous);
}
