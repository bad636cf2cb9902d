/*
 * Serves payload reads from a checksummed paged file through one buffer of up to 64 pages.
 * readLogical cuts a request at page boundaries, has loadPages refill the buffer when a page lies
 * outside it, and has checkPage verify a page before its first bytes are copied out. These methods
 * share the buffer, its flags and its bounds without locking, so two threads must not read through
 * one object at the same time; the optional read lock covers only the disk access.
 */
#include "e57/PagedFile.h"

#include "e57/Crc32c.h"
#include "e57/E57Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace e57 {

PagedFile::PagedFile(const std::string& path) : m_path(path)
{
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) E57_THROW(ErrorOpenFailed, "fileName=" + path + " error=" + std::strerror(errno));
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A destructor does not run for an object whose constructor throws, so the descriptor has
        // to be closed by hand here and below.
        close();
        E57_THROW(ErrorOpenFailed, "fileName=" + path + " is not a regular file");
    }
    m_physicalLength = static_cast<uint64_t>(st.st_size);
    if (m_physicalLength == 0 || m_physicalLength % kPageSize != 0) {
        close();
        E57_THROW(ErrorBadFileLength, "fileName=" + path + " length=" + std::to_string(m_physicalLength) +
                                          " is not a whole number of 1024-byte pages");
    }
    m_pageCount = m_physicalLength / kPageSize;
    m_raw.resize(kWindowPages * kPageSize);
    m_checked.assign(kWindowPages, 0);
}

PagedFile::~PagedFile() { close(); }

void PagedFile::close() noexcept
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_windowCount = 0;
}

uint64_t PagedFile::physicalToLogical(uint64_t physicalOffset, const char* what) const
{
    const uint64_t inPage = physicalOffset % kPageSize;
    // Offset 1030 is byte 6 of page 1 and maps to 1 * 1020 + 6 = 1026; offset 1022 lies in the
    // checksum of page 0 and is refused.
    if (inPage >= kPayloadSize || physicalOffset >= m_physicalLength)
        E57_THROW(ErrorBadAPIArgument, std::string(what) + "=" + std::to_string(physicalOffset) +
                                           " is not a payload offset of fileName=" + m_path);
    return (physicalOffset / kPageSize) * kPayloadSize + inPage;
}

void PagedFile::loadPages(uint64_t firstPage)
{
    if (m_fd < 0) E57_THROW(ErrorImageFileNotOpen, "fileName=" + m_path);
    // Needs firstPage < m_pageCount or the subtraction wraps; the range check in readLogical
    // ensures it. In a 70-page file, loading from page 64 reads 6 pages.
    const uint64_t count = std::min<uint64_t>(kWindowPages, m_pageCount - firstPage);
    const size_t bytes = static_cast<size_t>(count * kPageSize);
    size_t done = 0;
    std::unique_lock<std::mutex> turn;
    // Held until this function returns or throws, so checksums are computed after the lock is
    // released.
    if (m_readLock) turn = std::unique_lock<std::mutex>(*m_readLock);
    while (done < bytes) {
        const ssize_t r = ::pread(m_fd, m_raw.data() + done, bytes - done,
                                  static_cast<off_t>(firstPage * kPageSize + done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            // The buffer may already be partly overwritten, so the old window is dropped and the
            // next read loads again.
            m_windowCount = 0;
            E57_THROW(ErrorReadFailed, "fileName=" + m_path + " page=" + std::to_string(firstPage) +
                                           (r < 0 ? std::string(" error=") + std::strerror(errno) : " short read"));
        }
        done += static_cast<size_t>(r);
    }
    m_windowFirst = firstPage;
    m_windowCount = count;
    std::fill(m_checked.begin(), m_checked.end(), 0);
}

void PagedFile::checkPage(uint64_t indexInWindow)
{
    const uint8_t* page = m_raw.data() + indexInWindow * kPageSize;
    const uint32_t stored = (uint32_t(page[1020]) << 24) | (uint32_t(page[1021]) << 16) |
                            (uint32_t(page[1022]) << 8) | uint32_t(page[1023]);
    const uint32_t computed = crc32c(page, kPayloadSize);
    // Counted before the comparison, so a damaged page counts too. It stays unmarked and is
    // checked again on its next use.
    ++m_pagesChecked;
    if (stored != computed)
        E57_THROW(ErrorBadChecksum, "fileName=" + m_path + " page=" + std::to_string(m_windowFirst + indexInWindow) +
                                        " stored checksum does not match the page");
    m_checked[indexInWindow] = 1;
}

void PagedFile::readLogical(uint64_t logicalOffset, void* dst, size_t n)
{
    if (n == 0) return;
    // Compared by subtraction because logicalOffset + n could wrap around.
    if (logicalOffset > logicalLength() || n > logicalLength() - logicalOffset)
        E57_THROW(ErrorReadFailed, "fileName=" + m_path + " logicalOffset=" + std::to_string(logicalOffset) +
                                       " size=" + std::to_string(n) + " reaches past the end of the file");
    auto* out = static_cast<uint8_t*>(dst);
    while (n > 0) {
        const uint64_t page = logicalOffset / kPayloadSize;
        if (m_windowCount == 0 || page < m_windowFirst || page >= m_windowFirst + m_windowCount) loadPages(page);
        const uint64_t inWindow = page - m_windowFirst;
        if (!m_checked[inWindow]) checkPage(inWindow);
        const uint64_t inPage = logicalOffset % kPayloadSize;
        // Reading 100 bytes at offset 1000 takes 20 from page 0 and 80 from page 1. If a later
        // page fails, dst already holds the earlier part.
        const size_t take = static_cast<size_t>(std::min<uint64_t>(kPayloadSize - inPage, n));
        std::memcpy(out, m_raw.data() + inWindow * kPageSize + inPage, take);
        out += take;
        n -= take;
        logicalOffset += take;
    }
}

}  // namespace e57
