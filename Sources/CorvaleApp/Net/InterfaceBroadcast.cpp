#include "Net/InterfaceBroadcast.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace InterfaceBroadcast {

bool send(const std::string& device, const std::string& sourceIP, std::uint16_t port, const void* data,
          std::size_t length) {
    if (length == 0 || device.empty() || device.size() >= IFNAMSIZ) return false;
    const unsigned index = ::if_nametoindex(device.c_str());
    if (index == 0) return false;

    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // Linux has no IP_BOUND_IF. The device binding may need privileges; the interface index in the packet
    // information below pins the interface either way.
    ::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, device.c_str(), socklen_t(device.size()));

    sockaddr_in local{};
    local.sin_family = AF_INET;
    const bool bound = ::inet_pton(AF_INET, sourceIP.c_str(), &local.sin_addr) == 1 &&
                       ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;

    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(INADDR_BROADCAST);

    iovec payload{const_cast<void*>(data), length};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = &target;
    message.msg_namelen = sizeof target;
    message.msg_iov = &payload;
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
    return sent >= 0 && std::size_t(sent) == length;
}

}  // namespace InterfaceBroadcast
