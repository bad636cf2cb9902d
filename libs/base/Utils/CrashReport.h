#pragma once
// Crash-report set-up. The entry function fills a CrashReportConfig before any Qt object
// exists, installs the handler and runs the program's main body through
// run_with_crash_handler. When the program crashes (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT), a signal handler writes a report into the log folder: the configured texts,
// the signal, the newest log file of the run and the call stack of the crashing thread.
// Only async-signal-safe calls are made while crashing; the call stack reaches the
// levelled log on the next start, when set_stack_trace_sink hands every line of each
// unreported crash file to the stack output function.

#include <QDateTime>
#include <QString>

#include <functional>
#include <string>

namespace Xol {

struct CrashReportConfig
{
    std::wstring application_name;      // the product name
    std::wstring application_version;   // the build's version text
    std::wstring build_information;     // compact JSON: "product", "app", "revision", "version"
    std::wstring report_address;        // the report service's address
    std::wstring log_folder;            // where the run's log files are written
    std::wstring log_basename;          // the product name
    std::wstring resolved_address;      // filled by install_crash_handler
};

// Receives one text line of a call stack at a time.
using StackTraceSink = std::function<void(const std::string&)>;

// Replaces the stack output function. Once the handler is installed, every crash report
// that an earlier run left in the log folder is passed to it line by line and then marked
// as reported.
void set_stack_trace_sink(StackTraceSink sink);

// Resolves the report address and installs the crash handler. False when the address
// cannot be resolved; then no handler is installed.
bool install_crash_handler(CrashReportConfig& config);
// The part of install_crash_handler after the address is resolved: remembers the log folder
// and base name, prints them and installs the signal handlers.
void install_crash_signal_handlers(const CrashReportConfig& config);

// Runs main_function on the calling thread with the crash handler able to report a stack
// overflow there (a signal stack of its own), and returns its result.
int run_with_crash_handler(const CrashReportConfig& config, const std::function<int()>& main_function);

// Follows redirects from address (never from HTTPS to HTTP) and stores the final address.
// False without HTTPS support, on an error reply, or when no answer came within timeout_ms.
bool resolve_redirect_url(const CrashReportConfig& config, const std::wstring& address,
                          std::wstring& resolved, int timeout_ms = 5000);

// The crash callback: writes the report of the current crash. Async-signal-safe. Returns 1.
int add_logs_to_crash_report();

// The log folder of the desktop program: the user's writable data location, then
// "/Dorva Geosystems/", the product name and "/Logs".
QString default_log_folder(const QString& product);
// The log file of a run: folder + "/" + start "yyyy-MM-dd_HH-mm-ss_" + base name + ".log";
// the names sort by start time, so the greatest is the newest.
QString log_file_path(const QString& folder, const QString& basename, const QDateTime& start);

// Produces the call stack of the calling thread, one text line at a time, for the stack
// output function.
class StackWalkerToConsole
{
public:
    virtual ~StackWalkerToConsole() = default;
    void show_callstack();

protected:
    virtual void on_output(const std::string& text);
};

}  // namespace Xol
