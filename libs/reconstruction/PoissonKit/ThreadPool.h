#pragma once
// The kit's process-wide thread pool: every parallel loop of a reconstruction runs through
// ThreadPool::Parallel_for.
//
// Parallel types: 0 "open mp" (an OpenMP team), 1 "thread pool" (threads - 1 own worker
// threads; the calling thread takes part as the last of `threads` participants), 2 "async"
// (threads - 1 asynchronous tasks plus the caller), 3 "none" (serial on the caller).
//
// A loop over [begin, end) is cut into chunks of `chunk` iterations. It runs serially on the
// calling thread (thread index 0) when it has fewer iterations than one chunk, when the pool has
// one thread, or when it is started from inside another loop. Otherwise schedule 0 ("static")
// gives participant t of T the chunks t, t + T, t + 2T, ...; schedule 1 ("dynamic") hands out
// the next chunk from a shared counter. The thread index passed to the body is always below
// num_threads(), so per-thread state sized by num_threads() is safe.
//
// Between chunks every participant checks the run's cancel token (RunControl): a cancelled loop
// stops taking chunks, waits for the chunks in progress and throws Xol::PoissonCancelled on the
// calling thread. An exception thrown by the body likewise stops the loop and is rethrown on the
// calling thread once every participant has stopped.
//
// init(), terminate() and the defaults are set by the thread that runs the reconstruction,
// outside any loop; only one reconstruction runs at a time.
//
// Why the kit has a pool of its own beside OpenMP and Utils/ThreadParts.h: a reconstruction's
// loops must stop between chunks when the run is cancelled or a body throws, and bring the
// exception back to the calling thread; an OpenMP loop can do neither, and ThreadParts starts
// new threads for every call and runs every part to its end. The kit's parallel types keep
// OpenMP as one choice among them.

#include <cstddef>
#include <utility>

namespace Xol::prkit {

class ThreadPool
{
public:
    enum class ParallelType
    {
        OpenMP = 0,
        ThreadPool = 1,
        Async = 2,
        None = 3,
    };
    enum class Schedule
    {
        Static = 0,
        Dynamic = 1,
    };

    // "open mp", "thread pool", "async", "none"; "static", "dynamic".
    static const char* type_name(ParallelType type);
    static const char* schedule_name(Schedule schedule);

    // The defaults of loops that name no schedule or chunk size: dynamic and 128 at start.
    static Schedule default_schedule();
    static void set_default_schedule(Schedule schedule);
    static std::size_t default_chunk_size();
    static void set_default_chunk_size(std::size_t chunk);  // 0 counts as 1

    // Joins the workers of an earlier set-up, then prepares `threads` participants (at least 1);
    // type 1 starts threads - 1 worker threads.
    static void init(ParallelType type, unsigned threads);
    // Wakes and joins the worker threads; afterwards every loop runs serially on the caller.
    static void terminate();

    static ParallelType parallel_type();
    static unsigned num_threads();
    // Worker threads currently alive (type 1 only; 0 otherwise).
    static unsigned worker_count();

    // body(unsigned thread, std::size_t i) for every i in [begin, end).
    template <class Body>
    static void Parallel_for(std::size_t begin, std::size_t end, Body&& body)
    {
        Parallel_for(begin, end, std::forward<Body>(body), default_schedule(), default_chunk_size());
    }

    template <class Body>
    static void Parallel_for(std::size_t begin, std::size_t end, Body&& body, Schedule schedule,
                             std::size_t chunk)
    {
        auto run_chunk = [&body](unsigned thread, std::size_t first, std::size_t last) {
            for (std::size_t i = first; i < last; ++i)
                body(thread, i);
        };
        run_chunks(begin, end, schedule, chunk, ChunkRef(run_chunk));
    }

    // A non-owning reference to a callable over one chunk (thread, first, last).
    class ChunkRef
    {
    public:
        template <class F>
        explicit ChunkRef(F& f)
            : m_object(&f), m_call([](void* object, unsigned thread, std::size_t first, std::size_t last) {
                  (*static_cast<F*>(object))(thread, first, last);
              })
        {
        }
        void operator()(unsigned thread, std::size_t first, std::size_t last) const
        {
            m_call(m_object, thread, first, last);
        }

    private:
        void* m_object;
        void (*m_call)(void*, unsigned, std::size_t, std::size_t);
    };

    static void run_chunks(std::size_t begin, std::size_t end, Schedule schedule, std::size_t chunk,
                           const ChunkRef& chunkBody);
};

}  // namespace Xol::prkit
