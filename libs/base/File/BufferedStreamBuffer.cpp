#include "File/BufferedStreamBuffer.h"

#include <algorithm>
#include <cstring>

namespace Xol {

BufferedStreamBuffer::BufferedStreamBuffer(std::streambuf* below, std::ios_base::openmode mode, std::size_t size)
    : m_below(below), m_input((mode & std::ios_base::in) != 0), m_buffer(std::max<std::size_t>(size, 16))
{
    if (m_below)
    {
        const pos_type here = m_below->pubseekoff(0, std::ios_base::cur, m_input ? std::ios_base::in : std::ios_base::out);
        if (here != pos_type(off_type(-1)))
            m_base = std::int64_t(off_type(here));
    }
    if (m_input)
        setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
    else
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

BufferedStreamBuffer::~BufferedStreamBuffer()
{
    if (!valid())
        return;
    if (m_input)
        m_below->pubseekpos(pos_type(off_type(position())), std::ios_base::in);
    else
        write_out();
}

std::int64_t BufferedStreamBuffer::position() const
{
    return m_input ? m_base + (gptr() - eback()) : m_base + (pptr() - pbase());
}

BufferedStreamBuffer::int_type BufferedStreamBuffer::underflow()
{
    if (!m_input || !valid())
        return traits_type::eof();
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    m_base += egptr() - eback();
    const std::streamsize got = m_below->sgetn(m_buffer.data(), std::streamsize(m_buffer.size()));
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + std::max<std::streamsize>(got, 0));
    return got > 0 ? traits_type::to_int_type(*gptr()) : traits_type::eof();
}

std::streamsize BufferedStreamBuffer::xsgetn(char_type* destination, std::streamsize n)
{
    if (!m_input || !valid() || n <= 0)
        return 0;
    std::streamsize done = std::min<std::streamsize>(n, egptr() - gptr());
    std::memcpy(destination, gptr(), std::size_t(done));
    gbump(int(done));
    while (done < n)
    {
        const std::streamsize left = n - done;
        if (left >= std::streamsize(m_buffer.size()))
        {
            // Straight into the destination; the buffer stays empty at the new position.
            m_base += egptr() - eback();
            setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
            const std::streamsize got = std::max<std::streamsize>(m_below->sgetn(destination + done, left), 0);
            m_base += got;
            done += got;
            break;
        }
        if (traits_type::eq_int_type(underflow(), traits_type::eof()))
            break;
        const std::streamsize part = std::min<std::streamsize>(left, egptr() - gptr());
        std::memcpy(destination + done, gptr(), std::size_t(part));
        gbump(int(part));
        done += part;
    }
    return done;
}

bool BufferedStreamBuffer::write_out()
{
    const std::streamsize held = pptr() - pbase();
    if (held > 0 && !m_failed && m_below->sputn(pbase(), held) != held)
        m_failed = true;
    m_base += held;
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return !m_failed;
}

BufferedStreamBuffer::int_type BufferedStreamBuffer::overflow(int_type c)
{
    if (m_input || !valid() || !write_out())
        return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize BufferedStreamBuffer::xsputn(const char_type* source, std::streamsize n)
{
    if (m_input || !valid() || m_failed || n <= 0)
        return 0;
    if (n <= epptr() - pptr())
    {
        std::memcpy(pptr(), source, std::size_t(n));
        pbump(int(n));
        return n;
    }
    if (!write_out())
        return 0;
    if (n >= std::streamsize(m_buffer.size()))
    {
        const std::streamsize written = std::max<std::streamsize>(m_below->sputn(source, n), 0);
        m_base += written;
        if (written != n)
            m_failed = true;
        return written;
    }
    std::memcpy(pptr(), source, std::size_t(n));
    pbump(int(n));
    return n;
}

int BufferedStreamBuffer::sync()
{
    if (!valid())
        return -1;
    if (m_input)
        return 0;
    return write_out() && m_below->pubsync() == 0 ? 0 : -1;
}

BufferedStreamBuffer::pos_type BufferedStreamBuffer::move_below(std::int64_t target)
{
    const std::ios_base::openmode which = m_input ? std::ios_base::in : std::ios_base::out;
    const pos_type moved = m_below->pubseekpos(pos_type(off_type(target)), which);
    if (moved == pos_type(off_type(-1)))
    {
        // Where the buffer below stands is not known any more.
        m_base = -1;
        return moved;
    }
    m_base = target;
    if (m_input)
        setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
    return moved;
}

BufferedStreamBuffer::pos_type BufferedStreamBuffer::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                             std::ios_base::openmode)
{
    const pos_type failed(off_type(-1));
    if (!valid())
        return failed;
    std::int64_t target = 0;
    if (direction == std::ios_base::cur)
    {
        if (offset == 0)
            return pos_type(off_type(position()));
        target = position() + offset;
    }
    else if (direction == std::ios_base::beg)
    {
        target = offset;
    }
    else
    {
        // From the end: the buffer below finds it.
        if (!m_input && !write_out())
            return failed;
        const pos_type end = m_below->pubseekoff(offset, std::ios_base::end, m_input ? std::ios_base::in : std::ios_base::out);
        if (end == failed)
        {
            m_base = -1;
            return failed;
        }
        m_base = std::int64_t(off_type(end));
        if (m_input)
            setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
        return end;
    }
    return seekpos(pos_type(off_type(target)), std::ios_base::in | std::ios_base::out);
}

BufferedStreamBuffer::pos_type BufferedStreamBuffer::seekpos(pos_type position, std::ios_base::openmode)
{
    const pos_type failed(off_type(-1));
    const std::int64_t target = std::int64_t(off_type(position));
    if (!valid() || target < 0)
        return failed;
    if (m_input)
    {
        // Inside the bytes held: only the read position moves.
        if (target >= m_base && target <= m_base + (egptr() - eback()))
        {
            setg(eback(), eback() + (target - m_base), egptr());
            return position;
        }
        return move_below(target);
    }
    if (target == this->position())
        return position;
    if (!write_out())
        return failed;
    return move_below(target);
}

}  // namespace Xol
