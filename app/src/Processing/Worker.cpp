#include "Processing/Worker.h"

#include "Image/ProgressBase.h"
#include "Utils/Logger.h"

#include <iostream>

namespace Xol {

void registerWorkerError()
{
    static const int id = qRegisterMetaType<WorkerError>("Xol::WorkerError");
    (void)id;
}

Worker::Worker(ProgressBase* progress) : mp_progress(progress)
{
    registerWorkerError();
    connect(this, &Worker::finished, this, &Worker::slotCleanup);
    LOG_INFO("Worker: created");
}

Worker::~Worker() { LOG_INFO("Worker: quit   (active GL workers: {})", 0); }

void Worker::readPointClouds()
{
    emit error(WorkerError{0, tr("Importing scans is not available in this version."), QString()});
    emit finished();
}

void Worker::processChunks()
{
    emit error(WorkerError{1, tr("Processing scans is not available in this version."), QString()});
    emit finished();
}

void Worker::testProcess() { emit finished(); }

void Worker::slotSubTaskDone()
{
    if (mp_progress) mp_progress->advance(1);
}

void Worker::slotCleanup() { std::cout << "slotCleanup" << std::endl; }

}  // namespace Xol
