#pragma once
// A TCP relay on a loopback address that passes the client's bytes on at once and the
// server's bytes at a fixed rate: a slow link between the downloader and the fake device.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace KyxTest {

class ThrottleProxy {
public:
    // Listens on address (any free port) and relays every connection to address:targetPort.
    ThrottleProxy(const std::string& address, int targetPort, size_t bytesPerSecond);
    ~ThrottleProxy();
    ThrottleProxy(const ThrottleProxy&) = delete;
    ThrottleProxy& operator=(const ThrottleProxy&) = delete;

    int port() const { return m_port; }

private:
    void acceptLoop();
    void pump(int from, int to, bool throttled);

    std::string m_address;
    int m_targetPort;
    size_t m_rate;
    int m_listen = -1;
    int m_port = -1;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<int> m_sockets;
    std::vector<std::thread> m_threads;
    std::thread m_acceptThread;
};

} // namespace KyxTest
