#include "DMXFakeNetwork.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace DMXFake {
namespace {

sockaddr_in address(const std::string& text, std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, text.c_str(), &a.sin_addr);
    return a;
}

std::string text(const in_addr& a) {
    char buffer[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, buffer, sizeof buffer);
    return buffer;
}

std::string failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::string sacnGroup(int universe) {
    return "239.255." + std::to_string((universe >> 8) & 0xFF) + "." + std::to_string(universe & 0xFF);
}

Sender::Sender(Options options) {
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (m_fd < 0) {
        m_error = failure("socket");
        return;
    }
    const int on = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    const int buffer = 8 << 20;
    ::setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    const sockaddr_in local = address(options.bindAddress, 0);
    if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        m_error = failure("bind");
        return;
    }
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&bound), &length);
    m_localPort = ntohs(bound.sin_port);
    if (options.multicastInterface) {
        const sockaddr_in interface = address(*options.multicastInterface, 0);
        ::setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_IF, &interface.sin_addr, sizeof interface.sin_addr);
        const unsigned char loop = 1;
        ::setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
    }
}

Sender::~Sender() {
    stop();
    if (m_fd >= 0) ::close(m_fd);
}

bool Sender::send(const Datagram& datagram) {
    if (m_fd < 0) return false;
    const sockaddr_in to = address(datagram.to, datagram.port);
    const ssize_t n = ::sendto(m_fd, datagram.bytes.data(), datagram.bytes.size(), 0,
                               reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (n != static_cast<ssize_t>(datagram.bytes.size())) return false;
    std::lock_guard lock(m_mutex);
    ++m_sent;
    return true;
}

void Sender::run(std::chrono::nanoseconds period, std::function<std::vector<Datagram>(std::uint64_t)> round,
                 std::uint64_t rounds) {
    stop();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = false;
        m_done = false;
    }
    m_thread = std::thread([this, period, round = std::move(round), rounds] {
        auto next = Clock::now();
        for (std::uint64_t n = 0; rounds == 0 || n < rounds; ++n) {
            for (const auto& datagram : round(n)) send(datagram);
            next += period;
            std::unique_lock lock(m_mutex);
            if (m_changed.wait_until(lock, next, [this] { return m_stopping; })) break;
        }
        std::lock_guard lock(m_mutex);
        m_done = true;
        m_changed.notify_all();
    });
}

void Sender::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

bool Sender::waitUntilDone(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_done; });
}

std::uint64_t Sender::sent() const {
    std::lock_guard lock(m_mutex);
    return m_sent;
}

Capture::Capture(Options options) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) {
        m_error = failure("socket");
        return;
    }
    m_fds.push_back(fd);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    // Large enough for bursts of a thousand universes; the forced size needs root and is tried first.
    const int buffer = 16 << 20;
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &buffer, sizeof buffer) != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    const sockaddr_in local = address(options.bindAddress, options.port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        m_error = failure("bind");
        return;
    }
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    m_port = ntohs(bound.sin_port);
    // One socket takes at most 20 groups on Linux; more go through sockets that only join.
    int joiner = fd;
    for (size_t i = 0; i < options.groups.size(); ++i) {
        if (i > 0 && i % 20 == 0) {
            joiner = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
            if (joiner < 0) {
                m_error = failure("socket");
                return;
            }
            m_fds.push_back(joiner);
        }
        ip_mreq membership{};
        ::inet_pton(AF_INET, options.groups[i].c_str(), &membership.imr_multiaddr);
        ::inet_pton(AF_INET, options.interfaceAddress.c_str(), &membership.imr_interface);
        if (::setsockopt(joiner, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0) {
            m_error = failure(("join " + options.groups[i]).c_str());
            return;
        }
    }
    if (::pipe2(m_wake, O_CLOEXEC) != 0) {
        m_error = failure("pipe");
        return;
    }
    m_thread = std::thread([this] { loop(); });
}

Capture::~Capture() {
    if (m_thread.joinable()) {
        const char byte = 1;
        while (::write(m_wake[1], &byte, 1) < 0 && errno == EINTR) {}
        m_thread.join();
    }
    for (const int fd : m_fds) ::close(fd);
    for (const int fd : m_wake)
        if (fd >= 0) ::close(fd);
}

void Capture::loop() {
    pollfd polls[2] = {{m_fds.front(), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    std::vector<std::uint8_t> buffer(65536);
    for (;;) {
        if (::poll(polls, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (polls[1].revents != 0) return;
        for (;;) {
            sockaddr_in from{};
            char control[256];
            iovec io{buffer.data(), buffer.size()};
            msghdr message{};
            message.msg_name = &from;
            message.msg_namelen = sizeof from;
            message.msg_iov = &io;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const ssize_t n = ::recvmsg(m_fds.front(), &message, MSG_DONTWAIT);
            if (n < 0) break;
            Packet packet;
            packet.at = Clock::now();
            packet.from = text(from.sin_addr);
            packet.fromPort = ntohs(from.sin_port);
            for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
                if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                    in_pktinfo info{};
                    std::memcpy(&info, CMSG_DATA(c), sizeof info);
                    packet.to = text(info.ipi_addr);
                }
            }
            packet.bytes.assign(buffer.begin(), buffer.begin() + n);
            std::lock_guard lock(m_mutex);
            m_packets.push_back(std::move(packet));
            m_arrived.notify_all();
        }
    }
}

std::vector<Capture::Packet> Capture::packets() const {
    std::lock_guard lock(m_mutex);
    return m_packets;
}

size_t Capture::count() const {
    std::lock_guard lock(m_mutex);
    return m_packets.size();
}

void Capture::clear() {
    std::lock_guard lock(m_mutex);
    m_packets.clear();
}

bool Capture::waitFor(const std::function<bool(const std::vector<Packet>&)>& done,
                      std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_arrived.wait_for(lock, timeout, [&] { return done(m_packets); });
}

}  // namespace DMXFake
