#include "Console/WakeOnLANSender.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr std::uint16_t wakeOnLANPort = 9;

struct SocketGuard {
    int fd;
    ~SocketGuard() { ::close(fd); }
};

}  // namespace

bool SocketWakeOnLANSender::send(const std::vector<std::uint8_t>& packet, const std::string& device,
                                 const std::string& sourceIP) {
    if (packet.empty() || device.empty() || device.size() >= IFNAMSIZ) return false;
    // A device this machine does not have (the simulated Mac's en0, say) sends nothing: without an interface
    // to pin it to, the broadcast would leave through whichever interface the routing table picks.
    const unsigned index = ::if_nametoindex(device.c_str());
    if (index == 0) return false;

    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) return false;
    const SocketGuard guard{fd};

    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // Linux has no IP_BOUND_IF. The device binding may need privileges on older kernels; the interface
    // index in the packet information below pins the interface either way.
    ::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, device.c_str(), socklen_t(device.size()));

    // Sent from the service's own address where the interface has it; a failed bind still sends from the
    // interface's own address.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = 0;
    const bool bound = ::inet_pton(AF_INET, sourceIP.c_str(), &local.sin_addr) == 1 &&
                       ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;

    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(wakeOnLANPort);
    target.sin_addr.s_addr = htonl(INADDR_BROADCAST);

    iovec data{const_cast<std::uint8_t*>(packet.data()), packet.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = &target;
    message.msg_namelen = sizeof target;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = int(index);
    // The packet information's source replaces the bound one, so it must name the bound address too.
    if (bound) info.ipi_spec_dst = local.sin_addr;
    std::memcpy(CMSG_DATA(header), &info, sizeof info);

    const ssize_t sent = ::sendmsg(fd, &message, MSG_NOSIGNAL);
    return sent >= 0 && std::size_t(sent) == packet.size();
}
