#pragma once
// Captures standard output or error for the lifetime of the object.

#include <ostream>
#include <sstream>
#include <string>

namespace Xol::ImageTest {

class Capture
{
public:
    explicit Capture(std::ostream& stream) : m_stream(stream), m_old(stream.rdbuf(m_buffer.rdbuf())) {}
    ~Capture() { m_stream.rdbuf(m_old); }
    std::string text() const { return m_buffer.str(); }

private:
    std::ostream& m_stream;
    std::ostringstream m_buffer;
    std::streambuf* m_old;
};

}  // namespace Xol::ImageTest
