// The window's first pages and feedback end to end: the get-started page at a start without a
// file, a recent-project link that opens the project under the progress overlay, the "saved ..."
// hint, the point-colour actions changing the drawn cloud, and the about box.
#include "MainWindowHarness.h"
#include "TestProject.h"
#include "Widgets/tests/ViewerImageChecks.h"

#include "Widgets/GetStartedWidget.h"
#include "Widgets/QGLViewerWidget.h"
#include "Widgets/StatusBar.h"

#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#ifndef XOL_TEST_OUTPUT_DIR
#define XOL_TEST_OUTPUT_DIR "test-output"
#endif

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Mean saturation (0..255) of the centre samples that show the scene, and their count.
double centreSaturation(const QImage& image, int& covered)
{
    const QColor background = viewerBackground();
    const int w = image.width(), h = image.height();
    double sum = 0.0;
    covered = 0;
    for (int y = h * 2 / 5; y < h * 3 / 5; y += 4)
        for (int x = w * 2 / 5; x < w * 3 / 5; x += 4) {
            const QColor c = image.pixelColor(x, y);
            if (isBackground(c, background)) continue;
            sum += c.hsvSaturation();
            ++covered;
        }
    return covered ? sum / covered : 0.0;
}

}  // namespace

TEST(MainWindowPages, GetStartedRecentLinkOverlaySavedHintAndColours)
{
    ensureMainApp();
    QTemporaryDir dir;
    const QString project = dir.path() + "/pump.v2.tmf";
    QString error;
    ::testing::internal::CaptureStdout();
    const bool made = makeTestProject(XOL_TESTDATA_DIR "/e57/pumpAVisualReferenceImage.e57", project, &error);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(made) << error.toStdString();

    MainWindowRun run;
    MainWindow& window = *run.window;
    window.recentFiles().set_files({project});
    ASSERT_TRUE(run.show());

    // Started without a file: the page covers the tree-and-viewer area and lists the project.
    GetStartedWidget* page = window.getStartedWidget();
    ASSERT_NE(page, nullptr);
    page->update_recent_files();
    QTest::qWait(350);   // past the start-file timer, which opens nothing
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->size(), window.mp_widget_table_and_viewer->size());
    EXPECT_TRUE(page->recent_files_text().contains(">pump.v2</a>"));
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    EXPECT_TRUE(window.grab().save(XOL_TEST_OUTPUT_DIR "/mainwindow_get_started.png"));
    EXPECT_FALSE(window.progressOverlay()->isVisible());

    // Clicking the link opens the project; the overlay is up while it loads.
    bool overlayShown = false;
    QString caption;
    bool gauge = true;
    QImage overlayShot;
    // The load lets events run once after the overlay is up (and earlier ones while it clears
    // the window): look at every turn until the overlay shows.
    std::function<void()> look = [&] {
        if (!window.progressOverlay()->isVisible()) {
            if (!AppData::instance().data_objects.active_cloud) QTimer::singleShot(0, &window, look);
            return;
        }
        overlayShown = true;
        caption = window.progressOverlay()->caption();
        gauge = window.progressOverlay()->memoryIndicatorVisible();
        overlayShot = window.grab().toImage();
    };
    QTimer::singleShot(0, &window, look);
    auto* links = page->findChild<QLabel*>("mp_l_recent_files");
    ASSERT_NE(links, nullptr);
    emit links->linkActivated(QUrl::fromLocalFile(project).toString(QUrl::FullyEncoded));
    ASSERT_TRUE(run.waitForCloud());
    hideReferenceFrame(*run.window);
    EXPECT_TRUE(overlayShown);
    EXPECT_EQ(caption, "Loading ...");
    EXPECT_FALSE(gauge);
    ASSERT_FALSE(overlayShot.isNull());
    EXPECT_TRUE(overlayShot.save(XOL_TEST_OUTPUT_DIR "/mainwindow_progress_overlay.png"));
    EXPECT_FALSE(window.progressOverlay()->isVisible());
    EXPECT_TRUE(window.progressOverlay()->memoryIndicatorVisible());
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(window.windowTitle(), QString("Tessarel - Modeler v4.2.0 - pump.v2"));

    // A save shows "Project: saved ..." on the right for three seconds.
    ASSERT_TRUE(window.slotSaveProject());
    // Beside the idle navigation and selection hints.
    const auto& hints = window.statusBarHints()->infos();
    const auto saved = std::find_if(hints.begin(), hints.end(), [](const auto& h) { return h.key_text == "Project"; });
    ASSERT_NE(saved, hints.end());
    EXPECT_EQ(saved->text, "saved ...");
    EXPECT_TRUE(saved->timed);
    EXPECT_EQ(std::count_if(hints.begin(), hints.end(), [](const auto& h) { return h.timed; }), 1);
    QStringList labels;
    for (QLabel* l : window.mp_statusBar->findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains("Project:"));
    EXPECT_TRUE(labels.contains("saved ..."));

    // F1 draws the cloud plain white (grey shades); F3 in its own colours.
    QApplication::setActiveWindow(&window);
    window.glWidget()->setFocus();
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_TRUE(window.mp_actionViewColorsPlainWhite->isChecked());
    EXPECT_EQ(window.appViewer()->m_cloudDisplay.first, 1);
    // Frames carry the camera flight to the framed view.
    for (int i = 0; i < 20; ++i) {
        window.glWidget()->update();
        QTest::qWait(50);
    }
    const QImage white = window.glWidget()->grabFramebuffer();
    QTest::keyClick(&window, Qt::Key_F3);
    EXPECT_TRUE(window.mp_actionViewColorsTrueColors->isChecked());
    EXPECT_FALSE(window.mp_actionViewColorsPlainWhite->isChecked());
    EXPECT_EQ(window.appViewer()->m_cloudDisplay.first, 2);
    QTest::qWait(200);
    const QImage colours = window.glWidget()->grabFramebuffer();
    white.save(XOL_TEST_OUTPUT_DIR "/mainwindow_plain_white.png");
    colours.save(XOL_TEST_OUTPUT_DIR "/mainwindow_true_colors.png");
    int coveredWhite = 0, coveredColours = 0;
    const double satWhite = centreSaturation(white, coveredWhite);
    const double satColours = centreSaturation(colours, coveredColours);
    EXPECT_GT(coveredWhite, 20);
    EXPECT_GT(coveredColours, 20);
    EXPECT_LT(satWhite, 12.0);
    EXPECT_GT(satColours, satWhite + 10.0);
}

TEST(MainWindowPages, ClearListEmptiesThePageList)
{
    ensureMainApp();
    MainWindowRun run;
    ASSERT_TRUE(run.show());
    QTemporaryDir dir;
    const QString file = dir.path() + "/listed.tmf";
    QFile(file).open(QIODevice::WriteOnly);
    run.window->recentFiles().add_file(file);
    run.window->getStartedWidget()->update_recent_files();
    EXPECT_FALSE(run.window->getStartedWidget()->recent_files_text().isEmpty());
    run.window->slotClearLoadRecent();
    EXPECT_TRUE(run.window->getStartedWidget()->recent_files_text().isEmpty());
    EXPECT_FALSE(run.window->mp_menuFileLoadRecent->isEnabled());
}

TEST(MainWindowPages, HelpAboutOpensTheBox)
{
    ensureMainApp();
    MainWindowRun run;
    ASSERT_TRUE(run.show());
    QString title, text;
    QTimer::singleShot(100, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                title = box->windowTitle();
                text = box->text();
                box->accept();
            }
    });
    run.window->mp_actionHelpAbout->trigger();
    EXPECT_EQ(title, "About");
    EXPECT_EQ(text, "<h2>Tessarel v4.2.0</h2>");
}
