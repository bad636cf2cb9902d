/*
 * Formats printf-style text and delivers it to replaceable sinks kept in one process-wide state.
 * Both write functions end in output, which like report goes through emit, where the set sink or
 * its default is picked at the moment of the call. The setters take the same mutex, so sinks can
 * be exchanged while other threads send text.
 */
#include "PoissonKit/Messages.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace Xol::prkit {
namespace {

struct SinkState
{
    std::mutex mutex;
    MessageSink output;
    MessageSink report;
    MessageSink defaultOutput;
    MessageSink defaultReport;
};

SinkState& sinks()
{
    // Built on the first call, so it is ready even for static initialisers in other sources.
    static SinkState state;
    return state;
}

std::atomic<bool> g_echo{false};

// Hands the text to the sink when one is set, else to the default sink, if any.
void emit(MessageSink SinkState::*sink, MessageSink SinkState::*fallback, std::string_view text)
{
    SinkState& state = sinks();
    // Held while the sink runs: the mutex is not recursive, so a sink must not send messages or
    // set sinks itself.
    std::lock_guard lock(state.mutex);
    if (state.*sink)
        (state.*sink)(text);
    else if (state.*fallback)
        (state.*fallback)(text);
}

std::string vformat(const char* format, va_list args)
{
    va_list copy;
    // The first vsnprintf uses up the list it is given; args must stay fresh for the second pass.
    va_copy(copy, args);
    char small[256];
    const int needed = std::vsnprintf(small, sizeof(small), format, copy);
    va_end(copy);
    if (needed < 0)
        return {};
    // needed leaves out the terminating null: 255 characters still fit, 256 take the second pass.
    if (std::size_t(needed) < sizeof(small))
        return std::string(small, std::size_t(needed));
    std::string text(std::size_t(needed) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(std::size_t(needed));
    return text;
}

}  // namespace

void Messages::set_echo(bool on) { g_echo.store(on); }
bool Messages::echo() { return g_echo.load(); }

void Messages::write(const char* format, ...)
{
    // Tested before formatting, so a silent run pays only for the atomic load.
    if (!echo())
        return;
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    output(text);
}

void Messages::write_always(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    output(text);
}

void Messages::set_output_sink(MessageSink sink)
{
    std::lock_guard lock(sinks().mutex);
    sinks().output = std::move(sink);
}

void Messages::set_report_sink(MessageSink sink)
{
    std::lock_guard lock(sinks().mutex);
    sinks().report = std::move(sink);
}

void Messages::set_default_sinks(MessageSink output, MessageSink report)
{
    std::lock_guard lock(sinks().mutex);
    sinks().defaultOutput = std::move(output);
    sinks().defaultReport = std::move(report);
}

void Messages::output(std::string_view text) { emit(&SinkState::output, &SinkState::defaultOutput, text); }

void Messages::report(std::string_view text) { emit(&SinkState::report, &SinkState::defaultReport, text); }

std::string format_text(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    return text;
}

std::string report_text(bool error, std::string_view module, int line, std::string_view function,
                        std::string_view message)
{
    const std::string_view tag = error ? "[ERROR]" : "[WARNING]";
    const std::string indent(tag.size() + 1, ' ');
    std::string text;
    // The 24 covers the fixed characters (12) and the longest int (11), so the appends need no
    // reallocation.
    text.reserve(tag.size() + module.size() + function.size() + message.size() + 2 * indent.size() + 24);
    text.append(tag).append(" ").append(module).append(" (Line ").append(std::to_string(line)).append(")\n");
    text.append(indent).append(function).append("\n");
    text.append(indent).append(message).append("\n");
    return text;
}

}  // namespace Xol::prkit
