#include "Net/PortProbe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "Console/Telnet.h"
#include "Foundation/Text.h"

namespace PortProbe {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t batchSize = 200;
constexpr int greetingConnectMs = 500;
constexpr std::size_t greetingReadBytes = 512;
constexpr std::size_t greetingLimitBytes = 1024;

std::optional<in_addr> dottedQuad(const std::string& ip) {
    in_addr address{};
    if (::inet_pton(AF_INET, ip.c_str(), &address) != 1) return std::nullopt;
    return address;
}

// Milliseconds left until `deadline`, at least 1, the fraction dropped.
int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::max<long long>(left, 1));
}

// poll() that resumes after a signal with the time that is left.
int pollUntil(pollfd* fds, nfds_t count, Clock::time_point deadline) {
    while (true) {
        const int ready = ::poll(fds, count, millisecondsLeft(deadline));
        if (ready >= 0 || errno != EINTR) return ready;
        if (Clock::now() >= deadline) return 0;
    }
}

enum class Start { connected, pending, failed };

// A non-blocking TCP socket connecting to address:port; fd is -1 when it could not be made.
Start startConnect(in_addr address, int port, int& fd) {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) return Start::failed;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(std::uint16_t(port));
    target.sin_addr = address;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) return Start::connected;
    // An interrupted connect goes on in the background like one under way.
    if (errno == EINPROGRESS || errno == EINTR) return Start::pending;
    ::close(fd);
    fd = -1;
    return Start::failed;
}

bool connectedWithoutError(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

// One batch: the positions that connected, those at once first, then in the order they completed.
void connectBatch(const std::vector<Pair>& pairs, std::size_t begin, std::size_t end, int timeoutMs, std::vector<int>& open) {
    struct Pending {
        int fd;
        int position;
    };
    std::vector<Pending> pending;
    for (std::size_t i = begin; i < end; ++i) {
        const auto address = dottedQuad(pairs[i].first);
        if (!address || pairs[i].second < 0 || pairs[i].second > 65535) continue;
        int fd = -1;
        switch (startConnect(*address, pairs[i].second, fd)) {
        case Start::connected:
            open.push_back(int(i));
            ::close(fd);
            break;
        case Start::pending: pending.push_back({fd, int(i)}); break;
        case Start::failed: break;
        }
    }

    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pending.empty() && Clock::now() < deadline) {
        std::vector<pollfd> fds;
        fds.reserve(pending.size());
        for (const auto& p : pending) fds.push_back({p.fd, POLLOUT, 0});
        if (pollUntil(fds.data(), fds.size(), deadline) <= 0) break;
        std::vector<Pending> still;
        for (std::size_t k = 0; k < pending.size(); ++k) {
            if (fds[k].revents == 0) {
                still.push_back(pending[k]);
                continue;
            }
            if ((fds[k].revents & POLLOUT) && connectedWithoutError(pending[k].fd)) open.push_back(pending[k].position);
            ::close(pending[k].fd);
        }
        pending = std::move(still);
    }
    for (const auto& p : pending) ::close(p.fd);
}

struct FdGuard {
    int fd;
    ~FdGuard() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::vector<int> openPairs(const std::vector<Pair>& pairs, int timeoutMs) {
    std::vector<int> open;
    for (std::size_t begin = 0; begin < pairs.size(); begin += batchSize)
        connectBatch(pairs, begin, std::min(begin + batchSize, pairs.size()), timeoutMs, open);
    return open;
}

std::optional<std::string> readGreeting(const std::string& ip, int port, int timeoutMs) {
    const auto address = dottedQuad(ip);
    if (!address || port < 0 || port > 65535) return std::nullopt;
    int fd = -1;
    const Start start = startConnect(*address, port, fd);
    const FdGuard guard{fd};
    if (start == Start::failed) return std::nullopt;
    if (start == Start::pending) {
        pollfd poller{fd, POLLOUT, 0};
        // A refused connection is reported ready here and shows up as a failed read below.
        if (pollUntil(&poller, 1, Clock::now() + std::chrono::milliseconds(greetingConnectMs)) != 1) return std::nullopt;
    }

    std::vector<std::uint8_t> buffer;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline && buffer.size() < greetingLimitBytes) {
        pollfd poller{fd, POLLIN, 0};
        if (pollUntil(&poller, 1, deadline) != 1) break;
        std::uint8_t chunk[greetingReadBytes];
        ssize_t n;
        do {
            n = ::recv(fd, chunk, sizeof chunk, 0);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) break;
        buffer.insert(buffer.end(), chunk, chunk + n);
        if (std::any_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 13 || b == 10; })) break;
    }
    if (buffer.empty()) return std::nullopt;
    // The negotiation replies the filter works out are dropped: nothing is ever sent to the device.
    const Telnet::Filtered filtered = Telnet::filter(buffer);
    return Text::validUtf8(std::string_view(reinterpret_cast<const char*>(filtered.data.data()), filtered.data.size()));
}

}  // namespace PortProbe
