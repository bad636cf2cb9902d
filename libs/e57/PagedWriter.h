#pragma once
// The paged layer of an E57 file being written: logical (payload) bytes are appended and
// cut into 1024-byte pages of 1020 payload bytes and their CRC-32C (big-endian). Bytes
// written earlier may be changed again (section headers, the file header); pages already on
// the disk are then read back, changed and sealed again.
//
// The data goes to a hidden file beside the target ("." + name + random suffix + ".part")
// that commit() moves onto the target after flushing it to the disk; destroying a writer
// that was not committed removes the hidden file, so an unfinished or failed write never
// leaves a file that looks complete, nor replaces an existing one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace e57 {

class PagedWriter
{
public:
    static constexpr uint64_t kPageSize = 1024;
    static constexpr uint64_t kPayloadSize = 1020;

    // Creates the hidden file; throws ErrorOpenFailed (missing or unwritable folder, the
    // target is a folder).
    explicit PagedWriter(const std::string& targetPath);
    ~PagedWriter();
    PagedWriter(const PagedWriter&) = delete;
    PagedWriter& operator=(const PagedWriter&) = delete;

    uint64_t logicalLength() const noexcept { return m_length; }
    // Length of the file once committed: whole pages.
    uint64_t physicalLength() const noexcept { return pagesFor(m_length) * kPageSize; }
    static uint64_t pagesFor(uint64_t logical) noexcept { return (logical + kPayloadSize - 1) / kPayloadSize; }
    static uint64_t logicalToPhysical(uint64_t logical) noexcept
    {
        return (logical / kPayloadSize) * kPageSize + logical % kPayloadSize;
    }

    // Appends payload bytes (ErrorWriteFailed on I/O failure).
    void append(const void* data, size_t n);
    void appendZeros(size_t n);
    // Appends zeros up to the next multiple of `alignment`.
    void align(size_t alignment);
    // Overwrites n bytes at a logical offset inside what was appended so far.
    void writeAt(uint64_t logicalOffset, const void* data, size_t n);

    // Seals the last page, flushes everything to the disk and moves the file onto the target
    // (ErrorWriteFailed, ErrorCloseFailed). Afterwards the writer is finished.
    void commit();
    // Removes the hidden file (also done by the destructor when not committed).
    void discard() noexcept;
    bool isOpen() const noexcept { return m_fd >= 0; }

    const std::string& targetPath() const noexcept { return m_target; }
    const std::string& temporaryPath() const noexcept { return m_temp; }

private:
    void flushWindow(uint64_t pageCount);
    void sealPage(uint8_t* page) const noexcept;
    void pwriteAll(const void* data, size_t n, uint64_t offset);

    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    uint64_t m_length = 0;        // logical bytes appended
    // Pages [m_windowFirst, ...) live in m_window; earlier pages are on the disk, sealed.
    static constexpr uint64_t kWindowPages = 1024;
    std::vector<uint8_t> m_window;
    uint64_t m_windowFirst = 0;
};

}  // namespace e57
