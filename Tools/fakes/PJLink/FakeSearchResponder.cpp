#include "FakeSearchResponder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string_view>

namespace {

int boundSocket(const char* address, std::uint16_t port, bool shared) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int on = 1;
    if (shared) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (::inet_pton(AF_INET, address, &local.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

FakeSearchResponder::FakeSearchResponder(const std::string& address, std::uint16_t port, const std::string& mac,
                                         int answers)
    : m_mac(mac), m_answers(answers) {
    // Broadcasts reach every socket bound to the port on all addresses; the answer leaves from our own.
    m_listen = boundSocket("0.0.0.0", port, true);
    m_send = boundSocket(address.c_str(), 0, false);
    if (ready()) m_thread = std::thread([this] { serve(); });
}

FakeSearchResponder::~FakeSearchResponder() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listen >= 0) ::close(m_listen);
    if (m_send >= 0) ::close(m_send);
}

bool FakeSearchResponder::waitForAnswers(int count, std::chrono::milliseconds limit) {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, limit, [&] { return m_answered >= count; });
}

void FakeSearchResponder::serve() {
    char buffer[512];
    while (!m_stop) {
        pollfd waits{m_listen, POLLIN, 0};
        if (::poll(&waits, 1, 50) <= 0) continue;
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = ::recvfrom(m_listen, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (n <= 0 || std::string_view(buffer, std::size_t(n)) != "%2SRCH\r") continue;
        const std::string answer = "%2ACKN=" + m_mac + "\r";
        for (int i = 0; i < m_answers; ++i) {
            ::sendto(m_send, answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&from), length);
            {
                std::lock_guard guard(m_lock);
                ++m_answered;
            }
            m_changed.notify_all();
        }
    }
}
