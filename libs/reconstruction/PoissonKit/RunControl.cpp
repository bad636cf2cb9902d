#include "PoissonKit/RunControl.h"

#include "PoissonKit/HugePages.h"
#include "PoissonKit/PoissonError.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace Xol::prkit {
namespace {

std::atomic<bool> g_cancel{false};

struct ProgressState
{
    std::mutex mutex;
    ProgressCallback callback;
    int stage = -1;
    double fraction = 0.0;
    double ceiling = 0.0;  // where the running step of `stage` ends
    int beats = 0;         // reports on the way there so far
    std::function<double()> clock;
    double lastReport = 0.0;  // on the clock
};

std::atomic<std::thread::id> g_runThread{};

double steady_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ProgressState& progress_state()
{
    static ProgressState state;
    return state;
}

}  // namespace

void RunControl::begin_run()
{
    g_cancel.store(false);
    g_runThread.store(std::this_thread::get_id());
    std::lock_guard lock(progress_state().mutex);
    ProgressState& state = progress_state();
    state.stage = -1;
    state.fraction = 0.0;
    state.ceiling = 0.0;
    state.lastReport = state.clock ? state.clock() : steady_seconds();
}

namespace {

// A report on the way to the running step's end when the last one is old enough; only on the
// thread that began the run (the callback's thread).
void heartbeat()
{
    if (std::this_thread::get_id() != g_runThread.load(std::memory_order_relaxed))
        return;
    Stage stage;
    double fraction;
    {
        ProgressState& state = progress_state();
        std::lock_guard lock(state.mutex);
        const double now = state.clock ? state.clock() : steady_seconds();
        if (now - state.lastReport < RunControl::kHeartbeatSeconds || state.stage < 0 ||
            !(state.ceiling > state.fraction) || !state.callback)
            return;
        // The k-th report closes 1 / (k + 10) of the gap left: the gap shrinks as 10 / (k + 10),
        // so the fraction keeps moving however long the step runs.
        stage = Stage(state.stage);
        ++state.beats;
        fraction = state.fraction + (state.ceiling - state.fraction) / double(state.beats + 10);
    }
    RunControl::progress(stage, fraction);
}

}  // namespace

void RunControl::request_cancel() { g_cancel.store(true); }

// A run past its memory budget stops the way a cancelled one does, with the budget's exception.
bool RunControl::cancelled()
{
    heartbeat();
    return g_cancel.load(std::memory_order_relaxed) || memory_budget_exceeded();
}

void RunControl::throw_if_cancelled()
{
    if (!cancelled())
        return;
    if (memory_budget_exceeded())
        throw_memory_limit();
    throw PoissonCancelled();
}

void RunControl::set_progress_callback(ProgressCallback callback)
{
    std::lock_guard lock(progress_state().mutex);
    progress_state().callback = std::move(callback);
}

void RunControl::progress(Stage stage, double fraction)
{
    ProgressCallback callback;
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (!(fraction == fraction))
        fraction = 0.0;
    {
        ProgressState& state = progress_state();
        std::lock_guard lock(state.mutex);
        const int index = int(stage);
        if (index < state.stage || (index == state.stage && fraction < state.fraction))
            return;
        if (index != state.stage)
            state.ceiling = 0.0;
        state.stage = index;
        state.fraction = fraction;
        state.lastReport = state.clock ? state.clock() : steady_seconds();
        callback = state.callback;
    }
    // Called outside the lock: the callback may cancel the run or read the progress again.
    if (callback)
        callback(stage, fraction);
}

void RunControl::span(Stage stage, double from, double to)
{
    progress(stage, from);
    ProgressState& state = progress_state();
    std::lock_guard lock(state.mutex);
    if (state.stage == int(stage))
    {
        state.ceiling = std::clamp(to, 0.0, 1.0);
        state.beats = 0;
    }
}

void RunControl::set_clock(std::function<double()> clock)
{
    ProgressState& state = progress_state();
    std::lock_guard lock(state.mutex);
    state.clock = std::move(clock);
    state.lastReport = state.clock ? state.clock() : steady_seconds();
}

}  // namespace Xol::prkit
