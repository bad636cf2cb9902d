// Contexts of job threads: lazy creation on the job thread, registration, signal order,
// release and removal on the job thread, while the GUI thread keeps drawing.
#include "OpenGL/GLContextMap.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "ProcessingGL/GLWorker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace Xol;
using namespace Xol::Testing;

// Each test creates an OffscreenContext on the GUI thread, ties it to a QThread and calls it from
// there, because the OpenGL context comes into being in the first makeCurrent and is listed in
// GLContextMap under the calling thread's id. The first test goes through a render worker that
// holds the last reference; the others run a lambda through a helper that blocks until the thread
// has ended. The lambdas leave their results in plain variables, which the GUI thread reads after
// wait(). Log lines are compared as text, so rewording one of them fails a test.
class OffscreenContextTest : public GLTest {};

namespace {

// A render worker that clears a small target to its colour and reads it back.
class OffscreenTestRenderer : public RenderWorkerBase
{
public:
    OffscreenTestRenderer(std::shared_ptr<OffscreenContext> context, QColor color)
        : RenderWorkerBase(std::move(context)), m_color(color)
    {
    }
    // The target's OpenGL objects belong to the worker's context, so that context is current while
    // they are deleted. Call it on the job thread before the worker goes.
    void finish() override
    {
        makeCurrent();
        m_target.reset();
        doneCurrent();
        finished = true;
    }
    bool draw()
    {
        // On the first draw this call also creates the context; if it fails, the draw ends before
        // any OpenGL call.
        if (!makeCurrent())
            return false;
        // The constructor runs on the GUI thread, where this context is not current, so the target
        // waits for the first draw; the second draw reuses it.
        if (!m_target)
            m_target = std::make_unique<GLTestTarget>(8, 8);
        m_target->bind();
        m_target->clear(m_color);
        const QImage image = m_target->readColor();
        m_target->release();
        doneCurrent();
        return bool(allPixelsNear(image, m_color, 1));
    }

    QColor m_color;
    std::unique_ptr<GLTestTarget> m_target;
    bool finished = false;
};

// Runs `body` on the thread (started here, quit after the body) and waits for its end.
void offscreenRunOn(QThread& thread, QObject* contextObject, const std::function<void()>& body)
{
    // contextObject must live in `thread`: started is emitted from the new thread, and the
    // automatic connection then runs the lambda directly there. With an object of the calling
    // thread the lambda would be queued to a thread that is blocked in wait().
    QObject::connect(&thread, &QThread::started, contextObject, [&thread, body] {
        body();
        // The default run() enters an event loop, so wait() would not return without this quit.
        thread.quit();
    });
    thread.start();
    thread.wait();
}

}  // namespace

TEST_F(OffscreenContextTest, TwoJobThreadsDrawWhileTheGuiThreadDraws)
{
    // Qt wants an offscreen surface created on the GUI thread; both jobs then make their contexts
    // current on this one.
    QOffscreenSurface surface;
    surface.setFormat(QSurfaceFormat::defaultFormat());
    surface.create();
    ASSERT_TRUE(surface.isValid());

    struct Job
    {
        QThread thread;
        // Becomes null when the job thread deletes the worker, which is checked at the end.
        QPointer<OffscreenTestRenderer> worker;
        // Weak, so that the test can watch the context go without keeping it alive.
        std::weak_ptr<OffscreenContext> context;
        std::vector<std::string> signalOrder;  // job thread only
        std::thread::id threadId;
        bool registeredWhileRunning = false;
        bool drewTwice = false;
        bool signalsOnJobThread = true;
        int readyOnGui = 0;
        bool goneAfterDeletion = false;
    };
    Job jobs[2];
    const QColor colors[2] = {QColor(255, 0, 0), QColor(0, 0, 255)};
    std::atomic<int> running{2};
    QObject guiReceiver;
    testing::internal::CaptureStdout();
    LogCapture log;
    for (int i = 0; i < 2; ++i) {
        Job& job = jobs[i];
        auto context = std::make_shared<OffscreenContext>(&surface, &job.thread);
        EXPECT_EQ(context->thread(), &job.thread);
        EXPECT_EQ(context->context(), nullptr);  // nothing before the job's first makeCurrent
        job.context = context;
        // A direct connection runs the lambda in the emitting thread, so currentThread() tells
        // where the signal was raised.
        QObject::connect(context.get(), &OffscreenContext::aboutToCreateContext, context.get(), [&job] {
            job.signalOrder.push_back("about");
            job.signalsOnJobThread = job.signalsOnJobThread && QThread::currentThread() == &job.thread;
        }, Qt::DirectConnection);
        QObject::connect(context.get(), &OffscreenContext::readyCreateContext, context.get(), [&job] {
            // The map is asked while the signal is being delivered: "ready-registered" shows that
            // the entry exists before listeners hear of the context.
            job.signalOrder.push_back(GLContextMap::instance().contains(std::this_thread::get_id()) ? "ready-registered"
                                                                                                 : "ready");
            job.signalsOnJobThread = job.signalsOnJobThread && QThread::currentThread() == &job.thread;
        }, Qt::DirectConnection);
        // The receiver lives on the GUI thread and the connection is automatic, so this call is
        // queued and counted only when the GUI thread processes events.
        QObject::connect(context.get(), &OffscreenContext::readyCreateContext, &guiReceiver, [&job] {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            ++job.readyOnGui;
        });
        job.worker = new OffscreenTestRenderer(context, colors[i]);
        EXPECT_EQ(job.worker->thread(), &job.thread);
        context.reset();  // the render worker is the last holder
        // The worker lives in the job thread, so this lambda runs there and the first draw creates
        // the context in the right thread.
        QObject::connect(&job.thread, &QThread::started, job.worker.data(), [&job, &running] {
            OffscreenTestRenderer* worker = job.worker.data();
            job.threadId = std::this_thread::get_id();
            const bool first = worker->draw();
            job.registeredWhileRunning = GLContextMap::instance().contains(job.threadId);
            job.drewTwice = first && worker->draw();
            worker->finish();
            delete worker;  // as the Worker's clean-up does on the job thread
            // Asked after the delete and before the thread ends: the worker held the last
            // reference, so both the context and its map entry must be gone by now.
            job.goneAfterDeletion = job.context.expired() && !GLContextMap::instance().contains(job.threadId);
            --running;
            job.thread.quit();
        });
    }
    for (Job& job : jobs)
        job.thread.start();

    // The GUI thread keeps drawing through its own context meanwhile.
    GLTestTarget guiTarget(8, 8);
    int guiFrames = 0;
    bool guiOk = true;
    QElapsedTimer timer;
    timer.start();
    // Three frames are the minimum even when the jobs finish at once, so that there is GUI drawing
    // to judge; the loop itself gives up after 60 seconds.
    while ((running > 0 || guiFrames < 3) && timer.elapsed() < 60000) {
        ASSERT_TRUE(GLContextMap::instance().makeCurrent());
        // Green alternates between 128 and 255, so the content of the previous frame cannot pass
        // for the new one.
        const QColor c(0, guiFrames % 2 ? 255 : 128, 0);
        guiTarget.bind();
        guiTarget.clear(c);
        guiOk = guiOk && bool(allPixelsNear(guiTarget.readColor(), c, 1));
        guiTarget.release();
        ++guiFrames;
        QCoreApplication::processEvents();
    }
    for (Job& job : jobs)
        job.thread.wait();
    // Delivers a ready signal queued after the loop's last processEvents; otherwise readyOnGui
    // could still be 0.
    QCoreApplication::processEvents();
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(guiOk);
    EXPECT_GE(guiFrames, 3);
    for (Job& job : jobs) {
        EXPECT_EQ(job.signalOrder, (std::vector<std::string>{"about", "ready-registered"}));
        EXPECT_TRUE(job.signalsOnJobThread);
        EXPECT_EQ(job.readyOnGui, 1);
        EXPECT_TRUE(job.registeredWhileRunning);
        EXPECT_TRUE(job.drewTwice);
        EXPECT_TRUE(job.goneAfterDeletion);
        EXPECT_TRUE(job.worker.isNull());
        EXPECT_FALSE(GLContextMap::instance().contains(job.threadId));
    }
    EXPECT_NE(jobs[0].threadId, jobs[1].threadId);
    int created = 0, valid = 0;
    for (const std::string& line : log.lines()) {
        // rfind with position 0 matches only at the start of the line; the thread id that follows
        // is left open.
        created += line.rfind("OffscreenContext: creating OpenGL context in thread ", 0) == 0;
        valid += line == "OffscreenContext: context created. valid = 1";
    }
    EXPECT_EQ(created, 2);  // the second draw of each job created nothing
    EXPECT_EQ(valid, 2);
    EXPECT_FALSE(log.contains("OffscreenContext: skip creating"));
    EXPECT_NE(out.find("Adding new context: "), std::string::npos);
    EXPECT_NE(out.find("Removing context: "), std::string::npos);
    // The GUI thread's own registration is untouched.
    EXPECT_TRUE(GLContextMap::instance().makeCurrent());
    // The GUI thread must have the fixture's function table again and not one of a job's context.
    EXPECT_EQ(currentGLFunctions, gl);
}

// A null surface stops makeCurrent before the first signal, whereas the unusable surface of the
// next test gets as far as both signals.
TEST_F(OffscreenContextTest, WithoutSurfaceNothingIsCreated)
{
    QThread thread;
    auto context = std::make_shared<OffscreenContext>(nullptr, &thread);
    int signalCount = 0;
    QObject::connect(context.get(), &OffscreenContext::aboutToCreateContext, context.get(), [&] { ++signalCount; },
                     Qt::DirectConnection);
    // Starts as true, so the expected false can only come from makeCurrent and not from a body
    // that did not run.
    bool current = true;
    offscreenRunOn(thread, context.get(), [&] {
        current = context->makeCurrent();
        context.reset();  // never created: nothing to remove or delete
    });
    EXPECT_FALSE(current);
    EXPECT_EQ(signalCount, 0);
}

TEST_F(OffscreenContextTest, InvalidSurfaceSignalsAndFailsCreation)
{
    LogCapture log;
    QOffscreenSurface surface;  // never created: not valid
    QThread thread;
    auto context = std::make_shared<OffscreenContext>(&surface, &thread);
    // The complaint already comes from the constructor, before the thread is started.
    EXPECT_TRUE(log.contains("OffscreenContext: Invalid offscreen surface"));
    std::vector<std::string> order;
    QObject::connect(context.get(), &OffscreenContext::aboutToCreateContext, context.get(),
                     [&] { order.push_back("about"); }, Qt::DirectConnection);
    QObject::connect(context.get(), &OffscreenContext::readyCreateContext, context.get(),
                     [&] { order.push_back("ready"); }, Qt::DirectConnection);
    bool current = true;
    std::thread::id id;
    bool noTable = false;
    testing::internal::CaptureStdout();
    offscreenRunOn(thread, context.get(), [&] {
        id = std::this_thread::get_id();
        current = context->makeCurrent();
        noTable = currentGLFunctions == nullptr;
        context->doneCurrent();  // nothing to release
        context.reset();
    });
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(current);
    EXPECT_TRUE(noTable);
    // readyCreateContext follows a failed creation too, so a listener cannot take it as a sign of
    // success.
    EXPECT_EQ(order, (std::vector<std::string>{"about", "ready"}));
    EXPECT_TRUE(log.contains("OffscreenContext: failed to create QOpenGLContext in worker thread!"));
    EXPECT_TRUE(log.contains("OffscreenContext: context created. valid = 0"));
    EXPECT_TRUE(log.contains("OffscreenContext::doneCurrent(); mp_context of function pointer not valid"));
    EXPECT_FALSE(GLContextMap::instance().contains(id));
}

TEST_F(OffscreenContextTest, SecondMakeCurrentCreatesNothingAndDestructionRemovesTheEntry)
{
    QOffscreenSurface surface;
    surface.setFormat(QSurfaceFormat::defaultFormat());
    surface.create();
    QThread thread;
    auto context = std::make_shared<OffscreenContext>(&surface, &thread);
    int about = 0;
    QObject::connect(context.get(), &OffscreenContext::aboutToCreateContext, context.get(), [&] { ++about; },
                     Qt::DirectConnection);
    bool first = false, second = false, registered = false, samePointer = false, removed = false;
    std::string removeLines;
    LogCapture log;
    testing::internal::CaptureStdout();
    offscreenRunOn(thread, context.get(), [&] {
        first = context->makeCurrent();
        QOpenGLContext* made = context->context();
        context->doneCurrent();
        second = context->makeCurrent();
        samePointer = made == context->context();
        registered = GLContextMap::instance().entry(std::this_thread::get_id()).context == made;
        context->doneCurrent();
        const std::thread::id id = std::this_thread::get_id();
        EXPECT_EQ(context->threadId(), std::optional<std::thread::id>(id));
        // The lambda captures by reference, so this drops the only shared_ptr and the destructor
        // runs on the job thread, where the entry was made.
        context.reset();
        removed = !GLContextMap::instance().contains(id);
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_TRUE(samePointer);
    EXPECT_TRUE(registered);
    EXPECT_TRUE(removed);
    // Two makeCurrent calls with a doneCurrent between them give one signal: releasing the context
    // does not discard it.
    EXPECT_EQ(about, 1);
    int creating = 0;
    for (const std::string& line : log.lines())
        creating += line.rfind("OffscreenContext: creating OpenGL context in thread ", 0) == 0;
    EXPECT_EQ(creating, 1);
    EXPECT_NE(out.find("Removing context: "), std::string::npos);
    EXPECT_TRUE(GLContextMap::instance().makeCurrent());
}
