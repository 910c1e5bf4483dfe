#include "Scanner/ScanProbes.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "Net/PortProbe.h"

namespace ScanProbes {
namespace {

constexpr int webPortsInOrder[] = {80, 443};
constexpr std::uint16_t discardPort = 9;

std::optional<in_addr> dottedQuad(const std::string& ip) {
    in_addr address{};
    if (::inet_pton(AF_INET, ip.c_str(), &address) != 1) return std::nullopt;
    return address;
}

struct FdGuard {
    int fd;
    ~FdGuard() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::vector<std::pair<std::string, int>> webPorts(const std::vector<std::string>& ips, int timeoutMs) {
    std::vector<std::pair<std::string, int>> found;
    std::vector<std::string> left = ips;
    for (const int port : webPortsInOrder) {
        std::vector<PortProbe::Pair> pairs;
        pairs.reserve(left.size());
        for (const auto& ip : left) pairs.emplace_back(ip, port);
        std::vector<bool> hit(left.size(), false);
        for (const int position : PortProbe::openPairs(pairs, timeoutMs)) hit[std::size_t(position)] = true;
        std::vector<std::string> next;
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (hit[i]) found.emplace_back(left[i], port);
            else next.push_back(left[i]);
        }
        left = std::move(next);
    }
    return found;
}

bool canBindTo(const std::string& device) {
    return !device.empty() && device.size() < IFNAMSIZ && ::if_nametoindex(device.c_str()) != 0;
}

bool sendProbeDatagram(const std::string& ip, const std::string& device, const std::optional<std::string>& sourceIP) {
    const auto address = dottedQuad(ip);
    if (!address || !canBindTo(device)) return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) return false;
    const FdGuard guard{fd};
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    if (::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, device.c_str(), socklen_t(device.size())) != 0) return false;
    if (sourceIP) {
        if (const auto source = dottedQuad(*sourceIP)) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_addr = *source;
            ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local);  // a failed bind sends from the interface
        }
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(discardPort);
    target.sin_addr = *address;
    const std::uint8_t zero = 0;
    ssize_t sent;
    do {
        sent = ::sendto(fd, &zero, 1, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    } while (sent < 0 && errno == EINTR);
    return sent == 1;
}

}  // namespace ScanProbes
