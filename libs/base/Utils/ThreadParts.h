#pragma once
// Splitting one job into parts run side by side on plain threads (no pool: an OpenMP team
// would keep spinning after the job, taking CPU from the threads that follow it).

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace Xol {

// The CPUs this process may run on (on Linux its affinity mask, elsewhere all of them), at
// least 1.
inline size_t usable_cpu_count()
{
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return size_t(std::max(1, CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// The number of parts for `work` units of which each part should get at least `per_part`,
// at most the usable CPUs and `most`; at least 1.
inline size_t thread_parts_for(size_t work, size_t per_part, size_t most = 8)
{
    return std::clamp<size_t>(work / std::max<size_t>(per_part, 1), 1, std::min(usable_cpu_count(), most));
}

// Runs job(t) for t = 1 .. count - 1 on threads of their own and job(0) on the calling thread,
// and rethrows the first exception (by part) after all joined.
template <class Job>
void run_thread_parts(size_t count, Job&& job)
{
    std::vector<std::thread> threads;
    std::vector<std::exception_ptr> errors(std::max<size_t>(count, 1));
    threads.reserve(count > 0 ? count - 1 : 0);
    try {
        for (size_t t = 1; t < count; ++t)
            threads.emplace_back([&job, &errors, t] {
                try {
                    job(t);
                } catch (...) {
                    errors[t] = std::current_exception();
                }
            });
        if (count > 0)
            job(size_t(0));
    } catch (...) {
        // A thread that could not be started, or the calling thread's part.
        errors[0] = std::current_exception();
    }
    for (auto& thread : threads)
        thread.join();
    for (const auto& error : errors)
        if (error)
            std::rethrow_exception(error);
}

// run_thread_parts over the items 0 .. items - 1, which the parts take `take` at a time as they
// go (for items whose work varies): job(t, item) on part t.
template <class Job>
void run_thread_items(size_t count, size_t items, Job&& job, size_t take = 1)
{
    std::atomic<size_t> next{0};
    take = std::max<size_t>(take, 1);
    run_thread_parts(count, [&](size_t t) {
        for (size_t from; (from = next.fetch_add(take)) < items;)
            for (size_t item = from, to = std::min(items, from + take); item < to; ++item)
                job(t, item);
    });
}

// run_thread_parts over 0 .. n - 1 in `count` equal ranges: job(t, first, last) on part t.
template <class Job>
void run_thread_ranges(size_t count, size_t n, Job&& job)
{
    const size_t parts = std::max<size_t>(count, 1);
    run_thread_parts(parts, [&](size_t t) { job(t, n * t / parts, n * (t + 1) / parts); });
}

}  // namespace Xol
