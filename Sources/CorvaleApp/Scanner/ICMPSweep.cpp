#include "Scanner/ICMPSweep.h"

#include <arpa/inet.h>
#include <linux/icmp.h>  // ICMP_FILTER (its linux/if.h rules out net/if.h here)
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <unordered_map>

#include "Foundation/IPv4.h"
#include "Scanner/ICMPEcho.h"
#include "Scanner/IPv4Parse.h"
#include "Scanner/ScanProbes.h"

namespace ICMPSweep {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int receiveBufferBytes = 1 << 20;
constexpr std::size_t readBufferBytes = 2048;
constexpr int pollMilliseconds = 50;
constexpr int batchesPerSecond = 50;
constexpr auto batchPause = std::chrono::milliseconds(20);

struct Socket {
    int fd = -1;
    bool bare = false;  // a ping socket: replies come without their IP header
    std::uint16_t id = 0;

    Socket() = default;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
};

// A ping socket bound to `id` (so the kernel keeps it in requests and replies), or, where ping sockets are
// not allowed, a raw socket that passes echo replies only.
bool open(Socket& s, std::uint16_t id) {
    s.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (s.fd >= 0) {
        s.bare = true;
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(id);
        if (::bind(s.fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
            // That identifier is taken by another ping socket: let the kernel choose one.
            local.sin_port = 0;
            if (::bind(s.fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) return false;
        }
        socklen_t length = sizeof local;
        if (::getsockname(s.fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) return false;
        s.id = ntohs(local.sin_port);
        return true;
    }
    s.fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (s.fd < 0) return false;
    s.bare = false;
    s.id = id;
    // Everything but echo replies stays in the kernel (on the loopback the socket would see its own requests).
    icmp_filter filter{~(1u << ICMP_ECHOREPLY)};
    ::setsockopt(s.fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
    return true;
}

bool bindToDevice(int fd, const std::string& device) {
    if (!ScanProbes::canBindTo(device)) return false;
    return ::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, device.c_str(), socklen_t(device.size())) == 0;
}

std::uint16_t randomIdentifier() {
    std::random_device seed;
    std::mt19937 engine(seed());
    return std::uniform_int_distribution<std::uint16_t>(1, 65535)(engine);
}

double seconds(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

struct Shared {
    std::mutex lock;
    std::unordered_map<std::uint32_t, double> sentAt;   // seconds on the steady clock
    std::unordered_map<std::uint32_t, double> replies;  // milliseconds
    bool sending = true;
};

void receive(const Socket& s, Shared& shared, double settle, const Reply& onReply) {
    std::vector<std::uint8_t> buffer(readBufferBytes, 0);
    std::optional<Clock::time_point> stoppedAt;
    while (true) {
        pollfd poller{s.fd, POLLIN, 0};
        // An interrupted wait is simply the next pass: the loop reads on until the settle time is over.
        if (::poll(&poller, 1, pollMilliseconds) == 1 && (poller.revents & POLLIN)) {
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n = ::recvfrom(s.fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (n > 0) {
                const std::optional<std::uint32_t> sender =
                    fromLength >= sizeof from ? std::optional<std::uint32_t>(ntohl(from.sin_addr.s_addr)) : std::nullopt;
                const auto reply = ICMPEcho::parseReply(std::span(buffer.data(), std::size_t(n)), s.bare ? sender : std::nullopt);
                if (reply && reply->id == s.id) {
                    const double now = seconds(Clock::now());
                    std::optional<double> rtt;
                    {
                        const std::lock_guard guard(shared.lock);
                        const auto sent = shared.sentAt.find(reply->source);
                        if (sent != shared.sentAt.end() && !shared.replies.contains(reply->source)) {
                            rtt = (now - sent->second) * 1000.0;
                            shared.replies.emplace(reply->source, *rtt);
                        }
                    }
                    if (rtt && onReply) onReply(IPv4::format(reply->source), *rtt);
                }
            }
        }
        bool sending;
        {
            const std::lock_guard guard(shared.lock);
            sending = shared.sending;
        }
        if (sending) continue;
        const auto now = Clock::now();
        if (!stoppedAt) stoppedAt = now;
        if (std::chrono::duration<double>(now - *stoppedAt).count() > settle) return;
    }
}

void sendAll(int fd, const std::vector<std::uint8_t>& message, std::uint32_t address) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = 0;
    target.sin_addr.s_addr = htonl(address);
    while (::sendto(fd, message.data(), message.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0 &&
           errno == EINTR) {
    }
}

}  // namespace

bool available() {
    Socket s;
    s.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (s.fd >= 0) return true;
    s.fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    return s.fd >= 0;
}

std::map<std::string, double> sweep(const std::vector<std::string>& ips, const std::string& device, int perSecond,
                                    double settle, const Progress& onProgress, const Reply& onReply) {
    Socket s;
    if (!open(s, randomIdentifier())) return {};
    if (!bindToDevice(s.fd, device)) return {};
    ::setsockopt(s.fd, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);

    Shared shared;
    std::thread receiver([&] { receive(s, shared, settle, onReply); });

    const std::size_t batch = perSecond >= batchesPerSecond ? std::size_t(perSecond / batchesPerSecond) : 1;
    std::uint16_t sequence = 0;
    for (std::size_t i = 1; i <= ips.size(); ++i) {
        if (const auto address = IPv4Parse::value(ips[i - 1])) {
            ++sequence;
            const auto message = ICMPEcho::echoRequest(s.id, sequence);
            {
                const std::lock_guard guard(shared.lock);
                shared.sentAt.insert_or_assign(*address, seconds(Clock::now()));
            }
            sendAll(s.fd, message, *address);
        }
        if (i % batch == 0) {
            if (onProgress) onProgress(int(i));
            std::this_thread::sleep_for(batchPause);  // resumes after a signal for the time left
        }
    }
    if (onProgress) onProgress(int(ips.size()));
    {
        const std::lock_guard guard(shared.lock);
        shared.sending = false;
    }
    receiver.join();

    std::map<std::string, double> result;
    const std::lock_guard guard(shared.lock);
    for (const auto& [address, milliseconds] : shared.replies) result.emplace(IPv4::format(address), milliseconds);
    return result;
}

}  // namespace ICMPSweep
