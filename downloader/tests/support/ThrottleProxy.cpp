#include "ThrottleProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace KyxTest {
namespace {

sockaddr_in socketAddress(const std::string& address, int port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    return sa;
}

bool writeAll(int fd, const char* data, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

} // namespace

ThrottleProxy::ThrottleProxy(const std::string& address, int targetPort, size_t bytesPerSecond)
    : m_address(address), m_targetPort(targetPort), m_rate(std::max<size_t>(1, bytesPerSecond))
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa = socketAddress(address, 0);
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0
        || ::listen(m_listen, 8) != 0)
        return;
    socklen_t len = sizeof sa;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&sa), &len);
    m_port = ntohs(sa.sin_port);
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

ThrottleProxy::~ThrottleProxy()
{
    m_stop = true;
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    for (std::thread& t : m_threads)
        t.join();
    for (int fd : m_sockets)
        ::close(fd);
    if (m_listen >= 0)
        ::close(m_listen);
}

void ThrottleProxy::acceptLoop()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in target = socketAddress(m_address, m_targetPort);
        if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
            ::close(client);
            if (server >= 0)
                ::close(server);
            continue;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sockets.push_back(client);
        m_sockets.push_back(server);
        m_threads.emplace_back([this, client, server] { pump(client, server, false); });
        m_threads.emplace_back([this, client, server] { pump(server, client, true); });
    }
}

// Relays from -> to until either side closes; the throttled direction sends slices at the rate.
void ThrottleProxy::pump(int from, int to, bool throttled)
{
    using namespace std::chrono;
    constexpr auto kTick = milliseconds(10);
    const size_t slice = throttled ? std::max<size_t>(1, m_rate / 100) : 65536;
    std::vector<char> buf(slice);
    while (!m_stop) {
        pollfd p{from, POLLIN, 0};
        const int ready = ::poll(&p, 1, 20);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t got = ::recv(from, buf.data(), buf.size(), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || !writeAll(to, buf.data(), static_cast<size_t>(got)))
            break;
        if (throttled)
            std::this_thread::sleep_for(duration_cast<microseconds>(kTick) * got / static_cast<long>(slice));
    }
    ::shutdown(to, SHUT_WR);
    ::shutdown(from, SHUT_RD);
}

} // namespace KyxTest
