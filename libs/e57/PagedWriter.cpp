/*
 * Collects appended payload in a window of 1024 pages in memory and writes it out, sealed with
 * checksums, once a byte is needed beyond it. append advances m_length and m_windowFirst, and
 * writeAt compares against the latter to choose between changing memory and rewriting a page on
 * the disk. commit writes what remains, syncs, closes and renames, in that order. It gives up the
 * descriptor on the way, after which append and writeAt throw and discard does nothing.
 */
#include "e57/PagedWriter.h"

#include "e57/Crc32c.h"
#include "e57/E57Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace e57 {
namespace {

std::string errnoText(int e) { return std::strerror(e); }

// "a/b.e57" gives "a" and "b.e57", "/b.e57" gives "/" and "b.e57", and a bare "b.e57" gets the
// folder ".". A path ending in a slash gives an empty base, which the constructor refuses.
void splitPath(const std::string& path, std::string& dir, std::string& base)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        dir = ".";
        base = path;
    } else {
        dir = slash == 0 ? "/" : path.substr(0, slash);
        base = path.substr(slash + 1);
    }
}

}  // namespace

PagedWriter::PagedWriter(const std::string& targetPath) : m_target(targetPath)
{
    std::string dir, base;
    splitPath(targetPath, dir, base);
    if (base.empty() || base == "." || base == "..")
        E57_THROW(ErrorOpenFailed, "fileName=" + targetPath + " does not name a file");
    struct stat st {};
    if (::stat(targetPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        E57_THROW_SYSTEM(ErrorOpenFailed, "fileName=" + targetPath + " is a folder", EISDIR);
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        E57_THROW_SYSTEM(ErrorOpenFailed, "fileName=" + targetPath + " folder " + dir + " does not exist", ENOENT);

    // Keep the hidden name within the usual 255-byte limit of a file name.
    const std::string stem = base.substr(0, std::min<size_t>(base.size(), 200));
    std::random_device rd;
    int lastError = 0;
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(rd()));
        // Placed in the target's own folder because the rename in commit() cannot cross file
        // systems. With a 200-byte stem the name comes to 1 + 200 + 1 + 8 + 5 = 215 bytes.
        m_temp = (dir == "/" ? std::string() : dir) + "/." + stem + "." + suffix + ".part";
        // O_EXCL makes the call fail rather than open a file that already exists. Read access is
        // needed as well, since writeAt reads pages back.
        m_fd = ::open(m_temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0) {
            lastError = errno;
            // Only a name that is already taken is worth another random suffix; any other error
            // ends the attempts.
            if (lastError != EEXIST) break;
        }
    }
    if (m_fd < 0) {
        const std::string t = m_temp;
        m_temp.clear();
        E57_THROW_SYSTEM(ErrorOpenFailed, "fileName=" + targetPath + " cannot create " + t + ": " + errnoText(lastError),
                         lastError);
    }
    m_window.assign(kWindowPages * kPageSize, 0);
}

PagedWriter::~PagedWriter() { discard(); }

void PagedWriter::discard() noexcept
{
    // An open descriptor also means the hidden file still belongs to this object. commit() clears
    // it before renaming, so the destructor then removes nothing, and a second call has no effect.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        if (!m_temp.empty()) ::unlink(m_temp.c_str());
    }
}

void PagedWriter::sealPage(uint8_t* page) const noexcept
{
    // The checksum covers the payload only, so a page can be sealed again after a change without
    // clearing the old value first. A CRC of 0x11223344 is stored as the bytes 11 22 33 44.
    const uint32_t crc = crc32c(page, kPayloadSize);
    page[1020] = uint8_t(crc >> 24);
    page[1021] = uint8_t(crc >> 16);
    page[1022] = uint8_t(crc >> 8);
    page[1023] = uint8_t(crc);
}

void PagedWriter::pwriteAll(const void* data, size_t n, uint64_t offset)
{
    const auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        const ssize_t w = ::pwrite(m_fd, p, n, static_cast<off_t>(offset));
        if (w < 0 && errno == EINTR) continue;
        // A result of 0 counts as failure, as retrying it could loop forever. errno is not set in
        // that case, so the error code passed on is 0.
        if (w <= 0) {
            const int e = w < 0 ? errno : 0;
            E57_THROW_SYSTEM(ErrorWriteFailed, "fileName=" + m_target + " offset=" + std::to_string(offset) +
                                                   " error=" + (w < 0 ? errnoText(e) : std::string("nothing written")),
                             e);
        }
        p += w;
        n -= static_cast<size_t>(w);
        offset += static_cast<uint64_t>(w);
    }
}

// Leaves m_windowFirst and the buffer contents as they are. The caller moves the window, and old
// payload stays in memory until append overwrites it or commit() zeroes the tail.
void PagedWriter::flushWindow(uint64_t pageCount)
{
    for (uint64_t i = 0; i < pageCount; ++i) sealPage(m_window.data() + i * kPageSize);
    pwriteAll(m_window.data(), static_cast<size_t>(pageCount * kPageSize), m_windowFirst * kPageSize);
}

void PagedWriter::append(const void* data, size_t n)
{
    if (m_fd < 0) E57_THROW(ErrorImageFileNotOpen, "fileName=" + m_target);
    const auto* src = static_cast<const uint8_t*>(data);
    while (n > 0) {
        uint64_t page = m_length / kPayloadSize;
        // The flush waits for the next byte: after exactly 1024 * 1020 = 1044480 bytes every page
        // is still in memory, and one more byte triggers it. Each round adds at most the rest of
        // one page, so page can never be further ahead than this.
        if (page - m_windowFirst == kWindowPages) {
            flushWindow(kWindowPages);
            m_windowFirst += kWindowPages;
        }
        const uint64_t inPage = m_length % kPayloadSize;
        const size_t take = static_cast<size_t>(std::min<uint64_t>(kPayloadSize - inPage, n));
        uint8_t* dst = m_window.data() + (page - m_windowFirst) * kPageSize + inPage;
        // A null source means zeros. They must be written explicitly because the window may hold
        // payload from pages flushed earlier.
        if (src) {
            std::memcpy(dst, src, take);
            src += take;
        } else {
            std::memset(dst, 0, take);
        }
        n -= take;
        m_length += take;
    }
}

void PagedWriter::appendZeros(size_t n) { append(nullptr, n); }

void PagedWriter::align(size_t alignment)
{
    // The alignment must not be zero and applies to the logical length: at length 1021 with
    // alignment 4, rest is 1 and 3 zeros bring it to 1024.
    const size_t rest = static_cast<size_t>(m_length % alignment);
    if (rest) appendZeros(alignment - rest);
}

void PagedWriter::writeAt(uint64_t logicalOffset, const void* data, size_t n)
{
    if (m_fd < 0) E57_THROW(ErrorImageFileNotOpen, "fileName=" + m_target);
    // Only existing bytes can be changed, so m_length never moves here. This also keeps every page
    // at or after m_windowFirst inside the window.
    if (logicalOffset > m_length || n > m_length - logicalOffset)
        E57_THROW(ErrorInternal, "fileName=" + m_target + " rewrite at " + std::to_string(logicalOffset) +
                                     " reaches past the data written");
    const auto* src = static_cast<const uint8_t*>(data);
    while (n > 0) {
        const uint64_t page = logicalOffset / kPayloadSize;
        const uint64_t inPage = logicalOffset % kPayloadSize;
        const size_t take = static_cast<size_t>(std::min<uint64_t>(kPayloadSize - inPage, n));
        // Pages in the window carry no valid checksum yet, so a plain copy is enough; flushWindow
        // seals them later.
        if (page >= m_windowFirst) {
            std::memcpy(m_window.data() + (page - m_windowFirst) * kPageSize + inPage, src, take);
        } else {
            // A page already on the disk: read it back, change it and seal it again.
            uint8_t buf[kPageSize];
            size_t done = 0;
            while (done < kPageSize) {
                const ssize_t r = ::pread(m_fd, buf + done, kPageSize - done, static_cast<off_t>(page * kPageSize + done));
                if (r < 0 && errno == EINTR) continue;
                if (r <= 0) {
                    const int e = r < 0 ? errno : 0;
                    E57_THROW_SYSTEM(ErrorReadFailed, "fileName=" + m_target + " page=" + std::to_string(page) +
                                                          (r < 0 ? " error=" + errnoText(e) : std::string(" short read")),
                                     e);
                }
                done += static_cast<size_t>(r);
            }
            std::memcpy(buf + inPage, src, take);
            sealPage(buf);
            pwriteAll(buf, kPageSize, page * kPageSize);
        }
        src += take;
        n -= take;
        logicalOffset += take;
    }
}

void PagedWriter::commit()
{
    if (m_fd < 0) E57_THROW(ErrorImageFileNotOpen, "fileName=" + m_target);
    const uint64_t pages = pagesFor(m_length);
    // For 1044481 bytes, pages is 1025 and m_windowFirst is 1024, which leaves 1 page to write.
    // With nothing appended both are 0 and the file stays empty.
    const uint64_t inWindow = pages - m_windowFirst;
    // Zero the unused end of the last page before it is sealed.
    const uint64_t used = m_length % kPayloadSize;
    // A remainder of 0 means the last page is full or there is none, so there is no tail to clear.
    if (used && inWindow > 0)
        std::memset(m_window.data() + (inWindow - 1) * kPageSize + used, 0, static_cast<size_t>(kPayloadSize - used));
    flushWindow(inWindow);
    if (::ftruncate(m_fd, static_cast<off_t>(pages * kPageSize)) != 0) {
        const int e = errno;
        E57_THROW_SYSTEM(ErrorWriteFailed, "fileName=" + m_target + " error=" + errnoText(e), e);
    }
    // Must come before the rename, or a crash could leave the target name on data that never
    // reached the disk. If a step up to here fails, the descriptor is still open and discard() can
    // clean up.
    if (::fdatasync(m_fd) != 0) {
        const int e = errno;
        E57_THROW_SYSTEM(ErrorWriteFailed, "fileName=" + m_target + " flush failed: " + errnoText(e), e);
    }
    const int fd = m_fd;
    // Cleared before close() so that discard() cannot close the same number again. From here on
    // discard() does nothing, so each failure below has to remove the hidden file itself.
    m_fd = -1;
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(m_temp.c_str());
        E57_THROW_SYSTEM(ErrorCloseFailed, "fileName=" + m_target + " error=" + errnoText(e), e);
    }
    // Replaces an existing target in one step, so other processes see either the old file or the
    // complete new one.
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        const int e = errno;
        ::unlink(m_temp.c_str());
        E57_THROW_SYSTEM(ErrorCloseFailed, "fileName=" + m_target + " cannot replace the file: " + errnoText(e), e);
    }
    // Make the new name durable too (best effort).
    std::string dir, base;
    splitPath(m_target, dir, base);
    // The file is already in place under its final name, so failures to open or sync the folder
    // are ignored.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace e57
