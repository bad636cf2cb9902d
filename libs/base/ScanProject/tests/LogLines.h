#pragma once
// The text of every line logged at one level while it lives (0 info, -1 warning, -2 error).

#include "Utils/Logger.h"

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
                if (m.level == level)
                    lines.push_back(m.text);
            },
            0);
    }
    ~LogLines() { Logging::remove_callback(id_); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    std::vector<std::string> lines;

private:
    int id_ = -1;
};

}  // namespace Xol
