// Overhead of ThreadPool::Parallel_for: 1 M trivial iterations per parallel type and schedule
// with the default chunk size, on every hardware thread.
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

using namespace Xol::prkit;

static void BM_ParallelFor(benchmark::State& state)
{
    const auto type = ThreadPool::ParallelType(state.range(0));
    const auto schedule = ThreadPool::Schedule(state.range(1));
    // hardware_concurrency() may return 0 when the count is unknown; the maximum keeps at least
    // one thread.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    RunControl::begin_run();
    // The pool is started before and ended after the timed loop, so thread creation and shutdown
    // stay out of the measured time.
    ThreadPool::init(type, threads);
    constexpr std::size_t kCount = 1'000'000;
    std::vector<unsigned char> out(kCount);
    for (auto _ : state)
    {
        // Each index writes its own byte, so the body needs no lock and costs next to nothing; the
        // cast wraps, for example 300 becomes 44.
        ThreadPool::Parallel_for(
            0, kCount, [&](unsigned, std::size_t i) { out[i] = static_cast<unsigned char>(i); }, schedule,
            ThreadPool::default_chunk_size());
        benchmark::DoNotOptimize(out.data());
    }
    ThreadPool::terminate();
    state.SetItemsProcessed(std::int64_t(state.iterations() * kCount));
    state.SetLabel(std::string(ThreadPool::type_name(type)) + ", " + ThreadPool::schedule_name(schedule) + ", " +
                   std::to_string(threads) + " threads");
}
BENCHMARK(BM_ParallelFor)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond);
