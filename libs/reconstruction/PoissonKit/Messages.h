#pragma once
// Messages of the reconstruction kit.
//
// Progress lines go through Messages::write, which passes them on only while the echo switch is
// on (the "verbose" parameter). Warnings and errors are three-line reports on the report sink:
//
//   [WARNING] <module> (Line <n>)
//             <function>
//             <message pieces joined without separators>
//
// indented by the tag's length plus one. A warning lets the run go on; Error() sends its
// report and throws Xol::PoissonError with the message as what().
// The kit itself writes nowhere: the program connects default sinks (its log), and a sink set
// with set_output_sink / set_report_sink takes their place while it is set (tests capture the
// text). A sink receives whole lines or whole reports and is called under one lock, so reports
// from pool threads never interleave. Without any sink the text is dropped.

#include "PoissonKit/PoissonError.h"

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace Xol::prkit {

using MessageSink = std::function<void(std::string_view text)>;

class Messages
{
public:
    static void set_echo(bool on);
    static bool echo();

    // printf-style progress line; written only while the echo is on.
    static void write(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // printf-style line written whatever the echo says (performance figures).
    static void write_always(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Null restores the default sink.
    static void set_output_sink(MessageSink sink);
    static void set_report_sink(MessageSink sink);
    static void set_default_sinks(MessageSink output, MessageSink report);

    static void report(std::string_view text);
    static void output(std::string_view text);
};

// printf into a string of whatever length the text needs.
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The three lines of a report, each ending in a newline.
std::string report_text(bool error, std::string_view module, int line, std::string_view function,
                        std::string_view message);

template <class... Pieces>
std::string join_pieces(const Pieces&... pieces)
{
    std::ostringstream out;
    (out << ... << pieces);
    return out.str();
}

template <class... Pieces>
void Warn(std::string_view module, int line, std::string_view function, const Pieces&... pieces)
{
    Messages::report(report_text(false, module, line, function, join_pieces(pieces...)));
}

template <class... Pieces>
[[noreturn]] void Error(std::string_view module, int line, std::string_view function,
                        const Pieces&... pieces)
{
    const std::string message = join_pieces(pieces...);
    Messages::report(report_text(true, module, line, function, message));
    throw PoissonError(message);
}

}  // namespace Xol::prkit

// Reports with the current line; `module` names the source as reports show it.
#define PRKIT_WARN(module, function, ...) ::Xol::prkit::Warn(module, __LINE__, function, __VA_ARGS__)
#define PRKIT_ERROR(module, function, ...) ::Xol::prkit::Error(module, __LINE__, function, __VA_ARGS__)
