#include "Processing/Worker.h"

#include "Image/ProgressBase.h"
#include "Utils/Logger.h"

#include <exception>
#include <iostream>
#include <new>

namespace Xol {

void registerWorkerError()
{
    static const int id = qRegisterMetaType<WorkerError>("Xol::WorkerError");
    (void)id;
}

Worker::Worker(ProgressBase* progress, QObject* renderWorker) : mp_progress(progress), mp_renderWorker(renderWorker)
{
    registerWorkerError();
    connect(this, &Worker::finished, this, &Worker::slotCleanup);
    LOG_INFO("Worker: created");
}

// A render worker still held here is not deleted: it belongs to a context of the job thread.
Worker::~Worker() { LOG_INFO("Worker: quit   (active GL workers: {})", mp_renderWorker ? 1 : 0); }

bool Worker::runGuarded(int errorType, const std::function<void()>& body)
{
    QString message;
    try {
        body();
        return true;
    } catch (const std::bad_alloc&) {
        message = tr("The application does not have enough memory available");
    } catch (const std::exception& e) {
        message = tr("Caught exception: ") + QString::fromUtf8(e.what());
    } catch (...) {
        message = tr("Caught exception: ") + QStringLiteral("unknown");
    }
    finishWithError(errorType, message);
    return false;
}

void Worker::finishWithResult(int code)
{
    if (code == 0 || code == 3) {
        emit finished();
        emit result(code);
    } else {
        emit result(code);
        emit finished();
    }
}

void Worker::finishWithError(int type, const QString& message, const QString& objectId)
{
    emit error(WorkerError{type, message, objectId});
    emit finished();
}

void Worker::readPointClouds()
{
    finishWithError(0, tr("Importing scans is not available in this version."));
}

void Worker::processChunks()
{
    finishWithError(1, tr("Processing scans is not available in this version."));
}

void Worker::testProcess() { emit finished(); }

void Worker::slotSubTaskDone()
{
    if (mp_progress) mp_progress->advance(1);
}

void Worker::slotCleanup()
{
    std::cout << "slotCleanup" << std::endl;
    if (mp_renderWorker) {
        delete mp_renderWorker;
        mp_renderWorker = nullptr;
    }
}

}  // namespace Xol
