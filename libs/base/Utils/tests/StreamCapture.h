// Captures what a standard stream receives while a StreamCapture lives. Jobs print from several
// threads at once (readers, processors, the worker), and a plain string buffer written from two
// threads corrupts the heap; so the sink keeps no put area (every character and block reaches
// overflow / xsputn) and appends under a lock.
#pragma once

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

}  // namespace Xol::Testing
