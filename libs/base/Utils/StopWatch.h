#pragma once
// A steady-clock stopwatch for the timing lines on standard output.

#include <chrono>
#include <string>

namespace Xol {

struct StopWatch
{
    StopWatch() { restart(); }

    void restart() { start = last = std::chrono::steady_clock::now(); }
    // Milliseconds since the start; the current time becomes the last tick.
    double elapsedMs();
    // One line: "HHHh : MMm : SSs mmm: label" with the time since the start rounded to
    // whole milliseconds (for example "000h : 01m : 05s 123: X" after 65123 ms).
    void print(const std::string& label) const;
    // The line print writes, for a given number of milliseconds (without the line break).
    static std::string format(long long ms, const std::string& label);

    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point last;
};

}  // namespace Xol
