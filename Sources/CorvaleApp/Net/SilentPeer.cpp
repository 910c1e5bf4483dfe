#include "Net/SilentPeer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace SilentPeer {

namespace {

bool set(int descriptor, int level, int option, int value) {
    return ::setsockopt(descriptor, level, option, &value, sizeof value) == 0;
}

}  // namespace

bool watch(qintptr descriptor, const Times& times) {
    if (descriptor < 0) return false;
    const int fd = int(descriptor);
    bool applied = set(fd, SOL_SOCKET, SO_KEEPALIVE, 1);
#if defined(TCP_KEEPIDLE)
    applied = set(fd, IPPROTO_TCP, TCP_KEEPIDLE, int(times.idle.count())) && applied;
#elif defined(TCP_KEEPALIVE)
    applied = set(fd, IPPROTO_TCP, TCP_KEEPALIVE, int(times.idle.count())) && applied;
#endif
    applied = set(fd, IPPROTO_TCP, TCP_KEEPINTVL, int(times.interval.count())) && applied;
    applied = set(fd, IPPROTO_TCP, TCP_KEEPCNT, times.probes) && applied;
#if defined(TCP_USER_TIMEOUT)
    // In milliseconds; with keep-alive on, it also decides when unanswered probes end the connection.
    applied = set(fd, IPPROTO_TCP, TCP_USER_TIMEOUT,
                  int(std::chrono::duration_cast<std::chrono::milliseconds>(times.unacknowledged).count())) &&
              applied;
#endif
    return applied;
}

}  // namespace SilentPeer
