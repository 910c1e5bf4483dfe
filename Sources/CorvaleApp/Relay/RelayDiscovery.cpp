#include "Relay/RelayDiscovery.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <map>

namespace RelayDiscovery {

namespace {

constexpr const char* limitedBroadcast = "255.255.255.255";

class Socket {
public:
    Socket() : m_fd(::socket(AF_INET, SOCK_DGRAM, 0)) {}
    ~Socket() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

std::vector<std::string> broadcastAddresses() {
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return out;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        if (!(flags & IFF_UP) || !(flags & IFF_BROADCAST) || (flags & IFF_LOOPBACK)) continue;
        // With IFF_BROADCAST set, ifa_broadaddr is the broadcast address.
        const sockaddr* broadcast = entry->ifa_broadaddr;
        if (!broadcast || broadcast->sa_family != AF_INET) continue;
        std::array<char, 1025> host{};
        if (::getnameinfo(broadcast, sizeof(sockaddr_in), host.data(), host.size(), nullptr, 0, NI_NUMERICHOST) != 0)
            continue;
        out.emplace_back(host.data());
    }
    ::freeifaddrs(list);
    return out;
}

Aim broadcastAim(const std::optional<std::string>& extra) {
    Aim aim;
    aim.destinations.insert(limitedBroadcast);
    for (auto& address : broadcastAddresses()) aim.destinations.insert(std::move(address));
    if (extra) aim.destinations.insert(*extra);
    return aim;
}

Aim defaultAim(const std::optional<std::string>& extra) {
    const char* fromEnvironment = std::getenv("VANTREL_RELAY_DISCOVERY");
    if (!fromEnvironment || !*fromEnvironment) return broadcastAim(extra);
    const std::string text(fromEnvironment);
    const auto colon = text.rfind(':');
    Aim aim;
    aim.destinations.insert(text.substr(0, colon));
    if (colon != std::string::npos) {
        const int port = std::atoi(text.c_str() + colon + 1);
        if (port > 0 && port < 65536) aim.port = static_cast<std::uint16_t>(port);
    }
    if (extra) aim.destinations.insert(*extra);
    return aim;
}

std::vector<Entry> probe(const Aim& aim, double waitSeconds) {
    using Clock = std::chrono::steady_clock;
    const Socket socket;
    if (socket.fd() < 0) return {};
    const int on = 1;
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);

    // Not bound: the first send gives the socket an ephemeral port, and the replies come back to it.
    for (const std::string& destination : aim.destinations) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(aim.port);
        if (::inet_pton(AF_INET, destination.c_str(), &to.sin_addr) != 1) continue;
        ::sendto(socket.fd(), WindowsRelay::probe.data(), WindowsRelay::probe.size(), 0,
                 reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(waitSeconds));
    std::map<std::string, WindowsRelay::Info> replies;
    std::array<char, replyLimit> buffer{};
    while (Clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd watch{socket.fd(), POLLIN, 0};
        if (::poll(&watch, 1, static_cast<int>(std::max<long long>(left, 1))) <= 0) break;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t received = ::recvfrom(socket.fd(), buffer.data(), buffer.size(), 0,
                                            reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received <= 0) continue;
        const auto info = WindowsRelay::decode<WindowsRelay::Info>(std::string_view(buffer.data(), static_cast<std::size_t>(received)));
        if (!info || from.sin_family != AF_INET) continue;
        std::array<char, INET_ADDRSTRLEN> host{};
        if (!::inet_ntop(AF_INET, &from.sin_addr, host.data(), host.size())) continue;
        replies[host.data()] = *info;
    }

    std::vector<Entry> out;
    for (const auto& [host, info] : replies) out.push_back({QString::fromStdString(host), info});
    return out;
}

}  // namespace RelayDiscovery
