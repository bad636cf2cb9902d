// Test support: a core application for the job tests and a recorder that runs one bound Worker
// job to its end, keeping what reached the main thread in order.
#pragma once

#include "Processing/Worker.h"
#include "Processing/WorkerJob.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "Utils/tests/TestApp.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Xol::Testing {

inline QCoreApplication* ensureCoreApp()
{
    if (QCoreApplication::instance()) return QCoreApplication::instance();
    // With a display the application is the GL tests' one: the GL tests of this program find
    // it when the whole program runs in one process.
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return ensureGuiApplication();
    return &Testing::core_app();
}

struct JobRun
{
    std::vector<std::string> order;
    std::vector<WorkerError> errors;
    std::vector<int> results;
    bool threadGone = false;
    bool workerGone = false;
    bool slotReturned = false;  // with atSlotReturn: the job slot returned in time

    // A job that draws passes the thread its render worker's context was made for. With
    // `atSlotReturn` this thread handles no events until the job slot has returned, and then
    // runs it: it sees what the job changed from its own thread alone.
    explicit JobRun(std::function<void(Worker&)> call, ProgressBase* progress = nullptr,
                    QObject* renderWorker = nullptr, int timeoutMs = 5000, QThread* jobThread = nullptr,
                    const std::function<void()>& atSlotReturn = {})
    {
        ensureCoreApp();
        auto returned = std::make_shared<std::atomic<bool>>(false);
        if (atSlotReturn)
            call = [call = std::move(call), returned](Worker& worker) {
                call(worker);
                *returned = true;
            };
        WorkerJob job = bindWorkerJob(progress, std::move(call), renderWorker, jobThread);
        QPointer<QThread> thread = job.thread;
        QPointer<Worker> worker = job.worker;
        QObject receiver;
        QObject::connect(job.worker, &Worker::finished, &receiver, [this] { order.push_back("finished"); });
        QObject::connect(job.worker, &Worker::result, &receiver, [this](int code) {
            order.push_back("result");
            results.push_back(code);
        });
        QObject::connect(job.worker, &Worker::error, &receiver, [this](WorkerError e) {
            order.push_back("error");
            errors.push_back(e);
        });
        job.thread->start(QThread::InheritPriority);
        if (atSlotReturn) {
            for (int waited = 0; waited < timeoutMs && !*returned; waited += 5) QThread::msleep(5);
            slotReturned = *returned;
            atSlotReturn();
        }
        threadGone = QTest::qWaitFor([&] { return thread.isNull(); }, timeoutMs);
        workerGone = worker.isNull();
    }
};

}  // namespace Xol::Testing
