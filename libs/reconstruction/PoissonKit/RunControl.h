#pragma once
// Cancellation and progress of one reconstruction run.
//
// request_cancel() may be called from any thread at any time. The token is cleared by
// begin_run() at the start of every run, so a request before a run or after its end has no
// effect on later runs. Long loops poll cancelled(): ThreadPool::Parallel_for checks it between
// chunks and throws Xol::PoissonCancelled once its loop has stopped; stages call
// throw_if_cancelled() between their steps.
//
// Progress goes to an optional callback, called on the thread that reports it (the thread that
// runs the reconstruction). Stages come in order; within a stage the fraction is clamped to
// [0, 1] and never decreases: a report that would go back (to an earlier stage or a smaller
// fraction) is dropped.
//
// A step that runs long between its reports still moves the bar: span(stage, from, to) reports
// `from` and names the fraction the step ends at; while it works, the thread that began the run
// sends a report whenever it polls cancelled() (between the chunks of every parallel loop it
// takes part in) half a second or more after the last report, a step of the way from the last
// fraction towards `to` (the k-th closes 1 / (k + 10) of the gap), never reaching it.

#include <functional>

namespace Xol::prkit {

// The stages of a reconstruction, in the order in which a run passes them.
enum class Stage
{
    Intake = 0,      // set-up and sample intake
    System = 1,      // density, normal field and constraints
    Solve = 2,       // solve, iso-value and pipeline outputs
    Extraction = 3,  // iso-surface extraction and the copy into the output buffers
};

using ProgressCallback = std::function<void(Stage stage, double fraction)>;

class RunControl
{
public:
    static void begin_run();

    static void request_cancel();
    static bool cancelled();
    static void throw_if_cancelled();

    // Null removes the callback.
    static void set_progress_callback(ProgressCallback callback);
    static void progress(Stage stage, double fraction);
    static void span(Stage stage, double from, double to);
    // The clock of the reports in seconds (a steady clock; null restores it), for tests.
    static void set_clock(std::function<double()> clock);

    // The least time between the reports of a long step.
    static constexpr double kHeartbeatSeconds = 0.5;
};

}  // namespace Xol::prkit
