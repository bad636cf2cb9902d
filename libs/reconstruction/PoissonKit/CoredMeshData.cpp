/*
 * Keeps one buffered stdio stream on a uniquely named temporary file, appending on write and
 * reading from a separately saved offset. The stream starts in writing mode; the first read
 * flushes and seeks to that offset, and a later write seeks back to the end. No lock is taken, so
 * callers must serialise use of one object.
 */
#include "PoissonKit/CoredMeshData.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace Xol::prkit {
namespace {
constexpr const char* kCoredMeshDataModule = "Libs/PoissonKit/CoredMeshData";
}

BufferedReadWriteFile::BufferedReadWriteFile(const std::string& pattern)
{
    // mkstemp replaces the X characters in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        PRKIT_ERROR(kCoredMeshDataModule, "BufferedReadWriteFile", "Failed to open file: ", pattern);
    m_path.assign(name.data());
    m_file = ::fdopen(fd, "w+b");
    // A constructor that throws gets no destructor call, so the descriptor and the file are
    // released by hand here.
    if (!m_file)
    {
        ::close(fd);
        ::unlink(m_path.c_str());
        PRKIT_ERROR(kCoredMeshDataModule, "BufferedReadWriteFile", "Failed to open file: ", m_path);
    }
    m_buffer.reset(new char[kBufferSize]);
    // setvbuf must precede any other operation on the stream, and the buffer must outlive it: the
    // destructor closes the file before the members are freed.
    std::setvbuf(m_file, m_buffer.get(), _IOFBF, kBufferSize);
}

BufferedReadWriteFile::~BufferedReadWriteFile()
{
    if (m_file)
        std::fclose(m_file);
    if (!m_path.empty())
        ::unlink(m_path.c_str());
}

void BufferedReadWriteFile::write(const void* data, std::size_t size)
{
    if (!m_writing)
    {
        // An update stream needs a repositioning call between reading and writing; m_readPosition
        // stays untouched, so the next read resumes where it stopped.
        if (std::fseek(m_file, 0, SEEK_END) != 0)
            PRKIT_ERROR(kCoredMeshDataModule, "BufferedReadWriteFile::write", "Failed to write file: ", m_path);
        m_writing = true;
    }
    if (size && std::fwrite(data, 1, size, m_file) != size)
        PRKIT_ERROR(kCoredMeshDataModule, "BufferedReadWriteFile::write", "Failed to write file: ", m_path);
}

bool BufferedReadWriteFile::read(void* data, std::size_t size)
{
    if (m_writing)
    {
        // Switching from writing to reading: flush, then go to the read cursor.
        if (std::fflush(m_file) != 0)
            PRKIT_ERROR(kCoredMeshDataModule, "BufferedReadWriteFile::read", "Failed to write file: ", m_path);
        if (std::fseek(m_file, long(m_readPosition), SEEK_SET) != 0)
            return false;
        m_writing = false;
    }
    if (size == 0)
        return true;
    const std::size_t got = std::fread(data, 1, size, m_file);
    m_readPosition += (long long)got;
    return got == size;
}

void BufferedReadWriteFile::rewind()
{
    m_readPosition = 0;
    if (!m_writing)
        std::fseek(m_file, 0, SEEK_SET);
}

}  // namespace Xol::prkit
