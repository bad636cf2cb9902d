// The main window's persisted parameters, log page and settings page end to end: view options
// travel with the project file, Help > Show Log shows the session with the project load, and
// a unit change in Edit > Settings restarts the program through the launcher.
#include "MainWindowHarness.h"
#include "TestProject.h"

#include "Data/ParameterBase.h"
#include "Utils/UnitConverter.h"
#include "Widgets/LogWidget.h"
#include "Widgets/SettingsConfigDialog.h"
#include "ui_SettingsConfigWidget.h"

#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

#ifndef XOL_TEST_OUTPUT_DIR
// A relative fallback is resolved against the working directory. QPixmap::save creates no folders,
// so the folder must exist or the screenshot checks fail.
#define XOL_TEST_OUTPUT_DIR "test-output"
#endif

using namespace Xol;
using namespace Xol::Testing;

namespace {

// A project of the pump scan in a folder of its own.
struct SettingsProjectFixture
{
    // Deletes the folder with the project when the fixture goes. The tests declare the fixture
    // before the window, so the window is destroyed first and never outlives its project file.
    QTemporaryDir dir;
    QString path;
    SettingsProjectFixture()
    {
        ensureMainApp();
        path = dir.path() + "/pump.tmf";
        QString error;
        ::testing::internal::CaptureStdout();
        const bool made = makeTestProject(XOL_TESTDATA_DIR "/e57/pumpAVisualReferenceImage.e57", path, &error);
        ::testing::internal::GetCapturedStdout();
        // A constructor cannot use ASSERT, so a failed build is only recorded here and the test
        // body still runs.
        EXPECT_TRUE(made) << error.toStdString();
    }
};

// Reads the saved file itself, not the window's state. An unreadable file, invalid JSON or a
// missing key all give an empty object, which the caller notices by its entry count.
QJsonObject projectGuiSettings(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object().value("GUISettings").toObject();
}

}  // namespace

TEST(MainWindowParameters, TenViewParametersInOrder)
{
    MainWindowRun run;
    QStringList keys;
    for (const auto& p : AppData::instance().gui_parameters) {
        EXPECT_EQ(p->group(), "General");
        EXPECT_FALSE(p->selected());
        keys << p->key();
    }
    // Compares the whole list, so a parameter that is added, renamed or moved fails here. The
    // count of ten is checked again on the saved file in the next test.
    EXPECT_EQ(keys, (QStringList{"m_splat_size_offset", "m_snapshot_info.base_name", "m_snapshot_info.number",
                                 "mp_actionViewColorsPlainWhite", "mp_actionViewColorsPlanarRegions",
                                 "mp_actionViewColorsTrueColors", "mp_actionViewColorsIntensities",
                                 "mp_actionViewShowScanPositions", "mp_actionViewShowCoordSystem",
                                 "mp_actionViewShowPanoramaInvalidPixels"}));
    run.window.reset();
    // The window's parameters leave with it.
    EXPECT_TRUE(AppData::instance().gui_parameters.empty());
}

TEST(MainWindowParameters, ViewOptionsSurviveSaveAndReload)
{
    SettingsProjectFixture project;
    {
        // The inner scope destroys the first window before the second is made, so the values
        // checked after the reload cannot be left over from its widgets.
        MainWindowRun run;
        ASSERT_TRUE(run.show());
        ASSERT_TRUE(run.window->load_project(project.path));
        run.window->mp_actionViewColorsTrueColors->trigger();
        run.window->mp_actionViewShowScanPositions->setChecked(false);
        run.window->mp_actionViewShowCoordSystem->setChecked(true);
        run.window->m_snapshot_info = {"/shots/view.png", 12};
        ASSERT_TRUE(run.window->slotSaveProject());
        const QJsonObject general = projectGuiSettings(project.path).value("General").toObject();
        EXPECT_EQ(general.size(), 10);
        EXPECT_EQ(general.value("mp_actionViewColorsTrueColors"), QJsonValue(true));
        // A missing key gives an undefined value, which is not equal to false, so this also proves
        // that unchecked options are written.
        EXPECT_EQ(general.value("mp_actionViewColorsPlanarRegions"), QJsonValue(false));
        EXPECT_EQ(general.value("mp_actionViewShowScanPositions"), QJsonValue(false));
        EXPECT_EQ(general.value("m_snapshot_info.number").toInt(), 12);
        EXPECT_EQ(general.value("m_snapshot_info.base_name").toString(), "/shots/view.png");
    }
    MainWindowRun run;
    ASSERT_TRUE(run.show());
    // A new window starts with the planar regions colouring, so the true colours found after the
    // load must come from the project.
    EXPECT_TRUE(run.window->mp_actionViewColorsPlanarRegions->isChecked());
    // The spies are attached just before the load and so count its signals only. QAction::changed
    // fires for any property, hence at least one rather than an exact count.
    QSignalSpy trueColorsChanged(run.window->mp_actionViewColorsTrueColors, &QAction::changed);
    QSignalSpy positionsChanged(run.window->mp_actionViewShowScanPositions, &QAction::changed);
    ASSERT_TRUE(run.window->load_project(project.path));
    EXPECT_TRUE(run.window->mp_actionViewColorsTrueColors->isChecked());
    EXPECT_FALSE(run.window->mp_actionViewColorsPlanarRegions->isChecked());
    EXPECT_FALSE(run.window->mp_actionViewShowScanPositions->isChecked());
    EXPECT_TRUE(run.window->mp_actionViewShowCoordSystem->isChecked());
    EXPECT_GE(trueColorsChanged.count(), 1);
    EXPECT_GE(positionsChanged.count(), 1);
    EXPECT_EQ(run.window->m_snapshot_info.number, 12);
    EXPECT_EQ(run.window->m_snapshot_info.base_name, "/shots/view.png");
}

TEST(MainWindowLogPage, ShowLogListsTheProjectLoad)
{
    SettingsProjectFixture project;
    MainWindowRun run;
    ASSERT_TRUE(run.show());
    ASSERT_TRUE(run.window->load_project(project.path));
    LogWidget* page = run.window->logWidget();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->isVisible());
    run.window->mp_actionHelpShowLog->trigger();
    ASSERT_TRUE(page->isVisible());
    EXPECT_EQ(page->size(), run.window->mp_widget_table_and_viewer->size());
    const QString text = page->textView()->toPlainText();
    EXPECT_TRUE(text.contains("load_project: " + project.path)) << text.toStdString();
    // Runs the event loop so that pending layout and paint events are handled before the grab.
    QTest::qWait(50);
    EXPECT_TRUE(run.window->grab().save(QString(XOL_TEST_OUTPUT_DIR) + "/mainwindow_log_page.png"));
    page->slotHide();
}

TEST(MainWindowSettingsPage, UnitChangeRestartsThroughTheLauncher)
{
    ensureMainApp();
    // Start from index 0 so that picking the entry with data 2 below is a real change of unit.
    UnitConverter::create_unit(UnitConverter::instance(), 0, 0);
    std::optional<QString> started;
    // Stands in for the launcher: it records the program and reports success. It holds a reference
    // to the local variable, so it is cleared below while that variable is still in scope.
    MainWindow::setDetachedLauncherHook([&](const QString& program, const QStringList&) {
        started = program;
        return true;
    });
    MainWindowRun run;
    ASSERT_TRUE(run.show());
    SettingsConfigDialog* page = run.window->settingsDialog();
    ASSERT_TRUE(page);
    run.window->mp_actionEditSettings->trigger();
    ASSERT_TRUE(page->isVisible());
    EXPECT_EQ(page->size(), run.window->centralWidget()->size());
    QTest::qWait(50);
    EXPECT_TRUE(run.window->grab().save(QString(XOL_TEST_OUTPUT_DIR) + "/mainwindow_settings_page.png"));

    auto& form = page->form();
    // Looks the entry up by its data, not its row, so reordering the list does no harm. An absent
    // value would give -1 and clear the selection.
    form.mp_cb_units->setCurrentIndex(form.mp_cb_units->findData(2));  // millimetre
    QString question;
    QTimer answer;
    answer.setInterval(20);
    // The click on Apply does not return while the modal question is open, so the answer has to
    // come from a timer running in the box's own event loop. Ticks before the box appears find no
    // modal widget and simply wait for the next one.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            answer.stop();
            // The title is copied before the click, because the click closes the box.
            question = box->windowTitle();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == "Yes") b->click();
        }
    });
    // Must run before the click, which blocks until the question is answered.
    answer.start();
    QTest::mouseClick(form.mp_b_apply, Qt::LeftButton);
    MainWindow::setDetachedLauncherHook({});
    EXPECT_EQ(question, "Restart needed");
    ASSERT_TRUE(started.has_value());
    // The restart names the running executable, which here is the test binary.
    EXPECT_EQ(*started, QCoreApplication::applicationFilePath());
    EXPECT_FALSE(run.window->isVisible());
    QSettings settings;
    EXPECT_EQ(settings.value("Metric/Unit").toInt(), 2);
    // QSettings persist beyond the process, so the keys are removed to keep later tests and runs
    // from starting with this unit.
    settings.remove("Metric/Unit");
    settings.remove("Metric/Standard");
}
