#pragma once
// A small profiling aid: named timers that count how often a code section ran and how long
// it took in total, each printing a one-line summary. Owned by the code that uses it; not
// shared between threads. Times come from the steady clock (nanosecond ticks).

#include <cstdint>
#include <string>
#include <vector>

namespace Xol {

class CallStatistics
{
public:
    struct Timer {
        int64_t start_count = 0;  // clock ticks at the last start
        int64_t stop_count = 0;   // clock ticks at the last stop
        int64_t frequency = 0;    // ticks per second, taken when the timer was added
        double time = 0.0;        // accumulated milliseconds
        std::string name;
        int64_t calls = 0;        // number of starts
    };

    std::vector<Timer> timers;

    // Appends a timer; returns its index.
    std::size_t add(const std::string& name);
    void start(std::size_t index);
    // Adds the ticks since the stored start count to the time.
    void stop(std::size_t index);
    // "\t<name right-aligned in 25>:  called <n> times. Time: <h>h <m>min <s>sec <ms>msec".
    void print(std::size_t index) const;
    void print_all() const;
    // The line print() writes, without its line end.
    std::string line(std::size_t index) const;

    // The clock reading and its ticks per second.
    static int64_t counter();
    static int64_t counter_frequency();
};

}  // namespace Xol
