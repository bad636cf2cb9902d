// Captures what a standard stream receives while a StreamCapture lives. Jobs print from several
// threads at once (readers, processors, the worker), and a plain string buffer written from two
// threads corrupts the heap; so the sink keeps no put area (every character and block reaches
// overflow / xsputn) and appends under a lock.
#pragma once

#include "Utils/Logger.h"

#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>

namespace Xol::Testing {

class LockedTextSink : public std::streambuf
{
public:
    std::string str() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text.push_back(traits_type::to_char_type(c));
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text.append(s, size_t(n));
        return n;
    }

private:
    mutable std::mutex m_mutex;
    std::string m_text;
};

// Redirects `stream` (std::cout by default) into a LockedTextSink until destroyed.
class StreamCapture
{
public:
    explicit StreamCapture(std::ostream& stream = std::cout) : m_stream(stream), m_old(stream.rdbuf(&m_sink)) {}
    ~StreamCapture() { m_stream.rdbuf(m_old); }
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;

    std::string text() const { return m_sink.str(); }

private:
    LockedTextSink m_sink;
    std::ostream& m_stream;
    std::streambuf* m_old;
};

// The text of the warnings and errors logged while a WarningCapture lives, one message and a line
// end per line, as the same lines read on standard error before they went to the logger.
class WarningCapture
{
public:
    WarningCapture()
    {
        m_id = Logging::add_callback(
            [this](const Logging::Message& m) {
                if (m.level > -1) return;
                std::lock_guard<std::mutex> lock(m_mutex);
                m_text += m.text + "\n";
            },
            0);
    }
    ~WarningCapture() { Logging::remove_callback(m_id); }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

    std::string text() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }

private:
    mutable std::mutex m_mutex;
    std::string m_text;
    int m_id = -1;
};

// The messages of captured text: the logger's preamble ("yyyy-mm-dd hh:mm:ss.mmm (uptime)
// [thread] file:line LEVEL| ") is dropped from each line that has one; other lines stay.
inline std::string log_messages(const std::string& captured)
{
    const auto digits = [](const std::string& s, size_t at, size_t n) {
        for (size_t i = at; i < at + n; ++i)
            if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
        return true;
    };
    std::string out;
    size_t start = 0;
    while (start < captured.size()) {
        size_t end = captured.find('\n', start);
        end = end == std::string::npos ? captured.size() : end + 1;
        std::string line = captured.substr(start, end - start);
        const size_t bar = line.find("| ");
        if (bar != std::string::npos && digits(line, 0, 4) && line[4] == '-' && digits(line, 5, 2) &&
            line[7] == '-' && digits(line, 8, 2) && line[10] == ' ' && line.compare(23, 2, " (") == 0)
            line.erase(0, bar + 2);
        out += line;
        start = end;
    }
    return out;
}

}  // namespace Xol::Testing
