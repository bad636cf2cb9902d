#pragma once
// The program's levelled logger (INFO, WARNING, ERROR and verbose levels 1..9) on spdlog.
// Every line carries the date and time, the uptime, the name of the logging thread and the
// source file and line. Lines go to standard error (filtered by the verbosity from "-v"), to
// any log files that were added, and to registered callbacks (the log widget, tests).

#include <fmt/format.h>

#include <functional>
#include <string>

namespace Xol::Logging {

// Numeric levels as the command line spells them: ERROR -2, WARNING -1, INFO 0, verbose 1..9.
enum class Level : int { Error = -2, Warning = -1, Info = 0 };

struct Message
{
    int level = 0;             // -2 error, -1 warning, 0 info, 1..9 verbose
    const char* file = "";     // source file (base name)
    int line = 0;
    std::string thread;        // thread name, or the thread id when unnamed
    std::string text;          // the message itself
    // "yyyy-mm-dd HH:MM:SS.mmm (uptime s) [thread] file:line LEVEL| " as written to the sinks,
    // the uptime in seconds with three decimals and the level name right-aligned in four
    // characters.
    std::string preamble;
};

// Parses and removes the verbosity flag ("-v 1", "-v1", "-v INFO", "-v WARNING", "-v ERROR",
// "-v OFF") from the arguments and sets the verbosity of standard error. Names the calling
// thread "main thread". Safe to call more than once.
void init(int& argc, char* argv[], const char* verbosity_flag = "-v");

// Verbosity of standard error: lines with a level above it are not written there.
void set_verbosity(int verbosity);
int verbosity();

// Name of the calling thread as shown in every line it logs.
void set_thread_name(const std::string& name);
std::string thread_name();

// Adds a file sink that receives every line up to `max_level`. `truncate` starts the file
// afresh. Returns false (and logs why) when the file cannot be opened.
bool add_file(const std::string& path, bool truncate = true, int max_level = 9);
void remove_file(const std::string& path);
void flush();

// Callbacks receive every line up to `max_level`; they may be called from any thread.
using Callback = std::function<void(const Message&)>;
int add_callback(Callback callback, int max_level = 0);
void remove_callback(int id);

void log(int level, const char* file, int line, std::string text);

}  // namespace Xol::Logging

#define XOL_LOG_AT(lvl, ...) ::Xol::Logging::log((lvl), __FILE__, __LINE__, ::fmt::format(__VA_ARGS__))
#define LOG_INFO(...) XOL_LOG_AT(0, __VA_ARGS__)
#define LOG_WARNING(...) XOL_LOG_AT(-1, __VA_ARGS__)
#define LOG_ERROR(...) XOL_LOG_AT(-2, __VA_ARGS__)
#define LOG_VERBOSE(v, ...) XOL_LOG_AT((v), __VA_ARGS__)
