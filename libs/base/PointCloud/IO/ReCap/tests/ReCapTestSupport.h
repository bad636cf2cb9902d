/*
 * Gives each test its own fake backend and its own list of log messages. SetUp installs the
 * backend first and then registers a callback that copies every message it receives into the list;
 * TearDown undoes both. The checks work on a copy of the list, and clear_log() lets a loop over
 * cases count the messages of one case. The free functions build scans and points for a test to
 * register with the fake.
 */
#pragma once
// Shared fixture of the ReCap tests: the fake SDK backend installed for the test, the log
// lines of the test collected, helpers that build fake scans.

#include "PointCloud/PointData.h"

#include "PointCloud/IO/ReCap/ReCapFakeSdk.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace Xol::ReCapTest {

struct LogLine
{
    int level = 0;
    std::string text;
};

class ReCapFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake = std::make_shared<ReCapSdk::FakeBackend>();
        ReCapSdk::set_backend(fake);
        m_log_id = Logging::add_callback(
            [this](const Logging::Message& m) {
                std::lock_guard<std::mutex> lock(m_log_mutex);
                m_log.push_back({m.level, m.text});
            },
            0);
    }

    void TearDown() override
    {
        // The callback captures `this`, so it has to be removed before the fixture is destroyed; a
        // later message would otherwise write to a dead object.
        Logging::remove_callback(m_log_id);
        ReCapSdk::set_backend(nullptr);
        fake.reset();
    }

    std::vector<LogLine> log() const
    {
        std::lock_guard<std::mutex> lock(m_log_mutex);
        return m_log;
    }
    void clear_log()
    {
        std::lock_guard<std::mutex> lock(m_log_mutex);
        m_log.clear();
    }
    // True when a line of that level has exactly this text.
    bool logged(int level, const std::string& text) const
    {
        // log() takes the mutex itself and returns a copy. The mutex is not recursive, so a caller
        // must not hold it here.
        const auto lines = log();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const LogLine& l) { return l.level == level && l.text == text; });
    }
    int count_level(int level) const
    {
        const auto lines = log();
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.level == level; }));
    }

    std::shared_ptr<ReCapSdk::FakeBackend> fake;

private:
    mutable std::mutex m_log_mutex;
    std::vector<LogLine> m_log;
    int m_log_id = -1;
};

inline constexpr int kError = -2;
inline constexpr int kWarning = -1;
inline constexpr int kInfo = 0;

inline ReCapSdk::FakeScanData named_scan(const std::string& name)
{
    ReCapSdk::FakeScanData s;
    s.name = name;
    return s;
}

inline ReCapSdk::RCPoint fake_point(double x, double y, double z, std::uint8_t r = 0, std::uint8_t g = 0,
                                    std::uint8_t b = 0, std::uint8_t intensity = 0, bool bad = false)
{
    ReCapSdk::RCPoint p;
    p.position = {x, y, z};
    // The clouds keep three colour components, so the fourth value, 77, must not appear in their
    // colours.
    p.color = {r, g, b, 77};
    p.intensity = intensity;
    p.bad = bad;
    return p;
}

}  // namespace Xol::ReCapTest
