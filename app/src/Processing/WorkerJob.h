#pragma once
// The one way a job is bound to its thread.

#include <functional>

class QObject;
class QThread;

namespace Xol {

class ProgressBase;
class Worker;

struct WorkerJob
{
    QThread* thread = nullptr;
    Worker* worker = nullptr;
};

// A new thread without parent and a Worker on it, not started: the thread's start runs
// `call` on the Worker in the job thread (the arguments of the job are copied into `call`),
// the Worker's finished() quits the thread, and the thread's end deletes the Worker and then
// the thread; a job whose stop was requested before its thread started only emits finished().
// The caller connects the Worker's signals to its own slots, then starts the
// thread (QThread::InheritPriority). A render worker (for jobs that draw; may be null) moves
// to the job thread and is owned by the Worker, which deletes it there when the job finishes.
// A job that draws makes its thread first (its offscreen context and render worker must live
// there from their construction) and passes it as `thread`; otherwise a new one is made.
WorkerJob bindWorkerJob(ProgressBase* progress, std::function<void(Worker&)> call, QObject* renderWorker = nullptr,
                        QThread* thread = nullptr);

}  // namespace Xol
