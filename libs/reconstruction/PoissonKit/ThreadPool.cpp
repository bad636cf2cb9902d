#include "PoissonKit/ThreadPool.h"

#include "PoissonKit/PoissonError.h"
#include "PoissonKit/RunControl.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace Xol::prkit {
namespace {

std::atomic<int> g_schedule{int(ThreadPool::Schedule::Dynamic)};
std::atomic<std::size_t> g_chunk{128};
std::atomic<int> g_type{int(ThreadPool::ParallelType::None)};
std::atomic<unsigned> g_threads{1};

// Set while a thread works on a loop, so a loop started from inside a body runs serially with
// the thread index of its caller instead of waiting for a pool that is busy with the outer loop.
thread_local bool t_inLoop = false;
thread_local unsigned t_thread = 0;

struct Job
{
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t chunk = 1;
    std::size_t chunkCount = 0;
    bool dynamic = true;
    const ThreadPool::ChunkRef* body = nullptr;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex errorMutex;
    std::exception_ptr error;
};

bool should_stop(Job& job)
{
    if (job.stop.load(std::memory_order_relaxed))
        return true;
    if (RunControl::cancelled())
    {
        job.stop.store(true, std::memory_order_relaxed);
        return true;
    }
    return false;
}

void run_chunk(Job& job, unsigned thread, std::size_t c)
{
    const std::size_t first = job.begin + c * job.chunk;
    const std::size_t last = std::min(job.end, first + job.chunk);
    (*job.body)(thread, first, last);
}

// One participant's share of a loop: participant `participant` of `participants`, which passes
// `thread` to the body (the same number, except for a serial loop nested in another loop).
void participate(Job& job, unsigned participant, unsigned participants, unsigned thread)
{
    const bool wasInLoop = t_inLoop;
    const unsigned outerThread = t_thread;
    t_inLoop = true;
    t_thread = thread;
    try
    {
        if (job.dynamic)
        {
            while (!should_stop(job))
            {
                const std::size_t c = job.next.fetch_add(1, std::memory_order_relaxed);
                if (c >= job.chunkCount)
                    break;
                run_chunk(job, thread, c);
            }
        }
        else
        {
            for (std::size_t c = participant; c < job.chunkCount; c += participants)
            {
                if (should_stop(job))
                    break;
                run_chunk(job, thread, c);
            }
        }
    }
    catch (...)
    {
        std::lock_guard lock(job.errorMutex);
        if (!job.error)
            job.error = std::current_exception();
        job.stop.store(true);
    }
    t_inLoop = wasInLoop;
    t_thread = outerThread;
}

// The worker threads of parallel type 1.
struct Pool
{
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::vector<std::thread> workers;
    bool closing = false;
    std::uint64_t generation = 0;
    Job* job = nullptr;
    unsigned participants = 1;
    unsigned busy = 0;
    std::mutex loopMutex;  // one loop at a time on the workers

    // A program that ends without terminate() joins the workers here: a joinable thread's
    // destructor would end it with std::terminate.
    ~Pool() { stop(); }

    void work(unsigned index, std::uint64_t seen)
    {
        for (;;)
        {
            Job* current = nullptr;
            unsigned count = 1;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return closing || generation != seen; });
                if (closing)
                    return;
                seen = generation;
                current = job;
                count = participants;
            }
            participate(*current, index, count, index);
            std::lock_guard lock(mutex);
            if (--busy == 0)
                done.notify_all();
        }
    }

    void start(unsigned count)
    {
        std::lock_guard lock(mutex);
        closing = false;
        workers.reserve(count);
        for (unsigned i = 0; i < count; ++i)
            workers.emplace_back([this, i, seen = generation] { work(i, seen); });
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex);
            closing = true;
        }
        wake.notify_all();
        for (std::thread& worker : workers)
            worker.join();
        workers.clear();
        std::lock_guard lock(mutex);
        closing = false;
    }

    void run(Job& job)
    {
        std::lock_guard loop(loopMutex);
        const unsigned count = unsigned(workers.size()) + 1;
        {
            std::lock_guard lock(mutex);
            this->job = &job;
            participants = count;
            busy = unsigned(workers.size());
            ++generation;
        }
        wake.notify_all();
        participate(job, count - 1, count, count - 1);  // the caller is the last participant
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return busy == 0; });
        this->job = nullptr;
    }
};

Pool& pool()
{
    static Pool instance;
    return instance;
}

void run_openmp(Job& job, unsigned threads)
{
    // Participants that run out of chunks sleep until the last one is done, so the team meets
    // at the region's end at once: the runtime's own barrier spins on its cores instead.
    std::atomic<unsigned> finished{0};
#pragma omp parallel num_threads(int(threads))
    {
        const unsigned thread = unsigned(omp_get_thread_num());
        const unsigned team = unsigned(omp_get_num_threads());
        participate(job, thread, team, thread);
        if (finished.fetch_add(1, std::memory_order_acq_rel) + 1 == team)
            finished.notify_all();
        else
            for (unsigned seen = finished.load(std::memory_order_acquire); seen != team;
                 seen = finished.load(std::memory_order_acquire))
                finished.wait(seen, std::memory_order_acquire);
    }
    // The team's workers are handed back after every loop. Left idle, an OpenMP runtime keeps
    // them spinning for a while before they sleep (libgomp: about 10 ms each), and the pipeline
    // runs serial steps of up to a few hundred ms between its loops: at depth 8 that spinning
    // was about a tenth of a run's processor time. The next loop starts its workers anew, which
    // costs less than waking sleeping ones. Inside an enclosing OpenMP region this is refused
    // and the team stays. GCC's and Clang's runtimes have the pause (an OpenMP 5.0 call) whatever
    // version they announce; a runtime without it keeps the team.
#if defined(__GNUC__) || (defined(_OPENMP) && _OPENMP >= 201811)
    if (omp_get_level() == 0)
        omp_pause_resource(omp_pause_soft, omp_get_initial_device());
#endif
}

void run_async(Job& job, unsigned threads)
{
    std::vector<std::future<void>> tasks;
    tasks.reserve(threads - 1);
    try
    {
        for (unsigned t = 0; t + 1 < threads; ++t)
            tasks.push_back(std::async(std::launch::async, [&job, t, threads] { participate(job, t, threads, t); }));
    }
    catch (...)
    {
        job.stop.store(true);
        for (auto& task : tasks)
            task.wait();
        throw;
    }
    participate(job, threads - 1, threads, threads - 1);
    for (auto& task : tasks)
        task.get();
}

}  // namespace

const char* ThreadPool::type_name(ParallelType type)
{
    switch (type)
    {
    case ParallelType::OpenMP: return "open mp";
    case ParallelType::ThreadPool: return "thread pool";
    case ParallelType::Async: return "async";
    case ParallelType::None: return "none";
    }
    return "";
}

const char* ThreadPool::schedule_name(Schedule schedule)
{
    return schedule == Schedule::Static ? "static" : "dynamic";
}

ThreadPool::Schedule ThreadPool::default_schedule() { return Schedule(g_schedule.load()); }
void ThreadPool::set_default_schedule(Schedule schedule) { g_schedule.store(int(schedule)); }
std::size_t ThreadPool::default_chunk_size() { return g_chunk.load(); }
void ThreadPool::set_default_chunk_size(std::size_t chunk) { g_chunk.store(std::max<std::size_t>(chunk, 1)); }

void ThreadPool::init(ParallelType type, unsigned threads)
{
    terminate();
    threads = std::max(threads, 1u);
    if (type == ParallelType::ThreadPool && threads > 1)
    {
        try
        {
            pool().start(threads - 1);
        }
        catch (...)
        {
            pool().stop();
            throw;
        }
    }
    g_type.store(int(type));
    g_threads.store(threads);
}

void ThreadPool::terminate()
{
    pool().stop();
    g_type.store(int(ParallelType::None));
    g_threads.store(1);
}

ThreadPool::ParallelType ThreadPool::parallel_type() { return ParallelType(g_type.load()); }
unsigned ThreadPool::num_threads() { return g_threads.load(); }

unsigned ThreadPool::worker_count()
{
    std::lock_guard lock(pool().mutex);
    return unsigned(pool().workers.size());
}

void ThreadPool::run_chunks(std::size_t begin, std::size_t end, Schedule schedule, std::size_t chunk,
                            const ChunkRef& chunkBody)
{
    if (end <= begin)
    {
        RunControl::throw_if_cancelled();
        return;
    }
    Job job;
    job.begin = begin;
    job.end = end;
    job.chunk = std::max<std::size_t>(chunk, 1);
    job.chunkCount = (end - begin + job.chunk - 1) / job.chunk;
    job.dynamic = schedule != Schedule::Static;
    job.body = &chunkBody;

    const unsigned threads = num_threads();
    const ParallelType type = parallel_type();
    const bool serial = t_inLoop || threads <= 1 || type == ParallelType::None || end - begin < job.chunk;
    if (serial)
    {
        job.dynamic = false;
        participate(job, 0, 1, t_inLoop ? t_thread : 0u);
    }
    else if (type == ParallelType::OpenMP)
        run_openmp(job, threads);
    else if (type == ParallelType::Async)
        run_async(job, threads);
    else if (pool().workers.empty())
        participate(job, 0, 1, 0);
    else
        pool().run(job);

    if (job.error)
        std::rethrow_exception(job.error);
    RunControl::throw_if_cancelled();
}

}  // namespace Xol::prkit
