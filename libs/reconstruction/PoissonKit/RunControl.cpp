#include "PoissonKit/RunControl.h"

#include "PoissonKit/HugePages.h"
#include "PoissonKit/PoissonError.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace Xol::prkit {
namespace {

std::atomic<bool> g_cancel{false};

struct ProgressState
{
    std::mutex mutex;
    ProgressCallback callback;
    int stage = -1;
    double fraction = 0.0;
};

ProgressState& progress_state()
{
    static ProgressState state;
    return state;
}

}  // namespace

void RunControl::begin_run()
{
    g_cancel.store(false);
    std::lock_guard lock(progress_state().mutex);
    progress_state().stage = -1;
    progress_state().fraction = 0.0;
}

void RunControl::request_cancel() { g_cancel.store(true); }

// A run past its memory budget stops the way a cancelled one does, with the budget's exception.
bool RunControl::cancelled() { return g_cancel.load(std::memory_order_relaxed) || memory_budget_exceeded(); }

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
        state.stage = index;
        state.fraction = fraction;
        callback = state.callback;
    }
    // Called outside the lock: the callback may cancel the run or read the progress again.
    if (callback)
        callback(stage, fraction);
}

}  // namespace Xol::prkit
