#include "ConnectionLimits.h"

#include <sys/resource.h>

#include <algorithm>
#include <limits>

ConnectionLimits ConnectionLimits::forOpenFiles(std::uint64_t openFiles) {
    const std::uint64_t reserve = std::min<std::uint64_t>(64, openFiles / 4);
    const std::uint64_t room = openFiles > reserve ? openFiles - reserve : 1;
    ConnectionLimits limits;
    limits.connections = static_cast<int>(std::clamp<std::uint64_t>(room, 1, mostConnections));
    limits.perAddress = std::min(mostPerAddress, limits.connections);
    return limits;
}

std::uint64_t ConnectionLimits::openFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<std::uint64_t>::max();
    return limit.rlim_cur;
}

std::string ConnectionLimits::describe() const {
    const auto n = [](auto value) { return std::to_string(value); };
    return "  connections     at most " + n(connections) + " open at once, " + n(perAddress) + " from one address\n"
           "  past a limit    a connection from an address at its limit is closed at once; at the overall limit\n"
           "                  the oldest connection still sending its request makes room (the new one is closed\n"
           "                  when every connection has sent its request)\n"
           "  request time    " + n(head.count()) + " ms for the head after connecting, " + n(request.count()) +
           " ms for the whole request\n"
           "  accept errors   accepting pauses for " + n(acceptPause.count()) +
           " ms; when descriptors run out, the overall limit\n"
           "                  comes down below the connections open, and it goes back up toward the limits\n"
           "                  above once descriptors are free again (checked when a connection is taken\n"
           "                  that the lowered limits would turn away)\n";
}
