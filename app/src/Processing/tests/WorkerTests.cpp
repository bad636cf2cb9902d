// The Worker's contract on a real thread: what each job emits, in which order, and that the
// binding deletes the Worker and its thread once the job has finished.
#include "Image/ProgressBase.h"
#include "Processing/Worker.h"
#include "Processing/WorkerJob.h"
#include "Processing/tests/WorkerJobRun.h"
#include "Utils/Logger.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace Xol {
namespace {

using Testing::ensureCoreApp;
using Testing::JobRun;

struct JobCase
{
    const char* name;
    std::function<void(Worker&)> call;
    int errors;
    int errorType;
    bool withMessage = true;  // the error carries a text
};

void PrintTo(const JobCase& c, std::ostream* os) { *os << c.name; }

class WorkerJobs : public ::testing::TestWithParam<JobCase>
{
};

TEST_P(WorkerJobs, EmitsOneFinishedAndNoResultThenGoesAwayWithItsThread)
{
    ensureCoreApp();
    const JobCase& c = GetParam();
    WorkerJob job = bindWorkerJob(nullptr, c.call);
    QPointer<QThread> thread = job.thread;
    QPointer<Worker> worker = job.worker;
    std::vector<std::string> order;
    QObject receiver;
    QObject::connect(job.worker, &Worker::finished, &receiver, [&] { order.push_back("finished"); });
    QObject::connect(job.worker, &Worker::result, &receiver, [&](int) { order.push_back("result"); });
    std::vector<WorkerError> errors;
    QObject::connect(job.worker, &Worker::error, &receiver, [&](WorkerError e) {
        order.push_back("error");
        errors.push_back(e);
    });
    job.thread->start(QThread::InheritPriority);

    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 5000)) << c.name;
    EXPECT_TRUE(worker.isNull());
    ASSERT_EQ(int(errors.size()), c.errors);
    if (c.errors) {
        EXPECT_EQ(errors[0].type, c.errorType);
        EXPECT_EQ(errors[0].message.isEmpty(), !c.withMessage);
        EXPECT_EQ(order, (std::vector<std::string>{"error", "finished"}));
    } else {
        EXPECT_EQ(order, (std::vector<std::string>{"finished"}));
    }
}

struct ResultCase
{
    int code;
    bool finishedFirst;
};

class WorkerResults : public ::testing::TestWithParam<ResultCase>
{
};

TEST_P(WorkerResults, ImportStagesFinishBeforeTheirResultOtherJobsAfter)
{
    const ResultCase c = GetParam();
    JobRun run([code = c.code](Worker& w) { w.finishWithResult(code); });
    ASSERT_TRUE(run.threadGone);
    EXPECT_TRUE(run.errors.empty());
    EXPECT_EQ(run.results, std::vector<int>{c.code});
    const std::vector<std::string> expected =
        c.finishedFirst ? std::vector<std::string>{"finished", "result"} : std::vector<std::string>{"result", "finished"};
    EXPECT_EQ(run.order, expected);
}

INSTANTIATE_TEST_SUITE_P(Codes, WorkerResults,
                         ::testing::Values(ResultCase{0, true}, ResultCase{3, true}, ResultCase{4, false},
                                           ResultCase{5, false}, ResultCase{6, false}, ResultCase{7, false},
                                           ResultCase{8, false}, ResultCase{9, false}));

struct ThrowCase
{
    const char* name;
    std::function<void()> body;
    QString message;
};

class WorkerGuard : public ::testing::TestWithParam<ThrowCase>
{
};

TEST_P(WorkerGuard, AnExceptionAtTheJobBoundaryBecomesOneErrorOfTheJobsType)
{
    const ThrowCase& c = GetParam();
    bool returned = true;
    JobRun run([&](Worker& w) { returned = w.runGuarded(4, c.body); });
    ASSERT_TRUE(run.threadGone);
    EXPECT_FALSE(returned);
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_EQ(run.errors[0].type, 4);
    EXPECT_EQ(run.errors[0].message, c.message);
    EXPECT_TRUE(run.errors[0].objectId.isEmpty());
    EXPECT_TRUE(run.results.empty());
    EXPECT_EQ(run.order, (std::vector<std::string>{"error", "finished"}));
}

INSTANTIATE_TEST_SUITE_P(
    Exceptions, WorkerGuard,
    ::testing::Values(ThrowCase{"badAlloc", [] { throw std::bad_alloc(); },
                                "The application does not have enough memory available"},
                      ThrowCase{"runtimeError", [] { throw std::runtime_error("no cells"); },
                                "Caught exception: no cells"},
                      ThrowCase{"notAnException", [] { throw 7; }, "Caught exception: unknown"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkerGuard, ABodyThatSucceedsReportsItsOwnResult)
{
    bool returned = false;
    JobRun run([&](Worker& w) { returned = w.runGuarded(5, [&w] { w.finishWithResult(7); }); });
    ASSERT_TRUE(run.threadGone);
    EXPECT_TRUE(returned);
    EXPECT_TRUE(run.errors.empty());
    EXPECT_EQ(run.order, (std::vector<std::string>{"result", "finished"}));
}

// Stands in for a render worker: notes the thread it is destroyed in.
class FakeRenderWorker : public QObject
{
public:
    explicit FakeRenderWorker(QThread** deletedIn) : mp_deletedIn(deletedIn) {}
    ~FakeRenderWorker() override { *mp_deletedIn = QThread::currentThread(); }

private:
    QThread** mp_deletedIn;
};

TEST(WorkerRenderWorker, IsDeletedInTheJobThreadWhenTheJobFinishes)
{
    QThread* deletedIn = nullptr;
    QThread* jobThread = nullptr;
    auto* renderWorker = new FakeRenderWorker(&deletedIn);
    bool heldDuringJob = false;
    JobRun run(
        [&](Worker& w) {
            jobThread = QThread::currentThread();
            heldDuringJob = w.renderWorker() != nullptr && w.renderWorker()->thread() == jobThread;
            w.finishWithResult(7);
        },
        nullptr, renderWorker);
    ASSERT_TRUE(run.threadGone);
    EXPECT_TRUE(run.workerGone);
    EXPECT_TRUE(heldDuringJob);
    ASSERT_NE(jobThread, nullptr);
    EXPECT_EQ(deletedIn, jobThread);
}

// The INFO lines logged while it lives.
struct InfoLines
{
    std::vector<std::string> lines;
    int id;
    InfoLines()
    {
        id = Logging::add_callback(
            [this](const Logging::Message& m) {
                if (m.level == 0) lines.push_back(m.text);
            },
            0);
    }
    ~InfoLines() { Logging::remove_callback(id); }
};

TEST(WorkerRenderWorker, DestructorCountsAHeldRenderWorkerAndLeavesItAlone)
{
    ensureCoreApp();
    QThread* deletedIn = nullptr;
    auto* renderWorker = new FakeRenderWorker(&deletedIn);
    QPointer<QObject> held = renderWorker;
    {
        InfoLines log;
        delete new Worker(nullptr, renderWorker);
        delete new Worker(nullptr, nullptr);
        EXPECT_EQ(log.lines, (std::vector<std::string>{"Worker: created", "Worker: quit   (active GL workers: 1)",
                                                        "Worker: created", "Worker: quit   (active GL workers: 0)"}));
    }
    EXPECT_FALSE(held.isNull());
    delete renderWorker;
}

INSTANTIATE_TEST_SUITE_P(Contract, WorkerJobs,
                         ::testing::Values(JobCase{"testProcess", [](Worker& w) { w.testProcess(); }, 0, 0},
                                           JobCase{"readPointClouds", [](Worker& w) { w.readPointClouds(); }, 1, 0},
                                           // Without an import record or a project cloud.
                                           JobCase{"processChunks", [](Worker& w) { w.processChunks(); }, 1, 1, false},
                                           JobCase{"computeRegions", [](Worker& w) { w.computeRegions(); }, 1, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorkerJob, JobRunsOnItsOwnThreadAndSubTasksAdvanceTheProgress)
{
    ensureCoreApp();
    ProgressBase progress;
    progress.start(10, 1, "job");
    Qt::HANDLE jobThread = nullptr;
    WorkerJob job = bindWorkerJob(&progress, [&jobThread](Worker& w) {
        jobThread = QThread::currentThreadId();
        for (int i = 0; i < 3; ++i) QMetaObject::invokeMethod(&w, "slotSubTaskDone");
        w.testProcess();
    });
    QPointer<QThread> thread = job.thread;
    job.thread->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 5000));
    EXPECT_NE(jobThread, nullptr);
    EXPECT_NE(jobThread, QThread::currentThreadId());
    EXPECT_EQ(progress.current(), 3u);
}

TEST(WorkerError, CrossesThreadsByItsRegisteredName)
{
    registerWorkerError();
    EXPECT_TRUE(QMetaType::fromName("Xol::WorkerError").isValid());
    const WorkerError plain;
    EXPECT_EQ(plain.type, 3);
}

}  // namespace
}  // namespace Xol
