#pragma once
// The log lines written while a LogCapture lives, for the reader and writer tests that check
// their messages.

#include "Utils/Logger.h"

#include <string>
#include <vector>

namespace iotest {

class LogCapture
{
public:
    LogCapture()
    {
        m_id = Xol::Logging::add_callback([this](const Xol::Logging::Message& m) { lines.push_back(m.text); }, 0);
    }
    ~LogCapture() { Xol::Logging::remove_callback(m_id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    bool contains(const std::string& text) const
    {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    int m_id = -1;
};

}  // namespace iotest
