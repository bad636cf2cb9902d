/*
 * Checks the formatting of durations with fixed inputs, and the running clock with lower bounds
 * alone, because a sleep may last longer than asked.
 */
#include "Utils/StopWatch.h"

#include <gtest/gtest.h>

#include <sstream>
#include <iostream>
#include <thread>

namespace Xol {
namespace {

struct FormatCase
{
    long long ms;
    const char* line;
};

TEST(StopWatch, FormatsHoursMinutesSecondsAndMilliseconds)
{
    const FormatCase cases[] = {
        {0, "000h : 00m : 00s 000: X"},
        {999, "000h : 00m : 00s 999: X"},
        {65123, "000h : 01m : 05s 123: X"},
        {3723004, "001h : 02m : 03s 004: X"},
        {360000000, "100h : 00m : 00s 000: X"},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(StopWatch::format(c.ms, "X"), c.line) << c.ms;
}

TEST(StopWatch, LapsAndStopMeasureFromTheStartToTheLastTick)
{
    StopWatch watch;
    EXPECT_EQ(watch.lastMs(), 0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double lap = watch.elapsedMs();
    EXPECT_GE(lap, 5.0);
    // lastMs() repeats the latest reading rather than the current time, so it equals the lap
    // exactly.
    EXPECT_DOUBLE_EQ(watch.lastMs(), lap);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    watch.stop();
    EXPECT_GE(watch.lastMs(), lap + 2.0);
    EXPECT_DOUBLE_EQ(watch.lastSeconds() * 1000.0, watch.lastMs());
    watch.restart();
    EXPECT_EQ(watch.lastMs(), 0.0);
}

TEST(StopWatch, PrintWritesOneLineWithTheLabel)
{
    StopWatch watch;
    std::ostringstream out;
    std::streambuf* old = std::cout.rdbuf(out.rdbuf());
    watch.print("GL upload");
    // Restored before the checks, so std::cout does not keep pointing to the local `out`.
    std::cout.rdbuf(old);
    const std::string line = out.str();
    EXPECT_EQ(line.size(), std::string("000h : 00m : 00s 000: GL upload\n").size());
    // Stops before the seconds, which depend on how fast the test runs.
    EXPECT_EQ(line.substr(0, 10), "000h : 00m");
    EXPECT_EQ(line.substr(line.size() - 12), ": GL upload\n");
}

}  // namespace
}  // namespace Xol
