#include "Displays/ProjectorSearch.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>

#include "Displays/PJLink.h"
#include "Foundation/Text.h"
#include "Platform/CancelToken.h"

namespace ProjectorSearch {

namespace {

constexpr int sliceMs = 300;
constexpr std::size_t datagramLimit = 512;
constexpr int drainLimit = 1024;

class Socket {
public:
    Socket() : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Reads one datagram and keeps its sender when it is an "ACKN" answer. False when none could be read.
bool readOne(int fd, int flags, std::set<std::string>& found) {
    char buffer[datagramLimit];
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, flags, reinterpret_cast<sockaddr*>(&from), &length);
    if (n < 0) return false;
    const auto reply = PJLink::parse(Text::validUtf8(std::string_view(buffer, std::size_t(n))));
    char text[INET_ADDRSTRLEN] = {};
    if (reply && reply->command == "ACKN" && from.sin_family == AF_INET &&
        ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text))
        found.insert(text);
    return true;
}

}  // namespace

std::vector<std::string> run(const std::vector<std::string>& broadcasts, std::chrono::milliseconds duration,
                             Ports ports, const CancelToken* cancel) {
    Socket socket;
    if (socket.fd() < 0) return {};
    const int on = 1;
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(ports.bind);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    ::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&local), sizeof local);

    for (const auto& target : PJLink::searchTargets(broadcasts)) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(ports.target);
        if (::inet_pton(AF_INET, target.c_str(), &to.sin_addr) != 1) continue;
        ::sendto(socket.fd(), PJLink::search.data(), PJLink::search.size(), MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

    std::set<std::string> found;
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline && !(cancel && cancel->cancelled())) {
        pollfd waits[2] = {{socket.fd(), POLLIN, 0}, {cancel ? cancel->descriptor() : -1, POLLIN, 0}};
        if (::poll(waits, 2, sliceMs) <= 0 || !(waits[0].revents & POLLIN)) continue;
        readOne(socket.fd(), 0, found);
    }
    // What has already arrived counts, also when the search was cut short; a peer that keeps sending
    // cannot hold the search open.
    for (int queued = 0; queued < drainLimit && readOne(socket.fd(), MSG_DONTWAIT, found); ++queued) {
    }
    return {found.begin(), found.end()};
}

}  // namespace ProjectorSearch
