#pragma once
// The threads of the grid normal estimator.
//
// Why the estimator has threads of its own beside OpenMP and Utils/ThreadParts.h: the import
// runs one estimator per processor at the same time. Each gets a fresh team from those (or a
// Qt pool), so four estimators mean four times as many threads taking turns on the CPUs, each
// with the working set of its own cloud. These threads are shared by every estimator of the
// process and run the jobs of the oldest batch first: one estimator's cells keep all CPUs busy
// until its last jobs are handed out. GridNormals::ThreadMode::EstimatorThreads, the import's
// mode, runs here. BM_GridNormals compares it with the OpenMP mode for one estimator;
// BM_ImportBothStages measures it in the import (against OpenMP: switch the import's mode in
// CellProcessing.cpp).

#include "GridNormals.h"

#include "Utils/ThreadParts.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Xol {

// Keeps the first exception thrown by any worker, to be rethrown by the caller after joining.
class FirstError
{
public:
    void capture()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_error)
            m_error = std::current_exception();
    }
    void rethrow()
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    std::mutex m_mutex;
    std::exception_ptr m_error;
};

// The estimator threads of the process, one per usable CPU, shared by all estimators that run
// at the same time. Each estimator hands its jobs in as a batch and waits; the threads take the
// jobs of the oldest batch first.
class SharedEstimatorThreads
{
public:
    struct Batch
    {
        size_t jobs = 0;
        // Runs job k with the workspace of the running thread, fresh for each batch.
        std::function<void(GridNormals::Workspace&, size_t)> run;
        FirstError* error = nullptr;
        // Guarded by the pool's mutex.
        std::uint64_t serial = 0;
        size_t next = 0;
        size_t done = 0;
        std::condition_variable finished;
    };

    static SharedEstimatorThreads& instance();

    // Runs every job of the batch on the shared threads and returns when all have run.
    void run(Batch& batch);

    ~SharedEstimatorThreads();
    SharedEstimatorThreads(const SharedEstimatorThreads&) = delete;
    SharedEstimatorThreads& operator=(const SharedEstimatorThreads&) = delete;

private:
    explicit SharedEstimatorThreads(size_t count);
    void work();

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::deque<Batch*> m_queue;  // batches with jobs left to hand out, oldest first
    std::uint64_t m_serial = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

// The estimator is the one user of these threads.

inline SharedEstimatorThreads& SharedEstimatorThreads::instance()
{
    static SharedEstimatorThreads threads(usable_cpu_count());
    return threads;
}

inline void SharedEstimatorThreads::run(Batch& batch)
{
    if (batch.jobs == 0)
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    batch.serial = ++m_serial;
    m_queue.push_back(&batch);
    m_work.notify_all();
    batch.finished.wait(lock, [&batch] { return batch.done == batch.jobs; });
}

inline SharedEstimatorThreads::~SharedEstimatorThreads()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_work.notify_all();
    for (auto& thread : m_threads)
        thread.join();
}

inline SharedEstimatorThreads::SharedEstimatorThreads(size_t count)
{
    m_threads.reserve(count);
    for (size_t t = 0; t < count; ++t)
        m_threads.emplace_back([this] { work(); });
}

inline void SharedEstimatorThreads::work()
{
    std::unique_ptr<GridNormals::Workspace> ws;
    std::uint64_t ws_serial = 0;  // the batch the workspace served
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        Batch& batch = *m_queue.front();
        const size_t k = batch.next++;
        if (batch.next == batch.jobs)
            m_queue.pop_front();
        if (!ws || ws_serial != batch.serial) {
            // A workspace keeps state of its estimator's search between cells.
            ws.reset();
            ws = std::make_unique<GridNormals::Workspace>();
            ws_serial = batch.serial;
        }
        lock.unlock();
        try {
            batch.run(*ws, k);
        } catch (...) {
            batch.error->capture();
        }
        lock.lock();
        if (++batch.done == batch.jobs)
            batch.finished.notify_all();
    }
}

}  // namespace Xol
