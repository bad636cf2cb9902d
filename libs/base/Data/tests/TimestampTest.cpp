/*
 * Checks how timestamp texts become millisecond counts, either directly from an integer or from a
 * date read as local time. Each test first pins the process time zone with a scoped guard, since
 * date results depend on it. Standard output is captured because the parser reports there when the
 * integer reading leaves text over.
 */
#include "Data/Timestamp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using namespace Xol;

namespace {

// Runs the body with the machine's time zone set to tz, restoring the previous one.
class TimeZone
{
public:
    explicit TimeZone(const char* tz)
    {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may not survive the change.
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // Runs on early returns too, so a failed ASSERT cannot leave the zone changed for later tests.
    ~TimeZone()
    {
        if (had_)
            ::setenv("TZ", old_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Tells an unset variable from an empty one, which the destructor must restore differently.
    bool had_ = false;
    std::string old_;
};

}  // namespace

TEST(Timestamp, MillisecondCountsParseSilently)
{
    TimeZone tz("UTC");
    struct Case {
        const char* text;
        int64_t value;
    };
    const Case cases[] = {{"1620123072345", 1620123072345}, {"-5", -5}, {"0", 0}};
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        // Starts at 1 so that the "0" case proves the value was written.
        int64_t value = 1;
        EXPECT_TRUE(parse_timestamp(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.text;
    }
}

TEST(Timestamp, DateTextsAreLocalTime)
{
    TimeZone tz("UTC");
    // 2021-05-04 10:11:12.345 UTC
    const int64_t expected = 1620123072345;
    struct Case {
        const char* text;
        int64_t value;
    };
    const Case cases[] = {
        {"2021/05/04-10:11:12.345", expected},
        {"2021-05-04 10:11:12.345", expected},
        {"2021/05/04-10:11:12", expected - 345},
        {"2021-05-04 10:11:12", expected - 345},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        int64_t value = 0;
        EXPECT_TRUE(parse_timestamp(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        // The integer reading is tried first and reports the unparsed rest.
        EXPECT_NE(testing::internal::GetCapturedStdout().find("Not fully processed"), std::string::npos) << c.text;
    }
}

TEST(Timestamp, TimeZoneShiftsDatesButNotCounts)
{
    int64_t utc = 0, berlin = 0, countUtc = 0, countBerlin = 0;
    testing::internal::CaptureStdout();
    {
        TimeZone tz("UTC");
        ASSERT_TRUE(parse_timestamp("2021-05-04 10:11:12", utc));
        ASSERT_TRUE(parse_timestamp("1620123072000", countUtc));
    }
    {
        // POSIX zone texts count hours west of UTC, hence the minus sign. 10:11:12 here is
        // 08:11:12 UTC, so the count is 7200000 ms smaller.
        TimeZone tz("XST-2");  // two hours east of UTC, no zone files needed
        ASSERT_TRUE(parse_timestamp("2021-05-04 10:11:12", berlin));
        ASSERT_TRUE(parse_timestamp("1620123072000", countBerlin));
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(utc - berlin, 2 * 3600 * 1000);
    EXPECT_EQ(countUtc, countBerlin);
}

TEST(Timestamp, UnparsableTextsGiveFalseWithIntegerPrefix)
{
    TimeZone tz("UTC");
    struct Case {
        const char* text;
        int64_t value;
    };
    // On failure the output still receives the leading integer: the "T" form is not accepted as a
    // date and yields 2021, and texts without digits overwrite 99 with 0.
    const Case cases[] = {{"12abc", 12}, {"2021-05-04T10:11:12", 2021}, {"", 0}, {"abc", 0}};
    testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        int64_t value = 99;
        EXPECT_FALSE(parse_timestamp(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    testing::internal::GetCapturedStdout();
}
