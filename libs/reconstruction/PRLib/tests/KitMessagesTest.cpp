// The reconstruction kit's messages reach the program's log once the wrapper has connected it:
// progress lines as debug lines, one message a line; a report as one warning or error message.
// A sink set for a capture takes the log's place while it is set.
#include "PRLib/PRKitServices.h"
#include "PoissonKit/Messages.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Xol;

namespace {

// A log file that takes every level (debug included) while alive; lines() gives each of its
// lines as "LEVEL| message" (the level right-aligned in four characters, date, time, thread and
// source cut off).
class LogFile
{
public:
    LogFile()
        : m_path((std::filesystem::temp_directory_path() / ("kit_messages_" + std::to_string(::getpid()) + ".log"))
                     .string())
    {
        m_open = Logging::add_file(m_path, true, 9);
    }
    ~LogFile()
    {
        Logging::remove_file(m_path);
        std::filesystem::remove(m_path);
    }
    bool open() const { return m_open; }
    std::vector<std::string> lines() const
    {
        Logging::flush();
        std::ifstream in(m_path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            const std::size_t bar = line.find("| ");
            lines.push_back(bar == std::string::npos || bar < 4 ? line : line.substr(bar - 4));
        }
        return lines;
    }

private:
    std::string m_path;
    bool m_open = false;
};

}  // namespace

TEST(KitMessages, ReachTheLogOnceConnected)
{
    connect_kit_services();
    LogFile log;
    ASSERT_TRUE(log.open());
    prkit::Messages::write_always("Time (Wall/CPU): %.2f / %.2f\nPeak Memory (MB): %d\n", 1.5, 2.0, 12);
    prkit::Messages::write_always("\n");
    PRKIT_WARN("Mod", "Fn", "depth ", 9);
    const int warnLine = __LINE__ - 1;
    EXPECT_THROW(PRKIT_ERROR("Mod", "Fn", "bad ", 0), PoissonError);
    const int errorLine = __LINE__ - 1;
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "   1| Time (Wall/CPU): 1.50 / 2.00",
                               "   1| Peak Memory (MB): 12",
                               "WARN| [WARNING] Mod (Line " + std::to_string(warnLine) + ") | Fn | depth 9",
                               " ERR| [ERROR] Mod (Line " + std::to_string(errorLine) + ") | Fn | bad 0",
                           }));
}

TEST(KitMessages, CaptureSinkTakesTheLogsPlaceWhileSet)
{
    connect_kit_services();
    LogFile log;
    ASSERT_TRUE(log.open());
    std::string captured;
    prkit::Messages::set_output_sink([&](std::string_view t) { captured.append(t); });
    prkit::Messages::write_always("captured %d\n", 1);
    prkit::Messages::set_output_sink(nullptr);
    prkit::Messages::write_always("logged %d\n", 2);
    EXPECT_EQ(captured, "captured 1\n");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"   1| logged 2"});
}
