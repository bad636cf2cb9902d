/*
 * Drives a progress reporter on a hand-moved clock and compares what it writes to std::cout byte
 * for byte. The clock callback is injected by one fixture and the output is diverted by another,
 * so elapsed and estimated times are exact and no test has to wait. The main test replays tables
 * of timed steps, checking return value, text and counter after each. The rest cover a zero total,
 * virtual calls made by start together with caption locking, and the text form of a remaining
 * time.
 */
#include "Image/ProgressBase.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Xol;

namespace {

// Diverts std::cout while it lives and puts the old buffer back on destruction, also when a test
// leaves early.
class CoutCapture
{
public:
    CoutCapture() : m_old(std::cout.rdbuf(m_buffer.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(m_old); }
    // The text written since the last call.
    std::string take()
    {
        std::string s = m_buffer.str();
        // Emptied after every read; otherwise the next call would return the earlier bytes again.
        m_buffer.str("");
        return s;
    }

private:
    // Must stay declared before m_old, whose initialiser already hands this buffer to std::cout.
    // Members are initialised in declaration order.
    std::ostringstream m_buffer;
    std::streambuf* m_old;
};

// A progress object on a clock that the test moves (milliseconds).
struct Clocked
{
    Clocked()
    {
        // The callback holds its own shared pointer to the counter, so it sees every change made
        // through now and keeps the value alive. The 1000 is the number of ticks per second.
        progress.set_tick_counter([t = now]() { return *t; }, 1000);
    }
    std::shared_ptr<std::int64_t> now = std::make_shared<std::int64_t>(0);
    ProgressBase progress;
};

// Expects 0 to 50; beyond that a count turns negative and the cast makes it a huge length. The
// expected fills are rounded, so 55 of 100 is 27.5 and gives 28 dashes.
std::string bar(int filled)
{
    return "[" + std::string(static_cast<size_t>(filled), '-') + std::string(static_cast<size_t>(50 - filled), ' ') + "] ";
}

// The trailing blanks belong to the expected bytes. An estimate has no line end, so the next
// report overwrites it after its carriage return, while the closing time ends the line.
const std::string kEtaEnd = "sec           ";
const std::string kTimeEnd = "sec          \n";

}  // namespace

TEST(ProgressBaseTest, ReportsProduceExactBytes)
{
    // One step of a run: at time ms report value (or advance by n) and expect the result and bytes.
    struct Step
    {
        // Absolute clock time, not the time since the previous step.
        std::int64_t ms;
        char op;  // 's' set_value, 'a' advance, 'r' reset_timer
        std::uint64_t value;
        bool result;
        std::string bytes;
        // The counter expected after the step, also when nothing was printed.
        std::uint64_t current;
    };
    struct Case
    {
        const char* name;
        std::uint64_t total;
        std::uint64_t step;
        std::vector<Step> steps;
    };
    // Estimates scale elapsed time by the work left: 10 of 100 after 1 s leaves 90 / 10 * 1 = 9 s,
    // and 55 after 61 s leaves 49.9, shown as 50. In the second table a dropped set_value(15)
    // leaves the counter at 0, while a dropped advance(15) still adds, so 15 + 4 + 1 reaches 20
    // and prints. Going back from 20 to 10 is dropped, whereas going back to 0 is reported in
    // later tables.
    const Case cases[] = {
        {"estimate and closing time",
         100,
         1,
         {{1000, 's', 10, true, "\rC: " + bar(5) + "eta :   0h  0min  9" + kEtaEnd, 10},
          {61000, 's', 55, true, "\rC: " + bar(28) + "eta :   0h  0min 50" + kEtaEnd, 55},
          {75000, 's', 100, true, "\rC: " + bar(50) + "time:   0h  1min 15" + kTimeEnd, 100},
          {76000, 's', 100, true, "\rC: " + bar(50) + "time:   0h  1min 16" + kTimeEnd, 100},
          {77000, 's', 250, true, "\rC: " + bar(50) + "time:   0h  1min 17" + kTimeEnd, 250}}},
        {"values between multiples of the step are dropped but counted",
         100,
         10,
         {{0, 's', 15, false, "", 0},
          {0, 'a', 15, false, "", 15},
          {0, 'a', 4, false, "", 19},
          {2000, 'a', 1, true, "\rC: " + bar(10) + "eta :   0h  0min  8" + kEtaEnd, 20},
          {2000, 's', 20, false, "", 20},
          {2000, 's', 10, false, "", 20}}},
        {"step 0 counts as 1", 4, 0, {{0, 'a', 1, true, "\rC: " + bar(13) + "eta :   0h  0min  0" + kEtaEnd, 1}}},
        {"value 0 keeps the estimate of the value at reset",
         100,
         1,
         {{1000, 's', 10, true, "\rC: " + bar(5) + "eta :   0h  0min  9" + kEtaEnd, 10},
          {5000, 's', 0, true, "\rC: " + bar(0) + "eta :   0h  0min  9" + kEtaEnd, 0}}},
        {"a value below the value at reset estimates 0",
         100,
         1,
         {{1000, 's', 10, true, "\rC: " + bar(5) + "eta :   0h  0min  9" + kEtaEnd, 10},
          {1000, 'r', 0, true, "", 10},
          {3000, 's', 0, true, "\rC: " + bar(0) + "eta :   0h  0min  0" + kEtaEnd, 0}}},
        {"long runs print hours", 10, 1,
         {{3725000, 's', 10, true, "\rC: " + bar(50) + "time:   1h  2min  5" + kTimeEnd, 10}}},
    };
    for (const Case& c : cases) {
        // Each case gets a new clock at 0 and a new progress object, so no timer or counter
        // carries over.
        Clocked clocked;
        ProgressBase& p = clocked.progress;
        CoutCapture out;
        EXPECT_TRUE(p.start(c.total, c.step, "C")) << c.name;
        // Starting already prints the empty bar. Taking it here keeps it out of the bytes of the
        // first step.
        EXPECT_EQ(out.take(), "\rC: " + bar(0)) << c.name;
        EXPECT_FALSE(p.has_remaining());
        for (const Step& s : c.steps) {
            *clocked.now = s.ms;
            // Stays true for 'r', since reset_timer returns nothing; the tables list true for that
            // step.
            bool result = true;
            if (s.op == 's')
                result = p.set_value(s.value);
            else if (s.op == 'a')
                result = p.advance(s.value);
            else
                p.reset_timer();
            EXPECT_EQ(result, s.result) << c.name << " at " << s.ms;
            EXPECT_EQ(out.take(), s.bytes) << c.name << " at " << s.ms;
            EXPECT_EQ(p.current(), s.current) << c.name << " at " << s.ms;
        }
    }
}

TEST(ProgressBaseTest, ZeroTotalEndsAtOnce)
{
    Clocked clocked;
    CoutCapture out;
    *clocked.now = 2500;
    // The clock stands at 2500 before the start and the closing time still reads 0 seconds, so
    // time counts from the start and not from clock zero.
    EXPECT_TRUE(clocked.progress.start(0, 1, "Empty"));
    EXPECT_EQ(out.take(), "\rEmpty: " + bar(0) + "time:   0h  0min  0" + kTimeEnd);
    EXPECT_TRUE(clocked.progress.would_update(0));
    EXPECT_TRUE(clocked.progress.would_update(1));
}

TEST(ProgressBaseTest, StartRunsTheOverridesAndKeepsALockedCaption)
{
    // Both overrides note the call before passing it on, which makes the order of the calls inside
    // start visible: the timer is reset before the value 0 is reported.
    struct Recording : ProgressBase
    {
        bool set_value(std::uint64_t v) override
        {
            calls.push_back("set_value " + std::to_string(v));
            return ProgressBase::set_value(v);
        }
        void reset_timer() override
        {
            calls.push_back("reset_timer");
            ProgressBase::reset_timer();
        }
        std::vector<std::string> calls;
    } p;
    CoutCapture out;
    // A locked caption outlasts the one given to start. Setting a caption with false releases the
    // lock, and the next start replaces it.
    p.set_caption("Kept", true);
    EXPECT_TRUE(p.start(10, 5, "Other"));
    EXPECT_EQ(p.calls, (std::vector<std::string>{"reset_timer", "set_value 0"}));
    EXPECT_EQ(p.caption(), "Kept");
    EXPECT_EQ(out.take(), "\rKept: " + bar(0));
    p.set_caption("Free", false);
    p.start(10, 5, "Next");
    EXPECT_EQ(p.caption(), "Next");
    p.start(10, 5, p.caption());  // its own caption
    EXPECT_EQ(p.caption(), "Next");
}

// A negative time gives an empty text. Zero hours and zero minutes are left out but seconds are
// always shown, and hours do not roll over into days: 90061 = 25 * 3600 + 60 + 1.
TEST(ProgressBaseTest, RemainingTimeTexts)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {-1, ""},
        {0, "0 second(s)"},
        {59, "59 second(s)"},
        {60, "1 minute(s) 0 second(s)"},
        {3600, "1 hour(s) 0 second(s)"},
        {3725, "1 hour(s) 2 minute(s) 5 second(s)"},
        {90061, "25 hour(s) 1 minute(s) 1 second(s)"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(format_remaining_time(seconds), text) << seconds;
}
