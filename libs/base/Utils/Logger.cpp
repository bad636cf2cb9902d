#include "Utils/LogStream.h"
#include "Utils/QtMessageLog.h"

#include <QString>
#include <QtGlobal>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace Xol::Logging {
namespace {

thread_local std::string t_thread_name;

struct FileSink
{
    std::string path;
    int max_level;
    std::shared_ptr<spdlog::sinks::basic_file_sink_mt> sink;
};

struct State
{
    std::mutex mutex;
    std::atomic<int> verbosity{0};
    std::vector<FileSink> files;
    std::map<int, std::pair<Callback, int>> callbacks;
    int next_callback = 1;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

State& state()
{
    static State s;
    return s;
}

const char* base_name(const char* path)
{
    const char* slash = std::strrchr(path, '/');
#ifdef _WIN32
    const char* back = std::strrchr(path, '\\');
    if (back && (!slash || back > slash))
        slash = back;
#endif
    return slash ? slash + 1 : path;
}

std::string level_text(int level)
{
    if (level <= -3) return "FATL";
    switch (level)
    {
        case -2: return "ERR";
        case -1: return "WARN";
        case 0: return "INFO";
        default: return fmt::format("{}", level);
    }
}

bool parse_verbosity(const char* text, int& out)
{
    if (!text || !*text)
        return false;
    if (std::strcmp(text, "OFF") == 0) { out = -9; return true; }
    if (std::strcmp(text, "ERROR") == 0) { out = -2; return true; }
    if (std::strcmp(text, "WARNING") == 0) { out = -1; return true; }
    if (std::strcmp(text, "INFO") == 0) { out = 0; return true; }
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < -9 || v > 9)
        return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

void init(int& argc, char* argv[], const char* verbosity_flag)
{
    set_thread_name("main thread");
    const size_t flag_len = std::strlen(verbosity_flag);
    int out = 1;
    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        if (std::strncmp(arg, verbosity_flag, flag_len) == 0)
        {
            int v = 0;
            if (arg[flag_len] == '\0' && i + 1 < argc && parse_verbosity(argv[i + 1], v))
            {
                set_verbosity(v);
                ++i;
                continue;
            }
            if (arg[flag_len] != '\0' && parse_verbosity(arg + flag_len + (arg[flag_len] == '=' ? 1 : 0), v))
            {
                set_verbosity(v);
                continue;
            }
        }
        argv[out++] = argv[i];
    }
    if (out < argc)
        argv[out] = nullptr;
    argc = out;
}

void set_verbosity(int verbosity) { state().verbosity = verbosity; }
int verbosity() { return state().verbosity; }

void set_thread_name(const std::string& name) { t_thread_name = name; }

std::string thread_name()
{
    if (!t_thread_name.empty())
        return t_thread_name;
    std::ostringstream os;
    os << std::this_thread::get_id();
    return os.str();
}

bool add_file(const std::string& path, bool truncate, int max_level)
{
    std::shared_ptr<spdlog::sinks::basic_file_sink_mt> sink;
    try
    {
        sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, truncate);
        sink->set_pattern("%v");
    }
    catch (const std::exception& e)
    {
        LOG_ERROR("Failed to open log file {}: {}", path, e.what());
        return false;
    }
    std::lock_guard lock(state().mutex);
    state().files.push_back({path, max_level, std::move(sink)});
    return true;
}

void remove_file(const std::string& path)
{
    std::lock_guard lock(state().mutex);
    auto& files = state().files;
    for (auto it = files.begin(); it != files.end();)
    {
        if (it->path == path)
        {
            it->sink->flush();
            it = files.erase(it);
        }
        else
            ++it;
    }
}

void flush()
{
    std::lock_guard lock(state().mutex);
    for (auto& f : state().files)
        f.sink->flush();
    std::fflush(stderr);
}

int add_callback(Callback callback, int max_level)
{
    std::lock_guard lock(state().mutex);
    int id = state().next_callback++;
    state().callbacks.emplace(id, std::make_pair(std::move(callback), max_level));
    return id;
}

void remove_callback(int id)
{
    std::lock_guard lock(state().mutex);
    state().callbacks.erase(id);
}

namespace {

bool stdout_echo()
{
    static const bool on = std::getenv("XOL_LOG_ECHO_STDOUT") != nullptr;
    return on;
}

bool enabled_without_echo(int level)
{
    auto& s = state();
    if (level <= s.verbosity.load())
        return true;
    std::lock_guard lock(s.mutex);
    for (const auto& f : s.files)
        if (level <= f.max_level)
            return true;
    for (const auto& [id, cb] : s.callbacks)
        if (level <= cb.second)
            return true;
    return false;
}

}  // namespace

bool enabled(int level) { return stdout_echo() || enabled_without_echo(level); }

void log_stream(int level, const char* file, int line, const std::string& text)
{
    if (stdout_echo())
    {
        // Through std::cout, where tests also read it by replacing the stream's buffer.
        std::cout << text << std::flush;
        if (!enabled_without_echo(level))
            return;
    }
    // A text of line ends only (a blank line on a console) is no message.
    if (text.find_first_not_of("\r\n") == std::string::npos)
        return;
    log(level, file, line, text);
}

void log(int level, const char* file, int line, std::string text)
{
    auto& s = state();
    // One line per message: line ends before and after the text are dropped.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const size_t first = text.find_first_not_of("\r\n");
    text.erase(0, first == std::string::npos ? text.size() : first);
    // Inner line ends (and the indentation after them) become " | ".
    for (size_t at = text.find_first_of("\r\n"); at != std::string::npos; at = text.find_first_of("\r\n", at))
    {
        const size_t next = text.find_first_not_of("\r\n\t ", at);
        text.replace(at, (next == std::string::npos ? text.size() : next) - at, " | ");
        at += 3;
    }
    Message m;
    m.level = level;
    m.file = base_name(file);
    m.line = line;
    m.thread = thread_name();
    m.text = std::move(text);

    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t tt = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &tt);
#else
    localtime_r(&tt, &tm);
#endif
    // "date time (uptime) [thread] file:line LEVEL| ": the log widget reads date, time, uptime
    // and thread back from these fields.
    const double uptime = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
    m.preamble = fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03} ({:8.3f}s) [{:<16.16}] {:>20.20}:{:<5} {:>4}| ",
                             tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms,
                             uptime, m.thread, m.file, line, level_text(level));
    const std::string full = m.preamble + m.text;

    std::vector<Callback> callbacks;
    {
        std::lock_guard lock(s.mutex);
        if (level <= s.verbosity.load())
        {
            std::fputs(full.c_str(), stderr);
            std::fputc('\n', stderr);
        }
        // Every line reaches the disk at once: the crash report attaches the newest log file.
        for (auto& f : s.files)
            if (level <= f.max_level)
            {
                f.sink->log(spdlog::details::log_msg(spdlog::source_loc{}, "", spdlog::level::info, full));
                f.sink->flush();
            }
        for (auto& [id, cb] : s.callbacks)
            if (level <= cb.second)
                callbacks.push_back(cb.first);
    }
    // Callbacks run outside the lock, so a callback may log itself (a line it logs is not
    // handed back to the callbacks) and a slow one does not stall the other threads.
    thread_local bool in_callback = false;
    if (in_callback)
        return;
    in_callback = true;
    for (auto& cb : callbacks)
        cb(m);
    in_callback = false;
}

namespace {

void qt_message_to_log(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    int level = 1;
    switch (type) {
    case QtDebugMsg: level = 1; break;
    case QtInfoMsg: level = 0; break;
    case QtWarningMsg: level = -1; break;
    case QtCriticalMsg:
    case QtFatalMsg: level = -2; break;
    }
    std::string text = message.toStdString();
    if (context.category && std::strcmp(context.category, "default") != 0)
        text = std::string(context.category) + ": " + text;
    log(level, context.file ? context.file : "Qt", context.line, std::move(text));
    if (type == QtFatalMsg)
        flush();  // Qt ends the process next
}

}  // namespace

void install_qt_message_handler()
{
    qInstallMessageHandler(qt_message_to_log);
}

}  // namespace Xol::Logging
