// Linux implementation of Platform.h.

#include "Platform.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <linux/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

bool Folder::openChild(const std::string& name, Folder& out, std::string& error) const
{
    if (!validComponent(name)) {
        error = "Invalid folder name";
        return false;
    }
    if (::mkdirat(m_fd, name.c_str(), 0777) != 0 && errno != EEXIST) {
        error = reason(errno);
        return false;
    }
    return out.adopt(::openat(m_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), error);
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
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%08x.part", static_cast<unsigned>(random()));
        const std::string temporary = "." + name + suffix;
        const int fd = ::openat(folder.m_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                0666);
        if (fd >= 0) {
            m_folder = folder.m_fd;
            m_fd = fd;
            m_name = name;
            m_temporary = temporary;
            return true;
        }
        if (errno != EEXIST) {
            error = reason(errno);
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
    int err = ok ? 0 : errno;
    if (::close(m_fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    m_fd = -1;
    if (ok && ::renameat(m_folder, m_temporary.c_str(), m_folder, m_name.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        error = reason(err);
        discard();
        return false;
    }
    m_temporary.clear();
    return true;
}

void StagedFile::discard()
{
    closeFd(m_fd);
    if (!m_temporary.empty())
        ::unlinkat(m_folder, m_temporary.c_str(), 0);
    m_temporary.clear();
}

bool tcpBytesReceived(const std::string& ipv4, int port, uint64_t& bytes)
{
    in_addr want{};
    if (::inet_pton(AF_INET, ipv4.c_str(), &want) != 1)
        return false;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return false;
    bool found = false;
    uint64_t total = 0;
    while (const dirent* e = ::readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(e->d_name, &end, 10);
        if (end == e->d_name || *end != '\0' || fd == ::dirfd(fds))
            continue;
        // gRPC connects over dual-stack sockets: an IPv4 peer may show as ::ffff:a.b.c.d.
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        if (::getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &len) != 0)
            continue;
        bool same = false;
        if (peer.ss_family == AF_INET) {
            const auto& v4 = reinterpret_cast<const sockaddr_in&>(peer);
            same = v4.sin_addr.s_addr == want.s_addr && ntohs(v4.sin_port) == port;
        } else if (peer.ss_family == AF_INET6) {
            const auto& v6 = reinterpret_cast<const sockaddr_in6&>(peer);
            same = IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr) && std::memcmp(&v6.sin6_addr.s6_addr[12], &want, 4) == 0
                   && ntohs(v6.sin6_port) == port;
        }
        if (!same)
            continue;
        tcp_info info{};
        socklen_t infoLen = sizeof info;
        if (::getsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_INFO, &info, &infoLen) != 0)
            continue;
        total += info.tcpi_bytes_received;
        found = true;
    }
    ::closedir(fds);
    bytes = total;
    return found;
}

} // namespace Kyx::platform
