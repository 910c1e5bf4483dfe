#include "ATEM/FakeATEMSwitcher.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>

namespace {

// Header flags as they stand in byte 0 (the five top bits).
constexpr std::uint8_t ackRequest = 0x08;
constexpr std::uint8_t newSessionID = 0x10;
constexpr std::uint8_t isRetransmit = 0x20;
constexpr std::uint8_t retransmitRequest = 0x40;
constexpr std::uint8_t ackReply = 0x80;
constexpr std::uint16_t idCount = 0x8000;
constexpr int headerSize = 12;
constexpr int maxPayload = 1400;  // the switcher keeps its datagrams well under the 2047 the field allows
constexpr std::chrono::milliseconds pumpInterval{10};

std::uint16_t be16(const QByteArray& bytes, int at) {
    return static_cast<std::uint16_t>((std::uint8_t(bytes[at]) << 8) | std::uint8_t(bytes[at + 1]));
}

void put16(QByteArray& bytes, int at, std::uint16_t value) {
    bytes[at] = char(value >> 8);
    bytes[at + 1] = char(value & 0xFF);
}

QByteArray u16(std::uint16_t value) {
    QByteArray out(2, '\0');
    put16(out, 0, value);
    return out;
}

// A fixed-width name field: the text cut to the width, zeros after it.
QByteArray field(const std::string& text, int width) {
    QByteArray out(text.data(), std::min<int>(static_cast<int>(text.size()), width));
    out.append(width - out.size(), '\0');
    return out;
}

QByteArray block(const std::string& tag, const QByteArray& body) {
    QByteArray out = u16(static_cast<std::uint16_t>(body.size() + 8));
    out.append(2, '\0');
    out.append(field(tag, 4));
    out.append(body);
    return out;
}

// Whether id b lies at or before a, looking back less than half the id circle.
bool atOrBefore(std::uint16_t a, std::uint16_t b) {
    const int behind = (a - b + idCount) % idCount;
    return behind < idCount / 2;
}

std::vector<FakeATEMSwitcher::Input> defaultInputs() {
    std::vector<FakeATEMSwitcher::Input> inputs;
    inputs.push_back({0, "Black", "BLK", 1});
    for (std::uint16_t i = 1; i <= 8; ++i)
        inputs.push_back({i, "Camera " + std::to_string(i), "CAM" + std::to_string(i), 0});
    inputs.push_back({1000, "Color Bars", "BARS", 2});
    inputs.push_back({3010, "Media Player 1", "MP1", 4});
    inputs.push_back({3020, "Media Player 2", "MP2", 4});
    inputs.push_back({7001, "Clean Feed 1", "CFD1", 5});
    inputs.push_back({10010, "ME 1 Prog", "PGM", 128});
    return inputs;
}

}  // namespace

FakeATEMSwitcher::FakeATEMSwitcher(Setup setup, Knobs knobs, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_knobs(knobs) {
    if (m_setup.inputs.empty()) m_setup.inputs = defaultInputs();
    std::vector<std::uint16_t> bus;
    for (const auto& input : m_setup.inputs)
        if (input.portType < 8 && input.portType != 5 && input.id != 0) bus.push_back(input.id);
    std::sort(bus.begin(), bus.end());
    for (int me = 0; me < m_setup.mixEffects; ++me) {
        // The first two sources after black on program and preview.
        m_program[me] = bus.size() > 0 ? bus[0] : 0;
        m_preview[me] = bus.size() > 1 ? bus[1] : 0;
        m_black[me] = false;
    }
}

FakeATEMSwitcher::~FakeATEMSwitcher() { close(); }

bool FakeATEMSwitcher::listen(const QHostAddress& address, quint16 port) {
    close();
    auto* socket = new QUdpSocket(this);
    if (!socket->bind(address, port)) {
        delete socket;
        return false;
    }
    m_socket = socket;
    m_address = address;
    m_port = socket->localPort();
    connect(socket, &QUdpSocket::readyRead, this, &FakeATEMSwitcher::onReadyRead);
    m_timer = new QTimer(this);
    m_timer->setInterval(pumpInterval);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (!m_started || m_knobs.silent) return;
        resendDue();
        pump();
        keepAlive();
    });
    m_timer->start();
    return true;
}

void FakeATEMSwitcher::close() {
    delete m_timer;
    m_timer = nullptr;
    delete m_socket;
    m_socket = nullptr;
}

void FakeATEMSwitcher::onReadyRead() {
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        if (!datagram.isValid()) break;
        handle(datagram.data(), datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
    }
}

void FakeATEMSwitcher::handle(const QByteArray& bytes, const QHostAddress& from, quint16 port) {
    if (m_knobs.silent || bytes.size() < headerSize) return;
    const int length = (std::uint8_t(bytes[0]) & 0x07) << 8 | std::uint8_t(bytes[1]);
    if (length != bytes.size()) return;
    const std::uint8_t flags = std::uint8_t(bytes[0]) & 0xF8;

    if (flags & newSessionID) {
        ++m_hellos;
        m_client = from;
        m_clientPort = port;
        m_started = false;
        m_unacked.clear();
        m_stateQueue.clear();
        m_dataSent = 0;
        m_resends = 0;
        m_acks.clear();
        m_held.reset();
        m_clientLast = 0;
        m_nextID = m_knobs.helloAnswerID;
        answerHello();
        return;
    }
    if (!from.isEqual(m_client) || port != m_clientPort) return;

    if (flags & ackReply) {
        const std::uint16_t acked = be16(bytes, 4);
        ++m_acks[acked];
        std::erase_if(m_unacked, [acked](const Outgoing& out) { return atOrBefore(acked, out.id); });
        if (!m_started && atOrBefore(acked, m_knobs.helloAnswerID)) startState();
        pump();
    }

    if ((flags & ackRequest) && m_started) {
        const std::uint16_t id = be16(bytes, 10);
        const int distance = (id - m_clientLast + idCount) % idCount;
        if (distance == 1) {
            m_clientLast = id;
            write(datagram(ackReply, m_knobs.sessionID, id, 0, {}));
            for (int at = headerSize; bytes.size() - at >= 8;) {
                const int size = be16(bytes, at);
                if (size < 8 || at + size > bytes.size()) break;
                const std::string tag = bytes.mid(at + 4, 4).toStdString();
                const QByteArray body = bytes.mid(at + 8, size - 8);
                m_commands.push_back({tag, body});
                apply(tag, body);
                emit commandReceived(QString::fromStdString(tag));
                at += size;
            }
        } else if (atOrBefore(m_clientLast, id)) {
            write(datagram(ackReply, m_knobs.sessionID, id, 0, {}));  // seen before: acknowledged again
        }
    }
}

void FakeATEMSwitcher::answerHello() {
    QByteArray payload(8, '\0');
    payload[0] = 0x02;
    // The answer still carries the client's own session id; the switcher's follows in its data.
    const QByteArray bytes = datagram(newSessionID, 0x53AB, 0, m_knobs.helloAnswerID, payload);
    m_unacked.push_back({m_knobs.helloAnswerID, bytes, std::chrono::steady_clock::now()});
    m_nextID = static_cast<std::uint16_t>((m_knobs.helloAnswerID + 1) % idCount);
    write(bytes);
}

void FakeATEMSwitcher::startState() {
    m_started = true;
    m_lastKeepAlive = std::chrono::steady_clock::now();
    QByteArray payload;
    int count = 0;
    for (const QByteArray& b : initialBlocks()) {
        if (count == m_setup.blocksPerDatagram || payload.size() + b.size() > maxPayload) {
            m_stateQueue.push_back(payload);
            payload.clear();
            count = 0;
        }
        payload.append(b);
        ++count;
    }
    if (!payload.isEmpty()) m_stateQueue.push_back(payload);
    std::reverse(m_stateQueue.begin(), m_stateQueue.end());  // taken from the back
    pump();
}

void FakeATEMSwitcher::pump() {
    while (!m_stateQueue.empty() && static_cast<int>(m_unacked.size()) < m_knobs.window) {
        const QByteArray payload = m_stateQueue.back();
        m_stateQueue.pop_back();
        sendData(payload);
    }
}

void FakeATEMSwitcher::resendDue() {
    const auto now = std::chrono::steady_clock::now();
    for (auto& out : m_unacked) {
        if (now - out.sent < m_knobs.resendAfter) continue;
        QByteArray again = out.bytes;
        if (!(std::uint8_t(again[0]) & newSessionID)) again[0] = char(std::uint8_t(again[0]) | isRetransmit);
        write(again);
        out.sent = now;
        ++m_resends;
    }
    if (m_held && m_unacked.empty()) m_held.reset();
}

void FakeATEMSwitcher::keepAlive() {
    const auto now = std::chrono::steady_clock::now();
    if (!m_stateQueue.empty() || now - m_lastKeepAlive < m_knobs.keepAlive) return;
    m_lastKeepAlive = now;
    sendData({});
}

void FakeATEMSwitcher::sendData(const QByteArray& payload) {
    const std::uint16_t id = m_nextID;
    m_nextID = static_cast<std::uint16_t>((id + 1) % idCount);
    const QByteArray bytes = datagram(ackRequest, m_knobs.sessionID, 0, id, payload);
    m_unacked.push_back({id, bytes, std::chrono::steady_clock::now()});
    ++m_dataSent;
    put(bytes, true);
}

void FakeATEMSwitcher::put(const QByteArray& bytes, bool fresh) {
    if (fresh && m_knobs.dropEvery > 0 && ++m_freshCount % m_knobs.dropEvery == 0) return;
    if (fresh && m_knobs.reorder) {
        if (!m_held) {
            m_held = bytes;
            return;
        }
        write(bytes);
        write(*m_held);
        m_held.reset();
        return;
    }
    write(bytes);
}

void FakeATEMSwitcher::write(const QByteArray& bytes) {
    if (!m_socket || m_knobs.silent || m_clientPort == 0) return;
    QByteArray out = bytes;
    if (m_knobs.wrongLength) {
        const int stated = out.size() + 1;
        out[0] = char((std::uint8_t(out[0]) & 0xF8) | ((stated >> 8) & 0x07));
        out[1] = char(stated & 0xFF);
    }
    m_socket->writeDatagram(out, m_client, m_clientPort);
    if (m_knobs.duplicate) m_socket->writeDatagram(out, m_client, m_clientPort);
}

QByteArray FakeATEMSwitcher::datagram(std::uint8_t flags, std::uint16_t session, std::uint16_t acked, std::uint16_t id,
                                      const QByteArray& payload) const {
    QByteArray out(headerSize, '\0');
    const int length = headerSize + static_cast<int>(payload.size());
    out[0] = char(flags | ((length >> 8) & 0x07));
    out[1] = char(length & 0xFF);
    put16(out, 2, session);
    put16(out, 4, acked);
    put16(out, 10, id);
    out.append(payload);
    return out;
}

void FakeATEMSwitcher::requestRetransmit() {
    write(datagram(retransmitRequest, m_knobs.sessionID, 0, 0, {}));
}

void FakeATEMSwitcher::restart(std::uint16_t sessionID) {
    m_knobs.sessionID = sessionID;
    const std::uint16_t id = m_nextID;
    m_nextID = static_cast<std::uint16_t>((id + 1) % idCount);
    const QByteArray bytes = datagram(newSessionID | ackRequest, sessionID, 0, id, QByteArray(8, '\0'));
    m_unacked.push_back({id, bytes, std::chrono::steady_clock::now()});
    write(bytes);
}

void FakeATEMSwitcher::sendChange(const std::string& tag, const QByteArray& body) { sendData(block(tag, body)); }

void FakeATEMSwitcher::apply(const std::string& tag, const QByteArray& body) {
    if (body.size() < 4) return;
    const int me = std::uint8_t(body[0]);
    const auto bus = [](int bank, std::uint16_t source) {
        QByteArray out;
        out.append(char(bank));
        out.append('\0');
        out.append(u16(source));
        return out;
    };
    if (tag == "CPgI" || tag == "CPvI") {
        const std::uint16_t source = be16(body, 2);
        (tag == "CPgI" ? m_program : m_preview)[me] = source;
        sendChange(tag == "CPgI" ? "PrgI" : "PrvI", bus(me, source));
    } else if (tag == "DCut" || tag == "DAut") {
        std::swap(m_program[me], m_preview[me]);
        sendData(block("PrgI", bus(me, m_program[me])) + block("PrvI", bus(me, m_preview[me])));
    } else if (tag == "FtbA") {
        m_black[me] = !m_black[me];
        sendChange("FtbS", QByteArray(1, char(me)) + QByteArray(1, m_black[me] ? 1 : 0) + QByteArray(2, '\0'));
    } else if (tag == "MAct") {
        const std::uint16_t index = be16(body, 0);
        const bool stop = index == 0xFFFF && std::uint8_t(body[2]) == 1;
        sendChange("MRPr", stop ? QByteArray::fromHex("0000ffff") : QByteArray(1, 1) + QByteArray(1, '\0') + u16(index));
    } else if (tag == "RcTM") {
        if (!m_setup.recordingStatus) return;
        m_setup.recordingStatus = body[0] == 1 ? 0x0001 : 0x0000;
        sendChange("RTMS", u16(*m_setup.recordingStatus) + QByteArray(2, '\0'));
    } else if (tag == "StrR") {
        if (!m_setup.streamingStatus) return;
        m_setup.streamingStatus = body[0] == 1 ? 0x0004 : 0x0001;
        sendChange("StRS", u16(*m_setup.streamingStatus) + QByteArray(2, '\0'));
    } else if (tag == "CAuS") {
        sendChange("AuxS", QByteArray(1, body[1]) + QByteArray(1, '\0') + body.mid(2, 2));
    }
}

std::vector<QByteArray> FakeATEMSwitcher::initialBlocks() const {
    std::vector<QByteArray> blocks;
    blocks.push_back(block("_ver", QByteArray::fromHex("00020020")));
    blocks.push_back(block("_pin", field(m_setup.product, 44)));
    QByteArray topology(12, '\0');
    topology[0] = char(m_setup.mixEffects);
    topology[1] = char(std::min<std::size_t>(m_setup.inputs.size(), 255));
    topology[3] = char(m_setup.auxes);
    blocks.push_back(block("_top", topology));
    for (const auto& input : m_setup.inputs) {
        QByteArray body = u16(input.id) + field(input.longName, 20) + field(input.shortName, 4);
        body.append(6, '\0');
        body.append(char(input.portType));
        body.append(3, '\0');
        blocks.push_back(block("InPr", body));
    }
    for (int me = 0; me < m_setup.mixEffects; ++me) {
        const QByteArray bank(1, char(me));
        blocks.push_back(block("PrgI", bank + QByteArray(1, '\0') + u16(m_program.at(me))));
        blocks.push_back(block("PrvI", bank + QByteArray(1, '\0') + u16(m_preview.at(me))));
        blocks.push_back(block("FtbS", bank + QByteArray(1, m_black.at(me) ? 1 : 0) + QByteArray(2, '\0')));
    }
    for (const auto& [index, name] : m_setup.macros) {
        QByteArray body = u16(static_cast<std::uint16_t>(index));
        body.append(char(1));
        body.append('\0');
        body.append(u16(static_cast<std::uint16_t>(name.size())));
        body.append(u16(0));
        body.append(name.data(), static_cast<qsizetype>(name.size()));
        body.append((4 - body.size() % 4) % 4, '\0');
        blocks.push_back(block("MPrp", body));
    }
    blocks.push_back(block("MRPr", QByteArray::fromHex("0000ffff")));
    if (m_setup.recordingStatus) blocks.push_back(block("RTMS", u16(*m_setup.recordingStatus) + QByteArray(2, '\0')));
    if (m_setup.streamingStatus) blocks.push_back(block("StRS", u16(*m_setup.streamingStatus) + QByteArray(2, '\0')));
    for (int i = 0; i < m_setup.fillerBlocks; ++i)
        blocks.push_back(block("AMIP", u16(static_cast<std::uint16_t>(i)) + QByteArray(14, '\0')));
    if (m_knobs.initComplete) blocks.push_back(block("InCm", QByteArray(4, '\0')));
    return blocks;
}
