/*
 * Checks the text layout and the accumulation of named call timers. The index returned by add is
 * what start, stop and line take. Timer fields are also written directly, so expected values need
 * not depend on real run time. Times are held in milliseconds, while the counter runs at
 * 1000000000 ticks per second.
 */
#include "Data/CallStatistics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Xol;

TEST(CallStatistics, LineLayout)
{
    CallStatistics stats;
    EXPECT_EQ(stats.add("Total"), 0u);
    EXPECT_EQ(stats.add("Merge regions"), 1u);
    EXPECT_EQ(stats.add("Comput merge errors"), 2u);

    // Two runs of 1.5 s each.
    stats.timers[0].calls = 2;
    stats.timers[0].time = 3000.0;
    // 2 h 3 min 4 s 567 ms.
    stats.timers[1].calls = 12345;
    // The sum is 7384567.9 ms, and the fraction is cut off, not rounded, which gives 567msec.
    stats.timers[1].time = 2 * 3600000.0 + 3 * 60000.0 + 4 * 1000.0 + 567.9;

    EXPECT_EQ(stats.line(0), "\t                    Total:  called 2 times. Time:   0h  0min  3sec   0msec");
    EXPECT_EQ(stats.line(1), "\t            Merge regions:  called 12345 times. Time:   2h  3min  4sec 567msec");
    // A timer that never ran.
    EXPECT_EQ(stats.line(2), "\t      Comput merge errors:  called 0 times. Time:   0h  0min  0sec   0msec");

    testing::internal::CaptureStdout();
    stats.print_all();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              stats.line(0) + "\n" + stats.line(1) + "\n" + stats.line(2) + "\n");
}

TEST(CallStatistics, StartStopAccumulates)
{
    CallStatistics stats;
    const std::size_t t = stats.add("section");
    EXPECT_EQ(stats.timers[t].frequency, 1000000000);
    for (int i = 0; i < 2; ++i) {
        stats.start(t);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stats.stop(t);
    }
    EXPECT_EQ(stats.timers[t].calls, 2);
    // Two sleeps of at least 5 ms add up to 10; there is no upper bound because a sleep may last
    // longer.
    EXPECT_GE(stats.timers[t].time, 10.0);
    EXPECT_GT(stats.timers[t].stop_count, stats.timers[t].start_count);
}

TEST(CallStatistics, StopWithoutStartCountsFromStoredStart)
{
    CallStatistics stats;
    const std::size_t t = stats.add("x");
    stats.timers[t].start_count = CallStatistics::counter() - 2000000000;  // 2 s ago
    stats.stop(t);
    // stop adds the elapsed time but leaves the call count alone.
    EXPECT_EQ(stats.timers[t].calls, 0);
    EXPECT_GE(stats.timers[t].time, 2000.0);
}
