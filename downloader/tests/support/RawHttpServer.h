#pragma once
// A loopback TCP server that answers every connection with a scripted byte stream, for
// replies no HTTP library would send: over-long status lines, endless or dripping headers.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace KyxTest {

struct RawReply {
    std::string head;                   // sent once, after the request head has arrived
    std::string endless;                // then repeated until the client leaves (if not empty)
    std::chrono::milliseconds interval{0}; // pause between two repetitions
};

class RawHttpServer {
public:
    // Listens on address with a free port; port() is -1 when that failed.
    RawHttpServer(const std::string& address, RawReply reply);
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    int port() const { return m_port; }
    int connections() const { return m_connections; }

private:
    void serve();
    void answer(int fd);

    RawReply m_reply;
    int m_listenFd = -1;
    int m_port = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

} // namespace KyxTest
