#pragma once
// The paged layer of an E57 file: 1024-byte pages, each 1020 bytes of payload followed by
// the payload's CRC-32C stored big-endian. "Physical" offsets count every byte of the file,
// "logical" offsets count payload bytes only. Every page is checked each time it is read
// from the disk.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace e57 {

class PagedFile
{
public:
    static constexpr uint64_t kPageSize = 1024;
    static constexpr uint64_t kPayloadSize = 1020;

    // Opens the file for reading; throws ErrorOpenFailed, ErrorBadFileLength.
    explicit PagedFile(const std::string& path);
    ~PagedFile();
    PagedFile(const PagedFile&) = delete;
    PagedFile& operator=(const PagedFile&) = delete;

    void close() noexcept;
    bool isOpen() const noexcept { return m_fd >= 0; }
    const std::string& path() const noexcept { return m_path; }

    uint64_t physicalLength() const noexcept { return m_physicalLength; }
    uint64_t logicalLength() const noexcept { return m_pageCount * kPayloadSize; }

    // Copies n payload bytes starting at a logical offset; throws ErrorBadChecksum for a
    // damaged page, ErrorReadFailed past the end or on I/O failure.
    void readLogical(uint64_t logicalOffset, void* dst, size_t n);

    // Offset conversions. physicalToLogical throws ErrorBadAPIArgument (with the given what
    // text) for an offset that points into a checksum or past the file.
    uint64_t physicalToLogical(uint64_t physicalOffset, const char* what) const;
    static uint64_t logicalToPhysical(uint64_t logicalOffset) noexcept
    {
        return (logicalOffset / kPayloadSize) * kPageSize + logicalOffset % kPayloadSize;
    }

    // Every later read from the disk holds this lock (none by default): readers of several
    // files that share one disk take turns at the disk while they decode side by side.
    void setReadLock(std::mutex* lock) noexcept { m_readLock = lock; }

    // Number of pages read from the disk and checked so far (for tests).
    uint64_t pagesChecked() const noexcept { return m_pagesChecked; }

private:
    void loadPages(uint64_t firstPage);
    void checkPage(uint64_t indexInWindow);

    std::string m_path;
    int m_fd = -1;
    std::mutex* m_readLock = nullptr;
    uint64_t m_physicalLength = 0;
    uint64_t m_pageCount = 0;

    // A window of consecutive pages read in one go; each page is checked the first time one
    // of its bytes is used, so a damaged page fails exactly the reads that need it.
    static constexpr uint64_t kWindowPages = 64;
    std::vector<uint8_t> m_raw;
    std::vector<uint8_t> m_checked;
    uint64_t m_windowFirst = 0;
    uint64_t m_windowCount = 0;
    uint64_t m_pagesChecked = 0;
};

}  // namespace e57
