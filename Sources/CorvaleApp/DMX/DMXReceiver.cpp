#include "DMX/DMXReceiver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <mutex>
#include <span>
#include <unordered_map>

#include "DMX/ArtNet.h"
#include "DMX/SACN.h"
#include "Foundation/Text.h"

// The newest state of every stream since the start, and the frames stored per stream since the last
// publish tick, under one lock.
struct DMXReceiver::Table {
    std::mutex mutex;
    std::unordered_map<std::string, Stream> latest;
    std::unordered_map<std::string, int> counts;
};

namespace {

using Stream = DMXReceiver::Stream;

std::string protoText(DMXFrame::Proto proto) { return std::string(toRaw(proto)); }

std::string streamKey(DMXFrame::Proto proto, std::int64_t universe, const std::string& source) {
    return protoText(proto) + "|" + Text::formatInt(universe) + "|" + source;
}

// Reads what is waiting on one non-blocking socket, at most one run's worth, into the table.
int receive(DMXReceiver::Table& table, int fd, DMXFrame::Proto proto, const std::function<DMXReceiver::Clock::time_point()>& now) {
    std::array<std::uint8_t, DMXReceiver::datagramSize> buffer{};
    int read = 0;
    while (read < DMXReceiver::datagramsPerRun) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        // Longer datagrams arrive cut to the buffer's size.
        const ssize_t n = ::recvfrom(fd, buffer.data(), buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                                     &fromLength);
        if (n <= 0) break;
        ++read;
        const std::span<const std::uint8_t> datagram(buffer.data(), static_cast<size_t>(n));
        const auto frame = proto == DMXFrame::Proto::artNet ? ArtNet::parse(datagram) : SACN::parse(datagram);
        if (!frame || frame->startCode != 0) continue;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);

        Stream stream;
        stream.proto = frame->proto;
        stream.universe = frame->universe;
        stream.source = text;
        stream.sourceName = frame->sourceName;
        stream.priority = frame->priority;
        stream.slotValues = frame->slotValues;
        stream.lastSeen = now();
        stream.terminated = frame->proto == DMXFrame::Proto::sACN && SACN::isTerminated(datagram);
        std::string key = streamKey(frame->proto, frame->universe, stream.source);

        std::lock_guard lock(table.mutex);
        const auto found = table.latest.find(key);
        if (found == table.latest.end()) {
            if (table.latest.size() >= DMXReceiver::maxStreams) continue;  // dropped, and not counted
            ++table.counts[key];
            table.latest.emplace(std::move(key), std::move(stream));
        } else {
            stream.fps = found->second.fps;  // only the rate carries over from frame to frame
            found->second = std::move(stream);
            ++table.counts[key];
        }
    }
    return read;
}

struct ReaderSocket {
    int fd;
    DMXFrame::Proto proto;
};

// The reader thread: waits for any socket (or the wake-up pipe) and drains the ready ones in turn.
void readLoop(std::vector<ReaderSocket> sockets, int wake, std::shared_ptr<DMXReceiver::Table> table,
              std::function<DMXReceiver::Clock::time_point()> now) {
    std::vector<pollfd> polls;
    for (const auto& socket : sockets) polls.push_back({socket.fd, POLLIN, 0});
    polls.push_back({wake, POLLIN, 0});
    for (;;) {
        for (auto& entry : polls) entry.revents = 0;
        if (::poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (polls.back().revents != 0) return;  // woken by stop()
        for (size_t i = 0; i < sockets.size(); ++i)
            if (polls[i].revents != 0) receive(*table, sockets[i].fd, sockets[i].proto, now);
    }
}

}  // namespace

std::string DMXReceiver::Stream::id() const { return streamKey(proto, universe, source); }

std::string DMXReceiver::Stream::universeLabel() const {
    if (proto == DMXFrame::Proto::sACN) return Text::formatInt(universe);
    return Text::formatInt(universe) + " (" + ArtNet::label(universe) + ")";
}

DMXReceiver::DMXReceiver(QObject* parent) : DMXReceiver(Environment{}, parent) {}

DMXReceiver::DMXReceiver(Environment environment, QObject* parent)
    : QObject(parent), m_env(std::move(environment)), m_table(std::make_shared<Table>()) {
    if (!m_env.now) m_env.now = [] { return Clock::now(); };
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &DMXReceiver::publishTick);
}

DMXReceiver::~DMXReceiver() { stop(); }

int DMXReceiver::openSocket(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) return -1;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Bound to every interface: the chosen interface only steers the multicast joins.
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(port);
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void DMXReceiver::joinGroups(int readingSocket, const std::optional<QString>& interfaceIP, std::int64_t first,
                             std::int64_t last) {
    ip_mreq membership{};
    if (interfaceIP) ::inet_pton(AF_INET, interfaceIP->toLatin1().constData(), &membership.imr_interface);
    int joiner = readingSocket;
    int joined = 0;
    if (first > last) return;
    // Ends at `last` before counting past it, so a range ending at the largest number cannot overflow.
    for (std::int64_t universe = first;; ++universe) {
        if (joined == groupsPerSocket) {
            joiner = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
            if (joiner < 0) break;
            m_joinOnly.push_back(joiner);
            joined = 0;
        }
        membership.imr_multiaddr.s_addr = 0;
        ::inet_pton(AF_INET, SACN::multicastGroup(universe).c_str(), &membership.imr_multiaddr);
        // A refused join only means no multicast traffic for that universe.
        ::setsockopt(joiner, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership);
        ++joined;
        if (universe == last) break;
    }
}

void DMXReceiver::start(const std::optional<QString>& interfaceIP,
                        std::optional<std::pair<std::int64_t, std::int64_t>> sacnUniverses, bool artNet) {
    stop();
    setError(std::nullopt);
    {
        std::lock_guard lock(m_table->mutex);
        m_table->latest.clear();
        m_table->counts.clear();
    }
    if (artNet) {
        if (const int fd = openSocket(m_env.artNetPort); fd >= 0)
            m_reading.push_back({fd, DMXFrame::Proto::artNet});
        else
            setError(QStringLiteral("Couldn't listen on UDP %1 (Art-Net).").arg(m_env.artNetPort));
    }
    if (sacnUniverses) {
        if (const int fd = openSocket(m_env.sacnPort); fd >= 0) {
            joinGroups(fd, interfaceIP, sacnUniverses->first, sacnUniverses->second);
            m_reading.push_back({fd, DMXFrame::Proto::sACN});
        } else {
            setError(QStringLiteral("Couldn't listen on UDP %1 (sACN).").arg(m_env.sacnPort));
        }
    }
    setRunning(!m_reading.empty());

    if (m_env.readerThread && !m_reading.empty() && ::pipe2(m_wake, O_CLOEXEC) == 0) {
        std::vector<ReaderSocket> sockets;
        for (const auto& reading : m_reading) sockets.push_back({reading.fd, reading.proto});
        m_reader = std::thread(readLoop, std::move(sockets), m_wake[0], m_table, m_env.now);
        ::pthread_setname_np(m_reader.native_handle(), "DMX receiver");
    }
    // Publishing runs even when no socket opened.
    m_lastTick = m_env.now();
    if (m_env.publishTimer) m_timer.start();
}

void DMXReceiver::endReader() {
    if (m_reader.joinable()) {
        const char byte = 1;
        while (::write(m_wake[1], &byte, 1) < 0 && errno == EINTR) {}
        m_reader.join();
    }
    for (int& fd : m_wake) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

void DMXReceiver::stop() {
    endReader();  // before any socket closes, so the reader never reads a descriptor reused meanwhile
    for (const auto& reading : m_reading) ::close(reading.fd);
    for (const int fd : m_joinOnly) ::close(fd);
    m_reading.clear();
    m_joinOnly.clear();
    m_timer.stop();
    setRunning(false);
}

int DMXReceiver::receiveRun(size_t socket) {
    if (socket >= m_reading.size()) return 0;
    return receive(*m_table, m_reading[socket].fd, m_reading[socket].proto, m_env.now);
}

std::vector<int> DMXReceiver::fds() const {
    std::vector<int> out;
    for (const auto& reading : m_reading) out.push_back(reading.fd);
    return out;
}

void DMXReceiver::publishTick() {
    const auto now = m_env.now();
    const double dt = std::chrono::duration<double>(now - m_lastTick).count();
    if (dt <= 0) return;  // no time has passed: nothing to measure a rate over
    m_lastTick = now;

    std::unordered_map<std::string, Stream> snapshot;
    std::unordered_map<std::string, int> counts;
    {
        std::lock_guard lock(m_table->mutex);
        snapshot = m_table->latest;
        counts.swap(m_table->counts);
    }
    for (auto& [key, stream] : snapshot) {
        const auto counted = counts.find(key);
        if (counted != counts.end())
            stream.fps = 0.7 * stream.fps + 0.3 * (counted->second / dt);
        else
            stream.fps *= 0.7;
    }
    {
        // Frames stored meanwhile keep their values; only the rate is written back.
        std::lock_guard lock(m_table->mutex);
        for (const auto& [key, stream] : snapshot) {
            const auto entry = m_table->latest.find(key);
            if (entry != m_table->latest.end()) entry->second.fps = stream.fps;
        }
    }
    std::vector<Stream> list;
    list.reserve(snapshot.size());
    for (auto& [key, stream] : snapshot) list.push_back(std::move(stream));
    std::sort(list.begin(), list.end(), [](const Stream& a, const Stream& b) {
        const auto protoA = toRaw(a.proto);
        const auto protoB = toRaw(b.proto);
        if (protoA != protoB) return protoA < protoB;
        if (a.universe != b.universe) return a.universe < b.universe;
        return a.source < b.source;
    });
    if (list == m_streams) return;
    m_streams = std::move(list);
    emit streamsChanged();
}

void DMXReceiver::setRunning(bool running) {
    if (running == m_running) return;
    m_running = running;
    emit runningChanged();
}

void DMXReceiver::setError(std::optional<QString> error) {
    if (error == m_error) return;
    m_error = std::move(error);
    emit errorChanged();
}
