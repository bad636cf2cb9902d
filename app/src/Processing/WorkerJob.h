#pragma once
// The one way a job is bound to its thread.

#include <functional>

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
// the thread. The caller connects the Worker's signals to its own slots, then starts the
// thread (QThread::InheritPriority).
WorkerJob bindWorkerJob(ProgressBase* progress, std::function<void(Worker&)> call);

}  // namespace Xol
