// The Worker's contract on a real thread: what each job emits, in which order, and that the
// binding deletes the Worker and its thread once the job has finished.
#include "Image/ProgressBase.h"
#include "Processing/Worker.h"
#include "Processing/WorkerJob.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Xol {
namespace {

QCoreApplication* ensureApp()
{
    if (QCoreApplication::instance()) return QCoreApplication::instance();
    static int argc = 1;
    static char name[] = "xol-worker-test";
    static char* argv[] = {name, nullptr};
    return new QCoreApplication(argc, argv);
}

struct JobCase
{
    const char* name;
    std::function<void(Worker&)> call;
    int errors;
    int errorType;
};

class WorkerJobs : public ::testing::TestWithParam<JobCase>
{
};

TEST_P(WorkerJobs, EmitsOneFinishedAndNoResultThenGoesAwayWithItsThread)
{
    ensureApp();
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
        EXPECT_FALSE(errors[0].message.isEmpty());
        EXPECT_EQ(order, (std::vector<std::string>{"error", "finished"}));
    } else {
        EXPECT_EQ(order, (std::vector<std::string>{"finished"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Contract, WorkerJobs,
                         ::testing::Values(JobCase{"testProcess", [](Worker& w) { w.testProcess(); }, 0, 0},
                                           JobCase{"readPointClouds", [](Worker& w) { w.readPointClouds(); }, 1, 0},
                                           JobCase{"processChunks", [](Worker& w) { w.processChunks(); }, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorkerJob, JobRunsOnItsOwnThreadAndSubTasksAdvanceTheProgress)
{
    ensureApp();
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
