#pragma once
// A TCP peer on a loopback address for probe tests: it listens on an ephemeral port and runs a script on
// every connection it accepts, on a thread of its own. It also records what the client sent.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackPeer {
public:
    // Runs with the accepted connection; the connection is closed when it returns.
    using Script = std::function<void(LoopbackPeer& peer, int fd)>;

    // Listens on `address` (127.x.y.z), on `port` (0: an ephemeral one), with room for `backlog` waiting
    // connections. Without a script the peer never accepts.
    explicit LoopbackPeer(const std::string& address = "127.0.0.1", Script script = {}, int port = 0, int backlog = 16)
        : m_address(address), m_script(std::move(script)) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(std::uint16_t(port));
        ::inet_pton(AF_INET, address.c_str(), &local.sin_addr);
        if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 || ::listen(m_fd, backlog) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        socklen_t length = sizeof local;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length);
        m_port = ntohs(local.sin_port);
        if (m_script) m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackPeer() {
        {
            const std::lock_guard guard(m_stopLock);
            m_stop = true;
        }
        m_stopped.notify_all();
        if (m_thread.joinable()) m_thread.join();
        if (m_fd >= 0) ::close(m_fd);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    bool listening() const { return m_fd >= 0; }
    int port() const { return m_port; }
    const std::string& address() const { return m_address; }
    bool stopping() const { return m_stop; }

    // Everything clients sent, read until they closed (scripts call drain() to collect it).
    std::string received() const {
        const std::lock_guard guard(m_lock);
        return m_received;
    }
    int accepted() const { return m_accepted; }
    // Connections whose script has returned (and which are closed).
    int finished() const { return m_finished; }

    static void send(int fd, const std::string& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Sends all the bytes, as fast as the client takes them; false once the client has gone (or the peer stops).
    bool sendAll(int fd, const std::string& bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            if (m_stop) return false;
            pollfd poller{fd, POLLOUT, 0};
            if (::poll(&poller, 1, 20) <= 0) continue;
            const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
            if (n > 0) done += std::size_t(n);
        }
        return true;
    }
    // Waits until the client closes (or the peer stops), keeping what it sent.
    void drain(int fd) {
        char buffer[256];
        while (!m_stop) {
            pollfd poller{fd, POLLIN, 0};
            if (::poll(&poller, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            const std::lock_guard guard(m_lock);
            m_received.append(buffer, std::size_t(n));
        }
    }
    // Keeps the connection open until the peer stops.
    void hold() {
        std::unique_lock lock(m_stopLock);
        m_stopped.wait(lock, [this] { return m_stop.load(); });
    }

private:
    void serve() {
        while (!m_stop) {
            pollfd poller{m_fd, POLLIN, 0};
            if (::poll(&poller, 1, 20) <= 0) continue;
            const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            ++m_accepted;
            m_script(*this, client);
            ::close(client);
            ++m_finished;
        }
    }

    std::string m_address;
    Script m_script;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_stopLock;
    std::condition_variable m_stopped;
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_finished{0};
    mutable std::mutex m_lock;
    std::string m_received;
    std::thread m_thread;
};
