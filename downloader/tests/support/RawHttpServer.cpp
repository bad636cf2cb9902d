#include "RawHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace KyxTest {
namespace {

constexpr int kPollMs = 20;
// An endless reply stops here even if the client keeps reading, so a faulty client shows as
// a failed test, not a hang.
constexpr size_t kMaxEndlessBytes = 256u * 1024 * 1024;

// Waits for fd to become ready for events; false when the server stops or the socket failed.
bool waitFor(int fd, short events, const std::atomic<bool>& stop)
{
    while (!stop) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, kPollMs);
        if (n < 0 && errno != EINTR)
            return false;
        if (n > 0)
            return (p.revents & events) != 0;
    }
    return false;
}

bool sendAll(int fd, const std::string& data, const std::atomic<bool>& stop)
{
    size_t off = 0;
    while (off < data.size()) {
        if (!waitFor(fd, POLLOUT, stop))
            return false;
        const ssize_t n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return false;
        off += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

RawHttpServer::RawHttpServer(const std::string& address, RawReply reply) : m_reply(std::move(reply))
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    if (m_listenFd < 0 || inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1
        || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(m_listenFd, 8) != 0)
        return;
    socklen_t len = sizeof sa;
    if (::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return;
    m_port = ntohs(sa.sin_port);
    m_thread = std::thread([this] { serve(); });
}

RawHttpServer::~RawHttpServer()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
}

void RawHttpServer::serve()
{
    while (waitFor(m_listenFd, POLLIN, m_stop)) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_connections;
        answer(fd);
        ::close(fd);
    }
}

void RawHttpServer::answer(int fd)
{
    // Read the request head; its content does not matter.
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        if (!waitFor(fd, POLLIN, m_stop))
            return;
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return;
        request.append(buf, static_cast<size_t>(n));
    }
    if (!sendAll(fd, m_reply.head, m_stop) || m_reply.endless.empty())
        return;
    for (size_t sent = 0; sent < kMaxEndlessBytes; sent += m_reply.endless.size()) {
        if (!sendAll(fd, m_reply.endless, m_stop))
            return;
        if (m_reply.interval.count() > 0)
            std::this_thread::sleep_for(m_reply.interval);
    }
}

} // namespace KyxTest
