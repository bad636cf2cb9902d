#pragma once
// A steady-clock stopwatch for the timing lines in the log: the one high-resolution
// timer of the program (jobs, import stages, loaders).

#include <chrono>
#include <string>

namespace Xol {

struct StopWatch
{
    StopWatch() { restart(); }

    void restart() { start = last = std::chrono::steady_clock::now(); }
    // Milliseconds since the start; the current time becomes the last tick.
    double elapsedMs();
    // Stores the current time as the last tick (the end of a timed stage).
    void stop() { last = std::chrono::steady_clock::now(); }
    // Milliseconds and seconds from the start to the last tick (elapsedMs or stop).
    double lastMs() const { return std::chrono::duration<double, std::milli>(last - start).count(); }
    double lastSeconds() const { return std::chrono::duration<double>(last - start).count(); }
    // One line: "HHHh : MMm : SSs mmm: label" with the time since the start rounded to
    // whole milliseconds (for example "000h : 01m : 05s 123: X" after 65123 ms).
    void print(const std::string& label) const;
    // The line print writes, for a given number of milliseconds (without the line break).
    static std::string format(long long ms, const std::string& label);

    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point last;
};

}  // namespace Xol
