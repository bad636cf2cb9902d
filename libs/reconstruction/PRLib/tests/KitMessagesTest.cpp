// The reconstruction kit's messages reach the program's log once the wrapper has connected it:
// progress lines as debug lines, one message a line; a report as one warning or error message.
// A sink set for a capture takes the log's place while it is set.
#include "PRLib/PRKitServices.h"
#include "PoissonKit/Messages.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

using namespace Xol;

namespace {

// Every logged line (level and text) while alive.
class LoggedLines
{
public:
    LoggedLines()
    {
        m_id = Logging::add_callback(
            [this](const Logging::Message& m) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_lines.emplace_back(m.level, m.text);
            },
            9);
    }
    ~LoggedLines() { Logging::remove_callback(m_id); }
    std::vector<std::pair<int, std::string>> lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    int m_id = -1;
    mutable std::mutex m_mutex;
    std::vector<std::pair<int, std::string>> m_lines;
};

bool startsAndEnds(const std::string& text, const std::string& start, const std::string& end)
{
    return text.rfind(start, 0) == 0 && text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

TEST(KitMessages, ReachTheLogOnceConnected)
{
    connect_kit_services();
    LoggedLines log;
    prkit::Messages::write_always("Time (Wall/CPU): %.2f / %.2f\nPeak Memory (MB): %d\n", 1.5, 2.0, 12);
    prkit::Messages::write_always("\n");
    PRKIT_WARN("Mod", "Fn", "depth ", 9);
    EXPECT_THROW(PRKIT_ERROR("Mod", "Fn", "bad ", 0), PoissonError);

    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], std::make_pair(1, std::string("Time (Wall/CPU): 1.50 / 2.00")));
    EXPECT_EQ(lines[1], std::make_pair(1, std::string("Peak Memory (MB): 12")));
    EXPECT_EQ(lines[2].first, -1);
    EXPECT_TRUE(startsAndEnds(lines[2].second, "[WARNING] Mod (Line ", ") | Fn | depth 9")) << lines[2].second;
    EXPECT_EQ(lines[3].first, -2);
    EXPECT_TRUE(startsAndEnds(lines[3].second, "[ERROR] Mod (Line ", ") | Fn | bad 0")) << lines[3].second;
}

TEST(KitMessages, CaptureSinkTakesTheLogsPlaceWhileSet)
{
    connect_kit_services();
    LoggedLines log;
    std::string captured;
    prkit::Messages::set_output_sink([&](std::string_view t) { captured.append(t); });
    prkit::Messages::write_always("captured %d\n", 1);
    prkit::Messages::set_output_sink(nullptr);
    prkit::Messages::write_always("logged %d\n", 2);
    EXPECT_EQ(captured, "captured 1\n");
    EXPECT_EQ(log.lines(), (std::vector<std::pair<int, std::string>>{{1, "logged 2"}}));
}
