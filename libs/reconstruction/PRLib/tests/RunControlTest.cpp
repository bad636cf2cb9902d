/*
 * Checks that a cancel request from a second thread ends a running parallel loop with an
 * exception, that a progress report reaches the registered callback, and that memory figures can
 * be read once the kit services are connected.
 */
#include "PRLib/PRInterface.h"
#include "PRLib/PRKitServices.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"
#include "PoissonKit/Timing.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Xol;

TEST(PoissonRecon, CancelFromAnotherThreadStopsALongLoopAndProgressReachesTheCallback)
{
    std::vector<std::pair<PoissonStage, double>> seen;
    PoissonRecon::set_progress_callback([&](PoissonStage s, double f) { seen.emplace_back(s, f); });
    prkit::RunControl::begin_run();
    prkit::ThreadPool::init(prkit::ThreadPool::ParallelType::ThreadPool, 4);
    prkit::RunControl::progress(PoissonStage::Intake, 0.5);

    std::atomic<bool> started{false};
    std::atomic<std::size_t> done{0};
    std::thread canceller([&] {
        // Waits for the first iteration, so that the request arrives while the loop is running and
        // not before it starts.
        while (!started.load())
            std::this_thread::yield();
        PoissonRecon::request_cancel();
    });
    EXPECT_THROW(prkit::ThreadPool::Parallel_for(
                     0, std::size_t(1) << 40,
                     [&](unsigned, std::size_t) {
                         started = true;
                         done.fetch_add(1, std::memory_order_relaxed);
                     },
                     prkit::ThreadPool::Schedule::Dynamic, 128),
                 PoissonCancelled);
    canceller.join();
    prkit::ThreadPool::terminate();
    EXPECT_EQ(prkit::ThreadPool::worker_count(), 0u);
    EXPECT_LT(done.load(), std::size_t(1) << 40);
    // The callback holds a reference to the local vector, so it is removed before the test
    // returns.
    PoissonRecon::set_progress_callback(nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, PoissonStage::Intake);
    prkit::RunControl::begin_run();
}

TEST(PoissonRecon, KitServicesReadTheProcessMemory)
{
    connect_kit_services();
    EXPECT_GT(prkit::MemoryStats::sample(), 0.0);
    EXPECT_GT(prkit::MemoryStats::peak_working_set_bytes(), 0u);
    // One MiB of slack, since the peak and the current size are read at different moments.
    EXPECT_GE(double(prkit::MemoryStats::peak_working_set_bytes()) / double(1 << 20) + 1.0,
              prkit::MemoryStats::working_set_mb());
}
