// Linux implementation of Platform.h.

#include "Platform.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <system_error>

namespace Kyx::platform {
namespace {

std::string reason(int err)
{
    return std::generic_category().message(err);
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool validComponent(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
           && name.find('\0') == std::string::npos;
}

// The temporaries of unfinished StagedFiles, for the signal handler: a slot is published by
// storing its folder descriptor after its name is complete, and withdrawn by storing -1.
struct PendingTemporary {
    std::atomic<bool> taken{false};
    std::atomic<int> folder{-1};
    char name[NAME_MAX + 1] = {};
};
PendingTemporary g_pending[8];
static_assert(std::atomic<int>::is_always_lock_free);

int publishTemporary(int folder, const std::string& name)
{
    if (name.size() > NAME_MAX)
        return -1;
    for (int i = 0; i < static_cast<int>(std::size(g_pending)); ++i) {
        PendingTemporary& p = g_pending[i];
        if (p.taken.exchange(true))
            continue;
        std::memcpy(p.name, name.c_str(), name.size() + 1);
        p.folder.store(folder);
        return i;
    }
    return -1; // more unfinished files than slots: this one is not removed on a signal
}

void withdrawTemporary(int slot)
{
    if (slot < 0)
        return;
    g_pending[slot].folder.store(-1);
    g_pending[slot].taken.store(false);
}

extern "C" void removeTemporariesAndDie(int signal)
{
    const int saved = errno;
    for (PendingTemporary& p : g_pending) {
        const int folder = p.folder.load();
        if (folder >= 0)
            ::unlinkat(folder, p.name, 0);
    }
    errno = saved;
    // The handler was reset to the default by SA_RESETHAND: the signal now ends the process as
    // it would have without this handler, once this handler returns.
    ::raise(signal);
}

// The longest file name the folder's file system takes.
size_t nameLimit(int folder)
{
    const long n = ::fpathconf(folder, _PC_NAME_MAX);
    return n > 0 ? static_cast<size_t>(n) : NAME_MAX;
}

// text cut to at most n bytes, not inside a UTF-8 sequence.
std::string utf8Prefix(const std::string& text, size_t n)
{
    if (text.size() <= n)
        return text;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

} // namespace

std::filesystem::path executablePath()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe;
}

bool isIpv4Address(const std::string& text)
{
    in_addr a{};
    return ::inet_pton(AF_INET, text.c_str(), &a) == 1;
}

int64_t utcSeconds(std::tm& tm)
{
    return static_cast<int64_t>(::timegm(&tm));
}

bool readableByOthers(const std::filesystem::path& file)
{
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

bool writableByOthers(const std::filesystem::path& file)
{
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool holdsSpecialFile(const std::filesystem::path& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

FileText::~FileText()
{
    wipe();
}

FileText::FileText(FileText&& other) noexcept : m_data(other.m_data), m_size(other.m_size)
{
    other.m_data = nullptr;
    other.m_size = 0;
}

FileText& FileText::operator=(FileText&& other) noexcept
{
    if (this != &other) {
        wipe();
        m_data = other.m_data;
        m_size = other.m_size;
        other.m_data = nullptr;
        other.m_size = 0;
    }
    return *this;
}

void FileText::wipe()
{
    if (m_data) {
        ::explicit_bzero(m_data, m_size);
        delete[] m_data;
    }
    m_data = nullptr;
    m_size = 0;
}

FileRead readSmallFile(const std::filesystem::path& path, size_t maxBytes, FileText& text, std::string& why)
{
    text.wipe();
    const std::string tooLarge = "it is larger than " + std::to_string(maxBytes >> 20) + " MiB";
    auto classify = [&](const struct stat& st) {
        if (S_ISDIR(st.st_mode)) {
            why = "it is a folder";
            return FileRead::Folder;
        }
        if (!S_ISREG(st.st_mode)) {
            why = "it is not a regular file";
            return FileRead::NotRegular;
        }
        if (static_cast<uint64_t>(st.st_size) > maxBytes) {
            why = tooLarge;
            return FileRead::TooLarge;
        }
        return FileRead::Read;
    };
    // Looked at before it is opened: opening a FIFO waits for a writer, a socket cannot be opened.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        why = reason(err);
        return err == ENOENT || err == ENOTDIR ? FileRead::Missing : FileRead::Failed;
    }
    if (const FileRead kind = classify(st); kind != FileRead::Read)
        return kind;
    // O_NONBLOCK: should the name have been swapped for a FIFO meanwhile, the open does not wait.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = reason(errno);
        return FileRead::Failed;
    }
    FileRead result = ::fstat(fd, &st) == 0 ? classify(st) : FileRead::Failed;
    if (result == FileRead::Failed)
        why = reason(errno);
    if (result == FileRead::Read) {
        // One buffer of the file's size and one byte more: a file that grew is noticed and
        // refused, and nothing is ever copied to a larger buffer.
        const size_t capacity = static_cast<size_t>(st.st_size) + 1;
        char* data = new char[capacity];
        size_t size = 0;
        while (size < capacity) {
            const ssize_t n = ::read(fd, data + size, capacity - size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                why = reason(errno);
                result = FileRead::Failed;
            }
            if (n <= 0)
                break;
            size += static_cast<size_t>(n);
        }
        if (result == FileRead::Read && size == capacity) {
            why = size > maxBytes ? tooLarge : "it grew while it was read";
            result = size > maxBytes ? FileRead::TooLarge : FileRead::Failed;
        }
        if (result == FileRead::Read) {
            text.m_data = data;
            text.m_size = size;
        } else {
            ::explicit_bzero(data, size);
            delete[] data;
        }
    }
    ::close(fd);
    return result;
}

Folder::~Folder()
{
    closeFd(m_fd);
}

Folder::Folder(Folder&& other) noexcept : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

Folder& Folder::operator=(Folder&& other) noexcept
{
    if (this != &other) {
        closeFd(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

bool Folder::open(const std::filesystem::path& path, bool create, Folder& out, std::string& error)
{
    if (create) {
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
    }
    return out.adopt(::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), error);
}

bool Folder::adopt(int fd, std::string& error)
{
    if (fd < 0) {
        error = reason(errno);
        return false;
    }
    closeFd(m_fd);
    m_fd = fd;
    return true;
}

bool Folder::openChild(const std::string& name, Folder& out, std::string& error, bool* created) const
{
    if (created)
        *created = false;
    if (!validComponent(name)) {
        error = "Invalid folder name";
        return false;
    }
    const bool made = ::mkdirat(m_fd, name.c_str(), 0777) == 0;
    if (!made && errno != EEXIST) {
        error = reason(errno);
        return false;
    }
    if (created)
        *created = made;
    return out.adopt(::openat(m_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), error);
}

void Folder::removeChild(const std::string& name) const
{
    if (validComponent(name))
        ::unlinkat(m_fd, name.c_str(), AT_REMOVEDIR);
}

bool Folder::holdsFolder(const std::string& name) const
{
    struct stat st {};
    return ::fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

StagedFile::~StagedFile()
{
    discard();
}

bool StagedFile::create(const Folder& folder, const std::string& name, std::string& error)
{
    discard();
    if (!validComponent(name)) {
        error = "Invalid file name";
        return false;
    }
    const size_t limit = nameLimit(folder.m_fd);
    if (name.size() > limit) {
        error = reason(ENAMETOOLONG);
        return false;
    }
    // ".NAME.xxxxxxxx.part", with NAME shortened where the whole would be too long.
    const size_t decoration = 1 + 14;
    const std::string stem = utf8Prefix(name, limit > decoration ? limit - decoration : 0);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%08x.part", static_cast<unsigned>(random()));
        const std::string temporary = "." + stem + suffix;
        // Published before it exists: a signal that comes while the file is being created
        // still finds its name (removing a name that is not there yet does no harm).
        const int slot = publishTemporary(folder.m_fd, temporary);
        const int fd = ::openat(folder.m_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                0666);
        if (fd >= 0) {
            struct stat st {};
            ::fstat(fd, &st);
            m_folder = folder.m_fd;
            m_fd = fd;
            m_device = st.st_dev;
            m_inode = st.st_ino;
            m_name = name;
            m_temporary = temporary;
            m_slot = slot;
            return true;
        }
        const int err = errno;
        withdrawTemporary(slot);
        if (err != EEXIST) {
            error = reason(err);
            return false;
        }
    }
    error = "No free temporary file name";
    return false;
}

bool StagedFile::write(const void* data, size_t size, std::string& error)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? reason(errno) : "Nothing written";
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool StagedFile::commit(std::string& error, bool durable)
{
    if (m_fd < 0) {
        error = "No file";
        return false;
    }
    bool ok = !durable || ::fsync(m_fd) == 0;
    error = ok ? std::string() : reason(errno);
    if (::close(m_fd) != 0 && ok) {
        ok = false;
        error = reason(errno);
    }
    m_fd = -1;
    // Only the file written takes the final name, and it replaces nothing but a regular file:
    // someone who can change the folder may have swapped either name meanwhile.
    struct stat st {};
    if (ok && (::fstatat(m_folder, m_temporary.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0
               || static_cast<uint64_t>(st.st_dev) != m_device || static_cast<uint64_t>(st.st_ino) != m_inode)) {
        ok = false;
        error = "the temporary file was replaced";
    }
    if (ok && ::fstatat(m_folder, m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
        ok = false;
        error = S_ISDIR(st.st_mode) ? reason(EISDIR) : "the target is not a regular file";
    }
    if (ok && ::renameat(m_folder, m_temporary.c_str(), m_folder, m_name.c_str()) != 0) {
        ok = false;
        error = reason(errno);
    }
    if (!ok) {
        discard();
        return false;
    }
    forget();
    return true;
}

void StagedFile::discard()
{
    closeFd(m_fd);
    if (!m_temporary.empty())
        ::unlinkat(m_folder, m_temporary.c_str(), 0);
    forget();
}

void StagedFile::forget()
{
    withdrawTemporary(m_slot);
    m_slot = -1;
    m_temporary.clear();
}

void removeTemporariesOnSignals()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndDie;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(signal, &action, nullptr);
    });
}

} // namespace Kyx::platform
