#include "DMX/DMXPlayer.h"

#include <QSysInfo>

#include <arpa/inet.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include "DMX/ArtNet.h"
#include "DMX/SACN.h"
#include "Foundation/IPv4.h"
#include "Foundation/Uuid.h"
#include "Platform/Defaults.h"

namespace {

constexpr int terminationRounds = 3;
constexpr int sendBufferBytes = 4 * 1024 * 1024;
constexpr unsigned char multicastTTL = 16;

// The address as a socket address, 0.0.0.0 for text that is not an IPv4 address.
sockaddr_in socketAddress(const QString& text, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(IPv4::parse(text.toStdString()).value_or(0));
    return address;
}

struct SharedCID {
    std::mutex mutex;
    std::optional<std::array<std::uint8_t, 16>> bytes;
};

SharedCID& sharedCID() {
    static SharedCID shared;
    return shared;
}

}  // namespace

DMXPlayer::DMXPlayer() : DMXPlayer(Environment{}) {}

DMXPlayer::DMXPlayer(Environment environment) : m_env(std::move(environment)) {
    if (!m_env.now) m_env.now = [] { return Clock::now(); };
}

DMXPlayer::~DMXPlayer() { stop(); }

std::array<std::uint8_t, 16> DMXPlayer::cid() {
    SharedCID& shared = sharedCID();
    std::lock_guard lock(shared.mutex);
    if (!shared.bytes) {
        const QString key = QStringLiteral("dmx.cid");
        std::optional<Uuid> stored;
        if (const auto text = Defaults::stringValue(key)) stored = Uuid::parse(text->toStdString());
        if (!stored) {
            stored = Uuid::random();
            Defaults::set(key, QString::fromStdString(stored->string()));
        }
        shared.bytes = stored->bytes;
    }
    return *shared.bytes;
}

void DMXPlayer::forgetCIDForTesting() {
    SharedCID& shared = sharedCID();
    std::lock_guard lock(shared.mutex);
    shared.bytes.reset();
}

QString DMXPlayer::sourceName(const QString& computerName) {
    return QStringLiteral("Vantrel (") + (computerName.isEmpty() ? QStringLiteral("Mac") : computerName) +
           QStringLiteral(")");
}

QString DMXPlayer::sourceName() { return sourceName(QSysInfo::machineHostName()); }

QString DMXPlayer::broadcastAddress(const QString& interfaceIP, const std::optional<QString>& mask) {
    if (interfaceIP.startsWith(QStringLiteral("127."))) return interfaceIP;
    const auto address = IPv4::parse(interfaceIP.toStdString());
    if (mask && address) {
        const std::string given = mask->toStdString();
        if (const auto bits = IPv4::parse(IPv4::normalizeMask(given).value_or(given)))
            return QString::fromStdString(IPv4::format(*address | ~*bits));
    }
    return QStringLiteral("255.255.255.255");
}

std::vector<DMXPlayer::Prepared> DMXPlayer::prepare(const DMXScene& scene, const QString& broadcast) const {
    const std::string name = (m_env.hostName ? sourceName(m_env.hostName()) : sourceName()).toStdString();
    const auto identifier = cid();
    const auto artNetProto = toRaw(DMXFrame::Proto::artNet);
    const auto sacnProto = toRaw(DMXFrame::Proto::sACN);
    std::vector<Prepared> out;
    for (const auto& universe : scene.universes) {
        // Far outside every range: left out before the conversion below could overflow.
        if (universe.universe < -1 || universe.universe > 65536) continue;
        const bool asSACN = scene.protocolFor(universe) == DMXFrame::Proto::sACN;
        std::int64_t number = universe.universe;
        // Art-Net port address N is sACN universe N + 1.
        if (asSACN && universe.proto == artNetProto) ++number;
        if (!asSACN && universe.proto == sacnProto) --number;
        if (asSACN ? (number < 1 || number > 63999) : (number < 0 || number > 32767)) continue;

        Prepared prepared;
        prepared.sACN = asSACN;
        prepared.number = number;
        if (asSACN) {
            prepared.bytes = SACN::packet(number, universe.slotValues, name, identifier, scene.priority, 0, false);
            prepared.to = socketAddress(QString::fromStdString(SACN::multicastGroup(number)), m_env.sacnPort);
            prepared.sequenceAt = SACN::Layout::sequence;
        } else {
            prepared.bytes = ArtNet::packet(number, universe.slotValues, 0);
            prepared.to = socketAddress(broadcast, m_env.artNetPort);
            prepared.sequenceAt = ArtNet::Layout::sequence;
        }
        out.push_back(std::move(prepared));
    }
    return out;
}

std::optional<QString> DMXPlayer::start(const DMXScene& scene, const QString& interfaceIP,
                                        const std::optional<QString>& mask) {
    stop();
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) return QStringLiteral("Couldn't open a UDP socket.");

    const sockaddr_in local = socketAddress(interfaceIP, 0);
    const int on = 1;
    const unsigned char loop = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBufferBytes, sizeof sendBufferBytes);
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &multicastTTL, sizeof multicastTTL);
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &local.sin_addr, sizeof local.sin_addr);
    // An address this computer does not have (any more) cannot be bound.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return QStringLiteral("Couldn't send from ") + interfaceIP + QStringLiteral(" \u2014 is that interface still up?");
    }

    const QString broadcast = broadcastAddress(interfaceIP, mask);
    auto packets = prepare(scene, broadcast);
    {
        std::lock_guard lock(m_mutex);
        m_fd = fd;
        m_broadcast = broadcast;
        m_packets = std::move(packets);
        m_next = m_env.now();  // the first round goes out at once
        m_stopping = false;
    }
    if (m_env.sendingThread) {
        m_thread = std::thread([this] { run(); });
        ::pthread_setname_np(m_thread.native_handle(), "DMX player");
    }
    return std::nullopt;
}

void DMXPlayer::update(const DMXScene& scene) {
    QString broadcast;
    {
        std::lock_guard lock(m_mutex);
        if (m_fd < 0) return;
        broadcast = m_broadcast;
    }
    auto packets = prepare(scene, broadcast);
    std::lock_guard lock(m_mutex);
    if (m_fd < 0) return;
    // Receivers drop a packet up to 20 behind the last one they took, so a universe that stays goes on
    // counting where it was; new ones start again.
    for (auto& packet : packets) {
        for (const auto& old : m_packets) {
            if (old.sACN == packet.sACN && old.number == packet.number) {
                packet.bytes[packet.sequenceAt] = old.bytes[old.sequenceAt];
                break;
            }
        }
    }
    m_packets = std::move(packets);
}

void DMXPlayer::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
    std::lock_guard lock(m_mutex);
    if (m_fd >= 0) {
        for (int round = 0; round < terminationRounds; ++round) sendRound(true);
        ::close(m_fd);
        m_fd = -1;
    }
    m_packets.clear();
    m_stopping = false;
}

bool DMXPlayer::playing() const {
    std::lock_guard lock(m_mutex);
    return m_fd >= 0;
}

DMXPlayer::Clock::time_point DMXPlayer::tick(Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    if (m_fd < 0) return now + m_env.period;
    if (now >= m_next) {
        sendRound(false);
        m_next += m_env.period;
        // Behind by more than a round (the computer stalled): skip the missed rounds instead of
        // sending them in a burst, and keep the pace.
        if (m_next <= now) m_next += ((now - m_next) / m_env.period + 1) * m_env.period;
    }
    return m_next;
}

void DMXPlayer::sendRound(bool terminated) {
    for (auto& packet : m_packets) {
        if (terminated && !packet.sACN) continue;  // Art-Net has no termination
        ++packet.bytes[packet.sequenceAt];          // wraps from 255 to 0
        if (terminated) packet.bytes[SACN::Layout::options] = SACN::streamTerminated;
        // A failed send is not retried: the next round sends again.
        ::sendto(m_fd, packet.bytes.data(), packet.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&packet.to),
                 sizeof packet.to);
    }
}

void DMXPlayer::run() {
    for (;;) {
        const auto next = tick(m_env.now());
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_until(lock, next, [this] { return m_stopping; })) return;
    }
}
