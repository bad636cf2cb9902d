/*
 * Runs Parallel_for over the backends (OpenMP, own workers, async, serial) and checks what callers
 * depend on: each index runs once, thread indices stay below the pool size, and exceptions and
 * cancellation come back to the calling thread. The pool and the cancel token are process-wide, so
 * most tests hold a PoolScope that sets up both and restores them at the end. Loop bodies count in
 * atomics or write to separate elements, except where a loop is expected to be serial. The Linux
 * and OpenMP tests also measure live threads and processor time, to show that idle participants
 * cost nothing.
 */
#include "PoissonKit/PoissonError.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Xol;
using namespace Xol::prkit;
using Type = ThreadPool::ParallelType;
using Schedule = ThreadPool::Schedule;

namespace {

// Sets the pool up for one test and joins its workers afterwards.
struct PoolScope
{
    PoolScope(Type type, unsigned threads)
    {
        // A cancel token left set would make every loop of the new test throw, so it is cleared
        // before the pool starts.
        RunControl::begin_run();
        ThreadPool::init(type, threads);
    }
    // Also runs when an ASSERT leaves the test early, so neither workers nor a token set by the
    // body reach the next test.
    ~PoolScope()
    {
        ThreadPool::terminate();
        RunControl::begin_run();
    }
};

// One loop over the half-open range from begin to end. A begin above 0 shows that the body gets
// the real index and not an offset into the range.
struct LoopCase
{
    Type type;
    Schedule schedule;
    std::size_t chunk;
    std::size_t begin;
    std::size_t end;
};

}  // namespace

TEST(ThreadPool, EveryIndexRunsOnceWithThreadIndexBelowPoolSize)
{
    // Several ranges do not divide evenly: 3 to 1003 in chunks of 7 is 142 full chunks and a last
    // one of 6, and 5 to 5000 in chunks of 128 ends with a chunk of 3.
    const LoopCase cases[] = {
        {Type::OpenMP, Schedule::Static, 1, 0, 1000},     {Type::OpenMP, Schedule::Dynamic, 7, 3, 1003},
        {Type::ThreadPool, Schedule::Static, 16, 0, 1000}, {Type::ThreadPool, Schedule::Dynamic, 128, 5, 5000},
        {Type::Async, Schedule::Static, 33, 0, 2000},      {Type::Async, Schedule::Dynamic, 1, 10, 500},
        {Type::None, Schedule::Dynamic, 4, 0, 300},        {Type::ThreadPool, Schedule::Static, 1000, 0, 1000},
    };
    constexpr unsigned kThreads = 4;
    for (const LoopCase& c : cases)
    {
        SCOPED_TRACE(std::string(ThreadPool::type_name(c.type)) + " " + ThreadPool::schedule_name(c.schedule) +
                     " chunk " + std::to_string(c.chunk));
        PoolScope scope(c.type, kThreads);
        // Sized by end, not by the length of the range, so that the indices below begin have
        // counters too and must stay at 0.
        std::vector<std::atomic<int>> hits(c.end);
        std::atomic<unsigned> maxThread{0};
        ThreadPool::Parallel_for(
            c.begin, c.end,
            [&](unsigned thread, std::size_t i) {
                hits[i].fetch_add(1);
                // Keeps the maximum without a lock. A failed exchange reloads seen, so the loop
                // ends once this thread's index is stored or another thread has stored one at
                // least as high.
                unsigned seen = maxThread.load();
                while (thread > seen && !maxThread.compare_exchange_weak(seen, thread))
                {
                }
            },
            c.schedule, c.chunk);
        for (std::size_t i = 0; i < c.end; ++i)
            ASSERT_EQ(hits[i].load(), i < c.begin ? 0 : 1) << "index " << i;
        // Read while the scope is alive: terminate brings num_threads back to 1.
        EXPECT_LT(maxThread.load(), ThreadPool::num_threads());
    }
}

TEST(ThreadPool, SmallLoopsOneThreadAndNestedLoopsRunSeriallyOnTheCaller)
{
    struct SerialCase
    {
        Type type;
        unsigned threads;
        std::size_t count;
        std::size_t chunk;
    };
    // The first three counts lie below their chunk size (127 against 128, 10 against 11), so there
    // is nothing to share out, whatever the number of threads.
    const SerialCase cases[] = {
        {Type::ThreadPool, 4, 100, 128},  // fewer iterations than one chunk
        {Type::OpenMP, 4, 127, 128},
        {Type::Async, 4, 10, 11},
        {Type::ThreadPool, 1, 10000, 1},  // one thread
        {Type::OpenMP, 1, 10000, 1},
        {Type::None, 8, 10000, 1},        // serial type
    };
    for (const SerialCase& c : cases)
    {
        SCOPED_TRACE(std::string(ThreadPool::type_name(c.type)) + " threads " + std::to_string(c.threads));
        PoolScope scope(c.type, c.threads);
        const auto caller = std::this_thread::get_id();
        std::size_t count = 0;  // unsynchronised on purpose: a serial loop needs no lock
        bool otherThread = false;
        std::set<unsigned> indices;
        ThreadPool::Parallel_for(
            0, c.count,
            [&](unsigned thread, std::size_t) {
                ++count;
                indices.insert(thread);
                otherThread |= std::this_thread::get_id() != caller;
            },
            Schedule::Dynamic, c.chunk);
        EXPECT_EQ(count, c.count);
        EXPECT_FALSE(otherThread);
        // A serial loop numbers the caller 0, while in a shared loop on the pool's own workers the
        // caller has the last index.
        EXPECT_EQ(indices, std::set<unsigned>{0});
    }

    // A loop inside a loop body runs on the body's thread with the body's thread index.
    PoolScope scope(Type::ThreadPool, 4);
    std::atomic<int> inner{0};
    std::atomic<bool> mismatch{false};
    ThreadPool::Parallel_for(
        0, 64,
        [&](unsigned outer, std::size_t) {
            const auto self = std::this_thread::get_id();
            // With 100 iterations and a chunk of 1 this loop is large enough to be split; it stays
            // on one thread because it is nested. The total is 64 x 100 = 6400.
            ThreadPool::Parallel_for(
                0, 100,
                [&](unsigned thread, std::size_t) {
                    inner.fetch_add(1);
                    if (thread != outer || std::this_thread::get_id() != self)
                        mismatch = true;
                },
                Schedule::Dynamic, 1);
        },
        Schedule::Dynamic, 1);
    EXPECT_EQ(inner.load(), 6400);
    EXPECT_FALSE(mismatch.load());
}

TEST(ThreadPool, StaticScheduleGivesParticipantEveryTthChunk)
{
    PoolScope scope(Type::ThreadPool, 3);
    // 99 is no participant's index, so an iteration that did not run shows up. Each thread writes
    // its own elements, so no lock is needed.
    std::vector<unsigned> owner(30, 99);
    ThreadPool::Parallel_for(0, 30, [&](unsigned thread, std::size_t i) { owner[i] = thread; }, Schedule::Static, 5);
    // Six chunks of five: chunk c belongs to participant c mod 3 (the caller is participant 2).
    for (std::size_t i = 0; i < 30; ++i)
        EXPECT_EQ(owner[i], (i / 5) % 3) << i;
}

TEST(ThreadPool, WorkersStartWithTypeOneAndAreJoinedAtShutdown)
{
    // The caller takes part in its loops, so a pool of 6 has 5 workers.
    ThreadPool::init(Type::ThreadPool, 6);
    EXPECT_EQ(ThreadPool::worker_count(), 5u);
    EXPECT_EQ(ThreadPool::num_threads(), 6u);
    ThreadPool::init(Type::ThreadPool, 3);  // a new set-up joins the old workers first
    EXPECT_EQ(ThreadPool::worker_count(), 2u);
    // The OpenMP type uses none of the pool's own workers, and the two from the previous set-up
    // are joined.
    ThreadPool::init(Type::OpenMP, 3);
    EXPECT_EQ(ThreadPool::worker_count(), 0u);
    ThreadPool::init(Type::ThreadPool, 1);
    EXPECT_EQ(ThreadPool::worker_count(), 0u);
    ThreadPool::init(Type::ThreadPool, 0);  // at least one participant
    EXPECT_EQ(ThreadPool::num_threads(), 1u);
    ThreadPool::init(Type::ThreadPool, 4);
    ThreadPool::terminate();
    EXPECT_EQ(ThreadPool::worker_count(), 0u);
    EXPECT_EQ(ThreadPool::num_threads(), 1u);
    // After terminate a loop still covers its whole range, on the caller alone.
    std::atomic<int> count{0};
    ThreadPool::Parallel_for(0, 1000, [&](unsigned, std::size_t) { ++count; });
    EXPECT_EQ(count.load(), 1000);
}

#if defined(__linux__)
namespace {
// Linux lists one entry in this directory for each thread of the process.
std::size_t live_threads()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}
}  // namespace

// An OpenMP team left idle spins on its cores long after the loop (libgomp: about 10 ms per
// worker), and the pipeline's serial steps between loops are longer than that: libgomp ends the
// workers of a paused team.
TEST(ThreadPool, OpenMPLoopsLeaveNoIdleWorkerBehind)
{
#ifdef __clang__
    GTEST_SKIP() << "LLVM's runtime keeps paused workers asleep instead of ending them";
#endif
    PoolScope scope(Type::OpenMP, 4);
    // Taken after the set-up but before the first loop, so the baseline holds no OpenMP team.
    const std::size_t before = live_threads();
    for (int round = 0; round < 3; ++round)
    {
        std::atomic<int> count{0};
        std::set<unsigned> seen;
        std::mutex mutex;
        // The static schedule makes the thread count certain: 40 chunks give each of the four
        // participants ten. With a dynamic one, a quick thread could take a late one's share and
        // seen could come out smaller.
        ThreadPool::Parallel_for(0, 4000, [&](unsigned thread, std::size_t) {
            ++count;
            std::lock_guard lock(mutex);
            seen.insert(thread);
        }, Schedule::Static, 100);
        EXPECT_EQ(count.load(), 4000);
        EXPECT_EQ(seen.size(), 4u) << "every loop still runs on a full team";
        EXPECT_EQ(live_threads(), before) << "round " << round;
    }
}
#endif

namespace {
// Sums the processor time of all threads, so a spinning participant adds to it although the
// elapsed time stays the same.
double process_cpu_seconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}
// Counts the calling thread alone, so the busy loop below does its full share of work even if the
// system interrupts it.
double thread_cpu_seconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}
}  // namespace

// One chunk holds all the work: the participants without one wait asleep, not spinning on their
// cores, so the loop costs about its one busy thread's processor time.
TEST(ThreadPool, OpenMPParticipantsOutOfChunksWaitAsleep)
{
    PoolScope scope(Type::OpenMP, 4);
    ThreadPool::Parallel_for(0, 4, [](unsigned, std::size_t) {}, Schedule::Static, 1);  // start the team
    constexpr double kWork = 0.06;
    const double before = process_cpu_seconds();
    std::atomic<int> done{0};
    // Four iterations in chunks of 1 give each participant one, and index 0 has all the work.
    // Three others spinning for that time would bring the total to about 4 x 0.06 = 0.24 s, far
    // above the limit of 0.08 s.
    ThreadPool::Parallel_for(0, 4, [&](unsigned, std::size_t i) {
        if (i == 0)
            for (const double start = thread_cpu_seconds(); thread_cpu_seconds() - start < kWork;)
            {
            }
        ++done;
    }, Schedule::Static, 1);
    const double used = process_cpu_seconds() - before;
    EXPECT_EQ(done.load(), 4);
    EXPECT_GE(used, kWork);
    EXPECT_LT(used, kWork + 0.02) << "the idle participants spun";
}

// A program may end with the workers of type 1 still waiting for loops.
TEST(ThreadPoolDeathTest, AProgramEndingWithWorkersAliveExitsCleanly)
{
    // This style starts the test program afresh for the child instead of just forking, so the
    // child does not inherit a process that already had threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // There is no terminate call: std::exit runs the static destructors while the two workers are
    // still waiting. The exit code tells whether the loop was complete.
    EXPECT_EXIT(
        {
            ThreadPool::init(Type::ThreadPool, 3);
            std::atomic<int> count{0};
            ThreadPool::Parallel_for(0, 100, [&](unsigned, std::size_t) { ++count; }, Schedule::Dynamic, 10);
            std::exit(count.load() == 100 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ThreadPool, BodyExceptionReachesTheCallerAndThePoolStaysUsable)
{
    for (Type type : {Type::OpenMP, Type::ThreadPool, Type::Async, Type::None})
    {
        SCOPED_TRACE(ThreadPool::type_name(type));
        PoolScope scope(type, 4);
        // An exception that leaves a thread's function or an OpenMP region ends the program, so
        // the loop has to catch it on the worker and throw it again on the caller, with its type
        // kept. Index 777 falls in the middle of the chunk 768 to 783.
        EXPECT_THROW(ThreadPool::Parallel_for(
                         0, 10000,
                         [](unsigned, std::size_t i) {
                             if (i == 777)
                                 throw std::runtime_error("body failed");
                         },
                         Schedule::Dynamic, 16),
                     std::runtime_error);
        // No new set-up in between: unlike a cancel token, a failed body leaves nothing behind
        // that stops the next loop.
        std::atomic<int> count{0};
        ThreadPool::Parallel_for(0, 10000, [&](unsigned, std::size_t) { ++count; }, Schedule::Static, 16);
        EXPECT_EQ(count.load(), 10000);
    }
}

TEST(ThreadPool, CancelledLoopStopsWithinOneChunkPerParticipant)
{
    constexpr std::size_t kChunk = 64;
    constexpr unsigned kThreads = 4;
    for (Type type : {Type::OpenMP, Type::ThreadPool, Type::Async, Type::None})
        for (Schedule schedule : {Schedule::Static, Schedule::Dynamic})
        {
            SCOPED_TRACE(std::string(ThreadPool::type_name(type)) + " " + ThreadPool::schedule_name(schedule));
            PoolScope scope(type, kThreads);
            // The limit below is (4 + 1) x 64 = 320 of ten million iterations: one chunk for each
            // participant, and one more for what ran before the request.
            std::atomic<std::size_t> done{0};
            EXPECT_THROW(ThreadPool::Parallel_for(
                             0, 10'000'000,
                             [&](unsigned, std::size_t) {
                                 // fetch_add returns the old value, so exactly one iteration, the
                                 // eleventh to count, sees 10 and asks for the cancel.
                                 if (done.fetch_add(1) == 10)
                                     RunControl::request_cancel();
                             },
                             schedule, kChunk),
                         PoissonCancelled);
            // Each participant finishes at most the chunk it is in when the token is set.
            EXPECT_LE(done.load(), (kThreads + 1) * kChunk);

            // The token stays until the next run begins: later loops do nothing and throw too.
            std::atomic<int> after{0};
            // 100 iterations are fewer than the default chunk of 128, so this also shows that a
            // serial loop looks at the token before its first iteration.
            EXPECT_THROW(ThreadPool::Parallel_for(0, 100, [&](unsigned, std::size_t) { ++after; }), PoissonCancelled);
            EXPECT_EQ(after.load(), 0);
            // Clearing the token is enough; the same pool goes on without another init.
            RunControl::begin_run();
            ThreadPool::Parallel_for(0, 100, [&](unsigned, std::size_t) { ++after; });
            EXPECT_EQ(after.load(), 100);
        }
}

TEST(ThreadPool, DefaultsAndNames)
{
    EXPECT_EQ(ThreadPool::default_schedule(), Schedule::Dynamic);
    EXPECT_EQ(ThreadPool::default_chunk_size(), 128u);
    // A chunk size of 0 is raised to 1.
    ThreadPool::set_default_chunk_size(0);
    EXPECT_EQ(ThreadPool::default_chunk_size(), 1u);
    // The default is shared by the whole process, so it is put back for loops that pass no chunk
    // size.
    ThreadPool::set_default_chunk_size(128);
    EXPECT_STREQ(ThreadPool::type_name(Type::OpenMP), "open mp");
    EXPECT_STREQ(ThreadPool::type_name(Type::ThreadPool), "thread pool");
    EXPECT_STREQ(ThreadPool::type_name(Type::Async), "async");
    EXPECT_STREQ(ThreadPool::type_name(Type::None), "none");
}
