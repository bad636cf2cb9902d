// Creating a project end to end: "Create" on the get-started page shows the import page, a
// dropped scan file and "Ok" ask for the project file, fill the import parameters and tasks
// and run the reading stage; input that yields no scan ends with the error box.
#include "MainWindowHarness.h"

#include "Processing/PointCloudImport.h"
#include "Processing/ScanImport.h"
#include "Widgets/GetStartedWidget.h"
#include "Widgets/ImportWidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#ifndef XOL_TEST_OUTPUT_DIR
#define XOL_TEST_OUTPUT_DIR "test-output"
#endif

using namespace Xol;
using namespace Xol::Testing;

namespace {

struct ImportBoxes
{
    QStringList errors;
    QStringList proposed;
    ImportBoxes(const QString& answer)
    {
        MainWindow::setErrorBoxHook([this](const QString& text, const QString&) { errors << text; });
        MainWindow::setSaveFileDialogHook([this, answer](QWidget*, const QString& caption, const QString& file,
                                                         const QString& filter) {
            proposed << caption << file << filter;
            return answer;
        });
    }
    ~ImportBoxes()
    {
        MainWindow::setErrorBoxHook(nullptr);
        MainWindow::setSaveFileDialogHook(nullptr);
    }
};

}  // namespace

TEST(MainWindowImport, CreateShowsThePageAndOkReadsTheScans)
{
    ensureMainApp();
    QTemporaryDir dir;
    const QString scan = dir.path() + "/hall.e57";
    ASSERT_TRUE(QFile::copy(XOL_TESTDATA_DIR "/e57/pdal_A_B.e57", scan));
    ImportBoxes boxes(dir.path() + "/site");

    MainWindowRun run;
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    QTest::qWait(350);  // past the start-file timer

    // "Create" shows the page over the tree-and-viewer area, without files.
    QTest::mouseClick(static_cast<QPushButton*>(window.getStartedWidget()->create_button()), Qt::LeftButton);
    ImportWidget* page = window.importWidget();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible());
    EXPECT_EQ(page->size(), window.mp_widget_table_and_viewer->size());
    EXPECT_TRUE(page->getInputFilenames().isEmpty());
    EXPECT_FALSE(page->form().mp_b_ok->isEnabled());

    dropOntoImportPage(*page, {scan});
    EXPECT_EQ(page->getInputFilenames(), QStringList{scan});
    EXPECT_TRUE(page->form().mp_b_ok->isEnabled());
    QTest::qWait(20);
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    EXPECT_TRUE(window.grab().save(XOL_TEST_OUTPUT_DIR "/mainwindow_import_page.png"));

    // Ok: the project file is asked for beside the scan, then the scans are read.
    QTest::mouseClick(page->form().mp_b_ok, Qt::LeftButton);
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(boxes.proposed, (QStringList{"Save project as", dir.path() + "/hall.tmf", "*.tmf"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0; }, 60000));
    QTest::qWait(50);
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('\n').toStdString();
    EXPECT_EQ(window.recentFiles().files.value(0), dir.path() + "/site.tmf");
    EXPECT_EQ(window.importDirectory(), dir.path());
    EXPECT_EQ(importParameters().inputFiles, QStringList{scan});
    EXPECT_DOUBLE_EQ(importParameters().pointSpacing, 0.015);
    EXPECT_EQ(importTasks().tasks.size(), 2u);
    ScanImportData* imported = importData(AppData::instance());
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->scans.size(), 2u);
    EXPECT_FALSE(window.isBusy());
}

TEST(MainWindowImport, InputWithoutScansEndsWithTheErrorBox)
{
    ensureMainApp();
    QTemporaryDir dir;
    const QString broken = dir.path() + "/broken.e57";
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    ImportBoxes boxes(dir.path() + "/broken.tmf");
    MainWindowRun run;
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    window.slotFileCreateProject();
    dropOntoImportPage(*window.importWidget(), {broken});
    window.importWidget()->slotOkClicked();
    EXPECT_EQ(boxes.errors, QStringList{"Could not open input file(s). Please avoid special characters."});
    EXPECT_EQ(window.runningJobs(), 0);

    // A cancelled save dialog creates nothing.
    const QStringList recent = window.recentFiles().files;
    MainWindow::setSaveFileDialogHook([](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
    window.slotFileCreateProject();
    dropOntoImportPage(*window.importWidget(), {broken});
    window.importWidget()->slotOkClicked();
    EXPECT_EQ(window.recentFiles().files, recent);
    EXPECT_EQ(boxes.errors.size(), 1);

    // Two registration projects at once are refused with their own message.
    MainWindow::setSaveFileDialogHook(
        [&](QWidget*, const QString&, const QString&, const QString&) { return dir.path() + "/two.tmf"; });
    QStringList projects;
    for (const char* name : {"/a.trf", "/b.trf"}) {
        QFile f(dir.path() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{}");
        projects << dir.path() + name;
    }
    window.slotFileCreateProject();
    dropOntoImportPage(*window.importWidget(), projects);
    ASSERT_EQ(window.importWidget()->getInputFilenames(), projects);
    window.importWidget()->slotOkClicked();
    ASSERT_EQ(boxes.errors.size(), 2);
    EXPECT_EQ(boxes.errors.back(), importInputProblem(projects));
    EXPECT_FALSE(boxes.errors.back().isEmpty());
    EXPECT_TRUE(importTasks().tasks.empty());
    EXPECT_EQ(window.runningJobs(), 0);
}
