// Progress reporting from job threads and the progress overlay: queued status signals, the
// painted bar and veil, input and shortcut blocking, background grabs and resizing.
#include "Widgets/ProgressBar.h"
#include "Utils/tests/TestApp.h"
#include "Widgets/tests/TestOutputDir.h"

#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using namespace Xol;

// The job thread drives the bar while the test thread owns it, so each delivery to a slot has to
// cross threads. The test blocks until the job is done and then runs the event loop itself.
TEST(ProgressBarTest, StatusesArriveQueuedFromAJobThread)
{
    Xol::Testing::widget_app();
    ProgressBar bar;
    QSignalSpy spy(&bar, &ProgressBar::signalSetStatus);
    std::vector<QThread*> receivers;
    // The context object `&bar` decides where the lambda runs. The bar lives on the test thread,
    // so an emit from the job thread is queued, and `receivers` is filled on the test thread
    // without a lock.
    QObject::connect(&bar, &ProgressBar::signalSetStatus, &bar,
                     [&receivers](QString, ProgressBar::Status) { receivers.push_back(QThread::currentThread()); });
    std::vector<bool> accepted;
    QThread* job = QThread::create([&bar, &accepted] {
        bar.start(200, 10, "Meshing");
        accepted.push_back(bar.set_value(5));    // not a multiple of the step: refused
        accepted.push_back(bar.set_value(100));  // 50 %
        accepted.push_back(bar.set_value(200));  // the end
    });
    job->start();
    // Joining comes before both `delete job` and the read of `accepted`, which the job thread
    // writes. No event loop runs during the wait, so the queued slot calls are still pending
    // afterwards.
    job->wait();
    delete job;
    EXPECT_EQ(accepted, std::vector<bool>({false, true, true}));
    QTRY_VERIFY(spy.count() >= 4);
    // The check above may pass without handling a single event, so this call delivers the queued
    // slots that fill `receivers`.
    QCoreApplication::processEvents();

    // The first status of a start: 0 % and no estimate; every slot ran on this thread.
    const auto first = spy[0][1].value<ProgressBar::Status>();
    EXPECT_EQ(spy[0][0].toString(), "Meshing");
    EXPECT_EQ(first.percent, 0);
    EXPECT_EQ(first.remainingSeconds, -1);
    const auto last = spy.back()[1].value<ProgressBar::Status>();
    EXPECT_EQ(last.percent, 100);
    // Counted from the end, because at least two signals come before the 50 % status: 100 of 200
    // is next to last and 200 of 200 is last.
    const auto half = spy[spy.count() - 2][1].value<ProgressBar::Status>();
    EXPECT_EQ(half.percent, 50);
    for (QThread* t : receivers) EXPECT_EQ(t, QThread::currentThread());
}

TEST(ProgressBarTest, OneJobAtATime)
{
    ProgressBar bar;
    EXPECT_TRUE(bar.acquire());
    EXPECT_TRUE(bar.busy());
    // A second acquire is refused even on the same thread. It returns false at once instead of
    // waiting, and each successful acquire needs its own release.
    EXPECT_FALSE(bar.acquire());
    bar.release();
    EXPECT_TRUE(bar.acquire());
    bar.release();
}

TEST(ProgressBarTest, ResetTimerEmitsAndPinnedCaptionSurvivesStart)
{
    ProgressBar bar;
    QSignalSpy spy(&bar, &ProgressBar::signalSetStatus);
    // The second argument pins the caption, so the text given to `start` below is ignored.
    bar.set_caption("Pinned", true);
    bar.start(10, 1, "Other");
    ASSERT_GE(spy.count(), 1);
    EXPECT_EQ(spy.back()[0].toString(), "Pinned");
    // Taken as a baseline because `start` may send more than one status; the reset must add
    // exactly one.
    const int before = spy.count();
    bar.reset_timer();
    EXPECT_EQ(spy.count(), before + 1);
}

// Each test gets a fresh shown window with a hidden overlay on top. The window is held by
// `holder`, while `overlay` is a plain pointer that the tests borrow and do not delete.
class OverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Xol::Testing::widget_app();
        holder = std::make_unique<QMainWindow>();
        QMainWindow& window = *holder;
        window.resize(640, 480);
        // The white background gives the pixel tests a known colour under the veil: 255 in each
        // channel.
        window.setStyleSheet("background: white;");
        auto* central = new QWidget(&window);
        central->setAutoFillBackground(true);
        QPalette pal = central->palette();
        pal.setColor(QPalette::Window, Qt::white);
        central->setPalette(pal);
        window.setCentralWidget(central);
        overlay = new ProgressBarOverlayWidget(holder.get());
        overlay->hideOverlay();
        window.show();
        // Grabs and input need a window that is really on screen. A fatal failure here makes gtest
        // skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        // The pointer is dropped before the window is destroyed, so it never refers to a deleted
        // overlay.
        overlay = nullptr;
        holder.reset();
    }

    std::unique_ptr<QMainWindow> holder;
    ProgressBarOverlayWidget* overlay = nullptr;
};

TEST_F(OverlayTest, BarVeilAndPercentClamp)
{
    QMainWindow& window = *holder;
    // Keeps the memory gauge out of the image whose pixels are compared below.
    overlay->setMemoryIndicatorVisible(false);
    overlay->setCaption("Loading ...");
    overlay->setProgress(50, 3725);
    overlay->showOverlay(-1);
    EXPECT_EQ(overlay->geometry(), QRect(QPoint(0, 0), window.size()));
    // 3725 s is 1 h 2 min 5 s. Comparing with the shared formatter leaves the exact wording to
    // that function.
    EXPECT_EQ(overlay->remainingText().toStdString(), format_remaining_time(3725));
    // With -1 the overlay is opaque at once; a positive delay keeps it transparent first.
    EXPECT_FALSE(overlay->isTransparent());
    const QImage image = overlay->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(widgetTestOutputDir() + "/progress_overlay_widget.png");
    // The bar's vertical place follows from the font: it starts at half the window height plus
    // half a line and is about one line high. The samples therefore move with the font instead of
    // using fixed rows.
    const int fh = overlay->fontMetrics().height();
    const int W = window.width(), H = window.height();
    const int e = ProgressBarOverlayWidget::barEnd(W, 50);
    // The bar starts at x = 20, so 22 lies two pixels inside its left edge, just as `e - 2` lies
    // inside the right one.
    EXPECT_EQ(QColor(image.pixel(22, H / 2 + fh / 2 + 1)), QColor(42, 130, 218));
    EXPECT_EQ(QColor(image.pixel(e - 2, H / 2 + fh / 2 + fh - 2)), QColor(42, 130, 218));
    // Beyond the bar and in the corners: the white window under the veil of alpha 75.
    const int veiled = qRound(255.0 * (255 - 75) / 255.0);
    // The expected grey is 255 * 180 / 255 = 180, as for a black veil. The tolerance of 2 absorbs
    // rounding in the blending.
    for (QPoint p : {QPoint(W / 4, 40), QPoint(3 * W / 4, H - 40), QPoint(e + 10, H / 2 + fh / 2 + 2)})
        EXPECT_NEAR(QColor(image.pixel(p)).red(), veiled, 2) << p.x() << "," << p.y();

    struct Case { int in; int shown; };
    // Values outside 0 to 100 are clamped, and -1 seconds means no estimate, which leaves the
    // remaining text empty.
    for (Case c : {Case{150, 100}, Case{-5, 0}, Case{37, 37}}) {
        overlay->setProgress(c.in, -1);
        EXPECT_EQ(overlay->percent(), c.shown);
        EXPECT_TRUE(overlay->remainingText().isEmpty());
    }
    // The margins are fixed: with a width of 640 a full bar ends at 619 and an empty one at 20,
    // where it starts.
    EXPECT_EQ(ProgressBarOverlayWidget::barEnd(W, 100), W - 21);
    EXPECT_EQ(ProgressBarOverlayWidget::barEnd(W, 0), 20);
    overlay->setProgress(0, -1);
    const QImage empty = overlay->grab().toImage();
    // The same pixel had the bar colour at 50 %, so this shows that 0 % paints no bar at all
    // rather than a thin rest.
    EXPECT_NE(QColor(empty.pixel(22, H / 2 + fh / 2 + 1)), QColor(42, 130, 218));
    overlay->hideOverlay();
}

TEST_F(OverlayTest, MemoryGaugeColours)
{
    struct Case { double u; QColor c; };
    // Both limits belong to the upper colour: 0.4999 is still white and 0.5 already yellow, 0.7999
    // still yellow and 0.8 already red.
    for (Case c : {Case{0.0, QColor(255, 255, 255)}, Case{0.4999, QColor(255, 255, 255)},
                   Case{0.5, QColor(255, 235, 72)}, Case{0.7999, QColor(255, 235, 72)},
                   Case{0.8, QColor(249, 54, 68)}, Case{1.0, QColor(249, 54, 68)}})
        EXPECT_EQ(ProgressBarOverlayWidget::memoryColor(c.u), c.c) << c.u;
    overlay->setMemoryIndicatorVisible(true);
    overlay->showOverlay(-1);
    QTest::qWait(100);   // a few animation ticks paint the gauge
    EXPECT_TRUE(overlay->animating());
    overlay->grab().save(widgetTestOutputDir() + "/progress_overlay_memory.png");
    overlay->hideOverlay();
    // Hiding must stop the animation, or its ticks would go on for an overlay nobody sees.
    EXPECT_FALSE(overlay->animating());
}

TEST_F(OverlayTest, BlocksShortcutsAndInputWhileShown)
{
    QMainWindow& window = *holder;
    auto* action = new QAction("Quit-ish", &window);
    action->setShortcut(QKeySequence(Qt::Key_F7));
    // A shortcut works through a widget that carries its action, so the action is added to the
    // window and not just parented to it.
    window.addAction(action);
    QSignalSpy fired(action, &QAction::triggered);
    QPushButton* button = new QPushButton("under", window.centralWidget());
    button->setGeometry(10, 10, 100, 30);
    button->show();
    QSignalSpy clicked(button, &QPushButton::clicked);

    // Qt matches window shortcuts in the active window. Without activation the key could be
    // ignored for that reason, and the later count of 1 would fail.
    window.activateWindow();
    QTest::qWait(20);
    overlay->showOverlay(-1);
    overlay->raise();
    QTest::keyClick(&window, Qt::Key_F7);
    // The point (50, 25) lies above the button, which covers x 10 to 109 and y 10 to 39, so a
    // click passed through the overlay would reach it.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(50, 25));
    EXPECT_EQ(fired.count(), 0);
    EXPECT_EQ(clicked.count(), 0);

    overlay->hideOverlay();
    // The same key now fires. This proves that the zero above came from the overlay and not from a
    // shortcut that never worked.
    QTest::keyClick(&window, Qt::Key_F7);
    EXPECT_EQ(fired.count(), 1);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(OverlayTest, BackgroundGrabbedOncePerShowAndAgainOnResize)
{
    QMainWindow& window = *holder;
    overlay->showOverlay(-1);
    EXPECT_EQ(overlay->backgroundGrabs(), 1);
    overlay->setProgress(10, -1);
    overlay->setProgress(20, -1);
    // Leaves time for repaints after the progress changes; they must reuse the stored background
    // instead of grabbing again.
    QTest::qWait(100);
    EXPECT_EQ(overlay->backgroundGrabs(), 1);
    window.resize(700, 500);
    // Called by hand after the resize. The grab count must rise by exactly one over both steps,
    // from 1 to 2.
    overlay->slotParentResized();
    EXPECT_EQ(overlay->backgroundGrabs(), 2);
    EXPECT_EQ(overlay->size(), window.size());
    overlay->hideOverlay();
    // The stored picture is released on hiding, so callers must expect null from `background()`
    // while the overlay is hidden.
    EXPECT_EQ(overlay->background(), nullptr);

    // Hidden: resizing does nothing.
    const QSize hiddenSize = overlay->size();
    window.resize(600, 400);
    overlay->slotParentResized();
    EXPECT_EQ(overlay->size(), hiddenSize);
    EXPECT_EQ(overlay->backgroundGrabs(), 2);

    // A delayed show stays transparent until the delay passes.
    overlay->showOverlay(60);
    EXPECT_TRUE(overlay->isTransparent());
    QTRY_VERIFY_WITH_TIMEOUT(!overlay->isTransparent(), 1000);
    overlay->hideOverlay();
}

// A long step that reports its own progress moves the bar within the step; only changed
// percentages are sent, and the next whole value takes over again.
TEST(ProgressBarTest, StepPartMovesTheBarWithinTheStep)
{
    ProgressBar bar;
    QSignalSpy spy(&bar, &ProgressBar::signalSetStatus);
    bar.start(9, 1, "Mesh");
    // The statuses sent by `start` are skipped through this index, so the list below holds just
    // those from the step parts.
    const int started = spy.count();
    bar.set_step_part(0.0);   // 0 %: no change
    bar.set_step_part(0.25);  // 2.8 % -> 3
    bar.set_step_part(0.26);  // still 3
    bar.set_step_part(0.5);   // 6
    bar.set_step_part(7.0);   // clamped to the whole step: 11
    std::vector<int> percents;
    for (int i = started; i < spy.count(); ++i) percents.push_back(spy[i][1].value<ProgressBar::Status>().percent);
    // With 9 steps a part p gives 100 * p / 9, rounded: 0.25 is 2.78 and gives 3, 0.26 is 2.89 and
    // sends nothing new, 0.5 is 5.56 and gives 6, and 7.0 counts as 1, so 11.
    EXPECT_EQ(percents, (std::vector<int>{3, 6, 11}));
    // Step parts change the shown percentage but not the whole value, which still counts from 0.
    EXPECT_EQ(bar.current(), 0u);
    bar.advance(1);
    EXPECT_EQ(spy.back()[1].value<ProgressBar::Status>().percent, 11);
    // 2 of 9 is 22.2 %, so the whole value replaces the partial progress instead of adding to it.
    bar.set_value(2);
    EXPECT_EQ(spy.back()[1].value<ProgressBar::Status>().percent, 22);
}

// The Cancel under the bar: hidden unless a job offers it, one request per click however often
// it is pressed, "Cancelling ..." until the overlay goes, and hidden again with the overlay.
TEST_F(OverlayTest, CancelButtonRequestsOnceAndGoesWithTheOverlay)
{
    QSignalSpy requested(overlay, &ProgressBarOverlayWidget::signalCancelRequested);
    QPushButton* cancel = overlay->cancelButton();
    ASSERT_NE(cancel, nullptr);
    overlay->showOverlay(-1);
    overlay->raise();
    // The button is created with the overlay but starts hidden; showing the overlay does not show
    // it.
    EXPECT_FALSE(cancel->isVisible());

    overlay->setCancelVisible(true);
    ASSERT_TRUE(cancel->isVisible());
    EXPECT_EQ(cancel->text(), "Cancel");
    // Centred under the bar, inside the overlay.
    EXPECT_TRUE(overlay->rect().contains(cancel->geometry()));
    EXPECT_NEAR(cancel->geometry().center().x(), overlay->width() / 2, 2);
    EXPECT_GT(cancel->geometry().top(), overlay->height() / 2);
    // Saving an image does not create missing folders, so the output folder is made first.
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    overlay->setCaption("Compute surface mesh");
    overlay->setProgress(6, -1);
    // Grabbing the window and not the overlay puts the content beneath and the button into one
    // picture.
    holder->grab().save(QString(XOL_TEST_OUTPUT_DIR) + "/progress_overlay_cancel.png");

    QTest::mouseClick(cancel, Qt::LeftButton);
    // The first click disables the button, and a disabled button ignores the second, so the count
    // stays at 1.
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(requested.count(), 1);
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_EQ(cancel->text(), "Cancelling ...");

    overlay->hideOverlay();
    EXPECT_FALSE(cancel->isVisible());
    overlay->showOverlay(-1);
    EXPECT_FALSE(cancel->isVisible()) << "the next job offers its own";
    // Offering Cancel again also resets what the last click left behind: the button is enabled and
    // its first text is back.
    overlay->setCancelVisible(true);
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_EQ(cancel->text(), "Cancel");
    overlay->hideOverlay();
}
