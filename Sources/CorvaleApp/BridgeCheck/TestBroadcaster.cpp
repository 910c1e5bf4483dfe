#include "BridgeCheck/TestBroadcaster.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace TestBroadcaster {

bool send(const Source& source) {
    if (source.device.empty() || source.device.size() >= IFNAMSIZ) return false;
    const unsigned index = ::if_nametoindex(source.device.c_str());
    if (index == 0) return false;

    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // Linux has no IP_BOUND_IF: the device binding pins the interface, and the interface index in the
    // packet information below pins it again where the binding needs privileges the process lacks.
    ::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, source.device.c_str(), socklen_t(source.device.size()));

    sockaddr_in local{};
    local.sin_family = AF_INET;
    const bool bound = ::inet_pton(AF_INET, source.ip.c_str(), &local.sin_addr) == 1 &&
                       ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;

    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(INADDR_BROADCAST);

    const size_t length = std::strlen(payload);
    iovec data{const_cast<char*>(payload), length};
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
    if (bound) info.ipi_spec_dst = local.sin_addr;
    std::memcpy(CMSG_DATA(header), &info, sizeof info);

    const ssize_t sent = ::sendmsg(fd, &message, MSG_NOSIGNAL);
    return sent >= 0 && size_t(sent) == length;
}

void start(std::vector<Source> sources, Schedule schedule) {
    // std::this_thread::sleep_for resumes after a signal until the time is up.
    std::thread([sources = std::move(sources), schedule] {
        std::this_thread::sleep_for(schedule.first);
        for (int burst = 0; burst < schedule.bursts; ++burst) {
            for (const auto& source : sources) send(source);
            std::this_thread::sleep_for(schedule.gap);
        }
    }).detach();
}

}  // namespace TestBroadcaster
