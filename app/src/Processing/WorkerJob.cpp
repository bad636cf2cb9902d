#include "Processing/WorkerJob.h"

#include "Processing/Worker.h"

#include <QThread>

namespace Xol {

WorkerJob bindWorkerJob(ProgressBase* progress, std::function<void(Worker&)> call, QObject* renderWorker,
                        QThread* thread)
{
    WorkerJob job;
    job.thread = thread ? thread : new QThread();
    if (renderWorker) renderWorker->moveToThread(job.thread);
    job.worker = new Worker(progress, renderWorker);
    job.worker->moveToThread(job.thread);
    Worker* worker = job.worker;
    QObject::connect(job.thread, &QThread::started, worker, [worker, call = std::move(call)] {
        // A job asked to stop before its thread started does nothing.
        if (worker->cancelRequest()->requested()) {
            emit worker->finished();
            return;
        }
        call(*worker);
    });
    QObject::connect(worker, &Worker::finished, job.thread, &QThread::quit);
    QObject::connect(job.thread, &QThread::finished, worker, &QObject::deleteLater);
    QObject::connect(job.thread, &QThread::finished, job.thread, &QObject::deleteLater);
    return job;
}

}  // namespace Xol
