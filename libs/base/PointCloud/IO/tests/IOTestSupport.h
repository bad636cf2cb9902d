#pragma once
// Helpers shared by the point-file reader and writer tests: the shared third-party test files
// and their facts (expected.json), and the log lines written while a test runs.

#include "Utils/Logger.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <mutex>
#include <string>
#include <vector>

namespace iotest {

inline const std::string& data_dir()
{
    static const std::string dir = XOL_TESTDATA_DIR;
    return dir;
}

inline std::string data_file(const std::string& name) { return data_dir() + "/" + name; }

// The entry of expected.json for one file ("e57/...", "ptx/...", "ply/...").
inline QJsonObject facts(const std::string& file)
{
    QFile f(QString::fromStdString(data_dir() + "/expected.json"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object().value(QString::fromStdString(file)).toObject();
}

// The log lines written while it lives.

class LogCapture
{
public:
    LogCapture()
    {
        // Lines may come from worker threads.
        m_id = Xol::Logging::add_callback(
            [this](const Xol::Logging::Message& m) {
                std::lock_guard<std::mutex> lock(m_mutex);
                lines.push_back(m.text);
            },
            0);
    }
    ~LogCapture() { Xol::Logging::remove_callback(m_id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    bool contains(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    mutable std::mutex m_mutex;
    int m_id = -1;
};

}  // namespace iotest
