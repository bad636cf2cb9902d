#pragma once
// A stream buffer in front of another, seekable one, for binary readers and writers that
// make many small reads or writes and ask for their position often: bytes go through one
// buffer of its own, the position is known without asking the buffer below, and a reader's
// seek inside the bytes it holds costs nothing. Reads and writes as large as the buffer go
// straight through.
//
// It serves one direction, reading or writing, given when it is made. A writer hands its
// bytes on when it is synced, seeks or is destroyed; a short write below makes every later
// write and sync fail. A reader puts the buffer below back at the position read up to when
// it is destroyed, so the stream below carries on where the reader stopped.

#include <cstdint>
#include <ios>
#include <streambuf>
#include <vector>

namespace Xol {

class BufferedStreamBuffer : public std::streambuf
{
public:
    static constexpr std::size_t default_size = std::size_t(1) << 20;

    // `mode` is std::ios_base::in or std::ios_base::out.
    BufferedStreamBuffer(std::streambuf* below, std::ios_base::openmode mode, std::size_t size = default_size);
    ~BufferedStreamBuffer() override;
    BufferedStreamBuffer(const BufferedStreamBuffer&) = delete;
    BufferedStreamBuffer& operator=(const BufferedStreamBuffer&) = delete;

    // False when the buffer below could not tell its position (not seekable): the buffer
    // then refuses every read, write and seek.
    bool valid() const { return m_base >= 0; }

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char_type* destination, std::streamsize n) override;
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char_type* source, std::streamsize n) override;
    int sync() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    // The position of the next byte read or written.
    std::int64_t position() const;
    // Writes out the bytes held; false once a write below came back short.
    bool write_out();
    // Moves the buffer below to an absolute position and empties this buffer.
    pos_type move_below(std::int64_t target);

    std::streambuf* m_below;
    bool m_input;
    bool m_failed = false;
    std::vector<char> m_buffer;
    // Position (in the buffer below) of the buffer's first byte; -1 when unknown. For a
    // reader the buffer below stands right after the bytes held, for a writer at m_base.
    std::int64_t m_base = -1;
};

}  // namespace Xol
