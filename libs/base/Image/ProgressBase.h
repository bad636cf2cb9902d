#pragma once
// The progress interface of long-running routines. The base class draws a text bar with a
// remaining-time estimate in the log; GUI progress sinks derive from it.
//
// A value v is shown when (v > current and v is a multiple of step), v >= total or v == 0;
// other values are dropped. Callers that report from parallel loops serialise their calls.

#include <cstdint>
#include <functional>
#include <string>

namespace Xol {

class ProgressBase
{
public:
    ProgressBase();
    virtual ~ProgressBase();

    // With lock set, later starts keep this caption.
    virtual void set_caption(const std::string& caption, bool lock);
    // Begins a run and shows an empty bar; always true.
    virtual bool start(std::uint64_t total, std::uint64_t step, const std::string& caption);
    // Shows a value; false when it was dropped (nothing changes then).
    virtual bool set_value(std::uint64_t value);
    // Restarts the remaining-time estimate from the current value.
    virtual void reset_timer();
    // How far (0 to 1) the step after the current value has come, while one long step runs (a
    // step whose own work reports its progress); the value does not change. The base shows
    // nothing of it.
    virtual void set_step_part(double part);

    // set_value(current + n); when that drops the value, current still moves on by n.
    bool advance(std::uint64_t n);
    // The acceptance test of set_value without its effects.
    bool would_update(std::uint64_t value) const;
    bool has_remaining() const { return m_remaining != -1; }

    std::uint64_t total() const { return m_total; }
    std::uint64_t current() const { return m_current; }
    const std::string& caption() const { return m_caption; }
    // Estimated remaining seconds, -1 while there is no estimate.
    std::int64_t remaining() const { return m_remaining; }

    // A monotonic tick counter and its ticks per second; the default counts steady-clock
    // nanoseconds. Setting another one (tests do) restarts both timers on it.
    using TickCounter = std::function<std::int64_t()>;
    void set_tick_counter(TickCounter ticks, std::int64_t frequency);

private:
    double milliseconds_since(std::int64_t start, std::int64_t now) const;

    std::uint64_t m_total = 100;
    std::uint64_t m_step = 1;
    std::uint64_t m_current = 0;
    std::string m_caption;
    bool m_caption_locked = false;
    double m_elapsed_ms = 0.0;
    std::uint64_t m_value_at_reset = 0;
    std::int64_t m_remaining = -1;
    TickCounter m_ticks;
    std::int64_t m_frequency = 1;
    std::int64_t m_estimate_start = 0;
    std::int64_t m_run_start = 0;
    std::int64_t m_run_stop = 0;
};

// A number of seconds as the translated text of the progress display (context "Progress"):
// hours and minutes when not 0, then always the seconds, separated by single spaces; the
// empty text for -1 (no estimate).
std::string format_remaining_time(std::int64_t seconds);

}  // namespace Xol
