#include "Video/ATEMClient.h"

#include <QTimer>

#include <algorithm>

#include "Net/DatagramLink.h"
#include "Video/ATEM.h"

namespace {

QByteArray toQt(const ATEM::Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

ATEMClient::ATEMClient(QObject* parent) : ATEMClient(Options{}, parent) {}

ATEMClient::ATEMClient(Options options, QObject* parent) : QObject(parent), m_options(std::move(options)) {
    if (!m_options.now) m_options.now = [] { return Clock::now(); };
    m_lastHeard = m_startedAt = now();
}

ATEMClient::~ATEMClient() = default;

void ATEMClient::setStatus(Status status) {
    if (m_status == status) return;
    m_status = std::move(status);
    emit statusChanged();
}

void ATEMClient::connect(const QString& host) {
    disconnect();
    if (m_host != host) {
        m_host = host;
        emit hostChanged();
    }
    m_state = ATEM::State();
    emit stateChanged();
    setStatus(Status::connecting());
    m_startedAt = m_lastHeard = now();

    m_link = new DatagramLink(this);
    QObject::connect(m_link, &DatagramLink::received, this, [this](const QByteArray& bytes) { handleDatagram(bytes); });
    QObject::connect(m_link, &DatagramLink::failed, this, [this](const QString& description) {
        setStatus(Status::failed(description.toStdString()));
    });
    // The hello goes as soon as the socket is connected (after the host's lookup); restartSession()
    // below finds no socket yet.
    QObject::connect(m_link, &DatagramLink::ready, this, [this] {
        if (!m_established) transmit(toQt(ATEM::Bytes(ATEM::hello.begin(), ATEM::hello.end())));
    });
    m_link->connectTo(host, m_options.port);
    restartSession();

    if (m_options.runTimer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(ATEMLimits::tickInterval);
        QObject::connect(m_timer, &QTimer::timeout, this, qOverload<>(&ATEMClient::tick));
        m_timer->start();
    } else {
        m_timer = nullptr;
    }
    m_ticking = true;
}

void ATEMClient::disconnect() {
    endSession();
    setStatus(Status::idle());
}

void ATEMClient::endSession() {
    stopTimer();
    if (m_link) {
        m_link->disconnect(this);
        m_link->close();
        m_link->deleteLater();
        m_link = nullptr;
    }
    m_established = false;
    m_inFlight.clear();
}

void ATEMClient::stopTimer() {
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    m_ticking = false;
}

void ATEMClient::restartSession() {
    m_session = 0;
    m_nextID = 1;
    m_lastRemote = 0;
    m_established = false;
    m_inFlight.clear();
    if (m_link && m_link->isConnected()) transmit(toQt(ATEM::Bytes(ATEM::hello.begin(), ATEM::hello.end())));
}

bool ATEMClient::receiving() const { return m_link && m_link->hasWaiting(); }

void ATEMClient::transmit(const QByteArray& bytes) {
    if (m_options.sending) m_options.sending(bytes);
    if (m_link) m_link->send(bytes);
}

void ATEMClient::acknowledge(std::uint16_t packetID) { transmit(toQt(ATEM::ack(m_session, packetID))); }

void ATEMClient::handleDatagram(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    const auto header = ATEM::parseHeader(data, size);
    if (!header) return;
    m_lastHeard = now();
    m_session = header->sessionID;

    using Flags = ATEM::Flags;
    if (header->flags.contains(Flags::newSessionID)) {
        m_established = true;
        m_lastRemote = header->packetID;
        acknowledge(m_lastRemote);
        return;
    }
    if (!m_established) return;

    if (header->flags.contains(Flags::retransmitRequest)) {
        const auto at = now();
        for (auto& record : m_inFlight) {
            transmit(record.bytes);
            record.sent = at;
        }
    }

    if (header->flags.contains(Flags::ackRequest) && header->packetID < ATEM::maxPacketID) {
        const int distance = (header->packetID + ATEM::maxPacketID - m_lastRemote) % ATEM::maxPacketID;
        if (distance == 1) {
            m_lastRemote = header->packetID;
            if (size > ATEM::headerSize) {
                for (const auto& block : ATEM::commands(data + ATEM::headerSize, size - ATEM::headerSize)) {
                    m_state.apply(block.tag, block.body);
                    emit stateChanged();
                }
                if (m_state.initComplete && m_status.kind != Status::Kind::connected) setStatus(Status::connected());
            }
            acknowledge(m_lastRemote);
        } else if (distance == 0 || ATEM::covered(m_lastRemote, header->packetID)) {
            // Seen before: the switcher missed the acknowledgement.
            acknowledge(m_lastRemote);
        }
        // Otherwise a datagram before this one is missing: the switcher sends both again.
    }

    if (header->flags.contains(Flags::ackReply)) {
        const std::uint16_t acked = header->ackedID;
        std::erase_if(m_inFlight, [acked](const InFlight& record) { return ATEM::covered(acked, record.id); });
    }
}

void ATEMClient::send(const ATEM::Bytes& block) {
    if (!m_established || m_status.kind != Status::Kind::connected) return;
    const std::uint16_t id = m_nextID;
    m_nextID = static_cast<std::uint16_t>((id + 1) % ATEM::maxPacketID);
    const QByteArray bytes = toQt(ATEM::packet(m_session, id, block));
    if (bytes.isEmpty()) return;
    transmit(bytes);
    m_inFlight.push_back({id, bytes, now(), 0});
}

void ATEMClient::tick() { tick(now()); }

void ATEMClient::tick(Clock::time_point at) {
    if (!m_ticking) return;
    if (m_established && m_status.kind != Status::Kind::connecting) {
        if (at - m_lastHeard > ATEMLimits::silenceRestart) {
            setStatus(Status::connecting());
            m_startedAt = m_lastHeard = at;
            m_state.initComplete = false;
            emit stateChanged();
            restartSession();
            return;
        }
        for (auto& record : m_inFlight) {
            if (at - record.sent > ATEMLimits::resendAfter && record.tries < ATEMLimits::resends) {
                transmit(record.bytes);
                record.sent = at;
                ++record.tries;
            }
        }
        std::erase_if(m_inFlight, [](const InFlight& record) { return record.tries >= ATEMLimits::resends; });
        return;
    }
    if (at - m_startedAt > ATEMLimits::initialStateWait && !m_state.initComplete) {
        endSession();
        setStatus(Status::failed("No answer from an ATEM at " + m_host.toStdString() + " (UDP 9910)."));
    }
}

std::vector<std::uint16_t> ATEMClient::inFlightIDs() const {
    std::vector<std::uint16_t> ids;
    for (const auto& record : m_inFlight) ids.push_back(record.id);
    return ids;
}

std::vector<int> ATEMClient::inFlightTries() const {
    std::vector<int> tries;
    for (const auto& record : m_inFlight) tries.push_back(record.tries);
    return tries;
}
