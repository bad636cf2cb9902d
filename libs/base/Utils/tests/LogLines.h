#pragma once
// The text of every line logged at one level while it lives (0 info, -1 warning, -2 error).
// Lines may come from several threads at once (a job's worker threads): they are appended
// under a lock; read `lines` once those threads are done, or ask has() at any time.

#include "Utils/Logger.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace Xol {

class LogLines
{
public:
    explicit LogLines(int level)
    {
        id_ = Logging::add_callback(
            [this, level](const Logging::Message& m) {
                if (m.level != level)
                    return;
                std::lock_guard<std::mutex> lock(m_mutex);
                lines.push_back(m.text);
            },
            0);
    }
    ~LogLines() { Logging::remove_callback(id_); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    // True when a caught line holds `text`.
    bool has(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::any_of(lines.begin(), lines.end(),
                           [&text](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    std::vector<std::string> lines;

private:
    mutable std::mutex m_mutex;
    int id_ = -1;
};

}  // namespace Xol
