// A rendering job launched from the real main window: the job thread gets its own OpenGL
// context, resamples a synthetic room into a panorama and hands its result back, while the
// overlay follows the context's creation.
#include "Image/PanoramaImage.h"
#include "MainWindowHarness.h"
#include "OpenGL/GLContextMap.h"
#include "Processing/Worker.h"
#include "Processing/WorkerJob.h"
#include "ProcessingGL/GLWorker.h"
#include "ProcessingGL/PanoramaStitcherGL.h"
#include "ProcessingGL/tests/PanoramaRoomScene.h"

#include <QDir>
#include <QImage>
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// The render worker of the test job: a stitcher made on the job thread, released there.
class RenderingLaunchWorker : public RenderWorkerBase
{
public:
    RenderingLaunchWorker(std::shared_ptr<OffscreenContext> context, std::atomic<bool>* deletedOnGui)
        : RenderWorkerBase(std::move(context)), m_deletedOnGui(deletedOnGui)
    {
    }
    ~RenderingLaunchWorker() override
    {
        *m_deletedOnGui = QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    void finish() override
    {
        if (makeCurrent()) {
            stitcher.reset();
            doneCurrent();
        }
    }

    std::shared_ptr<PanoramaStitcherGL> stitcher;
    std::atomic<bool>* m_deletedOnGui;
};

// The job: resample the room, save the six sides, report code 42 (no follow-up in the window).
void renderingLaunchResample(Worker& worker, const std::string& folder, std::thread::id* jobThread)
{
    *jobThread = std::this_thread::get_id();
    auto* render = dynamic_cast<RenderingLaunchWorker*>(worker.renderWorker());
    if (!render || !render->makeCurrent()) {
        worker.finishWithError(3, "No OpenGL context on the job thread");
        return;
    }
    const bool ok = worker.runGuarded(3, [&] {
        render->stitcher = std::make_shared<PanoramaStitcherGL>();
        if (!render->stitcher->initialize())
            throw std::runtime_error("stitcher not initialised");
        PanoramaRoom room;
        upload_range_data(*room.scan(0.05), render->stitcher, 0x25);
        PanoramaImage panorama;
        panorama.set_tile_size(64, 0);
        if (!resample_to_panorama(*render->stitcher, room.photos(96), 0.035, panorama))
            throw std::runtime_error("resampling failed");
        QDir().mkpath(QString::fromStdString(folder));
        for (int side = 0; side < 6; ++side) {
            ColorImage color = *panorama.tiles[std::size_t(side)]->color;
            color.set_color_space(0);
            color.set_bits_per_sample(8);
            QImage image;
            color.to_qimage(image);
            image.save(QString::fromStdString(folder + "/side_" + std::to_string(side) + ".png"));
        }
    });
    render->setSuccess(ok);
    render->finish();
    render->doneCurrent();
    if (ok)
        worker.finishWithResult(42);
}

}  // namespace

TEST(MainWindowRenderingTest, RenderingJobResamplesOnItsOwnContext)
{
    MainWindowRun run;
    ASSERT_TRUE(run.show());
    MainWindow& window = *run.window;
    const std::string folder = std::string(XOL_TEST_OUTPUT_DIR) + "/rendering_launch";
    for (int side = 0; side < 6; ++side)
        QFile::remove(QString::fromStdString(folder + "/side_" + std::to_string(side) + ".png"));

    std::atomic<bool> deletedOnGui{true};
    std::thread::id jobThread;
    std::vector<std::string> events;   // GUI thread only
    QObject receiver;
    QPointer<OffscreenContext> context;
    const WorkerJob job = window.launchRenderingJob(
        [folder, &jobThread](Worker& worker) { renderingLaunchResample(worker, folder, &jobThread); },
        [&](std::shared_ptr<OffscreenContext> made) -> RenderWorkerBase* {
            context = made.get();
            // Connected after the window's own connection: delivered after it.
            QObject::connect(made.get(), &OffscreenContext::readyCreateContext, &receiver,
                             [&] { events.push_back(window.isBusy() ? "context+overlay" : "context"); });
            return new RenderingLaunchWorker(made, &deletedOnGui);
        },
        MainWindow::JobLaunch::Plain);
    ASSERT_TRUE(job.thread && job.worker);
    QPointer<QThread> thread = job.thread;
    QPointer<Worker> worker = job.worker;
    // Nothing runs before the launching code has returned to the event loop.
    EXPECT_FALSE(thread->isRunning());
    EXPECT_FALSE(window.isBusy());
    EXPECT_EQ(context->thread(), job.thread);
    EXPECT_EQ(worker->renderWorker()->thread(), job.thread);
    QObject::connect(job.worker, &Worker::result, &receiver, [&](int code) {
        events.push_back("result " + std::to_string(code) +
                         (QThread::currentThread() == QCoreApplication::instance()->thread() ? " on gui" : ""));
    });
    QObject::connect(job.worker, &Worker::error, &receiver,
                     [&](WorkerError e) { events.push_back("error " + e.message.toStdString()); });

    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 120000));
    QTest::qWait(20);
    EXPECT_EQ(events, (std::vector<std::string>{"context+overlay", "result 42 on gui"}));
    EXPECT_TRUE(worker.isNull());
    EXPECT_TRUE(context.isNull());
    EXPECT_FALSE(deletedOnGui);   // the render worker (and its context) went on the job thread
    EXPECT_FALSE(GLContextMap::instance().contains(jobThread));
    EXPECT_FALSE(window.isBusy());   // a plain launch hides the overlay when the job finishes
    EXPECT_EQ(window.runningJobs(), 0);
    for (int side = 0; side < 6; ++side) {
        QImage image(QString::fromStdString(folder + "/side_" + std::to_string(side) + ".png"));
        ASSERT_FALSE(image.isNull()) << side;
        EXPECT_EQ(image.width(), 64);
    }
    // The +X side shows the red and yellow wall.
    QImage px(QString::fromStdString(folder + "/side_0.png"));
    const QColor centre = px.pixelColor(32, 32);
    EXPECT_GT(centre.red(), 200) << centre.name().toStdString();
    EXPECT_LT(centre.blue(), 120) << centre.name().toStdString();
}
